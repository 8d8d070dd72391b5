// The definition tables of the five kinds of preferences and their lookups.
#include "Ov/Pref/Pref.h"

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlTypes.h"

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

constexpr u32 A = PREF_LOCATION_ACCT;
constexpr u32 C = PREF_LOCATION_CHAR;
constexpr u32 L = PREF_LOCATION_LOCAL;
constexpr u32 OPEN = PREF_WINDOW_FLAG_DEFAULT_OPEN;
constexpr u32 STRICT = PREF_VALUE_FLAG_STRICT;
constexpr u32 NO_LIMIT = 0xFFFFFFFF;

const i32 s_charSortOrder[] = {0, 1, 2};
const i32 s_zeroToFour[] = {0, 1, 2, 3, 4};
const i32 s_uiScale[] = {-1, 0, 1, 2, 3, 4};

const PrefEnumInfo s_enumInfo[] = {
    {u"CharSortOrder", 3, s_charSortOrder, 7, L},
    {u"MultiSample", 5, s_zeroToFour, 3, L},
    {u"Reflections", 4, s_zeroToFour, 0, L},
    {u"ShaderQuality", 4, s_zeroToFour, 6, L},
    {u"ShadowQuality", 5, s_zeroToFour, 2, L},
    {u"TerrainQuality", 5, s_zeroToFour, 1, L},
    {u"UiScale", 6, s_uiScale, 5, L},
    {u"FpsLimit", 4, s_zeroToFour, 8, L},
};
static_assert(arrsize(s_enumInfo) == PREF_ENUMS);

