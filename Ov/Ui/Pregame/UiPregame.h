// The pregame frame: the login and character selection screens, the PvP/PvE
// choice and the scene behind them, as the game frame drives it.
#pragma once

#include "Engine/Frame/Frame.h"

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

// The pregame frame; its create parameter is the account name (the login
// screen opens) or null (the character selection opens).
int UiPregameProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// The login of a start record when there is no game window and so no
// pregame frame: the same login as PREGAME_MSG_LOGIN_FORWARD.
void UiPregameLoginStart(const PregameLoginForward& forward);
void UiPregameLoginStop();

// The account's record of a login that succeeded (notification 12, message 95).
struct PregameAccountRecord {
    u8 sessionKey[16];
    const wchar* email;
    i32 territory;          // -1: none chosen yet
    u32 territoryWords[4];
    u8 lastServerKey[16];   // the game server the account played on last
};
