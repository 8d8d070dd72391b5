// The image file probes and decoders over any bytes, in the image loader's
// order (Qtex, DDS, BMP, DCX, PCX, PSD, TGA): the first probe that accepts
// sizes the image, its decoder fills it, and the image is written back in
// the same format. A small Qtex file is also given its full mip chain.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "Base/Os/OsMem.h"
#include "Engine/Gr/Img/Img.h"
#include "Fuzz/FuzzInit.h"

namespace {

u32 DdsProbe(const void* data, u32 bytes, GR_FORMAT* format, ImgDims* dims, u32* levels) {
    u32 kind;
    return ImgDdsProbe(data, bytes, format, dims, levels, &kind);
}

struct Codec {
    u32 (*probe)(const void*, u32, GR_FORMAT*, ImgDims*, u32*);
    u32 (*decode)(const void*, u32, GR_FORMAT, const ImgDims&, u32, u8* const*, u32*);
    u32 (*encode)(const u8* const*, const u32*, GR_FORMAT, const ImgDims&, u32, ImgFileData*);
};

const Codec kCodecs[] = {
    {ImgQtexProbe, ImgQtexDecode, ImgQtexEncode}, {DdsProbe, ImgDdsDecode, ImgDdsEncode},
    {ImgBmpProbe, ImgBmpDecode, ImgBmpEncodeRle}, {ImgDcxProbe, ImgDcxDecode, ImgDcxEncode},
    {ImgPcxProbe, ImgPcxDecode, ImgPcxEncode},    {ImgPsdProbe, ImgPsdDecode, ImgPsdEncode},
    {ImgTgaProbe, ImgTgaDecode, ImgTgaEncode},
};

// Keeps single runs fast; the library's own limits are far larger.
constexpr u64 FUZZ_MAX_PIXELS = 1u << 22;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x1000000)
        return 0;
    // An exact copy, so that a read past the end is caught.
    std::unique_ptr<u8[]> bytes(new u8[size ? size : 1]);
    if (size)
        std::memcpy(bytes.get(), data, size);
    for (const Codec& codec : kCodecs) {
        GR_FORMAT format;
        ImgDims dims;
        u32 levels;
        if (!codec.probe(bytes.get(), (u32)size, &format, &dims, &levels))
            continue;
        // A probe must not promise more than the limits and the chain.
        if (!ImgFileCheckDims(format, dims, (u32)size) || !levels || levels > ImgCalcLevelCount(dims))
            __builtin_trap();
        if ((u64)dims.x * dims.y > FUZZ_MAX_PIXELS)
            return 0;
        u32* palette = nullptr;
        ImgBits bits = ImgMemAlloc(format, dims, 0, &palette);
        codec.decode(bytes.get(), (u32)size, format, dims, levels, bits, palette);
        ImgFileData file(0x10000);
        codec.encode(bits, palette, format, dims, levels, &file);
        MemFree(bits);
        if (codec.probe == ImgQtexProbe) {
            ImgFileData rebuilt;
            ImgQtexRebuild((u32)size, bytes.get(), &rebuilt, nullptr);
        }
        break;
    }
    return 0;
}
