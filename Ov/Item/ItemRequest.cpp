// The item client's requests to the game server. Each checks its arguments
// first: the ids come from the UI and the views, which had them from the
// server, so a request that fails a check sends nothing and leaves a log
// line. Nothing changes here; the server's answer does that.
#include <cstring>
#include <initializer_list>
#include <memory>

#include "Base/Rtl/RtlLog.h"
#include "ItemContext.h"
#include "Net/Msg/Msg.h"
#include "Ov/Const/Const.h"
#include "Ov/Item/ItemMsg.h"
#include "Ov/Net/Cli/NetGameClient.h"

using namespace ItemClient;

namespace {

// The message number that goes out as word 0 of a record. The words after it are positional, so
// their order in each Send call is part of the message.
enum : u32 {
    SEND_BOOK = 0x65,
    SEND_BOOK_INSERT = 0x66,
    SEND_BOOK_EXTRACT = 0x67,
    SEND_DESTROY = 0x69,
    SEND_DYE = 0x6A,
    SEND_EQUIP_BAG = 0x6B,
    SEND_APPLY = 0x6C,
    SEND_USE_TOME = 0x6D,
    SEND_OFFER = 0x70,
    SEND_MOVE = 0x72,
    SEND_AUX_BAG = 0x73,
    SEND_BAG_SLOT = 0x74,
    SEND_MOVE_QUANTITY = 0x75,
    SEND_TRANSFER = 0x77,
    SEND_SIGNAL_78 = 0x78,
    SEND_SIGNAL_79 = 0x79,
    SEND_SIGNAL_7A = 0x7A,
    SEND_CHOICE = 0x7B,
    SEND_STORAGE_GOLD = 0x7C,
    SEND_UNEQUIP_BAG = 0x7D,
    SEND_USE = 0x7E,
    SEND_UPGRADE = 0x7F,
    SEND_INVENTORY_ITEM = 0x80,
    SEND_SIGNAL_81 = 0x81,
    SEND_SIGNAL_82 = 0x82,
    SEND_EQUIP_COLOR = 0x84,
    SEND_EQUIP_SPEC = 0x85,
    SEND_PVP_ITEM = 0x86,
};

constexpr u32 BOOK_PAGES = 18;
constexpr u32 PVP_ITEM_COUNT = 340;
constexpr u32 PVP_UNLOCK_COUNT = 390;
constexpr u32 PVP_UNLOCK_ARRAY = 4;  // room on the wire; at most 3 are sent
// MoveTarget resolves this to a bag itself, while a book extract passes the choice on by sending
// bag id 0.
constexpr i32 BAG_SLOT_ANY = -1;
constexpr u32 SLOT_NONE_BYTE = 255;

// Returns false so that a bool check can refuse and return in one statement; the void requests
// cast the result away. The logged file and line are those of this function, so the two strings
// are what tell one refusal from another.
bool Refuse(const char* request, const char* check) {
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "ItemCli: %s refused: %s", request, check);
    return false;
}

// The length is given in words and sent in bytes, so a record of 2 words goes out as 8 bytes.
// Without a connection the record is dropped with no log line, and the caller is not told.
void Send(const u32* record, u32 words) {
    if (MsgConn* conn = GcGameGetConn())
        MsgConnSend(conn, words * sizeof(u32), record);
}

void Send(std::initializer_list<u32> words) {
    Send(words.begin(), u32(words.size()));
}

// Id 0 and ids at or above the limit give null without a lookup, so callers need a single null
// test for both bad and unknown ids.
CItem* Item(u32 itemId) {
    return itemId && itemId < ITEM_ITEM_ID_LIMIT ? ItemFind(itemId) : nullptr;
}

// The own inventory, or null with a line.
CInventory* OwnForRequest(const char* request) {
    CInventory* inventory = ItemCliGetContext()->ownInventory;
    if (!inventory)
        Refuse(request, "inventory");
    return inventory;
}

