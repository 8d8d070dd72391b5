// Inside the item client: its slot object, the item, bag and inventory
// records, and the operations the handlers and the API share.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ItemName.h"
#include "ItemParts.h"
#include "Ov/Item/ItemCli.h"

namespace ItemClient {

struct CBag;
struct CInventory;

enum : u8 {
    ITEM_FLAG_INTERNAL_ASSIGNED = 0x1,
    ITEM_FLAG_INTERNAL_DETAILS = 0x2,
    ITEM_FLAG_INTERNAL_INVENTORY = 0x4,
};
constexpr u32 ITEM_FORMULA_NONE = 1498;
// The code modifier whose value is the book an item opens.
constexpr u32 ITEM_MODIFIER_BOOK = 647;

struct CItem {
    u32 itemId = 0;
    u32 agentId = 0;
    CBag* formedBag = nullptr;
    CBag* holdingBag = nullptr;
    std::vector<u32> code;  // ended by ITEM_CODE_TERMINATOR once details are known
    std::optional<std::u16string> customizedFor;
    ItemData data{};
    u32 catalogId = 0;
    std::optional<std::u16string> description;
    std::u16string baseName;
    std::u16string nameText;
    std::u16string singularName;
    u8 internalFlags = 0;
    u32 price = 0;
    u16 formula = ITEM_FORMULA_NONE;
    u8 formulaMultiplier = 0;
    u16 quantity = 1;
    u8 equipSetMask = 0;
    u8 profession = ITEM_PROFESSION_NONE;
    u8 slot = 0;

    bool IsAssigned() const { return internalFlags & ITEM_FLAG_INTERNAL_ASSIGNED; }
    bool IsDetailHigh() const { return internalFlags & ITEM_FLAG_INTERNAL_DETAILS; }
    bool IsInInventory() const { return internalFlags & ITEM_FLAG_INTERNAL_INVENTORY; }
    // The first word of the modifier, or null.
    const u32* FindCode(u32 modifier) const;
    u32 CodeValue(u32 modifier, u32 fallback) const;
    u32 CodeHigh(u32 modifier, u32 fallback) const;
};

struct CBag {
    u32 type = 0;
    u32 bagIndex = ITEM_BAG_SLOTS;
    u32 bagId = 0;
    CItem* container = nullptr;
    u32 itemCount = 0;
    CInventory* inventory = nullptr;
    std::vector<CItem*> slots;
    u32 storePos = 0;
};

struct ItemEquipSpec {
    ItemEquipSpecRecord record{};
    u32 valid = 0;
};

struct CInventory {
    u32 inventoryId = 0;
    std::array<CBag*, ITEM_BAG_SLOTS> bag{};
    CBag* bagEquip = nullptr;
    CItem* bundle = nullptr;
    u32 storageBagCount = 0;
    std::array<std::array<CItem*, 2>, ITEM_PLAYER_EQUIP_SETS> equipSets{};
    u32 currentSet = 0;
    std::unique_ptr<ItemEquipSpec> equipSpec;
    u32 notOwn = 0;
    u32 gold = 0;
    u32 storageGold = 0;
};

}  // namespace ItemClient

struct ItemCliContext {
    // The assignment timers of assigned items, keyed by item id.
    ItemAssignments assignments{ItemAssignEnd};
    // The bag store: positions with a stack of free ones.
    std::vector<std::unique_ptr<ItemClient::CBag>> bagArray;
    std::vector<u32> bagFree;
    ItemBookText books;
    ItemClient::CFileTable files{ItemCliFileTableOnDownloaded};
    std::vector<std::unique_ptr<ItemClient::CItem>> itemArray;  // by item id; null: no such item
    std::unordered_map<u32, std::unique_ptr<ItemClient::CInventory>> inventoryTable;
    ItemClient::CInventory* ownInventory = nullptr;
    ItemMarkets markets;
    ItemName nameBuilder;
    // Counts the clears: the item agents that outlive one (a client that
    // starts over on leaving) end without their items.
    u32 generation = 0;
};

// The thread's context (created on first use).
ItemCliContext* ItemCliGetContext();
// The item agents' kind registers with the agent simulation (at the
// context's creation).
void ItemCliAgentRegister();
void ItemCliContextClear(ItemCliContext* context);

