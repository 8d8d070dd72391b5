// The model's transform combiner: turns the world transforms that callers set
// by index into one blended transform per geometry group (its slot), through
// a small averaging program compiled when the geometry is set, and keeps the
// bounds that culling, picking and lighting read.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Engine/Gr/GrScene.h"

class CIGrDynGeometry;
struct GrSubmodel;

// Closes each of the program's four runs.
constexpr u32 GR_COMBINER_RUN_END = 0xFFFFFFFF;
// A group follows at most this many world transforms.
constexpr u32 GR_COMBINER_MAX_GROUP_TRANSFORMS = 4;
// Bad world transforms reported per run of the program; later ones are replaced silently.
constexpr u32 GR_COMBINER_BAD_TRANSFORM_LOGS = 8;

// A world sphere {x, y, z, r}; an array of them reads as GrBound::SetSpheres' floats.
struct GrCombinerSphere {
    float x, y, z, r;
};

struct GrCombiner {
    GrCombiner() = default;
    GrCombiner(const GrCombiner&) = delete;
    GrCombiner& operator=(const GrCombiner&) = delete;

    // A dynamic set whose current bound is copied into its slots before each use.
    struct DynasetBound {
        CIGrDynGeometry* dynaset;  // the submodel holds the reference
        u32 slot;                  // its first slot
        u32 slotCount;
    };

    // Compiles the slots, the program and the local bounds for the submodels'
    // geometry (each submodel has a dynaset or a geoset); marks dirty. The
    // world transforms restart as zeros.
    void Build(u32 submodelCount, GrSubmodel* submodels);
    // Runs the program when dirty, then refreshes the world spheres and each
    // submodel's bound. An invalid program is reported and rebuilt.
    void Update(u32 submodelCount, GrSubmodel* submodels, u32 debugId);
    // The same for a caller that wants the transforms alone: the spheres and
    // submodel bounds wait, from the dynasets' bounds as they are now, until
    // FinishBounds, which every reader of a bound calls first.
    void UpdateTransforms(u32 submodelCount, GrSubmodel* submodels, u32 debugId);
    void FinishBounds(u32 submodelCount, GrSubmodel* submodels) {
        if (m_boundsPending)
            TransformBounds(submodelCount, submodels);
    }
    // Stores the current world matrix as world transform index; a matrix with
    // unusable rows or a translation of 1e6 or more becomes the identity.
    void SetWorldTransform(u32 index, u32 debugId);
    // The same for count matrices given as world transforms first.. on.
    void SetWorldTransforms(u32 first, u32 count, const GrMatrix* matrices, u32 debugId);
    // World transform index becomes the identity (IGrModelResetTransform).
    void ResetWorldTransform(u32 index);
    // One entry per world transform, as last set.
    void SaveWorldTransforms(TGrowArray<GrMatrix>* out) const;
    // Writes back min(count, world transform count) entries; marks dirty.
    void RestoreWorldTransforms(u32 count, const GrMatrix* values);
    // The submodel's run of combined slots.
    void GetSubmodelTransforms(u32 submodel, u32* count, const GrMatrix** out);
    // World transform index as last set (not the blend its slot may hold after a run).
    const GrMatrix* GetWorldTransform(u32 index) const;
    u32 GetWorldTransformCount() const { return m_worldToCombined.Count(); }
    // A duplicate model's combiner: every array copied.
    void CopyFrom(const GrCombiner& src);

    TGrowArray<DynasetBound> m_dynasetToBound;
    TGrowArray<GrBound> m_combinedBound;  // one local bound per group slot
    u32 m_combinedDirty = 0;
    u32 m_boundsPending = 0;  // UpdateTransforms ran since the last full bound update
    TGrowArray<u32> m_combinedRange;  // submodel i owns slots [range[i], range[i + 1])
    // Group slots first, then extra slots for world transforms without one.
    TGrowArray<GrMatrix> m_combinedTransform;
    TGrowArray<GrCombinerSphere> m_combinedTransformedBound;  // one per group slot
    TGrowArray<u32> m_instruction;                            // the combine program
    TGrowArray<u32> m_worldToCombined;                        // the slot that receives world transform w
    // The world transforms as set. A run blends some slots in place, so each
    // run starts by writing these back into their slots.
    TGrowArray<GrMatrix> m_worldTransform;

private:
    // Writes the world transforms into their slots and blends. Returns the
    // program length, or the position of a record that names a slot past the
    // slot array or runs past the program's end.
    u32 RunProgram();
    // Calls step(record, sources) for each record in order; returns where
    // the walk stopped, as RunProgram.
    template <class Step>
    u32 WalkProgram(Step step) const;
    void ReportInvalidProgram(u32 position, u32 debugId) const;
    void FinishBoundsBeforeRebuild(u32 submodelCount, GrSubmodel* submodels);
    // Returns false when the program was invalid and rebuilt.
    bool RefreshTransforms(u32 submodelCount, GrSubmodel* submodels, u32 debugId);
    void UpdateBounds(u32 submodelCount, GrSubmodel* submodels);
    void CopyDynasetBounds();
    void TransformBounds(u32 submodelCount, GrSubmodel* submodels);
};
