// Scripted mission client (Ov/Mission/MissionMsg.h): the names the test sets
// have their tuning values, every other name its default; the player's rights
// and the maps' connect kinds are scripted, the languages it is told recorded.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Ov/Mission/MissionMsg.h"
#include "Ov/Mission/MissionTeam.h"
#include "Ov/Mission/MissionTourn.h"

struct FakeMissionCli {
    std::map<std::u16string, u32> config;
    bool gameMaster = false;
    bool privileged = false;  // MissionCliHasPrivilege
    std::map<u32, u32> connectKinds;  // map id -> kind; 17 for others
    std::vector<u32> languages;       // MissionCliSetLanguage arguments
    std::vector<u32> audioLanguages;  // MissionCliSetAudioLanguage arguments
    u8 serverAddress[24] = {};        // the game server's address; all zero for none
    // The map connection: the state it reports, and each request it takes
    // recorded in FakeCalls() ("mission connect map 0 kind 17 ...").
    bool connected = false;
    bool observer = false;
    bool observeFlag = false;  // MissionCliGetObserveFlag
    bool travelPending = false;
    bool canReconnect = false;
    u32 reconnectResult = 1;
    u32 observeMapId = 880;
    u32 map = 880;                      // MissionCliGetMapId
    u32 mapKind = MISSION_MAP_OUTPOST;  // MissionCliGetMap, MissionCliGetMapKind
    bool campaign5 = false;             // MissionCliIsCampaign5
    bool mapCampaign5 = false;          // MissionCliIsMapCampaign5
    std::map<u32, std::vector<u32>> teams;  // owner agent -> team entries (MissionCliFindTeamMember)
    // Teams by party id: MissionCliGetTeamColor (others 0) and
    // MissionCliGetTeamGuild's emblem (others null). MissionCliValidateTeam
    // knows the tokens of teams.
    std::map<u32, u32> teamColors;
    std::map<u32, std::array<u32, TEAM_EMBLEM_WORDS>> teamGuilds;
    u32 districtLanguage = 0;
    i32 districtNumber = 0;
    std::map<u32, u32> mapTypes;                // map id -> type; 0 for others
    u32 mapFlags = 0;                           // MissionCliGetMapFlags
    u32 mapRegion = 0;                          // MissionCliGetMapRegion
    std::u16string accountName;
    std::u16string charName;  // MissionCliSetCharacterName, MissionCliGetPlayerCharName
    u32 playerId = 0;         // MissionCliGetPlayerId
    u32 teamCount = 0;        // MissionCliGetTeamCount
    u8 characterId[16] = {};  // MissionCliSetCharacterId, MissionCliGetCharacterId
    u64 serverTime = 0;  // MissionCliGetServerTime
    u32 leaves = 0;  // MissionCliOnLeave calls
    u32 chapterMaskResets = 0;
    u32 pveChapterMask = 0x3F;  // MissionCliGetPveChapterMask: every chapter
    u32 pvpChapterMask = 0x3F;
    std::map<u32, const MissionTourn*> tourns;  // MissionCliTournGet; null for others
    std::vector<u32> tournEntries;              // MissionCliTournHasEntry
    u32 tournNoticeUpdates = 0;                 // MissionCliTournUpdateNotice calls
};
// The script every call reads; reset it with FakeMissionCliGet() = {}.
FakeMissionCli& FakeMissionCliGet();
