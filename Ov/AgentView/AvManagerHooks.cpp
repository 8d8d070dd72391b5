// The manager's calls into the view modules that have not landed yet: weak
// definitions that do nothing, so that the library links before them. Each
// module's own definition takes the place of its entry here.
#include "AvCharEmote.h"
#include "AvCharVoice.h"
#include "AvFrameHooks.h"
#include "AvManager.h"

#define AV_WEAK __attribute__((weak))

AV_WEAK void AvFootprintAdd(const MapPoint*, const float*, const float*, float, u32) {}

// The frame's, start-up's and shutdown's calls (AvFrameHooks.h).
AV_WEAK void AvFootprintInit() {}

AV_WEAK void AvFootprintRender(TGrowArray<HGrModel>*) {}

AV_WEAK void AvFootprintShutdown() {}
