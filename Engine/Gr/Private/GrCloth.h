// What the scene's cloth and light code takes from the front end: the vertex
// writers that turn simulated positions and normals into vertices, and the
// pool of light slots.
#pragma once

#include "Base/Rtl/Rtl.h"

// Writes vertices of stride 24 + 8 x texCoordCount bytes: position, normal
// (negated for the back face), then texCoordCount (u, v) pairs.
class GrClothVertexWriter {
public:
    GrClothVertexWriter(u32 texCoordCount, u32 negateNormal)
        : m_texCoordCount(texCoordCount), m_negateNormal(negateNormal) {}
    virtual ~GrClothVertexWriter() = default;
    GrClothVertexWriter(const GrClothVertexWriter&) = delete;
    GrClothVertexWriter& operator=(const GrClothVertexWriter&) = delete;

    // positions and normals: three floats per vertex; texCoords:
    // texCoordCount pairs per vertex.
    virtual void Write(void* out, const float* positions, const float* normals, const float* texCoords,
                       u32 count) const = 0;

    u32 m_texCoordCount;  // 1..4
    u32 m_negateNormal;   // 0 or 1
    THashLink<GrClothVertexWriter> m_link;
};

// The writer for {texCoordCount, negateNormal}, null when there is none.
const GrClothVertexWriter* GrClothFindWriter(u32 texCoordCount, u32 negateNormal);
// The same for the cloth code, for which a missing writer is fatal.
const GrClothVertexWriter* GrClothGetWriter(u32 texCoordCount, u32 negateNormal);
// The registered writers in registration order.
const GrClothVertexWriter* GrClothFirstWriter();
const GrClothVertexWriter* GrClothNextWriter(const GrClothVertexWriter* writer);

enum : u32 { GR_LIGHT_SLOTS = 32 };

struct GrLightSlot {
    u32 index;  // 0..31
    u32 value;  // the light code's
    TLink<GrLightSlot> m_link;
};
// The first free slot, out of the free list; null when all are taken.
GrLightSlot* GrLightSlotTake();
// Puts a taken slot back at the end of the free list.
void GrLightSlotGiveBack(GrLightSlot* slot);
// The free slots, first to be taken first.
const GrLightSlot* GrLightSlotFirstFree();
const GrLightSlot* GrLightSlotNextFree(const GrLightSlot* slot);
// The light code keeps every slot in that list as its least-recently-used
// order: the head (first free) is the least recently used.
GrLightSlot* GrLightSlotGet(u32 index);
void GrLightSlotMakeMostRecent(GrLightSlot* slot);
void GrLightSlotMakeLeastRecent(GrLightSlot* slot);
// From the most recently used end towards the head; null past the head.
const GrLightSlot* GrLightSlotMostRecent();
const GrLightSlot* GrLightSlotLessRecent(const GrLightSlot* slot);

// Registers the writers and fills the free list; from GrStaticInit.
void GrClothStaticInit();

// ---------------------------------------------------------------------------
// The cloth simulation behind HGrCloth.

#include <vector>

#include "Engine/Gr/GrEffect.h"
#include "Engine/Gr/Private/GrDynGeom.h"

class CIGrModel;

// Twelve bytes, as the solver walks a list of them each pass: the file's
// particle indices are 16-bit.
struct ClothConstraint {
    u16 index[2];
    float restLength;      // model units at first, then world units by the root's scale
    float recipTwiceRest;  // MathFastRecip(2 restLength), kept with it for the solver
};

// A collider through its bone for the current step.
struct ClothPlacedCollider {
    u32 type;
    Vec3 centre;
    Vec3 axis;  // unit length
    float radius;
};

struct ClothCollider {
    u32 type;  // GR_CLOTH_CAPSULE, _PLANE or _SPHERE
    u32 bone;  // world transform index of the model
    Vec3 position;
    Vec3 axis;  // capsule axis or plane normal, in bone space
    float radius;
};

// A level-0 vertex missing from level 1, rebuilt from three level-1 particles.
struct ClothDerivedVertex {
    float weight[3];
    u16 index[3];
};

// The particles of one level. Two position blocks take turns as current and
// previous, so that a Verlet step writes in place of the older one.
struct ClothParticleSet {
    std::vector<Vec3> block[2];
    u32 currentBlock = 0;
    u32 count = 0;
    std::vector<ClothConstraint> constraints;  // by first index, then second
    std::vector<Vec3> lockedRest;              // model space
    std::vector<Vec3> lockedWorld;             // through their bones, each step

