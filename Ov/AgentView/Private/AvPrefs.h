// The agent views' one preference, the shadow quality (0..4).
#pragma once

#include "Base/Rtl/RtlTypes.h"

enum : u32 {
    AV_PREFS_SHADOW_QUALITY = 0,
};
u32 AvPrefsGet(u32 pref);
void AvPrefsSet(u32 pref, u32 value);
// Back to the start-up value.
void AvPrefsReset();
