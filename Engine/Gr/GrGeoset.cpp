// Geometry sets: creation and checking of their data, group counting, index
// replacement, the getters the models and back ends read, and model merging.
#include "Engine/Gr/Private/GrGeoset.h"

#include <cstring>

#include "Engine/Gr/Private/GrMaterial.h"  // object references

namespace {

// Sets come from model files and tools: data that would make a reader run
// past an array is refused here, once, so that nothing later checks again.
bool Refuse(const char* reason, u64 a, u64 b) {
    LogMsgA(LOG_ERROR, "Geometry set refused: %s (%llu against %llu).\n", reason, (unsigned long long)a,
            (unsigned long long)b);
    // Returning false lets a check log its reason and fail in a single return statement.
    return false;
}

// The group number lies directly behind the position, so the vertex format must have both. memcpy
// reads it whatever the alignment of the byte pointer.
u32 ReadGroup(const u8* vertex) {
    u32 group;
    std::memcpy(&group, vertex + sizeof(Vec3), sizeof group);
    return group;
}

// Groups reached by a prefix of count vertices: the running total is tested
// before each group is added, so a prefix ending on a boundary reaches the
// next group as well.
u32 CountGroupsInUse(const CIGrGeosetData& data, u32 count) {
    u32 groups = 0;
    u64 total = 0;
    // With groups of 4, 4 and 4 vertices, a count of 6 runs the total to 4 and then 8 and stops at
    // 2 groups. A count of 0 still gives 1 group. When count covers all vertices the total cannot
    // pass it, so the array's end stops the loop and empty groups at the end are counted too.
    while (groups < data.m_groupVertexCount.Count() && total <= count)
        total += data.m_groupVertexCount[groups++];
    return groups;
}

// Takes over the block (flag set) or copies count elements. An adopted block
// is owned from here on, also when it is refused.
template <class T>
bool TakeArray(TGrGeosetArray<T>* array, const T* source, u32 count, bool adopt, const char* what) {
    // On this path source stays with the caller, and it may be null when count is 0.
    if (!adopt) {
        ASSERTMSG(source || !count, what);
        array->CopyFrom(source, count);
        return true;
    }
    T* block = const_cast<T*>(source);
    // Capacity is taken from the allocation itself, so the block must come from the allocator that
    // MemSize and MemFree serve. A 64 byte block of u16 has room for 32: a count of 30 is adopted
    // with room to spare, a count of 40 is refused and the block freed.
    const u64 alloc = block ? MemSize(block) / sizeof(T) : 0;
    if (alloc < count) {
        MemFree(block);
        return Refuse("adopted block smaller than its count (m_alloc >= m_count)", alloc, count);
    }
    // Capacity is held in 32 bits, so a larger one is clamped instead of wrapping round. count is
    // a u32 no greater than alloc, so it still fits under the clamped value.
    array->Adopt(block, (u32)(alloc < 0xFFFFFFFFu ? alloc : 0xFFFFFFFFu), count);
    return true;
}

// The bound is the vertex count in use, not the full count, so m_vertexCountInUse must be set
// before this runs. With 8 in use, index 7 passes and 8 is refused; a set without indices passes.
bool CheckIndices(const CIGrGeosetData& data) {
    for (u32 i = 0; i < data.m_indices.Count(); ++i) {
        if (data.m_indices[i] >= data.m_vertexCountInUse)
            return Refuse("index past the vertices in use", data.m_indices[i], data.m_vertexCountInUse);
    }
    return true;
}

// Group vertex counts from the vertices' group numbers, which must rise.
bool CountGroupVertices(CIGrGeosetData* data, u32 groupCount) {
    data->m_groupVertexCount.SetCountExact(groupCount);  // zeroed
    if (data->m_vertexCount && (data->m_fvf & GR_FVF_GROUP)) {
        u32 previous = 0;
        for (u32 v = 0; v < data->m_vertexCount; ++v) {
            const u32 group = ReadGroup(data->m_vertices.Ptr() + (std::size_t)v * data->m_stride);
            // Tested before the increment below, which uses the number as an array index.
            if (group >= groupCount)
                return Refuse("group number out of range (index < m_count)", group, groupCount);
            // Rising order makes each group one unbroken run of vertices, which is what lets
            // IGrGeosetGetGroupBounds step from group to group by count alone. Numbers may be
            // skipped: 0, 0, 2 with three groups gives counts 2, 0 and 1.
            if (group < previous)
                return Refuse("vertices out of group order", group, previous);
            previous = group;
            ++data->m_groupVertexCount[group];
        }
    } else {
        // Only an empty grouped set gets here with several groups.
        if (groupCount != 1)
            return Refuse("groups without grouped vertices (groupCount == 1)", groupCount, 1);
        data->m_groupVertexCount[0] = data->m_vertexCount;
    }
    return true;
}

// Gives each group its number of transforms and builds one index list for the whole set. Without
// groupTransformCounts a group gets one transform, and without transformIndices the list stays
// zero. Three groups with neither end up with counts 1, 1, 1, a list of 0, 0, 0 and a transform
// count of 1.
bool SetGroupTransforms(CIGrGeosetData* data, u32 groupCount, const u32* groupTransformCounts,
                        u32 transformIndexCount, const u32* transformIndices) {
    if (transformIndexCount > GR_GEOSET_MAX_TRANSFORMS)
        return Refuse("transform list too long", transformIndexCount, GR_GEOSET_MAX_TRANSFORMS);
    // Each group takes at least one entry, so the list is made no shorter than the group count.
    // With 3 groups and 2 indices passed in, the third entry stays 0.
    const u32 entries = groupCount > transformIndexCount ? groupCount : transformIndexCount;
    u64 used = 0;
    data->groupTransformCount.SetCountExact(groupCount);
    for (u32 group = 0; group < groupCount; ++group) {
        const u32 count = groupTransformCounts ? groupTransformCounts[group] : 1;
        if (count == 0 || count > GR_GEOSET_MAX_GROUP_TRANSFORMS)
            return Refuse("transform count of a group (geo->groupTransformCount[group])", count,
                          GR_GEOSET_MAX_GROUP_TRANSFORMS);
        data->groupTransformCount[group] = count;
        used += count;
    }
    if (used > entries)
        return Refuse("groups name more transforms than the list holds", used, entries);
    data->m_transformList.SetCountExact(entries);  // zeroed
    if (transformIndices)
        TArray<u32>::CopyElements(data->m_transformList.Ptr(), transformIndices, transformIndexCount);
    u32 largest = 0;
    for (u32 index : data->m_transformList) {
        if (index >= GR_GEOSET_MAX_TRANSFORMS)
            return Refuse("transform index out of range", index, GR_GEOSET_MAX_TRANSFORMS);
        largest = index > largest ? index : largest;
    }
    // Indices start at 0, so the number of transforms is the largest index plus one: a list of 0,
    // 4, 2 gives 5, although 1 and 3 are not named.
    data->m_transformCount = largest + 1;
    return true;
}

// Steps 3 to 8 of creation into a new record; null when refused (the
// adopted blocks then go with it).
CIGrGeosetData* BuildData(u32 vertexCount, u32 fvf, const void* vertices, u32 indexCount, const u16* indices,
                          u32 groupCount, const u32* groupTransformCounts, u32 transformIndexCount,
                          const u32* transformIndices, u32 flags) {
    ASSERTMSG((groupCount <= 1) || (fvf & GR_FVF_GROUP), "(groupCount <= 1) || (vertexFvf & GR_FVF_GROUP)");
    ASSERTMSG(fvf & GR_FVF_POSITION, "vertexFvf & GR_FVF_POSITION");
    auto* data = new CIGrGeosetData;
    data->m_fvf = fvf;
    data->m_vertexCount = vertexCount;
    // All vertices start in use. CheckIndices and CountGroupsInUse read this value further down,
    // and GrGeosetSetIndices can lower it for a later record.
    data->m_vertexCountInUse = vertexCount;
    data->m_stride = GrFvfGetVertexSize(fvf);
    // Multiplied in 64 bits so that the limit is tested on the true size: 200,000,000 vertices of
    // 32 bytes are 6,400,000,000 bytes, which would wrap to 2,105,032,704 in a u32.
    const u64 bytes = (u64)data->m_stride * vertexCount;
    bool ok = true;
    if (bytes > GR_GEOSET_MAX_BYTES) {
        // An adopted block is ours from the call on, refused or not.
        if (flags & GR_GEOSET_ADOPT_VERTICES)
            MemFree(const_cast<void*>(vertices));
        ok = Refuse("vertex bytes", bytes, GR_GEOSET_MAX_BYTES);
    } else {
        ok = TakeArray(&data->m_vertices, static_cast<const u8*>(vertices), (u32)bytes,
                       (flags & GR_GEOSET_ADOPT_VERTICES) != 0, "vertices");
    }
    // The index block changes hands with the call as well. TakeArray deals with it when the
    // vertices were accepted; otherwise it is freed here, because no record will hold it.
    if (ok) {
        ok = TakeArray(&data->m_indices, indices, indexCount, (flags & GR_GEOSET_ADOPT_INDICES) != 0, "indices");
    } else if (flags & GR_GEOSET_ADOPT_INDICES) {
        MemFree(const_cast<u16*>(indices));
    }
    // Zero stands for a set without groups and is treated as one group holding all vertices, so
    // the steps below can count on at least one.
    if (!groupCount)
        groupCount = 1;
    if (ok && groupCount > GR_GEOSET_MAX_GROUPS)
        ok = Refuse("group count", groupCount, GR_GEOSET_MAX_GROUPS);
    // The checks read the arrays from the record, so they come after both have been taken. The
    // chain stops at the first refusal, so data with several errors log one reason.
    ok = ok && CheckIndices(*data) && CountGroupVertices(data, groupCount) &&
         SetGroupTransforms(data, groupCount, groupTransformCounts, transformIndexCount, transformIndices);
    if (!ok) {
        // No geoset holds the record yet, so it is deleted directly and not through ReleaseData.
        delete data;
        return nullptr;
    }
    // Needs the group vertex counts filled in above. As all vertices are in use at this point, the
    // result is the full group count.
    data->m_groupCountInUse = CountGroupsInUse(*data, data->m_vertexCountInUse);
    return data;
}

// A new record copying src's, with new indices; null when refused.
CIGrGeosetData* CopyWithIndices(const CIGrGeosetData& src, u32 indexCount, const u16* indices, u32 flags) {
    // The new record starts without references and src is left as it is. Apart from the block
    // size, the new indices are not tested here: the callers run CheckIndices once the vertex
    // count in use is final.
    auto* data = new CIGrGeosetData;
    data->CopyFrom(src);
    if (!TakeArray(&data->m_indices, indices, indexCount, (flags & GR_GEOSET_ADOPT_INDICES) != 0, "indices")) {
        delete data;
        return nullptr;
    }
    return data;
}

void ReleaseData(CIGrGeosetData* data) {
    // fetch_sub returns the count before the decrement, so 1 marks the last reference, and of
    // several threads letting go at once a single one deletes. Null is accepted so that SetData
    // can call this for a geoset that has no record yet.
    if (data && data->m_refCount.fetch_sub(1) == 1)
        delete data;
}

// The handle holds the creator's reference.
HGrGeoset MakeHandle(CIGrGeoset* geoset) {
    // A refused creation arrives as null and becomes a null handle, so the public calls need no
    // test of their own.
    if (!geoset)
        return nullptr;
    ASSERT(PropIsInteractive());
    HGrGeoset handle = HandleCreate(geoset, "HGrGeoset", GR_KEY_GEOSET, nullptr, nullptr);
    IGrGeosetRelease(geoset);
    return handle;
}

// The result takes no reference on the record: it lasts until SetData swaps the record or the
// geoset is destroyed. The geoset must already have its data.
const CIGrGeosetData& DataOf(const CIGrGeoset* geoset) {
    return *geoset->GetData();
}

}  // namespace

