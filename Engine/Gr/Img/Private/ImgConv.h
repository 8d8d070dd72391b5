// Frames of the row converters: texel loops and 4x4 block loops.
#pragma once

#include "Engine/Gr/Img/Private/ImgPrivate.h"

// Op::Row(dest, source, count, sourcePalette, destInverse) converts one row.
template <class Op>
class CImgBltTexel final : public CImgBlitter {
public:
    using CImgBlitter::CImgBlitter;
    void Blt(u8* destBits, const u32* destPalette, const u8* destInverse, u32 destPitch, const u8* sourceBits,
             const u32* sourcePalette, u32 sourcePitch, const ImgBltSize& size) const override {
        for (u32 y = 0; y < size.cy; ++y, destBits += destPitch, sourceBits += sourcePitch)
            Op::Row(destBits, sourceBits, size.cx, sourcePalette, destInverse);
    }
};

inline u32 ImgBlocksOf(u32 texels) {
    return (texels + 3) / 4;
}

// Reads the 4x4 texels of a block from ARGB 8888 rows; texels outside size
// repeat the last texel read before them in the block (0 when none).
inline void ImgGatherBlock(u32 pixels[16], const u8* source, u32 sourcePitch, u32 cx, u32 cy) {
    u32 last = 0;
    for (u32 y = 0; y < 4; ++y) {
        const u8* row = source + (std::size_t)y * sourcePitch;
        for (u32 x = 0; x < 4; ++x) {
            if (x < cx && y < cy)
                last = ImgLoad32(row + 4 * x);
            pixels[4 * y + x] = last;
        }
    }
}

// Writes the texels of a decoded block that lie inside size.
inline void ImgScatterBlock(u8* dest, u32 destPitch, const u32 pixels[16], u32 cx, u32 cy) {
    if (cx >= 4 && cy >= 4) {
        for (u32 y = 0; y < 4; ++y)
            std::memcpy(dest + (std::size_t)y * destPitch, pixels + 4 * y, 16);
        return;
    }
    for (u32 y = 0; y < 4 && y < cy; ++y) {
        for (u32 x = 0; x < 4 && x < cx; ++x)
            ImgStore32(dest + (std::size_t)y * destPitch + 4 * x, pixels[4 * y + x]);
    }
}
