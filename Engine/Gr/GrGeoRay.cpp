#include <cmath>
#include <cstring>

#include "Base/Rtl/RtlLog.h"
#include "Engine/Gr/Private/GrGeoRay.h"
#include "Engine/Gr/Private/GrGeoset.h"
#include "Engine/Gr/Private/GrMaterial.h"
#include "Engine/Gr/Private/GrModel.h"

namespace {

Vec3 Sub(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// z of (a - o) x (b - o) for the projections onto the xy plane.
float Cross2d(const Vec3& o, const Vec3& a, float bx, float by) {
    return (a.x - o.x) * (by - o.y) - (a.y - o.y) * (bx - o.x);
}

// Position data comes from files: a NaN or infinite coordinate (or a sum
// that overflows) makes the triangle a miss instead of reaching the
// arithmetic below.
bool IsFinite(const Vec3& v0, const Vec3& v1, const Vec3& v2) {
    return std::isfinite(v0.x + v0.y + v0.z + v1.x + v1.y + v1.z + v2.x + v2.y + v2.z);
}

// (v2 - v1) x (v0 - v1): facing back along the ray for a front face.
Vec3 Normal(const Vec3& v0, const Vec3& v1, const Vec3& v2) {
    const Vec3 a = Sub(v2, v1), b = Sub(v0, v1);
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

void DepthRange(const Vec3& v0, const Vec3& v1, const Vec3& v2, float* minZ, float* maxZ) {
    const float lo = v0.z < v1.z ? v0.z : v1.z, hi = v0.z > v1.z ? v0.z : v1.z;
    *minZ = v2.z < lo ? v2.z : lo;
    *maxZ = v2.z > hi ? v2.z : hi;
}

void Lower(float* dist, float z) {
    if (z < *dist)
        *dist = z;
}

// The set {t : a t^2 + b t + c <= 0} as at most two intervals; returns
// their number.
int QuadraticInside(float a, float b, float c, float lo[2], float hi[2]) {
    constexpr float kInf = INFINITY;
    if (a == 0) {
        if (b == 0) {
            lo[0] = -kInf;
            hi[0] = kInf;
            return c <= 0 ? 1 : 0;
        }
        const float root = -c / b;
        lo[0] = b > 0 ? -kInf : root;
        hi[0] = b > 0 ? root : kInf;
        return 1;
    }
    const float disc = b * b - 4 * a * c;
    if (!(disc >= 0)) {
        lo[0] = -kInf;
        hi[0] = kInf;
        return a < 0 && disc < 0 ? 1 : 0;
    }
    // The form that keeps the smaller root accurate when a is small.
    const float q = -0.5f * (b + std::copysign(std::sqrt(disc), b));
    float r0 = q / a, r1 = q != 0 ? c / q : r0;
    if (r1 < r0) {
        const float t = r0;
        r0 = r1;
        r1 = t;
    }
    if (a > 0) {
        lo[0] = r0;
        hi[0] = r1;
        return 1;
    }
    lo[0] = -kInf;
    hi[0] = r0;
    lo[1] = r1;
    hi[1] = kInf;
    return 2;
}

// The smallest z >= 0 of start + t edge, t in [0, 1], where the quadratic is
// not positive.
void EdgeInside(const Vec3& p, const Vec3& e, float a, float b, float c, float* dist) {
    float tMin = 0, tMax = 1;
    if (e.z > 0) {
        const float t = -p.z / e.z;
        tMin = t > tMin ? t : tMin;
    } else if (e.z < 0) {
        const float t = -p.z / e.z;
        tMax = t < tMax ? t : tMax;
    } else if (!(p.z >= 0)) {
        return;
    }
    float lo[2], hi[2];
    const int count = QuadraticInside(a, b, c, lo, hi);
    for (int i = 0; i < count; ++i) {
        const float from = lo[i] > tMin ? lo[i] : tMin;
        const float to = hi[i] < tMax ? hi[i] : tMax;
        if (!(from <= to))
            continue;
        const float z = p.z + (e.z < 0 ? to : from) * e.z;
        Lower(dist, z > 0 ? z : 0);
    }
}

struct Volume {
    bool cone;
    float size;  // slope or radius

    bool Inside(const Vec3& p) const {
        const float rr = p.x * p.x + p.y * p.y;
        if (!cone)
            return rr <= size * size;
        const float reach = size * p.z;
        return p.z >= 0 && rr <= reach * reach;
    }
    void Edge(const Vec3& p, const Vec3& e, float* dist) const {
        if (cone)
            GrGeoEdgeCone(p, e, size, dist);
        else
            GrGeoEdgeCylinder(p, e, size, dist);
    }
};

// The polygon's part at z >= 0 (Sutherland-Hodgman); at most four corners.
u32 ClipBehind(const Vec3 in[3], Vec3 out[4]) {
    u32 count = 0;
    for (u32 i = 0; i < 3; ++i) {
        const Vec3& a = in[i];
        const Vec3& b = in[i == 2 ? 0 : i + 1];
        if (a.z >= 0)
            out[count++] = a;
        if ((a.z >= 0) != (b.z >= 0)) {
            const float t = a.z / (a.z - b.z);
            out[count++] = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), 0};
        }
    }
    return count;
}

// A point of the polygon's plane inside the convex polygon, edges included,
// whatever its winding: 2-D sides in the coordinate plane that the normal
// faces most.
bool InsidePolygon(const Vec3* corner, u32 count, const Vec3& n, const Vec3& p) {
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    const int drop = az >= ax && az >= ay ? 2 : ay >= ax ? 1 : 0;
    auto flat = [drop](const Vec3& v) {
        return drop == 2 ? Vec3{v.x, v.y, 0} : drop == 1 ? Vec3{v.z, v.x, 0} : Vec3{v.y, v.z, 0};
    };
    const Vec3 q = flat(p);
    bool negative = false, positive = false;
    for (u32 i = 0; i < count; ++i) {
        const float side = Cross2d(flat(corner[i]), flat(corner[i + 1 == count ? 0 : i + 1]), q.x, q.y);
        negative |= side < 0;
        positive |= side > 0;
    }
    return !(negative && positive);
}

// Where the plane n.p + d = 0 first meets the volume: the point of smallest
// z of their intersection (z >= 0 for the cone). False when there is no
// single such point: the cylinder along the plane, or a cone that the plane
// misses.
bool PlaneEntry(const Volume& vol, const Vec3& n, float d, Vec3* at) {
    const float len = std::sqrt(n.x * n.x + n.y * n.y);
    float ux = 0, uy = 0;
    if (len > 0) {
        ux = n.x / len;
        uy = n.y / len;
    }
    if (!vol.cone) {
        // Down the plane's steepest descent, to the cylinder's wall.
        if (n.z == 0)
            return false;
        const float sign = n.z < 0 ? -1.0f : 1.0f;
        const float z = -(d + sign * vol.size * len) / n.z;
        *at = {sign * vol.size * ux, sign * vol.size * uy, z};
        return true;
    }
    // A point of the surface is z (slope c, 1) for a unit direction c; on
    // the plane z = -d / (slope n.c + n.z), smallest when the denominator is
    // largest with the sign of -d.
    if (d == 0) {
        *at = {0, 0, 0};
        return true;
    }
    const float sign = d < 0 ? 1.0f : -1.0f;
    const float denom = vol.size * len + sign * n.z;
    if (!(denom > 0))
        return false;
    const float z = (d < 0 ? -d : d) / denom;
    const float reach = sign * vol.size * z;
    *at = {reach * ux, reach * uy, z};
    return true;
}

// The shared shape of the cone and cylinder tests. The least z over a convex
// part of a plane lies at a vertex, where an edge crosses the surface, or at
// the plane's own first contact; clipping to z >= 0 first turns a hit behind
// the origin into one on the plane z = 0.
void TriangleVolume(const Vec3& v0, const Vec3& v1, const Vec3& v2, const Volume& vol, float* dist) {
    if (!IsFinite(v0, v1, v2))
        return;
    float minZ, maxZ;
    DepthRange(v0, v1, v2, &minZ, &maxZ);
    const float lowest = minZ > 0 ? minZ : 0;
    if (!(lowest < *dist) || maxZ < 0)
        return;
    if (vol.Inside(v0) && vol.Inside(v1) && vol.Inside(v2)) {
        *dist = lowest;
        return;
    }
    const float entry = *dist;
    const Vec3 tri[3] = {v0, v1, v2};
    Vec3 poly[4];
    u32 count = ClipBehind(tri, poly);

    const Vec3 n = Normal(v0, v1, v2);
    const float lenSq = n.x * n.x + n.y * n.y + n.z * n.z;
    // A zero-area triangle has no plane; its edges still count.
    if (lenSq > 0 && std::isfinite(lenSq)) {
        const float d = -(n.x * v0.x + n.y * v0.y + n.z * v0.z);
        Vec3 at;
        if (PlaneEntry(vol, n, d, &at)) {
            // Nothing of the plane inside the volume is nearer than this.
            if (!(at.z < *dist))
                return;
            // Inside the triangle it is the answer, and the edges can add nothing.
            if (InsidePolygon(poly, count, n, at)) {
                *dist = at.z;
                count = 0;
            }
        } else if (vol.cone) {
            return;
        }
    }
    for (u32 i = 0; i < count; ++i) {
        const Vec3& a = poly[i];
        vol.Edge(a, Sub(poly[i + 1 == count ? 0 : i + 1], a), dist);
    }
    // Rounding must not carry a hit outside the triangle's own depth range.
    if (*dist < entry) {
        if (*dist < lowest)
            *dist = lowest;
        else if (*dist > maxZ)
            *dist = maxZ;
    }
}

// The ray lies in the triangle's plane: the nearest point of the triangle
// on the axis, from the edges that cross it.
void EdgeOnRay(const Vec3 corner[3], float* dist) {
    float nearest = INFINITY, farthest = -INFINITY;
    for (u32 i = 0; i < 3; ++i) {
        const Vec3& p = corner[i];
        const Vec3 e = Sub(corner[i == 2 ? 0 : i + 1], p);
        const float lenSq = e.x * e.x + e.y * e.y;
        float zs[2];
        u32 hits = 0;
        if (lenSq == 0) {
            if (p.x == 0 && p.y == 0) {
                zs[hits++] = p.z;
                zs[hits++] = p.z + e.z;
            }
        } else {
            const float t = -(p.x * e.x + p.y * e.y) / lenSq;
            if (t >= 0 && t <= 1)
                zs[hits++] = p.z + t * e.z;
        }
        for (u32 h = 0; h < hits; ++h) {
            nearest = zs[h] < nearest ? zs[h] : nearest;
            farthest = zs[h] > farthest ? zs[h] : farthest;
        }
    }
    if (farthest >= 0)
        Lower(dist, nearest > 0 ? nearest : 0);
}

}  // namespace

