// Preferences: five kinds (enumerations, flags, strings, numeric values and
// window records), each a row of a constant definition table and addressed by
// its row index. A row says where the preference is kept (the account blob
// and the character blob on the servers, or the local "Prefs" file), its id
// in the blobs, its key in the local file, and how its values are limited.
// The store runs on the game's event context only.
#pragma once

#include "Base/Rtl/RtlTypes.h"

using PrefId = u32;  // row index within the preference's kind

enum : u32 {
    PREF_ENUMS = 8,
    PREF_FLAGS = 108,
    PREF_STRINGS = 3,
    PREF_VALUES = 44,
    PREF_WINDOWS = 105,  // also "no window preference" to callers with tables of their own
};

enum : u32 {
    PREF_LOCATION_ACCT = 0,   // the account blob, kept by the account server
    PREF_LOCATION_CHAR = 1,   // the character blob, kept with the current character
    PREF_LOCATION_LOCAL = 2,  // the local file, section "Prefs"
    PREF_LOCATION_COUNT = 3,
};

constexpr u32 PREF_STRING_CHARS = 256;  // buffer of a string preference, terminator included
constexpr u32 PREF_KEYS = 117;          // the key binding table: one key code per OS key

// --- rows ---
enum : u32 {
    PREF_ENUM_CHAR_SORT_ORDER = 0,
    PREF_ENUM_MULTI_SAMPLE = 1,
    PREF_ENUM_REFLECTIONS = 2,
    PREF_ENUM_SHADER_QUALITY = 3,
    PREF_ENUM_SHADOW_QUALITY = 4,
    PREF_ENUM_TERRAIN_QUALITY = 5,
    PREF_ENUM_UI_SCALE = 6,
    PREF_ENUM_FPS_LIMIT = 7,
};

enum : u32 {
    PREF_STRING_EMAIL = 0,
    PREF_STRING_SLOT_ORDER = 1,
    PREF_STRING_SECURITY_CHARACTER_NAME = 2,
};

enum : u32 {
    PREF_VALUE_AUTO_TOURN_PARTY_SORT = 0,
    PREF_VALUE_CHAT_STATE = 1,
    PREF_VALUE_CHAT_TAB = 2,
    PREF_VALUE_DISTRICT_LANGUAGE_A = 3,
    PREF_VALUE_DISTRICT_LANGUAGE_B = 4,
    PREF_VALUE_DISTRICT_NON_INTERNATIONAL_A = 5,
    PREF_VALUE_DISTRICT_NON_INTERNATIONAL_B = 6,
    PREF_VALUE_FLOATER_SCALE = 7,
    PREF_VALUE_FULLSCREEN_GAMMA = 8,
    PREF_VALUE_INVENTORY_BAG = 9,
    PREF_VALUE_LANGUAGE = 10,
    PREF_VALUE_LANGUAGE_AUDIO = 11,
    PREF_VALUE_LAST_DEVICE = 12,
    PREF_VALUE_REFRESH = 13,
    PREF_VALUE_SCREEN_SIZE_X = 14,
    PREF_VALUE_SCREEN_SIZE_Y = 15,
    PREF_VALUE_SKILL_LIST_FILTER_RARITY = 16,
    PREF_VALUE_SKILL_LIST_SORT_METHOD = 17,
    PREF_VALUE_SKILL_LIST_VIEW_MODE = 18,
    PREF_VALUE_SOUND_QUALITY = 19,
    PREF_VALUE_STORAGE_BAG_PAGE = 20,
    PREF_VALUE_TEXTURE_LOD = 21,
    PREF_VALUE_TEX_FILTER_MODE = 22,
    PREF_VALUE_VOL_BACKGROUND = 23,
    PREF_VALUE_VOL_DIALOG = 24,
    PREF_VALUE_VOL_EFFECT = 25,
    PREF_VALUE_VOL_MUSIC = 26,
    PREF_VALUE_VOL_UI = 27,
    PREF_VALUE_VOTE = 28,
    PREF_VALUE_WINDOW_POS_X = 29,
    PREF_VALUE_WINDOW_POS_Y = 30,
    PREF_VALUE_WINDOW_SIZE_X = 31,
    PREF_VALUE_WINDOW_SIZE_Y = 32,
    PREF_VALUE_SEALED_SEED = 33,
    PREF_VALUE_SEALED_COUNT = 34,
    PREF_VALUE_CAMERA_FOV = 35,
    PREF_VALUE_CAMERA_ROTATION_SPEED = 36,
    PREF_VALUE_SCREEN_BORDERLESS = 37,
    PREF_VALUE_VOL_MASTER = 38,
    PREF_VALUE_CLOCK_MODE = 39,
    PREF_VALUE_MOBILE_UI_SCALE = 40,
    PREF_VALUE_GAMEPAD_CURSOR_SPEED = 41,
    PREF_VALUE_LAST_LOGIN_METHOD = 42,
    PREF_VALUE_PREGAME_SCENE = 43,
};

