// The party client's handlers of the game server's party messages. A message
// that names a party, player, link or building state that is not there, or
// would take the membership lock below 0, is dropped with one log line and
// changes nothing.
#include <algorithm>
#include <cstring>

#include "PartyContext.h"

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Text/Text.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Mission/MissionTourn.h"
#include "Ov/Party/PartyMsgTable.h"

namespace {

// The ids in hexadecimal of the messages that PartyMsg.cpp describes in decimal: 0x1B2 is 434 and
// 0x1E6 is 486. The two lists have to agree, since these values choose the handler and those the
// layout it reads.
enum : u32 {
    RECV_OWN_SET = 0x1B2,
    RECV_BATTLE_ADD = 0x1B3,
    RECV_BATTLES_CLEAR = 0x1B4,
    RECV_BATTLE_ADD_QUIET = 0x1B5,
    RECV_BATTLES_SHOW = 0x1B6,
    RECV_BATTLE_REMOVE = 0x1B7,
    RECV_LOCK_FAILED = 0x1B8,
    RECV_LOCKED = 0x1B9,
    RECV_UNLOCKED = 0x1BA,
    RECV_QUEUE_NOTICE = 0x1BB,
    RECV_NOTICE = 0x1BC,
    RECV_STATUS = 0x1BD,
    RECV_MISSION_MODE = 0x1BE,
    RECV_HENCHMAN_ADD = 0x1BF,
    RECV_HENCHMAN_REMOVE = 0x1C0,
    RECV_HENCHMEN_CLEAR = 0x1C1,
    RECV_HERO_ADD = 0x1C2,
    RECV_HERO_REMOVE = 0x1C3,
    RECV_LINK_OUT = 0x1C4,
    RECV_LINK_IN = 0x1C5,
    RECV_UNLINK_OUT = 0x1C6,
    RECV_UNLINK_IN = 0x1C7,
    RECV_UNLINK_IN_2 = 0x1C8,
    RECV_UNLINK_OUT_3 = 0x1C9,
    RECV_LEADER = 0x1CA,
    RECV_PLAYER_ADD = 0x1CB,
    RECV_PLAYER_FLAG2_OFF = 0x1CC,
    RECV_PLAYER_FLAG2_ON = 0x1CD,
    RECV_PLAYER_PRESENT = 0x1CE,
    RECV_PLAYER_ABSENT = 0x1CF,
    RECV_PLAYER_REMOVE = 0x1D0,
    RECV_PLAYER_FLAG1 = 0x1D1,
    RECV_BUILD_BEGIN = 0x1D2,
    RECV_BUILD_END = 0x1D3,
    RECV_INFO = 0x1D4,
    RECV_SERVER_NOTICE = 0x1D5,
    RECV_STATUS_RESULT = 0x1D6,
    RECV_FORMATION = 0x1D7,
    RECV_REDIRECT = 0x1D8,
    RECV_QUEUE = 0x1D9,
    // 0x1DA, which is 474, is skipped, as in the descriptors.
    RECV_EXTRA_COUNT = 0x1DB,
    RECV_SEARCH_JOIN = 0x1DC,
    RECV_SEARCH_JOIN_WITHDRAWN = 0x1DD,
    RECV_SEARCH_ENTRY = 0x1DE,
    RECV_SEARCH_OWN = 0x1DF,
    RECV_SEARCH_REMOVE = 0x1E0,
    RECV_SEARCH_UPDATE_DE = 0x1E1,
    RECV_SEARCH_UPDATE_FG = 0x1E2,
    RECV_QUEUE_RESULT = 0x1E3,
    RECV_QUEUE_RESULT_TEXT = 0x1E4,
    RECV_QUEUE_RESULT_INDEX = 0x1E5,
    RECV_QUEUE_TEXT = 0x1E6,
};
// Must equal the length in the descriptors of the messages whose text is read with it.
constexpr u32 TEXT_FIELD_CHARS = 122;
// The limit the descriptor of 471 sets for both of its counted parts.
constexpr u32 FORMATION_MAX = 16;
// Stands in for an index past the end of the table below.
constexpr u32 QUEUE_TEXT_NONE = 2599;
// The index arrives from the server, so the order of the entries is part of the protocol.
constexpr u32 QUEUE_TEXTS[PARTY_QUEUE_TEXTS] = {33746, 2620, 2621, 2622, 2623, 2624, 2625, 51804};

// Listeners get a null data pointer, so this suits messages that say no more than that something
// changed.
void Broadcast0(u32 msgId) {
    PartyBroadcast(msgId, nullptr);
}

// Sends the address of the parameter, a copy that ends with the call.
void BroadcastWord(u32 msgId, u32 word) {
    PartyBroadcast(msgId, &word);
}

// Changes the bits of flag and leaves the others. Callers pass numbers from the wire as on, where
// every value but 0 counts as set.
void SetFlag(u32 flag, bool on) {
    PartyContext* context = PartyCliGetContext();
    context->flags = on ? context->flags | flag : context->flags & ~flag;
}

// The party an add goes to: the one being built (silently), the own party
// for index 0, else the table's; null (logged) when there is none.
PartyRecord* AddTarget(u32 msgId, u32 party, bool* building) {
    PartyContext* context = PartyCliGetContext();
    *building = context->building && context->building->partyId == party;
    // The party under construction is tried before the table, which may already hold one with the
    // same id. While 7 is being built, adds for 7 go to the new record and adds for 3 still change
    // the live party.
    if (*building)
        return context->building.get();
    PartyRecord* record = PartyFind(party);
    if (!record)
        PARTY_DROP(msgId, "no party %u", party);
    return record;
}

// Looks at live parties and not at the one being built, so removals and changes do not reach an
// unfinished build.
PartyRecord* Existing(u32 msgId, u32 party) {
    PartyRecord* record = PartyFind(party);
    if (!record)
        PARTY_DROP(msgId, "no party %u", party);
    return record;
}

// The player's row in the party, or null (logged).
PartyPlayer* ExistingPlayer(u32 msgId, u32 party, u32 playerId, PartyRecord** record) {
    *record = Existing(msgId, party);
    u32 position;
    if (!*record)
        return nullptr;
    // The lookup uses the same party value as Existing, so the position belongs to that record.
    // The returned pointer is good until a player row is added or removed.
    if (!PartyCliFindPlayer(party, playerId, &position)) {
        PARTY_DROP(msgId, "no player %u in party %u", playerId, party);
        return nullptr;
    }
    return &(*record)->players[position];
}

// Index 1 gives text 2620; index 8, one past the last of the eight entries, gives the fallback
// 2599.
const wchar* QueueText(u32 index) {
    return TextFromId(index < PARTY_QUEUE_TEXTS ? QUEUE_TEXTS[index] : QUEUE_TEXT_NONE);
}

// A textIndex of PARTY_QUEUE_TEXTS, one past the last entry, tells listeners that the text is not
// from the table.
void QueueResult(u32 code, u32 textIndex, const wchar* text) {
    const PartyUiQueueResult result = {code, textIndex, text};
    PartyBroadcastOf(PARTY_UI_QUEUE_RESULT, result);
}

// ---- The own party, the battle list and the lock ---------------------------

u32 OnOwnSet(const u32* record, void*) {
    // Makes a party the own one, or for PARTY_OWN keeps the present one and updates the leader
    // flag. As in the other handlers here, a dropped message also returns 1.
    MsgRecordReader reader(record);
    const u32 party = reader.U32();
    const u32 leader = reader.U32() ? 1 : 0;
    PartyContext* context = PartyCliGetContext();
    if (party == PARTY_OWN && !context->own) {
        PARTY_DROP(RECV_OWN_SET, "no party %u", party);
        return 1;
    }
    // A party that has not been built yet gets an empty record here, which the later messages
    // fill.
    PartyRecord* own = party == PARTY_OWN ? context->own : PartyMake(party);
    // The marks name rows of the party that was the own one.
    if (own != context->own)
        context->markOrder.clear();
    context->own = own;
    // Whatever requests were waiting are taken as settled by this message.
    context->flags &= ~PARTY_FLAGS_PENDING;
    SetFlag(PARTY_FLAG_LEADER, leader);
    LogMsgA(LOG_DEBUG, "PartyCli: the own party is %u (%u players, %u henchmen)%s", own->partyId,
            (u32)own->players.size(), (u32)own->henchmen.size(), leader ? ", led by the player" : "");
    // After the own pointer and the flags are stored, so that the views are refreshed from the new
    // state.
    AvCharRefreshPartyAll();
    const PartyUiOwnSet set = {party, leader};
    PartyBroadcastOf(PARTY_UI_OWN_SET, set);
    // Losing the lead is not announced by itself; listeners see it in the leader field of the
    // message above.
    if (leader)
        Broadcast0(PARTY_UI_LEADER);
    return 1;
}

// Puts an entry into the slot the server names, replacing what was there. The reader has no field
// names, so the reads must follow the descriptor's order.
u32 BattleAdd(const u32* record, bool announce) {
    MsgRecordReader reader(record);
    auto entry = std::make_unique<PartyBattleEntry>();
    entry->index = reader.U32();
    entry->type = reader.U32();
    StrCopy(entry->name, reader.Str(PARTY_BATTLE_NAME_CHARS), PARTY_BATTLE_NAME_CHARS);
    entry->value = reader.U32();
    entry->flag = reader.U32();
    entry->tournamentId = reader.U32();
    auto& battles = PartyCliGetContext()->battles;
    // The size counts empty slots too, since removed battles leave theirs behind.
    if (battles.size() >= PARTY_BATTLE_SLOTS_MAX) {
        PARTY_DROP(announce ? RECV_BATTLE_ADD : RECV_BATTLE_ADD_QUIET, "battle list full (%u slots)",
                   (u32)battles.size());
        return 1;
    }
    // Copied out because entry is null after the move below.
    const u32 index = entry->index;
    const u32 type = entry->type;
    // Index 4 in a list of 2 makes 5 slots; 2 and 3 are null until they are filled, and
    // PartyBattleShown hides them.
    if (index >= battles.size())
        battles.resize(index + 1);
    battles[index] = std::move(entry);
    // Type 6 entries go in without a message even when the add is an announced one.
    if (announce && type != 6)
        Broadcast0(MISSION_UI_TOURN_ENTRIES);
    return 1;
}

u32 OnBattleAdd(const u32* record, void*) {
    return BattleAdd(record, true);
}

// Stores without a broadcast, so a run of entries can be sent and then announced once by
// RECV_BATTLES_SHOW.
u32 OnBattleAddQuiet(const u32* record, void*) {
    return BattleAdd(record, false);
}

u32 OnBattlesClear(const u32*, void*) {
    PartyCliGetContext()->battles.clear();
    Broadcast0(MISSION_UI_TOURN_ENTRIES);
    return 1;
}

// Changes no state; it makes the listeners read the list again.
u32 OnBattlesShow(const u32*, void*) {
    Broadcast0(MISSION_UI_TOURN_ENTRIES);
    return 1;
}

u32 OnBattleRemove(const u32* record, void*) {
    const u32 index = MsgRecordReader(record).U32();
    auto& battles = PartyCliGetContext()->battles;
    if (index >= battles.size()) {
        PARTY_DROP(RECV_BATTLE_REMOVE, "no battle %u", index);
        return 1;
    }
    // Emptied and not erased, since the index is the battle's identity and the ones after it must
    // keep theirs. Removing an empty slot is accepted and broadcast again.
    battles[index].reset();
    Broadcast0(MISSION_UI_TOURN_ENTRIES);
    return 1;
}

// The request is over but no lock was taken, so the count is left alone.
u32 OnLockFailed(const u32* record, void*) {
    const u32 code = MsgRecordReader(record).U32();
    PartyCliGetContext()->flags &= ~PARTY_FLAG_LOCK_PENDING;
    PartyShowResult(PARTY_UI_LOCK_RESULT, code);
    return 1;
}

u32 OnLocked(const u32*, void*) {
    // Takes the hold that OnUnlocked gives back. If the queue already holds the lock, the count
    // goes from 1 to 2 and only PARTY_UI_LOCKED is broadcast.
    PartyLockUp();
    PartyContext* context = PartyCliGetContext();
    context->flags = (context->flags | PARTY_FLAG_LOCKED) & ~PARTY_FLAG_LOCK_PENDING;
    BroadcastWord(PARTY_UI_LOCKED, 1);
    return 1;
}

u32 OnUnlocked(const u32*, void*) {
    PartyContext* context = PartyCliGetContext();
    // Tested before anything changes, so a stray message leaves the battle list and the flags as
    // they were.
    if (!context->lockCount) {
        PARTY_DROP(RECV_UNLOCKED, "membership lock count %u", 0u);
        return 1;
    }
    // The battle list lasts no longer than the server's lock.
    context->battles.clear();
    context->flags &= ~(PARTY_FLAG_LOCK_PENDING | PARTY_FLAG_LOCKED);
    Broadcast0(MISSION_UI_TOURN_ENTRIES);
    BroadcastWord(PARTY_UI_LOCKED, 0);
    // Last, so that listeners hear of the flag before the membership lock. If the queue still
    // holds the lock, the count stays above 0 and no second message follows.
    PartyLockDown();
    return 1;
}

u32 OnQueueNotice(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 value = reader.U32();
    const u32 flag = reader.U32();
    const wchar* text = reader.Str(TEXT_FIELD_CHARS);
    // The flag is stored for later queries, but the notice goes out whether it is set or not.
    SetFlag(PARTY_FLAG_QUEUE_NOTICE, flag);
    const PartyUiQueueNotice notice = {text, flag, value};
    PartyBroadcastOf(PARTY_UI_QUEUE_NOTICE, notice);
    return 1;
}

u32 OnNotice(const u32* record, void*) {
    PartyShowResult(PARTY_UI_NOTICE, MsgRecordReader(record).U32());
    return 1;
}

u32 OnStatus(const u32* record, void*) {
    // Stored before the tournament notice is updated; PartyCliCheckQueueState reads its lowest
    // bit.
    PartyCliGetContext()->status = MsgRecordReader(record).U32();
    MissionCliTournUpdateNotice();
    return 1;
}

u32 OnMissionMode(const u32* record, void*) {
    const u32 flag = MsgRecordReader(record).U32();
    SetFlag(PARTY_FLAG_MISSION_MODE, flag);
    BroadcastWord(PARTY_UI_MISSION_MODE, flag);
    return 1;
}

// ---- Henchmen and heroes ---------------------------------------------------

u32 OnHenchmanAdd(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 party = reader.U32();
    // Cleared first, so that parts of the row the message does not fill are zero.
    PartyHenchman row = {};
    row.agentId = reader.U32();
    StrCopy(row.name, reader.Str(PARTY_NAME_CHARS), PARTY_NAME_CHARS);
    row.valueA = reader.U32();
    row.valueB = reader.U32();
    bool building;
    PartyRecord* target = AddTarget(RECV_HENCHMAN_ADD, party, &building);
    if (!target)
        return 1;
    // A henchman already listed is passed over without a log line, which keeps agent ids unique
    // among these rows.
    for (const PartyHenchman& henchman : target->henchmen) {
        if (henchman.agentId == row.agentId)
            return 1;
    }
    target->henchmen.push_back(row);
    target->dirty = true;
    // The interface is not told about rows of an unfinished party; OnBuildEnd refreshes the views
    // when the whole of it is in place.
    if (building)
        return 1;
    // Built after the push, which may have moved the rows. The pointer is meant for the time of
    // the broadcast.
    const PartyUiHenchman added = {PartyUiIndex(target), &target->henchmen.back()};
    PartyBroadcastOf(PARTY_UI_HENCHMAN_ADD, added);
    AvCharRefreshParty(row.agentId);
    return 1;
}

u32 OnHenchmanRemove(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 party = reader.U32();
    const u32 agentId = reader.U32();
    PartyRecord* target = Existing(RECV_HENCHMAN_REMOVE, party);
    if (!target)
        return 1;
    // Agent ids are unique among these rows, so the first match is the one to remove.
    const auto found = std::find_if(target->henchmen.begin(), target->henchmen.end(),
                                    [agentId](const PartyHenchman& row) { return row.agentId == agentId; });
    if (found == target->henchmen.end()) {
        PARTY_DROP(RECV_HENCHMAN_REMOVE, "no henchman %u in party %u", agentId, party);
        return 1;
    }
    target->henchmen.erase(found);
    target->dirty = true;
    const u32 removed[2] = {PartyUiIndex(target), agentId};
    PartyBroadcast(PARTY_UI_HENCHMAN_REMOVE, removed);
    AvCharRefreshParty(agentId);
    return 1;
}

u32 OnHenchmenClear(const u32* record, void*) {
    const u32 party = MsgRecordReader(record).U32();
    PartyRecord* target = Existing(RECV_HENCHMEN_CLEAR, party);
    if (!target)
        return 1;
    // An empty list is accepted too and still broadcast. The refresh covers all agents because the
    // ids of the removed ones are gone.
    target->henchmen.clear();
    target->dirty = true;
    BroadcastWord(PARTY_UI_HENCHMEN_CLEAR, PartyUiIndex(target));
    AvCharRefreshPartyAll();
    return 1;
}

u32 OnHeroAdd(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 party = reader.U32();
    PartyHero row = {};
    row.ownerPlayerId = reader.U32();
    row.agentId = reader.U32();
    row.heroNumber = reader.U32();
    row.value = reader.U32();
    bool building;
    PartyRecord* target = AddTarget(RECV_HERO_ADD, party, &building);
    if (!target)
        return 1;
    // The owner need not have a player row yet. The members view leaves the hero out until one is
    // added, and that add sets dirty again.
    target->heroes.push_back(row);
    target->dirty = true;
    if (building)
        return 1;
    const PartyUiHero added = {PartyUiIndex(target), &target->heroes.back()};
    PartyBroadcastOf(PARTY_UI_HERO_ADD, added);
    AvCharRefreshParty(row.agentId);
    return 1;
}

u32 OnHeroRemove(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 party = reader.U32();
    reader.U32();  // the owner: the row's own is reported
    const u32 agentId = reader.U32();
    PartyRecord* target = Existing(RECV_HERO_REMOVE, party);
    if (!target)
        return 1;
    // Set before the search, so it also costs a rebuild when no such hero is listed.
    target->dirty = true;
    const auto found = std::find_if(target->heroes.begin(), target->heroes.end(),
                                    [agentId](const PartyHero& row) { return row.agentId == agentId; });
    if (found != target->heroes.end()) {
        // A copy, because the owner and the hero number are reported after the erase.
        const PartyHero row = *found;
        target->heroes.erase(found);
        // A hero with number 0 is removed without a message; the agent's view is refreshed in both
        // cases.
        if (row.heroNumber) {
            const u32 removed[4] = {PartyUiIndex(target), agentId, row.ownerPlayerId, row.heroNumber};
            PartyBroadcast(PARTY_UI_HERO_REMOVE, removed);
        }
    }
    AvCharRefreshParty(agentId);
    return 1;
}

// ---- Invitation lists ------------------------------------------------------

u32 Link(const u32* record, u32 msgId, u32 list) {
    // Shared by the two link messages: puts the party into the incoming or the outgoing invitation
    // list. The record stores which list holds it and the list stores its id; the two must change
    // together.
    const u32 party = MsgRecordReader(record).U32();
    PartyRecord* target = Existing(msgId, party);
    if (!target)
        return 1;
    // A party is in one list at a time. A second entry would leave an id behind when Unlink clears
    // the record's single list value.
    if (target->list != PARTY_LIST_NONE) {
        PARTY_DROP(msgId, "party %u already in an invitation list", party);
        return 1;
    }
    PartyContext* context = PartyCliGetContext();
    target->list = list;
    (list == PARTY_LIST_IN ? context->invitesIn : context->invitesOut).push_back(target->partyId);
    BroadcastWord(list == PARTY_LIST_IN ? PARTY_UI_INVITE_IN : PARTY_UI_INVITE_OUT, PartyUiIndex(target));
    return 1;
}

// Takes the party out of the given list and tells the listeners why. The reason is a fixed number
// for each message: 0 and 2 for the incoming list, 1 and 3 for the outgoing one.
u32 Unlink(const u32* record, u32 msgId, u32 list, u32 reason) {
    const u32 party = MsgRecordReader(record).U32();
    PartyRecord* target = Existing(msgId, party);
    if (!target)
        return 1;
    // Only the list it is in: another list's count would go wrong.
    if (target->list != list) {
        PARTY_DROP(msgId, "party %u not in that invitation list", party);
        return 1;
    }
    PartyContext* context = PartyCliGetContext();
    // The id is compared and not the index from the message, which may be PARTY_OWN.
    std::erase(list == PARTY_LIST_IN ? context->invitesIn : context->invitesOut, target->partyId);
    target->list = PARTY_LIST_NONE;
    const u32 unlinked[2] = {PartyUiIndex(target), reason};
    PartyBroadcast(PARTY_UI_INVITE_UNLINK, unlinked);
    return 1;
}

u32 OnLinkIn(const u32* record, void*) {
    return Link(record, RECV_LINK_IN, PARTY_LIST_IN);
}
u32 OnLinkOut(const u32* record, void*) {
    return Link(record, RECV_LINK_OUT, PARTY_LIST_OUT);
}
u32 OnUnlinkIn(const u32* record, void*) {
    return Unlink(record, RECV_UNLINK_IN, PARTY_LIST_IN, 0);
}
u32 OnUnlinkOut(const u32* record, void*) {
    return Unlink(record, RECV_UNLINK_OUT, PARTY_LIST_OUT, 1);
}
u32 OnUnlinkIn2(const u32* record, void*) {
    return Unlink(record, RECV_UNLINK_IN_2, PARTY_LIST_IN, 2);
}
u32 OnUnlinkOut3(const u32* record, void*) {
    return Unlink(record, RECV_UNLINK_OUT_3, PARTY_LIST_OUT, 3);
}

// ---- Players ---------------------------------------------------------------

u32 OnLeader(const u32* record, void*) {
    // Broadcast for gaining and for losing the lead alike, without data, so listeners ask
    // PartyCliIsLeader.
    SetFlag(PARTY_FLAG_LEADER, MsgRecordReader(record).U32());
    Broadcast0(PARTY_UI_LEADER);
    return 1;
}

u32 OnPlayerAdd(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 party = reader.U32();
    const u32 playerId = reader.U32();
    // Just these two bits are taken from the message. PARTY_PLAYER_FLAG2 starts clear and has
    // messages of its own.
    const u32 flags = reader.U32() & (PARTY_PLAYER_PRESENT | PARTY_PLAYER_FLAG1);
    bool building;
    PartyRecord* target = AddTarget(RECV_PLAYER_ADD, party, &building);
    if (!target)
        return 1;
    // A second row of the player would list its heroes twice in the members
    // view, and the finds would reach one row only.
    for (const PartyPlayer& player : target->players) {
        if (player.playerId == playerId) {
            PARTY_DROP(RECV_PLAYER_ADD, "player %u already in party %u", playerId, party);
            return 1;
        }
    }
    // The agent and the mark start at zero. When the own party is rebuilt, KeepOwnPlayers fills
    // them in from the old rows.
    target->players.push_back({playerId, 0, flags, 0});
    target->dirty = true;
    if (building)
        return 1;
    const PartyUiPlayer added = {PartyUiIndex(target), &target->players.back()};
    PartyBroadcastOf(PARTY_UI_PLAYER_ADD, added);
    return 1;
}

// A player row flag set or cleared, then msgId {party, row}.
u32 PlayerFlag(const u32* record, u32 recvId, u32 flag, bool on, u32 msgId) {
    MsgRecordReader reader(record);
    const u32 party = reader.U32();
    const u32 playerId = reader.U32();
    PartyRecord* target;
    PartyPlayer* player = ExistingPlayer(recvId, party, playerId, &target);
    if (!player)
        return 1;
    // The members view holds no flags, so dirty is left alone.
    player->flags = on ? player->flags | flag : player->flags & ~flag;
    const PartyUiPlayer changed = {PartyUiIndex(target), player};
    PartyBroadcastOf(msgId, changed);
    return 1;
}

u32 OnPlayerPresent(const u32* record, void*) {
    return PlayerFlag(record, RECV_PLAYER_PRESENT, PARTY_PLAYER_PRESENT, true, PARTY_UI_PLAYER_PRESENT);
}
u32 OnPlayerAbsent(const u32* record, void*) {
    return PlayerFlag(record, RECV_PLAYER_ABSENT, PARTY_PLAYER_PRESENT, false, PARTY_UI_PLAYER_ABSENT);
}
u32 OnPlayerFlag2Off(const u32* record, void*) {
    return PlayerFlag(record, RECV_PLAYER_FLAG2_OFF, PARTY_PLAYER_FLAG2, false, PARTY_UI_PLAYER_FLAG2_OFF);
}
u32 OnPlayerFlag2On(const u32* record, void*) {
    return PlayerFlag(record, RECV_PLAYER_FLAG2_ON, PARTY_PLAYER_FLAG2, true, PARTY_UI_PLAYER_FLAG2_ON);
}
u32 OnPlayerFlag1(const u32* record, void*) {
    // The reader steps over one word, the message id, before the first field. Started two words
    // on, it skips the party and the player instead and gives the third field. PlayerFlag then
    // reads the first two from the true start.
    const u32 on = MsgRecordReader(record + 2).U32();
    return PlayerFlag(record, RECV_PLAYER_FLAG1, PARTY_PLAYER_FLAG1, on, PARTY_UI_PLAYER_FLAG1);
}

u32 OnPlayerRemove(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 party = reader.U32();
    const u32 playerId = reader.U32();
    PartyRecord* target;
    PartyPlayer* player = ExistingPlayer(RECV_PLAYER_REMOVE, party, playerId, &target);
    if (!player)
        return 1;
    // Worked out before the erase, after which the pointer no longer leads to this player.
    const u32 row = (u32)(player - target->players.data());
    target->players.erase(target->players.begin() + row);
    target->dirty = true;
    // The mark order holds row numbers of the own party, and the rows after the removed one have
    // just moved down by one. For another party the numbers have nothing to do with the marks.
    if (target == PartyCliGetContext()->own)
        PartyMarksRowRemoved(row);
    const u32 removed[2] = {PartyUiIndex(target), playerId};
    PartyBroadcast(PARTY_UI_PLAYER_REMOVE, removed);
    // Comes after the removal, so that the refreshed view finds the player gone.
    PartyRefreshPlayerView(playerId);
    return 1;
}

// ---- Building a party ------------------------------------------------------

u32 OnBuildBegin(const u32* record, void*) {
    const u32 partyId = MsgRecordReader(record).U32();
    PartyContext* context = PartyCliGetContext();
    // One build at a time. A second begin is dropped, even for the same id, and the first goes on.
    if (context->building) {
        PARTY_DROP(RECV_BUILD_BEGIN, "party %u is being built", context->building->partyId);
        return 1;
    }
    // Built apart from the table, so that the queries keep answering from the old rows until the
    // end message.
    context->building = std::make_unique<PartyRecord>();
    context->building->partyId = partyId;
    return 1;
}

// The own party's rows came anew: the players that stay keep their agents
// and marks, and the mark order follows them to their new rows.
void KeepOwnPlayers(PartyContext* context, const std::vector<PartyPlayer>& old, std::vector<PartyPlayer>* rows) {
    // Translates the order through the player ids. With old players A, B, C, the order 2, 0 and
    // new players C, A, row 2 becomes 0 and row 0 becomes 1, giving 0, 1. A player that left drops
    // out.
    std::vector<u32> order;
    for (u32 oldRow : context->markOrder) {
        for (u32 row = 0; oldRow < old.size() && row < rows->size(); ++row) {
            if ((*rows)[row].playerId == old[oldRow].playerId) {
                order.push_back(row);
                break;
            }
        }
    }
    // New rows arrive with neither an agent nor a mark, so a player who was not in the party
    // before keeps zeros.
    for (PartyPlayer& row : *rows) {
        for (const PartyPlayer& was : old) {
            if (was.playerId == row.playerId) {
                row.agent = was.agent;
                row.mark = was.mark;
                break;
            }
        }
    }
    // Keeps the rule that a marked row has its entry in the order; a mark without one could not be
    // cleared through the newest-first list. Rows are compared by address, which tells two rows
    // apart whatever they contain.
    for (PartyPlayer& row : *rows) {
        if (row.mark && std::none_of(order.begin(), order.end(),
                                     [&](u32 at) { return &(*rows)[at] == &row; }))
            row.mark = 0;
    }
    context->markOrder = std::move(order);
}

u32 OnBuildEnd(const u32* record, void*) {
    const u32 partyId = MsgRecordReader(record).U32();
    PartyContext* context = PartyCliGetContext();
    // An end without a begin, or for another id, leaves the present build untouched.
    if (!context->building || context->building->partyId != partyId) {
        PARTY_DROP(RECV_BUILD_END, "party %u is not being built", partyId);
        return 1;
    }
    // Moving the record out leaves building null, which lets the next begin through.
    std::unique_ptr<PartyRecord> built = std::move(context->building);
    // PARTY_OWN means the own party when there is one; otherwise the id is a slot of the table, as
    // in PartyCliAddMinion.
    PartyRecord* target = partyId == PARTY_OWN && context->own ? context->own
                          : partyId < context->parties.size() ? context->parties[partyId].get()
                                                              : nullptr;
    if (target) {
        // Needs the old rows, so it has to run before the move below overwrites them.
        if (target == context->own)
            KeepOwnPlayers(context, target->players, &built->players);
        // Three lists are replaced inside the existing record. Its id, minions, extra count and
        // invitation list stay, and the own pointer remains valid.
        target->players = std::move(built->players);
        target->henchmen = std::move(built->henchmen);
        target->heroes = std::move(built->heroes);
        target->dirty = true;
    } else {
        if (partyId >= context->parties.size())
            context->parties.resize(partyId + 1);
        // The record goes into the table with its rows but without a members view, which the first
        // query then builds.
        built->dirty = true;
        context->parties[partyId] = std::move(built);
    }
    AvCharRefreshPartyAll();
    return 1;
}

// ---- Notices, formation, queue ---------------------------------------------

u32 OnInfo(const u32* record, void*) {
    const wchar* text = MsgRecordReader(record).Str(TEXT_FIELD_CHARS);
    // The message is the address of the pointer, so listeners read a text pointer and not the
    // characters.
    PartyBroadcast(MISSION_UI_INFO, &text);
    return 1;
}

u32 OnServerNotice(const u32*, void*) {
    SetFlag(PARTY_FLAG_SERVER_NOTICE, true);
    Broadcast0(PARTY_UI_SERVER_NOTICE);
    return 1;
}

u32 OnRedirect(const u32*, void*) {
    SetFlag(PARTY_FLAG_REDIRECT, true);
    Broadcast0(PARTY_UI_REDIRECT);
    return 1;
}

u32 OnStatusResult(const u32* record, void*) {
    const u32 code = MsgRecordReader(record).U32();
    // The answer ends the waiting request, whatever the code says.
    PartyCliGetContext()->flags &= ~PARTY_FLAG_STATUS_PENDING;
    PartyShowResult(PARTY_UI_STATUS_RESULT, code);
    return 1;
}

u32 OnFormation(const u32* record, void*) {
    MsgRecordReader reader(record);
    u32 valueCount;
    const u16* values = reader.Array<u16>(FORMATION_MAX, &valueCount);
    const u32 tripleCount = reader.U32();
    // Checked before the context changes, so a message that is refused leaves the last formation
    // in place.
    if (valueCount > FORMATION_MAX || tripleCount > FORMATION_MAX) {
        PARTY_DROP(RECV_FORMATION, "%u values, %u triples", valueCount, tripleCount);
        return 1;
    }
    PartyContext* context = PartyCliGetContext();
    context->formationValues.assign(values, values + valueCount);
    context->formationTriples.resize(tripleCount);
    // The triples follow their count in the record and must be read in this order, a, b, c for
    // each.
    for (PartyFormationTriple& triple : context->formationTriples) {
        triple.a = reader.U32();
        triple.b = reader.U32();
        triple.c = reader.U32();
    }
    context->formationReceived = true;
    // Points into the context's own vectors, which the next formation message or a reset refills
    // or empties.
    const PartyUiFormation formation = {context->formationValues.data(), valueCount,
                                        context->formationTriples.data(), tripleCount};
    PartyBroadcastOf(PARTY_UI_FORMATION, formation);
    return 1;
}

u32 OnQueue(const u32* record, void*) {
    // Follows the queue state and holds the membership lock while it is not 0. The states 0, 1, 3,
    // 0 take the lock once, at the first step, and give it back once, at the last; from 1 to 3
    // only the state changes.
    MsgRecordReader reader(record);
    const u32 state = reader.U32();
    const u32 flag = reader.U32();
    const wchar* text = reader.Str(TEXT_FIELD_CHARS);
    PartyContext* context = PartyCliGetContext();
    // Leaving the queue has to give back a hold, so with none left the message is dropped before
    // it touches the flags.
    if (!state && context->queueState && !context->lockCount) {
        PARTY_DROP(RECV_QUEUE, "membership lock count %u", 0u);
        return 1;
    }
    // Done before the test for an unchanged state, since a repeated state still answers the
    // pending requests and may carry a new notice flag.
    context->flags &= ~(PARTY_FLAG_STATUS_PENDING | PARTY_FLAG_QUEUE_PENDING | PARTY_FLAG_QUEUE_NOTICE);
    if (state && flag)
        context->flags |= PARTY_FLAG_QUEUE_NOTICE;
    if (state == context->queueState)
        return 1;
    if (state && !context->queueState) {
        PartyLockUp();
        BroadcastWord(PARTY_UI_QUEUED, 1);
        // An empty text means there is nothing to show.
        if (text[0]) {
            const PartyUiQueueNotice notice = {text, flag, 0};
            PartyBroadcastOf(PARTY_UI_QUEUE_NOTICE, notice);
        }
    } else if (!state) {
        BroadcastWord(PARTY_UI_QUEUED, 0);
        // After the queue message, in the same order OnUnlocked uses. The lock stays on if the
        // server's lock holds it as well.
        PartyLockDown();
    }
    // Stored before the tournament notice is updated, so a read of the queue state from there
    // gives the new one.
    context->queueState = state;
    MissionCliTournUpdateNotice();
    return 1;
}

u32 OnExtraCount(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 party = reader.U32();
    const u32 count = reader.U32();
    PartyRecord* target = Existing(RECV_EXTRA_COUNT, party);
    if (!target)
        return 1;
    // Kept as the server sends it; it is not part of the members view, so nothing is marked dirty.
    target->extraCount = count;
    const u32 changed[2] = {PartyUiIndex(target), count};
    PartyBroadcast(PARTY_UI_EXTRA_COUNT, changed);
    return 1;
}

u32 OnQueueResult(const u32* record, void*) {
    const u32 code = MsgRecordReader(record).U32();
    PartyCliGetContext()->flags &= ~PARTY_FLAG_QUEUE_PENDING;
    // The text comes from the result code, so the index is the one that stands for no table entry.
    QueueResult(code, PARTY_QUEUE_TEXTS, PartyCliResultText(code));
    return 1;
}

u32 OnQueueResultText(const u32* record, void*) {
    const wchar* text = MsgRecordReader(record).Str(TEXT_FIELD_CHARS);
    PartyCliGetContext()->flags &= ~PARTY_FLAG_QUEUE_PENDING;
    // The server supplies the text itself, and the code is given as PARTY_RESULT_OK.
    QueueResult(PARTY_RESULT_OK, PARTY_QUEUE_TEXTS, text);
    return 1;
}

u32 OnQueueResultIndex(const u32* record, void*) {
    const u32 index = MsgRecordReader(record).U32();
    PartyCliGetContext()->flags &= ~PARTY_FLAG_QUEUE_PENDING;
    // The index is passed on as received, even when it is past the table and the text is the
    // fallback.
    QueueResult(PARTY_RESULT_OK, index, QueueText(index));
    return 1;
}

// Only shows a text: unlike the three results above it does not end a pending queue request.
u32 OnQueueText(const u32* record, void*) {
    const u32 index = MsgRecordReader(record).U32();
    const PartyUiQueueText text = {index, QueueText(index)};
    PartyBroadcastOf(PARTY_UI_QUEUE_TEXT, text);
    return 1;
}

}  // namespace