// ---------------------------------------------------------------------------
// Objects and data

void CIGrGeosetData::CopyFrom(const CIGrGeosetData& src) {
    ASSERTMSG(this != &src, "dst != &src");
    // The target must be a record that no geoset holds, since refilling a held one would replace
    // arrays whose pointers the getters have given out. The reference count itself is not copied.
    ASSERTMSG(GetRefCount() == 0, "dst->GetRefCount() == 0");
    m_indices.CopyFrom(src.m_indices.Ptr(), src.m_indices.Count());
    m_groupCountInUse = src.m_groupCountInUse;
    m_vertexCountInUse = src.m_vertexCountInUse;
    m_vertices.CopyFrom(src.m_vertices.Ptr(), src.m_vertices.Count());
    m_groupVertexCount.CopyFrom(src.m_groupVertexCount.Ptr(), src.m_groupVertexCount.Count());
    groupTransformCount.CopyFrom(src.groupTransformCount.Ptr(), src.groupTransformCount.Count());
    m_transformList.CopyFrom(src.m_transformList.Ptr(), src.m_transformList.Count());
    m_fvf = src.m_fvf;
    m_vertexCount = src.m_vertexCount;
    m_stride = src.m_stride;
    m_transformCount = src.m_transformCount;
}

CIGrGeoset::CIGrGeoset() {
    // From here the object has an id but no record, and the getters need one, so the creating
    // functions call SetData before they pass the geoset on.
    IGrIdRegister(this, DDI_ID_GEOSET);
}

