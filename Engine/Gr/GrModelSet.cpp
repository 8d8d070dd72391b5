// What callers change on a model: geometry, materials, colours, visibility,
// shader constants, transforms, view state, light zones and cache counts.
#include "Engine/Gr/Private/GrLight.h"
#include "Engine/Gr/Private/GrMaterial.h"
#include "Engine/Gr/Private/GrModel.h"
#include "Engine/Gr/Private/GrViewState.h"

namespace {

// Guards changes to geometry, materials, view state and zones, because the render buckets point at
// this model's submodels. Colours, visibility, constants and transforms are set without this
// check.
void RequireNotQueued(const CIGrModel* model) {
    ASSERTMSG(model->m_renderRefCount == 0, "m_renderRefCount == 0");
}

GrSubmodel& SubmodelAt(CIGrModel* model, u32 index) {
    ASSERTMSG(index < model->m_submodel.Count(), "index < m_submodel.Count()");
    return model->m_submodel[index];
}

// Rebuilds the combiner for new geometry, keeping every world transform.
void RebuildKeepingTransforms(CIGrModel* model) {
    // The transforms are saved before Build, which sets the combiner up anew from the submodels,
    // and are put back afterwards.
    TGrowArray<GrMatrix> world;
    model->m_combiner.SaveWorldTransforms(&world);
    model->m_combiner.Build(model->m_submodel.Count(), model->m_submodel.Ptr());
    model->m_combiner.RestoreWorldTransforms(world.Count(), world.Ptr());
}

// Moves the old pointers into a temporary without touching their counts, attaches the new
// geometry, then releases the old through the temporary.
void ReplaceGeometry(GrSubmodel* submodel, CIGrIdObject* geometry) {
    // The new references come first: the old and new geometry may be the
    // same object, held by nothing else.
    GrSubmodel old;
    old.dynaset = submodel->dynaset;
    old.geoset = submodel->geoset;
    old.pickGeoset = submodel->pickGeoset;
    // All three pointers are cleared because IGrSubmodelSetGeometry fills only one kind. When a
    // geoset gives way to a dynaset, the old geoset pointers would otherwise remain and be
    // preferred when triangles are counted.
    submodel->dynaset = nullptr;
    submodel->geoset = submodel->pickGeoset = nullptr;
    IGrSubmodelSetGeometry(submodel, geometry);
    IGrSubmodelReleaseGeometry(&old);
}

CIGrIdObject* ResolveGeometry(HGrGeoset geometry) {
    ASSERTMSG(geometry, "geometryPtr");
    return IGrGeometryResolve(geometry, "geometryPtr");
}

CIGrMaterial* ResolveMaterial(HGrMaterial material) {
    ASSERTMSG(material, "materialPtr");
    return IGrMaterialResolveChecked(material, "materialPtr");
}

// The new material gets its reference before the old one is released, so setting the same material
// again cannot drop its count to zero. The second texture transforms are grown whatever the shader
// flags say, unlike at creation.
void ReplaceMaterial(CIGrModel* model, GrSubmodel* submodel, CIGrMaterial* material) {
    CIGrMaterial* old = submodel->material;
    IGrSubmodelSetMaterial(submodel, material);
    IGrMaterialRelease(old);
    IGrModelGrowTexTransforms(model, material, true);
}

// Storing past the end grows the array just far enough: with 1 entry, index 3 makes 4 entries, of
// which 1 and 2 stay zero. The matrix is copied as it is now, so later changes to the current
// transform do not reach the model.
void StoreTexTransform(TGrowArray<GrMatrix>* matrices, u32 index, u32 transform) {
    if (index >= matrices->Count())
        IGrModelGrowMatrices(matrices, index + 1);
    (*matrices)[index] = *GrTransGetMatrix(transform);
}

}  // namespace

void GrModelSetGeoset(HGrModel model, u32 index, HGrGeoset geometry) {
    CIGrModel* ptr = IGrModelResolve(model);
    RequireNotQueued(ptr);
    GrSubmodel& submodel = SubmodelAt(ptr, index);
    ReplaceGeometry(&submodel, ResolveGeometry(geometry));
    // The rebuild needs the new geometry in place, so it follows the replacement.
    RebuildKeepingTransforms(ptr);
    IGrModelInvalidate(ptr);
}

