// The map's empty terrain (flat at z -100): its grid and ray answers, as the
// map asks them before any chunk is drawn.
#include <gtest/gtest.h>

#include "Engine/Map/Terrain/Terrain.h"
#include "Fakes/FakeGrScene.h"

namespace {

// 32 by 32 cells, the top edge at y 3072.
class TerrainFlat : public ::testing::Test {
protected:
    void SetUp() override {
        FakeGrSceneReset();
        const MathRect rect = {0, 0, 3072, 3072};
        m_terrain = TrnCreateEmpty(&rect, 0);
    }
    void TearDown() override { TrnDestroy(m_terrain); }
    Terrain* m_terrain = nullptr;
};

TEST_F(TerrainFlat, PointsMapToTheNearestVertexUpToHalfACellOff) {
    const struct {
        float x, y;
        int found;
        u32 vx, vy;
    } cases[] = {
        {-40, 3072, 1, 0, 0},     // within half a cell left of the edge
        {-48, 3072, 0, 0, 0},     // half a cell: off
        {3072 + 47, 0, 1, 32, 32},
        {3072 + 48, 0, 0, 0, 0},
        {144, 3072 - 144, 1, 2, 2},  // halves round away from zero
        {100, 3072 + 50, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        const Vec2 point = {c.x, c.y};
        u32 vertex[2] = {};
        ASSERT_EQ(TrnPointToVertex(m_terrain, &point, vertex), c.found);
        if (c.found) {
            EXPECT_EQ(vertex[0], c.vx);
            EXPECT_EQ(vertex[1], c.vy);
        }
    }
    u32 rect[4];
    TrnGetVertexRect(rect, m_terrain);
    EXPECT_EQ(rect[2], 33u);
    EXPECT_EQ(rect[3], 33u);
}

TEST_F(TerrainFlat, WorldRectsSnapToTheGridAndWidenToTheAlignment) {
    // Vertices 5 to 9 across and down from the top edge.
    const MathRect covering = {480, 3072 - 864, 864, 3072 - 480};
    const struct {
        u32 alignment;
        u32 rect[4];
    } cases[] = {{1, {5, 5, 10, 10}}, {4, {4, 4, 12, 12}}, {16, {0, 0, 16, 16}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alignment);
        u32 rect[4], centre[2], size[2];
        ASSERT_EQ(TrnWorldRectToVertexRect(m_terrain, &covering, c.alignment, rect, centre, size), 1);
        for (u32 i = 0; i < 4; ++i)
            EXPECT_EQ(rect[i], c.rect[i]) << i;
        EXPECT_EQ(centre[0], 7u);
        EXPECT_EQ(centre[1], 7u);
        EXPECT_EQ(size[0], 5u);
    }
    // In the bottom-right corner the alignment stops at the terrain.
    const MathRect corner = {2880, 0, 3072, 96};
    u32 rect[4];
    ASSERT_EQ(TrnWorldRectToVertexRect(m_terrain, &corner, 8, rect, nullptr, nullptr), 1);
    EXPECT_EQ(rect[0], 24u);
    EXPECT_EQ(rect[1], 24u);
    EXPECT_EQ(rect[2], 32u);
    EXPECT_EQ(rect[3], 32u);
    const MathRect outside = {5000, 5000, 6000, 6000};
    EXPECT_EQ(TrnWorldRectToVertexRect(m_terrain, &outside, 1, rect, nullptr, nullptr), 0);
}

TEST_F(TerrainFlat, OnlyHitsFromAboveAndWithinTheRayLimitCount) {
    // World z grows downward: the ground at -100 lies below z -300.
    const Vec3 above = {1000, 1000, -300}, below = {1000, 1000, 100};
    float fraction = -1;
    EXPECT_EQ(TrnIntersectSegment(m_terrain, &above, &below, &fraction), 1);
    EXPECT_FLOAT_EQ(fraction, 0.5f);
    EXPECT_EQ(TrnIntersectSegment(m_terrain, &below, &above, &fraction), 0);
    const Vec3 down = {0, 0, 1};
    const struct {
        float z, length;
        int hit;
        float distance;
    } rays[] = {{-300, 1000, 1, 200}, {-300, 100, 0, 100}, {-30100, 1e6f, 1, 30000}, {-40200, 1e6f, 0, 1e6f}};
    for (const auto& c : rays) {
        SCOPED_TRACE(c.z);
        const Vec3 origin = {1000, 1000, c.z};
        float length = c.length;
        EXPECT_EQ(TrnIntersectRay(m_terrain, &origin, &down, &length), c.hit);
        EXPECT_FLOAT_EQ(length, c.distance);
    }
}

}  // namespace
