// The party client's context: its parties and their rows, the members view,
// marks, minions, the membership lock, the battle list's visibility and the
// queries over them.
#include <algorithm>
#include <cstring>

#include "PartyContext.h"

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlProp.h"
#include "Engine/Frame/FrameMsg.h"
#include "Net/Msg/Msg.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Mission/MissionTourn.h"
#include "Ov/Net/Cli/NetGameClient.h"

namespace {

// Null until PartyCliSetPlayerAgentLookup installs a function. PartyRefreshPlayerView checks for
// that and then does nothing.
u32 (*s_playerAgent)(u32 playerId);

// Used both as the slot's registered create procedure and directly by PartyCliGetContext, so
// either way the object comes from the same new that Destroy's delete expects.
void* Create() {
    return new PartyContext;
}

// The slot hands the context back as void*. The cast has to name the type Create allocated, or the
// destructor that frees the party and battle records would not run.
void Destroy(void* object) {
    delete static_cast<PartyContext*>(object);
}

// Flattens the row lists into one ordered view: each player followed by the heroes it owns, then
// the henchmen, then the minions. With players 5 and 9, hero agent 70 owned by 9 and henchman 80,
// the positions are 0 for player 5, 1 for player 9, 2 for agent 70 and 3 for agent 80. A hero
// whose owner has no player row is left out of the view.
void RebuildMembers(PartyRecord* party) {
    party->members.clear();
    party->agentIndex.clear();
    party->playerIndex.clear();
    // An upper bound that saves regrowing the vector; heroes without a listed owner leave some of
    // it unfilled.
    party->members.reserve(party->players.size() + party->henchmen.size() + party->heroes.size() +
                           party->minions.size());
    auto addAgent = [party](u32 agentId) {
        // Taken before the push, so it equals the index of the new element. The key stored below
        // relies on that.
        const u32 position = (u32)party->members.size();
        party->members.push_back({position, PARTY_MEMBER_AGENT, agentId});
        party->agentIndex.push_back({agentId, position});
    };
    for (const PartyPlayer& player : party->players) {
        const u32 position = (u32)party->members.size();
        party->members.push_back({position, PARTY_MEMBER_PLAYER, player.playerId});
        party->playerIndex.push_back({player.playerId, position});
        for (const PartyHero& hero : party->heroes) {
            if (hero.ownerPlayerId == player.playerId)
                addAgent(hero.agentId);
        }
    }
    for (const PartyHenchman& henchman : party->henchmen)
        addAgent(henchman.agentId);
    for (u32 minion : party->minions)
        addAgent(minion);
    auto byKey = [](const PartyRecord::Key& a, const PartyRecord::Key& b) { return a.key < b.key; };
    // FindMember searches by halving, which needs the keys in ascending order. The members
    // themselves stay in view order, and each key carries the position to go back to.
    std::sort(party->agentIndex.begin(), party->agentIndex.end(), byKey);
    std::sort(party->playerIndex.begin(), party->playerIndex.end(), byKey);
    // The flag is cleared here alone. Code that changes the players, heroes, henchmen or minions
    // must set it, or the queries go on answering from the old view.
    party->dirty = false;
}

// Gives the party with its members view up to date. Changes just set dirty, so ten adds in a row
// cost one rebuild at the next query. A rebuild refills the vector, so PartyMember pointers from
// before it must not be kept.
PartyRecord* Members(u32 partyIndex) {
    PartyRecord* party = PartyFind(partyIndex);
    if (party && party->dirty)
        RebuildMembers(party);
    return party;
}

// The index must belong to this party and be freshly built, as Members leaves it.
const PartyMember* FindMember(const PartyRecord* party, const std::vector<PartyRecord::Key>& index, u32 key) {
    // lower_bound stops at the first key not below the wanted one, which need not be equal. With
    // keys 3, 7 and 9, a search for 8 stops at 9 and the test below turns that into null.
    const auto found = std::lower_bound(index.begin(), index.end(), key,
                                        [](const PartyRecord::Key& a, u32 k) { return a.key < k; });
    if (found == index.end() || found->key != key)
        return nullptr;
    return &party->members[found->position];
}

// Turns a missing list or a row number past the end into null, so the getters need no checks of
// their own. The pointer leads into the vector and lasts until rows are next added or removed.
template <class T>
const T* Row(const std::vector<T>* rows, u32 n) {
    return rows && n < rows->size() ? &(*rows)[n] : nullptr;
}

}  // namespace

