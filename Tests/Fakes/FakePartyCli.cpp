#include "Fakes/FakePartyCli.h"

#include <string>

#include "Fakes/FakeCalls.h"

FakePartyCli& FakePartyCliGet() {
    static FakePartyCli s_fake;
    return s_fake;
}

namespace {

const std::vector<PartyPlayer>* Party(u32 party) {
    auto found = FakePartyCliGet().parties.find(party);
    return found == FakePartyCliGet().parties.end() ? nullptr : &found->second;
}

}  // namespace

u32 PartyCliGetPlayerCount(u32 party) {
    const auto* players = Party(party);
    return players ? (u32)players->size() : 0;
}

const PartyPlayer* PartyCliGetPlayer(u32 party, u32 n) {
    const auto* players = Party(party);
    return players && n < players->size() ? &(*players)[n] : nullptr;
}

bool PartyCliFindPlayer(u32 party, u32 playerId, u32* position) {
    const auto* players = Party(party);
    for (u32 i = 0; players && i < players->size(); ++i) {
        if ((*players)[i].playerId == playerId) {
            if (position)
                *position = i;
            return true;
        }
    }
    return false;
}

bool PartyCliFindMemberByPlayer(u32 party, u32 playerId) {
    return PartyCliFindPlayer(party, playerId, nullptr);
}

bool PartyCliFindMemberByAgent(u32 party, u32 agent) {
    const auto found = FakePartyCliGet().memberAgents.find(party);
    if (found == FakePartyCliGet().memberAgents.end())
        return false;
    for (u32 member : found->second) {
        if (member == agent)
            return true;
    }
    return false;
}

void PartyCliSetMemberAgent(u32 playerId, u32 agent) {
    FakeCalls().push_back("PartyCliSetMemberAgent " + std::to_string(playerId) + " " + std::to_string(agent));
}

void PartyCliMinionAdd(u32 teamEntry, u32 agent) {
    FakeCalls().push_back("PartyCliMinionAdd " + std::to_string(teamEntry) + " " + std::to_string(agent));
}

void PartyCliMinionRemove(u32 teamEntry, u32 agent) {
    FakeCalls().push_back("PartyCliMinionRemove " + std::to_string(teamEntry) + " " + std::to_string(agent));
}

u32 PartyCliGetPlayerPartyId() {
    return FakePartyCliGet().playerPartyId;
}

bool PartyCliIsLeader() {
    return FakePartyCliGet().leader;
}

bool PartyCliIsQueued() {
    return FakePartyCliGet().queued;
}

bool PartyCliCheckQueueState() {
    return FakePartyCliGet().queueState;
}

void PartyCliReset() {
    FakeCalls().push_back("PartyCliReset");
}
