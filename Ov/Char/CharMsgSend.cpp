// The character client's requests to the game server. Records of scalars only
// are dword arrays; those with arrays or texts have a struct each, whose size
// is the one the message table gives the message.
#include <algorithm>
#include <bit>
#include <cstring>

#include "CharMsgSend.h"

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Net/Msg/Msg.h"
#include "Ov/Net/Cli/NetGameClient.h"

namespace {

// All requests of the file end here. The record must begin with its message id, which the branch
// without a connection reads for the log, so bytes is at least 4.
void Send(const void* record, u32 bytes) {
    MsgConn* conn = GcGameGetConn();
    if (!conn) {
        // A request made as the connection goes away is lost, as one the
        // connection drops would be.
        u32 msgId;
        // The record comes untyped, and a byte copy reads its first word without assuming
        // alignment or type.
        std::memcpy(&msgId, record, sizeof(msgId));
        LogMsgA(LOG_DEBUG, "CharMsgSend: no game connection; message %u is not sent", msgId);
        return;
    }
    MsgConnSend(conn, bytes, record);
}

// The length of the braced list sets the size sent: CharMsgSendHeroFlag lists five words, so 20
// bytes go out. Adding or removing a word therefore changes the message's size. The braces also
// refuse a bare float, which has to pass through Word.
template <size_t N>
void SendWords(const u32 (&record)[N]) {
    Send(record, sizeof(record));
}

// Keeps the bit pattern, so 1.0f becomes 0x3F800000. A plain conversion would lose the fraction
// and has no defined result for negative coordinates.
u32 Word(float value) {
    return std::bit_cast<u32>(value);
}

#pragma pack(push, 4)
// Both arrays stand at full capacity with a count before each: three leading words, 16 ids, a
// count and 16 values make 36 words, or 144 bytes. Changing the capacity constant breaks the
// assertion below, as it does for the other records here.
struct AttribSetRecord {
    u32 msgId;
    u32 agentId;
    u32 idCount;
    u32 ids[CHARMSG_ATTRIB_SET_MAX];
    u32 valueCount;
    u32 values[CHARMSG_ATTRIB_SET_MAX];
};
static_assert(sizeof(AttribSetRecord) == 144);

// Three leading words and 16 knots of one word each make the 76 bytes.
struct CompassDrawRecord {
    u32 msgId;
    u32 value;
    u32 knotCount;
    u32 knotData[CHARMSG_COMPASS_KNOTS_MAX];
};
static_assert(sizeof(CompassDrawRecord) == 76);

// Four leading words leave 16 of the 32 bytes for the items, which is room for four.
struct GuildServiceRecord {
    u32 msgId;
    u32 value;
    u32 selection;
    u32 itemCount;
    u32 items[CHARMSG_GUILD_SERVICE_ITEMS_MAX];
};
static_assert(sizeof(GuildServiceRecord) == 32);

// The texts sit inside the record at fixed lengths. After the 8 leading bytes, 76 remain, or 38
// two-byte characters for name and tag together.
struct GuildRegisterRecord {
    u32 msgId;
    u32 value;
    wchar name[CHARMSG_GUILD_NAME_CHARS];
    wchar tag[CHARMSG_GUILD_TAG_CHARS];
};
static_assert(sizeof(GuildRegisterRecord) == 84);

// Room for 256 data bytes after the two leading words; the second word tells how many of them are
// used.
struct PrefDataRecord {
    u32 msgId;
    u32 bytes;
    u8 data[CHARMSG_PREF_DATA_MAX];
};
static_assert(sizeof(PrefDataRecord) == 264);

// One side of a deal: a count and 16 item slots, 68 bytes in all. Two sides and four single words
// make the 152 bytes of VendorTransactRecord.
struct TransactSide {
    u32 count;
    u32 items[CHAR_MAX_TRANSACT_ITEM_COUNT];
};

struct VendorTransactRecord {
    u32 msgId;
    u32 kind;
    u32 value1;
    TransactSide give;
    u32 value2;
    TransactSide recv;
};
static_assert(sizeof(VendorTransactRecord) == 152);

// Differs from VendorTransactRecord by the flag after the kind, which moves all later fields by
// one word and makes the record 156 bytes.
struct VendorTradeRecord {
    u32 msgId;
    u32 kind;
    u32 flag;
    u32 value1;
    TransactSide give;
    u32 value2;
    TransactSide recv;
};
static_assert(sizeof(VendorTradeRecord) == 156);

// Quantities are single bytes. The 16 of them fill four words exactly, so the side is 4 + 64 + 4 +
// 16 = 88 bytes with no padding before the next field.
struct TransactQuantitiesSide {
    u32 count;
    u32 items[CHAR_MAX_TRANSACT_ITEM_COUNT];
    u32 quantityCount;
    u8 quantities[CHAR_MAX_TRANSACT_ITEM_COUNT];
};

struct VendorTransactQuantitiesRecord {
    u32 msgId;
    u32 kind;
    u32 value1;
    TransactQuantitiesSide give;
    u32 value2;
    TransactQuantitiesSide recv;
};
static_assert(sizeof(VendorTransactQuantitiesRecord) == 192);

// The 244 bytes after the two leading words hold 122 characters.
struct AcctNameRecord {
    u32 msgId;
    u32 kind;
    wchar name[CHARMSG_ACCT_NAME_CHARS];
};
static_assert(sizeof(AcctNameRecord) == 252);

// Three leading words and eight skills make the 44 bytes.
struct SkillBarLoadRecord {
    u32 msgId;
    u32 agentId;
    u32 count;
    u32 skills[CHARMSG_SKILL_BAR_SKILLS];
};
static_assert(sizeof(SkillBarLoadRecord) == 44);

// The name stands between the id and the vote. Its 32 characters take 64 bytes, so the vote
// follows at offset 68 without padding.
struct VoteRecord {
    u32 msgId;
    wchar name[CHARMSG_VOTE_NAME_CHARS];
    u32 vote;
};
static_assert(sizeof(VoteRecord) == 72);
#pragma pack(pop)

// Does not check the count; callers must hold it to the 16 slots first. With a count of 0 the
// items may be null, which memcpy would not allow even for zero bytes. Unused slots keep the zeros
// of the caller's fresh record.
void FillSide(TransactSide* side, u32 count, const u32* items) {
    side->count = count;
    if (count)
        std::memcpy(side->items, items, count * sizeof(u32));
}

// A side without a quantity list sells or buys one of each item.
void FillSide(TransactQuantitiesSide* side, u32 count, const u32* items, const u8* quantities) {
    side->count = count;
    // The record repeats the count before the quantities, and the two are equal even when the
    // caller gave no quantity list.
    side->quantityCount = count;
    if (count)
        std::memcpy(side->items, items, count * sizeof(u32));
    // With a null list and a count of 3 the quantities are 1, 1, 1.
    for (u32 i = 0; i < count; ++i)
        side->quantities[i] = quantities ? quantities[i] : 1;
}

}  // namespace

