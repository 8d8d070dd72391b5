// The game's constant tables.
#pragma once

#include <vector>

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
// Key actions, key names and default bindings
//============================================================================
// Key codes: raw keys below CONST_KEY_BINDINGS (the key input layer's KEYS
// codes), then CONST_KEY_ACTIONS key actions from CONST_KEY_ACTION_FIRST (the
// frame system's CONST_KEY_FIRST to CONST_KEY_TERM); 117 to 127 are neither.
constexpr u32 CONST_KEY_BINDINGS = 117;
constexpr u32 CONST_KEY_ACTION_FIRST = 128;
constexpr u32 CONST_KEY_ACTION_TERM = 298;
constexpr u32 CONST_KEY_ACTIONS = CONST_KEY_ACTION_TERM - CONST_KEY_ACTION_FIRST;
constexpr u32 CONST_KEY_NO_DEFAULT = 116;  // a default binding entry: none
// Whether a code has a name: a raw key or a key action.
constexpr bool ConstKeyIsNamed(u32 key) {
    return key < CONST_KEY_BINDINGS || key - CONST_KEY_ACTION_FIRST < CONST_KEY_ACTIONS;
}
// The default binding of each raw key: an action, the key itself
// (it keeps its own meaning) or CONST_KEY_NO_DEFAULT.
const u32* ConstKeyGetDefaultBindings();
// The coded display text of a raw key or key action; any other code is fatal.
const wchar* ConstKeyGetName(u32 key);
// The coded label of a key action (CONST_KEY_ACTION_FIRST <= action <
// CONST_KEY_ACTION_TERM).
const wchar* ConstKeyGetActionLabel(u32 action);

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
// Skill and effect tables
//============================================================================
constexpr u32 SKILLS = 3436;
constexpr u32 CONST_SKILLS = SKILLS;
constexpr u32 SKILL_NONE = SKILLS;  // no skill
constexpr u32 CONST_EFFECTS = 2077;
constexpr u32 EFFECT_NONE = CONST_EFFECTS;
constexpr u32 CONST_AURAS = 44;
constexpr u32 AURA_NONE = CONST_AURAS;
constexpr u32 CONST_GLOWS = 11;
constexpr u32 CONST_NPC_BANGS = 8;
constexpr u32 CONST_FEATS = 13;
constexpr u32 CONST_STREAK_CLASSES = 22;
constexpr u32 CONST_SKILL_ENERGIES = 19;
constexpr u32 CONST_SKILL_PAIRS = 8;

// A skill's record: 41 words, the skill id its index.
struct SkillData {
    u32 id;
    u32 player;  // 1 for a skill a player may use (templates, decks)
    u32 chapter;
    u32 type;
    u32 flags;  // SKILL_FLAG_ values
    u32 values1[3];
    u32 values2[2];
    u8 profession;  // 0 none, 1 to 10
    u8 attribute;   // CHAR_ATTRIB_NONE for none
    u8 title;       // CHAR_TITLE_NONE for none
    u8 zero;
    u32 linkedSkill;  // SKILL_NONE for none
    u8 bytes[4];      // [1] target type 0 to 19, [3] the store-listing byte
    u32 value13;
    u32 adrenaline;  // low 16 bits read
    float timeA;
    float timeB;
    u32 values17[2];
    u32 recharge;  // whole seconds
    u32 values20[3];
    i32 scale1[2];  // value at attribute level 0, at level 15
    i32 scale2[2];
    float distances[2];
    u32 effects[6];  // EFFECT_NONE for none; the first is the skill's own
    u32 iconFileId;     // art file of the skill's icon, 0 for none
    u32 iconAltFileId;  // the icon the accounts of territories 5 and 6 see, 0 for none
    u32 iconHdFileId;   // the high-definition icon, 0 for none (most skills)
    u32 nameText;
    u32 descriptionText;
    u32 shortDescriptionText;
};
static_assert(sizeof(SkillData) == 41 * 4);
enum : u32 {
    SKILL_FLAG_ELITE = 0x4,         // at most one such skill on a bar
    SKILL_FLAG_REPEATABLE = 0x10,   // may stand on a bar more than once
    SKILL_FLAG_LIMITED = 0x80000,   // at most two such skills on a bar
    SKILL_FLAG_CHAR = 0x800000,     // read by the character client
};
// Null for an id outside the table: ids come from the servers and from files.
const SkillData* ConstSkillGet(u32 skillId);
const u32* ConstSkillGetEnergy(u32 index);
// The value at an attribute level between the values at 0 and at 15.
i32 ConstSkillScale(u32 level, i32 valueAt0, i32 valueAt15);
// Bit i set for each slot of the 8-slot bar that conflicts with skill in
// targetSlot.
u32 ConstSkillGetBarConflicts(u32 skill, u32 targetSlot, const u32 bar[8]);
u32 ConstSkillIsSpecialType(u32 type);

