// The model view stack, the per-instance detail level and submodel hiding,
// and the stop of an instance's emitters.
#include "Engine/Model/Private/MdlView.h"

#include <cmath>
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Engine/Gr/GrEffect.h"
#include "Engine/Model/Private/MdlAnim.h"
#include "Engine/Model/Private/MdlImpostor.h"
#include "Engine/Model/Private/MdlInstance.h"
#include "Engine/Model/Private/MdlShared.h"
#include "Engine/Model/Private/MdlTex.h"

namespace {

// Keeps a stack of views and uses the top one to decide how each model is shown. ModelViewSet
// stores the camera and derives the rows that turn billboards toward it; a push copies the top
// entry, so a pop brings the earlier view back. Each update measures the distance to the top
// camera, switches geosets when the detail level changes, and hides or restores clouds and
// geosets. The level and the hidden states live in the instance's flagsB, which lets later updates
// see what was already applied. Stopping an instance sets a flag that the next update reads to
// hide its geosets.
constexpr u32 MODEL_VIEW_ABUSE = 10;

// The billboard rows follow the full view direction, while the upright rows turn about the
// vertical axis only.
struct ModelView {
    Vec3 camera;
    float billboard[3][4];
    float upright[3][4];
};

// Entry 0 exists from the start; only the top entry is read.
ModelView s_modelView[MODEL_VIEW_ABUSE - 1] = {};
u32 s_viewCount = 1;
// Until a view gives a direction there is nothing to face: billboard bones
// keep their own rotation rather than collapse onto zero rows.
bool s_billboardsSet = false;

constexpr u32 UPDATE_NO_DETAIL = 0x2;
constexpr u32 UPDATE_HIDE_CLOUDS = 0x4;
constexpr u32 UPDATE_HIDE_GEOSETS = 0x10;
constexpr u32 GEOSET_FAR_HIDDEN = 0x1;
// Both limits are squared, as is the distance they are compared with. At a model size of 72 they
// stand for distances of 500 and 1250; a model of size 288 reaches them at 1000 and 2500.
constexpr float LEVEL1_METRIC = 500.0f * 500.0f;
constexpr float LEVEL2_METRIC = 1250.0f * 1250.0f;

ModelView& Top() {
    return s_modelView[s_viewCount - 1];
}

// The levels are single bits, 1, 2 and 4, from near to far, so they can be stored and tested as
// flags.
u32 DistanceLevel(const CModel* model) {
    if (MdlAnimFullLod() || (model->flagsA & MODEL_INST_FLAG_FULL_LOD))
        return 1;
    const Vec3& k = Top().camera;
    const float dx = model->position.x - k.x, dy = model->position.y - k.y, dz = model->position.z - k.z;
    const float d2 = dx * dx + dy * dy + dz * dz;
    const MdlCylinder& c = model->m_skel->m_data.cylinders[0];
    // The larger of height and diameter, so flat, wide models count as big as tall ones.
    const float size = std::fmax(c.top - c.bottom, 2.0f * c.radius);
    const float metric = d2 * 72.0f / size;
    return metric < LEVEL1_METRIC ? 1 : metric < LEVEL2_METRIC ? 2 : 4;
}

// The far level leaves out the geosets the file marks so.
bool FarHidden(const MdlGeoset& set, u32 level) {
    return level == 4 && (set.flags & GEOSET_FAR_HIDDEN);
}

void SwitchLevel(CModel* model, u32 level) {
    const MdlGeometryData& g = model->m_geom->m_data;
    // Levels 1, 2 and 4 select columns 0, 1 and 2 of the geoset table.
    const u32 column = level == 1 ? 0 : level == 2 ? 1 : 2;
    if (model->m_grModel && g.geosetCount && model->m_geom->m_lodGeosets) {
        for (u32 i = 0; i < g.geosetCount; ++i)
            if (g.geosets[i].flags & GEOSET_FAR_HIDDEN)
                GrModelSetSubmodelVisible(model->m_grModel, i, level != 4);
        TArray<HGrGeoset> sets;
        sets.SetCountExact(g.geosetCount);
        for (u32 i = 0; i < g.geosetCount; ++i)
            sets[i] = model->m_geom->m_lodGeosets[i][column];
        GrModelSetGeosets(model->m_grModel, g.geosetCount, sets.Ptr());
    }
    model->flagsA |= MODEL_INST_FLAG_CHANGED;
    model->flagsB = (model->flagsB & ~MODEL_INST_B_LOD_MASK) | level;
}

void ShowClouds(CModel* model, bool on) {
    const MdlGeometryData& g = model->m_geom->m_data;
    if (model->m_grModel)
        for (u32 k = 0; k < g.cloudCount; ++k)
            GrModelSetSubmodelVisible(model->m_grModel, g.geosetCount + k, on);
}

void ShowGeosets(CModel* model, bool on) {
    const MdlGeometryData& g = model->m_geom->m_data;
    if (!model->m_grModel)
        return;
    // The stored level keeps geosets left out at the far level hidden when the others are shown
    // again.
    const u32 level = model->flagsB & MODEL_INST_B_LOD_MASK;
    for (u32 i = 0; i < g.geosetCount; ++i)
        GrModelSetSubmodelVisible(model->m_grModel, i, on && !FarHidden(g.geosets[i], level));
}

// Hidden while asked for; shown again by the first update that does not ask.
void Hide(CModel* model, bool hide, u32 hiddenBit, void (*show)(CModel*, bool)) {
    // The bit records that this code did the hiding, so a model that was never hidden is not
    // touched.
    if (hide) {
        show(model, false);
        model->flagsB |= hiddenBit;
    } else if (model->flagsB & hiddenBit) {
        show(model, true);
        model->flagsB &= ~hiddenBit;
    }
}

}  // namespace

