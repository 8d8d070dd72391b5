// Text ids of professions, chapters, factions, conditions, damage types,
// creature kinds and mission medals; the slot values, the team tokens of no
// team, and the country and state lists of the account forms.
#include <iterator>

#include "Base/Os/OsErr.h"
#include "Engine/Text/Text.h"
#include "Ov/Const/Const.h"

namespace {

// Turns small ids into text ids by direct table lookup. The getters for professions, factions,
// conditions, damage types, kinds and medals assert the range of the id and then index a constant
// table, so the order of a table is the numbering its callers use. The country and state lookups
// answer an index past the end with nullptr instead, which lets a form count upwards until the
// list ends. Nothing here changes at run time, so the functions can be called in whatever order.
constexpr u32 s_charProfession[] = {2040, 2041, 2042, 2043, 2044, 2045, 2046, 2047, 2048, 31548, 31549};
constexpr u32 s_charProfessionAbbrev[] = {2049, 2050, 2051, 2052, 2053, 2054, 2055, 2056, 2057, 31553, 31554};
constexpr u32 s_charProfessionText[] = {2058, 2059, 2060, 2061, 2062, 2063, 2064, 2065, 2066, 31556, 34524};
// Professions 7 and 8 give 2, and 9 and 10 give 3. The appearance catalogue keeps the same
// professions under chapters 1 and 2, so the two chapter numberings must not be mixed.
constexpr u32 s_profChapter[] = {0, 0, 0, 0, 0, 0, 0, 2, 2, 3, 3};
constexpr u32 s_chapterTextB[] = {2153, 2155, 40924, 40926, 57897, 72578};
// The arrays take their length from their initialisers, so a forgotten entry would go unnoticed
// without these checks.
static_assert(std::size(s_charProfession) == CHAR_PROFESSIONS);
static_assert(std::size(s_charProfessionAbbrev) == CHAR_PROFESSIONS);
static_assert(std::size(s_charProfessionText) == CHAR_PROFESSIONS);
static_assert(std::size(s_profChapter) == CHAR_PROFESSIONS && std::size(s_chapterTextB) == CHAPTERS);

constexpr u32 s_charFaction[] = {27709, 27710, 27711, 95122};
// The ids rise by two, so condition 3 is 24968 + 6 = 24974.
constexpr u32 s_charCondition[] = {24968, 24970, 24972, 24974, 24976, 24978, 24980, 24982, 24984};

// Each damage type has a name and a second text; the last three types reuse
// texts of earlier ones.
constexpr u32 s_charDamage[][2] = {
    {2001, 2014}, {2002, 2015}, {2003, 2016}, {2004, 2017}, {2006, 2019}, {2007, 2020}, {2008, 2021},
    {2009, 2022}, {2010, 2023}, {2012, 2025}, {2013, 2026}, {2005, 2018}, {2011, 2024}, {2009, 2022},
};
// In each row the second text is the first plus 13. Row 13 repeats the pair of row 7, {2009,
// 2022}, so a text id cannot be turned back into one damage type.
static_assert(std::size(s_charDamage) == 14);

constexpr u32 s_charKind[] = {2039, 2028, 2038, 2035, 2036, 2033, 2031, 2037, 2029, 2030, 2032, 2034};
// Same order as s_charKind, each id 369 higher: kind 0 has 2039 there and 2408 here. Nothing
// checks that the two lengths agree, so a new kind must be added to both.
constexpr u32 s_charKindSlaying[] = {2408, 2397, 2407, 2404, 2405, 2402, 2400, 2406, 2398, 2399, 2401, 2403};
// Entry 0 only keeps the medal values usable as indices. The ids of medals 2 and 3 are not in
// rising order, so they cannot be computed from the first.
constexpr u32 s_charMissionMedal[] = {CONST_TEXT_ID_NONE, 33633, 33635, 33634};

constexpr u32 SLOT_VALUE_BASE = 28;
constexpr u32 SLOT_VALUES = 8;

// Four-character codes "nonc" and "nonn".
constexpr u32 TEAM_TOKEN_NONE_C = 0x6E6F6E63;
// The first letter is in the highest byte, so a token must be built in that order to match.
constexpr u32 TEAM_TOKEN_NONE_N = 0x6E6F6E6E;

// The entries repeat as the forms have always listed them; the text ids run
// on from the first.
constexpr const char* s_countryCode[] = {
    "AF", "AL", "DZ", "AD", "AR", "AU", "AT", "BY", "BE", "BA", "BR", "BG", "CA", "CL", "CN", "CO", "CR", "HR", "CY",
    "CZ", "DK", "EC", "EG", "SV", "EE", "FO", "FI", "FR", "DE", "GI", "GR", "GL", "HK", "HU", "IS", "IN", "ID", "IE",
    "IL", "IT", "JP", "JO", "KP", "KR", "LV", "LB", "LI", "LT", "LU", "MK", "MY", "MT", "MX", "MD", "MC", "MA", "NL",
    "NZ", "NO", "PK", "PE", "PH", "PL", "PT", "PR", "RO", "RU", "SM", "SA", "RS", "SG", "SK", "SI", "ZA", "ES", "SE",
    "CH", "TW", "TH", "TR", "UM", "UA", "AE", "GB", "US", "VA", "VE", "ME", "AO", "AG", "AM", "AW", "AZ", "BS", "BH",
    "BD", "BB", "BZ", "BJ", "BM", "BO", "BW", "BN", "BF", "BI", "KH", "CM", "CV", "KY", "TD", "CG", "CU", "DJ", "DM",
    "DO", "ET", "FK", "FJ", "GF", "PF", "GA", "GM", "GH", "GD", "GP", "GT", "GN", "GY", "HT", "AN", "HN", "IR", "IQ",
    "CI", "JM", "KZ", "KE", "KW", "KG", "LA", "LS", "LY", "MO", "MG", "MW", "MV", "MQ", "MR", "MU", "YT", "MN", "MZ",
    "MM", "NA", "NP", "NP", "NC", "NI", "NE", "NG", "OM", "PA", "PG", "PY", "QA", "RW", "LC", "SV", "SN", "SC", "SK",
    "SO", "LK", "KN", "LC", "VC", "SD", "SR", "PF", "TJ", "TZ", "AU", "TG", "TO", "TT", "TN", "TM", "TV", "UG", "UY",
    "UZ", "VU", "VN", "YE", "ZM", "ZW",
};
// The position alone decides the name: "DZ" at index 2 is text 205. Removing a repeated entry,
// such as the second "NP", would shift the name of every later country.
constexpr u32 COUNTRY_TEXT_FIRST = 203;
static_assert(std::size(s_countryCode) == CONST_COUNTRIES);

constexpr const char* s_stateCode[] = {
    "AL", "AK", "AS", "AZ", "AR", "CA", "CZ", "CO", "CT", "DE", "DC", "FL", "GA", "GU", "HI", "ID", "IL", "IN", "IA",
    "KS", "KY", "LA", "ME", "MP", "MD", "MA", "MI", "MN", "MS", "MO", "MT", "NE", "NV", "NH", "NJ", "NM", "NY", "NC",
    "ND", "OH", "OK", "OR", "PA", "PR", "RI", "SC", "SD", "TN", "TX", "UT", "VT", "VI", "VA", "WA", "WV", "WI", "WY",
    "AE", "AA", "AP", "Ot",
};
// "CA" at index 5 is text 40405. Inserting a code in the middle would rename all states after it.
constexpr u32 STATE_TEXT_FIRST = 40400;
static_assert(std::size(s_stateCode) == CONST_STATES);

}  // namespace

