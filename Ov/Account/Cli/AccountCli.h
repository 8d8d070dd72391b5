// The account client: the account-wide state that the game server sends
// while a character plays (feature counters, promotions, unlocks), the
// player's skill and equipment templates, and their template codes.
#pragma once

#include <vector>

#include "Base/Rtl/RtlTypes.h"

enum : u32 {
    // Server to client: ids 15 to 29.
    ACCOUNTCLI_MSG_RECV_FIRST = 15,
    ACCOUNTCLI_MSG_RECV_LAST = 29,
    ACCOUNTCLI_MSG_RECV_COUNT = 15,
};
enum : u32 {
    ACCOUNTCLI_S2C_FEATURE = 15,
    ACCOUNTCLI_S2C_HERO_REMOVE = 16,
    ACCOUNTCLI_S2C_PVP_UNLOCK_REMOVE = 17,
    ACCOUNTCLI_S2C_SKILL_UNLOCK_REMOVE = 18,
    ACCOUNTCLI_S2C_PROMOTION_END = 19,
    ACCOUNTCLI_S2C_PROMOTION_START = 20,
    ACCOUNTCLI_S2C_PROMOTION_UPDATE = 21,
    ACCOUNTCLI_S2C_TEXT = 22,
    ACCOUNTCLI_S2C_HERO_UNLOCK = 23,
    ACCOUNTCLI_S2C_HERO_BITS = 24,
    ACCOUNTCLI_S2C_PVP_UNLOCK = 25,
    ACCOUNTCLI_S2C_PVP_UNLOCK_PENDING = 26,
    ACCOUNTCLI_S2C_PVP_UNLOCK_COMMIT = 27,
    ACCOUNTCLI_S2C_SKILL_UNLOCK = 28,
    ACCOUNTCLI_S2C_SKILL_BITS = 29,
};

// UI messages broadcast by the account client.
enum : u32 {
    UI_MSG_ACCOUNT_FEATURE = 0x10000001,            // {feature id, count, used}
    UI_MSG_TEMPLATE_ADDED = 0x10000002,             // template id (the message word)
    UI_MSG_TEMPLATE_REMOVED = 0x10000003,           // template id
    UI_MSG_TEMPLATE_LOADED = 0x10000004,            // type
    UI_MSG_TEMPLATE_CHANGED = 0x10000005,           // template id
    UI_MSG_HERO_UNLOCK_REMOVED = 0x100000A7,        // {hero}
    UI_MSG_PVP_UNLOCK_REMOVED = 0x100000A8,         // {unlock index}
    UI_MSG_SKILL_UNLOCK_REMOVED = 0x100000A9,       // {skill}
    UI_MSG_HERO_UNLOCKED = 0x100000BE,              // {hero, b, c, d}
    UI_MSG_HERO_UNLOCKS = 0x100000BF,               // none
    UI_MSG_PVP_UNLOCKED = 0x100000C0,               // AccountCliPvpUnlocked
    UI_MSG_SKILL_UNLOCKED = 0x100000C3,             // {skill}
    UI_MSG_SKILL_UNLOCKS = 0x100000C4,              // none
    UI_MSG_ACCOUNT_TEXT = 0x100000C6,               // the wide text
    UI_MSG_PVP_UNLOCKS_COMMITTED = 0x100000FC,      // none
    UI_MSG_PROMOTION_ENDED = 0x10000149,            // {promotion id}
    UI_MSG_PROMOTION_STARTED = 0x1000014A,          // {id, seconds shown, seconds remaining, end}
    UI_MSG_PROMOTION_WARNING = 0x1000014B,          // {id, seconds left, 0}
};

// The payload of UI_MSG_PVP_UNLOCKED.
struct AccountCliPvpUnlocked {
    u32 unlockIndex;
    const wchar* text;  // the description; valid during the broadcast
    u32 value;          // the description's second result
    u32 recordWord;     // the first word of the unlock's constant record
};

// The module's start-up step: registers its messages on the game-server
// channel and its context on the property slot.
void AccountCliMsgStaticInit();

//============================================================================
// Features and promotions
//============================================================================
constexpr u32 ACCOUNT_PROMOTION_WARNINGS = 6;
// Clears the features, the promotions and the pending PvP unlocks.
void AccountCliReset();
// The first promotion's id, ACCOUNT_PROMOTIONS when none runs.
u32 AccountCliGetPromotion();
// How many uses of an account feature the account has left.
u32 AccountCliFeatureGetRemaining(u32 feature);
u32 AccountCliFeatureGetCount(u32 feature);

