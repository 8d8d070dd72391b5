// Character creation, a screen of the game frame.
#pragma once

#include "Engine/Frame/Frame.h"

// Its create parameter.
struct UiCharCreateParam {
    u32 pvp;
    FrameId pregame;
};
// Questions the game frame asks it (out u32): whether the cancel of creation
// or a pending part of it owns the game's end.
enum : u32 {
    UI_MSG_CHAR_CREATE_CANCELLING = 0x1000016C,
    UI_MSG_CHAR_CREATE_PENDING = 0x1000016D,
};
// Notifications to the game frame.
enum : u32 {
    UI_CHAR_CREATE_NOTIFY_LOGOUT = 7,
    UI_CHAR_CREATE_NOTIFY_CANCEL = 8,
    UI_CHAR_CREATE_NOTIFY_PLAY = 9,  // const CharacterInfo*
};
int UiCharCreateProc(const FrameMsgHdr* hdr, const void* msg, void* out);
