// The agent views' one preference, the shadow quality, which the shadows keep.
#include "Private/AvPrefs.h"

#include "AvShadow.h"

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"

u32 AvPrefsGet(u32 pref)
{
    switch (pref) {
    case AV_PREFS_SHADOW_QUALITY:
        return AvShadowGetQuality();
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
    default:
        ErrFatalf("No valid case for switch variable 'pref'");
    }
}

void AvPrefsReset()
{
    AvShadowSetQuality(0);
}