CIGrGeoset::~CIGrGeoset() {
    ReleaseData(m_data);
    m_data = nullptr;
    ASSERTMSG(!m_refCount, "!m_refCount");
    // The base gives the id back, which also drops it on every device.
}

void CIGrGeoset::SetData(CIGrGeosetData* data) {
    // The new reference is taken before the old one is dropped. If data is the record already
    // held, its count goes from 1 to 2 and back to 1; the other way round it would be deleted and
    // then stored.
    data->m_refCount.fetch_add(1);
    ReleaseData(m_data);
    m_data = data;
}

CIGrGeoset* IGrGeosetCreate(u32 vertexCount, u32 fvf, const void* vertices, u32 indexCount, const u16* indices,
                            u32 flags) {
    // The group count of 0 becomes one group, and the null lists give it a single transform with
    // index 0.
    return IGrGeosetCreateGrouped(vertexCount, fvf, vertices, indexCount, indices, 0, nullptr, 0, nullptr, flags);
}

CIGrGeoset* IGrGeosetCreateGrouped(u32 vertexCount, u32 fvf, const void* vertices, u32 indexCount,
                                   const u16* indices, u32 groupCount, const u32* groupTransformCounts,
                                   u32 transformIndexCount, const u32* transformIndices, u32 flags) {
    CIGrGeosetData* data = BuildData(vertexCount, fvf, vertices, indexCount, indices, groupCount,
                                     groupTransformCounts, transformIndexCount, transformIndices, flags);
    // Refused data end here, before an object exists, so they use up no id.
    if (!data)
        return nullptr;
    auto* geoset = new CIGrGeoset;
    // This reference belongs to the caller, who gives it up through IGrGeosetRelease; MakeHandle
    // does that for the public calls.
    geoset->m_refCount.store(1);
    geoset->SetData(data);
    return geoset;
}

