// Ray, cone and cylinder tests against triangles, in the ray frame: the ray
// starts at the origin and runs along +z, so a distance along it is a plain
// z. The cone around the ray is x^2 + y^2 <= (slope z)^2 with z >= 0, the
// cylinder x^2 + y^2 <= radius^2 with z >= 0. Every test takes the farthest
// distance of interest in *dist and only ever lowers it, to the smallest z
// of the part of the triangle or edge inside the volume. Positions that are
// not finite, and hits behind the origin, never lower it.
#pragma once

#include "Engine/Gr/GrScene.h"

class CIGrGeoset;

// Outcode bits of a ray-frame point. Points whose codes share a bit lie in
// one convex region outside the volume, so a triangle of them cannot touch it.
constexpr u32 GR_GEO_OUT_LEFT = 0x1;
constexpr u32 GR_GEO_OUT_RIGHT = 0x2;
constexpr u32 GR_GEO_OUT_BELOW = 0x4;
constexpr u32 GR_GEO_OUT_ABOVE = 0x8;
constexpr u32 GR_GEO_OUT_BEHIND = 0x10;
constexpr u32 GR_GEO_OUT_BEYOND = 0x20;
constexpr u32 GR_GEO_OUT_MASK = 0x3F;

// Behind the origin or beyond the far distance.
inline u32 GrGeoOutcodeDepth(const Vec3& p, float farDist) {
    return p.z < 0 ? GR_GEO_OUT_BEHIND : p.z > farDist ? GR_GEO_OUT_BEYOND : 0;
}

// The sides of the axis planes: x < 0 or x >= 0, y < 0 or y >= 0.
inline u32 GrGeoOutcodeAxisSides(const Vec3& p) {
    return (p.x < 0 ? GR_GEO_OUT_LEFT : GR_GEO_OUT_RIGHT) | (p.y < 0 ? GR_GEO_OUT_BELOW : GR_GEO_OUT_ABOVE);
}

// The thin ray: only the depth bits can be shared with a point on the axis.
inline u32 GrGeoOutcodeRay(const Vec3& p, float farDist) {
    return GrGeoOutcodeAxisSides(p) | GrGeoOutcodeDepth(p, farDist);
}

inline u32 GrGeoOutcodeCylinder(const Vec3& p, float radius, float farDist) {
    const u32 x = p.x < -radius ? GR_GEO_OUT_LEFT : p.x > radius ? GR_GEO_OUT_RIGHT : 0;
    const u32 y = p.y < -radius ? GR_GEO_OUT_BELOW : p.y > radius ? GR_GEO_OUT_ABOVE : 0;
    return x | y | GrGeoOutcodeDepth(p, farDist);
}

// At and behind the origin the side bits split on the axis planes, which
// keeps each bit's region convex and clear of the cone.
inline u32 GrGeoOutcodeCone(const Vec3& p, float slope, float farDist) {
    if (!(p.z > 0))
        return GR_GEO_OUT_BEHIND | GrGeoOutcodeAxisSides(p);
    const float reach = slope * p.z;
    const u32 x = p.x < -reach ? GR_GEO_OUT_LEFT : p.x > reach ? GR_GEO_OUT_RIGHT : 0;
    const u32 y = p.y < -reach ? GR_GEO_OUT_BELOW : p.y > reach ? GR_GEO_OUT_ABOVE : 0;
    return x | y | (p.z > farDist ? GR_GEO_OUT_BEYOND : 0);
}

// Front faces only: the triangle must run clockwise seen from the origin
// (its normal (v2 - v1) x (v0 - v1) facing back along the ray). A zero-area
// triangle is a miss.
void GrGeoTriangleRay(const Vec3& v0, const Vec3& v1, const Vec3& v2, float* dist);
// Either winding. A zero-area triangle counts by its edges.
void GrGeoTriangleCone(const Vec3& v0, const Vec3& v1, const Vec3& v2, float slope, float* dist);
void GrGeoTriangleCylinder(const Vec3& v0, const Vec3& v1, const Vec3& v2, float radius, float* dist);
// The points start + t edge, t in [0, 1].
void GrGeoEdgeCone(const Vec3& start, const Vec3& edge, float slope, float* dist);
void GrGeoEdgeCylinder(const Vec3& start, const Vec3& edge, float radius, float* dist);

// The set placed by one matrix per group in use: a thin ray when the
// tolerance is 0, else the cone of that slope. 1 when *dist was lowered.
u32 IGrGeosetIntersect(const CIGrGeoset* geoset, const GrMatrix* groupMatrices, const Vec3* origin,
                       const Vec3* dir, float tolerance, float* dist);
