// Calls that take the current map and hand their arguments to the part that
// does the work.
#include "Base/Os/OsErr.h"
#include "Engine/Map/CubeMap/CubeMap.h"
#include "Engine/Map/Environment/Environment.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/Occluders/Occluders.h"
#include "Engine/Map/Private/MapRecord.h"
#include "Engine/Map/Terrain/Terrain.h"

// Passes simple requests about ground, environment and cube maps on to the part of the current map
// that owns them. A map may lack its ground or environment, so those calls test the pointer first
// and then do nothing or return zeros. Most insist on a current map through MapRequire; the global
// cube map accepts having none.
void MapShowTerrain(bool show) {
    // Kept as a negative, so a zeroed field means the ground is shown.
    MapRequire()->terrainHidden = show ? 0 : 1;
}

// A mode out of range is ignored without a message. The overlay mode is refused too, because it
// needs a texture that MapTogglePathOverlay supplies before switching to it.
void MapSetTerrainDisplayMode(int mode) {
    Map* map = MapRequire();
    if (map->terrain && mode >= 0 && mode < TRN_DISPLAY_MODES && mode != TRN_DISPLAY_OVERLAY)
        TrnSetDisplayMode(map->terrain, mode);
}

// Every chunk of the ground, its textures and its light.
void MapRefreshTerrain() {
    Map* map = MapRequire();
    if (!map->terrain)
        return;
    u32 vertices[4];
    TrnGetVertexRect(vertices, map->terrain);
    Vec2 chunk, cell;
    TrnGetElementSize(&chunk, TRN_ELEMENT_CHUNK);
    TrnGetElementSize(&cell, TRN_ELEMENT_CELL);
    // Derived from the two element sizes, so it follows a change of either.
    const u32 cellsPerChunk = (u32)(chunk.x / cell.x);
    // There is one cell fewer than vertices, and a part chunk counts as a whole one. With 32 cells
    // to a chunk, 65 vertices give (64 + 31) / 32 = 2 chunks and 66 give 3.
    const u32 chunks[4] = {0, 0, (vertices[2] - 1 + cellsPerChunk - 1) / cellsPerChunk,
                           (vertices[3] - 1 + cellsPerChunk - 1) / cellsPerChunk};
    TrnRefresh(map->terrain, chunks, TRN_REFRESH_TEXTURE | TRN_REFRESH_LIGHT);
}

void MapEnvFade(u32 targetTagId, u32 sourceTagId, float seconds) {
    if (Map* map = MapRequire(); map->environment)
        EnvFade(map->environment, targetTagId, sourceTagId, seconds);
}

// Returns 0 when the map has no environment to show them.
u32 MapStartFireworks(const wchar* texture0, const wchar* texture1, const wchar* texture2, const wchar* texture3,
                      const wchar* rampName, const wchar* soundName, u32 palette) {
    Map* map = MapRequire();
    if (!map->environment)
        return 0;
    const wchar* const textures[4] = {texture0, texture1, texture2, texture3};
    return EnvFireworksStart(map->environment, textures, rampName, soundName, palette);
}

void MapStopFireworks() {
    if (Map* map = MapRequire(); map->environment)
        EnvFireworksStop(map->environment);
}

// Called for its effect, not for a result: the frame code switches zones with the same call before
// it binds models to the current one.
void MapSelectLightZone(u32 zone) {
    if (Map* map = MapRequire(); map->environment)
        EnvGetLightZone(map->environment, zone);
}

// which is 0 for the present lighting and 1 for the base lighting; out must have room for all the
// values, which are zeros without an environment.
void MapGetEnvLight(u32 which, float out[5]) {
    ASSERT(out);
    Map* map = MapRequire();
    ASSERTMSG(which < 2, "No valid case for switch variable 'type'");
    if (!map->environment) {
        for (u32 i = 0; i < ENV_LIGHT_VALUES; ++i)
            out[i] = 0;
        return;
    }
    if (which == 0)
        EnvGetLighting(map->environment, out);
    else
        EnvGetBaseLighting(map->environment, out);
}

u32 MapGetWaterKind() {
    Map* map = MapRequire();
    return map->environment ? EnvGetWaterKind(map->environment) : 0;
}

HGrTextureRef MapGetCubeMapAt(const Vec3* point) {
    return CubeMapFindNearest(MapRequire()->cubeMap, point);
}

// Uses MapGetCurrent, so it can be called with no map and then gives null.
HGrTextureRef MapGetGlobalCubeMap(u32 which) {
    Map* map = MapGetCurrent();
    return map ? CubeMapGetGlobal(map->cubeMap, which) : nullptr;
}

void MapRenderOcclusionPlanes() {
    OccludersDebugDraw();
}
