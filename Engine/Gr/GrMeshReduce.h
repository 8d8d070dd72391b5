// Mesh reduction over vertices described by a vertex format, as model files
// store them; the texture term uses the format's first texture coordinate.
#pragma once

#include "Engine/Gr/Gr.h"
#include "Engine/Services/Services.h"

bool MeshReduceToError(u32 format, u32 vertexCount, const void* vertices, u32 indexCount, const u16* indices,
                       u32 lockCount, const u16* locked, const MeshAdjacency* adjacency, float maxError,
                       float borderWeight, float seamWeight, TGrowArray<u16>* out);
bool MeshReduceByCount(u32 format, u32 vertexCount, const void* vertices, u32 indexCount, const u16* indices,
                       u32 lockCount, const u16* locked, const MeshAdjacency* adjacency, u32 targetTriangles,
                       float borderWeight, float seamWeight, TGrowArray<u16>* out);
