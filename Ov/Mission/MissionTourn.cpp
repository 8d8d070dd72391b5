// The tournament tables: a list the UI reads while the server fills the other
// one in a batch, the player's entries, the rounds with their matches, and
// the countdown notice to the nearest event of an entered tournament.
#include "Ov/Mission/MissionTourn.h"

#include <memory>
#include <vector>

#include "MissionContext.h"
#include "MissionParts.h"
#include "MissionPartsMsg.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Text/Text.h"
#include "Net/Msg/Msg.h"
#include "Ov/Const/Const.h"
#include "Ov/Net/Cli/NetGameClient.h"

namespace {

// Both limits are compared as signed tick differences in MissionCliTournRequestMatch, so they must
// stay far below 2^31 ms.
constexpr u32 REQUEST_REPEAT_MS = 2000;
constexpr u32 REQUEST_STALE_MS = 60000;
constexpr u32 MAP_TYPE_KIND_1 = 4;
constexpr u32 MAP_TYPE_KIND_0 = 15;
// Entry states that take part in the countdown notice: 1, 4, 6 to 12.
constexpr u32 NOTICE_ENTRY_STATES = 0x1FD2;
constexpr u32 NOTICE_KIND = 4;
constexpr u32 NOTICE_KIND_QUEUED_LEADER = 6;
constexpr u32 NOTICE_KIND_QUEUE = 5;
constexpr u32 FLAG_NOTICE_SHOWN = 1u << 1;
constexpr u32 MATCH_VALUE_NONE = 0xFFFF;

// A sparse array indexed by tournament id. The count is the number of filled slots, not the size
// of the array, so code that fills or empties a slot must adjust it.
struct Table {
    std::vector<std::unique_ptr<MissionTourn>> slots;  // by tournament id
    u32 count = 0;