struct ConstEffect {
    u32 id;
    u32 fileId;
    u32 zero;
    u32 value;  // top byte 100
};
struct ConstAura {
    u32 id;
    u32 fileId;
    u32 value;  // top byte 100
};
struct ConstGlow {
    u32 id;
    u32 color;  // 0x00RRGGBB
};
struct ConstNpcBang {
    u32 id;
    u32 fileId[3];
};
struct ConstFeat {
    u32 id;
    u32 value;
    u32 nameText;  // CONST_TEXT_ID_NONE for none
    u32 points;
};
// A streak's look: flags holds its segment count, value its fade seconds,
// values[0] its texture file (0: a plain colour) and values[1] the hue,
// saturation, value and alpha bytes from the low byte up.
struct ConstStreakClass {
    u32 flags;
    float value;
    u32 values[2];
};
const ConstEffect* ConstEffectGet(u32 index);
const ConstAura* ConstAuraGet(u32 index);
const ConstGlow* ConstGlowGet(u32 index);
const ConstNpcBang* ConstNpcBangGet(u32 index);
const ConstFeat* ConstFeatGet(u32 index);
const ConstStreakClass* ConstStreakGetClass(u32 index);
// The agent views' table of CONST_SKILL_PAIRS pairs.
void ConstSkillGetPair(u32 index, u32* first, u32* second);
// The music a script asks for: rows 0 to CONST_MUSIC_ROWS - 1 give the music
// mode and track (the scripted tracks in mode 4, the last row back to mode 0).
constexpr u32 CONST_MUSIC_ROWS = 23;
void ConstMusicGetEntry(u32 index, u32* mode, u32* track);