void GrGeoTriangleRay(const Vec3& v0, const Vec3& v1, const Vec3& v2, float* dist) {
    if (Cross2d(v0, v1, 0, 0) > 0 || Cross2d(v1, v2, 0, 0) > 0 || Cross2d(v2, v0, 0, 0) > 0)
        return;
    if (!IsFinite(v0, v1, v2))
        return;
    Vec3 n = Normal(v0, v1, v2);
    const float lenSq = n.x * n.x + n.y * n.y + n.z * n.z;
    // Zero area: no plane to meet.
    if (!(lenSq > 0) || !std::isfinite(lenSq))
        return;
    const float scale = MathFastRecipSqrt(lenSq);
    n = {n.x * scale, n.y * scale, n.z * scale};
    if (n.z == 0) {
        const Vec3 corner[3] = {v0, v1, v2};
        EdgeOnRay(corner, dist);
        return;
    }
    float z = (n.x * v0.x + n.y * v0.y + n.z * v0.z) / n.z;
    // Behind the origin is no hit.
    if (!(z >= 0))
        return;
    float minZ, maxZ;
    DepthRange(v0, v1, v2, &minZ, &maxZ);
    z = z < minZ ? minZ : z > maxZ ? maxZ : z;
    Lower(dist, z);
}

void GrGeoTriangleCone(const Vec3& v0, const Vec3& v1, const Vec3& v2, float slope, float* dist) {
    TriangleVolume(v0, v1, v2, {true, slope}, dist);
}

