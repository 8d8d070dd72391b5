// Fields of the model file records, little-endian whatever the host.
#pragma once

#include <bit>

#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"

// A node field that names no node.
constexpr u32 MDL_NO_NODE = 0xFFFFFFFF;

inline u16 MdlLe16(const u8* p) {
    return (u16)(p[0] | p[1] << 8);
}
inline u32 MdlLe32(const u8* p) {
    return (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24;
}
inline float MdlLeFloat(const u8* p) {
    return std::bit_cast<float>(MdlLe32(p));
}
inline Vec3 MdlLeVec3(const u8* p) {
    return {MdlLeFloat(p), MdlLeFloat(p + 4), MdlLeFloat(p + 8)};
}

// A read position over records of outside bytes: every take is checked
// against the end first.
struct MdlCursor {
    const u8* at;
    const u8* end;

    u64 Left() const { return (u64)(end - at); }
    // The bytes' start, or null when they do not fit.
    const u8* Take(u64 bytes) {
        if (bytes > Left())
            return nullptr;
        const u8* p = at;
        at += bytes;
        return p;
    }
};
