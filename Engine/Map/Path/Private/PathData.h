// The path map as the queries walk it: per walking surface a trapezoidal map
// with its point-location graph and portals, and the search scratch of the
// path object. Shared by the import, the queries and their tests; the build
// has its own records (PathBuild.h).
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"
#include "Base/Services/SvcIdCache.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Map/Path/Path.h"
#include "Engine/Map/Services/MsMap.h"

// Chunk and stored-map constants.
constexpr u32 PATH_SIGNATURE = 0xEEFE704C;
constexpr u32 PATH_VERSION = 12;
constexpr u32 PATH_SEQUENCE_FAST_SAVE = 0xFFFFFFFF;
enum : u8 {
    PATH_TAG_MAP_HEADER = 0,
    PATH_TAG_VERTICES = 1,
    PATH_TAG_TRAPEZOIDS = 2,
    PATH_TAG_ROOT = 3,
    PATH_TAG_X_NODES = 4,
    PATH_TAG_Y_NODES = 5,
    PATH_TAG_SINK_NODES = 6,
    PATH_TAG_START_POINTS = 7,
    PATH_TAG_MAPS = 8,
    PATH_TAG_PORTALS = 9,
    PATH_TAG_PORTAL_TRAPEZOIDS = 10,
    PATH_TAG_SEED_POINTS = 11,
    PATH_TAG_PROP_MAPS = 12,
    PATH_TAG_OBSTACLES = 13,
    PATH_TAG_CHECKSUM = 14,
    PATH_TAG_END = 255,
};
constexpr u32 PATH_MAP_HEADER_BYTES = 32;
constexpr u32 PATH_TRAPEZOID_BYTES = 44;
constexpr u32 PATH_X_NODE_BYTES = 16;
constexpr u32 PATH_Y_NODE_BYTES = 12;
constexpr u32 PATH_SINK_NODE_BYTES = 4;
constexpr u32 PATH_PORTAL_BYTES = 9;
constexpr u32 PATH_MAX_PORTAL_RUN = 1024;  // a portal's run is shorter
constexpr u32 PATH_MAX_MAPS = 65535;
constexpr u32 PATH_MAX_TRAPEZOIDS = 1u << 24;

// Query node kinds and the first stored id of each; the top two bits of an
// id name its kind.
enum : u32 { PATH_X_NODE = 0, PATH_Y_NODE = 1, PATH_SINK_NODE = 2 };
constexpr u32 FIRST_X_NODE_INDEX = 0;
constexpr u32 FIRST_Y_NODE_INDEX = 0x40000000;
constexpr u32 FIRST_SINK_NODE_INDEX = 0x80000000;

// Portal flags: bit 0 closed from the larger-x side, bit 1 from the smaller-x
// side, 4 a half that is never crossed.
enum : u8 { PATH_PORTAL_CLOSED_RIGHT = 1, PATH_PORTAL_CLOSED_LEFT = 2, PATH_PORTAL_NEVER = 4 };
// Per-map flag word of the path object.
enum : u32 { PATH_MAP_DISABLED = 1 };

// Point order is (y, x); left and right are smaller and larger x.
enum : u32 { SIDE_LEFT = 0, SIDE_RIGHT = 1 };

// Geometry in memory order (the stored order differs).
struct PathTrapezoid {
    u32 index;  // over all maps of the path data
    PathTrapezoid* above[2];
    PathTrapezoid* below[2];
    i16 portalLeft, portalRight;  // -1 none
    float leftTop, rightTop, top;
    float leftBottom, rightBottom, bottom;
};

struct PathQueryNode {
    u32 kind;
    u32 id;  // over all maps, from 1
};
struct PathXNode : PathQueryNode {
    float x, y, dx, dy;  // start vertex and end minus start
    PathQueryNode* left;
    PathQueryNode* right;
};
struct PathYNode : PathQueryNode {
    float x, y;
    PathQueryNode* above;
    PathQueryNode* below;
};
struct PathSinkNode : PathQueryNode {
    PathTrapezoid* trapezoid;
};

struct PathPortal {
    i16 map;     // its own map
    i16 target;  // the map on the other side
    u8 flags;
    PathPortal* pair;  // null when unpaired: never crossed
    u32 trapezoidCount;
    PathTrapezoid** trapezoids;  // its run, topmost first
};