// Flag rows that the store itself reads or sets.
enum : u32 {
    PREF_FLAG_CHAT_FILTER_HIGH = 2,  // with flag 3, the chat filter level
    PREF_FLAG_CHAT_FILTER_OFF = 3,
    PREF_FLAG_LANGUAGE_AUDIO_MATCH_TEXT = 19,
    PREF_FLAG_POST_PROCESS = 44,
    PREF_FLAG_EMAIL_ADDRESS = 45,
    PREF_FLAG_WINDOWED = 46,
    PREF_FLAG_SOUND_EAX = 54,
    PREF_FLAG_SOUND_GLOBAL_FOCUS = 55,
    PREF_FLAG_SOUND_HARDWARE_3D = 56,
    PREF_FLAG_VERTICAL_SYNC = 65,
    PREF_FLAG_WARN_ON_URL_LAUNCH_GENERIC = 67,
    PREF_FLAG_WARN_ON_URL_LAUNCH_WIKI = 68,
    PREF_FLAG_WINDOW_DISABLE_CLOSE = 69,  // Escape does not close windows
    PREF_FLAG_MARKETPLACE_DELIST_WARNING = 71,
    PREF_FLAG_MARKETPLACE_OVERDRAFT_WARNING = 72,
    PREF_FLAG_SEALED_C0 = 73,  // to PREF_FLAG_SEALED_C0 + 4
    PREF_FLAG_SOUND_OPTIMIZE_STEREO = 78,
    PREF_FLAG_PLAYER_RESOLUTION = 82,
    PREF_FLAG_WINDOWED_FULLSCREEN = 83,
    PREF_FLAG_NO_LOD = 84,
    PREF_FLAG_ENABLE_GAMEPAD = 93,
    PREF_FLAG_DPI_SCALING = 94,
    PREF_FLAG_HD_UI = 97,
    PREF_FLAG_POST_PROC_BLOOM_HD = 98,
    PREF_FLAG_POST_PROC_FXAA = 99,
    PREF_FLAG_POST_PROC_SSAO = 100,
    PREF_FLAG_GAMEPAD_ADVANCED_TARGETING_DYNAMIC_MODE = 102,
    PREF_FLAG_DIALOG_PINNING = 103,
    PREF_FLAG_START_MENU_DRAGGING = 105,
    PREF_FLAG_SOUND_SOFTWARE_3D = 106,
    PREF_FLAG_HIDE_ACCOUNT_NAME = 107,
};

// Row flags.
enum : u32 {
    PREF_STRING_FLAG_CASE = 0x1,  // a change only when it differs with case
    PREF_VALUE_FLAG_STRICT = 0x1, // clients must hand in values inside the range
    PREF_WINDOW_FLAG_DEFAULT_OPEN = 0x1,
};

// Stored code of a mapped value.
struct PrefMapping {
    u32 clientValue;
    u32 storedCode;
};

