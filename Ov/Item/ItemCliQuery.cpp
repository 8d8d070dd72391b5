// What the UI, the views and the other clients ask of items and inventories.
// Ids come from the server through them: an unknown item, or one whose
// details are needed and missing, answers the default with a throttled line.
#include "ItemContext.h"

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Ov/Const/Const.h"

using namespace ItemClient;

namespace {

// Answers questions about items and inventories by id, reading the one shared context. A query
// first turns its id into a record: Known needs the record to exist, Detailed also needs its
// details, Own and OwnBag start from the own inventory. These helpers log a failure and hand back
// null, which the query turns into its default. A few queries, for which absence is a normal
// answer, look the record up directly and stay silent. The last function is the exception among
// the readers: it switches file tracking on.
constexpr u32 MODIFIER_WEAPON_VARIANT = 587;
constexpr u32 MODIFIER_DYE = 590;
constexpr u32 MODIFIER_ELEMENT = 592;
constexpr u32 MODIFIER_BUNDLE = 598;
constexpr u32 MODIFIER_COMPONENT = 603;
constexpr u32 MODIFIER_USE_KIND = 606;
constexpr u32 MODIFIER_UNLOCK = 614;
constexpr u32 MODIFIER_PVP_ITEM = 630;
constexpr u32 MODIFIER_BOOK_PAGES = 648;
// These defaults answer both for an item that lacks the modifier and for one that could not be
// looked up, so a caller cannot tell the two apart.
constexpr u32 DEFAULT_WEAPON_VARIANT = 14;
constexpr u32 DEFAULT_DYE = 14;
constexpr u32 DEFAULT_COMPONENT_TYPE = 46;
constexpr u32 DEFAULT_USE_KIND = 10;

const CItem* Known(u32 itemId, const char* query) {
    const CItem* item = ItemFind(itemId);
    if (!item)
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "ItemCli: %s of unknown item %u", query, itemId);
    return item;
}

// An unknown item is logged once, by Known; the second message is for a record that exists but has
// had general data only, or has lost its details to newer general data.
const CItem* Detailed(u32 itemId, const char* query) {
    const CItem* item = Known(itemId, query);
    if (item && !item->IsDetailHigh()) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "ItemCli: %s of item %u without its details", query, itemId);
        return nullptr;
    }
    return item;
}

const CInventory* Own(const char* query) {
    const CInventory* inventory = ItemCliGetContext()->ownInventory;
    if (!inventory)
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "ItemCli: %s without an own inventory", query);
    return inventory;
}

// Null has two meanings here: no own inventory, which is logged, or an empty bag slot, which is
// ordinary and is not.
const CBag* OwnBag(u32 bagSlot, const char* query) {
    const CInventory* inventory = Own(query);
    if (!inventory)
        return nullptr;
    ASSERTMSG(bagSlot < ITEM_BAG_SLOTS, "bagSlot < ITEM_BAG_SLOTS");
    return inventory->bag[bagSlot];
}

}  // namespace

// Silent on purpose of use: asking whether an id is known must not log when the answer is no.
bool ItemCliValidate(u32 itemId) {
    return ItemFind(itemId) != nullptr;
}

// The pointer leads into the record itself. It dies with the item, and new general data for the
// same id changes what it shows.
const ItemData* ItemCliGetData(u32 itemId) {
    const CItem* item = Known(itemId, "the data");
    return item ? &item->data : nullptr;
}

// Until the details arrive this is the 1 that the general data sets, not the real stack size.
u32 ItemCliGetQuantity(u32 itemId) {
    const CItem* item = Known(itemId, "the quantity");
    return item ? item->quantity : 0;
}

u32 ItemCliGetKindCode(u32 itemId) {
    const CItem* item = Known(itemId, "the formula");
    return item ? item->formula : ITEM_FORMULA_NONE;
}

// Without a formula the multiplier has no meaning, so 0 is returned whatever the field holds.
u32 ItemCliGetFormulaMultiplier(u32 itemId) {
    const CItem* item = Known(itemId, "the formula multiplier");
    return item && item->formula != ITEM_FORMULA_NONE ? item->formulaMultiplier : 0;
}

