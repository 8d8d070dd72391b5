// The agent views' preferences: the shadow quality (0..4) and whether all
// players' bodies take full resolution.
#pragma once

#include "Base/Rtl/RtlTypes.h"

enum : u32 {
    AV_PREFS_SHADOW_QUALITY = 0,
    // Every player's body at full texture resolution.
    AV_PREFS_PLAYER_RESOLUTION = 1,
};
u32 AvPrefsGet(u32 pref);
void AvPrefsSet(u32 pref, u32 value);
// Back to the start-up value.
void AvPrefsReset();
