// Ray, cone and cylinder tests of whole geometry sets: random scenes of
// grouped and single sets, placed per group or by the world matrix, against
// the nearest front face found in double precision; gathering; back faces,
// whole-set rejection and the zero-size assertion.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "Base/Rtl/RtlTestFatal.h"
#include "Engine/Gr/Private/GrGeoRay.h"
#include "Engine/Gr/Private/GrGeoset.h"
#include "GrGeoRayRef.h"

namespace {

using georef::D3;

// Position, group, normal (its x tags the vertex with its number), one texture set.
constexpr u32 kFvf = GR_FVF_POSITION | GR_FVF_GROUP | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(1);
// 12 bytes of position, 4 of group, 12 of normal and 8 of texture coordinates. The assertion below
// holds Vertex to the same 36, since the vectors of Vertex are handed to the set as raw bytes and
// gathered records are copied back into Vertex.
constexpr u32 kStride = 36;

struct Vertex {
    float pos[3];
    u32 group;
    float normal[3];
    float uv[2];
};
static_assert(sizeof(Vertex) == kStride);

// Four normal deviates scaled to unit length give a uniformly distributed rotation as a
// quaternion, w first. The one positive scale for all three axes and the lack of any mirroring
// keep each triangle's winding, so a front face stays one after placement. The offset goes into
// the fourth column.
GrMatrix RandomPlacement(std::mt19937& rng) {
    std::normal_distribution<double> n;
    std::uniform_real_distribution<double> scale(0.5, 2), offset(-6, 6);
    double q[4] = {n(rng), n(rng), n(rng), n(rng)};
    const double len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (double& c : q)
        c /= len;
    const double w = q[0], x = q[1], y = q[2], z = q[3], s = scale(rng);
    const double r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
                            {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
                            {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}};
    float rows[3][4];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            rows[i][j] = (float)(r[i][j] * s);
        rows[i][3] = (float)offset(rng);
    }
    GrMatrix m;
    m.SetRows(rows[0], rows[1], rows[2]);
    return m;
}

// A set of separate random triangles (triangle t uses vertices 3t to 3t + 2),
// its vertices split into groups in order, each group with its own placement.
struct TestSet {
    std::vector<Vertex> vertices;
    std::vector<u16> indices;
    std::vector<GrMatrix> placements;
    HGrGeoset handle = nullptr;
    CIGrGeoset* set = nullptr;

    // The group numbers never decrease, as the set requires, but they need not change at a
    // triangle's first vertex. With 75 vertices in 3 groups, vertex 24 gets 24 * 3 / 75 = 0 and
    // vertex 25 gets 1, so triangle 8 has corners in two groups and is stretched between two
    // placements.
    TestSet(std::mt19937& rng, u32 triangles, u32 groups) {
        std::uniform_real_distribution<float> local(-2, 2);
        const u32 count = triangles * 3;
        for (u32 v = 0; v < count; ++v) {
            const u32 group = (u32)((u64)v * groups / count);
            vertices.push_back({{local(rng), local(rng), local(rng)}, group, {(float)v, 0, 1}, {0.5f, (float)v}});
            indices.push_back((u16)v);
        }
        for (u32 g = 0; g < groups; ++g)
            placements.push_back(RandomPlacement(rng));
        // One transform per group, and group g names transform g, so placements can be passed as
        // the matrix array and indexed by group number.
        std::vector<u32> oneEach(groups, 1), transforms(groups);
        for (u32 g = 0; g < groups; ++g)
            transforms[g] = g;
        handle = GrGeosetCreateGrouped(count, kFvf, vertices.data(), (u32)indices.size(), indices.data(), groups,
                                       oneEach.data(), groups, transforms.data(), 0);
        // Borrowed from the handle: the destructor closes only the handle, and the pointer must
        // not be used after that.
        set = IGrGeosetResolve(handle);
    }
    ~TestSet() { HandleClose(handle); }
    // A copy would close the same handle a second time.
    TestSet(const TestSet&) = delete;

    // Triangle t in a ray frame of double precision.
    void RayFrame(u32 t, const D3& origin, const D3 axes[3], D3 out[3]) const {
        // Each corner goes through its own group's matrix, since a triangle can span two groups.
        // The origin is subtracted before the turn into the axes, so out[k].z is the depth along
        // the ray and x and y are the offsets from it.
        for (u32 k = 0; k < 3; ++k) {
            const Vertex& v = vertices[indices[3 * t + k]];
            const GrMatrix& m = placements[v.group];
            double w[3];
            for (int r = 0; r < 3; ++r)
                w[r] = (double)m.m[r][0] * v.pos[0] + (double)m.m[r][1] * v.pos[1] + (double)m.m[r][2] * v.pos[2] +
                       m.m[r][3] - (&origin.x)[r];
            double f[3];
            for (int a = 0; a < 3; ++a)
                f[a] = axes[a].x * w[0] + axes[a].y * w[1] + axes[a].z * w[2];
            out[k] = {f[0], f[1], f[2]};
        }
    }
};