// The bag in an own bag slot; false, with a line, for a slot out of range.
bool BagAt(const char* request, const CInventory* inventory, i32 bagSlot, CBag** bag) {
    if (bagSlot < 0 || bagSlot >= (i32)ITEM_BAG_SLOTS)
        return Refuse(request, "bagSlot >= 0 && bagSlot < ITEM_BAG_SLOTS");
    *bag = ItemBagAtSlot(inventory, (u32)bagSlot);
    return true;
}

// Moves of both kinds: the bag id and slot to send, or false.
bool MoveTarget(const char* request, u32 itemId, u32 quantity, i32 bagSlot, u32 slot, u32* bagId) {
    CInventory* inventory = OwnForRequest(request);
    if (!inventory)
        return false;
    // Only the bag is chosen here; the slot the caller gave is used unchanged in whichever bag is
    // found.
    if (bagSlot == BAG_SLOT_ANY) {
        // A result of ITEM_BAG_SLOTS or more means no carried bag has room, and the move ends
        // without a log line.
        const u32 free = ItemFirstFreeCarriedBag(inventory);
        if (free >= ITEM_BAG_SLOTS)
            return false;
        bagSlot = (i32)free;
    }
    CBag* bag = nullptr;
    // BagAt logs a slot number out of range, but an empty bag slot ends the move quietly.
    if (!BagAt(request, inventory, bagSlot, &bag) || !bag)
        return false;
    const CItem* item = Item(itemId);
    if (!item)
        return Refuse(request, "item");
    // The item already lies at the target, so there is nothing to ask for.
    if (item->holdingBag == bag && item->slot == slot)
        return false;
    // A quantity of 0 comes from the plain move and skips this test. From a stack of 5, asking for
    // 5 passes and asking for 6 does not.
    if (quantity && item->quantity < quantity)
        return false;
    *bagId = bag->bagId;
    return true;
}

}  // namespace

void ItemCliRequestBook(u32 itemId) {
    if (!Item(itemId))
        return (void)Refuse("book", "context->itemTable.Get(itemId)");
    Send({SEND_BOOK, itemId});
}

void ItemCliRequestBookInsert(u32 bookItemId, u32 pageItemId, u32 page) {
    if (!Item(bookItemId))
        return (void)Refuse("book insert", "context->itemTable.Get(sourceItemId)");
    if (!Item(pageItemId))
        return (void)Refuse("book insert", "context->itemTable.Get(targetItemId)");
    Send({SEND_BOOK_INSERT, bookItemId, pageItemId, page});
}

// The own inventory is required even when the server is to choose the bag. The last valid page is
// 17.
void ItemCliRequestBookExtract(u32 bookItemId, u32 page, i32 bagSlot, i32 slot) {
    if (!Item(bookItemId))
        return (void)Refuse("book extract", "context->itemTable.Get(sourceItemId)");
    if (page >= BOOK_PAGES)
        return (void)Refuse("book extract", "page < 18");
    const CInventory* inventory = OwnForRequest("book extract");
    if (!inventory)
        return;
    // Any bag: the server chooses.
    u32 bagId = 0;
    // Both -1 and ITEM_BAG_SLOTS mean any bag and leave the id at 0. A named bag slot must hold a
    // bag, or nothing is sent.
    if (bagSlot != BAG_SLOT_ANY && bagSlot != (i32)ITEM_BAG_SLOTS) {
        CBag* bag = nullptr;
        if (!BagAt("book extract", inventory, bagSlot, &bag) || !bag)
            return;
        bagId = bag->bagId;
    }
    // A negative slot goes out as 255, the value for no particular slot.
    Send({SEND_BOOK_EXTRACT, bookItemId, page, bagId, slot < 0 ? SLOT_NONE_BYTE : (u32)slot});
}

void ItemCliRequestDestroy(u32 itemId) {
    if (!Item(itemId))
        return (void)Refuse("destroy", "context->itemTable.Get(itemId)");
    Send({SEND_DESTROY, itemId});
}

