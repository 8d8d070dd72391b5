// Skeleton: the camera record and its arbitration are not built yet.
#include "GmCamLocal.h"

u32 GmCamUpdate(float, Vec3*, Vec3*, float*) {
    return 0;
}
void GmCamGetView(Vec3* eye, Vec3* target, float* fov) {
    *eye = {1, 1, 1};
    *target = {0, 0, 0};
    *fov = GmCamDefaultFov();
}
void GmCamReset() {}
void GmCamSetAgent(u32) {}
void GmCamOnAgentRemoved(u32) {}
void GmCamSetMarker(u32) {}
void GmCamSetFocusAgent(u32) {}
void GmCamSetReverse(u32) {}
void GmCamOnBuffAdded(const GmCamBuff&) {}
void GmCamOnBuffRemoved(u32) {}
void GmCamSetMode(u32, u32) {}
u32 GmCamGetMode(u32) {
    return 0;
}
u32 GmCamGetKind() {
    return GM_CAM_KIND_FOLLOW;
}
void GmCamRestorePersistent(GmCamState*) {}
u32 GmCamFocusAgent() {
    return 0;
}
