// The sides of a match on a game map (the parties and the teams they play
// for, with their account or guild) and the score lines with their timers.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"

// Server messages of the team and score tables.
constexpr u32 MISSION_MSG_SCORE_ADD = 0x1A6;
constexpr u32 MISSION_MSG_SCORE_REMOVE = 0x1A7;
constexpr u32 MISSION_MSG_SCORE_TIMER_START = 0x1A8;
constexpr u32 MISSION_MSG_SCORE_TIMER_SET = 0x1A9;
constexpr u32 MISSION_MSG_TEAM_ACCOUNT = 0x1AC;
constexpr u32 MISSION_MSG_TEAM_ADD = 0x1AD;
constexpr u32 MISSION_MSG_TEAM_GUILD = 0x1AE;

// A party's flags.
enum : u32 {
    TEAM_PARTY_FLAG_ACCOUNT = 1u << 0,  // an account block follows
    TEAM_PARTY_FLAG_GUILD = 1u << 1,    // a guild block follows
    TEAM_PARTY_FLAG_EMBLEM = 1u << 2,   // the guild block carries an emblem
};
constexpr u32 TEAM_NAME_CHARS = 20;
constexpr u32 TEAM_GUILD_NAME_CHARS = 32;
constexpr u32 TEAM_GUILD_TAG_CHARS = 5;  // four characters and the terminator
constexpr u32 TEAM_EMBLEM_WORDS = 7;     // 28 bytes
// What an unknown party answers.
constexpr u32 TEAM_KIND_UNKNOWN = 7;

// Score line flags.
enum : u32 {
    SCORE_FLAG_TIMER = 1u << 1,    // the line has a timer
    SCORE_FLAG_RUNNING = 1u << 3,  // and it runs
};
constexpr u32 SCORE_TEXT_CHARS = 122;

// UI messages of the score lines.
enum : u32 {
    MISSION_UI_SCORE_ADDED = 0x100000B1,    // const MissionUiScoreAdded*
    MISSION_UI_SCORE_REMOVED = 0x100000B2,  // const u32*: the score index
};
// A score line as the server sent it.
struct MissionScoreDesc {
    u32 flags;
    u32 limit;  // ms; 0: the timer counts up
    const wchar* text1;
    u32 value1;
    const wchar* text2;
    u32 value2;
    u32 value3;
    u32 value4;
};
struct MissionUiScoreAdded {
    u32 index;
    const MissionScoreDesc* score;
};

// Team queries: only on a game map (fatal elsewhere); an unknown party id
// answers the defaults.
// The party's coded name: its account's, its guild's with the tag, or its own.
const wchar* MissionCliGetTeamName(u32 partyId);
u32 MissionCliGetTeamColor(u32 partyId);  // 0 when unknown
u32 MissionCliGetTeamKind(u32 partyId);   // TEAM_KIND_UNKNOWN when unknown
// Values A and B of the party's account or guild block; 0 without one.
u32 MissionCliGetTeamInfoValue(u32 partyId);
u32 MissionCliGetTeamInfoValue2(u32 partyId);
// The guild's emblem (TEAM_EMBLEM_WORDS words), or null.
const u32* MissionCliGetTeamGuild(u32 partyId);
u32 MissionCliGetTeamCount();
// Appends every party's team token in order of arrival.
void MissionCliListTeams(TGrowArray<u32>* tokens);
// Whether any party plays for that token; on any map.
bool MissionCliValidateTeam(u32 teamToken);
// (MissionCliFindTeamMember is declared in MissionMsg.h.)

// The line's timer in ms: the time left before its limit, or the time run
// for a limit of 0; 0 for no line or no timer.
u32 MissionCliGetScoreTimer(u32 scoreIndex);
