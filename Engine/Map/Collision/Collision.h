// The Collision chunk (map chunk type 14): the boundaries of the walkable
// ground as chains of points. Loading a map keeps an empty record: only the
// expansion reads the chains, for the build of the path map.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Map/Services/MsMap.h"

constexpr u32 COLL_SIGNATURE = 0xFA9A8550;
constexpr u32 COLL_VERSION = 0;
// Signature, version, u16 chain count and u16 point count.
constexpr u32 COLL_HEADER_BYTES = 9;
// A stored point: i32 x, i32 y, u8 flags.
constexpr u32 COLL_POINT_BYTES = 9;
// A stored point's flags: the segment to the next point is a portal that may
// not be crossed from one side or the other.
enum : u32 {
    COLL_FLAG_PORTAL_CLOSED_LEFT = 0x1,
    COLL_FLAG_PORTAL_CLOSED_RIGHT = 0x2,
};

struct CollPoint {
    float x, y;
    u32 flags;  // COLL_FLAG_*
};
// A chain's points are pointCount points of the record's list from first on.
struct CollChain {
    u32 index;  // in file order
    u32 pointCount;
    u32 first;
    u32 active;  // always 1
};
struct MapCollision {
    TGrowArray<CollChain> chains{64};
    TGrowArray<CollPoint> points{21};
};

// The first portal id of a conversion; later portals count up from it.
constexpr u16 COLL_FIRST_PORTAL_ID = 0x8000;

// An empty record (a map without the chunk).
MapCollision* CollCreate();
// Without parse an empty record, whatever the bytes (a loaded map); with
// parse the chains of the chunk, or null, with a log line, when it does not
// read.
MapCollision* CollImport(u32 bytes, const u8* data, bool parse);
// Null is allowed.
void CollFree(MapCollision* collision);
// Appends every point, chain by chain, as a CollisionPoint of the ground
// (map 0); a portal's first point gets the next portal id of this call
// (COLL_FIRST_PORTAL_ID first), and both of the portal's points go to
// portalPoints, where the ground's outline is cut for it. The last point of
// each chain ends it. Nothing for a null record.
void CollToPathPoints(const MapCollision* collision, TGrowArray<CollisionPoint>* out,
                      TGrowArray<Vec2>* portalPoints);
