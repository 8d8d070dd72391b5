// A geometry set built from any bytes, as a model file would hand it over: a
// header of counts and a format, then vertex bytes, indices, per-group
// transform counts and the transform list. Shared by the fuzz targets that
// read the GrGeoset corpus.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "Engine/Gr/GrScene.h"
#include "Fuzz/FuzzReader.h"

// An adopted copy: a MemAlloc block of the requested bytes, which may hold
// fewer elements than the count that goes with it.
template <class T>
T* FuzzGeosetAdopted(const std::vector<T>& source, u32 blockBytes) {
    auto* block = static_cast<T*>(MEMALLOC(blockBytes ? blockBytes : 1, MEM_FLAG_ZERO));
    if (const size_t bytes = std::min<size_t>(blockBytes, source.size() * sizeof(T)))
        std::memcpy(block, source.data(), bytes);
    return block;
}

// The set the bytes describe, or null when creation refused them. fvfMask
// keeps the format bits a caller's formats can carry.
inline HGrGeoset FuzzGeosetCreate(FuzzReader& in, size_t size, u32 fvfMask = 0xFFFF) {
    const u32 mode = in.Read(1);
    // A format without a position, or groups without the group bit, is the
    // caller's mistake, not the data's.
    u32 fvf = (in.Read(2) & fvfMask) | GR_FVF_POSITION;
    u32 vertexCount = in.Read(2);
    const u32 indexCount = in.Read(2);
    const u32 groupCount = in.Read(2);
    const u32 listLength = in.Read(2);
    u32 flags = in.Read(1) & (GR_GEOSET_ADOPT_INDICES | GR_GEOSET_ADOPT_VERTICES);
    const u32 vertexBlockBytes = in.Read(2), indexBlockBytes = in.Read(2);
    if (groupCount > 1)
        fvf |= GR_FVF_GROUP;
    const u32 stride = GrFvfGetVertexSize(fvf);
    // Bytes past the limit are refused before any is read.
    const bool huge = (mode & 0x80) != 0;
    if (huge) {
        vertexCount = 0x7FFFFFFF;
        flags &= ~GR_GEOSET_ADOPT_VERTICES;
    } else {
        vertexCount = (u32)std::min<size_t>(vertexCount, (size - std::min(size, in.at)) / stride);
    }
    std::vector<u8> vertices = in.Take<u8>(huge ? 0 : vertexCount * stride);
    std::vector<u16> indices = in.Take<u16>(indexCount);
    std::vector<u32> groupCounts = in.Take<u32>(groupCount);
    std::vector<u32> list = in.Take<u32>(listLength);
    const bool withCounts = (mode & 1) && groupCounts.size() == groupCount;
    const bool withList = (mode & 2) && list.size() == listLength;

    const void* vertexPtr = vertices.data();
    if (flags & GR_GEOSET_ADOPT_VERTICES)
        vertexPtr = FuzzGeosetAdopted(vertices, vertexBlockBytes);
    const u16* indexPtr = indices.data();
    if (flags & GR_GEOSET_ADOPT_INDICES)
        indexPtr = FuzzGeosetAdopted(indices, indexBlockBytes);
    return GrGeosetCreateGrouped(vertexCount, fvf, vertexPtr, (u32)indices.size(), indexPtr, groupCount,
                                 withCounts ? groupCounts.data() : nullptr, withList ? listLength : 0,
                                 withList ? list.data() : nullptr, flags);
}
