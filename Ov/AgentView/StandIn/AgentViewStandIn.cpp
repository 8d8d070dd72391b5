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

// Cinematic mode is only remembered; with no view, a script's characters
// resolve to nothing.
namespace {

int s_cinematic;

}  // namespace

void AvCinematicBegin() {
    s_cinematic = 1;
}

void AvCinematicEnd() {
    s_cinematic = 0;
}

int AvIsCinematic() {
    return s_cinematic;
}

int AvValidate(u32) {
    return 0;
}

void AvGetPosition(float out[3], u32) {
    out[0] = out[1] = out[2] = 0;
}

float AvGetHeight(u32) {
    return 0;
}

u32 AvAnimate(u32, u32, u32, u32) {
    return 0;
}

void AvAnimateEnd(u32) {}

u32 AvSequencePlay(u32, u32, u32) {
    return 0;
}

u32 AvSequenceStop(u32, u32) {
    return 0;
}

u32 AvSequenceSetPosition(u32, u32, float) {
    return 0;
}

void AvAttachLipSync(u32, HandleRec*) {}

void AvDetachLipSync(u32) {}

void AvSetEquipHidden(u32, u32) {}

u32 AvFadeTo(u32, float, u32) {
    return 0;
}