void GrGeoTriangleCylinder(const Vec3& v0, const Vec3& v1, const Vec3& v2, float radius, float* dist) {
    TriangleVolume(v0, v1, v2, {false, radius}, dist);
}

void GrGeoEdgeCone(const Vec3& start, const Vec3& edge, float slope, float* dist) {
    const float ss = slope * slope;
    const float a = edge.x * edge.x + edge.y * edge.y - ss * edge.z * edge.z;
    const float b = 2 * (start.x * edge.x + start.y * edge.y - ss * start.z * edge.z);
    const float c = start.x * start.x + start.y * start.y - ss * start.z * start.z;
    // Inside the double cone at z >= 0 is inside the forward one.
    EdgeInside(start, edge, a, b, c, dist);
}

void GrGeoEdgeCylinder(const Vec3& start, const Vec3& edge, float radius, float* dist) {
    const float a = edge.x * edge.x + edge.y * edge.y;
    const float b = 2 * (start.x * edge.x + start.y * edge.y);
    const float c = start.x * start.x + start.y * start.y - radius * radius;
    // An edge along the axis (a = 0) counts only within the radius.
    EdgeInside(start, edge, a, b, c, dist);
}

// --- whole geometry sets ---

namespace {

// Shared by every test (game thread only): the ray-frame positions and the
// outcodes of the vertices in use. They keep their largest size, so a test
// allocates nothing once they have grown; the program's exit frees them.
TGrowArray<Vec3> s_rayPositions;
TGrowArray<u8> s_rayCodes;

void GrowScratch(u32 count) {
    if (s_rayPositions.Count() < count) {
        s_rayPositions.SetCount(count);
        s_rayCodes.SetCount(count);
    }
}

// A back face runs counter-clockwise seen from the origin.
bool IsBackFace(const Vec3& v0, const Vec3& v1, const Vec3& v2) {
    return (v0.y - v1.y) * (v2.x - v1.x) - (v0.x - v1.x) * (v2.y - v1.y) > 0;
}

struct RayShape {
    u32 Outcode(const Vec3& p, float farDist) const { return GrGeoOutcodeRay(p, farDist); }
    void Triangle(const Vec3& v0, const Vec3& v1, const Vec3& v2, float* dist) const {
        GrGeoTriangleRay(v0, v1, v2, dist);
    }
};
struct ConeShape {
    float slope;
    u32 Outcode(const Vec3& p, float farDist) const { return GrGeoOutcodeCone(p, slope, farDist); }
    void Triangle(const Vec3& v0, const Vec3& v1, const Vec3& v2, float* dist) const {
        GrGeoTriangleCone(v0, v1, v2, slope, dist);
    }
};
struct CylinderShape {
    float radius;
    u32 Outcode(const Vec3& p, float farDist) const { return GrGeoOutcodeCylinder(p, radius, farDist); }
    void Triangle(const Vec3& v0, const Vec3& v1, const Vec3& v2, float* dist) const {
        GrGeoTriangleCylinder(v0, v1, v2, radius, dist);
    }
};

// Places the set in the ray frame and codes its vertices against the shape
// out to farDist. False when they all share a bit: nothing can be touched.
template <class Shape>
bool PrepareSet(const CIGrGeoset* set, const GrMatrix* placements, bool perGroup, const Vec3* origin,
                const Vec3* dir, const Shape& shape, float farDist) {
    const u32 count = set->GetData()->m_vertexCountInUse;
    if (!count)
        return false;
    GrowScratch(count);
    set->TransformToRayFrame(placements, perGroup, origin, dir, s_rayPositions.Ptr());
    const Vec3* at = s_rayPositions.Ptr();
    u8* codes = s_rayCodes.Ptr();
    u32 shared = GR_GEO_OUT_MASK;
    for (u32 i = 0; i < count; ++i) {
        codes[i] = (u8)shape.Outcode(at[i], farDist);
        shared &= codes[i];
    }
    return !shared;
}

// Calls visit(first index of the triangle, its lowered distance) for every
// front face that the shape touches nearer than *dist; each triangle starts
// from *dist.
template <class Shape, class Visit>
void VisitTriangles(const CIGrGeoset* set, const Shape& shape, const float* dist, Visit visit) {
    const CIGrGeosetData* data = set->GetData();
    const u16* index = data->m_indices.Ptr();
    const u32 triangles = data->m_indices.Count() / 3;
    const Vec3* at = s_rayPositions.Ptr();
    const u8* codes = s_rayCodes.Ptr();
    for (u32 t = 0; t < triangles; ++t, index += 3) {
        const u32 i0 = index[0], i1 = index[1], i2 = index[2];
        if (codes[i0] & codes[i1] & codes[i2])
            continue;
        const Vec3 &v0 = at[i0], &v1 = at[i1], &v2 = at[i2];
        if (IsBackFace(v0, v1, v2))
            continue;
        float d = *dist;
        shape.Triangle(v0, v1, v2, &d);
        if (d < *dist)
            visit(index, d);
    }
}

template <class Shape>
int IntersectSet(const CIGrGeoset* set, const GrMatrix* placements, bool perGroup, const Vec3* origin,
                 const Vec3* dir, const Shape& shape, float* dist) {
    const float entry = *dist;
    if (!PrepareSet(set, placements, perGroup, origin, dir, shape, entry))
        return 0;
    VisitTriangles(set, shape, dist, [dist](const u16*, float d) { *dist = d; });
    return *dist != entry;
}

template <class Shape>
void GatherSet(const CIGrGeoset* set, const GrMatrix* placements, bool perGroup, const Vec3* origin,
               const Vec3* dir, const Shape& shape, TGrowArray<u8>* out) {
    const float far = INFINITY;
    if (!PrepareSet(set, placements, perGroup, origin, dir, shape, far))
        return;
    const CIGrGeosetData* data = set->GetData();
    const u8* vertices = data->m_vertices.Ptr();
    const u32 stride = data->m_stride;
    VisitTriangles(set, shape, &far, [&](const u16* index, float) {
        for (u32 k = 0; k < 3; ++k)
            out->Append(vertices + (std::size_t)index[k] * stride, stride);
    });
}

}  // namespace

