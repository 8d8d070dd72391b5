// The altitude, move and path queries on the scripted engine: the integer
// arithmetic of a move that meets walls, and what a path passes on.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "Base/Services/SvcTestLog.h"
#include "Engine/Map/PathEngine/PathEngine.h"
#include "Fakes/FakePathEngine.h"

namespace {

using Points = std::vector<std::pair<float, float>>;

// Every test starts with a reset fake engine and one object that holds a mesh, and ends with a
// count of what the engine still has alive, so a query that forgets to release a shape, collision
// context or path fails its test even when its result is right.
class PeQuery : public ::testing::Test {
protected:
    void SetUp() override {
        FakePathEngineReset();
        // Set after the reset, which would otherwise undo it, and before the object is created,
        // since creation is what looks for the engine.
        FakePathEngineGet().present = true;
        m_pe = PeCreateFromData(4, "mesh");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use m_pe
        // unchecked.
        ASSERT_TRUE(m_pe && PeHasMesh(m_pe));
    }
    void TearDown() override {
        // The object goes first: its own mesh counts as live until then.
        PeDestroy(m_pe);
        const FakePathEngine& f = FakePathEngineGet();
        EXPECT_EQ(f.liveMeshes + f.liveShapes + f.liveCollisions + f.livePaths, 0u);
    }
    // Reduces the output to x and y for comparison, and checks on the way that plane and extra
    // came out as zero.
    static Points Written(const MapPoint* out, u32 count) {
        Points points;
        for (u32 i = 0; i < count; ++i) {
            EXPECT_EQ(out[i].plane, 0u);
            EXPECT_EQ(out[i].extra, 0u);
            points.emplace_back(out[i].x, out[i].y);
        }
        return points;
    }
    Points Move(float x, float y, float vx, float vy, u32 stopAtContact, u32 maxCount) {
        // Plane 3 and extra 7 are there to differ from the zeros Written expects: values copied
        // from the start to the output would show.
        const MapPoint from = {x, y, 3, 7};
        const float v[2] = {vx, vy};
        MapPoint out[8];
        // 99 is more than any maxCount in use, so a call that leaves count unwritten fails the
        // check below.
        u32 count = 99;
        PeMove(m_pe, &from, v, stopAtContact, maxCount, &count, out);
        EXPECT_LE(count, maxCount);
        return Written(out, count);
    }
    Points PathFind(u32 smooth, u32 maxCount) {
        const MapPoint from = {1, 2, 0, 0}, to = {300, 400, 0, 0};
        MapPoint out[8];
        u32 count = 99;
        PePathFind(m_pe, &from, &to, smooth, 0, maxCount, &count, out);
        return Written(out, count);
    }

