// The character client's players, non-player classes, the account name record
// and the player queries.
#include "CharCliContext.h"
#include "CharCliPlayer.h"
#include "CharCliSorted.h"
#include "CharMsgSend.h"

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Agent/Agent.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Text/Text.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Party/PartyCli.h"

namespace {

// Stores what the server reports about players, non-player classes, displayed agents and henchmen,
// and answers the client's questions about them. Everything lives in the shared CharCliContext.
// The message handlers check table numbers against a limit, write the context and, where the UI
// has to know, broadcast after the new state is in place. Handlers reach a player record through
// CharCliPlayerGrow, while many queries only look one up and give zero or null on a miss. Removing
// a player first removes its agent, which in turn clears that agent's display, record and henchman
// entry.
constexpr u32 TEXT_PLAYER_NAME = 2729;
constexpr u32 PLAYER_FLAG_JOINED = 0x8;  // fifth player-data word
constexpr u32 PLAYER_FLAG_PVP = 0x800;   // fifth player-data word

// A player number has none of the class base bits set. A value that has them is a class id of some
// kind and must not be used as an index into the player table.
void AssertPlayerId(u32 playerId) {
    ASSERTMSG(!(playerId & CHAR_CLASS_BASE_MASK), "!(playerId & CHAR_CLASS_BASE_MASK)");
}

// Gives null for a player without a record, so callers have to test the result.
PlayerRecord* FindPlayer(u32 playerId) {
    AssertPlayerId(playerId);
    return CharCliDirectFind(&CharCliGetContext()->playerRecords, playerId);
}

// Used by queries that read the record straight away and do not test for null, which is why it
// goes through the growing lookup and not FindPlayer.
PlayerRecord* GrowPlayerQuery(u32 playerId) {
    AssertPlayerId(playerId);
    return CharCliDirectGrow(&CharCliGetContext()->playerRecords, playerId, CHARCLI_TABLE_LIMIT);
}

// The raw name is stored as it came and is what the name search compares; the display name is the
// same text run through a format string. A null name is formatted as an empty one, as the format
// call needs a string for its parameter.
void SetPlayerNames(PlayerRecord* record, const wchar* name) {
    CharCliStrReplace(&record->rawName, name);
    CharCliStrReplace(&record->displayName,
                      TextFormat(TEXT_PLAYER_NAME, TEXT_PARAM_STR1, name ? name : u"", TEXT_PARAM_END));
}

}  // namespace

// Player numbers from the server grow the table only below the cap.
PlayerRecord* CharCliPlayerGrow(CharCliContext* context, u32 player, const char* receiver) {
    // The test comes before the table is touched, and a number equal to the limit is already out.
    // Callers drop their whole message on null; receiver only names them in the log.
    if (player >= CHARCLI_TABLE_LIMIT) {
        LogMsgA(LOG_ERROR, "%s: player %u is past the player table's limit; dropped", receiver, player);
        return nullptr;
    }
    return CharCliDirectGrow(&context->playerRecords, player, CHARCLI_TABLE_LIMIT);
}

// --- Account name record ---

void CharCliOnAcctNameDataCreate(const wchar* name, const u32 values[6]) {
    CharCliContext* context = CharCliGetContext();
    // There is one record at a time. A second create leaves the first as it is, so later name and
    // value messages still apply to that one.
    if (context->acctNameData) {
        LogMsgA(LOG_ERROR, "CharCliOnAcctNameDataCreate: a second account name record; dropped");
        return;
    }
    context->acctNameData = new AcctNameData{};
    // The record owns this copy, and the rename handler releases it with MemFree. A null name
    // becomes an empty string, so readers of the record need no null test.
    context->acctNameData->name = StrDup(name ? name : u"");
    for (u32 i = 0; i < 6; ++i)
        context->acctNameData->values[i] = values[i];
    // The message carries the record itself and not a copy, so a receiver that keeps the pointer
    // sees later renames and new values through it.
    FrameBroadcastMessage(UI_MSG_CHAR_ACCT_NAME_CREATE, context->acctNameData, nullptr);
}

