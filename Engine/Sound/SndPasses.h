// The decode thread's work run by the caller: for tools that render the mix
// offline on a stepped clock, and for tests.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Without a thread, the caller runs the passes on its own thread.
void SndThreadSetManual(bool manual);
// One pass over the queued tasks; the wait until the next pass in ms, or
// 0xFFFFFFFF when no task is left.
u32 SndThreadRunPass();
