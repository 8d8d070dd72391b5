// A chunk's bytes as the map's tests write them: little-endian fields
// appended in order, wide names ended by a zero.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "Base/Rtl/RtlTypes.h"

struct MapChunkBytes {
    std::vector<u8> b;
    MapChunkBytes& U8(u32 v) {
        b.push_back((u8)v);
        return *this;
    }
    MapChunkBytes& U16(u32 v) { return U8(v).U8(v >> 8); }
    MapChunkBytes& U32(u32 v) { return U16(v).U16(v >> 16); }
    MapChunkBytes& F32(float f) {
        u32 v;
        std::memcpy(&v, &f, 4);
        return U32(v);
    }
    MapChunkBytes& Name(const std::u16string& s) {
        for (char16_t c : s)
            U16(c);
        return U16(0);
    }
};
