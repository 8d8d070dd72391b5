/*
 * Checks the polygon helpers and the grid walker against tables of cases worked out by hand. The
 * polygon tests copy a point list into a fresh array and compare the result of one call. The
 * walker tests set up a grid, start a walk with Begin or BeginClipped and gather the cells with
 * Collect, which turns a refused start into an empty list. An empty expected list therefore means
 * that the start must give 0. Cells are (column, row) pairs, and rows count down from the largest
 * y, so y 3.5 on a grid 4 high is row 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "Engine/Services/Services.h"

namespace {

using Cells = std::vector<std::pair<u32, u32>>;

// Appends without clearing, so each case passes a new array.
void Fill(TGrowArray<Vec2>* poly, const std::vector<Vec2>& points) {
    for (const Vec2& p : points)
        poly->Add(p);
}

// Two sizes of the same counterclockwise square: with side 1 the truncation of the cross products
// decides the result, with side 100 it does not. At the centre a side gives 1 x 0.5 = 0.5, which
// becomes 0, against 100 x 50 = 5000.
const std::vector<Vec2> kUnitSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const std::vector<Vec2> kSquare100 = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};

// Every cell of a walk: the start (when Begin* gave 1) and each Step that gives 1.
Cells Collect(CGridWalker* walker, int started) {
    // The start counts as a cell of its own, because Step moves on before the next cell can be
    // read.
    Cells cells;
    if (!started)
        return cells;
    cells.emplace_back(walker->Column(), walker->Row());
    // The longest walk expected here has 7 cells, so 64 steps are ample. A walker that never
    // finished would give a wrong list instead of hanging the test.
    for (int guard = 0; guard < 64 && walker->Step(); ++guard)
        cells.emplace_back(walker->Column(), walker->Row());
    return cells;
}

// 4 x 4 cells of 1 unit over (0, 0)-(4, 4); row 0 is the top one.
CGridWalker Grid4() {
    const PartitionRect bounds = {0, 0, 4, 4};
    const u32 dims[2] = {4, 4};
    CGridWalker walker;
    walker.Init(&bounds, dims);
    return walker;
}

}  // namespace

TEST(PolyContainsPoint, WindingRuleWithTruncatedCrossProducts) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<Vec2> poly;
        Vec2 point;
        int inside;
    };
    const Case cases[] = {
        // Every cross product inside a unit square lies below 1 and truncates to 0.
        {"unit square centre", kUnitSquare, {0.5f, 0.5f}, 0},
        {"unit square near corner", kUnitSquare, {0.1f, 0.9f}, 0},
        {"side 100 centre", kSquare100, {50, 50}, 1},
        {"side 100 outside", kSquare100, {150, 50}, 0},
        {"side 100 clockwise", {{0, 0}, {0, 100}, {100, 100}, {100, 0}}, {50, 50}, 1},
        // Half-open in y: the bottom and left sides are in, the top and right out.
        {"on lower-left vertex", kSquare100, {0, 0}, 1},
        {"on bottom edge", kSquare100, {50, 0}, 1},
        {"on top edge", kSquare100, {50, 100}, 0},
        {"on left edge", kSquare100, {0, 50}, 1},
        {"on right edge", kSquare100, {100, 50}, 0},
        {"L notch", {{0, 0}, {200, 0}, {200, 100}, {100, 100}, {100, 200}, {0, 200}}, {150, 150}, 0},
        {"L arm", {{0, 0}, {200, 0}, {200, 100}, {100, 100}, {100, 200}, {0, 200}}, {50, 150}, 1},
        // Twice round: winding 2 is still inside.
        {"double loop", {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}, {100, 0}, {100, 100}, {0, 100}}, {50, 50}, 1},
        // Cross products beyond the integer range saturate instead of wrapping.
        {"huge square", {{0, 0}, {1e20f, 0}, {1e20f, 1e20f}, {0, 1e20f}}, {5e19f, 5e19f}, 1},
        {"infinite corner", {{0, 0}, {inf, 0}, {inf, 100}, {0, 100}}, {50, 50}, 0},
        {"NaN point", kSquare100, {nan, 50}, 0},
        {"empty polygon", {}, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        TGrowArray<Vec2> poly;
        Fill(&poly, c.poly);
        EXPECT_EQ(PolyContainsPoint(&c.point, &poly), c.inside) << c.name;
    }
}

// The extent is the largest squared distance from the mean to a vertex. For the triangle the mean
// is (1, 1) and the squared distances are 2, 5 and 5, so 5 is expected.
TEST(PolyGetCentroid, MeanOfVerticesAndSquaredExtent) {
    struct Case {
        const char* name;
        std::vector<Vec2> poly;
        Vec2 centroid;
        float extent;
    };
    const Case cases[] = {
        // Squared distance: 0.5, not 0.7071.
        {"unit square", kUnitSquare, {0.5f, 0.5f}, 0.5f},
        {"triangle", {{0, 0}, {3, 0}, {0, 3}}, {1, 1}, 5},
        {"one vertex", {{7, -2}}, {7, -2}, 0},
        {"empty", {}, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        TGrowArray<Vec2> poly;
        Fill(&poly, c.poly);
        // Both outputs start at -1, which no case expects, so the empty polygon passes only if the
        // call writes its zeros.
        Vec2 centroid = {-1, -1};
        float extent = -1;
        PolyGetCentroid(&poly, &centroid, &extent);
        EXPECT_FLOAT_EQ(centroid.x, c.centroid.x) << c.name;
        EXPECT_FLOAT_EQ(centroid.y, c.centroid.y) << c.name;
        EXPECT_FLOAT_EQ(extent, c.extent) << c.name;
    }
}

TEST(CGridWalker, SegmentWalks) {
    struct Case {
        const char* name;
        Vec2 from, to;
        Cells cells;
    };
    // Expected rows follow from y: 3.5 is row 0, 2.5 row 1, 1.5 row 2 and 0.5 row 3. A segment
    // starting outside lists its first cell at the side where it enters.
    const Case cases[] = {
        {"right along the top row", {0.5f, 3.5f}, {3.5f, 3.5f}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {"left along the bottom row", {3.5f, 0.5f}, {0.5f, 0.5f}, {{3, 3}, {2, 3}, {1, 3}, {0, 3}}},
        {"down a column", {2.5f, 3.5f}, {2.5f, 1.5f}, {{2, 0}, {2, 1}, {2, 2}}},
        // On a grid line dir.x is exactly 0: vertical steps only.
        {"up a grid line", {1, 0.5f}, {1, 3.5f}, {{1, 3}, {1, 2}, {1, 1}, {1, 0}}},
        {"a point", {2.5f, 2.5f}, {2.5f, 2.5f}, {{2, 1}}},
        {"short inside one cell", {2.2f, 2.2f}, {2.8f, 2.7f}, {{2, 1}}},
        // Enters at the nearest side.
        {"from the left outside", {-2, 2.5f}, {1.5f, 2.5f}, {{0, 1}, {1, 1}}},
        {"from above outside", {3.5f, 9}, {3.5f, 2.5f}, {{3, 0}, {3, 1}}},
        {"ends before the grid", {-2, 2.5f}, {-1, 2.5f}, {}},
        {"misses the grid", {-1, 5}, {5, 6}, {}},
        {"leaves on the right", {2.5f, 0.5f}, {9, 0.5f}, {{2, 3}, {3, 3}}},
        {"leaves at the top", {0.5f, 3.5f}, {0.5f, 9}, {{0, 0}}},
    };
    for (const Case& c : cases) {
        CGridWalker walker = Grid4();
        const int started = walker.Begin(&c.from, &c.to);
        // The return value is checked apart from the cells, so a start that gives something other
        // than 0 or 1 is noticed too.
        EXPECT_EQ(started, c.cells.empty() ? 0 : 1) << c.name;
        EXPECT_EQ(Collect(&walker, started), c.cells) << c.name;
    }
}

// A diagonal through cell corners meets a column line and a row line at once. The walk must not
// jump to the diagonal neighbour: it changes row first, then column. Three corners with two steps
// each and the start make 7 cells, in both directions.
TEST(CGridWalker, CornersStepVerticallyFirst) {
    CGridWalker walker = Grid4();
    const PartitionRect all = {0, 0, 4, 4};
    const Vec2 from = {0.5f, 0.5f};
    const Vec2 upRight = {1, 1};
    const Cells expected = {{0, 3}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}, {3, 0}};
    EXPECT_EQ(Collect(&walker, walker.BeginClipped(&from, &upRight, &all)), expected);

    const Vec2 top = {3.5f, 3.5f};
    const Vec2 downLeft = {-1, -1};
    const Cells back = {{3, 0}, {3, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 3}, {0, 3}};
    EXPECT_EQ(Collect(&walker, walker.BeginClipped(&top, &downLeft, &all)), back);
}

TEST(CGridWalker, ClippedRaysStayInTheLimit) {
    struct Case {
        const char* name;
        Vec2 from, dir;
        PartitionRect clip;
        Cells cells;
    };
    // Covers columns 1 and 2 and rows 1 and 2, so a ray to the right from column 1 ends after
    // column 2 although the grid goes on to column 3.
    const PartitionRect middle = {1, 1, 3, 3};
    const Case cases[] = {
        {"starts outside the limit", {0.5f, 2.5f}, {1, 0}, middle, {}},
        {"stops at the limit", {1.5f, 2.5f}, {1, 0}, middle, {{1, 1}, {2, 1}}},
        {"enters the grid inside the limit", {-5, 1.5f}, {2, 0}, {0, 0, 4, 2}, {{0, 2}, {1, 2}, {2, 2}, {3, 2}}},
        // A clip partly outside the grid is cut to it.
        {"clip past the grid", {2.5f, 3.5f}, {0, -3}, {-9, -9, 9, 9}, {{2, 0}, {2, 1}, {2, 2}, {2, 3}}},
        {"clip off the grid", {2.5f, 2.5f}, {1, 0}, {10, 10, 12, 12}, {}},
        {"no direction", {2.5f, 2.5f}, {0, 0}, middle, {{2, 1}}},
    };
    for (const Case& c : cases) {
        CGridWalker walker = Grid4();
        const int started = walker.BeginClipped(&c.from, &c.dir, &c.clip);
        EXPECT_EQ(started, c.cells.empty() ? 0 : 1) << c.name;
        EXPECT_EQ(Collect(&walker, started), c.cells) << c.name;
        // A ray has no end point, so the distance left is still infinite after the whole walk.
        // Cases with a refused start are exempt.
        EXPECT_TRUE(std::isinf(walker.Remaining()) || c.cells.empty()) << c.name;
    }
}

// The clip set by BeginClipped also binds later Begin calls on the same walker; only a new Init
// widens it to the whole grid again.
TEST(CGridWalker, BeginKeepsTheLimitUntilInit) {
    CGridWalker walker = Grid4();
    const PartitionRect middle = {1, 1, 3, 3};
    const Vec2 from = {1.5f, 2.5f}, dir = {1, 0};
    ASSERT_EQ(walker.BeginClipped(&from, &dir, &middle), 1);

    // The first start lies in column 0, outside the kept limit, and is refused.
    const Vec2 a = {0.5f, 2.5f}, b = {3.5f, 2.5f};
    EXPECT_EQ(walker.Begin(&a, &b), 0);
    // This start is inside the limit, and the walk ends in column 2 although the segment reaches
    // column 3.
    const Vec2 c = {1.5f, 2.5f};
    EXPECT_EQ(Collect(&walker, walker.Begin(&c, &b)), (Cells{{1, 1}, {2, 1}}));

    const PartitionRect bounds = {0, 0, 4, 4};
    const u32 dims[2] = {4, 4};
    walker.Init(&bounds, dims);
    // The segment refused above now crosses all four columns.
    EXPECT_EQ(Collect(&walker, walker.Begin(&a, &b)), (Cells{{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
}

TEST(CGridWalker, CellRectsAndDistanceOnAnOffsetGrid) {
    // Cells 5 wide and 10 high over (10, 20)-(30, 40); rows from the top.
    const PartitionRect bounds = {10, 20, 30, 40};
    const u32 dims[2] = {4, 2};
    CGridWalker walker;
    walker.Init(&bounds, dims);
    // x 12 is 2 units into column 0, and y 25 is in the lower half, which is row 1 because rows
    // count from the top.
    const Vec2 from = {12, 25}, to = {27, 25};
    ASSERT_EQ(walker.Begin(&from, &to), 1);
    EXPECT_EQ(walker.Column(), 0u);
    EXPECT_EQ(walker.Row(), 1u);
    PartitionRect rect;
    walker.GetCellRect(&rect);
    EXPECT_FLOAT_EQ(rect.x0, 10);
    EXPECT_FLOAT_EQ(rect.y0, 20);
    EXPECT_FLOAT_EQ(rect.x1, 15);
    EXPECT_FLOAT_EQ(rect.y1, 30);
    ASSERT_EQ(walker.Step(), 1);
    ASSERT_EQ(walker.Step(), 1);
    walker.GetCellRect(&rect);
    EXPECT_FLOAT_EQ(rect.x0, 20);
    EXPECT_FLOAT_EQ(rect.x1, 25);
    // After two steps the walk stands on the left side of column 2, at x 20, with 27 - 20 = 7
    // units left to the end.
    EXPECT_FLOAT_EQ(walker.Point().x, 20);
    EXPECT_FLOAT_EQ(walker.Remaining(), 7);
    ASSERT_EQ(walker.Step(), 1);
    EXPECT_EQ(walker.Column(), 3u);
    // Column 3 spans 25 to 30 and holds the end at 27, so no fourth step follows.
    EXPECT_EQ(walker.Step(), 0);

    // The far top corner is clamped into the last cell.
    const Vec2 corner = {30, 40}, inward = {10, 40};
    // Undivided, x 30 would give column (30 - 10) / 5 = 4, one past the last.
    ASSERT_EQ(walker.Begin(&corner, &inward), 1);
    EXPECT_EQ(walker.Column(), 3u);
    EXPECT_EQ(walker.Row(), 0u);
}

TEST(CGridWalker, BrokenInputWalksNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const PartitionRect all = {0, 0, 4, 4};
    const Vec2 inside = {2.5f, 2.5f}, right = {1, 0};
    {
        CGridWalker walker = Grid4();
        const Vec2 broken = {nan, 2.5f};
        EXPECT_EQ(walker.Begin(&broken, &inside), 0);
        // A NaN in the end point still lets the walk begin, since the start is valid, but it ends
        // with that one cell.
        EXPECT_EQ(walker.Begin(&inside, &broken), 1);
        EXPECT_EQ(walker.Step(), 0);
        const Vec2 far = {inf, 2.5f};
        EXPECT_EQ(walker.Begin(&far, &inside), 0);
        EXPECT_EQ(walker.BeginClipped(&broken, &right, &all), 0);
    }
    const struct {
        const char* name;
        PartitionRect bounds;
        u32 dims[2];
    } grids[] = {
        {"no columns", {0, 0, 4, 4}, {0, 4}},
        {"no rows", {0, 0, 4, 4}, {4, 0}},
        {"inverted", {4, 4, 0, 0}, {4, 4}},
    };
    // Init is given each unusable grid without a result being looked at; the refusal has to come
    // from both kinds of start.
    for (const auto& g : grids) {
        CGridWalker walker;
        walker.Init(&g.bounds, g.dims);
        const Vec2 to = {3.5f, 2.5f};
        EXPECT_EQ(walker.Begin(&inside, &to), 0) << g.name;
        EXPECT_EQ(walker.BeginClipped(&inside, &right, &all), 0) << g.name;
    }
}
