// Reads a fuzz input front to back as little-endian fields; past its end
// everything reads as zero, so every input gives a complete set of fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Base/Rtl/RtlTypes.h"

struct FuzzReader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    u32 Read(u32 bytes) {
        u32 value = 0;
        for (u32 i = 0; i < bytes; ++i, ++at)
            value |= (u32)(at < size ? data[at] : 0) << (8 * i);
        return value;
    }
    size_t Left() const { return at < size ? size - at : 0; }
    // Up to count elements of T; the caller's buffer always holds what it says.
    template <class T>
    std::vector<T> Take(u32 count) {
        if ((u64)count * sizeof(T) > Left())
            count = (u32)(Left() / sizeof(T));
        std::vector<T> out(count);
        if (count)
            std::memcpy(out.data(), data + at, (size_t)count * sizeof(T));
        at += (size_t)count * sizeof(T);
        return out;
    }
};
