// Stand-in until the party client is built: the player is in no party.
#include "Ov/Party/PartyCli.h"

u32 PartyCliGetPlayerCount(u32) {
    return 0;
}

const PartyPlayer* PartyCliGetPlayer(u32, u32) {
    return nullptr;
}

bool PartyCliFindPlayer(u32, u32, u32*) {
    return false;
}

bool PartyCliFindMemberByPlayer(u32, u32) {
    return false;
}

bool PartyCliFindMemberByAgent(u32, u32) {
    return false;
}

// With no party there is no member to give an agent.
void PartyCliSetMemberAgent(u32, u32) {}

// No team entry is ever named, so there is no list to keep.
void PartyCliMinionAdd(u32, u32) {}
void PartyCliMinionRemove(u32, u32) {}

u32 PartyCliGetPlayerPartyId() {
    return 0;
}

bool PartyCliIsLeader() {
    return false;
}

bool PartyCliIsQueued() {
    return false;
}

bool PartyCliCheckQueueState() {
    return false;
}

void PartyCliReset() {}
