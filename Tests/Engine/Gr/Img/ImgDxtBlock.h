// DXT blocks written word by word, for the tests of the converters that read
// and write them.
#pragma once

#include <cstring>

#include "Engine/Gr/Img/Img.h"

// One little-endian word of a block.
inline void DxtPut32(u8* p, u32 v) {
    std::memcpy(p, &v, 4);
}

// A colour block: end colours c0 and c1 (565), two index bits a texel.
inline void DxtColor(u8* p, u32 c0, u32 c1, u32 indices) {
    DxtPut32(p, c0 | (c1 << 16));
    DxtPut32(p + 4, indices);
}

// An interpolated alpha block; the code of texel i in bits 3i.
inline void DxtInterpAlpha(u8* p, u32 a0, u32 a1, u64 codes) {
    const u64 v = a0 | (a1 << 8) | (codes << 16);
    std::memcpy(p, &v, 8);
}