void IGrGeosetRelease(CIGrGeoset* geoset) {
    if (geoset)
        IGrObjectRelease(geoset);
}

CIGrGeoset* IGrGeosetResolve(HGrGeoset geoset) {
    return static_cast<CIGrGeoset*>(IGrIdResolve(geoset, GR_KEY_GEOSET, DDI_ID_GEOSET));
}

CIGrGeoset* GrGeosetFromId(u32 id) {
    return static_cast<CIGrGeoset*>(IGrIdDeref(DDI_ID_GEOSET, id));
}

// ---------------------------------------------------------------------------
// Public calls

HGrGeoset GrGeosetCreate(u32 vertexCount, u32 fvf, const void* vertices, u32 indexCount, const u16* indices,
                         u32 flags) {
    return MakeHandle(IGrGeosetCreate(vertexCount, fvf, vertices, indexCount, indices, flags));
}

HGrGeoset GrGeosetCreateGrouped(u32 vertexCount, u32 fvf, const void* vertices, u32 indexCount, const u16* indices,
                                u32 groupCount, const u32* groupTransformCounts, u32 transformIndexCount,
                                const u32* transformIndices, u32 flags) {
    return MakeHandle(IGrGeosetCreateGrouped(vertexCount, fvf, vertices, indexCount, indices, groupCount,
                                             groupTransformCounts, transformIndexCount, transformIndices, flags));
}