// Any right-handed frame along the unit direction serves: depths and
// distances from the axis do not depend on the turn about it.
void Axes(const D3& dir, D3 axes[3]) {
    // The helper must not be near parallel to dir, or the cross product would vanish. Below 0.6 in
    // x the product with the x axis is longer than 0.8; otherwise dir.y is at most 0.8 and the
    // product with the y axis is at least 0.6 long.
    const D3 helper = std::fabs(dir.x) < 0.6 ? D3{1, 0, 0} : D3{0, 1, 0};
    D3 u = {helper.y * dir.z - helper.z * dir.y, helper.z * dir.x - helper.x * dir.z,
            helper.x * dir.y - helper.y * dir.x};
    const double len = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
    u = {u.x / len, u.y / len, u.z / len};
    axes[0] = u;
    // dir x u, in this order, makes axes[0] x axes[1] equal dir. For dir = (1, 0, 0) the axes are
    // (0, 0, -1), (0, 1, 0) and dir. A left-handed frame would mirror the triangles and swap front
    // and back faces.
    axes[1] = {dir.y * u.z - dir.z * u.y, dir.z * u.x - dir.x * u.z, dir.x * u.y - dir.y * u.x};
    axes[2] = dir;
}

// The exact nearest hit of the triangle for a slightly narrower volume
// (front faces beyond doubt, rays clear of edges) and a slightly wider one
// (faces that rounding might still see as front), so that only grazing
// cases may go either way.
void Exact(GeoVolume kind, const D3 tri[3], float size, double* narrow, double* wide) {
    // Narrow is the upper limit for the tested result and wide the lower one. A cylinder of radius
    // 0.5 is measured at 0.4995 and 0.5005. A ray has no size to scale, so there kSlack serves as
    // an absolute distance.
    constexpr double kSlack = 1e-3, kFacing = 1e-4;
    *narrow = *wide = georef::kInf;
    const double facing = georef::FacingZ(tri);
    // Written as a negation so that a zero-area triangle, whose facing is 0 / 0 and so not a
    // number, also leaves here with both depths infinite.
    if (!(facing <= kFacing))
        return;
    if (kind == RAY) {
        double margin;
        const double depth = georef::RayDepth(tri, &margin);
        // Near an edge or nearly edge-on, narrow stays infinite and demands no hit, while wide
        // below still allows one.
        if (facing < -kFacing && margin > kSlack)
            *narrow = depth;
        *wide = georef::NearestInVolume(tri, false, kSlack);
        return;
    }
    if (facing < -kFacing)
        *narrow = georef::NearestInVolume(tri, kind == CONE, size * (1 - kSlack));
    *wide = georef::NearestInVolume(tri, kind == CONE, size * (1 + kSlack));
}

struct Probe {
    Vec3 origin, dir;
    D3 originD, axes[3];
    // Origins lie in a cube of half-width 20 and aim at a point within 4 of the centre, about
    // which the sets are placed. The axes are built from dir after rounding to float, so the
    // reference follows the very direction that the tested code receives.
    Probe(std::mt19937& rng) {
        std::uniform_real_distribution<float> around(-20, 20), target(-4, 4);
        origin = {around(rng), around(rng), around(rng)};
        const D3 to = {target(rng) - origin.x, target(rng) - origin.y, target(rng) - origin.z};
        const double len = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
        dir = {(float)(to.x / len), (float)(to.y / len), (float)(to.z / len)};
        originD = georef::ToD(origin);
        Axes(georef::ToD(dir), axes);
    }
};

// What the sets' tests report, starting from far: single-group sets through
// the public calls with their placement as the world matrix, grouped ones
// through the per-group entry.
float RunScene(GeoVolume kind, const std::vector<TestSet*>& sets, const Probe& p, float size, float far) {
    // One distance runs through all the sets, as in a real search: each call may only lower what
    // the earlier ones left, and must return 1 exactly when it did.
    float dist = far;
    for (const TestSet* s : sets) {
        const float before = dist;
        int lowered;
        if (s->placements.size() == 1) {
            GrTransLoad(GR_TRANSFORM_WORLD, &s->placements[0]);
            // A RAY has no branch of its own. It takes the cone calls with size 0, here and in the
            // per-group case.
            lowered = kind == CYLINDER ? GrGeosetIntersectCylinder(s->handle, &p.origin, &p.dir, size, &dist)
                                       : GrGeosetIntersectCone(s->handle, &p.origin, &p.dir, size, &dist);
        } else if (kind == CYLINDER) {
            lowered = s->set->IntersectCylinder(s->placements.data(), true, &p.origin, &p.dir, size, &dist);
        } else {
            lowered = (int)IGrGeosetIntersect(s->set, s->placements.data(), &p.origin, &p.dir, size, &dist);
        }
        EXPECT_EQ(lowered, dist < before ? 1 : 0);
    }
    return dist;
}

