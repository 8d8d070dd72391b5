// Arithmetic shared by the row converters: luminance, alpha-weighted blends,
// saturating sums of packed colours, premultiplication, and the 4x4 block
// walks over uncompressed images of any texel size.
#pragma once

#include "Engine/Gr/Img/Private/ImgConv.h"

#include "Base/Os/OsErr.h"

inline u32 ImgLuminance(u32 red, u32 green, u32 blue) {
    // The weights add up to 0x10101, so a grey keeps its value exactly.
    return (14443 * red + 46649 * green + 4701 * blue) >> 16;
}
inline u32 ImgLuminance(u32 argb) {
    return ImgLuminance((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

// The 4-bit blend weight of an 8-bit alpha.
inline u32 ImgBlendAlpha(u32 alpha8) {
    return (alpha8 * 15 + 128) / 255;
}

// Source s over destination d with a 4-bit weight; never above 255.
inline u32 ImgBlendChannel(u32 a4, u32 s, u32 d) {
    return g_alphaBlendTable[a4][s] + g_alphaBlendTable[15 - a4][d];
}

// Red, green and blue of s over d; the top byte of the result is 0.
inline u32 ImgBlendRgb(u32 a4, u32 s, u32 d) {
    const u32* ts = g_alphaBlendTable[a4];
    const u32* td = g_alphaBlendTable[15 - a4];
    return ((ts[(s >> 16) & 0xFF] + td[(d >> 16) & 0xFF]) << 16) | ((ts[(s >> 8) & 0xFF] + td[(d >> 8) & 0xFF]) << 8) |
           (ts[s & 0xFF] + td[d & 0xFF]);
}

// The weighted share of each colour channel of c (top byte 0).
inline u32 ImgBlendShare(u32 a4, u32 c) {
    const u32* t = g_alphaBlendTable[a4];
    return (t[(c >> 16) & 0xFF] << 16) | (t[(c >> 8) & 0xFF] << 8) | t[c & 0xFF];
}

// Channel-wise min(255, a + b) of two packed 24-bit colours, without unpacking.
inline u32 ImgAddSaturate24(u32 a, u32 b) {
    ASSERTMSG(!(a & ~0xffffffu), "!(a & ~0xffffff)");
    ASSERTMSG(!(b & ~0xffffffu), "!(b & ~0xffffff)");
    const u32 sum = a + b;
    const u32 carries = (a ^ b ^ sum) & 0x1010100u;
    const u32 mask = carries - (carries >> 8);
    return ((sum | mask) - carries) | mask;
}

// Colour scaled by alpha (the alpha byte of the result is the colour's own).
inline u32 ImgPremultiply(u32 colour, u32 alpha) {
    const u32 r = (((colour >> 16) & 0xFF) * alpha + 128) / 255;
    const u32 g = (((colour >> 8) & 0xFF) * alpha + 128) / 255;
    const u32 b = ((colour & 0xFF) * alpha + 128) / 255;
    return (colour & 0xFF000000u) | (r << 16) | (g << 8) | b;
}

// Colour divided by alpha, clamped; alpha 0 keeps the colour.
inline u32 ImgUnpremultiply(u32 colour, u32 alpha) {
    if (!alpha)
        return colour;
    const u32 half = alpha / 2;
    u32 r = (((colour >> 16) & 0xFF) * 255 + half) / alpha;
    u32 g = (((colour >> 8) & 0xFF) * 255 + half) / alpha;
    u32 b = ((colour & 0xFF) * 255 + half) / alpha;
    r = r > 255 ? 255 : r;
    g = g > 255 ? 255 : g;
    b = b > 255 ? 255 : b;
    return (colour & 0xFF000000u) | (r << 16) | (g << 8) | b;
}

// The RGB 565 key of an inverse palette, or its transparent entry.
inline u8 ImgPalIndexOf(const u8* inverse, u32 argb) {
    return inverse[(argb >> 24) < 128 ? 65536 : ImgNarrow565(argb)];
}

// Gathers a 4x4 block of Bytes-wide texels read by read(pointer) into
// ARGB 8888 values; outside texels repeat the one gathered before them.
template <u32 Bytes, class Read>
inline void ImgGatherBlockOf(u32 pixels[16], const u8* source, u32 sourcePitch, u32 cx, u32 cy, Read read) {
    u32 last = 0;
    for (u32 y = 0; y < 4; ++y) {
        const u8* row = source + (std::size_t)y * sourcePitch;
        for (u32 x = 0; x < 4; ++x) {
            if (x < cx && y < cy)
                last = read(row + Bytes * x);
            pixels[4 * y + x] = last;
        }
    }
}

// Writes the texels of a block that lie inside the rectangle with
// write(pointer, texel).
template <u32 Bytes, class Texel, class Write>
inline void ImgScatterBlockOf(u8* dest, u32 destPitch, const Texel texels[16], u32 cx, u32 cy, Write write) {
    const u32 w = cx < 4 ? cx : 4, h = cy < 4 ? cy : 4;
    for (u32 y = 0; y < h; ++y) {
        u8* row = dest + (std::size_t)y * destPitch;
        for (u32 x = 0; x < w; ++x)
            write(row + Bytes * x, texels[4 * y + x]);
    }
}

// Walks the blocks of a rectangle: f(dest, source, texels left in the row,
// texels left in the column). Steps are bytes per block (or per 4 texels of
// an uncompressed side); pitch multipliers give the rows per block row.
template <class F>
inline void ImgForEachBlock(u8* d, std::size_t destRowStep, u32 destStep, const u8* s, std::size_t sourceRowStep,
                            u32 sourceStep, const ImgBltSize& size, F&& f) {
    const u32 rows = ImgBlocksOf(size.cy), cols = ImgBlocksOf(size.cx);
    for (u32 by = 0; by < rows; ++by, d += destRowStep, s += sourceRowStep) {
        const u32 cy = size.cy - 4 * by;
        for (u32 bx = 0; bx < cols; ++bx)
            f(d + (std::size_t)bx * destStep, s + (std::size_t)bx * sourceStep, size.cx - 4 * bx, cy);
    }
}