// Replaces the first count submodels and leaves the rest alone; a count of zero is refused.
void GrModelSetGeosets(HGrModel model, u32 count, const HGrGeoset sets[]) {
    CIGrModel* ptr = IGrModelResolve(model);
    RequireNotQueued(ptr);
    ASSERT(count);
    ASSERTMSG(sets, "geoset");
    ASSERTMSG(count <= ptr->m_submodel.Count(), "count <= m_submodel.Count()");
    for (u32 i = 0; i < count; ++i)
        ReplaceGeometry(&ptr->m_submodel[i], ResolveGeometry(sets[i]));
    // One rebuild after the loop covers all replaced submodels.
    RebuildKeepingTransforms(ptr);
    IGrModelInvalidate(ptr);
}

void GrModelSetMaterial(HGrModel model, u32 index, HGrMaterial material) {
    CIGrModel* ptr = IGrModelResolve(model);
    RequireNotQueued(ptr);
    GrSubmodel& submodel = SubmodelAt(ptr, index);
    // A material change leaves the geometry alone, so the combiner is not rebuilt; the texture
    // transforms may grow, and the model's id is invalidated.
    ReplaceMaterial(ptr, &submodel, ResolveMaterial(material));
    IGrModelInvalidate(ptr);
}

void GrModelSetMaterialAll(HGrModel model, HGrMaterial material) {
    CIGrModel* ptr = IGrModelResolve(model);
    RequireNotQueued(ptr);
    // Resolved once for the whole model; each submodel then takes its own reference.
    CIGrMaterial* materialPtr = ResolveMaterial(material);
    for (GrSubmodel& submodel : ptr->m_submodel)
        ReplaceMaterial(ptr, &submodel, materialPtr);
    IGrModelInvalidate(ptr);
}

void GrModelSetColor(HGrModel model, const u32* argb) {
    for (GrSubmodel& submodel : IGrModelResolve(model)->m_submodel)
        submodel.color = *argb;
}

void GrModelSetSubmodelColor(HGrModel model, u32 index, const u32* argb) {
    SubmodelAt(IGrModelResolve(model), index).color = *argb;
}

// Keeps the low 24 colour bits and replaces the top byte: alpha 0x80 on 0xFFFF0000 gives
// 0x80FF0000.
void GrModelSetAlpha(HGrModel model, u8 alpha) {
    for (GrSubmodel& submodel : IGrModelResolve(model)->m_submodel)
        submodel.color = (submodel.color & 0x00FFFFFF) | (u32)alpha << 24;
}

// Any nonzero value shows the submodels. A hidden one stays in the model and is skipped when the
// model is queued.
void GrModelSetVisible(HGrModel model, u32 enabled) {
    for (GrSubmodel& submodel : IGrModelResolve(model)->m_submodel)
        submodel.enabled = enabled;
}

void GrModelSetSubmodelVisible(HGrModel model, u32 index, u32 enabled) {
    SubmodelAt(IGrModelResolve(model), index).enabled = enabled;
}

// Keeps the constants sorted by id with at most one entry for each id. Setting an id again
// overwrites its value in place.
void GrModelSetSubmodelConstant(HGrModel model, u32 index, u32 constantId, const float value[4]) {
    TGrowArray<GrSubmodelConstant>& constants = SubmodelAt(IGrModelResolve(model), index).constants;
    // The first entry whose id is not below constantId.
    u32 low = 0;
    // The search range excludes high. For ids 2, 5, 9 and constantId 6, mid 1 holds 5 and moves
    // low to 2; mid 2 holds 9 and moves high to 2, so the search ends at index 2.
    u32 high = constants.Count();
    while (low < high) {
        const u32 mid = low + (high - low) / 2;
        if (constants[mid].id < constantId)
            low = mid + 1;
        else
            high = mid;
    }
    if (low == constants.Count() || constants[low].id != constantId) {
        constants.New();
        // New adds a slot at the end, and the entries move up from the back so that none is
        // overwritten before it is copied. In the example 9 moves to index 3 and 6 takes index 2.
        for (u32 i = constants.Count() - 1; i > low; --i)
            constants[i] = constants[i - 1];
        constants[low].id = constantId;
    }
    std::memcpy(constants[low].value, value, sizeof constants[low].value);
}

void GrModelSetDebugId(HGrModel model, u32 id) {
    IGrModelResolve(model)->m_debugId = id;
}

