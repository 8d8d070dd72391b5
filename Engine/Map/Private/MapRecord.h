// The map record and its chunk table: every part of a loaded map, filled
// and cleared by the handlers of its chunk type.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Engine/Map/Services/MsMap.h"
#include "Engine/Map/Services/MsProgress.h"
#include "Engine/Map/Private/MapMission.h"
#include "Engine/Map/Private/MapOverlay.h"

struct MapLocations;
struct PathState;
struct PeObject;
struct SightData;
struct CubeMap;
struct Environment;
struct MapLight;
struct Occluders;
struct Shore;
struct MapSounds;
struct MapVisData;
struct MapWater;

// renderFlags: overlays drawn, water in view this frame, reflection wanted.
enum : u32 {
    MAP_RENDER_OVERLAYS = 1u << 0,
    MAP_RENDER_WATER = 1u << 1,
    MAP_RENDER_REFLECTION = 1u << 2,
};
// updateFlags: an update has run since the last picture from another
// camera; the device has been prepared once.
enum : u32 {
    MAP_UPDATED = 1u << 0,
    MAP_DEVICE_READY = 1u << 1,
};

struct Map {
    u32 type;
    MapParams params;
    MapLocations* locations;
    MapMission mission;
    PathState* path;
    PeObject* pathEngine;
    Props* props;
    SightData* sight;
    Terrain* terrain;
    MapCollision* collision;
    u32 missionId;
    u32 frame;
    Vec3 eye, target, up;
    u32 paused;
    u32 updateFlags;
    CubeMap* cubeMap;
    u32 pathOverlayOn;
    // MapShowTerrain's switch: the terrain keeps its state but none of its
    // models are collected while it is hidden.
    u32 terrainHidden;
    Environment* environment;
    MapLight* light;
    u32 renderFlags;
    TGrowArray<HGrModel> renderModels{64};
    Occluders* occluders;
    Shore* shore;
    MapSounds* sound;
    MapVisData* visData;
    MapWater* water;
    Zones* zones;
    u32 waterReflective;  // the last update's word from the water
    CMapOverlaySet overlays;
};

// An empty record (renderFlags all set) and its end.
Map* MapDataInit();
void MapDataFree(Map* map);
// The map's rectangle as the ground takes it.
inline MathRect MapParamsRect(const MapParams& params) {
    return {params.x0, params.y0, params.x1, params.y1};
}

constexpr u32 MAP_STAGES = 3;
// A chunk may not be larger than this.
constexpr u32 MAP_CHUNK_MAX_BYTES = 64u << 20;

// The handlers of one chunk type; any may be absent.
using MapChunkCreate = void (*)(const float dims[2], u32 mapType, u32 stage, MsProgress* progress, Map* map);
using MapChunkDestroy = void (*)(u32 stage, Map* map);
using MapChunkLoad = u32 (*)(u32 stage, const wchar* filename, u32 mapType, u32 userArg, u32 bytes, const u8* data,
                             const wchar* names, MsProgress* progress, Map* map);
using MapChunkBloat = u32 (*)(u32 dstStage, u32 mapType, u32 srcBytes, const u8* srcData, const wchar* names,
                              MapBloatState* state, MsProgress* progress, TGrowArray<u8>* dst);
struct MapChunkInfo {
    MapChunkCreate create;
    MapChunkDestroy destroy;
    MapChunkLoad load;
    MapChunkBloat bloat;
    float weight;
    const wchar* name;
};
// Indexed by chunk type.
extern const MapChunkInfo g_mapChunkInfo[MAP_CHUNK_TYPES];

struct MapChunkOrder {
    u32 type;
    u32 flags;  // bit 0: no Dependencies chunk (the bloat driver skips it)
};
struct MapTypeInfo {
    u32 count;
    const MapChunkOrder* order;
    u32 stage;
    u32 riffType;
};
extern const MapTypeInfo g_mapTypeInfo[MAP_TYPES];

// The drivers over a map type's load order.
Map* MapDataCreate(u32 mapType, const float dims[2], MsProgress* progress);
Map* MapDataLoad(u32 mapType, const wchar* filename, u32 userArg, u32 bytes, const u8* data, MsProgress* progress);
void MapDataDestroy(Map* map);
using MapRenameFunc = const wchar* (*)(const wchar* name, u32 maxChars, wchar buffer[260], u32 user);
u32 MapDataBloat(const wchar* filename, u32 bytes, const u8* data, u32 mapType, u32 dstStage, MsProgress* progress,
                 TGrowArray<u8>* dstBuffer, MapRenameFunc rename, u32 renameUser);
void MapDataLogChunk(u32 severity, const wchar* filename, const wchar* problem, const wchar* chunkName, u32 stage,
                     u32 kind);
// The map file of a name: an archive id name reads stream 1 of the default
// archive (re-expanding stream 0 once when stream 1 does not load); "(null)"
// makes a 6144 by 6144 map.
Map* MapLoad(const wchar* filename, u32 mapType, u32 userArg, TGrowArray<u8>* cacheBuffer, MsProgress* progress);
u32 MapRebloatToFile(u32 fileId, u32 mapType, u32 bytes, const u8* data, TGrowArray<u8>* dstBuffer,
                     MsProgress* progress);

// The parameters chunk.
void MapParamsCreate(MapParams* params, const float dims[2]);
u32 MapParamsLoad(MapParams* params, const wchar* filename, u32 bytes, const u8* data);
void MapParamsApply(const MapParams* params);
void MapParamsClear();

// The current map of the calling thread (slot 5 of its property context),
// or null; MapRequire is fatal without one.
Map* MapGetCurrent();
Map* MapRequire();
// The size of the default map, made when a map file does not load.
constexpr float MAP_DEFAULT_DIMS = 6144;

// Frees the parts an expansion built.
void MapBloatStateFree(MapBloatState* state);