u32 ItemCliGetEquipSetMask(u32 itemId) {
    const CItem* item = Known(itemId, "the equip set mask");
    return item ? item->equipSetMask : 0;
}

// 0 is both the first slot and the answer for an item in no bag; ItemCliGetBagIndex tells them
// apart.
u32 ItemCliGetSlot(u32 itemId) {
    const CItem* item = Known(itemId, "the slot");
    return item ? item->slot : 0;
}

bool ItemCliIsInInventory(u32 itemId) {
    const CItem* item = Known(itemId, "the inventory bit");
    return item && item->IsInInventory();
}

// ITEM_BAG_SLOTS stands for no bag. A worn item gets the same answer, since the equipment bag has
// that value as its index; ItemCliGetEquipSlot finds those.
u32 ItemCliGetBagIndex(u32 itemId) {
    const CItem* item = Known(itemId, "the bag index");
    return item && item->holdingBag ? item->holdingBag->bagIndex : ITEM_BAG_SLOTS;
}

// In the equipment bag the slot number is the equip slot, so no table is needed.
u32 ItemCliGetEquipSlot(u32 itemId) {
    const CItem* item = Known(itemId, "the equip slot");
    return item && item->holdingBag && item->holdingBag->type == ITEM_BAG_TYPE_EQUIPMENT ? item->slot
                                                                                          : ITEM_EQUIP_SLOT_NONE;
}

void ItemCliGetContainerBag(u32 itemId, u32* bagIndex, u32* itemCount) {
    *bagIndex = ITEM_BAG_SLOTS;
    *itemCount = 0;
    const CItem* item = Known(itemId, "the container bag");
    if (item && item->data.type == ITEM_TYPE_BAG && item->formedBag) {
        *bagIndex = item->formedBag->bagIndex;
        *itemCount = item->formedBag->itemCount;
    }
}

// An item that forms a bag is in no slot itself; ItemGetInventory then answers with the inventory
// of the bag it forms.
u32 ItemCliGetInventoryOwner(u32 itemId) {
    const CItem* item = ItemFind(itemId);
    const CInventory* inventory = item ? ItemGetInventory(item) : nullptr;
    return inventory ? inventory->inventoryId : 0;
}

// General data is enough here: dropping the details also clears the customised-for text, so a bare
// record counts as not customised.
bool ItemCliIsCustomizable(u32 itemId) {
    const CItem* item = Known(itemId, "customisability");
    return item && item->quantity <= 1 && !item->customizedFor && !(item->data.flags & ITEM_DATA_FLAG_NOT_CUSTOMIZABLE);
}

bool ItemCliIsCustomized(u32 itemId) {
    const CItem* item = Detailed(itemId, "customisation");
    return item && item->customizedFor.has_value();
}

// The item's type must have an equip slot, and the item must not lie in the ITEM_BAG_SLOT_AUX_6
// bag.
bool ItemCliIsEquippable(u32 itemId) {
    const CItem* item = Detailed(itemId, "equippability");
    if (!item || (item->holdingBag && item->holdingBag->bagIndex == ITEM_BAG_SLOT_AUX_6) ||
        !ItemNameGetEquipMask(item->data.type))
        return false;
    // Type 0 does have an entry in the equip slot table and so passes the mask test; it is refused
    // here.
    return item->data.type != 0;
}

// One bit for the slot of the type: slot 2 gives mask 4, and a type without a slot gives 0.
u32 ItemCliGetEquipMask(u32 itemId) {
    const CItem* item = Detailed(itemId, "the equip mask");
    return item ? ItemNameGetEquipMask(item->data.type) : 0;
}

u32 ItemCliTypeGetEquipSlot(u32 type) {
    return ItemNameGetEquipSlot(type);
}

u32 ItemCliGetProfession(u32 itemId) {
    const CItem* item = Detailed(itemId, "the profession");
    return item ? item->profession : ITEM_PROFESSION_NONE;
}

