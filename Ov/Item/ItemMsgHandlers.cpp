// The handlers of the item client's received messages. What the server names
// is checked before anything changes: an item, inventory or bag the client
// does not know, a slot out of its bag or taken, an id past the item table's
// limit: the message is dropped with one log line and nothing stored changes.
#include "Ov/Item/ItemMsgTable.h"

#include <cstdarg>

#include "Base/Rtl/RtlLog.h"
#include "ItemContext.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Item/ItemCli.h"

using namespace ItemClient;

namespace {

constexpr u32 CUSTOMIZED_CHARS = 32;
// Field width of the base name in two-byte characters. ReadDetails uses it twice, for the reader
// and for the byte offset of the words behind the name, so both move together when it changes.
constexpr u32 BASE_NAME_CHARS = 64;
constexpr u32 KIND_SIGNAL_EA = 3;
// Exclusive bounds: PvP item indexes 0 to 339 and unlock ids 0 to 389 pass OnEquipSpec, while 340
// or 390 drops the whole record.
constexpr u32 PVP_ITEM_LIMIT = 340;
constexpr u32 PVP_UNLOCK_LIMIT = 390;

// Formats the reason, logs it and returns 1, the value the handlers also return on success, so the
// caller of a handler cannot tell a drop from a handled message. A refusal thus fits in one return
// statement. The file and line logged are Drop's own whichever handler refused, so the text has to
// name the message and its ids.
u32 Drop(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts a longer reason at 255 characters and still terminates it.
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "ItemCli: %s; the message is dropped", text);
    return 1;
}

// Handlers that take an inventory: the record's first field.
#define FIND_INVENTORY(msgName, id)                                                                     \
    CInventory* inventory = ItemInventoryFind(id);                                                      \
    if (!inventory)                                                                                     \
        return Drop("%s for unknown inventory %u", msgName, id);

// Passes on up to three words from behind the message id in record[0]. The broadcast carries three
// values whatever words says: with words at 1 it sends record[1], 0, 0 and does not read record[2]
// or record[3], which a shorter record may not have.
u32 OnSignal(const u32* record, u32 msgId, u32 words) {
    ItemBroadcast(msgId, {words > 0 ? record[1] : 0, words > 1 ? record[2] : 0, words > 2 ? record[3] : 0});
    return 1;
}

u32 OnSignal136(const u32* record, void*) {
    ItemBroadcast(ITEM_UI_SIGNAL_F3, {record[1]});
    return 1;
}

u32 OnSignal137(const u32* record, void*) {
    ItemBroadcast(ITEM_UI_SIGNAL_F4, {record[1], record[2]});
    return 1;
}

// Needs an item whose details are in, not merely a known one. The null test comes first because
// IsDetailHigh is called through the pointer.
u32 OnQuantity(const u32* record, void*) {
    CItem* item = ItemFindNamed(record[1]);
    if (!item || !item->IsDetailHigh())
        return Drop("a quantity for item %u without its details", record[1]);
    ItemSetQuantity(item, record[2]);
    return 1;
}

u32 OnCustomized(const u32* record, void*) {
    // The reader starts behind the message id, so its first U32 is record[1]. Fields come out in
    // the order of the calls: the item id has to be read before the text.
    MsgRecordReader reader(record);
    const u32 itemId = reader.U32();
    CItem* item = ItemFindNamed(itemId);
    if (!item)
        return Drop("a customised-for text for unknown item %u", itemId);
    ItemSetCustomizedFor(item, reader.Str(CUSTOMIZED_CHARS));
    return 1;
}

// A kind other than 3 is accepted without a log line. The first value sent is a fixed 0; record[2]
// goes second.
u32 OnSignal13C(const u32* record, void*) {
    if (record[1] == KIND_SIGNAL_EA)
        ItemBroadcast(ITEM_UI_SIGNAL_EA, {0, record[2]});
    return 1;
}

u32 OnIgnore(const u32*, void*) {
    return 1;
}

