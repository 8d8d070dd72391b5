// Key interpolation of the model tracks: times are strictly increasing model
// time units, values follow the times (three floats, a quaternion or four
// colour bytes a key).
#pragma once

#include "Base/Rtl/RtlTypes.h"

// The interval lo (time[lo] <= t < time[lo + 1]) and the fraction within it;
// before the first key interval 0 at 0, at or after the last interval
// count - 2 at 1. count is at least 2.
void MdlKeyInterval(u32 count, const u32* times, i32 t, u32* lo, float* fraction);
// The last key whose time is not after t; 0 when t is before the first.
u32 MdlKeyIndex(u32 count, const u32* times, i32 t);
// values[lo] + fraction (values[lo + 1] - values[lo]), three floats a key.
void MdlKeyLerp3(const float* values, u32 lo, float fraction, float out[3]);
// The normalised blend of two quaternions (x, y, z, w), taking the shorter way.
void MdlQuatNlerp(const float q0[4], const float q1[4], float fraction, float out[4]);
// The rows of the rotation of q with the translation p in the fourth column.
void MdlQuatRows(const float q[4], const float p[3], float rows[3][4]);
// Colour keys of four bytes: channels 0 to 2 blended and truncated, channel 3
// as well and then scaled by opacity (0 to 1).
void MdlKeyColor(const u8* values, u32 lo, float fraction, float opacity, u8 out[4]);

// Whole tracks at time t; false (out untouched) for a track without keys.
bool MdlTrackSample3(u32 count, const u32* times, const float* values, i32 t, float out[3]);
bool MdlTrackSampleQuat(u32 count, const u32* times, const float* values, i32 t, float out[4]);
