// Exact references for the ray, cone and cylinder tests, in double
// precision and by other means than the code under test: the nearest hit of
// a volume is found by bisection on the depth, each level asking whether the
// triangle's slab at depths [0, h] meets the volume (a 2-D polygon against a
// disc; the cone through the central projection (x / z, y / z), which maps
// it onto the disc of radius slope).
#pragma once

#include <cmath>
#include <limits>

#include "Base/Rtl/RtlMath.h"

namespace georef {

struct D3 {
    double x, y, z;
};

inline D3 ToD(const Vec3& v) {
    return {v.x, v.y, v.z};
}

const double kInf = std::numeric_limits<double>::infinity();

// A convex polygon of up to eight corners.
struct Poly {
    D3 p[8];
    int n = 0;
};

// The part of the polygon with sign * (z - level) >= 0.
inline Poly ClipZ(const Poly& in, double level, double sign) {
    Poly out;
    for (int i = 0; i < in.n; ++i) {
        const D3& a = in.p[i];
        const D3& b = in.p[(i + 1) % in.n];
        const double da = sign * (a.z - level), db = sign * (b.z - level);
        if (da >= 0)
            out.p[out.n++] = a;
        if ((da >= 0) != (db >= 0)) {
            const double t = da / (da - db);
            out.p[out.n++] = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), level};
        }
    }
    return out;
}

// Distance from the origin to a 2-D convex polygon (0 inside).
inline double DistanceToPolygon(const double* xs, const double* ys, int n) {
    double area = 0, best = kInf;
    bool negative = false, positive = false;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        const double ex = xs[j] - xs[i], ey = ys[j] - ys[i];
        const double side = ex * (-ys[i]) - ey * (-xs[i]);
        negative |= side < 0;
        positive |= side > 0;
        area += xs[i] * ys[j] - xs[j] * ys[i];
        const double len = ex * ex + ey * ey;
        double t = len > 0 ? -(xs[i] * ex + ys[i] * ey) / len : 0;
        t = t < 0 ? 0 : t > 1 ? 1 : t;
        const double px = xs[i] + t * ex, py = ys[i] + t * ey;
        best = std::fmin(best, std::sqrt(px * px + py * py));
    }
    if (std::fabs(area) > 1e-18 && !(negative && positive))
        return 0;
    return best;
}

// Smallest z >= 0 of the triangle (or segment, with two equal corners)
// inside the cylinder (cone = false) or cone; +infinity on a miss.
inline double NearestInVolume(const D3 tri[3], bool cone, double size) {
    Poly poly;
    poly.n = 3;
    for (int i = 0; i < 3; ++i)
        poly.p[i] = tri[i];
    const double floor = cone ? 1e-9 : 0;
    const Poly front = ClipZ(poly, floor, 1);
    auto meets = [&](double h) {
        const Poly slab = ClipZ(front, h, -1);
        double xs[8], ys[8];
        for (int i = 0; i < slab.n; ++i) {
            xs[i] = cone ? slab.p[i].x / slab.p[i].z : slab.p[i].x;
            ys[i] = cone ? slab.p[i].y / slab.p[i].z : slab.p[i].y;
        }
        return slab.n && DistanceToPolygon(xs, ys, slab.n) <= size;
    };
    double lo = std::fmax(floor, std::fmin(tri[0].z, std::fmin(tri[1].z, tri[2].z)));
    double hi = std::fmax(tri[0].z, std::fmax(tri[1].z, tri[2].z));
    if (hi < lo || !meets(hi))
        return kInf;
    if (meets(lo))
        return lo;
    for (int i = 0; i < 200 && hi - lo > 1e-10 * (1 + hi); ++i) {
        const double mid = 0.5 * (lo + hi);
        (meets(mid) ? hi : lo) = mid;
    }
    return hi;
}

inline double NearestInVolume(const Vec3 tri[3], bool cone, double size) {
    const D3 d[3] = {ToD(tri[0]), ToD(tri[1]), ToD(tri[2])};
    return NearestInVolume(d, cone, size);
}

// The thin ray against a front face (normal (v2 - v1) x (v0 - v1) with a
// negative z): the depth at the origin, +infinity on a miss or behind.
// *margin is the origin's 2-D distance to the nearest edge, so callers can
// leave out rays that graze one.
inline double RayDepth(const D3 tri[3], double* margin) {
    const D3 v0 = tri[0], v1 = tri[1], v2 = tri[2];
    const D3 a = {v2.x - v1.x, v2.y - v1.y, v2.z - v1.z}, b = {v0.x - v1.x, v0.y - v1.y, v0.z - v1.z};
    const D3 n = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    const double xs[3] = {v0.x, v1.x, v2.x}, ys[3] = {v0.y, v1.y, v2.y};
    *margin = kInf;
    for (int i = 0; i < 3; ++i) {
        const double ex[2] = {xs[i], xs[(i + 1) % 3]}, ey[2] = {ys[i], ys[(i + 1) % 3]};
        *margin = std::fmin(*margin, DistanceToPolygon(ex, ey, 2));
    }
    if (!(n.z < 0) || DistanceToPolygon(xs, ys, 3) > 0)
        return kInf;
    const double z = (n.x * v0.x + n.y * v0.y + n.z * v0.z) / n.z;
    return z >= 0 ? z : kInf;
}

inline double RayDepth(const Vec3 tri[3], double* margin) {
    const D3 d[3] = {ToD(tri[0]), ToD(tri[1]), ToD(tri[2])};
    return RayDepth(d, margin);
}

// z of the triangle's normal (v2 - v1) x (v0 - v1) over its length: negative
// for a front face.
inline double FacingZ(const D3 tri[3]) {
    const D3 a = {tri[2].x - tri[1].x, tri[2].y - tri[1].y, tri[2].z - tri[1].z};
    const D3 b = {tri[0].x - tri[1].x, tri[0].y - tri[1].y, tri[0].z - tri[1].z};
    const D3 n = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    return n.z / std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
}

}  // namespace georef

// What the code under test takes: the volume sent along the axis (a cone's
// size is its slope, a cylinder's its radius), and the distance of no hit.
enum GeoVolume { RAY, CONE, CYLINDER };
const float kInf = std::numeric_limits<float>::infinity();