//============================================================================
// Maps, chapters, worlds, observer names and guild images
//============================================================================
constexpr u32 MISSIONS = 880;
constexpr u32 CONST_MAP_IDS = MISSIONS;
constexpr u32 MAP_NONE = MISSIONS;  // no map
constexpr u32 WORLDS = 9;
constexpr u32 GUILD_SERVICES = 15;
constexpr u32 CONST_GUILD_EMBLEMS = 174;
constexpr u32 CONST_MISSION_CLIENT_DATA_WORDS = 31;
// Words of a map's record.
enum : u32 {
    CONST_MISSION_WORD_CHAPTER = 0,
    CONST_MISSION_WORD_WORLD = 1,
    CONST_MISSION_WORD_REGION = 2,
    CONST_MISSION_WORD_LOADING_PICTURE = CONST_MISSION_WORD_REGION,  // 1 to 26 pick a loading picture
    CONST_MISSION_WORD_TYPE = 3,
    CONST_MISSION_WORD_FLAGS = 4,  // bit mask of the CONST_MISSION_FLAG_ values
    CONST_MISSION_WORD_FILE = 5,
    CONST_MISSION_WORD_PARTY_A = 6,
    CONST_MISSION_WORD_PARTY_B = 7,
    CONST_MISSION_WORD_PARTY_C = 9,
    CONST_MISSION_WORD_SUCCESSOR = 15,
    CONST_MISSION_WORD_POS_X = 16,
    CONST_MISSION_WORD_POS_Y = 17,
    CONST_MISSION_WORD_RECT1 = 18,  // left, top, right, bottom
    CONST_MISSION_WORD_RECT2 = 22,
    CONST_MISSION_WORD_IMAGE = 26,
    CONST_MISSION_WORD_NAME = 29,  // text id of the map's name
    CONST_MISSION_WORD_DESCRIPTION = 30,
};
enum : u32 {
    CONST_MISSION_FLAG_NO_SUMMARY_LOCATION = 0x400,  // a character's summary does not keep this map
};
struct MissionClientData {
    u32 words[CONST_MISSION_CLIENT_DATA_WORDS];
};
// Null for an id outside the table: ids come from the servers.
const MissionClientData* ConstMissionGetClientData(u32 mapId);
struct ConstChapterData {
    u32 mapIds[3];
    u32 worldCount;
    const u32* worlds;
};
const ConstChapterData* ConstMissionGetChapterData(u32 chapter);
const u32* ConstMissionGetWorldMissions(u32 world, u32* count);
u32 ConstChapterGetTextA(u32 chapter);
u32 ConstChapterGetTextB(u32 chapter);
u32 ConstChapterGetName(u32 chapter);
struct ConstWorld {
    u32 value;
    u32 chunkCX, chunkCY;
    u32 parchmentCX, parchmentCY;
    u32 size512;
    u32 satelliteCX, satelliteCY;
    u32 left, top, right, bottom;
};
const ConstWorld* ConstWorldGet(u32 world);
struct ConstTile {
    u32 x, y;
};
// A tile's file id; null for worlds 7 and 8, which have no tiles.
const u32* ConstWorldMapGetChunk(u32 world, ConstTile tile);
const u32* ConstWorldMapGetParchment(u32 world, ConstTile tile);
const u32* ConstWorldMapGetSatellite(u32 world, ConstTile tile);
u32 ConstObserveGetCategoryName(u32 category);
u32 ConstObserveGetName(u32 index);
// entry: count A, kind, count B.
const wchar* ConstObserveFormatEntry(const u32 entry[3]);
u32 ConstTournamentGetTicketName(u32 ticketType);
// A tournament's schedule as a coded text: its schedule kind picks the text,
// its two values are the numbers %num1% and %num2%.
const wchar* ConstTournamentGetScheduleText(u32 scheduleKind, u32 value1, u32 value2);
u32 ConstGuildGetServicePrice(u32 service, u32* price, u32* second);
u32 ConstGuildGetEmblemCount();
u32 ConstGuildGetValidEmblemCount();
const u32* ConstGuildGetEmblemFileId(u32 emblem);
u32 ConstGuildGetImagePairCount();
const u32* ConstGuildGetImagePair(u32 index);  // two file ids
u32 ConstGuildGetImageCount();
const u32* ConstGuildGetImage(u32 index);

//============================================================================
// Character, profession, attribute, title and hero tables
//============================================================================
// Professions 1 to 10; 0 stands for none, and CHAR_PROFESSION_NONE marks
// the attributes of no profession.
constexpr u32 CHAR_PROFESSIONS = 11;
constexpr u32 CHAR_PROFESSION_NONE = 11;
// Chapters (campaigns) 0 to 5.
constexpr u32 CHAPTERS = 6;
constexpr u32 CHAR_ATTRIBS = 51;
constexpr u32 CHAR_ATTRIB_NONE = CHAR_ATTRIBS;
constexpr u32 CHAR_TITLES = 48;
constexpr u32 CHAR_TITLE_NONE = CHAR_TITLES;
constexpr u32 CHAR_HEROES = 38;
constexpr u32 CONST_CHAR_APPEARANCES = 8;  // the character client's CHAR_APPEARANCES
constexpr u32 CHAR_APPEARANCE_SEXES = 2;
constexpr u32 CHAR_MISSION_MEDAL_NONE = 0;
constexpr u32 CONST_COUNTRIES = 196;
constexpr u32 CONST_STATES = 61;