// Puts an item that lies in no bag into an empty slot. ItemPlace runs after the last check, so a
// dropped message leaves both item and slot as they were.
u32 OnPlace(const u32* record, void*) {
    const u32 itemId = record[2], bagId = record[3], slot = record[4];
    CItem* item = ItemFindNamed(itemId);
    if (!item)
        return Drop("placing unknown item %u", itemId);
    CBag* bag = ItemBagFind(bagId);
    if (!bag)
        return Drop("placing item %u in unknown bag %u", itemId, bagId);
    // The macro declares the local inventory and returns from the handler when the id is unknown,
    // so it has to stand at function level and not as the body of an if.
    FIND_INVENTORY("placing", record[1]);
    // The size test has to stay first: in a bag of 20 slots, slot 20 stops at the comparison and
    // slots[20] is not read.
    if (slot >= bag->slots.size() || bag->slots[slot])
        return Drop("placing item %u in slot %u of bag %u (%zu slots), taken or past its end", itemId, slot, bagId,
                    bag->slots.size());
    // Both links must be empty: holdingBag is the bag the item lies in, formedBag the one it makes
    // up. An item that already has a slot changes it through OnMove.
    if (item->holdingBag || item->formedBag)
        return Drop("placing item %u, which is in a bag already", itemId);
    ItemPlace(inventory, item, bag, slot);
    // The file of a composite item is asked for after the placing, so a dropped message starts no
    // request.
    if (item->data.flags & ITEM_DATA_FLAG_COMPOSITE)
        ItemCliFileTableRequestComposite(item->data.fileId);
    return 1;
}

// Makes a bag, or takes a known bag id again: old is the bag that already has this id, and the
// tests below let a place held by old itself pass. A place held by a different bag drops the
// message, so one bag does not push another out.
u32 OnBagCreate(const u32* record, void*) {
    const ItemBagCreate create{record[1], record[2], record[3], record[4], record[5], record[6]};
    FIND_INVENTORY("a bag", create.inventoryId);
    if (create.containerItemId >= ITEM_ITEM_ID_LIMIT)
        return Drop("bag %u formed by item %u past the item table", create.bagId, create.containerItemId);
    CBag* old = ItemBagFind(create.bagId);
    // The type decides which place is tested: equipment has a pointer of its own, carried and
    // storage bags go by bagIndex, and the two auxiliary types have fixed slots whatever bagIndex
    // says.
    if (create.type == ITEM_BAG_TYPE_EQUIPMENT) {
        if (inventory->bagEquip && inventory->bagEquip != old)
            return Drop("a second equipment bag %u for inventory %u", create.bagId, create.inventoryId);
    } else if ((create.type == ITEM_BAG_TYPE_CARRIED || create.type == ITEM_BAG_TYPE_STORAGE) &&
               create.bagIndex < ITEM_BAG_SLOTS) {
        const CBag* there = inventory->bag[create.bagIndex];
        if (there && there != old)
            return Drop("bag %u for bag slot %u, which holds bag %u", create.bagId, create.bagIndex, there->bagId);
    } else if (create.type == ITEM_BAG_TYPE_AUX_5 || create.type == ITEM_BAG_TYPE_AUX_6) {
        const CBag* there = inventory->bag[create.type == ITEM_BAG_TYPE_AUX_5 ? ITEM_BAG_SLOT_AUX_5 : ITEM_BAG_SLOT_AUX_6];
        if (there && there != old)
            return Drop("bag %u for an auxiliary slot, which holds bag %u", create.bagId, there->bagId);
    }
    // Id 0 means that no item forms the bag. An id within the table that finds no item gives null
    // as well and does not stop the bag. A container that is found must lie in no bag and may form
    // no bag other than old.
    CItem* container = create.containerItemId ? ItemFind(create.containerItemId) : nullptr;
    if (container && (container->holdingBag || (container->formedBag && container->formedBag != old)))
        return Drop("bag %u formed by item %u, which is in a bag or forms one already", create.bagId,
                    create.containerItemId);
    ItemBagCreateIn(inventory, create);
    return 1;
}

