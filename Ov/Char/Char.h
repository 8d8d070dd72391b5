// The character client as the platform layer uses it.
#pragma once

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlBitArray.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Agent/Agent.h"

#include "Engine/Map/Map.h"

// The client's start-up step (the message tables' start-up calls it): every
// property context made after it holds a character client context.
void CharCliStaticInit();
// Empties what belongs to the map left behind (the mission client calls it on
// a map change); what lasts the session stays.
void CharCliReset();

// Sends the character preference blob (at most 256 bytes) with the
// controlled character: 1 when sent, 0 without one or for a larger blob.
int CharCliSendPrefData(u32 bytes, const void* data);

// Called on the game context when the character client delivers the
// character preference blob (0 bytes when there is none).
using CharCliPrefsHandler = void (*)(u32 bytes, const void* data);
void CharCliSetPrefsHandler(CharCliPrefsHandler handler);

// The player's coded name (for the own player its name override first); null
// for an id past the player table. The text engine resolves player-id
// parameters with it.
const wchar* CharCliPlayerGetName(u32 playerId);
// The lowest player number from 1 up whose name is name; 0 for none or null.
u32 CharCliPlayerFindByName(const wchar* name);

// A character's look: eight slots packed into one word.
constexpr u32 CHAR_APPEARANCES = 8;
enum : u32 {
    CHAR_APPEARANCE_FACE = 0,
    CHAR_APPEARANCE_HAIR_COLOR = 1,
    CHAR_APPEARANCE_HAIR_STYLE = 2,
    CHAR_APPEARANCE_PROFESSION = 3,
    CHAR_APPEARANCE_RACE = 4,    // chapter - 1
    CHAR_APPEARANCE_HEIGHT = 5,  // signed, -8 to 7
    CHAR_APPEARANCE_SEX = 6,
    CHAR_APPEARANCE_SKIN_COLOR = 7,
};
// One slot's value of a packed appearance; the height comes back sign-extended.
i32 CharCliAppearanceUnpack(u32 slot, u32 appearance);
// The bits of one slot of value (-1: the slot's mask); the height is signed.
u32 CharCliAppearancePack(u32 slot, i32 value);

// The packing itself, which the client and its stand-ins share: row s holds
// slot s in bits {shift, shift + bits - 1}, the rows together filling the word.
struct CharAppearanceSlot {
    u8 slot;
    u8 shift;
    u8 bits;
};
inline constexpr CharAppearanceSlot s_appearanceSlot[CHAR_APPEARANCES] = {
    {0, 15, 5}, {1, 10, 5}, {2, 24, 6}, {3, 20, 4}, {4, 30, 2}, {5, 1, 4}, {6, 0, 1}, {7, 5, 5},
};
constexpr u32 CharDataAppearancePack(u32 slot, i32 value) {
    ASSERTMSG(slot < arrsize(s_appearanceSlot), "slot < arrsize(s_appearanceSlot)");
    const CharAppearanceSlot& data = s_appearanceSlot[slot];
    ASSERTMSG(data.slot == slot, "data.slot == slot");
    return ((u32)value & ((1u << data.bits) - 1)) << data.shift;
}
constexpr i32 CharDataAppearanceUnpack(u32 slot, u32 appearance) {
    ASSERTMSG(slot < arrsize(s_appearanceSlot), "slot < arrsize(s_appearanceSlot)");
    const CharAppearanceSlot& data = s_appearanceSlot[slot];
    ASSERTMSG(data.slot == slot, "data.slot == slot");
    const u32 value = appearance >> data.shift & ((1u << data.bits) - 1);
    if (slot == CHAR_APPEARANCE_HEIGHT && value >= 8)
        return (i32)value - 16;
    return (i32)value;
}

// --- Attribute costs, experience steps and the small value tables ---

// Attribute ranks run from 0 to CHAR_ATTRIB_RANK_MAX, which cannot be raised.
constexpr u32 CHAR_ATTRIB_RANK_MAX = 12;
// Points returned by lowering an attribute from rank level (0 at rank 0).
i32 CharDataAttribGetCost(u32 level);
// Points needed to raise an attribute from rank level; -1 at CHAR_ATTRIB_RANK_MAX.
i32 CharDataAttribGetNextCost(u32 level);

// The experience that step skills needs. Steps past the last one a u32
// experience can reach need more than 32 bits.
u64 CharDataExperienceGetSkillRequirement(u32 skills);
// The step reached with experience; current and next (either may be null)
// take the requirements of that step and of the one after it.
u32 CharDataExperienceGetSkills(u32 experience, u64* current, u64* next);

// The two value tables (table 0 or 1); an index past the end reads the last value.
constexpr u32 CHAR_DATA_TABLES = 2;
u32 CharDataGetTableValue(u32 index, u32 table);

// --- Regenerating values: the per-agent pools of the client ---

