// The route search on hand-built path maps: waypoints of straight and bent
// corridors, the 50-unit start and goal buffers, portals and their switches,
// the fall-backs, the output limit, and random routes that must stay on
// walkable ground.
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "Base/Rtl/RtlMath.h"
#include "Base/Services/SvcTestLog.h"
#include "Engine/Map/Path/Path.h"
#include "Engine/Map/Path/PathBuiltRoom.h"
#include "Engine/Map/Path/PathTestMaps.h"
#include "Engine/Map/Path/Private/PathData.h"
#include "Engine/Map/Path/Private/PathQuery.h"

namespace {

constexpr float FIND_FAR = 1e6f;
constexpr u32 FIND_MAX_POINTS = 64;

MapPoint FindAt(float x, float y, u32 plane = 0) {
    return {x, y, plane, 0};
}

// A test world that also releases the search scratch the queries made.
class World : public PathTestWorld {
public:
    using PathTestWorld::PathTestWorld;
    ~World() {
        if (Path()->search)
            PathSearchFree(Path()->search);
    }
    std::vector<MapPoint> Find(const MapPoint& from, const MapPoint& to, float maxDist = FIND_FAR,
                               u32 maxCount = FIND_MAX_POINTS) {
        std::vector<MapPoint> out(maxCount);
        u32 count = 0xDEAD;
        PathFind(Path(), &from, &to, maxDist, maxCount, &count, out.data());
        out.resize(count);
        return out;
    }
    // What the straight walk answers from from towards to, as the search's
    // last resort asks it.
    std::vector<MapPoint> Straight(const MapPoint& from, const MapPoint& to, float maxDist = FIND_FAR) {
        const float dx = to.x - from.x, dy = to.y - from.y;
        const float r = MathFastRecipSqrt(dx * dx + dy * dy);
        const float dir[2] = {dx * r, dy * r};
        std::vector<MapPoint> out(FIND_MAX_POINTS);
        u32 count = 0;
        PathDir(Path(), &from, dir, maxDist, 1, FIND_MAX_POINTS, &count, out.data());
        out.resize(count);
        return out;
    }
};

void ExpectPoints(const std::vector<MapPoint>& got, const std::vector<MapPoint>& want, const char* name) {
    ASSERT_EQ(got.size(), want.size()) << name;
    for (u32 i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 0.001f) << name << " point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 0.001f) << name << " point " << i;
        EXPECT_EQ(got[i].plane, want[i].plane) << name << " point " << i;
    }
}

// Four boxes stacked into a corridor 100 wide and 400 high.
PathTestMap Corridor() {
    return {{PathTestBox(0, 0, 100, 100), PathTestBox(0, 100, 100, 200), PathTestBox(0, 200, 100, 300),
             PathTestBox(0, 300, 100, 400)},
            {}};
}

// An L: a box at the bottom left under a wide box.
PathTestMap Ell() {
    return {{PathTestBox(0, 0, 100, 100), PathTestBox(0, 100, 300, 200)}, {}};
}

// The ground box's right side is a portal into a deck (map 1) beside it.
std::vector<PathTestMap> FindGroundAndDeck(u8 groundFlags = 0) {
    PathTestMap ground{{PathTestBox(0, 0, 100, 100, -1, 0)}, {{1, 7, groundFlags, {0}}}};
    PathTestMap deck{{PathTestBox(100, 0, 200, 100, 0, -1)}, {{0, 7, 0, {0}}}};
    return {ground, deck};
}

