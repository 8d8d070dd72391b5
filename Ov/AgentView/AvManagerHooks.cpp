// The manager's calls into the view modules that have not landed yet: weak
// definitions that do nothing, so that the library links before them. Each
// module's own definition takes the place of its entry here.
#include "AvCharStatus.h"
#include "AvManager.h"

#define AV_WEAK __attribute__((weak))

AV_WEAK void SelectForgetAgent(u32, int) {}

AV_WEAK void SelectSaveTargets(int) {}

AV_WEAK void AvItemRefreshOwnership(CAvAgent*) {}

AV_WEAK void AvMannequinCollectModels(const float*, float, TGrowArray<HGrModel>*) {}

// The body's links and weapons (AvCharBody.cpp).
AV_WEAK u32 AvCharAttachLink(CAvChar*, u32, u32, u32, float, u32) { return 0; }

AV_WEAK void AvCharRemoveLink(CAvChar*, u32, u32) {}

AV_WEAK void AvCharRemoveLinksExcept(CAvChar*, bool, u32) {}

AV_WEAK void AvCharSetWeapons(CAvChar*, u32, u32) {}

AV_WEAK void AvCharEquip(CAvChar*, u32, u32) {}

AV_WEAK void AvCharShowWeaponCodes(CAvChar*) {}

AV_WEAK void AvCharShowOffhandCode(CAvChar*) {}
