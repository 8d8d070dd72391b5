// The straight walk on hand-built path maps: the axis tilt, free lines, the
// end point's reach past the map rect, contact, sliding with its corners,
// walls that turn away or back, portals, and the loop limits.
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "Base/Services/SvcTestLog.h"
#include "Engine/Map/Path/Path.h"
#include "Engine/Map/Path/PathBuiltRoom.h"
#include "Engine/Map/Path/PathTestMaps.h"
#include "Engine/Map/Path/Private/PathData.h"

namespace {

PathRect s_rect = {0, 0, 1000, 1000};

class PathDirTest : public testing::Test {
protected:
    void SetUp() override {
        static const PathMapLink LINK = {[]() -> u32 { return 7; }, [](PathRect* out) { *out = s_rect; }, nullptr};
        s_rect = {0, 0, 1000, 1000};
        PathSetMapLink(&LINK);
    }
    void TearDown() override { PathSetMapLink(nullptr); }

    // Walks and returns the waypoints; ok tells the result.
    std::vector<MapPoint> Walk(PathTestWorld& world, float x, float y, float dx, float dy, float length,
                               u32 stop = 0, bool* ok = nullptr, u32 maxCount = 16, u32 plane = 0) {
        const MapPoint from = {x, y, plane, 0};
        const float dir[2] = {dx, dy};
        MapPoint out[16];
        u32 count = 99;
        const bool result = PathDir(world.Path(), &from, dir, length, stop, maxCount, &count, out);
        if (ok)
            *ok = result;
        return std::vector<MapPoint>(out, out + count);
    }
};

void ExpectPoints(const std::vector<MapPoint>& got, const std::vector<MapPoint>& want, const char* what) {
    PathExpectPoints(got, want, what, 0.02f);
}

// Open ground from (-1000, -1000) to (2000, 2000) as three stacked slabs,
// and a box reaching far past the map rect on the right.
PathTestMap Slabs() {
    PathTestMap map;
    for (int r = 0; r < 3; ++r)
        map.trapezoids.push_back(PathTestBox(-1000, -1000.0f + 1000.0f * (float)r, 2000, 1000.0f * (float)r));
    return map;
}

TEST_F(PathDirTest, FreeLinesWriteTheirEndPoint) {
    PathTestWorld world({Slabs(), {{PathTestBox(0, 0, 5000, 1000)}, {}}});
    const struct {
        const char* what;
        float x, y, dx, dy, length;
        u32 plane;
        std::vector<MapPoint> want;
    } CASES[] = {
        {"along x: tilted up by 0.001", -500, 500, 1, 0, 1500, 0, {{999.9985f, 501.5f, 0}}},
        {"along -x: tilted up too", 500, 500, -1, 0, 1000, 0, {{-499.999f, 501, 0}}},
        {"along -y: tilted right", 500, 500, 0, -1, 1200, 0, {{501.2f, -699.9988f, 0}}},
        {"diagonal across two slabs", -900, -900, 0.6f, 0.8f, 2000, 0, {{300, 700, 0}}},
        {"end 1000 past the rect: written", 500, 500, 1, 0, 1500, 1, {{1999.9985f, 501.5f, 1}}},
        {"end 1500 past the rect: not written", 500, 500, 1, 0, 2000, 1, {}},
        {"start off every map", 5000, 5000, 1, 0, 100, 0, {}},
        {"no length", 500, 500, 1, 0, 0, 0, {{500, 500, 0}}},
    };
    for (const auto& c : CASES) {
        bool ok = false;
        ExpectPoints(Walk(world, c.x, c.y, c.dx, c.dy, c.length, 0, &ok, 16, c.plane), c.want, c.what);
        EXPECT_TRUE(ok) << c.what;
    }
}

TEST_F(PathDirTest, StartWithinTheBufferStartsOnTheBoundary) {
    PathTestWorld world({{{PathTestBox(0, 0, 1000, 1000)}, {}}});
    // 30 units left of the box: the walk starts 0.01 inside its left side.
    ExpectPoints(Walk(world, -30, 500, 0.6f, 0.8f, 100), {{60.01f, 580, 0}}, "buffered start");
}

TEST_F(PathDirTest, ContactAndSliding) {
    // One box, and a box whose right wall turns at (800, 500): below it runs
    // up and to the left, above it straight up.
    PathTestWorld box({{{PathTestBox(0, 0, 1000, 1000)}, {}}});
    PathTestWorld bend({{{{500, 0, 0, 800, 0, 1000}, PathTestBox(0, 500, 800, 1500)}, {}}});
    // A wedge of wall pointing down to its tip at (400, 300), open ground
    // below it.
    PathTestWorld tip({{{{500, 300, 0, 200, 0, 400}, {500, 300, 600, 1000, 400, 1000}, PathTestBox(0, 0, 1000, 300)},
                        {}}});
    const struct {
        const char* what;
        PathTestWorld* world;
        float x, y, dx, dy, length;
        u32 stop;
        std::vector<MapPoint> want;
    } CASES[] = {
        {"stop at contact", &box, 500, 500, 0.6f, 0.8f, 1000, 1, {{875, 1000, 0}}},
        {"slide along a straight wall", &box, 500, 500, 0.6f, 0.8f, 700, 0, {{875, 1000, 0}, {950, 1000, 0}}},
        {"corner turns back: stop in it", &box, 500, 500, 0.6f, 0.8f, 1000, 0, {{875, 1000, 0}, {1000, 1000, 0}}},
        {"slide round a corner", &bend, 600, 100, 0.6f, 0.8f, 1000, 0,
         {{834.78f, 413.04f, 0}, {800, 500, 0}, {800, 1015.04f, 0}}},
        {"round a wall's tip, then on", &tip, 50, 450, 1, 0, 700, 0,
         {{249.8f, 450.2f, 0}, {400, 300, 0}, {687.79f, 300.29f, 0}}},
    };
    for (const auto& c : CASES) {
        bool ok = false;
        ExpectPoints(Walk(*c.world, c.x, c.y, c.dx, c.dy, c.length, c.stop, &ok), c.want, c.what);
        EXPECT_TRUE(ok) << c.what;
    }
}

TEST_F(PathDirTest, WallThatTurnsAwayLetsTheWalkGoOn) {
    // A room with a doorway (0-400) in its top wall to a room above.
    PathTestWorld world({{{PathTestBox(0, 0, 1000, 500), PathTestBox(0, 500, 400, 1000)}, {}}});
    // Up and left: meets the wall at 600, slides left to the doorway's
    // corner, then walks straight on through it.
    ExpectPoints(Walk(world, 900, 100, -0.6f, 0.8f, 1000), {{600, 500, 0}, {400, 500, 0}, {220, 740, 0}},
                 "through the doorway");
}

TEST_F(PathDirTest, TopEdgeWithTwoNeighbours) {
    // Two rooms above one, with a wall (300-600) between their doorways.
    PathTestWorld world(
        {{{PathTestBox(0, 0, 1000, 500), PathTestBox(0, 500, 300, 1000), PathTestBox(600, 500, 1000, 1000)}, {}}});
    const struct {
        const char* what;
        float x;
        std::vector<MapPoint> want;
    } CASES[] = {
        {"into the left room", 100, {{100.7f, 800, 0}}},
        {"against the wall between", 450, {{450.4f, 500, 0}}},
        {"into the right room", 800, {{800.7f, 800, 0}}},
    };
    for (const auto& c : CASES)
        ExpectPoints(Walk(world, c.x, 100, 0, 1, 700, 1), c.want, c.what);
}

TEST_F(PathDirTest, PortalsLeadIntoOtherMapsUnlessSwitchedOff) {
    // Ground (map 0) and a deck (map 1) side by side, joined by a portal on
    // their shared side; a second pair of maps whose portals do not pair.
    PathTestWorld world({{{PathTestBox(0, 0, 1000, 1000, -1, 0)}, {{1, 5, 0, {0}}}},
                         {{PathTestBox(1000, 0, 2000, 1000, 0, -1)}, {{0, 5, PATH_PORTAL_NEVER, {0}}}}});
    ExpectPoints(Walk(world, 500, 500, 1, 0, 1000), {{1000, 500.5f, 1}, {1499.999f, 501, 1}}, "crosses");
    ExpectPoints(Walk(world, 1500, 500, -1, 0, 1000, 0, nullptr, 16, 1), {{1000, 500.5f, 0}, {500.001f, 501, 0}},
                 "crosses back");
    world.Path()->mapFlags[1] = PATH_MAP_DISABLED;
    ExpectPoints(Walk(world, 500, 500, 1, 0, 1000, 1), {{1000, 500.5f, 0}}, "disabled: a wall");
    const std::vector<MapPoint> slid = Walk(world, 500, 500, 1, 0, 1000);
    ASSERT_FALSE(slid.empty());
    for (const MapPoint& p : slid) {
        EXPECT_EQ(p.plane, 0u);
        EXPECT_LE(p.x, 1000.0f);
    }

    PathTestWorld unpaired({{{PathTestBox(0, 0, 1000, 1000, -1, 0)}, {{1, 5, 0, {0}}}},
                            {{PathTestBox(1000, 0, 2000, 1000, 0, -1)}, {{0, 6, 0, {0}}}}});
    ExpectPoints(Walk(unpaired, 500, 500, 1, 0, 1000, 1), {{1000, 500.5f, 0}}, "unpaired: a wall");

    // A deck shorter than the ground's side: past its top the side is wall,
    // even a few units past it.
    PathTestWorld shortDeck({{{PathTestBox(0, 0, 1000, 1000, -1, 0)}, {{1, 5, 0, {0}}}},
                             {{PathTestBox(1000, 200, 2000, 800, 0, -1)}, {{0, 5, 0, {0}}}}});
    ExpectPoints(Walk(shortDeck, 500, 500, 1, 0, 1000, 1), {{1000, 500.5f, 1}, {1499.999f, 501, 1}}, "beside the deck");
    ExpectPoints(Walk(shortDeck, 500, 803, 1, 0, 1000, 1), {{1000, 803.5f, 0}}, "just above the deck");
}

TEST_F(PathDirTest, OutputStopsAtMaxCount) {
    PathTestWorld bend({{{{500, 0, 0, 800, 0, 1000}, PathTestBox(0, 500, 800, 1500)}, {}}});
    bool ok = false;
    ExpectPoints(Walk(bend, 600, 100, 0.6f, 0.8f, 1000, 0, &ok, 2), {{834.78f, 413.04f, 0}, {800, 500, 0}},
                 "two of three");
    EXPECT_TRUE(ok);
}

TEST_F(PathDirTest, NeighbourLoopEndsAtTheLimit) {
    // A corrupt map whose box is its own neighbour above.
    PathTestWorld world({{{PathTestBox(0, 0, 1000, 1000)}, {}}});
    PathTrapezoid* t = world.Trapezoid(0, 0);
    t->above[0] = t;
    t->below[0] = t;
    SvcLogCapture log;
    bool ok = true;
    EXPECT_TRUE(Walk(world, 500, 500, 0, 1, 1e6f, 0, &ok).empty());
    EXPECT_FALSE(ok);
    // Written once a run.
    EXPECT_EQ(log.Count(u"PathDir: map=7 (0x43fa0000,0x43fa0000,0) (0x3a83126f,0x3f7fffef)  value < 500", LOG_PERF), 1u);
    EXPECT_TRUE(Walk(world, 500, 500, 0, 1, 1e6f, 0, &ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_EQ(log.Count(u"value < "), 1u);
    // The neighbour's edge lies 1000 off this one's: a line each walk, not
    // one each crossing.
    EXPECT_EQ(log.Count(u"PathDir: map=7 (0x43fa0000,0x43fa0000,0) (0x3a83126f,0x3f7fffef)", LOG_PERF), 3u);
}

}  // namespace

namespace {

// Random walks of both modes from points on the maps of the given area:
// each succeeds, every waypoint lies on its own map, and the route from the
// start through the waypoints stays on the walkable area and is no longer
// than the walk. Returns how many routes turned a corner.
u32 CheckRandomWalks(PathState* path, const PathRect& area, u32 mapCount, u32 walks, u32 seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> xs(area.x0, area.x1), ys(area.y0, area.y1);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    std::uniform_real_distribution<float> reach(0.0f, 1.5f * std::fmax(area.x1 - area.x0, area.y1 - area.y0));
    u32 done = 0, bent = 0;
    for (u32 i = 0; done < walks; ++i) {
        const MapPoint from = {xs(rng), ys(rng), i % mapCount, 0};
        if (!PathFindTrapezoid(path, &from))
            continue;
        ++done;
        const float a = angle(rng);
        // Now and then exactly along an axis.
        const float dir[2] = {i % 7 == 0 ? 1.0f : std::cos(a), i % 7 == 0 ? 0.0f : std::sin(a)};
        const float length = reach(rng);
        const u32 stop = (i / 2) & 1;
        MapPoint out[16];
        u32 count = 0;
        EXPECT_TRUE(PathDir(path, &from, dir, length, stop, 16, &count, out)) << i;
        EXPECT_GE(count, 1u) << i;
        float walked = 0;
        float x = from.x, y = from.y;
        u32 turns = 0;
        for (u32 k = 0; k < count; ++k) {
            const float dx = out[k].x - x, dy = out[k].y - y;
            const float d = std::sqrt(dx * dx + dy * dy);
            walked += d;
            for (float t = 0; t <= d; t += 4.0f) {
                const float distSq = PathAreaDistSq(path, -1, x + dx * t / d, y + dy * t / d);
                EXPECT_LT(distSq, 0.25f) << "walk " << i << " leg " << k << " at " << t << " of " << d;
                if (distSq >= 0.25f)
                    return bent;
            }
            EXPECT_LT(PathAreaDistSq(path, (i32)out[k].plane, out[k].x, out[k].y), 0.01f) << i << " point " << k;
            turns += k && out[k].plane == out[k - 1].plane;
            x = out[k].x, y = out[k].y;
        }
        EXPECT_LE(walked, length + 0.5f) << i;
        bent += turns > 0;
    }
    return bent;
}


TEST_F(PathDirTest, RoutesStayOnTheWalkableArea) {
    PathSetMapLink(nullptr);  // no rect: every end point is written
    PathPillarRoom room;
    ASSERT_NE(room.path, nullptr);
    ASSERT_GT(room.path->staticData->map[0].trapezoidCount, 10u);
    EXPECT_GT(CheckRandomWalks(room.path, {0, 0, 3000, 3000}, 1, 2000, 110), 100u);
}

// Ground on both sides of a deck (map 1) that is shorter than the ground's
// sides it joins, so that those sides are partly portal, partly wall.
TEST_F(PathDirTest, RoutesThroughPortalsStayOnTheWalkableArea) {
    PathSetMapLink(nullptr);
    PathTestMap ground, deck;
    ground.trapezoids = {PathTestBox(0, 0, 1000, 1000, -1, 0), PathTestBox(2000, 0, 3000, 1000, 1, -1),
                         PathTestBox(0, 1000, 3000, 1500)};
    ground.portals = {{1, 1, 0, {0}}, {1, 2, 0, {1}}};
    deck.trapezoids = {PathTestBox(1000, 200, 2000, 800, 0, 1)};
    deck.portals = {{0, 1, 0, {0}}, {0, 2, 0, {0}}};
    PathTestWorld world({ground, deck});
    ASSERT_NE(world.Portal(1, 1)->pair, nullptr);
    EXPECT_GT(CheckRandomWalks(world.Path(), {0, 0, 3000, 1500}, 2, 2000, 111), 100u);
}

}  // namespace
