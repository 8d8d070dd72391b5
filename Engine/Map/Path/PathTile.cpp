// Marks the tiles of the path overlay that the ground's trapezoids cover,
// scanning each trapezoid in rows of one tile from its top edge down.
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Engine/Map/Path/Private/PathData.h"
#include "Engine/Map/Path/Private/PathQuery.h"

namespace {

void MarkTrapezoid(const PathTrapezoid& t, const float origin[2], const u32 dims[2], u8* tiles) {
    const float height = t.top - t.bottom;
    float d = origin[1] - t.top;
    const float dEnd = origin[1] - t.bottom;
    float left = t.leftTop - origin[0];
    float right = t.rightTop - origin[0];
    const float leftStep = PATH_TILE_SIZE * (t.leftBottom - t.leftTop) / height;
    const float rightStep = PATH_TILE_SIZE * (t.rightBottom - t.rightTop) / height;
    if (d < 0) {
        // Rows above the map's top edge hold no tiles: skip them at once.
        const float skip = std::ceil(-d / PATH_TILE_SIZE);
        d += skip * PATH_TILE_SIZE;
        left += skip * leftStep;
        right += skip * rightStep;
    }
    // A row a step: no more steps than the map has rows, as far out a float
    // step of one tile may not move d at all.
    u32 steps = dims[1] + 1;
    for (; d < dEnd && steps; d += PATH_TILE_SIZE, left += leftStep, right += rightStep, --steps) {
        const float row = std::floor(d / PATH_TILE_SIZE);
        if (!(row < (float)dims[1]))
            break;
        if (row < 0)
            continue;
        const float width = right - left;
        if (!(width >= 0))
            continue;
        // Tiles from floor(left / 96) while the width, less one tile each,
        // stays at least 0; those outside the map are left alone.
        const float first = std::floor(left / PATH_TILE_SIZE);
        const float last = first + std::floor(width / PATH_TILE_SIZE);
        const float from = first > 0 ? first : 0;
        const float to = last < (float)dims[0] - 1 ? last : (float)dims[0] - 1;
        u8* rowTiles = tiles + (u64)row * dims[0];
        for (float col = from; col <= to; ++col)
            rowTiles[(u32)col] = 0;
    }
}

}  // namespace

void PathMarkTiles(PathState* path, const float origin[2], const u32 dims[2], u8* tiles, u32 tileCount) {
    ASSERT(path && origin && dims && (tiles || !tileCount));
    ASSERT((u64)dims[0] * dims[1] <= tileCount);
    // A path made without a chunk has no ground map: every tile stays blocked.
    const PathMap* ground = PathGetMap(path, 0);
    if (!ground || !dims[0] || !dims[1])
        return;
    for (u32 i = 0; i < ground->trapezoidCount; ++i) {
        const PathTrapezoid& t = ground->trapezoids[i];
        if (t.top != t.bottom && std::isfinite(t.top) && std::isfinite(t.bottom) && std::isfinite(t.leftTop) &&
            std::isfinite(t.rightTop) && std::isfinite(t.leftBottom) && std::isfinite(t.rightBottom))
            MarkTrapezoid(t, origin, dims, tiles);
    }
}