u32 ConstCharGetProfessionName(u32 profession) {
    ASSERTMSG(profession < std::size(s_charProfession), "profession < arrsize(s_charProfession)");
    return s_charProfession[profession];
}

u32 ConstCharGetProfessionAbbrev(u32 profession) {
    ASSERTMSG(profession < std::size(s_charProfessionAbbrev), "profession < arrsize(s_charProfessionAbbrev)");
    return s_charProfessionAbbrev[profession];
}

u32 ConstCharGetProfessionText(u32 profession) {
    // The bound comes from the name table. It holds for the text table too, because the
    // static_asserts pin both to CHAR_PROFESSIONS.
    ASSERTMSG(profession < std::size(s_charProfession), "profession < arrsize(s_charProfession)");
    return s_charProfessionText[profession];
}

u32 ConstCharGetProfessionChapter(u32 profession) {
    ASSERTMSG(profession < std::size(s_profChapter), "profession < arrsize(s_profChapter)");
    return s_profChapter[profession];
}

u32 ConstChapterGetTextB(u32 chapter) {
    ASSERTMSG(chapter < CHAPTERS, "chapter < CHAPTERS");
    return s_chapterTextB[chapter];
}

u32 ConstCharGetFactionName(u32 faction) {
    ASSERTMSG(faction < std::size(s_charFaction), "faction < arrsize(s_charFaction)");
    return s_charFaction[faction];
}

