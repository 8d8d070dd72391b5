// The texturing state: its life, the display mode, the overlay and default
// textures, the shiny values and the ground's shader constants, the tile
// colours and class, and the cell layer orders that begin a chunk's texture.
#include "Engine/Map/Terrain/Private/TrnTex.h"

#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlProp.h"
#include "Engine/Map/Terrain/Private/TrnLocal.h"
#include "Engine/Map/Terrain/Private/TrnSteps.h"
#include "Engine/Map/Terrain/Private/TrnTile.h"

namespace {

// The tile layers' flags: clamped in both directions, anisotropic from
// texture quality 3 on.
constexpr u32 LAYER_FLAGS = 0x180;
constexpr u32 LAYER_FLAGS_FINE = 0x2180;
constexpr int FINE_QUALITY = 3;
constexpr u32 DEFAULT_ARGB = 0x00000000;

// One value for the whole program rather than a field of TrnTexState: the last TrnTexSetQuality
// call decides what TrnTexLayerFlags returns, whichever state it was made for.
u32 s_layerFlags = LAYER_FLAGS;

// Nulls the handle after closing it, so a second Close on the same field does nothing. The setters
// rely on this to empty a field before they decide whether to fill it again.
void Close(HGrTexture* texture) {
    if (*texture)
        HandleClose(*texture);
    *texture = nullptr;
}

void SetConstant(const char* name, float x, float y, float z, float w) {
    const float value[4] = {x, y, z, w};
    GrDeviceSetConstant(nullptr, GrMatConstGetId(name), value);
}

// Rebuilds the textures of the built chunks between two flushes, so that no
// chunk keeps a material of the old setting.
void RebuildTextures(Terrain* terrain) {
    TrnFlush(terrain);
    TrnRefreshWindow(terrain, TRN_REFRESH_TEXTURE);
    TrnFlush(terrain);
}

// The nearest sample to a world point; false off the terrain by more than
// half a cell.
bool NearestSample(const Terrain* terrain, float x, float y, u32 out[2]) {
    // Adding a half before the floor rounds to the nearest column: 2.4 cells from the left edge
    // gives 2, 2.5 gives 3.
    const float fx = std::floor((x - terrain->rect[0]) / XY_DIST + 0.5f);
    // Rows count downwards from rect[3], so a larger y gives a smaller row.
    const float fy = std::floor((terrain->rect[3] - y) / XY_DIST + 0.5f);
    // Written as a negated "inside" test so that a NaN coordinate also fails, and done before the
    // casts because a negative float has no defined u32 value. The upper bounds are inclusive: an
    // index equal to dims passes, so callers still check the sample map itself.
    if (!(fx >= 0 && fy >= 0 && fx <= (float)terrain->dims[0] && fy <= (float)terrain->dims[1]))
        return false;
    out[0] = (u32)fx;
    out[1] = (u32)fy;
    return true;
}

}  // namespace

bool TrnTexDrawable() {
    return PropIsInteractive() && GrDeviceIsCreated();
}

// Overwrites every field without closing a handle, so it expects a new state or one that
// TrnTexDestroy has emptied.
void TrnTexInit(TrnTexState* state) {
    ASSERT(state);
    *state = TrnTexState{};
    state->lightBuffer = std::make_unique<u8[]>(TRN_LIGHT_BUFFER_BYTES);
    if (TrnTexDrawable()) {
        const u32 argb = DEFAULT_ARGB;
        state->defaultTexture = GrTextureCreateColor(&argb);
    }
    // Has to follow the reset above, which would wipe whatever the angle call stores in the state.
    TrnSetLightAngle(state, nullptr, TRN_LIGHT_ANGLE_DEFAULT);
}

void TrnTexDestroy(TrnTexState* state) {
    ASSERT(state);
    Close(&state->overlayTexture);
    Close(&state->defaultTexture);
    Close(&state->shinyHandle);
    Close(&state->shinyFallback);
    state->lightBuffer.reset();
    TrnAtlasDestroy(&state->atlas);
    // TrnAtlasDestroy deliberately keeps the tile set, so the tiles are released here as a
    // separate step.
    state->atlas.tileSet = TrnTileSet{};
    state->tileColours.Clear();
    TrnTexAbandon(state);
}