void CIGrGeoset::TransformToRayFrame(const GrMatrix* placements, bool perGroup, const Vec3* origin,
                                     const Vec3* dir, Vec3* out) const {
    const Vec3 up = std::fabs(dir->y) > std::fabs(dir->x) ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    GrMatrix frame;
    frame.SetLookDir(origin, dir, &up);
    const CIGrGeosetData* data = m_data;
    const u8* vertex = data->m_vertices.Ptr();
    const u32 stride = data->m_stride, count = data->m_vertexCountInUse;
    u32 done = 0;
    for (u32 g = 0; g < data->m_groupCountInUse && done < count; ++g) {
        GrMatrix m;
        m.SetProduct(frame, placements[perGroup ? g : 0]);
        const u32 left = count - done, inGroup = data->m_groupVertexCount[g];
        for (const u32 end = done + (inGroup < left ? inGroup : left); done < end; ++done, vertex += stride) {
            Vec3 p;
            std::memcpy(&p, vertex, sizeof p);
            out[done] = {m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2] * p.z + m.m[0][3],
                         m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2] * p.z + m.m[1][3],
                         m.m[2][0] * p.x + m.m[2][1] * p.y + m.m[2][2] * p.z + m.m[2][3]};
        }
    }
}

int CIGrGeoset::IntersectRay(const GrMatrix* placements, bool perGroup, const Vec3* origin, const Vec3* dir,
                             float* dist) const {
    return IntersectSet(this, placements, perGroup, origin, dir, RayShape{}, dist);
}

