// The party client's requests to the game server, the local checks that send
// them or refuse them with a result code, and the result codes' texts.
#include "PartyContext.h"

#include "Base/Rtl/RtlStr.h"
#include "Engine/Text/Text.h"
#include "Ov/Comm/CommMsg.h"
#include "Ov/Const/Const.h"
#include "Ov/Mission/MissionMsg.h"

namespace {

// Builds small records that start with a message id and hands them to PartySend or PartySendWords
// once the local checks pass. The checks read the shared PartyContext: the own party, the flag
// bits, the queue state and the invitation lists. Lock, status and queue requests set a pending
// bit after sending, which checks of later requests look at. A refused lock or status request goes
// through PartyShowResult, a refused battle or map request through QueueRefused, while invitation,
// kick and leave requests just send nothing.
enum : u32 {
    SEND_LOCK = 152,
    SEND_UNLOCK = 153,
    SEND_FORMATION = 154,
    SEND_MISSION_MODE = 155,
    SEND_ACCEPT_INVITE = 156,
    SEND_CANCEL_INVITE = 157,
    SEND_DECLINE_INVITE = 158,
    SEND_INVITE_AGENT = 159,
    SEND_INVITE_PLAYER = 160,
    SEND_INVITE_NAME = 161,
    SEND_LEAVE = 162,
    SEND_STATUS = 163,
    SEND_BATTLE = 164,
    SEND_MAP = 165,
    SEND_MAP_EX = 166,
    SEND_REDIRECT = 167,
    SEND_KICK_HENCHMAN = 168,
    SEND_KICK_PLAYER = 169,
    SEND_PLAYER_OPTION = 175,
    SEND_TRAVEL_KEY = 176,
    SEND_TRAVEL_MAP = 177,
    SEND_TRAVEL_OTHER = 178,
};
constexpr u32 BATTLE_TEXT_CHARS = 64;
constexpr u32 TRAVEL_KEY_BYTES = 16;
constexpr u32 TEXT_NONE = 100298;  // a code without a text of its own
// Stands in for codes outside the table and for TEXT_NONE entries; code 43 also has it as its own
// text.
constexpr u32 TEXT_GENERAL = 2599;
constexpr u32 TEXT_DAYS = 82779;
// Indexed by result code, so the order of entries is the meaning: code 3 gives 2582, code 47 gives
// 2601.
constexpr u32 RESULT_TEXTS[PARTY_RESULT_CODES] = {
    59896, 63117, 100298, 2582,  2583,  2584,  100298, 62668, 55090, 55091, 2585,  2587,  2588,  2589,
    62670, 2590,  2591,   59836, 59837, 61676, 59897,  64065, 64066, 64067, 61677, 59898, 59838, 59899,
    61678, 59900, 64903,  68607, 80958, 2592,  100298, 2593,  2594,  2595,  2596,  2597,  2598,  100298,
    100298, 2599, 2600,   75274, 77637, 2601,  2602,  2603,  2604,  2605,  2606,  2607,  2608,  2609,
    2610,  2611,  2612,   2613,  2614,  2615,  57807, 57808, 2616,  51802, 2617,  51803, 2618,  57809,
    2619,  82876, 83575,  83576, 85987, 88098, 88099, 89153, 89154, 89155, 89156,
};
// Guards the alignment of the table: a dropped entry would shift the rest down and leave a zero at
// index 80, which the compiler accepts silently without this check.
static_assert(RESULT_TEXTS[80] == 89156);

// Reads one word of the current map's client data. Without such data it gives 0, so the texts
// built from it still format; the index itself is not checked.
u32 MapWord(u32 word) {
    const MissionClientData* data = ConstMissionGetClientData(MissionCliGetMapId());
    return data ? data->words[word] : 0;
}

// The own party, or null with a log line: the windows may ask as the party
// goes away.
PartyRecord* Own(const char* request) {
    PartyRecord* own = PartyCliGetContext()->own;
    if (!own)
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "PartyCli: %s without a party, not sent", request);
    return own;
}

// True when at least one of the given bits is set, not only when all are.
bool Pending(u32 bits) {
    return PartyCliGetContext()->flags & bits;
}

void SetFlags(u32 bits) {
    PartyCliGetContext()->flags |= bits;
}

void ClearFlags(u32 bits) {
    PartyCliGetContext()->flags &= ~bits;
}