    MissionTourn* Find(u32 id) const { return id < slots.size() ? slots[id].get() : nullptr; }
    void Clear() {
        // Swapping with a temporary also gives up the array's capacity, which clear() would keep.
        // Pointers to tournaments of this table dangle afterwards.
        std::vector<std::unique_ptr<MissionTourn>>().swap(slots);
        count = 0;
    }
};

// The UI functions read tables[active] and the server's messages write tables[target]. The two
// indices are equal except during a batch, when the new list grows unseen in the other table. The
// entries are not doubled: both tables share the one vector. Matches wait in pending until a round
// commit gives them a tournament and a round.
struct TournState {
    Table tables[2];
    u32 active = 0;
    u32 target = 0;
    std::vector<MissionTournEntry> entries;
    std::vector<std::unique_ptr<MissionTournMatch>> pending;
    u32 flags = 0;
};

TournState& State() {
    static TournState s_state;
    return s_state;
}

bool IsBatching() {
    return State().active != State().target;
}

Table& Active() {
    return State().tables[State().active];
}

// Outside a batch this is the active table itself, so single add, replace and remove messages edit
// the list the UI is reading.
Table& Target() {
    return State().tables[State().target];
}

// The comma expression logs and then yields 1, so a handler returns the same value for a dropped
// message as for a handled one.
#define TOURN_DROP(format, id, ...) \
    (LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Mission message 0x%x dropped: " format, id, ##__VA_ARGS__), 1u)

void Broadcast(u32 msgId) {
    FrameBroadcastMessage(msgId, nullptr, nullptr);
}

// With several entries of one key the first in the vector wins. The pointer holds only until the
// entries next change, since adding may reallocate them and removing moves the last one.
const MissionTournEntry* FindEntry(u32 key) {
    for (const MissionTournEntry& entry : State().entries)
        if (entry.key == key)
            return &entry;
    return nullptr;
}

// Kinds other than 0 and 1 fit either map type; UpdateNotice has already turned away maps of
// further types before it asks.
bool KindFitsMap(u32 kind, u32 mapType) {
    if (kind == 0)
        return mapType == MAP_TYPE_KIND_0;
    if (kind == 1)
        return mapType == MAP_TYPE_KIND_1;
    return true;
}

// The notice text of a tournament in state 1 to 3; null for other states.
const wchar* NoticeText(const MissionTourn& tourn, const MissionTournEntry& entry, u32* kind) {
    const wchar* name = TextFromId(tourn.nameText);
    *kind = NOTICE_KIND;
    switch (tourn.state) {
    case 1:
        return TextFormat(59884, TEXT_PARAM_CODED1, name, TEXT_PARAM_END);
    // An entry in state 1 gets its own text and leaves the kind at NOTICE_KIND without asking the
    // party client. For other entries the party calls choose text and kind: the leader kind needs
    // both isQueued and isLeader, and the queue kind is used when checkQueueState answers false.
    case 2: {
        TextId text = 61782;
        if (entry.state == 1) {
            text = 63053;
        } else if (PartyCall(&MissionPartyCalls::checkQueueState)) {
            text = 59885;
            if (PartyCall(&MissionPartyCalls::isQueued) && PartyCall(&MissionPartyCalls::isLeader))
                *kind = NOTICE_KIND_QUEUED_LEADER;
        } else {
            *kind = NOTICE_KIND_QUEUE;
        }
        const wchar* schedule = ConstTournamentGetScheduleText(tourn.scheduleKind, tourn.value4, tourn.value5);
        return TextFormat(text, TEXT_PARAM_NUM1, tourn.value4, TEXT_PARAM_NUM2, tourn.value5, TEXT_PARAM_CODED1,
                          name, TEXT_PARAM_STR2, entry.name, TEXT_PARAM_CODED3, schedule, TEXT_PARAM_END);
    }
    case 3: {
        const wchar* schedule = ConstTournamentGetScheduleText(tourn.scheduleKind, tourn.value4, tourn.value5);
        return TextFormat(59901, TEXT_PARAM_CODED1, name, TEXT_PARAM_CODED3, schedule, TEXT_PARAM_NUM1, tourn.value4,
                          TEXT_PARAM_NUM2, tourn.value5, TEXT_PARAM_END);
    }
    default:
        return nullptr;
    }
}

// Picks the tournament whose next event is nearest among those that are in state 1 to 3, fit the
// map and have an entry in a listed state, then broadcasts it. During a batch it does nothing,
// because the entries already belong to the new list while the active table is still the old one;
// MissionOnTournBatchEnd calls it again after the switch.
void UpdateNotice() {
    TournState& state = State();
    if (IsBatching() || !Active().count)
        return;
    const u32 mapType = MissionCliGetMapType(MissionCliGetContext()->mapId);
    if (mapType != MAP_TYPE_KIND_1 && mapType != MAP_TYPE_KIND_0)
        return;
    const u32 now = TimeGetSeconds();
    const MissionTourn* chosen = nullptr;
    const MissionTournEntry* chosenEntry = nullptr;
    u32 best = 0;
    for (const auto& slot : Active().slots) {
        if (!slot || slot->state < 1 || slot->state > 3 || !KindFitsMap(slot->kind, mapType))
            continue;
        const MissionTournEntry* entry = FindEntry(slot->id);
        // The range test must come before the shift, as shifting a 32-bit value by 32 or more is
        // undefined. For state 4, 0x1FD2 >> 4 is 0x1FD, whose low bit is set, so the entry counts;
        // for state 5 it is 0xFE and the entry is passed over.
        if (!entry || entry->state >= 32 || !((NOTICE_ENTRY_STATES >> entry->state) & 1))
            continue;
        // The sum is unsigned and read as signed, so an event already past comes out negative and
        // is clamped to 0 instead of becoming a huge wait. With a start 100 s ago and a delay of
        // 160, 60 s remain; with a delay of 90 the result is -10, hence 0.
        const i32 left = i32(slot->startTime + slot->delay - now);
        const u32 remaining = left > 0 ? u32(left) : 0;
        // The strict comparison keeps the lower id on a tie, because the slots are walked in id
        // order. An overdue event counts as 0 and so goes ahead of any that is still to come.
        if (!chosen || remaining < best) {
            chosen = slot.get();
            chosenEntry = entry;
            best = remaining;
        }
    }
    if (chosen) {
        MissionUiTournNotice notice{};
        notice.text = NoticeText(*chosen, *chosenEntry, &notice.kind);
        notice.tournamentId = chosen->id;
        notice.remaining = best;
        FrameBroadcastMessage(MISSION_UI_TOURN_NOTICE, &notice, nullptr);
        // Remembers that the UI holds a notice, so that the all-zero one that removes it is sent
        // once and not on each later update without a candidate.
        state.flags |= FLAG_NOTICE_SHOWN;
    } else if (state.flags & FLAG_NOTICE_SHOWN) {
        const MissionUiTournNotice none{};
        FrameBroadcastMessage(MISSION_UI_TOURN_NOTICE, &none, nullptr);
        state.flags &= ~FLAG_NOTICE_SHOWN;
    }
}

// Deletes the first entry of the key (and value, when nonzero); the last
// entry takes its place.
void RemoveEntry(u32 key, u32 value) {
    auto& entries = State().entries;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].key != key || (value && entries[i].value != value))
            continue;
        // Filling the gap from the back avoids shifting but changes the order: removing A from A,
        // B, C leaves C, B. When the match is itself the last entry, it is assigned to itself and
        // then popped.
        entries[i] = entries.back();
        entries.pop_back();
        Broadcast(MISSION_UI_TOURN_ENTRIES);
        UpdateNotice();
        return;
    }
}

