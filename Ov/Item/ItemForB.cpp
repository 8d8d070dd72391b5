// Bodies that stand in until their parts of the item client join it: the
// name builder.
#include <string>

#include "ItemContext.h"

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