// A value that changes by regen per second from lastUpdate (agent time in
// ms) on, held between a floor and maximum as CharPoolGet reads it.
struct CharPool {
    float current = 1.0f;
    float maximum = 1.0f;
    float regen = 0.0f;
    u32 lastUpdate = 0;
};
// The value at now; the pool is left as it is.
float CharPoolGet(const CharPool& pool, u32 now);
// Brings the pool to now and returns its value.
float CharPoolUpdate(CharPool* pool, u32 now);
// current = fraction x maximum, from now on (fraction at most 1).
void CharPoolSetFraction(CharPool* pool, u32 now, float fraction);
// current = value, at most the maximum, from now on.
void CharPoolSetValue(CharPool* pool, u32 now, float value);
// current = start + delta, at most the maximum and, with floorFlag, not below 0
// (or below start when start is not above 0); returns it.
float CharPoolAdd(CharPool* pool, u32 now, float start, float delta, bool floorFlag);
// A new maximum (above 0); with keep, current moves with it. Returns 0 when
// the maximum already was range, else 1.
int CharPoolSetMax(CharPool* pool, u32 now, u32 range, bool keep);
// A new change per second; returns 0 when it already was regen, else 1.
int CharPoolSetRegen(CharPool* pool, u32 now, float regen);

// --- Attributes, professions and the score history: UI messages ---

// The skill list reads the level put into an attribute, the skill texts its rank.
struct AttribRecord {
    u32 id;
    i32 baseValue;  // the level put into the attribute
    i32 value;      // the rank with bonuses
    i32 refundCost;
    i32 raiseCost;  // -1: cannot be raised
};

enum : u32 {
    CHAR_UI_ATTRIB_HIDDEN = 0x1000002D,    // CharUiAttribMsg
    CHAR_UI_ATTRIB_POINTS = 0x1000002E,    // CharUiAgentValueMsg
    CHAR_UI_ATTRIB_EXTRA = 0x1000002F,     // CharUiAgentValueMsg
    CHAR_UI_ATTRIB_RECORD = 0x10000030,    // CharUiAttribRecordMsg
    CHAR_UI_PROFESSION_BITS = 0x1000004D,  // CharUiAgentValueMsg
    CHAR_UI_PROFESSION = 0x1000004E,       // CharUiProfessionMsg
    CHAR_UI_SCORE_HISTORY = 0x1000015E,    // no payload
    CHAR_UI_SCORE_SLICE = 0x1000015F,      // u32: the time slices held
};

struct CharUiAgentValueMsg {
    u32 agent;
    u32 value;
};
struct CharUiAttribMsg {
    u32 agent;
    u32 attrib;
};
struct CharUiAttribRecordMsg {
    u32 agent;
    const AttribRecord* record;
};
struct CharUiProfessionMsg {
    u32 agent;
    u32 primary;
    u32 secondary;
};

// The attribute window's requests and queries. Increase and decrease apply at
// once as pending changes; Set waits for the server. The agent must have
// attributes.
void CharCliAttribRequestDecrease(u32 agent, u32 attrib);
void CharCliAttribRequestIncrease(u32 agent, u32 attrib);
void CharCliAttribRequestSet(u32 agent, u32 count, const u32* ids, const u32* values);
const AttribRecord* CharCliAttribGet(u32 agent, u32 attrib);
// The record of the next shown attribute (iterator starts at 0), null at the end.
const AttribRecord* CharCliAttribEnum(u32 agent, u32* iterator);
// The unspent attribute points and the second attribute value; both need
// the agent's attribute state, which the server may not have sent yet.
i32 CharCliAttribGetAgentValue(u32 agent);
u32 CharCliAttribGetExtra(u32 agent);
bool CharCliAttribHasState(u32 agent);

// CHAR_PROFESSIONS (no profession) and 0 bits for an agent the server has not
// described.
u32 CharCliAgentGetPrimaryProfession(u32 agent);
u32 CharCliAgentGetSecondaryProfession(u32 agent);
u32 CharCliAgentGetProfessionBits(u32 agent);

// The score rows (teams) that hold samples: the next from *iterator on, 0 at
// the end. GetSeries appends column 0..2 of every sample of the row to out.
u32 CharCliScoreEnum(u32* iterator);
void CharCliScoreGetSeries(u32 row, u32 column, TGrowArray<u32>* out);
// --- Skill bars, hot keys, skill use and the skill inventory ---

class CBitArray;

// UI messages of the skill bars and the skill inventory (payload words in braces).
enum : u32 {
    UI_MSG_SKILL_INV_ADD = 0x10000051,       // {skill, highest copy index, -1}
    UI_MSG_SKILL_LEARNED = 0x10000054,       // {skill}
    UI_MSG_ADRENALINE_GAIN = 0x10000058,     // {agent, 25.0f}
    UI_MSG_ADRENALINE = 0x10000059,          // {agent}
    UI_MSG_HOTKEY_FLAG = 0x1000005A,         // {agent, hot key, flag bit}
    UI_MSG_PENDING_USE = 0x1000005B,         // {agent, skill, copy, 1 added / 0 removed}
    UI_MSG_HOTKEY_CURRENT = 0x1000005C,      // {agent, skill, copy, 1 now current / 0 no longer}
    UI_MSG_RECHARGE = 0x1000005D,            // {agent, skill, copy, duration f, seconds left f}; +inf held
    UI_MSG_SKILL_BAR = 0x1000005E,           // {agent}
    UI_MSG_SKILL_INV = 0x1000005F,           // none
    UI_MSG_SKILL_INV_REMOVE = 0x10000060,    // {skill, copy}
};

