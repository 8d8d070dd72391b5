// Models inside the scene code: the submodels that the device front end sorts
// and draws, and the model object that holds them with its transforms, view
// state and light zones. Geometry and materials are held by reference, never
// copied, so one set or material serves many models.
#pragma once

#include "Engine/Gr/GrDdi.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Private/GrCombiner.h"
#include "Engine/Gr/Private/GrDynGeom.h"
#include "Engine/Gr/Private/GrInt.h"

class CIGrGeoset;
class CIGrLightZone;
class CIGrMaterial;
struct GrViewState;


enum : u32 {
    GR_SORT_GROUP_16 = 16,  // the sort order that GR_RENDER_GROUP_16_ONLY selects alone
    GR_SUBMODEL_CONSTANT_STEP = 12,
    GR_MODEL_TEX_TRANSFORM_STEP = 4,
};

// A per-submodel shader constant; kept sorted by id.
using GrSubmodelConstant = DdiDrawConstant;

// One geometry of a model with one material: what the device sorts and draws.
// The fields up to the light mask are what a draw reads; the rest are the
// model's references. Exactly one of dynaset and geoset is set.
struct GrSubmodel {
    GrSubmodel() = default;
    GrSubmodel(const GrSubmodel&) = delete;
    GrSubmodel& operator=(const GrSubmodel&) = delete;
    GrSubmodel(GrSubmodel&&) noexcept = default;
    GrSubmodel& operator=(GrSubmodel&&) noexcept = default;

    u32 modelId = DDI_INVALID_ID;    // the model's DDI id (type 5)
    u32 index = 0;                   // position in the model's submodel array
    u32 dynasetId = DDI_INVALID_ID;  // DDI id (type 2) or DDI_INVALID_ID
    u32 geosetId = DDI_INVALID_ID;   // DDI id (type 4) or DDI_INVALID_ID
    u32 sortOrder = 0;               // below GR_SORTS
    float depth = 0;                 // written when queued, never negative
    u32 shaderId = 0;
    u32 shaderFlags = 0;
    u32 materialId = 0;  // the material's texture set id
    u32 materialFlags = 0;
    u32 viewId = DDI_INVALID_ID;  // written when queued
    u32 color = 0xFFFFFFFF;       // ARGB
    CIGrLightZone* zone = nullptr;        // written when queued; no reference
    CIGrLightZone* secondZone = nullptr;  // written when queued; no reference
    GrBound bound = {};                   // world bound, kept by the combiner
    u32 lightMask = 0;                    // written by the device front end
    TGrowArray<GrSubmodelConstant> constants{GR_SUBMODEL_CONSTANT_STEP};
    CIGrDynGeometry* dynaset = nullptr;  // one reference or null
    CIGrGeoset* geoset = nullptr;        // one reference or null
    CIGrGeoset* pickGeoset = nullptr;    // the geoset again, with a reference of its own
    CIGrMaterial* material = nullptr;    // one reference
    u32 enabled = 1;                     // nonzero: drawn and pickable
};

// The object behind HGrModel (DDI id type 5). Render queues and frame caches
// only count it; references come from handles and internal holders.
class CIGrModel : public CIGrIdObject {
public:
    // Registered as id type 5, with an empty combiner.
    CIGrModel();
    // Fatal while queued for render or cached; releases every reference.
    ~CIGrModel() override;

    u32 m_cachedCount = 0;
    GrCombiner m_combiner;
    u32 m_debugId = 0;
    GrViewState* m_frustum = nullptr;     // one reference or null
    CIGrLightZone* m_zone = nullptr;        // one reference or null
    CIGrLightZone* m_secondZone = nullptr;  // one reference or null; consulted first
    u32 m_layer = 0;                        // below GR_MODEL_LAYERS
    TGrowArray<GrMatrix> m_texTransforms2{GR_MODEL_TEX_TRANSFORM_STEP};
    u32 m_renderRefCount = 0;
    TGrowArray<GrSubmodel> m_submodel;
    TGrowArray<GrMatrix> m_texTransforms{GR_MODEL_TEX_TRANSFORM_STEP};
};

