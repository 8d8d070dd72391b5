// A chain's strip inside one cell: its pairs of vertices, the colours of
// its edges, u along the chain, the normals, and the quads turned round on
// a bend.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Engine/Map/Shore/Private/ShrLocal.h"

namespace {

constexpr u32 CLEAR = 0x00FFFFFF;
const ShoreRect CELL = {0, 0, 3072, 3072};
const u32 TEX64[2] = {64, 64};

struct Strip {
    TGrowArray<ShoreVertex> vertices;
    TGrowArray<u16> indices;
    bool built = false;
};

Strip Build(const std::vector<Vec2>& points, int loop, float alpha = 1, const u32* dims = TEX64,
            float height = 0, const ShoreRect& cell = CELL) {
    Strip s;
    s.built = ShrBuildStripData(&cell, (u32)points.size(), points.data(), height, loop, dims, alpha, &s.vertices,
                                &s.indices);
    return s;
}

std::vector<u16> Indices(const Strip& s) {
    return std::vector<u16>(s.indices.Ptr(), s.indices.Ptr() + s.indices.Count());
}

TEST(ShoreStrip, OpenTwoPointChainIsOneQuadClearAtBothEnds) {
    const Strip s = Build({{100, 200}, {196, 200}}, 0, 0.8f, TEX64, 0);
    ASSERT_TRUE(s.built);
    ASSERT_EQ(s.vertices.Count(), 4u);
    EXPECT_EQ(Indices(s), (std::vector<u16>{0, 3, 1, 0, 2, 3}));
    // Both inner vertices are clear: an open chain fades in and out at its ends.
    for (u32 i = 0; i < 4; ++i)
        EXPECT_EQ(s.vertices[i].color, CLEAR) << i;
    // The outer edge lies to the left of the direction of travel, a texture
    // height's width out: 64 * 96 / 112.
    const float width = 64.0f * 96 / 112;
    EXPECT_FLOAT_EQ(s.vertices[0].x, 100);
    EXPECT_FLOAT_EQ(s.vertices[0].y, 200 + width);
    EXPECT_FLOAT_EQ(s.vertices[1].y, 200);
    EXPECT_FLOAT_EQ(s.vertices[0].v, 1);
    EXPECT_FLOAT_EQ(s.vertices[1].v, 0);
    // The inner edge one unit above the chain's height, the outer half way.
    EXPECT_FLOAT_EQ(s.vertices[1].z, -1);
    EXPECT_NEAR(s.vertices[0].z, -0.5f, 1e-6f);
}

TEST(ShoreStrip, InnerVerticesCarryTheAlphaInsideTheChain) {
    const Strip s = Build({{0, 0}, {96, 0}, {192, 0}}, 0, 0.5f);
    ASSERT_EQ(s.vertices.Count(), 6u);
    EXPECT_EQ(s.vertices[1].color, CLEAR);
    EXPECT_EQ(s.vertices[3].color, 127u << 24 | 0xFFFFFF);  // floor(0.5 * 255)
    EXPECT_EQ(s.vertices[5].color, CLEAR);
}

TEST(ShoreStrip, UAdvancesWithTheDistanceOverTheTextureWidth) {
    struct Case {
        u32 width;
        float length;
    };
    for (const Case c : {Case{64, 96}, Case{64, 1000}, Case{128, 96}, Case{256, 300}}) {
        const u32 dims[2] = {c.width, 64};
        const Strip s = Build({{10, 10}, {10 + c.length, 10}}, 0, 1, dims);
        ASSERT_EQ(s.vertices.Count(), 4u);
        EXPECT_EQ(s.vertices[0].u, 0);
        // 112 texels over every 96 units.
        EXPECT_NEAR(s.vertices[2].u, c.length * 112 / 96 / (float)c.width, 2e-3f * s.vertices[2].u)
            << c.width << " " << c.length;
        EXPECT_EQ(s.vertices[3].u, s.vertices[2].u);
    }
}

TEST(ShoreStrip, ClosedChainJoinsItsLastPairToTheFirstPoint) {
    // Counter-clockwise: the water lies inside.
    const std::vector<Vec2> square = {{1000, 1000}, {1200, 1000}, {1200, 1200}, {1000, 1200}};
    const Strip s = Build(square, 1, 0.75f);
    ASSERT_TRUE(s.built);
    // A pair a point and one more at the first point again, where u ends.
    ASSERT_EQ(s.vertices.Count(), 10u);
    ASSERT_EQ(s.indices.Count(), 24u);
    const std::vector<u16> indices = Indices(s);
    EXPECT_EQ(std::vector<u16>(indices.begin() + 18, indices.end()), (std::vector<u16>{6, 9, 7, 6, 8, 9}));
    for (u32 i = 1; i < 10; i += 2)
        EXPECT_EQ(s.vertices[i].color, 191u << 24 | 0xFFFFFF) << i;
    EXPECT_EQ(s.vertices[9].x, 1000);
    EXPECT_EQ(s.vertices[9].y, 1000);
    EXPECT_NEAR(s.vertices[9].u, 800.0f * 112 / 96 / 64, 0.03f);  // lengths from the fast square root
    // The outer corners lie inside the square.
    EXPECT_GT(s.vertices[0].x, 1000);
    EXPECT_GT(s.vertices[0].y, 1000);
}

TEST(ShoreStrip, ChainLeavingTheCellEndsWithTheFarPoint) {
    // The cell is x 0..3072; the third point lies outside, the fourth too.
    const Strip s = Build({{100, 500}, {2000, 500}, {4000, 500}, {5000, 500}}, 0);
    ASSERT_TRUE(s.built);
    ASSERT_EQ(s.vertices.Count(), 6u);
    EXPECT_EQ(s.indices.Count(), 12u);
    EXPECT_EQ(s.vertices[5].x, 4000);
    // The far pair is inside the chain, so it keeps the chain's alpha.
    EXPECT_EQ(s.vertices[5].color, 0xFFFFFFFFu);
    // A chain starting outside picks up at its first point inside.
    const Strip back = Build({{-500, 500}, {100, 500}, {200, 500}}, 0);
    ASSERT_EQ(back.vertices.Count(), 4u);
    EXPECT_EQ(back.vertices[1].x, 100);
    EXPECT_EQ(back.vertices[1].color, 0xFFFFFFFFu);
    EXPECT_EQ(back.vertices[3].color, CLEAR);
}

TEST(ShoreStrip, ChainOutsideTheCellBuildsNothing) {
    EXPECT_FALSE(Build({{-100, 10}, {-50, 10}, {-10, 3000}}, 0).built);
    // The cell's far edges belong to the next cell.
    EXPECT_FALSE(Build({{3072, 10}, {3072, 500}}, 0).built);
    EXPECT_EQ(ShrBuildStrip(&CELL, 2, std::vector<Vec2>{{5000, 5000}, {5100, 5000}}.data(), 0, 0, TEX64, 1),
              nullptr);
}

TEST(ShoreStrip, NormalsAverageTheSegmentsAroundAPoint) {
    // A bend at (2, 0): the open chain weighs two segments either side of a
    // point, a loop of fewer than 8 points one.
    const std::vector<Vec2> bend = {{0, 0}, {1, 0}, {2, 0}, {2, 1}};
    const float r5 = 1 / std::sqrt(5.0f), r2 = 1 / std::sqrt(2.0f);
    struct Case {
        int loop;
        u32 index;
        Vec2 expected;
    };
    for (const Case c : {Case{0, 0, {0, 1}}, Case{0, 1, {-r5, 2 * r5}}, Case{0, 3, {-r2, r2}}, Case{1, 1, {0, 1}},
                         Case{1, 5, {0, 1}}}) {
        Vec2 n;
        ShrBuildNormal(&n, (u32)bend.size(), bend.data(), c.loop, c.index);
        EXPECT_NEAR(n.x, c.expected.x, 1e-6f) << c.loop << " " << c.index;
        EXPECT_NEAR(n.y, c.expected.y, 1e-6f) << c.loop << " " << c.index;
    }
    // Points on top of each other give no direction.
    const std::vector<Vec2> same = {{5, 5}, {5, 5}};
    Vec2 n = {1, 1};
    ShrBuildNormal(&n, 2, same.data(), 0, 0);
    EXPECT_EQ(n.x, 0);
    EXPECT_EQ(n.y, 0);
}

TEST(ShoreStrip, StraightChainKeepsItsQuadsAndAHairpinTurnsThemRound) {
    const Strip straight = Build({{0, 10}, {300, 10}, {600, 10}}, 0);
    for (u32 i = 0; i < straight.vertices.Count(); i += 2)
        EXPECT_GT(straight.vertices[i].y, 10) << i;  // every outer vertex still on the water side
    EXPECT_EQ(straight.vertices[0].x, 0);
    EXPECT_EQ(straight.vertices[2].x, 300);
    // Doubling back within the band's width: at the turn the outer vertex
    // is pulled back behind the one before it, and the first quad's outer
    // pair is exchanged.
    const Strip hairpin = Build({{100, 100}, {300, 100}, {300, 110}, {100, 110}}, 0);
    ASSERT_EQ(hairpin.vertices.Count(), 8u);
    const float width = 64.0f * 96 / 112;
    EXPECT_NEAR(hairpin.vertices[0].x, 300 - width, 1e-3f);
    EXPECT_NEAR(hairpin.vertices[0].y, 100, 1e-3f);
    EXPECT_EQ(hairpin.vertices[0].v, 1);
    EXPECT_EQ(hairpin.vertices[1].x, 100);  // inner vertices stay
}

}  // namespace
