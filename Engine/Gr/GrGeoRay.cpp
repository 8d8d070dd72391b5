#include <cmath>

#include "Engine/Gr/Private/GrGeoRay.h"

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
    float minZ = v0.z < v1.z ? v0.z : v1.z;
    minZ = v2.z < minZ ? v2.z : minZ;
    float maxZ = v0.z > v1.z ? v0.z : v1.z;
    maxZ = v2.z > maxZ ? v2.z : maxZ;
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

    const Vec3 e1 = Sub(v2, v1), e0 = Sub(v0, v1);
    const Vec3 n = {e1.y * e0.z - e1.z * e0.y, e1.z * e0.x - e1.x * e0.z, e1.x * e0.y - e1.y * e0.x};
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
    const Vec3 e1 = Sub(v2, v1), e0 = Sub(v0, v1);
    Vec3 n = {e1.y * e0.z - e1.z * e0.y, e1.z * e0.x - e1.x * e0.z, e1.x * e0.y - e1.y * e0.x};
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
    float minZ = v0.z < v1.z ? v0.z : v1.z;
    minZ = v2.z < minZ ? v2.z : minZ;
    float maxZ = v0.z > v1.z ? v0.z : v1.z;
    maxZ = v2.z > maxZ ? v2.z : maxZ;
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
