// The mapping tables of the mapped value preferences, as the UI hands them
// out: the login screen's own, the in-game windows' through their entry
// point; the stand-in and the tests' fake of the UI shell share them.
#include "Ov/Ui/Ui.h"

#include "Base/Os/OsErr.h"
#include "Ov/Ui/Account/UiAccount.h"
#include "Ov/Ui/Game/Controls/GmApi.h"

namespace {

const PrefMapping s_loginMethod[] = {{0, 0}, {1, 1}, {2, 2}};

}  // namespace

// The login screen's preference; its table lives with the shell's.
void ActFrLoginPrefRange(u32 pref, const PrefMapping** table, u32* count) {
    ASSERT(table && count);
    *table = nullptr;
    *count = 0;
    if (pref == PREF_VALUE_LAST_LOGIN_METHOD) {
        *table = s_loginMethod;
        *count = arrsize(s_loginMethod);
    }
}

void UiGetPrefMapping(PrefId pref, const PrefMapping** pairs, u32* count) {
    if (pref == PREF_VALUE_LAST_LOGIN_METHOD)
        ActFrLoginPrefRange(pref, pairs, count);
    else
        GmApiPrefValueRange(pref, pairs, count);
}