// Makes a tournament from the record, whose word 0 is the message id. Its rounds start empty, so
// storing it over an existing tournament discards the rounds held there.
std::unique_ptr<MissionTourn> BuildTourn(const u32* record) {
    auto tourn = std::make_unique<MissionTourn>();
    tourn->id = record[1];
    tourn->kind = record[2];
    tourn->nameText = record[3];
    tourn->value1 = record[4];
    // The message gives the start as seconds elapsed, which are turned into a point on the local
    // clock here. The time left can then be recomputed at any later moment without another
    // message.
    tourn->startTime = TimeGetSeconds() - record[5];
    tourn->value2 = record[6];
    tourn->value3 = record[7];
    tourn->delay = record[8];
    tourn->further[0] = record[9];
    tourn->further[1] = record[10];
    tourn->value4 = record[11];
    tourn->scheduleKind = record[12];
    tourn->value5 = record[13];
    for (u32 i = 0; i < 5; ++i)
        tourn->values16[i] = record[14 + i];
    tourn->value6 = record[19];
    // Words 20 and 21 are stored crosswise; readers of the pair rely on this order.
    tourn->pair[0] = record[21];
    tourn->pair[1] = record[20];
    tourn->value7 = record[22];
    tourn->state = record[23];
    return tourn;
}

// Takes ownership and grows the table to reach the id: storing id 5 in an empty table makes six
// slots with a count of 1. Callers must bound the id first, since it alone sets the size.
void Store(Table& table, std::unique_ptr<MissionTourn> tourn) {
    const u32 id = tourn->id;
    if (id >= table.slots.size())
        table.slots.resize(id + 1);
    // Only a slot that was empty raises the count; a replacement leaves it as it is.
    if (!table.slots[id])
        ++table.count;
    table.slots[id] = std::move(tourn);
}

// Silent during a batch, when the list the UI reads has not changed. MissionOnTournBatchEnd sends
// the message once for the whole batch.
void ListChanged() {
    if (!IsBatching())
        Broadcast(MISSION_UI_TOURN_LIST);
}

void ReadEntry(const u32* record, MissionTournEntry* entry) {
    MsgRecordReader reader(record);
    entry->key = reader.U32();
    entry->value = reader.U32();
    entry->state = reader.U32();
    // Up to 64 characters are read from the message, but the copy is bounded by the smaller size
    // of the field.
    StrCopy(entry->name, reader.Str(64), MISSION_TOURN_NAME_CHARS);
}

}  // namespace

void MissionTournReset() {
    TournState& state = State();
    state.tables[0].Clear();
    state.tables[1].Clear();
    state.active = state.target = 0;
    state.entries = {};
    state.pending.clear();
    state.flags = 0;
}

// Points the target at the other table, 1 - active, and empties it, while the active one goes on
// serving the UI. The entries are dropped at once, so until the batch ends the entry queries see
// just those received since its beginning.
u32 MissionOnTournBatchBegin(const u32* record, void*) {
    if (IsBatching())
        return TOURN_DROP("a batch begun during a batch", record[0]);
    TournState& state = State();
    state.target = 1 - state.active;
    Target().Clear();
    state.entries = {};
    return 1;
}