//============================================================================
// Unlocks
//============================================================================
bool AccountCliUnlockIsComplete();
// Bit sets over unlock indices and skill ids: bit n in word n / 32, with
// their word counts.
const u32* AccountCliGetPvpUnlockBits(u32* words);
const u32* AccountCliGetSkillUnlockBits(u32* words);
// The item client's description of a PvP unlock with the account's values,
// or the unlock's default values when the account does not hold it.
u32 AccountCliPvpUnlockDescribe(u32 unlockIndex, u32 flags, const wchar** text, u32* value);

//============================================================================
// Template codes
//============================================================================
// A skill template: professions, attribute ranks and an eight-skill bar.
struct AccountTemplateDataSkill {
    u32 profPrimary;    // 1 to 10
    u32 profSecondary;  // 0 to 10
    u32 attribCount;    // 0 to 11
    u32 attrib[12];
    u32 attribValue[12];
    u32 skill[8];  // 0 for an empty slot
};
static_assert(sizeof(AccountTemplateDataSkill) == 35 * 4);
// An equipment template: PvP items with their upgrades and dye.
struct AccountTemplateItem {
    u32 slot;
    u32 pvpItemIndex;
    u32 modifierCount;
    u32 modifier[3];
    u32 color;
};
struct AccountTemplateDataEquip {
    u32 count;  // 0 to 7
    AccountTemplateItem item[7];
};
static_assert(sizeof(AccountTemplateDataEquip) == 50 * 4);

enum : u32 {
    ACCOUNT_TEMPLATE_CODE_SKILL = 0,
    ACCOUNT_TEMPLATE_CODE_EQUIP = 1,
    ACCOUNT_TEMPLATE_CODE_INVALID = 2,
};
// The error codes of the decoders and the template store.
enum : u32 {
    ACCOUNT_TEMPLATE_ERROR_DATA = 0,  // not a valid template
    ACCOUNT_TEMPLATE_ERROR_NAME = 1,  // empty after cleaning
    ACCOUNT_TEMPLATE_ERROR_FILE = 2,  // cannot be read, written or deleted
    ACCOUNT_TEMPLATE_ERROR_NONE = 3,
};

// The code text, with its terminating zero, replaces code's contents.
void AccountTemplateSkillToCode(const AccountTemplateDataSkill& data, std::vector<wchar>* code);
void AccountTemplateEquipToCode(const AccountTemplateDataEquip& data, std::vector<wchar>* code);
// error may be null.
bool AccountTemplateSkillFromCode(const wchar* code, AccountTemplateDataSkill* data, u32* error);
bool AccountTemplateEquipFromCode(const wchar* code, AccountTemplateDataEquip* data, u32* error);
u32 AccountTemplateGetCodeType(const wchar* code);
bool AccountTemplateSkillUsesSecondary(const AccountTemplateDataSkill& data);
void AccountTemplateSkillPruneSecondary(AccountTemplateDataSkill* data);

//============================================================================
// Template store
//============================================================================
enum : u32 {
    ACCOUNT_TEMPLATE_TYPE_SKILL = 0,
    ACCOUNT_TEMPLATE_TYPE_EQUIP = 1,
    ACCOUNT_TEMPLATE_TYPES = 2,
};
enum : u32 {
    ACCOUNT_TEMPLATE_STORE_LOCAL = 0,
    ACCOUNT_TEMPLATE_STORES = 1,
};
constexpr u32 ACCOUNT_TEMPLATE_PATH_CHARS = 260;

void AccountCliTemplateLoad(u32 type);
bool AccountCliTemplateIsReady(u32 type);
void AccountCliTemplateUnload(u32 type);
bool AccountCliTemplateDirEnum(u32 type, const wchar* filterPath, u32* dirId);
bool AccountCliTemplateEnumInDir(u32 type, const wchar* filterPath, u32* templateId);
const wchar* AccountCliTemplateDirGetName(u32 dirId);
const wchar* AccountCliTemplateGetName(u32 templateId);
u32 AccountCliTemplateGetStore(u32 templateId);
u32 AccountCliTemplateGetType(u32 templateId);
void AccountCliTemplateGetFolder(u32 type, u32 dstChars, wchar* dst);
// error may be null in all of these.
bool AccountCliTemplateGetSkill(u32 templateId, AccountTemplateDataSkill* data, u32* error);
bool AccountCliTemplateGetEquip(u32 templateId, AccountTemplateDataEquip* data, u32* error);
bool AccountCliTemplateSaveSkill(u32 store, const wchar* name, const AccountTemplateDataSkill& data, u32* error);
bool AccountCliTemplateSaveEquip(u32 store, const wchar* name, const AccountTemplateDataEquip& data, u32* error);
void AccountCliTemplateRename(u32 templateId, const wchar* newName, u32* error);
bool AccountCliTemplateDelete(u32 templateId, u32* error);
