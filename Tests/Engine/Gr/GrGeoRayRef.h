// Exact references for the ray, cone and cylinder tests, in double
// precision and by other means than the code under test: the nearest hit of
// a volume is found by bisection on the depth, each level asking whether the
// triangle's slab at depths [0, h] meets the volume (a 2-D polygon against a
// disc; the cone through the central projection (x / z, y / z), which maps
// it onto the disc of radius slope).
#pragma once

#include <cmath>
#include <limits>
#include <vector>

#include "Base/Rtl/RtlMath.h"

namespace georef {

struct D3 {
    double x, y, z;
};

inline D3 ToD(const Vec3& v) {
    return {v.x, v.y, v.z};
}

const double kInf = std::numeric_limits<double>::infinity();

// The part of the polygon with sign * (z - level) >= 0.
inline std::vector<D3> ClipZ(const std::vector<D3>& in, double level, double sign) {
    std::vector<D3> out;
    for (size_t i = 0; i < in.size(); ++i) {
        const D3& a = in[i];
        const D3& b = in[(i + 1) % in.size()];
        const double da = sign * (a.z - level), db = sign * (b.z - level);
        if (da >= 0)
            out.push_back(a);
        if ((da >= 0) != (db >= 0)) {
            const double t = da / (da - db);
            out.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), level});
        }
    }
    return out;
}

// Distance from the origin to a 2-D convex polygon (0 inside).
inline double DistanceToPolygon(const std::vector<double>& xs, const std::vector<double>& ys) {
    const size_t n = xs.size();
    double area = 0, best = kInf;
    bool negative = false, positive = false;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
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
    const std::vector<D3> poly = {tri[0], tri[1], tri[2]};
    const double floor = cone ? 1e-9 : 0;
    auto meets = [&](double h) {
        std::vector<D3> slab = ClipZ(ClipZ(poly, floor, 1), h, -1);
        if (slab.empty())
            return false;
        std::vector<double> xs, ys;
        for (const D3& p : slab) {
            xs.push_back(cone ? p.x / p.z : p.x);
            ys.push_back(cone ? p.y / p.z : p.y);
        }
        return DistanceToPolygon(xs, ys) <= size;
    };
    double lo = std::fmax(floor, std::fmin(poly[0].z, std::fmin(poly[1].z, poly[2].z)));
    double hi = std::fmax(poly[0].z, std::fmax(poly[1].z, poly[2].z));
    if (hi < lo || !meets(hi))
        return kInf;
    if (meets(lo))
        return lo;
    for (int i = 0; i < 200 && hi - lo > 1e-12 * (1 + hi); ++i) {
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
    const std::vector<double> xs = {v0.x, v1.x, v2.x}, ys = {v0.y, v1.y, v2.y};
    *margin = kInf;
    for (int i = 0; i < 3; ++i) {
        const std::vector<double> ex = {xs[i], xs[(i + 1) % 3]}, ey = {ys[i], ys[(i + 1) % 3]};
        *margin = std::fmin(*margin, DistanceToPolygon(ex, ey));
    }
    if (!(n.z < 0) || DistanceToPolygon(xs, ys) > 0)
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
