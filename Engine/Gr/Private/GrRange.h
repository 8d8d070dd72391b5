// Random values of a {min, max} range and colour ramps sampled by age, as the
// particle effects draw them from the effects' generator (GrRand).
#pragma once

#include "Base/Rtl/RtlMath.h"

// 2 / GR_RAND_MAX: a draw times this, minus 1, lies in [-1, 1].
constexpr float GR_TWO_OVER_RAND_MAX = 0.00006103702f;

struct GrRange {
    float min;
    float range;  // max - min
};

// False (and out untouched) when min > max or either is not a number.
bool GrRangeMake(GrRange* out, const float minMax[2]);
// min with no draw when the range is 0, else one draw.
float GrRangeValue(const GrRange& r);
// In the ball of radius range when min is 0; else a random direction with a
// random length of the range.
Vec3 GrRangeVector(const GrRange& r);
// The same, turned to the side of the normal.
Vec3 GrRangeHemisphere(const GrRange& r, const Vec3& normal);

// Walks the keys (times ascending) for the ages 0, 1/rate, 2/rate, ...:
// sample k is key[prev] x (1 - f) + key[current] x f, blend(k, prev, current, f).
template <class Blend>
void GrRampWalk(u32 keyCount, const float* times, u32 sampleCount, float rate, Blend&& blend) {
    float prevTime = 0.0f;
    u32 prev = 0;
    u32 current = 0;
    float age = 0.0f;
    for (u32 k = 0; k < sampleCount; ++k, age += 1.0f / rate) {
        while (times[current] < age && current + 1 < keyCount) {
            prevTime = times[current];
            prev = current;
            ++current;
        }
        const float curTime = times[current];
        float f;
        if (!(curTime > prevTime))
            f = 0.0f;
        else if (age > curTime)
            f = 1.0f;
        else
            f = (age - prevTime) / (curTime - prevTime);
        if (f != f)  // infinite key times
            f = 0.0f;
        blend(k, prev, current, f);
    }
}

// sampleCount colours at ages 0, 1/rate, 2/rate, ..., each byte blended
// between the keys (times ascending) and truncated.
void GrRampSampleColors(u32 keyCount, const float* times, const u32* colors, u32 sampleCount, float rate,
                        u32* out);