void CharMsgSendAttribDecrease(u32 agentId, u32 sequence, u32 attribute) {
    SendWords({CHARMSG_ATTRIB_DECREASE, agentId, sequence, attribute});
}

void CharMsgSendAttribIncrease(u32 agentId, u32 sequence, u32 attribute) {
    SendWords({CHARMSG_ATTRIB_INCREASE, agentId, sequence, attribute});
}

// attribIds and values run in parallel: entry i of one belongs to entry i of the other, and both
// need count entries.
void CharMsgSendAttribSet(u32 agentId, u32 count, const u32* attribIds, const u32* values) {
    AttribSetRecord message{};
    message.msgId = CHARMSG_ATTRIB_SET;
    message.agentId = agentId;
    // Surplus pairs are dropped without a log line: of 20 pairs the first 16 go out. Clamping
    // before the loop also keeps it inside the arrays.
    count = std::min(count, CHARMSG_ATTRIB_SET_MAX);
    message.idCount = count;
    message.valueCount = count;
    for (u32 i = 0; i < count; ++i) {
        message.ids[i] = attribIds[i];
        message.values[i] = values[i];
    }
    // The whole 144 bytes go out whatever the count is. Unused entries are zero, and the counts
    // tell the reader where to stop.
    Send(&message, sizeof(message));
}

