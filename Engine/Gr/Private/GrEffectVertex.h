#pragma once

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
