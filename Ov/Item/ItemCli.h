// The item client: the items the game server described, the inventories with
// their bags, gold and equip sets, the queries the UI and the views make of
// them, and the requests that act on items.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"

// An item's data, read in place: its layout is an interface.
struct ItemData {
    u32 fileId;
    u8 type;
    u8 dyeVariant;
    u16 dyeColor;
    u32 unitValue;
    u32 flags;  // ITEM_DATA_FLAG_*
};
enum : u32 {
    ITEM_DATA_FLAG_COMPOSITE = 0x4,
    ITEM_DATA_FLAG_ALT_CATALOG = 0x40,
    ITEM_DATA_FLAG_NOT_CUSTOMIZABLE = 0x80,
    ITEM_DATA_FLAG_PICK_UP = 0x2000,       // cleared when the item is picked up
    ITEM_DATA_FLAG_TWO_HANDED = 0x200000,  // the off hand stays empty
    ITEM_DATA_FLAG_PVP = 0x10000000,
    ITEM_DATA_FLAG_DYE_SECOND = 0x20000000,
    ITEM_DATA_FLAG_LAST_LINE = 0x40000000,
};

// Item code words: bits 20 to 29 the modifier, bits 0 to 17 its value (bits
// 8 to 17 its high part); the terminator ends an item's words.
constexpr u32 ITEM_CODE_TERMINATOR = 0xC0000000;
constexpr u32 ItemCodeModifier(u32 word) { return (word >> 20) & 0x3FF; }
constexpr u32 ItemCodeValue(u32 word) { return word & 0x3FFFF; }
constexpr u32 ItemCodeHigh(u32 word) { return (word >> 8) & 0x3FF; }
constexpr u32 ItemCodeMake(u32 modifier, u32 value) { return (modifier & 0x3FF) << 20 | (value & 0x3FFFF); }

// Item types the client tells apart.
constexpr u32 ITEM_TYPE_BAG = 3;
constexpr u32 ITEM_TYPE_BUNDLE = 6;
constexpr u32 ITEM_TYPE_COMPONENT = 8;
constexpr u32 ITEM_TYPE_BOOK = 43;
constexpr u32 ITEM_TYPES = 46;

// Bags: bag slots 0 to 4 carried, 5 and 6 auxiliary, 7 to 20 storage; 21 none
// (or the equipment bag). Equip slots 0 to 8 (0 main hand, 1 off hand), 9 none.
constexpr u32 ITEM_BAG_SLOT_BASIC_FIRST = 0;
constexpr u32 ITEM_BAG_SLOT_BASIC_LAST = 4;
constexpr u32 ITEM_BAG_SLOT_AUX_5 = 5;
constexpr u32 ITEM_BAG_SLOT_AUX_6 = 6;
constexpr u32 ITEM_BAG_SLOT_STORAGE_FIRST = 7;
constexpr u32 ITEM_BAG_SLOT_STORAGE_LAST = 20;
constexpr u32 ITEM_BAG_SLOTS = 21;
constexpr u32 ITEM_EQUIP_SLOTS = 9;
constexpr u32 ITEM_EQUIP_SLOT_NONE = 9;
constexpr u32 ITEM_PLAYER_EQUIP_SETS = 4;
constexpr u32 ITEM_EQUIP_SET_MASK = 0xF;
constexpr u32 ITEM_UPGRADE_SLOTS = 3;
constexpr u32 ITEM_DYE_MIX_MAX = 4;
constexpr u32 ITEM_EQUIP_SPEC_ENTRIES = 7;
constexpr u32 ITEM_PROFESSION_NONE = 11;
constexpr u32 ITEM_ITEM_ID_LIMIT = 65536;  // ids from the server at or above it are dropped
// Bag types.
constexpr u32 ITEM_BAG_TYPE_CARRIED = 1;
constexpr u32 ITEM_BAG_TYPE_EQUIPMENT = 2;
constexpr u32 ITEM_BAG_TYPE_AUX_6 = 3;
constexpr u32 ITEM_BAG_TYPE_STORAGE = 4;
constexpr u32 ITEM_BAG_TYPE_AUX_5 = 5;

