// The two weekly rotations.
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlTime.h"
#include "Ov/Const/Const.h"

namespace {

constexpr u32 s_weeklyA[CONST_WEEKLY_A_VALUES] = {12, 130, 25, 24, 131, 129, 23, 132, 128};
constexpr u32 s_weeklyB[CONST_WEEKLY_B_VALUES] = {28, 9, 14, 92, 6, 30};

}  // namespace

u32 ConstCharWeeklyAt(u32 list, u32 minutes) {
    ASSERT(list < 2);
    const u32* values = list ? s_weeklyB : s_weeklyA;
    const i64 count = list ? CONST_WEEKLY_B_VALUES : CONST_WEEKLY_A_VALUES;
    // Floor division, so that a clock before the origin still picks a value.
    const i64 since = (i64)minutes - CONST_WEEK_ORIGIN_MINUTE;
    const i64 week = since >= 0 ? since / CONST_WEEK_MINUTES : -((-since + CONST_WEEK_MINUTES - 1) / CONST_WEEK_MINUTES);
    return values[((week % count) + count) % count];
}

u32 ConstCharGetWeeklyA() {
    return ConstCharWeeklyAt(0, TimeGetMinutes());
}

u32 ConstCharGetWeeklyB() {
    return ConstCharWeeklyAt(1, TimeGetMinutes());
}