// The default column feeds the account, character and local defaults; the
// rows marked once get theirs only from the zeroed start.
const PrefFlagInfo s_flagInfo[] = {
    {nullptr, 72, A, 0},  // 0
    {nullptr, 73, A, 0},  // 1
    {nullptr, 17, A, 0},  // 2
    {nullptr, 16, A, 0},  // 3
    {nullptr, 31, A, 0},  // 4
    {nullptr, 35, A, 0},  // 5
    {nullptr, 18, A, 0},  // 6
    {nullptr, 19, A, 0},  // 7
    {nullptr, 20, A, 0},  // 8
    {nullptr, 21, A, 0},  // 9
    {nullptr, 22, A, 0},  // 10
    {nullptr, 36, C, 1},  // 11
    {nullptr, 58, C, 1},  // 12
    {nullptr, 10, C, 1},  // 13
    {nullptr, 11, C, 1},  // 14
    {nullptr, 12, C, 1},  // 15
    {nullptr, 13, C, 1},  // 16
    {nullptr, 48, A, 0},  // 17 once
    {nullptr, 76, A, 1},  // 18
    {u"LanguageAudioMatchText", 49, L, 1},  // 19
    {u"AutoHideUi", 40, L, 0},  // 20
    {nullptr, 9, A, 1},  // 21
    {nullptr, 5, A, 0},  // 22
    {nullptr, 3, A, 1},  // 23
    {nullptr, 47, A, 1},  // 24
    {nullptr, 38, A, 0},  // 25 once
    {nullptr, 37, A, 0},  // 26 once
    {nullptr, 63, A, 0},  // 27 once
    {nullptr, 64, A, 0},  // 28 once
    {nullptr, 65, A, 0},  // 29 once
    {nullptr, 66, A, 0},  // 30 once
    {nullptr, 67, A, 0},  // 31 once
    {nullptr, 68, A, 0},  // 32 once
    {nullptr, 69, A, 0},  // 33 once
    {nullptr, 70, A, 0},  // 34 once
    {nullptr, 71, A, 0},  // 35 once
    {nullptr, 30, A, 0},  // 36
    {nullptr, 79, A, 0},  // 37
    {nullptr, 53, A, 0},  // 38
    {nullptr, 54, A, 0},  // 39
    {nullptr, 55, A, 0},  // 40
    {nullptr, 56, A, 0},  // 41
    {nullptr, 57, A, 0},  // 42
    {nullptr, 52, A, 0},  // 43
    {u"PostProcess", 1, L, 0},  // 44 detected
    {u"EmailAddress", 15, L, 1},  // 45
    {u"Windowed", 2, L, 1},  // 46
    {nullptr, 4, A, 1},  // 47
    {nullptr, 6, C, 1},  // 48
    {nullptr, 7, C, 0},  // 49
    {nullptr, 77, A, 1},  // 50
    {nullptr, 43, A, 0},  // 51
    {nullptr, 42, A, 0},  // 52
    {nullptr, 50, A, 0},  // 53
    {u"SoundEax", 34, L, 0},  // 54
    {u"SoundGlobalFocus", 39, L, 0},  // 55
    {u"SoundHardware3d", 33, L, 0},  // 56
    {nullptr, 60, A, 1},  // 57
    {nullptr, 75, A, 1},  // 58
    {nullptr, 14, A, 1},  // 59
    {nullptr, 78, A, 0},  // 60
    {nullptr, 25, A, 1},  // 61
    {nullptr, 26, A, 1},  // 62
    {nullptr, 27, A, 1},  // 63
    {nullptr, 28, A, 1},  // 64
    {u"VerticalSync", 29, L, 1},  // 65
    {nullptr, 8, A, 0},  // 66
    {u"WarnOnUrlLaunchGeneric", 61, L, 1},  // 67
    {u"WarnOnUrlLaunchWiki", 62, L, 1},  // 68
    {nullptr, 41, A, 0},  // 69 once
    {nullptr, 74, A, 1},  // 70
    {u"MarketplaceDelistWarning", 80, L, 1},  // 71
    {u"MarketplaceOverdraftWarning", 81, L, 1},  // 72
    {u"SealedC0", 82, L, 1},  // 73
    {u"SealedC1", 83, L, 1},  // 74
    {u"SealedC2", 84, L, 1},  // 75
    {u"SealedC3", 85, L, 1},  // 76
    {u"SealedC4", 86, L, 1},  // 77
    {u"SoundOptimizeStereo", 87, L, 0},  // 78
    {nullptr, 88, A, 1},  // 79
    {u"PortalAuth", 89, L, 0},  // 80
    {u"DisablePortal", 90, L, 0},  // 81
    {u"PlayerResolution", 91, L, 0},  // 82
    {u"WindowedFullscreen", 92, L, 0},  // 83
    {u"NoLod", 93, L, 0},  // 84
    {nullptr, 94, A, 0},  // 85
    {nullptr, 95, A, 0},  // 86
    {nullptr, 96, A, 0},  // 87
    {nullptr, 97, A, 0},  // 88
    {nullptr, 98, A, 0},  // 89
    {nullptr, 99, A, 0},  // 90
    {nullptr, 100, A, 0},  // 91 once
    {nullptr, 101, A, 0},  // 92 once
    {u"EnableGamepad", 102, L, 0},  // 93
    {u"DpiScaling", 103, L, 1},  // 94
    {u"SavePassword", 104, L, 0},  // 95
    {u"SuppressUnlinkedAccount", 105, L, 0},  // 96
    {u"HdUi", 106, L, 1},  // 97
    {u"PostProcBloomHD", 109, L, 1},  // 98
    {u"PostProcFXAA", 107, L, 0},  // 99
    {u"PostProcSSAO", 108, L, 1},  // 100
    {u"GamepadAdvancedTargeting", 110, L, 0},  // 101
    {u"GamepadAdvancedTargetingDynamicMode", 111, L, 0},  // 102
    {u"DialogPinning", 112, L, 1},  // 103
    {u"PlatformAutoLogin", 113, L, 0},  // 104
    {u"StartMenuDragging", 114, L, 0},  // 105
    {u"SoundSoftware3d", 115, L, 1},  // 106
    {u"HideAccountName", 116, L, 0},  // 107
};
static_assert(arrsize(s_flagInfo) == PREF_FLAGS);

const PrefStringInfo s_stringInfo[] = {
    {u"Email", 0, nullptr, 0, L},
    {u"SlotOrder", PREF_STRING_FLAG_CASE, nullptr, 1, A},
    {u"SecurityCharacterName", PREF_STRING_FLAG_CASE, nullptr, 2, L},
};
static_assert(arrsize(s_stringInfo) == PREF_STRINGS);

#define PREF_RANGE(lower, upper) PrefClampValue, nullptr, lower, upper
#define PREF_ANY PrefClampValue, nullptr, 0, NO_LIMIT
#define PREF_NONE nullptr, nullptr, 0, NO_LIMIT
#define PREF_MAPPED nullptr, PrefGetValueMapping, 0, NO_LIMIT