using PrefFilterProc = const wchar* (*)(const wchar* text, u32 limit, wchar* scratch);
using PrefClampProc = u32 (*)(PrefId pref, u32 value);
using PrefMappingProc = void (*)(PrefId pref, const PrefMapping** pairs, u32* count);
// The stored codes of a mapped value, its default first; none for a value that
// is not mapped. The UI's windows hand out the same tables as their own.
void PrefGetValueMapping(PrefId pref, const PrefMapping** pairs, u32* count);

struct PrefEnumInfo {
    const wchar* name;
    u32 tableCount;
    const i32* table;
    u32 id;
    u32 location;
};

struct PrefFlagInfo {
    const wchar* name;  // null for rows that are not local
    u32 id;
    u32 location;
    u32 defaultValue;
};

struct PrefStringInfo {
    const wchar* name;
    u32 flags;  // PREF_STRING_FLAG_*
    PrefFilterProc filterProc;
    u32 id;
    u32 location;
};

struct PrefValueInfo {
    const wchar* name;
    u32 flags;  // PREF_VALUE_FLAG_*
    u32 id;
    u32 location;
    PrefClampProc clampProc;
    PrefMappingProc getMappingProc;
    u32 lower;  // the range of PrefClampValue
    u32 upper;
};

struct PrefWindowInfo {
    const wchar* name;  // null in every row
    u32 id;
    u32 location;
    u32 flags;  // PREF_WINDOW_FLAG_*
};

// --- window records ---
// Bits 2 and 4 say how the horizontal pair (numbers 1 and 3) is measured,
// bits 3 and 5 the vertical pair (numbers 2 and 4).
enum : u32 {
    PREF_WINDOW_OPEN = 0x1,
    PREF_WINDOW_NO_PLACEMENT = 0x2,
    PREF_WINDOW_H_FIRST = 0x4,
    PREF_WINDOW_V_FIRST = 0x8,
    PREF_WINDOW_H_SECOND = 0x10,
    PREF_WINDOW_V_SECOND = 0x20,
    PREF_WINDOW_UI_BIT6 = 0x40,
};

struct PrefWindow {
    u32 flags;
    float number[4];
};

// The user interface's placement record (flags bits 0 to 5).
struct PrefPlacement {
    u32 flags;
    float number[4];
};

// --- definitions ---
const PrefEnumInfo& PrConstGetEnumInfo(PrefId pref);
const PrefFlagInfo& PrConstGetFlagInfo(PrefId pref);
const PrefStringInfo& PrConstGetStringInfo(PrefId pref);
const PrefValueInfo& PrConstGetValueInfo(PrefId pref);
const PrefWindowInfo& PrConstGetWindowInfo(PrefId pref);

// From *pref upward, the first row of the location: stores its index and a
// copy of the row and returns 1; 0 when none is left.
int PrConstNextEnum(u32 location, PrefId* pref, PrefEnumInfo* info);
int PrConstNextFlag(u32 location, PrefId* pref, PrefFlagInfo* info);
int PrConstNextString(u32 location, PrefId* pref, PrefStringInfo* info);
int PrConstNextValue(u32 location, PrefId* pref, PrefValueInfo* info);
int PrConstNextWindow(u32 location, PrefId* pref, PrefWindowInfo* info);

// The lowest row with the id: 1 with its index and a copy; 0 with the count as index.
int PrConstFindFlagById(u32 id, PrefId* pref, PrefFlagInfo* info);
int PrConstFindValueById(u32 id, PrefId* pref, PrefValueInfo* info);
int PrConstFindWindowById(u32 id, PrefId* pref, PrefWindowInfo* info);

// Clamps of the value rows: the value to store.
u32 PrefClampValue(PrefId pref, u32 value);
u32 PrefClampLanguage(PrefId pref, u32 value);
u32 PrefClampLanguageAudio(PrefId pref, u32 value);
u32 PrefClampMobileUiScale(PrefId pref, u32 value);

// Recommended graphics settings, from the current device or, without one,
// from the default adapter.
struct PrefGraphicsDefaults {
    u32 word0;
    u32 postProcess;
    u32 word2;
    u32 reflections;
    u32 shadowQuality;
    u32 terrainQuality;
    u32 textureLod;
};
void PrefDetectGraphics(u32 fromDevice, PrefGraphicsDefaults* out);