TEST(PathFind, RoutesOnCorridors) {
    struct Case {
        const char* name;
        PathTestMap map;
        MapPoint from, to;
        std::vector<MapPoint> want;
    };
    const Case cases[] = {
        {"same trapezoid", Corridor(), FindAt(10, 10), FindAt(90, 90), {FindAt(90, 90)}},
        {"straight corridor", Corridor(), FindAt(50, 10), FindAt(20, 390), {FindAt(20, 390)}},
        {"corridor, from above", Corridor(), FindAt(90, 399), FindAt(10, 1), {FindAt(10, 1)}},
        {"L bends at its corner", Ell(), FindAt(50, 10), FindAt(250, 150), {FindAt(100, 100), FindAt(250, 150)}},
        {"L, the other way", Ell(), FindAt(250, 150), FindAt(50, 10), {FindAt(100, 100), FindAt(50, 10)}},
        // A goal just beside the walkable area: the route ends on its
        // boundary, 0.01 inside the side.
        {"goal beside the side", Corridor(), FindAt(50, 10), FindAt(130, 350), {FindAt(99.99f, 350)}},
        // A start up to 50 units off still starts.
        {"start 49 off", Corridor(), FindAt(50, -49), FindAt(50, 350), {FindAt(50, 350)}},
    };
    for (const Case& k : cases) {
        World world({k.map});
        ExpectPoints(world.Find(k.from, k.to), k.want, k.name);
    }
}

TEST(PathFind, StartFiftyOffFindsNothing) {
    World world({Corridor()});
    EXPECT_TRUE(world.Find(FindAt(50, -50), FindAt(50, 350)).empty());
    EXPECT_TRUE(world.Find(FindAt(-50, 50), FindAt(50, 350)).empty());
    EXPECT_TRUE(world.Find(FindAt(50, 460), FindAt(50, 50)).empty());
}

TEST(PathFind, CrossesAnOpenPortalWithTheNewMap) {
    World world(FindGroundAndDeck());
    ExpectPoints(world.Find(FindAt(50, 50), FindAt(150, 50, 1)), {FindAt(100, 50, 1), FindAt(150, 50, 1)}, "across");
    ExpectPoints(world.Find(FindAt(150, 20, 1), FindAt(30, 80)), {FindAt(100, 45, 0), FindAt(30, 80)}, "back");
}

TEST(PathFind, TurnsRoundTheEndOfAShortPortalWindow) {
    // The deck stands higher than the ground box, so the window is the
    // side's upper half; the line to the goal passes above its upper end.
    PathTestMap ground{{PathTestBox(0, 0, 100, 100, -1, 0)}, {{1, 7, 0, {0}}}};
    PathTestMap deck{{PathTestBox(100, 50, 200, 150, 0, -1)}, {{0, 7, 0, {0}}}};
    World world({ground, deck});
    ExpectPoints(world.Find(FindAt(10, 90), FindAt(150, 148, 1)), {FindAt(100, 100, 1), FindAt(150, 148, 1)},
                 "above the window");
    ExpectPoints(world.Find(FindAt(10, 10), FindAt(150, 60, 1)), {FindAt(100, 50, 1), FindAt(150, 60, 1)},
                 "below the window");
}

TEST(PathFind, NeverCrossesAClosedPortalOrIntoADisabledMap) {
    {
        World world(FindGroundAndDeck(PATH_PORTAL_NEVER));
        const MapPoint from = FindAt(50, 50), to = FindAt(150, 50, 1);
        ExpectPoints(world.Find(from, to), world.Straight(from, to), "portal flag 4");
    }
    {
        World world(FindGroundAndDeck(PATH_PORTAL_NEVER | PATH_PORTAL_CLOSED_LEFT));
        const MapPoint from = FindAt(50, 50), to = FindAt(150, 50, 1);
        ExpectPoints(world.Find(from, to), world.Straight(from, to), "flag 4 among others");
    }
    {
        World world(FindGroundAndDeck());
        PathDisableMap(world.Path(), 1);
        const MapPoint from = FindAt(50, 50), to = FindAt(150, 50, 1);
        ExpectPoints(world.Find(from, to), world.Straight(from, to), "disabled deck");
        PathEnableMap(world.Path(), 1);
        EXPECT_EQ(world.Find(from, to).size(), 2u);
    }
    {
        // A portal whose other half is missing is a wall.
        std::vector<PathTestMap> maps = FindGroundAndDeck();
        maps[1].portals[0].id = 8;
        World world(maps);
        const MapPoint from = FindAt(50, 50), to = FindAt(150, 50, 1);
        ExpectPoints(world.Find(from, to), world.Straight(from, to), "unpaired");
    }
}

