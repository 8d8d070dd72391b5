#include <gtest/gtest.h>

#include "AgentTestWorld.h"

namespace {

using AgentGridTest = AgentWorldTest;

// A circle whose edge lies exactly on a cell boundary enters the cells on
// both sides of it.
TEST(AgentGrid, CircleEdgesOnCellBoundariesTakeBothCells) {
    const struct {
        float x, y, r;
        AgentCellRect rect;
    } cases[] = {
        {20, 1000, 20, {-1, 0, 1, 1}},      // x - r = 0
        {2028, 1000, 20, {0, 0, 2, 1}},     // x + r = 2048
        {1000, 2048, 0, {0, 0, 1, 2}},      // a point on the line
        {1000, 1000, 20, {0, 0, 1, 1}},     // inside one cell
        {-20, -4096, 20, {-1, -3, 1, -1}},  // x + r = 0, y on a line
        {2048, 2048, 2048, {-1, -1, 3, 3}}, // a reach of a whole cell
    };
    for (const auto& c : cases) {
        const AgentCellRect rect = AgentMapCellRect(c.x, c.y, c.r);
        EXPECT_EQ(c.rect, rect) << c.x << "," << c.y << " r " << c.r << ": " << int(rect.x0) << " " << int(rect.y0)
                                << " " << int(rect.x1) << " " << int(rect.y1);
    }
    EXPECT_EQ(0x04030201u, AgentCellRectPack({1, 2, 3, 4}));
    EXPECT_EQ((AgentCellRect{-1, -2, 3, -4}), AgentCellRectUnpack(AgentCellRectPack({-1, -2, 3, -4})));
}

// Relinking within the same rectangles changes no cell; a move across a
// line takes the id out of the old cells and into the new.
TEST_F(AgentGridTest, RelinkTouchesCellsOnlyWhenTheRectangleChanges) {
    AgentGrid& grid = AgentContextGet()->world[WORLD_SYNC].grid;
    AgentCellRect stored = {};
    EXPECT_EQ(1u, AgentMapRelink(&grid, 0, 40, &stored, AgentMapCellRect(1000, 1000, 48)));
    EXPECT_EQ(0u, AgentMapRelink(&grid, 0, 40, &stored, AgentMapCellRect(1500, 1100, 48)));
    CBitArray set;
    AgentMapQuery(&grid, &set, 0, {0, 0, 1, 1});
    EXPECT_TRUE(set.TestBit(40));
    EXPECT_EQ(1u, AgentMapRelink(&grid, 0, 40, &stored, AgentMapCellRect(2100, 1000, 48)));
    AgentMapQuery(&grid, &set, 0, {0, 0, 1, 1});
    EXPECT_FALSE(set.TestBit(40));
    AgentMapQuery(&grid, &set, 0, {1, 0, 2, 1});
    EXPECT_TRUE(set.TestBit(40));
    // Rectangles past the dims are clamped to them.
    EXPECT_EQ(1u, AgentMapRelink(&grid, 0, 40, &stored, AgentMapCellRect(5100, 5100, 48)));
    EXPECT_EQ((AgentCellRect{2, 2, 3, 3}), stored);
    EXPECT_EQ(1u, AgentMapRelink(&grid, 0, 40, &stored, {}));
    AgentMapQuery(&grid, &set, 0, {-1, -1, 3, 3});
    EXPECT_EQ(0u, set.Count());
}

// An invisible agent is watched (link 1) but never collided with (link 0).
TEST_F(AgentGridTest, InvisibleAgentsAreOnlyInTheWatchingLink) {
    AgentCreateValues v = Still(6, 1000, 1000);
    v.flags |= AGENT_FLAG_INVISIBLE;
    Make(v);
    Make(Still(7, 1100, 1000));
    const AgentGrid& grid = AgentContextGet()->world[WORLD_ASYNC].grid;
    CBitArray set;
    AgentMapQuery(&grid, &set, 0, {-1, -1, 3, 3});
    EXPECT_FALSE(set.TestBit(6));
    EXPECT_TRUE(set.TestBit(7));
    AgentMapQuery(&grid, &set, 1, {-1, -1, 3, 3});
    EXPECT_TRUE(set.TestBit(6));
    EXPECT_TRUE(set.TestBit(7));
    // Destroyed agents leave every cell.
    AgentClearAll(1);
    AgentMapQuery(&grid, &set, 1, {-1, -1, 3, 3});
    EXPECT_EQ(0u, set.Count());
}

// A map entered while agents still stand moves them into the new cells.
TEST_F(AgentGridTest, NewWorldDimsTakeStandingAgentsAlong) {
    Make(Still(4, 4000, 4000));
    Make(Still(5, 100, 100));
    AgentSetWorldDims({0, 0, 1024, 1024});
    const AgentGrid& grid = AgentContextGet()->world[WORLD_ASYNC].grid;
    EXPECT_EQ((AgentCellRect{-1, -1, 2, 2}), grid.m_dims);
    // Read at the new bounds' edge (2048, 2048).
    EXPECT_EQ((AgentCellRect{0, 0, 2, 2}), Async(4)->m_cellRect[0]);
    CBitArray set;
    AgentMapQuery(&grid, &set, 0, {1, 1, 2, 2});
    EXPECT_TRUE(set.TestBit(4));
    EXPECT_FALSE(set.TestBit(5));
    AgentClearAll(1);
    AgentMapQuery(&grid, &set, 1, {-1, -1, 2, 2});
    EXPECT_EQ(0u, set.Count());
}

// A moving agent's cell event comes when its circle's leading edge reaches
// the far edge of its rectangle.
TEST_F(AgentGridTest, CellEventAtTheRectanglesFarEdge) {
    Make(Still(4, 1000, 1000));
    AgentMoveTo(4, {3000, 1000, 0, 0}, 1, 1, 0);
    // r = 28 + 20 = 48; the rectangle ends at x = 2048:
    // (2048 - 1048) / 300 s = 3333.3, rounded up.
    EXPECT_EQ(Now() + 3334, Async(4)->m_timeCellEvent);
}

}  // namespace