// Serves four message ids: record[0] first decides the sign and then which of the two balances
// takes the delta.
u32 OnGold(const u32* record, void*) {
    FIND_INVENTORY("gold", record[1]);
    const bool sub = record[0] == ITEM_MSG_GOLD_SUB || record[0] == ITEM_MSG_STORAGE_GOLD_SUB;
    // Subtracting is adding modulo 2^32, so one add function per balance is enough: taking 5 gives
    // a delta of 0xFFFFFFFB, and 100 plus that wraps round to 95.
    const u32 delta = sub ? 0u - record[2] : record[2];
    // Whatever id is not named here counts as storage gold, so another id for the carried gold has
    // to be added to this test as well.
    if (record[0] == ITEM_MSG_GOLD_ADD || record[0] == ITEM_MSG_GOLD_SUB)
        ItemInventoryAddGold(inventory, delta);
    else
        ItemInventoryAddStorageGold(inventory, delta);
    return 1;
}

u32 OnInventoryDestroy(const u32* record, void*) {
    FIND_INVENTORY("destroying", record[1]);
    ItemInventoryDestroy(inventory);
    return 1;
}

u32 OnBagCompact(const u32* record, void*) {
    FIND_INVENTORY("compacting", record[1]);
    CBag* bag = ItemBagFind(record[2]);
    if (!bag)
        return Drop("compacting unknown bag %u", record[2]);
    ItemBagCompact(inventory, bag);
    return 1;
}

// A failed create is logged as a duplicate id. A record[2] of 0 marks the client's own inventory,
// the one that gets the debug line.
u32 OnInventoryCreate(const u32* record, void*) {
    if (!ItemInventoryCreate(record[1], record[2]))
        return Drop("inventory %u made twice", record[1]);
    // Once a map: the belongings that follow land in it.
    if (!record[2])
        LogMsgA(LOG_DEBUG, "ItemCli: the own inventory %u", record[1]);
    return 1;
}

// Turns a bag item that lies in a bag of this inventory into an equipped bag. The bag slot must be
// empty or already hold the bag id named.
u32 OnBagEquip(const u32* record, void*) {
    const u32 bagIndex = record[2], bagId = record[3], slotCount = record[4], itemId = record[5];
    FIND_INVENTORY("equipping a bag", record[1]);
    CItem* container = ItemFindNamed(itemId);
    // The order matters: holdingBag is followed only after container and holdingBag are both known
    // to be set.
    if (!container || !container->holdingBag || container->holdingBag->inventory != inventory)
        return Drop("equipping bag item %u, which lies in no bag of inventory %u", itemId, record[1]);
    // ITEM_BAG_SLOT_BASIC_LAST is itself a valid slot, hence greater-than. The test has to come
    // before bagIndex is used to read the bag array.
    if (bagIndex > ITEM_BAG_SLOT_BASIC_LAST)
        return Drop("equipping bag item %u in bag slot %u", itemId, bagIndex);
    const CBag* there = inventory->bag[bagIndex];
    if (there && there->bagId != bagId)
        return Drop("equipping bag item %u in bag slot %u, which holds bag %u", itemId, bagIndex, there->bagId);
    // Equipped under the id of the bag that holds it, the item would end up inside the bag it
    // forms.
    if (container->holdingBag->bagId == bagId)
        return Drop("equipping bag item %u as the bag it lies in", itemId);
    ItemBagEquip(inventory, container, bagIndex, bagId, slotCount);
    return 1;
}

// Writes the two hands of one set. An id that finds no item reaches ItemEquipSetWrite as null and
// does not drop the message, so either hand can be empty, or both.
u32 OnEquipSetWrite(const u32* record, void*) {
    FIND_INVENTORY("an equip set", record[1]);
    if (record[2] >= ITEM_PLAYER_EQUIP_SETS)
        return Drop("equip set %u", record[2]);
    CItem* main = ItemFindNamed(record[3]);
    CItem* off = ItemFindNamed(record[4]);
    // Two nulls compare equal, so main is tested first: two empty hands pass, one item in both
    // hands does not.
    if (main && main == off)
        return Drop("equip set %u with item %u in both hands", record[2], record[3]);
    ItemEquipSetWrite(inventory, record[2], main, off);
    return 1;
}

u32 OnEquipSetSelect(const u32* record, void*) {
    FIND_INVENTORY("selecting an equip set", record[1]);
    if (record[2] >= ITEM_PLAYER_EQUIP_SETS)
        return Drop("equip set %u", record[2]);
    ItemEquipSetSelect(inventory, record[2]);
    return 1;
}