TEST(PathFind, FallsBackToTheStraightWalk) {
    // An island out of reach, and a route longer than maxDist.
    World world({{{PathTestBox(0, 0, 100, 100), PathTestBox(0, 100, 300, 200), PathTestBox(500, 0, 600, 100)}, {}}});
    const MapPoint from = FindAt(50, 10), island = FindAt(550, 50), ell = FindAt(250, 150);
    ExpectPoints(world.Find(from, island), world.Straight(from, island), "island");
    ExpectPoints(world.Find(from, ell, 100), world.Straight(from, ell, 100), "short maxDist");
    EXPECT_EQ(world.Find(from, ell, 300).size(), 2u);
}

TEST(PathFind, GoalGivenOnAnotherMapEndsInTheTrapezoidUnderIt) {
    // The goal names the deck, but lies over the ground far from the deck.
    World world({Ell(), {{PathTestBox(1000, 0, 1100, 100)}, {}}});
    const std::vector<MapPoint> route = world.Find(FindAt(50, 10), FindAt(250, 150, 1));
    ExpectPoints(route, {FindAt(100, 100), FindAt(250, 150, 0)}, "ground under the goal");
    EXPECT_EQ(route.back().extra, world.Trapezoid(0, 1)->index);
}

TEST(PathFind, OutputPastMaxCountIsDropped) {
    World world({Ell()});
    ExpectPoints(world.Find(FindAt(50, 10), FindAt(250, 150), FIND_FAR, 1), {FindAt(100, 100)}, "one point");
}

TEST(PathFind, LeavesTheScratchEmptyAndAnswersAlike) {
    World world({Ell()});
    const std::vector<MapPoint> first = world.Find(FindAt(50, 10), FindAt(250, 150));
    const PathSearch* search = world.Path()->search;
    ASSERT_NE(search, nullptr);
    const std::vector<MapPoint> second = world.Find(FindAt(50, 10), FindAt(250, 150));
    ExpectPoints(second, first, "again");
    EXPECT_EQ(world.Path()->search, search);
    EXPECT_EQ(world.Path()->visited.Count(), 0u);
}

TEST(PathFind, CorridorWalkEndsAfterItsRoundLimit) {
    // A straight corridor of thin boxes: the walk takes one round a box.
    auto tower = [](u32 boxes) {
        PathTestMap map;
        for (u32 i = 0; i < boxes; ++i)
            map.trapezoids.push_back(PathTestBox(0, (float)i, 10, (float)i + 1));
        return map;
    };
    {
        World world({tower(2990)});
        SvcLogCapture log;
        ExpectPoints(world.Find(FindAt(5, 0.5f), FindAt(5, 2989.5f)), {FindAt(5, 2989.5f)}, "within the limit");
        EXPECT_EQ(log.Count(u"PathFind: map="), 0u);
    }
    {
        World world({tower(3010)});
        SvcLogCapture log;
        EXPECT_TRUE(world.Find(FindAt(5, 0.5f), FindAt(5, 3009.5f)).empty());
        EXPECT_EQ(log.Count(u"PathFind: map=0 (0x40a00000,0x3f000000,0) (0x40a00000,0x453c1800,0)"), 1u);
        // The scratch is left clean for the next query.
        ExpectPoints(world.Find(FindAt(5, 0.5f), FindAt(5, 9.5f)), {FindAt(5, 9.5f)}, "after the limit");
    }
}

// Rows of 100 units, each with one or two open runs, make a random maze of
// trapezoids; routes the search finds must stay on it.
std::vector<PathTestTrapezoid> RandomRows(std::mt19937& rng, u32 rows) {
    std::vector<PathTestTrapezoid> out;
    std::uniform_int_distribution<int> cell(0, 9);
    for (u32 r = 0; r < rows; ++r) {
        const float y = 100.0f * (float)r;
        int a = cell(rng), b = cell(rng);
        if (a > b)
            std::swap(a, b);
        if (b - a >= 3 && (rng() & 1)) {
            const int gap = a + 1 + (int)(rng() % (u32)(b - a - 1));
            out.push_back(PathTestBox(100.0f * (float)a, y, 100.0f * (float)gap, y + 100));
            out.push_back(PathTestBox(100.0f * (float)(gap + 1), y, 100.0f * (float)(b + 1), y + 100));
        } else {
            out.push_back(PathTestBox(100.0f * (float)a, y, 100.0f * (float)(b + 1), y + 100));
        }
    }
    return out;
}

