// A geometry set's target format and highest group.
#include "Engine/Gr/BackEnd/BeGeoset.h"

#include <cstring>

#include "Engine/Gr/Gr.h"

// Derives the vertex format from the source format and shader flags alone, and finds the highest
// group by reading just the last vertex.
u32 BeGeosetTargetFvf(u32 sourceFvf, u32 shaderFlags) {
    u32 target = sourceFvf;
    if ((shaderFlags & BE_SHADER_NORMAL_UNLESS_DIFFUSE) && !(sourceFvf & GR_FVF_DIFFUSE))
        target |= GR_FVF_NORMAL;
    if (shaderFlags & BE_SHADER_NORMAL)
        target |= GR_FVF_NORMAL;
    const u32 frameParts = GR_FVF_NORMAL | GR_FVF_TANGENT | GR_FVF_BITANGENT;
    // The swap also takes out a normal added above; it is skipped when the source has the packed
    // frame but not all three loose parts.
    if ((shaderFlags & BE_SHADER_TANGENT_FRAME) &&
        (!(sourceFvf & GR_FVF_TANGENT_FRAME) || (sourceFvf & frameParts) == frameParts))
        target = (target & ~frameParts) | GR_FVF_TANGENT_FRAME;
    return target;
}

u32 BeGeosetLastGroup(const void* vertices, u32 count, u32 stride) {
    if (!count)
        return 0;
    u32 group = 0;
    // Behind the position's three floats.
    std::memcpy(&group, (const u8*)vertices + (u64)(count - 1) * stride + 12, sizeof group);
    // The index is the low byte: 0x01020305 gives 5.
    return group & 0xFF;
}
