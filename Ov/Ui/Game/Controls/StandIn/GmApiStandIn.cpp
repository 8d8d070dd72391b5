// Stand-in for the in-game interface until it is built: there is no game
// camera to set, and no skill icons are cached.
#include "Ov/Ui/Game/Controls/GmApi.h"

void GmSetCameraFov(float) {}

void GmSetCameraRotateSpeed(float) {}

void GmApiSkillIconCacheAddRef() {}
void GmApiSkillIconCacheRelease() {}
void GmApiSkillIconCacheFlush() {}
void GmApiOnUiMessage(u32, u32) {}
