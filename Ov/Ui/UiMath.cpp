// Damped springs, the sorted-array lookup, the fast normalisation and the
// seconds counter of the countdown displays.
#include "Ov/Ui/UiMath.h"

#include <algorithm>

#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlStr.h"

namespace {

constexpr TextId TEXT_MINUTES_SECONDS = 1130;

}  // namespace

void MathSmoothDamp(SmoothValue* s, float dt) {
    // The single floats are passed by address as arrays of one element, so all three sizes share
    // one spring step.
    MathDampSprings(s->smoothTime, dt, 1, &s->value, &s->target, &s->velocity);
}

void MathSmoothDamp2(SmoothValue2* s, float dt) {
    MathDampSprings(s->smoothTime, dt, 2, s->value, s->target, s->velocity);
}

void MathSmoothDamp3(SmoothValue3* s, float dt) {
    MathDampSprings(s->smoothTime, dt, 3, s->value, s->target, s->velocity);
}

const u32* SortedArrayFind(const TArray<u32>& a, u32 key, u32* index) {
    // In {3, 7, 7, 9} key 7 gives index 1 and that element, key 8 gives index 3 and null, key 10
    // gives index 4 and null. On a miss the index is where the key would be inserted.
    const u32* found = std::lower_bound(a.begin(), a.end(), key);
    *index = (u32)(found - a.begin());
    return found != a.end() && *found == key ? found : nullptr;
}

Vec3* MathVec3Normalize(Vec3* out, const Vec3& v) {
    const float r = MathFastRecipSqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    *out = {v.x * r, v.y * r, v.z * r};
    return out;
}

void SecondsCounterAdvance(SecondsCounter* counter, float dt, u32* crossed) {
    // Only a change of the floor counts, so a step over several seconds still reports 1: from 5.2
    // to 2.9 is one crossing.
    const i32 before = SecondsCounterGet(*counter);
    counter->seconds += dt;
    *crossed = SecondsCounterGet(*counter) != before ? 1 : 0;
}

CodedString SecondsCounterFormat(const SecondsCounter& counter) {
    const i32 whole = SecondsCounterGet(counter);
    // Negated as unsigned: the magnitude of the lowest i32 has no i32.
    const u32 magnitude = whole < 0 ? 0u - (u32)whole : (u32)whole;
    wchar minutes[6];
    wchar seconds[3];
    StrPrintf(minutes, arrsize(minutes), u"%02u", magnitude / 60);
    StrPrintf(seconds, arrsize(seconds), u"%02u", magnitude % 60);
    return TextFormat(TEXT_MINUTES_SECONDS, TEXT_PARAM_STR1, minutes, TEXT_PARAM_STR2, seconds, TEXT_PARAM_END);
}

i32 SecondsCounterGet(const SecondsCounter& counter) {
    // Floor, not truncation: -0.5 gives -1, so passing below zero counts as a new second.
    // Truncation would give 0 on both sides.
    return MathFloorToInt(counter.seconds);
}

void SecondsCounterSet(SecondsCounter* counter, i32 seconds) {
    counter->seconds = (float)seconds;
}
