// Stand-in of the item tables until the item data is built: a dye slot is
// its own dye, and no character starts with items.
#include "Ov/Const/Const.h"

u32 ConstItemColorGetSlot(u32 index) {
    constexpr u32 SLOTS[] = {9, 2, 3, 4, 5, 6, 7, 8};
    return index < 8 ? SLOTS[index] : 0;
}

u32 ConstItemGetStarter(u32, u32, u32, u32* second) {
    if (second)
        *second = 0;
    return 0;
}

// Every PvP unlock has the one default value 0.
const ConstPvpUnlock* ConstItemPvpGetUnlock(u32 unlockIndex) {
    static constexpr u32 DEFAULT_VALUES[] = {0};
    static const struct Unlocks {
        ConstPvpUnlock unlock[ITEM_PVP_UNLOCK_COUNT];
        Unlocks() : unlock() {
            for (u32 i = 0; i < ITEM_PVP_UNLOCK_COUNT; ++i)
                unlock[i] = {i, CONST_TEXT_ID_NONE, {}, 1, DEFAULT_VALUES};
        }
    } s_unlocks;
    return unlockIndex < ITEM_PVP_UNLOCK_COUNT ? &s_unlocks.unlock[unlockIndex] : nullptr;
}
