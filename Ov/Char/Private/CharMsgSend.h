// The character client's requests to the game server: one sender per
// message, which lays the values out as the message's record and hands it to
// the game connection. Whether a request may go out at all is the caller's
// decision; a sender only keeps its arrays and texts inside their fields.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Client-to-server ids of the character messages.
enum : u32 {
    // Each id is written out because the number itself identifies the message to the server, and
    // the list has gaps: 45, 55, 58 and 84 are absent, as are 97 to 191. An entry added without a
    // value would take the previous one plus 1, so one placed after CHARMSG_COMPASS_DRAW would
    // silently become 44 and clash with CHARMSG_GAME_VIEW_MAP.
    CHARMSG_ATTRIB_DECREASE = 14,
    CHARMSG_ATTRIB_INCREASE = 15,
    CHARMSG_ATTRIB_SET = 16,
    CHARMSG_QUEST_LOG_COMMAND = 17,
    CHARMSG_QUEST_TRACKER_COMMAND = 18,
    CHARMSG_QUEST_CLEAR_ACTIVE = 19,
    CHARMSG_QUEST_SET_ACTIVE = 20,
    CHARMSG_AGENT_AI_MODE = 21,
    CHARMSG_AGENT_TARGET = 22,
    CHARMSG_AGENT_DROP_BUNDLE = 23,
    CHARMSG_DROP_GOLD = 24,
    CHARMSG_HOT_KEY_REQUEST = 25,
    CHARMSG_HERO_FLAG = 26,
    CHARMSG_PARTY_FLAG = 27,
    CHARMSG_HERO_SKILL_USE = 28,
    CHARMSG_HERO_SKILL_CANCEL = 29,
    CHARMSG_HERO_ADD = 30,
    CHARMSG_HERO_REMOVE = 31,
    CHARMSG_GAME_VIEW_BYTE = 32,
    CHARMSG_EFFECT_WINDOW_33 = 33,
    CHARMSG_EFFECT_WINDOW_34 = 34,
    CHARMSG_ANNOUNCE = 35,
    CHARMSG_SKILL_MONITOR = 36,
    CHARMSG_WEAPON_BAR = 37,
    // The world action ids are not consecutive: actions 0, 1, 2, 3 and 5 are 38, 51, 57, 63 and
    // 81. An id therefore can't be computed as a base plus the action number.
    CHARMSG_WORLD_ACTION_0 = 38,
    CHARMSG_SKILL_USE_TYPE_14 = 39,
    CHARMSG_CHAR_COMMAND = 40,
    CHARMSG_EFFECT_WINDOW_41 = 41,
    CHARMSG_DROP_ITEM = 42,
    CHARMSG_COMPASS_DRAW = 43,
    CHARMSG_GAME_VIEW_MAP = 44,
    CHARMSG_DROP_BUNDLE = 46,
    CHARMSG_GAME_VIEW_47 = 47,
    CHARMSG_ITEM_COMMAND = 48,
    CHARMSG_ITEM_AGENT_COMMAND = 49,
    CHARMSG_WEAPON_SET_SELECT = 50,
    CHARMSG_WORLD_ACTION_1 = 51,
    CHARMSG_GUILD_SERVICE_REQUEST = 52,
    CHARMSG_GUILD_FACTION_REQUEST = 53,
    CHARMSG_GUILD_REGISTER = 54,
    CHARMSG_GUILD_TABARD = 56,
    CHARMSG_WORLD_ACTION_2 = 57,
    CHARMSG_DIALOG_CHOICE = 59,
    CHARMSG_SKILL_PLACING = 60,
    CHARMSG_MOVE_DIRECTION = 61,
    CHARMSG_MOVE_TO_POINT = 62,
    CHARMSG_WORLD_ACTION_3 = 63,
    CHARMSG_FACING = 64,
    CHARMSG_AGENT_TEMPLATE = 65,
    CHARMSG_GAME_VIEW_AGENT = 66,
    CHARMSG_MAP_WINDOW = 67,
    CHARMSG_GAME_VIEW_68 = 68,
    CHARMSG_PREF_DATA = 69,
    CHARMSG_SKILL_USE = 70,
    CHARMSG_POSITION_REPORT = 71,
    CHARMSG_MOVE_TO_POINT_FAR = 72,
    CHARMSG_GAME_VIEW_TARGET_73 = 73,
    CHARMSG_VENDOR_TRANSACT = 74,
    CHARMSG_TRADE_VENDOR_COMMAND = 75,
    CHARMSG_VENDOR_TRADE = 76,
    // Example: two given items without quantities and one received item with quantity 5 go out
    // under this id as 1, 1 and 5. With neither list the same call uses id 74. Quantities are u8,
    // so a single entry can't exceed 255.
    CHARMSG_VENDOR_TRANSACT_QUANTITIES = 77,
    CHARMSG_ACCT_NAME = 78,
    CHARMSG_INVENTORY_COMMAND = 79,
    CHARMSG_INVENTORY_AGENT_COMMAND = 80,
    CHARMSG_WORLD_ACTION_5 = 81,
    CHARMSG_GAME_VIEW_TARGET_82 = 82,
    CHARMSG_DIALOG_COMMAND = 83,
    CHARMSG_LIST_COMMAND = 85,
    // Slot 0 goes out as 1 and slot 3 as 4, because 0 is taken by the request to clear.
    CHARMSG_HERO_MERCENARY = 86,
    CHARMSG_EQUIPMENT_VISIBILITY = 87,
    CHARMSG_TITLE_88 = 88,
    CHARMSG_TITLE_89 = 89,
    CHARMSG_SKILL_CAPTURE = 90,
    CHARMSG_SKILL_CAPTURE_CHOICE = 91,
    CHARMSG_SKILL_BAR_SET_HOT_KEY = 92,
    CHARMSG_SKILL_BAR_LOAD = 93,
    CHARMSG_SKILL_BAR_SWAP_HOT_KEYS = 94,
    CHARMSG_SKILL_BAR_MOVE_TO_HOT_KEY = 95,
    CHARMSG_CHAR_CREATE_COMMAND = 96,
    CHARMSG_VOTE = 192,
    // Ids are counted separately for each direction: 193 from the server is one of the score and
    // profession messages and has nothing to do with this request.
    CHARMSG_SELECT_REPORT = 193,
};