HGrGeoset GrGeosetCreateWithIndices(HGrGeoset source, u32 indexCount, const u16* indices, u32 flags) {
    const CHandleObject* sourcePtr = HandleGetObject(source, GR_KEY_GEOSET);
    ASSERT(sourcePtr);
    CIGrGeosetData* data = CopyWithIndices(DataOf(IGrGeosetResolve(source)), indexCount, indices, flags);
    // The copy keeps the source's vertex count in use, so the new indices are held to that limit
    // and the copied group count in use needs no recount. One delete serves both failures, as
    // deleting null does nothing.
    if (!data || !CheckIndices(*data)) {
        delete data;
        return nullptr;
    }
    auto* geoset = new CIGrGeoset;
    geoset->m_refCount.store(1);
    geoset->SetData(data);
    return MakeHandle(geoset);
}

void GrGeosetSetIndices(HGrGeoset geoset, u32 indexCount, const u16* indices, u32 vertexCountInUse, u32 flags) {
    // All work is done on a copy that is swapped in at the end, so a refusal on the way leaves the
    // geoset with its old indices. An adopted index block is used up in either case.
    CIGrGeoset* ptr = IGrGeosetResolve(geoset);
    CIGrGeosetData* data = CopyWithIndices(DataOf(ptr), indexCount, indices, flags);
    if (!data)
        return;
    if (vertexCountInUse > data->m_vertexCount) {
        Refuse("vertex count in use past the vertices", vertexCountInUse, data->m_vertexCount);
        delete data;
        return;
    }
    // Stored before CheckIndices, which tests against it: after going from 12 vertices in use to
    // 6, an index of 6 is refused.
    data->m_vertexCountInUse = vertexCountInUse;
    if (!CheckIndices(*data)) {
        delete data;
        return;
    }
    // The vertex counts per group still describe the whole set; what changes is how many groups
    // the new prefix reaches.
    data->m_groupCountInUse = CountGroupsInUse(*data, vertexCountInUse);
    // The new record must be in place before the destroy is sent, so that a device asking again
    // reads the new indices.
    ptr->SetData(data);
    // Each device drops its copy and asks again through slots 16 and 17.
    GrIdForwardDestroy(DDI_ID_GEOSET, ptr->GetId());
}

// ---------------------------------------------------------------------------
// Getters

u32 IGrGeosetGetGroupCount(const CIGrGeoset* geoset) {
    return DataOf(geoset).m_groupCountInUse;
}

u32 IGrGeosetGetIndexCount(const CIGrGeoset* geoset) {
    return DataOf(geoset).m_indices.Count();
}

u32 IGrGeosetGetVertexCount(const CIGrGeoset* geoset) {
    // This can be lower than the full count that DdiGeosetGetVertices reports.
    return DataOf(geoset).m_vertexCountInUse;
}

u32 IGrGeosetGetTransformCount(const CIGrGeoset* geoset) {
    return DataOf(geoset).m_transformCount;
}

void IGrGeosetGetGroupTransforms(const CIGrGeoset* geoset, const u32** groupTransformCounts,
                                 const u32** transformList) {
    // Both pointers lead into the record and stay owned by it, so they end with the next SetData.
    // The counts cover all groups, including those past the group count in use.
    const CIGrGeosetData& data = DataOf(geoset);
    *groupTransformCounts = data.groupTransformCount.Ptr();
    *transformList = data.m_transformList.Ptr();
}

void IGrGeosetGetGroupBounds(const CIGrGeoset* geoset, GrBound* out) {
    const CIGrGeosetData& data = DataOf(geoset);
    const u8* first = data.m_vertices.Ptr();
    // out needs one entry for each group in use. A group is measured whole even if the prefix in
    // use ends inside it: with groups of 4 and 4 and 6 vertices in use, the second bound covers
    // all 4 of its vertices.
    for (u32 group = 0; group < data.m_groupCountInUse; ++group) {
        const u32 count = data.m_groupVertexCount[group];
        out[group].SetPoints(count, reinterpret_cast<const Vec3*>(first), data.m_stride);
        first += (std::size_t)count * data.m_stride;
    }
}

// ---------------------------------------------------------------------------
// Model merging