// The player's edits of a bar; nothing for an agent without one. Setting and
// loading need an outpost (or a synthetic client); a swap has no map condition.
void CharCliSkillBarSetHotKey(u32 agent, u32 hotKey, u32 skill, u32 copy);
void CharCliSkillBarLoad(u32 agent, u32 count, const u32* skills);
void CharCliSkillBarSwapHotKeys(u32 agent, u32 hotKey1, u32 hotKey2);

// Bar queries; an agent without a bar answers 0. Agent 0 only on a synthetic client.
// The copy index, with the skill in *skill (both 0 without a bar).
u32 CharCliSkillBarGetHotKey(u32 agent, u32 hotKey, u32* skill, u32* copy);
// The adrenaline the UI shows.
u32 CharCliSkillBarGetHotKeyData(u32 agent, u32 hotKey);
u32 CharCliSkillBarTestHotKeyFlag(u32 agent, u32 hotKey);
bool CharCliSkillBarIsHotKeyPending(u32 agent, u32 hotKey);
bool CharCliSkillBarIsHotKeyActive(u32 agent, u32 hotKey);
// Milliseconds until ready: 0 ready, 0x7FFFFFFF held, else at least 1.
constexpr u32 CHAR_RECHARGE_LEFT_HELD = 0x7FFFFFFF;
u32 CharCliSkillBarGetRecharge(u32 agent, u32 hotKey);

// Copies of an owned skill, 0 when not owned.
u32 CharCliSkillIsKnown(u32 skill);
// The next owned skill at or after *iterator with its copies: 1 and the
// iterator past it, or 0 at the end with both outs 0.
u32 CharCliSkillEnumKnown(u32* iterator, u32* skill, u32* copies);
// The next store-listed skill after *skill of the chapter and profession: 1
// with the id in both *skill and *found, 0 past the table.
u32 CharCliSkillFindNext(u32 chapter, u32 profession, u32* skill, u32* found);
const CBitArray* CharCliGetKnownSkillBits();
u32 CharCliGetDataTableValue(u32 flag, u32 index);

// The controlled character uses the skill on its hot key at target (0 for
// itself); nothing is sent while the state forbids the use.
void CharCliSkillUse(u32 agent, u32 hotKey, u32 targetAgent, u8 modifier);
// 1 when targetAgent is a legal target of a skill of targetType (0 to 19, not 17).
u32 CharCliSkillTargetIsValid(u32 targetType, u32 targetAgent);
void CharCliSkillBarSendHotKey(u32 agent, u32 hotKey);
// A hero's hot key: 0 when sent or without a bar, else the map kind that forbids it.
u32 CharCliHeroSkillUse(u32 agent, u32 hotKey, u32 targetAgent);
u32 CharCliHeroSkillCancel(u32 agent, u32 hotKey);
// --- Effects, heroes, morale, observer and pets: the player's commands ---

// Takes a mercenary hero off its slot, or puts it on slot, with the default
// composite's equipment.
void CharCliHeroMercenaryClear(u32 hero);
void CharCliHeroMercenarySet(u32 hero, u32 slot);
// The agent's morale as reported, 0 before any report.
u32 CharCliAgentGetMorale(u32 agent);

struct BuffSource;
struct BuffTarget;
// An activated hero; windows find a hero's index by its agent.
struct HeroActive {
    u32 hero;
    u32 agent;
    u32 inventoryId;
    u32 aiMode;
    MapPoint commandPoint;
    u32 lockedTarget;
};
struct HeroData;
struct Pet;

// Iterators start at 0 and end with null (or agent 0).
const HeroActive* CharCliHeroEnum(u32* iterator);
const HeroData* CharCliHeroPoolEnum(u32* iterator);
u32 CharCliHeroCount();
u32 CharCliHeroPoolCount();
const HeroData* CharCliHeroFindById(u32 hero);
const HeroActive* CharCliHeroFindByAgent(u32 agent);
// The name the server gave the hero with its look; null when it gave none.
const wchar* CharCliHeroGetOwnName(u32 hero);
// Bit 0 of the pool record's flags, 0 for a hero not in the pool.
u32 CharCliHeroTestPoolFlag(u32 hero);
u32 CharCliHenchmanEnum(u32* iterator);
// The agent of the next pet.
u32 CharCliPetEnum(u32* iterator);
// 1 with the agent's pet record in out (its name borrowed), else 0.
u32 CharCliPetGetInfo(u32 agent, Pet* out);
// The agent of the first pet the owner agent has, 0 for none.
u32 CharCliPetFindByOwner(u32 owner);
// The effects the agent casts, and those on it.
const BuffSource* CharCliBuffEnumSource(u32 agent, u32* iterator);
const BuffTarget* CharCliBuffEnumTarget(u32 agent, u32* iterator);
// Ranks the observed teams again now.
void CharCliObserverRefresh();
// --- Quests, objectives, notes, the explored map, location bits and markers ---