namespace {

// Succeeds when the item has its details and its alternative-catalog flag equals alt, so for one
// item exactly one of the two public calls can return 1. The id is zeroed first, and the return
// value, not the id, tells success. Failures are silent because callers may try both.
u32 CatalogId(u32 itemId, u32* catalogId, bool alt) {
    *catalogId = 0;
    const CItem* item = ItemFind(itemId);
    if (!item || !item->IsDetailHigh() || bool(item->data.flags & ITEM_DATA_FLAG_ALT_CATALOG) != alt)
        return 0;
    *catalogId = item->catalogId;
    return 1;
}

}  // namespace

u32 ItemCliGetCatalogId(u32 itemId, u32* catalogId) {
    return CatalogId(itemId, catalogId, false);
}

u32 ItemCliGetAltCatalogId(u32 itemId, u32* catalogId) {
    return CatalogId(itemId, catalogId, true);
}

// ITEM_BOOKS is one past the last book and means that there is none.
u32 ItemCliGetBook(u32 itemId) {
    const CItem* item = Detailed(itemId, "the book");
    return item ? item->CodeValue(ITEM_MODIFIER_BOOK, ITEM_BOOKS) : ITEM_BOOKS;
}

u32 ItemCliGetBookPageMask(u32 itemId) {
    const CItem* item = Detailed(itemId, "the book's pages");
    return item ? item->CodeValue(MODIFIER_BOOK_PAGES, 0) : 0;
}

// The type is checked first, because the same modifier on an item that is no component must not
// count as a target.
u32 ItemCliGetComponentTargetType(u32 itemId) {
    const CItem* item = Detailed(itemId, "the component's target");
    if (!item || item->data.type != ITEM_TYPE_COMPONENT)
        return DEFAULT_COMPONENT_TYPE;
    return item->CodeHigh(MODIFIER_COMPONENT, DEFAULT_COMPONENT_TYPE);
}

u32 ItemCliGetWeaponVariant(u32 itemId) {
    const CItem* item = Detailed(itemId, "the weapon variant");
    return item ? item->CodeHigh(MODIFIER_WEAPON_VARIANT, DEFAULT_WEAPON_VARIANT) : DEFAULT_WEAPON_VARIANT;
}

u32 ItemCliGetDyeColor(u32 itemId, u32* components) {
    ASSERTMSG(components, "components");
    *components = 0;
    const CItem* item = Detailed(itemId, "the dye");
    if (!item)
        return DEFAULT_DYE;
    *components = item->CodeValue(MODIFIER_DYE, 0);
    return item->CodeValue(MODIFIER_DYE, DEFAULT_DYE);
}

// ITEM_ELEMENTS lies outside the valid elements, so it cannot be taken for a real one.
u32 ItemCliGetElement(u32 itemId) {
    const CItem* item = Detailed(itemId, "the element");
    return item ? item->CodeHigh(MODIFIER_ELEMENT, ITEM_ELEMENTS) : ITEM_ELEMENTS;
}

u32 ItemCliGetBundleVariant(u32 itemId) {
    const CItem* item = Detailed(itemId, "the bundle variant");
    return item ? item->CodeValue(MODIFIER_BUNDLE, 0) : 0;
}

u32 ItemCliGetUnlockValue(u32 itemId) {
    const CItem* item = Detailed(itemId, "the unlock value");
    return item ? item->CodeValue(MODIFIER_UNLOCK, 0) : 0;
}

u32 ItemCliGetUseKind(u32 itemId) {
    const CItem* item = Detailed(itemId, "the use kind");
    return item ? item->CodeHigh(MODIFIER_USE_KIND, DEFAULT_USE_KIND) : DEFAULT_USE_KIND;
}

// 0 also stands for no PvP item: a missing flag, an index at or above ITEM_PVP_ITEM_COUNT and a
// record whose id is 0 end there.
u32 ItemCliGetPvpItemIndex(u32 itemId) {
    const CItem* item = Detailed(itemId, "the PvP item");
    if (!item || !(item->data.flags & ITEM_DATA_FLAG_PVP))
        return 0;
    u32 index = item->CodeValue(MODIFIER_PVP_ITEM, 0);
    if (index >= ITEM_PVP_ITEM_COUNT)
        index = 0;
    const ConstPvpItem* record = ConstItemPvpGetItem(index);
    return record && record->id ? index : 0;
}

