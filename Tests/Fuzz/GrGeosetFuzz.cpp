// Geometry sets built from any bytes, as a model file would hand them over:
// a header of counts and a format, then vertex bytes, indices, per-group
// transform counts and the transform list. A set that is made is read back
// as a back end and a model would read it, its indices are replaced, and a
// set with new indices is made from it.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

#include "Engine/Gr/GrScene.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzReader.h"

#include "Engine/Gr/Private/GrGeoset.h"

namespace {

using Reader = FuzzReader;

// An adopted copy: a MemAlloc block of the requested bytes, which may hold
// fewer elements than the count that goes with it.
template <class T>
T* Adopted(const std::vector<T>& source, u32 blockBytes) {
    auto* block = static_cast<T*>(MEMALLOC(blockBytes ? blockBytes : 1, MEM_FLAG_ZERO));
    if (const size_t bytes = std::min<size_t>(blockBytes, source.size() * sizeof(T)))
        std::memcpy(block, source.data(), bytes);
    return block;
}

void ReadBack(CIGrGeoset* set) {
    const GrDdiCallbacks* cb = IGrDdiCallbacks();
    u32 indexCount, inUse, vertexCount, fvf;
    const u16* indices;
    const void* vertices;
    cb->GeosetGetIndices(set->GetId(), &indexCount, &indices, &inUse);
    cb->GeosetGetVertices(set->GetId(), &vertexCount, &vertices, &fvf);
    const u32 stride = GrFvfGetVertexSize(fvf);
    volatile u32 sum = 0;
    for (u32 i = 0; i < indexCount; ++i)
        sum = sum + static_cast<const u8*>(vertices)[(size_t)indices[i] * stride];  // every index names a vertex
    std::vector<GrBound> bounds(IGrGeosetGetGroupCount(set));
    IGrGeosetGetGroupBounds(set, bounds.data());
    const u32 *groupCounts, *list;
    IGrGeosetGetGroupTransforms(set, &groupCounts, &list);
    if (IGrGeosetGetTransformCount(set) == 0)
        __builtin_trap();
    if (IGrGeosetGetGroupCount(set) > 1)
        return;
    // Merging into a model's format.
    const u32 dstFvf = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(2);
    const u32 dstStride = GrFvfGetVertexSize(dstFvf);
    std::vector<u8> dst((size_t)IGrGeosetGetVertexCount(set) * dstStride + 1);
    std::vector<u16> dstIndices(IGrGeosetGetIndexCount(set) + 1);
    GrMatrix world;
    world.SetIdentity();
    u32 vertexOffset = 0, indexOffset = 0;
    IGrGeosetAppendVertices(set, dst.data(), dstFvf, dstIndices.data(), &vertexOffset, &indexOffset, &world, &world);
    const float uv[2] = {1, 2};
    IGrGeosetSetTexCoord(set, dst.data(), dstFvf, dstStride, uv, 1);
    IGrGeosetClearTexCoord(set, dst.data(), dstFvf, dstStride, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x100000)
        return 0;
    Reader in{data, size};
    const u32 mode = in.Read(1);
    // A format without a position, or groups without the group bit, is the
    // caller's mistake, not the data's.
    u32 fvf = in.Read(2) | GR_FVF_POSITION;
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

    PropContext* prop = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(prop);
    const void* vertexPtr = vertices.data();
    if (flags & GR_GEOSET_ADOPT_VERTICES)
        vertexPtr = Adopted(vertices, vertexBlockBytes);
    const u16* indexPtr = indices.data();
    if (flags & GR_GEOSET_ADOPT_INDICES)
        indexPtr = Adopted(indices, indexBlockBytes);
    HGrGeoset geoset = GrGeosetCreateGrouped(vertexCount, fvf, vertexPtr, (u32)indices.size(), indexPtr, groupCount,
                                             withCounts ? groupCounts.data() : nullptr, withList ? listLength : 0,
                                             withList ? list.data() : nullptr, flags);
    if (geoset) {
        ReadBack(IGrGeosetResolve(geoset));
        std::vector<u16> more = in.Take<u16>(in.Read(1));
        GrGeosetSetIndices(geoset, (u32)more.size(), more.data(), in.Read(2), 0);
        ReadBack(IGrGeosetResolve(geoset));
        std::vector<u16> other = in.Take<u16>(in.Read(1));
        if (HGrGeoset copy = GrGeosetCreateWithIndices(geoset, (u32)other.size(), other.data(), 0)) {
            ReadBack(IGrGeosetResolve(copy));
            HandleClose(copy);
        }
        HandleClose(geoset);
    }
    PropContextSet(nullptr);
    PropContextDestroy(prop);
    return 0;
}
