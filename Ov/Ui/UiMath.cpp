// Damped springs, the sorted-array lookup, the fast normalisation and the
// seconds counter of the countdown displays.
#include <algorithm>

#include "Base/Rtl/RtlStr.h"
#include "Ov/Ui/Ui.h"

namespace {

constexpr TextId TEXT_MINUTES_SECONDS = 1130;

// The decay of one step: the cubic Taylor form of e^-x keeps the spring
// stable for any step length.
struct SpringStep {
    float omega;
    float decay;
};

SpringStep MakeStep(float smoothTime, float dt) {
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    return {omega, 1.0f / (1.0f + x + 0.5f * x * x + 0.16666667f * x * x * x)};
}

void Damp(const SpringStep& step, float dt, float target, float* value, float* velocity) {
    const float change = *value - target;
    const float temp = (*velocity + step.omega * change) * dt;
    *value = target + (change + temp) * step.decay;
    *velocity = (*velocity - step.omega * temp) * step.decay;
}

template <class S, u32 N>
void DampAll(S* s, float dt) {
    const SpringStep step = MakeStep(s->smoothTime, dt);
    for (u32 i = 0; i < N; ++i)
        Damp(step, dt, s->target[i], &s->value[i], &s->velocity[i]);
}

}  // namespace

void MathSmoothDamp(SmoothValue* s, float dt) {
    Damp(MakeStep(s->smoothTime, dt), dt, s->target, &s->value, &s->velocity);
}

void MathSmoothDamp2(SmoothValue2* s, float dt) {
    DampAll<SmoothValue2, 2>(s, dt);
}

void MathSmoothDamp3(SmoothValue3* s, float dt) {
    DampAll<SmoothValue3, 3>(s, dt);
}

const u32* SortedArrayFind(const TArray<u32>& a, u32 key, u32* index) {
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
    return MathFloorToInt(counter.seconds);
}

void SecondsCounterSet(SecondsCounter* counter, i32 seconds) {
    counter->seconds = (float)seconds;
}
