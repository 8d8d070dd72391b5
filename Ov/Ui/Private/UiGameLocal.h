// Calls between the game frame's own files.
#pragma once

#include "Ov/Ui/Ui.h"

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

// The child of that code unless it is being destroyed; 0 otherwise.
FrameId UiGameGetLiveChild(FrameId game, u32 code);
// The state of the game frame's children.
i32 UiGameComputeState(FrameId game);
// The game frame's message boxes.
int UiGameInfoBoxProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int UiGameRetryBoxProc(const FrameMsgHdr* hdr, const void* msg, void* out);