int CIGrGeoset::IntersectCone(const GrMatrix* placements, bool perGroup, const Vec3* origin, const Vec3* dir,
                              float slope, float* dist) const {
    ASSERTMSG(slope != 0, "r");
    return IntersectSet(this, placements, perGroup, origin, dir, ConeShape{slope}, dist);
}

int CIGrGeoset::IntersectCylinder(const GrMatrix* placements, bool perGroup, const Vec3* origin, const Vec3* dir,
                                  float radius, float* dist) const {
    ASSERTMSG(radius != 0, "r");
    return IntersectSet(this, placements, perGroup, origin, dir, CylinderShape{radius}, dist);
}

void CIGrGeoset::GatherRay(const GrMatrix* placements, bool perGroup, const Vec3* origin, const Vec3* dir,
                           TGrowArray<u8>* out) const {
    GatherSet(this, placements, perGroup, origin, dir, RayShape{}, out);
}

void CIGrGeoset::GatherCylinder(const GrMatrix* placements, bool perGroup, const Vec3* origin, const Vec3* dir,
                                float radius, TGrowArray<u8>* out) const {
    ASSERTMSG(radius != 0, "r");
    GatherSet(this, placements, perGroup, origin, dir, CylinderShape{radius}, out);
}

u32 IGrGeosetIntersect(const CIGrGeoset* geoset, const GrMatrix* groupMatrices, const Vec3* origin,
                       const Vec3* dir, float tolerance, float* dist) {
    if (tolerance == 0)
        return (u32)geoset->IntersectRay(groupMatrices, true, origin, dir, dist);
    return (u32)geoset->IntersectCone(groupMatrices, true, origin, dir, tolerance, dist);
}