void CharCliOnAcctNameDataName(const wchar* name) {
    CharCliContext* context = CharCliGetContext();
    if (!context->acctNameData) {
        LogMsgA(LOG_ERROR, "CharCliOnAcctNameDataName: no account name record; dropped");
        return;
    }
    // Each rename frees the old string, so a name pointer read from the record holds only until
    // the next one.
    MemFree(context->acctNameData->name);
    context->acctNameData->name = StrDup(name ? name : u"");
    FrameBroadcastMessage(UI_MSG_CHAR_ACCT_NAME_NAME, context->acctNameData, nullptr);
}

void CharCliOnAcctNameDataValues(const u32 values[6]) {
    CharCliContext* context = CharCliGetContext();
    if (!context->acctNameData) {
        LogMsgA(LOG_ERROR, "CharCliOnAcctNameDataValues: no account name record; dropped");
        return;
    }
    for (u32 i = 0; i < 6; ++i)
        context->acctNameData->values[i] = values[i];
    FrameBroadcastMessage(UI_MSG_CHAR_ACCT_NAME_VALUES, context->acctNameData, nullptr);
}

// Null until the create message has come. The caller gets the context's own record and must not
// free it.
const CharAcctNameData* CharCliGetAcctNameData() {
    return CharCliGetContext()->acctNameData;
}

// --- Players and classes ---

void CharCliOnPlayerFlags(u32 player, u32 setMask, u32 clearMask) {
    PlayerRecord* record = CharCliPlayerGrow(CharCliGetContext(), player, "CharCliOnPlayerFlags");
    if (!record)
        return;
    // Clearing comes first, so a bit in both masks ends up set: flags 0x6 with clear 0x3 and set
    // 0x1 become 0x4 and then 0x5.
    record->flags = (record->flags & ~clearMask) | setMask;
    // Receivers get the clear mask and the resulting flags; the set mask itself is not sent.
    const u32 msg[3] = {player, clearMask, record->flags};
    FrameBroadcastMessage(UI_MSG_CHAR_PLAYER_FLAGS, msg, nullptr);
}

void CharCliOnNpcDefine(u32 classNumber, const u32 block[8], const wchar* name) {
    CharCliContext* context = CharCliGetContext();
    // Tested before the grow call, so a bad class number cannot enlarge the table.
    if (classNumber >= CHARCLI_TABLE_LIMIT) {
        LogMsgA(LOG_ERROR, "CharCliOnNpcDefine: class %u is past the class table's limit; dropped", classNumber);
        return;
    }
    NpcClass* npcClass = CharCliDirectGrow(&context->npcClasses, classNumber, CHARCLI_TABLE_LIMIT);
    for (u32 i = 0; i < 8; ++i)
        npcClass->words[i] = block[i];
    // The eighth word is zeroed whatever the message held, so this must follow the copy loop.
    npcClass->words[7] = 0;
    CharCliStrReplace(&npcClass->name, name);
}

void CharCliOnNpcModels(u32 classNumber, u32 count, const u32* fileIds) {
    CharCliContext* context = CharCliGetContext();
    // Both numbers are tested before anything is written, so a bad message leaves the class's
    // earlier model list intact.
    if (classNumber >= CHARCLI_TABLE_LIMIT || count > NPC_CLASS_MODEL_FILES) {
        LogMsgA(LOG_ERROR, "CharCliOnNpcModels: class %u with %u models is out of range; dropped", classNumber, count);
        return;
    }
    NpcClass* npcClass = CharCliDirectGrow(&context->npcClasses, classNumber, CHARCLI_TABLE_LIMIT);
    // The list is resized to exactly count, so a shorter one leaves no old ids behind and a count
    // of 0 empties it. The grow call above lets this message come before the one that defines the
    // class.
    npcClass->modelFiles.SetCountExact(count);
    for (u32 i = 0; i < count; ++i)
        npcClass->modelFiles[i] = fileIds[i];
}

void CharCliOnPlayerName(u32 player, const wchar* name) {
    PlayerRecord* record = CharCliPlayerGrow(CharCliGetContext(), player, "CharCliOnPlayerName");
    if (!record)
        return;
    // A name alone resets the agent and the data words, as the player has not joined with an agent
    // yet. Flags, title and links stay as they were.
    record->agent = 0;
    for (u32& word : record->data)
        word = 0;
    SetPlayerNames(record, name);
}