// The camera is always stored, but the rows change only if the direction has a horizontal part;
// otherwise the earlier rows stay.
void ModelViewSet(const Vec3* camera, const Vec3* direction) {
    ASSERTMSG(camera && direction, "view");
    ModelView& view = Top();
    view.camera = *camera;
    const Vec3 c = {-direction->x, -direction->y, -direction->z};
    if (c.x == 0 && c.y == 0)
        return;  // straight up or down: no horizontal facing to derive
    // Direction (1, 0, 0) gives c = (-1, 0, 0), nx = 0 and ny = 1. For such a level view the full
    // and the upright rows come out the same.
    const float h = std::sqrt(c.x * c.x + c.y * c.y);
    const float nx = c.y / h, ny = -c.x / h;
    const float l = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
    const float sx = c.x / l, sy = c.y / l, sz = c.z / l;
    // The columns are a horizontal side vector, the unit vector back toward the viewer, and the
    // cross product of the two, so they are perpendicular and of length one.
    const float full[3][4] = {{nx, sx, sz * ny, 0}, {ny, sy, -nx * sz, 0}, {0, sz, nx * sy - ny * sx, 0}};
    const float upright[3][4] = {{nx, -ny, 0, 0}, {ny, nx, 0, 0}, {0, 0, 1, 0}};
    std::memcpy(view.billboard, full, sizeof full);
    std::memcpy(view.upright, upright, sizeof upright);
    // A pushed copy inherits these, so the flag is for the whole stack.
    s_billboardsSet = true;
}

void ModelViewPush() {
    // The array has nine entries, so a push is allowed up to a count of 8.
    ASSERTMSG(s_viewCount + 1 < MODEL_VIEW_ABUSE, "s_modelView.Count()<MODEL_VIEW_ABUSE");
    s_modelView[s_viewCount] = s_modelView[s_viewCount - 1];
    ++s_viewCount;
}

void ModelViewPop() {
    // The first entry is never popped, which keeps Top valid.
    ASSERTMSG(s_viewCount > 1, "s_modelView.Count()");
    --s_viewCount;
}

const Vec3& MdlViewCamera() {
    return Top().camera;
}

u32 MdlViewDepth() {
    return s_viewCount;
}

// On false the rows are left untouched, so a caller can fill in its own default beforehand.
bool MdlViewBillboard(bool upright, float rows[3][4]) {
    if (!s_billboardsSet)
        return false;
    std::memcpy(rows, upright ? Top().upright : Top().billboard, sizeof(float[3][4]));
    return true;
}