// --- item records ---
ItemClient::CItem* ItemFind(u32 itemId);
// An item by an id that a message names: null when the id is out of range or unknown.
ItemClient::CItem* ItemFindNamed(u32 itemId);
// General data: the inputs of the general-data messages; the wire file id
// carries the tracking request in bit 31. Returns whether the item existed.
struct ItemGeneralData {
    u32 itemId;
    u32 wireFileId;
    u32 type;
    u32 dyeVariant;
    u32 dyeColor;
    u32 formulaField;
    u32 formulaMultiplier;
    u32 flags;
    u32 unitValue;
};
bool ItemApplyGeneral(const ItemGeneralData& general);
// Details: the code words without the terminator (none may be one).
void ItemApplyDetails(ItemClient::CItem* item, u32 catalogId, u32 quantity, const wchar* baseName, u32 count,
                      const u32* code);
void ItemRebuildTexts(ItemClient::CItem* item);
void ItemSetQuantity(ItemClient::CItem* item, u32 quantity);
void ItemSetPrice(ItemClient::CItem* item, u32 price);
void ItemSetCustomizedFor(ItemClient::CItem* item, const wchar* text);
void ItemRefresh(ItemClient::CItem* item);
void ItemDestroy(ItemClient::CItem* item);

// --- inventories, bags and equip sets ---
ItemClient::CInventory* ItemInventoryFind(u32 inventoryId);
ItemClient::CBag* ItemBagFind(u32 bagId);
bool ItemInventoryCreate(u32 inventoryId, u32 flag);
void ItemInventoryDestroy(ItemClient::CInventory* inventory);
void ItemInventoryAddGold(ItemClient::CInventory* inventory, u32 delta);
void ItemInventoryAddStorageGold(ItemClient::CInventory* inventory, u32 delta);
struct ItemBagCreate {
    u32 inventoryId;
    u32 type;
    u32 bagIndex;
    u32 bagId;
    u32 slotCount;
    u32 containerItemId;
};
void ItemBagCreateIn(ItemClient::CInventory* inventory, const ItemBagCreate& create);
void ItemBagEquip(ItemClient::CInventory* inventory, ItemClient::CItem* container, u32 bagIndex, u32 bagId,
                  u32 slotCount);
void ItemBagUnequip(ItemClient::CInventory* inventory, ItemClient::CItem* bagItem, ItemClient::CBag* target,
                    u32 slot);
void ItemBagRemove(ItemClient::CInventory* inventory, ItemClient::CBag* bag);
void ItemBagCompact(ItemClient::CInventory* inventory, ItemClient::CBag* bag);
void ItemBagResize(ItemClient::CInventory* inventory, ItemClient::CBag* bag, u32 count);
void ItemBagsSwap(ItemClient::CInventory* inventory, u32 slot1, u32 slot2);
void ItemPlace(ItemClient::CInventory* inventory, ItemClient::CItem* item, ItemClient::CBag* bag, u32 slot);
void ItemTakeOut(ItemClient::CInventory* inventory, ItemClient::CItem* item, ItemClient::CBag* bag, u32 slot);
void ItemMove(ItemClient::CInventory* inventory, ItemClient::CItem* item, ItemClient::CBag* bag, u32 slot);
void ItemRemoveFromInventory(ItemClient::CInventory* inventory, ItemClient::CItem* item);
void ItemSwap(ItemClient::CInventory* inventory, ItemClient::CItem* item1, ItemClient::CItem* item2);
void ItemSetBundle(ItemClient::CInventory* inventory, ItemClient::CItem* item);
void ItemEquipSetSelect(ItemClient::CInventory* inventory, u32 set);
void ItemEquipSetWrite(ItemClient::CInventory* inventory, u32 set, ItemClient::CItem* main, ItemClient::CItem* off);
void ItemLeaveEquipSets(ItemClient::CInventory* inventory, ItemClient::CItem* item);
u32 ItemShownFlag(const ItemClient::CInventory* inventory, const ItemClient::CItem* item);
// The bag an item lives in, for its inventory: its holding bag, else the bag
// it forms.
ItemClient::CInventory* ItemGetInventory(const ItemClient::CItem* item);
// Queries.
u32 ItemFirstFreeCarriedBag(const ItemClient::CInventory* inventory);
ItemClient::CBag* ItemBagAtSlot(const ItemClient::CInventory* inventory, u32 bagSlot);
u32 ItemCollectBagType(const ItemClient::CInventory* inventory, u32 bagType, u32 room, u32* itemIds);
ItemClient::CItem* ItemFindNextByCatalog(const ItemClient::CInventory* inventory, u32 bagType, u32 catalogId,
                                         const ItemClient::CItem* prev);

// A broadcast of u32 words.
void ItemBroadcast(u32 msgId, std::initializer_list<u32> words);