void CharCliOnPlayerJoin(u32 player, u32 agent, const u32 data[8], const wchar* name) {
    PlayerRecord* record = CharCliPlayerGrow(CharCliGetContext(), player, "CharCliOnPlayerJoin");
    if (!record)
        return;
    record->agent = agent;
    for (u32 i = 0; i < PLAYER_DATA_WORDS; ++i)
        record->data[i] = data[i];
    // The joined bit is added on the client, after the copy, because the copy overwrites the whole
    // word.
    record->data[4] |= PLAYER_FLAG_JOINED;
    SetPlayerNames(record, name);
    // A player can join without an agent; the record is filled all the same, but there is nothing
    // for the view to show.
    if (agent) {
        // The view takes the appearance words: the packed look, the flags, the
        // height slot and the fourth field.
        AvValues values;
        // Data words 3 to 6 become view words 0 to 3. The flags word, data[4], lands in words[1]
        // with the joined bit already set.
        for (u32 i = 0; i < 4; ++i)
            values.words[i] = record->data[3 + i];
        AvShow(agent, AV_SHOW_APPEARANCE, values);
    }
}

void CharCliOnPlayerRemove(u32 player) {
    CharCliContext* context = CharCliGetContext();
    PlayerRecord* record = CharCliPlayerGrow(context, player, "CharCliOnPlayerRemove");
    if (!record)
        return;
    // The agent goes first, while the record still names it. This handles its minions, display and
    // henchman entry.
    if (record->agent)
        CharCliOnAgentRemove(record->agent);
    // The record is looked up again so that no pointer into the table is held across the agent's
    // removal.
    record = CharCliDirectFind(&context->playerRecords, player);
    record->agent = 0;
    // The data words, link, title, flags and link list are reset, but both names stay, so name
    // queries still answer for this player number.
    for (u32& word : record->data)
        word = 0;
    record->link = 0;
    record->title = 0;
    record->flags = 0;
    record->linkList = PlayerLinkList{};
}

void CharCliOnClientFlags(u32 flags) {
    CharCliGetContext()->clientFlags = flags;
}

void CharCliOnContextWord124(u32 value) {
    CharCliGetContext()->contextWord124 = value;
}

void CharCliOnContextWord125(u32 value) {
    CharCliGetContext()->contextWord125 = value;
}

void CharCliOnPlayerNameOverride(const wchar* name) {
    CharCliStrReplace(&CharCliGetContext()->playerNameOverride, name);
}

void CharCliOnEffectValues(u32 a, u32 b) {
    CharCliContext* context = CharCliGetContext();
    context->effectValueA = a;
    context->effectValueB = b;
    const u32 msg[2] = {a, b};
    FrameBroadcastMessage(UI_MSG_CHAR_EFFECT_VALUES, msg, nullptr);
}

// Displays are kept ordered by agent. When the agent is not found, index receives the position
// where it would be inserted.
Display* CharCliDisplayFind(CharCliContext* context, u32 agent, u32* index) {
    return CharSortedFind(&context->displays, agent, [](const Display& display) { return display.agent; }, index);
}

// On a game map a displayed agent is a minion of each team entry of its owner.
void CharCliDisplayMinions(u32 owner, u32 agent, void (*change)(u32 teamEntry, u32 agent)) {
    if (MissionCliGetMapKind() != MISSION_MAP_GAME)
        return;
    // Asks for the owner's entries by rising index until a 0 marks the end, and hands each one to
    // the callback. An owner without entries causes no call.
    for (u32 index = 0;; ++index) {
        const u32 entry = MissionCliFindTeamMember(owner, index);
        if (!entry)
            break;
        change(entry, agent);
    }
}