void ItemCliRequestDye(u32 itemId, u32 count, const u32* dyeItemIds) {
    if (!Item(itemId))
        return (void)Refuse("dye", "context->itemTable.Get(dstItemId)");
    // This bound also keeps the loop below inside the record, which has room for ITEM_DYE_MIX_MAX
    // ids after its first three words.
    if (!count || count > ITEM_DYE_MIX_MAX || !dyeItemIds)
        return (void)Refuse("dye", "dyeItemCount > 0 && dyeItemCount <= ITEM_DYE_MIX_MAX");
    // The words not listed start at 0, so the places after the last dye id are zero on the wire.
    u32 record[3 + ITEM_DYE_MIX_MAX] = {SEND_DYE, itemId, count};
    for (u32 i = 0; i < count; ++i) {
        // The record is sent only after the loop, so one unknown dye refuses the whole mix.
        if (!Item(dyeItemIds[i]))
            return (void)Refuse("dye", "context->itemTable.Get(dyeItemId[index])");
        record[3 + i] = dyeItemIds[i];
    }
    // The record always goes out at full length, whatever the count; the count in word 2 tells how
    // many ids are meant.
    Send(record, arrsize(record));
}

void ItemCliRequestEquipBag(u32 bagItemId, u32 bagSlot) {
    const CItem* item = Item(bagItemId);
    if (!item)
        return (void)Refuse("equip bag", "item");
    if (item->data.type != ITEM_TYPE_BAG)
        return (void)Refuse("equip bag", "item->GetType() == ITEM_TYPE_BAG");
    // An item that already forms a bag is in use as one and cannot be equipped again.
    if (item->formedBag)
        return (void)Refuse("equip bag", "!item->GetBag()");
    // Bag slots count from 1 in this message: slot 0 is sent as 1.
    Send({SEND_EQUIP_BAG, bagItemId, bagSlot + 1});
}

void ItemCliRequestApply(u32 srcItemId, u32 dstItemId) {
    if (!Item(srcItemId))
        return (void)Refuse("apply", "context->itemTable.Get(srcItemId)");
    if (!Item(dstItemId))
        return (void)Refuse("apply", "context->itemTable.Get(dstItemId)");
    Send({SEND_APPLY, srcItemId, dstItemId});
}

void ItemCliRequestUseTome(u32 itemId, u32 value) {
    if (!Item(itemId))
        return (void)Refuse("tome", "context->itemTable.Get(itemId)");
    Send({SEND_USE_TOME, itemId, value});
}

void ItemCliRequestOffer(u32 itemId) {
    if (!Item(itemId))
        return (void)Refuse("offer", "context->itemTable.Get(itemId)");
    Send({SEND_OFFER, itemId});
}

// Returns 1 once the request was handed to Send, which does not mean the item has moved. The 0
// given to MoveTarget stands for no quantity and turns its stack test off.
u32 ItemCliRequestMove(u32 itemId, i32 bagSlot, u32 slot) {
    u32 bagId = 0;
    if (!MoveTarget("move", itemId, 0, bagSlot, slot, &bagId))
        return 0;
    Send({SEND_MOVE, itemId, bagId, slot});
    return 1;
}

void ItemCliRequestAuxBag(u32 bagSlot) {
    // Only this one bag slot has such a request; any other is ignored without a log line.
    if (bagSlot != ITEM_BAG_SLOT_AUX_6)
        return;
    const CInventory* inventory = OwnForRequest("aux bag");
    if (!inventory)
        return;
    // The message names the bag by its id and not by its slot, so an empty slot has nothing to
    // send.
    if (const CBag* bag = ItemBagAtSlot(inventory, bagSlot))
        Send({SEND_AUX_BAG, bag->bagId});
}

void ItemCliRequestBagSlot(i32 bagSlot, i32 value) {
    // Negative arguments are dropped quietly here, before BagAt could log them and before the
    // casts to unsigned below.
    if (bagSlot < 0 || value < 0)
        return;
    const CInventory* inventory = OwnForRequest("bag slot");
    CBag* bag = nullptr;
    // The bag is looked up only to make sure the slot is filled; the message carries the slot
    // number. The inventory test must stay first, because BagAt uses the pointer.
    if (!inventory || !BagAt("bag slot", inventory, bagSlot, &bag) || !bag)
        return;
    Send({SEND_BAG_SLOT, (u32)bagSlot, (u32)value});
}

