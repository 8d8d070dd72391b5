// The flat ground that stands in for the terrain: its grid, line, ray and
// overlay answers follow the terrain's interface, so the map that runs on it
// behaves as it will on the real ground.
#include <algorithm>

#include <gtest/gtest.h>

#include "Base/Rtl/RtlHandle.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Fakes/FakeGrScene.h"

namespace {

// 32 by 32 cells, the top edge at y 3072.
class TerrainStandIn : public ::testing::Test {
protected:
    void SetUp() override {
        FakeGrSceneReset();
        const MathRect rect = {0, 0, 3072, 3072};
        m_terrain = TrnCreateEmpty(&rect, 0);
    }
    void TearDown() override {
        HandleCloseSafe(m_geoset);
        TrnDestroy(m_terrain);
    }
    // Cuts the ground under a circle into m_geoset; the changed flag.
    int Circle(float x, float y, float radius) {
        const MathCircle circle = {x, y, radius};
        int changed = -1;
        TrnBuildOverlayCircle(m_terrain, &circle, &m_geoset, &m_hash, &changed);
        return changed;
    }
    Terrain* m_terrain = nullptr;
    HGrGeoset m_geoset = nullptr;
    u32 m_hash = 0;
};

TEST_F(TerrainStandIn, PointsMapToTheNearestVertexUpToHalfACellOff) {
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

TEST_F(TerrainStandIn, WorldRectsSnapToTheGridAndWidenToTheAlignment) {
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

TEST_F(TerrainStandIn, LinesLieOnTheGroundOrFlatAtZeroOffIt) {
    TGrowArray<Vec3> points;
    const Vec2 from = {-1000, 1536}, to = {1000, 1536};
    EXPECT_EQ(TrnQueryLine(m_terrain, &from, &to, &points), 1);
    ASSERT_EQ(points.Count(), 2u);
    EXPECT_FLOAT_EQ(points[0].x, 0);
    EXPECT_FLOAT_EQ(points[1].x, 1000);
    EXPECT_FLOAT_EQ(points[0].z, -100);
    points.Clear();
    const Vec2 far0 = {-1000, -1000}, far1 = {-10, 5000};
    EXPECT_EQ(TrnQueryLine(m_terrain, &far0, &far1, &points), 0);
    ASSERT_EQ(points.Count(), 2u);
    EXPECT_EQ(points[0].x, -1000.0f);
    EXPECT_EQ(points[1].y, 5000.0f);
    EXPECT_EQ(points[1].z, 0.0f);
}

TEST_F(TerrainStandIn, OnlyHitsFromAboveAndWithinTheRayLimitCount) {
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

TEST_F(TerrainStandIn, CircleGroundIsCutAboutItsCentre) {
    ASSERT_EQ(Circle(1000, 1000, 50), 1);
    ASSERT_TRUE(m_geoset);
    const FakeGrGeoset* geoset = FakeGrGeosetOf(m_geoset);
    float lowX = 1e9f, highX = -1e9f;
    for (size_t i = 0; i < geoset->vertices.size(); i += 3) {
        lowX = std::min(lowX, geoset->vertices[i]);
        highX = std::max(highX, geoset->vertices[i]);
        EXPECT_EQ(geoset->vertices[i + 2], -100.0f);
    }
    EXPECT_LE(lowX, -50.0f);
    EXPECT_GE(highX, 50.0f);
    EXPECT_LT(highX - lowX, 4 * 96.0f);
    // A whole cell further the flat ground looks the same from the centre;
    // part of a cell further it does not.
    const HGrGeoset first = m_geoset;
    EXPECT_EQ(Circle(1096, 1000, 50), 0);
    EXPECT_EQ(m_geoset, first);
    EXPECT_EQ(Circle(1106, 1000, 50), 1);
    // No radius: no ground, and that is news every time.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Circle(1106, 1000, 0), 1);
        EXPECT_FALSE(m_geoset);
        EXPECT_EQ(m_hash, 0u);
    }
}

}  // namespace
