// Guild tabards painted into the emblem blit texture.
#include "Ov/Composite/Private/CpsTabard.h"

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Ov/Composite/Private/CpsTexture.h"
#include "Ov/Const/Const.h"
#include "Ov/Guild/Cli/GuildCli.h"

namespace {

constexpr u32 CAPE_SHAPES = 9;
constexpr u32 CAPE_PATTERNS = 32;
// The pattern is tinted darker than the team colour, so it still shows on it.
constexpr float PATTERN_TEAM_DARKEN = 0.25f;
constexpr u32 UNPACK_SECOND_MASK = 1;
constexpr u32 EMBLEM_SIDE = 128;  // an emblem file's full-resolution width and height

// Brightness, contrast, hue, saturation and value of each finish.
constexpr ColorShift s_finish[TABARD_FINISHES] = {
    {0, 1, 0, 1, 1},
    {0.15f, 0.6f, 0, 0, 1},
    {0.15f, 1.0f, 0.8f, 0.65f, 1.0f},
    {0.15f, 1.0f, 0.6f, 0.9f, 0.4f},
    {0.15f, 0.9f, 0, 0.9f, 0.35f},
    {0.15f, 1.0f, 3.8f, 0.8f, 0.5f},
    {0.15f, 0.8f, 2.2f, 0.6f, 0.7f},
    {0.15f, 0.5f, 5.0f, 1.0f, 0.2f},
    {0.15f, 1.0f, 0.5f, 0.8f, 0.7f},
    {0.15f, 0, 0, 0, 0},
    {0.3f, 0.8f, 0, 0, 1},
    {0.15f, 1.0f, 5.8f, 0.7f, 0.6f},
    {0.3f, 1.0f, 0, 0, 1},
    {0.9f, 1.0f, 2.8f, 0.9f, 1.0f},
};

void Adjust(HGrTexture texture, const ColorShift& shift) {
    CCompositeColor(shift).Apply(texture);
}

// Colours are bytes in the guild's record; anything above is taken modulo.
ColorShift CapeShift(u32 color) {
    ColorShift shift;
    ConstColorGetGuildShiftPacked(color & 0xFF, &shift);
    return shift;
}

// A tabard's values, those past their tables read as none (shape 0).
struct Tabard {
    u32 shape = 0, pattern = 0, emblem = 0, finish = 0;
};
Tabard Read(const GuildCape* cape) {
    Tabard tabard;
    if (!cape)
        return tabard;
    const u32* v = cape->values;
    if (v[TABARD_SHAPE] >= CAPE_SHAPES || v[TABARD_PATTERN] >= CAPE_PATTERNS ||
        v[TABARD_EMBLEM] >= CONST_GUILD_EMBLEMS || v[TABARD_FINISH] >= TABARD_FINISHES)
        LogMsgA(LOG_ERROR, "CompositeDrawTabard(): tabard shape %u, pattern %u, emblem %u, finish %u out of range",
                v[TABARD_SHAPE], v[TABARD_PATTERN], v[TABARD_EMBLEM], v[TABARD_FINISH]);
    tabard.shape = v[TABARD_SHAPE] < CAPE_SHAPES ? v[TABARD_SHAPE] : 0;
    tabard.pattern = v[TABARD_PATTERN] < CAPE_PATTERNS ? v[TABARD_PATTERN] : 0;
    tabard.emblem = v[TABARD_EMBLEM] < CONST_GUILD_EMBLEMS ? v[TABARD_EMBLEM] : 0;
    tabard.finish = v[TABARD_FINISH] < TABARD_FINISHES ? v[TABARD_FINISH] : 0;
    return tabard;
}

HGrTexture Load(u32 fileId, u32 cacheFlags) {
    return fileId ? CompositeCacheGetTexture(fileId, cacheFlags, nullptr) : nullptr;
}

// A copy of a cape file in the emblem blit's own format, for the copies into
// the alpha alone: those run between like formats only, and a file in
// another format (plain ARGB, as the data set brings) has no way to them.
// side is the file's full-resolution width; none is taller than the blit.
HGrTexture InBlitFormat(HGrTexture file, u32 resolution, u32 side) {
    const u32 scale = CompositeTexScale(resolution);
    const u32 height = ConstCompositeGetDims(COMPOSITE_BLIT_TABARD)[1];
    const u32 dims[2] = {side / scale, (side < height ? side : height) / scale};
    HGrTexture texture = GrTextureCreateEmpty((GR_FORMAT)ConstCompositeGetFormat(COMPOSITE_BLIT_TABARD), dims, 0,
                                              GR_TEXTURE_ENABLE_MODIFICATION);
    const i32 origin[2] = {0, 0};
    GrTextureCopy(texture, origin, file, COMPOSITE_BLT_REPLACE);
    return texture;
}

// A blit into the target's alpha alone (flags 4 or 5) from a file of any format.
void CopyAlpha(HGrTexture target, const i32 at[2], HGrTexture file, u32 resolution, u32 side, u32 flags) {
    HGrTexture converted = InBlitFormat(file, resolution, side);
    GrTextureCopy(target, at, converted, flags);
    HandleClose(converted);
}

}  // namespace