void CharMsgSendQuestLogCommand(u32 quest) {
    SendWords({CHARMSG_QUEST_LOG_COMMAND, quest});
}

void CharMsgSendQuestTrackerCommand(u32 quest) {
    SendWords({CHARMSG_QUEST_TRACKER_COMMAND, quest});
}

// A request without arguments is still a one-word record, the id alone, of 4 bytes.
void CharMsgSendQuestClearActive() {
    SendWords({CHARMSG_QUEST_CLEAR_ACTIVE});
}

void CharMsgSendQuestSetActive(u32 quest, u32 noMarker) {
    SendWords({CHARMSG_QUEST_SET_ACTIVE, quest, noMarker});
}

void CharMsgSendAgentAiMode(u32 agentId, u32 mode) {
    SendWords({CHARMSG_AGENT_AI_MODE, agentId, mode});
}

void CharMsgSendAgentTarget(u32 agentId, u32 targetId) {
    SendWords({CHARMSG_AGENT_TARGET, agentId, targetId});
}

void CharMsgSendAgentDropBundle(u32 agentId) {
    SendWords({CHARMSG_AGENT_DROP_BUNDLE, agentId});
}

void CharMsgSendHotKeyRequest(u32 agentId, u32 hotKey) {
    SendWords({CHARMSG_HOT_KEY_REQUEST, agentId, hotKey});
}

// The coordinates go as float bits while the plane stays an integer. CharMsgSendPartyFlag sends
// the same position without an agent.
void CharMsgSendHeroFlag(u32 agentId, float x, float y, u32 plane) {
    SendWords({CHARMSG_HERO_FLAG, agentId, Word(x), Word(y), plane});
}

void CharMsgSendPartyFlag(float x, float y, u32 plane) {
    SendWords({CHARMSG_PARTY_FLAG, Word(x), Word(y), plane});
}

void CharMsgSendHeroSkillUse(u32 agentId, u32 skill, u32 copy, u32 targetId) {
    SendWords({CHARMSG_HERO_SKILL_USE, agentId, skill, copy, targetId});
}

void CharMsgSendHeroSkillCancel(u32 agentId, u32 skill, u32 copy) {
    SendWords({CHARMSG_HERO_SKILL_CANCEL, agentId, skill, copy});
}

void CharMsgSendHeroAdd(u32 hero) {
    SendWords({CHARMSG_HERO_ADD, hero});
}

void CharMsgSendHeroRemove(u32 hero) {
    SendWords({CHARMSG_HERO_REMOVE, hero});
}

void CharMsgSendGameViewByte(u32 value) {
    SendWords({CHARMSG_GAME_VIEW_BYTE, value});
}

void CharMsgSendEffectWindow33(u32 agentId, u32 value) {
    SendWords({CHARMSG_EFFECT_WINDOW_33, agentId, value});
}

void CharMsgSendEffectWindow34(u32 agentId, u32 value) {
    SendWords({CHARMSG_EFFECT_WINDOW_34, agentId, value});
}

void CharMsgSendDropGold(u32 amount) {
    SendWords({CHARMSG_DROP_GOLD, amount});
}

void CharMsgSendDropItem(u32 item) {
    SendWords({CHARMSG_DROP_ITEM, item});
}

void CharMsgSendAnnounce(u32 type, u32 value) {
    SendWords({CHARMSG_ANNOUNCE, type, value});
}

void CharMsgSendSkillMonitor(u32 agentId, u32 value) {
    SendWords({CHARMSG_SKILL_MONITOR, agentId, value});
}

