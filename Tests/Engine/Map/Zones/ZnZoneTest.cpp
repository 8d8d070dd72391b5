// Zone polygons: the BSP tree's point and circle tests against plain
// geometry, the coverage raster against a winding-number test, and reading
// prop-map cells through the raster.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Engine/Map/Zones/Private/ZnPrivate.h"
#include "Tests/Engine/Map/Zones/ZnTestChunk.h"

namespace {

using zntest::Rect;
using zntest::Winding;

// A clockwise star-shaped polygon of n vertices around (cx, cy).
std::vector<Vec2> Star(std::mt19937* rng, u32 n, float cx, float cy, float rMin, float rMax) {
    std::uniform_real_distribution<float> radius(rMin, rMax);
    std::vector<Vec2> out;
    for (u32 i = 0; i < n; ++i) {
        const float a = -6.2831853f * (float)i / (float)n;
        const float r = radius(*rng);
        out.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return out;
}

class ZnZone : public ::testing::Test {
protected:
    void SetUp() override {
        MapParams params = {};
        params.x1 = params.y1 = 12288;
        zones = ZnCreateObject(&params, 0, false);
    }
    void TearDown() override { ZnDestroy(zones); }
    Zone* Add(const std::vector<Vec2>& poly) {
        return ZnZoneCreate(zones, 0, (u32)poly.size(), poly.data(), 0, 0, ZONE_COMPUTE_COVERAGE, nullptr);
    }
    Zones* zones = nullptr;
};

TEST_F(ZnZone, TriangleHoldsItsCentroid) {
    const std::vector<Vec2> tri = {{0, 0}, {300, 600}, {600, 0}};
    const Zone* zone = Add(tri);
    EXPECT_GE(zones->set.nodes.size(), 3u);
    const Vec2 centroid = {300, 200}, outside = {700, 200}, below = {300, -10};
    EXPECT_EQ(ZnZoneContainsPoint(&zones->set, zone, &centroid), 1);
    EXPECT_EQ(ZnZoneContainsPoint(&zones->set, zone, &outside), 0);
    EXPECT_EQ(ZnZoneContainsPoint(&zones->set, zone, &below), 0);
}

TEST_F(ZnZone, TheSamePolygonGivesTheSameTree) {
    std::mt19937 rng(5);
    const std::vector<Vec2> poly = Star(&rng, 40, 3000, 3000, 500, 1500);
    const Zone* a = Add(poly);
    const size_t first = zones->set.nodes.size();
    const Zone* b = Add(poly);
    ASSERT_EQ(zones->set.nodes.size(), 2 * first);
    for (size_t i = 0; i < first; ++i) {
        const ZnBspNode& x = zones->set.nodes[a->bspRoot + i];
        const ZnBspNode& y = zones->set.nodes[b->bspRoot + i];
        EXPECT_EQ(x.px, y.px);
        EXPECT_EQ(x.dy, y.dy);
        EXPECT_EQ(x.front == ZONE_BSP_NONE ? -1 : x.front - (i32)a->bspRoot,
                  y.front == ZONE_BSP_NONE ? -1 : y.front - (i32)b->bspRoot);
    }
}

// Points anywhere agree with a winding-number test, and each coverage code
// agrees with samples of its cell: 3 only when all lie inside, 0 only when
// all lie outside, and a cell with samples on both sides is 1.
TEST_F(ZnZone, TreeAndCoverageAgreeWithWindingNumbers) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> coord(0, 6000);
    for (u32 round = 0; round < 12; ++round) {
        const std::vector<Vec2> poly = Star(&rng, 3 + round * 8, 3000, 3000, 300, 2500);
        const Zone* zone = Add(poly);
        for (u32 i = 0; i < 400; ++i) {
            const Vec2 p = {coord(rng), coord(rng)};
            ASSERT_EQ(ZnZoneContainsPoint(&zones->set, zone, &p) != 0, Winding(poly, p)) << p.x << " " << p.y;
        }
        const i32* r = zone->coverageRect;
        for (i32 y = r[1]; y < r[3]; ++y)
            for (i32 x = r[0]; x < r[2]; ++x) {
                u32 in = 0, total = 0;
                for (u32 sy = 0; sy < 8; ++sy)
                    for (u32 sx = 0; sx < 8; ++sx, ++total)
                        in += Winding(poly, {192.0f * ((float)x + ((float)sx + 0.5f) / 8),
                                             192.0f * ((float)y + ((float)sy + 0.5f) / 8)});
                const u32 code = ZnZoneCoverageCode(&zones->set, zone, x, y);
                if (code == ZONE_COVER_INSIDE) {
                    ASSERT_EQ(in, total) << x << " " << y;
                }
                if (code == ZONE_COVER_OUTSIDE) {
                    ASSERT_EQ(in, 0u) << x << " " << y;
                }
                if (in && in < total) {
                    ASSERT_EQ(code, ZONE_COVER_EDGE) << x << " " << y;
                }
            }
    }
}

TEST_F(ZnZone, AlignedSquareAndTinyZone) {
    const Zone* square = Add(Rect(192, 192, 192 * 6, 192 * 6));
    EXPECT_EQ(square->coverageRect[0], 1);
    EXPECT_EQ(square->coverageRect[2], 9);  // 5 cells rounded up to 8
    EXPECT_EQ(ZnZoneCoverageCode(&zones->set, square, 3, 3), ZONE_COVER_INSIDE);
    // Every border cell, the lower and left ones too, whose corners lie on
    // the boundary.
    for (i32 i = 1; i <= 5; ++i) {
        const i32 cells[4][2] = {{i, 1}, {i, 5}, {1, i}, {5, i}};
        for (const auto& cell : cells)
            EXPECT_EQ(ZnZoneCoverageCode(&zones->set, square, cell[0], cell[1]), ZONE_COVER_EDGE)
                << cell[0] << " " << cell[1];
    }
    EXPECT_EQ(ZnZoneCoverageCode(&zones->set, square, 7, 3), ZONE_COVER_OUTSIDE);  // padding
    // Smaller than its cell and touching none of its edges: the corner test says outside.
    const Zone* tiny = Add(Rect(250, 2000, 300, 2050));
    EXPECT_EQ(ZnZoneCoverageCode(&zones->set, tiny, 1, 10), ZONE_COVER_OUTSIDE);
}

TEST_F(ZnZone, CoverageIsClippedToTheMap) {
    const Zone* zone = Add(Rect(-1e9f, -1e9f, 500, 500));
    EXPECT_EQ(zone->coverageRect[0], 0);
    EXPECT_EQ(zone->coverageRect[1], 0);
    EXPECT_EQ(zone->coverageRect[3], 3);
    EXPECT_LE(zones->set.coverage.size(), 4u);
}

TEST_F(ZnZone, PropCellsReadTheirCoverageCells) {
    const Zone* zone = Add(Rect(-960, -960, 960, 960));
    // Hand-set codes make the mapping visible: cell (x, y) gets code by (x + y) & 1.
    zones->set.coverage.assign(zones->set.coverage.size(), 0);
    Zone* z = const_cast<Zone*>(zone);
    z->coverageRect[0] = -4;
    z->coverageRect[1] = -4;
    z->coverageRect[2] = 4;
    z->coverageRect[3] = 4;
    z->coverageOffset = 0;
    zones->set.coverage.assign(16, 0);
    auto set = [&](i32 x, i32 y, u32 code) {
        const u32 index = (u32)(y + 4) * 8 + (u32)(x + 4);
        zones->set.coverage[index >> 2] |= (u8)(code << (6 - 2 * (index & 3)));
    };
    set(-2, 1, ZONE_COVER_INSIDE);
    set(0, 0, ZONE_COVER_EDGE);
    for (i32 y = 0; y < 2; ++y)
        for (i32 x = 2; x < 4; ++x)
            set(x, y, ZONE_COVER_INSIDE);
    const struct {
        u32 level;
        i32 cx, cy;
        u32 code;
    } cases[] = {
        {0, -3, 2, ZONE_COVER_INSIDE},   // floor(-3 / 2) = -2
        {0, -4, 3, ZONE_COVER_INSIDE},   // its neighbour reads the same cell
        {0, -5, 2, ZONE_COVER_OUTSIDE},
        {1, 0, 0, ZONE_COVER_EDGE},
        {2, 1, 0, ZONE_COVER_INSIDE},    // 2 x 2 coverage cells all inside
        {2, 0, 0, ZONE_COVER_EDGE},      // holds a 1
        {3, 0, 0, ZONE_COVER_EDGE},      // 4 x 4 block with a 1
        {4, 0, 0, ZONE_COVER_EDGE},      // cut by the rect, with a 1
        {2, 5, 5, ZONE_COVER_OUTSIDE},   // past the rect
    };
    for (const auto& c : cases) {
        const i32 cell[2] = {c.cx, c.cy};
        EXPECT_EQ(ZnZoneClassifyCell(&zones->set, zone, c.level, cell), c.code)
            << c.level << " " << c.cx << " " << c.cy;
    }
}

TEST_F(ZnZone, InsideBlockCutByTheRectCountsAsEdge) {
    const Zone* zone = Add(Rect(0, 0, 768, 768));
    Zone* z = const_cast<Zone*>(zone);
    z->coverageRect[0] = 0;
    z->coverageRect[1] = 0;
    z->coverageRect[2] = 4;
    z->coverageRect[3] = 1;
    z->coverageOffset = 0;
    zones->set.coverage.assign(1, 0xFF);  // four cells of code 3
    const i32 whole[2] = {0, 0}, cut[2] = {0, 0};
    EXPECT_EQ(ZnZoneClassifyCell(&zones->set, zone, 1, whole), ZONE_COVER_INSIDE);
    EXPECT_EQ(ZnZoneClassifyCell(&zones->set, zone, 2, cut), ZONE_COVER_EDGE);  // 2 x 2 block, one row in the rect
}

// For a convex zone a circle passes when it lies on the inner side of every
// edge's infinite line at least its radius away.
TEST_F(ZnZone, CircleTestOnAConvexZone) {
    std::mt19937 rng(3);
    std::vector<Vec2> hex;
    for (u32 i = 0; i < 6; ++i) {
        const float a = -6.2831853f * (float)i / 6;
        hex.push_back({3000 + 1000 * std::cos(a), 3000 + 1000 * std::sin(a)});
    }
    const Zone* zone = Add(hex);
    std::uniform_real_distribution<float> coord(1800, 4200), radius(1, 400);
    u32 passed = 0;
    for (u32 i = 0; i < 2000; ++i) {
        const Vec2 c = {coord(rng), coord(rng)};
        const float r = radius(rng);
        bool expect = true;
        for (u32 e = 0; e < 6; ++e) {
            const Vec2 a = hex[e], b = hex[(e + 1) % 6];
            const float dx = b.x - a.x, dy = b.y - a.y;
            const float side = ((c.x - a.x) * dy - (c.y - a.y) * dx) / std::sqrt(dx * dx + dy * dy);
            expect = expect && side >= r;
        }
        const float margin = std::fabs(r) * 0.01f + 0.5f;
        bool nearEdge = false;
        for (u32 e = 0; e < 6; ++e) {
            const Vec2 a = hex[e], b = hex[(e + 1) % 6];
            const float dx = b.x - a.x, dy = b.y - a.y;
            const float side = ((c.x - a.x) * dy - (c.y - a.y) * dx) / std::sqrt(dx * dx + dy * dy);
            nearEdge = nearEdge || std::fabs(side - r) < margin;
        }
        if (nearEdge)
            continue;
        ASSERT_EQ(ZnZoneContainsCircle(&zones->set, zone, &c, r) != 0, expect) << c.x << " " << c.y << " " << r;
        passed += expect;
    }
    EXPECT_GT(passed, 50u);
}

TEST_F(ZnZone, RemovingAllZonesFreesUnusedDefinitions) {
    const u32 fadeClass = 0, count = 1, flags = 0;
    const float size = 50, zero = 0, one = 1;
    const u8 pattern = 0;
    const wchar* name = u"rock";
    const ZoneDefArgs args = {1, 1, &fadeClass, &size, &zero, &one, &zero, &pattern, &count, &one, &flags, &name};
    ZnDefAdd(&zones->defs, 5, nullptr, &args);
    ZnDefAdd(&zones->defs, 6, nullptr, &args);
    const std::vector<Vec2> poly = Rect(0, 0, 100, 100);
    ZnZoneCreate(zones, 5, 4, poly.data(), 0, 0, ZONE_COMPUTE_COVERAGE, nullptr);
    EXPECT_EQ(zones->defs.defs[5]->refCount, 1);
    ZnZonesRemoveAll(zones);
    EXPECT_NE(zones->defs.defs[5], nullptr);  // held while the purge ran
    EXPECT_EQ(zones->defs.defs[5]->refCount, 0);
    EXPECT_EQ(zones->defs.defs[6], nullptr);
    EXPECT_TRUE(zones->set.zones.empty());
}

}  // namespace
