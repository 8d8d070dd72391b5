// Stand-in for the item client until it is built: the item table is empty,
// and a PvP unlock reads as its number and its values.
#include <string>

#include "Base/Os/OsErr.h"
#include "Engine/Frame/FrameMsg.h"
#include "Ov/Const/Const.h"
#include "Ov/Item/ItemMsg.h"

bool ItemCliValidate(u32) {
    return false;
}

const ItemData* ItemCliGetData(u32) {
    return nullptr;
}

u32 ItemCliGetQuantity(u32) {
    return 0;
}

u32 ItemCliGetInventoryAgent() {
    return 0;
}

u32 ItemCliGetEquipped(u32, u32 slot, u32* visibility) {
    ASSERTMSG(slot < 9, "slot < 9");
    if (visibility)
        *visibility = 0;
    return 0;
}

u32 ItemCliPvpUnlockDescribe(u32 unlockIndex, u32, u32 valueCount, const u32* values, const wchar** text,
                             u32* value) {
    ASSERTMSG(unlockIndex < ITEM_PVP_UNLOCK_COUNT, "unlockIndex < ITEM_PVP_UNLOCK_COUNT");
    thread_local std::u16string s_text;
    std::string narrow = "PvP unlock " + std::to_string(unlockIndex);
    for (u32 i = 0; i < valueCount; ++i)
        narrow += (i ? ", " : ": ") + std::to_string(values[i]);
    s_text.assign(narrow.begin(), narrow.end());
    *text = s_text.c_str();
    *value = valueCount ? values[0] : 0;
    return 1;
}

u32 ItemCliGetEquipSlot(u32) {
    return ITEM_EQUIP_SLOT_NONE;
}

// No creation agent wears anything: the slot is reported empty, which
// answers the request.
void ItemCliSetSlotColor(u32 equipSlot, u32 color) {
    ASSERTMSG(equipSlot < ITEM_EQUIP_SLOT_NONE, "slot < EQUIPMENT_SLOTS");
    ASSERTMSG(color < ITEM_COLORS, "color < ITEM_COLORS");
    const ItemUiItemMsg removed{0};
    FrameBroadcastMessage(ITEM_UI_SLOT_REMOVED, &removed, nullptr);
}

// No items are kept and no file is tracked.
void ItemCliReset() {}
void ItemCliEnableFileTracking(u32) {}
