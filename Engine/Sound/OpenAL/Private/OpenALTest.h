// The device's test seam: a loopback device rendered on demand in place of
// the default device. For the device's own tests and benchmark only.
#pragma once

#include "Base/Rtl/RtlTypes.h"

constexpr u32 OPENAL_LOOPBACK_RATE = 44100;

// Takes effect at the next Initialize: stereo float32 at 44,100 Hz, HRTF and
// the output limiter off.
void OpenALSetLoopback(bool on);
// Mixes frames stereo frames (2 floats each) of the loopback device's output.
void OpenALRender(float* out, u32 frames);
