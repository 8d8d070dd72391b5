// Vertex formats: the vertex size of a format word, the formats that the
// scene's geometry code composes, the in-place transform of a texture set and
// the sort depths the back ends order triangles by.
#include "Engine/Gr/Private/GrFvf.h"

u32 GrFvfGetVertexSize(u32 fvf) {
    return IGrFvfSize(fvf);
}

void GrFvfCompose(bool normal, u32 texCoordCount, u32 groupCount, u32* fvf, u32* vertexSize) {
    u32 format = GR_FVF_POSITION | GR_FVF_TEXCOORDS(texCoordCount);
    if (normal)
        format |= GR_FVF_NORMAL;
    // One group needs no index in the vertex, since DdiFvfComputeDepths falls back to entry 0 when
    // the field is absent.
    if (groupCount > 1)
        format |= GR_FVF_GROUP;
    *fvf = format;
    *vertexSize = IGrFvfSize(format);
}

void GrFvfTransformTexCoords(void* vertices, u32 firstVertex, u32 fvf, u32 texCoord, u32 count, const GrMatrix* m) {
    ASSERTMSG(texCoord < GR_FVF_TEXCOORD_COUNT(fvf), "texCoord < GR_FVF_TEXCOORD_COUNT(destFvf)");
    const float* r = &m->m[0][0];
    // With flags 0 only the translation in column 3 is applied, so a zero translation leaves
    // nothing to change.
    if (!m->flags && r[3] == 0 && r[7] == 0)
        return;
    const u32 size = IGrFvfSize(fvf);
    // Texture sets follow the components in the low seven bits, 8 bytes each: after a 12-byte
    // position and a 12-byte normal, set 1 starts at 24 + 8 = 32.
    u8* uv = (u8*)vertices + (std::size_t)firstVertex * size + IGrFvfSize(fvf & 0x7F) + 8 * texCoord;
    for (u32 i = 0; i < count; ++i, uv += size) {
        float t[2];
        std::memcpy(t, uv, sizeof t);
        if (m->flags == 0) {
            t[0] += r[3];
            t[1] += r[7];
        } else if (m->flags == 2) {
            t[0] = r[0] * t[0] + r[3];
            t[1] = r[5] * t[1] + r[7];
        } else {
            // Both results are computed before either is stored, because v still needs the old
            // t[0].
            float u = r[0] * t[0] + r[1] * t[1] + r[3];
            float v = r[4] * t[0] + r[5] * t[1] + r[7];
            t[0] = u;
            t[1] = v;
        }
        std::memcpy(uv, t, sizeof t);
    }
}

void DdiFvfComputeDepths(float* out, const void* vertices, u32 fvf, u32 count, const float (*vectors)[4]) {
    const u32 size = IGrFvfSize(fvf);
    const u32 groupOffset = IGrFvfOffset(fvf, GR_FVF_GROUP);
    const u8* vertex = (const u8*)vertices;
    for (u32 i = 0; i < count; ++i, vertex += size) {
        float p[3];
        std::memcpy(p, vertex, sizeof p);
        u32 group = 0;
        if (fvf & GR_FVF_GROUP)
            std::memcpy(&group, vertex + groupOffset, sizeof group);  // the whole field
        // The group indexes vectors unchecked, so the caller must supply an entry for every group
        // value in the vertices.
        const float* v = vectors[group];
        // A vector of (0, 0, 1, 5) gives a vertex at z = 3 the depth 8.
        out[i] = v[0] * p[0] + v[1] * p[1] + v[2] * p[2] + v[3];
    }
}
