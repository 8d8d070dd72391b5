// Models: creation from handles and objects, merged models, duplicates,
// destruction and what the device front end and the back ends read.
#include "Engine/Gr/Private/GrModel.h"

#include "Engine/Gr/Private/GrGeoset.h"
#include "Engine/Gr/Private/GrLight.h"
#include "Engine/Gr/Private/GrMaterial.h"
#include "Engine/Gr/Private/GrViewState.h"

// ---------------------------------------------------------------------------
// The object

CIGrModel::CIGrModel() {
    IGrIdRegister(this, DDI_ID_MODEL);
}

// Both counts must be zero here. The render queue stores plain model pointers and raises only
// m_renderRefCount, not the object reference, so a model destroyed while queued would leave its
// address in the queue. The cached count is raised and lowered by GrModelCache and GrModelUncache.
CIGrModel::~CIGrModel() {
    if (m_renderRefCount) {
        LogMsgA(LOG_ERROR, "Model 0x%x closed while queued for render.\n", m_debugId);
        ErrFatal("Model closed while in render queue", __FILE__, __LINE__);
    }
    if (m_cachedCount) {
        LogMsgA(LOG_ERROR, "Model 0x%x closed while cached.\n", m_debugId);
        ErrFatal("Model closed while cached", __FILE__, __LINE__);
    }
    // Counts down with a post-decrement: three submodels are released as 2, 1, 0, and an empty
    // model skips the loop at its first test.
    for (u32 i = m_submodel.Count(); i--;)
        IGrSubmodelRelease(&m_submodel[i]);
    // The view state has a release function of its own, whereas the zones go through the general
    // object release. Any of the three may be null if it was never attached.
    if (m_frustum)
        GrTransReleaseViewState(m_frustum);
    if (m_zone)
        IGrObjectRelease(m_zone);
    if (m_secondZone)
        IGrObjectRelease(m_secondZone);
}

// The material is released without a null test, so each submodel must have been given one. The
// pointers end up null, but the cached ids, flags and sort order keep their old values.
void IGrSubmodelRelease(GrSubmodel* submodel) {
    IGrMaterialRelease(submodel->material);
    submodel->material = nullptr;
    IGrSubmodelReleaseGeometry(submodel);
}

// A static geoset is held twice, as draw and as pick geometry, so both releases are needed even
// when the two pointers are equal. Clearing the pointers afterwards makes a second call do
// nothing.
void IGrSubmodelReleaseGeometry(GrSubmodel* submodel) {
    if (submodel->pickGeoset)
        IGrGeosetRelease(submodel->pickGeoset);
    if (submodel->geoset)
        IGrGeosetRelease(submodel->geoset);
    if (submodel->dynaset)
        IGrObjectRelease(submodel->dynaset);
    submodel->pickGeoset = submodel->geoset = nullptr;
    submodel->dynaset = nullptr;
}

// Adds references but releases nothing, and fills only the pointers of the kind it is given. The
// caller must therefore have cleared all three geometry pointers first, as ReplaceGeometry does.
// Of the two ids, the one that does not apply becomes DDI_INVALID_ID.
void IGrSubmodelSetGeometry(GrSubmodel* submodel, CIGrIdObject* geometry) {
    if (geometry->m_type == DDI_ID_GEOMETRY) {
        auto* dynaset = static_cast<CIGrDynGeometry*>(geometry);
        IGrObjectAddRef(dynaset);
        submodel->dynaset = dynaset;
        submodel->dynasetId = dynaset->m_id;
        submodel->geosetId = DDI_INVALID_ID;
        return;
    }
    ASSERT(geometry->m_type == DDI_ID_GEOSET);
    auto* geoset = static_cast<CIGrGeoset*>(geometry);
    // The pick geometry is a reference of its own, so that the ray tests
    // never depend on how the draw geometry is held.
    IGrObjectAddRef(geoset);
    IGrObjectAddRef(geoset);
    submodel->geoset = geoset;
    submodel->pickGeoset = geoset;
    submodel->geosetId = geoset->m_id;
    submodel->dynasetId = DDI_INVALID_ID;
}

