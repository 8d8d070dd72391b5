// The effects' own random numbers: a 15-bit generator per thread with a fixed
// start, so that a thread's sequence does not depend on what other threads
// draw and tests can replay it.
#pragma once

#include "Base/Rtl/RtlTypes.h"

constexpr u32 GR_RAND_MAX = 32767;

// 0 to GR_RAND_MAX.
u32 GrRand();
// Restarts this thread's sequence (tests; the program never reseeds).
void GrRandSeed(u32 seed);
