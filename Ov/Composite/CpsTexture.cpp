// Painting a component's textures into the blit textures of a composite's model.
#include "Ov/Composite/Private/CpsTexture.h"

#include <algorithm>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Model/Model.h"

namespace {

// Divisor per resolution index: 0 keeps full size, 1 halves both sides. Layout rectangles and blit
// dimensions are stored at full size, so each use at a resolution has to divide by this.
constexpr u32 s_scaleR[COMPOSITE_RESOLUTIONS] = {1, 2};

void CheckArgs(u32 profession, u32 blitId, u32 component, u32 resolution) {
    ASSERTMSG(profession < CHAR_PROFESSIONS, "profession < CHAR_PROFESSIONS");
    ASSERTMSG(blitId < MODEL_NUM_TEX_BLITIDS, "blitId < MODEL_NUM_TEX_BLITIDS");
    ASSERTMSG(component < COMPOSITE_COMPONENTS, "component < COMPOSITE_COMPONENTS");
    ASSERTMSG(resolution < COMPOSITE_RESOLUTIONS, "resolution < arrsize(s_scaleR)");
}

// Sizes here are at most a blit texture's side.
u32 NextPow2(u32 value) {
    // 0 and 1 give 1, 48 gives 64, and 64 stays 64. The second condition ends the loop at the top
    // bit; one more shift would make pow2 zero and the loop endless.
    u32 pow2 = 1;
    while (pow2 < value && pow2 < 0x80000000u)
        pow2 <<= 1;
    return pow2;
}

// Where each layout rectangle goes in the blit texture and which part of the
// component's compact texture it takes.
struct Placement {
    // Each entry's words are left, top, right and bottom in full-size blit pixels.
    const ConstCompositeEntry* rects = nullptr;
    u32 count = 0;
    u32 scale = 1;
    // Top left corner of the component's bounds, already divided by scale.
    u32 origin[2] = {};

    // Both corners are divided before the origin is subtracted, so source and destination round
    // alike. With scale 2, a left bound of 64 and a rectangle from 96 to 128, the destination is
    // 48 and the source runs from 48 - 32 = 16 to 64 - 32 = 32. The origin comes from the smallest
    // corner, so the unsigned subtraction cannot wrap.
    void Get(u32 index, u32 destPos[2], u32 sourceRect[4]) const {
        const u32* r = rects[index].words;
        destPos[0] = r[0] / scale;
        destPos[1] = r[1] / scale;
        sourceRect[0] = r[0] / scale - origin[0];
        sourceRect[1] = r[1] / scale - origin[1];
        sourceRect[2] = r[2] / scale - origin[0];
        sourceRect[3] = r[3] / scale - origin[1];
    }
};

// bounds comes back in full-size pixels, while the placement's origin is scaled. The resolution
// indexes the table unchecked here, so callers run CheckArgs first.
Placement Place(u32 profession, u32 sex, u32 blitId, u32 component, u32 resolution, u32 bounds[4]) {
    Placement place;
    place.rects = ConstCompositeGet(profession, sex, blitId, component, &place.count);
    place.scale = s_scaleR[resolution];
    CompositeTexGetBounds(profession, sex, blitId, component, bounds);
    place.origin[0] = bounds[0] / place.scale;
    place.origin[1] = bounds[1] / place.scale;
    return place;
}

}  // namespace

u32 CompositeTexScale(u32 resolution) {
    ASSERTMSG(resolution < COMPOSITE_RESOLUTIONS, "resolution < arrsize(s_scaleR)");
    return s_scaleR[resolution];
}

// Changes the texture's own pixels, so a texture that others share must be duplicated before it
// gets here.
void CCompositeColor::Apply(HGrTexture texture) const {
    GrTextureAdjustColor(texture, m_shift.brightness, m_shift.amount, m_shift.hue, m_shift.saturation,
                         m_shift.value);
}

// Union of the component's rectangles at full size: (0, 0, 64, 32) and (64, 16, 128, 64) give (0,
// 0, 128, 64). The start values are the reverse extremes, so that the first rectangle replaces
// them.
void CompositeTexGetBounds(u32 profession, u32 sex, u32 blitId, u32 component, u32 bounds[4]) {
    u32 count = 0;
    const ConstCompositeEntry* rects = ConstCompositeGet(profession, sex, blitId, component, &count);
    const u32* dims = ConstCompositeGetDims(blitId);
    bounds[0] = dims[0];
    bounds[1] = dims[1];
    bounds[2] = 0;
    bounds[3] = 0;
    for (u32 i = 0; i < count; ++i) {
        const u32* r = rects[i].words;
        bounds[0] = std::min(bounds[0], r[0]);
        bounds[1] = std::min(bounds[1], r[1]);
        bounds[2] = std::max(bounds[2], r[2]);
        bounds[3] = std::max(bounds[3], r[3]);
    }
}

