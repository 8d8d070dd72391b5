#include <gtest/gtest.h>

#include "Fakes/FakeTerrain.h"
#include "PathBuildFixture.h"
#include "Tools/MapWrite/MapWrite.h"

namespace {

// The map writer's mazes, built over flat ground as their expansion would:
// the ground traced from the start point, the maze's chains as walls. Long
// walls cross one another and are cut by doorways; rooms closed on all sides
// hold no seed and drop out.
TEST(PathBuildMaze, MazesBuildAtEverySize) {
    const struct {
        u32 cells;
        u32 minTraps, maxTraps;
    } cases[] = {{2, 1, 100}, {8, 20, 1500}, {32, 1000, 20000}, {64, 5000, 80000}};
    for (const auto& c : cases) {
        MapWriteDesc desc;
        ASSERT_TRUE(MapWriteMaze(c.cells, &desc));
        const float half = 3072.0f * desc.chunksX / 2;
        FakeTerrainGet() = {};
        MapParams params = {-half, -half, half, half, 0, {}};
        Terrain* terrain = TrnCreateEmpty(&params, 0);
        const float origin[2] = {-half, half};
        ASSERT_EQ(desc.starts[0].size(), 1u);
        const float starts[1][2] = {{(float)desc.starts[0][0].x, (float)desc.starts[0][0].y}};
        PathBuildSources src;
        ASSERT_TRUE(
            PathBuildGatherSources(desc.version, origin, 0, 1, starts, terrain, nullptr, nullptr, nullptr, &src));
        TrnDestroy(terrain);
        std::vector<CollisionPoint> points;
        for (const auto& chain : desc.chains)
            for (size_t i = 0; i < chain.size(); ++i)
                points.push_back(
                    {(float)chain[i].x, (float)chain[i].y, 0, 0, i + 1 == chain.size() ? 2u : 0u, 0, 0});
        PathSplitCollisionPoints((u32)points.size(), points.data(), &src);

        TGrowArray<u8> bytes;
        ASSERT_TRUE(PathBuildMaps(MAP_STAGE_BLOAT, 0, &src, nullptr, &bytes)) << c.cells;
        const u8* at = bytes.Ptr() + 4;
        StoredMap stored;
        ASSERT_TRUE(ReadStoredMap(&at, bytes.Ptr() + bytes.Count(), &stored)) << c.cells;
        EXPECT_GE(stored.traps.size(), c.minTraps) << c.cells;
        EXPECT_LE(stored.traps.size(), c.maxTraps) << c.cells;

        BuiltMap m(std::vector<PathSegment>(src.segments.begin(), src.segments.end()),
                   std::vector<PathSeedPoint>(src.seeds.begin(), src.seeds.end()));
        ASSERT_FALSE(m.builder.Failed()) << c.cells;
        ExpectLinked(m.builder);
        // The start's room is on the map, the ground outside the maze's
        // outer wall is not (no seed there).
        EXPECT_TRUE(m.builder.Locate(starts[0][0], starts[0][1])) << c.cells;
        EXPECT_FALSE(m.builder.Locate(-6100, -6100)) << c.cells;
    }
}

}  // namespace