bool OnWalkable(const std::vector<PathTestTrapezoid>& boxes, float x, float y) {
    for (const PathTestTrapezoid& t : boxes) {
        if (x >= t.leftTop - 0.05f && x <= t.rightTop + 0.05f && y >= t.bottom - 0.05f && y <= t.top + 0.05f)
            return true;
    }
    return false;
}

TEST(PathFind, RandomRoutesStayOnWalkableGround) {
    std::mt19937 rng(7);
    u32 reached = 0;
    for (u32 maze = 0; maze < 20; ++maze) {
        const std::vector<PathTestTrapezoid> boxes = RandomRows(rng, 12);
        World world({{boxes, {}}});
        std::uniform_int_distribution<u32> pick(0, (u32)boxes.size() - 1);
        std::uniform_real_distribution<float> unit(0.05f, 0.95f);
        for (u32 leg = 0; leg < 50; ++leg) {
            const PathTestTrapezoid& a = boxes[pick(rng)];
            const PathTestTrapezoid& b = boxes[pick(rng)];
            const MapPoint from = FindAt(a.leftTop + unit(rng) * (a.rightTop - a.leftTop), a.bottom + unit(rng) * 100);
            const MapPoint to = FindAt(b.leftTop + unit(rng) * (b.rightTop - b.leftTop), b.bottom + unit(rng) * 100);
            const std::vector<MapPoint> route = world.Find(from, to);
            if (route.empty() || route.back().x != to.x || route.back().y != to.y)
                continue;
            ++reached;
            MapPoint p = from;
            for (const MapPoint& q : route) {
                for (u32 s = 0; s <= 64; ++s) {
                    const float t = (float)s / 64;
                    const float x = p.x + t * (q.x - p.x), y = p.y + t * (q.y - p.y);
                    ASSERT_TRUE(OnWalkable(boxes, x, y))
                        << "maze " << maze << " leg " << leg << " at (" << x << ", " << y << ")";
                }
                p = q;
            }
        }
    }
    EXPECT_GT(reached, 300u);
}

// On a built and imported room with pillars every pair of open points is
// joined, and the legs between waypoints keep to the walkable area.
TEST(PathFind, RoutesInABuiltRoomReachTheGoalAndKeepToTheFloor) {
    PathPillarRoom room;
    ASSERT_NE(room.path, nullptr);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> coord(10, 2990);
    auto openPoint = [&] {
        for (;;) {
            const MapPoint p = FindAt(coord(rng), coord(rng));
            if (PathFindTrapezoid(room.path, &p))
                return p;
        }
    };
    std::vector<MapPoint> route(FIND_MAX_POINTS);
    for (u32 leg = 0; leg < 300; ++leg) {
        const MapPoint from = openPoint(), to = openPoint();
        u32 count = 0;
        PathFind(room.path, &from, &to, FIND_FAR, FIND_MAX_POINTS, &count, route.data());
        ASSERT_GE(count, 1u) << "leg " << leg;
        ASSERT_EQ(route[count - 1].x, to.x) << "leg " << leg;
        ASSERT_EQ(route[count - 1].y, to.y) << "leg " << leg;
        MapPoint p = from;
        for (u32 i = 0; i < count; ++i) {
            const MapPoint& q = route[i];
            for (u32 k = 0; k <= 32; ++k) {
                const float t = (float)k / 32;
                const float x = p.x + t * (q.x - p.x), y = p.y + t * (q.y - p.y);
                ASSERT_LE(PathAreaDistSq(room.path, 0, x, y), 0.01f)
                    << "leg " << leg << " (" << from.x << ", " << from.y << ") to (" << to.x << ", " << to.y
                    << ") at (" << x << ", " << y << ")";
            }
            p = q;
        }
    }
}

}  // namespace
