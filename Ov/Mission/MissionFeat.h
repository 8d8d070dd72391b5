// Feat texts the server composes, kept a minute after each completed set,
// and the server's named tuning values (MissionCliConfigGet, MissionMsg.h).
#pragma once

#include "Base/Rtl/RtlTypes.h"

constexpr u32 MISSION_MSG_TUNING_INFO = 0x183;   // server: accepted, not used
constexpr u32 MISSION_MSG_TUNING_TEXT = 0x184;   // server: accepted, not used
constexpr u32 MISSION_MSG_TUNING_VALUE = 0x185;  // server: a named value
constexpr u32 MISSION_MSG_FEAT_TEXT = 0x192;     // server: one text of a feat
constexpr u32 MISSION_MSG_FEAT_COMPLETE = 0x193;  // server: the feat's texts are all there
constexpr u32 MISSION_MSG_FEAT_REQUEST = 0x8D;   // client: send a feat's texts
enum : u32 {
    MISSION_UI_FEAT_READY = 0x10000085,  // const u32[2]: feat id, sub id
};
constexpr u32 FEAT_FORMAT_CHARS = 64;
constexpr u32 FEAT_ARG_CHARS = 20;
constexpr u32 FEAT_ARGS = 8;
// A completed set answers requests from the cache this long.
constexpr u32 FEAT_FRESH_MS = 60000;
// Bounds of what the server can make the client keep.
constexpr u32 FEAT_MAX_ENTRIES = 4096;
constexpr u32 TUNING_MAX_NAMES = 1024;
constexpr u32 TUNING_NAME_BYTES = 128;  // the narrow name, terminator included

struct MissionFeatText {
    u32 featId;
    u32 value;
    u32 subId;
    u32 textIndex;
    u32 value2;
    const wchar* format;
    u32 argCount;  // 0 to FEAT_ARGS
    const wchar* args[FEAT_ARGS];  // null beyond argCount
};

// The text of a feat at that index, or null.
const MissionFeatText* MissionCliFeatGet(u32 featId, u32 subId, u32 textIndex);
// Asks for a feat's texts, or announces MISSION_UI_FEAT_READY at once while
// its last completed set is fresh.
void MissionCliFeatRequest(u32 featId, u32 subId);