// The previous material is overwritten without a release, so a caller that replaces one keeps the
// old pointer and releases it afterwards. The draw info is cached in the submodel, which lets the
// queue read the sort order without asking the material.
void IGrSubmodelSetMaterial(GrSubmodel* submodel, CIGrMaterial* material) {
    IGrMaterialAddRef(material);
    submodel->material = material;
    IGrMaterialGetDrawInfo(material, &submodel->shaderId, &submodel->shaderFlags, &submodel->materialId,
                           &submodel->materialFlags, &submodel->sortOrder);
}

// The texture transforms belong to the model and are shared by its submodels, so each array ends
// up as long as the largest range among the materials it was grown for.
void IGrModelGrowTexTransforms(CIGrModel* model, CIGrMaterial* material, bool second) {
    const u32 count = IGrMaterialGetTexTransformRange(material);
    IGrModelGrowMatrices(&model->m_texTransforms, count);
    if (second)
        IGrModelGrowMatrices(&model->m_texTransforms2, count);
}

// Never shrinks, so a material with a smaller range leaves the array as it is. Only the added tail
// is cleared: growing from 2 to 5 zeroes entries 2, 3 and 4. These are all-zero matrices, not
// identities.
void IGrModelGrowMatrices(TGrowArray<GrMatrix>* matrices, u32 count) {
    const u32 old = matrices->Count();
    if (count <= old)
        return;
    matrices->SetCount(count);
    std::memset((void*)(matrices->Ptr() + old), 0, (std::size_t)(count - old) * sizeof(GrMatrix));
}

// The second argument is the text the assert shows when the handle does not resolve. No reference
// is added for the caller.
CIGrMaterial* IGrMaterialResolveChecked(HGrMaterial material, const char* unresolved) {
    auto* ptr = static_cast<CIGrMaterial*>(HandleGetObject(material, GR_KEY_MATERIAL));
    ASSERTMSG(ptr, unresolved);
    return ptr;
}

// Called on a living model once its geometry or material has changed: the destroy notice goes out
// under the model's id, while the object and the id itself stay in use.
void IGrModelInvalidate(CIGrModel* model) {
    GrIdForwardDestroy(DDI_ID_MODEL, model->m_id);
}

// ---------------------------------------------------------------------------
// Creation

CIGrModel* IGrModelCreate(u32 count, CIGrIdObject* const geometry[], CIGrMaterial* const materials[],
                          const u32 enabled[], const u32 colors[]) {
    // Geometry and materials are required. The enabled and colors arrays may be null, which makes
    // the submodels visible and opaque white.
    ASSERTMSG(geometry, "geoset");
    ASSERTMSG(materials, "material");
    auto* model = new CIGrModel;
    // This reference belongs to the caller, who passes it on through HandOver or drops it with
    // IGrModelRelease.
    IGrObjectAddRef(model);
    model->m_submodel.SetCount(count);
    for (u32 i = 0; i < count; ++i) {
        GrSubmodel& submodel = model->m_submodel[i];
        submodel.modelId = model->m_id;
        submodel.index = i;
        IGrSubmodelSetGeometry(&submodel, geometry[i]);
        IGrSubmodelSetMaterial(&submodel, materials[i]);
        submodel.enabled = enabled ? enabled[i] : 1;
        submodel.color = colors ? colors[i] : 0xFFFFFFFF;
        // Must follow IGrSubmodelSetMaterial, which fills in the shaderFlags tested here. At
        // creation the second set of transforms is grown only for shaders with a bump environment
        // map.
        IGrModelGrowTexTransforms(model, materials[i], (submodel.shaderFlags & GR_SHADER_BUMP_ENV_MAP) != 0);
    }
    // The combiner is given the whole submodel array, so it is built once, after the last entry
    // has its geometry.
    model->m_combiner.Build(count, model->m_submodel.Ptr());
    return model;
}

