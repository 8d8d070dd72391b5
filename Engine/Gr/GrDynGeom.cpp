// Dynamic geometry and dynasets: caller-filled vertex and index arrays that
// the back ends pull through callback slots 10 to 13 whenever they draw them.
#include "Engine/Gr/Private/GrDynGeom.h"

#include "Engine/Gr/Private/GrSceneInt.h"

// ---------------------------------------------------------------------------
// The base

CIGrDynGeometry::CIGrDynGeometry(u32 transformIndex) {
    IGrIdRegister(this, DDI_ID_GEOMETRY);
    // Null counts mean one transform per group, so this makes a single group bound to
    // transformIndex.
    InitGroups(1, nullptr, 1, &transformIndex);
}

CIGrDynGeometry::CIGrDynGeometry(u32 groupCount, const u32* groupTransformCounts, u32 transformListLength,
                                 const u32* transformList) {
    IGrIdRegister(this, DDI_ID_GEOMETRY);
    InitGroups(groupCount, groupTransformCounts, transformListLength, transformList);
}

CIGrDynGeometry::~CIGrDynGeometry() = default;

// Lays out which transforms each group uses: the counts say how many entries belong to each group,
// and the list holds the transform indices. No groups is taken as one, and every group must have
// at least one transform.
void CIGrDynGeometry::InitGroups(u32 groupCount, const u32* groupTransformCounts, u32 transformListLength,
                                 const u32* transformList) {
    m_groupCount = groupCount ? groupCount : 1;
    m_groupTransformCount.SetCountExact(m_groupCount);
    for (u32 group = 0; group < m_groupCount; ++group) {
        m_groupTransformCount[group] = groupTransformCounts ? groupTransformCounts[group] : 1;
        ASSERT(m_groupTransformCount[group]);
    }
    // The list gets at least one entry per group. Three groups with the one-entry list {4} give
    // {4, 0, 0}, so the entries not supplied refer to transform 0.
    u32 entries = m_groupCount > transformListLength ? m_groupCount : transformListLength;
    m_transformList.SetCountExact(entries);  // zeroed
    if (transformList)
        TArray<u32>::CopyElements(m_transformList.Ptr(), transformList, transformListLength);
    u32 largest = 0;
    for (u32 index : m_transformList)
        largest = index > largest ? index : largest;
    // Indices count from 0, so the list {2, 7, 0} needs 8 transforms, though it names only three.
    m_transformCount = largest + 1;
}

// There are no separate bounds per group: each gets the bound of the whole geometry, and the
// caller's array must hold m_groupCount entries.
void CIGrDynGeometry::GetGroupBounds(GrBound* bounds) const {
    for (u32 group = 0; group < m_groupCount; ++group)
        bounds[group] = m_bound;
}

// Hands out pointers into the geometry's own arrays, which are filled at construction; they must
// not be used after the geometry is gone.
void CIGrDynGeometry::GetGroupTransforms(const u32** groupTransformCounts, const u32** transformList) const {
    *groupTransformCounts = m_groupTransformCount.Ptr();
    *transformList = m_transformList.Ptr();
}

void CIGrDynGeometry::SetBounds(const float boundsMin[3], const float boundsMax[3]) {
    // Written so that a NaN corner fails the test as well.
    bool inRange = true;
    for (int i = 0; i < 3; ++i)
        inRange = inRange && boundsMin[i] >= -GR_DYNGEOM_BOUND_LIMIT && boundsMax[i] <= GR_DYNGEOM_BOUND_LIMIT;
    // A box past the limit is not clamped: the whole bound is cleared instead.
    if (inRange)
        m_bound.SetBox({boundsMin[0], boundsMin[1], boundsMin[2]}, {boundsMax[0], boundsMax[1], boundsMax[2]});
    else
        m_bound.Clear();
}

// ---------------------------------------------------------------------------
// Dynasets

CIGrDynaset::CIGrDynaset(u32 fvf, u32 transformIndex)
    : CIGrDynGeometry(transformIndex), m_vertexFvf(fvf), m_vertexSize(GrFvfGetVertexSize(fvf)) {}

// Copies the stored arrays out unchanged; transforms and view data are not used. The format and
// both counts must be those the geometry reports, since the caller's buffers are sized by them.
void CIGrDynaset::OutputVertices(u32 vertexCount, void* vertices, u32 vertexFvf, u32 indexCount, u16* indices,
                                 const GrMatrix*, const void*, u32* outFlag, u32) {
    ASSERT(vertexFvf == m_vertexFvf);
    ASSERT(indexCount == m_index.Count());
    ASSERT(vertexCount == m_vertexCount);
    if (vertexCount)
        std::memcpy(vertices, m_vertices.Ptr(), (std::size_t)vertexCount * m_vertexSize);
    *outFlag = 0;
    if (indexCount)
        std::memcpy(indices, m_index.Ptr(), (std::size_t)indexCount * sizeof(u16));
}

