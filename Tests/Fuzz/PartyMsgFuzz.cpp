// The party client's 52 server messages through the game channel's decoder:
// any stream, cut into pieces where the input says, is applied or dropped
// without harm, in whatever order it names parties, players, builds, links,
// locks and search entries. Every UI message's rows are rows of the party
// they name, and the client's state reads back whole.
#include <cstddef>
#include <cstdint>

#include "PartyContext.h"

#include "Engine/Event/Event.h"
#include "Fakes/FakeCommCli.h"
#include "Fuzz/FuzzFrames.h"
// FuzzInit.h, which MsgFuzzPieces.h includes, calls the start-up declared here.
#include "Fuzz/PartyMsgFuzzInit.h"
#include "Fuzz/MsgFuzzPieces.h"
#include "Ov/Party/PartyMsg.h"

void PartyMsgFuzzStaticInit() {
    MsgFuzzInit();
    EventStaticInit();
    PartyMsgStaticInit();
}

namespace {

template <class T>
bool Within(const T* row, const std::vector<T>& rows) {
    return row >= rows.data() && row < rows.data() + rows.size();
}

bool Terminated(const wchar* text, u32 chars) {
    for (u32 i = 0; i < chars; ++i) {
        if (!text[i])
            return true;
    }
    return false;
}

// The row a UI message hands over is a row of the party it names.
int ListenerProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const u32 id = hdr->msgId;
    if (id == PARTY_UI_HENCHMAN_ADD) {
        const auto* m = (const PartyUiHenchman*)msg;
        const PartyRecord* party = PartyFind(m->party);
        if (!party || !Within(m->row, party->henchmen) || !Terminated(m->row->name, PARTY_NAME_CHARS))
            __builtin_trap();
    } else if (id == PARTY_UI_HERO_ADD) {
        const auto* m = (const PartyUiHero*)msg;
        const PartyRecord* party = PartyFind(m->party);
        if (!party || !Within(m->row, party->heroes))
            __builtin_trap();
    } else if (id >= PARTY_UI_PLAYER_ADD && id <= PARTY_UI_PLAYER_FLAG2_ON) {
        const auto* m = (const PartyUiPlayer*)msg;
        const PartyRecord* party = PartyFind(m->party);
        if (!party || !Within(m->row, party->players))
            __builtin_trap();
    } else if (id == PARTY_UI_SEARCH_ADD || id == PARTY_UI_SEARCH_CHANGE) {
        const auto* m = (const PartyUiSearchEntry*)msg;
        if (PartyCliSearchGet(m->entry->index) != m->entry || !Terminated(m->entry->text, PARTY_SEARCH_TEXT_CHARS))
            __builtin_trap();
    } else if (id == PARTY_UI_FORMATION) {
        const auto* m = (const PartyUiFormation*)msg;
        if (m->valueCount > 16 || m->tripleCount > 16)
            __builtin_trap();
    }
    return FrameDefProc(hdr, msg, out);
}

void ReadBack() {
    PartyContext* context = PartyCliGetContext();
    for (u32 id = 0; id < context->parties.size(); ++id) {
        const PartyRecord* party = context->parties[id].get();
        if (!party)
            continue;
        if (party->partyId != id)
            __builtin_trap();
        // Index 0 names the own party: a party of id 0 is read only as that.
        const u32 index = party == context->own ? PARTY_OWN : id;
        if (PartyFind(index) != party)
            continue;
        u32 members = 0;
        while (const PartyMember* member = PartyCliGetMember(index, members)) {
            if (member->position != members)
                __builtin_trap();
            const PartyMember* found = member->kind == PARTY_MEMBER_PLAYER
                                           ? PartyCliFindMemberByPlayer(index, member->id)
                                           : PartyCliFindMemberByAgent(index, member->id);
            if (!found || found->id != member->id)
                __builtin_trap();
            ++members;
        }
        if (members > party->players.size() + party->heroes.size() + party->henchmen.size() + party->minions.size())
            __builtin_trap();
    }
    for (u32 partyId : context->invitesIn) {
        if (!PartyFind(partyId) || PartyFind(partyId)->list != PARTY_LIST_IN)
            __builtin_trap();
    }
    for (u32 partyId : context->invitesOut) {
        if (!PartyFind(partyId) || PartyFind(partyId)->list != PARTY_LIST_OUT)
            __builtin_trap();
    }
    for (u32 n = 0; n < context->markOrder.size(); ++n) {
        if (!PartyCliGetMarkedPlayer(n))
            __builtin_trap();
    }
    u32 cursor = 0;
    while (PartyCliNextBattle(&cursor)) {
    }
    cursor = 0;
    while (PartyCliSearchNext(&cursor)) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool s_started;
    if (!s_started) {
        FuzzFramesStart(1);
        const FrameId listener = FrameCreate(0, 0, 0, ListenerProc, nullptr, nullptr);
        for (u32 id = PARTY_UI_OWN_SET; id <= PARTY_UI_QUEUE_TEXT; ++id)
            FrameRegisterMessage(listener, id);
        s_started = true;
    }
    MsgFuzzFeedGameChannel(data, size);
    ReadBack();
    // The marks, set by the character client, live through the next input.
    if (PartyCliGetPlayerCount(PARTY_OWN))
        PartyCliSetPlayerMark(PartyCliGetPlayer(PARTY_OWN, 0)->playerId, data[0]);
    ReadBack();
    PartyCliReset();
    FakeCommCliGet().lines.clear();
    FuzzFramesEndInput();
    return 0;
}