// What the quest log, the task tracker, the objectives, the world map, the
// compass and the location tags are told (payloads in CharCliQuest.h).
enum : u32 {
    CHAR_UI_STATE_RESET = 0x10000013,
    CHAR_UI_AGENT_VALUE = 0x10000046,
    CHAR_UI_MAP_MARKED = 0x10000090,
    CHAR_UI_MARKER = 0x10000091,
    CHAR_UI_FLAG_POINT = 0x100000A1,
    CHAR_UI_MAP_BIT = 0x100000C2,
    CHAR_UI_MAP_BITS = 0x100000C7,
    CHAR_UI_QUEST_ADD = 0x1000014E,
    CHAR_UI_QUEST_DESC = 0x1000014F,
    CHAR_UI_QUEST_ACTIVE_CLEARED = 0x10000150,
    CHAR_UI_QUEST_MARKER = 0x10000151,
    CHAR_UI_QUEST_REMOVE = 0x10000152,
    CHAR_UI_QUEST_ACTIVE = 0x10000153,
    CHAR_UI_QUEST_MARKER_INIT = 0x10000154,
    CHAR_UI_QUEST_REWARD = 0x10000155,
    CHAR_UI_QUEST_REWARD_ALT = 0x10000156,
    CHAR_UI_FLAG_BIT = 0x10000159,
    CHAR_UI_OBJECTIVE_ADD = 0x1000015A,
    CHAR_UI_OBJECTIVE_DONE = 0x1000015B,
    CHAR_UI_OBJECTIVE_TEXT = 0x1000015C,
};

// The map id of a quest without a marker.
constexpr u32 CHAR_MAP_NONE = 880;
constexpr u32 CHAR_ENUM_END = 0xFFFFFFFF;

struct CharMapDims {
    u32 x, y;
};

// Texts are never null; an empty one is "".
struct CharQuestInfo {
    const wchar* name;
    const wchar* name2;
    u32 flags;
};
struct CharQuestDesc {
    const wchar* description;
    const wchar* objectiveText;
    const wchar* name3;
    u32 value;
};
struct CharObjectiveInfo {
    const wchar* text;
    u32 value;
};
struct CharNoteInfo {
    const wchar* text;
    u32 value;
};
struct CharMarkerInfo {
    u32 id;
    MapPoint point;
    u32 values[3];
    const wchar* name;
};

// Iterators start at 0. Asking for a quest or an objective that is not there
// is a broken caller.
u32 CharCliQuestLogEnum(u32* iterator);
void CharCliQuestGetInfo(u32 quest, CharQuestInfo* info);
// 0 while the quest's description has not come.
int CharCliQuestGetDesc(u32 quest, CharQuestDesc* desc);
// 0 with id 0, the point at +infinity and CHAR_MAP_NONE when no quest of
// the log is active. Any out may be null.
int CharCliQuestGetActive(u32* quest, MapPoint* marker, u32* mapId);
const CBitArray* CharCliGetDoneQuestBits();
u32 CharCliObjectiveEnum(u32* iterator);
void CharCliObjectiveGet(u32 objective, CharObjectiveInfo* info);
// 0 with the record zeroed at the end.
int CharCliNoteEnum(u32* iterator, CharNoteInfo* info);

// The explored cells of the current map: mapDims.x by mapDims.y bits, row by
// row, the width a multiple of 32.
const CBitArray* CharCliGetMapState();
const CharMapDims* CharCliGetMapDims();
// 0 to 3: 1 for the bit in the second array of the pair, 2 for the first.
u32 CharCliMapTestBits(u32 mapId);
u32 CharCliMapTestBitsAlt(u32 mapId);
const CBitArray* CharCliGetMapBitsState();
const CBitArray* CharCliGetMapBitsAlt2();
const CBitArray* CharCliGetMapLocBits1();
const CBitArray* CharCliGetMapLocBits2();
const CBitArray* CharCliGetMapLocBitsExtra();
const CBitArray* CharCliGetUnlockBits();
// Markers in id order, empty slots skipped; 1 with the record, else 0.
int CharCliMarkerEnum(u32* iterator, CharMarkerInfo* info);
// The record is zeroed first; 0 when the marker is not defined.
int CharCliMarkerGet(u32 markerId, CharMarkerInfo* info);
// 0 for an agent without a value.
u32 CharCliAgentGetValue(u32 agent);
// --- Players, texts, dialogs, vendors and statistics ---