// One walking surface. The arrays live in one block, carved in the stored
// order of their counts.
struct PathMap {
    i32 propIndex, propLayer;  // -1, -1 for the ground
    u32 seedCount, vertexCount, trapezoidCount, xNodeCount, yNodeCount, sinkNodeCount, portalCount,
        portalTrapezoidCount;
    PathQueryNode* root;  // null for a map without walkable area
    float (*seeds)[2];
    PathTrapezoid* trapezoids;
    PathXNode* xNodes;
    PathYNode* yNodes;
    PathSinkNode* sinkNodes;
    PathTrapezoid** portalTrapezoids;
    PathPortal* portals;
    u8* block;
};

// Round obstacles (zone placements with a collision radius) in cells of
// 1024 units over the map rect; rows count down from the rect's top edge.
constexpr float PATH_OBSTACLE_CELL = 1024.0f;
struct PathCircle {
    float x, y, radius;
};
struct PathObstacleCell {
    u32 count;
    u32 first;  // index into circles
};
struct PathObstacleGrid {
    u32 columns = 0, rows = 0;
    TGrowArray<PathObstacleCell> cells;
    TGrowArray<PathCircle> circles;
};

struct PathPropKey {
    u32 key;  // (prop index << 16) | layer
    u32 map;
};

// What the import reads; fixed until the path object goes.
struct PathStaticData {
    u32 guid[4];
    TGrowArray<PathMap> map;
    PathObstacleGrid obstacles;
    TGrowArray<PathPropKey> propTable;
    TGrowArray<float> startPoints;  // x, y pairs
    u32 trapezoidTotal = 0;
    u32 mismatch = 0;
};

// A point of a route: a MapPoint whose fourth word names the trapezoid.
struct PathPoint {
    float x, y;
    u32 map;
    PathTrapezoid* trapezoid;
};

struct PathSearch;  // the search's scratch (PathFind.cpp)

struct PathState {
    PathStaticData* staticData = nullptr;
    TGrowArray<u32> mapFlags;         // PATH_MAP_DISABLED
    TGrowArray<u8> trapezoidBytes;    // per trapezoid, zero between queries
    PathSearch* search = nullptr;     // made on first use, kept for later queries
    u32 perturbCounter = 0;
    HGrModel debugModel = nullptr;
    // Point location's scratch: the query-node stack, and the node ids that
    // a buffered location has seen (empty between calls).
    TGrowArray<PathQueryNode*> nodeStack;
    CIdCache visited;
};

// Map lookups shared by the queries.
inline PathMap* PathGetMap(PathState* path, u32 map) {
    return map < path->staticData->map.Count() ? &path->staticData->map[map] : nullptr;
}

// Point location (PathLocate.cpp).
// The trapezoid of map p->plane that holds p, or null.
PathTrapezoid* PathFindTrapezoid(PathState* path, const MapPoint* p);
// The trapezoid holding p, else the nearest within 50 units, else null.
PathTrapezoid* PathFindBufferTrapezoid(PathState* path, const MapPoint* p);
// Where a route aims for p: p itself when it lies on the walkable area, else
// the nearest point of the nearest trapezoid within 50 units; false when none.
bool PathLocatePoint(PathState* path, const MapPoint* p, PathPoint* aim);
// Squared distance from a point to a trapezoid, 0 inside.
float PathTrapezoidDistSq(const PathTrapezoid* t, float x, float y);
bool PathPointInTrapezoid(const PathTrapezoid* t, float x, float y);

// Obstacles (PathObstacle.cpp).
struct PathObstaclePlacement {
    float x, y, radius;
};
void PathObstacleBuild(const PathRect* rect, u32 count, const PathObstaclePlacement* placements,
                       PathObstacleGrid* out);
void PathObstacleWrite(const PathObstacleGrid* grid, TGrowArray<u8>* out);
// False when the data end comes first or a cell's run leaves the circle list.
bool PathObstacleRead(const u8** cursor, const u8* end, PathObstacleGrid* out);
bool PathObstacleTestPoint(const PathObstacleGrid* grid, const PathRect* rect, float x, float y);

// Tile marking: clears every tile of a tiles map that map 0's trapezoids
// cover; origin is the map rect's left and top edge (PathTile.cpp).
void PathMarkTiles(PathState* path, const float origin[2], const u32 dims[2], u8* tiles, u32 tileCount);
