// The texture callbacks of the back ends: by DDI id they read a texture's
// dimensions, levels, flags, the formats it may be held in and its pixels,
// converted straight into the back end's memory.
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/Private/GrImage.h"
#include "Engine/Gr/Private/GrTexture.h"

namespace {

// Callbacks turn a DDI id into its data object through DataOf, or Data2dOf where only a 2D texture
// will do, and ask that object. Single-level reads end in IGrTextureBltLevel, which cube textures
// share, while rectangle updates convert several levels at once with ImgBltRect. On both paths a
// conversion that reports two passes is logged as slow.
CIGrTextureData* DataOf(u32 textureId) {
    return static_cast<CIGrTextureData*>(IGrIdDeref(DDI_ID_TEXTURE, textureId));
}

CIGrTexture2dData* Data2dOf(u32 textureId) {
    CIGrTextureData* data = DataOf(textureId);
    ASSERTMSG(data->GetType() == DDI_TEXTURE_2D, "data.GetType() == DDI_TEXTURE_2D");
    return static_cast<CIGrTexture2dData*>(data);
}

}  // namespace

void IGrTextureBltLevel(void* destBits, GR_FORMAT destFormat, u32 destPitch, const u8* source,
                        GR_FORMAT sourceFormat, ImgDims dims, const char* label) {
    // A null source stands for missing contents and draws the one 4x4 placeholder block instead: a
    // 64x64 level gets 4x4 pixels, a 2x1 level keeps its size.
    if (!source) {
        source = IGrTexturePlaceholderBlock();
        sourceFormat = GR_FORMAT_DXT1;
        dims = {dims.x < 4 ? dims.x : 4, dims.y < 4 ? dims.y : 4};
    }
    u8* const dest[1] = {(u8*)destBits};
    const u8* const sourceLevels[1] = {source};
    u32 passes = 1;
    ImgBlt(dest, nullptr, destFormat, &destPitch, sourceLevels, nullptr, sourceFormat, nullptr, dims, 1, 0, &passes);
    if (passes == 2)
        GrPerfLogSlowBlt(__FILE__, __LINE__, label, destFormat, sourceFormat, 0);
}

void DdiTextureReleaseBits(u32 textureId) {
    DataOf(textureId)->ReleaseBits();
}

void DdiTextureBlt(u32 textureId, void* destBits, GR_FORMAT destFormat, u32 destPitch, u32 level) {
    const u8* bits = nullptr;
    // If GetLevel leaves bits null, this format is not used for the blit, because the placeholder
    // brings its own.
    GR_FORMAT format = GR_FORMATS;
    u32 dims[2];
    Data2dOf(textureId)->GetLevel(level, &bits, &format, dims);
    IGrTextureBltLevel(destBits, destFormat, destPitch, bits, format, GrImageToDims(dims), "DdiTextureBlt()");
}

void DdiTextureBltRect(u32 textureId, void* const* destBits, GR_FORMAT destFormat, const u32 destPos[2],
                       const u32 destDims[2], const u32* destPitches, const u32 sourceRect[4], u32 levels) {
    // The texture may have gone while the update was queued.
    if (!IGrIdExists(DDI_ID_TEXTURE, textureId))
        return;
    CIGrTexture2dData* data = Data2dOf(textureId);
    ASSERTMSG(!(data->m_flags & DDI_TEXTURE_RENDER_TARGET), "!(m_flags & DDI_TEXTURE_RENDER_TARGET)");
    // A valid texture with DDI_TEXTURE_TRANSFER_DEVICE may have no bits in memory, so they are
    // reloaded first. If there are still none, the update is dropped and no placeholder is
    // written.
    if (!data->m_bits && data->m_valid && (data->m_flags & DDI_TEXTURE_TRANSFER_DEVICE))
        data->Reload(1);
    if (!data->m_bits)
        return;
    // The caller's count is cut to the levels that exist, then to what the image library converts
    // in one call.
    if (levels > data->m_levels)
        levels = data->m_levels;
    if (levels > MAX_LEVEL_COUNT - 1)
        levels = MAX_LEVEL_COUNT - 1;
    u32 passes = 1;
    ImgBltRect((u8* const*)destBits, nullptr, destFormat, GrImageToDims(destPos), GrImageToDims(destDims),
               destPitches, data->m_bits, nullptr, data->m_format,
               {sourceRect[0], sourceRect[1], sourceRect[2], sourceRect[3]}, GrImageToDims(data->m_dims), nullptr,
               levels, 0, &passes);
    if (passes == 2)
        GrPerfLogSlowBlt(__FILE__, __LINE__, "DdiTextureBlt()", destFormat, data->m_format, 0);
}

void DdiTextureGetInfo(u32 textureId, u32 dims[2], u32* levels, u32* flags) {
    DataOf(textureId)->GetInfo(dims, levels, flags);
}

// Returns 0, with GR_FORMATS and 0 bits per pixel, when there is no candidate at this index, so a
// caller can try indices in turn.
u32 DdiTextureGetFormat(u32 textureId, u32 index, GR_FORMAT* format, u32* bitsPerPixel) {
    const GR_FORMAT candidate = IGrTextureGetFormatCandidate(DataOf(textureId)->GetFormat(), index);
    *format = candidate;
    if (candidate == GR_FORMATS) {
        *bitsPerPixel = 0;
        return 0;
    }
    *bitsPerPixel = ImgFmtGetBitCount(candidate);
    return 1;
}

u32 DdiTextureGetType(u32 textureId) {
    return DataOf(textureId)->GetType();
}

u32 DdiTextureExists(u32 textureId) {
    return IGrIdExists(DDI_ID_TEXTURE, textureId) ? 1 : 0;
}