u32 MissionOnTournBatchEnd(const u32* record, void*) {
    if (!IsBatching())
        return TOURN_DROP("a batch ended outside one", record[0]);
    TournState& state = State();
    // The old table must be emptied before the index moves, because Active() names the new one
    // afterwards. Pointers the UI got from the old list end here.
    Active().Clear();
    state.active = state.target;
    LogMsgA(LOG_DEBUG, "MissionCli: %u tournaments", MissionCliTournGetCount());
    Broadcast(MISSION_UI_TOURN_ENTRIES);
    Broadcast(MISSION_UI_TOURN_LIST);
    UpdateNotice();
    return 1;
}

// Serves both the add and the replace message, told apart by word 0. Replacing needs a tournament
// already in the target table, which during a batch is the new list; adding accepts an occupied
// slot and overwrites it.
u32 MissionOnTournAdd(const u32* record, void*) {
    if (record[1] >= MISSION_TOURN_IDS)
        return TOURN_DROP("tournament %u (ids below %u)", record[0], record[1], MISSION_TOURN_IDS);
    if (record[0] == MISSION_MSG_TOURN_REPLACE && !Target().Find(record[1]))
        return TOURN_DROP("tournament %u is not there", record[0], record[1]);
    Store(Target(), BuildTourn(record));
    ListChanged();
    UpdateNotice();
    return 1;
}

u32 MissionOnTournRemove(const u32* record, void*) {
    const u32 id = record[1];
    if (!Target().Find(id))
        return TOURN_DROP("tournament %u is not there", record[0], id);
    // Runs while the slot is still filled. RemoveEntry updates the notice itself, and with the
    // entry gone it can no longer pair that entry with this tournament.
    RemoveEntry(id, 0);
    Table& target = Target();
    target.slots[id].reset();
    --target.count;
    ListChanged();
    return 1;
}

// The tournament stays listed but loses its rounds with all their matches, and the first entry for
// it as well.
u32 MissionOnTournRoundsClear(const u32* record, void*) {
    const u32 id = record[1];
    MissionTourn* tourn = Target().Find(id);
    if (!tourn)
        return TOURN_DROP("tournament %u is not there", record[0], id);
    tourn->rounds.clear();
    RemoveEntry(id, 0);
    ListChanged();
    UpdateNotice();
    return 1;
}

u32 MissionOnTournEntryAdd(const u32* record, void*) {
    MissionTournEntry entry{};
    ReadEntry(record, &entry);
    // Keys are not checked for duplicates; a second entry for a tournament goes behind the first,
    // which the lookups keep returning.
    State().entries.push_back(entry);
    Broadcast(MISSION_UI_TOURN_ENTRIES);
    UpdateNotice();
    return 1;
}

u32 MissionOnTournEntryRemove(const u32* record, void*) {
    RemoveEntry(record[1], record[2]);
    return 1;
}

// Finds the entry by key alone and overwrites all of it, value and name included. A key without an
// entry changes nothing and is not logged.
u32 MissionOnTournEntryChange(const u32* record, void*) {
    MissionTournEntry changed{};
    ReadEntry(record, &changed);
    for (MissionTournEntry& entry : State().entries) {
        if (entry.key == changed.key) {
            entry = changed;
            Broadcast(MISSION_UI_TOURN_ENTRIES);
            UpdateNotice();
            break;
        }
    }
    return 1;
}

// Only queues the match. It belongs to no round, and its order stays 0, until
// MissionOnTournRoundCommit takes the queue, so the matches of a round must arrive before its
// commit and in their final order.
u32 MissionOnTournMatch(const u32* record, void*) {
    MsgRecordReader reader(record);
    auto match = std::make_unique<MissionTournMatch>();
    match->valueA = reader.U32();
    StrCopy(match->teamName, reader.Str(64), MISSION_TOURN_NAME_CHARS);
    StrCopy(match->teamTag, reader.Str(6), MISSION_TOURN_TAG_CHARS);
    const u32 b = reader.U32();
    // The 16-bit marker for none is widened to the 32-bit one that readers test for; other values
    // pass unchanged.
    match->valueB = b == MATCH_VALUE_NONE ? 0xFFFFFFFF : b;
    for (u32& value : match->bytes1)
        value = reader.U32();
    match->pair1[1] = reader.U32();
    match->pair1[0] = reader.U32();
    for (u32& value : match->bytes2)
        value = reader.U32();
    match->pair2[1] = reader.U32();
    match->pair2[0] = reader.U32();
    for (u32& value : match->words)
        value = reader.U32();
    match->last = reader.U32();
    State().pending.push_back(std::move(match));
    return 1;
}

