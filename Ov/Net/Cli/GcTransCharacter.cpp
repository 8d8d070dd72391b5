// Transactions of the characters, the districts and the game server.
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlStr.h"
#include "GcAccount.h"
#include "GcAuthCmd.h"
#include "GcGameCmd.h"
#include "GcTransKinds.h"

namespace Gc {

namespace {

// An empty name is what marks that there is no current character; Finish tests it for the login
// state, so the id alone would not be enough.
void ForgetCurrentCharacter() {
    GcAccount& account = GcAccountGet();
    account.characterName[0] = 0;
    std::memset(account.characterId, 0, sizeof(account.characterId));
}

}  // namespace

GcTransCharacterDelete::GcTransCharacterDelete(const wchar* name)
    : GcTransEvent(GcTransKind(GC_TRANS_CHARACTER_DELETE), GC_PROTOCOL_AUTH) {
    ASSERT(name);
    StrCopy(m_event.characterName, name, arrsize(m_event.characterName));
}

void GcTransCharacterDelete::Send() {
    GcAuthCmdSendCharacterDelete(m_transId, m_event.characterName);
    // Deleting the current character forgets it as soon as the request is out. A failed delete
    // does not bring it back.
    if (!StrCmp(m_event.characterName, GcAccountGet().characterName))
        ForgetCurrentCharacter();
    // Makes Finish post the login state after the result, since the current character may be gone.
    m_kind |= GC_TRANS_FLAG_LOGIN_STATE << 16;
}

// The record is marked and stays in the list, so the positions of the others do not shift. A name
// that is not found changes nothing.
void GcTransCharacterDelete::Apply() {
    if (m_error)
        return;
    if (CharacterInfo* info = GcAccountFindCharacter(m_event.characterName, false))
        info->state = GC_CHARACTER_DELETED;
}

GcTransCharacterSelect::GcTransCharacterSelect(const wchar* name)
    : GcTransEvent(GcTransKind(GC_TRANS_CHARACTER_SELECT), GC_PROTOCOL_AUTH) {
    ASSERT(name);
    StrCopy(m_event.characterName, name, arrsize(m_event.characterName));
}

void GcTransCharacterSelect::Send() {
    GcAuthCmdSendCharacterSelect(m_transId, m_event.characterName);
    // The previous character is given up at sending, so a failed selection leaves none current and
    // the login state posted then is 0.
    ForgetCurrentCharacter();
    m_kind |= GC_TRANS_FLAG_LOGIN_STATE << 16;
}

// The selected character becomes current with the id the server replied.
void GcTransCharacterSelect::Apply() {
    if (m_error)
        return;
    GcAccount& account = GcAccountGet();
    std::memcpy(account.characterId, m_event.characterId, sizeof(account.characterId));
    StrCopy(account.characterName, m_event.characterName, arrsize(account.characterName));
}

GcTransCharacterCreate::GcTransCharacterCreate(const wchar* name, const u8* id, u32 summaryBytes, const void* summary)
    : GcTransEvent(GcTransKind(GC_TRANS_CHARACTER_CREATE), GC_PROTOCOL_AUTH) {
    ASSERT(name);
    ASSERT(id);
    ASSERTMSG(summaryBytes <= sizeof(m_event.summary), "charSummaryBytes <= sizeof(trans->m_event.inCharacterData)");
    ASSERT(summary || !summaryBytes);
    StrCopy(m_event.characterName, name, arrsize(m_event.characterName));
    // The event record has no field for the id, so it is kept beside it until Apply stores it in
    // the character's record.
    std::memcpy(m_id, id, sizeof(m_id));
    m_event.summaryBytes = summaryBytes;
    if (summaryBytes)
        std::memcpy(m_event.summary, summary, summaryBytes);
}

void GcTransCharacterCreate::Send() {
    GcAuthCmdSendCharacterCreate(m_transId, m_event.characterName, m_event.summaryBytes, m_event.summary);
}

void GcTransCharacterCreate::Apply() {
    if (m_error)
        return;
    if (CharacterInfo* info = GcAccountFindCharacter(m_event.characterName, true)) {
        std::memcpy(info->id, m_id, sizeof(info->id));
        info->summaryBytes = m_event.summaryBytes;
        // The whole 64-byte buffer is copied; summaryBytes tells how much of it counts.
        std::memcpy(info->summary, m_event.summary, sizeof(info->summary));
    }
}

// Built on GcTrans directly because the event type is not fixed: EventBlock picks it from m_paid.
// Both forms share one transaction type, so cancelling renames hits free and paid ones alike.
GcTransCharacterRename::GcTransCharacterRename(const wchar* oldName, const wchar* newName, bool paid)
    : GcTrans(GcTransKind(GC_TRANS_CHARACTER_RENAME), GC_PROTOCOL_AUTH), m_paid(paid) {
    ASSERT(oldName);
    ASSERT(newName);
    StrCopy(m_event.oldName, oldName, arrsize(m_event.oldName));
    StrCopy(m_event.newName, newName, arrsize(m_event.newName));
}

void GcTransCharacterRename::Send() {
    if (m_paid)
        GcAuthCmdSendCharacterPaidRename(m_transId, m_event.oldName, m_event.newName);
    else
        GcAuthCmdSendCharacterRename(m_transId, m_event.oldName, m_event.newName);
}

void GcTransCharacterRename::EventBlock(u32* type, void** block, u32* bytes) {
    *type = m_paid ? NET_EVENT_CHARACTER_PAID_RENAME : NET_EVENT_CHARACTER_RENAME;
    *block = &m_event;
    *bytes = sizeof(m_event);
}

void GcTransCharacterRename::Apply() {
    if (m_error)
        return;
    // The lookup uses the old name, which the record still has at this point. Only after it is
    // found is the name overwritten.
    if (CharacterInfo* info = GcAccountFindCharacter(m_event.oldName, false)) {
        StrCopy(info->characterName, m_event.newName, arrsize(info->characterName));
        info->lastWord = 0;
    }
}

//============================================================================
// Districts and play
//============================================================================
GcTransDistrictQuery::GcTransDistrictQuery(u32 first, u32 second, u32 third)
    : GcTransEvent(GcTransKind(GC_TRANS_DISTRICT_QUERY, true), GC_PROTOCOL_AUTH) {
    // The queried values are kept in the event, so whoever receives the counts can tell which
    // query they answer.
    m_event.first = first;
    m_event.second = second;
    m_event.third = third;
}

void GcTransDistrictQuery::Send() {
    GcAuthCmdSendDistrictQuery(m_transId, m_event.first, m_event.second, m_event.third);
}

GcTransPlay::GcTransPlay(u32 mode, u32 first, u32 second, u32 territory, const wchar* characterName,
                         const u8* characterId, const u8* target, u32 extra)
    : GcTransEvent(GcTransKind(GC_TRANS_PLAY, true), GC_PROTOCOL_AUTH), m_mode(mode), m_first(first) {
    GcAccount& account = GcAccountGet();
    m_event.second = second;
    // The "keep" value is resolved right here: with territory 2 in effect, 2 is stored, sent and
    // written back by Apply. A territory change made while the request waits in the list does not
    // affect it.
    m_event.territory = territory == NET_PLAY_KEEP_TERRITORY ? account.territory : territory;
    m_event.extra = extra;
    if (characterId)
        std::memcpy(m_event.characterId, characterId, sizeof(m_event.characterId));
    if (target)
        std::memcpy(m_event.target, target, sizeof(m_event.target));
    // The character becomes current when the request is made, before anything is sent, and a
    // failure does not undo it. A null name leaves no current character.
    StrCopy(account.characterName, characterName ? characterName : u"", arrsize(account.characterName));
    std::memcpy(account.characterId, m_event.characterId, sizeof(account.characterId));
}

// The mode and the first value come from members because the event record has no fields for them.
void GcTransPlay::Send() {
    GcAuthCmdSendPlay(m_transId, m_mode, m_first, m_event.second, m_event.territory, m_event.target,
                      m_event.extra);
}

void GcTransPlay::Apply() {
    // Set ahead of the error test so that the login state is posted after a failed play request as
    // well. This is in time because Finish looks at the flag after OnPostEvent.
    m_kind |= GC_TRANS_FLAG_LOGIN_STATE << 16;
    if (!m_error)
        GcAccountGet().territory = m_event.territory;
}

//============================================================================
// Game connection
//============================================================================
namespace {

#pragma pack(push, 4)
// Handed to the connect call as raw bytes, so field order and packing are part of the protocol.
// Eight words and two 16-byte ids make the 64 bytes asserted below.
struct GameConnectPreamble {
    u32 magic;
    u32 build;
    u32 programId;
    u32 value;
    u32 mapId;
    u32 word1;
    u8 accountId[NET_ID_BYTES];
    u8 characterId[NET_ID_BYTES];
    u32 word2;
    u32 word3;
};
#pragma pack(pop)
static_assert(sizeof(GameConnectPreamble) == 64);
constexpr u32 GAME_PREAMBLE_MAGIC = 0x000C0500;

}  // namespace

GcTransGameConnect::GcTransGameConnect(u32 value, u32 mapId, const u8* address, u32 word1, u32 word2, u32 word3)
    : GcTransEvent(GcTransKind(GC_TRANS_GAME_CONNECT, true), GC_PROTOCOL_GAME) {
    ASSERT(address);
    m_event.value = value;
    m_event.mapId = mapId;
    std::memcpy(m_event.address, address, sizeof(m_event.address));
    m_event.words[0] = word1;
    m_event.words[1] = word2;
    m_event.words[2] = word3;
}

// The old game connection must have closed before the new one starts.
bool GcTransGameConnect::Start() {
    // While the old connection is in the way the transaction stays new and this is asked again at
    // the next run. No timer is armed for a new transaction, so that run must come from elsewhere.
    if (GcGameCmdIsConnecting())
        return false;
    // The latency history belongs to the previous server and must not mix with the new one's
    // values.
    GcGameCmdClearLatency();
    const GcAccount& account = GcAccountGet();
    // The initialisers follow the field order: the first word comes before the two ids and the
    // others after them. The ids start as zeros and are copied from the account now, so they are
    // those current when the connect starts.
    GameConnectPreamble preamble{GAME_PREAMBLE_MAGIC, ProgramGetBuild(), ProgramGetId(), m_event.value,
                                 m_event.mapId, m_event.words[0], {}, {}, m_event.words[1], m_event.words[2]};
    std::memcpy(preamble.accountId, account.accountId, sizeof(preamble.accountId));
    std::memcpy(preamble.characterId, account.characterId, sizeof(preamble.characterId));
    ExeAddress address;
    std::memcpy(&address, m_event.address, sizeof(address));
    // The connect itself carries the preamble; Step then polls the game connection for its
    // outcome.
    GcGameCmdConnect(m_transId, address, sizeof(preamble), &preamble);
    return true;
}

}  // namespace Gc