// --- objects ---
// The model behind a handle; an unresolved handle or another type is fatal.
CIGrModel* IGrModelResolve(HGrModel model);
// The model of a DDI id of type 5; no object or another type is fatal.
CIGrModel* IGrModelFromId(u32 id);
// A model without a handle, one reference for the caller. geometry[i] is a
// geometry set (id type 4) or dynamic geometry (id type 2); enabled and
// colors may be null (1 and 0xFFFFFFFF).
CIGrModel* IGrModelCreate(u32 count, CIGrIdObject* const geometry[], CIGrMaterial* const materials[],
                          const u32 enabled[], const u32 colors[]);
// A handle ("HGrModel", key 'grmd') holding a reference of its own.
HGrModel IGrModelMakeHandle(CIGrModel* model);
void IGrModelRelease(CIGrModel* model);
void IGrModelSetLayer(CIGrModel* model, u32 layer);
// World transform index becomes the identity.
void IGrModelResetTransform(CIGrModel* model, u32 index);
// Brings the combined transforms and bounds up to date when they are dirty.
void IGrModelRefresh(CIGrModel* model);

// --- queueing for render ---
// Puts the model on queue's list (held until IGrModelReleaseRenderQueue) and
// files its visible, ready submodels into buckets[sortOrder]; costs[layer]
// gains their triangles. flags: GR_RENDER_GROUP_16_ONLY,
// GR_RENDER_ONLY_GROUPS_1_TO_3, GR_RENDER_SKIP_GROUPS_1_TO_3.
void IGrModelQueueRender(u32 queue, CIGrModel* model, float costs[], u32 layerMask, u32 flags,
                         TGrowArray<GrSubmodel*> buckets[GR_SORTS]);
// Lets go of every model on the queue's list.
void IGrModelReleaseRenderQueue(u32 queue);

// --- reading ---
u32 IGrModelGetDebugId(const CIGrModel* model);
u32 IGrModelGetSubmodelCount(const CIGrModel* model);
GrSubmodel* IGrModelGetSubmodel(CIGrModel* model, u32 index);
// The submodel's run of combined transforms, refreshed first.
void IGrModelGetSubmodelTransforms(CIGrModel* model, u32 submodel, u32* count, const GrMatrix** out);
// The dynamic set, else the geometry set, else the pick geometry.
CIGrIdObject* IGrModelGetSubmodelGeometry(CIGrModel* model, u32 submodel);
// The combined slot that holds world transform index.
const GrMatrix* IGrModelGetWorldTransform(CIGrModel* model, u32 index);
void IGrModelGetTexTransforms(const CIGrModel* model, u32* count, const GrMatrix** data);
void IGrModelGetTexTransforms2(const CIGrModel* model, u32* count, const GrMatrix** data);
// World spheres {x, y, z, r}, one per combined slot, after a refresh.
void IGrModelGetTransformedBounds(CIGrModel* model, u32* count, const float** spheres);

// Callback slot 19.
u32 DdiModelGetDebugId(u32 modelId);

// --- shared by the model's own files ---
// Takes references on the geometry (a geoset, twice, or dynamic geometry) and
// fills the ids.
void IGrSubmodelSetGeometry(GrSubmodel* submodel, CIGrIdObject* geometry);
// Takes a reference on the material and reads its five draw values.
void IGrSubmodelSetMaterial(GrSubmodel* submodel, CIGrMaterial* material);
// Material, pick geometry, geometry set, dynamic set.
void IGrSubmodelRelease(GrSubmodel* submodel);
// The same without the material.
void IGrSubmodelReleaseGeometry(GrSubmodel* submodel);
// A grgm handle's object: a geometry set or dynamic geometry; a handle
// without one fails with the text unresolved.
CIGrIdObject* IGrGeometryResolve(HGrGeoset geometry, const char* unresolved);
CIGrMaterial* IGrMaterialResolveChecked(HGrMaterial material, const char* unresolved);
// Grows the texture transform array, and the second one when second, to the
// material's count; never shrinks.
void IGrModelGrowTexTransforms(CIGrModel* model, CIGrMaterial* material, bool second);
// Grows to count entries, the new ones zero.
void IGrModelGrowMatrices(TGrowArray<GrMatrix>* matrices, u32 count);
// Every device forgets its draw data of the model.
void IGrModelInvalidate(CIGrModel* model);
