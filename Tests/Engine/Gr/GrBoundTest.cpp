// Bounding volumes: boxes, point sets and sphere sets against a brute-force
// reference, box overlap, rays, and the view test on a frustum whose planes
// are easy to check by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "Base/Rtl/RtlTestFatal.h"
#include "Engine/Gr/GrScene.h"

namespace {

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kNearDepth = 0.0009765625f;  // 1/1024

GrBound Box(Vec3 center, Vec3 extent) {
    GrBound b;
    b.SetBox({center.x - extent.x, center.y - extent.y, center.z - extent.z},
             {center.x + extent.x, center.y + extent.y, center.z + extent.z});
    return b;
}

void ExpectBound(const GrBound& b, Vec3 center, Vec3 extent, float radius) {
    EXPECT_EQ(b.m_center.x, center.x);
    EXPECT_EQ(b.m_center.y, center.y);
    EXPECT_EQ(b.m_center.z, center.z);
    EXPECT_EQ(b.m_boxExtent.x, extent.x);
    EXPECT_EQ(b.m_boxExtent.y, extent.y);
    EXPECT_EQ(b.m_boxExtent.z, extent.z);
    EXPECT_FLOAT_EQ(b.m_sphereRadius, radius);
}

bool IsEmpty(const GrBound& b) {
    const GrBound empty = {};
    return std::memcmp(&b, &empty, sizeof b) == 0;
}

TEST(GrBound, SetBoxTakesTheCornersInEitherOrder) {
    GrBound b;
    b.SetBox({0, 0, 0}, {2, 2, 2});
    ExpectBound(b, {1, 1, 1}, {1, 1, 1}, std::sqrt(3.0f));
    // Swapped corners give the same box, never negative extents.
    GrBound swapped;
    swapped.SetBox({2, 2, 2}, {0, 0, 0});
    EXPECT_EQ(std::memcmp(&b, &swapped, sizeof b), 0);
    b.SetBox({4, -1, 3}, {-2, 1, 3});
    ExpectBound(b, {1, 0, 3}, {3, 1, 0}, std::sqrt(10.0f));
    b.Clear();
    EXPECT_TRUE(IsEmpty(b));
}

TEST(GrBound, LargeBoundsStayInsideTheirSpheres) {
    // A long thin box: an approximate root could leave the sphere more than a
    // unit short of the extent, which the invariant does not allow.
    for (float length : {300.0f, 12345.0f, 1000000.0f}) {
        GrBound b;
        b.SetBox({-length, 0, 0}, {length, 0, 0});
        EXPECT_GE(b.m_sphereRadius, length);
        const Vec3 axis[6] = {{length, 0, 0}, {-length, 0, 0}, {0, length, 0},
                              {0, -length, 0}, {0, 0, length}, {0, 0, -length}};
        b.SetPoints(6, axis, sizeof(Vec3));
        EXPECT_GE(b.m_sphereRadius, length);
        const float spheres[8] = {length, 0, 0, 1, -length, 0, 0, 1};
        b.SetSpheres(2, spheres);
        EXPECT_GE(b.m_sphereRadius, length + 1) << "not cleared";
    }
}

TEST(GrBound, InfiniteCoordinatesFromDataDoNotStopTheProgram) {
    // Every point has a coordinate at minus infinity, so every distance from
    // the centre is NaN and the sphere stays at 0 under an infinite box.
    const float inf = std::numeric_limits<float>::infinity();
    const Vec3 points[2] = {{-inf, 1, 4}, {2, -inf, -4}};
    GrBound b;
    b.SetPoints(2, points, sizeof(Vec3));
    EXPECT_FALSE(std::isfinite(b.m_boxExtent.x));
    b.SetBox(points[0], points[1]);
    EXPECT_FALSE(std::isfinite(b.m_boxExtent.x));
}

TEST(GrBound, SetPointsMatchesABruteForceBoundAtAnyStride) {
    GrBound b;
    b.SetBox({1, 2, 3}, {4, 5, 6});
    b.SetPoints(0, nullptr, 12);
    EXPECT_TRUE(IsEmpty(b));
    const Vec3 one = {7, -8, 9};
    b.SetPoints(1, &one, 12);
    ExpectBound(b, one, {0, 0, 0}, 0);

    std::mt19937 rng(201);
    std::uniform_real_distribution<float> coord(-50, 50);
    for (u32 stride : {12u, 20u, 32u}) {
        for (int round = 0; round < 50; ++round) {
            const u32 count = 1 + (u32)rng() % 40;
            std::vector<u8> bytes((std::size_t)count * stride, 0xEE);
            std::vector<Vec3> points(count);
            double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
            for (u32 i = 0; i < count; ++i) {
                points[i] = {coord(rng), coord(rng), coord(rng)};
                std::memcpy(bytes.data() + (std::size_t)i * stride, &points[i], sizeof(Vec3));
                const float p[3] = {points[i].x, points[i].y, points[i].z};
                for (int k = 0; k < 3; ++k) {
                    lo[k] = std::min(lo[k], (double)p[k]);
                    hi[k] = std::max(hi[k], (double)p[k]);
                }
            }
            b.SetPoints(count, (const Vec3*)bytes.data(), stride);
            const float c[3] = {b.m_center.x, b.m_center.y, b.m_center.z};
            const float e[3] = {b.m_boxExtent.x, b.m_boxExtent.y, b.m_boxExtent.z};
            double farthest = 0;
            for (int k = 0; k < 3; ++k) {
                ASSERT_NEAR(c[k] - e[k], lo[k], 1e-5);
                ASSERT_NEAR(c[k] + e[k], hi[k], 1e-5);
            }
            for (const Vec3& p : points)
                farthest = std::max(farthest, std::sqrt((p.x - (double)c[0]) * (p.x - c[0]) +
                                                        (p.y - (double)c[1]) * (p.y - c[1]) +
                                                        (p.z - (double)c[2]) * (p.z - c[2])));
            ASSERT_NEAR(b.m_sphereRadius, farthest, 1e-5 * farthest) << "the tight sphere, not the half diagonal";
        }
    }
}

TEST(GrBound, SetSpheresBoundsTheirBoxesAndClearsWhenTheResultIsUnusable) {
    const float spheres[8] = {0, 0, 0, 1, 4, 0, 0, 2};
    GrBound b;
    b.SetSpheres(2, spheres);
    ExpectBound(b, {2.5f, 0, 0}, {3.5f, 2, 2}, std::sqrt(3.5f * 3.5f + 8));
    const float broken[4] = {kNaN, 0, 0, 1};
    b.SetSpheres(1, broken);
    EXPECT_TRUE(IsEmpty(b));
    EXPECT_FATAL(b.SetSpheres(0, spheres), "count");
}

TEST(GrBound, BoxesThatOnlyTouchDoNotOverlap) {
    const GrBound b = Box({0, 0, 0}, {1, 1, 1});
    struct Case {
        Vec3 min, max;
        bool overlaps;
    };
    const Case cases[] = {
        {{1, -1, -1}, {2, 1, 1}, false},
        {{0.999f, -1, -1}, {2, 1, 1}, true},
        {{-3, -3, -3}, {-1, 3, 3}, false},
        {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
        {{-5, -5, -5}, {5, 5, 5}, true},
        {{-5, -5, 1.5f}, {5, 5, 5}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(b.IntersectsBox(c.min, c.max), c.overlaps) << &c - cases;
}

// Flat ground under a ranged light: no thickness, yet inside the light's box.
TEST(GrBound, AFlatBoundInsideABoxOverlapsIt) {
    struct Case {
        Vec3 center, extent;
        bool overlaps;
    };
    const Vec3 min = {-700, -1180, -1015}, max = {700, 220, 385};
    const Case cases[] = {
        {{0, 0, -100}, {3072, 3072, 0}, true},   // ground under it
        {{0, 0, 385}, {3072, 3072, 0}, false},   // on its bottom face
        {{0, 0, 400}, {3072, 3072, 0}, false},   // below it
        {{0, -480, -100}, {0, 0, 0}, true},      // a point
        {{0, 220, -100}, {0, 0, 0}, false},      // a point on a side face
        {{800, 0, -100}, {50, 50, 0}, false},    // flat, off to one side
    };
    for (const Case& c : cases)
        EXPECT_EQ(Box(c.center, c.extent).IntersectsBox(min, max), c.overlaps) << &c - cases;
}

TEST(GrBound, RaysAgainstTheSphere) {
    const GrBound b = Box({10, 0, 0}, {2, 2, 1});  // radius 3
    struct Case {
        Vec3 origin, dir;
        float slope;
        bool hits;
        float entry;  // expected RayEntryDistance
    };
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, 0, true, 7},                  // straight at it
        {{10, 1, 0}, {0, 0, 1}, 0, true, 0},                 // from inside
        {{0, 0, 0}, {-1, 0, 0}, 0, false, kInf},             // pointing away, origin outside
        {{12, 0, 0}, {1, 0, 0}, 0, true, 0},                 // pointing away from inside
        {{0, 5, 0}, {1, 0, 0}, 0, false, kInf},              // passes 5 from the centre
        {{0, 5, 0}, {1, 0, 0}, 0.25f, true, kInf},           // widened by 2.5 at t = 10
        {{0, 5, 0}, {1, 0, 0}, 0.15f, false, kInf},          // 1.5 is not enough
        {{0, 2.9f, 0}, {1, 0, 0}, 0, true, 10 - std::sqrt(9 - 2.9f * 2.9f)},  // nearly grazes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        EXPECT_EQ(b.IntersectRay(c.origin, c.dir, c.slope), c.hits);
        const float entry = b.RayEntryDistance(c.origin, c.dir);
        if (std::isinf(c.entry)) {
            EXPECT_EQ(entry, kInf);
        } else {
            EXPECT_NEAR(entry, c.entry, 0.03f);  // the table-driven root
        }
    }
}

// A box-shaped view: sides at x = +-10 and y = +-10, the near plane at z = 0
// and the far plane at z = 100, normals outward.
struct Frustum {
    GrPlane planes[5] = {{1, 0, 0, -10}, {0, 1, 0, -10}, {-1, 0, 0, -10}, {0, -1, 0, -10}, {0, 0, 1, -100}};
    float depthRange = 100;
};

float ExpectedDepth(float z, float r) {
    return (z - 100 + 100 - r) * 0.9990234375f / 100 + kNearDepth;
}

TEST(GrBound, TestViewCullsBySphereThenByBoxCorner) {
    const Frustum f;
    struct Case {
        const char* name;
        Vec3 center, extent;
        bool visible;
    };
    const Case cases[] = {
        {"in the middle", {0, 0, 50}, {1, 1, 1}, true},
        {"beyond the far plane", {0, 0, 110}, {3, 3, 3}, false},
        {"straddles the far plane", {0, 0, 101}, {3, 3, 3}, true},
        {"before the near plane", {0, 0, -10}, {3, 3, 3}, false},
        {"straddles the near plane", {0, 0, -2}, {3, 3, 3}, true},
        {"outside side 0 by its sphere", {20, 0, 50}, {3, 3, 3}, false},
        {"outside side 3 by its sphere", {0, -20, 50}, {3, 3, 3}, false},
        {"sphere reaches in, box corner does not (side 0)", {14, 0, 50}, {3, 3, 3}, false},
        {"sphere reaches in, box corner does not (side 2)", {-14, 0, 50}, {3, 3, 3}, false},
        {"sphere reaches in, box corner does not (side 1)", {0, 14, 50}, {3, 3, 3}, false},
        {"sphere reaches in, box corner does not (side 3)", {0, -14, 50}, {3, 3, 3}, false},
        {"sphere reaches in, box corner does not (far)", {0, 0, 104}, {3, 3, 3}, false},
        {"box reaches in (side 0)", {12, 0, 50}, {3, 3, 3}, true},
        {"corner region", {12, 12, 50}, {3, 3, 3}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GrBound b = Box(c.center, c.extent);
        float depth = -1;
        EXPECT_EQ(b.TestView(f.planes, f.depthRange, 0, nullptr, &depth), c.visible);
        EXPECT_FLOAT_EQ(depth, c.visible ? ExpectedDepth(c.center.z, b.m_sphereRadius) : 0.0f);
    }

    // Centred on the near plane's centre with radius 0: the nearest depth.
    GrBound point = {};
    float depth = -1;
    EXPECT_TRUE(point.TestView(f.planes, f.depthRange, 0, nullptr, &depth));
    EXPECT_EQ(depth, kNearDepth);
    // A NaN depth (0 / 0 here) becomes the nearest depth.
    point.m_center = {0, 0, 100};
    EXPECT_TRUE(point.TestView(f.planes, 0, 0, nullptr, &depth));
    EXPECT_EQ(depth, kNearDepth);

    GrBound broken = {{0, 0, 50}, {2, 2, 2}, 1};
    EXPECT_FATAL(broken.TestView(f.planes, f.depthRange, 0, nullptr, &depth), "minBoxDist <= m_sphereRadius");
}

TEST(GrBound, TestViewHidesBoundsWhollyInsideAnOccluderGroup) {
    const Frustum f;
    // Hidden region x, y in [-5, 5], z in [30, 80]: five planes, normals outward.
    // The first group hides nothing (the centre lies on its planes), the second hides the region.
    const GrPlane occluder[10] = {{1, 0, 0, 0},   {1, 0, 0, 0},   {1, 0, 0, 0},  {1, 0, 0, 0},
                                  {1, 0, 0, 0},   {1, 0, 0, -5},  {-1, 0, 0, -5}, {0, 1, 0, -5},
                                  {0, -1, 0, -5}, {0, 0, -1, 30}};
    struct Case {
        Vec3 center;
        u32 planeCount;
        bool visible;
    };
    const Case cases[] = {
        {{0, 0, 50}, 10, false},
        {{0, 0, 50}, 5, true},
        {{0, 0, 50}, 9, true},      // the second group is not whole
        {{4.5f, 0, 50}, 10, true},  // pokes out of a side
        {{0, 0, 29}, 10, true},     // in front of the occluder
    };
    for (const Case& c : cases) {
        const GrBound b = Box(c.center, {0.5f, 0.5f, 0.5f});
        float depth;
        EXPECT_EQ(b.TestView(f.planes, f.depthRange, c.planeCount, occluder, &depth), c.visible) << &c - cases;
    }
}

// Random bounds: a culled bound lies wholly outside one of the six planes, and
// a bound whose box lies wholly inside all six is never culled.
TEST(GrBound, TestViewNeverCullsWhatIsInView) {
    const Frustum f;
    const GrPlane nearPlane = {0, 0, -1, 0};
    std::mt19937 rng(202);
    std::uniform_real_distribution<float> coord(-30, 130), size(0, 10);
    int culled = 0, visible = 0;
    for (int i = 0; i < 20000; ++i) {
        const GrBound b = Box({coord(rng) / 4, coord(rng) / 4, coord(rng)}, {size(rng), size(rng), size(rng)});
        float depth;
        const bool shown = b.TestView(f.planes, f.depthRange, 0, nullptr, &depth);
        bool outside = false, inside = true;
        for (int p = 0; p < 6; ++p) {
            const GrPlane& plane = p < 5 ? f.planes[p] : nearPlane;
            float nearest = kInf, farthest = -kInf;
            for (int corner = 0; corner < 8; ++corner) {
                const Vec3 v = {b.m_center.x + (corner & 1 ? 1 : -1) * b.m_boxExtent.x,
                                b.m_center.y + (corner & 2 ? 1 : -1) * b.m_boxExtent.y,
                                b.m_center.z + (corner & 4 ? 1 : -1) * b.m_boxExtent.z};
                const float d = plane.nx * v.x + plane.ny * v.y + plane.nz * v.z + plane.d;
                nearest = std::min(nearest, d);
                farthest = std::max(farthest, d);
            }
            outside = outside || nearest > 0;
            inside = inside && farthest < 0;
        }
        ASSERT_TRUE(shown || outside) << "culled although in view: centre " << b.m_center.x << " " << b.m_center.y
                                      << " " << b.m_center.z;
        ASSERT_TRUE(shown || !inside);
        (shown ? visible : culled)++;
    }
    EXPECT_GT(culled, 1000);
    EXPECT_GT(visible, 1000);
}

}  // namespace