// The UI messages of the item client; every payload word is a u32.
enum : u32 {
    ITEM_UI_BAG_ADDED = 0x100000E3,         // inventory, bag index, container item
    ITEM_UI_BAG_COMPACTED = 0x100000E4,     // inventory, bag index
    ITEM_UI_BAGS_SWAPPED = 0x100000E5,      // inventory, bag slot 1, bag slot 2
    ITEM_UI_BAG_REMOVED = 0x100000E6,       // inventory, bag index
    ITEM_UI_BAG_RESIZED = 0x100000E7,       // inventory, bag index, slot count
    ITEM_UI_EQUIP_SET_SELECTED = 0x100000E9,  // inventory, set
    ITEM_UI_SIGNAL_EA = 0x100000EA,         // 0, value
    ITEM_UI_EQUIP_SET_WRITTEN = 0x100000EB,   // inventory, set
    ITEM_UI_GOLD = 0x100000EC,              // inventory, gold
    ITEM_UI_STORAGE_GOLD = 0x100000ED,      // inventory, storage gold
    ITEM_UI_ITEM_ADDED = 0x100000EE,        // inventory, item, bag index, slot
    ITEM_UI_ITEM_EQUIPPED = 0x100000EF,     // inventory, item, equip slot, shown
    ITEM_UI_EQUIP_SET_MASK = 0x100000F0,    // inventory, item, equip set mask
    ITEM_UI_ITEM_REMOVED = 0x100000F1,      // inventory, item, bag index, slot
    ITEM_UI_ITEM_UNEQUIPPED = 0x100000F2,   // inventory, item, equip slot
    ITEM_UI_SIGNAL_F3 = 0x100000F3,         // value
    ITEM_UI_SIGNAL_F4 = 0x100000F4,         // a, b
    ITEM_UI_MARKET_CHANGED = 0x100000F5,    // {market index}
    ITEM_UI_SLOT_REPLACED = 0x100000F7,     // item (ItemUiItemMsg)
    ITEM_UI_SLOT_EQUIPPED = 0x100000F8,     // the new item of a replacement
    ITEM_UI_SLOT_REMOVED = 0x100000F9,      // the old item of a replacement
    ITEM_UI_EQUIP_SPEC = 0x100000FA,        // inventory
    ITEM_UI_ITEM_SAME = 0x100000FB,         // item
    ITEM_UI_KIT_USE = 0x100000FD,           // a, b, three words
    ITEM_UI_SIGNAL_FE = 0x100000FE,
    ITEM_UI_SIGNAL_FF = 0x100000FF,
    ITEM_UI_SIGNAL_100 = 0x10000100,
    ITEM_UI_SIGNAL_101 = 0x10000101,        // value
    ITEM_UI_SIGNAL_103 = 0x10000103,        // a, b, c
    ITEM_UI_ITEM_CHANGED = 0x10000106,      // item
    ITEM_UI_FILES_ARRIVED = 0x10000107,     // item: the files it waited for are here
    ITEM_UI_SIGNAL_108 = 0x10000108,        // a, b, three words
    ITEM_UI_SIGNAL_109 = 0x10000109,        // a, b
    ITEM_UI_SIGNAL_10A = 0x1000010A,
    ITEM_UI_SIGNAL_10B = 0x1000010B,
    ITEM_UI_SIGNAL_10C = 0x1000010C,        // value
};
struct ItemUiItemMsg {
    u32 item;
};

// The PvP equipment record of an inventory, as ItemCliGetEquipSpec
// copies it out.
struct ItemEquipSpecEntry {
    u32 equipSlot;
    u32 pvpItemIndex;
    u32 unlockCount;
    u32 unlockIds[ITEM_UPGRADE_SLOTS];
    u32 color;
};
struct ItemEquipSpecRecord {
    u32 count;
    ItemEquipSpecEntry entries[ITEM_EQUIP_SPEC_ENTRIES];
};
// A book's four texts of one column.
struct ItemBookTexts {
    const wchar* text[4];  // null: none
};