HGrModel IGrModelMakeHandle(CIGrModel* model) {
    ASSERT(PropIsInteractive());
    return HandleCreate(model, "HGrModel", GR_KEY_MODEL, nullptr, nullptr);
}

void IGrModelRelease(CIGrModel* model) {
    IGrObjectRelease(model);
}

// The caller's reference goes to the handle.
static HGrModel HandOver(CIGrModel* model) {
    // The handle has to exist before the creation reference is dropped; in the other order the
    // count would reach zero and the model would be gone before the handle could refer to it.
    HGrModel handle = IGrModelMakeHandle(model);
    IGrModelRelease(model);
    return handle;
}

// One handle type covers dynamic geometry and static geosets. The first lookup is there to read
// the object's type; a dynamic geometry is returned at once, and anything else must pass the typed
// resolve as a geoset.
CIGrIdObject* IGrGeometryResolve(HGrGeoset geometry, const char* unresolved) {
    auto* ptr = static_cast<CIGrIdObject*>(HandleGetObject(geometry, GR_KEY_DYNASET));
    ASSERTMSG(ptr, unresolved);
    if (ptr->m_type == DDI_ID_GEOMETRY)
        return ptr;
    return IGrIdResolve(geometry, GR_KEY_DYNASET, DDI_ID_GEOSET);
}

HGrModel GrModelCreate(u32 count, const HGrGeoset geometry[], const HGrMaterial materials[], const u32 enabled[],
                       const u32 colors[]) {
    ASSERTMSG(geometry, "geoset");
    ASSERTMSG(materials, "material");
    TGrowArray<CIGrIdObject*> geometryPtrs;
    TGrowArray<CIGrMaterial*> materialPtrs;
    geometryPtrs.SetCount(count);
    materialPtrs.SetCount(count);
    // All handles are resolved before the model is created, so a handle that does not resolve
    // asserts before any submodel takes a reference.
    for (u32 i = 0; i < count; ++i) {
        geometryPtrs[i] = IGrGeometryResolve(geometry[i], "result");
        materialPtrs[i] = IGrMaterialResolveChecked(materials[i], "result");
    }
    return HandOver(IGrModelCreate(count, geometryPtrs.Ptr(), materialPtrs.Ptr(), enabled, colors));
}

namespace {

// The nibbles of texCoordModes up to its highest nonzero one.
u32 ModeNibbles(u32 texCoordModes) {
    // A zero nibble below a nonzero one still counts: 0x201 shifts to 0x20, 0x2 and 0, giving 3,
    // while 0 gives 0. With a material range of 2, modes of 0x201 make the merged vertices carry
    // three texture sets.
    u32 count = 0;
    for (; texCoordModes; texCoordModes >>= 4)
        ++count;
    return count;
}

// The two modes are values of one nibble in texCoordModes. Any other value, 0 included, leaves the
// coordinates as the append wrote them.
enum : u32 {
    TEXCOORD_SETS_MAX = 8,  // what GR_FVF_TEXCOORDS_MASK holds
    TEXCOORD_MODE_PLACEMENT = 1,  // the placement's (x, y)
    TEXCOORD_MODE_ZERO = 2,
};

}  // namespace

