// The calls this code makes into the build, material, animation and sequence
// code, declared as their own headers declare them.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"

struct CModel;
class CModelGeometry;
class CModelSkeleton;
struct MdlSequence;
struct MtlSet;

// build
void MdlBuild(CModel* model);
void MdlBuildRelease(CModel* model);
void MdlBuildApplyMaterials(CModel* model);
void MdlBuildAttachSurfaceEmitters(CModel* parent, CModel* child, bool attach);

// materials
void MtlSetRelease(CModelGeometry* geometry, MtlSet* set);
void MdlTexShutdown();
HGrMaterial MtlSetMaterial(const MtlSet* set, u32 index);
u32 MtlSetCount(const MtlSet* set);
void MdlTexEffectAdd(CModel* model, u32 id);
void MdlTexEffectRemove(CModel* model, u32 id);
void MdlTexSetTexture(CModel* model, u32 blitTexId, HGrTexture texture);
u32 MdlTexSetMaterialMode(CModel* model, u32 mode);
void MdlTexSetEffectModel(CModel* model, u32 kind);
void MdlTexSetVector(CModel* model, u32 slot, const float value[4]);

// animation
void MdlAnimEvaluateWorld(const CModel* model, float rows[3][4]);
void MdlSeqAdvanceZero(CModel* model);

// sequences
void MdlSeqPlayId(CModel* model, u32 id, u32 flags);
const MdlSequence* MdlSeqFirst(const CModelSkeleton* skeleton);

// materials: the geometry's slot texture of a blit id, or its original.
HGrTexture MdlTexGeometrySlot(const CModelGeometry* geometry, u32 blitTexId, bool original);
