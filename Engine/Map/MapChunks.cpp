// The chunk table: for each chunk type the handlers that fill and clear its
// member of the map record. A handler that gets file bytes answers 0 for
// bytes it cannot use; the driver logs the chunk and unwinds the map.
#include "Base/Os/OsErr.h"
#include "Engine/Map/Collision/Collision.h"
#include "Engine/Map/CubeMap/CubeMap.h"
#include "Engine/Map/Environment/Environment.h"
#include "Engine/Map/Occluders/Occluders.h"
#include "Engine/Map/Path/Path.h"
#include "Engine/Map/Locations/Locations.h"
#include "Engine/Map/PathEngine/PathEngine.h"
#include "Engine/Map/Private/MapLight.h"
#include "Engine/Map/Private/MapParts.h"
#include "Engine/Map/Private/MapVis.h"
#include "Engine/Map/Props/Props.h"
#include "Engine/Map/Private/MapRecord.h"
#include "Engine/Map/Services/MsRead.h"
#include "Engine/Map/Shore/Shore.h"
#include "Engine/Map/Sight/Sight.h"
#include "Engine/Map/Sound/MapSound.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Engine/Map/Zones/Zones.h"
#include "Engine/Map/Map.h"

namespace {


// Creates, loads, expands and frees the parts of a map, one chunk type at a time, through the
// handler table at the end. A create handler makes an empty part and a load handler makes one from
// chunk bytes; both leave it in the Map record, where the row's destroy handler, if it has one,
// clears it. Bloat handlers write the ready form into dst and leave what later chunks need in a
// MapBloatState, which MapBloatStateFree empties. Handlers use parts that others made, so order
// matters: parameters before the parts placed by them, zones before terrain, terrain before the
// environment, and the environment before an empty sound part.
void CheckBloatStage(u32 stage) {
    // This only asserts: the handlers that call it do the same work whatever the stage. The bloat
    // handlers test dstStage themselves, because another target stage is an ordinary case there:
    // they answer 1 and leave dst as it was.
    ASSERTMSG(stage == MAP_STAGE_BLOAT, "No valid case for switch variable 'stage'");
}

MapRect SoundRectOf(const MapParams& params) {
    // The values are matched by position to MapRect's x0, y0, x1, y1. All four are floats, so a
    // changed order here or in the struct would still compile.
    return {params.x0, params.y0, params.x1, params.y1};
}

// --- Header ---
u32 HeaderLoad(u32, const wchar*, u32, u32, u32 bytes, const u8* data, const wchar*, MsProgress*, Map*) {
    MsReader in(data, bytes);
    const u32 signature = in.U32();
    const u32 version = in.U32();
    // The signature is judged before the version, so a version is logged only for bytes that carry
    // the map signature. Null data, a reader that is not ok and a foreign signature are refused
    // without a message from here.
    if (!data || !in.ok || signature != MAP_HEADER_SIGNATURE)
        return 0;
    // The match is exact: an older version is refused just like a newer one.
    if (version != MAP_HEADER_VERSION) {
        LogMsg(LOG_ERROR, u"Map incorrect header version (found %u, expected %u)", version, MAP_HEADER_VERSION);
        return 0;
    }
    return 1;
}

// --- Map Parameters ---
void ParamsCreate(const float dims[2], u32, u32, MsProgress*, Map* map) {
    // The parameters lie inside the Map record itself, not behind a pointer, so there is nothing
    // to free and the table has no destroy handler for them.
    MapParamsCreate(&map->params, dims);
}
// This is the one loader here that passes the map's file name on; the others leave that argument
// unnamed.
u32 ParamsLoad(u32, const wchar* filename, u32, u32, u32 bytes, const u8* data, const wchar*, MsProgress*, Map* map) {
    return MapParamsLoad(&map->params, filename, bytes, data);
}
u32 ParamsBloat(u32 dstStage, u32, u32 bytes, const u8* data, const wchar*, MapBloatState* state, MsProgress*,
                TGrowArray<u8>* dst) {
    if (dstStage != MAP_STAGE_BLOAT)
        return 1;
    // The chunk is the same in its fetched and its ready form, so expanding it is a plain copy.
    MsChunkCopy(bytes, data, dst);
    // A later step that needs the rectangle finds it in the state; a chunk
    // that does not read leaves the state's rectangle empty.
    MapParamsLoad(&state->params, u"FILT", bytes, data);
    // The result of the parse above is not looked at: the bytes are already in dst, and the answer
    // stays 1 even when they do not read as parameters.
    return 1;
}

// --- Terrain ---
// The shiny ground reflects the current map's nearest cube sample; a terrain
// that builds outside a map (a bloat) keeps its own grey one.
HGrTextureCube TerrainCubeAt(const Vec3* point) {
    // The map is asked for at each call and not remembered, so the lookup follows a change of the
    // current map and gives null while there is none.
    const Map* map = MapGetCurrent();
    return map ? CubeMapFindNearest(map->cubeMap, point) : nullptr;
}
void LinkTerrain() {
    // What is handed over is a function, not a cube map. The terrain can thus be made before the
    // map has its CubeMap part, which is read from the record only when a lookup runs.
    TrnSetCubeLookup(TerrainCubeAt);
}
void TerrainCreate(const float*, u32 mapType, u32, MsProgress*, Map* map) {
    ASSERTMSG(mapType == MAP_TYPE_CLIENT, "Client cannot create server maps");
    ASSERT(!map->terrain);
    const MathRect rect = MapParamsRect(map->params);
    LinkTerrain();
    map->terrain = TrnCreateEmpty(&rect, map->params.flags);
    // Zones must already exist when the terrain is made, in this handler and in TerrainLoad. The
    // zones row stands after the terrain row in the table, so the row order is not a usable order
    // of creation.
    ASSERT(map->zones);
    // The zones were made first and could not be given the terrain then, so the link is made here.
    ZnZoneSetTerrain(map->zones, map->terrain);
}
void TerrainDestroy(u32, Map* map) {
    ASSERT(map->terrain);
    TrnDestroy(map->terrain);
    // Clearing the member matters beyond tidiness: TerrainCreate and TerrainLoad assert that it is
    // empty before they fill it. Several other parts follow the same rule.
    map->terrain = nullptr;
}
u32 TerrainLoad(u32 stage, const wchar*, u32 mapType, u32, u32 bytes, const u8* data, const wchar* names,
                MsProgress* progress, Map* map) {
    CheckBloatStage(stage);
    ASSERTMSG(mapType != MAP_TYPE_SERVER, "Clients cannot create server maps");
    // The assert above catches only the server type. Another type that is not the client's, such
    // as MAP_TYPE_EDIT_BLOAT, gets past it and is refused here with 0.
    if (mapType != MAP_TYPE_CLIENT)
        return 0;
    ASSERT(!map->terrain);
    const MathRect rect = MapParamsRect(map->params);
    LinkTerrain();
    map->terrain = TrnCreate(&rect, map->params.flags, bytes, data, names, progress);
    // On a refusal the member already holds null, so the record keeps nothing of the failed chunk.
    if (!map->terrain)
        return 0;
    ASSERT(map->zones);
    ZnZoneSetTerrain(map->zones, map->terrain);
    return 1;
}
u32 TerrainBloat(u32 dstStage, u32 mapType, u32 bytes, const u8* data, const wchar* names, MapBloatState* state,
                 MsProgress* progress, TGrowArray<u8>* dst) {
    if (dstStage != MAP_STAGE_BLOAT)
        return 1;
    ASSERTMSG(mapType == MAP_TYPE_CLIENT || mapType == MAP_TYPE_EDIT_BLOAT, "Clients cannot bloat server maps");
    const MathRect rect = MapParamsRect(state->params);
    // The work is reported as two halves, 0.5 for the expansion and 0.5 for building a terrain
    // from the result. MsProgressEnd comes before the failure test, so the bracket is closed on
    // both ways out.
    MsProgressBegin(progress, 0.5f);
    const int ok = TrnBloat(&rect, bytes, data, progress, dst);
    MsProgressEnd(progress);
    if (!ok)
        return 0;
    MsProgressBegin(progress, 0.5f);
    // The terrain is built from the expanded bytes in dst, not from the fetched ones. The whole of
    // dst is read back as this chunk, so it must not hold another chunk's bytes as well.
    state->terrain = TrnCreate(&rect, state->params.flags, dst->Count(), dst->Ptr(), names, progress);
    MsProgressEnd(progress);
    if (!state->terrain)
        return 0;
    // Unlike the loading path, an expansion may go on without zones; the link is made only when
    // they are there.
    if (state->zones)
        ZnZoneSetTerrain(state->zones, state->terrain);
    return 1;
}

// --- Zones ---
void ZonesCreate(const float*, u32, u32, MsProgress*, Map* map) {
    ASSERT(!map->zones);
    // The visibility lookup is set before the zones are made, here and in ZonesLoad, so it is
    // already in place while they are being built.
    ZnSetVisLookup(MapVisGetLevel);
    map->zones = ZnCreate(&map->params, map->params.flags);
    ASSERT(map->zones);
}
void ZonesDestroy(u32 stage, Map* map) {
    CheckBloatStage(stage);
    ASSERT(map->zones);
    ZnDestroy(map->zones);
    map->zones = nullptr;
}
u32 ZonesLoad(u32 stage, const wchar*, u32, u32, u32 bytes, const u8* data, const wchar* names, MsProgress*,
              Map* map) {
    CheckBloatStage(stage);
    ASSERT(!map->zones);
    ZnSetVisLookup(MapVisGetLevel);
    map->zones = ZnImport(&map->params, map->params.flags, bytes, data, names);
    return map->zones != nullptr;
}
u32 ZonesBloat(u32 dstStage, u32, u32 bytes, const u8* data, const wchar* names, MapBloatState* state, MsProgress*,
               TGrowArray<u8>* dst) {
    if (dstStage != MAP_STAGE_BLOAT)
        return 1;
    // ZnBloat gets the whole state and not just the parameters, so what earlier chunks left there
    // is within its reach.
    if (!ZnBloat(state, state->params.flags, bytes, data, dst))
        return 0;
    // The zones are read back from dst and kept in the state, because TerrainBloat links its
    // terrain to them and SightBloatRow passes them on.
    state->zones = ZnImport(&state->params, state->params.flags, dst->Count(), dst->Ptr(), names);
    return state->zones != nullptr;
}

// --- Path ---
void PathCreateRow(const float*, u32, u32, MsProgress*, Map* map) {
    ASSERT(!map->path);
    // An empty path map is made with a list of one start point, at the origin; the 1 in the call
    // below is that list's length.
    const float start[1][2] = {{0, 0}};
    map->path = PathCreate(map->params.guid, 1, start);
    ASSERT(map->path);
}
void PathDestroyRow(u32, Map* map) {
    ASSERT(map->path);
    PathDestroy(map->path);
    map->path = nullptr;
}
u32 PathLoadRow(u32 stage, const wchar*, u32, u32, u32 bytes, const u8* data, const wchar*, MsProgress* progress,
                Map* map) {
    CheckBloatStage(stage);
    ASSERT(!map->path);
    map->path = PathImport(map->params.guid, bytes, data, progress);
    return map->path != nullptr;
}
u32 PathBloatRow(u32 dstStage, u32 mapType, u32 bytes, const u8* data, const wchar*, MapBloatState* state,
                 MsProgress* progress, TGrowArray<u8>* dst) {
    if (dstStage != MAP_STAGE_BLOAT)
        return 1;
    ASSERTMSG(mapType != MAP_TYPE_SERVER, "Only servers can bloat server maps");
    // Nothing is kept in the state here, unlike for terrain, zones, props and collision: the
    // answer of PathBloat is the handler's own.
    return PathBloat(MapParamsVersion(state->params), state, state->params.flags, bytes, data, progress, dst);
}

// --- Environment ---
void EnvCreateRow(const float*, u32, u32, MsProgress*, Map* map) {
    // The terrain is not passed to EnvCreate, but the order is still required: it must exist
    // before the environment does.
    ASSERT(map->terrain);
    map->environment = EnvCreate(&map->params);
}
void EnvDestroyRow(u32 stage, Map* map) {
    CheckBloatStage(stage);
    // EnvCreateRow stores its result without asserting it, so an empty member is accepted here,
    // where the zones and shore handlers assert one that is filled.
    if (map->environment)
        EnvDestroy(map->environment);
    map->environment = nullptr;
}
u32 EnvLoadRow(u32 stage, const wchar*, u32, u32, u32 bytes, const u8* data, const wchar* names, MsProgress*,
               Map* map) {
    CheckBloatStage(stage);
    // Terrain and water are passed as they stand at this moment. The pointers are read once, so a
    // part made after this call would not reach the environment through it.
    map->environment = EnvImport(&map->params, bytes, data, names, map->terrain, map->water);
    if (!map->environment)
        return 0;
    // The zones are older than the environment, as they are older than the terrain, and hear of it
    // only now. A map without zones still loads its environment.
    if (map->zones)
        ZnZoneSetEnvironment(map->zones, map->environment);
    return 1;
}

// --- Shore ---
void ShoreCreate(const float*, u32, u32, MsProgress*, Map* map) {
    ASSERT(!map->shore);
    map->shore = ShrCreate(&map->params);
    ASSERT(map->shore);
}
void ShoreDestroy(u32, Map* map) {
    ASSERT(map->shore);
    ShrDestroy(map->shore);
    map->shore = nullptr;
}
u32 ShoreLoad(u32 stage, const wchar*, u32, u32, u32 bytes, const u8* data, const wchar* names, MsProgress*,
              Map* map) {
    CheckBloatStage(stage);
    ASSERT(!map->shore);
    map->shore = ShrImport(&map->params, bytes, data, names);
    return map->shore != nullptr;
}

// --- Sight ---
void SightCreateRow(const float*, u32, u32, MsProgress*, Map* map) {
    ASSERT(!map->sight);
    map->sight = SightCreate(map->params.guid, &map->params);
    ASSERT(map->sight);
}
void SightDestroyRow(u32, Map* map) {
    ASSERT(map->sight);
    SightDestroy(map->sight);
    map->sight = nullptr;
}
u32 SightLoadRow(u32 stage, const wchar*, u32, u32, u32 bytes, const u8* data, const wchar*, MsProgress*, Map* map) {
    CheckBloatStage(stage);
    ASSERT(!map->sight);
    map->sight = SightImport(map->params.guid, &map->params, bytes, data);
    return map->sight != nullptr;
}
u32 SightBloatRow(u32 dstStage, u32 mapType, u32 bytes, const u8* data, const wchar*, MapBloatState* state,
                  MsProgress*, TGrowArray<u8>* dst) {
    if (dstStage != MAP_STAGE_BLOAT)
        return 1;
    ASSERTMSG(mapType != MAP_TYPE_SERVER, "Only servers can bloat server maps");
    // Sight is expanded with the props and zones that their own bloat handlers left in the state,
    // so those chunks have to be expanded first; otherwise null is passed for them.
    return SightBloat(bytes, data, &state->params, state->props, state->zones, dst);
}

// --- Sound ---
void SoundCreate(const float*, u32, u32, MsProgress*, Map* map) {
    // An empty sound part is made for an environment, which must therefore exist. SoundLoad works
    // from the chunk's bytes and names and does not ask for one.
    ASSERT(map->environment);
    const MapRect rect = SoundRectOf(map->params);
    map->sound = MapSndCreate(&rect, map->environment);
}
void SoundDestroy(u32 stage, Map* map) {
    CheckBloatStage(stage);
    // Neither SoundCreate nor the sound library's answer is asserted, so the member may be empty
    // here.
    if (map->sound)
        MapSndDestroy(map->sound);
    map->sound = nullptr;
}
u32 SoundLoad(u32 stage, const wchar*, u32, u32, u32 bytes, const u8* data, const wchar* names, MsProgress*,
              Map* map) {
    CheckBloatStage(stage);
    map->sound = MapSndImport(bytes, data, names);
    return map->sound != nullptr;
}

// --- CubeMap ---
void CubeCreate(const float*, u32, u32, MsProgress*, Map* map) {
    map->cubeMap = CubeMapCreate();
}
void CubeDestroy(u32 stage, Map* map) {
    CheckBloatStage(stage);
    ASSERTMSG(map->cubeMap, "map->cubeMap");
    CubeMapDestroy(map->cubeMap);
    map->cubeMap = nullptr;
}
u32 CubeLoad(u32 stage, const wchar*, u32, u32, u32 bytes, const u8* data, const wchar* names, MsProgress*,
             Map* map) {
    CheckBloatStage(stage);
    map->cubeMap = CubeMapImport(data, bytes, names);
    return map->cubeMap != nullptr;
}

// --- Occluders ---
void OccCreate(const float*, u32, u32, MsProgress*, Map* map) {
    map->occluders = OccludersCreate();
}
void OccDestroy(u32 stage, Map* map) {
    CheckBloatStage(stage);
    ASSERTMSG(map->occluders, "map->occluders");
    OccludersDestroy(map->occluders);
    map->occluders = nullptr;
}
u32 OccLoad(u32 stage, const wchar*, u32, u32, u32 bytes, const u8* data, const wchar*, MsProgress*, Map* map) {
    CheckBloatStage(stage);
    map->occluders = OccludersImport(data, bytes);
    return map->occluders != nullptr;
}

// --- PathEngine ---
void PeCreateRow(const float*, u32, u32, MsProgress*, Map* map) {
    ASSERT(!map->pathEngine);
    map->pathEngine = PeCreate();
    ASSERT(map->pathEngine);
}
void PeDestroyRow(u32, Map* map) {
    ASSERT(map->pathEngine);
    PeDestroy(map->pathEngine);
    map->pathEngine = nullptr;
}
u32 PeLoadRow(u32 stage, const wchar*, u32, u32, u32 bytes, const u8* data, const wchar*, MsProgress*, Map* map) {
    CheckBloatStage(stage);
    ASSERT(!map->pathEngine);
    map->pathEngine = PeCreateFromData(bytes, data);
    return map->pathEngine != nullptr;
}
u32 CopyBloat(u32 dstStage, u32, u32 bytes, const u8* data, const wchar*, MapBloatState*, MsProgress*,
              TGrowArray<u8>* dst) {
    // PathEngine data is the same in both forms, so it is copied as it is and not checked; bytes
    // that PeCreateFromData refuses show up only in PeLoadRow.
    if (dstStage == MAP_STAGE_BLOAT)
        MsChunkCopy(bytes, data, dst);
    return 1;
}

// --- Props ---
void PropsCreateRow(const float*, u32, u32, MsProgress*, Map* map) {
    ASSERT(!map->props);
    map->props = PropsCreate(&map->params, &g_mapPropsLink);
}
void PropsDestroyRow(u32 stage, Map* map) {
    CheckBloatStage(stage);
    if (map->props)
        PropsDestroy(map->props);
    map->props = nullptr;
}
u32 PropsLoadRow(u32 stage, const wchar*, u32 mapType, u32, u32 bytes, const u8* data, const wchar* names,
                 MsProgress*, Map* map) {
    CheckBloatStage(stage);
    ASSERTMSG(mapType == MAP_TYPE_CLIENT, "Only clients can bloat client maps");
    ASSERT(!map->props);
    // The same link object is passed by the create, load and bloat handlers. The flag before it is
    // false for a map's props and true for those built during an expansion.
    map->props = PropsImport(&map->params, bytes, data, names, false, &g_mapPropsLink);
    return map->props != nullptr;
}
u32 PropsBloatRow(u32 dstStage, u32 mapType, u32 bytes, const u8* data, const wchar* names, MapBloatState* state,
                  MsProgress* progress, TGrowArray<u8>* dst) {
    if (dstStage != MAP_STAGE_BLOAT)
        return 1;
    ASSERTMSG(mapType != MAP_TYPE_SERVER, "Only servers can bloat server maps");
    // Expansion counts for 0.9 of this chunk's progress and the read back for 0.1, so the two
    // brackets add up to 1. The first is closed before its result is tested.
    MsProgressBegin(progress, 0.9f);
    const bool ok = PropsBloat(bytes, data, names, progress, dst);
    MsProgressEnd(progress);
    if (!ok)
        return 0;
    MsProgressBegin(progress, 0.1f);
    // The props are kept for the sight chunk, which is expanded against them. They belong to the
    // state until MapBloatStateFree.
    state->props = PropsImport(&state->params, dst->Count(), dst->Ptr(), names, true, &g_mapPropsLink);
    MsProgressEnd(progress);
    return state->props != nullptr;
}

// --- Water ---
void WaterCreateRow(const float*, u32, u32, MsProgress*, Map* map) {
    ASSERT(!map->water);
    map->water = MapWaterCreate();
    ASSERT(map->water);
}
void WaterDestroyRow(u32, Map* map) {
    ASSERT(map->water);
    MapWaterDestroy(map->water);
    map->water = nullptr;
}
u32 WaterLoadRow(u32, const wchar*, u32, u32, u32 bytes, const u8* data, const wchar* names, MsProgress*, Map* map) {
    ASSERT(!map->water);
    map->water = MapWaterImport(bytes, data, names);
    return map->water != nullptr;
}

// --- Mission ---
void MissionCreate(const float*, u32, u32, MsProgress*, Map* map) {
    // The mission's data is a member of the record, like the parameters, so loading fills it in
    // place and the table has no destroy handler for it.
    MapMissionCreate(&map->mission);
}
u32 MissionLoad(u32 stage, const wchar*, u32, u32, u32 bytes, const u8* data, const wchar*, MsProgress*, Map* map) {
    CheckBloatStage(stage);
    return MapMissionLoad(&map->mission, bytes, data);
}

// --- Light ---
void LightCreate(const float*, u32, u32, MsProgress*, Map* map) {
    map->light = MapLightCreate();
}
void LightDestroy(u32 stage, Map* map) {
    CheckBloatStage(stage);
    MapLightFree(map->light);
    map->light = nullptr;
}
u32 LightLoad(u32, const wchar*, u32, u32, u32 bytes, const u8* data, const wchar*, MsProgress*, Map* map) {
    // The light is made first and then filled, where most loaders get a finished part or null from
    // one call. A refused chunk therefore leaves an object behind that has to be freed here.
    map->light = MapLightCreate();
    if (MapLightLoad(map->light, bytes, data))
        return 1;
    // The driver unwinds only the chunks before a failing one.
    MapLightFree(map->light);
    map->light = nullptr;
    return 0;
}

// --- Collision ---
void CollCreateRow(const float*, u32, u32, MsProgress*, Map* map) {
    ASSERT(!map->collision);
    map->collision = CollCreate();
}
void CollDestroyRow(u32 stage, Map* map) {
    CheckBloatStage(stage);
    ASSERT(map->collision);
    CollFree(map->collision);
    map->collision = nullptr;
}
u32 CollLoadRow(u32 stage, const wchar*, u32, u32, u32 bytes, const u8* data, const wchar*, MsProgress*, Map* map) {
    CheckBloatStage(stage);
    ASSERT(!map->collision);
    map->collision = CollImport(bytes, data, false);
    return map->collision != nullptr;
}
u32 CollBloatRow(u32 dstStage, u32 mapType, u32 bytes, const u8* data, const wchar*, MapBloatState* state,
                 MsProgress*, TGrowArray<u8>* dst) {
    if (dstStage != MAP_STAGE_BLOAT)
        return 1;
    ASSERTMSG(mapType == MAP_TYPE_CLIENT || mapType == MAP_TYPE_EDIT_BLOAT, "Cannot bloat server collision data");
    MsChunkCopy(bytes, data, dst);
    // The collision is built from the fetched bytes, not from dst; that comes to the same because
    // the line above copies them unchanged. The last argument is true here and false in
    // CollLoadRow.
    state->collision = CollImport(bytes, data, true);
    return state->collision != nullptr;
}

// --- Locations ---
void LocCreateRow(const float*, u32, u32, MsProgress*, Map* map) {
    ASSERT(!map->locations);
    map->locations = LocCreate();
    ASSERT(map->locations);
}
void LocDestroyRow(u32, Map* map) {
    ASSERT(map->locations);
    LocFree(map->locations);
    map->locations = nullptr;
}
u32 LocLoadRow(u32 stage, const wchar*, u32, u32, u32 bytes, const u8* data, const wchar*, MsProgress*, Map* map) {
    CheckBloatStage(stage);
    ASSERT(!map->locations);
    map->locations = LocImport(bytes, data);
    return map->locations != nullptr;
}
u32 LocBloatRow(u32 dstStage, u32 mapType, u32 bytes, const u8* data, const wchar*, MapBloatState*, MsProgress*,
                TGrowArray<u8>* dst) {
    if (dstStage != MAP_STAGE_BLOAT)
        return 1;
    ASSERTMSG(mapType != MAP_TYPE_SERVER, "Only servers can bloat server maps");
    return LocBloat(bytes, data, dst);
}

// --- VisData: a chunk that does not read leaves the map without it ---
void VisDataDestroy(u32, Map* map) {
    // The member is often legitimately empty: NothingCreate leaves it alone and VisDataLoad
    // answers 1 even when the import gave null.
    if (map->visData)
        MapVisDataFree(map->visData);
    map->visData = nullptr;
}
u32 VisDataLoad(u32 stage, const wchar*, u32, u32, u32 bytes, const u8* data, const wchar*, MsProgress*, Map* map) {
    CheckBloatStage(stage);
    map->visData = MapVisDataImport(&map->params, bytes, data);
    return 1;
}

// The VisData chunk's member stays empty without one.
void NothingCreate(const float*, u32, u32, MsProgress*, Map*) {}

}  // namespace

