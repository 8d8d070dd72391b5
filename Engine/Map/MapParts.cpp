// The map object's calls into its parts that live in files and modules of
// their own (mission, props, water, visibility, overlays): a map without a
// part answers as a map that has none of it.
#include "Engine/Map/Private/MapParts.h"

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlHandle.h"
#include "Engine/Map/Environment/Environment.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/Private/MapRecord.h"
#include "Engine/Map/Private/MapVis.h"
#include "Engine/Map/Props/Props.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Engine/Model/Model.h"

namespace {

// The vertex heights of one chunk of the ground, cells counted from the
// map's top edge.
bool ChunkHeights(void* user, u32 cx, u32 cy, float out[MAP_VIS_CHUNK_VERTS * MAP_VIS_CHUNK_VERTS]) {
    const Map* map = static_cast<const Map*>(user);
    const u32 x0 = cx * MAP_CHUNK_SIZE, y0 = cy * MAP_CHUNK_SIZE;
    // The rectangle starts at the chunk's first vertex and is MAP_VIS_CHUNK_VERTS long each way,
    // which is the size of out. A map without terrain answers false, and the visibility cache then
    // takes the whole chunk as flat ground at height 0.
    return map->terrain &&
           TrnGetMapRect(map->terrain, x0, y0, x0 + MAP_VIS_CHUNK_VERTS, y0 + MAP_VIS_CHUNK_VERTS, out);
}

}  // namespace

// Hands the visibility code a view of this map. MapVisSetSource copies the struct, so the local
// may go out of scope, but the copy still holds raw pointers to the map and its visData. It has to
// be replaced before either goes away, and set again when visData changes. Setting it also drops
// all cached chunk heights.
void MapPartsSetVisSource(Map* map) {
    ASSERT(map);
    MapVisSource source = {};
    source.rect = {map->params.x0, map->params.y0, map->params.x1, map->params.y1};
    source.visData = map->visData;
    source.chunkHeights = ChunkHeights;
    source.user = map;
    MapVisSetSource(&source);
}

// The overlay set is a member of the map itself, so unlike props and water it has no null test
// anywhere below. It must be set up here before the overlay calls use it.
void MapPartsInit(Map* map) {
    MapOverlaySetInit(&map->overlays);
}
// Releases the overlays and the mission only; props and water are not freed here.
void MapPartsFree(Map* map) {
    MapOverlaySetFree(&map->overlays);
    MapMissionFree(&map->mission);
}


// The entries are matched to the link's fields by position, so their order must follow
// PropsMapLink.
const PropsMapLink g_mapPropsLink = {MapVisGetLevel, MapGetCubeMapAt};

// The detail level belongs to the props code as a whole, not to one map, so the map goes unused
// and the call works for a map without props.
void MapPropsSetDetail(Map*, u32 detail) {
    PropsSetDetail(detail);
}
void MapPropsSetOcclusionFade(Map* map, bool on) {
    if (map->props)
        PropsSetOcclusionFade(map->props, on);
}
// MapQueryAltitude passes -1 for prop and layer when its plane has no prop, so negative values are
// refused here before the casts to unsigned. When a check fails, outAltitude is left untouched;
// callers must set it beforehand.
u32 MapPropQueryAltitude(Map* map, i32 prop, i32 layer, float x, float y, float* outAltitude) {
    if (!map->props || prop < 0 || layer < 0 || (u32)prop >= PropsGetCount(map->props))
        return 0;
    constexpr float TOLERANCE = 1;
    const Vec3 point = {x, y, 0};
    return PropQueryAltitude(map->props, (u32)prop, (u32)layer, &point, TOLERANCE, outAltitude);
}
bool MapPropsIntersectRay(Map* map, const Vec3* origin, const Vec3* dir, float* inOutDistance, u32* outPropIndex,
                          u32* outPart) {
    return map->props && PropsIntersectSegment(map->props, origin, dir, inOutDistance, outPropIndex, outPart);
}
u32 MapPropGetFileFlags(Map* map, i32 prop) {
    if (!map->props || prop < 0 || (u32)prop >= PropsGetCount(map->props))
        return 0;
    // The model handle is this function's to close, so the flags are read first and the handle is
    // closed before returning.
    HModel model = PropGetModel(map->props, (u32)prop);
    if (!model)
        return 0;
    const u32 flags = ModelGetFileFlags(model);
    HandleClose(model);
    return flags;
}
// Returns an index into the props, not an id; -1 stands both for an unknown id and for a map
// without props.
i32 MapPropsFindById(Map* map, u32 propId) {
    return map->props ? PropsFindById(map->props, propId) : -1;
}
void MapPartsUpdateProps(Map* map, const Vec3* eye, const Vec3* target, float viewDistance) {
    if (map->props)
        PropsUpdate(map->props, eye, target, viewDistance);
}
void MapPartsAnimateProps(Map* map, u32 pass, float time, TGrowArray<HGrModel>* models,
                          TGrowArray<HGrModel>* extraModels) {
    if (map->props)
        PropsAnimate(map->props, pass != 0, time, map->frame, models, extraModels);
}