u32 OnBagResize(const u32* record, void*) {
    FIND_INVENTORY("resizing", record[1]);
    CBag* bag = ItemBagFind(record[2]);
    if (!bag)
        return Drop("resizing unknown bag %u", record[2]);
    ItemBagResize(inventory, bag, record[3]);
    return 1;
}

// Unlike in OnPlace, the item may already lie in a bag, and the target slot may hold this very
// item, so a move onto its own slot passes. An item that forms a bag is refused; OnBagUnequip
// handles those.
u32 OnMove(const u32* record, void*) {
    const u32 itemId = record[2], bagId = record[3], slot = record[4];
    CItem* item = ItemFindNamed(itemId);
    if (!item)
        return Drop("moving unknown item %u", itemId);
    CBag* bag = ItemBagFind(bagId);
    if (!bag)
        return Drop("moving item %u to unknown bag %u", itemId, bagId);
    FIND_INVENTORY("moving", record[1]);
    if (slot >= bag->slots.size() || (bag->slots[slot] && bag->slots[slot] != item))
        return Drop("moving item %u to slot %u of bag %u (%zu slots), taken or past its end", itemId, slot, bagId,
                    bag->slots.size());
    if (item->formedBag)
        return Drop("moving item %u, which forms a bag", itemId);
    ItemMove(inventory, item, bag, slot);
    return 1;
}

// The first slot must hold a bag while the second may be empty, so the swap also serves to move a
// bag. Equal slots return before the inventory is looked up and without a log line, as there is
// nothing to swap.
u32 OnBagsSwap(const u32* record, void*) {
    const u32 slot1 = record[2], slot2 = record[3];
    if (slot1 == slot2)
        return 1;
    FIND_INVENTORY("swapping bags", record[1]);
    if (slot1 > ITEM_BAG_SLOT_BASIC_LAST || slot2 > ITEM_BAG_SLOT_BASIC_LAST || !inventory->bag[slot1])
        return Drop("swapping bag slots %u and %u", slot1, slot2);
    ItemBagsSwap(inventory, slot1, slot2);
    return 1;
}

// An unknown item ends quietly, since there is nothing left to remove. A known item has to lie in
// a bag slot, or the message is dropped with a log line.
u32 OnRemove(const u32* record, void*) {
    CItem* item = ItemFindNamed(record[2]);
    if (!item)
        return 1;
    FIND_INVENTORY("removing an item", record[1]);
    if (!item->IsInInventory() || !item->holdingBag)
        return Drop("removing item %u, which lies in no bag slot", record[2]);
    ItemRemoveFromInventory(inventory, item);
    return 1;
}

// Finding both ids is not enough: the bag also has to be attached to the inventory named, which
// the pointer comparison settles.
u32 OnBagRemove(const u32* record, void*) {
    CBag* bag = ItemBagFind(record[2]);
    if (!bag)
        return Drop("removing unknown bag %u", record[2]);
    FIND_INVENTORY("removing a bag", record[1]);
    if (bag->inventory != inventory)
        return Drop("removing bag %u, which is not attached to inventory %u", record[2], record[1]);
    ItemBagRemove(inventory, bag);
    return 1;
}

// An id that finds no item is no error here: ItemSetBundle is then called with null.
u32 OnBundle(const u32* record, void*) {
    FIND_INVENTORY("a bundle", record[1]);
    ItemSetBundle(inventory, ItemFindNamed(record[2]));
    return 1;
}

// Both items must be found, be two different items and lie in bag slots. They need not share a
// bag, as their bags are not compared.
u32 OnSwap(const u32* record, void*) {
    CItem* item1 = ItemFindNamed(record[2]);
    CItem* item2 = ItemFindNamed(record[3]);
    if (!item1 || !item2 || item1 == item2)
        return Drop("swapping items %u and %u", record[2], record[3]);
    FIND_INVENTORY("swapping items", record[1]);
    if (!item1->IsInInventory() || !item2->IsInInventory() || !item1->holdingBag || !item2->holdingBag)
        return Drop("swapping items %u and %u, not both in bag slots", record[2], record[3]);
    ItemSwap(inventory, item1, item2);
    return 1;
}