// UI messages of the account, player, text, dialog, vendor and statistics
// receivers, and of the controlled character, bundles, buffs and morale; the
// payload records follow.
enum : u32 {
    UI_MSG_CHAR_ACCT_NAME_CREATE = 0x1000002A,  // payload: the CharAcctNameData
    UI_MSG_CHAR_ACCT_NAME_NAME = 0x1000002B,
    UI_MSG_CHAR_ACCT_NAME_VALUES = 0x1000002C,
    UI_MSG_CHAR_VIEW_TEXT = 0x10000028,         // payload: the text
    UI_MSG_CHAR_AGENT_NAME = 0x1000001E,        // {agent}
    UI_MSG_CHAR_CONTROL_TAKEN = 0x10000021,     // {player}: the player now controls that character
    UI_MSG_CHAR_SKILL_CANCELED = 0x10000023,    // {agent, skill}; not sent yet
    UI_MSG_CHAR_AGENT_EVENT_48 = 0x10000025,    // {agent, skill}: the agent used the skill
    UI_MSG_CHAR_BUNDLE_TAKEN = 0x10000031,
    UI_MSG_CHAR_BUNDLE_DROPPED = 0x10000032,
    UI_MSG_CHAR_HALTED = 0x1000004F,
    UI_MSG_CHAR_MORALE = 0x10000047,            // {agent, value}
    UI_MSG_CHAR_BUFF_SOURCE_ADD = 0x10000062,
    UI_MSG_CHAR_BUFF_SOURCE_REMOVE = 0x10000063,
    UI_MSG_CHAR_BUFF_TARGET_ADD = 0x10000055,   // {agent, const buff record*}
    UI_MSG_CHAR_BUFF_TARGET_EXTEND = 0x10000056,
    UI_MSG_CHAR_BUFF_TARGET_REMOVE = 0x10000057,  // the buff id
    UI_MSG_CHAR_PLAYER_FLAGS = 0x10000067,      // {player, clear mask, new flags}
    UI_MSG_CHAR_PARTY_MODE = 0x10000035,        // {value}
    UI_MSG_CHAR_HENCHMAN_ADD = 0x10000036,      // {agent}
    UI_MSG_CHAR_HENCHMAN_REMOVE = 0x10000037,   // {agent}
    UI_MSG_CHAR_AGENT_CHAT = 0x10000080,        // CharAgentChatMsg
    UI_MSG_CHAR_NAMED_CHAT = 0x10000081,        // CharNamedChatMsg
    UI_MSG_CHAR_PLAYER_CHAT_ALT = 0x10000082,   // CharPlayerChatMsg
    UI_MSG_CHAR_HINT = 0x100000E1,              // UiMsgHint
    UI_MSG_CHAR_HINT_CLOSE = 0x100000E2,        // {hint id}
    UI_MSG_CHAR_NPC_DIALOG = 0x100000A3,        // CharNpcDialogMsg
    UI_MSG_CHAR_DIALOG_OPEN = 0x100000A6,       // CharDialogOpenMsg
    UI_MSG_CHAR_INT_LIST_OFFER = 0x100000B8,    // CharIntListMsg
    UI_MSG_CHAR_INT_LIST_PAIR_OFFER = 0x100000B9,  // CharIntListPairMsg
    UI_MSG_CHAR_SKILL_LIST_OFFER = 0x10000052,  // CharIntListPairMsg: scratch list, list 0
    UI_MSG_CHAR_SKILL_OFFER = 0x100000BA,       // CharIntListPairMsg: list 0, scratch list
    UI_MSG_CHAR_NOTE_ADD = 0x1000014C,          // CharNoteMsg
    UI_MSG_CHAR_NOTE_CLEAR = 0x1000014D,
    UI_MSG_CHAR_EFFECT_VALUES = 0x1000006D,     // {a, b}
    UI_MSG_CHAR_VENDOR_REPLY = 0x100000B5,      // CharVendorReply
    UI_MSG_CHAR_VENDOR_RESULT = 0x100000B6,     // {a, b}
    UI_MSG_CHAR_HERO_OFFERS = 0x100000B7,       // CharHeroOffersMsg
    UI_MSG_HERO_ACTIVATED = 0x10000038,         // const HeroActive*: a hero joined
    UI_MSG_HERO_AI_MODE = 0x1000003A,           // const HeroActive*: its new mode
    UI_MSG_CHAR_VENDOR_CLOSE = 0x100000BB,      // {value}
    UI_MSG_CHAR_VENDOR_UNLOCK = 0x100000BC,     // {15, a, b}
    UI_MSG_CHAR_VENDOR_BALANCE = 0x100000BD,    // {a, b}
    UI_MSG_CHAR_STAT = 0x10000066,              // payload: the stat index
    UI_MSG_CHAR_STAT_A = 0x10000068,
    UI_MSG_CHAR_STAT_B = 0x10000069,
    UI_MSG_CHAR_STAT_C = 0x1000006A,
    UI_MSG_CHAR_STAT_D = 0x1000006B,
    UI_MSG_CHAR_STAT_VISIBILITY = 0x1000006C,   // {mask, new visibility bits}
    UI_MSG_CHAR_AGENT_DIALOG_TEXT = 0x1000000C,  // CharAgentDialogTextMsg
    UI_MSG_CHAR_AGENT_SPEECH = 0x10000017,      // CharAgentTextMsg
    UI_MSG_CHAR_NAMED_VALUE = 0x1000006E,       // CharValueTextMsg
    UI_MSG_CHAR_CAMERA_JITTER_AT = 0x10000074,  // CharFloatPairMsg
    UI_MSG_CHAR_SKILL_OWNED = 0x100000A5,       // {agent, skill, owned}
    UI_MSG_CHAR_AGENT_NOTICE0 = 0x10000040,     // {agent, flags bit 0, flags bit 1}
    UI_MSG_CHAR_AGENT_NOTICE1 = 0x10000041,     // {agent}
    UI_MSG_CHAR_AGENT_NOTICE2 = 0x10000042,     // {agent, flags}
    UI_MSG_CHAR_AGENT_NOTICE3 = 0x10000043,     // 3 to 5: no payload
    UI_MSG_CHAR_AGENT_NOTICE4 = 0x10000044,
    UI_MSG_CHAR_AGENT_NOTICE5 = 0x10000045,
    UI_MSG_CHAR_SCREEN_EFFECT = 0x10000034,     // CharScreenEffectMsg
    UI_MSG_CHAR_COMPASS_LIST = 0x1000009E,      // CharCompassListMsg
    UI_MSG_CHAR_COMPASS_PAIR = 0x1000009F,      // {value1, value2}
    UI_MSG_CHAR_REWARD_NOTICE = 0x10000158,     // CharRewardNoticeMsg
    UI_MSG_CHAR_REWARD_LIST = 0x10000157,       // CharRewardListMsg
    UI_MSG_CHAR_SCORE_NOTICE = 0x1000015D,      // CharScoreNoticeMsg
    UI_MSG_CHAR_SKILL_CAPTURE_DONE = 0x10000053,
    UI_MSG_CHAR_PLAYER_LINK = 0x10000048,        // payload: the player
    UI_MSG_CHAR_PLAYER_TITLE = 0x10000064,       // {player, title}
    UI_MSG_CHAR_TITLE = 0x10000065,              // payload: the title id
    UI_MSG_CHAR_DECK_MODE = 0x10000061,          // payload: the value
};

