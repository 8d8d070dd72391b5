// The ground queries against brute force over every triangle of random
// terrains: altitude and normals under discs, segments and rays, overlays,
// lines laid on the drawn mesh, and the grid coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "Base/Services/SvcTestLog.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Map/Terrain/Private/TrnLocal.h"
#include "Engine/Map/Terrain/Private/TrnQuery.h"
#include "Fakes/FakeGrScene.h"
#include "TrnTestTerrain.h"

namespace {

struct Tri3 {
    Vec3 p[3];
};

// A terrain whose chunk bounds are known, so segments can use them.
struct QueryTerrain : TrnTestTerrain {
    QueryTerrain(u32 cx, u32 cy) : TrnTestTerrain(cx, cy) {}
    void Bounds() {
        terrain.mapMgr.bounds.SetCount(terrain.chunks[0] * terrain.chunks[1]);
        TrnMapComputeBounds(&terrain.mapMgr);
    }
    // Rolling hills with noise on top, about -600 to 600.
    void Random(u32 seed, float rough = 150) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> noise(-rough, rough);
        const float a = 0.1f + 0.3f * (float)(rng() % 100) / 100, b = 0.1f + 0.3f * (float)(rng() % 100) / 100;
        Fill([&](u32 x, u32 y) { return 400 * std::sin(a * x) * std::cos(b * y) + noise(rng); });
        Bounds();
    }
    Vec3 Pos(u32 x, u32 y) { return TrnSamplePos(&terrain, x, y); }
    // Every triangle of the full grid, (TL, TR, BL) and (TR, BR, BL).
    std::vector<Tri3> Triangles() {
        std::vector<Tri3> out;
        for (u32 y = 0; y < terrain.dims[1]; ++y)
            for (u32 x = 0; x < terrain.dims[0]; ++x) {
                out.push_back({{Pos(x, y), Pos(x + 1, y), Pos(x, y + 1)}});
                out.push_back({{Pos(x + 1, y), Pos(x + 1, y + 1), Pos(x, y + 1)}});
            }
        return out;
    }
    // The triangles the chunks installed last (the drawn mesh).
    std::vector<Tri3> Drawn() {
        std::vector<Tri3> out;
        for (const auto& [index, indices] : installed) {
            const u32 ox = index % terrain.chunks[0] * CHUNK_SIZE, oy = index / terrain.chunks[0] * CHUNK_SIZE;
            for (size_t i = 0; i + 2 < indices.size(); i += 3) {
                Tri3 t;
                for (u32 v = 0; v < 3; ++v) {
                    u32 x, y;
                    LodVertexPoint(indices[i + v], &x, &y);
                    t.p[v] = Pos(ox + x, oy + y);
                }
                out.push_back(t);
            }
        }
        return out;
    }
};

float Cross(const Vec3& o, const Vec3& a, float px, float py) {
    return (a.x - o.x) * (py - o.y) - (a.y - o.y) * (px - o.x);
}

// Barycentric z of (px, py) when the triangle holds it (with slack).
bool ZAt(const Tri3& t, float px, float py, float* z, float slack = 1e-3f) {
    const float area = Cross(t.p[0], t.p[1], t.p[2].x, t.p[2].y);
    const float w0 = Cross(t.p[1], t.p[2], px, py) / area, w1 = Cross(t.p[2], t.p[0], px, py) / area;
    const float w2 = 1 - w0 - w1;
    if (w0 < -slack || w1 < -slack || w2 < -slack)
        return false;
    *z = w0 * t.p[0].z + w1 * t.p[1].z + w2 * t.p[2].z;
    return true;
}

// The z of the triangle that holds the point best (ties on shared edges
// give the same z).
bool SurfaceZ(const std::vector<Tri3>& tris, float px, float py, float* z) {
    float bestDepth = -1e-3f;
    bool found = false;
    for (const Tri3& t : tris) {
        const float area = Cross(t.p[0], t.p[1], t.p[2].x, t.p[2].y);
        const float w0 = Cross(t.p[1], t.p[2], px, py) / area, w1 = Cross(t.p[2], t.p[0], px, py) / area;
        const float depth = std::min({w0, w1, 1 - w0 - w1});
        if (depth > bestDepth) {
            bestDepth = depth;
            *z = w0 * t.p[0].z + w1 * t.p[1].z + (1 - w0 - w1) * t.p[2].z;
            found = true;
        }
    }
    return found;
}

