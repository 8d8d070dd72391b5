#pragma once

#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"

// The effects' vertex: position, colour and one texture coordinate.
struct GrEffectVertex {
    float x, y, z;
    u32 color;
    float u, v;
};
static_assert(sizeof(GrEffectVertex) == 24);
constexpr u32 GR_EFFECT_VERTEX_FVF = 0x109;

// Every channel at half strength (the draw flag DDI_DRAW_HALF_COLOR).
constexpr u32 GrEffectHalfColor(u32 color) {
    return (color >> 1) & 0x7F7F7F7F;
}

// Indices are 16-bit: an effect never holds more vertices than they reach.
constexpr u32 GR_EFFECT_MAX_VERTICES = 65536;

// Vector arithmetic of the particle effects.
constexpr Vec3 GrVecAdd(const Vec3& a, const Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vec3 GrVecSub(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vec3 GrVecScale(const Vec3& a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
constexpr float GrVecDot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// std::fmax and std::fmin as the C library gives them (a NaN yields the
// other value, equal values the second), inline for the per-point bounds.
constexpr float GrMax(float a, float b) {
    return b != b ? a : (a > b ? a : b);
}
constexpr float GrMin(float a, float b) {
    return b != b ? a : (a < b ? a : b);
}
