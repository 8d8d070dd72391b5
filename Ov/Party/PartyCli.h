// The party client: every party the game server tells the client about on the
// current map (the own party among them), the battle list, the invitation
// lists, the membership lock and the party search listings; the party
// windows' queries and requests. Party index 0 names the own party in every
// query and in every UI message.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Ov/Mission/MissionMsg.h"

template <class T>
class TGrowArray;

constexpr u32 PARTY_OWN = 0;  // the party index of the player's own party

// A player row's flags.
enum : u32 {
    PARTY_PLAYER_PRESENT = 1,  // the player is on the map
    PARTY_PLAYER_FLAG1 = 2,
    PARTY_PLAYER_FLAG2 = 4,
};
constexpr u32 PARTY_NAME_CHARS = 20;
constexpr u32 PARTY_BATTLE_NAME_CHARS = 32;
constexpr u32 PARTY_SEARCH_TEXT_CHARS = 32;

struct PartyPlayer {
    u32 playerId;
    u32 mark;   // 0 for none
    u32 flags;  // PARTY_PLAYER_*
    u32 agent;  // the own party's members: their agent as the character client names it, 0 before
};
struct PartyHenchman {
    u32 agentId;
    wchar name[PARTY_NAME_CHARS];
    u32 valueA;
    u32 valueB;
};
struct PartyHero {
    u32 agentId;
    u32 ownerPlayerId;
    u32 heroNumber;
    u32 reserved[2];
    u32 value;
};
enum : u32 {
    PARTY_MEMBER_PLAYER = 0,
    PARTY_MEMBER_AGENT = 1,
};
// A row of a party's members view: players, each followed by the heroes it
// owns, then henchmen, then minions.
struct PartyMember {
    u32 position;
    u32 kind;  // PARTY_MEMBER_*
    u32 id;    // the player id or the agent id
};
struct PartyBattleEntry {
    u32 index;
    u32 type;  // 0 to 10
    wchar name[PARTY_BATTLE_NAME_CHARS];
    u32 value;
    u32 flag;
    u32 tournamentId;  // 0 for none
};
struct PartySearchEntry {
    u32 index;
    u32 valueF;
    u32 valueG;
    u32 valueB;
    u32 valueC;
    u32 valueD;
    u32 valueE;
    wchar text[PARTY_SEARCH_TEXT_CHARS];
    wchar name[PARTY_NAME_CHARS];
    u32 valueH;
    u32 valueI;
    u32 valueJ;
    u32 valueK;
};

// The module's start-up step: registers the client's property slot, once.
void PartyCliStaticInit();
// The character client's answer to "which agent is this player's" (0 for
// none): a removed player's view is refreshed through it.
void PartyCliSetPlayerAgentLookup(u32 (*lookup)(u32 playerId));

// ---- Parties and their rows ------------------------------------------------
// The own party's id, 0 when there is none.
u32 PartyCliGetPlayerPartyId();
u32 PartyCliGetPlayerCount(u32 party);
u32 PartyCliGetHenchmanCount(u32 party);
u32 PartyCliGetHeroCount(u32 party);
u32 PartyCliGetMinionCount(u32 party);
// Row n of that list, or null.
const PartyPlayer* PartyCliGetPlayer(u32 party, u32 n);
const PartyHenchman* PartyCliGetHenchman(u32 party, u32 n);
const PartyHero* PartyCliGetHero(u32 party, u32 n);
const u32* PartyCliGetMinion(u32 party, u32 n);
u32 PartyCliGetExtraCount(u32 party);
// Whether found, with the row's position (0 when not found).
bool PartyCliFindPlayer(u32 party, u32 playerId, u32* position);
bool PartyCliFindHenchman(u32 party, u32 agentId, u32* position);
// Whether the agent is a hero of the party, with its owning player.
bool PartyCliFindHeroOwner(u32 party, u32 agentId, u32* owner);
// The members view's row n, or null.
const PartyMember* PartyCliGetMember(u32 party, u32 n);
const PartyMember* PartyCliFindMemberByAgent(u32 party, u32 agentId);
const PartyMember* PartyCliFindMemberByPlayer(u32 party, u32 playerId);
// Bit 1 of the player's row flags; true for a missing party.
bool PartyCliIsPlayerFlag1(u32 party, u32 playerId);
// Whether a party that the own party invited has the player.
bool PartyCliIsPlayerInvited(u32 playerId);
// Append the party ids of the parties that invited the own party, or that it
// invited, in order.
void PartyCliGetInvitesIn(TGrowArray<u32>* partyIds);
void PartyCliGetInvitesOut(TGrowArray<u32>* partyIds);

