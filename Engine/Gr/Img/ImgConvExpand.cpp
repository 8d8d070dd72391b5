// Converters into ARGB 8888 from the uncompressed formats, the 4-byte copy,
// and the swaps ARGB 4444 to ABGR 8888 and VU 88 to UV 88.
#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Img/Private/ImgConv.h"

namespace {

// The fields are not masked before they are combined, so each argument must already lie in 0..255;
// a larger one would spill into the channel above it. Argb(255, 1, 2, 3) gives 0xFF010203.
inline u32 Argb(u32 a, u32 r, u32 g, u32 b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}
// The multiplication repeats y in the three low bytes without a carry as long as y is at most 255:
// 0x80 gives 0x808080.
inline u32 Grey(u32 a, u32 y) {
    return (a << 24) | (y * 0x010101u);
}

// The texel bits are moved unread, so one class serves ARGB, XRGB and float texels alike. For XRGB
// the unused top byte is carried over as it is.
class CImgBltCopy4 final : public CImgBlitter {
public:
    using CImgBlitter::CImgBlitter;
    void Blt(u8* d, const u32*, const u8*, u32 dp, const u8* s, const u32*, u32 sp,
             const ImgBltSize& size) const override {
        const std::size_t row = (std::size_t)size.cx * 4;
        // A single copy is right only when neither side has padding. With 10 texels the row is 40
        // bytes; at a pitch of 48 one copy would misplace the later rows or overwrite the bytes
        // between them.
        if (dp == row && sp == row) {
            std::memcpy(d, s, row * size.cy);
            return;
        }
        for (u32 y = 0; y < size.cy; ++y, d += dp, s += sp)
            std::memcpy(d, s, row);
    }
};

// Multiplying a nibble by 17 repeats it in both halves of the byte, so the ends of the range are
// exact: 0 stays 0, 8 becomes 136 and 15 becomes 255.
struct OpFrom4444 {
    static void Row(u8* d, const u8* s, u32 n, const u32*, const u8*) {
        for (u32 i = 0; i < n; ++i) {
            const u32 px = ImgLoad16(s + 2 * i);
            ImgStore32(d + 4 * i, Argb((px >> 12) * 17, ((px >> 8) & 15) * 17, ((px >> 4) & 15) * 17, (px & 15) * 17));
        }
    }
};
struct OpFrom1555 {
    static void Row(u8* d, const u8* s, u32 n, const u32*, const u8*) {
        for (u32 i = 0; i < n; ++i) {
            const u32 px = ImgLoad16(s + 2 * i);
            // The shifted values still hold the bits of higher fields (px >> 10 keeps the alpha
            // bit), so this relies on ImgUp5 using just the low five bits.
            ImgStore32(d + 4 * i, Argb(px & 0x8000 ? 255 : 0, ImgUp5(px >> 10), ImgUp5(px >> 5), ImgUp5(px)));
        }
    }
};
struct OpFrom888 {
    static void Row(u8* d, const u8* s, u32 n, const u32*, const u8*) {
        // Memory order is blue, green, red. Reading single bytes keeps the last texel of a row
        // from touching a fourth byte beyond it.
        for (u32 i = 0; i < n; ++i, s += 3)
            ImgStore32(d + 4 * i, Argb(255, s[2], s[1], s[0]));
    }
};
struct OpFrom565 {
    static void Row(u8* d, const u8* s, u32 n, const u32*, const u8*) {
        for (u32 i = 0; i < n; ++i)
            ImgStore32(d + 4 * i, ImgExpand565(ImgLoad16(s + 2 * i)));
    }
};
// Same colour fields as 1555, but the top bit is ignored and the result is opaque.
struct OpFrom555 {
    static void Row(u8* d, const u8* s, u32 n, const u32*, const u8*) {
        for (u32 i = 0; i < n; ++i) {
            const u32 px = ImgLoad16(s + 2 * i);
            ImgStore32(d + 4 * i, Argb(255, ImgUp5(px >> 10), ImgUp5(px >> 5), ImgUp5(px)));
        }
    }
};
struct OpFromR32F {
    // Meant for 0..1; values outside (and NaN) are clamped rather than wrapped.
    static void Row(u8* d, const u8* s, u32 n, const u32*, const u8*) {
        for (u32 i = 0; i < n; ++i) {
            float v;
            // Copying the bytes avoids reading a float through a pointer that may be unaligned.
            std::memcpy(&v, s + 4 * i, 4);
            const float g = 255.0f * v;
            u32 y;
            // The negated test is also true for NaN, which therefore gives 0. Both range tests
            // must precede the cast, since converting NaN or an out-of-range float to an integer
            // is undefined. An input of 0.5 gives 127.5 and so 127.
            if (!(g >= 0.0f))
                y = 0;
            else if (g >= 255.0f)
                y = 255;
            else
                y = (u32)g;  // truncation is the floor for non-negative values
            ImgStore32(d + 4 * i, Grey(255, y));
        }
    }
};
struct OpFromAL88 {
    static void Row(u8* d, const u8* s, u32 n, const u32*, const u8*) {
        for (u32 i = 0; i < n; ++i)
            ImgStore32(d + 4 * i, Grey(s[2 * i + 1], s[2 * i]));
    }
};
// The high nibble is alpha and the low one luminance: 0x8F gives alpha 136 and grey 255.
struct OpFromAL44 {
    static void Row(u8* d, const u8* s, u32 n, const u32*, const u8*) {
        for (u32 i = 0; i < n; ++i)
            ImgStore32(d + 4 * i, Grey((s[i] >> 4) * 17, (s[i] & 15) * 17));
    }
};
// The one byte serves as both alpha and luminance, so it fills all four channels: 0x80 gives
// 0x80808080.
struct OpFromAL8 {
    static void Row(u8* d, const u8* s, u32 n, const u32*, const u8*) {
        for (u32 i = 0; i < n; ++i)
            ImgStore32(d + 4 * i, s[i] * 0x01010101u);
    }
};
struct OpFromL8 {
    static void Row(u8* d, const u8* s, u32 n, const u32*, const u8*) {
        for (u32 i = 0; i < n; ++i)
            ImgStore32(d + 4 * i, Grey(255, s[i]));
    }
};
// There is no colour in the source, so it is set to white and the byte becomes alpha.
struct OpFromA8 {
    static void Row(u8* d, const u8* s, u32 n, const u32*, const u8*) {
        for (u32 i = 0; i < n; ++i)
            ImgStore32(d + 4 * i, ((u32)s[i] << 24) | 0xFFFFFF);
    }
};
// Entries are stored unchanged, alpha included. The palette must be present and hold an entry for
// each index the row uses.
struct OpFromP8 {
    static void Row(u8* d, const u8* s, u32 n, const u32* palette, const u8*) {
        for (u32 i = 0; i < n; ++i)
            ImgStore32(d + 4 * i, palette[s[i]]);
    }
};
struct OpFromVU88 {
    static void Row(u8* d, const u8* s, u32 n, const u32*, const u8*) {
        for (u32 i = 0; i < n; ++i) {
            // The cast to i8 has to come before the widening, or 0xFF would count as 255 instead
            // of -1. Adding 128 then maps -128, 0 and 127 to 0, 128 and 255.
            const u32 u = (u32)((i32)(i8)s[2 * i] + 128), v = (u32)((i32)(i8)s[2 * i + 1] + 128);
            ImgStore32(d + 4 * i, Argb(255, u, v, 255));
        }
    }
};
// As OpFrom4444, but with the red and blue nibbles exchanged: pure red 0x0F00 becomes 0x000000FF.
struct Op4444ToAbgr {
    static void Row(u8* d, const u8* s, u32 n, const u32*, const u8*) {
        for (u32 i = 0; i < n; ++i) {
            const u32 px = ImgLoad16(s + 2 * i);
            ImgStore32(d + 4 * i, Argb((px >> 12) * 17, (px & 15) * 17, ((px >> 4) & 15) * 17, ((px >> 8) & 15) * 17));
        }
    }
};
// Source and destination must not be the same memory, because the second assignment reads a source
// byte that the first would have overwritten.
struct OpVuToUv {
    static void Row(u8* d, const u8* s, u32 n, const u32*, const u8*) {
        for (u32 i = 0; i < n; ++i) {
            d[2 * i] = s[2 * i + 1];
            d[2 * i + 1] = s[2 * i];
        }
    }
};

template <class Op>
using T = CImgBltTexel<Op>;

}  // namespace

