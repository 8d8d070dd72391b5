// Routes across the map writer's maze, built and imported as a map file
// brings it, held against Detour's shortest routes over the same trapezoids:
// every leg stays on the walkable area and is at most 5 % longer.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "Engine/Map/Path/PathChunkWriter.h"
#include "Engine/Map/Path/PathMaze.h"
#include "Support/DetourRef/DetourRef.h"

namespace {

constexpr u32 LEGS = 10000;
constexpr u32 MAX_POINTS = 256;
constexpr float LENGTH_SLACK = 1.05f;
constexpr float SNAP = 0.5f;         // Detour's corners sit on its grid
constexpr float OFF_AREA_SQ = 0.25f;  // a route may graze a corner by a rounding

// A point inside a random trapezoid of the ground, away from its edges.
MapPoint RandomPoint(const PathMap& ground, std::mt19937* rng) {
    std::uniform_int_distribution<u32> pick(0, ground.trapezoidCount - 1);
    std::uniform_real_distribution<float> unit(0.1f, 0.9f);
    for (;;) {
        const PathTrapezoid& t = ground.trapezoids[pick(*rng)];
        if (t.top - t.bottom < 4)
            continue;
        const float v = unit(*rng), y = t.bottom + v * (t.top - t.bottom);
        const float left = t.leftBottom + v * (t.leftTop - t.leftBottom);
        const float right = t.rightBottom + v * (t.rightTop - t.rightBottom);
        if (right - left < 4)
            continue;
        return {left + unit(*rng) * (right - left), y, 0, 0};
    }
}

float Length(const MapPoint& from, const MapPoint* route, u32 count) {
    float length = 0;
    MapPoint last = from;
    for (u32 i = 0; i < count; ++i) {
        length += std::hypot(route[i].x - last.x, route[i].y - last.y);
        last = route[i];
    }
    return length;
}

// Every stretch of the route, sampled, lies on the walkable area.
bool OnTheArea(PathState* path, const MapPoint& from, const MapPoint* route, u32 count) {
    MapPoint last = from;
    for (u32 i = 0; i < count; ++i) {
        for (u32 k = 0; k <= 16; ++k) {
            const float f = (float)k / 16;
            const MapPoint p = {last.x + f * (route[i].x - last.x), last.y + f * (route[i].y - last.y), 0, 0};
            const PathTrapezoid* t = PathFindBufferTrapezoid(path, &p);
            if (!t || PathTrapezoidDistSq(t, p.x, p.y) > OFF_AREA_SQ)
                return false;
        }
        last = route[i];
    }
    return true;
}

TEST(PathMazeRoute, RoutesStayOnTheAreaAndAreNearlyAsShortAsDetours) {
    MapWriteDesc desc;
    PathBuildSources sources;
    ASSERT_TRUE(PathMazeSources(MAP_WRITE_MAZE_DEFAULT, &desc, &sources));
    TGrowArray<u8> maps;
    ASSERT_TRUE(PathBuildMaps(MAP_STAGE_BLOAT, 0, &sources, nullptr, &maps));
    PathState* path = PathImportBuiltMaps(maps);
    ASSERT_NE(path, nullptr);
    const PathMap& ground = path->staticData->map[0];
    EXPECT_GE(ground.trapezoidCount, 1000u);

    std::vector<DetourTrapezoid> trapezoids;
    for (u32 i = 0; i < ground.trapezoidCount; ++i) {
        const PathTrapezoid& t = ground.trapezoids[i];
        if (t.top > t.bottom)
            trapezoids.push_back({t.top, t.bottom, t.leftTop, t.rightTop, t.leftBottom, t.rightBottom});
    }
    std::string error;
    const std::unique_ptr<DetourRef> detour = DetourRef::Build(trapezoids, &error);
    ASSERT_TRUE(detour) << error;

    std::mt19937 rng(57);
    MapPoint route[MAX_POINTS];
    DetourRoute reference;
    u32 compared = 0, offArea = 0, longer = 0, unreached = 0;
    for (u32 leg = 0; leg < LEGS; ++leg) {
        const MapPoint from = RandomPoint(ground, &rng), to = RandomPoint(ground, &rng);
        u32 count = 0;
        PathFind(path, &from, &to, 1e9f, MAX_POINTS, &count, route);
        const bool reached = detour->FindPath(from.x, from.y, to.x, to.y, &reference);
        if (!reached)
            continue;  // rooms the doorways do not join
        ++compared;
        if (!count || route[count - 1].x != to.x || route[count - 1].y != to.y) {
            ++unreached;
            continue;
        }
        offArea += !OnTheArea(path, from, route, count);
        longer += Length(from, route, count) > LENGTH_SLACK * reference.length + SNAP;
    }
    EXPECT_GE(compared, LEGS / 2);
    EXPECT_EQ(unreached, 0u);
    EXPECT_EQ(offArea, 0u);
    EXPECT_EQ(longer, 0u);
    PathDestroy(path);
}

}  // namespace