// The own party's player with that id takes the agent; nothing without one.
void PartyCliSetMemberAgent(u32 playerId, u32 agent);
// A party's minions (a team entry is a party id): the agent joins or leaves.
void PartyCliAddMinion(u32 party, u32 agentId);
void PartyCliRemoveMinion(u32 party, u32 agentId);
// The own party's player takes a mark (0 clears it).
void PartyCliSetPlayerMark(u32 playerId, u32 mark);
// The own party's player row of the n-th newest mark (0 = newest), or null.
const PartyPlayer* PartyCliGetMarkedPlayer(u32 n);

// ---- The battle list -------------------------------------------------------
// The next shown entry at or after *cursor, the cursor past it; null at the end.
const PartyBattleEntry* PartyCliNextBattle(u32* cursor);
const PartyBattleEntry* PartyCliGetBattle(u32 index);

// ---- The party's state -----------------------------------------------------
bool PartyCliIsLocked();
bool PartyCliGetMissionMode();
bool PartyCliIsLeader();
bool PartyCliHasServerNotice();
bool PartyCliIsMembershipLocked();
bool PartyCliIsQueued();
bool PartyCliCheckQueueState();

// Forgets every party of the map (leaving a map); no UI message.
void PartyCliReset();
// The calls the mission client makes of the party client, which it cannot
// include: for MissionCliSetPartyCalls.
inline MissionPartyCalls PartyCliMissionCalls() {
    return {PartyCliReset, PartyCliGetPlayerPartyId, PartyCliIsLeader, PartyCliIsQueued, PartyCliCheckQueueState};
}

// ---- Requests --------------------------------------------------------------
// Result codes: 0 to 80 name a text; 81 is success and never shown.
enum : u32 {
    PARTY_RESULT_BUSY = 2,           // another request is in flight
    PARTY_RESULT_WRONG_STATE = 43,   // wrong lock or queue state
    PARTY_RESULT_NOT_LEADER = 56,
    PARTY_RESULT_OK = 81,
    PARTY_RESULT_CODES = 81,
    PARTY_QUEUE_TEXTS = 8,
};
constexpr u32 PARTY_CHAT_CHANNEL = 10;  // where refusals and results are shown
constexpr u32 PARTY_MAP_NONE = 880;
// The coded text of a result code (codes past the table show the general one).
const wchar* PartyCliResultText(u32 code);

void PartyCliRequestLock();
void PartyCliRequestUnlock();
void PartyCliRequestFormationData();
void PartyCliSetMissionMode(bool on);
void PartyCliAcceptInvite(u32 partyId);
void PartyCliCancelInvite(u32 partyId);
void PartyCliDeclineInvite(u32 partyId);
void PartyCliInviteAgent(u32 agentId);
void PartyCliInvitePlayer(u32 playerId);
void PartyCliInviteName(const wchar* name);
void PartyCliLeave();
void PartyCliMissionStatusRequest();
void PartyCliRequestBattle(u32 entryIndex, const wchar* text);
void PartyCliRequestTournament(u32 tournamentId);
void PartyCliRequestMap(u32 value);
void PartyCliRequestMapEx(u32 mapId, u32 value, u32 flag);
void PartyCliRequestRedirect();
void PartyCliKickHenchman(u32 agentId);
void PartyCliKickPlayer(u32 playerId);
void PartyCliSetPlayerOption(u32 value);
void PartyCliTravelByKey(const u8 key[16], u32 value);
void PartyCliTravelToMap(u32 mapId, u32 a, u32 b, u32 c, u32 d);
void PartyCliTravelOther(u32 value);

// ---- Party search ----------------------------------------------------------
void PartyCliSearchPost(u32 value, const wchar* text, u32 entryIndex);
void PartyCliSearchWithdraw();
void PartyCliSearchRequestJoin(u32 entryIndex);
void PartyCliSearchCancelJoin(u32 entryIndex);
void PartyCliSearchSetMode(u32 value);
const PartySearchEntry* PartyCliSearchGet(u32 entryIndex);
const PartySearchEntry* PartyCliSearchNext(u32* cursor);
u32 PartyCliSearchGetOwn();
bool PartyCliSearchIsOutgoing(u32 entryIndex);
bool PartyCliSearchIsIncoming(u32 entryIndex);

