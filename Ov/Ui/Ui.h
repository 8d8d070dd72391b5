// The UI shell as the platform layer uses it.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Ov/Pref/Pref.h"

// The mapping of a mapped value preference (AutoTournPartySort,
// SkillListFilterRarity, SkillListSortMethod, SkillListViewMode,
// LastLoginMethod, PregameScene): a table of {client value, stored code}
// pairs, never empty; its first pair gives the default.
void UiGetPrefMapping(PrefId pref, const PrefMapping** pairs, u32* count);
