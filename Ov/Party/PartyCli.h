// The party client as the social clients use it: the players of a party.
#pragma once

#include "Base/Rtl/RtlTypes.h"

constexpr u32 PARTY_OWN = 0;  // the party index of the player's own party

enum : u32 {
    PARTY_PLAYER_PRESENT = 1,  // the player is on the map
};
struct PartyPlayer {
    u32 playerId;
    u32 flags;  // PARTY_PLAYER_*
};

// The players of a party; entry n, or null past the count.
u32 PartyCliGetPlayerCount(u32 party);
const PartyPlayer* PartyCliGetPlayer(u32 party, u32 n);
// Whether the player is in the party, with its position there.
bool PartyCliFindPlayer(u32 party, u32 playerId, u32* position);
// Whether the party has a member with the player number, or (for heroes and
// henchmen) with the agent.
bool PartyCliFindMemberByPlayer(u32 party, u32 playerId);
bool PartyCliFindMemberByAgent(u32 party, u32 agent);

// The agent of a member of the own party, as the character server names it.
void PartyCliSetMemberAgent(u32 playerId, u32 agent);

// The minions of a team entry (MissionCliFindTeamMember): the agent joins or
// leaves its list.
void PartyCliMinionAdd(u32 teamEntry, u32 agent);
void PartyCliMinionRemove(u32 teamEntry, u32 agent);

// The own party as the mission client's notices and announcements read it:
// its party id (0 when none), whether the player leads it, whether it is
// queued, and whether its queue state (3) or status word (bit 0) marks it.
u32 PartyCliGetPlayerPartyId();
bool PartyCliIsLeader();
bool PartyCliIsQueued();
bool PartyCliCheckQueueState();

// Forgets every party of the map (leaving a map).
void PartyCliReset();
