// Shared math and array helpers: springs, sorted lookup, array sizing, countdowns.
#pragma once

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Text/Text.h"

// A value eased toward its target by a critically damped spring; smoothTime
// in seconds. The target is the caller's: the step never moves it.
struct SmoothValue {
    float smoothTime;
    float value;
    float target;
    float velocity;
};
struct SmoothValue2 {
    float smoothTime;
    float value[2];
    float target[2];
    float velocity[2];
};
struct SmoothValue3 {
    float smoothTime;
    float value[3];
    float target[3];
    float velocity[3];
};
// One step of dt seconds; dt 0 changes nothing.
void MathSmoothDamp(SmoothValue* s, float dt);
void MathSmoothDamp2(SmoothValue2* s, float dt);
void MathSmoothDamp3(SmoothValue3* s, float dt);

// Lower bound in an ascending array: *index is the position of the first
// element >= key (the count when none); the element when it equals key.
const u32* SortedArrayFind(const TArray<u32>& a, u32 key, u32* index);

// out = v scaled by the table approximation of 1 / |v| (a zero vector stays zero).
Vec3* MathVec3Normalize(Vec3* out, const Vec3& v);

// The allocation becomes exactly capacity and the count exactly count
// (count <= capacity); the kept elements move with the storage.
template <class T>
void ArraySetCapacity4(TArray<T>* a, u32 capacity, u32 count) {
    static_assert(sizeof(T) == 4);
    if (count < a->Count())
        a->Shrink(count);
    a->SetAlloc(capacity, count);
}
// Grows by the array's policy while the allocation is below need, then sets
// the count, which must fit what is allocated.
template <class T>
void ArrayGrow16(TGrowArray<T>* a, u32 need, u32 count) {
    static_assert(sizeof(T) == 16);
    if (count < a->Count())
        a->Shrink(count);
    if (a->Alloc() < need)
        a->Grow(need, a->Count());
    ASSERTMSG(count <= a->Alloc(), "count <= capacity");
    a->SetCount(count);
}

// Seconds of a countdown display.
struct SecondsCounter {
    float seconds;
};
// Adds dt; *crossed is 1 when a whole second was passed (the floor changed).
void SecondsCounterAdvance(SecondsCounter* counter, float dt, u32* crossed);
// The coded text 1130 with minutes and seconds (two digits each) of the
// magnitude of the floor: -75.5 s shows 01 and 16.
CodedString SecondsCounterFormat(const SecondsCounter& counter);
i32 SecondsCounterGet(const SecondsCounter& counter);
void SecondsCounterSet(SecondsCounter* counter, i32 seconds);