// 2-D distance from a point to a triangle (0 inside).
float DistToTri(const Tri3& t, float px, float py) {
    float dummy;
    if (ZAt(t, px, py, &dummy, 0))
        return 0;
    float best = INFINITY;
    for (u32 k = 0; k < 3; ++k) {
        const Vec2 a = {t.p[k].x, t.p[k].y}, b = {t.p[(k + 1) % 3].x, t.p[(k + 1) % 3].y};
        best = std::min(best, std::sqrt(MathDistSqPointSegment2d({px, py}, a, b)));
    }
    return best;
}

Vec3 UnitNormal(const Tri3& t) {
    // Upward: the 2-D winding decides the sign; ground normals have z < 0.
    const Vec3 u = {t.p[1].x - t.p[0].x, t.p[1].y - t.p[0].y, t.p[1].z - t.p[0].z};
    const Vec3 w = {t.p[2].x - t.p[0].x, t.p[2].y - t.p[0].y, t.p[2].z - t.p[0].z};
    Vec3 n = {u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
    if (n.z > 0)
        n = {-n.x, -n.y, -n.z};
    MathNormalizeInPlace(&n);
    return n;
}

// The highest ground under a disc. A piecewise-planar surface peaks over a
// disc at a vertex inside it, where an edge crosses the rim, or on a rim arc:
// all three are gathered, the arcs sampled finely.
float BruteAltitude(const std::vector<Tri3>& all, const Terrain& t, const MathCircle& c) {
    std::vector<Tri3> tris;
    for (const Tri3& tri : all)
        if (DistToTri(tri, c.x, c.y) <= c.radius + 1)
            tris.push_back(tri);
    std::vector<Vec2> samples;
    for (u32 i = 0; i < 4096; ++i) {
        const double angle = 2 * M_PI * i / 4096;
        samples.push_back({(float)(c.x + c.radius * std::cos(angle)), (float)(c.y + c.radius * std::sin(angle))});
    }
    float best = INFINITY;
    for (const Tri3& tri : tris) {
        for (u32 k = 0; k < 3; ++k) {
            const Vec3& a = tri.p[k];
            const Vec3& b = tri.p[(k + 1) % 3];
            if ((a.x - c.x) * (a.x - c.x) + (a.y - c.y) * (a.y - c.y) < c.radius * c.radius)
                best = std::min(best, a.z);
            const double sx = a.x - c.x, sy = a.y - c.y, dx = b.x - a.x, dy = b.y - a.y;
            const double qa = dx * dx + dy * dy, qb = 2 * (sx * dx + sy * dy), qc = sx * sx + sy * sy - c.radius * c.radius;
            const double disc = qb * qb - 4 * qa * qc;
            if (disc < 0)
                continue;
            for (double root : {(-qb - std::sqrt(disc)) / (2 * qa), (-qb + std::sqrt(disc)) / (2 * qa)})
                if (root >= 0 && root <= 1)
                    best = std::min(best, (float)(a.z + root * (b.z - a.z)));
        }
    }
    for (const Vec2& p : samples) {
        float z;
        if (p.x >= t.rect[0] && p.x <= t.rect[2] && p.y >= t.rect[1] && p.y <= t.rect[3] && SurfaceZ(tris, p.x, p.y, &z))
            best = std::min(best, z);
    }
    return best;
}

// The first hit from above along from..to over every triangle.
bool BruteSegment(const std::vector<Tri3>& tris, const Vec3& from, const Vec3& to, float* fraction) {
    const Vec3 d = {to.x - from.x, to.y - from.y, to.z - from.z};
    bool hit = false;
    for (const Tri3& t : tris) {
        const Vec3 n = UnitNormal(t);
        if (n.x * d.x + n.y * d.y + n.z * d.z > 0)
            continue;
        const float denom = n.x * d.x + n.y * d.y + n.z * d.z;
        if (denom == 0)
            continue;
        const float f = (n.x * (t.p[0].x - from.x) + n.y * (t.p[0].y - from.y) + n.z * (t.p[0].z - from.z)) / denom;
        if (f < 0 || f > 1)
            continue;
        float z;
        if (!ZAt(t, from.x + f * d.x, from.y + f * d.y, &z, 1e-5f))
            continue;
        if (!hit || f < *fraction)
            *fraction = f;
        hit = true;
    }
    return hit;
}

TEST(TrnQuery, AltitudeAndNormalMatchBruteForce) {
    for (u32 seed = 1; seed <= 3; ++seed) {
        QueryTerrain t(2, 2);
        t.Random(seed);
        const std::vector<Tri3> tris = t.Triangles();
        std::mt19937 rng(seed * 77);
        std::uniform_real_distribution<float> pos(-200, 6344), rad(0, 400);
        for (u32 i = 0; i < 60; ++i) {
            MathCircle c = {pos(rng), pos(rng), i % 4 ? rad(rng) : rad(rng) / 100};
            float z;
            Vec3 n;
            const int found = TrnQueryAltitude(&t.terrain, &c, &z, &n);
            const MathCircle measured = {c.x, c.y, std::max(c.radius, 1.0f)};
            const float brute = BruteAltitude(tris, t.terrain, measured);
            ASSERT_EQ(found, brute < INFINITY) << "seed " << seed << " case " << i;
            if (!found)
                continue;
            // The rim is sampled: the brute answer may stay a hair lower.
            EXPECT_NEAR(z, brute, 0.05f + 1e-4f * measured.radius) << "seed " << seed << " case " << i;
            Vec3 sum = {0, 0, 0};
            for (const Tri3& tri : tris) {
                const float d = DistToTri(tri, c.x, c.y);
                if (std::fabs(d - measured.radius) < 0.01f)
                    goto next;  // grazing: either answer is right
                if (d < measured.radius) {
                    const Vec3 u = UnitNormal(tri);
                    sum = {sum.x + u.x, sum.y + u.y, sum.z + u.z};
                }
            }
            MathNormalizeInPlace(&sum);
            EXPECT_NEAR(n.x, sum.x, 1e-4f);
            EXPECT_NEAR(n.y, sum.y, 1e-4f);
            EXPECT_NEAR(n.z, sum.z, 1e-4f);
        next:;
        }
    }
}

TEST(TrnQuery, AltitudeEdgeCases) {
    QueryTerrain t(1, 1);
    float z;
    Vec3 n;
    // Flat ground: exactly up, from a point or a wide disc.
    for (float r : {0.0f, 500.0f}) {
        const MathCircle c = {1000, 1000, r};
        ASSERT_EQ(TrnQueryAltitude(&t.terrain, &c, &z, &n), 1);
        EXPECT_EQ(z, 0);
        EXPECT_EQ(n.x, 0);
        EXPECT_EQ(n.y, 0);
        EXPECT_EQ(n.z, -1);
    }
    // A spike vertex inside a small disc whose other vertices lie outside it:
    // no edge lies wholly inside, yet the spike is the answer.
    t.Height(10, 10) = -500;
    const Vec3 spike = t.Pos(10, 10);
    const MathCircle nearSpike = {spike.x + 20, spike.y, 40};
    ASSERT_EQ(TrnQueryAltitude(&t.terrain, &nearSpike, &z, nullptr), 1);
    EXPECT_EQ(z, -500);
    // A radius 0 is measured as 1: a point 0.5 off the spike finds it.
    const MathCircle point = {spike.x + 0.5f, spike.y, 0};
    ASSERT_EQ(TrnQueryAltitude(&t.terrain, &point, &z, nullptr), 1);
    EXPECT_EQ(z, -500);
    // A ridge between the centre and the rim answers, not the ground below
    // the centre.
    const MathCircle ridge = {spike.x + 150, spike.y, 160};
    ASSERT_EQ(TrnQueryAltitude(&t.terrain, &ridge, &z, nullptr), 1);
    EXPECT_EQ(z, -500);
    // A disc inside one triangle touching none of its edges.
    QueryTerrain slope(1, 1);
    slope.Fill([](u32 x, u32 y) { return 10.0f * x + 5.0f * y; });
    const Vec3 tl = slope.Pos(4, 4);
    const MathCircle inner = {tl.x + 30, tl.y - 30, 5};
    ASSERT_EQ(TrnQueryAltitude(&slope.terrain, &inner, &z, &n), 1);
    // Highest where x and y fall most: 5 units up the gradient (-10, +5)/96.
    const float g = std::sqrt(10.0f * 10 + 5 * 5) / 96;
    EXPECT_NEAR(z, 60 + 30 * (10.0f / 96) + 30 * (5.0f / 96) - 5 * g, 1e-3f);
}

TEST(TrnQuery, FloorAndOffTheTerrain) {
    struct Case {
        float ground;
        u32 flags;
        float x;
        int found;
        float z;
        Vec3 normal;
    };
    const Case cases[] = {
        {50, TERRAIN_FLAG_FLOOR, 1000, 1, 0, {0, 0, -1}},   // below the floor
        {-20, TERRAIN_FLAG_FLOOR, 1000, 1, -20, {0, 0, -1}},
        {50, 0, 1000, 1, 50, {0, 0, -1}},
        {50, TERRAIN_FLAG_FLOOR, -500, 0, 0, {0, 0, 0}},    // off the rect: no floor either
        {50, 0, 9000, 0, 0, {0, 0, 0}},
    };
    for (const Case& k : cases) {
        QueryTerrain t(1, 1);
        t.Fill([&](u32, u32) { return k.ground; });
        t.terrain.flags = k.flags;
        const MathCircle c = {k.x, 1000, 100};
        float z = 123;
        Vec3 n = {9, 9, 9};
        EXPECT_EQ(TrnQueryAltitude(&t.terrain, &c, &z, &n), k.found) << k.ground << " " << k.x;
        EXPECT_EQ(z, k.z);
        EXPECT_EQ(n.x, k.normal.x);
        EXPECT_EQ(n.z, k.normal.z);
        EXPECT_EQ(TrnQueryAltitudeLod(&t.terrain, &c, &z), k.found);
        EXPECT_EQ(z, k.z);
    }
}

TEST(TrnQuery, LodAltitudeFollowsTheDrawnMesh) {
    QueryTerrain t(2, 2);
    t.Random(11, 2);
    t.BuildAll();
    t.Decimate({3072, 3072, -3000});
    ASSERT_EQ(t.CheckMeshes(), "");
    const std::vector<Tri3> drawn = t.Drawn();
    const std::vector<Tri3> full = t.Triangles();
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> pos(50, 6094), rad(0, 60);
    bool differs = false;
    for (u32 i = 0; i < 80; ++i) {
        // Discs too small to cover a whole cell, so only triangles answer.
        const MathCircle c = {pos(rng), pos(rng), rad(rng)};
        const MathCircle measured = {c.x, c.y, std::max(c.radius, 1.0f)};
        float z;
        ASSERT_EQ(TrnQueryAltitudeLod(&t.terrain, &c, &z), 1);
        EXPECT_NEAR(z, BruteAltitude(drawn, t.terrain, measured), 0.05f) << i;
        differs |= std::fabs(z - BruteAltitude(full, t.terrain, measured)) > 1;
    }
    EXPECT_TRUE(differs) << "the camera should leave coarse chunks";
    // Full detail draws every triangle: wide discs agree with the full grid.
    QueryTerrain f(1, 1);
    f.Random(12);
    f.BuildAll([](u32, u32) { return CHUNK_FLAG_FULL_DETAIL; });
    f.Decimate({0, 0, -1000});
    for (u32 i = 0; i < 30; ++i) {
        const MathCircle c = {pos(rng) / 2, pos(rng) / 2, 50 + 10.0f * i};
        float lod, grid;
        ASSERT_EQ(TrnQueryAltitudeLod(&f.terrain, &c, &lod), 1);
        ASSERT_EQ(TrnQueryAltitude(&f.terrain, &c, &grid, nullptr), 1);
        EXPECT_FLOAT_EQ(lod, grid) << i;
    }
}

TEST(TrnQuery, PointAndCircleNormals) {
    QueryTerrain t(1, 1);
    t.Random(3);
    const std::vector<Tri3> tris = t.Triangles();
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> pos(0, 3071);
    for (u32 i = 0; i < 200; ++i) {
        const Vec2 p = {pos(rng), pos(rng)};
        Vec3 n;
        TrnQueryPointNormal(&t.terrain, &p, &n);
        // The triangle holding the point, found by brute force.
        for (const Tri3& tri : tris) {
            float z;
            if (ZAt(tri, p.x, p.y, &z, -1e-3f)) {
                const Vec3 want = UnitNormal(tri);
                EXPECT_NEAR(n.x, want.x, 1e-5f);
                EXPECT_NEAR(n.y, want.y, 1e-5f);
                EXPECT_NEAR(n.z, want.z, 1e-5f);
            }
        }
    }
    // On the diagonal the upper-left triangle answers.
    QueryTerrain d(1, 1);
    d.Height(3, 3) = -96;  // TL of cell (3, 3) only
    const Vec3 tr = d.Pos(4, 3), bl = d.Pos(3, 4);
    const Vec2 mid = {(tr.x + bl.x) / 2, (tr.y + bl.y) / 2};
    Vec3 n;
    TrnQueryPointNormal(&d.terrain, &mid, &n);
    // Ground falls east from the raised corner; the lower-right triangle
    // would be flat.
    EXPECT_GT(n.x, 0.5f);
    // A circle of flat ground faces up; a tilted plane keeps its normal.
    QueryTerrain plane(1, 1);
    plane.Fill([](u32 x, u32) { return 48.0f * x; });
    const MathCircle wide = {1500, 1500, 600};
    TrnQueryCircleNormal(&plane.terrain, &wide, &n);
    EXPECT_NEAR(n.x, 0.5f / std::sqrt(1.25f), 1e-5f);
    EXPECT_NEAR(n.y, 0, 1e-6f);
    EXPECT_NEAR(n.z, -1 / std::sqrt(1.25f), 1e-5f);
    // Off the terrain, wide or not, the nearest edge cell answers instead of
    // reading past the grid.
    for (const MathCircle& off : {MathCircle{-5000, 1500, 600}, MathCircle{9000, -9000, 10}}) {
        TrnQueryCircleNormal(&plane.terrain, &off, &n);
        EXPECT_NEAR(n.x, 0.5f / std::sqrt(1.25f), 1e-5f);
    }
}

TEST(TrnQuery, SegmentsAndRaysMatchBruteForce) {
    for (u32 seed = 1; seed <= 2; ++seed) {
        QueryTerrain t(2, 2);
        t.Random(seed);
        const std::vector<Tri3> tris = t.Triangles();
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> pos(-500, 6644), zs(-900, 900);
        u32 hits = 0;
        for (u32 i = 0; i < 300; ++i) {
            const Vec3 from = {pos(rng), pos(rng), zs(rng)}, to = {pos(rng), pos(rng), zs(rng)};
            float f = -1, want = -1;
            const int hit = TrnIntersectSegment(&t.terrain, &from, &to, &f);
            const bool brute = BruteSegment(tris, from, to, &want);
            ASSERT_EQ(hit != 0, brute) << "seed " << seed << " case " << i;
            hits += brute;
            EXPECT_NEAR(f, brute ? want : 0, 1e-4f) << "seed " << seed << " case " << i;
        }
        EXPECT_GT(hits, 30u);
    }
    QueryTerrain flat(1, 1);
    flat.Bounds();
    float f;
    // Coming up from below does not count; coming down does.
    const Vec3 below = {1000, 1000, 100}, above = {1200, 1000, -100};
    EXPECT_EQ(TrnIntersectSegment(&flat.terrain, &below, &above, &f), 0);
    EXPECT_EQ(f, 0);
    ASSERT_EQ(TrnIntersectSegment(&flat.terrain, &above, &below, &f), 1);
    EXPECT_FLOAT_EQ(f, 0.5f);
    // Rays stop at 40000, and a nearer hit found before stays.
    QueryTerrain wide(16, 2);
    wide.Bounds();
    const Vec3 origin = {10, 3000, -1000};
    const float slopeDown = 1000.0f / 45000, len = std::sqrt(1 + slopeDown * slopeDown);
    const Vec3 dir = {1 / len, 0, slopeDown / len};
    float length = 100000;
    EXPECT_EQ(TrnIntersectRay(&wide.terrain, &origin, &dir, &length), 0);
    EXPECT_EQ(length, 100000);
    const Vec3 steeper = {dir.x, 0, 2 * dir.z};
    ASSERT_EQ(TrnIntersectRay(&wide.terrain, &origin, &steeper, &length), 1);
    EXPECT_NEAR(length, 1000 / steeper.z, 1);
    float shorter = 1000;
    EXPECT_EQ(TrnIntersectRay(&wide.terrain, &origin, &steeper, &shorter), 0);
    EXPECT_EQ(shorter, 1000);
}

TEST(TrnQuery, SegmentsMeetTheFloor) {
    QueryTerrain t(1, 1);
    t.Fill([](u32, u32) { return 200.0f; });  // all below the floor
    t.Bounds();
    t.terrain.flags = TERRAIN_FLAG_FLOOR;
    float f;
    const Vec3 a = {1000, 1000, -100}, b = {1000, 1000, 300};
    ASSERT_EQ(TrnIntersectSegment(&t.terrain, &a, &b, &f), 1);
    EXPECT_FLOAT_EQ(f, 0.25f);
    // Off the rect the floor is not there.
    const Vec3 c = {-1000, 1000, -100}, d = {-1000, 1000, 300};
    EXPECT_EQ(TrnIntersectSegment(&t.terrain, &c, &d, &f), 0);
}

// The largest gap between a triangle and a convex quad over the edge normals
// of both, in world units: negative when they overlap.
float SeparatingGap(const Tri3& tri, const Vec2 (&quad)[4]) {
    const Vec2 t[3] = {{tri.p[0].x, tri.p[0].y}, {tri.p[1].x, tri.p[1].y}, {tri.p[2].x, tri.p[2].y}};
    std::vector<Vec2> axes;
    for (u32 k = 0; k < 3; ++k)
        axes.push_back({t[(k + 1) % 3].y - t[k].y, t[k].x - t[(k + 1) % 3].x});
    for (u32 k = 0; k < 4; ++k)
        axes.push_back({quad[(k + 1) % 4].y - quad[k].y, quad[k].x - quad[(k + 1) % 4].x});
    float gap = -INFINITY;
    for (Vec2 axis : axes) {
        MathNormalize2dInPlace(&axis);
        float a0 = INFINITY, a1 = -INFINITY, b0 = INFINITY, b1 = -INFINITY;
        for (const Vec2& v : t) {
            a0 = std::min(a0, v.x * axis.x + v.y * axis.y);
            a1 = std::max(a1, v.x * axis.x + v.y * axis.y);
        }
        for (const Vec2& v : quad) {
            b0 = std::min(b0, v.x * axis.x + v.y * axis.y);
            b1 = std::max(b1, v.x * axis.x + v.y * axis.y);
        }
        gap = std::max(gap, std::max(b0 - a1, a0 - b1));
    }
    return gap;
}

// The overlay's triangles as the fake geoset holds them.
std::vector<Tri3> OverlayTris(HGrGeoset geoset) {
    std::vector<Tri3> out;
    const FakeGrGeoset* g = FakeGrGeosetOf(geoset);
    EXPECT_EQ(g->indices.size() * 3, g->vertices.size());
    for (size_t i = 0; i + 8 < g->vertices.size(); i += 9) {
        Tri3 t;
        for (u32 v = 0; v < 3; ++v)
            t.p[v] = {g->vertices[i + 3 * v], g->vertices[i + 3 * v + 1], g->vertices[i + 3 * v + 2]};
        out.push_back(t);
    }
    return out;
}

TEST(TrnQuery, OverlaysCoverTheGroundUnderThem) {
    QueryTerrain t(2, 2);
    t.Random(4);
    t.BuildChunk(0, 0, CHUNK_FLAG_FULL_DETAIL);
    t.BuildChunk(1, 0, CHUNK_FLAG_FULL_DETAIL);
    t.Decimate({0, 0, -1000});
    HGrGeoset geoset = nullptr;
    u32 hash = 0;
    int changed = 0;
    const MathCircle c = {3000, 5000, 250};
    TrnBuildOverlayCircle(&t.terrain, &c, &geoset, &hash, &changed);
    ASSERT_TRUE(geoset);
    EXPECT_EQ(changed, 1);
    // Every full-grid triangle the disc touches, each once, relative to the
    // centre in x and y.
    std::vector<Tri3> want;
    for (const Tri3& tri : t.Triangles())
        if (DistToTri(tri, c.x, c.y) < c.radius)
            want.push_back(tri);
    std::vector<Tri3> got = OverlayTris(geoset);
    ASSERT_EQ(got.size(), want.size());
    for (Tri3& tri : got)
        for (Vec3& v : tri.p) {
            v.x += c.x;
            v.y += c.y;
            float z;
            ASSERT_TRUE(SurfaceZ(want, v.x, v.y, &z));
            EXPECT_NEAR(v.z, z, 1e-3f);
        }
    // The same ground again keeps the geoset.
    const HGrGeoset first = geoset;
    TrnBuildOverlayCircle(&t.terrain, &c, &geoset, &hash, &changed);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(geoset, first);
    // Chunks outside the built ones, and a zero radius, give nothing.
    for (const MathCircle& empty : {MathCircle{3000, 1000, 250}, MathCircle{3000, 5000, 0}}) {
        TrnBuildOverlayCircle(&t.terrain, &empty, &geoset, &hash, &changed);
        EXPECT_EQ(geoset, nullptr);
        EXPECT_EQ(hash, 0u);
        EXPECT_EQ(changed, 1);
    }
}

TEST(TrnQuery, OverlayQuadsWindowAndLimit) {
    QueryTerrain t(2, 2);
    t.Random(4);
    t.BuildChunk(0, 0, CHUNK_FLAG_FULL_DETAIL);
    t.BuildChunk(1, 0, CHUNK_FLAG_FULL_DETAIL);
    t.Decimate({0, 0, -1000});
    int changed = 0;
    // Quads in world positions across both chunks: every triangle a quad
    // overlaps, each once, by separating axes.
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> jitter(-150, 150), angle(0, 6.28f);
    for (u32 i = 0; i < 20; ++i) {
        const float a = angle(rng), cx = 3072 + jitter(rng), cy = 5000 + jitter(rng);
        Vec2 quad[4];
        for (u32 k = 0; k < 4; ++k) {
            // Clockwise: the angle falls corner by corner.
            const float ak = a - 1.5708f * k + jitter(rng) / 1000, r = 250 + jitter(rng);
            quad[k] = {cx + r * std::cos(ak), cy + r * std::sin(ak)};
        }
        HGrGeoset q = nullptr;
        u32 qHash = 0;
        TrnBuildOverlayQuad(&t.terrain, quad, &q, &qHash, &changed);
        ASSERT_TRUE(q);
        const std::vector<Tri3> tris = OverlayTris(q);
        u32 wanted = 0, unsure = 0;
        for (const Tri3& tri : t.Triangles()) {
            const float gap = SeparatingGap(tri, quad);
            unsure += std::fabs(gap) < 1e-3f;
            wanted += gap < 0;
        }
        EXPECT_LE(tris.size(), wanted + unsure) << i;
        EXPECT_GE(tris.size() + unsure, wanted) << i;
        for (const Tri3& tri : tris)
            EXPECT_LT(SeparatingGap(tri, quad), 1e-3f) << i;
        HandleCloseSafe(q);
    }
    // A chunk without its object inside the window answers from the full
    // grid: both triangles of every cell the disc's square overlaps.
    QueryTerrain holes(2, 2);
    holes.BuildChunk(0, 0);
    holes.BuildChunk(1, 1);
    holes.Decimate({0, 0, -1000});
    const MathCircle inHole = {3072 + 96 * 10 + 48, 6144 - 96 * 10 - 48, 100};
    HGrGeoset h = nullptr;
    u32 hHash = 0;
    TrnBuildOverlayCircle(&holes.terrain, &inHole, &h, &hHash, &changed);
    ASSERT_TRUE(h);
    EXPECT_EQ(OverlayTris(h).size(), 2u * 3 * 3);
    HandleCloseSafe(h);
    h = nullptr;
    hHash = 0;
    // Past the 16-bit indices the overlay is refused, not cut.
    QueryTerrain big(4, 4);
    for (u32 cy = 0; cy < 4; ++cy)
        for (u32 cx = 0; cx < 4; ++cx)
            big.BuildChunk(cx, cy, CHUNK_FLAG_FULL_DETAIL);
    big.Decimate({0, 0, -1000});
    const MathCircle huge = {6144, 6144, 3000};
    SvcLogCapture log;
    TrnBuildOverlayCircle(&big.terrain, &huge, &h, &hHash, &changed);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(log.Count(u"past the 16-bit index limit", LOG_ERROR), 1u) << log.Text();
}

TEST(TrnQuery, LinesLieOnTheDrawnGroundInOrder) {
    for (u32 seed = 1; seed <= 3; ++seed) {
        QueryTerrain t(3, 3);
        t.Random(seed);
        t.BuildAll();
        t.Decimate({1000.0f * seed, 4000, -1500});
        const std::vector<Tri3> all = t.Drawn();
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> pos(-1000, 10216);
        for (u32 i = 0; i < 40; ++i) {
            const Vec2 from = {pos(rng), pos(rng)}, to = {pos(rng), pos(rng)};
            std::vector<Tri3> drawn;
            for (const Tri3& tri : all) {
                const float x0 = std::min({tri.p[0].x, tri.p[1].x, tri.p[2].x}), x1 = std::max({tri.p[0].x, tri.p[1].x, tri.p[2].x});
                const float y0 = std::min({tri.p[0].y, tri.p[1].y, tri.p[2].y}), y1 = std::max({tri.p[0].y, tri.p[1].y, tri.p[2].y});
                if (x1 >= std::min(from.x, to.x) - 1 && x0 <= std::max(from.x, to.x) + 1 &&
                    y1 >= std::min(from.y, to.y) - 1 && y0 <= std::max(from.y, to.y) + 1)
                    drawn.push_back(tri);
            }
            TGrowArray<Vec3> line;
            const int ran = TrnQueryLine(&t.terrain, &from, &to, &line);
            ASSERT_GE(line.Count(), 2u);
            if (!ran) {
                EXPECT_EQ(line.Count(), 2u);
                continue;
            }
            const float dx = to.x - from.x, dy = to.y - from.y, len2 = dx * dx + dy * dy;
            float last = -1;
            for (u32 k = 0; k < line.Count(); ++k) {
                const Vec3& p = line[k];
                const float s = ((p.x - from.x) * dx + (p.y - from.y) * dy) / len2;
                // On the segment's ground line, in order from from to to.
                EXPECT_LT(std::fabs((p.x - from.x) * dy - (p.y - from.y) * dx) / std::sqrt(len2), 0.05f);
                EXPECT_GE(s, last - 1e-5f) << "seed " << seed << " case " << i << " point " << k;
                EXPECT_LE(s, 1 + 1e-5f);
                last = s;
                if (!k)
                    continue;
                float z;
                if (SurfaceZ(drawn, p.x, p.y, &z)) {
                    EXPECT_NEAR(p.z, z, 0.05f) << "seed " << seed << " case " << i << " point " << k;
                }
                // Between two points on the ground it is one plane: no bend
                // was skipped.
                const Vec3& q = line[k - 1];
                float zq;
                if (k > 1 && SurfaceZ(drawn, q.x, q.y, &zq) && SurfaceZ(drawn, (p.x + q.x) / 2, (p.y + q.y) / 2, &z)) {
                    EXPECT_NEAR(z, (p.z + q.z) / 2, 0.1f) << "seed " << seed << " case " << i << " point " << k;
                }
                last = s;
            }
        }
    }
}

TEST(TrnQuery, LineEnds) {
    QueryTerrain t(1, 1);
    t.BuildAll();
    t.Decimate({1500, 1500, -5000});
    TGrowArray<Vec3> line;
    // Off the terrain: no walk and the two flat ends.
    const Vec2 a = {-500, -500}, b = {-100, -900};
    EXPECT_EQ(TrnQueryLine(&t.terrain, &a, &b, &line), 0);
    ASSERT_EQ(line.Count(), 2u);
    EXPECT_EQ(line[0].x, -500);
    EXPECT_EQ(line[1].y, -900);
    EXPECT_EQ(line[1].z, 0);
    // Flat ground drawn as two triangles: points closer than 0.1 collapse,
    // leaving the ends and the diagonal's crossing.
    line.SetCount(0);
    const Vec2 c = {100, 1500}, d = {3000, 1500};
    EXPECT_EQ(TrnQueryLine(&t.terrain, &c, &d, &line), 1);
    ASSERT_EQ(line.Count(), 3u);
    EXPECT_EQ(line[0].x, 100);
    EXPECT_NEAR(line[1].x, 1500, 0.1f);
    EXPECT_EQ(line[2].x, 3000);
}

TEST(TrnQuery, GridCoordinates) {
    QueryTerrain t(2, 1);
    t.terrain.rect[0] = 1000;
    t.terrain.rect[2] = 1000 + 6144;
    u32 v[2];
    struct Case {
        float x, y;
        int ok;
        u32 col, row;
    };
    const Case cases[] = {
        {1000 - 40, 3072, 1, 0, 0},   {1000 - 48, 3072, 0, 0, 0},  {1000 + 6144 + 47, 0 - 47, 1, 64, 32},
        {1000 + 6144 + 48, 100, 0, 0, 0}, {1000 + 144, 3072 - 143, 1, 2, 1}, {NAN, 10, 0, 0, 0},
    };
    for (const Case& k : cases) {
        const Vec2 p = {k.x, k.y};
        ASSERT_EQ(TrnPointToVertex(&t.terrain, &p, v), k.ok) << k.x << " " << k.y;
        if (k.ok) {
            EXPECT_EQ(v[0], k.col);
            EXPECT_EQ(v[1], k.row);
        }
    }
    u32 r[4];
    TrnGetVertexRect(r, &t.terrain);
    EXPECT_EQ(r[2], 65u);
    EXPECT_EQ(r[3], 33u);
    Vec2 size;
    EXPECT_EQ(TrnGetElementSize(&size, TRN_ELEMENT_CHUNK)->x, 3072);
    EXPECT_EQ(TrnGetElementSize(&size, TRN_ELEMENT_CELL)->y, 96);
    // Vertices 5 to 9 with alignment 4 give 4 to 12; near the edge the end
    // stops at dims.
    const MathRect world = {1000 + 96 * 5, 3072 - 96 * 9, 1000 + 96 * 9, 3072 - 96 * 5};
    u32 centre[2], sz[2];
    ASSERT_EQ(TrnWorldRectToVertexRect(&t.terrain, &world, 4, r, centre, sz), 1);
    EXPECT_EQ(r[0], 4u);
    EXPECT_EQ(r[1], 4u);
    EXPECT_EQ(r[2], 12u);
    EXPECT_EQ(r[3], 12u);
    EXPECT_EQ(centre[0], 7u);
    EXPECT_EQ(sz[0], 5u);
    const MathRect corner = {1000 + 96 * 60, 0, 1000 + 96 * 70, 96 * 2};
    ASSERT_EQ(TrnWorldRectToVertexRect(&t.terrain, &corner, 4, r, nullptr, nullptr), 1);
    EXPECT_EQ(r[2], 64u);
    EXPECT_EQ(r[3], 32u);
    const MathRect off = {-9000, 0, -8000, 100};
    EXPECT_EQ(TrnWorldRectToVertexRect(&t.terrain, &off, 1, r, nullptr, nullptr), 0);
    // The map's visibility heights: vertex rows from the top.
    t.Height(64, 32) = -7;
    float h[4];
    ASSERT_TRUE(TrnGetMapRect(&t.terrain, 63, 31, 65, 33, h));
    EXPECT_EQ(h[3], -7);
    EXPECT_FALSE(TrnGetMapRect(&t.terrain, 63, 31, 66, 33, h));
}

}  // namespace