// Drops what the client keeps of an agent that left.
void CharCliOnAgentRemove(u32 agent) {
    CharCliContext* context = CharCliGetContext();
    u32 at;
    if (const Display* display = CharCliDisplayFind(context, agent, &at)) {
        // The minions go before the display, because the owner is read from the slot that the next
        // step removes.
        CharCliDisplayMinions(display->owner, agent, PartyCliRemoveMinion);
        CharSortedRemoveAt(&context->displays, at);
        AvShow(agent, AV_SHOW_FORGET, AvValues{});
    }
    // The agent number finds this record directly, so it is freed in place and the others do not
    // shift.
    if (AgentRecord* record = CharCliDirectFind(&context->agentRecords, agent))
        AgentRecordFree(record);
    TGrowArray<u32>& henchmen = context->henchmanAgents;
    for (u32 i = 0; i < henchmen.Count(); ++i) {
        if (henchmen[i] != agent)
            continue;
        // Closes the gap and keeps the order: removing 20 from 10, 20, 30 moves 30 into the second
        // slot and leaves a count of 2.
        for (u32 j = i + 1; j < henchmen.Count(); ++j)
            henchmen[j - 1] = henchmen[j];
        henchmen.SetCount(henchmen.Count() - 1);
        const u32 msg[1] = {agent};
        FrameBroadcastMessage(UI_MSG_CHAR_HENCHMAN_REMOVE, msg, nullptr);
        // One match is enough, because CharCliOnHenchmanAdd refuses an agent that is already
        // listed.
        break;
    }
}

// --- Player queries ---

u32 CharCliPlayerGetAgent(u32 playerId) {
    return GrowPlayerQuery(playerId)->agent;
}

// The pointer leads into the player table, so read it at once and do not keep it across calls that
// may grow the table.
const u32* CharCliPlayerGetData(u32 playerId) {
    return GrowPlayerQuery(playerId)->data;
}

// The text engine asks with player numbers out of the server's coded texts,
// so a number that is not one names nobody instead of stopping the client.
const wchar* CharCliPlayerGetName(u32 playerId) {
    if (playerId & CHAR_CLASS_BASE_MASK) {
        LogMsgA(LOG_ERROR, "CharCliPlayerGetName: %08X is not a player number", playerId);
        return nullptr;
    }
    CharCliContext* context = CharCliGetContext();
    // The override replaces the name of the client's own player only. The test for zero matters
    // because the mission's player id can be 0, and two zeros would otherwise match.
    if (context->playerNameOverride && playerId && playerId == MissionCliGetPlayerId())
        return context->playerNameOverride;
    const PlayerRecord* record = CharCliDirectFind(&context->playerRecords, playerId);
    return record ? record->displayName : nullptr;
}

const wchar* CharCliPlayerGetRawName(u32 playerId) {
    const PlayerRecord* record = FindPlayer(playerId);
    return record ? record->rawName : nullptr;
}

const wchar* CharCliPlayerGetAccountName(u32 playerId) {
    return CharCliPlayerGetRawName(playerId);
}

u32 CharCliPlayerGetValue(u32 playerId) {
    const PlayerRecord* record = FindPlayer(playerId);
    return record ? record->flags : 0;
}

u32 CharCliPlayerTestFlag(u32 playerId, u32 bit) {
    const PlayerRecord* record = FindPlayer(playerId);
    // With flags 0x28 and bit 3 the shift gives 5 and the result is 1. Bits from 32 up answer 0
    // without shifting, since shifting a 32-bit value that far is undefined.
    return record && bit < 32 ? (record->flags >> bit) & 1 : 0;
}

u32 CharCliPlayerGetTitle(u32 playerId) {
    const PlayerRecord* record = CharCliDirectFind(&CharCliGetContext()->playerRecords, playerId);
    return record ? record->title : 0;
}

u32 CharCliPlayerFindByName(const wchar* name) {
    if (!name)
        return 0;
    const TGrowArray<PlayerRecord>& players = CharCliGetContext()->playerRecords;
    // Starts at 1 because 0 is the answer for no match. Records without a raw name are skipped,
    // and the lowest matching number wins.
    for (u32 i = 1; i < players.Count(); ++i) {
        if (players[i].rawName && !StrCmp(players[i].rawName, name))
            return i;
    }
    return 0;
}

// Gives 0 while the mission has no player id; otherwise the agent comes from that player's record,
// which may hold 0 as well.
u32 CharCliAgentGetControlled() {
    const u32 playerId = MissionCliGetPlayerId();
    if (!playerId)
        return 0;
    return GrowPlayerQuery(playerId)->agent;
}

