// The game frame's UI messages: what the client modules send it and the
// requests any frame may send it.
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
// The map preparation of the mission client: the game frame loads the map
// and writes whether it did to *result. The camera looks at the position
// along the angle; the load value is the entry's connect flags.
struct UiMsgMapPrepare {
    const wchar* mapFileName;
    u32 mapId;
    u32 mapKind;
    float x, y;
    float angle;  // radians
    u32 loadValue;  // bit 0: no loading screen
    u32* result;
};

// The skill icons a map's files named, loaded ahead of the windows that show
// them.
struct UiMsgSkillIcons {
    u32 count;
    const u32* fileIds;
};

// The mission client's question whether to try the connection again.
struct UiMsgRetryQuestion {
    u32 value;
    CodedString text;
};
