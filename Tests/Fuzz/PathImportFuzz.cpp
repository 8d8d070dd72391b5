// Bloated path chunks from any bytes: a chunk that imports is then asked for
// routes, walks, point tests, props and its tile map at points taken from its
// own trapezoids, and destroyed.
#include <cstddef>
#include <cstdint>

#include "Base/Os/OsInit.h"
#include "Engine/Map/Path/Path.h"
#include "Engine/Map/Path/Private/PathData.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzLog.h"

namespace {

const u32 FUZZ_GUID[4] = {1, 2, 3, 4};

void RectOf(PathRect* out) {
    *out = {-2000, -2000, 2000, 2000};
}
// Stays in place for the whole run, since PathSetMapLink is handed its address once and not again
// for later inputs.
const PathMapLink LINK = {nullptr, RectOf, nullptr};

// A point inside a map's trapezoid, or near it.
MapPoint PointOf(const PathMap& map, u32 index, u32 pick, float shift) {
    // The remainder wraps a large pick back into the map: pick 10 among 4 trapezoids takes number
    // 2.
    const PathTrapezoid& t = map.trapezoids[pick % map.trapezoidCount];
    const float y = 0.5f * (t.top + t.bottom);
    // The mean of the four corners is the middle between the left and right edges at half height:
    // 0 and 10 at the top, 4 and 18 at the bottom give 8, between 2 and 14.
    const float x = 0.25f * (t.leftTop + t.rightTop + t.leftBottom + t.rightBottom);
    return {x + shift, y - shift, index, 0};
}

void Ask(PathState* path) {
    const PathStaticData* data = path->staticData;
    constexpr u32 MAX_POINTS = 16;
    MapPoint route[MAX_POINTS];
    u32 asked = 0;
    // Caps the work at four maps with trapezoids; empty maps are passed over without being
    // counted.
    for (u32 m = 0; m < data->map.Count() && asked < 4; ++m) {
        const PathMap& map = data->map[m];
        if (!map.trapezoidCount)
            continue;
        ++asked;
        const MapPoint from = PointOf(map, m, 0, 0);
        // The goal lies in the last map, so a start in an earlier one asks for a route across
        // maps; the shift of 20 may put it outside its trapezoid.
        const MapPoint to = PointOf(data->map[data->map.Count() - 1], data->map.Count() - 1, m * 7 + 3, 20);
        u32 count = 0;
        PathFind(path, &from, &to, 1e5f, MAX_POINTS, &count, route);
        if (count > MAX_POINTS)
            __builtin_trap();
        const float dir[2] = {0.6f, 0.8f};
        PathDir(path, &from, dir, 500, m & 1, MAX_POINTS, &count, route);
        if (count > MAX_POINTS)
            __builtin_trap();
        PathIsPointOnMap(path, &to);
        const PathRect rect = {-2000, -2000, 2000, 2000};
        PathIsPointFree(path, &rect, &from);
        i32 prop, layer;
        PathGetProp(path, m, &prop, &layer);
        // A negative number is no index, and the cast would turn -1 into 4294967295.
        if (prop >= 0 && layer >= 0)
            PathGetPropMap(path, (u32)prop, (u32)layer);
    }
    if (data->map.Count() > 1) {
        PathDisableMap(path, 1);
        PathEnableMap(path, 1);
    }
    u32 dims[2];
    TGrowArray<u8> tiles;
    PathGetTileMap(path, dims, &tiles);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFFFFFFu)
        return 0;
    // The static's initialiser runs once, so the link is set before the first import and not
    // again.
    static const bool s_linked = (PathSetMapLink(&LINK), true);
    (void)s_linked;
    FuzzLogBudget budget;
    MsProgress progress;
    MsProgressInit(&progress, nullptr, 0);
    if (PathState* path = PathImport(FUZZ_GUID, (u32)size, data, &progress)) {
        Ask(path);
        PathDestroy(path);
    }
    return 0;
}
