// Party search: the listings the server publishes, the own listing, the join
// requests both ways, and the requests about them.
#include "PartyContext.h"

#include "Base/Rtl/RtlStr.h"
#include "Net/Msg/Msg.h"

namespace {

enum : u32 {
    RECV_JOIN = 0x1DC,
    RECV_JOIN_WITHDRAWN = 0x1DD,
    RECV_ENTRY = 0x1DE,
    RECV_OWN = 0x1DF,
    RECV_REMOVE = 0x1E0,
    RECV_UPDATE_DE = 0x1E1,
    RECV_UPDATE_FG = 0x1E2,
    SEND_POST = 170,
    SEND_WITHDRAW = 171,
    SEND_REQUEST_JOIN = 172,
    SEND_CANCEL_JOIN = 173,
    SEND_SET_MODE = 174,
};

PartySearchState& Search() {
    return PartyCliGetContext()->search;
}

PartySearchEntry* Entry(u32 index) {
    auto& entries = Search().entries;
    return index < entries.size() ? entries[index].get() : nullptr;
}

bool TestBit(const std::vector<u32>& bits, u32 index) {
    return index / 32 < bits.size() && (bits[index / 32] >> (index % 32) & 1);
}

void SetBit(std::vector<u32>* bits, u32 index) {
    if (index / 32 >= bits->size())
        bits->resize(index / 32 + 1);
    (*bits)[index / 32] |= 1u << (index % 32);
}

void ClearBit(std::vector<u32>* bits, u32 index) {
    if (index / 32 < bits->size())
        (*bits)[index / 32] &= ~(1u << (index % 32));
}

void BroadcastIndex(u32 msgId, u32 index) {
    PartyBroadcast(msgId, &index);
}

void BroadcastEntry(u32 msgId, const PartySearchEntry* entry, u32 mask) {
    const PartyUiSearchEntry changed = {entry, mask};
    PartyBroadcastOf(msgId, changed);
}

// Both entries of a join message, or false (logged).
bool JoinPair(const u32* record, u32 msgId, u32* a, u32* b) {
    MsgRecordReader reader(record);
    *a = reader.U32();
    *b = reader.U32();
    if (Entry(*a) && Entry(*b))
        return true;
    PARTY_DROP(msgId, "no search entries %u and %u", *a, *b);
    return false;
}

}  // namespace

u32 PartySearchOnJoin(const u32* record, void*) {
    u32 a, b;
    if (!JoinPair(record, RECV_JOIN, &a, &b))
        return 1;
    PartySearchState& search = Search();
    if (a == search.ownEntry) {
        SetBit(&search.outgoing, b);
        BroadcastIndex(PARTY_UI_SEARCH_OUTGOING, b);
    } else if (b == search.ownEntry) {
        SetBit(&search.incoming, a);
        BroadcastIndex(PARTY_UI_SEARCH_INCOMING, a);
    }
    return 1;
}

u32 PartySearchOnJoinWithdrawn(const u32* record, void*) {
    u32 a, b;
    if (!JoinPair(record, RECV_JOIN_WITHDRAWN, &a, &b))
        return 1;
    PartySearchState& search = Search();
    if (a == search.ownEntry) {
        ClearBit(&search.outgoing, b);
        BroadcastIndex(PARTY_UI_SEARCH_CLEAR, b);
    } else if (b == search.ownEntry) {
        ClearBit(&search.incoming, a);
        BroadcastIndex(PARTY_UI_SEARCH_CLEAR, a);
    }
    return 1;
}

u32 PartySearchOnEntry(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 index = reader.U32();
    auto& entries = Search().entries;
    if (index >= entries.size())
        entries.resize(index + 1);
    const bool added = !entries[index];
    if (added)
        entries[index] = std::make_unique<PartySearchEntry>();
    PartySearchEntry* entry = entries[index].get();
    entry->index = index;
    entry->valueB = reader.U32();
    entry->valueC = reader.U32();
    entry->valueD = reader.U32();
    entry->valueE = reader.U32();
    entry->valueF = reader.U32();
    entry->valueG = reader.U32();
    StrCopy(entry->text, reader.Str(PARTY_SEARCH_TEXT_CHARS), PARTY_SEARCH_TEXT_CHARS);
    StrCopy(entry->name, reader.Str(PARTY_NAME_CHARS), PARTY_NAME_CHARS);
    entry->valueH = reader.U32();
    entry->valueI = reader.U32();
    entry->valueJ = reader.U32();
    entry->valueK = reader.U32();
    BroadcastEntry(added ? PARTY_UI_SEARCH_ADD : PARTY_UI_SEARCH_CHANGE, entry, 0);
    return 1;
}

