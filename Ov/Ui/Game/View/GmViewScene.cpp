// The game view's 3D scene: the map, the agent views and the
// post-processing, from the camera the frame update placed.
#include "Engine/Frame/Frame.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Map/Map.h"
#include "Engine/Model/Model.h"
#include "Engine/Services/PostProc/PostProc.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Ui/Game/View/Private/GmViewLocal.h"

namespace {

// Scene list 0 holds the map's models, which the map owns; list 1 the agent
// views', each with a reference of ours.
enum : u32 {
    SCENE_MAP = 0,
    SCENE_AGENTS = 1,
};
float s_sceneTime;
TGrowArray<HGrModel> s_draw;

bool SceneShown(const GmViewState& view) {
    if (view.flags & GM_VIEW_FLAG_SCENE_HELD)
        return false;
    if ((view.flags & GM_VIEW_FLAG_WORLD_MAP) && view.frame &&
        FrameIsShown(FrameGetChild(view.frame, GM_WINDOW_WORLD_MAP)))
        return false;
    return view.fov != 0.0f && MapIsCreated();
}

}  // namespace

void GmViewSceneClear() {
    GmViewState& view = GmViewGetState();
    for (HGrModel model : view.scene[SCENE_AGENTS])
        HandleClose(model);
    view.scene[SCENE_AGENTS].SetCount(0);
    view.scene[SCENE_MAP].SetCount(0);
    s_draw.SetCount(0);
}

void GmViewOnPrepare(const FrameMsgPrepare& prepare) {
    GmViewState& view = GmViewGetState();
    ModelFrameUpdate(prepare.renderElapsed);
    view.sceneElapsed += prepare.renderElapsed;
}

void GmViewOnRender(const FrameMsgRender3d&) {
    GmViewState& view = GmViewGetState();
    if (!SceneShown(view))
        return;
    const float elapsed = view.sceneElapsed;
    view.sceneElapsed = 0;
    s_sceneTime += elapsed;
    Vec3 forward = {1, 0, 0};
    MapUpdate(elapsed, &view.camPos, &view.camTarget, &GM_VIEW_SCENE_UP, &forward);
    ModelViewSet(&view.camPos, &forward);
    AvRender(elapsed, &view.scene[SCENE_AGENTS], nullptr, nullptr);
    GmViewCursorStep();
    MapRenderReflection(s_sceneTime, view.scene[SCENE_AGENTS].Count(), view.scene[SCENE_AGENTS].Ptr());
    // The reflection pass moved the view; the scene's own is set again.
    GrTransIdentity(GR_TRANS_VIEW);
    GrTransLookAt(GR_TRANS_VIEW, &view.camPos, &view.camTarget, &GM_VIEW_SCENE_UP);
    ModelViewSet(&view.camPos, &forward);
    u32 clear = 1;
    u32 clearColor = 0xFF000000;
    MapRender(s_sceneTime, &view.scene[SCENE_MAP], &view.scene[SCENE_AGENTS], &clear, &clearColor);
    s_draw.Append(view.scene[SCENE_MAP].Ptr(), view.scene[SCENE_MAP].Count());
    s_draw.Append(view.scene[SCENE_AGENTS].Ptr(), view.scene[SCENE_AGENTS].Count());
    PostProcUpdate(elapsed);
    PostProcRender(&s_draw, nullptr, true, &clearColor);
    GmViewSceneClear();
}
