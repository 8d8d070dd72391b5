// Geometry sets built from any bytes, as a model file would hand them over
// (FuzzGeoset.h). A set that is made is read back
// as a back end and a model would read it, its indices are replaced, and a
// set with new indices is made from it.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

#include "Engine/Gr/GrScene.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzGeoset.h"

#include "Engine/Gr/Private/GrGeoset.h"

namespace {

using Reader = FuzzReader;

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
    PropContext* prop = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(prop);
    HGrGeoset geoset = FuzzGeosetCreate(in, size);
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