u32 ItemCliRequestMoveQuantity(u32 itemId, u32 quantity, i32 bagSlot, u32 slot) {
    u32 bagId = 0;
    if (!MoveTarget("move quantity", itemId, quantity, bagSlot, slot, &bagId))
        return 0;
    // The quantity stands between the item and the bag, so this record is not the plain move's
    // with a word added at the end.
    Send({SEND_MOVE_QUANTITY, itemId, quantity, bagId, slot});
    return 1;
}

// The target may be any known inventory, not just the own one. All three ids must resolve before
// anything is sent.
void ItemCliRequestTransfer(u32 targetInventoryId, u32 sourceItemId, u32 targetItemId) {
    if (!targetInventoryId || !ItemInventoryFind(targetInventoryId))
        return (void)Refuse("transfer", "context->inventoryTable.Get(targetInventoryId)");
    if (!Item(sourceItemId))
        return (void)Refuse("transfer", "context->itemTable.Get(sourceItemId)");
    if (!Item(targetItemId))
        return (void)Refuse("transfer", "context->itemTable.Get(targetItemId)");
    Send({SEND_TRANSFER, targetInventoryId, sourceItemId, targetItemId});
}

// A signal is a bare message number, one word with no arguments and therefore nothing to check.
void ItemCliSendSignal78() {
    Send({SEND_SIGNAL_78});
}

void ItemCliSendSignal79() {
    Send({SEND_SIGNAL_79});
}

void ItemCliSendSignal7A() {
    Send({SEND_SIGNAL_7A});
}

void ItemCliSendChoice(u32 choice) {
    Send({SEND_CHOICE, choice});
}

void ItemCliRequestStorageGold(u32 gold, u32 storageGold) {
    Send({SEND_STORAGE_GOLD, gold, storageGold});
}

// The counterpart of the equip request: here the item must already form a bag. The bag slot and
// slot say where the bag item is to go.
void ItemCliRequestUnequipBag(u32 bagItemId, u32 bagSlot, u32 slot) {
    const CItem* item = Item(bagItemId);
    if (!item)
        return (void)Refuse("unequip bag", "item");
    if (item->data.type != ITEM_TYPE_BAG)
        return (void)Refuse("unequip bag", "item->GetType() == ITEM_TYPE_BAG");
    if (!item->formedBag)
        return (void)Refuse("unequip bag", "item->GetBag()");
    const CInventory* inventory = OwnForRequest("unequip bag");
    CBag* bag = nullptr;
    // The cast turns bag slots from 0x80000000 up into negative numbers, which BagAt refuses; -1
    // has no special meaning here.
    if (!inventory || !BagAt("unequip bag", inventory, (i32)bagSlot, &bag))
        return;
    // An empty bag slot is allowed and goes out as bag id 0. The slot counts from 1 on the wire,
    // so slot 0 is sent as 1.
    Send({SEND_UNEQUIP_BAG, bagItemId, bag ? bag->bagId : 0, slot + 1});
}

void ItemCliRequestUse(u32 itemId) {
    if (!Item(itemId))
        return (void)Refuse("use", "context->itemTable.Get(itemId)");
    Send({SEND_USE, itemId});
}

void ItemCliRequestUpgrade(u32 value, u32 upgradeItemId) {
    if (!Item(upgradeItemId))
        return (void)Refuse("upgrade", "context->itemTable.Get(upgradeItemId)");
    Send({SEND_UPGRADE, value, upgradeItemId});
}

