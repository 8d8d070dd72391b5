// The image file probes and decoders over any bytes, in the image loader's
// order (Qtex, DDS, BMP, DCX, PCX, PSD, TGA): the first probe that accepts
// sizes the image, its decoder fills it, and the image is written back in
// the same format. A Qtex file is also given its full mip chain, and a DDS
// cube map is read face by face as the cube loader does. Images of any size
// the library accepts are run: its limits on what a file may claim keep
// each input's cost in proportion to its bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "Base/Os/OsMem.h"
#include "Engine/Gr/Img/Img.h"
#include "Fuzz/FuzzInit.h"

namespace {

u32 s_ddsKind;

u32 DdsProbe(const void* data, u32 bytes, GR_FORMAT* format, ImgDims* dims, u32* levels) {
    return ImgDdsProbe(data, bytes, format, dims, levels, &s_ddsKind);
}

void DecodeCube(const u8* data, u32 bytes, GR_FORMAT format, const ImgDims& dims, u32 levels) {
    ImgBits* faces = ImgMemAllocCube(format, dims, 0);
    if (ImgDdsDecodeCube(data, bytes, format, dims, levels, faces)) {
        ImgFileData file(0x10000);
        ImgDdsEncode(faces[IMG_CUBE_FACES - 1], nullptr, format, dims, levels, &file);
    }
    MemFree(faces);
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
        if (codec.probe == DdsProbe && s_ddsKind == IMG_DDS_KIND_CUBE)
            DecodeCube(bytes.get(), (u32)size, format, dims, levels);
        break;
    }
    return 0;
}