// A dialogue line's create argument {agent, name, text, ms (0: from the
// text's length)}, then the server's word that picks the line's queue.
struct CharAgentDialogTextMsg {
    u32 agent;
    const wchar* name;
    const wchar* text;
    u32 ms;
    u32 which;
};

struct CharAgentTextMsg {
    u32 agent;
    const wchar* text;
};

struct CharValueTextMsg {
    u32 value;
    const wchar* text;
};

// Values 2 to 5 exist as the message has them: the agent, or the point.
struct CharFloatPairMsg {
    float f1, f2;
    u32 words[4];
};

// A screen effect of the kind (0 .. 8) at the strength (0 ends the effects).
struct CharScreenEffectMsg {
    u32 kind;
    float strength;  // n / 5
};

struct CharCompassListMsg {
    u32 kind;
    u32 value;
    u32 count;
    const i32* knots;  // count pairs of coordinates
};

struct CharRewardNoticeMsg {
    u32 zero;
    u32 present;
    const u32* reward;  // {4, value3, value5, value4}, or null
    u32 kind2;          // bits 0-1 of value2
    u32 kind1;          // bits 0-1 of value1
};

struct CharRewardListMsg {
    u32 kind;
    u32 count;
    const u32* records;  // eight words each, the first four set
    const wchar* text;
};

struct CharScoreNoticeMsg {
    u32 values[3];
    const wchar* texts[2];
};

// The account name record the server sends once a session.
struct CharAcctNameData {
    wchar* name;
    u32 values[6];
    u32 reserved;
};

struct CharTimedMessageMsg {
    const wchar* sender;  // null when empty, as the text
    const wchar* text;
    u32 style;
    float seconds;  // -1: the default
    u32 value;
};

struct CharPlayerChatMsg {
    u32 channel;
    const wchar* text;
    u32 player;  // only for the alternative chat line
};

struct CharAgentChatMsg {
    u32 value;
    const wchar* text;
    const wchar* sender;
    u32 agent;
    u32 reserved;
};

struct CharNamedChatMsg {
    u32 value;
    const wchar* text;
    const wchar* name;
    const wchar* tag;
};

struct UiMsgHint {
    enum : u32 { HINT_ID_BIT_CLIENT = 0x10000000 };  // hints the client made itself
    u32 hintId;
    const wchar* texts[3];
    u32 values[3];  // the server's values 2 to 4
    u32 displayMs;
    u32 value5;
};

struct CharNpcDialogMsg {
    u32 kind;
    const wchar* text;
    u32 value1, value2;
};

struct CharDialogOpenMsg {
    u32 one;  // always 1
    u32 agent;
    const wchar* text;  // null when none is pending
};

struct CharIntListMsg {
    u32 value;
    u32 count;
    const u32* words;
};

struct CharIntListPairMsg {
    u32 value;
    u32 counts[2];
    const u32* words[2];
};

struct CharNoteMsg {
    const wchar* text;
    u32 value;
};

struct CharHeroOffersMsg {
    u32 count;
    const void* offers;  // the hero records
    u32 value;
};

// Word 3 is 1 only in the first reply after the vendor dialog opened.
struct CharVendorReply {
    u32 kind;
    u32 agent;
    u32 value;
    u32 opened;
    // The reply's own fields, by kind of message.
    float amount;        // quote: 1.0; list: the value
    u32 count;           // words or pairs
    const u32* words;    // items, list words, or {word & 0x7FFFFFFF, word >> 31} pairs
    const wchar* text;   // quote
    u32 first;           // quote: the first list word
    u32 values[3];       // price, state and cost
};

// The camera made the controlled character fully transparent (1) or not (0).
void CharCliPlayerSetFaded(int faded);
u32 CharCliPlayerIsFaded();
// Players (a player number carrying class base bits is a broken caller).
u32 CharCliPlayerGetAgent(u32 playerId);
const u32* CharCliPlayerGetData(u32 playerId);
const wchar* CharCliPlayerGetRawName(u32 playerId);
const wchar* CharCliPlayerGetAccountName(u32 playerId);
u32 CharCliPlayerGetValue(u32 playerId);
u32 CharCliPlayerTestFlag(u32 playerId, u32 bit);
u32 CharCliPlayerGetTitle(u32 playerId);

