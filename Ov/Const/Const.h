// The game's constant tables.
#pragma once

#include "Base/Rtl/RtlTypes.h"

//============================================================================
// Built-in texts: the program's own texts for the moments before the game's
// text data is there (installer, updater, crash report, network diagnostic).
//============================================================================
constexpr u32 TEXTEMBS = 72;
constexpr u32 CONST_TXT_EMB_COUNT = TEXTEMBS;
constexpr u32 CONST_TXT_EMB_LANGUAGES = 11;  // column 0 English, 1 to 10 as OS_LANGUAGE_*

enum : u32 {
    CONST_TXT_EMB_INSTALLED_AT = 0,
    CONST_TXT_EMB_CHOOSE = 1,
    CONST_TXT_EMB_CAFE_SETUP = 2,
    CONST_TXT_EMB_CHOICE_RUN = 3,
    CONST_TXT_EMB_CHOICE_REINSTALL = 4,
    CONST_TXT_EMB_CHOICE_UNINSTALL = 5,
    CONST_TXT_EMB_CHOICE_PATCH = 6,
    CONST_TXT_EMB_REPAIRING = 7,
    CONST_TXT_EMB_ERR_CONNECT = 8,
    CONST_TXT_EMB_ERR_INSTALL = 9,
    CONST_TXT_EMB_ERR_ARCHIVE = 10,  // %S: the archive's path
    CONST_TXT_EMB_ERR_RUNNING = 11,
    CONST_TXT_EMB_CHANGE = 12,
    CONST_TXT_EMB_OK = 13,
    CONST_TXT_EMB_CONNECTING_TITLE = 14,
    CONST_TXT_EMB_CONNECTING = 15,
    CONST_TXT_EMB_DOWNLOADING = 16,
    CONST_TXT_EMB_DOWNLOADING_MB = 17,  // %u.%uMB (%uKB/sec)
    CONST_TXT_EMB_DOWNLOADING_KB = 18,  // %uKB (%uKB/sec)
    CONST_TXT_EMB_DECOMPRESSING = 19,
    CONST_TXT_EMB_LOADING = 20,
    CONST_TXT_EMB_DOWNLOAD_FAILED = 21,
    CONST_TXT_EMB_FILE_REMAINING = 22,
    CONST_TXT_EMB_FILES_REMAINING = 23,
    CONST_TXT_EMB_INSTALLING = 24,
    CONST_TXT_EMB_INSERT_DISC = 25,
    CONST_TXT_EMB_VIRUS_SCANNER = 26,
    CONST_TXT_EMB_INSTALL_FIRST = 27,  // 15 installer texts
    CONST_TXT_EMB_CRASH_FIRST = 42,    // 10 crash dialog texts
    CONST_TXT_EMB_MSGBOX_TITLE = 52,
    CONST_TXT_EMB_YES = 53,
    CONST_TXT_EMB_NO = 54,
    CONST_TXT_EMB_MSGBOX_OK = 55,
    CONST_TXT_EMB_CONTINUE = 56,
    CONST_TXT_EMB_VIDEO_UNSUPPORTED = 57,
    CONST_TXT_EMB_VIDEO_DRIVER_ERROR = 58,
    CONST_TXT_EMB_VIDEO_INIT_FAILED = 59,
    CONST_TXT_EMB_VIDEO_REVERT_FAILED = 60,
    CONST_TXT_EMB_DIAG_FIRST = 61,  // 11 network diagnostic texts
};

// Built-in text (id below TEXTEMBS) in the column that the system's code page
// and the user's default language choose.
const wchar* ConstTxtEmbGet(u32 textEmb);

//============================================================================
// Key bindings
//============================================================================
// The default key binding table: one key code for each of the 117 OS keys.
constexpr u32 CONST_KEY_BINDINGS = 117;
const u32* ConstKeyGetDefaultBindings();
// Key codes: raw keys below CONST_KEY_BINDINGS, then CONST_KEY_ACTIONS key
// actions from CONST_KEY_ACTION_FIRST (the frame system's CONST_KEY_FIRST);
// 117 to 127 are neither.
constexpr u32 CONST_KEY_ACTION_FIRST = 128;
constexpr u32 CONST_KEY_ACTIONS = 170;
// Whether a code has a name: a raw key or a key action.
constexpr bool ConstKeyIsNamed(u32 key) {
    return key < CONST_KEY_BINDINGS || key - CONST_KEY_ACTION_FIRST < CONST_KEY_ACTIONS;
}
// The coded display text of a raw key or key action; any other code is fatal.
const wchar* ConstKeyGetName(u32 key);
// The coded description of a key action.
const wchar* ConstKeyGetDescription(u32 action);

