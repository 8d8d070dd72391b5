// The agent views' preferences: the shadow quality, which the shadows keep,
// and the players' body resolution.
#include "Private/AvPrefs.h"

#include "AvShadow.h"
#include "AvState.h"

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"

namespace {
struct PrefsState {
    u32 playerResolution{};
};

PrefsState& PrefsPart()
{
    return AvStateGet<PrefsState>(AV_PART_PREFS);
}
}

u32 AvPrefsGet(u32 pref)
{
    switch (pref) {
    case AV_PREFS_SHADOW_QUALITY:
        return AvShadowGetQuality();
    case AV_PREFS_PLAYER_RESOLUTION:
        return PrefsPart().playerResolution;
    default:
        ErrFatalf("No valid case for switch variable 'pref'");
    }
}

void AvPrefsSet(u32 pref, u32 value)
{
    switch (pref) {
    case AV_PREFS_SHADOW_QUALITY:
        // The level may come from a settings file: a stray one is kept out.
        if (value > AV_SHADOW_QUALITY_MAX) {
            LogMsgA(LOG_ERROR, "AvPrefsSet: shadow quality %u is past %u; ignored", value, AV_SHADOW_QUALITY_MAX);
            return;
        }
        AvShadowSetQuality(value);
        break;
    case AV_PREFS_PLAYER_RESOLUTION:
        PrefsPart().playerResolution = value ? 1 : 0;
        break;
    default:
        ErrFatalf("No valid case for switch variable 'pref'");
    }
}

void AvPrefsReset()
{
    AvShadowSetQuality(0);
    PrefsPart().playerResolution = 0;
}