// The array is built at compile time, so it is ready before any start-up step registers it. Each
// row names its id, and an id without a row, such as 474, gets MsgRecvNotHandled. A new message
// needs an id above, a row here and a descriptor in PartyMsg.cpp.
constinit const std::array<MsgHandler, PARTY_MSG_RECV_SPAN> g_partyMsgHandlers =
    MsgHandlersFromRows<PARTY_MSG_RECV_FIRST, PARTY_MSG_RECV_SPAN>(MsgRecvNotHandled, {
        {RECV_OWN_SET, OnOwnSet},
        {RECV_BATTLE_ADD, OnBattleAdd},
        {RECV_BATTLES_CLEAR, OnBattlesClear},
        {RECV_BATTLE_ADD_QUIET, OnBattleAddQuiet},
        {RECV_BATTLES_SHOW, OnBattlesShow},
        {RECV_BATTLE_REMOVE, OnBattleRemove},
        {RECV_LOCK_FAILED, OnLockFailed},
        {RECV_LOCKED, OnLocked},
        {RECV_UNLOCKED, OnUnlocked},
        {RECV_QUEUE_NOTICE, OnQueueNotice},
        {RECV_NOTICE, OnNotice},
        {RECV_STATUS, OnStatus},
        {RECV_MISSION_MODE, OnMissionMode},
        {RECV_HENCHMAN_ADD, OnHenchmanAdd},
        {RECV_HENCHMAN_REMOVE, OnHenchmanRemove},
        {RECV_HENCHMEN_CLEAR, OnHenchmenClear},
        {RECV_HERO_ADD, OnHeroAdd},
        {RECV_HERO_REMOVE, OnHeroRemove},
        {RECV_LINK_OUT, OnLinkOut},
        {RECV_LINK_IN, OnLinkIn},
        {RECV_UNLINK_OUT, OnUnlinkOut},
        {RECV_UNLINK_IN, OnUnlinkIn},
        {RECV_UNLINK_IN_2, OnUnlinkIn2},
        {RECV_UNLINK_OUT_3, OnUnlinkOut3},
        {RECV_LEADER, OnLeader},
        {RECV_PLAYER_ADD, OnPlayerAdd},
        {RECV_PLAYER_FLAG2_OFF, OnPlayerFlag2Off},
        {RECV_PLAYER_FLAG2_ON, OnPlayerFlag2On},
        {RECV_PLAYER_PRESENT, OnPlayerPresent},
        {RECV_PLAYER_ABSENT, OnPlayerAbsent},
        {RECV_PLAYER_REMOVE, OnPlayerRemove},
        {RECV_PLAYER_FLAG1, OnPlayerFlag1},
        {RECV_BUILD_BEGIN, OnBuildBegin},
        {RECV_BUILD_END, OnBuildEnd},
        {RECV_INFO, OnInfo},
        {RECV_SERVER_NOTICE, OnServerNotice},
        {RECV_STATUS_RESULT, OnStatusResult},
        {RECV_FORMATION, OnFormation},
        {RECV_REDIRECT, OnRedirect},
        {RECV_QUEUE, OnQueue},
        {RECV_EXTRA_COUNT, OnExtraCount},
        {RECV_SEARCH_JOIN, PartySearchOnJoin},
        {RECV_SEARCH_JOIN_WITHDRAWN, PartySearchOnJoinWithdrawn},
        {RECV_SEARCH_ENTRY, PartySearchOnEntry},
        {RECV_SEARCH_OWN, PartySearchOnOwn},
        {RECV_SEARCH_REMOVE, PartySearchOnRemove},
        {RECV_SEARCH_UPDATE_DE, PartySearchOnUpdateDE},
        {RECV_SEARCH_UPDATE_FG, PartySearchOnUpdateFG},
        {RECV_QUEUE_RESULT, OnQueueResult},
        {RECV_QUEUE_RESULT_TEXT, OnQueueResultText},
        {RECV_QUEUE_RESULT_INDEX, OnQueueResultIndex},
        {RECV_QUEUE_TEXT, OnQueueText},
    });