// Resizes the vertex storage and returns it for the caller to fill. The new count holds from the
// lock on, not from the unlock, so the data should be written before the set is drawn.
void* CIGrDynaset::LockVertices(u32 count) {
    ASSERT(!m_verticesLocked);
    // The product is taken in 64 bits so that the check can see an overflow: 200,000,000 vertices
    // of 32 bytes are 6,400,000,000 bytes, which 32 bits would wrap to 2,105,032,704.
    u64 bytes = (u64)count * m_vertexSize;
    ASSERTMSG(bytes <= 0xFFFFFFFF, "count * m_vertexSize");
    m_verticesLocked = 1;
    m_vertexCount = count;
    m_vertices.SetCount((u32)bytes);
    return m_vertices.Ptr();
}

// The bound comes from the caller and is not computed from the vertices, so it has to cover what
// was written.
void CIGrDynaset::UnlockVertices(const float boundsMin[3], const float boundsMax[3]) {
    ASSERT(m_verticesLocked);
    m_verticesLocked = 0;
    SetBounds(boundsMin, boundsMax);
}

// Indices have a lock flag of their own, so both arrays can be open at the same time.
u16* CIGrDynaset::LockIndices(u32 count) {
    ASSERT(!m_indicesLocked);
    m_indicesLocked = 1;
    m_index.SetCount(count);
    return m_index.Ptr();
}

void CIGrDynaset::UnlockIndices() {
    ASSERT(m_indicesLocked);
    m_indicesLocked = 0;
}

// Replaces the whole list in one call, without a lock and unlock pair. With a count of 0 the
// pointer is never read and may be null.
void CIGrDynaset::SetIndices(u32 count, const u16* indices) {
    if (!count) {
        m_index.Clear();
        return;
    }
    m_index.SetCountExact(count);
    TArray<u16>::CopyElements(m_index.Ptr(), indices, count);
}

namespace {

CIGrDynaset* DynasetOf(HGrDynaset dynaset) {
    // Dynasets share the geometry id type, so the key is what justifies the cast down to
    // CIGrDynaset: GrDynasetCreate gives it to handles of that class.
    return static_cast<CIGrDynaset*>(IGrIdResolve(dynaset, GR_KEY_DYNASET, DDI_ID_GEOMETRY));
}

CIGrDynGeometry* GeometryOf(u32 geometryId) {
    // Casts only to the base, since an id may belong to another kind of dynamic geometry; the
    // callbacks work through the base interface.
    return static_cast<CIGrDynGeometry*>(IGrIdDeref(DDI_ID_GEOMETRY, geometryId));
}

}  // namespace

HGrDynaset GrDynasetCreate(u32 fvf, u32 transformIndex) {
    ASSERT(PropIsInteractive());
    return HandleCreate(new CIGrDynaset(fvf, transformIndex), "HGrDynaset", GR_KEY_DYNASET, nullptr, nullptr);
}

void* GrDynasetLockVertices(HGrDynaset dynaset, u32 count) {
    return DynasetOf(dynaset)->LockVertices(count);
}

// Ends a vertex lock and sets the bound that GetGroupBounds then reports for each group.
void GrDynasetUnlockVertices(HGrDynaset dynaset, const float boundsMin[3], const float boundsMax[3]) {
    DynasetOf(dynaset)->UnlockVertices(boundsMin, boundsMax);
}

u16* GrDynasetLockIndices(HGrDynaset dynaset, u32 count) {
    return DynasetOf(dynaset)->LockIndices(count);
}

void GrDynasetUnlockIndices(HGrDynaset dynaset) {
    DynasetOf(dynaset)->UnlockIndices();
}

void GrDynasetSetIndices(HGrDynaset dynaset, u32 count, const u16 indices[]) {
    DynasetOf(dynaset)->SetIndices(count, indices);
}

// ---------------------------------------------------------------------------
// Callback slots 10 to 13

u32 DdiGeometryGetVertexFvf(u32 geometryId) {
    return GeometryOf(geometryId)->GetVertexFvf();
}

u32 DdiGeometryGetIndexCount(u32 geometryId) {
    return GeometryOf(geometryId)->GetIndexCount();
}

u32 DdiGeometryGetVertexCount(u32 geometryId) {
    return GeometryOf(geometryId)->GetVertexCount();
}

// The caller supplies buffers sized from the counts the callbacks above return. If the set is
// locked again with another count in between, the assertions in OutputVertices fail.
void DdiGeometryOutput(u32 vertexCount, void* vertices, u32 vertexFvf, u32 indexCount, u16* indices, u32 geometryId,
                       u32 viewStateId, const GrMatrix* transforms, u32* outFlag, u32 extra) {
    CIGrDynGeometry* geometry = GeometryOf(geometryId);
    // The view data is looked up for every geometry, so viewStateId must be valid even for a
    // dynaset, which ignores the data.
    const void* viewData = GrTransViewStateGetData(IGrIdDeref(DDI_ID_VIEW_STATE, viewStateId));
    geometry->OutputVertices(vertexCount, vertices, vertexFvf, indexCount, indices, transforms, viewData, outFlag,
                             extra);
}