    PeObject* m_pe = nullptr;
};

TEST_F(PeQuery, MovesWriteTheRoundedTargetOrTheContactPoints) {
    using Wall = std::array<i32, 4>;
    struct Case {
        const char* name;
        float x, y, vx, vy;
        u32 stopAtContact, maxCount;
        std::vector<Wall> walls;
        Points expected;
    };
    // Start and move are rounded apart and then added. In the first case 10.4 gives 10 and 100.5
    // gives 101, so x is 111; -20.6 gives -21 and 0.4 gives 0, so y is -21. A slide carries the
    // whole move projected on the wall, not just what was left at the contact: from (50, 50) the
    // move (100, 100) along an upright wall adds (0, 100) and ends at (50, 150).
    const Case cases[] = {
        {"a free line: one rounded target", 10.4f, -20.6f, 100.5f, 0.4f, 0, 4, {}, {{111, -21}}},
        {"halves round away from zero", -0.5f, 0.5f, -2.5f, 2.5f, 0, 4, {}, {{-4, 4}}},
        {"stop at contact: the contact only", 0, 0, 100, 0, 1, 4, {{50, -20, 50, 20}}, {{50, 0}}},
        // The exact contact (50.5, 0) truncates to the wall's far side.
        {"a truncated contact steps back off the wall", 100, 0, -100, 0, 1, 4, {{50, 20, 51, -20}}, {{51, 0}}},
        {"a wall on both legs: two contacts", 0, 0, 100, 100, 0, 4, {{50, -100, 50, 100}, {100, 120, 0, 120}},
         {{50, 50}, {50, 120}}},
        {"one wall: the contact and the slid target", 0, 0, 100, 100, 0, 4, {{50, -100, 50, 100}},
         {{50, 50}, {50, 150}}},
        // The slid target (51, -25) + (1, -30) lies on the far side: the
        // slide is nudged back by one unit in x.
        {"a slide that would cross the wall is nudged", 0, 0, 60, -30, 0, 4, {{50, -100, 53, 100}},
         {{51, -25}, {50, -54}}},
        {"maxCount 1 keeps the first contact", 0, 0, 100, 100, 0, 1, {{50, -100, 50, 100}, {100, 120, 0, 120}},
         {{50, 50}}},
        {"a wall of no length ends the move where it stands", 5, 5, 100, 0, 0, 4, {{50, 0, 50, 0}}, {{5, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine and object: the walls block queries in turn.
        PeDestroy(m_pe);
        FakePathEngineReset();
        FakePathEngineGet().present = true;
        FakePathEngineGet().walls = c.walls;
        // The new object must land in m_pe, as TearDown destroys whatever that holds.
        m_pe = PeCreateFromData(4, "mesh");
        EXPECT_EQ(Move(c.x, c.y, c.vx, c.vy, c.stopAtContact, c.maxCount), c.expected);
        // The first request is the search for the start position; at() throws if the move made no
        // request.
        EXPECT_EQ(FakePathEngineGet().requests.at(0).range, 50000);
    }
}

TEST_F(PeQuery, TheSlideAsksFromTheContactAlongTheWall) {
    FakePathEngine& f = FakePathEngineGet();
    f.walls = {{50, -100, 50, 100}, {100, 120, 0, 120}};
    // The engine puts the start elsewhere; the move starts from there.
    f.positions[{0, 0}] = {-10, 0, 4};
    // (0.3, -0.2) rounds to (0, 0), the key of the position set above. From (-10, 0) the move ends
    // at (90, 100), and it crosses x = 50 after 60 units, hence the contact at y = 60.
    Move(0.3f, -0.2f, 100, 100, 0, 4);
    // Fatal, because both entries are indexed below.
    ASSERT_EQ(f.lines.size(), 2u);
    EXPECT_EQ(f.lines[0].start.x, -10);
    EXPECT_EQ(f.lines[0].endX, 90);
    EXPECT_EQ(f.lines[0].endY, 100);
    // Contact (50, 60), then the rest of the move along the wall: (0, 100).
    EXPECT_EQ(f.lines[1].start.x, 50);
    EXPECT_EQ(f.lines[1].start.y, 60);
    EXPECT_EQ(f.lines[1].endX, 50);
    EXPECT_EQ(f.lines[1].endY, 160);
}

TEST_F(PeQuery, MovesFromNowhereOrOutOfRangeWriteNothing) {
    FakePathEngine& f = FakePathEngineGet();
    // 3e9 is past the largest i32, 2147483647, and converting such a float or a NaN to an integer
    // is undefined in C++, so these values have to be caught before the conversion.
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float x, y, vx, vy;
        bool offMesh;
        // Only a bad move is logged; a bad start is turned away silently.
        size_t logged;
    };
    const Case cases[] = {
        {"no position near the start", 10, 10, 5, 5, true, 0},
        {"a start past the integers", 3e9f, 0, 5, 5, false, 0},
        {"a start that is not a number", NaN, 0, 5, 5, false, 0},
        {"a move past the integers", 0, 0, 3e9f, 0, false, 1},
        {"a move that is not a number", 0, 0, 0, NaN, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.offMesh = c.offMesh;
        // Emptied per case, so that the check below speaks of this move alone: no line may be
        // asked of the engine.
        f.lines.clear();
        SvcLogCapture log;
        EXPECT_TRUE(Move(c.x, c.y, c.vx, c.vy, 0, 4).empty());
        EXPECT_TRUE(f.lines.empty());
        EXPECT_EQ(log.Count(u"leaves the mesh's range", 2), c.logged);
    }
}

TEST_F(PeQuery, AltitudeIsTheNegatedHeightOfTheNearestPosition) {
    FakePathEngine& f = FakePathEngineGet();
    const MapPoint p = {10.5f, -3.5f, 0, 0};
    // Starts away from zero, so that the zero of a failed query is seen to be written.
    float altitude = 5;
    f.height = 35;
    EXPECT_TRUE(PeGetAltitude(m_pe, &p, &altitude));
    EXPECT_EQ(altitude, -35.0f);
    // The halves round away from zero here too: 10.5 to 11 and -3.5 to -4.
    EXPECT_EQ(f.requests.back().x, 11);
    EXPECT_EQ(f.requests.back().y, -4);
    // An infinite height counts as no height: the result is false with 0, not a negated infinity.
    f.height = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(PeGetAltitude(m_pe, &p, &altitude));
    EXPECT_EQ(altitude, 0.0f);
    f.height = 35;
    f.offMesh = true;
    // The failure above left 0 behind; without a new value the next check would pass on a stale
    // one.
    altitude = 5;
    EXPECT_FALSE(PeGetAltitude(m_pe, &p, &altitude));
    EXPECT_EQ(altitude, 0.0f);
}

TEST_F(PeQuery, PathsPassOnAtMostMaxCountPositions) {
    FakePathEngine& f = FakePathEngineGet();
    f.path = {{1, 2, 0}, {100, 50, 1}, {200, 300, 2}, {300, 400, 3}};
    f.smoothed = {{1, 2, 0}, {300, 400, 3}};
    struct Case {
        const char* name;
        bool smooths, hasPath, offMesh;
        u32 smooth, maxCount;
        Points expected;
        // Counts attempts to smooth, not successes: a failed attempt still counts 1 and the
        // unsmoothed path is passed on.
        size_t smoothings;
    };
    const Case cases[] = {
        {"the whole path", true, true, false, 0, 8, {{1, 2}, {100, 50}, {200, 300}, {300, 400}}, 0},
        {"maxCount cuts it", true, true, false, 0, 3, {{1, 2}, {100, 50}, {200, 300}}, 0},
        {"smoothed when asked", true, true, false, 1, 8, {{1, 2}, {300, 400}}, 1},
        {"the first path when smoothing fails", false, true, false, 1, 2, {{1, 2}, {100, 50}}, 1},
        {"no path", true, false, false, 0, 8, {}, 0},
        {"no position", true, true, true, 0, 8, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.smooths = c.smooths;
        f.hasPath = c.hasPath;
        f.offMesh = c.offMesh;
        f.smoothings.clear();
        EXPECT_EQ(PathFind(c.smooth, c.maxCount), c.expected);
        // Fatal, because the first entry is read below.
        ASSERT_EQ(f.smoothings.size(), c.smoothings);
        if (c.smoothings) {
            const PathEngineSmoothing& s = f.smoothings[0];
            EXPECT_EQ(std::vector<i32>({s.a, s.b, s.c, s.d}), std::vector<i32>({0, 0, 0, 20}));
            EXPECT_EQ(s.e, 0.3f);
            EXPECT_EQ(s.f, 0.4f);
        }
        // Holds after a failed smoothing as well as a good one: neither the found path nor its
        // smoothed form may outlive the query.
        EXPECT_EQ(f.livePaths, 0u);
    }
}

TEST_F(PeQuery, WithoutAMeshEveryQueryFindsNothing) {
    // Creation without data still gives an object, which the queries must accept and the caller
    // must destroy.
    PeObject* empty = PeCreateFromData(0, nullptr);
    const MapPoint p = {1, 1, 0, 0};
    const float v[2] = {10, 0};
    MapPoint out[2];
    u32 count = 9;
    float altitude = 4;
    EXPECT_FALSE(PeGetAltitude(empty, &p, &altitude));
    EXPECT_EQ(altitude, 0.0f);
    PeMove(empty, &p, v, 0, 2, &count, out);
    EXPECT_EQ(count, 0u);
    // Set again, so that the zero below comes from the path query and not from the move before it.
    count = 9;
    PePathFind(empty, &p, &p, 0, 0, 2, &count, out);
    EXPECT_EQ(count, 0u);
    PeDestroy(empty);
}

}  // namespace
