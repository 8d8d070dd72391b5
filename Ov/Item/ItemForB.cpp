// Bodies that stand in until their parts of the item client join it: the
// requests to the server, book texts, the file table and the name builder.
#include <string>

#include "ItemContext.h"

void ItemCliRequestBook(u32) {}
void ItemCliRequestBookInsert(u32, u32, u32) {}
void ItemCliRequestBookExtract(u32, u32, i32, i32) {}
void ItemCliRequestDestroy(u32) {}
void ItemCliRequestDye(u32, u32, const u32*) {}
void ItemCliRequestEquipBag(u32, u32) {}
void ItemCliRequestApply(u32, u32) {}
void ItemCliRequestUseTome(u32, u32) {}
void ItemCliRequestOffer(u32) {}
u32 ItemCliRequestMove(u32, i32, u32) {
    return 0;
}
void ItemCliRequestAuxBag(u32) {}
void ItemCliRequestBagSlot(i32, i32) {}
u32 ItemCliRequestMoveQuantity(u32, u32, i32, u32) {
    return 0;
}
void ItemCliRequestTransfer(u32, u32, u32) {}
void ItemCliSendSignal78() {}
void ItemCliSendSignal79() {}
void ItemCliSendSignal7A() {}
void ItemCliSendChoice(u32) {}
void ItemCliRequestStorageGold(u32, u32) {}
void ItemCliRequestUnequipBag(u32, u32, u32) {}
void ItemCliRequestUse(u32) {}
void ItemCliRequestUpgrade(u32, u32) {}
void ItemCliRequestInventoryItem(u32, u32) {}
void ItemCliSendSignal81() {}
void ItemCliSendSignal82() {}
// Until the request goes to the server, the slot is reported empty, which
// answers the request as the server would for a bare creation agent.
void ItemCliRequestEquipColor(u32, u32) {
    ItemBroadcast(ITEM_UI_SLOT_REMOVED, {0});
}
void ItemCliRequestEquipSpec(u32 inventoryId) {
    if (ItemClient::CInventory* inventory = ItemInventoryFind(inventoryId)) {
        if (!inventory->equipSpec)
            inventory->equipSpec = std::make_unique<ItemClient::ItemEquipSpec>();
        inventory->equipSpec->valid = 0;
    }
}
void ItemCliRequestPvpItem(u32, u32, u32, const u32*, u32, u32, u32) {}

u32 ItemCliGetBookText(u32, u32, ItemBookTexts* texts) {
    *texts = {};
    return 0;
}

void ItemCliEnableFileTracking(u32) {}

namespace {

// Equip slot by item type; 9 for the types without one.
constexpr u8 EQUIP_SLOTS[ITEM_TYPES] = {2, 0, 0, 9, 5, 0, 0, 2, 9, 9, 9, 9, 1, 6, 9, 0, 4, 9, 9, 3, 9, 9, 0,
                                        9, 1, 2, 0, 0, 0, 9, 9, 9, 0, 9, 9, 0, 0, 9, 9, 9, 9, 9, 0, 9, 7, 8};

}  // namespace

// The base name, with the quantity in front of it above 1.
const wchar* ItemNameBuild(const wchar* baseName, u32 quantity, u32, u32, u32, u32, u32, u32, u32, const u32*,
                           const wchar** name, const wchar** singularName, const wchar** description) {
    thread_local std::u16string s_name;
    thread_local std::u16string s_singular;
    s_singular = baseName ? baseName : u"";
    s_name = s_singular;
    if (quantity > 1) {
        const std::string count = std::to_string(quantity) + " ";
        s_name = std::u16string(count.begin(), count.end()) + s_singular;
    }
    if (name)
        *name = s_name.c_str();
    if (singularName)
        *singularName = s_singular.c_str();
    if (description)
        *description = nullptr;
    return s_name.c_str();
}

const wchar* ItemNameFormatGold(u32 amount, u32) {
    thread_local std::u16string s_text;
    const std::string text = std::to_string(amount);
    s_text.assign(text.begin(), text.end());
    return s_text.c_str();
}

u32 ItemNameGetEquipSlot(u32 type) {
    return type < ITEM_TYPES ? EQUIP_SLOTS[type] : ITEM_EQUIP_SLOT_NONE;
}

u32 ItemNameGetEquipMask(u32 type) {
    const u32 slot = ItemNameGetEquipSlot(type);
    return slot < ITEM_EQUIP_SLOT_NONE ? 1u << slot : 0;
}

u32 ItemNameComponentFits(u32 componentClass, u32 type) {
    return componentClass == type;
}

u32 ItemNameComponentFlagsFit(u32, u32, u32, u32) {
    return 1;
}