u32 CharCliIsPvpCharacter() {
    CharCliContext* context = CharCliGetContext();
    // Having no controlled player is a normal state and answers 0, but a controlled player without
    // a record breaks an invariant and asserts.
    if (!context->controlledPlayer)
        return 0;
    const PlayerRecord* record = CharCliDirectFind(&context->playerRecords, context->controlledPlayer);
    ASSERTMSG(record, "index < m_count");
    return (record->data[4] & PLAYER_FLAG_PVP) ? 1 : 0;
}

const wchar* CharCliGetPlayerNameOverride() {
    return CharCliGetContext()->playerNameOverride;
}

// --- The character preference blob ---

int CharCliSendPrefData(u32 bytes, const void* data) {
    ASSERT(data || !bytes);
    // Nothing is sent without a controlled character. The result tells the caller whether the blob
    // was passed on for sending.
    if (!CharCliGetContext()->playerControlledChar)
        return 0;
    // Stored preferences came back from the server; a blob past the message
    // is not ours to cut.
    if (bytes > CHARMSG_PREF_DATA_MAX) {
        LogMsgA(LOG_ERROR, "CharCliSendPrefData: %u preference bytes exceed the message's %u; not sent", bytes,
                CHARMSG_PREF_DATA_MAX);
        return 0;
    }
    CharMsgSendPrefData(bytes, data);
    return 1;
}

// The blob never comes before the server's character messages take it.
void CharCliSetPrefsHandler(CharCliPrefsHandler) {}

void CharCliOnHenchmanAdd(u32 agent) {
    TGrowArray<u32>& henchmen = CharCliGetContext()->henchmanAgents;
    u32 at = 0;
    // Finds the first agent that is not smaller, which keeps the list ascending: adding 15 to 10,
    // 20 inserts it at position 1.
    while (at < henchmen.Count() && henchmen[at] < agent)
        ++at;
    // A repeated add changes nothing and sends no message.
    if (at < henchmen.Count() && henchmen[at] == agent)
        return;
    henchmen.Insert(at, agent);
    const u32 msg[1] = {agent};
    FrameBroadcastMessage(UI_MSG_CHAR_HENCHMAN_ADD, msg, nullptr);
}

void CharCliOnPartyMode(u32 value) {
    CharCliGetContext()->partyMode = value;
    const u32 msg[1] = {value};
    FrameBroadcastMessage(UI_MSG_CHAR_PARTY_MODE, msg, nullptr);
}

u32 CharCliGetPartyMode() {
    return CharCliGetContext()->partyMode;
}

u32 CharCliGetContextWord124() {
    return CharCliGetContext()->contextWord124;
}

u32 CharCliGetAgentEvent64() {
    return CharCliGetContext()->agentEvent64;
}

u32 CharCliGetEffectValueA() {
    return CharCliGetContext()->effectValueA;
}

u32 CharCliGetEffectValueB() {
    return CharCliGetContext()->effectValueB;
}

u32 CharCliExperienceGetSkills(u32 experience, u64* current, u64* next) {
    return CharDataExperienceGetSkills(experience, current, next);
}

const u32* CharCliPlayerGetLinkedList(u32 playerId, u32* count) {
    CharCliContext* context = CharCliGetContext();
    *count = 0;
    // Takes two steps: the player's record names the player it links to, and that player's record
    // holds the list. If 4 links to 2 and the list of 2 holds 4 and 9, asking for 4 gives both.
    const PlayerRecord* record = CharCliDirectFind(&context->playerRecords, playerId);
    const PlayerRecord* linked = record ? CharCliDirectFind(&context->playerRecords, record->link) : nullptr;
    if (!linked)
        return nullptr;
    *count = linked->linkList.players.Count();
    return linked->linkList.players.Ptr();
}

void CharCliGetFlagPoint(MapPoint* point) {
    *point = CharCliGetContext()->flagPoint;
}

void CharCliPlayerSetFaded(int faded) {
    // Any nonzero argument is stored as 1, so the getter returns exactly 0 or 1.
    CharCliGetContext()->playerFaded = faded ? 1 : 0;
}

u32 CharCliPlayerIsFaded() {
    return CharCliGetContext()->playerFaded;
}
