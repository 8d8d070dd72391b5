// The value tables of the list preferences that the in-game windows hand out;
// the tables are the preferences' own.
#include "Ov/Ui/Game/Controls/GmApi.h"

#include "Base/Os/OsErr.h"
#include "Ov/Pref/Pref.h"

void GmApiPrefValueRange(u32 pref, const PrefMapping** table, u32* count) {
    ASSERT(table && count);
    *table = nullptr;
    *count = 0;
    switch (pref) {
        case PREF_VALUE_AUTO_TOURN_PARTY_SORT:
        case PREF_VALUE_SKILL_LIST_FILTER_RARITY:
        case PREF_VALUE_SKILL_LIST_SORT_METHOD:
        case PREF_VALUE_SKILL_LIST_VIEW_MODE:
        case PREF_VALUE_PREGAME_SCENE: PrefGetValueMapping(pref, table, count); break;
        default: break;
    }
}
