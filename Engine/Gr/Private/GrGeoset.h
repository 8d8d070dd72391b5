// Geometry sets: immutable vertex blocks of one format with 16-bit triangle
// indices, optionally grouped so that each group follows its own one to four
// world transforms. The back ends read them once per device by DDI id (type
// 4) through callback slots 16 and 17; models hold references to them.
#pragma once

#include <atomic>

#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Private/GrInt.h"

// Shared with dynasets: only the DDI id type tells the two apart.
constexpr u32 GR_KEY_GEOSET = HANDLE_KEY('g', 'r', 'g', 'm');

// Limits on what a set may hold. Groups: the vertex conversions read a
// vertex's group number from its low byte. Transforms: the model keeps one
// matrix per transform index. Bytes: one allocation of vertices.
constexpr u32 GR_GEOSET_MAX_GROUPS = 256;
constexpr u32 GR_GEOSET_MAX_GROUP_TRANSFORMS = 4;
constexpr u32 GR_GEOSET_MAX_TRANSFORMS = 65536;
constexpr u64 GR_GEOSET_MAX_BYTES = 0x7FFFFFFF;

// An array {data, allocated, count} that can take over a MemAlloc block.
template <class T>
class TGrGeosetArray : public TArray<T> {
public:
    // The block is freed with MemFree when the array goes.
    void Adopt(T* block, u32 alloc, u32 count) {
        this->Clear();
        this->m_data = block;
        this->m_alloc = alloc;
        this->m_count = count;
    }
    void CopyFrom(const T* source, u32 count) {
        this->SetCountExact(count);
        TArray<T>::CopyElements(this->m_data, source, count);
    }
};

// The data behind a set; replaced whole, never edited in place.
class CIGrGeosetData {
public:
    CIGrGeosetData() = default;
    CIGrGeosetData(const CIGrGeosetData&) = delete;
    CIGrGeosetData& operator=(const CIGrGeosetData&) = delete;

    u32 GetRefCount() const { return m_refCount.load(); }
    // Every array and count of src; this must be new and unreferenced.
    void CopyFrom(const CIGrGeosetData& src);

    std::atomic<u32> m_refCount{0};
    TGrGeosetArray<u16> m_indices;
    u32 m_groupCountInUse = 0;   // groups that the vertex count in use reaches
    u32 m_vertexCountInUse = 0;  // the prefix of the vertices that devices and tests use
    TGrGeosetArray<u8> m_vertices;  // stride x vertex count bytes
    TGrGeosetArray<u32> m_groupVertexCount;
    TGrGeosetArray<u32> groupTransformCount;  // 1 to 4 per group
    TGrGeosetArray<u32> m_transformList;      // group after group
    u32 m_fvf = 0;
    u32 m_vertexCount = 0;
    u32 m_stride = 0;
    u32 m_transformCount = 1;  // 1 + the largest entry of the list
};

// The object behind HGrGeoset (DDI id type 4). A new one carries one
// reference, its creator's; IGrObjectAddRef and IGrGeosetRelease count them.
class CIGrGeoset : public CIGrIdObject {
public:
    CIGrGeoset();  // registers the id
    ~CIGrGeoset() override;

    const CIGrGeosetData* GetData() const { return m_data; }
    // Takes one reference to data and drops the one to the old data.
    void SetData(CIGrGeosetData* data);