void CharMsgSendWeaponBar(u32 agentId, u32 value1, u32 value2) {
    SendWords({CHARMSG_WEAPON_BAR, agentId, value1, value2});
}

// World actions 0, 2, 3 and 5 share this layout of target and flag under different ids; action 1
// sends the target alone.
void CharMsgSendWorldAction0(u32 targetId, u32 flag) {
    SendWords({CHARMSG_WORLD_ACTION_0, targetId, flag});
}

// Same words in the same order as CharMsgSendSkillUse; only the message id tells them apart.
void CharMsgSendSkillUseType14(u32 skill, u32 copy, u32 targetId, u32 modifier) {
    SendWords({CHARMSG_SKILL_USE_TYPE_14, skill, copy, targetId, modifier});
}

void CharMsgSendCharCommand() {
    SendWords({CHARMSG_CHAR_COMMAND});
}

void CharMsgSendEffectWindow41(u32 value) {
    SendWords({CHARMSG_EFFECT_WINDOW_41, value});
}

void CharMsgSendCompassDraw(u32 value, u32 knotCount, const CharMsgKnot* knots) {
    CompassDrawRecord message{};
    // Too many knots is a caller's error here, not cut down as in CharMsgSendAttribSet, because
    // the loop below writes knotCount entries.
    ASSERTMSG(knotCount <= arrsize(message.knotData), "knotCount <= arrsize(message.knotData)");
    message.msgId = CHARMSG_COMPASS_DRAW;
    message.value = value;
    message.knotCount = knotCount;
    // Each knot packs into one word with y in the upper half: x 5 and y 3 give 0x00030005. The u16
    // cast keeps a negative integer x from spilling set bits into y's half, and widening y to u32
    // before the shift avoids overflowing a signed int.
    for (u32 i = 0; i < knotCount; ++i)
        message.knotData[i] = u32(u16(knots[i].y)) << 16 | u16(knots[i].x);
    Send(&message, sizeof(message));
}

void CharMsgSendGameViewMap(u32 value, u32 flag) {
    SendWords({CHARMSG_GAME_VIEW_MAP, value, flag});
}

void CharMsgSendDropBundle() {
    SendWords({CHARMSG_DROP_BUNDLE});
}

void CharMsgSendGameView47(u32 value) {
    SendWords({CHARMSG_GAME_VIEW_47, value});
}

void CharMsgSendItemCommand(u32 item) {
    SendWords({CHARMSG_ITEM_COMMAND, item});
}

void CharMsgSendItemAgentCommand(u32 agentId, u32 item) {
    SendWords({CHARMSG_ITEM_AGENT_COMMAND, agentId, item});
}

void CharMsgSendWeaponSetSelect(u32 weaponSet) {
    SendWords({CHARMSG_WEAPON_SET_SELECT, weaponSet});
}

void CharMsgSendWorldAction1(u32 targetId) {
    SendWords({CHARMSG_WORLD_ACTION_1, targetId});
}

// The parameters come as selection, value, while the record stores value before selection. Both
// are u32, so the compiler would not notice a swap.
void CharMsgSendGuildServiceRequest(u32 selection, u32 value, u32 count, const u32* items) {
    GuildServiceRecord message{};
    message.msgId = CHARMSG_GUILD_SERVICE_REQUEST;
    message.value = value;
    message.selection = selection;
    message.itemCount = std::min(count, CHARMSG_GUILD_SERVICE_ITEMS_MAX);
    // The loop runs on the clamped count, so at most four items are read, and none when the count
    // is 0.
    for (u32 i = 0; i < message.itemCount; ++i)
        message.items[i] = items[i];
    Send(&message, sizeof(message));
}

void CharMsgSendGuildFactionRequest(u32 value1, u32 value2, u32 value3) {
    SendWords({CHARMSG_GUILD_FACTION_REQUEST, value1, value2, value3});
}

