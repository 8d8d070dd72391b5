// Stand-in of the professions' chapters until the character tables hold
// them: the game's own values.
#include "Ov/Const/Const.h"

u32 ConstCharGetProfessionChapter(u32 profession) {
    if (profession == 7 || profession == 8)
        return 2;
    if (profession == 9 || profession == 10)
        return 3;
    return 0;
}