u32 PartySearchOnOwn(const u32* record, void*) {
    const u32 index = MsgRecordReader(record).U32();
    PartySearchState& search = Search();
    search.ownEntry = index;
    search.outgoing.clear();
    search.incoming.clear();
    BroadcastIndex(PARTY_UI_SEARCH_OWN, index);
    return 1;
}

u32 PartySearchOnRemove(const u32* record, void*) {
    const u32 index = MsgRecordReader(record).U32();
    if (!Entry(index)) {
        PARTY_DROP(RECV_REMOVE, "no search entry %u", index);
        return 1;
    }
    PartySearchState& search = Search();
    if (TestBit(search.outgoing, index) || TestBit(search.incoming, index)) {
        ClearBit(&search.outgoing, index);
        ClearBit(&search.incoming, index);
        BroadcastIndex(PARTY_UI_SEARCH_CLEAR, index);
    }
    search.entries[index].reset();
    BroadcastIndex(PARTY_UI_SEARCH_REMOVE, index);
    return 1;
}

u32 PartySearchOnUpdateDE(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 index = reader.U32();
    PartySearchEntry* entry = Entry(index);
    if (!entry) {
        PARTY_DROP(RECV_UPDATE_DE, "no search entry %u", index);
        return 1;
    }
    entry->valueD = reader.U32();
    entry->valueE = reader.U32();
    BroadcastEntry(PARTY_UI_SEARCH_CHANGE, entry, 1);
    return 1;
}

u32 PartySearchOnUpdateFG(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 index = reader.U32();
    const u32 f = reader.U32();
    const u32 g = reader.U32();
    PartySearchEntry* entry = Entry(index);
    if (!entry) {
        PARTY_DROP(RECV_UPDATE_FG, "no search entry %u", index);
        return 1;
    }
    const u32 mask = (entry->valueF != f ? 4 : 0) | (entry->valueG != g ? 2 : 0);
    entry->valueF = f;
    entry->valueG = g;
    if (mask)
        BroadcastEntry(PARTY_UI_SEARCH_CHANGE, entry, mask);
    return 1;
}

// ---- Requests and queries --------------------------------------------------

void PartyCliSearchPost(u32 value, const wchar* text, u32 entryIndex) {
    if (!PartyCliIsLeader())
        return;
#pragma pack(push, 4)
    struct {
        u32 msgId;
        u32 value;
        wchar text[PARTY_SEARCH_TEXT_CHARS];
        u32 entryIndex;
    } record = {SEND_POST, value & 0xFF, {}, Entry(entryIndex) ? entryIndex & 0xFFFF : 0};
#pragma pack(pop)
    StrCopy(record.text, text ? text : u"", PARTY_SEARCH_TEXT_CHARS);
    PartySend(&record, sizeof(record));
}

void PartyCliSearchWithdraw() {
    if (!PartyCliIsLeader())
        return;
    const u32 record[] = {SEND_WITHDRAW};
    PartySendWords(record);
}

void PartyCliSearchRequestJoin(u32 entryIndex) {
    if (!Entry(entryIndex))
        return;
    const u32 record[] = {SEND_REQUEST_JOIN, entryIndex};
    PartySendWords(record);
}

void PartyCliSearchCancelJoin(u32 entryIndex) {
    if (!Entry(entryIndex))
        return;
    const u32 record[] = {SEND_CANCEL_JOIN, entryIndex};
    PartySendWords(record);
}

void PartyCliSearchSetMode(u32 value) {
    if (!Search().ownEntry)
        return;
    const u32 record[] = {SEND_SET_MODE, value & 0xFF};
    PartySendWords(record);
}

const PartySearchEntry* PartyCliSearchGet(u32 entryIndex) {
    return Entry(entryIndex);
}

const PartySearchEntry* PartyCliSearchNext(u32* cursor) {
    const auto& entries = Search().entries;
    for (u32 i = *cursor; i < entries.size(); ++i) {
        if (entries[i]) {
            *cursor = i + 1;
            return entries[i].get();
        }
    }
    return nullptr;
}

u32 PartyCliSearchGetOwn() {
    return Search().ownEntry;
}

bool PartyCliSearchIsOutgoing(u32 entryIndex) {
    return TestBit(Search().outgoing, entryIndex);
}

bool PartyCliSearchIsIncoming(u32 entryIndex) {
    return TestBit(Search().incoming, entryIndex);
}
