// Point location on hand-built path maps: the node rules, the 50-unit
// buffer, aim points, loop limits, and agreement with a brute-force scan.
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "Base/Services/SvcTestLog.h"
#include "Engine/Map/Path/Private/PathData.h"
#include "Engine/Map/Path/PathBuiltRoom.h"
#include "Engine/Map/Path/PathTestMaps.h"

namespace {

MapPoint At(float x, float y, u32 plane = 0) {
    return {x, y, plane, 0};
}

// Two trapezoids sharing the slanted side (60, 100)-(40, 0).
PathTestMap SharedSlant() {
    return {{{100, 0, 0, 60, 0, 40}, {100, 0, 60, 100, 40, 100}}, {}};
}

TEST(PathLocate, PointOnSegmentGoesLeft) {
    PathTestWorld world({SharedSlant()});
    const MapPoint onSide = At(50, 50);
    EXPECT_EQ(PathFindTrapezoid(world.Path(), &onSide), world.Trapezoid(0, 0));
    const MapPoint right = At(50.5f, 50);
    EXPECT_EQ(PathFindTrapezoid(world.Path(), &right), world.Trapezoid(0, 1));
}

TEST(PathLocate, YNodeHeightComparesX) {
    PathTestWorld world({{{PathTestBox(0, 50, 200, 100), PathTestBox(0, 0, 200, 50)}, {}}});
    PathSinkNode above = {};
    above.kind = PATH_SINK_NODE;
    above.id = 100;
    above.trapezoid = world.Trapezoid(0, 0);
    PathSinkNode below = above;
    below.id = 101;
    below.trapezoid = world.Trapezoid(0, 1);
    PathYNode split = {};
    split.kind = PATH_Y_NODE;
    split.id = 102;
    split.x = 100;
    split.y = 50;
    split.above = &above;
    split.below = &below;
    world.SetRoot(0, &split);
    const struct {
        float x, y;
        bool above;
    } CASES[] = {{150, 50, true}, {100, 50, true}, {99.9f, 50, false}, {0, 50.01f, true}, {190, 49.99f, false}};
    for (const auto& c : CASES) {
        const MapPoint p = At(c.x, c.y);
        EXPECT_EQ(PathFindTrapezoid(world.Path(), &p), world.Trapezoid(0, c.above ? 0 : 1))
            << c.x << ", " << c.y;
    }
}

TEST(PathLocate, SinkRootAndMissingMaps) {
    PathTestWorld world({{{PathTestBox(0, 0, 100, 100)}, {}}, {}});
    PathSinkNode sink = {};
    sink.kind = PATH_SINK_NODE;
    sink.id = 1;
    sink.trapezoid = world.Trapezoid(0, 0);
    world.SetRoot(0, &sink);
    const MapPoint inside = At(50, 50);
    EXPECT_EQ(PathFindTrapezoid(world.Path(), &inside), world.Trapezoid(0, 0));
    EXPECT_EQ(PathFindBufferTrapezoid(world.Path(), &inside), world.Trapezoid(0, 0));
    // Map 1 has no walkable area, map 2 does not exist.
    for (u32 plane : {1u, 2u}) {
        const MapPoint p = At(50, 50, plane);
        PathPoint aim;
        EXPECT_EQ(PathFindTrapezoid(world.Path(), &p), nullptr);
        EXPECT_EQ(PathFindBufferTrapezoid(world.Path(), &p), nullptr);
        EXPECT_FALSE(PathLocatePoint(world.Path(), &p, &aim));
        EXPECT_EQ(aim.trapezoid, nullptr);
        EXPECT_EQ(aim.x, 50.0f);
        EXPECT_EQ(aim.map, plane);
    }
}

TEST(PathLocate, InsideMeansOpenTopAndBottomClosedSides) {
    const PathTrapezoid t = {0, {}, {}, -1, -1, 10, 90, 100, 0, 100, 0};
    const struct {
        float x, y;
        bool inside;
    } CASES[] = {{50, 50, true},    {5, 50, true},    {95, 50, true},  {50, 100, false}, {50, 0, false},
                 {4.9f, 50, false}, {95.1f, 50, false}, {10, 99.9f, true}, {0.01f, 0.1f, true}};
    for (const auto& c : CASES)
        EXPECT_EQ(PathPointInTrapezoid(&t, c.x, c.y), c.inside) << c.x << ", " << c.y;
    EXPECT_EQ(PathTrapezoidDistSq(&t, 50, 50), 0.0f);
    EXPECT_NEAR(PathTrapezoidDistSq(&t, 50, 130), 900.0f, 4.0f);
    EXPECT_NEAR(PathTrapezoidDistSq(&t, 130, -40), 900.0f + 1600.0f, 10.0f);
    // A trapezoid of zero height measures to its edge.
    const PathTrapezoid flat = {0, {}, {}, -1, -1, 0, 100, 10, 0, 100, 10};
    EXPECT_FALSE(PathPointInTrapezoid(&flat, 50, 10));
    EXPECT_NEAR(PathTrapezoidDistSq(&flat, 50, 20), 100.0f, 1.0f);
}

TEST(PathLocate, BufferReachesUnderFiftyUnits) {
    PathTestWorld world({{{PathTestBox(0, 0, 100, 100), PathTestBox(300, 0, 400, 100)}, {}}});
    const struct {
        float x, y;
        int trapezoid;  // -1 none
    } CASES[] = {{-49, 50, 0}, {-50, 50, -1}, {149, 50, 0}, {151, 50, -1}, {251, 50, 1},
                 {50, 149.5f, 0}, {50, -50, -1}, {200, 50, -1}, {130, 130, 0}, {140, 140, -1}};
    for (const auto& c : CASES) {
        const MapPoint p = At(c.x, c.y);
        PathTrapezoid* expected = c.trapezoid < 0 ? nullptr : world.Trapezoid(0, (u32)c.trapezoid);
        EXPECT_EQ(PathFindBufferTrapezoid(world.Path(), &p), expected) << c.x << ", " << c.y;
        EXPECT_EQ(PathFindTrapezoid(world.Path(), &p), nullptr);
        EXPECT_EQ(world.Path()->visited.Count(), 0u);
        EXPECT_EQ(world.Path()->nodeStack.Count(), 0u);
    }
}

TEST(PathLocate, AimPointIsNearestBoundaryPointInsideTheSides) {
    PathTestWorld world({{{PathTestBox(0, 0, 100, 100)}, {}}});
    const struct {
        float x, y;
        float aimX, aimY;
    } CASES[] = {
        {50, 50, 50, 50},          // inside: the goal itself
        {-20, 50, 0.01f, 50},      // beside a side: 0.01 inside it
        {120, 30, 99.99f, 30},
        {50, 130, 50, 100},        // above: on the top edge
        {50, -10, 50, 0},
        {-20, 130, 0, 100},        // off a corner: the top edge comes first
        {-0.001f, 50, 0.01f, 50},  // just outside: still moved inside
    };
    for (const auto& c : CASES) {
        const MapPoint p = At(c.x, c.y);
        PathPoint aim;
        ASSERT_TRUE(PathLocatePoint(world.Path(), &p, &aim)) << c.x << ", " << c.y;
        EXPECT_FLOAT_EQ(aim.x, c.aimX) << c.x << ", " << c.y;
        EXPECT_FLOAT_EQ(aim.y, c.aimY) << c.x << ", " << c.y;
        EXPECT_EQ(aim.map, 0u);
        EXPECT_EQ(aim.trapezoid, world.Trapezoid(0, 0));
    }
    // A sliver narrower than two insets keeps its sides.
    PathTestWorld sliver({{{PathTestBox(0, 0, 0.015f, 100)}, {}}});
    const MapPoint p = At(-10, 50);
    PathPoint aim;
    ASSERT_TRUE(PathLocatePoint(sliver.Path(), &p, &aim));
    EXPECT_EQ(aim.x, 0.0f);
}

TEST(PathLocate, CyclicGraphEndsAtTheLoopLimit) {
    PathTestWorld world({{{PathTestBox(0, 0, 100, 100)}, {}}});
    // A node that leads back to itself, as a corrupt chunk could link it.
    PathYNode loop = {};
    loop.kind = PATH_Y_NODE;
    loop.id = 1;
    loop.y = 0;
    loop.above = &loop;
    world.SetRoot(0, &loop);
    SvcLogCapture log;
    const MapPoint p = At(50, 50);
    EXPECT_EQ(PathFindTrapezoid(world.Path(), &p), nullptr);
    EXPECT_EQ(log.Count(u"Path: FindTrapezoid loop count exceeded", LOG_PERF), 1u);
    // The buffered walk sees each node once.
    EXPECT_EQ(PathFindBufferTrapezoid(world.Path(), &p), nullptr);
    EXPECT_EQ(log.Total(), 1u);
    EXPECT_EQ(world.Path()->visited.Count(), 0u);
}

// Ten rows of trapezoids with random slanted shared sides over (0, 0)-
// (1000, 1000), about a fifth of them left out as holes.
PathTestMap RandomRows(std::mt19937& rng) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    PathTestMap map;
    for (u32 r = 0; r < 10; ++r) {
        const float bottom = 100.0f * (float)r;
        const float top = bottom + 100.0f;
        const u32 count = 3 + (u32)(unit(rng) * 5.0f);
        std::vector<float> xTop = {0}, xBottom = {0};
        for (u32 i = 1; i < count; ++i) {
            const float base = 1000.0f * (float)i / (float)count;
            xTop.push_back(base + (unit(rng) - 0.5f) * 80.0f);
            xBottom.push_back(base + (unit(rng) - 0.5f) * 80.0f);
        }
        xTop.push_back(1000);
        xBottom.push_back(1000);
        for (u32 i = 0; i < count; ++i) {
            if (unit(rng) < 0.2f)
                continue;
            map.trapezoids.push_back({top, bottom, xTop[i], xTop[i + 1], xBottom[i], xBottom[i + 1]});
        }
    }
    return map;
}