// --- store ---
// UI messages broadcast on changes, each with a PrefUiMsg body (the window
// message's second word points to the stored record).
enum : u32 {
    PREF_UI_MSG_ENUM = 0x10000140,
    PREF_UI_MSG_FLAG = 0x10000141,
    PREF_UI_MSG_VALUE = 0x10000142,
    PREF_UI_MSG_WINDOW = 0x10000143,
};
struct PrefUiMsg {
    PrefId pref;
    u32 value;
};
struct PrefUiMsgWindow {
    PrefId pref;
    const PrefWindow* window;
};

// Save delays in ms after the first unsaved change: window records, then the rest.
constexpr u32 PREF_SAVE_DELAY_MS = 3000;
constexpr u32 PREF_SAVE_DELAY_WINDOW_MS = 30000;

// The character blob goes out with the current character: the character
// client hands its sender over at start-up (without one the blob is not sent).
using PrefSendProc = int (*)(u32 bytes, const void* data);
void PrefSetCharacterSender(PrefSendProc send);

// Once, when the game is entered (after the network client has started).
void PrefInitialize();
// Each time the account context is set up, before PrefLoadAccount: unsaved
// account and character changes are dropped and their defaults applied.
void PrefResetAccount();
// Saves the local file now when it has unsaved changes (not in playback).
void PrefFlushLocal();
// At shutdown: saves or sends every location with unsaved changes.
void PrefFlushAll();

i32 PrefGetEnum(PrefId pref);
void PrefSetEnum(PrefId pref, i32 value);
u32 PrefGetFlag(PrefId pref);
void PrefSetFlag(PrefId pref, u32 value);
const wchar* PrefGetString(PrefId pref);
void PrefSetString(PrefId pref, const wchar* text);
u32 PrefGetValue(PrefId pref);
void PrefSetValue(PrefId pref, u32 value);
u32 PrefGetValueStored(PrefId pref);
void PrefGetWindow(PrefId pref, PrefWindow* out);
void PrefSetWindow(PrefId pref, const PrefWindow& window);
u32 PrefGetWindowVisible(PrefId pref);
void PrefSetWindowVisible(PrefId pref, u32 visible);
u32 PrefGetWindowBit6(PrefId pref);
u32 PrefIsWindowDefault(PrefId pref);
void PrefResetWindow(PrefId pref);
// Same flags, and the four numbers equal once rounded.
bool PrefWindowEqual(const PrefWindow& a, const PrefWindow& b);
const u32* PrefGetKeyBindings();
void PrefSetKeyBindings(u32 count, const u32* table);
u32 PrefGetChatFilterLevel();
void PrefSetChatFilterLevel(u32 level);
u32 PrefGetPostProcessMask();
void PrefWindowToPlacement(const PrefWindow& window, PrefPlacement* placement);
void PrefPlacementToWindow(PrefId pref, const PrefPlacement& placement, PrefWindow* window);

// --- data ---
// The largest blob the account server takes; a larger one is not sent.
constexpr u32 PREF_BLOB_MAX_BYTES = 2048;
constexpr u32 PREF_BLOB_VERSION_ACCT = 8;
constexpr u32 PREF_BLOB_VERSION_CHAR = 5;
constexpr u32 PREF_LOCAL_FILE_ID = 3;

// Builds the location's blob and hands it to its sender: nonzero when sent or unchanged.
int PrefDataSend(u32 location);
// Applies a blob from the server. A blob that is too short, too new, of a
// version that cannot be upgraded, or malformed anywhere is refused whole with
// a log line; the store keeps what it had.
void PrefDataApply(u32 location, u32 bytes, const void* data);
void PrefLoadAccount(u32 bytes, const void* data);
void PrefLoadCharacter(u32 bytes, const void* data);
void PrefDataLoadLocal();
// False, with a log line, when the file cannot be written.
bool PrefDataSaveLocal();
