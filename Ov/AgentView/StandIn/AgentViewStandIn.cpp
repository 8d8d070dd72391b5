// Stand-in for the agent views until they are built: with no agent in the
// world there are no views to create, show or select, and nothing is ever
// queued, so a call-back runs at once; the shadow quality is kept for the
// views to come.
#include "Ov/AgentView/Api/AgentView.h"

#include "Base/Os/OsErr.h"

namespace {

u32 s_shadowQuality;

}  // namespace

void AvDisable() {}

void AvEnable() {}

u32 AvGetPref(u32 pref) {
    ASSERTMSG(pref == AV_PREF_SHADOW_QUALITY, "No valid case for switch variable 'pref'");
    return s_shadowQuality;
}

void AvSetPref(u32 pref, u32 value) {
    ASSERTMSG(pref == AV_PREF_SHADOW_QUALITY, "No valid case for switch variable 'pref'");
    s_shadowQuality = value;
}

void AvResetAll() {}

void AvClearAll() {}

void AvMusicSetTrack(u32) {}

void AvCreateNpcView(u32, u32) {}

void AvCreatePlayerView(u32, u32, u32) {}

void AvDestroyView(u32) {}

void AvForgetPlayer(u32) {}

void AvCharRefreshParty(u32) {}

void AvCharRefreshPartyAll() {}

void AvSetRelation(u32, u32) {}

void AvSetViewTarget(u32) {}

void AvFocusMarker(u32) {}

u32 AvGetModeFlags(u32) {
    return 0;
}

u32 AvGetManualTarget() {
    return 0;
}

u32 AvGetTarget() {
    return 0;
}

u32 AvCharGetAllegiance(u32) {
    return 0;
}

u32 AvCharGetStateByte(u32) {
    return 0;
}

u32 AvCharGetFlags(u32) {
    return 0;
}

void AvSetTarget(u32) {}

void AvQueueCallback(AvCallback proc) {
    ASSERT(proc);
    proc();
}

void AvShow(u32, EAvShow kind, const AvValues&) {
    ASSERT(kind < AV_SHOWS);
}

// No item lies in the world without views.
void AvItemRefresh(u32) {}
void AvItemSetAssignee(u32, u32) {}
void AvItemPickUp(u32, u32) {}
void AvAgentItemEvent(u32, u32) {}
void AvCreateItemView(u32, u32) {}
u32 AvItemGetItemId(u32) {
    return 0;
}
void AvItemRelease(u32) {}

// No gadget shows.
void AvGadgetCreate(u32, u32) {}
void AvGadgetDestroy(u32) {}
void AvGadgetActivate(u32, u32) {}
void AvGadgetDeactivate(u32, u32) {}
void AvGadgetLaunch(u32) {}
void AvGadgetSetColor(u32, u32) {}
void AvGadgetSetTeam(u32, u32) {}
void AvGadgetSetUntargetable(u32, u32) {}
u32 AvGadgetGetFlags(u32) {
    return 0;
}
void AvGadgetQueueProjectile(u32, float, float, u32, float, u32, u32) {}
void AvGadgetQueueCallback(u32, AvCallback, u32) {}