// Both items need their details. The tests go from profession to flags to the component's code
// words, and the first failure answers 0.
u32 ItemCliCanUpgrade(u32 baseItemId, u32 componentItemId) {
    const CItem* base = Detailed(baseItemId, "upgrading");
    const CItem* component = Detailed(componentItemId, "upgrading with");
    if (!base || !component || component->data.type != ITEM_TYPE_COMPONENT)
        return 0;
    // A component without a profession goes on items of every profession; one that has a
    // profession needs the same on the base.
    if (component->profession != ITEM_PROFESSION_NONE && component->profession != base->profession)
        return 0;
    if (!ItemNameComponentFlagsFit(component->data.flags, base->data.type, base->data.flags, 1))
        return 0;
    // FindCode would stop at the first match, but a component may carry several target words. The
    // loop tries them in turn until one fits the base's type.
    for (u32 word : component->code) {
        if (word == ITEM_CODE_TERMINATOR)
            break;
        if (ItemCodeModifier(word) == MODIFIER_COMPONENT && ItemNameComponentFits(ItemCodeHigh(word), base->data.type))
            return 1;
    }
    return 0;
}

// --- inventories ---

bool ItemCliHasOwnInventory() {
    return ItemCliGetContext()->ownInventory != nullptr;
}

// Silent, unlike the other own-inventory values: 0 is the normal answer before the own inventory
// is made.
u32 ItemCliGetInventoryAgent() {
    const CInventory* inventory = ItemCliGetContext()->ownInventory;
    return inventory ? inventory->inventoryId : 0;
}

u32 ItemCliGetGold() {
    const CInventory* inventory = Own("the gold");
    return inventory ? inventory->gold : 0;
}

u32 ItemCliGetStorageGold() {
    const CInventory* inventory = Own("the storage gold");
    return inventory ? inventory->storageGold : 0;
}

u32 ItemCliGetStorageBagCount() {
    const CInventory* inventory = Own("the storage bags");
    return inventory ? inventory->storageBagCount : 0;
}

u32 ItemCliGetEquipSet() {
    const CInventory* inventory = Own("the equip set");
    return inventory ? inventory->currentSet : 0;
}

// The main hand comes first. The array is cleared before anything can fail, so it holds zeros
// after an early return.
void ItemCliGetEquipSetItems(u32 set, u32 pair[2]) {
    pair[0] = pair[1] = 0;
    ASSERTMSG(set < ITEM_PLAYER_EQUIP_SETS, "set < ITEM_PLAYER_EQUIP_SETS");
    const CInventory* inventory = Own("the equip set's items");
    if (!inventory)
        return;
    const CItem* main = inventory->equipSets[set][0];
    const CItem* off = inventory->equipSets[set][1];
    pair[0] = main ? main->itemId : 0;
    // A two-handed main item hides the off-hand item, although the set still stores it.
    pair[1] = off && !(main && (main->data.flags & ITEM_DATA_FLAG_TWO_HANDED)) ? off->itemId : 0;
}

bool ItemCliIsBagCarried(u32 bagIndex) {
    return bagIndex <= ITEM_BAG_SLOT_BASIC_LAST;
}

// -1 is an accepted way to say no bag and gives 0 without a log line. It must be caught before the
// cast, which would make it 4294967295 and fail the range check in OwnBag.
u32 ItemCliGetBagId(i32 bagSlot) {
    if (bagSlot == -1)
        return 0;
    ASSERTMSG(bagSlot >= 0, "bagSlot >= 0");
    const CBag* bag = OwnBag(u32(bagSlot), "a bag id");
    return bag ? bag->bagId : 0;
}

// This is the item that forms the bag, not one inside it; a bag without such an item gives 0.
u32 ItemCliGetBagItem(u32 bagSlot) {
    const CBag* bag = OwnBag(bagSlot, "a bag item");
    return bag && bag->container ? bag->container->itemId : 0;
}

// The array index is the slot number, so empty slots stay in as 0. With no bag the array is left
// as the caller passed it.
void ItemCliGetBagInfo(u32 bagSlot, TGrowArray<u32>* itemIds) {
    const CBag* bag = OwnBag(bagSlot, "a bag's items");
    if (!bag)
        return;
    itemIds->SetCount(u32(bag->slots.size()));
    for (u32 slot = 0; slot < bag->slots.size(); ++slot)
        (*itemIds)[slot] = bag->slots[slot] ? bag->slots[slot]->itemId : 0;
}

