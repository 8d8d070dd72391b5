// Inside the mission client: the team table's party records, for its queries.
#pragma once

#include <memory>
#include <vector>

#include "Ov/Mission/MissionTeam.h"

struct TeamAccount {
    u32 valueA = 0;
    u32 valueB = 0;
    wchar name[TEAM_NAME_CHARS] = {};
};

struct TeamGuild {
    u32 valueA = 0;
    u32 valueB = 0;
    u32 emblem[TEAM_EMBLEM_WORDS] = {};
    wchar name[TEAM_GUILD_NAME_CHARS] = {};
    wchar tag[TEAM_GUILD_TAG_CHARS] = {};
};

struct TeamParty {
    u32 token = 0;
    u32 partyId = 0;
    u32 flags = 0;  // TEAM_PARTY_FLAG_*
    u32 colour = 0;
    u32 kind = 0;
    wchar name[TEAM_NAME_CHARS] = {};
    std::unique_ptr<TeamAccount> account;  // null until its block arrives
    std::unique_ptr<TeamGuild> guild;
};

// Null for a party id the table does not hold.
const TeamParty* MissionTeamFind(u32 partyId);
u32 MissionTeamCount();
void MissionTeamList(TGrowArray<u32>* tokens);
