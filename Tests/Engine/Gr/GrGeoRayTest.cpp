// Ray, cone and cylinder tests of single triangles and edges against exact
// double-precision geometry on random triangles, and the cases where the
// plain formulas would report a false hit, a depth behind the origin or a
// degenerate triangle.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "Engine/Gr/Private/GrGeoRay.h"
#include "GrGeoRayRef.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

float Triangle(GeoVolume kind, const Vec3 t[3], float size, float dist = kInf) {
    if (kind == RAY)
        GrGeoTriangleRay(t[0], t[1], t[2], &dist);
    else if (kind == CONE)
        GrGeoTriangleCone(t[0], t[1], t[2], size, &dist);
    else
        GrGeoTriangleCylinder(t[0], t[1], t[2], size, &dist);
    return dist;
}

float Edge(GeoVolume kind, const Vec3& p, const Vec3& e, float size, float dist = kInf) {
    if (kind == CONE)
        GrGeoEdgeCone(p, e, size, &dist);
    else
        GrGeoEdgeCylinder(p, e, size, &dist);
    return dist;
}

// Triangles around the axis, some straddling the origin's plane, some small
// and near the axis, in either winding.
struct Sampler {
    std::mt19937 rng{1234};
    Vec3 Point(float spread) {
        std::uniform_real_distribution<float> xy(-spread, spread), z(-4, 12);
        return {xy(rng), xy(rng), z(rng)};
    }
    void Triangle(Vec3 t[3]) {
        const float spreads[] = {0.2f, 1.0f, 3.0f};
        const float spread = spreads[rng() % 3];
        for (int i = 0; i < 3; ++i)
            t[i] = Point(spread);
        if (rng() % 4 == 0) {  // a small triangle at one depth
            const Vec3 c = t[0];
            for (int i = 0; i < 3; ++i)
                t[i] = {c.x + (t[i].x - c.x) * 0.1f, c.y + (t[i].y - c.y) * 0.1f, c.z + (t[i].z - c.z) * 0.05f};
        }
    }
    float Size(GeoVolume kind) {
        std::uniform_real_distribution<float> slope(0.02f, 0.6f), radius(0.05f, 1.5f);
        return kind == CONE ? slope(rng) : radius(rng);
    }
};

// The result must lie between the exact answers for a slightly narrower and
// a slightly wider volume, so only grazing cases may go either way.
void ExpectBetween(float got, double narrow, double wide, const char* what, int i) {
    const double slack = 1e-3 * (1 + std::fabs(narrow < georef::kInf ? narrow : wide));
    if (narrow < georef::kInf) {
        EXPECT_LE(got, narrow + slack) << what << " case " << i;
    }
    if (wide == georef::kInf) {
        EXPECT_EQ(got, kInf) << what << " case " << i;
    } else {
        EXPECT_GE(got, wide - slack) << what << " case " << i;
    }
}

TEST(GrGeoRay, VolumeTrianglesAgreeWithExactGeometry) {
    for (GeoVolume kind : {CONE, CYLINDER}) {
        Sampler s;
        int hits = 0;
        for (int i = 0; i < 20000; ++i) {
            Vec3 t[3];
            s.Triangle(t);
            const float size = s.Size(kind);
            const float got = Triangle(kind, t, size);
            const double narrow = georef::NearestInVolume(t, kind == CONE, size * (1 - 1e-3));
            const double wide = georef::NearestInVolume(t, kind == CONE, size * (1 + 1e-3));
            ExpectBetween(got, narrow, wide, kind == CONE ? "cone" : "cylinder", i);
            hits += got < kInf;
            if (HasFailure())
                return;
        }
        EXPECT_GT(hits, 4000);
        EXPECT_LT(hits, 16000);
    }
}