// The columns are create, destroy, load, bloat, a number and the name used for the chunk. The
// numbers add up to 1: 0.5 + 0.05 + 0.15 + 0.15 + 0.1 + 0.03 + 0.02. Rows with four null handlers
// still hold their place; taking one out would shift the index of the rows after it.
const MapChunkInfo g_mapChunkInfo[MAP_CHUNK_TYPES] = {
    {nullptr, nullptr, HeaderLoad, nullptr, 0, u"Header"},
    {nullptr, nullptr, nullptr, nullptr, 0, u"Editor (old)"},
    {TerrainCreate, TerrainDestroy, TerrainLoad, TerrainBloat, 0.5f, u"Terrain"},
    {ZonesCreate, ZonesDestroy, ZonesLoad, ZonesBloat, 0.05f, u"Zones"},
    {PropsCreateRow, PropsDestroyRow, PropsLoadRow, PropsBloatRow, 0.15f, u"Props"},
    {nullptr, nullptr, nullptr, nullptr, 0, u"Obsolete (1)"},
    {WaterCreateRow, WaterDestroyRow, WaterLoadRow, nullptr, 0, u"Water"},
    {MissionCreate, nullptr, MissionLoad, nullptr, 0, u"Mission"},
    {PathCreateRow, PathDestroyRow, PathLoadRow, PathBloatRow, 0.15f, u"Path"},
    {EnvCreateRow, EnvDestroyRow, EnvLoadRow, nullptr, 0, u"Environment"},
    {LocCreateRow, LocDestroyRow, LocLoadRow, LocBloatRow, 0, u"Locations"},
    {nullptr, nullptr, nullptr, nullptr, 0, u"Obsolete (2)"},
    {ParamsCreate, nullptr, ParamsLoad, ParamsBloat, 0, u"Map Parameters"},
    {nullptr, nullptr, nullptr, nullptr, 0, u"Editor"},
    {CollCreateRow, CollDestroyRow, CollLoadRow, CollBloatRow, 0, u"Collision"},
    {LightCreate, LightDestroy, LightLoad, nullptr, 0, u"Light"},
    {ShoreCreate, ShoreDestroy, ShoreLoad, nullptr, 0, u"Shore"},
    {SightCreateRow, SightDestroyRow, SightLoadRow, SightBloatRow, 0.1f, u"Sight"},
    {SoundCreate, SoundDestroy, SoundLoad, nullptr, 0, u"Sound"},
    {CubeCreate, CubeDestroy, CubeLoad, nullptr, 0, u"CubeMap"},
    {NothingCreate, VisDataDestroy, VisDataLoad, nullptr, 0.03f, u"VisData"},
    {OccCreate, OccDestroy, OccLoad, nullptr, 0.02f, u"Occluders"},
    {PeCreateRow, PeDestroyRow, PeLoadRow, CopyBloat, 0, u"PathEngine"},
};

// Frees the parts that the terrain, zones, props and collision bloat handlers left behind. An
// expansion may stop at any chunk, so each part is tested on its own. The state object itself and
// its parameters are left as they are.
void MapBloatStateFree(MapBloatState* state) {
    ASSERT(state);
    if (state->terrain)
        TrnDestroy(state->terrain);
    if (state->zones)
        ZnDestroy(state->zones);
    if (state->collision)
        CollFree(state->collision);
    if (state->props)
        PropsDestroy(state->props);
    // With the four pointers cleared, a second call finds nothing to free, and the state can be
    // filled again.
    state->props = nullptr;
    state->terrain = nullptr;
    state->zones = nullptr;
    state->collision = nullptr;
}
