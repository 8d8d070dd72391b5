// Inventories, the bag store, items in bag slots, the equipment bag's hands
// and the own inventory's equip sets, with their UI messages.
#include "ItemContext.h"

#include "Base/Os/OsErr.h"

using namespace ItemClient;

namespace {

// Keeps inventories, bags and items linked both ways: a slot points at its item and the item at
// its bag and slot, a container item at the bag it forms and back. The context owns the bags in
// one store, and inventories hold plain pointers to them. Moves are built from ItemTakeOut and
// ItemPlace, which change the links first, then send the UI messages, and for the two hand slots
// also write the current equip set. A removed bag is detached but stays in the store until its id
// is used again or the context is cleared.
u32 BagIndexOfType(u32 type, u32 index) {
    switch (type) {
    case ITEM_BAG_TYPE_CARRIED:
    case ITEM_BAG_TYPE_STORAGE:
        return index;
    case ITEM_BAG_TYPE_AUX_6:
        return ITEM_BAG_SLOT_AUX_6;
    case ITEM_BAG_TYPE_AUX_5:
        return ITEM_BAG_SLOT_AUX_5;
    default:
        return ITEM_BAG_SLOTS;
    }
}

// These types get the plain added and removed messages. Equipment is left out because it has its
// own equip messages, and other types change silently.
bool AnnouncesSlots(u32 type) {
    return type == ITEM_BAG_TYPE_CARRIED || type == ITEM_BAG_TYPE_AUX_6 || type == ITEM_BAG_TYPE_STORAGE ||
           type == ITEM_BAG_TYPE_AUX_5;
}

// Reuses the place of a released bag before the store grows. The bag remembers its place in
// storePos, which ReleaseBag needs; the bag's address stays the same even when the array grows.
CBag* NewBag(ItemCliContext* context) {
    auto bag = std::make_unique<CBag>();
    CBag* result = bag.get();
    if (!context->bagFree.empty()) {
        result->storePos = context->bagFree.back();
        context->bagFree.pop_back();
        context->bagArray[result->storePos] = std::move(bag);
    } else {
        result->storePos = u32(context->bagArray.size());
        context->bagArray.push_back(std::move(bag));
    }
    return result;
}

// The record goes; items and a container that still point at it forget it.
void ReleaseBag(ItemCliContext* context, CBag* bag) {
    for (CItem* item : bag->slots)
        if (item && item->holdingBag == bag) {
            item->holdingBag = nullptr;
            item->slot = 0;
        }
    if (bag->container && bag->container->formedBag == bag)
        bag->container->formedBag = nullptr;
    const u32 pos = bag->storePos;
    context->bagArray[pos].reset();
    context->bagFree.push_back(pos);
}

// The bag is announced before its contents, so that a listener knows the bag when the items
// arrive. A bag without a container item sends 0 for it.
void AnnounceAttached(CInventory* inventory, CBag* bag) {
    ItemBroadcast(ITEM_UI_BAG_ADDED,
                  {inventory->inventoryId, bag->bagIndex, bag->container ? bag->container->itemId : 0});
    for (u32 slot = 0; slot < bag->slots.size(); ++slot)
        if (CItem* item = bag->slots[slot])
            ItemBroadcast(ITEM_UI_ITEM_ADDED, {inventory->inventoryId, item->itemId, bag->bagIndex, slot});
}

// Repeats the equip message of one hand, because its visibility can change when the other hand or
// the bundle does. An empty hand sends nothing.
void AnnounceHand(CInventory* inventory, u32 hand) {
    if (inventory->bagEquip && hand < inventory->bagEquip->slots.size())
        if (CItem* item = inventory->bagEquip->slots[hand])
            ItemBroadcast(ITEM_UI_ITEM_EQUIPPED,
                          {inventory->inventoryId, item->itemId, hand, ItemShownFlag(inventory, item)});
    // A bundle is shown in place of the main-hand item, so hand 0 sends a second message for it
    // after the hidden weapon's.
    if (hand == 0 && inventory->bundle && inventory->bundle->data.type == ITEM_TYPE_BUNDLE)
        ItemBroadcast(ITEM_UI_ITEM_EQUIPPED, {inventory->inventoryId, inventory->bundle->itemId, 0, 1});
}

// A missing equipment bag and a slot beyond its size both read as empty.
CItem* EquipSlotItem(const CInventory* inventory, u32 slot) {
    const CBag* bag = inventory->bagEquip;
    return bag && slot < bag->slots.size() ? bag->slots[slot] : nullptr;
}

// Copies what the hands hold now into the current set, so the set follows each change of the first
// two equip slots.
void SyncHands(CInventory* inventory) {
    ItemEquipSetWrite(inventory, inventory->currentSet, EquipSlotItem(inventory, 0), EquipSlotItem(inventory, 1));
}

}  // namespace

