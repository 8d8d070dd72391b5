// Small numeric and memory helpers: rounding with range checks, bit
// positions, table-driven approximations and 2D/3D geometry.
#pragma once

#include <bit>
#include <cstddef>

#include "Base/Rtl/RtlTypes.h"

struct Vec2 {
    float x, y;
};
struct Vec3 {
    float x, y, z;
};
struct MathCircle {
    float x, y, radius;
};
struct MathPlane {
    float nx, ny, nz, d;
};
// {x0, y0, x1, y1}; valid when x1 >= x0 and y1 >= y0.
struct MathRect {
    float x0, y0, x1, y1;
};
inline bool MathRectIsValid(const MathRect& rect) {
    return rect.x1 >= rect.x0 && rect.y1 >= rect.y0;
}

// Memory. MemCopy's areas must not overlap.
int MemCmp(const void* a, const void* b, std::size_t bytes);  // -1, 0, 1
void MemCopy(void* dst, const void* src, std::size_t bytes);
void MemSet(void* dst, u8 value, std::size_t bytes);
void MemZero(void* dst, std::size_t bytes);

// Rounding; halfway cases go away from zero.
float MathCeil(float val);
float MathFloor(float val);
float MathRoundF(float val);
i32 MathCeilToInt(float val);
i32 MathFloorToInt(float val);
i32 MathRound(float val);
u32 MathRoundToUnsigned(float val);
u32 MathCeilToUnsigned(float val);
u32 MathFloorToUnsigned(float val);

// 0 for 0 and 1.
u32 MathHighBitPos(u32 x);
// 31 for 0.
u32 MathLowBitPos(u32 x);

// One table lookup and an integer add each; relative error below 0.4%.
// Inline, because the cloth and particle loops take them per element.
extern const u32 g_mathRecipTable[256];
extern const u32 g_mathRecipSqrtTable[256];
extern const u32 g_mathSqrtTable[256];
inline float MathFastRecip(float x) {
    const u32 bits = std::bit_cast<u32>(x);
    return std::bit_cast<float>(g_mathRecipTable[(bits >> 15) & 0xff] - (bits & 0xff800000) + 0x7e800001);
}
inline float MathFastRecipSqrt(float x) {
    const u32 bits = std::bit_cast<u32>(x);
    return std::bit_cast<float>(g_mathRecipSqrtTable[(bits >> 16) & 0xff] - ((bits >> 24) << 23) + 0x5e800000);
}
inline float MathFastSqrt(float x) {
    const u32 bits = std::bit_cast<u32>(x);
    return std::bit_cast<float>(g_mathSqrtTable[(bits >> 16) & 0xff] + (((bits >> 24) + 63) << 23));
}

// One step of dt seconds of count critically damped springs sharing one
// smoothTime, each easing value[i] toward target[i]; the cubic Taylor form of
// e^-x keeps any step length stable.
void MathDampSprings(float smoothTime, float dt, u32 count, float* value, const float* target, float* velocity);

// Unit vectors; a zero vector stays zero.
void MathNormalize(Vec3* dst, const Vec3& src);
void MathNormalizeInPlace(Vec3* v);
void MathNormalize2d(Vec2* dst, const Vec2& src);
void MathNormalize2dInPlace(Vec2* v);

void MathClosestPointOnSegment(Vec3* out, const Vec3& p, const Vec3& a, const Vec3& b);
// The segment must not have zero length.
float MathDistSqPointSegment2d(const Vec2& p, const Vec2& a, const Vec2& b);
float MathDistSqPointSegment2dParam(const Vec2& p, const Vec2& a, const Vec2& b, float* t);
// False for parallel directions; else p + t·dirP == q + u·dirQ.
bool MathIntersectLines2d(const Vec2& p, const Vec2& dirP, const Vec2& q, const Vec2& dirQ, float* t, float* u);
// Segments a..a+dirA and b..b+dirB, endpoints included, without division.
bool MathSegmentsIntersect2d(const Vec2& a, const Vec2& dirA, const Vec2& b, const Vec2& dirB);
// Roots t1 ≤ t2 of |p + t·dir − centre| = radius; false for a zero dir or no root.
bool MathIntersectLineCircle2d(const MathCircle& circle, const Vec2& p, const Vec2& dir, float* t1, float* t2);
// As above, true only when the segment p..p+dir touches or lies inside the circle.
bool MathIntersectSegmentCircle2d(const MathCircle& circle, const Vec2& p, const Vec2& dir, float* t1, float* t2);
// n = unit (p2 − p1) × (p0 − p1), d = −n·p0. Collinear points are the caller's duty.
void MathPlaneFromPoints(MathPlane* out, const Vec3& p0, const Vec3& p1, const Vec3& p2);
