// The mapping tables of the mapped value preferences, as the UI hands them
// out; the stand-in and the tests' fake of the UI shell share them.
#include "Ov/Ui/Ui.h"

#include "Base/Os/OsErr.h"
#include "Ov/Ui/Account/UiAccount.h"

namespace {

const PrefMapping s_partySort[] = {{1, 0}, {0, 1}};
const PrefMapping s_filterRarity[] = {{2, 2}, {0, 0}, {1, 1}};
const PrefMapping s_sortMethod[] = {{0, 0}, {1, 1}, {2, 2}, {3, 7}, {4, 3}, {5, 4}, {6, 5}, {7, 6}};
const PrefMapping s_viewMode[] = {{2, 2}, {0, 0}, {1, 1}};
const PrefMapping s_loginMethod[] = {{0, 0}, {1, 1}, {2, 2}};
const PrefMapping s_pregameScene[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};

template <u32 N>
void Answer(const PrefMapping (&table)[N], const PrefMapping** pairs, u32* count) {
    *pairs = table;
    *count = N;
}

}  // namespace

// The login screen's preference; its table lives with the others.
void ActFrLoginPrefRange(u32 pref, const PrefMapping** table, u32* count) {
    ASSERT(table && count);
    *table = nullptr;
    *count = 0;
    if (pref == PREF_VALUE_LAST_LOGIN_METHOD)
        Answer(s_loginMethod, table, count);
}

void UiGetPrefMapping(PrefId pref, const PrefMapping** pairs, u32* count) {
    ASSERT(pairs && count);
    *pairs = nullptr;
    *count = 0;
    switch (pref) {
        case PREF_VALUE_AUTO_TOURN_PARTY_SORT: Answer(s_partySort, pairs, count); break;
        case PREF_VALUE_SKILL_LIST_FILTER_RARITY: Answer(s_filterRarity, pairs, count); break;
        case PREF_VALUE_SKILL_LIST_SORT_METHOD: Answer(s_sortMethod, pairs, count); break;
        case PREF_VALUE_SKILL_LIST_VIEW_MODE: Answer(s_viewMode, pairs, count); break;
        case PREF_VALUE_LAST_LOGIN_METHOD: ActFrLoginPrefRange(pref, pairs, count); break;
        case PREF_VALUE_PREGAME_SCENE: Answer(s_pregameScene, pairs, count); break;
        default: break;
    }
}