TEST(GrGeoRay, VolumeEdgesAgreeWithExactGeometry) {
    for (GeoVolume kind : {CONE, CYLINDER}) {
        Sampler s;
        for (int i = 0; i < 20000; ++i) {
            Vec3 t[3];
            s.Triangle(t);
            // Every fourth edge runs along the axis.
            const Vec3 e = i % 4 ? Vec3{t[1].x - t[0].x, t[1].y - t[0].y, t[1].z - t[0].z}
                                 : Vec3{0, 0, t[1].z - t[0].z};
            const Vec3 segment[3] = {t[0], {t[0].x + e.x, t[0].y + e.y, t[0].z + e.z}, t[0]};
            const float size = s.Size(kind);
            const float got = Edge(kind, t[0], e, size);
            ExpectBetween(got, georef::NearestInVolume(segment, kind == CONE, size * (1 - 1e-3)),
                          georef::NearestInVolume(segment, kind == CONE, size * (1 + 1e-3)), "edge", i);
            // A zero-area triangle counts by its edges (walked both ways).
            const float asTriangle = Triangle(kind, segment, size);
            if (got == kInf) {
                EXPECT_EQ(asTriangle, kInf) << i;
            } else {
                EXPECT_NEAR(asTriangle, got, 1e-3f * (1 + got)) << i;
            }
            if (HasFailure())
                return;
        }
    }
}

TEST(GrGeoRay, RayTrianglesAgreeWithExactGeometry) {
    Sampler s;
    int hits = 0, checked = 0;
    for (int i = 0; i < 40000; ++i) {
        Vec3 t[3];
        s.Triangle(t);
        double margin;
        const double want = georef::RayDepth(t, &margin);
        if (margin < 1e-4)
            continue;
        ++checked;
        const float got = Triangle(RAY, t, 0);
        if (want == georef::kInf) {
            EXPECT_EQ(got, kInf) << i;
        } else {
            EXPECT_NEAR(got, want, 1e-4 * (1 + want)) << i;
        }
        hits += got < kInf;
        if (HasFailure())
            return;
    }
    EXPECT_GT(checked, 39000);
    EXPECT_GT(hits, 1000);
}

// Triangles whose outcodes share a bit lie wholly outside the volume.
TEST(GrGeoRay, SharedOutcodesMeanAMiss) {
    for (GeoVolume kind : {RAY, CONE, CYLINDER}) {
        Sampler s;
        int rejected = 0;
        for (int i = 0; i < 20000; ++i) {
            Vec3 t[3];
            s.Triangle(t);
            const float size = kind == RAY ? 0 : s.Size(kind);
            const float far = std::uniform_real_distribution<float>(0, 10)(s.rng);
            u32 shared = GR_GEO_OUT_MASK;
            for (const Vec3& p : t)
                shared &= kind == RAY    ? GrGeoOutcodeRay(p, far)
                          : kind == CONE ? GrGeoOutcodeCone(p, size, far)
                                         : GrGeoOutcodeCylinder(p, size, far);
            if (!shared)
                continue;
            ++rejected;
            double margin = 0;
            const double exact =
                kind == RAY ? georef::RayDepth(t, &margin) : georef::NearestInVolume(t, kind == CONE, size);
            EXPECT_FALSE(exact < far) << kind << " case " << i << " codes " << shared;
            if (HasFailure())
                return;
        }
        EXPECT_GT(rejected, 5000);
    }
}

// A test only lowers the distance, to the same answer as from +infinity.
TEST(GrGeoRay, DistanceOnlyGoesDown) {
    Sampler s;
    for (GeoVolume kind : {RAY, CONE, CYLINDER}) {
        for (int i = 0; i < 5000; ++i) {
            Vec3 t[3];
            s.Triangle(t);
            const float size = kind == RAY ? 0 : s.Size(kind);
            const float nearest = Triangle(kind, t, size);
            const float far = std::uniform_real_distribution<float>(0, 12)(s.rng);
            EXPECT_EQ(Triangle(kind, t, size, far), nearest < far ? nearest : far) << kind << " case " << i;
        }
    }
}

