// The UI shell as the platform layer uses it.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Frame/Frame.h"
#include "Ov/Pref/Pref.h"

// The mapping of a mapped value preference (AutoTournPartySort,
// SkillListFilterRarity, SkillListSortMethod, SkillListViewMode,
// LastLoginMethod, PregameScene): a table of {client value, stored code}
// pairs, never empty; its first pair gives the default.
void UiGetPrefMapping(PrefId pref, const PrefMapping** pairs, u32* count);

// ---------------------------------------------------------------------------
// Start and end
// ---------------------------------------------------------------------------
// Creates the game window, the device and the frame system on the game
// context's worker, keeping a copy of the start record (Ov/Main/Main.h); 0
// when no device could be made or the player declined a weak video card (the
// context is then told to quit).
struct MainCliStartInfo;
u32 UiCreate(const MainCliStartInfo& info);
// Opens the root frame "Root" once sound is up.
void UiStart();
// Shuts the frame system down and wipes the start record.
void UiDestroy();
// The UI's copy of the start record. Its password stays until the automatic
// login has handed it on, which wipes it (OsSecureZeroMemory).
MainCliStartInfo* UiGetStartRecord();

// The gamepad and touch tuning of the tuning profile (UiLoadTuning).
struct UiTuning {
    float autorunCancelCos;  // cosine of the pad's autorun cancel angle
    float cursorAccelerationTime;  // seconds
    float cursorMaxSnapArea;
    u32 cursorDiameter;
    u32 cursorOverlaySize;
    float cursorSpeeds[3];  // the second is the default
    float cursorDeadZone[2];  // x, y
    float flickThreshold;
    float flickTimeout;  // seconds
    float touchMouseDeltaScale;
    float tapHoldTime;  // seconds
    float tapDragDistance;
    float swipeZone[5];
};
const UiTuning* UiGetTuning();
// The tuning profile of the UI (archive file 382125).
constexpr u32 UI_TUNING_FILE_ID = 382125;
// The forms of the UI's windows (archive file 96337).
constexpr u32 UI_FORM_FILE_ID = 96337;
// Reads the profile (a path or an archive id name); a missing profile leaves
// the tuning zero, a bad or missing key its default, each with a log line.
void UiLoadTuning(const wchar* profileName);

// The cursor speed of preference value GamepadCursorSpeed (0: the default).
float UiCursorSpeedFromPref(u32 value);
u32 UiCursorSpeedToPref(float speed);
float UiGetDefaultCursorSpeed();

// The art files of the shell, drawn by Tools/UiData: ids and sizes in pixels.
enum : u32 {
    UI_ART_WINDOW_BUTTONS = 380930,  // 6 cells: exit, restore, minimise, each idle then lit
    UI_ART_WINDOW_BUTTONS_WIDTH = 128,
    UI_ART_WINDOW_BUTTONS_HEIGHT = 32,
    UI_ART_WINDOW_BUTTON_SIZE = 21,
    UI_ART_WINDOW_BUTTON_CELLS = 6,
    UI_ART_DIALOG_ICONS = 380931,  // information, question, warning
    UI_ART_DIALOG_ICONS_WIDTH = 256,
    UI_ART_DIALOG_ICONS_HEIGHT = 64,
    UI_ART_DIALOG_ICON_SIZE = 64,
    UI_ART_CURSOR_FIRST = 380932,  // the six system cursors
    UI_ART_CURSOR_SIZE = 32,
    UI_ART_GAMEPAD_CURSOR = 382127,
    UI_ART_GAMEPAD_CURSOR_SIZE = 64,
};

// ---------------------------------------------------------------------------
// Frame rate
// ---------------------------------------------------------------------------
// Highest frame rate without a cap of the UI's own, and the clamp of every rate.
constexpr u32 UI_FRAME_RATE_MAX = 400;
constexpr u32 UI_FRAME_RATE_MIN = 15;
// Sets the event frame rate from rate (0: no cap of the UI's own), the
// preference FpsLimit, the display's refresh and vertical sync, and the "fps"
// option; 0 leaves the pacing to the display.
void UiSetFrameRate(u32 rate);
// The rate UiSetFrameRate hands the event loop.
u32 UiComputeFrameRate(u32 rate);

