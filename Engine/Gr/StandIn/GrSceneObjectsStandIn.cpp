// Stand-in for the scene's models built from objects (text models): they
// hold their references to the real geometry sets, and their handles hold
// them, until closed; nothing is drawn.
#include <atomic>

#include "Engine/Gr/Private/GrGeoset.h"
#include "Engine/Gr/Private/GrMaterial.h"
#include "Engine/Gr/Private/GrSceneInt.h"

class CIGrModel {
public:
    std::atomic<u32> m_refs{1};
    TGrowArray<CIGrGeoset*> m_geosets;
    TGrowArray<CIGrMaterial*> m_materials;
};

namespace {

// The object behind the handle: one model reference.
struct ModelHandle : CHandleObject {
    CIGrModel* model;
    ~ModelHandle() override { IGrModelRelease(model); }
};

}  // namespace

CIGrModel* IGrModelCreate(u32 count, CIGrGeoset* const geosets[], CIGrMaterial* const materials[], const void*,
                          const void*) {
    auto* model = new CIGrModel;
    for (u32 i = 0; i < count; ++i) {
        IGrObjectAddRef(geosets[i]);
        model->m_geosets.Add(geosets[i]);
        IGrMaterialAddRef(materials[i]);
        model->m_materials.Add(materials[i]);
    }
    return model;
}

void IGrModelRelease(CIGrModel* model) {
    if (!model || --model->m_refs)
        return;
    for (u32 i = 0; i < model->m_geosets.Count(); ++i) {
        IGrGeosetRelease(model->m_geosets[i]);
        IGrMaterialRelease(model->m_materials[i]);
    }
    delete model;
}

HGrModel IGrModelMakeHandle(CIGrModel* model) {
    auto* object = new ModelHandle;
    ++model->m_refs;
    object->model = model;
    return HandleCreate(object, "HGrModel", GR_KEY_MODEL, nullptr, nullptr);
}

void IGrModelSetLayer(CIGrModel*, u32 layer) {
    ASSERT(layer < 32);
}

void IGrModelResetTransform(CIGrModel*, u32 index) {
    ASSERTMSG(index < 1, "index < m_worldToCombined.Count()");
}
