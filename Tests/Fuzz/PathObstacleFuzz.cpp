// Obstacle grids from any bytes: a grid that reads writes back the same
// bytes, and answers point tests and ray queries over a rect of its size
// without reading outside its circles.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Base/Os/OsInit.h"
#include "Engine/Map/Path/Private/PathData.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFFFFFFu)
        return 0;
    FuzzLogBudget budget;
    const u8* at = data;
    PathObstacleGrid grid;
    if (!PathObstacleRead(&at, data + size, &grid))
        return 0;
    TGrowArray<u8> again;
    PathObstacleWrite(&grid, &again);
    if (again.Count() != (u32)(at - data) || (again.Count() && std::memcmp(again.Ptr(), data, again.Count())))
        __builtin_trap();

    // A rect the grid fits, and one it does not quite cover.
    const PathRect rects[2] = {{-512, -512, 1024.0f * (float)grid.columns - 512, 1024.0f * (float)grid.rows - 512},
                               {0, 0, 1500, 700}};
    PathStaticData staticData;
    staticData.obstacles = static_cast<PathObstacleGrid&&>(grid);
    PathState path;
    path.staticData = &staticData;
    const float dirs[4][2] = {{1, 0.25f}, {-0.5f, -1}, {0, 1}, {-1, 0}};
    for (const PathRect& rect : rects) {
        for (u32 i = 0; i < staticData.obstacles.circles.Count() && i < 16; ++i) {
            const PathCircle& c = staticData.obstacles.circles[i];
            PathObstacleTestPoint(&staticData.obstacles, &rect, c.x, c.y);
            const float origin[2] = {c.x - 300, c.y + 200};
            float center[2], radius;
            for (const auto& dir : dirs)
                PathQueryObstacle(&path, &rect, origin, dir, 25, i & 1 ? &rect : nullptr, center, &radius);
        }
        const float origin[2] = {rect.x0 + 1, rect.y1 - 1};
        float center[2], radius;
        PathQueryObstacle(&path, &rect, origin, dirs[0], 0, nullptr, center, &radius);
    }
    return 0;
}
