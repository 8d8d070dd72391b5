// Dynamic geometry: objects whose vertices live on the processor side and
// that a back end pulls into its own buffers each time it draws them, by DDI
// id through callback slots 10 to 13. Dynasets are the front end's member of
// the family; cloth, clouds, lightning and streaks of the scene code derive
// from the same base.
#pragma once

#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Private/GrInt.h"

constexpr u32 GR_KEY_DYNASET = HANDLE_KEY('g', 'r', 'g', 'm');

// Bounds past this on any axis are taken as garbage and clear the bound.
constexpr float GR_DYNGEOM_BOUND_LIMIT = 1000000.0f;

// Dynamic geometry (DDI id type 2).
class CIGrDynGeometry : public CIGrIdObject {
public:
    // One group whose transform list is the single transformIndex.
    explicit CIGrDynGeometry(u32 transformIndex);
    // groupCount 0 counts as 1. groupTransformCounts null: one transform per
    // group; given counts must be nonzero. transformList null: zeros. The list
    // holds max(groupCount, transformListLength) entries.
    CIGrDynGeometry(u32 groupCount, const u32* groupTransformCounts, u32 transformListLength,
                    const u32* transformList);
    ~CIGrDynGeometry() override;

    // An integer query that other members of the family answer; 0 here.
    virtual u32 GetQuery() { return 0; }
    virtual u32 GetVertexFvf() = 0;
    // Writes exactly the counts and format that the back end asked for;
    // *outFlag nonzero when the vertices are already transformed. viewData is
    // the view state's transform data; extra belongs to the member.
    virtual void OutputVertices(u32 vertexCount, void* vertices, u32 vertexFvf, u32 indexCount, u16* indices,
                                const GrMatrix* transforms, const void* viewData, u32* outFlag, u32 extra) = 0;
    virtual u32 GetIndexCount() { return 0; }
    virtual u32 GetVertexCount() = 0;

    // groupCount copies of the bound.
    void GetGroupBounds(GrBound* bounds) const;
    void GetGroupTransforms(const u32** groupTransformCounts, const u32** transformList) const;
    // The box between the corners, or a cleared bound when either lies
    // beyond GR_DYNGEOM_BOUND_LIMIT.
    void SetBounds(const float boundsMin[3], const float boundsMax[3]);
    void ClearBounds() { m_bound.Clear(); }

    u32 GetGroupCount() const { return m_groupCount; }
    u32 GetTransformCount() const { return m_transformCount; }
    const GrBound& GetBound() const { return m_bound; }

protected:
    GrBound m_bound = {};
    TArray<u32> m_groupTransformCount;
    TArray<u32> m_transformList;
    u32 m_transformCount = 1;
    u32 m_groupCount = 1;

private:
    void InitGroups(u32 groupCount, const u32* groupTransformCounts, u32 transformListLength,
                    const u32* transformList);
};

// The object behind HGrDynaset.
class CIGrDynaset : public CIGrDynGeometry {
public:
    CIGrDynaset(u32 fvf, u32 transformIndex);

    u32 GetVertexFvf() override { return m_vertexFvf; }
    void OutputVertices(u32 vertexCount, void* vertices, u32 vertexFvf, u32 indexCount, u16* indices,
                        const GrMatrix* transforms, const void* viewData, u32* outFlag, u32 extra) override;
    u32 GetIndexCount() override { return m_index.Count(); }
    u32 GetVertexCount() override { return m_vertexCount; }

    void* LockVertices(u32 count);
    void UnlockVertices(const float boundsMin[3], const float boundsMax[3]);
    u16* LockIndices(u32 count);
    void UnlockIndices();
    void SetIndices(u32 count, const u16* indices);

    // The vertex storage (the tests see that it is reused).
    const u8* GetVertexBytes() const { return m_vertices.Ptr(); }
    u32 GetVertexAlloc() const { return m_vertices.Alloc(); }
    u32 GetIndexAlloc() const { return m_index.Alloc(); }

private:
    u32 m_indicesLocked = 0;
    u32 m_verticesLocked = 0;
    TGrowArray<u16> m_index{128};
    TGrowArray<u8> m_vertices{256};
    u32 m_vertexCount = 0;
    u32 m_vertexFvf;
    u32 m_vertexSize;
};

// Callback slots 10 to 13. The view state of slot 13 is a DDI id of type 3.
u32 DdiGeometryGetVertexFvf(u32 geometryId);
u32 DdiGeometryGetIndexCount(u32 geometryId);
u32 DdiGeometryGetVertexCount(u32 geometryId);
void DdiGeometryOutput(u32 vertexCount, void* vertices, u32 vertexFvf, u32 indexCount, u16* indices, u32 geometryId,
                       u32 viewStateId, const GrMatrix* transforms, u32* outFlag, u32 extra);
