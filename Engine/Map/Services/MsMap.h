// The map records that the map core and the modules of its chunks share: the
// map's parameters, the map types, the scratch record of an expansion, and
// the ids of map chunks.
#pragma once

#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTypes.h"

struct Props;
struct Zones;
struct Terrain;
struct MapCollision;

// A point on the map: plane 0 is the ground, a higher plane a walkable level
// of a prop; the fourth word is carried along (the path's trapezoid).
struct MapPoint {
    float x, y;
    u32 plane;
    u32 extra;
};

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
// The chunk: signature, format, rectangle, flags, identity.
constexpr u32 MAP_PARAMS_SIGNATURE = 0x5943EEEF;
constexpr u32 MAP_PARAMS_FORMAT = 2;
constexpr u32 MAP_PARAMS_BYTES = 41;
// The identity is stored XOR this key of the map's file name, so the same
// bytes under another name give another map.
inline u32 MapParamsFileKey(const wchar* filename) {
    return (StrHashI(filename + 1) * 2) ^ StrHashI(filename);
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

// The chunk types of a map file.
enum : u32 {
    MAP_CHUNK_HEADER = 0,
    MAP_CHUNK_TERRAIN = 2,
    MAP_CHUNK_ZONES = 3,
    MAP_CHUNK_PROPS = 4,
    MAP_CHUNK_WATER = 6,
    MAP_CHUNK_MISSION = 7,
    MAP_CHUNK_PATH = 8,
    MAP_CHUNK_ENVIRONMENT = 9,
    MAP_CHUNK_LOCATIONS = 10,
    MAP_CHUNK_PARAMS = 12,
    MAP_CHUNK_COLLISION = 14,
    MAP_CHUNK_LIGHT = 15,
    MAP_CHUNK_SHORE = 16,
    MAP_CHUNK_SIGHT = 17,
    MAP_CHUNK_SOUND = 18,
    MAP_CHUNK_CUBEMAP = 19,
    MAP_CHUNK_VISDATA = 20,
    MAP_CHUNK_OCCLUDERS = 21,
    MAP_CHUNK_PATHENGINE = 22,
};
constexpr u32 MAP_CHUNK_TYPES = 23;
// The header chunk: signature and version.
constexpr u32 MAP_HEADER_SIGNATURE = 0x39871124;
constexpr u32 MAP_HEADER_VERSION = 3;
// A chunk's id in the map file: its type, its stage, and whether it is the
// data or the list of names the data refers to.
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