// The values and the texture name are kept even when there is no device; only the texture handle
// and the shader constants depend on one. A null or empty name leaves shinyHandle null.
void TrnTexSetShiny(TrnTexState* state, const float values[TRN_SHINY_VALUES], const wchar* texture) {
    ASSERT(state && values);
    Close(&state->shinyHandle);
    for (u32 i = 0; i < TRN_SHINY_VALUES; ++i)
        state->shiny[i] = values[i];
    state->shinyTexture = texture ? texture : u"";
    if (texture && *texture && TrnTexDrawable())
        state->shinyHandle = GrTextureCreateFromFile(texture, 0);
    if (!GrDeviceIsCreated())
        return;
    const float scale = values[TRN_SHINY_SCALE], strength = values[TRN_SHINY_STRENGTH];
    const float height = values[TRN_SHINY_HEIGHT];
    // A scale of 0 turns the shiny texture's tiling off rather than dividing by 0.
    const float inverse = scale != 0 ? 1.0f / scale : 0.0f;
    SetConstant("trnShinyScale", inverse, inverse, inverse, inverse);
    SetConstant("trnShinyStrength", strength, strength, strength, strength);
    // The height becomes the factor -1 / (2h): a height of 2 gives -0.25, and 0 gives 0 instead of
    // a division by 0.
    SetConstant("trnShinyHeight", height != 0 ? -1.0f / (2.0f * height) : 0.0f, 0, 0, 0);
    SetConstant("trnNScale", values[TRN_SHINY_NSCALE], 0, 0, 0);
    SetConstant("trnConst0", 1, 0, 0, 0);
    SetConstant("trnShinyStep", -0.472f, 17.857141f, -2, 3);
}

// Affects only later calls of TrnTexLayerFlags; no chunk is rebuilt here. Quality 2 selects 0x180,
// quality 3 selects 0x2180.
void TrnTexSetQuality(TrnTexState* state, int quality) {
    ASSERT(state);
    state->texQuality = quality;
    s_layerFlags = quality < FINE_QUALITY ? LAYER_FLAGS : LAYER_FLAGS_FINE;
}

u32 TrnTexLayerFlags() {
    return s_layerFlags;
}

// Stores the mode between the first flush and the refresh, while TrnSetAltMaterial stores its
// value before both flushes. Setting the current mode again returns early and costs no rebuild.
void TrnSetDisplayMode(Terrain* terrain, int mode) {
    ASSERT(terrain && mode >= 0 && mode < TRN_DISPLAY_MODES);
    if (mode == terrain->tex.displayMode)
        return;
    TrnFlush(terrain);
    terrain->tex.displayMode = mode;
    TrnRefreshWindow(terrain, TRN_REFRESH_TEXTURE);
    TrnFlush(terrain);
}

void TrnSetAltMaterial(Terrain* terrain, int alt) {
    ASSERT(terrain);
    if (alt == terrain->tex.altMaterial)
        return;
    terrain->tex.altMaterial = alt;
    RebuildTextures(terrain);
}

// The state holds its own duplicate, so the caller keeps and closes the handle it passed. Null
// removes the overlay.
void TrnSetOverlayTexture(Terrain* terrain, HGrTexture texture) {
    ASSERT(terrain);
    Close(&terrain->tex.overlayTexture);
    if (texture)
        terrain->tex.overlayTexture = HandleDuplicate(texture);
    TrnRefreshWindow(terrain, TRN_REFRESH_TEXTURE);
}

void TrnSetLightConstants(Terrain*, const u8 diffuseBgr[3], float diffuseScale, const u8 ambientBgr[3],
                          float ambientScale, const Vec3* lightDir) {
    ASSERT(diffuseBgr && ambientBgr && lightDir);
    // The ids are looked up once, on the first call, and reused afterwards.
    static const u32 ambientId = GrMatConstGetId("lightAmbient");
    static const u32 litId = GrMatConstGetId("lightDiffusePlusAmbient");
    float ambient[4], lit[4];
    for (u32 c = 0; c < 3; ++c) {
        // Bytes come blue first; the constants are red, green, blue.
        ambient[c] = (float)ambientBgr[2 - c] * ambientScale / 255.0f;
        // Diffuse light is weighted by the direction's z and added to the ambient part, with the
        // sum capped at 1. Ambient 0.2 and full diffuse at z 0.5 give 0.7; at z 1 the sum 1.2
        // becomes 1.
        lit[c] = std::fmin(1.0f, ambient[c] + lightDir->z * diffuseScale * (float)diffuseBgr[2 - c] / 255.0f);
    }
    ambient[3] = lit[3] = 1;
    GrDeviceSetConstant(nullptr, ambientId, ambient);
    GrDeviceSetConstant(nullptr, litId, lit);
}

