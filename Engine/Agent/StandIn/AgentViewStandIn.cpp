// Stand-in for the agent views until they are built: there are no views to
// draw; the shadow quality is kept for the views to come.
#include "Engine/Agent/Agent.h"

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