// The value goes out as given, so callers trim it to the field's width first.
void SendWord(u32 msgId, u32 value) {
    const u32 record[] = {msgId, value};
    PartySendWords(record);
}

void SendNone(u32 msgId) {
    const u32 record[] = {msgId};
    PartySendWords(record);
}

// A queue request refused: not shown in the chat.
void QueueRefused(u32 code, const wchar* text) {
    // The queue request ends here, so the pending bit must not outlive it and block later
    // requests.
    ClearFlags(PARTY_FLAG_QUEUE_PENDING);
    const PartyUiQueueResult refused = {code, PARTY_QUEUE_TEXTS, text};
    PartyBroadcastOf(PARTY_UI_QUEUE_RESULT, refused);
}

void RequestLockChange(bool lock) {
    if (!Own(lock ? "lock" : "unlock"))
        return;
    // Later checks overwrite earlier ones, so the last failing one is reported: a non-leader
    // locking an already locked party gets WRONG_STATE, and BUSY if a request is also pending.
    u32 code = PartyCliIsLeader() ? PARTY_RESULT_OK : PARTY_RESULT_NOT_LEADER;
    if (PartyCliIsLocked() == lock)
        code = PARTY_RESULT_WRONG_STATE;
    if (Pending(PARTY_FLAGS_PENDING))
        code = PARTY_RESULT_BUSY;
    if (code != PARTY_RESULT_OK) {
        PartyShowResult(PARTY_UI_NOTICE, code);
        return;
    }
    SendNone(lock ? SEND_LOCK : SEND_UNLOCK);
    SetFlags(PARTY_FLAG_LOCK_PENDING);
}

// The first shown battle entry of the tournament, or 0.
u32 TournamentEntry(u32 tournamentId) {
    const auto& battles = PartyCliGetContext()->battles;
    for (u32 i = 0; i < battles.size(); ++i) {
        const PartyBattleEntry* entry = battles[i].get();
        if (entry && entry->tournamentId == tournamentId && PartyBattleShown(entry))
            return i;
    }
    return 0;
}

// Leader-only requests of the own party's leader; others send nothing.
bool LeaderOf(const char* request) {
    // Own runs first, so a missing party is logged, while a member who is not the leader is turned
    // away without a log line or a notice.
    return Own(request) && PartyCliIsLeader();
}

// An invitation's party must be in that list.
bool Listed(const std::vector<u32>& list, u32 partyId) {
    for (u32 id : list) {
        if (id == partyId)
            return true;
    }
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "PartyCli: party %u is not in the invitation list", partyId);
    return false;
}

}  // namespace

const wchar* PartyCliResultText(u32 code) {
    if (code >= PARTY_RESULT_CODES || RESULT_TEXTS[code] == TEXT_NONE)
        return TextFromId(TEXT_GENERAL);
    switch (code) {
        case 47:
        case 48:
            return TextFormat(RESULT_TEXTS[code], TEXT_PARAM_NUM1, MapWord(12), TEXT_PARAM_NUM2, MapWord(13),
                              TEXT_PARAM_END);
        case 69:
            // With words 7 and 8 holding 8 and 3 the text gets 5; without map data it gets 0 - 0 =
            // 0.
            return TextFormat(RESULT_TEXTS[code], TEXT_PARAM_NUM1, MapWord(7) - MapWord(8), TEXT_PARAM_END);
        case 71:
            return TextFormat(RESULT_TEXTS[code], TEXT_PARAM_CODED1, TextFromId(TEXT_DAYS), TEXT_PARAM_END);
        default:
            return TextFromId(RESULT_TEXTS[code]);
    }
}

void PartyShowResult(u32 msgId, u32 code) {
    const wchar* text = PartyCliResultText(code);
    // Success is never shown in the chat.
    if (code != PARTY_RESULT_OK)
        CommCliDisplayCodedText(PARTY_CHAT_CHANNEL, text);
    // The event is sent for success too, so listeners see each result even when the chat stays
    // quiet.
    const PartyUiResult result = {code, text};
    PartyBroadcastOf(msgId, result);
}

void PartyCliRequestLock() {
    RequestLockChange(true);
}

void PartyCliRequestUnlock() {
    RequestLockChange(false);
}

void PartyCliMissionStatusRequest() {
    // Checked before the party, so a repeated request gets a notice even when there is no party.
    // Leadership is not required.
    if (Pending(PARTY_FLAG_STATUS_PENDING | PARTY_FLAG_QUEUE_PENDING)) {
        PartyShowResult(PARTY_UI_NOTICE, PARTY_RESULT_WRONG_STATE);
        return;
    }
    if (!Own("mission status request"))
        return;
    SendNone(SEND_STATUS);
    SetFlags(PARTY_FLAG_STATUS_PENDING);
}

