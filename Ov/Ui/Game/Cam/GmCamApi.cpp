// Skeleton: the camera's settings are kept; its input is not built yet.
#include <algorithm>

#include "GmCamLocal.h"

namespace {

constexpr float PI = 3.1415927f;
constexpr float ROTATION_SPEED_MIN = 0.001f;

float s_defaultFov = 75 * PI / 180;
float s_rotationSpeed = 1;

}  // namespace

void GmCamGetViewDir(Vec3* out, u32) {
    *out = {0, 0, 0};
}
void GmCamComputeEye(const Vec2&, float, Vec3* eye, Vec3* lookAt) {
    *eye = {1, 1, 1};
    *lookAt = {0, 0, 0};
}
void GmCamRotate(u32, const Vec2&) {}
void GmCamZoom(float) {}
void GmCamSetRotateInput(const Vec2&) {}
void GmCamSetStickDir(const Vec2&) {}
void GmCamSetFreeLook(u32) {}
u32 GmCamIsFreeLook() {
    return 0;
}
void GmCamSetInvertY(u32) {}
void GmCamNoteSelectClick() {}
void GmCamNoteKeyTurn() {}
void GmCamNoteActionClick() {}
void GmCamSetFov(float degrees) {
    s_defaultFov = degrees * PI / 180;
}
void GmCamSetRotationSpeed(float speed) {
    s_rotationSpeed = std::max(speed, ROTATION_SPEED_MIN);
}
float GmCamDefaultFov() {
    return s_defaultFov;
}
float GmCamRotationSpeed() {
    return s_rotationSpeed;
}
void GmCamSetJitter(float, float) {}
void GmCamShake(float, float, float) {}
void GmCamDevKeyDown(u32, u32* handled) {
    *handled = 0;
}
void GmCamDevKeyUp(u32, u32* handled) {
    *handled = 0;
}
void GmCamDevRegisterKeys(FrameId) {}
u32 GmCamDevKeys() {
    return 0;
}
float GmCamDevSpeedMultiplier() {
    return 1;
}
