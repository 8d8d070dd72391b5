// Calls between the game frame's own files.
#pragma once

#include "Ov/Ui/Shell/UiShell.h"
#include "Ov/Ui/Shell/UiScreens.h"

// The game frame's children.
enum : u32 {
    UI_GAME_CHILD_LOADING = 0,
    UI_GAME_CHILD_ACCOUNT_CREATE = 1,
    UI_GAME_CHILD_ACCOUNT_EDIT = 2,
    UI_GAME_CHILD_CHAR_CREATE = 3,
    UI_GAME_CHILD_STORE = 4,
    UI_GAME_CHILD_PREGAME = 5,
    UI_GAME_CHILD_GAME_VIEW = 6,
    UI_GAME_CHILD_SKILL_OFFER = 7,
    UI_GAME_CHILD_WAIT_CREATE = 8,
    UI_GAME_CHILD_RECONNECT = 9,
    UI_GAME_CHILD_RECONNECT_LOGIN = 10,
    UI_GAME_CHILD_INFO_BOX = 11,
    UI_GAME_CHILD_RETRY_BOX = 12,
    UI_GAME_CHILD_WAIT_CONNECT = 13,
    UI_GAME_CHILD_ERROR_TEXT = 14,
    UI_GAME_CHILD_ERROR_LEAVE = 15,
    UI_GAME_CHILD_ERROR_CONNECT = 16,
    UI_GAME_CHILD_ERROR = 17,
};

// The game frame's state (UiGameFlags).
enum : u32 {
    UI_GAME_FLAG_CREATING = 0x1,  // character creation is being prepared or runs
    UI_GAME_FLAG_PVP = 0x2,       // the character being created is a PvP character
    UI_GAME_FLAG_LOGOUT = 0x4,    // log out fully when the game is left
    UI_GAME_FLAG_LEAVING = 0x8,   // the game is being left
};
u32& UiGameFlags();
// Download modes applied two frames after a screen change.
enum : u32 {
    UI_GAME_DOWNLOAD_PREGAME = 1,
    UI_GAME_DOWNLOAD_CREATE = 2,
    UI_GAME_DOWNLOAD_LOADING = 3,
    UI_GAME_DOWNLOAD_MAP = 4,
};
void UiGameSetDownloadModeLater(FrameId game, u32 mode);
// The styles of an account edit the account must go through.
constexpr u32 UI_GAME_ACCOUNT_EDIT_REQUIRED = 0x4000;
// The map type of the international districts.
constexpr u32 UI_GAME_MAP_TYPE_INTERNATIONAL = 19;

// A child of that code in place of any old one.
FrameId UiGameCreateChild(FrameId game, u32 code, u32 styles, FrameProc proc, void* param);
// A screen of the table (UiScreens.h) in the same way.
FrameId UiGameCreateScreen(FrameId game, u32 screen, u32 code, u32 styles, void* param);
void UiGameDestroyChild(FrameId game, u32 code);
void UiGameBroadcast2(u32 msgId, u32 a, u32 b);
void UiGameSendPregame(FrameId game, u32 msgId, const void* msg);
// The account's e-mail to the mission client.
void UiGameHandOnEmail(const wchar* email);
FrameId UiGameCreateReconnect(FrameId game, u32 code, bool countdown, TextId textId);
void UiGameCreateErrorText(FrameId game, u32 code, TextId textId);
// The children's notifications.
void UiGameOnChildNotify(FrameId game, const FrameMsgNotify& notify);

// The child of that code unless it is being destroyed; 0 otherwise.
FrameId UiGameGetLiveChild(FrameId game, u32 code);
// The state of the game frame's children.
i32 UiGameComputeState(FrameId game);
// The game frame's message boxes.
int UiGameInfoBoxProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int UiGameRetryBoxProc(const FrameMsgHdr* hdr, const void* msg, void* out);
