// Recording fake of the post-processing (Engine/Services/PostProc/PostProc.h):
// its calls go to FakeCalls ("PostProcInit 0x1d", "PostProcShutdown").
#pragma once

#include "Engine/Services/PostProc/PostProc.h"
#include "Fakes/FakeCalls.h"
// PostProcIsEnabled: an init since the last shutdown; tests start it over
// with FakePostProcReset.
void FakePostProcReset();