//============================================================================
// Text data: string table, text files per language, text flags
//============================================================================
constexpr u32 CONST_TEXT_STRINGS = 100298;
constexpr u32 CONST_TEXT_ID_NONE = 100298;  // no text
// The constant string table that the text engine installs.
const wchar* const* ConstTextGetTable();

constexpr u32 CONST_TEXT_LANGUAGES = 18;  // rows 11 to 16 are empty
constexpr u32 CONST_TEXT_FILES = 99;
struct ConstFileRef {
    u32 fileId;  // archive file id, 0 for none
    u32 reserved;
};
// The language's row of CONST_TEXT_FILES text file references.
const ConstFileRef* ConstTextGetFileIds(u32 index);

// One bit per text id: bit i in word i / 32; handed to the text layer with
// the count CONST_TEXT_STRINGS.
constexpr u32 CONST_TEXT_FLAG_WORDS = (CONST_TEXT_STRINGS + 31) / 32;
const u32* ConstTextGetFlagSet();

//============================================================================
// Fonts and text styles
//============================================================================
// Character codes first <= c < end that the fonts must cover.
constexpr u32 CONST_GLYPH_RANGES = 13;
struct ConstGlyphRange {
    u32 first;
    u32 end;
};
// CONST_GLYPH_RANGES ranges.
const ConstGlyphRange* ConstFontGetGlyphRanges();

// The frame system's fonts: font sets (language numbers) 0, 1, 6, 7 and 8,
// each with CONST_FONT_LEVELS size levels of CONST_FONT_VARIANTS variants,
// rows in that order. A variant names the glyph file of each glyph range; 0
// where the range has no file of its own.
constexpr u32 CONST_FONTS = 200;
constexpr u32 CONST_FONT_LEVELS = 5;
constexpr u32 CONST_FONT_VARIANTS = 8;
struct ConstFont {
    u32 fontSet;
    u32 level;
    u32 variant;
    u32 flags;   // glyph effect flags added to all text in the variant
    u32 width;   // widest glyph, pixels
    u32 height;  // cell height, pixels
    i32 baselineOffset;
    u32 fileId[CONST_GLYPH_RANGES];
};
static_assert(sizeof(ConstFont) == 80);
const ConstFont* ConstFontGet(u32 index);

// What each glyph file holds, for the tool that writes them: the glyphs of
// one glyph range in a cut (weight) of the type face, at the cell size of the
// variants that use it.
enum ConstFontWeight : u32 {
    CONST_FONT_REGULAR,
    CONST_FONT_BOLD,
};
struct ConstFontFile {
    u32 fileId;
    u32 weight;  // ConstFontWeight
    u32 width;
    u32 height;
    u32 range;  // index in ConstFontGetGlyphRanges
};
// *count files, ascending ids.
const ConstFontFile* ConstFontGetFiles(u32* count);

constexpr u32 CONST_TEXT_STYLES = 15;
struct ConstTextStyle {
    u32 id;
    u32 font;
    u32 flags;
    u8 red;
    u8 green;
    u8 blue;
    const void* data;  // further style data, none so far
};
const ConstTextStyle* ConstTxtStyleGet(u32 index);

//============================================================================
// User agreement per territory
//============================================================================
constexpr u32 CONST_EULA_TERRITORIES = 7;
struct ConstEula {
    u32 territory;
    u32 version;
    wchar file[CONST_TXT_EMB_LANGUAGES][3];  // FileIdToPath name of the text per language
};
const ConstEula* ConstEulaGet(u32 territory);

//============================================================================
// Weekly rotations
//============================================================================
// Each list moves on one value a week (CONST_WEEK_MINUTES) from minute
// CONST_WEEK_ORIGIN_MINUTE after 2001-01-01 00:00 UTC.
constexpr u32 CONST_WEEK_MINUTES = 10080;
constexpr u32 CONST_WEEK_ORIGIN_MINUTE = 222660;
constexpr u32 CONST_WEEKLY_A_VALUES = 9;
constexpr u32 CONST_WEEKLY_B_VALUES = 6;
// This week's value of each list (TimeGetMinutes).
u32 ConstCharGetWeeklyA();
u32 ConstCharGetWeeklyB();
// The value of a list at a minute count; before the origin the weeks count back.
u32 ConstCharWeeklyAt(u32 list, u32 minutes);

//============================================================================
// Download manifests: sorted archive base ids the downloader fetches
//============================================================================
enum : u32 {
    CONST_MANIFEST_BASE = 0,  // everything needed to play
    CONST_MANIFEST_UI = 1,
    CONST_MANIFEST_UI_EXTRA = 2,
    CONST_MANIFESTS = 3,
};
const u32* ConstManifestGet(u32 manifest, u32* count);
// Above every id of the manifests.
u32 ConstManifestGetFileIdBound();