u32 ConstCharGetProfessionName(u32 profession);
u32 ConstCharGetProfessionAbbrev(u32 profession);
u32 ConstCharGetProfessionText(u32 profession);
// The chapter that introduced a profession: 0 for the first six, which every
// chapter offers.
u32 ConstCharGetProfessionChapter(u32 profession);
u32 ConstCharGetFactionName(u32 faction);
u32 ConstCharGetConditionName(u32 condition);
u32 ConstCharGetDamageName(u32 damage);
u32 ConstCharGetDamageText(u32 damage);
u32 ConstCharGetKindName(u32 kind);
u32 ConstCharGetKindSlayingName(u32 kind);
u32 ConstCharGetMissionMedalName(u32 missionMedal);

u32 ConstAttribGetProfession(u32 attrib);  // 1 to 10, or CHAR_PROFESSION_NONE
u32 ConstAttribGetName(u32 attrib);
u32 ConstAttribGetDescription(u32 attrib);
u32 ConstAttribIsPrimary(u32 attrib);  // 1 for a profession's primary attribute
// The next attribute of the profession (cursor starts at 0), CHAR_ATTRIB_NONE
// after the last.
u32 ConstAttribEnumByProfession(u32 profession, u32* cursor);

struct ConstTitle {
    u32 flag;
    u32 id;
    u32 nameText;
};
const ConstTitle* ConstTitleGetClientData(u32 title);
struct ConstHero {
    u32 id;
    u32 value;
    u32 fileId;
    u32 nameText;
    u32 texts[2];
};
const ConstHero* ConstHeroGetClientData(u32 hero);

u32 ConstCharGetAppearanceCount(u32 appearance, u32 chapter, u32 profession, u32 sex);
u32 ConstCharAppearance1Total(u32 profession);
u32 ConstCharAppearance2Total(u32 profession, u32 sex);
u32 ConstCharAppearance7Total(u32 profession);
void ConstCharAppearance1ToChapter(u32 global, u32 profession, u32* local, u32* chapter);
void ConstCharAppearance2ToChapter(u32 global, u32 profession, u32 sex, u32* local, u32* chapter);
void ConstCharAppearance7ToChapter(u32 global, u32 profession, u32* local, u32* chapter);
u32 ConstCharAppearance1FromChapter(u32 local, u32 chapter, u32 profession);
u32 ConstCharAppearance2FromChapter(u32 local, u32 chapter, u32 profession, u32 sex);
u32 ConstCharAppearance7FromChapter(u32 local, u32 chapter, u32 profession);

u32 ConstCharGetSlotValue(u32 id);
u32 ConstCharIsNoneCode(u32 teamToken);
// Null for an index past the list.
const char* ConstCharGetCountryCode(u32 index);
const wchar* ConstCharGetCountryName(u32 index);
const char* ConstCharGetStateCode(u32 index);
const wchar* ConstCharGetStateName(u32 index);

//============================================================================
// Items, PvP items, store, costumes, colour choices and composites
//============================================================================
constexpr u32 ITEM_PVP_ITEM_COUNT = 340;
constexpr u32 ITEM_PVP_UNLOCK_COUNT = 390;
constexpr u32 ITEM_ATTRIBUTES = 559;
constexpr u32 ITEM_BOOKS = 33;
constexpr u32 ITEM_DESCRIPTIONS = 356;
constexpr u32 ITEM_ELEMENTS = 41;
constexpr u32 ITEM_FORMULAS = 1498;
constexpr u32 ITEM_COLORS = 14;
constexpr u32 ITEM_MATERIALS = 50;
constexpr u32 ITEM_STARTER_TYPES = 6;
constexpr u32 MISSION_CHAPTER_COUNT = 5;
constexpr u32 COSTUME_BODY_COUNT = 23;
constexpr u32 COSTUME_HAT_COUNT = 59;
constexpr u32 COMPOSITE_COMPONENTS = 8;
constexpr u32 CONST_TEX_BLITIDS = 6;  // the model module's MODEL_NUM_TEX_BLITIDS
constexpr u32 CONST_COLOR_RACES = 4;