// Titles. A title id or track index past its table is a broken caller, but
// GetValue answers 0. Names are never null.
struct Title;
struct TitleTrack;
constexpr i32 CHAR_TITLE_END = -1;
enum : u32 { CHAR_TITLE_FORMAT_DECIMAL = 0x1 };  // the value is in tenths
// The next title whose value is not 0; CHAR_TITLE_END at the end.
i32 CharCliTitleEnum(u32* iterator);
const wchar* CharCliTitleGetName(u32 title);
const wchar* CharCliTitleGetName2(u32 title);
const Title* CharCliTitleGetRecord(u32 title);
u32 CharCliTitleGetValue(u32 title);
const TitleTrack* CharCliTitleTrackGetRecord(u32 index);
// The points of the title's track, with the title's points per rank step in
// *divisor; both 0 for a title or track the server has not described.
u32 CharCliTitleGetRankPoints(u32 title, u32* divisor);
// The track's name; with withMax, a coded text of the name and the track's
// maximum, in brackets when bracket is set.
const wchar* CharCliTitleTrackGetName(u32 index, u32 bracket, u32 withMax);
// A coded text of value, one decimal with CHAR_TITLE_FORMAT_DECIMAL.
const wchar* CharCliFormatTitleValue(u32 flags, u32 value);
// The players linked to the player this one is linked to; null and 0 for none.
const u32* CharCliPlayerGetLinkedList(u32 playerId, u32* count);
// The controlled player's agent; 0 while the mission client knows no player.
u32 CharCliAgentGetControlled();
u32 CharCliIsPvpCharacter();

// Statistics and single context words.
u32 CharCliGetStat(u32 stat);
u32 CharCliGetStatA();
u32 CharCliGetStatB();
u32 CharCliGetStatC();
u32 CharCliGetStatD();
u32 CharCliIsStatVisible(u32 bit);
u32 CharCliGetEquipVisibility();
// 4 when stats 1 and 3 are equal, else 1 when stat 3 is at least stat 1.
u32 CharCliCompareStats();
u32 CharCliGetPartyMode();
u32 CharCliGetContextWord124();
u32 CharCliGetAgentEvent64();
u32 CharCliGetEffectValueA();
u32 CharCliGetEffectValueB();
const CharAcctNameData* CharCliGetAcctNameData();
const wchar* CharCliGetPlayerNameOverride();
u32 CharCliExperienceGetSkills(u32 experience, u64* current, u64* next);

// Agents. Where the agent must be a character, an unknown agent or one that
// is not a character is a broken caller.
const wchar* CharCliAgentGetName(u32 agent);
// Broadcasts UI_MSG_CHAR_NPC_DIALOG with the option (NPC and gadget dialogs).
void CharCliPostDialogOption(const CharNpcDialogMsg& option);
u32 CharCliAgentGetComposite(u32 agent);
u32 CharCliAgentGetCompositePart(u32 agent, u32 part);
u32 CharCliAgentGetCompositeColor(u32 agent, u32 part);
// The bundle carried in equipment slot 0, else 0.
u32 CharCliAgentGetBundle(u32 agent);
// slotCode numbers the equipment as the agent views do (0..8).
u32 CharCliAgentGetEquipItem(u32 agent, u32 slotCode);
// The next model file of a non-player class that the agent shows: 1 with
// *fileId and *index moved past it, 0 at the end or for a player.
u32 CharCliAgentEnumModels(u32 agent, u32* index, u32* fileId);
u32 CharCliAgentGetModelValue(u32 agent);
u32 CharCliAgentGetClassValue(u32 agent);
// The words of the class record: a non-player class's eight words or a
// player's eight player-data words. ClassData goes by the class shown, Base
// by the agent's own class.
const u32* CharCliAgentGetClassData(u32 agent);
const u32* CharCliAgentGetBaseClassData(u32 agent);
// 1..6: same team, animal, hostile, same-team NPC, and the two neutral kinds.
u32 CharCliAgentGetRelation(u32 agent);
bool CharCliAgentHasDisplay(u32 agent);
const u32* CharCliDisplayGetClass(u32 agent);
const u32* CharCliClassGetRecord(u32 classId);
// The same record, or null for a class id outside both class ranges or past
// the client's tables (ids that came from outside).
const u32* CharCliClassFindRecord(u32 classId);
// The words of a class record that the agent views read.
enum : u32 {
    CHAR_CLASS_WORD_MODEL_FILE = 0,
    CHAR_CLASS_WORD_SKIN_FILE = 1,
    CHAR_CLASS_WORD_APPEARANCE = 3,
    CHAR_CLASS_WORD_FLAGS = 4,
    CHAR_CLASS_WORD_PROFESSION = 5,
    CHAR_CLASS_WORD_LEVEL = 6,  // low byte: the default level
};
// The flag point; x and y are +infinity when there is none.
void CharCliGetFlagPoint(MapPoint* point);

// The controlled character; 0 or zeros without one.
u32 CharCliGetControlledBundle();
void CharCliGetControlledFacing(float facing[2]);
u32 CharCliControlledIsHalted();
u32 CharCliControlledEventIsRecent();
// --- Player actions and movement commands ---
// Each turns a player's action into a server command; a refused precondition
// returns silently, without the command.

