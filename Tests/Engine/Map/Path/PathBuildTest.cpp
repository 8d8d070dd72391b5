/*
 * Builds path maps from small sets of walls and checks them against plain geometry, first in the
 * builder's own trapezoids and then in the stored sections. Most tests list walls and seeds, run
 * them through BuiltMap, and compare areas, links and located points; the writer and portal tests
 * go on through WriteAndRead. Later tests begin a step earlier, with collision points or a fake
 * terrain, and run PathBuildMaps on the gathered sources. Random cases use fixed generator seeds,
 * so a failing round repeats. A log capture has to exist before the build whose messages it
 * counts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "Base/Services/SvcTestLog.h"
#include "Engine/Map/Path/Private/PathData.h"
#include "Engine/Map/Services/MsChunk.h"
#include "PathBuildFixture.h"

namespace {

TEST(PathBuildMap, SquareRoomIsItsArea) {
    std::vector<PathSegment> walls;
    BuildRing(BuildRect(0, 0, 300, 200), &walls);
    BuiltMap m(walls, {{150, 100, 0}});
    ASSERT_FALSE(m.builder.Failed());
    ExpectLinked(m.builder);
    // No corner lies between the top and bottom walls, so nothing splits the room.
    EXPECT_EQ(m.builder.TrapCount(), 1u);
    EXPECT_DOUBLE_EQ(TotalArea(m.builder), 300.0 * 200.0);
}

}  // namespace

namespace {

// Even-odd test: counts the edges crossed by a ray from the point towards larger x. An edge counts
// only when exactly one end is above y, so a corner shared by two edges isn't counted twice, and a
// flat edge never reaches the division. In a 300 by 200 room, (150, 100) crosses only the right
// wall and is inside.
bool InRing(const std::vector<BuildPoint>& r, double x, double y) {
    bool in = false;
    // j trails i by one and starts at the last corner, which gives the closing edge first.
    for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++)
        if ((r[i].y > y) != (r[j].y > y) && x < (r[j].x - r[i].x) * (y - r[i].y) / (r[j].y - r[i].y) + r[i].x)
            in = !in;
    return in;
}

// Star-shaped rooms with integer corners, some at shared heights.
TEST(PathBuildMap, RandomRoomsMatchTheirPolygons) {
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        // 3 to 22 corners.
        const int n = 3 + (int)(rng() % 20);
        std::vector<BuildPoint> ring;
        for (int i = 0; i < n; ++i) {
            // One corner on each of n evenly spaced rays, 200 to 999 from (1000, 1000), so the
            // ring doesn't cross itself. Even n = 3 puts them at 60, 180 and 300 degrees, gaps
            // under 180, which keeps the centre inside, where the seed needs it.
            const double a = 6.283185307179586 * (i + 0.5) / n;
            const double r = 200 + (double)(rng() % 800);
            ring.push_back({std::round(1000 + r * std::cos(a)), std::round(1000 + r * std::sin(a))});
        }
        std::vector<PathSegment> walls;
        BuildRing(ring, &walls);
        BuiltMap m(walls, {{1000, 1000, 0}});
        ASSERT_FALSE(m.builder.Failed()) << "round " << round;
        ExpectLinked(m.builder);
        // The tolerance grows with the room, as the rounding error of the sums does.
        EXPECT_NEAR(TotalArea(m.builder), RingArea(ring), 1e-6 * RingArea(ring)) << "round " << round;
        for (int k = 0; k < 200; ++k) {
            // Hundredths from 0 to 1999.99, which cover the largest ring and the ground around it.
            // Points outside must locate to null, so ground wrongly kept shows up as well as
            // ground lost.
            const double x = (double)(rng() % 200000) / 100.0, y = (double)(rng() % 200000) / 100.0;
            EXPECT_EQ(m.builder.Locate(x, y) != nullptr, InRing(ring, x, y)) << "round " << round << " " << x << " " << y;
        }
    }
}

}  // namespace

namespace {

// Tells whether the point lies in the trapezoid, with a little slack at its borders. The slack is
// wider across than in height, because on a nearly flat side a tiny change of y moves x a long
// way.
bool TrapHolds(const PathBuildTrap* t, double x, double y) {
    const double e = 1e-6;
    if (y > t->topY + e || y < t->bottomY - e)
        return false;
    // Share of the way from top to bottom, used to find both sides at height y: with top 200 and
    // bottom 0, y = 50 gives 0.75. A flat trapezoid has no height to divide by and takes its top
    // ends.
    const double f = t->topY == t->bottomY ? 0 : (t->topY - y) / (t->topY - t->bottomY);
    const double l = t->leftTop + (t->leftBottom - t->leftTop) * f, r = t->rightTop + (t->rightBottom - t->rightTop) * f;
    return x >= l - 1e-3 && x <= r + 1e-3;
}

// A square crossed by n walls each way, every wall cut at every crossing;
// each cell holds a seed.
struct Maze {
    std::vector<PathSegment> walls;
    std::vector<PathSeedPoint> seeds;
    double size;
    // n walls each way make (n + 1) squared cells: n = 9 gives size 1000, 100 cells and 100 seeds.
    explicit Maze(u32 n, double cell = 100) : size(cell * (n + 1)) {
        BuildRing(BuildRect(0, 0, size, size), &walls);
        for (u32 i = 1; i <= n; ++i) {
            // Upright walls lean by 0, 7 or 14 over the whole height and the others drop by 0 or
            // 5, so exact and slanted walls mix. A seed starts 50 from the unslanted lines, so
            // these shifts can't push it into another cell.
            walls.push_back(BuildWall(cell * i, 0, cell * i + (i % 3) * 7, size));
            walls.push_back(BuildWall(0, cell * i, size, cell * i - (i % 2) * 5));
        }
        for (u32 r = 0; r <= n; ++r)
            for (u32 c = 0; c <= n; ++c)
                seeds.push_back({cell * c + cell / 2, cell * r + cell / 2, 0});
    }
};

TEST(PathBuildMap, CrossingWallsBuildAtEverySize) {
    const struct {
        u32 walls;
        // The lower bounds for 9, 30 and 99 walls are the cell counts, such as 31 * 31 = 961,
        // since a cell needs at least one trapezoid. The upper bounds allow about four per cell.
        u32 minTraps, maxTraps;
    } cases[] = {{9, 100, 400}, {30, 961, 4000}, {99, 10000, 40000}};
    for (const auto& c : cases) {
        Maze maze(c.walls);
        BuiltMap m(maze.walls, maze.seeds);
        ASSERT_FALSE(m.builder.Failed()) << c.walls;
        ExpectLinked(m.builder);
        EXPECT_GE(m.builder.TrapCount(), c.minTraps) << c.walls;
        EXPECT_LE(m.builder.TrapCount(), c.maxTraps) << c.walls;
        // Every wall is cut at every crossing: far more pieces than walls.
        EXPECT_GT(m.builder.SubsegmentCount(), 2 * maze.walls.size()) << c.walls;
        // With a seed in each cell no ground drops out, so the whole square must remain.
        EXPECT_NEAR(TotalArea(m.builder), maze.size * maze.size, 1e-6 * maze.size * maze.size) << c.walls;
        std::mt19937 rng(c.walls);
        for (int k = 0; k < 2000; ++k) {
            const double x = maze.size * (rng() % 100000) / 100000.0, y = maze.size * (rng() % 100000) / 100000.0;
            const PathBuildTrap* t = m.builder.Locate(x, y);
            // Has to stop here on null, as TrapHolds reads through the pointer.
            ASSERT_TRUE(t) << x << " " << y;
            EXPECT_TRUE(TrapHolds(t, x, y)) << x << " " << y;
        }
    }
}

// Random walls crossing at random angles inside a room.
TEST(PathBuildMap, RandomCrossingWallsLocateInsideTheirTrapezoid) {
    std::mt19937 rng(11);
    for (int round = 0; round < 40; ++round) {
        std::vector<PathSegment> walls;
        BuildRing(BuildRect(0, 0, 1000, 1000), &walls);
        for (int i = 0; i < 30; ++i) {
            // Ends fall on whole units from 0 to 1000, the room's own walls included, so walls can
            // touch the border or share ends. Two equal ends are skipped, as they make no wall.
            const double ax = rng() % 1001, ay = rng() % 1001, bx = rng() % 1001, by = rng() % 1001;
            if (ax != bx || ay != by)
                walls.push_back(BuildWall(ax, ay, bx, by));
        }
        std::vector<PathSeedPoint> seeds;
        // Coordinates from 0.01 to 999.98, strictly inside the room.
        for (int i = 0; i < 400; ++i)
            seeds.push_back({(double)(rng() % 99998 + 1) / 100.0, (double)(rng() % 99998 + 1) / 100.0, 0});
        BuiltMap m(walls, seeds);
        ASSERT_FALSE(m.builder.Failed()) << round;
        ExpectLinked(m.builder);
        // Only an upper bound: pockets that no seed falls into drop out, and their area can't be
        // told beforehand.
        EXPECT_LE(TotalArea(m.builder), 1e6 * (1 + 1e-9));
        // A seed's own ground is always kept, so unlike a random point it must be found.
        for (const PathSeedPoint& s : seeds) {
            const PathBuildTrap* t = m.builder.Locate(s.x, s.y);
            ASSERT_TRUE(t) << round << " " << s.x << " " << s.y;
            EXPECT_TRUE(TrapHolds(t, s.x, s.y)) << round << " " << s.x << " " << s.y;
        }
    }
}

}  // namespace

namespace {

TEST(PathBuildClean, SeedInAClosedRoomKeepsOnlyTheRoom) {
    std::vector<PathSegment> walls;
    BuildRing(BuildRect(0, 0, 1000, 1000), &walls);
    BuildRing(BuildRect(400, 400, 600, 600), &walls);
    const struct {
        PathSeedPoint seed;
        // The inner room is 40000, and the ground around it 1000000 - 40000 = 960000.
        double area;
    } cases[] = {{{500, 500, 0}, 200.0 * 200.0}, {{100, 100, 0}, 1000.0 * 1000.0 - 200.0 * 200.0}};
    for (const auto& c : cases) {
        BuiltMap m(walls, {c.seed});
        ASSERT_FALSE(m.builder.Failed());
        ExpectLinked(m.builder);
        EXPECT_DOUBLE_EQ(TotalArea(m.builder), c.area);
        // (50, 50) lies in the outer ground and (450, 550) in the inner room, so exactly one of
        // them is found, depending on which side holds the seed.
        EXPECT_EQ(m.builder.Locate(50, 50) != nullptr, c.seed.x < 400);
        EXPECT_EQ(m.builder.Locate(450, 550) != nullptr, c.seed.x >= 400);
    }
}

TEST(PathBuildClean, FlatTrapezoidsGoUnlessAPortalHoldsThem) {
    // Corners at equal heights on both sides leave zero-height trapezoids
    // between them.
    const std::vector<BuildPoint> ring = {{0, 0}, {100, 0}, {100, 50}, {100, 100}, {0, 100}, {0, 50}};
    for (bool portals : {false, true}) {
        std::vector<PathSegment> walls;
        BuildRing(ring, &walls);
        std::vector<PathPortalSource> sources;
        if (portals) {
            // The left walls are portals to another map.
            for (PathSegment& w : walls)
                if (w.startX == 0 && w.endX == 0) {
                    // The index is taken before the push, so it names the record added next. The
                    // corner at (0, 50) splits the left side into two walls, which get portals 0
                    // and 1 with ids 7 and 8.
                    w.portal = (i16)sources.size();
                    sources.push_back({0, 1, (i16)(7 + sources.size()), 0});
                }
        }
        // A seed below the corners, and one exactly at their height, on the
        // zero-height trapezoid between them.
        for (double seedY : {25.0, 50.0}) {
            BuiltMap m(walls, {{50, seedY, 0}}, sources);
            ASSERT_FALSE(m.builder.Failed()) << seedY;
            ExpectLinked(m.builder);
            // Counts trapezoids of no height; the comparison adds 1 or 0.
            u32 flat = 0;
            for (const PathBuildTrap* t = m.builder.FirstTrap(); t; t = t->next)
                flat += t->topY == t->bottomY;
            EXPECT_EQ(flat != 0, portals);
            // The same with and without portals, since the flat trapezoids have no area.
            EXPECT_DOUBLE_EQ(TotalArea(m.builder), 100.0 * 100.0);
            // Both halves still join: the seed reaches either half.
            EXPECT_TRUE(m.builder.Locate(50, 75));
            EXPECT_TRUE(m.builder.Locate(50, 10));
        }
    }
}

// Every stored index lies inside its section, and each node is written once.
void ExpectStoredIndicesInRange(const StoredMap& s) {
    // The vertex section holds x, y pairs, so its float count is halved.
    const u32 traps = (u32)s.traps.size(), vertices = (u32)s.vertices.size() / 2;
    ASSERT_EQ(s.header[2], traps);
    ASSERT_EQ(s.header[1], vertices);
    // Checks a child id by the section it points into. The order matters: 0xFFFFFFFF, no child,
    // has all bits set and would pass for a sink if it weren't caught first. Taking the section's
    // flag off leaves the index within that section.
    auto child = [&](u32 id) {
        if (id == 0xFFFFFFFF)
            return true;
        if (id & FIRST_SINK_NODE_INDEX)
            return id - FIRST_SINK_NODE_INDEX < s.sinks.size();
        if (id & FIRST_Y_NODE_INDEX)
            return id - FIRST_Y_NODE_INDEX < s.yNodes.size() / 3;
        return id < s.xNodes.size() / 4;
    };
    // An x node is two vertex indices, then two children.
    for (size_t i = 0; i < s.xNodes.size(); i += 4) {
        EXPECT_LT(s.xNodes[i], vertices);
        EXPECT_LT(s.xNodes[i + 1], vertices);
        EXPECT_TRUE(child(s.xNodes[i + 2]) && child(s.xNodes[i + 3]));
    }
    // A y node is one vertex index, then two children.
    for (size_t i = 0; i < s.yNodes.size(); i += 3) {
        EXPECT_LT(s.yNodes[i], vertices);
        EXPECT_TRUE(child(s.yNodes[i + 1]) && child(s.yNodes[i + 2]));
    }
    for (u32 t : s.sinks)
        EXPECT_LT(t, traps);
    for (u32 t : s.portalTraps)
        EXPECT_LT(t, traps);
    // The count is cast to signed so that -1, no neighbour, passes; compared unsigned it would be
    // a huge index.
    for (const StoredTrap& t : s.traps)
        for (i32 n : {t.above[0], t.above[1], t.below[0], t.below[1]})
            EXPECT_LT(n, (i32)traps);
}

TEST(PathBuildWriter, OneRoomWritesItsCountsAndBounds) {
    std::vector<PathSegment> walls;
    BuildRing(BuildRect(0, 0, 300, 200), &walls);
    // Two seeds in one room: both are stored, but the room is still a single trapezoid.
    BuiltMap m(walls, {{150, 100, 0}, {10, 10, 0}});
    const StoredMap s = WriteAndRead(&m.builder);
    ASSERT_EQ(s.traps.size(), 1u);
    ExpectStoredIndicesInRange(s);
    EXPECT_EQ(s.header[0], 2u);
    EXPECT_EQ(s.header[1], 4u);
    EXPECT_EQ(s.header[2], 1u);
    EXPECT_EQ(s.header[5], 1u);
    EXPECT_EQ(s.seeds, (std::vector<float>{150, 100, 10, 10}));
    const StoredTrap& t = s.traps[0];
    // The room has no neighbour above or below.
    EXPECT_EQ(t.above[0], -1);
    EXPECT_EQ(t.below[0], -1);
    EXPECT_EQ(t.top, 200.0f);
    EXPECT_EQ(t.bottom, 0.0f);
    EXPECT_EQ(t.leftTop, 0.0f);
    EXPECT_EQ(t.rightBottom, 300.0f);
}

TEST(PathBuildWriter, MazeIndicesStayInTheirSections) {
    Maze maze(20);
    BuiltMap m(maze.walls, maze.seeds);
    ASSERT_FALSE(m.builder.Failed());
    const StoredMap s = WriteAndRead(&m.builder);
    // Asked again after writing, because Write works on the builder too and a failure there would
    // otherwise go unseen.
    EXPECT_FALSE(m.builder.Failed());
    // One sink for each trapezoid, so none is stored twice or left out of the search.
    EXPECT_EQ(s.sinks.size(), s.traps.size());
    ExpectStoredIndicesInRange(s);
}

}  // namespace

namespace {

// Ground: a room whose right wall (x 200, y 0..300) is portal 1 to map 1.
// Map 1: a deck whose left wall (x 200, y deckBottom..deckTop) is portal 1
// back to the ground.
struct PropPortal {
    // Shared by both builds, which is how the deck's portal gets matched to the ground's.
    PathPortalEdgeTable edges;
    StoredMap ground, deck;
    PropPortal(double deckBottom, double deckTop) {
        std::vector<PathSegment> g;
        BuildRing(BuildRect(0, 0, 200, 300), &g);
        // Both ends at x 200 pick out just the right wall. The portal number is an index into the
        // map's own portal list, so the deck's wall below is 0 too.
        for (PathSegment& w : g)
            if (w.startX == 200 && w.endX == 200)
                w.portal = 0;
        // The ground goes first, so its stretch of 0 to 300 is known when the deck's portal is
        // cut. The two records mirror each other: map 0 to 1 and map 1 to 0, with the same id.
        BuiltMap mg(g, {{100, 150, 0}}, {{0, 1, 1, 0}}, 0, &edges);
        EXPECT_FALSE(mg.builder.Failed());
        ground = WriteAndRead(&mg.builder);
        std::vector<PathSegment> d;
        BuildRing(BuildRect(200, deckBottom, 400, deckTop), &d, 1);
        for (PathSegment& w : d)
            if (w.startX == 200 && w.endX == 200)
                w.portal = 0;
        BuiltMap md(d, {{300, (deckBottom + deckTop) / 2, 1}}, {{1, 0, 1, 0}}, 1, &edges);
        EXPECT_FALSE(md.builder.Failed());
        deck = WriteAndRead(&md.builder);
    }
};

TEST(PathBuildPortal, PropPortalIsCutToTheSharedHeight) {
    // The ground spans 0 to 300 and the deck 100 to 500, so they share 100 to 300.
    PropPortal p(100, 500);
    ASSERT_EQ(p.ground.portals.size(), 1u);
    ASSERT_EQ(p.deck.portals.size(), 1u);
    // The run (zero-height ends included) spans only the shared stretch.
    const StoredPortal& portal = p.deck.portals[0];
    ASSERT_GE(portal.count, 1u);
    // A portal names its trapezoids as a run in portalTraps, from first on, topmost first.
    const StoredTrap& first = p.deck.traps[p.deck.portalTraps[portal.first]];
    const StoredTrap& last = p.deck.traps[p.deck.portalTraps[portal.first + portal.count - 1]];
    EXPECT_EQ(first.top, 300.0f);
    EXPECT_EQ(last.bottom, 100.0f);
    EXPECT_EQ(first.portalLeft, 0);
    // Above the ground's stretch the deck's wall is a wall again.
    u32 walled = 0;
    // Looks for the one plain strip from 300 up to the deck's top at 500.
    for (const StoredTrap& w : p.deck.traps)
        walled += w.portalLeft == -1 && w.bottom >= 300.0f && w.top == 500.0f;
    EXPECT_EQ(walled, 1u);
}

TEST(PathBuildPortal, PropPortalBesideTheGroundsStretchIsNoPortal) {
    // The deck starts at 400, above the ground's end at 300. Its portal record stays in the list
    // with an empty run, and its wall is a plain wall in the trapezoids.
    PropPortal p(400, 600);
    ASSERT_EQ(p.deck.portals.size(), 1u);
    EXPECT_EQ(p.deck.portals[0].count, 0u);
    EXPECT_EQ(p.deck.portals[0].first, 0u);
    for (const StoredTrap& t : p.deck.traps)
        EXPECT_EQ(t.portalLeft, -1);
}

// A room split by a portal wall x 100; seeds on both sides.
std::vector<PathSegment> SplitRoom() {
    std::vector<PathSegment> walls;
    BuildRing(BuildRect(0, 0, 200, 200), &walls);
    // Runs the full height and is portal 0 of map 0.
    walls.push_back(BuildWall(100, 200, 100, 0, 0, 0));
    return walls;
}

TEST(PathBuildPortal, PortalInsideOneMapBecomesTwoHalves) {
    const struct {
        u8 sides;
        // Both halves keep the closed bits of the source. When just one side is closed, 4 is added
        // to one half: the larger-x one for bit 1, the smaller-x one for bit 2. With neither or
        // both closed, no half gets it.
        u8 leftHalf, rightHalf;  // flags of the halves on the smaller-x and larger-x side
    } cases[] = {{0, 0, 0}, {1, 1, 1 | 4}, {2, 2 | 4, 2}, {3, 3, 3}};
    for (const auto& c : cases) {
        // The target is the portal's own map, which is what allows ground on both sides of the
        // wall.
        BuiltMap m(SplitRoom(), {{50, 100, 0}, {150, 100, 0}}, {{0, 0, 5, c.sides}});
        ASSERT_FALSE(m.builder.Failed());
        const StoredMap s = WriteAndRead(&m.builder);
        ASSERT_EQ(s.portals.size(), 2u);
        for (const StoredPortal& p : s.portals) {
            EXPECT_EQ(p.target, 0);
            EXPECT_EQ(p.id, 5);
            ASSERT_GE(p.count, 1u);
        }
        // The first keeps the trapezoids left of the wall, the copy those right of it.
        const StoredTrap& left = s.traps[s.portalTraps[s.portals[0].first]];
        const StoredTrap& right = s.traps[s.portalTraps[s.portals[1].first]];
        EXPECT_EQ(left.rightTop, 100.0f);
        // The wall's two faces name different records: 0 from the left, and 1, the copy, from the
        // right.
        EXPECT_EQ(left.portalRight, 0);
        EXPECT_EQ(right.leftTop, 100.0f);
        EXPECT_EQ(right.portalLeft, 1);
        EXPECT_EQ(s.portals[0].flags, c.leftHalf) << (int)c.sides;
        EXPECT_EQ(s.portals[1].flags, c.rightHalf) << (int)c.sides;
    }
}

TEST(PathBuildPortal, PortalToAnotherMapWithGroundOnBothSidesFails) {
    // Must come before the map, since BuiltMap does its work in the constructor.
    SvcLogCapture log;
    BuiltMap m(SplitRoom(), {{50, 100, 0}, {150, 100, 0}}, {{0, 1, 5, 0}});
    EXPECT_TRUE(m.builder.Failed());
    EXPECT_EQ(log.Count(u"Failure: Dual-sided portal singleton at (", 2), 1u);
    // One side only: fine.
    BuiltMap one(SplitRoom(), {{50, 100, 0}}, {{0, 1, 5, 0}});
    EXPECT_FALSE(one.builder.Failed());
}

TEST(PathBuildPortal, RunStopsAtTheFirstGap) {
    // Portal wall x 100 from 300 down to 0; a notch cuts the ground beside it
    // between y 100 and 200, leaving two stretches on the right.
    std::vector<PathSegment> walls;
    BuildRing({{100, 0}, {300, 0}, {300, 300}, {100, 300}}, &walls);
    // Marks the portal before the notch is added. The notch has its own wall on x 100, which has
    // to stay plain.
    for (PathSegment& w : walls)
        if (w.startX == 100 && w.endX == 100)
            w.portal = 0;
    BuildRing({{100, 100}, {200, 100}, {200, 200}, {100, 200}}, &walls);
    BuiltMap m(walls, {{250, 50, 0}, {250, 250, 0}}, {{0, 1, 3, 0}});
    ASSERT_FALSE(m.builder.Failed());
    const StoredMap s = WriteAndRead(&m.builder);
    ASSERT_EQ(s.portals.size(), 1u);
    ASSERT_GE(s.portals[0].count, 1u);
    // Topmost first, and nothing below the gap.
    float bottom = 300;
    for (u32 i = 0; i < s.portals[0].count; ++i) {
        const StoredTrap& t = s.traps[s.portalTraps[s.portals[0].first + i]];
        EXPECT_EQ(t.top, bottom);
        bottom = t.bottom;
    }
    EXPECT_EQ(bottom, 200.0f);
}

}  // namespace

#include "Engine/Map/Terrain/Terrain.h"
#include "Fakes/FakeTerrain.h"

namespace {

// The arguments come in another order than the struct's fields: flags stand before the map here,
// after it there.
CollisionPoint Point(float x, float y, u32 flags = 0, i32 map = 0, i16 id = 0, i16 target = 0) {
    return {x, y, 0, map, flags, id, target};
}

TEST(PathBuildSources, CollisionChainsBecomeWalls) {
    enum : u32 { P = COLLISION_POINT_PORTAL, L = COLLISION_POINT_CLOSED_LEFT, R = COLLISION_POINT_CLOSED_RIGHT };
    const struct {
        const char* name;
        CollisionPoint a, b;
        PathSegment wall;
        // Walls are stored upper end first. A chain that runs up is turned round, so its left
        // becomes its right: a closed left gives 1 going down but 2 going up.
        u8 sides;  // of the portal record, 0xFF for none
    } cases[] = {
        {"down", Point(0, 100, P | L), Point(0, 0, 2), {0, 100, 0, 0, 0, -100, 0, 0}, 1},
        {"up swaps sides", Point(0, 0, P | L), Point(0, 100, 2), {0, 100, 0, 0, 0, -100, 0, 0}, 2},
        {"up, other bit", Point(0, 0, P | R), Point(0, 100, 2), {0, 100, 0, 0, 0, -100, 0, 0}, 1},
        {"flat runs to smaller x", Point(0, 5), Point(10, 5, 2), {10, 5, 0, 5, -10, 0, 0, -1}, 0xFF},
        {"map index", Point(1, 2, 0, 3), Point(4, 5, 2, 3), {4, 5, 1, 2, -3, -3, 3, -1}, 0xFF},
    };
    for (const auto& c : cases) {
        PathBuildSources out;
        const CollisionPoint chain[2] = {c.a, c.b};
        PathSplitCollisionPoints(2, chain, &out);
        ASSERT_EQ(out.segments.Count(), 1u) << c.name;
        const PathSegment& s = out.segments[0];
        // Compared as one list, so a failure prints all six numbers.
        EXPECT_EQ(std::vector<double>({s.startX, s.startY, s.endX, s.endY, s.vectorX, s.vectorY}),
                  std::vector<double>({c.wall.startX, c.wall.startY, c.wall.endX, c.wall.endY, c.wall.vectorX,
                                       c.wall.vectorY}))
            << c.name;
        EXPECT_EQ(s.map, c.wall.map) << c.name;
        EXPECT_EQ(s.portal, c.wall.portal) << c.name;
        if (c.sides != 0xFF) {
            ASSERT_EQ(out.portals.Count(), 1u) << c.name;
            EXPECT_EQ(out.portals[0].closedSides, c.sides) << c.name;
        }
    }
}

TEST(PathBuildSources, PortalIndicesCountFromTheirMapsFirstPortal) {
    SvcLogCapture log;
    // The first three points give two walls, the first of them a portal, and the end mark keeps
    // the third from joining the next. The seed gives no wall. The two points at (3, 4) coincide,
    // so that wall is logged and dropped, and the next one, to (9, 9), is map 1's portal. The last
    // point has nothing to join. That leaves three walls.
    const CollisionPoint points[] = {
        Point(0, 0, COLLISION_POINT_PORTAL, 0, 1, 1), Point(0, 100), Point(50, 100, COLLISION_POINT_CHAIN_END),
        Point(7, 7, COLLISION_POINT_SEED, 1),
        Point(3, 4, 0, 1),  // degenerate to the next
        Point(3, 4, COLLISION_POINT_PORTAL, 1, 1, 0), Point(9, 9, COLLISION_POINT_CHAIN_END, 1),
        Point(20, 20, 0, 1),  // a chain's last record without an end mark
    };
    PathBuildSources out;
    PathSplitCollisionPoints(sizeof(points) / sizeof(points[0]), points, &out);
    ASSERT_EQ(out.segments.Count(), 3u);
    EXPECT_EQ(out.segments[0].portal, 0);
    EXPECT_EQ(out.segments[1].portal, -1);
    EXPECT_EQ(out.segments[2].map, 1);
    // The second record in the shared list, but the first of map 1, hence 0.
    EXPECT_EQ(out.segments[2].portal, 0);
    ASSERT_EQ(out.portals.Count(), 2u);
    EXPECT_EQ(out.portals[1].map, 1);
    EXPECT_EQ(out.portals[1].targetMap, 0);
    ASSERT_EQ(out.seeds.Count(), 1u);
    EXPECT_EQ(out.seeds[0].map, 1);
    EXPECT_EQ(log.Count(u"Degenerate pathing segment at (3, 4)", 0), 1u);
}

struct FakeGround {
    const MathRect rect = {0, 0, 3072, 3072};
    Terrain* terrain;
    const float origin[2] = {0, 3072};
    FakeGround() {
        // The fake terrain is global, so this clears what an earlier test set. It also means a
        // test must set its own altitude after creating a FakeGround.
        FakeTerrainGet() = {};
        terrain = TrnCreateEmpty(&rect, 0);
    }
    ~FakeGround() { TrnDestroy(terrain); }
    bool Gather(u32 count, const float (*starts)[2], PathBuildSources* out, u32 version = 3) {
        return PathBuildGatherSources(version, origin, 0, count, starts, terrain, nullptr, nullptr, nullptr, out);
    }
};

TEST(PathBuildSources, FlatGroundIsTheMapsRect) {
    FakeGround g;
    const float starts[2][2] = {{1000.6f, 1001.0f}, {1502.0f, 2047.4f}};
    PathBuildSources out;
    ASSERT_TRUE(g.Gather(2, starts, &out));
    // At least four, as a side may come in several pieces; the checks below look at the extent
    // instead.
    ASSERT_GE(out.segments.Count(), 4u);
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const PathSegment& s : out.segments) {
        EXPECT_EQ(s.map, 0);
        EXPECT_EQ(s.portal, -1);
        // Upper end first, and flat walls towards smaller x, as BuildWall orders them.
        EXPECT_TRUE(s.vectorY < 0 || (s.vectorY == 0 && s.vectorX < 0));
        for (double x : {s.startX, s.endX})
            x0 = std::min(x0, x), x1 = std::max(x1, x);
        for (double y : {s.startY, s.endY})
            y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    EXPECT_EQ(std::vector<double>({x0, y0, x1, y1}), std::vector<double>({0, 0, 3072, 3072}));
    // Seeds snapped to multiples of 4.
    ASSERT_EQ(out.seeds.Count(), 2u);
    // The snap goes down, not to the nearest: 1000.6 and 1001 both give 1000, and 2047.4 gives
    // 2044, though 2048 is closer.
    EXPECT_EQ(out.seeds[0].x, 1000);
    EXPECT_EQ(out.seeds[0].y, 1000);
    EXPECT_EQ(out.seeds[1].x, 1500);
    EXPECT_EQ(out.seeds[1].y, 2044);
    // The whole rect builds as one map.
    TGrowArray<u8> bytes;
    EXPECT_TRUE(PathBuildMaps(MAP_STAGE_BLOAT, 0, &out, nullptr, &bytes));
}

TEST(PathBuildSources, StartPointOutOfRangeFails) {
    FakeGround g;
    for (float v : {131071.0f, -131071.0f, 1e30f}) {
        // A new capture for each value, so the count of 1 belongs to this round alone.
        SvcLogCapture log;
        // The first start is valid, so one bad point among good ones must be enough to fail.
        const float starts[2][2] = {{100, 100}, {100, v}};
        PathBuildSources out;
        EXPECT_FALSE(g.Gather(2, starts, &out)) << v;
        EXPECT_EQ(log.Count(u"outside the path map's range", 2), 1u) << v;
    }
}

TEST(PathBuildSources, NoWalkableStartFailsTheGround) {
    FakeGround g;
    // Sunken ground everywhere: blocked.
    FakeTerrainGet().altitude = [](float, float) { return 100.0f; };
    SvcLogCapture log;
    const float starts[1][2] = {{1000, 1000}};
    PathBuildSources out;
    EXPECT_FALSE(g.Gather(1, starts, &out));
    EXPECT_EQ(log.Count(u"Failed to build path map for map index 0", 2), 1u);
}

}  // namespace

namespace {

// The ground maze with a deck (map 1) joined to it by a portal.
PathBuildSources MazeWithDeck() {
    PathBuildSources src;
    // 12 walls each way make the size 1300. The deck covers x 1300 to 1800 and y 200 to 900, so it
    // meets only part of the ground's portal wall.
    Maze maze(12);
    for (PathSegment& w : maze.walls)
        src.segments.Add(w);
    for (const PathSeedPoint& s : maze.seeds)
        src.seeds.Add(s);
    // The maze's right outer wall (x = size) is the ground's portal 2 to map 1.
    for (PathSegment& w : src.segments)
        if (w.startX == maze.size && w.endX == maze.size)
            w.portal = 0;
    src.portals.Add({0, 1, 2, 0});
    std::vector<PathSegment> deck;
    BuildRing(BuildRect(maze.size, 200, maze.size + 500, 900), &deck, 1);
    for (PathSegment& w : deck) {
        if (w.startX == maze.size && w.endX == maze.size)
            w.portal = 0;
        src.segments.Add(w);
    }
    // Mirrors the ground's record with the same id, 2. It is second in the list but the first of
    // map 1, so the deck's wall uses index 0.
    src.portals.Add({1, 0, 2, 0});
    // Added last: the failure test takes the deck's only seed away by shortening the list by one.
    src.seeds.Add({maze.size + 250, 500, 1});
    src.propMapTable.Add(0);
    src.propMapTable.Add(4);
    return src;
}

// The bytes open with the number of maps. Tests that read the maps themselves skip these four
// bytes first.
u32 StoredMapCount(const TGrowArray<u8>& bytes) {
    MsReader in(bytes.Ptr(), bytes.Count());
    return in.U32();
}

TEST(PathBuildMaps, BuildingTwiceGivesTheSameBytes) {
    const PathBuildSources src = MazeWithDeck();
    TGrowArray<u8> first, second;
    ASSERT_TRUE(PathBuildMaps(MAP_STAGE_BLOAT, 2, &src, nullptr, &first));
    ASSERT_TRUE(PathBuildMaps(MAP_STAGE_BLOAT, 2, &src, nullptr, &second));
    // Stops on different lengths, so the memcmp stays inside both buffers.
    ASSERT_EQ(first.Count(), second.Count());
    EXPECT_EQ(std::memcmp(first.Ptr(), second.Ptr(), first.Count()), 0);
    EXPECT_EQ(StoredMapCount(first), 2u);
    // Both maps read back whole, and the deck's portal is cut to the maze's wall.
    const u8* at = first.Ptr() + 4;
    StoredMap ground, deck;
    ASSERT_TRUE(ReadStoredMap(&at, first.Ptr() + first.Count(), &ground));
    ASSERT_TRUE(ReadStoredMap(&at, first.Ptr() + first.Count(), &deck));
    EXPECT_EQ(at, first.Ptr() + first.Count());
    ExpectStoredIndicesInRange(ground);
    ExpectStoredIndicesInRange(deck);
    ASSERT_EQ(deck.portals.size(), 1u);
    EXPECT_GE(deck.portals[0].count, 1u);
}

TEST(PathBuildMaps, FailuresNameTheirMapAndKeepTheCount) {
    const struct {
        const char* name;
        std::function<void(PathBuildSources*)> change;
        u32 expected;
        const char16_t* line;
        // The count stored in the bytes even though the build fails: 1 when the deck fails after
        // the ground was written, 0 when the ground itself fails, 2 when both maps are good but
        // three were expected.
        u32 written;
    } cases[] = {
        {"deck without seed", [](PathBuildSources* s) { s->seeds.Shrink(s->seeds.Count() - 1); }, 2,
         u"Failed to build path map for map index 1", 1},
        {"seed outside the walls",
         [](PathBuildSources* s) {
             // Without the ground's portal, so that only the open bounds fail.
             for (PathSegment& w : s->segments)
                 if (w.map == 0)
                     w.portal = -1;
             // Copied out before the list is emptied, then put back as the only record, so the
             // deck's index 0 still finds it.
             const PathPortalSource deck = s->portals[1];
             s->portals.SetCount(0);
             s->portals.Add(deck);
             // The walls begin at x 0, so this seed has no wall to its left.
             s->seeds[0].x = -50;
         },
         2,
         u"Failure: Infinite trapezoid bounds", 0},
        {"more props than maps", [](PathBuildSources*) {}, 3, u"pathing maps were built", 2},
    };
    for (const auto& c : cases) {
        PathBuildSources src = MazeWithDeck();
        c.change(&src);
        // Created after the sources are made, so it hears just this case's build.
        SvcLogCapture log;
        TGrowArray<u8> bytes;
        EXPECT_FALSE(PathBuildMaps(MAP_STAGE_BLOAT, c.expected, &src, nullptr, &bytes)) << c.name;
        EXPECT_EQ(log.Count(c.line, 2), 1u) << c.name;
        EXPECT_EQ(StoredMapCount(bytes), c.written) << c.name;
    }
}

}  // namespace

namespace {

// Chains on a coarse lattice: shared corners, collinear overlaps, repeated
// points and walls through corners everywhere, plus a few points off any
// map. The build still succeeds and its maps read back whole.
TEST(PathBuildMaps, DegenerateChainsNeverBreakTheBuild) {
    std::mt19937 rng(3);
    // One of these replaces x in about one point in a hundred.
    const float odd[] = {std::nanf(""), INFINITY, -INFINITY, 3e38f};
    for (int round = 0; round < 300; ++round) {
        std::vector<CollisionPoint> points;
        const int n = 4 + (int)(rng() % 40);
        for (int i = 0; i < n; ++i) {
            // One of 81 places, 0 to 400 in steps of 50, so with up to 43 points coincidences are
            // common.
            CollisionPoint p = Point((float)(rng() % 9) * 50, (float)(rng() % 9) * 50);
            // Out of 100, 8 end a chain, 4 are seeds, 4 start a portal and 1 gets an odd x; the
            // rest are plain points.
            const u32 roll = rng() % 100;
            if (roll < 8)
                p.flags |= COLLISION_POINT_CHAIN_END;
            else if (roll < 12)
                p.flags |= COLLISION_POINT_SEED;
            else if (roll < 16) {
                p.flags |= COLLISION_POINT_PORTAL | (rng() % 2 ? (u32)COLLISION_POINT_CLOSED_LEFT : 0u);
                // Just three ids, so portals often share one. Map and target are both 0, so each
                // portal leads back into its own map.
                p.portalId = (i16)(rng() % 3);
            }
            else if (roll < 17)
                p.x = odd[rng() % 4];
            points.push_back(p);
        }
        PathBuildSources src;
        // The square stands 100 outside the lattice, and the seed at (-75, -75) lies in the rim
        // between them. So there is always some ground to keep, whatever the random chains close
        // off.
        const std::vector<BuildPoint> outer = BuildRect(-100, -100, 500, 500);
        for (size_t i = 0; i < outer.size(); ++i)
            src.segments.Add(BuildWall(outer[i].x, outer[i].y, outer[(i + 1) % 4].x, outer[(i + 1) % 4].y));
        src.seeds.Add({-75, -75, 0});
        // Adds to the walls and the seed already in src.
        PathSplitCollisionPoints((u32)points.size(), points.data(), &src);
        TGrowArray<u8> bytes;
        ASSERT_TRUE(PathBuildMaps(MAP_STAGE_BLOAT, 0, &src, nullptr, &bytes)) << round;
        const u8* at = bytes.Ptr() + 4;
        StoredMap m;
        ASSERT_TRUE(ReadStoredMap(&at, bytes.Ptr() + bytes.Count(), &m)) << round;
        ExpectStoredIndicesInRange(m);
    }
}

}  // namespace

namespace {

// Walls that meet, nearly meet or nearly line up, as editors and the
// tracer's crossings give them: each once made the threading lose its way.
TEST(PathBuildMap, NearCoincidencesBuild) {
    const struct {
        const char* name;
        std::vector<PathSegment> walls;
    } cases[] = {
        {"crossing a hair below another wall's end",
         {BuildWall(24.54, 358, 382.4, 168.89), BuildWall(278.63, 210.91, 28.91, 156.87),
          BuildWall(322.6, 379.59, 283.36, 43.64)}},
        {"shared end across a key boundary",
         {BuildWall(319.75, 349.13, 97.4, 185.71), BuildWall(7.88, 241.06, 97.4, 185.71)}},
        {"three walls nearly through one point",
         {BuildWall(197, 292.49, 161.42, 104.15), BuildWall(367.92, 354.59, 138.99, 156.24),
          BuildWall(225.08, 212.93, 148.74, 175.56)}},
        {"diagonals crossing a flat wall",
         {BuildWall(1284, 384, -516, 384), BuildWall(1486, 1523, 100, 137), BuildWall(-1436, 1399, -50, 13)}},
        {"grazing another wall's end",
         {BuildWall(313.64, 355.66, 128.06, 78.04), BuildWall(373.99, 217.45, 80.26, 50.94)}},
    };
    for (const auto& c : cases) {
        std::vector<PathSegment> walls;
        BuildRing(BuildRect(-2000, -2000, 2000, 2000), &walls);
        walls.insert(walls.end(), c.walls.begin(), c.walls.end());
        std::vector<PathSeedPoint> seeds;
        // Spreads 50 seeds over about -95 to 498 each way. 7 and 50 share no factor, so i * 7
        // modulo 50 takes each value once and the seeds scatter instead of lining up.
        for (int i = 0; i < 50; ++i)
            seeds.push_back({-95.0 + 12.1 * i, -95.0 + 11.7 * ((i * 7) % 50), 0});
        BuiltMap m(walls, seeds);
        ASSERT_FALSE(m.builder.Failed()) << c.name;
        ExpectLinked(m.builder);
        for (const PathSeedPoint& s : seeds) {
            const PathBuildTrap* t = m.builder.Locate(s.x, s.y);
            ASSERT_TRUE(t) << c.name;
            EXPECT_TRUE(TrapHolds(t, s.x, s.y)) << c.name;
        }
        // The sections are checked inside the call, so its result isn't needed; the line after
        // asks whether writing failed.
        WriteAndRead(&m.builder);
        EXPECT_FALSE(m.builder.Failed()) << c.name;
    }
}

}  // namespace

namespace {

// A portal wall with short walls ending on it every 2 units: its run would
// pass the stored 1024 trapezoids, and the map fails instead.
TEST(PathBuildPortal, OverlongRunFailsTheMap) {
    // The stubs cut the portal's side into stubs + 1 stretches: 401 fits in the stored run, 1101
    // doesn't.
    for (u32 stubs : {400u, 1100u}) {
        std::vector<PathSegment> walls;
        BuildRing(BuildRect(0, 0, 100, 2 * stubs + 2), &walls);
        for (PathSegment& w : walls)
            if (w.startX == 0 && w.endX == 0)
                w.portal = 0;
        // Each stub is 10 long in a room 100 wide. The strips stay joined on the right, and the
        // one seed reaches them all.
        for (u32 i = 1; i <= stubs; ++i)
            walls.push_back(BuildWall(0, 2.0 * i, 10, 2.0 * i));
        SvcLogCapture log;
        BuiltMap m(walls, {{50, 1, 0}}, {{0, 1, 4, 0}});
        EXPECT_EQ(m.builder.Failed(), stubs > 1000) << stubs;
        EXPECT_EQ(log.Count(u"runs along", 2), stubs > 1000 ? 1u : 0u) << stubs;
    }
}

}  // namespace

namespace {

// Chains of many points crossing one another, as a collision chunk may hold
// them: rows of points at one height, then columns, inside a closed ring.
std::vector<PathSegment> CrossingChains(u32 chains, u32 points) {
    std::vector<PathSegment> walls;
    // With 8 chains of 9 points the span is 320 and the gap 320 / 5 = 64, which puts the chains at
    // 67, 131, 195 and 259 each way.
    const double span = 40.0 * (points - 1), gap = span / (chains / 2 + 1);
    BuildRing(BuildRect(-100, -100, span + 100, span + 100), &walls);
    for (u32 c = 0; c < chains; ++c) {
        // Chains come in pairs, even ones flat and odd ones upright, and a pair shares its offset.
        const double at = gap * (c / 2 + 1) + 3;
        // A chain of n points gives n - 1 walls, each 40 long.
        for (u32 i = 0; i + 1 < points; ++i) {
            const double a = 40.0 * i, b = 40.0 * (i + 1);
            walls.push_back(c % 2 ? BuildWall(at, a, at, b) : BuildWall(a, at, b, at));
        }
    }
    return walls;
}

struct CrossingBuild {
    std::vector<u8> bytes;
    u64 steps = 0;
    u32 subsegments = 0;
};

// Drives the builder directly instead of through BuiltMap, because LocateFromRoot has to be set
// before Start inserts the walls. Failure is checked once, after writing.
CrossingBuild BuildCrossing(u32 chains, u32 points, bool fromRoot) {
    const std::vector<PathSegment> walls = CrossingChains(chains, points);
    PathPortalEdgeTable edges;
    PathMapBuilder b(0, &edges);
    b.LocateFromRoot(fromRoot);
    b.Start(walls.data(), (u32)walls.size(), nullptr);
    // In the rim between the ring at -100 and the chains, which start at 0.
    const PathSeedPoint seed = {-50, -50, 0};
    b.Clean(&seed, 1, nullptr);
    b.ResolvePortals(nullptr, 0, nullptr);
    TGrowArray<u8> out;
    b.Write(MAP_STAGE_BLOAT, &out);
    EXPECT_FALSE(b.Failed());
    return {std::vector<u8>(out.begin(), out.end()), b.InsertLocateSteps(), b.SubsegmentCount()};
}

// Walls inserted in order make the point-location graph deep; locating the
// walls' ends from cells of the map keeps the work per wall flat as the
// chunk grows, and the map written is the one located from the root.
TEST(PathBuildMap, CrossingChainsLocateInFlatWork) {
    const struct {
        u32 chains, points;
    } cases[] = {{8, 9}, {16, 17}, {32, 33}, {64, 65}};
    for (const auto& c : cases) {
        const CrossingBuild cells = BuildCrossing(c.chains, c.points, false);
        const CrossingBuild root = BuildCrossing(c.chains, c.points, true);
        // How the ends are located may change the work but not one byte of the map.
        EXPECT_EQ(cells.bytes, root.bytes) << c.chains;
        // From the root the work per wall grows with the chains (about 265
        // nodes a wall at 64 chains); from the cells it stays near 12.
        EXPECT_LE(cells.steps, 24u * cells.subsegments) << c.chains;
        // With fewer chains the graph isn't yet deep enough to hold the root to this bound. It
        // shows that the large cases really are slow from the root, so the limit above means
        // something.
        if (c.chains >= 32) {
            EXPECT_GE(root.steps, 100u * root.subsegments) << c.chains;
        }
    }
}

}  // namespace
