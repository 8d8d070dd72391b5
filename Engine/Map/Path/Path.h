// The map's path map: the walkable ground and prop levels as trapezoids
// joined by portals, with walks, searches and point tests.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Map/Services/MsMap.h"
#include "Engine/Map/Services/MsProgress.h"

struct PathState;
struct PathRect {
    float x0, y0, x1, y1;
};

// What the path map asks of the map that holds it, installed by the map
// (the map includes the path, not the other way round). Without a link the
// mission id is 0, the rect is unbounded and altitudes are 0.
struct PathMapLink {
    u32 (*getMissionId)();
    void (*getRect)(PathRect* out);
    float (*getAltitude)(const MapPoint* point, float reserved);
};
void PathSetMapLink(const PathMapLink* link);

PathState* PathCreate(const u32 guid[4], u32 startCount, const float (*startPoints)[2]);
// Null (with a log line) when the bloated chunk is malformed.
PathState* PathImport(const u32 guid[4], u32 bytes, const void* data, MsProgress* progress);
// Expands a stripped chunk, rebuilding the path map from the state's terrain,
// props, zones and collision data; false with a log line on failure.
u32 PathBloat(u32 version, const MapBloatState* state, u32 flags, u32 bytes, const void* data, MsProgress* progress,
              TGrowArray<u8>* buffer);
void PathDestroy(PathState* path);

// A walk from a point along a unit direction for length, and a search from a
// point to a point within maxDist: at most maxCount points (x, y, plane,
// trapezoid) and their number.
bool PathDir(PathState* path, const MapPoint* from, const float dir[2], float length, u32 stopAtContact,
             u32 maxCount, u32* pathCount, MapPoint* pathArray);
void PathFind(PathState* path, const MapPoint* from, const MapPoint* to, float maxDist, u32 maxCount,
              u32* pathCount, MapPoint* pathArray);
float PathQueryObstacle(PathState* path, const PathRect* mapRect, const float origin[2], const float dir[2],
                        float inflate, const PathRect* limit, float outCenter[2], float* outRadius);

void PathGetProp(PathState* path, u32 map, i32* propIndex, i32* propLayer);
u32 PathGetPropMap(PathState* path, u32 propIndex, u32 layer);
void PathDisableMap(PathState* path, u32 map);
void PathEnableMap(PathState* path, u32 map);
bool PathIsVerified(PathState* path);
bool PathIsPointOnMap(PathState* path, const MapPoint* p);
bool PathIsPointFree(PathState* path, const PathRect* mapRect, const MapPoint* p);
// Tiles of 96 units over the map rect, row by row from its top edge: 0 where
// the ground's path map reaches, else 1.
void PathGetTileMap(PathState* path, u32 tileDims[2], TGrowArray<u8>* tileMap);
void PathDebugToggle(PathState* path, u32 arg);
void PathDebugRender(PathState* path, TGrowArray<HGrModel>* models);
