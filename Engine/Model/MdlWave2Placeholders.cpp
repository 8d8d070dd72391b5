// Stand-in bodies for the build, material, animation and sequence calls until
// that code joins the module: nothing is built, animated or played.
#include "Engine/Model/Private/MdlWave2Placeholders.h"

#include "Engine/Model/Private/MdlModel.h"
#include "Engine/Model/Private/MdlShared.h"

// Keeps a model's state consistent while most calls do nothing or report nothing. Building only
// sets the loaded flag, when the file data has at least one geoset or node; release drops both
// graphics models. The setters store into the model directly, and the world matrix comes from its
// position and scale alone.
void MdlBuild(CModel* model) {
    if (model->m_geom->m_data.geosetCount || model->m_skel->m_data.nodeCount)
        model->flagsA |= MODEL_INST_FLAG_LOADED;
}

void MdlBuildRelease(CModel* model) {
    HandleCloseSafe(model->m_grModel);
    HandleCloseSafe(model->m_grEffectModel);
    // Cleared so that a later release cannot close the same handles twice.
    model->m_grModel = model->m_grEffectModel = nullptr;
}

void MdlBuildApplyMaterials(CModel*) {}

void MdlBuildAttachSurfaceEmitters(CModel*, CModel*, bool) {}

void MtlSetRelease(CModelGeometry*, MtlSet*) {}

void MdlTexShutdown() {}

HGrMaterial MtlSetMaterial(const MtlSet*, u32) {
    return nullptr;
}

u32 MtlSetCount(const MtlSet*) {
    return 0;
}

void MdlTexEffectAdd(CModel*, u32) {}

void MdlTexEffectRemove(CModel*, u32) {}

// The slot holds its own duplicate, so the caller keeps its handle; null empties the slot. The
// index is not checked here.
void MdlTexSetTexture(CModel* model, u32 blitTexId, HGrTexture texture) {
    HandleCloseSafe(model->blitTextures[blitTexId]);
    model->blitTextures[blitTexId] = texture ? HandleDuplicate(texture) : nullptr;
}

u32 MdlTexSetMaterialMode(CModel* model, u32 mode) {
    const u32 old = model->materialMode;
    model->materialMode = mode;
    return old;
}

void MdlTexSetEffectModel(CModel* model, u32 kind) {
    model->effectModelKind = kind;
}

void MdlTexSetVector(CModel* model, u32 slot, const float value[4]) {
    for (u32 i = 0; i < 4; ++i)
        model->vectors[slot][i] = value[i];
}

// Rotation is left out: scale 2 at (5, 6, 7) gives rows (2, 0, 0, 5), (0, 2, 0, 6), (0, 0, 2, 7).
void MdlAnimEvaluateWorld(const CModel* model, float rows[3][4]) {
    const float p[3] = {model->position.x, model->position.y, model->position.z};
    for (u32 r = 0; r < 3; ++r) {
        for (u32 c = 0; c < 3; ++c)
            rows[r][c] = r == c ? model->scale : 0.0f;
        rows[r][3] = p[r];
    }
}

void MdlSeqAdvanceZero(CModel*) {}

void MdlSeqPlayId(CModel*, u32, u32) {}

// The result points into the skeleton's own array; null when it has no sequences.
const MdlSequence* MdlSeqFirst(const CModelSkeleton* skeleton) {
    return skeleton->m_data.seqCount ? &skeleton->m_data.sequences[0] : nullptr;
}

HGrTexture MdlTexGeometrySlot(const CModelGeometry*, u32, bool) {
    return nullptr;
}
