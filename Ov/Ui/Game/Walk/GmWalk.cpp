// Skeleton: walking is not built yet.
#include "Ov/Ui/Game/Walk/GmWalk.h"

void GmWalkSetPlayer(u32) {}
void GmWalkClear() {}
void GmWalkKeyDown(u32, u32* handled) {
    *handled = 0;
}
void GmWalkKeyUp(u32, u32* handled) {
    *handled = 0;
}
void GmWalkRegisterKeys(FrameId) {}
void GmWalkUpdate(float) {}
void GmWalkSetStick(const Vec2&) {}
void GmWalkSetDoubleTap(u32) {}
void GmWalkMouseDownAt(const Vec2&) {}
void GmWalkMouseDown() {}
void GmWalkMouseMove(const Vec2&) {}
void GmWalkMouseButtons(u32, u32) {}
void GmWalkMouseUp() {}
void GmWalkStopKeys() {}
void GmWalkStopAutoRun() {}
void GmWalkMoveToPoint(const MapPoint&) {}
void GmWalkGoToScreenPoint(const Vec2&) {}
void GmWalkGoToMapPoint(u32) {}
