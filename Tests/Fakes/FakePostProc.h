// Recording fake of the post-processing (Engine/Services/PostProc/PostProc.h):
// its calls go to FakeCalls ("PostProcInit 0x1d", "PostProcShutdown").
#pragma once

#include "Engine/Services/PostProc/PostProc.h"
#include "Fakes/FakeCalls.h"
// PostProcIsInitialized: an init since the last shutdown; tests start it over
// with FakePostProcReset.
void FakePostProcReset();

// The scene calls go to FakeCalls too ("PostProcSetBloom 0.5 1", "PostProcRender
// <scene count> <overlay count> 0xff111523", or "... depth" when only the depth
// is cleared, ...); PostProcUpdate and
// PostProcGetSurface are kept here, not logged.
struct FakePostProc {
    HGrTexture surfaces[9] = {};  // what PostProcGetSurface answers
    float updated = 0;            // the seconds PostProcUpdate was given in all
    u32 renders = 0;
};
FakePostProc& FakePostProcGet();