// Reached both from the module's start-up step and from PartyCliGetContext, in either order; the
// static flag makes the later calls do nothing.
void PartyCliStaticInit() {
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    PropRegisterCreateProc(PROP_SLOT_PARTY, Create);
    PropRegisterDestroyProc(PROP_SLOT_PARTY, Destroy);
}

// Passing null turns the refresh in PartyRefreshPlayerView off again.
void PartyCliSetPlayerAgentLookup(u32 (*lookup)(u32 playerId)) {
    s_playerAgent = lookup;
}

// Creates the context on first use, so callers go on without testing for null.
PartyContext* PartyCliGetContext() {
    auto* context = static_cast<PartyContext*>(PropGet(PROP_SLOT_PARTY));
    if (!context) {
        // A binary whose start-up left the party messages out registers the
        // slot on first use; the context's end destroys it as any other.
        PartyCliStaticInit();
        context = static_cast<PartyContext*>(Create());
        PropSet(PROP_SLOT_PARTY, context);
    }
    return context;
}

// PARTY_OWN picks the own party, which is null until the server names one; other values index the
// table. An id past the end and an empty slot both give null. The table holds the records by
// unique_ptr, so growing it does not move a record that was found earlier.
PartyRecord* PartyFind(u32 party) {
    PartyContext* context = PartyCliGetContext();
    if (party == PARTY_OWN)
        return context->own;
    return party < context->parties.size() ? context->parties[party].get() : nullptr;
}

// The reverse of PartyFind: the own party is reported as PARTY_OWN whatever its id, and the result
// can be passed back to the queries. The party must not be null.
u32 PartyUiIndex(const PartyRecord* party) {
    return party == PartyCliGetContext()->own ? PARTY_OWN : party->partyId;
}

// Finds or creates the record for an id. On an empty table id 5 makes six slots, of which 0 to 4
// stay null. The table grows to whatever id is given, so the caller has to bound it first.
PartyRecord* PartyMake(u32 partyId) {
    PartyContext* context = PartyCliGetContext();
    if (partyId >= context->parties.size())
        context->parties.resize(partyId + 1);
    if (!context->parties[partyId]) {
        context->parties[partyId] = std::make_unique<PartyRecord>();
        context->parties[partyId]->partyId = partyId;
    }
    return context->parties[partyId].get();
}

// Callers pass the address of a local, so the data is good only until this call returns.
void PartyBroadcast(u32 msgId, const void* msg) {
    FrameBroadcastMessage(msgId, msg, nullptr);
}

// The record starts with the message id as a u32, and bytes covers the id as well as the fields.
void PartySend(const void* record, u32 bytes) {
    MsgConn* conn = GcGameGetConn();
    if (!conn) {
        // A request made as the connection goes away is lost, as one the
        // connection drops would be.
        u32 msgId;
        // Copied out rather than read through a cast, which makes no demand on the alignment or
        // type of the caller's record.
        std::memcpy(&msgId, record, sizeof(msgId));
        LogMsgA(LOG_DEBUG, "PartyCli: no game connection; message %u is not sent", msgId);
        return;
    }
    MsgConnSend(conn, bytes, record);
}

// The lock is counted because the server's lock and the queue can each hold it. Only the step from
// 0 to 1 is broadcast: locked and then queued gives a count of 2 and one message.
void PartyLockUp() {
    PartyContext* context = PartyCliGetContext();
    if (++context->lockCount == 1) {
        const u32 on = 1;
        PartyBroadcast(PARTY_UI_MEMBERSHIP_LOCK, &on);
    }
}

// Gives back one hold and broadcasts when the last one goes. At 0 it returns false and leaves the
// count, which would otherwise wrap round to the largest u32.
bool PartyLockDown() {
    PartyContext* context = PartyCliGetContext();
    if (!context->lockCount)
        return false;
    if (--context->lockCount == 0) {
        const u32 off = 0;
        PartyBroadcast(PARTY_UI_MEMBERSHIP_LOCK, &off);
    }
    return true;
}