// The capacities of the array and text fields.
constexpr u32 CHARMSG_ATTRIB_SET_MAX = 16;
// A knot is two i16, so a full drawing holds 16 x 4 = 64 bytes of points. Callers must split or
// thin a longer stroke first, since a 17th knot is a fatal error and is not just dropped.
constexpr u32 CHARMSG_COMPASS_KNOTS_MAX = 16;
// A count of 6 sends the first four items and drops the other two without telling the caller.
constexpr u32 CHARMSG_GUILD_SERVICE_ITEMS_MAX = 4;
// Counted in wchar, not bytes; a buffer size in bytes is this times sizeof(wchar).
constexpr u32 CHARMSG_GUILD_NAME_CHARS = 32;
constexpr u32 CHARMSG_GUILD_TAG_CHARS = 6;
constexpr u32 CHARMSG_GUILD_TABARD_VALUES = 7;
// Counted in bytes: 256 is room for 64 u32 words.
constexpr u32 CHARMSG_PREF_DATA_MAX = 256;
constexpr u32 CHARMSG_ACCT_NAME_CHARS = 122;
// Equal to CHAR_SKILL_HOTKEYS and HERO_SKILLS. If bars grew and this did not, the extra skills
// would be left out of a load with no error.
constexpr u32 CHARMSG_SKILL_BAR_SKILLS = 8;
constexpr u32 CHARMSG_VOTE_NAME_CHARS = 32;
// The most items a side of a vendor transaction can carry.
constexpr u32 CHAR_MAX_TRANSACT_ITEM_COUNT = 16;

// A point of a compass drawing.
struct CharMsgKnot {
    // Signed 16 bits, so -32768 to 32767. The receiver CharCliOnCompassList takes its knots as
    // i32, so such values must be brought into range before they are stored here.
    i16 x;
    i16 y;
};

