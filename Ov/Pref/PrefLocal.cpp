// The local preference file: a profile in the game archive (file id 3) with
// one section "Prefs" of the local flags, enumeration indexes, values and
// strings, beside the sections of other modules.
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Services/SvcProfile.h"
#include "Ov/Param/Param.h"
#include "PrefInt.h"

namespace {

// Moves the local preferences between the current values and a profile file. Loading and saving
// walk the same rows by kind, and both use the stored forms: indexes for enumerations and codes
// for mapped values. Loading passes 0 for the dirty mark, so reading the file never schedules
// writing it. It expects the defaults to be in place already, since they stand wherever the file
// gives nothing usable.
constexpr const wchar* SECTION = u"Prefs";
static_assert(PREF_LOCAL_FILE_ID == FILE_ID_LOCAL_PROFILE);

}  // namespace

void PrefDataLoadLocal() {
    // With this parameter the file is not read at all and the defaults set by PrefInitialize stay.
    if (ParamGetFlag(PARAM_FLAG_PREFRESETLOCAL))
        return;
    wchar path[FILE_ID_PATH_CHARS];
    FileIdToPath(PREF_LOCAL_FILE_ID, path);
    HProfile profile = ProfileCreate();
    // Without a readable file the defaults stay too; the profile is closed on this path as well.
    if (!ProfileAddFile(profile, path)) {
        HandleClose(profile);
        return;
    }
    PrefFlagInfo flag;
    // The current value is passed as the fallback, so a missing key leaves the preference as it
    // is.
    for (PrefId pref = 0; PrConstNextFlag(PREF_LOCATION_LOCAL, &pref, &flag); ++pref)
        IPrefSetFlag(pref, ProfileGetUint(profile, SECTION, flag.name, PrefGetFlag(pref), 0), 0);
    PrefEnumInfo enumeration;
    for (PrefId pref = 0; PrConstNextEnum(PREF_LOCATION_LOCAL, &pref, &enumeration); ++pref) {
        const u32 index = ProfileGetUint(profile, SECTION, enumeration.name, PrefGetEnumIndex(pref), 0);
        // Checked here because IPrefSetEnumIndex asserts the range. With a tableCount of 3, index
        // 2 is taken, while 3 is logged and the current index kept.
        if (index < enumeration.tableCount)
            IPrefSetEnumIndex(pref, index, 0);
        else
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Pref: index %u of enumeration %u out of range, ignored",
                             index, pref);
    }
    PrefValueInfo value;
    // The number may be a mapped code; IPrefSetValueStored translates it, or clamps a plain value.
    for (PrefId pref = 0; PrConstNextValue(PREF_LOCATION_LOCAL, &pref, &value); ++pref)
        IPrefSetValueStored(pref, ProfileGetUint(profile, SECTION, value.name, PrefGetValueStored(pref), 0), 0);
    PrefStringInfo string;
    for (PrefId pref = 0; PrConstNextString(PREF_LOCATION_LOCAL, &pref, &string); ++pref)
        IPrefSetString(pref, ProfileGetString(profile, SECTION, string.name, PrefGetString(pref), 0), 0);
    HandleClose(profile);
}

bool PrefDataSaveLocal() {
    wchar path[FILE_ID_PATH_CHARS];
    FileIdToPath(PREF_LOCAL_FILE_ID, path);
    // Other sections of the file (the file servers' port) are kept.
    HProfile profile = ProfileCreate();
    // The result is not needed: if the file can't be read, the profile just starts with this
    // section alone.
    ProfileAddFile(profile, path);
    PrefFlagInfo flag;
    // Flags may hold any nonzero number in memory; the file gets 1 or 0.
    for (PrefId pref = 0; PrConstNextFlag(PREF_LOCATION_LOCAL, &pref, &flag); ++pref)
        ProfileSetUint(profile, SECTION, flag.name, PrefGetFlag(pref) ? 1 : 0, 0);
    PrefEnumInfo enumeration;
    for (PrefId pref = 0; PrConstNextEnum(PREF_LOCATION_LOCAL, &pref, &enumeration); ++pref)
        ProfileSetUint(profile, SECTION, enumeration.name, PrefGetEnumIndex(pref), 0);
    PrefValueInfo value;
    // Writes the code and not the client value, which is what the load above expects.
    for (PrefId pref = 0; PrConstNextValue(PREF_LOCATION_LOCAL, &pref, &value); ++pref)
        ProfileSetUint(profile, SECTION, value.name, PrefGetValueStored(pref), 0);
    PrefStringInfo string;
    for (PrefId pref = 0; PrConstNextString(PREF_LOCATION_LOCAL, &pref, &string); ++pref)
        ProfileSetString(profile, SECTION, string.name, PrefGetString(pref), 0);
    // Flush clears the dirty mark only when this is true, so a failed write remains marked.
    const bool saved = ProfileSave(profile, path);
    if (!saved)
        LogMsgA(LOG_ERROR, "Failed to write preferences file to archive.");
    HandleClose(profile);
    return saved;
}