    // --- ray tests (GrGeoRay.cpp) ---
    // placements: one matrix per group in use when perGroup, else the single
    // matrix that places every group. dist is lowered on a hit; the results
    // are 1 when it was. The triangle list is read as indexCount / 3 whole
    // triangles; every index lies below the vertex count in use.
    int IntersectRay(const GrMatrix* placements, bool perGroup, const Vec3* origin, const Vec3* dir,
                     float* dist) const;
    int IntersectCone(const GrMatrix* placements, bool perGroup, const Vec3* origin, const Vec3* dir, float slope,
                      float* dist) const;
    int IntersectCylinder(const GrMatrix* placements, bool perGroup, const Vec3* origin, const Vec3* dir,
                          float radius, float* dist) const;
    // Appends the three full vertex records (stride bytes each) of every
    // triangle touched.
    void GatherRay(const GrMatrix* placements, bool perGroup, const Vec3* origin, const Vec3* dir,
                   TGrowArray<u8>* out) const;
    void GatherCylinder(const GrMatrix* placements, bool perGroup, const Vec3* origin, const Vec3* dir,
                        float radius, TGrowArray<u8>* out) const;
    // The positions of the vertices in use into out (vertex count in use
    // entries), in the frame where the ray starts at the origin along +z.
    void TransformToRayFrame(const GrMatrix* placements, bool perGroup, const Vec3* origin, const Vec3* dir,
                             Vec3* out) const;

private:
    CIGrGeosetData* m_data = nullptr;  // one reference
};

// Adoption flags of creation and GrGeosetSetIndices are GR_GEOSET_ADOPT_*
// (GrScene.h). Refused data (see GrGeosetCreateGrouped) gives null; adopted
// blocks are freed then too.
CIGrGeoset* IGrGeosetCreate(u32 vertexCount, u32 fvf, const void* vertices, u32 indexCount, const u16* indices,
                            u32 flags);
CIGrGeoset* IGrGeosetCreateGrouped(u32 vertexCount, u32 fvf, const void* vertices, u32 indexCount,
                                   const u16* indices, u32 groupCount, const u32* groupTransformCounts,
                                   u32 transformIndexCount, const u32* transformIndices, u32 flags);
// Drops one reference; the last destroys the set. Null is ignored.
void IGrGeosetRelease(CIGrGeoset* geoset);
// The set behind a handle ("ptr" when it does not resolve; a dynaset's
// handle fails the type check).
CIGrGeoset* IGrGeosetResolve(HGrGeoset geoset);
// The set of a DDI id of type 4; no object or another type is fatal.
CIGrGeoset* GrGeosetFromId(u32 id);

u32 IGrGeosetGetGroupCount(const CIGrGeoset* geoset);  // groups in use
u32 IGrGeosetGetIndexCount(const CIGrGeoset* geoset);
u32 IGrGeosetGetVertexCount(const CIGrGeoset* geoset);  // vertices in use
u32 IGrGeosetGetTransformCount(const CIGrGeoset* geoset);
void IGrGeosetGetGroupTransforms(const CIGrGeoset* geoset, const u32** groupTransformCounts,
                                 const u32** transformList);
// One local bound per group in use.
void IGrGeosetGetGroupBounds(const CIGrGeoset* geoset, GrBound* out);

// Model merging. The vertices in use, converted into dstFvf through world
// (the set has at most one group in use), go to dstVertices at *vertexOffset,
// texture set 0 through texture when dstFvf has one; the indices plus
// *vertexOffset go to dstIndices at *indexOffset. Both offsets then grow.
void IGrGeosetAppendVertices(const CIGrGeoset* geoset, void* dstVertices, u32 dstFvf, u16* dstIndices,
                             u32* vertexOffset, u32* indexOffset, const GrMatrix* world, const GrMatrix* texture);
// Texture set `set` of the set's run of vertices at runStart becomes uv, or
// (0, 0); nothing when the set's own format has that texture set.
void IGrGeosetSetTexCoord(const CIGrGeoset* geoset, void* runStart, u32 dstFvf, u32 dstStride, const float uv[2],
                          u32 set);
void IGrGeosetClearTexCoord(const CIGrGeoset* geoset, void* runStart, u32 dstFvf, u32 dstStride, u32 set);

// Callback slots 16 and 17.
void DdiGeosetGetIndices(u32 geosetId, u32* indexCount, const u16** indices, u32* vertexCountInUse);
void DdiGeosetGetVertices(u32 geosetId, u32* vertexCount, const void** vertices, u32* fvf);