CInventory* ItemInventoryFind(u32 inventoryId) {
    ItemCliContext* context = ItemCliGetContext();
    const auto found = context->inventoryTable.find(inventoryId);
    return found == context->inventoryTable.end() ? nullptr : found->second.get();
}

// Searches the whole store, so it also finds bags that were removed from their inventory but not
// yet released.
CBag* ItemBagFind(u32 bagId) {
    for (const auto& bag : ItemCliGetContext()->bagArray)
        if (bag && bag->bagId == bagId)
            return bag.get();
    return nullptr;
}

// The holding bag comes first. An item that forms a bag lies in no slot and is traced through that
// bag. The result is null too when the bag was detached.
CInventory* ItemGetInventory(const CItem* item) {
    if (item->holdingBag)
        return item->holdingBag->inventory;
    return item->formedBag ? item->formedBag->inventory : nullptr;
}

// A flag of 0 makes this the own inventory. A known id is refused and leaves the existing
// inventory as it is.
bool ItemInventoryCreate(u32 inventoryId, u32 flag) {
    ItemCliContext* context = ItemCliGetContext();
    if (ItemInventoryFind(inventoryId))
        return false;
    auto inventory = std::make_unique<CInventory>();
    inventory->inventoryId = inventoryId;
    inventory->notOwn = flag != 0;
    // The raw pointer is taken before the owner moves into the table; the move does not change the
    // address.
    if (!flag)
        context->ownInventory = inventory.get();
    context->inventoryTable.emplace(inventoryId, std::move(inventory));
    return true;
}

// Sends no messages: the items are only detached and stay in the context.
void ItemInventoryDestroy(CInventory* inventory) {
    ItemCliContext* context = ItemCliGetContext();
    if (context->ownInventory == inventory)
        context->ownInventory = nullptr;
    // The equipment bag goes with its inventory too, so that it never points
    // at an inventory that is gone.
    auto release = [&](CBag* bag) {
        for (CItem* item : bag->slots)
            if (item) {
                item->internalFlags &= ~ITEM_FLAG_INTERNAL_INVENTORY;
                item->holdingBag = nullptr;
                item->slot = 0;
            }
        ReleaseBag(context, bag);
    };
    for (CBag*& bag : inventory->bag)
        if (bag) {
            release(bag);
            bag = nullptr;
        }
    if (inventory->bagEquip) {
        release(inventory->bagEquip);
        inventory->bagEquip = nullptr;
    }
    // Its equip sets go with it: their items belong to no set any more.
    for (auto& pair : inventory->equipSets)
        for (CItem* hand : pair)
            if (hand)
                hand->equipSetMask = 0;
    // Bags removed earlier still name it.
    for (auto& bag : context->bagArray)
        if (bag && bag->inventory == inventory)
            bag->inventory = nullptr;
    // This frees the inventory, so it comes after everything that still reads it, and the caller's
    // pointer is dead afterwards.
    context->inventoryTable.erase(inventory->inventoryId);
}

// The unsigned sum wraps, so a delta can also take gold away: 100 plus 4294967286 leaves 90. The
// message carries the new total, not the change.
void ItemInventoryAddGold(CInventory* inventory, u32 delta) {
    inventory->gold += delta;
    ItemBroadcast(ITEM_UI_GOLD, {inventory->inventoryId, inventory->gold});
}