// Moves all queued matches into the named round, creating it if needed. They replace the round's
// earlier matches, so a commit with an empty queue leaves the round empty.
u32 MissionOnTournRoundCommit(const u32* record, void*) {
    TournState& state = State();
    const u32 id = record[1];
    const u32 roundId = record[2];
    MissionTourn* tourn = Target().Find(id);
    if (!tourn) {
        // Matches for a tournament the list does not hold go unseen.
        state.pending.clear();
        return 1;
    }
    auto& round = tourn->rounds[roundId];
    if (!round)
        round = std::make_unique<MissionTournRound>();
    // A commit counts as a fresh answer: a request for this round within the next 2 s is not sent.
    round->requestTime = TimeGetMs();
    round->value = record[3];
    round->matches = std::move(state.pending);
    // A moved-from vector is only promised to be valid, not empty; clearing it makes sure the next
    // round starts with none of these matches.
    state.pending.clear();
    u32 order = 0;
    for (auto& match : round->matches)
        match->order = ++order;
    const u32 words[2] = {id, roundId};
    FrameBroadcastMessage(MISSION_UI_TOURN_ROUND, words, nullptr);
    return 1;
}

const MissionTourn* MissionCliTournGet(u32 tournamentId) {
    return Active().Find(tournamentId);
}

// Start with a cursor of 0. With ids 2 and 5 filled, the calls return 2 (cursor 3), 5 (cursor 6)
// and then null, and go on returning null while the table does not grow.
const MissionTourn* MissionCliTournNext(u32* cursor) {
    const auto& slots = Active().slots;
    for (u32 id = *cursor; id < slots.size(); ++id) {
        if (slots[id]) {
            *cursor = id + 1;
            return slots[id].get();
        }
    }
    *cursor = u32(slots.size());
    return nullptr;
}

u32 MissionCliTournGetCount() {
    return Active().count;
}

u32 MissionCliTournGetEntryValue(u32 tournamentId) {
    const MissionTournEntry* entry = FindEntry(tournamentId);
    return entry ? entry->value : 0;
}

bool MissionCliTournHasEntry(u32 tournamentId) {
    return FindEntry(tournamentId) != nullptr;
}

// The match index is 0-based, one less than the order stored in the match. The round is looked up
// with find, since indexing the map would insert a null round that the other readers would
// dereference.
const MissionTournMatch* MissionCliTournGetMatch(u32 tournamentId, u32 round, u32 match) {
    const MissionTourn* tourn = Active().Find(tournamentId);
    if (!tourn)
        return nullptr;
    const auto found = tourn->rounds.find(round);
    if (found == tourn->rounds.end() || match >= found->second->matches.size())
        return nullptr;
    return found->second->matches[match].get();
}

u32 MissionCliTournGetMatchCount(u32 tournamentId, u32 round) {
    const MissionTourn* tourn = Active().Find(tournamentId);
    if (!tourn)
        return 0;
    const auto found = tourn->rounds.find(round);
    return found == tourn->rounds.end() ? 0 : u32(found->second->matches.size());
}

// A round already held limits its own requests and supplies the value to send. At an age of 1500
// ms nothing is sent, at 30000 the request carries the round's value, and at 61000 it carries 0,
// as it does for a round not held.
void MissionCliTournRequestMatch(u32 tournamentId, u32 round) {
    MissionTourn* tourn = Active().Find(tournamentId);
    if (!tourn)
        return;
    u32 known = 0;
    const auto found = tourn->rounds.find(round);
    if (found != tourn->rounds.end()) {
        MissionTournRound& r = *found->second;
        const u32 now = TimeGetMs();
        // The unsigned subtraction stays right when the millisecond tick wraps past zero between
        // the two times.
        const i32 age = i32(now - r.requestTime);
        if (r.requestTime && age < i32(REQUEST_REPEAT_MS))
            return;
        known = age > i32(REQUEST_STALE_MS) ? 0 : r.value;
        r.requestTime = now;
    }
    const u32 request[4] = {MISSION_SEND_TOURN_MATCH, tournamentId, round, known};
    if (MsgConn* conn = GcGameGetConn())
        MsgConnSend(conn, sizeof(request), request);
}

void MissionCliTournUpdateNotice() {
    UpdateNotice();
}
