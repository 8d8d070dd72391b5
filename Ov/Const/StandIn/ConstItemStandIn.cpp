// Stand-in of the item tables until the item data is built: an entry of the
// dye table is its own dye value, and no character starts with items; the
// professions' chapters are the game's own.
#include "Ov/Const/Const.h"

u32 ConstItemGetDyeColor(u32 entry) {
    return entry;
}

u32 ConstItemGetStarterItem(u32, u32, u32, u32* second) {
    if (second)
        *second = 0;
    return 0;
}

u32 ConstCharGetProfessionChapter(u32 profession) {
    if (profession == 7 || profession == 8)
        return 2;
    if (profession == 9 || profession == 10)
        return 3;
    return 0;
}