void ItemInventoryAddStorageGold(CInventory* inventory, u32 delta) {
    inventory->storageGold += delta;
    ItemBroadcast(ITEM_UI_STORAGE_GOLD, {inventory->inventoryId, inventory->storageGold});
}

// A bag id names one bag at a time, so an older bag with this id is removed and released before
// the new one is made.
void ItemBagCreateIn(CInventory* inventory, const ItemBagCreate& create) {
    ItemCliContext* context = ItemCliGetContext();
    if (CBag* old = ItemBagFind(create.bagId)) {
        // Still attached: it leaves its inventory first, as a removal would.
        if (old->inventory)
            ItemBagRemove(old->inventory, old);
        ReleaseBag(context, old);
    }
    CBag* bag = NewBag(context);
    bag->type = create.type;
    bag->bagIndex = BagIndexOfType(create.type, create.bagIndex);
    bag->bagId = create.bagId;
    bag->slots.assign(create.slotCount, nullptr);
    // The container may be unknown; the bag is then made without one.
    bag->container = create.containerItemId ? ItemFind(create.containerItemId) : nullptr;
    if (bag->container) {
        bag->container->internalFlags |= ITEM_FLAG_INTERNAL_INVENTORY;
        bag->container->formedBag = bag;
    }
    if (create.type == ITEM_BAG_TYPE_EQUIPMENT) {
        ASSERTMSG(!inventory->bagEquip, "!m_bagEquip");
        inventory->bagEquip = bag;
    } else {
        // A type without a bag slot, for which the index is ITEM_BAG_SLOTS, ends here: the bag can
        // be found by id but belongs to no inventory and is not announced.
        if (bag->bagIndex >= ITEM_BAG_SLOTS)
            return;
        ASSERTMSG(!inventory->bag[bag->bagIndex], "!m_bag[bagSlot]");
        inventory->bag[bag->bagIndex] = bag;
    }
    if (create.type == ITEM_BAG_TYPE_STORAGE)
        ++inventory->storageBagCount;
    bag->inventory = inventory;
    if (create.type == ITEM_BAG_TYPE_CARRIED)
        AnnounceAttached(inventory, bag);
}

// Turns an item lying in a bag into a worn bag. It must leave its slot first, while its holding
// bag is still there: the old bag with this id is released next and could be the one it lay in.
void ItemBagEquip(CInventory* inventory, CItem* container, u32 bagIndex, u32 bagId, u32 slotCount) {
    ItemCliContext* context = ItemCliGetContext();
    ASSERTMSG(container->holdingBag, "item->GetBag()");
    ItemRemoveFromInventory(inventory, container);
    if (CBag* old = ItemBagFind(bagId)) {
        if (old->inventory)
            ItemBagRemove(old->inventory, old);
        ReleaseBag(context, old);
    }
    CBag* bag = NewBag(context);
    bag->type = ITEM_BAG_TYPE_CARRIED;
    bag->bagIndex = bagIndex;
    bag->bagId = bagId;
    bag->slots.assign(slotCount, nullptr);
    bag->container = container;
    // Taking the item out cleared this bit, but a worn bag still counts as in the inventory.
    container->internalFlags |= ITEM_FLAG_INTERNAL_INVENTORY;
    container->formedBag = bag;
    container->holdingBag = nullptr;
    bag->inventory = inventory;
    ASSERTMSG(!inventory->bag[bagIndex], "!m_bag[bagSlot]");
    inventory->bag[bagIndex] = bag;
    AnnounceAttached(inventory, bag);
}