const PrefValueInfo s_valueInfo[] = {
    {u"AutoTournPartySort", 0, 27, A, PREF_MAPPED},
    {u"ChatState", 0, 16, L, PREF_ANY},
    {u"ChatTab", 0, 14, L, PREF_ANY},
    {u"DistrictLastVisitedLanguage", 0, 29, A, PREF_NONE},
    {u"DistrictLastVisitedLanguage", 0, 30, A, PREF_NONE},
    {u"DistrictLastVisitedNonInternationalLanguage", 0, 31, A, PREF_NONE},
    {u"DistrictLastVisitedNonInternationalLanguage", 0, 32, A, PREF_NONE},
    {u"FloaterScale", STRICT, 21, L, PREF_RANGE(0, 100)},
    {u"FullscreenGamma", 0, 15, L, PREF_RANGE(0, 229376)},
    {u"InventoryBag", STRICT, 12, L, PREF_RANGE(0, 5)},
    {u"Language", STRICT, 0, L, PrefClampLanguage, nullptr, 0, NO_LIMIT},
    {u"LanguageAudio", STRICT, 20, L, PrefClampLanguageAudio, nullptr, 0, NO_LIMIT},
    {u"LastDevice", 0, 13, L, PREF_NONE},
    {u"Refresh", 0, 1, L, PREF_ANY},
    {u"ScreenSizeX", 0, 2, L, PREF_RANGE(640, NO_LIMIT)},
    {u"ScreenSizeY", 0, 3, L, PREF_RANGE(480, NO_LIMIT)},
    {u"SkillListFilterRarity", 0, 24, A, PREF_MAPPED},
    {u"SkillListSortMethod", 0, 25, A, PREF_MAPPED},
    {u"SkillListViewMode", 0, 26, A, PREF_MAPPED},
    {u"SoundQuality", STRICT, 17, L, PREF_RANGE(0, 4)},
    {u"StorageBagPage", 0, 23, L, PREF_RANGE(0, 14)},
    {u"TextureLod", 0, 4, L, PREF_RANGE(0, 2)},
    {u"TexFilterMode", 0, 28, L, PREF_ANY},
    {u"VolBackground", STRICT, 9, L, PREF_RANGE(0, 100)},
    {u"VolDialog", STRICT, 18, L, PREF_RANGE(0, 100)},
    {u"VolEffect", STRICT, 10, L, PREF_RANGE(0, 100)},
    {u"VolMusic", STRICT, 11, L, PREF_RANGE(0, 100)},
    {u"VolUi", STRICT, 19, L, PREF_RANGE(0, 100)},
    {u"Vote", 0, 33, A, PREF_ANY},
    {u"WindowPosX", 0, 5, L, PREF_RANGE(0, 2147483647)},
    {u"WindowPosY", 0, 6, L, PREF_RANGE(0, 2147483647)},
    {u"WindowSizeX", 0, 7, L, PREF_RANGE(20, NO_LIMIT)},
    {u"WindowSizeY", 0, 8, L, PREF_RANGE(20, NO_LIMIT)},
    {u"SealedSeed", 0, 34, L, PREF_ANY},
    {u"SealedCount", 0, 35, L, PREF_ANY},
    {u"CameraFov", 0, 36, L, PREF_RANGE(50, 100)},
    {u"CameraRotationSpeed", 0, 37, L, PREF_RANGE(25, 175)},
    {u"ScreenBorderless", 0, 38, L, PREF_ANY},
    {u"VolMaster", STRICT, 39, L, PREF_ANY},
    {u"ClockMode", STRICT, 40, A, PREF_RANGE(0, 2)},
    {u"MobileUiScale", STRICT, 41, L, PrefClampMobileUiScale, nullptr, 0, NO_LIMIT},
    {u"GamepadCursorSpeed", STRICT, 42, L, PREF_ANY},
    {u"LastLoginMethod", 0, 43, L, PREF_MAPPED},
    {u"PregameScene", 0, 44, L, PREF_MAPPED},
};
static_assert(arrsize(s_valueInfo) == PREF_VALUES);

#undef PREF_RANGE
#undef PREF_ANY
#undef PREF_NONE
#undef PREF_MAPPED