// The arguments are destination format, source format and flags. As function-level statics the
// converters are constructed on the first call and then live until the program ends; a repeated
// call constructs nothing.
void ImgConvExpandRegister() {
    static CImgBltCopy4 s_copyArgb(GR_FORMAT_ARGB8888, GR_FORMAT_ARGB8888, 0);
    static CImgBltCopy4 s_copyXrgb(GR_FORMAT_XRGB8888, GR_FORMAT_XRGB8888, 0);
    static CImgBltCopy4 s_copyR32F(GR_FORMAT_R32F, GR_FORMAT_R32F, 0);
    static T<OpFrom4444> s_from4444(GR_FORMAT_ARGB8888, GR_FORMAT_ARGB4444, 0);
    static T<OpFrom1555> s_from1555(GR_FORMAT_ARGB8888, GR_FORMAT_ARGB1555, 0);
    static T<OpFrom888> s_from888(GR_FORMAT_ARGB8888, GR_FORMAT_RGB888, 0);
    static T<OpFrom565> s_from565(GR_FORMAT_ARGB8888, GR_FORMAT_RGB565, 0);
    static T<OpFrom555> s_from555(GR_FORMAT_ARGB8888, GR_FORMAT_RGB555, 0);
    static T<OpFromR32F> s_fromR32F(GR_FORMAT_ARGB8888, GR_FORMAT_R32F, 0);
    static T<OpFromAL88> s_fromAL88(GR_FORMAT_ARGB8888, GR_FORMAT_AL88, 0);
    static T<OpFromAL44> s_fromAL44(GR_FORMAT_ARGB8888, GR_FORMAT_AL44, 0);
    static T<OpFromAL8> s_fromAL8(GR_FORMAT_ARGB8888, GR_FORMAT_AL8, 0);
    static T<OpFromL8> s_fromL8(GR_FORMAT_ARGB8888, GR_FORMAT_L8, 0);
    static T<OpFromA8> s_fromA8(GR_FORMAT_ARGB8888, GR_FORMAT_A8, 0);
    static T<OpFromP8> s_fromP8(GR_FORMAT_ARGB8888, GR_FORMAT_P8, 0);
    static T<OpFromVU88> s_fromVU88(GR_FORMAT_ARGB8888, GR_FORMAT_VU88, 0);
    static T<Op4444ToAbgr> s_4444ToAbgr(GR_FORMAT_ABGR8888, GR_FORMAT_ARGB4444, 0);
    static T<OpVuToUv> s_vuToUv(GR_FORMAT_UV88, GR_FORMAT_VU88, 0);
}