// The reverse of OnBagEquip: the item that forms a carried bag goes back into an empty slot of
// another bag. Source and target are both checked before ItemBagUnequip, so a refusal leaves the
// bag equipped.
u32 OnBagUnequip(const u32* record, void*) {
    const u32 itemId = record[2], targetId = record[3], slot = record[4];
    FIND_INVENTORY("unequipping a bag", record[1]);
    CItem* bagItem = ItemFindNamed(itemId);
    // These tests lean on their order: formedBag is known to be set before it is followed, and
    // bagIndex is within the basic slots before it indexes the array. The last comparison makes
    // sure that the slot holds this bag and not another.
    if (!bagItem || !bagItem->formedBag || bagItem->formedBag->inventory != inventory ||
        bagItem->formedBag->bagIndex > ITEM_BAG_SLOT_BASIC_LAST ||
        inventory->bag[bagItem->formedBag->bagIndex] != bagItem->formedBag)
        return Drop("unequipping bag item %u, which forms no carried bag", itemId);
    CBag* target = ItemBagFind(targetId);
    // The bag being taken off cannot be its own target, since its item would then lie inside the
    // bag it forms.
    if (!target || target == bagItem->formedBag || slot >= target->slots.size() || target->slots[slot])
        return Drop("unequipping bag item %u into bag %u slot %u", itemId, targetId, slot);
    ItemBagUnequip(inventory, bagItem, target, slot);
    return 1;
}

u32 OnSignal154(const u32* record, void*) {
    return OnSignal(record, ITEM_UI_SIGNAL_103, 3);
}

// Serves two ids: ITEM_MSG_PRICE stores record[2], the clearing message stores 0 and does not read
// a third word.
u32 OnPrice(const u32* record, void*) {
    CItem* item = ItemFindNamed(record[1]);
    if (!item)
        return Drop("a price for unknown item %u", record[1]);
    ItemSetPrice(item, record[0] == ITEM_MSG_PRICE ? record[2] : 0);
    return 1;
}

u32 OnProfession(const u32* record, void*) {
    CItem* item = ItemFindNamed(record[1]);
    if (!item)
        return Drop("a profession for unknown item %u", record[1]);
    // The cast keeps the low eight bits, so 0x103 would be stored as 3.
    item->profession = u8(record[2]);
    return 1;
}

// Broadcasts when the two ids are equal and not zero: 7 and 7 sends 7, while 7 and 8, or 0 and 0,
// end quietly.
u32 OnSignal15B(const u32* record, void*) {
    if (record[1] && record[1] == record[2])
        ItemBroadcast(ITEM_UI_SLOT_REPLACED, {record[1]});
    return 1;
}

// Builds the whole record in a local copy and stores it at the end, so a bad entry, even the last
// one, leaves the earlier record and its valid mark untouched. An unknown inventory, or one
// without an equipSpec, returns without a log line.
u32 OnEquipSpec(const u32* record, void*) {
    CInventory* inventory = ItemInventoryFind(record[1]);
    if (!inventory || !inventory->equipSpec)
        return 1;
    const u32 count = record[2];
    // Checked before the loop because the count bounds both the reads from the message and the
    // writes into spec.entries.
    if (count > ITEM_EQUIP_SPEC_ENTRIES)
        return Drop("a PvP equipment record of %u entries", count);
    ItemEquipSpecRecord spec{};
    spec.count = count;
    const u32* at = record + 3;
    // An entry is seven words long: entry 0 takes record[3] to record[9], entry 1 starts at
    // record[10].
    for (u32 i = 0; i < count; ++i, at += 7) {
        ItemEquipSpecEntry& entry = spec.entries[i];
        entry = {at[0], at[1], at[2], {at[3], at[4], at[5]}, at[6]};
        // unlockCount is held against the array size first; the !bad in the loop below then keeps
        // an oversized count from indexing unlockIds.
        bool bad = entry.pvpItemIndex >= PVP_ITEM_LIMIT || entry.unlockCount > ITEM_UPGRADE_SLOTS;
        for (u32 k = 0; !bad && k < entry.unlockCount; ++k)
            bad = entry.unlockIds[k] >= PVP_UNLOCK_LIMIT;
        if (bad)
            return Drop("a PvP equipment record with PvP item %u and %u unlocks", entry.pvpItemIndex,
                        entry.unlockCount);
        // The message has room for three unlock ids whatever the count says. Those past the count
        // were not checked, so they are zeroed: with a count of 1, the ids from unlockIds[1] on
        // become 0.
        for (u32 k = entry.unlockCount; k < ITEM_UPGRADE_SLOTS; ++k)
            entry.unlockIds[k] = 0;
    }
    // Record and valid mark are both in place before the broadcast, so a listener that reads them
    // at once finds the new equipment.
    inventory->equipSpec->record = spec;
    inventory->equipSpec->valid = 1;
    ItemBroadcast(ITEM_UI_EQUIP_SPEC, {inventory->inventoryId});
    return 1;
}

