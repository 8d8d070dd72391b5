// Composite instances: the clone skeleton that a composite owns, and the
// change of its parts, which restores the clone and combines the new part
// files into the composite's own geometry.
#include <limits>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/Private/MdlBuild.h"
#include "Engine/Model/Private/MdlCombine.h"
#include "Engine/Model/Private/MdlFile.h"
#include "Engine/Model/Private/MdlInstance.h"
#include "Engine/Model/Private/MdlModel.h"
#include "Engine/Model/Private/MdlTex.h"

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A record that shares every array of its source, which it holds.
CModelSkeleton* CloneOf(CModelSkeleton* source) {
    // Copying m_data copies pointers, not arrays. Until a combine replaces an array, it compares
    // equal to the parent's, which is how the combiner knows not to free it.
    auto* clone = new CModelSkeleton(source->m_name);
    clone->m_parent = source;
    MdlSharedAddRef(source);
    clone->m_data = source->m_data;
    clone->m_soundNames = source->m_soundNames;
    clone->m_animFiles = source->m_animFiles;
    clone->m_linkedModels = source->m_linkedModels;
    clone->m_lineageCount = source->m_lineageCount;
    clone->m_lineage = source->m_lineage;
    clone->m_cameraCount = source->m_cameraCount;
    clone->m_cameras = source->m_cameras;
    clone->m_cameraKeys = source->m_cameraKeys;
    return clone;
}

// What a part change keeps of an action point of the old skeleton.
struct OldPoint {
    u32 key;
    MdlActionPointState state;
};

// Unlinks and releases the children, then deletes the list itself. A point with no list is left
// alone, so a caller that has handed the list on can null the pointer and still call this.
void ReleaseChildren(CModel* model, MdlActionPointState* point) {
    if (!point->children)
        return;
    for (CModel* child : *point->children) {
        child->flagsA &= ~MODEL_INST_FLAG_LINKED;
        if (model->childCount)
            --model->childCount;
        MdlModelRelease(child);
    }
    delete point->children;
    point->children = nullptr;
}

// Every condition of a combine: sequences in the skeleton and every lineage
// entry, and content in every part.
bool CanCombine(const CModelSkeleton* skeleton, u32 count, CModelGeometry* const* parts) {
    if (!skeleton->m_data.seqCount)
        return false;
    // A part that is null or has no content stops the whole combine. With a count of 0 only the
    // sequence tests decide.
    for (u32 i = 0; i < count; ++i)
        if (!parts[i] || !MdlGeometryPartCount(&parts[i]->m_data))
            return false;
    for (u32 i = 0; i < skeleton->m_lineageCount; ++i)
        if (!skeleton->m_lineage[i] || !skeleton->m_lineage[i]->m_data.seqCount)
            return false;
    return true;
}

void Combine(CModel* model, u32 count, const wchar* const* fileNames, u32* partFlags) {
    CModelSkeleton* skeleton = model->m_skel;
    CModelGeometry* geometry = model->m_geom;
    std::vector<CModelGeometry*> parts(count, nullptr);
    std::vector<u32> words(count, 0);
    ModelFileLoadSet(count, fileNames, parts.data());
    // If CanCombine fails, the combiner has not run and there is nothing to undo: the geometry
    // stays as the caller reset it and the part flags stay 0.
    if (CanCombine(skeleton, count, parts.data()) &&
        !ModelCombineGeometry(geometry, count, parts.data(), skeleton, model->blitTextures, words.data())) {
        // A refused combine leaves the composite without content.
        MdlCompositeRestoreSkeleton(skeleton);
        geometry->Reset();
        words.assign(count, 0);
    }
    // Drops the references from the load whether or not the combine went through; a null entry
    // holds none.
    for (CModelGeometry* part : parts)
        if (part)
            MdlSharedRelease(part, false);
    if (partFlags)
        for (u32 i = 0; i < count; ++i)
            partFlags[i] = words[i];
}

}  // namespace

