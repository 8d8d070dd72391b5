/*
 * Lets callers describe vertices by a format code: both entry points turn it into a
 * MeshReduceVertices and pass the other arguments on unchanged.
 */
#include "Engine/Gr/GrMeshReduce.h"

namespace {

// For format 0x112 the stride is the size of 0x112 and the texture coordinate offset the size of
// 0x12. Without bit 0x100 the offset is 0.
MeshReduceVertices Layout(u32 format, u32 vertexCount, const void* vertices) {
    // Texture coordinates follow the components of the format's low byte.
    const u32 texCoordOffset = (format & 0x100) ? GrFvfGetVertexSize(format & 0xFF) : 0;
    return {GrFvfGetVertexSize(format), texCoordOffset, vertexCount, vertices};
}

}  // namespace

bool MeshReduceToError(u32 format, u32 vertexCount, const void* vertices, u32 indexCount, const u16* indices,
                       u32 lockCount, const u16* locked, const MeshAdjacency* adjacency, float maxError,
                       float borderWeight, float seamWeight, TGrowArray<u16>* out) {
    // The first argument selects the overload that takes a layout, so this does not call itself.
    return MeshReduceToError(Layout(format, vertexCount, vertices), indexCount, indices, lockCount, locked, adjacency,
                             maxError, borderWeight, seamWeight, out);
}

bool MeshReduceByCount(u32 format, u32 vertexCount, const void* vertices, u32 indexCount, const u16* indices,
                       u32 lockCount, const u16* locked, const MeshAdjacency* adjacency, u32 targetTriangles,
                       float borderWeight, float seamWeight, TGrowArray<u16>* out) {
    return MeshReduceByCount(Layout(format, vertexCount, vertices), indexCount, indices, lockCount, locked, adjacency,
                             targetTriangles, borderWeight, seamWeight, out);
}
