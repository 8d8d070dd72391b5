/*
 * Finds the key at or before a time by binary search over ascending times, and blends four-byte
 * values between a key and its successor, scaling the fourth byte by opacity.
 */
#include "Engine/Model/Private/MdlKey.h"

#include <cmath>

#include "Base/Os/OsErr.h"

u32 MdlKeyIndex(u32 count, const u32* times, i32 t) {
    u32 low = 0;
    u32 high = count;
    while (low < high) {
        const u32 mid = low + (high - low) / 2;
        if ((i64)times[mid] <= (i64)t)
            low = mid + 1;
        else
            high = mid;
    }
    // An empty table, or a time before the first key, gives 0.
    return low ? low - 1 : 0;
}

void MdlKeyColor(const u8* values, u32 lo, float fraction, float opacity, u8 out[4]) {
    const u8* a = values + 4 * lo;
    for (u32 i = 0; i < 4; ++i) {
        const float v = a[i] + fraction * ((float)a[i + 4] - (float)a[i]);
        out[i] = (u8)(i < 3 ? v : v * opacity);
    }
}

