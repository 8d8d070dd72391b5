// What both back ends read the same way from a geometry set before they
// upload it: the vertex format the shader in force needs, and the highest
// group its vertices name.
#pragma once

#include "Base/Rtl/Rtl.h"

enum : u32 {
    BE_SHADER_NORMAL_UNLESS_DIFFUSE = 0x80000,  // shader flags a geometry set's vertices answer to
    BE_SHADER_NORMAL = 0x100000,
    BE_SHADER_TANGENT_FRAME = 0x200000,
};

// The set's format widened for the shader's flags: a normal for lighting
// (unless the vertices carry their colour), or a packed tangent frame in
// place of normal, tangent and bitangent.
u32 BeGeosetTargetFvf(u32 sourceFvf, u32 shaderFlags);

// The matrix index in the group field of the last of count vertices of
// stride bytes: groups rise through a set, so the last is the highest. 0 for
// no vertex.
u32 BeGeosetLastGroup(const void* vertices, u32 count, u32 stride);