// Either id may be 0. New 5 and old 5 only signals that the item is the same; new 0 and old 5
// destroys item 5; new 7 and old 0 only announces 7; new 7 and old 5 destroys 5, then signals the
// removal of 5 and the equipping of 7, in that order.
u32 OnReplace(const u32* record, void*) {
    const u32 newId = record[1], oldId = record[2];
    if (newId && newId == oldId) {
        ItemBroadcast(ITEM_UI_ITEM_SAME, {newId});
        return 1;
    }
    if (oldId) {
        CItem* old = ItemFindNamed(oldId);
        if (!old)
            return Drop("replacing unknown item %u", oldId);
        if (old->IsInInventory() && old->holdingBag) {
            CInventory* inventory = ItemGetInventory(old);
            if (inventory)
                ItemRemoveFromInventory(inventory, old);
        }
        ItemDestroy(old);
        // The signal carries the id because the old pointer must not be used after ItemDestroy.
        ItemBroadcast(ITEM_UI_SLOT_REMOVED, {oldId});
    }
    if (newId)
        ItemBroadcast(ITEM_UI_SLOT_EQUIPPED, {newId});
    return 1;
}

// The nine general-data fields from record[1] on; false when they are dropped.
bool ReadGeneral(const u32* record, bool withDetails, ItemGeneralData* general) {
    *general = {record[1], record[2], record[3], record[4], record[5], record[6], record[7], record[8], record[9]};
    if (general->itemId >= ITEM_ITEM_ID_LIMIT) {
        Drop("item %u past the item table", general->itemId);
        return false;
    }
    // The top bit does not count as part of the id here: 0x80000000 is refused just like 0.
    // withDetails changes the wording of the log line and not the outcome.
    if (!(general->wireFileId & 0x7FFFFFFF)) {
        if (withDetails)
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "FileId=0, item name=%d. type=%d", general->itemId,
                             general->type);
        else
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "FileId=0, type=%d", general->type);
        return false;
    }
    return true;
}

// The detail fields of one message. code points into the record itself and is not a copy, so it is
// good only as long as the record is.
struct Details {
    u32 catalogId;
    u32 quantity;
    const wchar* baseName;
    u32 count;
    const u32* code;
};

bool ReadDetails(const u32* at, Details* details) {
    // The reader skips one word, normally the message id, so starting it at at - 1 makes its first
    // U32 read at[0].
    MsgRecordReader reader(at - 1);
    details->catalogId = reader.U32();
    details->quantity = reader.U32();
    details->baseName = reader.Str(BASE_NAME_CHARS);
    details->count = reader.U32();
    // The words follow two u32 fields, the base name and the count: 8 + 128 + 4 = 140 bytes, or 35
    // words, behind at. For OnDetails that is record[37], for OnFull record[45].
    details->code = reinterpret_cast<const u32*>(reinterpret_cast<const u8*>(at) + 8 + BASE_NAME_CHARS * 2 + 4);
    // The count is tested for 0 first, as count - 1 would otherwise wrap round and index far
    // outside the record.
    if (details->count && details->code[details->count - 1] == ITEM_CODE_TERMINATOR) {
        Drop("item details whose words end with the terminator");
        return false;
    }
    return true;
}

// The old record and its market entries go first.
void ReplaceOld(u32 itemId) {
    CItem* old = ItemFind(itemId);
    if (!old)
        return;
    // An item in a bag slot is taken out before it is destroyed, so that its slot does not go on
    // pointing to it.
    if (old->IsInInventory() && old->holdingBag)
        if (CInventory* inventory = ItemGetInventory(old))
            ItemRemoveFromInventory(inventory, old);
    ItemDestroy(old);
    ItemCliMarketsRemoveItem(itemId);
}

