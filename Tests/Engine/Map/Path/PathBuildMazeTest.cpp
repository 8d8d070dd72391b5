#include <gtest/gtest.h>

#include "Engine/Map/Path/PathMaze.h"
#include "PathBuildFixture.h"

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
        PathBuildSources src;
        ASSERT_TRUE(PathMazeSources(c.cells, &desc, &src));
        const float starts[1][2] = {{(float)desc.starts[0][0].x, (float)desc.starts[0][0].y}};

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