HGrTexture CompositeCreateTabardTexture(u32 resolution) {
    return CompositeTexCreate(COMPOSITE_BLIT_TABARD, resolution, GR_TEXTURE_ENABLE_MODIFICATION);
}

void CompositeTexDrawTabard(HGrTexture target, u32 resolution, u32 teamColorId, const GuildCape* cape) {
    ASSERTMSG(target, "target");
    ASSERTMSG(teamColorId || cape, "teamColorId || tabard");
    const u32 scale = CompositeTexScale(resolution);
    const u32 cacheFlags = resolution == 1 ? COMPOSITE_CACHE_HALF_OF_FULL : COMPOSITE_CACHE_FULL;
    const Tabard tabard = Read(cape);
    const i32 origin[2] = {0, 0};
    const u32 width = ConstCompositeGetDims(COMPOSITE_BLIT_TABARD)[0];

    const u32* shapeFiles = ConstGuildGetImagePair(tabard.shape);
    HGrTexture shape = Load(shapeFiles[0], cacheFlags);
    if (shape)
        GrTextureCopy(target, origin, shape, COMPOSITE_BLT_REPLACE);
    Adjust(target, teamColorId ? *ConstColorGetTeamColorShift(teamColorId)
                               : CapeShift(cape->values[TABARD_BACKGROUND_COLOR]));
    if (!cape) {
        HandleCloseSafe(shape);
        return;
    }

    // Pattern 0 and emblem 0 are none.
    HGrTexture pattern = tabard.pattern ? Load(*ConstGuildGetImage(tabard.pattern), cacheFlags) : nullptr;
    if (pattern && shape) {
        HGrTexture tinted = InBlitFormat(shape, resolution, width);
        CopyAlpha(tinted, origin, pattern, resolution, width, COMPOSITE_BLT_ALPHA_ONLY);
        ColorShift shift;
        if (teamColorId) {
            shift = *ConstColorGetTeamColorShift(teamColorId);
            shift.brightness -= PATTERN_TEAM_DARKEN;
        } else {
            shift = CapeShift(cape->values[TABARD_PATTERN_COLOR]);
        }
        Adjust(tinted, shift);
        GrTextureCopy(target, origin, tinted, COMPOSITE_BLT_BLEND_KEEP_ALPHA);
        HandleClose(tinted);
    }
    HandleCloseSafe(pattern);

    if (tabard.finish) {
        if (HGrTexture finish = Load(shapeFiles[1], cacheFlags)) {
            CopyAlpha(target, origin, finish, resolution, width, COMPOSITE_BLT_BLEND_ALPHA_ONLY);
            HGrTexture adjusted = GrTextureDuplicate(finish);
            Adjust(adjusted, s_finish[tabard.finish]);
            GrTextureUnpack(adjusted, UNPACK_SECOND_MASK);
            GrTextureCopy(target, origin, adjusted, COMPOSITE_BLT_BLEND_KEEP_ALPHA);
            HandleClose(adjusted);
            HandleClose(finish);
        }
    }

    if (tabard.emblem) {
        if (HGrTexture emblem = Load(*ConstGuildGetEmblemFileId(tabard.emblem), cacheFlags)) {
            // Two thirds across the full-size texture, on a block boundary, less the emblem's half width.
            const i32 at[2] = {(i32)(((width * 2 / 3) & ~3u) - EMBLEM_SIDE / 2) / (i32)scale, 0};
            HGrTexture colored = GrTextureDuplicate(emblem);
            CopyAlpha(target, at, emblem, resolution, EMBLEM_SIDE, COMPOSITE_BLT_BLEND_ALPHA_ONLY);
            Adjust(colored, CapeShift(cape->values[TABARD_EMBLEM_COLOR]));
            GrTextureUnpack(colored, UNPACK_SECOND_MASK);
            GrTextureCopy(target, at, colored, COMPOSITE_BLT_BLEND_KEEP_ALPHA);
            HandleClose(colored);
            HandleClose(emblem);
        }
    }
    HandleCloseSafe(shape);
}

void CompositeDrawTabard(HGrTexture target, u32 resolution, u32 teamColorId, const GuildCape* tabard) {
    CompositeTexDrawTabard(target, resolution, teamColorId, tabard);
}