// --- control ---
// The composite models' list of the missing component files of composite
// items, which the item client asks for when such an item is placed in a
// bag; handed over when the composites start (null: none are asked for).
using ItemCompositeManifestQuery = void (*)(u32 count, const u32* compositeIds, TGrowArray<u32>* fileIds);
void ItemCliSetCompositeManifestQuery(ItemCompositeManifestQuery query);
// Registers the client's slot procedures; part of the start-up step.
void ItemCliRegister();
// Forgets the items of the map and the player's inventory (leaving a map).
void ItemCliReset();
// The game server's number: the item files that it names are tracked from now.
void ItemCliEnableFileTracking(u32 serverNumber);
// The composites that hold an item copy its data again when it changes: the
// composite module hands its procedure over at its start (null: none).
using ItemCliRefreshProc = void (*)(u32 itemId);
void ItemCliSetCompositeRefresh(ItemCliRefreshProc refresh);

// --- item queries ---
// Queries meet ids that come from the server: an unknown id, or an item whose
// details have not arrived where they are needed, answers null, 0 or the
// stated default with a throttled log line.
bool ItemCliValidate(u32 itemId);
const ItemData* ItemCliGetData(u32 itemId);
u32 ItemCliGetQuantity(u32 itemId);
u32 ItemCliGetKindCode(u32 itemId);             // the crafting formula; 1498 none
u32 ItemCliGetFormulaMultiplier(u32 itemId);
u32 ItemCliGetEquipSetMask(u32 itemId);
u32 ItemCliGetSlot(u32 itemId);
bool ItemCliIsInInventory(u32 itemId);
u32 ItemCliGetBagIndex(u32 itemId);             // 21 when in no bag
// The equip slot (< 9) an item is worn in; ITEM_EQUIP_SLOT_NONE for one that
// is not worn or not known.
u32 ItemCliGetEquipSlot(u32 itemId);
void ItemCliGetContainerBag(u32 itemId, u32* bagIndex, u32* itemCount);
u32 ItemCliGetInventoryOwner(u32 itemId);
bool ItemCliIsCustomizable(u32 itemId);
bool ItemCliIsCustomized(u32 itemId);
bool ItemCliIsEquippable(u32 itemId);
u32 ItemCliGetEquipMask(u32 itemId);
u32 ItemCliTypeGetEquipSlot(u32 type);
u32 ItemCliGetProfession(u32 itemId);
u32 ItemCliGetCatalogId(u32 itemId, u32* catalogId);
u32 ItemCliGetAltCatalogId(u32 itemId, u32* catalogId);
u32 ItemCliGetBook(u32 itemId);
u32 ItemCliGetBookPageMask(u32 itemId);
u32 ItemCliGetBookText(u32 itemId, u32 column, ItemBookTexts* texts);
u32 ItemCliGetComponentTargetType(u32 itemId);
u32 ItemCliGetWeaponVariant(u32 itemId);
u32 ItemCliGetDyeColor(u32 itemId, u32* components);
u32 ItemCliGetElement(u32 itemId);
u32 ItemCliGetBundleVariant(u32 itemId);
u32 ItemCliGetUnlockValue(u32 itemId);
u32 ItemCliGetUseKind(u32 itemId);
u32 ItemCliGetPvpItemIndex(u32 itemId);
u32 ItemCliCanUpgrade(u32 baseItemId, u32 componentItemId);
u32 ItemCliAgentGetItem(u32 agentId);

// --- item texts: coded strings, valid until the next text call ---
void ItemCliGetName(u32 itemId, u32 flags, u32 quantity, u32 value, const wchar** text, const wchar** description);
void ItemCliGetNameSimple(u32 itemId, u32 flags, u32 quantity, const wchar** text, const wchar** description);
const wchar* ItemCliGetDescription(u32 itemId, u32 flags, u32 quantity);
const wchar* ItemCliGetInfoText(u32 itemId, u32 flags, u32 value);
const wchar* ItemCliGetElementName(u32 element);
const wchar* ItemCliFormatGold(u32 amount, u32 longForm);
void ItemCliGetPvpItemName(u32 pvpItemIndex, u32 flags, const wchar** text, const wchar** description);
void ItemCliGetPvpUnlockName(u32 unlockIndex, u32 flags, u32 codeCount, const u32* code, const wchar** text,
                             const wchar** description);