    Vec3* Current() { return block[currentBlock].data(); }
    Vec3* Previous() { return block[currentBlock ^ 1].data(); }
    const Vec3* Current() const { return block[currentBlock].data(); }
    const Vec3* Previous() const { return block[currentBlock ^ 1].data(); }
    void Swap() { currentBlock ^= 1; }
};

class CIGrCloth final : public CIGrDynGeometry {
public:
    // Arguments as GrClothCreate's, already checked.
    CIGrCloth(u32 texCoordCount, u32 vertexCount, const void* vertices, u32 indexCount, const u16* indices,
              u32 lockedCount, const u32* vertGroups, u32 groupCount, const u32* groupTransformCounts,
              u32 groupMatrixCount, const u32* groupMatrices, u32 flags);

    u32 GetVertexFvf() override { return m_fvf; }
    void OutputVertices(u32 vertexCount, void* vertices, u32 vertexFvf, u32 indexCount, u16* indices,
                        const GrMatrix* transforms, const void* viewData, u32* outFlag, u32 extra) override;
    u32 GetIndexCount() override;
    u32 GetVertexCount() override;

    // One step when it is due. A submodel that the model lacks, or whose
    // transforms do not cover the vertex groups, is logged and skipped.
    void Update(float dt, u32 iterations, CIGrModel* model, u32 submodel, Vec3 acceleration, float weight);
    // Checked by the callers: level below LevelCount, indices below its count.
    void SetConstraints(u32 level, u32 count, const u16 (*pairs)[2], const float* restLengths);
    void SetLodGeometry(u32 vertexCount, u32 indexCount, const u16* indices, const float (*weights)[3],
                        const u16 (*refs)[3]);
    void SetLod(u32 level);
    void SetSoftLock(u32 count, const float* weights);
    void AddCollider(const ClothCollider& collider) { m_colliders.push_back(collider); }

    u32 DebugId() const { return m_debugId; }
    u32 Level() const { return m_lodLevel; }
    u32 LevelCount() const { return m_numLodLevels; }
    u32 LockedCount() const { return m_numLockedVerts; }
    u32 LargestVertGroup() const { return m_largestGroup; }
    u32 VertGroupCount() const { return (u32)m_vertGroups.size(); }
    u32 Flags() const { return m_flags; }
    float StepTimer() const { return m_stepTimer; }
    float Scale() const { return m_scale; }
    const ClothParticleSet& Particles(u32 level) const { return m_cps[level]; }
    const std::vector<ClothCollider>& Colliders() const { return m_colliders; }
    const std::vector<Vec3>& Normals() const { return m_normals; }
    const std::vector<u16>& Indices(u32 level) const { return m_ib[level]; }
    const GrMatrix& RootMatrix() const { return m_rootMatrix; }

private:
    void SetLevelGeometry(u32 level, u32 vertexCount, u32 stride, const u8* positions, u32 indexCount,
                          const u16* indices);
    void ScaleRestLengths(float factor);
    void SolveConstraints(ClothParticleSet& set);
    void PlaceColliders(CIGrModel* model);
    void ApplyColliders(ClothParticleSet& set) const;
    bool PaletteFits(CIGrModel* model, u32 submodel, const GrMatrix** palette);
    void UpdateBound(const ClothParticleSet& set);
    void UpdateNormals();

    ClothParticleSet m_cps[2];
    u32 m_debugId = 0;
    u32 m_doubleSided;
    u32 m_resetPending = 1;
    u32 m_flags;
    u32 m_fvf;
    std::vector<u16> m_ib[2];
    GrMatrix m_rootMatrix;
    GrMatrix m_prevRootMatrix;
    float m_scale = 0.0f;
    u32 m_lodLevel = 0;
    float m_stepTimer = 0.0f;
    std::vector<Vec3> m_normals;
    std::vector<Vec3> m_normalsPrev;
    u32 m_numLockedVerts;
    u32 m_numLodLevels = 1;
    std::vector<ClothCollider> m_colliders;
    std::vector<ClothPlacedCollider> m_placed;  // this step's, rebuilt in place
    u32 m_vertexSize;
    std::vector<float> m_texCoords;  // texCoordCount pairs per level-0 vertex
    u32 m_texCoordCount;
    std::vector<ClothDerivedVertex> m_derived;
    u32 m_vertexCount[2] = {};
    std::vector<u32> m_vertGroups;
    u32 m_largestGroup = 0;
    std::vector<Vec3> m_restPositions;
    std::vector<float> m_softLock;
    bool m_loggedPalette = false;
    bool m_loggedBone = false;
};

// The process-wide cloth switch (GrClothEnable).
bool GrClothEnabled();
