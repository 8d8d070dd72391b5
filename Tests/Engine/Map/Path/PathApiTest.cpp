// The path object's point tests and tile map on imported chunks, and a path
// made without a chunk.
#include <string>

#include <gtest/gtest.h>

#include "Engine/Map/Path/Path.h"
#include "Engine/Map/Path/PathChunkWriter.h"
#include "Engine/Map/Path/Private/PathData.h"

namespace {

const u32 API_GUID[4] = {1, 2, 3, 4};
PathRect g_rect = {0, 0, 960, 960};

void RectOf(PathRect* out) {
    *out = g_rect;
}
u32 MissionOf() {
    return 42;
}
const PathMapLink LINK = {MissionOf, RectOf, nullptr};

class PathApi : public ::testing::Test {
protected:
    void SetUp() override {
        g_rect = {0, 0, 960, 960};
        PathSetMapLink(&LINK);
    }
    void TearDown() override {
        if (m_path)
            PathDestroy(m_path);
        PathSetMapLink(nullptr);
    }
    PathState* Import(const std::vector<PathTestMap>& maps, const std::vector<PathObstaclePlacement>& circles = {}) {
        PathStoredChunk c;
        c.maps = PathStoreMaps(maps);
        PathObstacleBuild(&g_rect, (u32)circles.size(), circles.data(), &c.obstacles);
        const TGrowArray<u8> bytes = PathEncodeChunk(c);
        MsProgress progress;
        MsProgressInit(&progress, nullptr, 0);
        m_path = PathImport(API_GUID, bytes.Count(), bytes.Ptr(), &progress);
        return m_path;
    }
    PathState* m_path = nullptr;
};

TEST_F(PathApi, PointOnMapAndFree) {
    // A box with a tree of radius 20 at (300, 300).
    ASSERT_NE(Import({{{PathTestBox(100, 100, 500, 500)}, {}}}, {{300, 300, 20}}), nullptr);
    struct Case {
        float x, y;
        bool onMap, free;
    };
    const Case cases[] = {
        {200, 200, true, true},   // open ground
        {300, 310, true, false},  // inside the tree
        {300, 320, true, true},   // on the tree's rim
        {70, 200, true, false},   // 30 units off the walkable area
        {51, 200, true, false},   // 49 off
        {50, 200, false, false},  // 50 off
        {700, 700, false, false},
    };
    for (const Case& k : cases) {
        const MapPoint p = {k.x, k.y, 0, 0};
        EXPECT_EQ(PathIsPointOnMap(m_path, &p), k.onMap) << k.x << ", " << k.y;
        EXPECT_EQ(PathIsPointFree(m_path, &g_rect, &p), k.free) << k.x << ", " << k.y;
    }
    const MapPoint otherMap = {200, 200, 1, 0};
    EXPECT_FALSE(PathIsPointOnMap(m_path, &otherMap));
}

TEST_F(PathApi, TileMapClearsTheRowsTrapezoidsReach) {
    // A slanted trapezoid over the top half and a box in the bottom right.
    ASSERT_NE(Import({{{{960, 480, 0, 480, 0, 960}, PathTestBox(768, 0, 960, 192)}, {}}}), nullptr);
    u32 dims[2] = {};
    TGrowArray<u8> tiles;
    PathGetTileMap(m_path, dims, &tiles);
    ASSERT_EQ(dims[0], 10u);
    ASSERT_EQ(dims[1], 10u);
    ASSERT_EQ(tiles.Count(), 100u);
    std::string rows;
    for (u32 r = 0; r < 10; ++r) {
        for (u32 c = 0; c < 10; ++c)
            rows += tiles[r * 10 + c] ? '#' : '.';
        rows += '\n';
    }
    EXPECT_EQ(rows,
              "......####\n"
              ".......###\n"
              "........##\n"
              ".........#\n"
              "..........\n"
              "##########\n"
              "##########\n"
              "##########\n"
              "########..\n"
              "########..\n");
}

// A trapezoid reaching far past the map, as damaged data may hold, ends its
// scan with the map's rows: a float step of one tile no longer moves there.
TEST_F(PathApi, TileMapScanOfAFarReachingTrapezoidEnds) {
    for (const float top : {1e30f, 1.53820368e19f, 3.3e38f}) {
        SCOPED_TRACE(top);
        if (m_path)
            PathDestroy(m_path);
        m_path = nullptr;
        ASSERT_NE(Import({{{{top, 480, 0, 960, 0, 960}, PathTestBox(768, 0, 960, 192)}, {}}}), nullptr);
        u32 dims[2] = {};
        TGrowArray<u8> tiles;
        PathGetTileMap(m_path, dims, &tiles);
        ASSERT_EQ(tiles.Count(), 100u);
        EXPECT_EQ(tiles[9 * 10 + 9], 0);
    }
}

TEST_F(PathApi, PathWithoutChunkAnswersAsEmpty) {
    const float start[1][2] = {{0, 0}};
    m_path = PathCreate(API_GUID, 1, start);
    u32 dims[2] = {};
    TGrowArray<u8> tiles;
    PathGetTileMap(m_path, dims, &tiles);
    ASSERT_EQ(tiles.Count(), 100u);
    for (u8 t : tiles)
        EXPECT_EQ(t, 1);
    const MapPoint p = {10, 10, 0, 0};
    EXPECT_FALSE(PathIsPointOnMap(m_path, &p));
    EXPECT_TRUE(PathIsVerified(m_path));
    EXPECT_EQ(PathGetPropMap(m_path, 0, 0), 0u);
    u32 count = 9;
    MapPoint out[4];
    PathFind(m_path, &p, &p, 100, 4, &count, out);
    EXPECT_EQ(count, 0u);
}

TEST_F(PathApi, TileMapOfAnUnboundedRectIsEmpty) {
    PathSetMapLink(nullptr);
    const float start[1][2] = {{0, 0}};
    m_path = PathCreate(API_GUID, 1, start);
    u32 dims[2] = {7, 7};
    TGrowArray<u8> tiles;
    PathGetTileMap(m_path, dims, &tiles);
    EXPECT_EQ(dims[0], 0u);
    EXPECT_EQ(dims[1], 0u);
    EXPECT_EQ(tiles.Count(), 0u);
}

}  // namespace