// Each of the 40 scenes holds 100 triangles in four sets and is probed 60 times with every kind,
// which makes 2400 casts per kind. The limit of 300 hits at the end shows that the comparison was
// not met by misses alone.
TEST(GrGeoRaySet, RandomScenesAgreeWithExactGeometry) {
    std::mt19937 rng(77);
    GrMatrix identity;
    identity.SetIdentity();
    int hits[3] = {};
    for (int scene = 0; scene < 40; ++scene) {
        std::vector<TestSet*> sets;
        for (u32 g : {1u, 3u, 1u, 2u})
            sets.push_back(new TestSet(rng, 25, g));
        for (int probe = 0; probe < 60; ++probe) {
            const Probe p(rng);
            for (GeoVolume kind : {RAY, CONE, CYLINDER}) {
                const float size = kind == RAY    ? 0
                                   : kind == CONE ? std::uniform_real_distribution<float>(0.01f, 0.15f)(rng)
                                                  : std::uniform_real_distribution<float>(0.05f, 1.0f)(rng);
                double narrow = georef::kInf, wide = georef::kInf;
                for (const TestSet* s : sets)
                    for (u32 t = 0; t < s->indices.size() / 3; ++t) {
                        D3 tri[3];
                        s->RayFrame(t, p.originD, p.axes, tri);
                        double n, w;
                        Exact(kind, tri, size, &n, &w);
                        // The nearest hit of the scene is the minimum over its triangles, so the
                        // minima of the separate limits bound it too.
                        narrow = std::fmin(narrow, n);
                        wide = std::fmin(wide, w);
                    }
                // Half the probes start from a finite distance.
                const float far = probe % 2 ? kInf : std::uniform_real_distribution<float>(5, 40)(rng);
                // A hit beyond far cannot lower the distance, so far itself becomes the expected
                // answer. With far = 10 and the nearest hit at 12, both limits are 10.
                narrow = std::fmin(narrow, far);
                wide = std::fmin(wide, far);
                const float got = RunScene(kind, sets, p, size, far);
                const double slack = 2e-3 * (1 + (wide < georef::kInf ? wide : 0));
                EXPECT_LE(got, narrow + slack) << "scene " << scene << " probe " << probe << " kind " << kind;
                if (wide == georef::kInf) {
                    EXPECT_EQ(got, kInf) << "scene " << scene << " probe " << probe << " kind " << kind;
                } else {
                    EXPECT_GE(got, wide - slack) << "scene " << scene << " probe " << probe << " kind " << kind;
                }
                hits[kind] += got < far;
                if (HasFailure())
                    break;
            }
        }
        for (TestSet* s : sets)
            delete s;
        // Looked at only after the sets are deleted, so that a failure does not leave their
        // handles open.
        if (HasFailure())
            break;
    }
    for (int h : hits)
        EXPECT_GT(h, 300);
    // The world matrix is global, and RunScene leaves the last single set's placement in it.
    GrTransLoad(GR_TRANSFORM_WORLD, &identity);
}

TEST(GrGeoRaySet, GatheringFindsTheTouchedFrontFaces) {
    std::mt19937 rng(5);
    TestSet s(rng, 200, 1);
    GrTransLoad(GR_TRANSFORM_WORLD, &s.placements[0]);
    int gathered = 0;
    for (int probe = 0; probe < 200; ++probe) {
        const Probe p(rng);
        const GeoVolume kind = probe % 2 ? RAY : CYLINDER;
        const float radius = kind == RAY ? 0 : std::uniform_real_distribution<float>(0.05f, 1.0f)(rng);
        TGrowArray<u8> out;
        GrGeosetGatherTriangles(s.handle, &p.origin, &p.dir, radius, &out);
        ASSERT_EQ(out.Count() % (3 * kStride), 0u);
        std::vector<bool> found(s.indices.size() / 3);
        for (u32 at = 0; at < out.Count(); at += 3 * kStride) {
            // Whole records, three of one triangle, in the set's order.
            Vertex v[3];
            std::memcpy(v, out.Ptr() + at, sizeof v);
            // The normal's x holds the vertex number, and its first corner gives the triangle:
            // vertex 21 means triangle 7. The assertion after it guards the index into found.
            const u32 t = (u32)v[0].normal[0] / 3;
            ASSERT_LT(t, found.size());
            EXPECT_FALSE(found[t]);
            found[t] = true;
            // All 108 bytes must match, so the corners come out in their stored order and with
            // local positions, not placed by the world matrix.
            EXPECT_EQ(std::memcmp(v, &s.vertices[3 * t], sizeof v), 0);
        }
        for (u32 t = 0; t < found.size(); ++t) {
            D3 tri[3];
            s.RayFrame(t, p.originD, p.axes, tri);
            double narrow, wide;
            Exact(kind, tri, radius, &narrow, &wide);
            // A triangle hit even by the narrow volume must be there, one missed even by the wide
            // volume must not, and one between the two may go either way. Depth sets no limit
            // here, as gathering takes no distance.
            if (narrow < georef::kInf) {
                EXPECT_TRUE(found[t]) << "probe " << probe << " triangle " << t;
            }
            if (wide == georef::kInf) {
                EXPECT_FALSE(found[t]) << "probe " << probe << " triangle " << t;
            }
            gathered += found[t];
        }
        if (HasFailure())
            break;
    }
    EXPECT_GT(gathered, 100);
    GrMatrix identity;
    identity.SetIdentity();
    GrTransLoad(GR_TRANSFORM_WORLD, &identity);
}