u32 ItemCliGetBagItemCount(u32 bagSlot) {
    const CBag* bag = OwnBag(bagSlot, "a bag's item count");
    return bag ? bag->itemCount : 0;
}

u32 ItemCliGetBagSlotCount(u32 bagSlot) {
    const CBag* bag = OwnBag(bagSlot, "a bag's slot count");
    return bag ? u32(bag->slots.size()) : 0;
}

// Walks the matches one call at a time: start with prevItemId 0, then pass the id just returned
// until 0 comes back. An item that has left the own inventory in between ends the walk, as its
// place is lost.
u32 ItemCliFindCarriedItem(u32 catalogId, u32 prevItemId) {
    const CInventory* inventory = Own("a carried item");
    if (!inventory)
        return 0;
    const CItem* prev = nullptr;
    if (prevItemId) {
        prev = Known(prevItemId, "the item after");
        if (!prev || ItemGetInventory(prev) != inventory)
            return 0;
    }
    const CItem* item = ItemFindNextByCatalog(inventory, ITEM_BAG_TYPE_CARRIED, catalogId, prev);
    return item ? item->itemId : 0;
}

// The shown output may be null. It is set to 0 first and becomes 1 when the item is visible on the
// agent.
u32 ItemCliGetEquipped(u32 inventoryId, u32 slot, u32* shown) {
    if (shown)
        *shown = 0;
    ASSERTMSG(slot < ITEM_EQUIP_SLOTS, "slot < ITEM_EQUIP_SLOTS");
    // Inventory 0 names none: an agent without an inventory holds nothing.
    const CInventory* inventory = inventoryId ? ItemInventoryFind(inventoryId) : nullptr;
    if (!inventory) {
        if (inventoryId)
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "ItemCli: the equipment of unknown inventory %u",
                             inventoryId);
        return 0;
    }
    const CBag* bag = inventory->bagEquip;
    // A slot beyond the bag's size counts as empty.
    const CItem* item = bag && slot < bag->slots.size() ? bag->slots[slot] : nullptr;
    if (!item)
        return 0;
    if (shown)
        *shown = ItemShownFlag(inventory, item);
    return item->itemId;
}

// Carried items come first and equipment gets the room left over: with room 10 and 7 carried
// items, at most 3 worn ones follow, from itemIds[7] on. What does not fit is dropped without
// notice.
void ItemCliCollectItems(u32 inventoryId, u32 room, u32* itemIds, u32* count) {
    *count = 0;
    const CInventory* inventory = ItemInventoryFind(inventoryId);
    if (!inventory) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "ItemCli: the items of unknown inventory %u", inventoryId);
        return;
    }
    *count = ItemCollectBagType(inventory, ITEM_BAG_TYPE_CARRIED, room, itemIds);
    *count += ItemCollectBagType(inventory, ITEM_BAG_TYPE_EQUIPMENT, room - *count, itemIds + *count);
}

// The caller gets a copy, emptied first, so it stays usable after the inventory goes. A record not
// marked valid counts as none.
u32 ItemCliGetEquipSpec(u32 inventoryId, ItemEquipSpecRecord* spec) {
    *spec = {};
    const CInventory* inventory = ItemInventoryFind(inventoryId);
    if (!inventory) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "ItemCli: the PvP equipment of unknown inventory %u",
                         inventoryId);
        return 0;
    }
    if (!inventory->equipSpec || !inventory->equipSpec->valid)
        return 0;
    *spec = inventory->equipSpec->record;
    return 1;
}

bool ItemCliHasEquipSpec(u32 inventoryId) {
    const CInventory* inventory = ItemInventoryFind(inventoryId);
    return inventory && inventory->equipSpec && inventory->equipSpec->valid;
}

// The argument is not used. Items wait for files added after this call, and clearing the context
// turns tracking off again.
void ItemCliEnableFileTracking(u32) {
    ItemCliGetContext()->files.EnableTracking();
}

