// The terrain object: its life with the map, the two global preferences and
// the view radius.
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Map/Terrain/Private/TrnApi.h"
#include "Engine/Map/Terrain/Private/TrnCodec.h"
#include "Engine/Map/Terrain/Private/TrnLocal.h"
#include "Engine/Map/Terrain/Private/TrnQuery.h"
#include "Engine/Map/Terrain/Private/TrnObject.h"

namespace {

// Process-wide settings. A terrain takes up the texture quality when TrnApplyPrefs runs on it, not
// when the value is stored.
struct Prefs {
    int texQuality = 0;
    int reflections = 0;
};
Prefs s_prefs;
// Counted in chunks and shared by all terrains.
u32 s_viewRadius = TRN_VIEW_RADIUS_DEFAULT;

// World z grows downward, so the empty ground lies 100 units above z = 0.
constexpr float EMPTY_GROUND_Z = -100;

// A cell count of a rect side: 0 becomes 64, others rise to a multiple of 32.
u32 AdjustDim(float side) {
    u32 dim = MathRoundToUnsigned(side / XY_DIST);
    if (dim == 0)
        return 2 * CHUNK_SIZE;
    // Works because CHUNK_SIZE is a power of two: 33 becomes (33 + 31) with the low five bits
    // cleared, 64, while 32 stays 32.
    return (dim + CHUNK_SIZE - 1) & ~(CHUNK_SIZE - 1);
}

// A change of texture quality rebuilds the chunks of the active window and
// reschedules.
void RequestQualityRebuild(Terrain* terrain) {
    TrnUpdateQualityChanged(terrain);
}

}  // namespace

// Expects dims already in whole chunks, since the shift drops any rest. Leaves the height and tile
// contents for the caller to fill.
Terrain* TrnObjectCreate(const float rect[4], const u32 dims[2], u32 flags) {
    Terrain* terrain = new Terrain;
    terrain->type = TERRAIN_TYPE_CLIENT;
    for (u32 i = 0; i < 2; ++i) {
        terrain->dims[i] = dims[i];
        terrain->chunks[i] = dims[i] >> CHUNK_SIZE_LOG2;
    }
    terrain->flags = flags;
    for (u32 i = 0; i < 4; ++i)
        terrain->rect[i] = rect[i];
    TrnMapInit(&terrain->mapMgr, dims[0], dims[1]);
    terrain->debug = 0;
    TrnTexInit(&terrain->tex);
    if (flags & TERRAIN_FLAG_ALT_MATERIAL)
        terrain->tex.altMaterial = 1;
    TrnUpdateInit(terrain);
    // Comes last: a differing quality triggers a rebuild, which needs the texture and update
    // states set up above.
    TrnApplyPrefs(terrain);
    return terrain;
}

Terrain* TrnCreateEmpty(const MathRect* mapRect, u32 flags) {
    ASSERT(mapRect);
    ASSERTMSG(mapRect->x1 - mapRect->x0 >= 0, "mapRect.x1 - mapRect.x0 >= 0");
    ASSERTMSG(mapRect->y1 - mapRect->y0 >= 0, "mapRect.y1 - mapRect.y0 >= 0");
    // Both sides are rounded to whole chunks, so the terrain may reach past the given rect to the
    // right and below; a side of zero length still gives 64 cells.
    const u32 dims[2] = {AdjustDim(mapRect->x1 - mapRect->x0), AdjustDim(mapRect->y1 - mapRect->y0)};
    ASSERTMSG(dims[0] <= TERRAIN_MAX_DIM, "adjDims->x <= 4096");
    ASSERTMSG(dims[1] <= TERRAIN_MAX_DIM, "adjDims->y <= 4096");
    // The grid hangs from the map's top-left corner.
    const float rect[4] = {mapRect->x0, mapRect->y1 - XY_DIST * (float)dims[1], mapRect->x0 + XY_DIST * (float)dims[0],
                           mapRect->y1};
    Terrain* terrain = TrnObjectCreate(rect, dims, flags);
    TrnMapMgr& map = terrain->mapMgr;

    // Filling the whole storage also covers the closing row and column of vertices, which the
    // bounds pass below reads.
    float* heights = map.heights.RealBlocks();
    for (u64 i = 0, n = map.heights.RealCount(); i < n; ++i)
        heights[i] = EMPTY_GROUND_Z;
    std::memset(map.tiles.RealBlocks(), 0, (size_t)map.tiles.RealCount());
    // The tile grid is all zeros, so the lists need an entry 0 for it to point at.
    map.tileBytes.Add(0);
    map.tileIds.Add(0);
    TrnMapComputeBounds(&map);

    const TrnTexState& tex = terrain->tex;
    // The light of level ground: ambient plus diffuse by the sine of the light's angle, capped at
    // 1 so that the scaled value fits a byte. A sum of 1.2 is stored as 255.
    const float light = std::fmin(1.0f, tex.ambient + tex.diffuse * std::sin(tex.lightAngle));
    std::memset(map.intensity.RealBlocks(), (int)MathRoundToUnsigned(light * 255), (size_t)map.intensity.RealCount());

    // One unshadowed encoding serves every chunk.
    u8 bitmap[TRN_SHADOW_BITMAP_BYTES] = {};
    u8 runs[TRN_SHADOW_BITS * 3];
    u32 bytes = 0;
    const int result =
        TrnShadowEncode(bitmap, TRN_SHADOW_BITS, TRN_SHADOW_STRIDE, TRN_SHADOW_BITS, sizeof(runs), runs, &bytes);
    ASSERTMSG(result, "result");
    map.m_shadowData.Append(runs, bytes);
    // The records share offset 0 and the same length, so the data holds the run bytes once however
    // many chunks there are.
    for (TrnChunkShadow& shadow : map.shadows)
        shadow = {bytes, 0};

    TrnTexSetTiles(&terrain->tex, {});
    const u8 black[3] = {0, 0, 0};
    TrnSetShadowTint(&terrain->tex, terrain, black);
    return terrain;
}

