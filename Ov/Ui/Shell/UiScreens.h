// The screens of the game frame: the row each screen exports, the table the
// program hands the game frame at start-up, and what the game frame and its
// screens say to each other. The game frame reaches a screen only through its
// row; a screen never includes another screen.
#pragma once

#include "Base/Rtl/RtlBackEnd.h"
#include "Engine/Frame/FrameTree.h"

// Raise with every change to the row or to the messages and records below.
constexpr u32 UI_SCREEN_VERSION = 2;

// The screens, in table order.
enum : u32 {
    UI_SCREEN_PREGAME = 0,
    UI_SCREEN_ACCOUNT_CREATE = 1,
    UI_SCREEN_ACCOUNT_EDIT = 2,
    UI_SCREEN_SKILL_TEXT_OFFER = 3,
    UI_SCREEN_CHAR_CREATE = 4,
    UI_SCREEN_STORE = 5,
    UI_SCREEN_LOADING = 6,
    UI_SCREEN_GAME_VIEW = 7,
    UI_SCREEN_LOGIN = 8,        // the pregame's login front frame
    UI_SCREEN_CHAR_SELECT = 9,  // the pregame's character selection
    UI_SCREENS = 10,
};

// One screen. create and the name are required; a null call takes the
// frame's own behaviour.
struct UiScreenRow {
    u32 version;  // UI_SCREEN_VERSION as the screen was built
    const char* name;
    // Makes the screen as the game frame's child of that code.
    FrameId (*create)(FrameId game, u32 code, u32 styles, void* param);
    // Ends it (null: FrameDestroy).
    void (*destroy)(FrameId screen);
    // A report of the clients that the screen handles without a frame (null: none).
    void (*onNetEvent)(u32 event, const void* data);
    // A message of the game frame to the screen (null: FrameSendMessage).
    int (*onNotify)(FrameId screen, u32 msgId, const void* msg, void* out);
};
using UiScreenRegistry = TBackEndRegistry<UiScreenRow, UI_SCREENS>;

// The create of a screen that is one frame class, with the frame's name if it has one.
template <FrameProc Proc, const wchar* Name = nullptr>
FrameId UiScreenCreateFrame(FrameId game, u32 code, u32 styles, void* param) {
    return FrameCreate(game, styles, code, Proc, param, Name);
}

// The table; the program sets it once at start-up, before the game frame is made.
void UiScreensSet(const UiScreenRegistry* registry);
// Through the screen's row; 0, with a log line, for a screen the table lacks.
FrameId UiScreenCreate(u32 screen, FrameId game, u32 code, u32 styles, void* param);
void UiScreenDestroy(u32 screen, FrameId frame);
void UiScreenNetEvent(u32 screen, u32 event, const void* data);
int UiScreenNotify(u32 screen, FrameId frame, u32 msgId, const void* msg, void* out);

// ---------------------------------------------------------------------------
// The pregame
// ---------------------------------------------------------------------------
// Messages the game frame sends the pregame.
enum : u32 {
    PREGAME_MSG_CREATE_CANCEL = 85,   // character creation was cancelled
    PREGAME_MSG_CREATE_BEGIN = 86,    // character creation begins
    PREGAME_MSG_GET_STATE = 93,       // out i32: the UI state of the open screen
    PREGAME_MSG_LOGIN_FORWARD = 94,   // const PregameLoginForward*: log in without asking
    PREGAME_MSG_LOGIN_DONE = 95,      // the account's record
    PREGAME_MSG_SELECT_REFRESH = 97,
    PREGAME_MSG_SHOW = 98,            // value in the pointer: show (1) or hide (0) the screen
};

// The automatic login: the password is the start record's own buffer, which
// the pregame wipes once it has handed the password on.
struct PregameLoginForward {
    const wchar* accountName;
    wchar* password;
    u32 passwordChars;
    const wchar* characterName;
};
// The pregame's events without a frame: the login of a start record when
// there is no game window (const PregameLoginForward*), and its end.
enum : u32 {
    PREGAME_NET_LOGIN_START = 1,
    PREGAME_NET_LOGIN_STOP = 2,
};

