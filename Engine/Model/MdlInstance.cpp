// Model instances: creation from a file's shared records, destruction, and
// the module's instance count and retain flag.
#include "Engine/Model/Private/MdlInstance.h"

#include <limits>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlHandle.h"
#include "Engine/Model/Private/MdlFile.h"
#include "Engine/Model/Private/MdlImpostor.h"
#include "Engine/Model/Private/MdlShared.h"
#include "Engine/Model/Private/MdlAnim.h"
#include "Engine/Model/Private/MdlBuild.h"
#include "Engine/Model/Private/MdlCombine.h"
#include "Engine/Model/Private/MdlSeq.h"
#include "Engine/Model/Private/MdlTex.h"

namespace {

// Counts living CModel objects. The constructor raises it and the destructor lowers it, so an
// instance made by any path here takes part.
u32 s_instanceCount;
// Nonzero keeps the cached records and textures when the count falls to zero. The destructor reads
// it at that moment, so clearing it later frees nothing by itself.
u32 s_retainUnused;

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Records that are not in the cache (a composite's clone and its empty
// geometry) cannot be found again, so they go at once.
void ReleaseRecord(CModelShared* record) {
    MdlSharedRelease(record, !record->m_cacheLink.m_fullLink.IsLinked());
}

// Expects m_geom and m_skel to be set, since the skeleton is read at once and both go to the
// impostor. MdlBuild comes last, when placement, first sequence, impostor and textures are in
// place.
void SetupInstance(CModel* model, const Vec3* position, u32 flags, const HGrTexture* textures) {
    model->flagsA = flags | MODEL_INST_FLAG_CHANGED | MODEL_INST_FLAG_ORIENTED;
    model->position = *position;

    const MdlSkeletonData& skel = model->m_skel->m_data;
    model->m_actionPoints.SetCountExact(skel.actionPointCount);
    for (MdlActionPointState& point : model->m_actionPoints)
        point = {{kInfinity, kInfinity, kInfinity}, {0, 0, 0}, 1, 0, nullptr};

    // Written directly rather than through MdlSeqPlay, so a new instance starts without a
    // cross-fade. A skeleton with no sequences leaves current as it was constructed.
    if (const MdlSequence* first = MdlSeqFirst(model->m_skel))
        model->current = {0, (i32)first->start, first};

    // Stays infinite unless an impostor is made below, so no finite squared distance can exceed
    // it. The stored value is squared: a skeleton distance of 30 becomes 900.
    model->impostorDistanceSq = kInfinity;
    const bool allowed = MdlSkeletonFlags(&skel) & MDL_SKEL_FLAG_IMPOSTOR;
    if (!(flags & MODEL_INST_FLAG_NO_IMPOSTOR) && allowed) {
        model->impostor = MdlImpostorCreate(model->m_geom, model->m_skel, position, model->forward.x, model->forward.y,
                                            model->forward.z, &model->up, MODEL_IMPOSTOR_ANGLES,
                                            flags & MDL_IMPOSTOR_RENDER_FLAG);
        // A null result is accepted: the instance carries on without the impostor flag and with
        // the infinite distance.
        if (model->impostor) {
            model->flagsA |= MODEL_INST_FLAG_IMPOSTOR;
            model->impostorDistanceSq = skel.impostorDistance * skel.impostorDistance;
        }
    }

    if (textures) {
        // The array must hold MODEL_NUM_TEX_BLITIDS entries, null where a slot has no texture. The
        // instance keeps duplicated handles, which its destructor closes, and the caller's own
        // handles are left alone.
        for (u32 i = 0; i < MODEL_NUM_TEX_BLITIDS; ++i)
            model->blitTextures[i] = textures[i] ? HandleDuplicate(textures[i]) : nullptr;
    }
    MdlBuild(model);
}

CModel* CreateOnRecords(CModelGeometry* geometry, CModelSkeleton* skeleton, const Vec3* position, u32 flags,
                        const HGrTexture* textures) {
    // Each instance takes one reference on each of its two records, and the destructor gives them
    // back through ReleaseRecord.
    MdlSharedAddRef(geometry);
    MdlSharedAddRef(skeleton);
    CModel* model = new CModel;
    model->m_geom = geometry;
    model->m_skel = skeleton;
    SetupInstance(model, position, flags, textures);
    return model;
}

void ModelHandleCheck(const wchar* fileName, const Vec3* position) {
    ASSERTMSG(fileName, "fileName");
    ASSERT(position);
}

}  // namespace

CModel* MdlGetModel(HModel model) {
    CModel* object = static_cast<CModel*>(HandleGetObject(model, MODEL_ACCESS_KEY));
    ASSERTMSG(object, "iModel");
    return object;
}

CModel* MdlModelCreate(const wchar* fileName, const Vec3* position, u32 flags, const HGrTexture* textures) {
    ModelHandleCheck(fileName, position);
    CModelGeometry* geometry = nullptr;
    CModelSkeleton* skeleton = nullptr;
    ModelFileLoad(fileName, &geometry, &skeleton, nullptr);
    return CreateOnRecords(geometry, skeleton, position, flags, textures);
}

// Reads no file: the caller supplies both records and the new instance adds its own references to
// them.
CModel* MdlModelCreateFromRecords(CModelGeometry* geometry, CModelSkeleton* skeleton, const Vec3* position,
                                  u32 flags) {
    ASSERT(geometry && skeleton && position);
    return CreateOnRecords(geometry, skeleton, position, flags, nullptr);
}

HModel MdlModelHandle(CModel* model) {
    return HandleCreate(model, "HModel", MODEL_ACCESS_KEY, nullptr, nullptr);
}

HModel ModelCreate(const ModelCreateParams* params) {
    ASSERT(params);
    // The UI's views and scenes place their models later and pass no position.
    static const Vec3 kOrigin = {0, 0, 0};
    const Vec3* position = params->position ? params->position : &kOrigin;
    return MdlModelHandle(MdlModelCreate(params->fileName, position, params->flags, params->textures));
}

HModel ModelCreateAt(const wchar* fileName, const Vec3* position) {
    return MdlModelHandle(MdlModelCreate(fileName, position, 0, nullptr));
}

HModel ModelCreateFromSkeleton(const wchar* skelFileName, const Vec3* position, u32 flags,
                               const HGrTexture* textures) {
    ASSERTMSG(skelFileName, "skelFileName");
    ASSERT(position);
    CModelSkeleton* source = nullptr;
    ModelFileLoad(skelFileName, nullptr, &source, nullptr);

    // The clone shares its parent's arrays (and holds it); the composite
    // replaces them as it combines.
    CModelSkeleton* clone = MdlCompositeCloneSkeleton(source);
    MdlSharedAddRef(clone);

    // The composite starts with a geometry of its own that has no content yet. Like the clone, it
    // gets one reference here, which the model's destructor returns.
    CModelGeometry* geometry = new CModelGeometry(u"");
    MdlSharedAddRef(geometry);

    CModel* model = new CModel;
    model->m_geom = geometry;
    model->m_skel = clone;
    // The no-impostor flag is forced on whatever the caller passed, so SetupInstance does not
    // build an impostor from the still empty geometry.
    SetupInstance(model, position, flags | MODEL_INST_FLAG_NO_IMPOSTOR, textures);
    return MdlModelHandle(model);
}

// Every record counts, however it was made: the last one to go may empty the caches.
CModel::CModel() {
    ++s_instanceCount;
}

CModel::~CModel() {
    // Both material sets are released through m_geom, so this has to happen before the geometry
    // record is let go further down.
    if (m_iOpaqueMtls)
        MtlSetRelease(m_geom, m_iOpaqueMtls);
    if (m_translucentMtls)
        MtlSetRelease(m_geom, m_translucentMtls);
    for (HandleRec* light : lights)
        HandleCloseSafe(light);
    lights.Clear();
    for (HGrTexture& texture : blitTextures) {
        HandleCloseSafe(texture);
        texture = nullptr;
    }
    for (MdlPlacedSound& sound : eventSounds)
        HandleCloseSafe(sound.sound);
    eventSounds.Clear();
    for (MdlPlacedSound& sound : ambientSounds)
        HandleCloseSafe(sound.sound);
    ambientSounds.Clear();

    for (MdlActionPointState& point : m_actionPoints) {
        if (!point.children)
            continue;
        // A child that its caller still holds lives on, no longer linked.
        for (CModel* child : *point.children) {
            // Cleared before the release, because the release may delete the child. If it does,
            // the child's destructor lets go of its own children in the same way.
            child->flagsA &= ~MODEL_INST_FLAG_LINKED;
            MdlModelRelease(child);
        }
        delete point.children;
        point.children = nullptr;
    }
    m_actionPoints.Clear();

    // The built data and the impostor go while the geometry and skeleton records are still held.
    MdlBuildRelease(this);
    MdlImpostorRelease(impostor);
    impostor = 0;

    if (m_geom)
        ReleaseRecord(m_geom);
    if (m_skel)
        ReleaseRecord(m_skel);
    m_geom = nullptr;
    m_skel = nullptr;

    ASSERT(s_instanceCount);
    // Tested after this instance has released its records, so they can be among the unused ones
    // destroyed here. With two instances, the first to go leaves the count at 1 and the caches
    // alone; the second brings it to 0.
    if (!--s_instanceCount && !s_retainUnused) {
        MdlSharedDestroyUnused();
        MdlTexShutdown();
    }
}

void MdlModelAddRef(CModel* model) {
    // Relaxed order is enough, because whoever adds a reference must already hold one, so the
    // model cannot be deleted meanwhile.
    model->m_refCount.fetch_add(1, std::memory_order_relaxed);
}

void MdlModelRelease(CModel* model) {
    // fetch_sub returns the count before the drop, so 1 means this was the last reference. Acquire
    // and release order makes writes by earlier releasing threads visible to the one that deletes.
    const u32 previous = model->m_refCount.fetch_sub(1, std::memory_order_acq_rel);
    ASSERT(previous);
    if (previous == 1)
        delete model;
}

void ModelShutdown() {
    // Preloads go first: each finished one holds a model, which would keep its records in use
    // during the sweep that follows.
    ModelPreloadShutdown();
    MdlSharedDestroyUnused();
    MdlTexShutdown();
}

void ModelSetRetainUnused(u32 retain) {
    s_retainUnused = retain;
}

u32 MdlInstanceCount() {
    return s_instanceCount;
}

u32 MdlRetainUnused() {
    return s_retainUnused;
}
