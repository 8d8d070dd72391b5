// The map records that the map core and the modules of its chunks share: the
// map's parameters, the map types, the scratch record of an expansion, and
// the ids of map chunks.
#pragma once

#include "Base/Rtl/RtlTypes.h"

struct Props;
struct Zones;
struct Terrain;
struct MapCollision;

// Chunk type 12: the map's rectangle in world units, a flags word whose top
// byte is the parameters' version, and the map's identity.
struct MapParams {
    float x0, y0, x1, y1;
    u32 flags;
    u32 guid[4];
};
// A map is a whole number of 3072-unit chunks on each side.
constexpr u32 CHUNK_DIMS = 3072;
constexpr u32 MAP_PARAMS_FLAG_V3 = 0x20;
constexpr u32 MAP_PARAMS_VERSION_SHIFT = 24;
inline u32 MapParamsVersion(const MapParams& params) {
    return params.flags >> MAP_PARAMS_VERSION_SHIFT;
}

// The client creates, loads and expands client maps only; the other types
// exist so that the handlers can refuse them.
enum : u32 {
    MAP_TYPE_CLIENT = 0,
    MAP_TYPE_EDIT = 1,
    MAP_TYPE_SERVER = 2,
    MAP_TYPE_EDIT_BLOAT = 3,
    MAP_TYPES = 4,
};

// A chunk's id in the map file: its type, its stage, and whether it is the
// data or the list of names the data refers to.
constexpr u32 MAP_CHUNK_TYPES = 23;
constexpr u32 MAP_CHUNK_DEPENDENCIES = 0x1000000;
constexpr u32 MAP_CHUNK_STAGE_SHIFT = 28;
inline u32 MapChunkId(u32 type, u32 stage, bool dependencies) {
    return type | (dependencies ? MAP_CHUNK_DEPENDENCIES : 0) | stage << MAP_CHUNK_STAGE_SHIFT;
}

// The scratch of one expansion: the parameters and the parts that earlier
// steps built, for the later steps that need them (the path needs the
// terrain and the props). The expansion frees them at its end.
struct MapBloatState {
    MapParams params;
    Props* props;
    Zones* zones;
    Terrain* terrain;
    MapCollision* collision;
};

// One vertex of a chain of boundary points of the path map, as the collision
// chunk and the props chunk deliver them; consecutive records of a chain form
// segments. Stored as 24 little-endian bytes in this order.
struct CollisionPoint {
    float x, y;
    float z;  // not read by the path build; the props keep the point's height here
    i32 map;  // the walking surface's map index (0 the ground)
    u32 flags;
    i16 portalId;   // shared by the two halves of a portal
    i16 targetMap;  // the map on the portal's other side
};
constexpr u32 COLLISION_POINT_BYTES = 24;
enum : u32 {
    COLLISION_POINT_SEED = 0x01,        // a seed point of its map, not a chain vertex
    COLLISION_POINT_CHAIN_END = 0x02,   // no segment to the next record
    COLLISION_POINT_PORTAL = 0x04,      // the segment to the next record is a portal
    COLLISION_POINT_CLOSED_LEFT = 0x08,   // the portal may not be crossed from its left
    COLLISION_POINT_CLOSED_RIGHT = 0x10,  // nor, with this bit, from its right
};
