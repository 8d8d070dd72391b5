// The agent views' preference. The shadows that read the quality come later;
// until then the level is kept here so that the setting survives.
#include "Private/AvPrefs.h"

#include "Base/Os/OsErr.h"

namespace {

u32 s_shadowQuality;

}  // namespace

u32 AvPrefsGet(u32 pref)
{
    switch (pref) {
    case AV_PREFS_SHADOW_QUALITY:
        return s_shadowQuality;
    default:
        ErrFatalf("No valid case for switch variable 'pref'");
    }
}

void AvPrefsSet(u32 pref, u32 value)
{
    switch (pref) {
    case AV_PREFS_SHADOW_QUALITY:
        s_shadowQuality = value;
        break;
    default:
        ErrFatalf("No valid case for switch variable 'pref'");
    }
}

void AvPrefsReset()
{
    s_shadowQuality = 0;
}
