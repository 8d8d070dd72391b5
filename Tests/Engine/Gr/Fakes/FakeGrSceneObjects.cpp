// The recording scene objects of Tests/Fakes/FakeGrSceneObjects.h; here
// because they are built on the front end's private declarations.
#include "Fakes/FakeGrSceneObjects.h"

#include <atomic>

#include "Engine/Gr/Private/GrMaterial.h"
#include "Engine/Gr/Private/GrSceneInt.h"

namespace {

u32 s_live;

}  // namespace

class CIGrGeoset {
public:
    CIGrGeoset() { ++s_live; }
    ~CIGrGeoset() { --s_live; }
    std::atomic<u32> m_refs{1};
    FakeGrGeosetData m_data;
};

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
    ~ModelHandle() override { IGrModelRelease(model); }
};

}  // namespace

CIGrGeoset* IGrGeosetCreate(u32 vertexCount, u32 fvf, const void* vertices, u32 indexCount, const u16* indices,
                            u32 flags) {
    auto* geoset = new CIGrGeoset;
    FakeGrGeosetData& data = geoset->m_data;
    data.fvf = fvf;
    data.flags = flags;
    data.vertexCount = vertexCount;
    const auto* floats = static_cast<const float*>(vertices);
    data.vertices.assign(floats, floats + vertexCount * (GrFvfGetVertexSize(fvf) / 4));
    data.indices.assign(indices, indices + indexCount);
    return geoset;
}

void IGrGeosetRelease(CIGrGeoset* geoset) {
    if (geoset && !--geoset->m_refs)
        delete geoset;
}

CIGrModel* IGrModelCreate(u32 count, CIGrGeoset* const geosets[], CIGrMaterial* const materials[], const void*,
                          const void*) {
    auto* model = new CIGrModel;
    for (u32 i = 0; i < count; ++i) {
        ++geosets[i]->m_refs;
        model->m_geosets.push_back(geosets[i]);
        model->m_data.geosets.push_back(&geosets[i]->m_data);
        IGrMaterialAddRef(materials[i]);
        model->m_data.materials.push_back(materials[i]);
    }
    return model;
}

void IGrModelRelease(CIGrModel* model) {
    if (!model || --model->m_refs)
        return;
    for (size_t i = 0; i < model->m_geosets.size(); ++i) {
        IGrGeosetRelease(model->m_geosets[i]);
        IGrMaterialRelease(model->m_data.materials[i]);
    }
    delete model;
}

HGrModel IGrModelMakeHandle(CIGrModel* model) {
    auto* object = new ModelHandle;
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
    return s_live;
}