// Keyboard movement of the controlled character: direction scaled by speed
// gives the motion; the signs of the forward and side axes give the direction
// code sent with it (message 61 when send is set).
void CharCliMoveDirection(const Vec2& direction, float speed, int forward, int side, bool send);
// A click on the map: predicted locally and sent; the far form is only sent.
void CharCliMoveToPoint(const MapPoint& point);
void CharCliMoveToPointFar(const MapPoint& point);
// Tells the server where the controlled character stands once it moved a
// unit or changed planes since the last report.
void CharCliSendPositionReport();
// Manual turning, rotation in [-1, 1].
void CharCliTurn(float rotation);
// Returns 1 when the facing was taken, else 0.
u32 CharCliSetFacing(const Vec2& facing);
void CharCliSetTurning(bool on);

// Actions on a target agent; all but 38 need a living controlled character.
void CharCliTargetCommand38(u32 target, u32 flag);
void CharCliTargetCommand51(u32 target);
void CharCliTargetCommand57(u32 target, u32 flag);
void CharCliTargetCommand63(u32 target, u32 flag);
void CharCliTargetCommand73(u32 target);
void CharCliTargetCommand81(u32 target, u32 flag);
void CharCliTargetCommand82(u32 target, u32 value);
void CharCliSendDialogChoice(u32 choice);
void CharCliSendMsg83(u32 value);
void CharCliSendMsg60(u32 value);
void CharCliSendMsg40();
void CharCliSendMsg41(u32 value);
void CharCliSendAnnounce(u32 type, u32 value);

// Bundles, weapons and items. DropBundle returns 1 when sent.
u32 CharCliDropBundle();
void CharCliAgentDropBundle(u32 heroAgent);
void CharCliWeaponSetSelect(u32 weaponSet);
void CharCliSendMsg37(u32 agent, u32 value1, u32 value2);
void CharCliSendMsg48(u32 item);
void CharCliSendMsg49(u32 agent, u32 item);
void CharCliSendMsg79(u32 value1, u32 value2, u32 value3);
void CharCliSendMsg80(u32 agent, u32 value1, u32 value2, u32 value3);
// Dropping on the ground: gold; one item, in explorable maps only. A skill or
// item dropped on an agent is used on it unless the controlled character is
// down.
void CharCliDropGold(u32 amount);
void CharCliDropItem(u32 item);
void CharCliUseOnAgent(u32 agent, u32 id);

// Heroes, pets and the party.
void CharCliAgentSetAiMode(u32 agent, u32 mode);
void CharCliAgentSetTarget(u32 agent, u32 target);
void CharCliAgentFlagPoint(u32 agent, const MapPoint& point);
void CharCliPartyFlagPoint(const MapPoint& point);

// Heroes join and leave only in an outpost; both return the map kind.
u32 CharCliHeroAdd(u32 hero);
u32 CharCliHeroRemove(u32 hero);

// Quest log; a quest not in the log is logged and the command dropped.
void CharCliQuestSetActive(u32 quest);
void CharCliQuestClearActive();
void CharCliQuestSendMsg17(u32 quest);
void CharCliQuestSendMsg18(u32 quest);

// Vendors and guild services; all need a living controlled character.
// Transact returns 0 when sent; give quantities equal to the items' own
// quantities are left out.
u32 CharCliVendorTransact(u32 kind, u32 value1, u32 giveCount, const u32* giveItems, const u8* giveQuantities,
                          u32 value2, u32 recvCount, const u32* recvItems, const u8* recvQuantities);
void CharCliVendorTrade(u32 kind, u32 flag, u32 value1, u32 giveCount, const u32* giveItems, u32 value2,
                        u32 recvCount, const u32* recvItems);
void CharCliVendorSendMsg75(u32 value);
void CharCliVendorSendMsg52(u32 selection, u32 value, u32 count, const u32* items);
void CharCliVendorSendMsg53(u32 value1, u32 value2, u32 value3);
void CharCliVendorSendMsg54(u32 value, const wchar* name, const wchar* tag);
void CharCliVendorSendMsg56(u32 value, const u32 design[7]);
void CharCliSendAcctName(u32 kind, const wchar* name);

// The smaller one-message commands of the game view.
void CharCliSendMsg32(u32 value);
void CharCliSendMsg33(u32 agent, u32 value);
void CharCliSendMsg34(u32 agent, u32 value);
void CharCliSendMsg36(u32 agent, u32 value);
// Both need a game map; the first returns the map kind when it is none.
u32 CharCliSendMsg44(u32 value);
void CharCliSendMsg44Alt(u32 value, u32 flag);
void CharCliSendMsg47(u32 value);
void CharCliSendMsg65(u32 agent, u32 value);
void CharCliSendMsg66(u32 agent);
void CharCliSendMsg67(u32 value);
void CharCliSendMsg68(u32 value);
void CharCliSendMsg85(u32 value);
void CharCliSendMsg87(u32 value1, u32 value2);
void CharCliTitleSendMsg88(u32 title);
void CharCliTitleSendMsg89();
void CharCliSkillCaptureSendMsg90();
void CharCliSkillCaptureSendMsg91(u32 skill);
void CharCliSendMsg96(u32 value1, u32 value2);
void CharCliSelectSend(u32 agent1, u32 agent2);
// The views' selection changed: the target (manual, else automatic) and the
// automatic target marked beside a manual one (0 none), as message 193.
void CharMsgSendTarget(u32 target, u32 autoMark);
struct CharMsgKnot;
void CharCliCompassDraw(u32 value, u32 knotCount, const CharMsgKnot* knots);
constexpr u32 CHAR_VOTES = 6;
void CharCliVote(const wchar* name, u32 vote);
