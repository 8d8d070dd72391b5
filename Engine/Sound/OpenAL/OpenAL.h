// The OpenAL output device (device choice SND_DEVICE_OPENAL), over OpenAL
// Soft with EFX room acoustics.
#pragma once

#include "Engine/Sound/Device/SndDevice.h"

// The one device object; Initialize opens the default OpenAL device.
CSoundDevice* SndGetOpenALDevice();
// The sound core reaches the device through its registry row,
// g_openALDeviceOps (Device/SndDevice.h); its tests and benchmark call it here.
