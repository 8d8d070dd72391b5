// The OpenAL device's loopback output, rendered on demand in place of the
// default device: for tools that capture the mix into a file, and for tests.
#pragma once

#include "Base/Rtl/RtlTypes.h"

constexpr u32 OPENAL_LOOPBACK_RATE = 44100;

// Takes effect at the next Initialize: stereo float32 at 44,100 Hz, HRTF and
// the output limiter off.
void OpenALSetLoopback(bool on);
// Mixes frames stereo frames (2 floats each) of the loopback device's output.
void OpenALRender(float* out, u32 frames);
