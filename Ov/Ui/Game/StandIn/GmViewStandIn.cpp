// Stand-in for the in-game view until it is built: an empty screen over the
// map, a context that holds nothing, a camera that keeps its settings and no
// inventories.
#include <algorithm>

#include "Ov/Ui/Game/Gm.h"

namespace {

constexpr float PI = 3.1415927f;
constexpr float ROTATION_SPEED_MIN = 0.001f;

float s_cameraFov = PI / 2;
float s_cameraRotationSpeed = 1;

}  // namespace

int GmViewProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return FrameDefProc(hdr, msg, out);
}

void GmContextCreate() {}
void GmContextDestroy() {}
void GmContextReset() {}

void GmCamSetFov(float degrees) {
    s_cameraFov = degrees * PI / 180;
}

void GmCamSetRotationSpeed(float speed) {
    s_cameraRotationSpeed = std::max(speed, ROTATION_SPEED_MIN);
}

u32 GmItemGetAgentInventory(u32) {
    return 0;
}

const UiScreenRow g_gmViewScreenRow = {UI_SCREEN_VERSION, "GameView", UiScreenCreateFrame<GmViewProc>, nullptr, nullptr,
                                       nullptr};