void PartyCliRequestBattle(u32 entryIndex, const wchar* text) {
    if (!Own("battle request"))
        return;
    const PartyContext* context = PartyCliGetContext();
    // Entry, leader, lock and queue state, then pending: the last failing check wins. A non-leader
    // in an unlocked party therefore sees WRONG_STATE, not NOT_LEADER.
    u32 code = entryIndex && PartyCliGetBattle(entryIndex) ? PARTY_RESULT_OK : PARTY_RESULT_WRONG_STATE;
    if (!PartyCliIsLeader())
        code = PARTY_RESULT_NOT_LEADER;
    if (!PartyCliIsLocked() || context->queueState)
        code = PARTY_RESULT_WRONG_STATE;
    if (Pending(PARTY_FLAGS_PENDING))
        code = PARTY_RESULT_BUSY;
#pragma pack(push, 4)
    struct {
        u32 msgId;
        u32 entryIndex;
        // Sent at full length whatever the text's length; the {} initializer zeroes it, so no
        // stray stack bytes go out behind a short text.
        wchar text[BATTLE_TEXT_CHARS];
    } record = {SEND_BATTLE, entryIndex & 0xFF, {}};
#pragma pack(pop)
    StrCopy(record.text, text ? text : u"", BATTLE_TEXT_CHARS);
    if (code != PARTY_RESULT_OK) {
        QueueRefused(code, PartyCliResultText(code));
        return;
    }
    PartySend(&record, sizeof(record));
    SetFlags(PARTY_FLAG_QUEUE_PENDING);
}

void PartyCliRequestTournament(u32 tournamentId) {
    PartyCliRequestBattle(TournamentEntry(tournamentId), u"");
}

void PartyCliRequestMapEx(u32 mapId, u32 value, u32 flag) {
    // The queue state outranks leadership here, and a pending request outranks both.
    u32 code = PartyCliGetContext()->queueState ? PARTY_RESULT_WRONG_STATE
               : PartyCliIsLeader()             ? PARTY_RESULT_OK
                                                : PARTY_RESULT_NOT_LEADER;
    if (Pending(PARTY_FLAGS_PENDING))
        code = PARTY_RESULT_BUSY;
    if (code != PARTY_RESULT_OK) {
        QueueRefused(code, PartyCliResultText(code));
        return;
    }
    // Reached only when the code is OK, so a refusal is broadcast even without a party.
    if (!Own("map request"))
        return;
    // Without a map the shorter message is sent and value is dropped; only the low byte of flag
    // travels.
    if (mapId == PARTY_MAP_NONE) {
        SendWord(SEND_MAP, flag & 0xFF);
    } else {
        const u32 record[] = {SEND_MAP_EX, mapId & 0xFFFF, value, flag & 0xFF};
        PartySendWords(record);
    }
    SetFlags(PARTY_FLAG_QUEUE_PENDING);
}

// The value travels in the flag argument, so 0x105 is sent as 5, after the same checks as a map
// request.
void PartyCliRequestMap(u32 value) {
    PartyCliRequestMapEx(PARTY_MAP_NONE, 0, value);
}

void PartyCliRequestRedirect() {
    const PartyContext* context = PartyCliGetContext();
    // Both bits must be set, hence the comparison with the whole mask; a plain bit test would pass
    // with just one. Refusals are silent.
    if ((context->flags & (PARTY_FLAG_REDIRECT | PARTY_FLAG_LEADER)) != (PARTY_FLAG_REDIRECT | PARTY_FLAG_LEADER) ||
        (context->flags & PARTY_FLAGS_PENDING) || context->queueState)
        return;
    SendNone(SEND_REDIRECT);
    SetFlags(PARTY_FLAG_QUEUE_PENDING);
}

void PartyCliAcceptInvite(u32 partyId) {
    // The full 32-bit id is looked up before it is cut to 16 bits for the message. The list itself
    // is not changed here.
    if (LeaderOf("invitation accept") && Listed(PartyCliGetContext()->invitesIn, partyId))
        SendWord(SEND_ACCEPT_INVITE, partyId & 0xFFFF);
}