// Decides whether a battle slot appears in the list. An empty slot is hidden, and so is an entry
// whose tournament is not known. Type 6 needs a tournament not yet entered, and types 7 and 8 need
// one that is entered; with a tournament id of 0 these three stay hidden.
bool PartyBattleShown(const PartyBattleEntry* entry) {
    if (!entry)
        return false;
    bool entered = false;
    if (entry->tournamentId) {
        if (!MissionCliTournGet(entry->tournamentId))
            return false;
        entered = MissionCliTournHasEntry(entry->tournamentId);
    }
    switch (entry->type) {
        case 6: return entry->tournamentId && !entered;
        case 7:
        case 8: return entry->tournamentId && entered;
        default: return true;
    }
}

// An agent of 0 means the lookup has none for the player, and nothing is refreshed.
void PartyRefreshPlayerView(u32 playerId) {
    if (!s_playerAgent)
        return;
    if (const u32 agent = s_playerAgent(playerId))
        AvCharRefreshParty(agent);
}

// Keeps markOrder in step after a row has left the own party's players. With the order 2, 0, 3 and
// row 2 removed, the entry goes and 3 becomes 2, leaving 0, 2. The sequence of the marks is
// unchanged.
void PartyMarksRowRemoved(u32 row) {
    std::vector<u32>& order = PartyCliGetContext()->markOrder;
    std::erase(order, row);
    for (u32& at : order) {
        if (at > row)
            --at;
    }
}

// ---- Queries ---------------------------------------------------------------

u32 PartyCliGetPlayerPartyId() {
    // 0 is the answer while there is no own party.
    const PartyRecord* own = PartyCliGetContext()->own;
    return own ? own->partyId : 0;
}

// A party that is not there counts as empty, here and in the other count queries.
u32 PartyCliGetPlayerCount(u32 party) {
    const PartyRecord* record = PartyFind(party);
    return record ? (u32)record->players.size() : 0;
}

u32 PartyCliGetHenchmanCount(u32 party) {
    const PartyRecord* record = PartyFind(party);
    return record ? (u32)record->henchmen.size() : 0;
}

u32 PartyCliGetHeroCount(u32 party) {
    const PartyRecord* record = PartyFind(party);
    return record ? (u32)record->heroes.size() : 0;
}

u32 PartyCliGetMinionCount(u32 party) {
    const PartyRecord* record = PartyFind(party);
    return record ? (u32)record->minions.size() : 0;
}

// The row pointer must not be kept across messages, since an add or a remove may move the rows.
const PartyPlayer* PartyCliGetPlayer(u32 party, u32 n) {
    const PartyRecord* record = PartyFind(party);
    return Row(record ? &record->players : nullptr, n);
}

const PartyHenchman* PartyCliGetHenchman(u32 party, u32 n) {
    const PartyRecord* record = PartyFind(party);
    return Row(record ? &record->henchmen : nullptr, n);
}

const PartyHero* PartyCliGetHero(u32 party, u32 n) {
    const PartyRecord* record = PartyFind(party);
    return Row(record ? &record->heroes : nullptr, n);
}

const u32* PartyCliGetMinion(u32 party, u32 n) {
    const PartyRecord* record = PartyFind(party);
    return Row(record ? &record->minions : nullptr, n);
}

u32 PartyCliGetExtraCount(u32 party) {
    const PartyRecord* record = PartyFind(party);
    return record ? record->extraCount : 0;
}

// The position is a row of the players list, not of the members view. It is set to 0 on a miss
// too, so the return value has to be tested.
bool PartyCliFindPlayer(u32 party, u32 playerId, u32* position) {
    if (position)
        *position = 0;
    const PartyRecord* record = PartyFind(party);
    for (u32 i = 0; record && i < record->players.size(); ++i) {
        if (record->players[i].playerId == playerId) {
            if (position)
                *position = i;
            return true;
        }
    }
    return false;
}

bool PartyCliFindHenchman(u32 party, u32 agentId, u32* position) {
    if (position)
        *position = 0;
    const PartyRecord* record = PartyFind(party);
    for (u32 i = 0; record && i < record->henchmen.size(); ++i) {
        if (record->henchmen[i].agentId == agentId) {
            if (position)
                *position = i;
            return true;
        }
    }
    return false;
}

// Unlike the two finds above, a miss leaves *owner as it was.
bool PartyCliFindHeroOwner(u32 party, u32 agentId, u32* owner) {
    const PartyRecord* record = PartyFind(party);
    for (u32 i = 0; record && i < record->heroes.size(); ++i) {
        if (record->heroes[i].agentId == agentId) {
            if (owner)
                *owner = record->heroes[i].ownerPlayerId;
            return true;
        }
    }
    return false;
}