//============================================================================
// Credits
//============================================================================
constexpr u32 CONST_CREDITS = 209;
struct ConstCredit {
    u32 category;   // 2, 3 or 4
    u32 textId[4];  // CONST_TEXT_ID_NONE for an empty column
};
// Next line of the category; cursor starts at 0. Null after the last one.
const ConstCredit* ConstCreditsEnum(u32 category, u32* cursor);

//============================================================================
// Account features and promotions
//============================================================================
constexpr u32 ACCOUNT_FEATURES = 132;
constexpr u32 ACCOUNT_PROMOTIONS = 10;
// Name text of an account feature, CONST_TEXT_ID_NONE when it has none.
u32 ConstAccountGetFeatureName(u32 accountFeature);
// The variant code (78 to 97) is what the promotion window passes.
u32 ConstAccountGetPromotionImage(u32 promotion);
u32 ConstAccountGetPromotionText1(u32 promotion, u32 variant);
u32 ConstAccountGetPromotionText2(u32 promotion, u32 variant);
u32 ConstAccountGetVariantImage(u32 variant);  // 0 for none
u32 ConstAccountGetVariantTextA(u32 variant);
u32 ConstAccountGetVariantTextB(u32 variant);
u32 ConstAccountGetVariantTextC(u32 variant);

//============================================================================
// Maps' client data and team colours
//============================================================================
// The client's record of a map (ids below CONST_MAP_IDS), in 32-bit words.
constexpr u32 CONST_MAP_IDS = 880;
constexpr u32 CONST_MISSION_CLIENT_DATA_WORDS = 32;
enum : u32 {
    CONST_MISSION_WORD_LOADING_PICTURE = 2,  // 1 to 26 pick a loading picture, others the default
    CONST_MISSION_WORD_FLAGS = 4,            // bit mask of the CONST_MISSION_FLAG_ values
    CONST_MISSION_WORD_NAME = 29,            // text id of the map's name
};
enum : u32 {
    CONST_MISSION_FLAG_NO_SUMMARY_LOCATION = 0x400,  // a character's summary does not keep this map
};
struct MissionClientData {
    u32 words[CONST_MISSION_CLIENT_DATA_WORDS];
};
// Null for an id outside the table: ids come from the servers.
const MissionClientData* ConstMissionGetClientData(u32 mapId);

// The colour shift of team colour 0 to 7 (GrTextureAdjustColor's brightness,
// contrast, hue, saturation and value).
constexpr u32 CONST_TEAM_COLORS = 8;
void ConstColorGetTeamColorShift(u32 teamColor, float shift[5]);

//============================================================================
// Skills
//============================================================================
constexpr u32 CONST_SKILLS = 3436;
// The fields of a skill's record that the interface reads so far.
struct SkillData {
    u32 iconFileId;     // art file of the skill's icon, 0 for none
    u32 iconAltFileId;  // the icon the accounts of territories 5 and 6 see, 0 for none
    u32 iconHdFileId;   // the high-definition icon, 0 for none
    u8 flags;           // SKILL_FLAG_ values
};
enum : u8 {
    SKILL_FLAG_ELITE = 0x4,
};
// Null for an id outside the table: ids come from the servers.
const SkillData* ConstSkillGet(u32 skillId);

//============================================================================
// Professions and chapters
//============================================================================
// Professions 1 to 10; 0 and CHAR_PROFESSION_NONE stand for none.
constexpr u32 CHAR_PROFESSIONS = 11;
constexpr u32 CHAR_PROFESSION_NONE = 11;
// Chapters (campaigns) 0 to 5.
constexpr u32 CHAPTERS = 6;
// Name texts; the index must be below the table's size.
u32 ConstCharGetProfessionName(u32 profession);
u32 ConstChapterGetTitle(u32 chapter);

//============================================================================
// Items of new characters: the dye table and the starter items.
//============================================================================
// The dye value of an entry of the dye table (a starter item takes one of
// entries 9 and 2 to 8).
u32 ConstItemGetDyeColor(u32 entry);
// The starter item (0 for none) of a chapter (1 to 3), a primary profession
// and a starter type (0 to 3), with its second value.
u32 ConstItemGetStarterItem(u32 chapter, u32 profession, u32 type, u32* second);
// The chapter that introduced a profession: 0 for the first six, which every
// chapter offers.
u32 ConstCharGetProfessionChapter(u32 profession);