// The reverse of ItemBagEquip: the bag leaves its bag slot and its item goes into a slot of
// another bag. The links between the two are cut before ItemPlace, so the item is traced through
// its new bag alone.
void ItemBagUnequip(CInventory* inventory, CItem* bagItem, CBag* target, u32 slot) {
    CBag* bag = bagItem->formedBag;
    ASSERTMSG(bag && bag->bagIndex <= ITEM_BAG_SLOT_BASIC_LAST,
              "bagSlot >= ITEM_BAG_SLOT_BASIC_FIRST && bagSlot <= ITEM_BAG_SLOT_BASIC_LAST");
    inventory->bag[bag->bagIndex] = nullptr;
    // The items are announced before their bag, the opposite order to attaching. They keep their
    // slots in the detached bag.
    for (u32 s = 0; s < bag->slots.size(); ++s)
        if (CItem* item = bag->slots[s])
            ItemBroadcast(ITEM_UI_ITEM_REMOVED, {inventory->inventoryId, item->itemId, bag->bagIndex, s});
    ItemBroadcast(ITEM_UI_BAG_REMOVED, {inventory->inventoryId, bag->bagIndex});
    bagItem->formedBag = nullptr;
    // The bag is in no inventory now, and no item forms it.
    bag->container = nullptr;
    bag->inventory = nullptr;
    for (CItem* item : bag->slots)
        if (item)
            item->internalFlags &= ~ITEM_FLAG_INTERNAL_INVENTORY;
    ItemPlace(inventory, bagItem, target, slot);
}

// Detaches the bag without emptying it. Its items lose the inventory bit and their equip sets but
// go on pointing at the bag, until ReleaseBag clears those links.
void ItemBagRemove(CInventory* inventory, CBag* bag) {
    if (bag->container && bag->container->formedBag == bag)
        bag->container->formedBag = nullptr;
    for (CItem* item : bag->slots)
        if (item) {
            // Items in a removed bag cannot be equipped from a set any more, so they leave their
            // sets while the inventory is still at hand.
            item->internalFlags &= ~ITEM_FLAG_INTERNAL_INVENTORY;
            if (item->equipSetMask)
                ItemLeaveEquipSets(inventory, item);
        }
    if (bag->type == ITEM_BAG_TYPE_EQUIPMENT) {
        ASSERTMSG(inventory->bagEquip == bag, "m_bagEquip");
        inventory->bagEquip = nullptr;
    } else {
        ASSERTMSG(bag->bagIndex < ITEM_BAG_SLOTS, "bagSlot < ITEM_BAG_SLOTS");
        // The index must lead back to this same bag; otherwise clearing the slot would detach
        // another one.
        ASSERTMSG(inventory->bag[bag->bagIndex] == bag, "m_bag[bagSlot]");
        inventory->bag[bag->bagIndex] = nullptr;
        if (bag->type == ITEM_BAG_TYPE_STORAGE)
            --inventory->storageBagCount;
    }
    if (bag->type == ITEM_BAG_TYPE_CARRIED) {
        for (u32 s = 0; s < bag->slots.size(); ++s)
            if (CItem* item = bag->slots[s])
                ItemBroadcast(ITEM_UI_ITEM_REMOVED, {inventory->inventoryId, item->itemId, bag->bagIndex, s});
        ItemBroadcast(ITEM_UI_BAG_REMOVED, {inventory->inventoryId, bag->bagIndex});
    }
    bag->inventory = nullptr;
}

// Moves the items to the front in their old order: A, empty, B, empty, C becomes A, B, C in slots
// 0 to 2. The item count does not change.
void ItemBagCompact(CInventory* inventory, CBag* bag) {
    u32 to = 0;
    for (u32 from = 0; from < bag->slots.size(); ++from) {
        CItem* item = bag->slots[from];
        if (!item)
            continue;
        // The old slot is cleared before the new one is written. An item that is already in place
        // has the same slot for both, and the other order would erase it.
        bag->slots[from] = nullptr;
        bag->slots[to] = item;
        item->slot = u8(to);
        ++to;
    }
    if (bag->type == ITEM_BAG_TYPE_CARRIED)
        ItemBroadcast(ITEM_UI_BAG_COMPACTED, {inventory->inventoryId, bag->bagIndex});
}

