// The obstacle grid: cells of a rect, circles listed where they reach, the
// caps of the stored form, the reader's checks, point tests and ray queries.
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "Base/Rtl/RtlMath.h"
#include "Base/Services/SvcTestLog.h"
#include "Engine/Map/Path/Private/PathData.h"
#include "Engine/Map/Services/MsRead.h"

namespace {

constexpr float INF = __builtin_inff();

PathObstacleGrid Build(const PathRect& rect, const std::vector<PathObstaclePlacement>& placements) {
    PathObstacleGrid grid;
    PathObstacleBuild(&rect, (u32)placements.size(), placements.data(), &grid);
    return grid;
}

// The cells that list a circle at (x, y), as row * columns + column.
std::vector<u32> CellsOf(const PathObstacleGrid& grid, float x, float y) {
    std::vector<u32> cells;
    for (u32 i = 0; i < grid.cells.Count(); ++i) {
        for (u32 k = 0; k < grid.cells[i].count; ++k) {
            const PathCircle& c = grid.circles[grid.cells[i].first + k];
            if (c.x == x && c.y == y)
                cells.push_back(i);
        }
    }
    return cells;
}

TEST(PathObstacle, GridCoversTheRectInWholeCells) {
    const struct {
        PathRect rect;
        u32 columns, rows;
    } CASES[] = {{{0, 0, 1024, 2048}, 1, 2},
                 {{0, 0, 1025, 1024}, 2, 1},
                 {{-3072, -3072, 3072, 3072}, 6, 6},
                 {{0, 0, 0, 0}, 0, 0},
                 {{10, 0, 0, 10}, 0, 0},  // inverted: no grid, with a log line
                 {{0, 0, 1e30f, 10}, 0, 0}};
    for (const auto& c : CASES) {
        const PathObstacleGrid grid = Build(c.rect, {});
        EXPECT_EQ(grid.columns, c.columns);
        EXPECT_EQ(grid.rows, c.rows);
        EXPECT_EQ(grid.cells.Count(), c.columns * c.rows);
    }
}

TEST(PathObstacle, CirclesAreListedWithinTheMargin) {
    // 2 x 2 cells; rows count down from the top edge.
    const PathRect rect = {0, 0, 2048, 2048};
    const PathObstacleGrid grid = Build(rect, {{500, 1500, 10},
                                               {1000, 1500, 10},     // 100-unit margin reaches column 1
                                               {900, 1500, 10},      // 10 short of it
                                               {1024, 1024, 1},      // on the corner: all four
                                               {700, 700, 0},        // radius 0: nothing
                                               {5000, 5000, 100}}); // outside the rect
    EXPECT_EQ(CellsOf(grid, 500, 1500), (std::vector<u32>{0}));
    EXPECT_EQ(CellsOf(grid, 1000, 1500), (std::vector<u32>{0, 1}));
    EXPECT_EQ(CellsOf(grid, 900, 1500), (std::vector<u32>{0}));
    EXPECT_EQ(CellsOf(grid, 1024, 1024), (std::vector<u32>{0, 1, 2, 3}));
    EXPECT_TRUE(CellsOf(grid, 700, 700).empty());
    EXPECT_TRUE(CellsOf(grid, 5000, 5000).empty());
    EXPECT_EQ(grid.circles.Count(), 1u + 2u + 1u + 4u);
    // Each cell's circles lie together, cells in order.
    u32 next = 0;
    for (const PathObstacleCell& cell : grid.cells) {
        EXPECT_EQ(cell.first, next);
        next += cell.count;
    }
}

TEST(PathObstacle, BadPlacementsAreSkippedWithALogLine) {
    SvcLogCapture log;
    const PathObstacleGrid grid =
        Build({0, 0, 1024, 1024}, {{100, 100, -5}, {100, 100, NAN}, {NAN, 100, 5}, {200, 200, 5}});
    EXPECT_EQ(grid.circles.Count(), 1u);
    EXPECT_EQ(log.Count(u"3 placements", LOG_ERROR), 1u);
}

TEST(PathObstacle, CapsKeepTheFirstCirclesWithOneLogLine) {
    {
        // 300 circles in one cell: the first 255 stay.
        std::vector<PathObstaclePlacement> crowd;
        for (u32 i = 0; i < 300; ++i)
            crowd.push_back({500.0f + (float)i * 0.1f, 500, 1});
        SvcLogCapture log;
        const PathObstacleGrid grid = Build({0, 0, 1024, 1024}, crowd);
        ASSERT_EQ(grid.cells[0].count, 255u);
        EXPECT_EQ(grid.circles[254].x, crowd[254].x);
        EXPECT_EQ(log.Count(u"45 circle entries dropped"), 1u);
        EXPECT_EQ(log.Total(), 1u);
    }
    {
        // 300 cells of 240 circles: 65535 in all stay, the rest go.
        std::vector<PathObstaclePlacement> many;
        for (u32 c = 0; c < 300; ++c) {
            for (u32 i = 0; i < 240; ++i)
                many.push_back({1024.0f * (float)c + 400.0f + (float)i, 512, 1});
        }
        SvcLogCapture log;
        const PathObstacleGrid grid = Build({0, 0, 1024.0f * 300, 1024}, many);
        EXPECT_EQ(grid.circles.Count(), 65535u);
        EXPECT_EQ(log.Count(u"entries dropped"), 1u);
        // The stored form holds it and reads back.
        TGrowArray<u8> bytes;
        PathObstacleWrite(&grid, &bytes);
        const u8* at = bytes.Ptr();
        PathObstacleGrid read;
        ASSERT_TRUE(PathObstacleRead(&at, bytes.Term(), &read));
        EXPECT_EQ(read.circles.Count(), 65535u);
    }
}

TEST(PathObstacle, PointTestIsStrictlyInside) {
    const PathRect rect = {0, 0, 2048, 1024};
    const PathObstacleGrid grid = Build(rect, {{1000, 500, 50}});
    const struct {
        float x, y;
        bool inside;
    } CASES[] = {{1000, 500, true}, {1049, 500, true}, {1050, 500, false},   // on the rim
                 {1030, 540, false},                                         // rim: 30-40-50
                 {1030, 539, true},  {1040, 500, true},  {1100, 500, false}, // across the cell border
                 {-1, 500, false},   {0, 500, false},    {2048, 500, false}};
    for (const auto& c : CASES)
        EXPECT_EQ(PathObstacleTestPoint(&grid, &rect, c.x, c.y), c.inside) << c.x << ", " << c.y;
}

TEST(PathObstacle, ReaderRoundTripsAndRefusesBadBytes) {
    const PathRect rect = {0, 0, 2048, 2048};
    const PathObstacleGrid grid = Build(rect, {{1000, 1500, 10}, {1500, 200, 30}});
    TGrowArray<u8> bytes;
    PathObstacleWrite(&grid, &bytes);
    ASSERT_EQ(bytes.Count(), 6u + 4u * 3u + 3u * 12u);
    bytes.Add(0xAB);  // what follows is left for the caller
    {
        const u8* at = bytes.Ptr();
        PathObstacleGrid read;
        ASSERT_TRUE(PathObstacleRead(&at, bytes.Term(), &read));
        EXPECT_EQ(at, bytes.Term() - 1);
        TGrowArray<u8> again;
        PathObstacleWrite(&read, &again);
        ASSERT_EQ(again.Count(), bytes.Count() - 1);
        EXPECT_EQ(MemCmp(again.Ptr(), bytes.Ptr(), again.Count()), 0);
    }
    // Every cut short of the whole fails.
    SvcLogCapture log;
    for (u32 cut = 0; cut < bytes.Count() - 1; ++cut) {
        const u8* at = bytes.Ptr();
        PathObstacleGrid read;
        EXPECT_FALSE(PathObstacleRead(&at, bytes.Ptr() + cut, &read)) << cut;
        EXPECT_EQ(at, bytes.Ptr());
        EXPECT_EQ(read.columns, 0u);
    }
    // A cell whose circles run past the list.
    const struct {
        u32 offset;
        u8 value;
    } BAD[] = {{6 + 3 * 3, 3},      // last cell: first 2, count 3 of 3
               {6 + 1, 0x7F},       // first cell starts far out
               {4, 2}};             // circle count 2 leaves the last circle out
    for (const auto& b : BAD) {
        TGrowArray<u8> bad;
        bad.Append(bytes.Ptr(), bytes.Count());
        bad[b.offset] = b.value;
        const u8* at = bad.Ptr();
        PathObstacleGrid read;
        EXPECT_FALSE(PathObstacleRead(&at, bad.Term(), &read)) << b.offset;
    }
    EXPECT_GE(log.Count(u"outside the"), 2u);
}

struct RayWorld {
    PathStaticData data;
    PathState path;
    PathRect rect;
    explicit RayWorld(const PathRect& r, const std::vector<PathObstaclePlacement>& placements) : rect(r) {
        PathObstacleBuild(&rect, (u32)placements.size(), placements.data(), &data.obstacles);
        path.staticData = &data;
    }
    float Query(float ox, float oy, float dx, float dy, float inflate, const PathRect* limit, float center[2],
                float* radius) {
        const float origin[2] = {ox, oy};
        const float dir[2] = {dx, dy};
        return PathQueryObstacle(&path, &rect, origin, dir, inflate, limit, center, radius);
    }
};

TEST(PathObstacle, RayQueryCases) {
    RayWorld world({0, 0, 4096, 4096}, {{1000, 1000, 100}, {3000, 1000, 50}});
    const PathRect leftHalf = {0, 0, 2048, 4096};
    const PathRect farAway = {10000, 10000, 20000, 20000};
    const struct {
        float ox, oy, dx, dy, inflate;
        const PathRect* limit;
        float t, cx, cy, radius;
    } CASES[] = {
        {500, 1000, 1, 0, 0, nullptr, 400, 1000, 1000, 100},    // head on
        {500, 1000, 2, 0, 0, nullptr, 200, 1000, 1000, 100},    // t in units of dir's length
        {500, 1000, 1, 0, 50, nullptr, 350, 1000, 1000, 100},   // inflated; radius stays its own
        {1000, 1140, 0, -1, 50, nullptr, 0, 1000, 1000, 100},   // starts inside the inflated circle
        {1000, 1140, 0, 1, 50, nullptr, INF, INF, INF, 0},      // ... but moves away from it
        {500, 1000, -1, 0, 0, nullptr, INF, INF, INF, 0},       // moving away from every centre
        {500, 1000, 0, 0, 0, nullptr, INF, INF, INF, 0},        // no direction
        {500, 1200, 1, 0, 0, nullptr, INF, INF, INF, 0},        // passes by
        {1200, 1000, 1, 0, 0, nullptr, 1750, 3000, 1000, 50},   // past the first, to the second
        {1200, 1000, 1, 0, 0, &leftHalf, INF, INF, INF, 0},     // the second lies outside the limit
        {500, 1000, 1, 0, 0, &farAway, INF, INF, INF, 0},       // no cell in the limit
        {-500, 1000, 1, 0, 0, nullptr, 1400, 1000, 1000, 100},  // starts outside the map
    };
    for (const auto& c : CASES) {
        float center[2] = {-1, -1};
        float radius = -1;
        const float t = world.Query(c.ox, c.oy, c.dx, c.dy, c.inflate, c.limit, center, &radius);
        if (c.t == INF)
            EXPECT_EQ(t, INF) << c.ox << ", " << c.oy;
        else
            EXPECT_NEAR(t, c.t, 0.01f) << c.ox << ", " << c.oy;
        EXPECT_EQ(center[0], c.cx) << c.ox << ", " << c.oy;
        EXPECT_EQ(center[1], c.cy) << c.ox << ", " << c.oy;
        EXPECT_EQ(radius, c.radius) << c.ox << ", " << c.oy;
    }
}

TEST(PathObstacle, RayFindsANearerCircleInALaterCell) {
    // The big circle reaches back into the ray's first cell but is met past
    // it; the small one, listed only in the next cell, is met first.
    RayWorld world({0, 0, 4096, 4096}, {{1400, 950, 500}, {1230, 512, 100}});
    float center[2];
    float radius;
    const float t = world.Query(100, 512, 1, 0, 0, nullptr, center, &radius);
    EXPECT_NEAR(t, 1030.0f, 0.01f);
    EXPECT_EQ(center[0], 1230.0f);
    EXPECT_EQ(radius, 100.0f);
}

TEST(PathObstacle, RayAgreesWithBruteForce) {
    std::mt19937 rng(108);
    std::uniform_real_distribution<float> coord(0.0f, 6144.0f);
    std::uniform_real_distribution<float> size(5.0f, 300.0f);
    // Circles well inside the map, so that every hit lies on the map.
    std::uniform_real_distribution<float> centre(1000.0f, 5144.0f);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    std::vector<PathObstaclePlacement> placements;
    for (u32 i = 0; i < 400; ++i)
        placements.push_back({centre(rng), centre(rng), size(rng)});
    RayWorld world({0, 0, 6144, 6144}, placements);
    u32 hits = 0;
    for (u32 q = 0; q < 20000; ++q) {
        const float ox = coord(rng), oy = coord(rng), a = angle(rng);
        const float dx = std::cos(a) * 3.0f, dy = std::sin(a) * 3.0f;
        const float inflate = (float)(q % 3) * 25.0f;
        float best = INF;
        for (const PathObstaclePlacement& p : placements) {
            const float ex = ox - p.x, ey = oy - p.y;
            const float f = ex * dx + ey * dy;
            const float r = p.radius + inflate;
            const float k = ex * ex + ey * ey;
            if (f >= 0.0f)
                continue;
            if (k < r * r) {
                best = 0;
                break;
            }
            const float aa = dx * dx + dy * dy;
            const float disc = f * f - aa * (k - r * r);
            if (disc <= 0.0f)
                continue;
            const float t = (-f - std::sqrt(disc)) / aa;
            if (t >= 0.0f && t < best)
                best = t;
        }
        float center[2];
        float radius;
        const float t = world.Query(ox, oy, dx, dy, inflate, nullptr, center, &radius);
        if (best == INF) {
            ASSERT_EQ(t, INF) << q;
        } else {
            ASSERT_NEAR(t, best, 0.01f) << q;
            ++hits;
        }
    }
    EXPECT_GT(hits, 5000u);
}

}  // namespace
