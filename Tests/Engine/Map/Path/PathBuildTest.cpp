#include <gtest/gtest.h>

#include <cstring>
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
    EXPECT_EQ(m.builder.TrapCount(), 1u);
    EXPECT_DOUBLE_EQ(TotalArea(m.builder), 300.0 * 200.0);
}

}  // namespace

namespace {

bool InRing(const std::vector<BuildPoint>& r, double x, double y) {
    bool in = false;
    for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++)
        if ((r[i].y > y) != (r[j].y > y) && x < (r[j].x - r[i].x) * (y - r[i].y) / (r[j].y - r[i].y) + r[i].x)
            in = !in;
    return in;
}

// Star-shaped rooms with integer corners, some at shared heights.
TEST(PathBuildMap, RandomRoomsMatchTheirPolygons) {
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        const int n = 3 + (int)(rng() % 20);
        std::vector<BuildPoint> ring;
        for (int i = 0; i < n; ++i) {
            const double a = 6.283185307179586 * (i + 0.5) / n;
            const double r = 200 + (double)(rng() % 800);
            ring.push_back({std::round(1000 + r * std::cos(a)), std::round(1000 + r * std::sin(a))});
        }
        std::vector<PathSegment> walls;
        BuildRing(ring, &walls);
        BuiltMap m(walls, {{1000, 1000, 0}});
        ASSERT_FALSE(m.builder.Failed()) << "round " << round;
        ExpectLinked(m.builder);
        EXPECT_NEAR(TotalArea(m.builder), RingArea(ring), 1e-6 * RingArea(ring)) << "round " << round;
        for (int k = 0; k < 200; ++k) {
            const double x = (double)(rng() % 200000) / 100.0, y = (double)(rng() % 200000) / 100.0;
            EXPECT_EQ(m.builder.Locate(x, y) != nullptr, InRing(ring, x, y)) << "round " << round << " " << x << " " << y;
        }
    }
}

}  // namespace