// Merges the sets into one new geoset, placing each with its own world and texture transform, and
// returns a model with a single submodel. The source sets are only read, so the same set may
// appear several times with different placements.
HGrModel GrModelCreateWithTransforms(u32 count, const HGrGeoset sets[], HGrMaterial material,
                                     const float xWorld[][4], const float yWorld[][4], const float zWorld[][4],
                                     const Vec3 xTexture[], const Vec3 yTexture[], u32 texCoordModes) {
    ASSERTMSG(sets, "geoset");
    ASSERTMSG(xWorld, "xWorldTransform");
    ASSERTMSG(yWorld, "yWorldTransform");
    ASSERTMSG(zWorld, "zWorldTransform");
    ASSERTMSG(xTexture, "xTextureTransform");
    ASSERTMSG(yTexture, "yTextureTransform");
    CIGrMaterial* materialPtr = IGrMaterialResolveChecked(material, "result");
    TGrowArray<CIGrGeoset*> setPtrs;
    setPtrs.SetCount(count);
    // The sums are 64 bits wide so that a total too large for the merged geoset reaches the
    // asserts below instead of wrapping to a small number.
    u64 vertexCount = 0;
    u64 indexCount = 0;
    for (u32 i = 0; i < count; ++i) {
        setPtrs[i] = IGrGeosetResolve(sets[i]);
        ASSERTMSG(IGrGeosetGetGroupCount(setPtrs[i]) <= 1, "IGrGeosetGetGroupCount(**geosetCurr) <= 1");
        vertexCount += IGrGeosetGetVertexCount(setPtrs[i]);
        indexCount += IGrGeosetGetIndexCount(setPtrs[i]);
    }
    // Merged indices are 16 bits: more vertices cannot be addressed.
    ASSERTMSG(vertexCount <= 0x10000, "vertexCount <= 0x10000");
    ASSERTMSG(indexCount <= 0xFFFFFFFFull, "indexCount");

    // A material read from a file may name more sets than a vertex holds.
    const u32 texCoordCount =
        std::min(std::max(IGrMaterialGetTexArrayRange(materialPtr), ModeNibbles(texCoordModes)), (u32)TEXCOORD_SETS_MAX);
    // Position, normal and the texture sets; one group.
    const u32 fvf = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(texCoordCount);
    const u32 stride = GrFvfGetVertexSize(fvf);
    // Both blocks are sized by the sums above and pass to the merged geoset through the adopt
    // flags, which is why nothing here frees them.
    void* vertices = MEMALLOC((std::size_t)vertexCount * stride, 0);
    u16* indices = (u16*)MEMALLOC((std::size_t)indexCount * sizeof(u16), 0);
    u32 vertexOffset = 0;
    u32 indexOffset = 0;
    for (u32 i = 0; i < count; ++i) {
        GrMatrix world, texture;
        world.SetRows(xWorld[i], yWorld[i], zWorld[i]);
        texture.SetRows2d(&xTexture[i], &yTexture[i]);
        // The append moves vertexOffset on, so the start of this set's run is saved first. If the
        // first set has 100 vertices, the second run starts at vertex 100, which is byte 100 *
        // stride.
        const u32 runStart = vertexOffset;
        IGrGeosetAppendVertices(setPtrs[i], vertices, fvf, indices, &vertexOffset, &indexOffset, &world, &texture);
        void* run = (u8*)vertices + (std::size_t)runStart * stride;
        // The fourth column holds the translation; its first two rows give x and y.
        const float placement[2] = {world.m[0][3], world.m[1][3]};
        // The lowest nibble belongs to set 0. Modes of 0x21 write the placement into set 0 and
        // clear set 1. This comes after the append because it replaces coordinates the append has
        // written.
        u32 set = 0;
        for (u32 modes = texCoordModes; modes; modes >>= 4, ++set) {
            if ((modes & 0xF) == TEXCOORD_MODE_PLACEMENT)
                IGrGeosetSetTexCoord(setPtrs[i], run, fvf, stride, placement, set);
            else if ((modes & 0xF) == TEXCOORD_MODE_ZERO)
                IGrGeosetClearTexCoord(setPtrs[i], run, fvf, stride, set);
        }
    }
    // The offsets must land exactly on the sums that sized the blocks. Falling short would leave
    // entries that nothing wrote, and going past would mean writing beyond the blocks.
    ASSERTMSG(vertexOffset == vertexCount, "vertexOffset == vertexCount");
    ASSERTMSG(indexOffset == indexCount, "indexOffset == indexCount");
    CIGrGeoset* merged = IGrGeosetCreate((u32)vertexCount, fvf, vertices, (u32)indexCount, indices,
                                         GR_GEOSET_ADOPT_VERTICES | GR_GEOSET_ADOPT_INDICES);
    ASSERTMSG(merged, "merged");
    CIGrIdObject* geometry = merged;
    CIGrModel* model = IGrModelCreate(1, &geometry, &materialPtr, nullptr, nullptr);
    // The submodel took its own draw and pick references, so the creation reference can go.
    IGrGeosetRelease(merged);
    return HandOver(model);
}