void CharMsgSendGuildRegister(u32 value, const wchar* name, const wchar* tag) {
    GuildRegisterRecord message{};
    message.msgId = CHARMSG_GUILD_REGISTER;
    message.value = value;
    // The limit is in characters. sizeof would give twice as many and let a long name run into the
    // tag.
    StrCopy(message.name, name, arrsize(message.name));
    StrCopy(message.tag, tag, arrsize(message.tag));
    Send(&message, sizeof(message));
}

// The design must hold seven values; the bound in the parameter is not enforced. They are listed
// by hand, so a change of CHARMSG_GUILD_TABARD_VALUES needs a change here too. The id, the value
// and the design make nine words.
void CharMsgSendGuildTabard(u32 value, const u32 design[CHARMSG_GUILD_TABARD_VALUES]) {
    SendWords({CHARMSG_GUILD_TABARD, value, design[0], design[1], design[2], design[3], design[4], design[5],
               design[6]});
}

void CharMsgSendWorldAction2(u32 targetId, u32 flag) {
    SendWords({CHARMSG_WORLD_ACTION_2, targetId, flag});
}

void CharMsgSendDialogChoice(u32 choice) {
    SendWords({CHARMSG_DIALOG_CHOICE, choice});
}

void CharMsgSendSkillPlacing(u32 value) {
    SendWords({CHARMSG_SKILL_PLACING, value});
}

// Position and motion are four floats sent as bits; plane and direction stay integers. With the id
// this is a record of seven words.
void CharMsgSendMoveDirection(float x, float y, u32 plane, float motionX, float motionY, u32 direction) {
    SendWords({CHARMSG_MOVE_DIRECTION, Word(x), Word(y), plane, Word(motionX), Word(motionY), direction});
}

// CharMsgSendPositionReport and CharMsgSendMoveToPointFar send the same layout, so the id alone
// decides what the point means.
void CharMsgSendMoveToPoint(float x, float y, u32 plane) {
    SendWords({CHARMSG_MOVE_TO_POINT, Word(x), Word(y), plane});
}

void CharMsgSendWorldAction3(u32 targetId, u32 flag) {
    SendWords({CHARMSG_WORLD_ACTION_3, targetId, flag});
}

void CharMsgSendFacing(u32 value1, u32 value2) {
    SendWords({CHARMSG_FACING, value1, value2});
}

void CharMsgSendAgentTemplate(u32 agentId, u32 value) {
    SendWords({CHARMSG_AGENT_TEMPLATE, agentId, value});
}

void CharMsgSendGameViewAgent(u32 agentId) {
    SendWords({CHARMSG_GAME_VIEW_AGENT, agentId});
}

void CharMsgSendMapWindow(u32 value) {
    SendWords({CHARMSG_MAP_WINDOW, value});
}

void CharMsgSendGameView68(u32 value) {
    SendWords({CHARMSG_GAME_VIEW_68, value});
}

void CharMsgSendPrefData(u32 bytes, const void* data) {
    PrefDataRecord message{};
    // The bound protects the copy below: more than 256 bytes would write past the end of the
    // record.
    ASSERTMSG(bytes <= sizeof(message.data), "bytes <= sizeof(message.data)");
    message.msgId = CHARMSG_PREF_DATA;
    message.bytes = bytes;
    // data may be null when bytes is 0. All 264 bytes are sent in any case, the unused ones as
    // zeros.
    if (bytes)
        std::memcpy(message.data, data, bytes);
    Send(&message, sizeof(message));
}

void CharMsgSendSkillUse(u32 skill, u32 copy, u32 targetId, u32 modifier) {
    SendWords({CHARMSG_SKILL_USE, skill, copy, targetId, modifier});
}

void CharMsgSendPositionReport(float x, float y, u32 plane) {
    SendWords({CHARMSG_POSITION_REPORT, Word(x), Word(y), plane});
}

void CharMsgSendMoveToPointFar(float x, float y, u32 plane) {
    SendWords({CHARMSG_MOVE_TO_POINT_FAR, Word(x), Word(y), plane});
}