// Growing adds empty slots. Shrinking from 20 to 15 first detaches the items in slots 15 to 19;
// they send no message of their own, only the resize is announced.
void ItemBagResize(CInventory* inventory, CBag* bag, u32 count) {
    // Items in the cut-off slots leave the bag: nothing may point past its end.
    for (u32 s = count; s < bag->slots.size(); ++s) {
        CItem* item = bag->slots[s];
        if (!item)
            continue;
        bag->slots[s] = nullptr;
        --bag->itemCount;
        item->internalFlags &= ~ITEM_FLAG_INTERNAL_INVENTORY;
        item->holdingBag = nullptr;
        item->slot = 0;
        if (item->equipSetMask)
            ItemLeaveEquipSets(inventory, item);
    }
    bag->slots.resize(count, nullptr);
    ItemBroadcast(ITEM_UI_BAG_RESIZED, {inventory->inventoryId, bag->bagIndex, count});
}

// The first slot must hold a bag, the second may be empty, which makes this a plain move. Items
// need no change, since they point at the bag and not at its index.
void ItemBagsSwap(CInventory* inventory, u32 slot1, u32 slot2) {
    if (slot1 == slot2)
        return;
    ASSERTMSG(slot1 <= ITEM_BAG_SLOT_BASIC_LAST, "slot1 >= ITEM_BAG_SLOT_BASIC_FIRST && slot1 <= ITEM_BAG_SLOT_BASIC_LAST");
    ASSERTMSG(slot2 <= ITEM_BAG_SLOT_BASIC_LAST, "slot2 >= ITEM_BAG_SLOT_BASIC_FIRST && slot2 <= ITEM_BAG_SLOT_BASIC_LAST");
    CBag* first = inventory->bag[slot1];
    ASSERTMSG(first, "m_bag[slot1]");
    CBag* second = inventory->bag[slot2];
    inventory->bag[slot2] = first;
    first->bagIndex = slot2;
    inventory->bag[slot1] = second;
    if (second)
        second->bagIndex = slot1;
    ItemBroadcast(ITEM_UI_BAGS_SWAPPED, {inventory->inventoryId, slot1, slot2});
}

// Tells whether a worn item is visible. A bundle hides both hands, and a two-handed main item
// hides the off hand; other slots show what they hold. The slot is read as an equip slot, so the
// item must be in the equipment bag.
u32 ItemShownFlag(const CInventory* inventory, const CItem* item) {
    if (!item->IsInInventory())
        return 0;
    if (item->slot == 0)
        return inventory->bundle ? 0 : 1;
    if (item->slot == 1) {
        if (inventory->bundle)
            return 0;
        const CItem* main = EquipSlotItem(inventory, 0);
        return main && (main->data.flags & ITEM_DATA_FLAG_TWO_HANDED) ? 0 : 1;
    }
    return 1;
}

// The slot must be empty, and the item must already be out of its old one, as no old link is
// cleared here.
void ItemPlace(CInventory* inventory, CItem* item, CBag* bag, u32 slot) {
    ASSERTMSG(bag, "bagParent");
    ASSERTMSG(slot < bag->slots.size(), "slot < bagParent->GetSlotCount()");
    ASSERTMSG(!bag->slots[slot], "!bagParent->GetItem(slot)");
    bag->slots[slot] = item;
    ++bag->itemCount;
    item->internalFlags |= ITEM_FLAG_INTERNAL_INVENTORY;
    item->holdingBag = bag;
    item->slot = u8(slot);
    if (bag->type == ITEM_BAG_TYPE_EQUIPMENT) {
        // The links above must be set by now, because the shown flag is worked out from the item's
        // slot and inventory bit.
        ItemBroadcast(ITEM_UI_ITEM_EQUIPPED, {inventory->inventoryId, item->itemId, slot, ItemShownFlag(inventory, item)});
        if (slot <= 1) {
            // The other hand is repeated because this item can change its visibility: a two-handed
            // weapon put into slot 0 makes the item in slot 1 go out again with shown flag 0.
            AnnounceHand(inventory, 1 - slot);
            SyncHands(inventory);
        }
    } else if (AnnouncesSlots(bag->type)) {
        ItemBroadcast(ITEM_UI_ITEM_ADDED, {inventory->inventoryId, item->itemId, bag->bagIndex, slot});
    }
}

