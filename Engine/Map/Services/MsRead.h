// Little-endian reading and writing of map chunk fields. The reader never
// reads past its end: a field that does not fit reads as 0 and clears ok, so
// a chunk reader checks ok once after a run of fields.
#pragma once

#include <cstring>

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"

struct MsReader {
    const u8* at;
    const u8* end;
    bool ok = true;

    MsReader(const u8* data, u32 bytes) : at(data), end(data + bytes) {}

    u64 Left() const {
        return (u64)(end - at);
    }
    // Whether count records of size bytes each are left; 64-bit so that no
    // count from a file can wrap.
    bool Fits(u64 count, u64 size) const {
        return count * size <= Left();
    }
    const u8* Bytes(u32 count) {
        if (!ok || count > Left()) {
            ok = false;
            at = end;
            return nullptr;
        }
        const u8* p = at;
        at += count;
        return p;
    }
    u8 U8() {
        const u8* p = Bytes(1);
        return p ? p[0] : 0;
    }
    u16 U16() {
        const u8* p = Bytes(2);
        return p ? (u16)(p[0] | p[1] << 8) : 0;
    }
    u32 U32() {
        const u8* p = Bytes(4);
        return p ? (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24 : 0;
    }
    i32 I32() {
        return (i32)U32();
    }
    float F32() {
        const u32 bits = U32();
        float value;
        std::memcpy(&value, &bits, 4);
        return value;
    }
};

inline void MsWriteU8(TGrowArray<u8>* out, u8 value) {
    out->Append(&value, 1);
}
inline void MsWriteU32(TGrowArray<u8>* out, u32 value) {
    const u8 bytes[4] = {(u8)value, (u8)(value >> 8), (u8)(value >> 16), (u8)(value >> 24)};
    out->Append(bytes, 4);
}
inline void MsWriteF32(TGrowArray<u8>* out, float value) {
    u32 bits;
    std::memcpy(&bits, &value, 4);
    MsWriteU32(out, bits);
}