TEST(GrGeoRay, PlainFormulaPitfalls) {
    const Vec3 front[3] = {{0, 1, 5}, {1, -1, 5}, {-1, -1, 5}};
    const Vec3 back[3] = {front[0], front[2], front[1]};
    struct Case {
        const char* what;
        GeoVolume kind;
        Vec3 t[3];
        float size;
        float want;
    } cases[] = {
        {"front face", RAY, {front[0], front[1], front[2]}, 0, 5},
        {"back face", RAY, {back[0], back[1], back[2]}, 0, kInf},
        // The plane crosses the axis behind the origin: no hit, never a negative depth.
        {"ray behind", RAY, {{0, 1, -2}, {1, -1, -1}, {-1, -1, 3}}, 0, kInf},
        {"ray from the origin's plane", RAY, {{0, 4, -2}, {4, -4, 2}, {-4, -4, 2}}, 0, 0},
        // Edge-on, the ray in the triangle's plane: its nearest point on the axis, not its nearest corner.
        {"edge-on", RAY, {{0, 5, 1}, {0, -1, 4}, {0, -1, 9}}, 0, 3.5f},
        {"edge-on beside the axis", RAY, {{0, 5, 1}, {0, 1, 4}, {0, 1, 9}}, 0, kInf},
        {"zero area", RAY, {{0, 0, 2}, {0, 0, 3}, {0, 0, 4}}, 0, kInf},
        {"not a number", RAY, {{0, 1, 5}, {1, -1, kNaN}, {-1, -1, 5}}, 0, kInf},
        {"cylinder not a number", CYLINDER, {{0, 1, 5}, {1, -1, kNaN}, {-1, -1, 5}}, 2, kInf},
        // Wholly inside the cylinder: the nearest corner, though the axis misses the triangle.
        {"inside the cylinder", CYLINDER, {{0.5f, 0.5f, 4}, {0.7f, 0.5f, 3}, {0.5f, 0.7f, 6}}, 1, 3},
        {"inside the cylinder, partly behind", CYLINDER, {{0.5f, 0.5f, -4}, {0.7f, 0.5f, 3}, {0.5f, 0.7f, 6}}, 1, 0},
        // Crossing the origin's plane inside the cylinder: the hit is at depth 0.
        {"wide, crossing the origin's plane", CYLINDER, {{0, 9, -3}, {9, -9, 3}, {-9, -9, 3}}, 1, 0},
        {"edge-on wall across the cylinder", CYLINDER, {{-9, 0, -9}, {9, 0, -9}, {0, 0, 9}}, 1, 0},
        {"cone through its apex", CONE, {{0, 9, -3}, {9, -9, 3}, {-9, -9, 3}}, 0.5f, 0},
        // A steep plane meeting the axis behind the origin still meets the cone in front.
        {"steep plane, cone", CONE, {{1, -9, -9}, {1, -9, 9}, {1, 9, 0}}, 0.5f, 2},
        {"cone misses", CONE, {{1, -9, -9}, {1, -9, 1}, {1, 9, -4}}, 0.5f, kInf},
    };
    for (const Case& c : cases) {
        const float got = Triangle(c.kind, c.t, c.size);
        if (c.want == kInf) {
            EXPECT_EQ(got, kInf) << c.what;
        } else {
            EXPECT_NEAR(got, c.want, 1e-4f) << c.what;
        }
    }
}

TEST(GrGeoRay, EdgesAlongTheAxisCountOnlyWithinTheRadius) {
    EXPECT_EQ(Edge(CYLINDER, {0.5f, 0, 2}, {0, 0, 3}, 1), 2);
    EXPECT_EQ(Edge(CYLINDER, {0.5f, 0, 5}, {0, 0, -3}, 1), 2);
    EXPECT_EQ(Edge(CYLINDER, {0.5f, 0, -1}, {0, 0, 3}, 1), 0);
    EXPECT_EQ(Edge(CYLINDER, {1.5f, 0, 2}, {0, 0, 3}, 1), kInf);
    EXPECT_EQ(Edge(CYLINDER, {0.5f, 0, -5}, {0, 0, 3}, 1), kInf);
    // Through both halves of the double cone: only the forward one counts.
    EXPECT_NEAR(Edge(CONE, {0, 0.5f, -2}, {0, 0, 4}, 0.5f), 1, 1e-6f);
    EXPECT_EQ(Edge(CONE, {0, 0.5f, -2}, {0, 0, 2.5f}, 0.5f), kInf);
}

}  // namespace