// The pregame's notifications to the game frame.
enum : u32 {
    PREGAME_NOTIFY_ACCOUNT_CREATE = 7,
    PREGAME_NOTIFY_ACCOUNT_EDIT = 8,
    PREGAME_NOTIFY_ACCOUNT_CREATE_ALT = 9,
    PREGAME_NOTIFY_ACCOUNT_EDIT_ALT = 10,
    PREGAME_NOTIFY_STORE = 11,        // const u32[3]
    PREGAME_NOTIFY_LOGIN_DONE = 12,   // the account's record
    PREGAME_NOTIFY_PLAY = 13,         // const CharacterInfo*
    PREGAME_NOTIFY_ACCOUNT_NAME = 14, // const wchar*
    PREGAME_NOTIFY_CHAR_CREATE = 15,  // the choice in the parameter: 0 PvE, else PvP
};

// The login screen's row takes this message itself: log in with the account
// name in the login dialog and this password (const wchar*).
constexpr u32 UI_LOGIN_MSG_SUBMIT = 85;
// The login screen's notifications to the pregame: 7 logged in (the login
// record), 8 create an account (const i32* territory), 9 passed on from its
// dialog.
enum : u32 {
    ACT_FR_LOGIN_NOTIFY_DONE = 7,
    ACT_FR_LOGIN_NOTIFY_CREATE_ACCOUNT = 8,
    ACT_FR_LOGIN_NOTIFY_PASS_ON = 9,
};

// The account's record of a login that succeeded (notification 12, message 95).
struct PregameAccountRecord {
    u8 sessionKey[16];
    const wchar* email;
    i32 territory;          // -1: none chosen yet
    u32 territoryWords[4];
    u8 lastServerKey[16];   // the game server the account played on last
};

// ---------------------------------------------------------------------------
// The account wizards and the offer of concise skill texts
// ---------------------------------------------------------------------------
// The wizards' notifications: 7 done (or cancelled); the edit wizard's 8 asks
// for the account web page.
enum : u32 {
    UI_ACCOUNT_NOTIFY_DONE = 7,
    UI_ACCOUNT_NOTIFY_WEB = 8,
};
// Account-stored: the offer of concise skill texts is still to be asked.
constexpr u32 ACT_PREF_FLAG_CONCISE_OFFER = 37;

// ---------------------------------------------------------------------------
// Character creation
// ---------------------------------------------------------------------------
// Its create parameter.
struct UiCharCreateParam {
    u32 pvp;
    FrameId pregame;
};
// Questions the game frame asks it (out u32): whether creation was left
// through its cancel, and whether the new character is being made current.
enum : u32 {
    UI_MSG_CHAR_CREATE_CANCELLING = 0x1000016C,
    UI_MSG_CHAR_CREATE_PENDING = 0x1000016D,
};
// Notifications to the game frame.
enum : u32 {
    UI_CHAR_CREATE_NOTIFY_LOGOUT = 7,
    UI_CHAR_CREATE_NOTIFY_CANCEL = 8,
    UI_CHAR_CREATE_NOTIFY_PLAY = 9,  // the start map, const CharacterInfo*
};

// ---------------------------------------------------------------------------
// The store, the loading screen, the game view
// ---------------------------------------------------------------------------
// Notification 7: the store was closed. Its create parameter: three words
// {c, a, b} of the pregame's request.
constexpr u32 UI_STORE_NOTIFY_CLOSED = 7;

// The loading screen's create parameter, copied from the map-load start's
// record (UI message MISSION_UI_MAP_LOAD_START).
struct LdFrameCreateParam {
    u32 mapId = 0;
    u32 sameMapLoaded = 0;  // nonzero: the snapshot of the current map is the background
    u32 holdProgress = 0;
};
enum : u32 {
    LD_FRAME_MSG_FADE_OUT = 85,
};

// The game view's create parameter is the map entry's flags in the pointer
// (bit 0: that entry had no loading screen).