void MdlViewChooseDetail(CModel* model, u32 flags) {
    if (!(model->flagsA & MODEL_INST_FLAG_LOADED) || !model->m_geom || !model->m_skel)
        return;
    if (!(flags & UPDATE_NO_DETAIL)) {
        const u32 level = DistanceLevel(model);
        // The level is one bit, so this is true only when the stored level differs.
        if (!(model->flagsB & level))
            SwitchLevel(model, level);
    }
    // A stopping instance hides its geosets whatever the caller asked for. This follows the level
    // choice because ShowGeosets reads the stored level.
    if (model->flagsA & MODEL_INST_FLAG_STOPPING)
        flags |= UPDATE_HIDE_GEOSETS;
    Hide(model, (flags & UPDATE_HIDE_CLOUDS) != 0, MODEL_INST_B_EMITTERS_HIDDEN, &ShowClouds);
    Hide(model, (flags & UPDATE_HIDE_GEOSETS) != 0, MODEL_INST_B_GEOSETS_HIDDEN, &ShowGeosets);
}

// Returns 1 when the quad stands in for the model and 0 when the model itself is still wanted. A
// null queue asks only for the decision, though the impostor is updated all the same.
u32 MdlViewImpostorDecision(CModel* model, TGrowArray<HGrModel>* queue, u32 flags) {
    const Vec3& k = Top().camera;
    float dir[2] = {model->position.x - k.x, model->position.y - k.y};
    const float n = dir[0] * dir[0] + dir[1] * dir[1];
    // With the camera straight above or below, the direction stays zero instead of being divided
    // by zero.
    if (n > 0) {
        const float r = MathFastRecipSqrt(n);
        dir[0] *= r;
        dir[1] *= r;
    }
    u32 considered = 0;
    const u32 drawQuad = MdlImpostorUpdate(model->impostor, &k, model->impostorDistanceSq, MdlGetModelTime(), flags,
                                           &considered);
    const i32 fade = MdlImpostorGetFade(model->impostor);
    // The impostor has no part in the picture, so an opacity changed by an earlier fade is put
    // back to its target.
    if (considered && fade == 0) {
        if (model->opacity != model->targetOpacity)
            MdlSetCurrentOpacity(model, model->targetOpacity);
        return 0;
    }
    if (!drawQuad || !((model->flagsB & MODEL_INST_B_READY) || MdlInstanceMaterialsLoaded(model)))
        return 0;
    if (!queue)
        return 1;
    HGrModel quad = MdlImpostorGetModel(model->impostor);
    ASSERTMSG(quad, "impostor");
    queue->Add(quad);
    // Before any view gives a direction the quad keeps the world's axes.
    float rows[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    MdlViewBillboard(false, rows);
    MdlImpostorSetTransform(model->impostor, rows, dir, model->scale);
    if (flags & MDL_IMPOSTOR_UPDATE_QUAD_ONLY)
        return 1;
    u32 modelAlpha = 0;
    // The target opacity is shared out between quad and model. If the model still has a share, the
    // quad is already queued and 0 is returned as well, so both take part in the fade.
    if (MdlImpostorSetAlpha(model->impostor, (float)model->targetOpacity, &modelAlpha))
        return 1;
    MdlSetCurrentOpacity(model, modelAlpha);
    return 0;
}

// Returns the longest life left among the instance's clouds and, by recursion, those of its
// attached children: 1.5 here and 4 in a child give 4. With no clouds it is 0.
float MdlViewStopEmitting(CModel* model, bool stop) {
    if (stop)
        model->flagsA |= MODEL_INST_FLAG_STOPPING;
    float life = 0;
    for (const MdlCloudSlot& slot : model->clouds) {
        if (!slot.cloud)
            continue;
        // Only a stop ends the emitters; without it the life is only read.
        const float left = stop ? GrCloudStop(slot.cloud) : GrCloudGetLife(slot.cloud);
        life = std::fmax(life, left);
    }
    for (MdlActionPointState& ap : model->m_actionPoints) {
        if (!ap.children)
            continue;
        for (CModel* child : *ap.children)
            life = std::fmax(life, MdlViewStopEmitting(child, stop));
    }
    return life;
}

float ModelStopEmitting(HModel model, bool stop) {
    return MdlViewStopEmitting(MdlGetModel(model), stop);
}
