// The audio kit's sound device (device choices 0 in software mode and 1),
// over the kit's flat interface (Platform/Fmod). Its start fails where the
// kit is not available, and the sound system then takes another device.
#pragma once

#include "Engine/Sound/Device/SndDevice.h"
#include "Engine/Sound/Sound.h"

// The one device object.
CSoundDevice* SndGetFmodDevice();

// Bytes of the zero buffer that streams are made from: the longest stream.
constexpr u32 SND_FMOD_STREAM_BYTES_MAX = 1411200;
