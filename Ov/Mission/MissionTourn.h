// The tournament schedule the server publishes: the tournaments, the
// player's entries in them, each tournament's rounds of matches, and the
// countdown notice to the nearest event that concerns the player.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Base/Rtl/RtlTypes.h"

// Server messages of the tournament tables.
constexpr u32 MISSION_MSG_TOURN_BATCH_BEGIN = 0x16F;
constexpr u32 MISSION_MSG_TOURN_BATCH_END = 0x170;
constexpr u32 MISSION_MSG_TOURN_ADD = 0x171;
constexpr u32 MISSION_MSG_TOURN_REMOVE = 0x172;
constexpr u32 MISSION_MSG_TOURN_ROUNDS_CLEAR = 0x173;
constexpr u32 MISSION_MSG_TOURN_REPLACE = 0x174;
constexpr u32 MISSION_MSG_TOURN_ENTRY_ADD = 0x175;
constexpr u32 MISSION_MSG_TOURN_ENTRY_REMOVE = 0x176;
constexpr u32 MISSION_MSG_TOURN_ENTRY_CHANGE = 0x177;
constexpr u32 MISSION_MSG_TOURN_MATCH = 0x178;
constexpr u32 MISSION_MSG_TOURN_ROUND_COMMIT = 0x179;

// Tournament ids the tables take; a message naming a larger one is dropped.
constexpr u32 MISSION_TOURN_IDS = 65536;
constexpr u32 MISSION_TOURN_NAME_CHARS = 32;
constexpr u32 MISSION_TOURN_TAG_CHARS = 5;

// UI messages of the tournament windows.
enum : u32 {
    MISSION_UI_TOURN_ENTRIES = 0x10000116,  // the entries changed
    MISSION_UI_TOURN_NOTICE = 0x1000013D,   // const MissionUiTournNotice*
    MISSION_UI_TOURN_LIST = 0x10000160,     // the tournament list changed
    MISSION_UI_TOURN_ROUND = 0x10000161,    // const u32[2]: {tournament id, round}
};
// The countdown notice; all zero when it is removed.
struct MissionUiTournNotice {
    const wchar* text;  // coded
    u32 kind;
    u32 tournamentId;
    u32 remaining;  // seconds
};

struct MissionTournMatch {
    u32 valueA;
    wchar teamName[MISSION_TOURN_NAME_CHARS];
    wchar teamTag[MISSION_TOURN_TAG_CHARS];
    u32 valueB;  // 0xFFFFFFFF for none
    u32 bytes1[4];
    u32 pair1[2];  // in the reverse of their message order
    u32 bytes2[4];
    u32 pair2[2];  // in the reverse of their message order
    u32 words[3];
    u32 order;  // 1-based position in its round
    u32 last;
};

struct MissionTournRound {
    u32 requestTime;  // ms tick of the last commit or match request
    u32 value;
    std::vector<std::unique_ptr<MissionTournMatch>> matches;
};

struct MissionTourn {
    u32 id;
    u32 kind;  // 0 maps of type 15, 1 maps of type 4, else both
    u32 nameText;
    u32 value1, value2, value3;
    u32 delay;  // seconds from the start time to the next event
    u32 further[2];
    u32 value4;
    u32 scheduleKind;
    u32 value5;
    u32 values16[5];
    u32 value6;
    u32 pair[2];  // in the reverse of their message order
    u32 value7;
    u32 state;  // 1 to 3 select the countdown notice
    std::map<u32, std::unique_ptr<MissionTournRound>> rounds;  // by round number
    u32 startTime;  // seconds
};

struct MissionTournEntry {
    u32 key;  // tournament id
    u32 value;
    u32 state;
    wchar name[MISSION_TOURN_NAME_CHARS];
};

// The list the UI reads: during a batch it is still the one before it.
const MissionTourn* MissionCliTournGet(u32 tournamentId);
// The first tournament at or after the cursor, which moves past it; null at the end.
const MissionTourn* MissionCliTournNext(u32* cursor);
u32 MissionCliTournGetCount();
// The value of the first entry of that tournament, 0 with none.
u32 MissionCliTournGetEntryValue(u32 tournamentId);
// (MissionCliTournHasEntry is declared in MissionMsg.h.)
const MissionTournMatch* MissionCliTournGetMatch(u32 tournamentId, u32 round, u32 match);
u32 MissionCliTournGetMatchCount(u32 tournamentId, u32 round);
// Asks the server for a round's matches, at most once in 2 s, with the
// round's value while it is at most 60 s old.
void MissionCliTournRequestMatch(u32 tournamentId, u32 round);
// Recomputes the countdown notice (the party client's queue state changed).
void MissionCliTournUpdateNotice();
