// The game frame's UI messages: the requests any frame may send it. What the
// client modules send it is named in their own headers.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Text/Text.h"

// UI messages the client modules send the game frame, and the requests any
// frame may send it.
enum : u32 {
    UI_MSG_MISSION_NOTIFY = 0x1000008F,
    UI_MSG_CONNECT_CANCELLED = 0x10000176,
    UI_MSG_EXIT_MENU = 0x10000171,
    UI_MSG_OPTIONS = 0x10000172,
    UI_MSG_CONNECT_CURRENT = 0x10000174,     // sent to the game frame: enter with the current character
    UI_MSG_CONNECT_MAP_549 = 0x1000017B,
    UI_MSG_CONNECT_KEY = 0x1000017C,         // {server key}
    UI_MSG_CONNECT_OBSERVED = 0x1000017D,
    UI_MSG_CONNECT_OBSERVE = 0x1000017E,
    UI_MSG_CONNECT_DISTRICT = 0x1000017F,    // {map, territory, language, district}
};