TEST(PathLocate, AgreesWithBruteForceOnRandomPoints) {
    std::mt19937 rng(57);
    PathTestWorld world({RandomRows(rng)});
    PathState* path = world.Path();
    const u32 count = path->staticData->map[0].trapezoidCount;
    std::uniform_real_distribution<float> coord(-120.0f, 1120.0f);
    u32 inside = 0, buffered = 0, outside = 0;
    for (u32 i = 0; i < 100000; ++i) {
        const MapPoint p = At(coord(rng), coord(rng));
        PathTrapezoid* exact = nullptr;
        float nearest = __builtin_inff();
        for (u32 t = 0; t < count; ++t) {
            PathTrapezoid* trapezoid = world.Trapezoid(0, t);
            if (PathPointInTrapezoid(trapezoid, p.x, p.y))
                exact = trapezoid;
            const float d = PathTrapezoidDistSq(trapezoid, p.x, p.y);
            if (d < nearest)
                nearest = d;
        }
        ASSERT_EQ(PathFindTrapezoid(path, &p), exact) << p.x << ", " << p.y;
        // The buffer's pruning uses an approximate reciprocal square root;
        // leave out points whose nearest trapezoid lies right at 50 units.
        if (std::fabs(std::sqrt(nearest) - 50.0f) < 0.5f)
            continue;
        PathTrapezoid* buffer = PathFindBufferTrapezoid(path, &p);
        if (nearest < 2500.0f) {
            ASSERT_NE(buffer, nullptr) << p.x << ", " << p.y;
            ASSERT_EQ(PathTrapezoidDistSq(buffer, p.x, p.y), nearest) << p.x << ", " << p.y;
        } else {
            ASSERT_EQ(buffer, nullptr) << p.x << ", " << p.y;
        }
        ++(exact ? inside : (buffer ? buffered : outside));
    }
    // Every kind of answer was asked for often.
    EXPECT_GT(inside, 30000u);
    EXPECT_GT(buffered, 3000u);
    EXPECT_GT(outside, 3000u);
}

