// Vertex and index buffers: sub-allocation, geometry caches and the triangle sort.
#include "Engine/Gr/Dx9/Private/Dx9Int.h"

// Not built yet: the part that owns this file replaces these.
void IDxBufferPrepareDynaset(DxContext* context, const DdiCmdBatchDraw& draw, u32* softwareTransformed, u32* fvf,
                             IDx9::DxBufferAlloc** vertexAlloc, IDx9::DxBufferAlloc** indexAlloc, u32* vertexCount) {
}

void IDxBufferPrepareGeoset(DxContext* context, u32 shaderFlags, const DdiCmdBatchDraw& draw,
                            u32* softwareTransformed, u32* fvf, IDx9::DxBufferAlloc** vertexAlloc,
                            IDx9::DxBufferAlloc** indexAlloc, u32* vertexCount) {
}

void IDxBufferSetStream(DxContext* context, IDx9::DxBufferAlloc* vertexAlloc) {
}

void IDxBufferSetIndices(DxContext* context, IDx9::DxBufferAlloc* indexAlloc) {
}

void IDxBufferGetRange(const IDx9::DxBufferAlloc* alloc, u32* start, u32* count) {
}

u32 IDxBufferGetFvf(const IDx9::DxBufferAlloc* alloc) {
    return 0;
}

void IDxBufferEndFrame(DxContext* context) {
}

void IDxBufferReleaseAll(DxContext* context) {
}

void IDxBufferReleaseGeoset(DxContext* context, u32 geosetId) {
}