void CharMsgSendAttribDecrease(u32 agentId, u32 sequence, u32 attribute);
void CharMsgSendAttribIncrease(u32 agentId, u32 sequence, u32 attribute);
// Entries past CHARMSG_ATTRIB_SET_MAX are not sent.
void CharMsgSendAttribSet(u32 agentId, u32 count, const u32* attribIds, const u32* values);
void CharMsgSendQuestLogCommand(u32 quest);
void CharMsgSendQuestTrackerCommand(u32 quest);
// Clearing is a message of its own without a quest number, so no quest value has to be reserved to
// mean none.
void CharMsgSendQuestClearActive();
void CharMsgSendQuestSetActive(u32 quest, u32 noMarker);
void CharMsgSendAgentAiMode(u32 agentId, u32 mode);
void CharMsgSendAgentTarget(u32 agentId, u32 targetId);
// Names the agent concerned, unlike CharMsgSendDropBundle, which takes no agent and uses a
// different id (46).
void CharMsgSendAgentDropBundle(u32 agentId);
void CharMsgSendDropGold(u32 amount);
void CharMsgSendHotKeyRequest(u32 agentId, u32 hotKey);
void CharMsgSendHeroFlag(u32 agentId, float x, float y, u32 plane);
void CharMsgSendPartyFlag(float x, float y, u32 plane);
// copy tells equal skills on one bar apart by counting the lower hot keys that hold the same
// skill. With skill 5 on hot keys 0 and 3, copy 0 means hot key 0 and copy 1 means hot key 3. All
// four parameters are u32, so swapped arguments still compile.
void CharMsgSendHeroSkillUse(u32 agentId, u32 skill, u32 copy, u32 targetId);
void CharMsgSendHeroSkillCancel(u32 agentId, u32 skill, u32 copy);
// Takes the hero number, the key of the hero pool, whereas the flag and skill senders above take
// the agent id, the key of the active heroes. An agent id passed here would compile but name the
// wrong thing.
void CharMsgSendHeroAdd(u32 hero);
void CharMsgSendHeroRemove(u32 hero);
void CharMsgSendGameViewByte(u32 value);
void CharMsgSendEffectWindow33(u32 agentId, u32 value);
void CharMsgSendEffectWindow34(u32 agentId, u32 value);
void CharMsgSendAnnounce(u32 type, u32 value);
void CharMsgSendSkillMonitor(u32 agentId, u32 value);
void CharMsgSendWeaponBar(u32 agentId, u32 value1, u32 value2);
void CharMsgSendWorldAction0(u32 targetId, u32 flag);
void CharMsgSendSkillUseType14(u32 skill, u32 copy, u32 targetId, u32 modifier);
void CharMsgSendCharCommand();
void CharMsgSendEffectWindow41(u32 value);
void CharMsgSendDropItem(u32 item);
// Fatal above CHARMSG_COMPASS_KNOTS_MAX knots.
void CharMsgSendCompassDraw(u32 value, u32 knotCount, const CharMsgKnot* knots);
void CharMsgSendGameViewMap(u32 value, u32 flag);
void CharMsgSendDropBundle();
void CharMsgSendGameView47(u32 value);
void CharMsgSendItemCommand(u32 item);
void CharMsgSendItemAgentCommand(u32 agentId, u32 item);
void CharMsgSendWeaponSetSelect(u32 weaponSet);
// Unlike the other world action senders, this one has no flag parameter.
void CharMsgSendWorldAction1(u32 targetId);
// Items past CHARMSG_GUILD_SERVICE_ITEMS_MAX are not sent.
void CharMsgSendGuildServiceRequest(u32 selection, u32 value, u32 count, const u32* items);
void CharMsgSendGuildFactionRequest(u32 value1, u32 value2, u32 value3);
// The texts are cut to fit their fields.
void CharMsgSendGuildRegister(u32 value, const wchar* name, const wchar* tag);
// The array bound is not enforced: the parameter is a plain pointer, so the caller must supply all
// seven words.
void CharMsgSendGuildTabard(u32 value, const u32 design[CHARMSG_GUILD_TABARD_VALUES]);
void CharMsgSendWorldAction2(u32 targetId, u32 flag);
void CharMsgSendDialogChoice(u32 choice);
void CharMsgSendSkillPlacing(u32 value);
// Two float pairs surround the plane, and the compiler can't notice if they are exchanged.
void CharMsgSendMoveDirection(float x, float y, u32 plane, float motionX, float motionY, u32 direction);
void CharMsgSendMoveToPoint(float x, float y, u32 plane);
void CharMsgSendWorldAction3(u32 targetId, u32 flag);
void CharMsgSendFacing(u32 value1, u32 value2);
void CharMsgSendAgentTemplate(u32 agentId, u32 value);
void CharMsgSendGameViewAgent(u32 agentId);
void CharMsgSendMapWindow(u32 value);
void CharMsgSendGameView68(u32 value);
// Fatal above CHARMSG_PREF_DATA_MAX bytes.
void CharMsgSendPrefData(u32 bytes, const void* data);
void CharMsgSendSkillUse(u32 skill, u32 copy, u32 targetId, u32 modifier);
void CharMsgSendPositionReport(float x, float y, u32 plane);
// Same parameters as CharMsgSendMoveToPoint but id 72 instead of 62; the choice between them is
// left to the caller.
void CharMsgSendMoveToPointFar(float x, float y, u32 plane);
void CharMsgSendGameViewTarget73(u32 targetId);
// Goes out with quantities (CHARMSG_VENDOR_TRANSACT_QUANTITIES) when either
// list is given, the side without one taking 1 for each item; else without
// (CHARMSG_VENDOR_TRANSACT). Fatal above CHAR_MAX_TRANSACT_ITEM_COUNT items a side.
void CharMsgSendVendorTransact(u32 kind, u32 value1, u32 giveCount, const u32* giveItems, const u8* giveQuantities,
                               u32 value2, u32 recvCount, const u32* recvItems, const u8* recvQuantities);