// Here n counts through the whole view, players, heroes, henchmen and minions together, and the
// call may rebuild it first.
const PartyMember* PartyCliGetMember(u32 party, u32 n) {
    const PartyRecord* record = Members(party);
    return Row(record ? &record->members : nullptr, n);
}

// Reaches heroes, henchmen and minions. Players are listed by player id, so the agent of a player
// is not found here.
const PartyMember* PartyCliFindMemberByAgent(u32 party, u32 agentId) {
    const PartyRecord* record = Members(party);
    return record ? FindMember(record, record->agentIndex, agentId) : nullptr;
}

const PartyMember* PartyCliFindMemberByPlayer(u32 party, u32 playerId) {
    const PartyRecord* record = Members(party);
    return record ? FindMember(record, record->playerIndex, playerId) : nullptr;
}

bool PartyCliIsPlayerFlag1(u32 party, u32 playerId) {
    const PartyRecord* record = PartyFind(party);
    if (!record)
        return true;
    u32 position;
    // The UI asks with ids it was given; one that left reads as clear.
    if (!PartyCliFindPlayer(party, playerId, &position))
        return false;
    return record->players[position].flags & PARTY_PLAYER_FLAG1;
}

// Looks through the parties on the outgoing list for one with the player in it.
bool PartyCliIsPlayerInvited(u32 playerId) {
    PartyContext* context = PartyCliGetContext();
    for (u32 partyId : context->invitesOut) {
        if (PartyCliFindPlayer(partyId, playerId, nullptr))
            return true;
    }
    return false;
}

// Appends to the array without clearing it first.
void PartyCliGetInvitesIn(TGrowArray<u32>* partyIds) {
    for (u32 partyId : PartyCliGetContext()->invitesIn)
        partyIds->Add(partyId);
}

void PartyCliGetInvitesOut(TGrowArray<u32>* partyIds) {
    for (u32 partyId : PartyCliGetContext()->invitesOut)
        partyIds->Add(partyId);
}

// Steps through the visible battles; the caller starts the cursor at 0. If slot 0 is hidden, 1
// shown and 2 empty, the first call returns slot 1 and leaves the cursor at 2, and the second
// returns null and leaves it at 3. A cursor already past the end is not moved back.
const PartyBattleEntry* PartyCliNextBattle(u32* cursor) {
    const auto& battles = PartyCliGetContext()->battles;
    for (u32 i = *cursor; i < battles.size(); ++i) {
        if (PartyBattleShown(battles[i].get())) {
            *cursor = i + 1;
            return battles[i].get();
        }
    }
    *cursor = (u32)std::max<size_t>(*cursor, battles.size());
    return nullptr;
}

// Reads the slot without the visibility test, so entries that PartyCliNextBattle skips are
// returned too.
const PartyBattleEntry* PartyCliGetBattle(u32 index) {
    const auto& battles = PartyCliGetContext()->battles;
    return index < battles.size() ? battles[index].get() : nullptr;
}

bool PartyCliIsLocked() {
    return PartyCliGetContext()->flags & PARTY_FLAG_LOCKED;
}

bool PartyCliGetMissionMode() {
    return PartyCliGetContext()->flags & PARTY_FLAG_MISSION_MODE;
}

bool PartyCliIsLeader() {
    return PartyCliGetContext()->flags & PARTY_FLAG_LEADER;
}

bool PartyCliHasServerNotice() {
    return PartyCliGetContext()->flags & PARTY_FLAG_SERVER_NOTICE;
}

// Wider than PartyCliIsLocked: the count is also held while the party is queued, when the locked
// flag may be clear.
bool PartyCliIsMembershipLocked() {
    return PartyCliGetContext()->lockCount != 0;
}

bool PartyCliIsQueued() {
    return PartyCliGetContext()->queueState != 0;
}

// Either source is enough: a queue state of exactly 3, or the lowest bit of the status. State 1
// with status 2 gives false.
bool PartyCliCheckQueueState() {
    const PartyContext* context = PartyCliGetContext();
    return context->queueState == 3 || (context->status & 1);
}

// ---- Members the other clients report --------------------------------------

void PartyCliSetMemberAgent(u32 playerId, u32 agent) {
    PartyRecord* own = PartyCliGetContext()->own;
    u32 position;
    // The members view holds the player id and not its agent, so the record is not marked dirty.
    if (own && PartyCliFindPlayer(PARTY_OWN, playerId, &position))
        own->players[position].agent = agent;
}