u32 ItemCliGetPvpItemAttribute(u32 pvpItemIndex, u32* attribute, u32* value);
// The description of a PvP unlock (index < 390) read with the given modifier
// values: the text (valid until the next call on the thread) and the value
// it shows. Fatal for an index of 390 or more.
u32 ItemCliPvpUnlockDescribe(u32 unlockIndex, u32 flags, u32 valueCount, const u32* values, const wchar** text,
                             u32* value);

// --- inventory queries ---
bool ItemCliHasOwnInventory();
// The own inventory's id; 0 while there is none.
u32 ItemCliGetInventoryAgent();
u32 ItemCliGetGold();
u32 ItemCliGetStorageGold();
u32 ItemCliGetStorageBagCount();
u32 ItemCliGetEquipSet();
void ItemCliGetEquipSetItems(u32 set, u32 pair[2]);
bool ItemCliIsBagCarried(u32 bagIndex);
u32 ItemCliGetBagId(i32 bagSlot);
u32 ItemCliGetBagItem(u32 bagSlot);
void ItemCliGetBagInfo(u32 bagSlot, TGrowArray<u32>* itemIds);
u32 ItemCliGetBagItemCount(u32 bagSlot);
u32 ItemCliGetBagSlotCount(u32 bagSlot);
u32 ItemCliFindCarriedItem(u32 catalogId, u32 prevItemId);
// The item in an equipment slot (< 9) of an inventory, or 0; shown (may be
// null) takes whether the hand draws it.
u32 ItemCliGetEquipped(u32 inventoryId, u32 slot, u32* shown);
void ItemCliCollectItems(u32 inventoryId, u32 room, u32* itemIds, u32* count);
u32 ItemCliGetEquipSpec(u32 inventoryId, ItemEquipSpecRecord* spec);
bool ItemCliHasEquipSpec(u32 inventoryId);

// --- requests to the game server: each checks its arguments and sends one
// message; nothing changes here until the server answers ---
void ItemCliRequestBook(u32 itemId);
void ItemCliRequestBookInsert(u32 bookItemId, u32 pageItemId, u32 page);
void ItemCliRequestBookExtract(u32 bookItemId, u32 page, i32 bagSlot, i32 slot);
void ItemCliRequestDestroy(u32 itemId);
void ItemCliRequestDye(u32 itemId, u32 count, const u32* dyeItemIds);
void ItemCliRequestEquipBag(u32 bagItemId, u32 bagSlot);
void ItemCliRequestApply(u32 srcItemId, u32 dstItemId);
void ItemCliRequestUseTome(u32 itemId, u32 value);
void ItemCliRequestOffer(u32 itemId);
u32 ItemCliRequestMove(u32 itemId, i32 bagSlot, u32 slot);
void ItemCliRequestAuxBag(u32 bagSlot);
void ItemCliRequestBagSlot(i32 bagSlot, i32 value);
u32 ItemCliRequestMoveQuantity(u32 itemId, u32 quantity, i32 bagSlot, u32 slot);
void ItemCliRequestTransfer(u32 targetInventoryId, u32 sourceItemId, u32 targetItemId);
void ItemCliSendSignal78();
void ItemCliSendSignal79();
void ItemCliSendSignal7A();
void ItemCliSendChoice(u32 choice);
void ItemCliRequestStorageGold(u32 gold, u32 storageGold);
void ItemCliRequestUnequipBag(u32 bagItemId, u32 bagSlot, u32 slot);
void ItemCliRequestUse(u32 itemId);
void ItemCliRequestUpgrade(u32 value, u32 upgradeItemId);
void ItemCliRequestInventoryItem(u32 targetInventoryId, u32 targetItemId);
void ItemCliSendSignal81();
void ItemCliSendSignal82();
// Dyes an equip slot (< 9) with a colour (< 14); the server answers with
// item messages (ITEM_UI_SLOT_REPLACED to ITEM_UI_SLOT_REMOVED, then the
// item's data).
void ItemCliRequestEquipColor(u32 equipSlot, u32 color);
void ItemCliRequestEquipSpec(u32 inventoryId);
void ItemCliRequestPvpItem(u32 inventoryId, u32 pvpItemIndex, u32 unlockCount, const u32* unlockIds, u32 color,
                           u32 equipSlot, u32 value);