// A square across the ray at depth 4; the ray runs along +x from the origin.
struct Square {
    // Only the positions are given. The other members are zero, which puts every corner in group
    // 0.
    Vertex v[4] = {{{4, -1, -1}}, {{4, 1, -1}}, {{4, 1, 1}}, {{4, -1, 1}}};
    HGrGeoset Make(bool front) {
        // The order 0, 2, 1 gives (v2 - v1) x (v0 - v1) = (-4, 0, 0), against the ray, and so a
        // front face. The order 0, 1, 2 gives (4, 0, 0).
        const u16 facing[6] = {0, 2, 1, 0, 3, 2}, away[6] = {0, 1, 2, 0, 2, 3};
        return GrGeosetCreate(4, kFvf, v, 6, front ? facing : away, 0);
    }
};

TEST(GrGeoRaySet, BackFacesRejectionAndTheWholeSetAhead) {
    GrMatrix identity;
    identity.SetIdentity();
    GrTransLoad(GR_TRANSFORM_WORLD, &identity);
    const Vec3 origin = {0, 0, 0}, dir = {1, 0, 0};
    for (bool front : {true, false}) {
        Square sq;
        const HGrGeoset h = sq.Make(front);
        for (float size : {0.0f, 0.5f}) {
            float dist = kInf;
            // The ray meets the square on the diagonal shared by its two triangles, so with size 0
            // this also checks that no gap opens along a common edge.
            EXPECT_EQ(GrGeosetIntersectCone(h, &origin, &dir, size, &dist), front ? 1 : 0);
            EXPECT_FLOAT_EQ(dist, front ? 4 : kInf);
            dist = kInf;
            // The public call accepts a radius of 0 and must then answer like the ray, whereas the
            // member function stops on it, as the last test shows.
            EXPECT_EQ(GrGeosetIntersectCylinder(h, &origin, &dir, size, &dist), front ? 1 : 0);
            EXPECT_FLOAT_EQ(dist, front ? 4 : kInf);
        }
        // The whole set lies beyond the distance asked for.
        float dist = 3.5f;
        EXPECT_EQ(GrGeosetIntersectCylinder(h, &origin, &dir, 0.5f, &dist), 0);
        EXPECT_EQ(dist, 3.5f);
        HandleClose(h);
    }
    // Wholly inside the cylinder, the ray passing beside it: its nearest corner.
    Square small;
    // Moves the corners to y from 0.2 to 0.4 and z within 0.1, at most about 0.41 from the axis.
    // That is inside the radius of 0.5 but clear of the ray itself, which the call with radius 0
    // must therefore miss.
    for (Vertex& v : small.v) {
        v.pos[1] = v.pos[1] * 0.1f + 0.3f;
        v.pos[2] *= 0.1f;
    }
    small.v[2].pos[0] = small.v[3].pos[0] = 3;
    const HGrGeoset h = small.Make(true);
    float dist = kInf;
    EXPECT_EQ(GrGeosetIntersectCylinder(h, &origin, &dir, 0.5f, &dist), 1);
    EXPECT_FLOAT_EQ(dist, 3);
    dist = kInf;
    EXPECT_EQ(GrGeosetIntersectCylinder(h, &origin, &dir, 0, &dist), 0);
    HandleClose(h);
}

TEST(GrGeoRaySet, ZeroRadiusIsFatal) {
    Square sq;
    const HGrGeoset h = sq.Make(true);
    const Vec3 origin = {0, 0, 0}, dir = {1, 0, 0};
    float dist = kInf;
    GrMatrix identity;
    identity.SetIdentity();
    // The member function treats a radius of 0 as a caller's error, so whoever calls it directly
    // has to handle rays before.
    EXPECT_FATAL(IGrGeosetResolve(h)->IntersectCylinder(&identity, false, &origin, &dir, 0, &dist), "r");
    HandleClose(h);
}

}  // namespace
