#include <gtest/gtest.h>

#include "Fakes/FakeTerrain.h"
#include "PathBuildFixture.h"
#include "Tools/MapWrite/MapWrite.h"

namespace {

// The map writer's maze, built over flat ground as its expansion would: the
// ground traced from the start point, the maze's chains as walls.
TEST(PathBuildMaze, MazeMapBuildsWithoutItsClosedRooms) {
    MapWriteDesc desc;
    std::string error;
    ASSERT_TRUE(MapWriteBuiltIn("Maze.txt", &desc, &error)) << error;
    const float half = 3072.0f * desc.chunksX / 2;
    FakeTerrainGet() = {};
    MapParams params = {-half, -half, half, half, 0, {}};
    Terrain* terrain = TrnCreateEmpty(&params, 0);
    const float origin[2] = {-half, half};
    ASSERT_EQ(desc.starts[0].size(), 1u);
    const float starts[1][2] = {{(float)desc.starts[0][0].x, (float)desc.starts[0][0].y}};
    PathBuildSources src;
    ASSERT_TRUE(PathBuildGatherSources(desc.version, origin, 0, 1, starts, terrain, nullptr, nullptr, nullptr, &src));
    TrnDestroy(terrain);
    std::vector<CollisionPoint> points;
    for (const auto& chain : desc.chains)
        for (size_t i = 0; i < chain.size(); ++i)
            points.push_back({(float)chain[i].x, (float)chain[i].y, 0, 0, i + 1 == chain.size() ? 2u : 0u, 0, 0});
    PathSplitCollisionPoints((u32)points.size(), points.data(), &src);

    TGrowArray<u8> bytes;
    ASSERT_TRUE(PathBuildMaps(MAP_STAGE_BLOAT, 0, &src, nullptr, &bytes));
    const u8* at = bytes.Ptr() + 4;
    StoredMap stored;
    ASSERT_TRUE(ReadStoredMap(&at, bytes.Ptr() + bytes.Count(), &stored));
    EXPECT_GE(stored.traps.size(), 1000u);
    EXPECT_LE(stored.traps.size(), 10000u);

    BuiltMap m(std::vector<PathSegment>(src.segments.begin(), src.segments.end()),
               std::vector<PathSeedPoint>(src.seeds.begin(), src.seeds.end()));
    ASSERT_FALSE(m.builder.Failed());
    ExpectLinked(m.builder);
    // The closed rooms' middles are off the map; the maze's way in is on it.
    for (const BuildPoint& room : std::vector<BuildPoint>{{-1152, 768}, {1920, -1536}, {-3072, -2688}, {768, 3072}})
        EXPECT_FALSE(m.builder.Locate(room.x, room.y)) << room.x << " " << room.y;
    EXPECT_TRUE(m.builder.Locate(0, -4500));
    EXPECT_TRUE(m.builder.Locate(0, -5400));
    // Most of the maze is reached through its doorways.
    u32 reached = 0;
    for (int r = 0; r < 24; ++r)
        for (int c = 0; c < 24; ++c)
            reached += m.builder.Locate(-4608 + 384 * c + 150, -4608 + 384 * r + 150) != nullptr;
    EXPECT_GT(reached, 24u * 24 / 2);
}

}  // namespace
