#include <gtest/gtest.h>

#include <vector>

#include "PathBuildFixture.h"

namespace {

struct Cut {
    double t;
    u32 makesVertex;
    bool operator==(const Cut& o) const { return t == o.t && makesVertex == o.makesVertex; }
};
std::ostream& operator<<(std::ostream& os, const Cut& c) {
    return os << "{" << c.t << ", " << c.makesVertex << "}";
}

// Inserts the earlier walls, then clips the last one.
std::vector<Cut> ClipLast(const std::vector<PathSegment>& walls, PathSegment* clipped = nullptr) {
    PathBsp bsp;
    PathSegment c;
    std::vector<PathSplit> splits;
    for (const PathSegment& w : walls)
        bsp.Clip(w, &c, &splits);
    if (clipped)
        *clipped = c;
    std::vector<Cut> out;
    for (const PathSplit& s : splits)
        out.push_back({s.t, s.makesVertex});
    return out;
}

TEST(PathBsp, CutPointsAgainstEarlierWalls) {
    const PathSegment across = BuildWall(0, 100, 0, 0);      // x = 0, y 100..0
    const PathSegment level = BuildWall(-50, 50, 50, 50);    // y = 50 across it
    const struct {
        const char* name;
        std::vector<PathSegment> walls;
        std::vector<Cut> cuts;
    } cases[] = {
        {"first wall", {across}, {{0, 1}, {1, 1}}},
        {"starts on an earlier end", {across, BuildWall(0, 0, 100, -50)}, {{0, 0}, {1, 1}}},
        {"ends on an earlier end", {across, BuildWall(-100, 200, 0, 100)}, {{0, 1}, {1, 0}}},
        {"crosses an interior", {across, level}, {{0, 1}, {0.5, 1}, {1, 1}}},
        {"passes an earlier end", {across, BuildWall(-50, 100, 50, 100)}, {{0, 1}, {0.5, 0}, {1, 1}}},
        {"ends on an interior", {across, BuildWall(0, 50, 50, 50)}, {{0, 1}, {1, 1}}},
        {"misses", {across, BuildWall(10, 50, 50, 50)}, {{0, 1}, {1, 1}}},
        {"wholly on an earlier wall", {across, BuildWall(0, 80, 0, 20)}, {}},
        {"equal to an earlier wall", {across, across}, {}},
        {"overlaps the lower part", {across, BuildWall(0, 50, 0, -50)}, {{0.5, 0}, {1, 1}}},
        // The crossing with level lies inside the overlap and is dropped.
        {"covers an earlier wall", {across, level, BuildWall(0, 150, 0, -50)},
         {{0, 1}, {0.25, 0}, {0.75, 0}, {1, 1}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClipLast(c.walls), c.cuts) << c.name;
}

TEST(PathBsp, ClippedWallRunsBetweenItsOuterCuts) {
    PathSegment clipped;
    ClipLast({BuildWall(0, 100, 0, 0), BuildWall(0, 50, 0, -50, 0, 3)}, &clipped);
    EXPECT_EQ(std::vector<double>({clipped.startX, clipped.startY, clipped.endX, clipped.endY, clipped.vectorY}),
              std::vector<double>({0, 0, 0, -50, -50}));
    EXPECT_EQ(clipped.portal, 3);
}

// A wall laid over an earlier, shorter one: the stretch it shares is cut
// out as its own piece, and no trapezoid of zero width survives beside it.
TEST(PathBsp, WallOverAnEarlierWallBuildsCleanly) {
    std::vector<PathSegment> walls;
    BuildRing(BuildRect(0, 0, 200, 200), &walls);
    walls.push_back(BuildWall(100, 150, 100, 50));
    walls.push_back(BuildWall(100, 200, 100, 0));
    BuiltMap m(walls, {{50, 100, 0}, {150, 100, 0}});
    ASSERT_FALSE(m.builder.Failed());
    ExpectLinked(m.builder);
    for (const PathBuildTrap* t = m.builder.FirstTrap(); t; t = t->next)
        EXPECT_GT(t->rightTop - t->leftTop + t->rightBottom - t->leftBottom, 1.0) << t->serial;
    EXPECT_DOUBLE_EQ(TotalArea(m.builder), 200.0 * 200.0);
}

// A wall along two earlier pieces that meet a third wall at their junction:
// only its new stretch is threaded.
TEST(PathBsp, WallAlongEarlierPiecesThreadsOnlyItsNewStretch) {
    const std::vector<PathSegment> walls = {BuildWall(150, 250, 0, 150), BuildWall(0, 400, 200, 200),
                                            BuildWall(0, 400, 350, 50)};
    PathPortalEdgeTable edges;
    PathMapBuilder b(0, &edges);
    b.Start(walls.data(), (u32)walls.size(), nullptr);
    EXPECT_FALSE(b.Failed());
    EXPECT_EQ(b.SubsegmentCount(), 4u);
}

// Three walls through one point: the third meets the first two's crossing
// at points that differ in their last bits, which must be one vertex.
TEST(PathBsp, WallThroughACrossingMeetsItAtOnePoint) {
    std::vector<PathSegment> walls;
    BuildRing(BuildRect(0, -50, 300, 350), &walls);
    for (const PathSegment& w : {BuildWall(50, 250, 250, 100), BuildWall(50, 300, 250, 0), BuildWall(150, 200, 100, 200)})
        walls.push_back(w);
    BuiltMap m(walls, {{10, 0, 0}});
    ASSERT_FALSE(m.builder.Failed());
    ExpectLinked(m.builder);
    EXPECT_DOUBLE_EQ(TotalArea(m.builder), 300.0 * 400.0);
}

}  // namespace

namespace {

// Walls laid end to end along one line share one partition: a wall off
// the line is tested against the line once, not against each of its walls,
// so long straight chains crossed by others clip in near linear work. The
// cut points stay those of every wall on the line.
TEST(PathBsp, WallsOfOneLineAreOnePartition) {
    constexpr u32 PIECES = 200;
    PathBsp bsp;
    PathSegment clipped;
    std::vector<PathSplit> splits;
    for (u32 i = 0; i < PIECES; ++i)
        bsp.Clip(BuildWall(40.0 * i, 0, 40.0 * (i + 1), 0), &clipped, &splits);
    const u64 alongTheLine = bsp.Meetings();
    bsp.Clip(BuildWall(410, -10, 430, -30), &clipped, &splits);
    EXPECT_EQ(splits.size(), 2u);
    EXPECT_EQ(bsp.Meetings() - alongTheLine, 1u);
    // A wall through the line meets it at a joint of two of its walls and
    // in the middle of a third.
    const struct {
        const char* name;
        PathSegment wall;
        std::vector<Cut> cuts;
    } cases[] = {
        {"through a joint", BuildWall(400, 50, 400, -50), {{0, 1}, {0.5, 0}, {1, 1}}},
        {"through a wall's middle", BuildWall(620, 50, 620, -50), {{0, 1}, {0.5, 1}, {1, 1}}},
        {"along the line over three walls", BuildWall(380, 0, 500, 0), {}},
    };
    for (const auto& c : cases) {
        bsp.Clip(c.wall, &clipped, &splits);
        std::vector<Cut> cuts;
        for (const PathSplit& s : splits)
            cuts.push_back({s.t, s.makesVertex});
        EXPECT_EQ(cuts, c.cuts) << c.name;
    }
}

}  // namespace
