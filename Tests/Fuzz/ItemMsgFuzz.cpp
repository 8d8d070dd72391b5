// The item client's server messages behind the game channel's decoder: any
// stream of item messages, cut into pieces where the input says, is applied
// or dropped without harm, and what the client holds reads back whole: every
// item in a bag slot points back at it, every bag's count is its occupied
// slots, and every equip set holds items that know it.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "Fuzz/ItemMsgFuzzInit.h"
#include "Fuzz/MsgFuzzPieces.h"
#include "ItemContext.h"
#include "Ov/Item/ItemMsg.h"

void ItemMsgFuzzStaticInit() {
    MsgFuzzInit();
    ItemMsgStaticInit();
}

namespace {

using namespace ItemClient;

// Names the broken rule, then stops.
[[noreturn]] void Fail(const char* rule, u32 id) {
    std::fprintf(stderr, "ItemMsgFuzz: %s (%u)\n", rule, id);
    __builtin_trap();
}

void CheckBag(const CBag* bag) {
    u32 count = 0;
    for (u32 slot = 0; slot < bag->slots.size(); ++slot) {
        const CItem* item = bag->slots[slot];
        if (!item)
            continue;
        ++count;
        if (ItemFind(item->itemId) != item)
            Fail("a bag slot holds an item the table does not", item->itemId);
        if (bag->inventory && (item->holdingBag != bag || item->slot != slot))
            Fail("an item in an attached bag does not point back at its slot", item->itemId);
    }
    if (count != bag->itemCount)
        Fail("a bag's count is not its occupied slots", bag->bagId);
    if (bag->container && ItemFind(bag->container->itemId) != bag->container)
        Fail("a bag's item is not in the table", bag->bagId);
}

void ReadBack() {
    ItemCliContext* context = ItemCliGetContext();
    for (const auto& bag : context->bagArray)
        if (bag)
            CheckBag(bag.get());
    for (const auto& item : context->itemArray) {
        if (!item)
            continue;
        if (item->holdingBag && (item->holdingBag->slots.size() <= item->slot ||
                                 item->holdingBag->slots[item->slot] != item.get()))
            Fail("an item's bag slot does not hold it", item->itemId);
        if (item->formedBag && item->formedBag->container != item.get())
            Fail("an item's bag does not name it", item->itemId);
        if (item->equipSetMask & ~ITEM_EQUIP_SET_MASK)
            Fail("an equip set mask past the sets", item->itemId);
        u32 shown = 0;
        ItemCliGetEquipSlot(item->itemId);
        ItemCliGetInventoryOwner(item->itemId);
        if (item->IsDetailHigh()) {
            const wchar* text = nullptr;
            const wchar* description = nullptr;
            ItemCliGetName(item->itemId, 0xFF, 0, 0, &text, &description);
            ItemCliIsEquippable(item->itemId);
            ItemCliGetDyeColor(item->itemId, &shown);
        }
    }
    for (const auto& [id, inventory] : context->inventoryTable) {
        for (u32 set = 0; set < ITEM_PLAYER_EQUIP_SETS; ++set)
            for (const CItem* hand : inventory->equipSets[set])
                if (hand && (ItemFind(hand->itemId) != hand || !(hand->equipSetMask & (1u << set))))
                    Fail("an equip set holds an item that does not know it", hand->itemId);
        for (u32 slot = 0; slot < ITEM_EQUIP_SLOTS; ++slot) {
            u32 shown = 0;
            ItemCliGetEquipped(id, slot, &shown);
        }
        u32 ids[64];
        u32 count = 0;
        ItemCliCollectItems(id, 64, ids, &count);
        if (count > 64)
            Fail("more items collected than there is room", count);
    }
    if (ItemCliHasOwnInventory()) {
        for (u32 slot = 0; slot < ITEM_BAG_SLOTS; ++slot)
            ItemCliGetBagItemCount(slot);
        ItemCliFindCarriedItem(1, 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MsgFuzzPropContext();
    ItemCliReset();
    MsgFuzzFeedGameChannel(data, size);
    ReadBack();
    return 0;
}