CModelSkeleton* MdlCompositeCloneSkeleton(CModelSkeleton* source) {
    ASSERTMSG(!source->m_parent, "!m_parent");
    CModelSkeleton* clone = CloneOf(source);
    // The combiner rewrites the nodes and deformers of the lineage entries too, so the clone needs
    // entries of its own and cannot keep the source's array. The new array holds a reference on
    // each of them.
    if (source->m_lineageCount) {
        auto** lineage = static_cast<CModelSkeleton**>(
            MEMALLOC(source->m_lineageCount * sizeof(CModelSkeleton*), MEM_FLAG_ZERO));
        for (u32 i = 0; i < source->m_lineageCount; ++i) {
            CModelSkeleton* entry = source->m_lineage[i];
            ASSERTMSG(entry, "m_lineage[i]");
            ASSERTMSG(!entry->m_parent, "!m_lineage[i]->m_parent");
            lineage[i] = CloneOf(entry);
            MdlSharedAddRef(lineage[i]);
        }
        clone->m_lineage = lineage;
    }
    return clone;
}

// Brings the clone back to sharing its parent's arrays, so that the next combine starts from the
// full skeleton instead of one already reduced. The lineage array lies outside m_data and
// survives.
void MdlCompositeRestoreSkeleton(CModelSkeleton* clone) {
    CModelSkeleton* parent = clone->m_parent;
    ASSERTMSG(parent, "m_parent");
    // A lineage array still shared with the parent holds source entries, which have no parent to
    // restore from.
    for (u32 i = 0; i < clone->m_lineageCount && clone->m_lineage != parent->m_lineage; ++i) {
        CModelSkeleton* entry = clone->m_lineage[i];
        ASSERTMSG(!parent->m_lineage[i]->m_parent, "!parent->m_lineage[i]->m_parent");
        ASSERTMSG(entry->m_parent, "m_lineage[i]->m_parent");
        // The free has to come before the assignment, which overwrites the pointers to the clone's
        // own arrays.
        MdlSkeletonFree(&entry->m_data, &entry->m_parent->m_data);
        entry->m_data = entry->m_parent->m_data;
    }
    MdlSkeletonFree(&clone->m_data, &parent->m_data);
    clone->m_data = parent->m_data;
}