// The pointer leads into the state's own array, indexed by tile number, and must not be kept
// across a TrnTexSetTiles call, which clears and refills that array.
const u16* TrnGetTileColors(Terrain* terrain, u32* outCount) {
    ASSERTMSG(terrain, "terrainPtr");
    ASSERTMSG(terrain->type == TERRAIN_TYPE_CLIENT, "terrainPtr->type == TERRAIN_TYPE_CLIENT");
    ASSERT(outCount);
    *outCount = terrain->tex.tileColours.Count();
    return terrain->tex.tileColours.Ptr();
}

// On each failure the class is 0 and the result false, so a caller that ignores the result still
// reads a defined value.
bool TrnGetTileClass(const Terrain* terrain, float x, float y, u32* outClass) {
    ASSERT(terrain && outClass);
    *outClass = 0;
    u32 sample[2];
    if (!NearestSample(terrain, x, y, sample))
        return false;
    const TrnMapMgr& map = terrain->mapMgr;
    if (!map.tiles.Contains(sample[0], sample[1]))
        return false;
    const u32 index = map.tiles.At(sample[0], sample[1]);
    if (index >= map.tileIds.Count())
        return false;
    *outClass = map.tileIds[index];
    return true;
}

void TrnTexBegin(Terrain* terrain, const u32 chunk[2]) {
    ASSERT(terrain && chunk);
    TrnTexState& state = terrain->tex;
    // The orders are kept while the same chunk is asked for again. Code that changes tiles or
    // priorities under that chunk must also make rememberedChunk differ, or the old orders stay in
    // use.
    if (chunk[0] == state.rememberedChunk[0] && chunk[1] == state.rememberedChunk[1])
        return;
    const TrnMapMgr& map = terrain->mapMgr;
    ASSERTMSG(map.tileBytes.Count(), "tileTypes");
    const u32 x0 = chunk[0] * CHUNK_SIZE, y0 = chunk[1] * CHUNK_SIZE;
    for (u32 cy = 0; cy < CHUNK_SIZE; ++cy)
        for (u32 cx = 0; cx < CHUNK_SIZE; ++cx) {
            // Corners TL, TR, BL, BR and their layer priorities.
            u32 p[4];
            for (u32 k = 0; k < 4; ++k) {
                // Bit 0 of k steps right and bit 1 steps down, so the last row and column of cells
                // read samples that belong to the neighbouring chunks.
                const u32 index = map.tiles.At(x0 + cx + (k & 1), y0 + cy + (k >> 1));
                p[k] = index < map.tileBytes.Count() ? map.tileBytes[index] : 0;
            }
            // A fixed network of six comparisons; a challenger displaces the
            // holder only when strictly lower, so ties keep corner order.
            u32 holder = 0, l1, l2, l3;
            // The inputs are taken by value, which lets holder be both an input and the winner's
            // target. A tie goes to that comparison's holder, so a library sort in its place could
            // order equal corners differently.
            auto play = [&p](u32 hold, u32 challenger, u32* winner, u32* loser) {
                if (p[challenger] < p[hold]) {
                    *winner = challenger;
                    *loser = hold;
                } else {
                    *winner = hold;
                    *loser = challenger;
                }
            };
            play(holder, 1, &holder, &l1);
            play(holder, 2, &holder, &l2);
            play(holder, 3, &holder, &l3);
            u32 m, n, second, k, third, fourth;
            // Three rounds found the lowest corner; these three sort the losers. Priorities 3, 1,
            // 2, 0 leave holder 3 and losers 0, 2, 1, which end up as second 1, third 2, fourth 0.
            play(l1, l2, &m, &n);
            play(m, l3, &second, &k);
            play(n, k, &third, &fourth);
            // Two bits a corner, lowest priority in the lowest bits: the order 3, 1, 2, 0 packs to
            // 3 + 4 + 32 + 0 = 39.
            state.cellOrders[cy * CHUNK_SIZE + cx] = (u8)(holder | second << 2 | third << 4 | fourth << 6);
        }
    state.rememberedChunk[0] = chunk[0];
    state.rememberedChunk[1] = chunk[1];
}

// Drops only the two images; cellOrders and rememberedChunk stay, so TrnTexBegin can still skip a
// chunk it has already ordered.
void TrnTexAbandon(TrnTexState* state) {
    ASSERT(state);
    state->lightImage.clear();
    state->colourImage.clear();
}
