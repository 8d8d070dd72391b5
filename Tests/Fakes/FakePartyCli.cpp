/*
 * Answers the party client's queries from containers that a test fills in one static script,
 * looked up by party index and then by position or id. A party without an entry reads as empty:
 * counts are 0, pointers null and searches false. Calls that would change a party leave the script
 * alone and are either written to FakeCalls as text or ignored. Returned rows are pointers into
 * the script or into a function's static row, so they must not be kept across changes to the
 * script or later calls.
 */
#include "Fakes/FakePartyCli.h"

#include <string>

#include "Fakes/FakeCalls.h"
#include "Ov/Party/PartyMsgTable.h"

FakePartyCli& FakePartyCliGet() {
    static FakePartyCli s_fake;
    return s_fake;
}

namespace {

// Uses find rather than operator[], so that asking about an unknown party does not add an empty
// one to the script.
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

// The first match wins when an id is listed twice. *position is written only on success and may be
// null for callers that need just the yes or no.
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

const PartyMember* PartyCliFindMemberByPlayer(u32 party, u32 playerId) {
    // One row shared by all calls: the next successful lookup overwrites it, even through a
    // pointer returned earlier.
    static PartyMember s_member;
    if (!PartyCliFindPlayer(party, playerId, nullptr))
        return nullptr;
    s_member = {0, PARTY_MEMBER_PLAYER, playerId};
    return &s_member;
}

bool PartyCliFindHenchman(u32 party, u32 agentId, u32* position) {
    const auto found = FakePartyCliGet().henchmen.find(party);
    if (found == FakePartyCliGet().henchmen.end())
        return false;
    for (u32 i = 0; i < found->second.size(); ++i) {
        if (found->second[i] == agentId) {
            if (position)
                *position = i;
            return true;
        }
    }
    return false;
}

// Looks up the party first, then the hero's agent. With heroOwners {7: {42: 3}}, party 7 and agent
// 42 give owner 3, while agent 43 returns false and leaves *owner untouched.
bool PartyCliFindHeroOwner(u32 party, u32 agentId, u32* owner) {
    const auto found = FakePartyCliGet().heroOwners.find(party);
    if (found == FakePartyCliGet().heroOwners.end())
        return false;
    const auto hero = found->second.find(agentId);
    if (hero == found->second.end())
        return false;
    if (owner)
        *owner = hero->second;
    return true;
}

const PartyMember* PartyCliFindMemberByAgent(u32 party, u32 agent) {
    // Separate from the row of PartyCliFindMemberByPlayer, so a result from one lookup survives a
    // call to the other.
    static PartyMember s_member;
    const auto found = FakePartyCliGet().memberAgents.find(party);
    if (found == FakePartyCliGet().memberAgents.end())
        return nullptr;
    for (u32 member : found->second) {
        if (member == agent) {
            s_member = {0, PARTY_MEMBER_AGENT, agent};
            return &s_member;
        }
    }
    return nullptr;
}

void PartyCliSetMemberAgent(u32 playerId, u32 agent) {
    FakeCalls().push_back("PartyCliSetMemberAgent " + std::to_string(playerId) + " " + std::to_string(agent));
}

void PartyCliAddMinion(u32 party, u32 agent) {
    FakeCalls().push_back("PartyCliAddMinion " + std::to_string(party) + " " + std::to_string(agent));
}

void PartyCliRemoveMinion(u32 party, u32 agent) {
    FakeCalls().push_back("PartyCliRemoveMinion " + std::to_string(party) + " " + std::to_string(agent));
}

const PartySearchEntry* PartyCliSearchGet(u32 entryIndex) {
    const auto found = FakePartyCliGet().search.find(entryIndex);
    return found == FakePartyCliGet().search.end() ? nullptr : &found->second;
}

u32 PartyCliGetPlayerPartyId() {
    return FakePartyCliGet().playerPartyId;
}

bool PartyCliIsLeader() {
    return FakePartyCliGet().leader;
}

bool PartyCliIsLocked() {
    return FakePartyCliGet().locked;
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

void PartyCliStaticInit() {}

void PartyCliSetPlayerAgentLookup(u32 (*)(u32)) {}

namespace {

// Takes the map by reference and returns a pointer into it, so rows reached through it live in the
// script itself and not in a copy.
template <typename T>
const std::vector<T>* List(const std::map<u32, std::vector<T>>& lists, u32 party) {
    const auto found = lists.find(party);
    return found == lists.end() ? nullptr : &found->second;
}

// Accepts the null that List gives for an unknown party, which lets the getters chain the two
// without a check between. For a list of two, n = 1 is the last row and n = 2 gives null.
template <typename T>
const T* Row(const std::vector<T>* list, u32 n) {
    return list && n < list->size() ? &(*list)[n] : nullptr;
}

}  // namespace

u32 PartyCliGetHeroCount(u32 party) {
    const auto* list = List(FakePartyCliGet().heroes, party);
    return list ? (u32)list->size() : 0;
}

const PartyHero* PartyCliGetHero(u32 party, u32 n) {
    return Row(List(FakePartyCliGet().heroes, party), n);
}

u32 PartyCliGetHenchmanCount(u32 party) {
    const auto* list = List(FakePartyCliGet().henchmen, party);
    return list ? (u32)list->size() : 0;
}

const PartyHenchman* PartyCliGetHenchman(u32 party, u32 n) {
    // The script holds only agent ids for henchmen, so the row is built here on request with its
    // other members cleared. Each successful call reuses it; copy a row before asking for the
    // next.
    static PartyHenchman s_row;
    const u32* agent = Row(List(FakePartyCliGet().henchmen, party), n);
    if (!agent)
        return nullptr;
    s_row = {};
    s_row.agentId = *agent;
    return &s_row;
}

u32 PartyCliGetMinionCount(u32 party) {
    const auto* list = List(FakePartyCliGet().minions, party);
    return list ? (u32)list->size() : 0;
}

const u32* PartyCliGetMinion(u32 party, u32 n) {
    return Row(List(FakePartyCliGet().minions, party), n);
}

const PartyMember* PartyCliGetMember(u32 party, u32 n) {
    return Row(List(FakePartyCliGet().members, party), n);
}

const PartyPlayer* PartyCliGetMarkedPlayer(u32 n) {
    // The marked players are one list rather than one per party, so its address goes straight to
    // Row and only the bound on n can give null.
    return Row(&FakePartyCliGet().marked, n);
}

// constinit makes the compiler reject a table that would need code at startup, so it is filled
// before any dynamic initializer can read it.
constinit const std::array<MsgHandler, PARTY_MSG_RECV_SPAN> g_partyMsgHandlers =
    MsgHandlersNotHandled<PARTY_MSG_RECV_SPAN>();
