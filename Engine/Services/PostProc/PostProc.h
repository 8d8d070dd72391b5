// The post-processing of the rendered scene as other modules start and stop it.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Effect bits of the requested, supported and enabled masks.
enum : u32 {
    POST_PROC_BLOOM = 0x01,
    POST_PROC_BLOOM_HD = 0x02,
    POST_PROC_ZOOM_BLUR = 0x08,
    POST_PROC_TINT = 0x10,
    POST_PROC_FXAA = 0x20,
    POST_PROC_SSAO = 0x40,
};

// Starts it with the requested effects that the device supports; it may be
// started again after a shutdown.
void PostProcInit(u32 requestedEffects);
// Releases its passes and forgets its settings; nothing when not started.
void PostProcShutdown();
// Whether it runs: started and not shut down since.
bool PostProcIsEnabled();