bool MapIntersectProps(const Vec3* from, const Vec3* to, Vec3* inOutHit, u32* outPropIndex) {
    ASSERT(from && to && inOutHit && outPropIndex);
    Map* map = MapRequire();
    *outPropIndex = 0;
    // With no hit, outPropIndex is still 0, which is also a valid index, and inOutHit keeps the
    // caller's value. Only the return value tells a hit on prop 0 from a miss.
    if (!map->props)
        return false;
    // The direction is not normalised, so distance 1 is the far end of the segment. From x 0 to x
    // 10, a distance of 0.5 puts the hit at x 5.
    const Vec3 dir = {to->x - from->x, to->y - from->y, to->z - from->z};
    bool hit = false;
    for (u32 i = 0, n = PropsGetCount(map->props); i < n; ++i) {
        float distance = 1;
        // The bound comes first, so a prop whose bound the segment misses skips the test against
        // its models.
        if (PropIntersectBound(map->props, i, from, &dir, &distance) &&
            PropIntersectModels(map->props, i, from, &dir, &distance)) {
            *outPropIndex = i;
            *inOutHit = {from->x + dir.x * distance, from->y + dir.y * distance, from->z + dir.z * distance};
            hit = true;
        }
    }
    return hit;
}

namespace {

// Shared lookup of the calls below, which take ids. Null covers both a map without props and an
// unknown id, so one test is enough for the callers, and index may be cast to unsigned only when
// the result is not null.
Props* PropsOf(u32 propId, i32* index) {
    Map* map = MapRequire();
    *index = map->props ? PropsFindById(map->props, propId) : -1;
    return *index < 0 ? nullptr : map->props;
}

}  // namespace

void MapPropResetTexture(u32 propId, u32 texture) {
    i32 index;
    if (Props* props = PropsOf(propId, &index))
        PropResetTexture(props, (u32)index, texture);
}
void MapPropPlaySequence(u32 propId, u32 sequence, u32 flags) {
    i32 index;
    if (Props* props = PropsOf(propId, &index))
        PropPlaySequence(props, (u32)index, sequence, flags);
}
void MapPropSetColorAdjust(u32 propId, const float values[5]) {
    i32 index;
    if (Props* props = PropsOf(propId, &index))
        PropSetColorAdjust(props, (u32)index, values);
}
void MapPropsCycleVisMode() {
    if (Map* map = MapRequire(); map->props)
        PropsCycleVisMode(map->props);
}
// Takes an index, not an id as the three calls above do, so it checks the range itself and answers
// null past the end.
const wchar* MapGetPropModelName(u32 index) {
    Map* map = MapRequire();
    if (!map->props || index >= PropsGetCount(map->props))
        return nullptr;
    return PropGetModelName(map->props, index);
}

// A map without water answers 0, the same as water at level 0; the two cannot be told apart from
// the result.
float MapPartsWaterZ(Map* map) {
    return map->water ? MapWaterGetZ(map->water) : 0;
}
namespace {

void WaterSetTexture1(MapWater* water, const wchar* name) {
    MapWaterSetTexture1(water, name);
}
void WaterSetTexture2(MapWater* water, const wchar* name) {
    MapWaterSetTexture2(water, name);
}
void WaterUpdate(MapWater* water, float time, const Vec3* focus, const Vec3* sunDir, const u8 sunColor[3],
                 const EnvWaterSettings* s, u32* outReflective) {
    // The environment's settings are copied field by field into the water's own struct. The list
    // is positional and nearly all floats, so two swapped entries would still compile; keep it in
    // the order of MapWaterSettings.
    const MapWaterSettings settings = {s->level,         s->farDistance,  s->waveHeight, s->noiseScale,
                                       s->bumpScale,     s->noiseSpeed,   s->patternScale, s->patternSpeed,
                                       s->fresnel,       s->specular,     s->sunGlintSize, s->windX,
                                       s->windY,         s->absorbColor,  s->surfaceColor};
    MapWaterUpdate(water, time, focus, sunDir, sunColor, &settings, outReflective);
}
constexpr EnvWaterCalls WATER_CALLS = {WaterSetTexture1, WaterSetTexture2, WaterUpdate};

}  // namespace

// The table has static storage, so the pointer stays valid for the whole run and nobody frees it.
const EnvWaterCalls* MapPartsWaterCalls() {
    return &WATER_CALLS;
}

void MapPartsUpdateWater(Map* map, float time, const Vec3* focus, const Vec3* sunDirection) {
    // The environment's update drives the water.
    if (map->environment) {
        // Only the reflection flag is refreshed here. Falling through to the update below would
        // advance the same water a second time, with the default settings.
        map->waterReflective = map->water && EnvIsWaterReflective(map->environment);
        return;
    }
    // Cleared before the water test so that a map without water does not keep an old reflection
    // flag.
    map->waterReflective = 0;
    if (!map->water)
        return;
    // Without an environment the water takes its built-in tuning at level 0.
    constexpr float FAR_DISTANCE = 33941;
    constexpr u8 SUN_COLOR[3] = {255, 244, 224};
    // Works on a copy of the defaults and replaces just the level and the far distance.
    MapWaterSettings settings = MapWaterGetDefaultSettings();
    settings.level = 0;
    settings.farDistance = FAR_DISTANCE;
    MapWaterUpdate(map->water, time, focus, sunDirection, SUN_COLOR, &settings, &map->waterReflective);
}
void MapPartsAddWater(Map* map, TGrowArray<HGrModel>* models) {
    if (map->water)
        MapWaterAddModel(map->water, models);
}
void MapPartsRenderWaterReflection(Map* map, u32 count, const HGrModel* models) {
    if (map->water)
        MapWaterRenderReflection(map->water, count, models);
}
float MapGetWaterLevel() {
    return MapPartsWaterZ(MapRequire());
}

void MapPartsInvalidateOverlays(Map* map) {
    MapOverlayInvalidateAll(&map->overlays);
}
void MapPartsUpdateOverlays(Map* map, float elapsed, TGrowArray<HGrModel>* models) {
    MapOverlayUpdate(&map->overlays, map, elapsed, models);
}