void PartyCliAddMinion(u32 party, u32 agentId) {
    PartyContext* context = PartyCliGetContext();
    // Checked before PartyMake, which would grow the table to fit the id.
    if (party > PARTY_ID_MAX) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "PartyCli: minion %u of party %u dropped", agentId, party);
        return;
    }
    // Minions come by party id: slot 0 is the own party only when there is one.
    PartyRecord* record = party == PARTY_OWN && context->own ? context->own : PartyMake(party);
    // A repeated add changes nothing and is not broadcast.
    if (std::find(record->minions.begin(), record->minions.end(), agentId) != record->minions.end())
        return;
    record->minions.push_back(agentId);
    record->dirty = true;
    const PartyUiMinion added = {PartyUiIndex(record), &record->minions.back()};
    PartyBroadcastOf(PARTY_UI_MINION_ADD, added);
    AvCharRefreshParty(agentId);
}

// The agent's view is refreshed even when the minion was not listed, but not when the party is
// missing.
void PartyCliRemoveMinion(u32 party, u32 agentId) {
    PartyRecord* record = PartyFind(party);
    if (!record)
        return;
    const auto found = std::find(record->minions.begin(), record->minions.end(), agentId);
    if (found != record->minions.end()) {
        record->minions.erase(found);
        record->dirty = true;
        const u32 removed[2] = {PartyUiIndex(record), agentId};
        PartyBroadcast(PARTY_UI_MINION_REMOVE, removed);
    }
    AvCharRefreshParty(agentId);
}

// Sets or clears a mark on an own party player and keeps markOrder, oldest first. Setting
// broadcasts {player, mark, 0}. Clearing broadcasts the mark that is now newest, if the newest was
// the one cleared, with the cleared player last. With rows 0 and then 2 marked, clearing row 2
// reports row 0's player and mark; clearing row 0 instead reports two zeros.
void PartyCliSetPlayerMark(u32 playerId, u32 mark) {
    PartyContext* context = PartyCliGetContext();
    u32 row;
    if (!context->own || !PartyCliFindPlayer(PARTY_OWN, playerId, &row))
        return;
    PartyPlayer& player = context->own->players[row];
    const u32 oldMark = player.mark;
    player.mark = mark;
    bool wasNewest = false;
    // The old entry goes first, so a row is in the order at most once and a changed mark counts as
    // the newest.
    if (oldMark) {
        auto& order = context->markOrder;
        const auto found = std::find(order.begin(), order.end(), row);
        if (found != order.end()) {
            // Worked out before the erase, which invalidates the iterator.
            wasNewest = found + 1 == order.end();
            order.erase(found);
        }
    }
    if (mark) {
        context->markOrder.push_back(row);
        const u32 marked[3] = {playerId, mark, 0};
        PartyBroadcast(PARTY_UI_MARK, marked);
        return;
    }
    u32 cleared[3] = {0, 0, playerId};
    if (wasNewest && !context->markOrder.empty()) {
        const PartyPlayer& newest = context->own->players[context->markOrder.back()];
        cleared[0] = newest.playerId;
        cleared[1] = newest.mark;
    }
    PartyBroadcast(PARTY_UI_MARK, cleared);
}

// Counts from the newest mark: with three marks, n 0 reads entry 2 and n 2 reads entry 0. The
// range test comes first because the subtraction is unsigned.
const PartyPlayer* PartyCliGetMarkedPlayer(u32 n) {
    const PartyContext* context = PartyCliGetContext();
    const auto& order = context->markOrder;
    if (!context->own || n >= order.size())
        return nullptr;
    return Row(&context->own->players, order[order.size() - 1 - n]);
}

// Empties the state without broadcasting anything. The status value is kept, as are the search
// parts named below.
void PartyCliReset() {
    PartyContext* context = PartyCliGetContext();
    context->formationReceived = false;
    context->formationValues.clear();
    context->formationTriples.clear();
    context->battles.clear();
    context->flags = 0;
    context->invitesIn.clear();
    context->invitesOut.clear();
    context->lockCount = 0;
    context->parties.clear();
    context->building.reset();
    // It pointed at a record the table owned, which the clear above destroyed.
    context->own = nullptr;
    context->queueState = 0;
    context->markOrder.clear();
    // The search's bit sets and own entry outlive a map.
    context->search.entries.clear();
}