void CharMsgSendTradeVendorCommand(u32 value);
// Fatal above CHAR_MAX_TRANSACT_ITEM_COUNT items a side.
void CharMsgSendVendorTrade(u32 kind, u32 flag, u32 value1, u32 giveCount, const u32* giveItems, u32 value2,
                            u32 recvCount, const u32* recvItems);
void CharMsgSendAcctName(u32 kind, const wchar* name);
void CharMsgSendInventoryCommand(u32 value1, u32 value2, u32 value3);
void CharMsgSendInventoryAgentCommand(u32 agentId, u32 value1, u32 value2, u32 value3);
void CharMsgSendWorldAction5(u32 targetId, u32 flag);
void CharMsgSendGameViewTarget82(u32 targetId, u32 value);
void CharMsgSendDialogCommand(u32 value);
void CharMsgSendListCommand(u32 value);
// value: 0 clears the hero's slot, else the slot + 1.
void CharMsgSendHeroMercenary(u32 hero, u32 value);
void CharMsgSendEquipmentVisibility(u32 value1, u32 value2);
void CharMsgSendTitle88(u32 title);
void CharMsgSendTitle89();
void CharMsgSendSkillCapture();
void CharMsgSendSkillCaptureChoice(u32 skill);
void CharMsgSendSkillBarSetHotKey(u32 agentId, u32 hotKey, u32 skill, u32 copy);
// Skills past CHARMSG_SKILL_BAR_SKILLS are not sent.
void CharMsgSendSkillBarLoad(u32 agentId, u32 count, const u32* skills);
// Both places are given as skill and copy, not as hot keys, so the copies must be counted on the
// bar as it stands before the swap.
void CharMsgSendSkillBarSwapHotKeys(u32 agentId, u32 skill1, u32 copy1, u32 skill2, u32 copy2);
// Mixes both ways of naming a place: skill and copy for the source, a hot key index for the
// destination. Bars have hot keys 0 to 7; 8 is CHAR_HOTKEY_NONE and names no slot.
void CharMsgSendSkillBarMoveToHotKey(u32 agentId, u32 skill, u32 copy, u32 hotKey);
void CharMsgSendCharCreateCommand(u32 value1, u32 value2);
void CharMsgSendVote(const wchar* name, u32 vote);
void CharMsgSendSelectReport(u32 agentId1, u32 agentId2);