// Bag and slot are passed in because the item's own fields are reset on the way. Equip sets other
// than the current one keep the item; callers decide whether it leaves them.
void ItemTakeOut(CInventory* inventory, CItem* item, CBag* bag, u32 slot) {
    ASSERTMSG(bag, "bag");
    ASSERTMSG(slot < bag->slots.size(), "slot < bag->GetSlotCount()");
    ASSERTMSG(bag->slots[slot] == item, "bag->GetItem(slot) == item");
    bag->slots[slot] = nullptr;
    --bag->itemCount;
    item->internalFlags &= ~ITEM_FLAG_INTERNAL_INVENTORY;
    item->holdingBag = nullptr;
    item->slot = 0;
    if (bag->type == ITEM_BAG_TYPE_EQUIPMENT) {
        ItemBroadcast(ITEM_UI_ITEM_UNEQUIPPED, {inventory->inventoryId, item->itemId, slot});
        // With the slot already empty, the other hand is announced as it looks now: an off-hand
        // item reappears when the two-handed weapon goes.
        if (slot <= 1)
            AnnounceHand(inventory, 1 - slot);
        // The equipment bag has no bag slot, so ITEM_BAG_SLOTS is sent as its index.
        ItemBroadcast(ITEM_UI_ITEM_REMOVED, {inventory->inventoryId, item->itemId, ITEM_BAG_SLOTS, slot});
        if (slot <= 1)
            SyncHands(inventory);
    } else if (AnnouncesSlots(bag->type)) {
        ItemBroadcast(ITEM_UI_ITEM_REMOVED, {inventory->inventoryId, item->itemId, bag->bagIndex, slot});
    }
}

// The item may come from nowhere, but the target slot must be free. A weapon moved from the hand
// to a carried bag leaves just the current set; one put into storage leaves its other sets too.
void ItemMove(CInventory* inventory, CItem* item, CBag* bag, u32 slot) {
    if (item->holdingBag)
        ItemTakeOut(inventory, item, item->holdingBag, item->slot);
    ItemPlace(inventory, item, bag, slot);
    if (bag->type == ITEM_BAG_TYPE_STORAGE && item->equipSetMask)
        ItemLeaveEquipSets(inventory, item);
}

// Unlike a move, this ends the item's membership in equip sets wherever it lay.
void ItemRemoveFromInventory(CInventory* inventory, CItem* item) {
    ASSERTMSG(item->holdingBag, "item->GetBag()");
    ItemTakeOut(inventory, item, item->holdingBag, item->slot);
    if (item->equipSetMask)
        ItemLeaveEquipSets(inventory, item);
}

// Both places are noted first, because taking an item out resets them. Both items come out before
// either goes in, since ItemPlace needs an empty slot.
void ItemSwap(CInventory* inventory, CItem* item1, CItem* item2) {
    CBag* bag1 = item1->holdingBag;
    CBag* bag2 = item2->holdingBag;
    ASSERTMSG(bag1 && bag2, "item1->GetBag() && item2->GetBag()");
    const u32 slot1 = item1->slot;
    const u32 slot2 = item2->slot;
    // Each item takes the other's bag, so the one leaving its sets is the one whose partner lies
    // in storage.
    if (bag1->type == ITEM_BAG_TYPE_STORAGE && item2->equipSetMask)
        ItemLeaveEquipSets(inventory, item2);
    if (bag2->type == ITEM_BAG_TYPE_STORAGE && item1->equipSetMask)
        ItemLeaveEquipSets(inventory, item1);
    ItemTakeOut(inventory, item1, bag1, slot1);
    ItemTakeOut(inventory, item2, bag2, slot2);
    ItemPlace(inventory, item1, bag2, slot2);
    ItemPlace(inventory, item2, bag1, slot1);
}

