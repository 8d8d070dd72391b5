// The OpenAL output device (device choice SND_DEVICE_OPENAL), over OpenAL
// Soft with EFX room acoustics.
#pragma once

#include "Engine/Sound/SndDevice.h"

// The one device object; Initialize opens the default OpenAL device.
CSoundDevice* SndGetOpenALDevice();