u32 ConstCharGetConditionName(u32 condition) {
    ASSERTMSG(condition < std::size(s_charCondition), "condition < arrsize(s_charCondition)");
    return s_charCondition[condition];
}

// Column 0 of the row. Types 7 and 13 both give 2009.
u32 ConstCharGetDamageName(u32 damage) {
    ASSERTMSG(damage < std::size(s_charDamage), "damage < arrsize(s_charDamage)");
    return s_charDamage[damage][0];
}

u32 ConstCharGetDamageText(u32 damage) {
    ASSERTMSG(damage < std::size(s_charDamage), "damage < arrsize(s_charDamage)");
    return s_charDamage[damage][1];
}

u32 ConstCharGetKindName(u32 kind) {
    ASSERTMSG(kind < std::size(s_charKind), "kind < arrsize(s_charKind)");
    return s_charKind[kind];
}

u32 ConstCharGetKindSlayingName(u32 kind) {
    ASSERTMSG(kind < std::size(s_charKindSlaying), "kind < arrsize(s_charKindSlaying)");
    return s_charKindSlaying[kind];
}

u32 ConstCharGetMissionMedalName(u32 missionMedal) {
    // The none medal needs its own test, since the range test alone lets index 0 through, whose
    // entry is no text.
    ASSERTMSG(missionMedal != CHAR_MISSION_MEDAL_NONE, "missionMedal != CHAR_MISSION_MEDAL_NONE");
    ASSERTMSG(missionMedal < std::size(s_charMissionMedal), "missionMedal < arrsize(s_charMissionMedal)");
    return s_charMissionMedal[missionMedal];
}

// Ids 0 to 7 become 28 to 35.
u32 ConstCharGetSlotValue(u32 id) {
    ASSERTMSG(id < SLOT_VALUES, "id < 8");
    return SLOT_VALUE_BASE + id;
}

u32 ConstCharIsNoneCode(u32 teamToken) {
    // The comparisons and the || bind tighter than ?:, so the whole test selects 1 or 0.
    return teamToken == TEAM_TOKEN_NONE_C || teamToken == TEAM_TOKEN_NONE_N ? 1 : 0;
}

// A code may appear at several indices, so keep the index rather than the code to remember an
// entry.
const char* ConstCharGetCountryCode(u32 index) {
    return index < std::size(s_countryCode) ? s_countryCode[index] : nullptr;
}

const wchar* ConstCharGetCountryName(u32 index) {
    // The index is tested before the text id is formed; otherwise an index past the list would
    // fetch some unrelated text.
    return index < std::size(s_countryCode) ? TextFromId(COUNTRY_TEXT_FIRST + index) : nullptr;
}

// State codes overlap the country codes ("AL" is in both lists), so a code means nothing without
// its list.
const char* ConstCharGetStateCode(u32 index) {
    return index < std::size(s_stateCode) ? s_stateCode[index] : nullptr;
}

const wchar* ConstCharGetStateName(u32 index) {
    return index < std::size(s_stateCode) ? TextFromId(STATE_TEXT_FIRST + index) : nullptr;
}