void IGrGeosetAppendVertices(const CIGrGeoset* geoset, void* dstVertices, u32 dstFvf, u16* dstIndices,
                             u32* vertexOffset, u32* indexOffset, const GrMatrix* world, const GrMatrix* texture) {
    // Appends one geoset to shared vertex and index buffers. Both offsets count elements, not
    // bytes, and are moved on at the end, so calling this for one geoset after another packs them
    // without gaps.
    const CIGrGeosetData& data = DataOf(geoset);
    // One matrix places the whole run: the in-use vertices all carry group 0.
    ASSERTMSG(data.m_groupCountInUse <= 1, "IGrGeosetGetGroupCount(**geosetCurr) <= 1");
    const u32 count = data.m_vertexCountInUse;
    ConvertFvf(dstVertices, *vertexOffset, dstFvf, data.m_vertices.Ptr(), data.m_fvf, count, world, true);
    // Works on the vertices just converted, so it has to run while *vertexOffset still names the
    // start of this run.
    if (GR_FVF_TEXCOORD_COUNT(dstFvf))
        GrFvfTransformTexCoords(dstVertices, *vertexOffset, dstFvf, 0, count, texture);
    // Indices are rebased to the merged buffer: if 24 vertices came before, index 0 of this geoset
    // becomes 24. The results are 16 bit, so the sum has to stay at or below 65535.
    u16* out = dstIndices + *indexOffset;
    for (u32 i = 0; i < data.m_indices.Count(); ++i)
        out[i] = (u16)(data.m_indices[i] + *vertexOffset);
    *vertexOffset += count;
    *indexOffset += data.m_indices.Count();
}

namespace {

void FillTexCoord(const CIGrGeoset* geoset, void* runStart, u32 dstFvf, u32 dstStride, const float uv[2],
                  u32 texCoord) {
    const CIGrGeosetData& data = DataOf(geoset);
    // A geoset whose own format has this set keeps its coordinates; the fill is for those that
    // lack it.
    if (texCoord < GR_FVF_TEXCOORD_COUNT(data.m_fvf))
        return;
    const u32 texCount = GR_FVF_TEXCOORD_COUNT(dstFvf);
    ASSERTMSG(texCoord < texCount, "texCoord < texCount");
    // Texture coordinates are taken to end the vertex, 8 bytes a set, so the offset is counted
    // back from the stride. With a stride of 32 and two sets, set 0 starts at 16 and set 1 at 24.
    u8* at = static_cast<u8*>(runStart) + dstStride - 8 * (texCount - texCoord);
    // Covers as many vertices as IGrGeosetAppendVertices writes, so runStart must be the first
    // vertex of this geoset's run, not the start of the merged buffer.
    for (u32 v = 0; v < data.m_vertexCountInUse; ++v, at += dstStride)
        std::memcpy(at, uv, 2 * sizeof(float));
}

}  // namespace

void IGrGeosetSetTexCoord(const CIGrGeoset* geoset, void* runStart, u32 dstFvf, u32 dstStride, const float uv[2],
                          u32 set) {
    FillTexCoord(geoset, runStart, dstFvf, dstStride, uv, set);
}

void IGrGeosetClearTexCoord(const CIGrGeoset* geoset, void* runStart, u32 dstFvf, u32 dstStride, u32 set) {
    const float zero[2] = {0, 0};
    FillTexCoord(geoset, runStart, dstFvf, dstStride, zero, set);
}

// ---------------------------------------------------------------------------
// Callback slots 16 and 17

void DdiGeosetGetIndices(u32 geosetId, u32* indexCount, const u16** indices, u32* vertexCountInUse) {
    // The caller gets a pointer into the current record, not a copy, so it must be done with it
    // before the indices are replaced.
    const CIGrGeosetData& data = DataOf(GrGeosetFromId(geosetId));
    *indexCount = data.m_indices.Count();
    *indices = data.m_indices.Ptr();
    *vertexCountInUse = data.m_vertexCountInUse;
}

void DdiGeosetGetVertices(u32 geosetId, u32* vertexCount, const void** vertices, u32* fvf) {
    // Reports all vertices, not just those in use, so the prefix in use can change without
    // altering what this returns.
    const CIGrGeosetData& data = DataOf(GrGeosetFromId(geosetId));
    *vertexCount = data.m_vertexCount;
    *vertices = data.m_vertices.Ptr();
    *fvf = data.m_fvf;
}