void PartyCliDeclineInvite(u32 partyId) {
    if (LeaderOf("invitation decline") && Listed(PartyCliGetContext()->invitesIn, partyId))
        SendWord(SEND_DECLINE_INVITE, partyId & 0xFFFF);
}

void PartyCliCancelInvite(u32 partyId) {
    // Looks in the outgoing list, unlike accept and decline, which use the incoming one.
    if (LeaderOf("invitation cancel") && Listed(PartyCliGetContext()->invitesOut, partyId))
        SendWord(SEND_CANCEL_INVITE, partyId & 0xFFFF);
}

void PartyCliInviteAgent(u32 agentId) {
    if (LeaderOf("invitation"))
        SendWord(SEND_INVITE_AGENT, agentId & 0xFFFF);
}

void PartyCliInvitePlayer(u32 playerId) {
    if (LeaderOf("invitation"))
        SendWord(SEND_INVITE_PLAYER, playerId & 0xFFFF);
}

void PartyCliInviteName(const wchar* name) {
    if (!LeaderOf("invitation"))
        return;
#pragma pack(push, 4)
    struct {
        u32 msgId;
        wchar name[PARTY_NAME_CHARS];
    } record = {SEND_INVITE_NAME, {}};
#pragma pack(pop)
    StrCopy(record.name, name ? name : u"", PARTY_NAME_CHARS);
    PartySend(&record, sizeof(record));
}

void PartyCliKickHenchman(u32 agentId) {
    if (LeaderOf("kick"))
        SendWord(SEND_KICK_HENCHMAN, agentId & 0xFFFF);
}

void PartyCliKickPlayer(u32 playerId) {
    if (LeaderOf("kick"))
        SendWord(SEND_KICK_PLAYER, playerId & 0xFFFF);
}

void PartyCliSetMissionMode(bool on) {
    if (!Own("mission mode"))
        return;
    // The local bit changes at once, before the message is sent and without waiting for an answer.
    // Any member may call this.
    if (on)
        SetFlags(PARTY_FLAG_MISSION_MODE);
    else
        ClearFlags(PARTY_FLAG_MISSION_MODE);
    SendWord(SEND_MISSION_MODE, on ? 1 : 0);
}

void PartyCliLeave() {
    const PartyRecord* own = Own("leave");
    // Leaving needs at least two members in total: one player with one hero sends the request, a
    // lone player sends nothing.
    if (own && own->players.size() + own->henchmen.size() + own->heroes.size() >= 2)
        SendNone(SEND_LEAVE);
}

void PartyCliRequestFormationData() {
    PartyContext* context = PartyCliGetContext();
    // Until the data has arrived each call asks the server; afterwards the stored copy is
    // broadcast and nothing is sent.
    if (!context->formationReceived) {
        SendNone(SEND_FORMATION);
        return;
    }
    // Holds pointers into the context's own storage, not copies, so they go stale if those
    // containers are resized or destroyed.
    const PartyUiFormation formation = {context->formationValues.data(), (u32)context->formationValues.size(),
                                        context->formationTriples.data(), (u32)context->formationTriples.size()};
    PartyBroadcastOf(PARTY_UI_FORMATION, formation);
}

void PartyCliSetPlayerOption(u32 value) {
    if (Own("player option"))
        SendWord(SEND_PLAYER_OPTION, value & 0xFF);
}

void PartyCliTravelByKey(const u8 key[16], u32 value) {
#pragma pack(push, 4)
    struct {
        u32 msgId;
        u8 key[TRAVEL_KEY_BYTES];
        u32 value;
    } record = {SEND_TRAVEL_KEY, {}, value & 0xFF};
#pragma pack(pop)
    // The null test sits in the loop condition, so a null key copies nothing and the message still
    // goes out.
    for (u32 i = 0; key && i < TRAVEL_KEY_BYTES; ++i)
        record.key[i] = key[i];
    PartySend(&record, sizeof(record));
}

void PartyCliTravelToMap(u32 mapId, u32 a, u32 b, u32 c, u32 d) {
    // Each field takes a full 32-bit word, though only its low 8 or 16 bits are kept. Party,
    // leadership and pending bits are not checked here.
    const u32 record[] = {SEND_TRAVEL_MAP, mapId & 0xFFFF, a & 0xFF, b & 0xFFFF, c & 0xFF, d & 0xFF};
    PartySendWords(record);
}

void PartyCliTravelOther(u32 value) {
    SendWord(SEND_TRAVEL_OTHER, value & 0xFF);
}