void CharMsgSendGameViewTarget73(u32 targetId) {
    SendWords({CHARMSG_GAME_VIEW_TARGET_73, targetId});
}

// Picks one of two messages for the same deal, depending on whether quantities matter. Each side
// pairs its own count with its own lists, which must hold at least that many entries.
void CharMsgSendVendorTransact(u32 kind, u32 value1, u32 giveCount, const u32* giveItems, const u8* giveQuantities,
                               u32 value2, u32 recvCount, const u32* recvItems, const u8* recvQuantities) {
    // Both checks stand before the branch because neither form of FillSide looks at the count, and
    // each side has only 16 slots.
    ASSERTMSG(giveCount <= CHAR_MAX_TRANSACT_ITEM_COUNT, "giveItemCount <= CHAR_MAX_TRANSACT_ITEM_COUNT");
    ASSERTMSG(recvCount <= CHAR_MAX_TRANSACT_ITEM_COUNT, "recvItemCount <= CHAR_MAX_TRANSACT_ITEM_COUNT");
    // One list is enough to choose the longer message. If only the receiving side has quantities,
    // say 3 and 2, each given item goes out with quantity 1.
    if (giveQuantities || recvQuantities) {
        VendorTransactQuantitiesRecord message{};
        message.msgId = CHARMSG_VENDOR_TRANSACT_QUANTITIES;
        message.kind = kind;
        message.value1 = value1;
        FillSide(&message.give, giveCount, giveItems, giveQuantities);
        message.value2 = value2;
        FillSide(&message.recv, recvCount, recvItems, recvQuantities);
        Send(&message, sizeof(message));
        return;
    }
    VendorTransactRecord message{};
    message.msgId = CHARMSG_VENDOR_TRANSACT;
    message.kind = kind;
    message.value1 = value1;
    FillSide(&message.give, giveCount, giveItems);
    message.value2 = value2;
    FillSide(&message.recv, recvCount, recvItems);
    Send(&message, sizeof(message));
}

void CharMsgSendTradeVendorCommand(u32 value) {
    SendWords({CHARMSG_TRADE_VENDOR_COMMAND, value});
}

void CharMsgSendVendorTrade(u32 kind, u32 flag, u32 value1, u32 giveCount, const u32* giveItems, u32 value2,
                            u32 recvCount, const u32* recvItems) {
    ASSERTMSG(giveCount <= CHAR_MAX_TRANSACT_ITEM_COUNT, "giveItemCount <= CHAR_MAX_TRANSACT_ITEM_COUNT");
    ASSERTMSG(recvCount <= CHAR_MAX_TRANSACT_ITEM_COUNT, "recvItemCount <= CHAR_MAX_TRANSACT_ITEM_COUNT");
    VendorTradeRecord message{};
    message.msgId = CHARMSG_VENDOR_TRADE;
    message.kind = kind;
    // Any nonzero flag is sent as 1, so 8 and 1 produce the same message.
    message.flag = flag ? 1 : 0;
    message.value1 = value1;
    FillSide(&message.give, giveCount, giveItems);
    message.value2 = value2;
    FillSide(&message.recv, recvCount, recvItems);
    Send(&message, sizeof(message));
}

// The record starts zeroed, so characters that the copy does not write go out as zeros.
void CharMsgSendAcctName(u32 kind, const wchar* name) {
    AcctNameRecord message{};
    message.msgId = CHARMSG_ACCT_NAME;
    message.kind = kind;
    StrCopy(message.name, name, arrsize(message.name));
    Send(&message, sizeof(message));
}

void CharMsgSendInventoryCommand(u32 value1, u32 value2, u32 value3) {
    SendWords({CHARMSG_INVENTORY_COMMAND, value1, value2, value3});
}

void CharMsgSendInventoryAgentCommand(u32 agentId, u32 value1, u32 value2, u32 value3) {
    SendWords({CHARMSG_INVENTORY_AGENT_COMMAND, agentId, value1, value2, value3});
}