// The two ids differ in how they treat a record already there: the replacing one destroys it
// first, the plain one writes over it and then refreshes the item. ReadGeneral comes before both,
// so a refused message does not cost the old item.
u32 OnGeneral(const u32* record, void*) {
    ItemGeneralData general;
    if (!ReadGeneral(record, false, &general))
        return 1;
    const bool replace = record[0] == ITEM_MSG_GENERAL_REPLACE;
    if (replace)
        ReplaceOld(general.itemId);
    // ItemApplyGeneral has to stay on the left: it does the storing, and with !replace in front of
    // it a replacing message would skip the call and store nothing.
    if (ItemApplyGeneral(general) && !replace)
        ItemRefresh(ItemFind(general.itemId));
    return 1;
}

u32 OnDetails(const u32* record, void*) {
    CItem* item = ItemFindNamed(record[1]);
    if (!item)
        return Drop("details for unknown item %u", record[1]);
    Details details;
    if (!ReadDetails(record + 2, &details))
        return 1;
    ItemApplyDetails(item, details.catalogId, details.quantity, details.baseName, details.count, details.code);
    return 1;
}

// The general fields take record[1] to record[9] and the details start at record[10]. Both halves
// are read and checked before ReplaceOld, so bad details do not leave the client without the old
// item.
u32 OnFull(const u32* record, void*) {
    ItemGeneralData general;
    if (!ReadGeneral(record, true, &general))
        return 1;
    Details details;
    if (!ReadDetails(record + 10, &details))
        return 1;
    const bool replace = record[0] == ITEM_MSG_FULL_REPLACE;
    if (replace)
        ReplaceOld(general.itemId);
    const bool existed = ItemApplyGeneral(general);
    CItem* item = ItemFind(general.itemId);
    ItemApplyDetails(item, details.catalogId, details.quantity, details.baseName, details.count, details.code);
    // The refresh waits for the details, so it does not show new general data beside old details.
    // New and replaced records go without it.
    if (existed && !replace)
        ItemRefresh(item);
    return 1;
}

// The count in record[3] is left out of the broadcast. All three elements go out whatever it says,
// so a listener gets five values.
u32 OnWordsAndArray(const u32* record, u32 msgId) {
    // a, b, then the array's count and its three elements.
    ItemBroadcast(msgId, {record[1], record[2], record[4], record[5], record[6]});
    return 1;
}

u32 OnSignal163(const u32* record, void*) {
    return OnWordsAndArray(record, ITEM_UI_KIT_USE);
}

u32 OnSignal16A(const u32* record, void*) {
    return OnWordsAndArray(record, ITEM_UI_SIGNAL_108);
}

// The signal id is a template argument because the table stores plain handlers: each instance is a
// function of its own with the common signature and needs no extra parameter.
template <u32 MSG_ID>
u32 OnEmpty(const u32*, void*) {
    ItemBroadcast(MSG_ID, {});
    return 1;
}

template <u32 MSG_ID>
u32 OnOneWord(const u32* record, void*) {
    ItemBroadcast(MSG_ID, {record[1]});
    return 1;
}

u32 OnAgentEvent(const u32* record, void*) {
    AvAgentItemEvent(record[1], record[2]);
    return 1;
}

u32 OnSignal169(const u32* record, void*) {
    ItemBroadcast(ITEM_UI_SIGNAL_109, {record[1], record[2]});
    return 1;
}

}  // namespace

