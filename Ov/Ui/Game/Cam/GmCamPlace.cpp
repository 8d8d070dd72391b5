// Skeleton: the placement is not built yet.
#include "GmCamLocal.h"

void CCamController::Rotate(GmCamState*, u32, const Vec2&) {}
void CCamController::Zoom(GmCamState*, float) {}
void GmCamPlace(GmCamState*, float, float, const Vec3&, const Vec2&, float) {}
void GmCamRotateYaw(GmCamState*, float, bool) {}
void GmCamRotatePitch(GmCamState*, float, bool) {}
void GmCamFaceDirection(GmCamState*, const Vec2&) {}
void GmCamChangeDistance(GmCamState*, float, bool) {}
void GmCamUnwrapYaw(GmCamState*) {}
float GmCamPitchFromDistance(const GmCamState&, float) {
    return 0;
}
float GmCamTerrainPitch(GmCamState*, const Vec2&, float pitch, float, const Vec3&) {
    return pitch;
}
Vec3 GmCamGroundSweep(const Vec3& eye, float) {
    return eye;
}
float GmCamAngleEase(float a, float, float, float) {
    return a;
}
void GmCamResetState(GmCamState*, float) {}