// The copy shares geometry, materials, view state and light zone by reference, and gets its own
// texture transforms, constants and combiner contents. The layer and debug id are not carried
// over, nor are the render and cache counts, which describe the source alone.
HGrModel GrModelDuplicate(HGrModel source) {
    CIGrModel* src = IGrModelResolve(source);
    // Pending bounds are finished first, so that the submodel bounds and the combiner copied below
    // are complete.
    src->m_combiner.FinishBounds(src->m_submodel.Count(), src->m_submodel.Ptr());
    auto* model = new CIGrModel;
    IGrObjectAddRef(model);
    const u32 count = src->m_submodel.Count();
    model->m_submodel.SetCount(count);
    for (u32 i = 0; i < count; ++i) {
        const GrSubmodel& from = src->m_submodel[i];
        GrSubmodel& to = model->m_submodel[i];
        to.modelId = model->m_id;
        to.index = from.index;
        to.dynasetId = from.dynasetId;
        to.geosetId = from.geosetId;
        to.sortOrder = from.sortOrder;
        to.depth = from.depth;
        to.shaderId = from.shaderId;
        to.shaderFlags = from.shaderFlags;
        to.materialId = from.materialId;
        to.materialFlags = from.materialFlags;
        to.viewId = from.viewId;
        to.color = from.color;
        // No reference is taken for the submodel's two zone pointers. The references are held by
        // the model, and queueing writes these pointers afresh from it.
        to.zone = from.zone;
        to.secondZone = from.secondZone;
        to.bound = from.bound;
        to.lightMask = from.lightMask;
        // Entry order is kept, which matters because GrModelSetSubmodelConstant searches this
        // array as sorted by id.
        to.constants.SetCount(from.constants.Count());
        for (u32 c = 0; c < from.constants.Count(); ++c)
            to.constants[c] = from.constants[c];
        to.dynaset = from.dynaset;
        to.geoset = from.geoset;
        to.pickGeoset = from.pickGeoset;
        to.material = from.material;
        to.enabled = from.enabled;
        // Each copied pointer needs a reference of its own, since the duplicate's destructor
        // releases draw and pick geometry separately.
        if (to.dynaset)
            IGrObjectAddRef(to.dynaset);
        if (to.geoset)
            IGrObjectAddRef(to.geoset);
        if (to.pickGeoset)
            IGrObjectAddRef(to.pickGeoset);
        IGrMaterialAddRef(to.material);
    }
    // The chunk is set before the count, so that the first sizing already goes by the source's
    // growth step.
    model->m_texTransforms.SetChunk(src->m_texTransforms.Chunk());
    model->m_texTransforms2.SetChunk(src->m_texTransforms2.Chunk());
    model->m_texTransforms.SetCount(src->m_texTransforms.Count());
    model->m_texTransforms2.SetCount(src->m_texTransforms2.Count());
    for (u32 i = 0; i < src->m_texTransforms.Count(); ++i)
        model->m_texTransforms[i] = src->m_texTransforms[i];
    for (u32 i = 0; i < src->m_texTransforms2.Count(); ++i)
        model->m_texTransforms2[i] = src->m_texTransforms2[i];
    // Copying takes the place of a Build, so the duplicate starts with the source's combiner
    // contents.
    model->m_combiner.CopyFrom(src->m_combiner);
    // The assignment inside the condition is intended: null is stored as well, and only a real
    // view state gets a reference.
    if ((model->m_frustum = src->m_frustum))
        IGrObjectAddRef(model->m_frustum);
    if ((model->m_zone = src->m_zone))
        IGrObjectAddRef(model->m_zone);
    // Unlike the first zone, the second is cloned, so each model has its own object. The reference
    // added here is the one the destructor releases.
    if (src->m_secondZone) {
        model->m_secondZone = src->m_secondZone->Clone();
        IGrObjectAddRef(model->m_secondZone);
    }
    return HandOver(model);
}

