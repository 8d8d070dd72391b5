/*
 * Checks the import of a map's visibility data, the use of its stored altitudes and margin, and
 * the cursor that walks tiled grids. Byte chunks are built by the shared helpers or patched by
 * hand, imported against a map's rectangle, and applied to an array of block tops. Up is negative,
 * so a stored altitude raises a top by making it smaller. An import that succeeds hands back data
 * the test must free. The margin test also goes through the visibility's global source, which it
 * takes off again at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Base/Services/SvcTestLog.h"
#include "Engine/Map/Private/MapVis.h"
#include "Tests/Engine/Map/MapVisTestUtil.h"

namespace {

// Two chunks across, one down.
const MapParams PARAMS = {-3072, -1536, 3072, 1536, 0, {}};

// The data is null when the import refused the bytes; otherwise the caller frees it.
struct Imported {
    MapVisData* data;
    size_t refusals;
};

Imported Import(const std::vector<u8>& bytes, const MapParams& params = PARAMS) {
    // The capture lives for this one import, so the count does not mix with that of an earlier
    // one.
    SvcLogCapture log;
    MapVisData* data = MapVisDataImport(&params, (u32)bytes.size(), bytes.data());
    return {data, log.Count(u"VisData chunk refused")};
}

// Whether the bytes import, freeing what they make.
bool Imports(const std::vector<u8>& bytes) {
    const Imported in = Import(bytes);
    if (in.data)
        MapVisDataFree(in.data);
    return in.data != nullptr;
}

std::vector<float> Apply(const MapVisData* data, u32 cx, u32 cy) {
    // Every block starts at -340, the terrain's top in these tests, so a changed element shows
    // that the data raised it.
    std::vector<float> tops(BLOCKS_PER_CHUNK, -340.0f);
    const u32 chunk[2] = {cx, cy};
    MapVisDataApplyHeights(data, chunk, tops.data());
    return tops;
}

// A tower of two blocks at 1000 and 1500 above the zero plane, and one block
// at 100, which stays under the terrain's -340.
VisChunkBytes Tower() {
    u8 values[BLOCKS_PER_CHUNK] = {};
    values[17] = 10;
    values[18] = 15;
    values[200] = 1;
    // Base 0 and scale 100: an altitude is base + scale * value, so 10 gives 1000 and 15 gives
    // 1500.
    return {0, 100, VisRuns(values)};
}

TEST(MapVisDataTest, StoredAltitudesRaiseTheTopsOfTheirBlocks) {
    MapVisReset();
    const VisChunkBytes tower = Tower();
    const Imported in = Import(VisDataBytes(100, {nullptr, &tower}));
    ASSERT_NE(in.data, nullptr);
    EXPECT_EQ(in.refusals, 0u);
    EXPECT_EQ(in.data->chunksX, 2u);
    EXPECT_EQ(in.data->chunksY, 1u);

    std::vector<float> want(BLOCKS_PER_CHUNK, -340.0f);
    // The altitude is negated to give a top. Block 200 would get -100, which is lower than -340,
    // and so keeps the terrain's top.
    want[17] = -1000;
    want[18] = -1500;
    EXPECT_EQ(Apply(in.data, 1, 0), want);
    // A chunk without heights, and chunks past the map, change nothing.
    const std::vector<float> none(BLOCKS_PER_CHUNK, -340.0f);
    EXPECT_EQ(Apply(in.data, 0, 0), none);
    EXPECT_EQ(Apply(in.data, 2, 0), none);
    EXPECT_EQ(Apply(in.data, 1, 1), none);
    MapVisDataFree(in.data);
}

TEST(MapVisDataTest, RunsFillExactlyTheChunksBlocks) {
    // Runs of 255 and a pair at the very end, which still carries its count.
    u8 values[BLOCKS_PER_CHUNK];
    // 254 blocks of 3 and then 2 of 7 put the second pair on the last two blocks of the chunk.
    for (u32 i = 0; i < BLOCKS_PER_CHUNK; ++i)
        values[i] = i < 254 ? 3 : 7;
    const VisChunkBytes chunk = {-50, 10, VisRuns(values)};
    // A value written twice is followed by the count of further repeats: 2 + 252 blocks of 3, then
    // 2 + 0 blocks of 7. The final 0 has to be there although the chunk is already full.
    ASSERT_EQ(chunk.runs, (std::vector<u8>{3, 3, 252, 7, 7, 0}));
    const Imported in = Import(VisDataBytes(0, {&chunk, nullptr}));
    ASSERT_NE(in.data, nullptr);
    const std::vector<float> tops = Apply(in.data, 0, 0);
    EXPECT_EQ(tops[0], -340.0f);  // 50 - 30 is lower than the terrain
    EXPECT_EQ(tops[253], -340.0f);
    EXPECT_EQ(tops[254], -340.0f);
    MapVisDataFree(in.data);

    // The same runs on a base of 1000 rise above the terrain: 1000 + 10 * 3 = 1030 and 1000 + 10 *
    // 7 = 1070.
    const VisChunkBytes high = {1000, 10, VisRuns(values)};
    const Imported raised = Import(VisDataBytes(0, {&high, nullptr}));
    ASSERT_NE(raised.data, nullptr);
    const std::vector<float> highTops = Apply(raised.data, 0, 0);
    EXPECT_EQ(highTops[253], -1030.0f);
    EXPECT_EQ(highTops[255], -1070.0f);
    MapVisDataFree(raised.data);
}

TEST(MapVisDataTest, TheChunksMarginBecomesTheVisibilityMargin) {
    MapVisReset();
    const Imported in = Import(VisDataBytes(64, {nullptr, nullptr}));
    ASSERT_NE(in.data, nullptr);
    // Freed before anything is computed: the margin was taken over at import and must not depend
    // on the data staying alive.
    MapVisDataFree(in.data);
    // Seen through the height grid: a flat map at -100 has tops at -164.
    struct Flat {
        static bool Heights(void*, u32, u32, float* out) {
            for (u32 i = 0; i < MAP_VIS_CHUNK_VERTS * MAP_VIS_CHUNK_VERTS; ++i)
                out[i] = -100;
            return true;
        }
        static void View(void*, const int*, GrCullSpan* spans) {
            // Spans far wider than the window, so the view cuts nothing away.
            for (u32 i = 0; i < MAP_CY; ++i)
                spans[i] = {-100000, 100000};
        }
    };
    // The source names no visibility data, so only the margin of the import can move the tops.
    const MapVisSource source = {{-3072, -1536, 3072, 1536}, nullptr, Flat::Heights, Flat::View, nullptr};
    MapVisSetSource(&source);
    u32 changed, water;
    // A block is 192 wide and a chunk has 16 of them, so block 200 lies in window chunk 12, on the
    // map both across and down.
    MapVisCompute(0, 0, -300, 0, &changed, &water);
    // The camera's chunk is window chunk 12; the map's first chunk is at 11.
    EXPECT_EQ(MapVisGetHeightGrid()[200 * MAP_VIS_GRID_CX + 200].top, -164.0f);
    EXPECT_EQ(MapVisGetHeightGrid()[200 * MAP_VIS_GRID_CX + 200].bottom, -100.0f);
    // Switching the data off and on again keeps the map's margin.
    MapVisToggleHeights();
    MapVisToggleHeights();
    MapVisCompute(0, 0, -300, 0, &changed, &water);
    EXPECT_EQ(MapVisGetHeightGrid()[200 * MAP_VIS_GRID_CX + 200].top, -164.0f);
    // The visibility keeps its source between calls, so it is taken off for the tests that follow.
    MapVisSetSource(nullptr);
    MapVisReset();
}

TEST(MapVisDataTest, BadChunksAreRefusedWithOneLine) {
    u8 values[BLOCKS_PER_CHUNK] = {};
    const VisChunkBytes good = {0, 1, VisRuns(values)};
    const std::vector<u8> valid = VisDataBytes(240, {&good, nullptr});
    // The chunk the cases are patched from must import, or their refusals would prove nothing.
    ASSERT_TRUE(Imports(valid));
    // The header is 16 bytes: signature, version, margin and the count of height bytes, four each.
    // Two table entries of four bytes follow, one for each chunk of the map, and then the block
    // with its base, scale and runs.
    const u32 heights = 16, block = heights + 8;  // where the height data and the chunk's block start

    // Overwrites bytes in a copy, so the size stays and each case has a single thing wrong.
    auto patch = [&](u32 at, std::vector<u8> bytes) {
        std::vector<u8> out = valid;
        for (u32 i = 0; i < bytes.size(); ++i)
            out[at + i] = bytes[i];
        return out;
    };
    auto u32Bytes = [](u32 value) {
        std::vector<u8> out;
        VisPutU32(&out, value);
        return out;
    };
    auto f32Bytes = [](float value) {
        std::vector<u8> out;
        VisPutF32(&out, value);
        return out;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The true count of height bytes. One more runs past the end, and 0xFFFFFFF0 plus the 16
    // header bytes would wrap to 0 in 32 bits, so the bound must hold without that sum.
    const u32 count = (u32)valid.size() - heights;
    // A run that carries the count of the first pair one past 256 blocks.
    VisChunkBytes tooLong = {0, 1, {0, 0, 255}};
    // 2 + 254 blocks fill the chunk exactly, the longest run that is allowed.
    VisChunkBytes exactLong = {0, 1, {0, 0, 254}};
    // Ends after 202 blocks, and a chunk left partly filled is refused.
    VisChunkBytes truncated = {0, 1, {0, 0, 200}};
    // 254 blocks and a pair make 256, but the pair's count is missing, so a full chunk alone is
    // not enough.
    VisChunkBytes pairWithoutCount = {0, 1, {0, 0, 252, 5, 5}};
    ASSERT_TRUE(Imports(VisDataBytes(0, {&exactLong, nullptr})));

    struct Case {
        const char* what;
        std::vector<u8> bytes;
        MapParams params;
    };
    const std::vector<Case> cases = {
        {"empty", {}, PARAMS},
        {"short header", std::vector<u8>(valid.begin(), valid.begin() + 15), PARAMS},
        {"signature", patch(0, u32Bytes(0x44534957)), PARAMS},
        {"version", patch(4, u32Bytes(1)), PARAMS},
        {"margin", patch(8, f32Bytes(nan)), PARAMS},
        {"count past the end", patch(12, u32Bytes(count + 1)), PARAMS},
        {"count huge", patch(12, u32Bytes(0xFFFFFFF0)), PARAMS},
        {"table past the heights", patch(12, u32Bytes(7)), PARAMS},
        {"offset past the heights", patch(heights, u32Bytes(count)), PARAMS},
        {"offset near the end", patch(heights, u32Bytes(count - 4)), PARAMS},
        {"base", patch(block, f32Bytes(nan)), PARAMS},
        {"scale", patch(block + 4, f32Bytes(std::numeric_limits<float>::infinity())), PARAMS},
        {"run past 256 blocks", VisDataBytes(0, {&tooLong, nullptr}), PARAMS},
        {"truncated runs", VisDataBytes(0, {&truncated, nullptr}), PARAMS},
        {"pair without its count", VisDataBytes(0, {&pairWithoutCount, nullptr}), PARAMS},
        {"map too wide", valid, {0, 0, 400000, 3072, 0, {}}},
        {"map not a number", valid, {0, 0, nan, 3072, 0, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Imported in = Import(c.bytes, c.params);
        EXPECT_EQ(in.data, nullptr);
        // Exactly one line each: a refusal is neither silent nor reported again by a later check.
        EXPECT_EQ(in.refusals, 1u);
    }
}

TEST(MapVisDataTest, GridCursorRunsToTheTileOrGridEnd) {
    // 40 by 40 bytes in 2 by 2 tiles; the bytes hold their tile's index.
    std::vector<u8> tiles(4 * 1024);
    // A tile is 32 by 32 bytes, so 1024 of them hold one index.
    for (u32 t = 0; t < 4; ++t)
        std::fill(tiles.begin() + t * 1024, tiles.begin() + (t + 1) * 1024, (u8)t);
    // The grid needs only 8 of the 32 columns and rows of its outer tiles, so a run there ends
    // with the grid.
    const MapTiledGrid grid = {40, 40, 2, 4, tiles.data()};
    struct Case {
        u32 x, y;
        u32 wantX, wantY, wantRun, wantTile, wantOffset;
    };
    // For (33, 2) the tile is 1 and the offset 2 * 32 + 1 = 65. The tile has 31 bytes left in that
    // row but the grid only 40 - 33 = 7, and the smaller wins. Positions past the tiles start over
    // at (0, 0).
    const Case cases[] = {
        {0, 0, 0, 0, 32, 0, 0},
        {5, 3, 5, 3, 27, 0, 3 * 32 + 5},
        {31, 31, 31, 31, 1, 0, 1023},
        {33, 2, 33, 2, 7, 1, 2 * 32 + 1},   // the grid row ends before the tile's
        {39, 39, 39, 39, 1, 3, 7 * 32 + 7},
        {64, 0, 0, 0, 32, 0, 0},            // past the tiles
        {0, 70, 0, 0, 32, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        MapGridCursor cursor;
        MapGridCursorSeek(&cursor, &grid, c.x, c.y);
        EXPECT_EQ(cursor.x, c.wantX);
        EXPECT_EQ(cursor.y, c.wantY);
        EXPECT_EQ(cursor.run, c.wantRun);
        EXPECT_EQ(cursor.tile, tiles.data() + c.wantTile * 1024);
        EXPECT_EQ(cursor.at, cursor.tile + c.wantOffset);
        // The last byte is part of the run, so a run of 1 has both pointers on the same byte.
        EXPECT_EQ(cursor.last, cursor.at + c.wantRun - 1);
        EXPECT_EQ(*cursor.at, c.wantTile);
    }
    // With no tiles there is no first byte to fall back to, so the cursor comes back null with an
    // empty run.
    const MapTiledGrid none = {0, 0, 0, 0, nullptr};
    MapGridCursor cursor;
    MapGridCursorSeek(&cursor, &none, 3, 3);
    EXPECT_EQ(cursor.at, nullptr);
    EXPECT_EQ(cursor.run, 0u);
}

}  // namespace