// Paints the texture undyed. A model without this blit texture is skipped silently, whereas
// ITextureBlit logs it.
void CompositeTexBlit(HModel model, HGrTexture texture, u32 profession, u32 sex, u32 blitId, u32 component,
                      u32 resolution, u32 bltFlags) {
    CheckArgs(profession, blitId, component, resolution);
    HGrTexture blit = nullptr;
    ModelGetTexture(model, blitId, &blit, nullptr);
    if (!blit)
        return;
    u32 bounds[4];
    const Placement place = Place(profession, sex, blitId, component, resolution, bounds);
    for (u32 i = 0; i < place.count; ++i) {
        u32 destPos[2], sourceRect[4];
        place.Get(i, destPos, sourceRect);
        GrTextureBlt(blit, destPos, texture, sourceRect, 0, bltFlags);
    }
    HandleClose(blit);
}

// Dyes a working copy and paints from that, so the caller's texture keeps its colours.
void Composite::ITextureBlit(HModel model, HGrTexture texture, u32 profession, u32 sex, u32 blitId, u32 component,
                             u32 resolution, u32 bltFlags, const CCompositeColor* color, HGrTexture mask) {
    CheckArgs(profession, blitId, component, resolution);
    ASSERTMSG(color, "color");
    HGrTexture blit = nullptr;
    ModelGetTexture(model, blitId, &blit, nullptr);
    if (!blit) {
        LogMsgA(LOG_ERROR, "Composite::ITextureBlit(): ModelGetTexture() with blit id %u failed", blitId);
        return;
    }
    u32 bounds[4];
    const Placement place = Place(profession, sex, blitId, component, resolution, bounds);
    // A component without rectangles paints nothing (its bounds are inverted).
    if (!place.count) {
        HandleClose(blit);
        return;
    }
    HGrTexture work;
    if (mask) {
        ASSERTMSG(bounds[0] <= bounds[2] && bounds[1] <= bounds[3], "MathRectIsValid(rect)");
        // Divided before subtracting, as in Placement::Get: bounds from 10 to 107 at half size
        // give 53 - 5 = 48, rounded up to 64.
        const u32 w = NextPow2(bounds[2] / place.scale - bounds[0] / place.scale);
        const u32 h = NextPow2(bounds[3] / place.scale - bounds[1] / place.scale);
        // The width is raised to at least the height: 32x64 becomes 64x64, while 128x64 stays.
        const u32 dims[2] = {std::max(w, h), h};
        const i32 origin[2] = {0, 0};
        work = GrTextureCreateEmpty(GR_FORMAT_DXT5, dims, 1,
                                    GR_TEXTURE_ENABLE_MODIFICATION | GR_TEXTURE_FORCE_MIP_LEVELS);
        GrTextureCopy(work, origin, texture, COMPOSITE_BLT_REPLACE);
        // Has to follow the replacing copy, which would otherwise overwrite the mask's alpha.
        GrTextureCopy(work, origin, mask, COMPOSITE_BLT_ALPHA_ONLY);
    } else {
        work = GrTextureDuplicate(texture);
    }
    // Applied once, ahead of the loop; a call per rectangle would shift the colours again each
    // time.
    color->Apply(work);
    for (u32 i = 0; i < place.count; ++i) {
        u32 destPos[2], sourceRect[4];
        place.Get(i, destPos, sourceRect);
        if (mask) {
            // The undyed picture first, then the dye only where the mask lets it through.
            GrTextureBlt(blit, destPos, texture, sourceRect, 0, bltFlags);
            GrTextureBlt(blit, destPos, work, sourceRect, 0, COMPOSITE_BLT_BLEND_KEEP_ALPHA);
        } else {
            GrTextureBlt(blit, destPos, work, sourceRect, 0, bltFlags);
        }
    }
    HandleClose(work);
    HandleClose(blit);
}

// The caller owns the returned handle. A 256x128 blit texture is created as 128x64 at resolution
// 1.
HGrTexture CompositeTexCreate(u32 blitId, u32 resolution, u32 textureFlags) {
    ASSERTMSG(blitId < MODEL_NUM_TEX_BLITIDS, "blitId < MODEL_NUM_TEX_BLITIDS");
    const u32 scale = CompositeTexScale(resolution);
    const u32* full = ConstCompositeGetDims(blitId);
    const u32 dims[2] = {full[0] / scale, full[1] / scale};
    if (resolution == 1)
        textureFlags |= 8;
    return GrTextureCreateEmpty((GR_FORMAT)ConstCompositeGetFormat(blitId), dims, 0, textureFlags);
}