Terrain* TrnCreate(const MathRect* mapRect, u32 flags, u32 bytes, const u8* data, const wchar* deps,
                   MsProgress* progress) {
    ASSERTMSG(progress, "progress");
    // An empty chunk and a chunk without a name list come from the file:
    // the one is refused, the other names no textures.
    if (!bytes || !data) {
        LogMsgA(LOG_ERROR, "Terrain: Failed to import data.");
        return nullptr;
    }
    static const wchar NO_NAMES[] = {0};
    return TrnImport(mapRect, flags, bytes, data, deps ? deps : NO_NAMES, progress);
}

void TrnDestroy(Terrain* terrain) {
    ASSERTMSG(terrain, "terrain");
    ASSERTMSG(terrain->type == TERRAIN_TYPE_CLIENT, "terrainPtr->type == TERRAIN_TYPE_CLIENT");
    TrnFlush(terrain);
    TrnTexDestroy(&terrain->tex);
    delete terrain;
    // The overlay array belongs to the process, not to this terrain. Each build starts it from
    // empty, so another live terrain loses nothing it still needs.
    TrnQueryReleaseScratch();
}

int TrnGetPref(int pref) {
    switch (pref) {
    case TRN_PREF_REFLECTIONS:
        return s_prefs.reflections;
    case TRN_PREF_TEX_QUALITY:
        return s_prefs.texQuality;
    default:
        ErrFatal("No valid case for switch variable '\"Invalid pref\"'", __FILE__, __LINE__);
        return 0;
    }
}

// Stores the value only; a live terrain changes when TrnApplyPrefs is next called on it.
void TrnSetPref(int pref, int value) {
    // Preferences come from the player's saved settings: a value out of range
    // keeps the one in force.
    switch (pref) {
    case TRN_PREF_REFLECTIONS:
        if (value >= 0 && value < TRN_PREF_REFLECTIONS_TERM)
            s_prefs.reflections = value;
        else
            LogMsgA(LOG_ERROR, "Terrain: reflections preference %d out of range", value);
        break;
    case TRN_PREF_TEX_QUALITY:
        if (value >= 0 && value < TRN_PREF_TEX_QUALITY_TERM)
            s_prefs.texQuality = value;
        else
            LogMsgA(LOG_ERROR, "Terrain: texture quality preference %d out of range", value);
        break;
    default:
        ErrFatal("No valid case for switch variable '\"Invalid pref\"'", __FILE__, __LINE__);
    }
}

void TrnApplyPrefs(Terrain* terrain) {
    ASSERTMSG(terrain, "terrain");
    ASSERTMSG(terrain->type == TERRAIN_TYPE_CLIENT, "terrainPtr->type == TERRAIN_TYPE_CLIENT");
    // An unchanged quality returns early, which spares the chunks a rebuild.
    if (s_prefs.texQuality == terrain->tex.texQuality)
        return;
    // The new quality must be in place before the rebuild is requested.
    TrnTexSetQuality(&terrain->tex, s_prefs.texQuality);
    RequestQualityRebuild(terrain);
}

u32 TrnViewRadius(float distance) {
    // A distance beyond the largest map counts as that map's width.
    const float chunks = distance / CHUNK_WORLD_SIZE;
    // Written as a negation so that NaN lands here along with negative distances.
    if (!(chunks >= 0))
        return TRN_VIEW_RADIUS_MIN;
    // The limit is compared as a float first, because a huge or infinite value has no defined
    // conversion to u32.
    const u32 radius = chunks < (float)TERRAIN_MAX_DIM ? MathRoundToUnsigned(chunks) : TERRAIN_MAX_DIM;
    return radius > TRN_VIEW_RADIUS_MIN ? radius : TRN_VIEW_RADIUS_MIN;
}

void TrnSetViewDistance(float distance) {
    s_viewRadius = TrnViewRadius(distance);
}

u32 TrnGetViewRadius() {
    return s_viewRadius;
}