// Tears down what was built on the old geometry, saves action points and deformers, restores the
// skeleton, combines, rebuilds, and then attaches the saved state to the result. A model that is
// not a composite returns early with partFlags untouched.
void ModelSetGeometryFiles(HModel handle, u32 count, const wchar* const* fileNames, u32* partFlags) {
    CModel* model = MdlGetModel(handle);
    CModelSkeleton* skeleton = model->m_skel;
    // Only a composite owns a skeleton that a combine may change.
    if (!skeleton->m_parent || !((skeleton->m_parent->m_data.skeletonFlags & MODEL_SKELETON_FLAG_COMPOSITED) ||
                                 !skeleton->m_data.seqCount)) {
        LogMsgA(LOG_ERROR, "Model: '%S' is not a composite; its parts stay", skeleton->m_name);
        return;
    }
    // The sets are released against the geometry they belong to, so this precedes its Reset.
    if (model->m_iOpaqueMtls)
        MtlSetRelease(model->m_geom, model->m_iOpaqueMtls);
    if (model->m_translucentMtls)
        MtlSetRelease(model->m_geom, model->m_translucentMtls);
    model->m_iOpaqueMtls = model->m_translucentMtls = nullptr;
    MdlBuildRelease(model);

    std::vector<OldPoint> old;
    ASSERTMSG(model->m_actionPoints.Count() == skeleton->m_data.actionPointCount || !skeleton->m_data.actionPointCount,
              "m_actionPoints");
    // The keys must be read before the restore replaces the skeleton's action points. The copied
    // states carry the child lists, and the loop further down hands each list on or releases it.
    for (u32 i = 0; i < model->m_actionPoints.Count(); ++i)
        old.push_back({i < skeleton->m_data.actionPointCount ? skeleton->m_data.actionPoints[i].key : 0,
                       model->m_actionPoints[i]});
    model->m_actionPoints.Clear();
    const std::vector<MdlDeformer> deformers(model->deformers.begin(), model->deformers.end());
    model->deformers.Clear();

    MdlCompositeRestoreSkeleton(skeleton);
    model->m_geom->Reset();

    if (model->flagsB & MODEL_INST_B_FADE_PENDING)
        model->flagsA &= ~MODEL_INST_FLAG_SHOWN;
    model->flagsB = (model->flagsB & ~MODEL_INST_B_LOD_MASK) | 1;
    // Set between the Reset and the combine, whose steps leave out the skeleton's own action
    // points under this flag.
    if (model->flagsA & MODEL_INST_FLAG_CALLER_TEXTURES)
        model->m_geom->m_data.geometryFlags |= MDL_COMBINE_GEOMETRY_FLAG_BLIT_ONLY;

    Combine(model, count, fileNames, partFlags);
    MdlBuild(model);
    if (model->m_grModel)
        GrModelSetLayer(model->m_grModel, 1);

    // Children stay at the action points whose keys the new skeleton has.
    const MdlSkeletonData& s = skeleton->m_data;
    model->m_actionPoints.SetCountExact(s.actionPointCount);
    std::vector<bool> taken(s.actionPointCount, false);
    // Default state for points that no old point claims, such as ones new to this skeleton.
    for (u32 i = 0; i < s.actionPointCount; ++i)
        model->m_actionPoints[i] = {{kInfinity, kInfinity, kInfinity}, {0, 0, 0}, 1, 0, nullptr};
    for (OldPoint& point : old) {
        for (u32 i = 0; i < s.actionPointCount; ++i) {
            // Each new point is claimed once, so equal keys pair up in order. With old keys 7, 7
            // and new keys 7, 9, the first old point takes index 0 and the second finds no match
            // and loses its children.
            if (taken[i] || s.actionPoints[i].key != point.key)
                continue;
            taken[i] = true;
            model->m_actionPoints[i] = point.state;
            model->m_actionPoints[i].enabled = 1;
            // The new point now owns the list; without this the release below would destroy it.
            point.state.children = nullptr;
            break;
        }
        ReleaseChildren(model, &point.state);
    }

    // The deformers start again on the new skeleton's transforms, where they were.
    if (!deformers.empty()) {
        // ModelDeformSequence takes a handle, so a temporary one is opened for the loop and closed
        // after it.
        HModel self = HandleCreate(model, "HModel", MODEL_ACCESS_KEY, nullptr, nullptr);
        for (const MdlDeformer& d : deformers) {
            ModelDeformSequence(self, d.sequence->id, d.weight, d.flags);
            // The restarted deformer is found by its sequence, and its saved time is put back so
            // that the motion does not jump to the start.
            for (MdlDeformer& now : model->deformers)
                if (now.sequence == d.sequence)
                    now.time = d.time;
        }
        HandleClose(self);
    }

    model->visibilityMask = 0xFFFFFFFF;
    model->flagsA |= MODEL_INST_FLAG_CHANGED;
    if (model->opacity != 255)
        model->flagsA |= MODEL_INST_FLAG_COLOR_DIRTY;
}

void ModelSetGeometryIds(HModel model, u32 count, const u32* fileIds, u32* partFlags) {
    // Both vectors get their full size up front. Growing names in the loop could move short
    // strings and leave dangling pointers from c_str. The names live until the call below returns.
    std::vector<std::u16string> names(count);
    std::vector<const wchar*> pointers(count);
    for (u32 i = 0; i < count; ++i) {
        wchar name[4] = {};
        FileIdToPath(fileIds[i], name);
        names[i] = name;
        pointers[i] = names[i].c_str();
    }
    ModelSetGeometryFiles(model, count, pointers.data(), partFlags);
}
