// Scripted mission client (Ov/Mission/MissionMsg.h): the names the test sets
// have their tuning values, every other name its default; the player's rights
// and the maps' connect kinds are scripted, the languages it is told recorded.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Ov/Mission/MissionMsg.h"

struct FakeMissionCli {
    std::map<std::u16string, u32> config;
    bool gameMaster = false;
    std::map<u32, u32> connectKinds;  // map id -> kind; 17 for others
    std::vector<u32> languages;       // MissionCliSetLanguage arguments
    std::vector<u32> audioLanguages;  // MissionCliSetAudioLanguage arguments
    u8 serverAddress[24] = {};        // the game server's address; all zero for none
    bool observer = false;
    u32 leaves = 0;  // MissionCliOnLeave calls
    u32 chapterMaskResets = 0;
};
// The script every call reads; reset it with FakeMissionCliGet() = {}.
FakeMissionCli& FakeMissionCliGet();
