// The item client's server messages behind the game channel's decoder: any
// stream of item messages, cut into pieces where the input says, is applied
// or dropped without harm, and what the client holds reads back whole: every
// item in a bag slot points back at it, every bag's count is its occupied
// slots, and every equip set holds items that know it.
#include <cstddef>
#include <cstdint>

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

void CheckBag(const CBag* bag) {
    u32 count = 0;
    for (u32 slot = 0; slot < bag->slots.size(); ++slot) {
        const CItem* item = bag->slots[slot];
        if (!item)
            continue;
        ++count;
        if (ItemFind(item->itemId) != item)
            __builtin_trap();
        if (bag->inventory && (item->holdingBag != bag || item->slot != slot))
            __builtin_trap();
    }
    if (count != bag->itemCount)
        __builtin_trap();
    if (bag->container && ItemFind(bag->container->itemId) != bag->container)
        __builtin_trap();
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
            __builtin_trap();
        if (item->formedBag && item->formedBag->container != item.get())
            __builtin_trap();
        if (item->equipSetMask & ~ITEM_EQUIP_SET_MASK)
            __builtin_trap();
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
                    __builtin_trap();
        for (u32 slot = 0; slot < ITEM_EQUIP_SLOTS; ++slot) {
            u32 shown = 0;
            ItemCliGetEquipped(id, slot, &shown);
        }
        u32 ids[64];
        u32 count = 0;
        ItemCliCollectItems(id, 64, ids, &count);
        if (count > 64)
            __builtin_trap();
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
