// The login screen's mapped value preference, as the UI hands it out; the
// table is the preferences' own. The stand-in and the tests' fake of the UI
// shell share it.
#include "Ov/Ui/Account/UiAccount.h"

#include "Base/Os/OsErr.h"
#include "Ov/Pref/Pref.h"

void ActFrLoginPrefRange(u32 pref, const PrefMapping** table, u32* count) {
    ASSERT(table && count);
    *table = nullptr;
    *count = 0;
    if (pref == PREF_VALUE_LAST_LOGIN_METHOD)
        PrefGetValueMapping(pref, table, count);
}
