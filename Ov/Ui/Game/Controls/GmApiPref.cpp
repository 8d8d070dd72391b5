// The value tables of the list preferences that the in-game windows own; the
// UI shell and its test fake hand them out through the same code.
#include "Ov/Ui/Game/Controls/GmApi.h"

#include "Base/Os/OsErr.h"
#include "Ov/Pref/Pref.h"

namespace {

const PrefMapping s_partySort[] = {{1, 0}, {0, 1}};
const PrefMapping s_filterRarity[] = {{2, 2}, {0, 0}, {1, 1}};
const PrefMapping s_sortMethod[] = {{0, 0}, {1, 1}, {2, 2}, {3, 7}, {4, 3}, {5, 4}, {6, 5}, {7, 6}};
const PrefMapping s_viewMode[] = {{2, 2}, {0, 0}, {1, 1}};
const PrefMapping s_pregameScene[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};

template <u32 N>
void Answer(const PrefMapping (&table)[N], const PrefMapping** pairs, u32* count) {
    *pairs = table;
    *count = N;
}

}  // namespace

void GmApiPrefValueRange(u32 pref, const PrefMapping** table, u32* count) {
    ASSERT(table && count);
    *table = nullptr;
    *count = 0;
    switch (pref) {
        case PREF_VALUE_AUTO_TOURN_PARTY_SORT: Answer(s_partySort, table, count); break;
        case PREF_VALUE_SKILL_LIST_FILTER_RARITY: Answer(s_filterRarity, table, count); break;
        case PREF_VALUE_SKILL_LIST_SORT_METHOD: Answer(s_sortMethod, table, count); break;
        case PREF_VALUE_SKILL_LIST_VIEW_MODE: Answer(s_viewMode, table, count); break;
        case PREF_VALUE_PREGAME_SCENE: Answer(s_pregameScene, table, count); break;
        default: break;
    }
}
