// Chunks with a broken header, for the readers of map chunks that begin
// with a signature and a version, and the log texts those readers write.
#pragma once

#include <vector>

#include "Base/Rtl/RtlTypes.h"

struct MsBadChunk {
    const char* name;
    std::vector<u8> bytes;
    const char16_t* log;
};

// No bytes, a header cut off one byte short, another signature (byte 0)
// and another version (byte 4), made from a chunk that reads.
inline std::vector<MsBadChunk> MsBadHeaders(const std::vector<u8>& good, u32 headerBytes) {
    std::vector<u8> signature = good;
    signature[0] ^= 0x40;
    std::vector<u8> version = good;
    version[4] ^= 0x40;
    return {
        {"empty", {}, u"cut off in its header"},
        {"header cut off", std::vector<u8>(good.begin(), good.begin() + headerBytes - 1), u"cut off in its header"},
        {"signature", signature, u"bad signature"},
        {"version", version, u"unknown version"},
    };
}