// Null puts the bundle down. The pointer is set before the hands are announced, because their
// shown flags depend on it.
void ItemSetBundle(CInventory* inventory, CItem* item) {
    inventory->bundle = item;
    AnnounceHand(inventory, 0);
    AnnounceHand(inventory, 1);
}

// Changes the current set and nothing else; the hands keep their items. Later hand changes are
// written into the set that is current then, so the selection has to come before the weapons move,
// or the old set is overwritten.
void ItemEquipSetSelect(CInventory* inventory, u32 set) {
    if (inventory->notOwn)
        return;
    ASSERTMSG(set < ITEM_PLAYER_EQUIP_SETS, "set < ITEM_PLAYER_EQUIP_SETS");
    if (set == inventory->currentSet)
        return;
    inventory->currentSet = set;
    ItemBroadcast(ITEM_UI_EQUIP_SET_SELECTED, {inventory->inventoryId, set});
}

// Stores two items as one set and keeps each item's mask in step, with bit n for set n: set 2 is
// bit 4. Null empties a hand. The final message goes out even when both hands were the same.
void ItemEquipSetWrite(CInventory* inventory, u32 set, CItem* main, CItem* off) {
    if (inventory->notOwn)
        return;
    ASSERTMSG(set < ITEM_PLAYER_EQUIP_SETS, "set < ITEM_PLAYER_EQUIP_SETS");
    CItem* const wanted[2] = {main, off};
    for (u32 hand = 0; hand < 2; ++hand) {
        CItem*& stored = inventory->equipSets[set][hand];
        CItem* item = wanted[hand];
        if (item == stored)
            continue;
        // An item that moves to the other hand of the set stays in it.
        if (stored && stored != wanted[0] && stored != wanted[1]) {
            stored->equipSetMask &= u8(~(1u << set));
            ItemBroadcast(ITEM_UI_EQUIP_SET_MASK, {inventory->inventoryId, stored->itemId, stored->equipSetMask});
        }
        if (item) {
            item->equipSetMask |= u8(1u << set);
            ItemBroadcast(ITEM_UI_EQUIP_SET_MASK, {inventory->inventoryId, item->itemId, item->equipSetMask});
        }
        stored = item;
    }
    ItemBroadcast(ITEM_UI_EQUIP_SET_WRITTEN, {inventory->inventoryId, set});
}

// Writes each set that names the item again without it and keeps the other hand. A mask of 3 means
// sets 0 and 1, so two sets are written. ItemEquipSetWrite clears the bit just handled, which does
// not disturb the later ones.
void ItemLeaveEquipSets(CInventory* inventory, CItem* item) {
    if (inventory->notOwn)
        return;
    const u32 hand = ItemNameGetEquipSlot(item->data.type);
    // Items whose type goes in no hand slot are not in sets.
    if (hand > 1)
        return;
    ASSERTMSG(!(item->equipSetMask & ~ITEM_EQUIP_SET_MASK), "!(setMask & ~ITEM_EQUIP_SET_MASK)");
    for (u32 set = 0; set < ITEM_PLAYER_EQUIP_SETS; ++set) {
        if (!(item->equipSetMask & (1u << set)))
            continue;
        // The position that holds it goes, whichever hand its type has: the
        // server may have written it into the other one.
        const auto& pair = inventory->equipSets[set];
        if (pair[0] == item)
            ItemEquipSetWrite(inventory, set, nullptr, pair[1]);
        else if (pair[1] == item)
            ItemEquipSetWrite(inventory, set, pair[0], nullptr);
    }
}

// Returns the first carried bag with room, not the free slot in it. It trusts itemCount, so code
// that fills or empties a slot must keep that count right. ITEM_BAG_SLOTS means that there is no
// room.
u32 ItemFirstFreeCarriedBag(const CInventory* inventory) {
    for (u32 slot = ITEM_BAG_SLOT_BASIC_FIRST; slot <= ITEM_BAG_SLOT_BASIC_LAST; ++slot) {
        const CBag* bag = inventory->bag[slot];
        if (bag && bag->itemCount < bag->slots.size())
            return slot;
    }
    return ITEM_BAG_SLOTS;
}

