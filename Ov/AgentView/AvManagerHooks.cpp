// The manager's calls into the view modules that have not landed yet: weak
// definitions that do nothing, so that the library links before them. Each
// module's own definition takes the place of its entry here.
#include "AvCharEmote.h"
#include "AvCharVoice.h"
#include "AvManager.h"

#define AV_WEAK __attribute__((weak))

AV_WEAK void SelectForgetAgent(u32, int) {}

AV_WEAK void SelectSaveTargets(int) {}

AV_WEAK void AvItemRefreshOwnership(CAvAgent*) {}

AV_WEAK void AvMannequinCollectModels(const float*, float, TGrowArray<HGrModel>*) {}

AV_WEAK void AvItemOnPickUpAction(u32) {}
