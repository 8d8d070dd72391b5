// The calls that the zones, the previews and the UI make beside the model
// system's own: the impostor service and the bound.
#include <cstring>

#include "Engine/Gr/GrScene.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/Private/MdlAnim.h"
#include "Engine/Model/Private/MdlImpostor.h"
#include "Engine/Model/Private/MdlModel.h"
#include "Engine/Model/Private/MdlShared.h"

void ModelImpostorsStart() {
    MdlImpostorStartup();
}

void ModelImpostorsStop() {
    MdlImpostorShutdown();
}

// Every vertex of the geometry in its resting place, carried by the
// instance's placement; nothing loaded gives the empty bound.
void ModelGetBound(HModel hModel, GrBound* bound) {
    ASSERT(bound);
    const CModel* model = MdlGetModel(hModel);
    bound->Clear();
    if (!(model->flagsA & MODEL_INST_FLAG_LOADED) || !model->m_geom)
        return;
    float rows[3][4];
    MdlAnimWorldRows(model->position, model->forward, model->up, model->scale, rows);
    const MdlGeometryData& data = model->m_geom->m_data;
    TGrowArray<Vec3> points;
    for (u32 g = 0; g < data.geosetCount; ++g) {
        const MdlGeoset& set = data.geosets[g];
        for (u32 v = 0; v < set.vertexCount; ++v) {
            float p[3];
            std::memcpy(p, set.vertices + (size_t)v * set.vertexSize, sizeof p);
            Vec3* out = points.New();
            out->x = rows[0][0] * p[0] + rows[0][1] * p[1] + rows[0][2] * p[2] + rows[0][3];
            out->y = rows[1][0] * p[0] + rows[1][1] * p[1] + rows[1][2] * p[2] + rows[1][3];
            out->z = rows[2][0] * p[0] + rows[2][1] * p[1] + rows[2][2] * p[2] + rows[2][3];
        }
    }
    bound->SetPoints(points.Count(), points.Ptr(), sizeof(Vec3));
}