const PrefWindowInfo s_windowInfo[] = {
    {nullptr, 49, A, OPEN},  // 0
    {nullptr, 50, A, OPEN},  // 1
    {nullptr, 55, A, OPEN},  // 2
    {nullptr, 44, A, OPEN},  // 3
    {nullptr, 3, A, OPEN},  // 4
    {nullptr, 58, A, OPEN},  // 5
    {nullptr, 103, A, OPEN},  // 6
    {nullptr, 0, A, OPEN},  // 7
    {nullptr, 77, A, OPEN},  // 8
    {nullptr, 78, A, OPEN},  // 9
    {nullptr, 7, A, OPEN},  // 10
    {nullptr, 82, A, OPEN},  // 11
    {nullptr, 5, A, OPEN},  // 12
    {nullptr, 48, A, OPEN},  // 13
    {nullptr, 104, A, OPEN},  // 14
    {nullptr, 56, A, OPEN},  // 15
    {nullptr, 76, A, OPEN},  // 16
    {nullptr, 54, A, OPEN},  // 17
    {nullptr, 53, A, OPEN},  // 18
    {nullptr, 105, A, OPEN},  // 19
    {nullptr, 57, A, OPEN},  // 20
    {nullptr, 59, A, OPEN},  // 21
    {nullptr, 10, A, OPEN},  // 22
    {nullptr, 6, A, OPEN},  // 23
    {nullptr, 60, A, OPEN},  // 24
    {nullptr, 4, A, OPEN},  // 25
    {nullptr, 45, A, OPEN},  // 26
    {nullptr, 61, A, OPEN},  // 27
    {nullptr, 29, A, OPEN},  // 28
    {nullptr, 62, A, OPEN},  // 29
    {nullptr, 11, A, OPEN},  // 30
    {nullptr, 13, A, OPEN},  // 31
    {nullptr, 12, A, OPEN},  // 32
    {nullptr, 8, A, OPEN},  // 33
    {nullptr, 63, A, OPEN},  // 34
    {nullptr, 106, A, OPEN},  // 35
    {nullptr, 9, A, OPEN},  // 36
    {nullptr, 1, A, OPEN},  // 37
    {nullptr, 14, A, OPEN},  // 38
    {nullptr, 15, A, OPEN},  // 39
    {nullptr, 28, A, OPEN},  // 40
    {nullptr, 18, A, OPEN},  // 41
    {nullptr, 19, A, OPEN},  // 42
    {nullptr, 20, A, OPEN},  // 43
    {nullptr, 90, A, OPEN},  // 44
    {nullptr, 21, A, OPEN},  // 45
    {nullptr, 22, A, OPEN},  // 46
    {nullptr, 23, A, OPEN},  // 47
    {nullptr, 47, A, OPEN},  // 48
    {nullptr, 24, A, OPEN},  // 49
    {nullptr, 25, A, OPEN},  // 50
    {nullptr, 80, A, OPEN},  // 51
    {nullptr, 26, A, OPEN},  // 52
    {nullptr, 27, A, OPEN},  // 53
    {nullptr, 68, A, 0},  // 54
    {nullptr, 69, A, 0},  // 55
    {nullptr, 70, A, 0},  // 56
    {nullptr, 31, A, 0},  // 57
    {nullptr, 17, A, 0},  // 58
    {nullptr, 39, A, 0},  // 59
    {nullptr, 81, A, 0},  // 60
    {nullptr, 32, A, 0},  // 61
    {nullptr, 33, A, 0},  // 62
    {nullptr, 93, A, 0},  // 63
    {nullptr, 89, A, 0},  // 64
    {nullptr, 34, A, 0},  // 65
    {nullptr, 42, A, 0},  // 66
    {nullptr, 35, A, 0},  // 67
    {nullptr, 46, A, 0},  // 68
    {nullptr, 36, A, 0},  // 69
    {nullptr, 91, A, 0},  // 70
    {nullptr, 51, A, 0},  // 71
    {nullptr, 65, A, 0},  // 72
    {nullptr, 66, L, 0},  // 73
    {nullptr, 85, A, 0},  // 74
    {nullptr, 30, A, 0},  // 75
    {nullptr, 16, A, 0},  // 76
    {nullptr, 84, A, 0},  // 77
    {nullptr, 86, A, 0},  // 78
    {nullptr, 87, A, 0},  // 79
    {nullptr, 88, A, 0},  // 80
    {nullptr, 79, A, 0},  // 81
    {nullptr, 37, A, 0},  // 82
    {nullptr, 64, A, 0},  // 83
    {nullptr, 38, A, 0},  // 84
    {nullptr, 92, A, 0},  // 85
    {nullptr, 52, A, 0},  // 86
    {nullptr, 83, A, 0},  // 87
    {nullptr, 71, A, 0},  // 88
    {nullptr, 72, A, 0},  // 89
    {nullptr, 73, A, 0},  // 90
    {nullptr, 74, A, 0},  // 91
    {nullptr, 75, A, 0},  // 92
    {nullptr, 40, A, 0},  // 93
    {nullptr, 67, A, 0},  // 94
    {nullptr, 43, A, 0},  // 95
    {nullptr, 94, C, 0},  // 96
    {nullptr, 95, A, 0},  // 97
    {nullptr, 96, A, 0},  // 98
    {nullptr, 97, A, 0},  // 99
    {nullptr, 98, A, 0},  // 100
    {nullptr, 99, A, 0},  // 101
    {nullptr, 100, A, 0},  // 102
    {nullptr, 101, A, 0},  // 103
    {nullptr, 102, A, 0},  // 104
};
static_assert(arrsize(s_windowInfo) == PREF_WINDOWS);

