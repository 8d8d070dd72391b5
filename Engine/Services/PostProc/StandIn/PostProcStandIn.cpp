// Stand-in for the post-processing until it is built: the scene is drawn as
// it is rendered, over its background colour, with no effects.
#include "Engine/Services/PostProc/PostProc.h"

#include "Engine/Gr/Gr.h"

namespace {

// What was asked for, so that the options show the player's choice.
bool s_enabled;

}  // namespace

void PostProcInit(u32) {
    s_enabled = true;
}

void PostProcShutdown() {
    s_enabled = false;
}

bool PostProcIsEnabled() {
    return s_enabled;
}

void PostProcReset() {}

void PostProcSetBloom(float, u32) {}

void PostProcSetBaseTint(float, const u8*, float) {}

void PostProcUpdate(float) {}

void PostProcRender(u32 sceneCount, const HGrModel* scene, u32 overlayCount, const HGrModel* overlay, u32 argb) {
    GrDeviceClear(nullptr, GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &argb);
    if (sceneCount)
        GrDeviceRenderModels(nullptr, sceneCount, scene, 0);
    if (overlayCount)
        GrDeviceRenderModels(nullptr, overlayCount, overlay, 0);
}

HGrTexture PostProcGetSurface(u32) {
    return nullptr;
}
