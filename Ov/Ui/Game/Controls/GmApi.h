// The in-game interface's entry points that the UI shell calls: the game
// camera's preferences and the skill icons' texture cache.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// The game camera's field of view, in degrees (preference CameraFov).
void GmSetCameraFov(float degrees);
// The game camera's rotation speed, 1 the normal (preference
// CameraRotationSpeed / 100); kept above 0.
void GmSetCameraRotateSpeed(float speed);

// The skill icons' texture cache, shared by reference; Flush drops what no
// window holds.
void GmApiSkillIconCacheAddRef();
void GmApiSkillIconCacheRelease();
void GmApiSkillIconCacheFlush();
// UI message 0x10000113 {a, b}, forwarded by the game frame.
void GmApiOnUiMessage(u32 a, u32 b);