// constinit has the table built at compile time, so it is ready before any code runs that
// registers it. Rows pair an id with its handler, and MsgRecvNotHandled is given for ids without a
// row. OnGold, OnPrice, OnGeneral and OnFull stand in several rows and tell their ids apart by
// record[0]; a further row for one of them needs a look at those tests.
constinit const std::array<MsgHandler, ITEM_MSG_RECV_SPAN> g_itemMsgHandlers =
    MsgHandlersFromRows<ITEM_MSG_RECV_FIRST, ITEM_MSG_RECV_SPAN>(MsgRecvNotHandled, {
        // Records, inventories, bags, equip sets and the messages passed on.
        {ITEM_MSG_SIGNAL_136, OnSignal136},
        {ITEM_MSG_SIGNAL_137, OnSignal137},
        {ITEM_MSG_QUANTITY, OnQuantity},
        {ITEM_MSG_CUSTOMIZED, OnCustomized},
        {ITEM_MSG_SIGNAL_13C, OnSignal13C},
        {ITEM_MSG_IGNORED_13D, OnIgnore},
        {ITEM_MSG_PLACE, OnPlace},
        {ITEM_MSG_BAG_CREATE, OnBagCreate},
        {ITEM_MSG_GOLD_ADD, OnGold},
        {ITEM_MSG_STORAGE_GOLD_ADD, OnGold},
        {ITEM_MSG_INVENTORY_DESTROY_142, OnInventoryDestroy},
        {ITEM_MSG_BAG_COMPACT, OnBagCompact},
        {ITEM_MSG_INVENTORY_CREATE, OnInventoryCreate},
        {ITEM_MSG_INVENTORY_DESTROY, OnInventoryDestroy},
        {ITEM_MSG_BAG_EQUIP, OnBagEquip},
        {ITEM_MSG_EQUIP_SET_WRITE, OnEquipSetWrite},
        {ITEM_MSG_EQUIP_SET_SELECT, OnEquipSetSelect},
        {ITEM_MSG_BAG_RESIZE, OnBagResize},
        {ITEM_MSG_MOVE, OnMove},
        {ITEM_MSG_BAGS_SWAP, OnBagsSwap},
        {ITEM_MSG_REMOVE, OnRemove},
        {ITEM_MSG_BAG_REMOVE, OnBagRemove},
        {ITEM_MSG_GOLD_SUB, OnGold},
        {ITEM_MSG_STORAGE_GOLD_SUB, OnGold},
        {ITEM_MSG_BUNDLE, OnBundle},
        {ITEM_MSG_SWAP, OnSwap},
        {ITEM_MSG_BAG_UNEQUIP, OnBagUnequip},
        {ITEM_MSG_SIGNAL_154, OnSignal154},
        {ITEM_MSG_PRICE, OnPrice},
        {ITEM_MSG_PRICE_CLEAR, OnPrice},
        {ITEM_MSG_PROFESSION, OnProfession},
        {ITEM_MSG_SIGNAL_15B, OnSignal15B},
        {ITEM_MSG_EQUIP_SPEC, OnEquipSpec},
        {ITEM_MSG_REPLACE, OnReplace},
        {ITEM_MSG_GENERAL, OnGeneral},
        {ITEM_MSG_GENERAL_REPLACE, OnGeneral},
        {ITEM_MSG_DETAILS, OnDetails},
        {ITEM_MSG_FULL, OnFull},
        {ITEM_MSG_FULL_REPLACE, OnFull},
        {ITEM_MSG_SIGNAL_163, OnSignal163},
        {ITEM_MSG_SIGNAL_164, OnEmpty<ITEM_UI_SIGNAL_FE>},
        {ITEM_MSG_SIGNAL_165, OnEmpty<ITEM_UI_SIGNAL_FF>},
        {ITEM_MSG_SIGNAL_166, OnEmpty<ITEM_UI_SIGNAL_100>},
        {ITEM_MSG_SIGNAL_167, OnOneWord<ITEM_UI_SIGNAL_101>},
        {ITEM_MSG_AGENT_EVENT, OnAgentEvent},
        {ITEM_MSG_SIGNAL_169, OnSignal169},
        {ITEM_MSG_SIGNAL_16A, OnSignal16A},
        {ITEM_MSG_SIGNAL_16B, OnEmpty<ITEM_UI_SIGNAL_10A>},
        {ITEM_MSG_SIGNAL_16C, OnEmpty<ITEM_UI_SIGNAL_10B>},
        {ITEM_MSG_SIGNAL_16D, OnOneWord<ITEM_UI_SIGNAL_10C>},
        // Assignment, book texts, files, markets and pick-up.
        {ITEM_MSG_ASSIGN, ItemOnAssign},
        {ITEM_MSG_BOOK_TEXT, ItemOnBookText},
        {ITEM_MSG_FILE, ItemOnFile},
        {ITEM_MSG_MARKET_STAGE, ItemOnMarketStage},
        {ITEM_MSG_MARKET_COMMIT, ItemOnMarketCommit},
        {ITEM_MSG_PICK_UP, ItemOnPickUp},
    });