// ---------------------------------------------------------------------------
// Services of many windows
// ---------------------------------------------------------------------------
// UI messages of the shell.
enum : u32 {
    UI_MSG_WORLD_READY = 0x10000013,          // the game view runs
    UI_MSG_GAME_SESSION = 0x10000050,         // {a, b}: a session starts (either nonzero) or ends
    UI_MSG_WORLD_READY_2 = 0x10000070,
    UI_MSG_CHAT_APPEND = 0x1000007F,          // {channel, text}
    UI_MSG_GAME_LEAVING = 0x1000009D,         // the game is being left
    UI_MSG_RATING_NOTICE_START = 0x10000147,
    UI_MSG_RATING_NOTICE_STOP = 0x10000148,
    UI_MSG_GET_STATE = 0x10000175,            // out: the UI state, preset UI_STATE_NONE
    UI_MSG_OPEN_URL = 0x10000180,             // {narrow URL}
    UI_MSG_URL_DECLINED = 0x10000181,         // {narrow URL}
    UI_MSG_URL_LAUNCHED = 0x10000182,         // {narrow URL}
    UI_MSG_CONFIRM = 0x10000183,              // {value}: ask the player when nonzero
    UI_MSG_CONFIRM_GET = 0x10000185,          // out: the pending value
    UI_MSG_STORED_SET = 0x10000186,           // {value}
    UI_MSG_STORED_GET = 0x10000187,           // out: the stored value
};
// The answer of UiGetState when no game frame answers.
constexpr i32 UI_STATE_NONE = 10;
i32 UiGetState();
// Opens the web page of a URL id (1 .. URL_IDS - 1) through the root frame,
// which may ask the player first.
void UiOpenUrl(u32 urlId);
void UiOpenUrlStringA(const char* url);
void UiOpenUrlString(const wchar* url);
bool UiIsWikiUrl(const char* url);
// The name text of a territory; CONST_TEXT_ID_NONE for one without.
u32 UiGetTerritoryTextId(i32 territory);

// The frame procedure of the root frame "Root" (UiStart makes it).
int UiRootProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// Opens a web address: minimises a full-screen window first and tells the
// frames (UI_MSG_URL_LAUNCHED). Only http and https addresses go out.
void UiRootLaunchUrl(const char* url);
// The frame procedure of the game frame "Game", the root's child that every
// screen lives under.
int UiGameProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The automatic login of the start record's e-mail and password once the
// auth server is ready, with or without a game window; the record's password
// is wiped once handed on. Started by UiCreate, stopped by UiDestroy.
void UiGameAutoLoginStart(MainCliStartInfo* record);
void UiGameAutoLoginStop();

// The mock device of option "mock" (a case-insensitive name), or null.
struct UiMockDevice;
const UiMockDevice* UiFindMockDevice(const wchar* name);

// The UI's context: the play session's key and times, created with the UI.
struct UiContext {
    u8 sessionKey[16];
    u32 sessionStartMinutes;
    u32 lastReminderMinutes;
};
void UiContextCreate();
void UiContextDestroy();
UiContext* UiContextGet();
// A new key starts a new session.
void UiContextSetSessionKey(const u8 key[16]);

// ---------------------------------------------------------------------------
// Languages
// ---------------------------------------------------------------------------
constexpr u32 LANGUAGES = 18;
// Uses of a language: the text and the audio.
enum : u32 {
    LANGUAGE_USE_TEXT = 0,
    LANGUAGE_USE_AUDIO = 1,
    LANGUAGE_USES = 2,
};
// Strings in each string file, and string files of each text language.
constexpr u32 UI_LANGUAGE_STRINGS_PER_FILE = 1024;
constexpr u32 UI_LANGUAGE_TEXT_FILES = 99;

// Gives the text engine its download function and registers the string files
// of every text language. Once, on the UI's context, before any decoding.
void UiLanguageInitText();
// The text language goes to the text engine and the frames.
void UiLanguageSet(u32 language, u32 use);
// Sets the language when it may be used so; false otherwise.
bool UiLanguageTrySet(u32 language, u32 use, u32* reason);
