#include <cmath>
#include <cstring>
#include <limits>

#include "Engine/Gr/GrScene.h"

namespace {

// How far the sphere may fall short of every box extent.
constexpr float BOUND_TOLERANCE = 1.0f;

float DistanceTo(const GrPlane& plane, const Vec3& p) {
    return plane.nx * p.x + plane.ny * p.y + plane.nz * p.z + plane.d;
}

// Fails only on a definite breach, so that a NaN from odd geometry does not end the program.
// Nor does an infinite coordinate, which leaves the centre and the distances undefined (inf - inf).
void CheckInvariant(const GrBound& b) {
    if (!std::isfinite(b.m_boxExtent.x + b.m_boxExtent.y + b.m_boxExtent.z))
        return;
    const float reach = b.m_sphereRadius + BOUND_TOLERANCE;
    ASSERTMSG(!(reach < b.m_boxExtent.x && reach < b.m_boxExtent.y && reach < b.m_boxExtent.z),
              "(m_sphereRadius + TOLERANCE >= m_boxExtent.x) || (m_sphereRadius + TOLERANCE >= m_boxExtent.y) || "
              "(m_sphereRadius + TOLERANCE >= m_boxExtent.z)");
}

bool Holds(const GrBound& b) {
    const float reach = b.m_sphereRadius + BOUND_TOLERANCE;
    return reach >= b.m_boxExtent.x || reach >= b.m_boxExtent.y || reach >= b.m_boxExtent.z;
}

// Centre and extents of the box between per-axis minimum and maximum.
void SetMinMax(GrBound* b, const Vec3& lo, const Vec3& hi) {
    b->m_center = {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
    b->m_boxExtent = {hi.x - b->m_center.x, hi.y - b->m_center.y, hi.z - b->m_center.z};
}

float LengthSq(const Vec3& v) {
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

}  // namespace

// The radii below use the exact root: the table's error can leave a large
// box or point set outside its own sphere.
void GrBound::SetBox(const Vec3& a, const Vec3& b) {
    const Vec3 lo = {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
    const Vec3 hi = {a.x < b.x ? b.x : a.x, a.y < b.y ? b.y : a.y, a.z < b.z ? b.z : a.z};
    m_center = {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
    m_boxExtent = {(hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, (hi.z - lo.z) * 0.5f};
    m_sphereRadius = std::sqrt(LengthSq(m_boxExtent));
    CheckInvariant(*this);
}

void GrBound::SetPoints(u32 count, const Vec3* first, u32 stride) {
    if (!count) {
        Clear();
        return;
    }
    const u8* at = (const u8*)first;
    Vec3 lo, hi;
    std::memcpy(&lo, at, sizeof lo);
    hi = lo;
    for (u32 i = 1; i < count; ++i) {
        Vec3 p;
        std::memcpy(&p, at + (std::size_t)i * stride, sizeof p);
        lo = {p.x < lo.x ? p.x : lo.x, p.y < lo.y ? p.y : lo.y, p.z < lo.z ? p.z : lo.z};
        hi = {p.x > hi.x ? p.x : hi.x, p.y > hi.y ? p.y : hi.y, p.z > hi.z ? p.z : hi.z};
    }
    SetMinMax(this, lo, hi);
    float farthest = 0;
    for (u32 i = 0; i < count; ++i) {
        Vec3 p;
        std::memcpy(&p, at + (std::size_t)i * stride, sizeof p);
        const float d = LengthSq({p.x - m_center.x, p.y - m_center.y, p.z - m_center.z});
        farthest = d > farthest ? d : farthest;
    }
    m_sphereRadius = std::sqrt(farthest);
    CheckInvariant(*this);
}

void GrBound::SetSpheres(u32 count, const float* spheres) {
    ASSERT(count);
    const float* s = spheres;
    Vec3 lo = {s[0] - s[3], s[1] - s[3], s[2] - s[3]};
    Vec3 hi = {s[0] + s[3], s[1] + s[3], s[2] + s[3]};
    for (u32 i = 1; i < count; ++i) {
        s = spheres + (std::size_t)i * 4;
        const float r = s[3];
        lo = {s[0] - r < lo.x ? s[0] - r : lo.x, s[1] - r < lo.y ? s[1] - r : lo.y, s[2] - r < lo.z ? s[2] - r : lo.z};
        hi = {s[0] + r > hi.x ? s[0] + r : hi.x, s[1] + r > hi.y ? s[1] + r : hi.y, s[2] + r > hi.z ? s[2] + r : hi.z};
    }
    SetMinMax(this, lo, hi);
    m_sphereRadius = std::sqrt(LengthSq(m_boxExtent));
    if (!Holds(*this))
        Clear();
}

float GrBound::PlaneDistance(const GrPlane* plane) const {
    return DistanceTo(*plane, m_center);
}

bool GrBound::IntersectsBox(const Vec3& min, const Vec3& max) const {
    const float c[3] = {m_center.x, m_center.y, m_center.z};
    const float e[3] = {m_boxExtent.x, m_boxExtent.y, m_boxExtent.z};
    const float lo[3] = {min.x, min.y, min.z};
    const float hi[3] = {max.x, max.y, max.z};
    for (int i = 0; i < 3; ++i) {
        const float a = c[i] - e[i] > lo[i] ? c[i] - e[i] : lo[i];
        const float b = c[i] + e[i] < hi[i] ? c[i] + e[i] : hi[i];
        // A flat bound (flat ground, a quad) inside the box overlaps it;
        // only on one of its faces does it merely touch.
        const bool flatInside = e[i] == 0 && lo[i] < c[i] && c[i] < hi[i];
        if (!(a < b) && !flatInside)
            return false;
    }
    return true;
}

namespace {

// Distance t along the ray to the point nearest the centre (0 behind the
// origin), and the squared distance of the centre from that point.
void NearestApproach(const GrBound& b, const Vec3& origin, const Vec3& dir, float* t, float* distSq) {
    const Vec3 v = {b.m_center.x - origin.x, b.m_center.y - origin.y, b.m_center.z - origin.z};
    float along = v.x * dir.x + v.y * dir.y + v.z * dir.z;
    Vec3 across = v;
    if (along <= 0)
        along = 0;
    else
        across = {v.x - along * dir.x, v.y - along * dir.y, v.z - along * dir.z};
    *t = along;
    *distSq = LengthSq(across);
}

}  // namespace

bool GrBound::IntersectRay(const Vec3& origin, const Vec3& dir, float slope) const {
    float t, distSq;
    NearestApproach(*this, origin, dir, &t, &distSq);
    return t * slope + m_sphereRadius >= MathFastSqrt(distSq);
}

float GrBound::RayEntryDistance(const Vec3& origin, const Vec3& dir) const {
    float t, distSq;
    NearestApproach(*this, origin, dir, &t, &distSq);
    const float radiusSq = m_sphereRadius * m_sphereRadius;
    if (radiusSq < distSq)
        return std::numeric_limits<float>::infinity();
    const float entry = t - MathFastSqrt(radiusSq - distSq);
    return entry > 0 ? entry : 0;
}

bool GrBound::TestView(const GrPlane planes[5], float depthRange, u32 occluderPlaneCount,
                       const GrPlane* occluderPlanes, float* outDepth) const {
    *outDepth = 0;
    const float r = m_sphereRadius;
    float minExt = m_boxExtent.x < m_boxExtent.y ? m_boxExtent.x : m_boxExtent.y;
    minExt = m_boxExtent.z < minExt ? m_boxExtent.z : minExt;
    ASSERTMSG(!(minExt > r), "minBoxDist <= m_sphereRadius");

    // Spheres first; a plane goes to the box test only when the centre lies
    // outside it by more than the smallest extent.
    const float dFar = PlaneDistance(&planes[4]);
    if (r < dFar || dFar < -r - depthRange)
        return false;
    bool boxTest[5] = {};
    boxTest[4] = minExt < dFar;
    for (int side = 0; side < 2; ++side) {
        const float d = PlaneDistance(&planes[side]);
        if (r < d)
            return false;
        if (d < -r) {
            // Wholly inside this side, so the opposite one decides.
            const float dOpposite = PlaneDistance(&planes[side + 2]);
            if (r < dOpposite)
                return false;
            boxTest[side + 2] = dOpposite > minExt;
        } else {
            boxTest[side] = minExt < d;
        }
    }
    for (int i = 0; i < 5; ++i) {
        if (!boxTest[i])
            continue;
        const GrPlane& p = planes[i];
        const Vec3 inner = {p.nx > 0 ? m_center.x - m_boxExtent.x : m_center.x + m_boxExtent.x,
                            p.ny > 0 ? m_center.y - m_boxExtent.y : m_center.y + m_boxExtent.y,
                            p.nz > 0 ? m_center.z - m_boxExtent.z : m_center.z + m_boxExtent.z};
        if (DistanceTo(p, inner) > 0)
            return false;
    }
    for (u32 group = 0; group + 5 <= occluderPlaneCount; group += 5) {
        bool hidden = true;
        for (u32 i = 0; i < 5 && hidden; ++i)
            hidden = PlaneDistance(&occluderPlanes[group + i]) <= -r;
        if (hidden)
            return false;
    }
    const float depth = (dFar + depthRange - r) * 0.9990234375f / depthRange + 0.0009765625f;
    *outDepth = std::isnan(depth) ? 0.0009765625f : depth;
    return true;
}
