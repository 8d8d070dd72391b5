// Inside the party client: its context in property slot 19 and the steps its
// handlers, requests and search share.
#pragma once

#include <memory>
#include <vector>

#include "Base/Rtl/RtlLog.h"
#include "Ov/Party/PartyCli.h"

// Party flags.
enum : u32 {
    PARTY_FLAG_LOCK_PENDING = 1 << 0,     // 152 or 153 in flight
    PARTY_FLAG_STATUS_PENDING = 1 << 1,   // 163 in flight
    PARTY_FLAG_QUEUE_PENDING = 1 << 2,    // one of 164 to 167 in flight
    PARTY_FLAGS_PENDING = 7,
    PARTY_FLAG_QUEUE_NOTICE = 1 << 3,
    PARTY_FLAG_MISSION_MODE = 1 << 4,
    PARTY_FLAG_REDIRECT = 1 << 5,
    PARTY_FLAG_LOCKED = 1 << 6,
    PARTY_FLAG_LEADER = 1 << 7,
    PARTY_FLAG_SERVER_NOTICE = 1 << 8,
};
enum : u32 {
    PARTY_LIST_NONE = 0,
    PARTY_LIST_IN = 1,
    PARTY_LIST_OUT = 2,
};
constexpr u32 PARTY_ID_MAX = 0xFFFF;      // party ids are 16 bits on the wire
constexpr u32 PARTY_BATTLE_SLOTS_MAX = 20;  // adds stop once the list has this many slots

struct PartyRecord {
    u32 partyId = 0;
    std::vector<PartyPlayer> players;
    std::vector<PartyHenchman> henchmen;
    std::vector<PartyHero> heroes;
    std::vector<u32> minions;
    std::vector<PartyMember> members;
    struct Key {
        u32 key;
        u32 position;
    };
    std::vector<Key> agentIndex;
    std::vector<Key> playerIndex;
    u32 extraCount = 0;
    bool dirty = false;
    u32 list = PARTY_LIST_NONE;  // the invitation list it is in
};

struct PartySearchState {
    u32 ownEntry = 0;
    std::vector<u32> outgoing;  // bit sets by entry index
    std::vector<u32> incoming;
    std::vector<std::unique_ptr<PartySearchEntry>> entries;
};

struct PartyContext {
    bool formationReceived = false;
    std::vector<u16> formationValues;
    std::vector<PartyFormationTriple> formationTriples;
    std::vector<std::unique_ptr<PartyBattleEntry>> battles;
    u32 flags = 0;
    u32 status = 0;
    std::vector<u32> invitesIn;  // party ids in list order
    std::vector<u32> invitesOut;
    u32 lockCount = 0;
    std::vector<std::unique_ptr<PartyRecord>> parties;  // by party id
    std::unique_ptr<PartyRecord> building;
    PartyRecord* own = nullptr;
    u32 queueState = 0;
    std::vector<u32> markOrder;  // own party's player rows, oldest first
    PartySearchState search;
};

PartyContext* PartyCliGetContext();
// Party index 0 is the own party; null for a missing one.
PartyRecord* PartyFind(u32 party);
// The index a UI message names the party by.
u32 PartyUiIndex(const PartyRecord* party);
// The table's party of that id, made (growing the table) when missing.
PartyRecord* PartyMake(u32 partyId);
void PartyBroadcast(u32 msgId, const void* msg);
template <class T>
void PartyBroadcastOf(u32 msgId, const T& payload) {
    PartyBroadcast(msgId, static_cast<const void*>(&payload));
}
void PartyLockUp();
// False (and nothing changes) when the count is already 0.
bool PartyLockDown();
bool PartyBattleShown(const PartyBattleEntry* entry);
// The refresh of the player's agent view, when the character client knows one.
void PartyRefreshPlayerView(u32 playerId);
// A player row of the own party is gone: the mark order forgets it and
// follows the rows after it.
void PartyMarksRowRemoved(u32 row);
// Shows a result code: on the chat channel, then as msgId {code, text}.
void PartyShowResult(u32 msgId, u32 code);
void PartySend(const void* record, u32 bytes);
template <size_t N>
void PartySendWords(const u32 (&record)[N]) {
    PartySend(record, sizeof(record));
}

// The search's message handlers.
u32 PartySearchOnJoin(const u32* record, void*);
u32 PartySearchOnJoinWithdrawn(const u32* record, void*);
u32 PartySearchOnEntry(const u32* record, void*);
u32 PartySearchOnOwn(const u32* record, void*);
u32 PartySearchOnRemove(const u32* record, void*);
u32 PartySearchOnUpdateDE(const u32* record, void*);
u32 PartySearchOnUpdateFG(const u32* record, void*);

// One log line for a message that is dropped; nothing stored changes.
#define PARTY_DROP(id, format, ...) \
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Party message 0x%x dropped: " format, (u32)(id), __VA_ARGS__)
