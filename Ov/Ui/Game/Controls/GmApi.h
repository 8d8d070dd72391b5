// The in-game interface's entry points that the UI shell calls.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// The game camera's field of view, in degrees (preference CameraFov).
void GmSetCameraFov(float degrees);
// The game camera's rotation speed, 1 the normal (preference
// CameraRotationSpeed / 100); kept above 0.
void GmSetCameraRotateSpeed(float speed);