int GrGeosetIntersectCone(HGrGeoset geoset, const Vec3* origin, const Vec3* dir, float slope, float* dist) {
    const CIGrGeoset* set = IGrGeosetResolve(geoset);
    const GrMatrix* world = GrTransGetMatrix(GR_TRANSFORM_WORLD);
    if (slope == 0)
        return set->IntersectRay(world, false, origin, dir, dist);
    return set->IntersectCone(world, false, origin, dir, slope, dist);
}

int GrGeosetIntersectCylinder(HGrGeoset geoset, const Vec3* origin, const Vec3* dir, float radius, float* dist) {
    const CIGrGeoset* set = IGrGeosetResolve(geoset);
    const GrMatrix* world = GrTransGetMatrix(GR_TRANSFORM_WORLD);
    if (radius == 0)
        return set->IntersectRay(world, false, origin, dir, dist);
    return set->IntersectCylinder(world, false, origin, dir, radius, dist);
}

void GrGeosetGatherTriangles(HGrGeoset geoset, const Vec3* origin, const Vec3* dir, float radius,
                             TGrowArray<u8>* out) {
    const CIGrGeoset* set = IGrGeosetResolve(geoset);
    const GrMatrix* world = GrTransGetMatrix(GR_TRANSFORM_WORLD);
    if (radius == 0)
        set->GatherRay(world, false, origin, dir, out);
    else
        set->GatherCylinder(world, false, origin, dir, radius, out);
}

int GrModelIntersectRay(HGrModel model, const Vec3* origin, const Vec3* dir, float tolerance, float* dist,
                        u32 flags) {
    const float lengthSq = dir->x * dir->x + dir->y * dir->y + dir->z * dir->z;
    if (!(std::fabs(lengthSq - 1) <= 0.02f)) {
        LogMsgA(LOG_ERROR, "(%g, %g, %g) magnitude %g", dir->x, dir->y, dir->z, std::sqrt(lengthSq));
        ASSERTMSG(false, "Invalid unit vector");
    }
    CIGrModel* m = IGrModelResolve(model);
    IGrModelRefresh(m);
    int hit = 0;
    for (u32 i = IGrModelGetSubmodelCount(m); i-- > 0;) {
        const GrSubmodel* sub = IGrModelGetSubmodel(m, i);
        if (!sub->enabled || sub->dynaset || !sub->pickGeoset)
            continue;
        if ((flags & GR_MODEL_PICK_SKIP_TRANSLUCENT) && (sub->shaderFlags & GR_SHADER_TRANSLUCENT))
            continue;
        if (tolerance == 0 ? !(sub->bound.RayEntryDistance(*origin, *dir) < *dist)
                           : !sub->bound.IntersectRay(*origin, *dir, tolerance))
            continue;
        u32 count;
        const GrMatrix* placements;
        IGrModelGetSubmodelTransforms(m, i, &count, &placements);
        ASSERT(IGrGeosetGetGroupCount(sub->pickGeoset) <= count);
        hit |= (int)IGrGeosetIntersect(sub->pickGeoset, placements, origin, dir, tolerance, dist);
    }
    return hit;
}