// The same on a room the build made, whose graph shares nodes between
// paths; points on the whole-unit grid also land on edges and vertices, where
// any trapezoid whose closure holds the point will do.
TEST(PathLocate, AgreesWithBruteForceOnABuiltRoom) {
    PathPillarRoom room;
    ASSERT_NE(room.path, nullptr);
    const PathMap& map = room.path->staticData->map[0];
    std::mt19937 rng(107);
    std::uniform_real_distribution<float> coord(-60.0f, 3060.0f);
    std::uniform_int_distribution<int> whole(-10, 3010);
    u32 onEdges = 0;
    for (u32 i = 0; i < 120000; ++i) {
        const bool grid = i % 6 == 0;
        const MapPoint p = At(grid ? (float)whole(rng) : coord(rng), grid ? (float)whole(rng) : coord(rng));
        PathTrapezoid* exact = nullptr;
        for (u32 t = 0; t < map.trapezoidCount; ++t) {
            if (PathPointInTrapezoid(&map.trapezoids[t], p.x, p.y))
                exact = &map.trapezoids[t];
        }
        PathTrapezoid* found = PathFindTrapezoid(room.path, &p);
        if (exact || !grid) {
            ASSERT_EQ(found, exact) << p.x << ", " << p.y;
            continue;
        }
        // On an edge: on the closure of what was found, if anything.
        if (found) {
            ++onEdges;
            ASSERT_TRUE(p.y >= found->bottom && p.y <= found->top) << p.x << ", " << p.y;
            ASSERT_LT(PathTrapezoidExactDistSq(*found, p.x, p.y), 1e-6) << p.x << ", " << p.y;
        }
    }
    EXPECT_GT(onEdges, 20u);
}

}  // namespace