// ---------------------------------------------------------------------------
// Reading

CIGrModel* IGrModelResolve(HGrModel model) {
    return static_cast<CIGrModel*>(IGrIdResolve(model, GR_KEY_MODEL, DDI_ID_MODEL));
}

CIGrModel* IGrModelFromId(u32 id) {
    return static_cast<CIGrModel*>(IGrIdDeref(DDI_ID_MODEL, id));
}

// A dirty combiner gets the full update; otherwise only the bounds that may still be pending are
// finished.
void IGrModelRefresh(CIGrModel* model) {
    if (model->m_combiner.m_combinedDirty)
        model->m_combiner.Update(model->m_submodel.Count(), model->m_submodel.Ptr(), model->m_debugId);
    else
        model->m_combiner.FinishBounds(model->m_submodel.Count(), model->m_submodel.Ptr());
}

u32 IGrModelGetDebugId(const CIGrModel* model) {
    return model->m_debugId;
}

u32 IGrModelGetSubmodelCount(const CIGrModel* model) {
    return model->m_submodel.Count();
}

// Bounds are finished first, so the caller can read the submodel's bound straight away. The result
// points into the model's own array.
GrSubmodel* IGrModelGetSubmodel(CIGrModel* model, u32 index) {
    ASSERTMSG(index < model->m_submodel.Count(), "index < m_submodel.Count()");
    model->m_combiner.FinishBounds(model->m_submodel.Count(), model->m_submodel.Ptr());
    return &model->m_submodel[index];
}

void IGrModelGetSubmodelTransforms(CIGrModel* model, u32 submodel, u32* count, const GrMatrix** out) {
    ASSERTMSG(submodel < model->m_submodel.Count(), "submodel < m_submodel.Count()");
    // Cloth and clouds ask every step for transforms alone; the bounds wait
    // for the draw, which refreshes them anyway.
    model->m_combiner.UpdateTransforms(model->m_submodel.Count(), model->m_submodel.Ptr(), model->m_debugId);
    model->m_combiner.GetSubmodelTransforms(submodel, count, out);
}

// Dynamic geometry comes first, then draw geometry, then pick geometry. The result is null if the
// submodel has none, and carries no reference for the caller.
CIGrIdObject* IGrModelGetSubmodelGeometry(CIGrModel* model, u32 index) {
    ASSERTMSG(index < model->m_submodel.Count(), "index < m_submodel.Count()");
    const GrSubmodel& submodel = model->m_submodel[index];
    if (submodel.dynaset)
        return submodel.dynaset;
    if (submodel.geoset)
        return submodel.geoset;
    return submodel.pickGeoset;
}

const GrMatrix* IGrModelGetWorldTransform(CIGrModel* model, u32 index) {
    return model->m_combiner.GetWorldTransform(index);
}

// The pointer leads into the model's array and may go stale when a later material or texture
// transform makes that array grow.
void IGrModelGetTexTransforms(const CIGrModel* model, u32* count, const GrMatrix** data) {
    *count = model->m_texTransforms.Count();
    *data = model->m_texTransforms.Ptr();
}

void IGrModelGetTexTransforms2(const CIGrModel* model, u32* count, const GrMatrix** data) {
    *count = model->m_texTransforms2.Count();
    *data = model->m_texTransforms2.Ptr();
}

// The refresh has to come before the array is read. The count is in spheres, not in floats.
void IGrModelGetTransformedBounds(CIGrModel* model, u32* count, const float** spheres) {
    IGrModelRefresh(model);
    *count = model->m_combiner.m_combinedTransformedBound.Count();
    *spheres = (const float*)model->m_combiner.m_combinedTransformedBound.Ptr();
}

// The result of the lookup is used at once, so the id must belong to a living model.
u32 DdiModelGetDebugId(u32 modelId) {
    return IGrModelFromId(modelId)->m_debugId;
}
