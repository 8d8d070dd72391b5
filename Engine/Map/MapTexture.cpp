// Terrain tile textures as the downloader stores them: the 256 by 256 DXT3
// picture with its whole mip chain, then a chunk container of what the
// terrain keeps beside it, and a trailer that marks the file converted.
#include "Base/Os/OsErr.h"
#include "Base/Services/SvcRiff.h"
#include "Base/Rtl/RtlHandle.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/Img/GrFormat.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/Services/MsRead.h"
#include "Engine/Map/Terrain/Terrain.h"

namespace {

constexpr u32 TILE_DIMS = 256;
constexpr u32 TILE_LEVELS = 9;  // 256 down to 1
constexpr u32 TILE_RIFF_TYPE = 7;
constexpr u32 CONVERTED_TAG = 0x51545458;

}  // namespace

bool MapConvertTerrainTexture(u32 bytes, const u8* data, TGrowArray<u8>* out) {
    ASSERT(out);
    out->Clear();
    void* bits = nullptr;
    GR_FORMAT format;
    u32 dims[2] = {};
    u32 levels = 0;
    if (!data || !GrImageDecode(bytes, data, &bits, nullptr, &format, dims, &levels))
        return false;
    bool ok = format == GR_FORMAT_DXT3 && dims[0] == TILE_DIMS && dims[1] == TILE_DIMS;
    if (ok) {
        GrImageBuildMips(bits, nullptr, format, dims, 1, TILE_LEVELS, 0);
        ok = GrImageEncode(out, u"qttx", bits, nullptr, format, dims, TILE_LEVELS) != 0;
    }
    if (ok) {
        const u32 offset = out->Count();
        HandleRec* riff = RiffCreate(TILE_RIFF_TYPE);
        TrnTexAddLowDetail(riff, bits);
        TrnTexAddColour(riff, bits);
        RiffWrite(riff, out);
        HandleClose(riff);
        MsWriteU32(out, offset);
        MsWriteU32(out, 0);
        MsWriteU32(out, CONVERTED_TAG);
    } else {
        out->Clear();
    }
    GrImageFree(bits);
    return ok;
}
