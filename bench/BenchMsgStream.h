// The message benchmarks' recording pieces: a handler that only counts, and a
// connection writer that keeps the bytes.
#pragma once

#include <vector>

#include "Base/Rtl/RtlTypes.h"

inline u32 s_benchHandled;
inline u32 BenchCount(const u32* record, void*) {
    s_benchHandled += record[0];
    return 1;
}

inline void BenchCollect(void* param, const void* bytes, u32 size) {
    auto* wire = static_cast<std::vector<u8>*>(param);
    wire->insert(wire->end(), static_cast<const u8*>(bytes), static_cast<const u8*>(bytes) + size);
}
