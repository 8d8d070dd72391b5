// Key interpolation of the model tracks: times are strictly increasing model
// time units, values follow the times (three floats, a quaternion or four
// colour bytes a key).
#pragma once

#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlTypes.h"

// The interval lo (time[lo] <= t < time[lo + 1]) and the fraction within it;
// before the first key interval 0 at 0, at or after the last interval
// count - 2 at 1. count is at least 2.
inline void MdlKeyInterval(u32 count, const u32* times, i32 t, u32* lo, float* fraction) {
    ASSERTMSG(count >= 2, "keyCount >= 2");
    // Key times are unsigned in the file and the clock is signed: compare wide.
    const i64 at = t;
    if (at <= (i64)times[0]) {
        *lo = 0;
        *fraction = 0;
        return;
    }
    if (at >= (i64)times[count - 1]) {
        *lo = count - 2;
        *fraction = 1;
        return;
    }
    u32 low = 0;
    u32 high = count - 1;
    while (high - low > 1) {
        const u32 mid = low + (high - low) / 2;
        if ((i64)times[mid] <= at)
            low = mid;
        else
            high = mid;
    }
    ASSERTMSG(times[low + 1] > times[low], "keyTimes[lo+1]>keyTimes[lo]");
    *lo = low;
    *fraction = (float)(at - (i64)times[low]) / (float)(times[low + 1] - times[low]);
}
// The last key whose time is not after t; 0 when t is before the first.
u32 MdlKeyIndex(u32 count, const u32* times, i32 t);
// values[lo] + fraction (values[lo + 1] - values[lo]), three floats a key.
inline void MdlKeyLerp3(const float* values, u32 lo, float fraction, float out[3]) {
    const float* a = values + 3 * lo;
    for (u32 i = 0; i < 3; ++i)
        out[i] = a[i] + fraction * (a[i + 3] - a[i]);
}
// The normalised blend of two quaternions (x, y, z, w), taking the shorter way.
inline void MdlQuatNlerp(const float q0[4], const float q1[4], float fraction, float out[4]) {
    const float dot = q0[0] * q1[0] + q0[1] * q1[1] + q0[2] * q1[2] + q0[3] * q1[3];
    const float sign = dot >= 0 ? 1.0f : -1.0f;
    float m = 0;
    for (u32 i = 0; i < 4; ++i) {
        out[i] = (1 - fraction) * q0[i] + fraction * sign * q1[i];
        m += out[i] * out[i];
    }
    float scale;
    if (m > 1.1f || m < 0.9f) {
        scale = 1 / std::sqrt(m);
    } else {
        // Two Newton steps of the inverse square root from 1.
        const float k = 3 - m;
        scale = k * (12 - m * k * k) / 16;
    }
    for (u32 i = 0; i < 4; ++i)
        out[i] *= scale;
}
// The rows of the rotation of q with the translation p in the fourth column.
inline void MdlQuatRows(const float q[4], const float p[3], float rows[3][4]) {
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    rows[0][0] = 1 - 2 * (y * y + z * z);
    rows[0][1] = 2 * (x * y + z * w);
    rows[0][2] = 2 * (x * z - y * w);
    rows[0][3] = p[0];
    rows[1][0] = 2 * (x * y - z * w);
    rows[1][1] = 1 - 2 * (x * x + z * z);
    rows[1][2] = 2 * (y * z + x * w);
    rows[1][3] = p[1];
    rows[2][0] = 2 * (x * z + y * w);
    rows[2][1] = 2 * (y * z - x * w);
    rows[2][2] = 1 - 2 * (x * x + y * y);
    rows[2][3] = p[2];
}
// Colour keys of four bytes: channels 0 to 2 blended and truncated, channel 3
// as well and then scaled by opacity (0 to 1).
void MdlKeyColor(const u8* values, u32 lo, float fraction, float opacity, u8 out[4]);

// Whole tracks at time t; false (out untouched) for a track without keys.
inline bool MdlTrackSample3(u32 count, const u32* times, const float* values, i32 t, float out[3]) {
    if (!count)
        return false;
    u32 lo;
    float fraction;
    MdlKeyInterval(count, times, t, &lo, &fraction);
    MdlKeyLerp3(values, lo, fraction, out);
    return true;
}
inline bool MdlTrackSampleQuat(u32 count, const u32* times, const float* values, i32 t, float out[4]) {
    if (!count)
        return false;
    u32 lo;
    float fraction;
    MdlKeyInterval(count, times, t, &lo, &fraction);
    MdlQuatNlerp(values + 4 * lo, values + 4 * lo + 4, fraction, out);
    return true;
}
