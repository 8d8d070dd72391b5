// Recording fake of the in-game interface's entry points
// (Ov/Ui/Game/Controls/GmApi.h): its calls go to FakeCalls
// ("GmSetCameraFov 75", "GmSetCameraRotateSpeed 1.5", "GmApiSkillIconCacheAddRef").
#pragma once

#include "Fakes/FakeCalls.h"
#include "Ov/Ui/Game/Controls/GmApi.h"