CBag* ItemBagAtSlot(const CInventory* inventory, u32 bagSlot) {
    ASSERTMSG(bagSlot < ITEM_BAG_SLOTS, "bagSlot < ITEM_BAG_SLOTS");
    return inventory->bag[bagSlot];
}

namespace {

// The bag slots a bag type occupies, first to last.
bool BagTypeSlots(u32 bagType, u32* first, u32* last) {
    switch (bagType) {
    case ITEM_BAG_TYPE_CARRIED:
        *first = ITEM_BAG_SLOT_BASIC_FIRST;
        *last = ITEM_BAG_SLOT_BASIC_LAST;
        return true;
    case ITEM_BAG_TYPE_AUX_6:
        *first = *last = ITEM_BAG_SLOT_AUX_6;
        return true;
    case ITEM_BAG_TYPE_STORAGE:
        *first = ITEM_BAG_SLOT_STORAGE_FIRST;
        *last = ITEM_BAG_SLOT_STORAGE_LAST;
        return true;
    case ITEM_BAG_TYPE_AUX_5:
        *first = *last = ITEM_BAG_SLOT_AUX_5;
        return true;
    default:
        return false;
    }
}

}  // namespace

// Writes at most room ids in bag and slot order and returns how many were written; further items
// are skipped without notice. Equipment is handled first because it has no range of bag slots.
u32 ItemCollectBagType(const CInventory* inventory, u32 bagType, u32 room, u32* itemIds) {
    u32 count = 0;
    auto collect = [&](const CBag* bag) {
        if (!bag)
            return;
        for (const CItem* item : bag->slots)
            if (item && count < room)
                itemIds[count++] = item->itemId;
    };
    if (bagType == ITEM_BAG_TYPE_EQUIPMENT) {
        collect(inventory->bagEquip);
        return count;
    }
    u32 first = 0;
    u32 last = 0;
    if (!BagTypeSlots(bagType, &first, &last))
        ErrFatal("No valid case for switch variable 'bagType'", __FILE__, __LINE__);
    for (u32 slot = first; slot <= last; ++slot)
        collect(inventory->bag[slot]);
    return count;
}

// Searches in bag and slot order and goes on just behind prev: after slot 4 of bag 1 come slot 5
// of that bag and then slot 0 of the next. Null starts at the first bag of the type.
CItem* ItemFindNextByCatalog(const CInventory* inventory, u32 bagType, u32 catalogId, const CItem* prev) {
    u32 first = 0;
    u32 last = 0;
    if (!BagTypeSlots(bagType, &first, &last))
        return nullptr;
    u32 bagSlot = first;
    u32 slot = 0;
    if (prev) {
        ASSERTMSG(ItemGetInventory(prev) == inventory, "prevItem->GetInventory() == this");
        const CBag* bag = prev->holdingBag;
        // prev must still lie in a bag of the wanted type. A worn bag item lies in none, so the
        // search cannot go on from it.
        if (!bag || bag->type != bagType || bag->bagIndex < first || bag->bagIndex > last)
            return nullptr;
        bagSlot = bag->bagIndex;
        slot = prev->slot + 1u;
    }
    // The start slot counts for the first bag alone; the reset sends later bags back to slot 0.
    for (; bagSlot < ITEM_BAG_SLOTS; ++bagSlot, slot = 0) {
        const CBag* bag = inventory->bag[bagSlot];
        if (!bag)
            continue;
        // The type numbers serve as the end mark: the first bag with a higher type stops the
        // search.
        if (bag->type > bagType)
            break;
        for (; slot < bag->slots.size(); ++slot) {
            CItem* item = bag->slots[slot];
            // The details are tested first, because a record that got new general data still holds
            // its old catalog id.
            if (item && item->IsDetailHigh() && item->catalogId == catalogId)
                return item;
        }
    }
    return nullptr;
}
