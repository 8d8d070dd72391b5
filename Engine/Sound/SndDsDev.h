// The DirectSound sound device (device choices 0 and 2), over DirectSound 8
// (Platform/DirectSound) with EAX room acoustics. Its start fails where
// DirectSound is not available, and the sound system then takes another
// device.
#pragma once

#include "Engine/Sound/Device/SndDevice.h"
#include "Engine/Sound/Sound.h"

// The one device object.
CSoundDevice* SndGetDsDevice();
