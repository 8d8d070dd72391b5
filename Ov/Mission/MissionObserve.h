// Matches that the player can watch: the list the server sends, and the
// requests to refresh it and to observe one of them.
#pragma once

#include "Base/Rtl/RtlTypes.h"

constexpr u32 MISSION_MSG_OBSERVE_MATCH = 0x19D;  // server: a match of the coming list
constexpr u32 MISSION_MSG_OBSERVE_END = 0x19E;    // server: the list is complete
constexpr u32 MISSION_MSG_OBSERVE_REQUEST = 0x8E;  // client: observe the match of a key
constexpr u32 MISSION_MSG_OBSERVE_LIST = 0x8F;     // client: send the list again
enum : u32 {
    MISSION_UI_OBSERVE_LIST = 0x1000010F,  // no payload: the list is there (again)
};
constexpr u32 OBSERVE_SIDES = 2;
constexpr u32 OBSERVE_SIDE_NAME_CHARS = 48;
// A refresh within this time only announces the list the client has.
constexpr u32 OBSERVE_REFRESH_MS = 15000;

struct MissionObserveSide {
    u32 value;
    u32 flag1;
    u32 flag2;
    u32 bytes[5];
    u32 value16;
    u32 last;
    const wchar* name;  // null for an unused side
};
struct MissionObserveMatch {
    u32 gameKey;
    u32 value1;
    u32 value2;
    u32 value3;
    u32 value4;
    u32 value5;
    u32 sideCount;  // 0 to OBSERVE_SIDES; the sides beyond it are zero
    MissionObserveSide sides[OBSERVE_SIDES];
};

u32 MissionCliObserveCount();
// The index-th match of the list, or null.
const MissionObserveMatch* MissionCliObserveFind(u32 index);
const MissionObserveMatch* MissionCliObserveFindByKey(u32 gameKey);
// Asks to observe a match of the list; a key no longer in it sends nothing.
void MissionCliObserveRequest(u32 gameKey);
// Asks for the list, at most once per OBSERVE_REFRESH_MS; inside that time
// the list the client has is announced again.
void MissionCliObserveRefresh();
