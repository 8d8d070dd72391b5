// Vertex formats: the vertex size of a format word and the formats that the
// scene's geometry code composes.
#include "Engine/Gr/Gr.h"

namespace {

// Bytes of bits 0-3 (position, group, normal, diffuse), bits 4-6 (tangent,
// bitangent, tangent frame) and one nibble of texture sets.
constexpr u8 s_sizeLow[16] = {0, 12, 4, 16, 12, 24, 16, 28, 4, 16, 8, 20, 16, 28, 20, 32};
constexpr u8 s_sizeFrame[8] = {0, 12, 12, 24, 12, 24, 24, 36};
constexpr u8 s_sizeSets[16] = {0, 8, 8, 16, 8, 16, 16, 24, 8, 16, 16, 24, 16, 24, 24, 32};

}  // namespace

u32 GrFvfGetVertexSize(u32 fvf) {
    return (u32)s_sizeLow[fvf & 0xF] + s_sizeFrame[(fvf >> 4) & 0x7] + s_sizeSets[(fvf >> 8) & 0xF] +
           s_sizeSets[(fvf >> 12) & 0xF];
}

void GrFvfCompose(bool normal, u32 texCoordCount, u32 groupCount, u32* fvf, u32* vertexSize) {
    u32 format = GR_FVF_POSITION | GR_FVF_TEXCOORDS(texCoordCount);
    if (normal)
        format |= GR_FVF_NORMAL;
    if (groupCount > 1)
        format |= GR_FVF_GROUP;
    *fvf = format;
    *vertexSize = GrFvfGetVertexSize(format);
}