struct ConstPvpItem {
    u32 id;
    u32 nameText;
    u32 values[6];
    const u32* data;
};
struct ConstPvpUnlock {
    u32 id;  // the first word
    u32 nameText;
    u32 values[6];
    u32 defaultCount;         // the unlock's default value list
    const u32* defaultValues;
};
const ConstPvpItem* ConstItemPvpGetItem(u32 index);
const ConstPvpUnlock* ConstItemPvpGetUnlock(u32 unlockIndex);
u32 ConstItemGetAttributeName(u32 attribute);
// A page of a book: the item that is the page (0xFFFFFFFF for none), its
// number, CONST_BOOK_PAGE_* flags and its picture's file (0 for none).
struct ConstItemPage {
    u32 pageItemDef;
    u32 pageNumber;
    u32 flags;
    u32 fileId;
};
enum : u32 {
    CONST_BOOK_PAGE_MODEL = 0x1,     // the picture is a composite model, else a texture
    CONST_BOOK_PAGE_ICON = 0x2,      // a 64 x 64 icon, else a 240 x 330 illustration
    CONST_BOOK_PAGE_TAKE_OUT = 0x4,  // the left face offers the take-out button
};
// A book: its own index (ITEM_BOOKS in empty rows), its type (0 turning
// pages, 1 model cover, 2 page collection, 3 single scroll, 4 empty), flags,
// the empty contents page's text and picture (100298 and 0 for none), and
// its pages.
struct ConstItemBook {
    u32 book;
    u32 bookType;
    u32 flags;
    u32 tocTextId;
    u32 tocFileId;
    const ConstItemPage* pageStart;
    const ConstItemPage* pageTerm;  // one past the last page
};
const ConstItemBook* ConstItemGetBook(u32 book);
u32 ConstItemGetDescription(u32 description);
struct ConstItemElement {
    u32 text;
    u32 value;  // 1 or 2
    u32 value2;
};
const ConstItemElement* ConstItemGetElement(u32 element);
struct ConstItemFormula {
    float value;
    u32 cost;
    u32 values[2];
    const u32* data;
};
const ConstItemFormula* ConstItemGetFormula(u32 formula);
u32 ConstItemGetColorName(u32 color);
// A 5-byte colour record {brightness, amount, hue, saturation, lightness}.
struct ColorRecord {
    u8 bytes[5];
};
const ColorRecord* ConstItemGetColorData(u32 color, u32 material);
// The starter item (0 for none) of a chapter (1 to 5), a profession and a
// starter type, with its second value when second is given.
u32 ConstItemGetStarter(u32 chapter, u32 profession, u32 type, u32* second);

struct ConstStoreItem {
    u32 words[11];  // id, category (low byte) and 1 (next byte), value, texts, files
};
struct ConstStoreRange {
    const ConstStoreItem* const* first;
    const ConstStoreItem* const* end;
};
const ConstStoreItem* ConstStoreGet(u32 index);
ConstStoreRange ConstStoreGetCategory(u32 category);
u32 ConstStoreGetKind(u32 a, u32 type);

const ColorRecord* ConstColorHairGet(u32 race, u32 sex, u32 profession, u32* count);
const ColorRecord* ConstColorSkinGet(u32 race, u32 sex, u32 profession, u32* count);
const u32* ConstColorHairGetFlags(u32 index);
const u32* ConstColorSkinGetFlags(u32 index);

u32 ConstCostumeGetBodyValue(u32 set);
u32 ConstCostumeGetHatValue(u32 set);
u32 ConstCostumeGetBodyItem(u32 set, u32 slot, u32 profession);
u32 ConstCostumeGetHatItem(u32 set, u32 profession);
u32 ConstCostumeFindBody(u32 itemId, u32 profession);
u32 ConstCostumeFindHat(u32 itemId, u32 profession);