void IGrModelSetLayer(CIGrModel* model, u32 layer) {
    // The limit also keeps the layer usable as an index into the costs array when the model is
    // queued.
    ASSERTMSG(layer < GR_MODEL_LAYERS, "layer < 32");
    model->m_layer = layer;
}

void GrModelSetLayer(HGrModel model, u32 layer) {
    IGrModelSetLayer(IGrModelResolve(model), layer);
}

void GrModelSetTransform(HGrModel model, u32 index) {
    CIGrModel* ptr = IGrModelResolve(model);
    ptr->m_combiner.SetWorldTransform(index, ptr->m_debugId);
}

void GrModelSetTransforms(HGrModel model, u32 first, u32 count, const GrMatrix* matrices) {
    CIGrModel* ptr = IGrModelResolve(model);
    ptr->m_combiner.SetWorldTransforms(first, count, matrices, ptr->m_debugId);
}

// Goes the other way from the setters: the matrix stored in the model is loaded as the current
// world transform.
void GrModelLoadTransform(HGrModel model, u32 index) {
    GrTransLoad(GR_TRANSFORM_WORLD, IGrModelGetWorldTransform(IGrModelResolve(model), index));
}

void IGrModelResetTransform(CIGrModel* model, u32 index) {
    model->m_combiner.ResetWorldTransform(index);
}

void GrModelSetTexTransform(HGrModel model, u32 index) {
    StoreTexTransform(&IGrModelResolve(model)->m_texTransforms, index, GR_TRANSFORM_TEXTURE);
}

void GrModelSetTexTransform2(HGrModel model, u32 index) {
    StoreTexTransform(&IGrModelResolve(model)->m_texTransforms2, index, GR_TRANSFORM_TEXTURE2);
}

// ---------------------------------------------------------------------------
// View state and zones

static void AttachViewState(CIGrModel* model, GrViewState* viewState) {
    RequireNotQueued(model);
    // The new reference is taken before the old is released, because both may be the same view
    // state.
    IGrObjectAddRef(viewState);
    if (model->m_frustum)
        GrTransReleaseViewState(model->m_frustum);
    model->m_frustum = viewState;
}

void GrModelAttachViewState(HGrModel model) {
    CIGrModel* ptr = IGrModelResolve(model);
    AttachViewState(ptr, GrTransGetViewState());
}

// The models share one view state, fetched once, and each takes its own reference. The returned
// pointer has no reference added for the caller.
GrViewState* GrModelAttachViewStateArray(u32 count, const HGrModel models[]) {
    GrViewState* viewState = GrTransGetViewState();
    for (u32 i = 0; i < count; ++i)
        AttachViewState(IGrModelResolve(models[i]), viewState);
    return viewState;
}

// A null zone detaches the current one. As with the view state, the new reference comes first in
// case the model already has this zone. The second zone is not touched.
static void SetZone(u32 count, const HGrModel models[], CIGrLightZone* zone) {
    for (u32 i = 0; i < count; ++i) {
        CIGrModel* ptr = IGrModelResolve(models[i]);
        RequireNotQueued(ptr);
        if (zone)
            IGrObjectAddRef(zone);
        if (ptr->m_zone)
            IGrObjectRelease(ptr->m_zone);
        ptr->m_zone = zone;
    }
}

// A null handle clears the zone, whereas a handle that is given must resolve.
void GrModelSetLightZone(u32 count, const HGrModel models[], HGrLightZone zone) {
    CIGrLightZone* zonePtr = nullptr;
    if (zone) {
        zonePtr = IGrLightZoneResolve(zone);
        ASSERTMSG(zonePtr, "zonePtr");
    }
    SetZone(count, models, zonePtr);
}

void GrModelSetLightZoneCurrent(u32 count, const HGrModel models[]) {
    SetZone(count, models, GrLightZoneGetCurrent());
}

// The count nests, and a model listed twice is counted twice. It must be back at zero before the
// model is destroyed.
void GrModelCache(u32 count, const HGrModel models[]) {
    for (u32 i = 0; i < count; ++i)
        ++IGrModelResolve(models[i])->m_cachedCount;
}

void GrModelUncache(u32 count, const HGrModel models[]) {
    for (u32 i = 0; i < count; ++i) {
        CIGrModel* ptr = IGrModelResolve(models[i]);
        // Each uncache must match an earlier GrModelCache; the assert stops the count from going
        // below zero.
        ASSERTMSG(ptr->m_cachedCount, "m_cachedCount");
        --ptr->m_cachedCount;
    }
}
