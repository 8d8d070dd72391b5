// Stand-in for the in-game interface until it is built: there is no game
// camera to set.
#include "Ov/Ui/Game/Controls/GmApi.h"

void GmSetCameraFov(float) {}

void GmSetCameraRotateSpeed(float) {}