// A layout rectangle of a composite component in a blit texture.
struct ConstCompositeEntry {
    u32 words[4];  // x0, y0, x1, y1 in full-size pixels
};
const ConstCompositeEntry* ConstCompositeGet(u32 profession, u32 sex, u32 blitId, u32 component, u32* count);
u32 ConstCompositeGetComponent(u32 type);
const u32* ConstCompositeGetDims(u32 blitId);  // width, height
u32 ConstCompositeGetFormat(u32 blitId);

//============================================================================
// Team, guild and dye colour shifts
//============================================================================
constexpr u32 COLOR_COUNT_GUILD = 16;
constexpr u32 COLOR_COUNT_GUILD_BRIGHTNESS = 16;
constexpr u32 CONST_TEAM_COLORS = 8;  // ids 1 to 7; 8 and above count as 7
constexpr u32 ITEM_COLOR_IDENTITY = 0;
constexpr u32 ITEM_COLOR_FLAG_DYE = 0x20000000;

struct ColorShift {
    float brightness;
    float amount;
    float hue;  // radians
    float saturation;
    float value;
};
struct ColorGuild {
    u32 colorId;
    u32 brightness;  // level 0 to 15
};
u32* ConstColorGetTeamColor(u32* argb, u32 id);
u32* ConstColorGetTeamColorLight(u32* argb, u32 id);
u32 ConstColorGetTeamColorName(u32 id);
// The text id of the colour's name (as ConstColorGetTeamColorName).
u32 ConstColorGetTeamColorText(u32 id);
const ColorShift* ConstColorGetTeamColorShift(u32 id);
u32 ConstColorGuildPack(ColorGuild colorGuild);
ColorGuild ConstColorGuildUnpack(u32 packed);
void ConstColorGetGuildShift(ColorGuild color, ColorShift* result);
void ConstColorGetGuildShiftPacked(u32 packed, ColorShift* result);
void ConstColorRecordToShift(const ColorRecord& record, ColorShift* shift);
// Blue, green, red in increasing address order.
void ConstColorRecordToRgb(const ColorRecord& record, u8 out[3]);
void ConstColorHueScale(u8 hue, u8 scaleA, u8 scaleB, float out[3]);
// packed and flags come from item data; a mix of more dyes than four uses
// the first four.
void ConstItemColorUnpack(u32 packed, u32 flags, u32 material, ColorShift* shift);
bool ConstItemColorIsDefault(u32 packed, u32 flags);
u32 ConstItemColorGetSlot(u32 index);

//============================================================================
// Date, time and duration texts
//============================================================================
enum : u32 {
    CONST_CLOCK_24 = 1,
    CONST_CLOCK_AM_PM = 2,
    CONST_CLOCK_TWO_DIGITS = 4,
    CONST_CLOCK_UTC = 8,
};
const wchar* ConstTimeFormatDate(u64 fileTime);
const wchar* ConstTimeFormatDateNumeric(u64 fileTime, bool flag);
const wchar* ConstTimeFormatDuration(u32 seconds);
const wchar* ConstTimeFormatUnits(u32 unit, u32 count);
const wchar* ConstTimeFormatElapsed(u32 seconds);
const wchar* ConstTimeFormatHoursMinutes(u32 seconds);
u32 ConstTimeGetMonthName(u32 month, bool flag);
const wchar* ConstTimeFormatClock(u64 fileTime, u32 flags);

//============================================================================
// Sealed skill decks
//============================================================================
// Appends the deck of the seed (nothing for seed 0); profession 0 to 11.
void ConstSealedDeckBuild(std::vector<u32>* skills, u32 seed, u32 deckSize, u32 profession, bool noSecondary);
u32 ConstSealedDeckHasSkill(u32 skill, u32 seed, u32 profession, bool secondary);
u32 ConstSealedDeckIsMap(u32 mapId);
u32 ConstSealedDeckIsMap2(u32 mapId);