template <class Info, u32 N>
int NextRow(const Info (&table)[N], u32 location, PrefId* pref, Info* info) {
    ASSERT(pref);
    ASSERT(info);
    for (u32 i = *pref; i < N; ++i) {
        if (table[i].location == location) {
            *pref = i;
            *info = table[i];
            return 1;
        }
    }
    return 0;
}

template <class Info, u32 N>
int FindRowById(const Info (&table)[N], u32 id, PrefId* pref, Info* info) {
    ASSERT(pref);
    ASSERT(info);
    for (u32 i = 0; i < N; ++i) {
        if (table[i].id == id) {
            *pref = i;
            *info = table[i];
            return 1;
        }
    }
    *pref = N;
    return 0;
}

}  // namespace

void PrefGetValueMapping(PrefId pref, const PrefMapping** pairs, u32* count) {
    ASSERT(pairs && count);
    *pairs = nullptr;
    *count = 0;
    switch (pref) {
        case PREF_VALUE_AUTO_TOURN_PARTY_SORT: Answer(s_partySort, pairs, count); break;
        case PREF_VALUE_SKILL_LIST_FILTER_RARITY: Answer(s_filterRarity, pairs, count); break;
        case PREF_VALUE_SKILL_LIST_SORT_METHOD: Answer(s_sortMethod, pairs, count); break;
        case PREF_VALUE_SKILL_LIST_VIEW_MODE: Answer(s_viewMode, pairs, count); break;
        case PREF_VALUE_LAST_LOGIN_METHOD: Answer(s_loginMethod, pairs, count); break;
        case PREF_VALUE_PREGAME_SCENE: Answer(s_pregameScene, pairs, count); break;
        default: break;
    }
}

const PrefEnumInfo& PrConstGetEnumInfo(PrefId pref) {
    ASSERTMSG(pref < arrsize(s_enumInfo), "pref < arrsize(s_enumInfo)");
    return s_enumInfo[pref];
}

const PrefFlagInfo& PrConstGetFlagInfo(PrefId pref) {
    ASSERTMSG(pref < arrsize(s_flagInfo), "pref < arrsize(s_flagInfo)");
    return s_flagInfo[pref];
}

const PrefStringInfo& PrConstGetStringInfo(PrefId pref) {
    ASSERTMSG(pref < arrsize(s_stringInfo), "pref < arrsize(s_stringInfo)");
    return s_stringInfo[pref];
}

const PrefValueInfo& PrConstGetValueInfo(PrefId pref) {
    ASSERTMSG(pref < arrsize(s_valueInfo), "pref < arrsize(s_valueInfo)");
    return s_valueInfo[pref];
}

const PrefWindowInfo& PrConstGetWindowInfo(PrefId pref) {
    ASSERTMSG(pref < arrsize(s_windowInfo), "pref < arrsize(s_windowInfo)");
    return s_windowInfo[pref];
}

int PrConstNextEnum(u32 location, PrefId* pref, PrefEnumInfo* info) {
    return NextRow(s_enumInfo, location, pref, info);
}

int PrConstNextFlag(u32 location, PrefId* pref, PrefFlagInfo* info) {
    return NextRow(s_flagInfo, location, pref, info);
}

int PrConstNextString(u32 location, PrefId* pref, PrefStringInfo* info) {
    return NextRow(s_stringInfo, location, pref, info);
}

int PrConstNextValue(u32 location, PrefId* pref, PrefValueInfo* info) {
    return NextRow(s_valueInfo, location, pref, info);
}

int PrConstNextWindow(u32 location, PrefId* pref, PrefWindowInfo* info) {
    return NextRow(s_windowInfo, location, pref, info);
}

int PrConstFindFlagById(u32 id, PrefId* pref, PrefFlagInfo* info) {
    return FindRowById(s_flagInfo, id, pref, info);
}

int PrConstFindValueById(u32 id, PrefId* pref, PrefValueInfo* info) {
    return FindRowById(s_valueInfo, id, pref, info);
}

int PrConstFindWindowById(u32 id, PrefId* pref, PrefWindowInfo* info) {
    return FindRowById(s_windowInfo, id, pref, info);
}