void CharMsgSendWorldAction5(u32 targetId, u32 flag) {
    SendWords({CHARMSG_WORLD_ACTION_5, targetId, flag});
}

void CharMsgSendGameViewTarget82(u32 targetId, u32 value) {
    SendWords({CHARMSG_GAME_VIEW_TARGET_82, targetId, value});
}

void CharMsgSendDialogCommand(u32 value) {
    SendWords({CHARMSG_DIALOG_COMMAND, value});
}

void CharMsgSendListCommand(u32 value) {
    SendWords({CHARMSG_LIST_COMMAND, value});
}

void CharMsgSendHeroMercenary(u32 hero, u32 value) {
    SendWords({CHARMSG_HERO_MERCENARY, hero, value});
}

void CharMsgSendEquipmentVisibility(u32 value1, u32 value2) {
    SendWords({CHARMSG_EQUIPMENT_VISIBILITY, value1, value2});
}

// Carries the title, while CharMsgSendTitle89 sends its id alone.
void CharMsgSendTitle88(u32 title) {
    SendWords({CHARMSG_TITLE_88, title});
}

void CharMsgSendTitle89() {
    SendWords({CHARMSG_TITLE_89});
}

void CharMsgSendSkillCapture() {
    SendWords({CHARMSG_SKILL_CAPTURE});
}

void CharMsgSendSkillCaptureChoice(u32 skill) {
    SendWords({CHARMSG_SKILL_CAPTURE_CHOICE, skill});
}

// The hot key comes before the skill here but last in CharMsgSendSkillBarMoveToHotKey. All are
// u32, so mind the order when changing a call from one to the other.
void CharMsgSendSkillBarSetHotKey(u32 agentId, u32 hotKey, u32 skill, u32 copy) {
    SendWords({CHARMSG_SKILL_BAR_SET_HOT_KEY, agentId, hotKey, skill, copy});
}

void CharMsgSendSkillBarLoad(u32 agentId, u32 count, const u32* skills) {
    SkillBarLoadRecord message{};
    message.msgId = CHARMSG_SKILL_BAR_LOAD;
    message.agentId = agentId;
    // Skills past the eighth are dropped silently. A shorter list leaves the remaining slots 0,
    // and count tells how many were given.
    message.count = std::min(count, CHARMSG_SKILL_BAR_SKILLS);
    for (u32 i = 0; i < message.count; ++i)
        message.skills[i] = skills[i];
    Send(&message, sizeof(message));
}

// Both places are named by a skill and its copy, not by hot key numbers, and each pair must stay
// together.
void CharMsgSendSkillBarSwapHotKeys(u32 agentId, u32 skill1, u32 copy1, u32 skill2, u32 copy2) {
    SendWords({CHARMSG_SKILL_BAR_SWAP_HOT_KEYS, agentId, skill1, copy1, skill2, copy2});
}

void CharMsgSendSkillBarMoveToHotKey(u32 agentId, u32 skill, u32 copy, u32 hotKey) {
    SendWords({CHARMSG_SKILL_BAR_MOVE_TO_HOT_KEY, agentId, skill, copy, hotKey});
}

void CharMsgSendCharCreateCommand(u32 value1, u32 value2) {
    SendWords({CHARMSG_CHAR_CREATE_COMMAND, value1, value2});
}

void CharMsgSendVote(const wchar* name, u32 vote) {
    VoteRecord message{};
    message.msgId = CHARMSG_VOTE;
    // The limit is the 32 characters of the field; a longer copy would run into the vote stored
    // right behind it.
    StrCopy(message.name, name, arrsize(message.name));
    message.vote = vote;
    Send(&message, sizeof(message));
}

void CharMsgSendSelectReport(u32 agentId1, u32 agentId2) {
    SendWords({CHARMSG_SELECT_REPORT, agentId1, agentId2});
}
