// The recording scene objects of Tests/Fakes/FakeGrSceneObjects.h; here
// because they are built on the front end's private declarations.
#include "Fakes/FakeGrSceneObjects.h"

#include <atomic>

#include "Engine/Gr/Private/GrMaterial.h"
#include "Engine/Gr/Private/GrSceneInt.h"

namespace {

// Follows CIGrModel construction and destruction, so a model counts until its last reference goes,
// however many handles share it.
u32 s_live;
// The ids of the sets that models were given; those still alive count as live objects.
std::vector<u32> s_geosetIds;

}  // namespace

class CIGrModel {
public:
    CIGrModel() { ++s_live; }
    ~CIGrModel() { --s_live; }
    std::atomic<u32> m_refs{1};
    std::vector<CIGrGeoset*> m_geosets;
    FakeGrModelData m_data = {};
};

namespace {

struct ModelHandle : CHandleObject {
    CIGrModel* model;
    // Gives back the reference that IGrModelMakeHandle took for this handle object.
    ~ModelHandle() override { IGrModelRelease(model); }
};

}  // namespace

CIGrModel* IGrModelCreate(u32 count, CIGrGeoset* const geosets[], CIGrMaterial* const materials[], const void*,
                          const void*) {
    auto* model = new CIGrModel;
    for (u32 i = 0; i < count; ++i) {
        // The model takes its own reference to each geoset and material, so the caller keeps and
        // must still release its own.
        IGrObjectAddRef(geosets[i]);
        model->m_geosets.push_back(geosets[i]);
        model->m_data.geosets.push_back(geosets[i]);
        s_geosetIds.push_back(geosets[i]->GetId());
        IGrMaterialAddRef(materials[i]);
        model->m_data.materials.push_back(materials[i]);
    }
    return model;
}

void IGrModelRelease(CIGrModel* model) {
    if (!model || --model->m_refs)
        return;
    // IGrModelCreate fills both lists in the same loop, so one index serves geoset and material.
    for (size_t i = 0; i < model->m_geosets.size(); ++i) {
        IGrGeosetRelease(model->m_geosets[i]);
        IGrMaterialRelease(model->m_data.materials[i]);
    }
    delete model;
}

HGrModel IGrModelMakeHandle(CIGrModel* model) {
    auto* object = new ModelHandle;
    // The handle gets a reference of its own; the one from IGrModelCreate stays with the caller,
    // who still has to release it.
    ++model->m_refs;
    object->model = model;
    return HandleCreate(object, "HGrModel", GR_KEY_MODEL, nullptr, nullptr);
}

void IGrModelSetLayer(CIGrModel* model, u32 layer) {
    ASSERT(layer < 32);
    model->m_data.layer = layer;
}

void IGrModelResetTransform(CIGrModel* model, u32 index) {
    ASSERTMSG(index < 1, "index < m_worldToCombined.Count()");
    model->m_data.resetTransforms.push_back(index);
}

const FakeGrModelData* FakeGrModelOf(const CIGrModel* model) {
    return &model->m_data;
}

const FakeGrModelData* FakeGrModelOf(HGrModel model) {
    auto* object = static_cast<ModelHandle*>(HandleGetObject(model, GR_KEY_MODEL));
    return object ? &object->model->m_data : nullptr;
}

u32 FakeGrSceneObjectCount() {
    // Ids are kept instead of pointers so that a destroyed geoset can still be looked up. Dead ids
    // must go before the size is read. A live geoset given to two models is listed, and counted,
    // twice.
    std::erase_if(s_geosetIds, [](u32 id) { return !IGrIdExists(DDI_ID_GEOSET, id); });
    return s_live + (u32)s_geosetIds.size();
}
