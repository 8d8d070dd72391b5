// Inside the character client: the tables kept sorted by a u32 key.
#pragma once

#include <utility>

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"

// The first index whose key (keyOf of the record) is not below key.
template <class T, class K>
u32 CharSortedLowerBound(const TGrowArray<T>& array, u32 key, K keyOf) {
    u32 lo = 0;
    u32 hi = array.Count();
    while (lo < hi) {
        const u32 mid = lo + (hi - lo) / 2;
        if (keyOf(array.Ptr()[mid]) < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// The record with key, or null; *index takes its place either way.
template <class T, class K>
T* CharSortedFind(TGrowArray<T>* array, u32 key, K keyOf, u32* index = nullptr) {
    const u32 at = CharSortedLowerBound(*array, key, keyOf);
    if (index)
        *index = at;
    if (at < array->Count() && keyOf(array->Ptr()[at]) == key)
        return array->Ptr() + at;
    return nullptr;
}

// Moves the tail up over index; records that own memory move, never copy.
template <class T>
T* CharSortedInsertAt(TGrowArray<T>* array, u32 index, T&& value) {
    array->New();
    for (u32 i = array->Count() - 1; i > index; --i)
        array->Ptr()[i] = std::move(array->Ptr()[i - 1]);
    array->Ptr()[index] = std::move(value);
    return array->Ptr() + index;
}

template <class T>
void CharSortedRemoveAt(TGrowArray<T>* array, u32 index) {
    for (u32 i = index + 1; i < array->Count(); ++i)
        array->Ptr()[i - 1] = std::move(array->Ptr()[i]);
    array->Shrink(array->Count() - 1);
}