// ---- UI messages -----------------------------------------------------------
// "party" in a payload is the party index, 0 for the own party; a row
// pointer is valid until that list next changes.
enum : u32 {
    PARTY_UI_OWN_SET = 0x10000114,        // PartyUiOwnSet
    PARTY_UI_MARK = 0x10000115,           // {player id, mark, cleared player id}
    PARTY_UI_LOCK_RESULT = 0x10000117,    // PartyUiResult
    PARTY_UI_LOCKED = 0x10000118,         // {1 or 0}
    PARTY_UI_NOTICE = 0x10000119,         // PartyUiResult
    PARTY_UI_MISSION_MODE = 0x1000011A,   // {flag}
    PARTY_UI_HENCHMAN_ADD = 0x1000011B,   // PartyUiHenchman
    PARTY_UI_HENCHMAN_REMOVE = 0x1000011C,  // {party, agent id}
    PARTY_UI_HENCHMEN_CLEAR = 0x1000011D,   // {party}
    PARTY_UI_HERO_ADD = 0x1000011E,       // PartyUiHero
    PARTY_UI_HERO_REMOVE = 0x1000011F,    // {party, agent id, owner, hero number}
    PARTY_UI_INVITE_IN = 0x10000120,      // {party}
    PARTY_UI_INVITE_OUT = 0x10000121,     // {party}
    PARTY_UI_LEADER = 0x10000122,         // none
    PARTY_UI_PLAYER_ADD = 0x10000123,     // PartyUiPlayer
    PARTY_UI_PLAYER_PRESENT = 0x10000124,   // PartyUiPlayer
    PARTY_UI_PLAYER_FLAG2_OFF = 0x10000125, // PartyUiPlayer
    PARTY_UI_PLAYER_ABSENT = 0x10000126,    // PartyUiPlayer
    PARTY_UI_PLAYER_FLAG2_ON = 0x10000127,  // PartyUiPlayer
    PARTY_UI_PLAYER_REMOVE = 0x10000128,  // {party, player id}
    PARTY_UI_PLAYER_FLAG1 = 0x10000129,   // PartyUiPlayer
    PARTY_UI_MEMBERSHIP_LOCK = 0x1000012A,  // {1 or 0}
    PARTY_UI_SERVER_NOTICE = 0x1000012B,  // none
    PARTY_UI_STATUS_RESULT = 0x1000012C,  // PartyUiResult
    PARTY_UI_QUEUE_NOTICE = 0x1000012D,   // PartyUiQueueNotice
    PARTY_UI_FORMATION = 0x1000012E,      // PartyUiFormation
    PARTY_UI_REDIRECT = 0x1000012F,       // none
    PARTY_UI_QUEUED = 0x10000130,         // {1 or 0}
    PARTY_UI_INVITE_UNLINK = 0x10000131,  // {party, reason 0 to 3}
    PARTY_UI_EXTRA_COUNT = 0x10000132,    // {party, count}
    PARTY_UI_SEARCH_ADD = 0x10000133,     // PartyUiSearchEntry
    PARTY_UI_SEARCH_OWN = 0x10000134,     // {index}
    PARTY_UI_SEARCH_REMOVE = 0x10000135,  // {index}
    PARTY_UI_SEARCH_CHANGE = 0x10000136,  // PartyUiSearchEntry
    PARTY_UI_SEARCH_INCOMING = 0x10000137,  // {index}
    PARTY_UI_SEARCH_CLEAR = 0x10000138,   // {index}
    PARTY_UI_SEARCH_OUTGOING = 0x10000139,  // {index}
    PARTY_UI_QUEUE_RESULT = 0x1000013A,   // PartyUiQueueResult
    PARTY_UI_MINION_ADD = 0x1000013B,     // PartyUiMinion
    PARTY_UI_MINION_REMOVE = 0x1000013C,  // {party, agent id}
    PARTY_UI_QUEUE_TEXT = 0x1000013E,     // PartyUiQueueText
};
struct PartyUiOwnSet {
    u32 partyIndex;
    u32 leader;
};
struct PartyUiResult {
    u32 code;
    const wchar* text;
};
struct PartyUiHenchman {
    u32 party;
    const PartyHenchman* row;
};
struct PartyUiHero {
    u32 party;
    const PartyHero* row;
};
struct PartyUiPlayer {
    u32 party;
    const PartyPlayer* row;
};
struct PartyUiMinion {
    u32 party;
    const u32* agentId;
};
struct PartyUiQueueNotice {
    const wchar* text;
    u32 flag;
    u32 value;
};
struct PartyUiQueueResult {
    u32 code;
    u32 textIndex;  // a queue text's index, or PARTY_QUEUE_TEXTS
    const wchar* text;
};
struct PartyUiQueueText {
    u32 textIndex;
    const wchar* text;
};
struct PartyUiSearchEntry {
    const PartySearchEntry* entry;
    u32 mask;  // the change message's: 0, 1, or 4 | 2 for the values that changed
};
// The formation data: its values, then its triples.
struct PartyFormationTriple {
    u32 a, b, c;
};
struct PartyUiFormation {
    const u16* values;
    u32 valueCount;
    const PartyFormationTriple* triples;
    u32 tripleCount;
};
