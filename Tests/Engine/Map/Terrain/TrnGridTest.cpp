// The block grid's addressing, the packed extra row and column, and the
// cursor's runs.
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "Engine/Map/Terrain/Private/TrnGrid.h"

namespace {

using Dims = std::array<u32, 2>;

TEST(TrnGrid, EverySampleHasItsOwnPlaceAndTheRealBlocksAreInChunkOrder) {
    // 1088 cells make 34 block columns: the extra row needs two strips.
    for (const Dims& dims : {Dims{32, 32}, Dims{64, 96}, Dims{1088, 32}, Dims{32, 1088}}) {
        TrnGrid<u32> grid;
        grid.Init(dims[0], dims[1]);
        std::set<const u32*> places;
        for (u32 y = 0; y <= dims[1]; ++y)
            for (u32 x = 0; x <= dims[0]; ++x)
                EXPECT_TRUE(places.insert(&grid.At(x, y)).second) << x << ", " << y;
        // The extra row and column start at zero.
        EXPECT_EQ(grid.At(dims[0], 0), 0u);
        EXPECT_EQ(grid.At(0, dims[1]), 0u);
        EXPECT_EQ(grid.At(dims[0], dims[1]), 0u);
        // Chunk (1, 0)'s sample (3, 2) is the 1024 + 2 * 32 + 3rd real sample.
        if (dims[0] >= 64) {
            EXPECT_EQ(&grid.At(32 + 3, 2), grid.RealBlocks() + 1024 + 2 * 32 + 3);
        }
        EXPECT_EQ(grid.RealCount(), (u64)dims[0] * dims[1]);
    }
}

TEST(TrnGrid, TheCursorWalksARectRowByRowAcrossBlocks) {
    TrnGrid<u32> grid;
    grid.Init(64, 64);
    for (u32 y = 0; y <= 64; ++y)
        for (u32 x = 0; x <= 64; ++x)
            grid.At(x, y) = y * 1000 + x;
    for (const TrnRect rect : {TrnRect{30, 31, 35, 34}, TrnRect{0, 0, 65, 65}, TrnRect{64, 60, 65, 65},
                               TrnRect{5, 5, 5, 9}}) {
        TrnGridCursor<u32> cursor;
        cursor.Init(&grid, rect);
        u32 seen = 0;
        for (u32 y = rect.y0; y < rect.y1 && rect.x0 < rect.x1; ++y) {
            for (u32 x = rect.x0; x < rect.x1; ++x) {
                ASSERT_FALSE(cursor.Done());
                EXPECT_EQ(cursor.X(), x);
                EXPECT_EQ(cursor.Y(), y);
                EXPECT_EQ(*cursor, y * 1000 + x);
                cursor.Step();
                ++seen;
            }
        }
        EXPECT_TRUE(cursor.Done());
        EXPECT_EQ(seen, (rect.x1 - rect.x0) * (rect.y1 - rect.y0));
    }
}

TEST(TrnGrid, ASeekOutsideTheTableLandsOnTheFirstSample) {
    TrnGrid<u32> grid;
    grid.Init(32, 32);
    grid.At(0, 0) = 7;
    TrnGridCursor<u32> cursor;
    cursor.Init(&grid, TrnRect{0, 0, 33, 33});
    cursor.Seek(70, 3);
    EXPECT_EQ(cursor.X(), 0u);
    EXPECT_EQ(*cursor, 7u);
}

}  // namespace
