// Collision chunks from any bytes: a chunk that reads has chains that lie
// inside its points, and converts into one path point per point with a
// chain end for every chain with points.
#include <cstddef>
#include <cstdint>

#include "Base/Os/OsInit.h"
#include "Engine/Map/Collision/Collision.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFFFFFFu)
        return 0;
    FuzzLogBudget budget;
    CollFree(CollImport((u32)size, data, false));
    MapCollision* collision = CollImport((u32)size, data, true);
    if (!collision)
        return 0;
    u32 ends = 0;
    for (const CollChain& chain : collision->chains) {
        if ((u64)chain.first + chain.pointCount > collision->points.Count())
            __builtin_trap();
        ends += chain.pointCount ? 1 : 0;
    }
    TGrowArray<CollisionPoint> points;
    TGrowArray<Vec2> portalPoints;
    CollToPathPoints(collision, &points, &portalPoints);
    u32 foundEnds = 0;
    for (const CollisionPoint& point : points)
        foundEnds += point.flags & COLLISION_POINT_CHAIN_END ? 1 : 0;
    if (points.Count() != collision->points.Count() || foundEnds != ends ||
        portalPoints.Count() > 2 * points.Count())
        __builtin_trap();
    CollFree(collision);
    return 0;
}