void ItemCliRequestInventoryItem(u32 targetInventoryId, u32 targetItemId) {
    if (!targetInventoryId || !ItemInventoryFind(targetInventoryId))
        return (void)Refuse("inventory item", "context->inventoryTable.Get(targetInventoryId)");
    if (!Item(targetItemId))
        return (void)Refuse("inventory item", "context->itemTable.Get(targetItemId)");
    Send({SEND_INVENTORY_ITEM, targetInventoryId, targetItemId});
}

void ItemCliSendSignal81() {
    Send({SEND_SIGNAL_81});
}

void ItemCliSendSignal82() {
    Send({SEND_SIGNAL_82});
}

void ItemCliRequestEquipColor(u32 equipSlot, u32 color) {
    if (equipSlot >= ITEM_EQUIP_SLOTS)
        return (void)Refuse("equip colour", "equipSlot < ITEM_EQUIP_SLOTS");
    if (color >= ITEM_COLORS)
        return (void)Refuse("equip colour", "color < ITEM_COLORS");
    Send({SEND_EQUIP_COLOR, equipSlot, color});
}

// This request writes to the inventory record before it sends, so the caller sees the equip spec
// as not valid as soon as it returns.
void ItemCliRequestEquipSpec(u32 inventoryId) {
    CInventory* inventory = ItemInventoryFind(inventoryId);
    if (!inventory)
        return (void)Refuse("equip spec", "inventory");
    // The spec is allocated on the first request and reused afterwards, so pointers to it survive
    // later requests.
    if (!inventory->equipSpec)
        inventory->equipSpec = std::make_unique<ItemEquipSpec>();
    // Marks the old record stale ahead of the answer, so that it is not taken for the new one.
    // This happens even when there is no connection to send on.
    inventory->equipSpec->valid = 0;
    Send({SEND_EQUIP_SPEC, inventoryId});
}

void ItemCliRequestPvpItem(u32 inventoryId, u32 pvpItemIndex, u32 unlockCount, const u32* unlockIds, u32 color,
                           u32 equipSlot, u32 value) {
    if (!ItemInventoryFind(inventoryId))
        return (void)Refuse("PvP item", "context->inventoryTable.Get(inventoryId)");
    // The count is checked before any id is read. A null id list is accepted only with a count of
    // 0.
    if (unlockCount > ITEM_UPGRADE_SLOTS || (unlockCount && !unlockIds))
        return (void)Refuse("PvP item", "unlockCount <= ITEM_UPGRADE_SLOTS");
    if (pvpItemIndex >= PVP_ITEM_COUNT)
        return (void)Refuse("PvP item", "pvpItemIndex < ITEM_PVP_ITEM_COUNT");
    // Unlike the equip colour request, this accepts ITEM_EQUIP_SLOTS itself, one past the last
    // slot.
    if (equipSlot > ITEM_EQUIP_SLOTS)
        return (void)Refuse("PvP item", "equipSlot <= ITEM_EQUIP_SLOTS");
    // The unlock ids go out as 16-bit elements after the count.
    u16 ids[PVP_UNLOCK_ARRAY] = {};
    for (u32 i = 0; i < unlockCount; ++i) {
        // Ids below 390 fit in 16 bits, so the narrowing after this test loses nothing.
        if (unlockIds[i] >= PVP_UNLOCK_COUNT)
            return (void)Refuse("PvP item", "unlockId[index] < ITEM_PVP_UNLOCK_COUNT");
        ids[i] = (u16)unlockIds[i];
    }
    // Nine words, of which words 4 and 5 are held at 0 for the packed ids copied in below.
    u32 record[] = {SEND_PVP_ITEM, inventoryId, pvpItemIndex, unlockCount, 0, 0, color, equipSlot, value};
    // Four 16-bit ids fill exactly the two reserved words. A larger array would overwrite the
    // colour that follows them, so a change of size stops the build.
    static_assert(sizeof(ids) == 2 * sizeof(u32));
    // With ids 10, 20 and 30 on a little-endian machine, word 4 becomes 0x0014000A and word 5
    // becomes 0x0000001E; the unused fourth id stays 0.
    std::memcpy(&record[4], ids, sizeof(ids));
    Send(record, arrsize(record));
}
