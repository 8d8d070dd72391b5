// Converters from ARGB 8888 into the uncompressed formats (flags 0), and the
// red-blue swap into BGR 888 from ARGB 8888 and RGB 888.
#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Img/Private/ImgConv.h"

namespace {

inline u32 A(u32 c) {
    return c >> 24;
}
inline u32 R(u32 c) {
    return (c >> 16) & 0xFF;
}
inline u32 G(u32 c) {
    return (c >> 8) & 0xFF;
}
inline u32 B(u32 c) {
    return c & 0xFF;
}
// White gives 255.
inline u32 Luminance(u32 c) {
    // The weights add up to 65793, a little over 65536, so that truncation does not darken greys:
    // a grey of y gives exactly y. White sums to 0xFFFFFF, which fits in 32 bits and shifts down
    // to 255. Pure red gives 56.
    return (14443 * R(c) + 46649 * G(c) + 4701 * B(c)) >> 16;
}

// The source alpha is left in the unused top byte, so readers of XRGB must not count on its value.
struct OpToXrgb {
    static void Row(u8* d, const u8* s, u32 n, const u32*, const u8*) { std::memcpy(d, s, (std::size_t)n * 4); }
};
// The reduced channels are joined without masks, so ImgDn4 must return values of at most 15 for
// them not to overlap.
struct OpTo4444 {
    static void Row(u8* d, const u8* s, u32 n, const u32*, const u8*) {
        for (u32 i = 0; i < n; ++i) {
            const u32 c = ImgLoad32(s + 4 * i);
            ImgStore16(d + 2 * i, (u16)(ImgDn4(A(c)) << 12 | ImgDn4(R(c)) << 8 | ImgDn4(G(c)) << 4 | ImgDn4(B(c))));
        }
    }
};
struct OpTo1555 {
    static void Row(u8* d, const u8* s, u32 n, const u32*, const u8*) {
        for (u32 i = 0; i < n; ++i) {
            const u32 c = ImgLoad32(s + 4 * i);
            // Alpha becomes one bit with the threshold at 128: 127 >> 7 is 0 and 128 >> 7 is 1.
            ImgStore16(d + 2 * i, (u16)((A(c) >> 7) << 15 | ImgDn5(R(c)) << 10 | ImgDn5(G(c)) << 5 | ImgDn5(B(c))));
        }
    }
};
// Written byte by byte in the order blue, green, red, the order OpFrom888 reads, so nothing is
// stored past the third byte of the last texel.
struct OpTo888 {
    static void Row(u8* d, const u8* s, u32 n, const u32*, const u8*) {
        for (u32 i = 0; i < n; ++i, d += 3) {
            const u32 c = ImgLoad32(s + 4 * i);
            d[0] = (u8)B(c);
            d[1] = (u8)G(c);
            d[2] = (u8)R(c);
        }
    }
};
struct OpTo565 {
    static void Row(u8* d, const u8* s, u32 n, const u32*, const u8*) {
        for (u32 i = 0; i < n; ++i)
            ImgStore16(d + 2 * i, (u16)ImgNarrow565(ImgLoad32(s + 4 * i)));
    }
};
struct OpTo555 {
    static void Row(u8* d, const u8* s, u32 n, const u32*, const u8*) {
        for (u32 i = 0; i < n; ++i) {
            const u32 c = ImgLoad32(s + 4 * i);
            ImgStore16(d + 2 * i, (u16)(ImgDn5(R(c)) << 10 | ImgDn5(G(c)) << 5 | ImgDn5(B(c))));
        }
    }
};
// Luminance goes in the first byte and alpha in the second, as OpFromAL88 expects.
struct OpToAL88 {
    static void Row(u8* d, const u8* s, u32 n, const u32*, const u8*) {
        for (u32 i = 0; i < n; ++i) {
            const u32 c = ImgLoad32(s + 4 * i);
            d[2 * i] = (u8)Luminance(c);
            d[2 * i + 1] = (u8)A(c);
        }
    }
};
struct OpToAL44 {
    static void Row(u8* d, const u8* s, u32 n, const u32*, const u8*) {
        for (u32 i = 0; i < n; ++i) {
            const u32 c = ImgLoad32(s + 4 * i);
            // Luminance is computed from the full eight-bit channels and reduced afterwards, so
            // the rounding to four bits happens once.
            d[i] = (u8)(ImgDn4(A(c)) << 4 | ImgDn4(Luminance(c)));
        }
    }
};
// Serves both AL8 and L8, and drops the source alpha in both cases. An AL8 texel expanded again by
// OpFromAL8 thus gets its luminance as alpha.
struct OpToLuminance {
    static void Row(u8* d, const u8* s, u32 n, const u32*, const u8*) {
        for (u32 i = 0; i < n; ++i)
            d[i] = (u8)Luminance(ImgLoad32(s + 4 * i));
    }
};
// Alpha is the fourth byte of an ARGB texel in memory, so the colour need not be loaded.
struct OpToA8 {
    static void Row(u8* d, const u8* s, u32 n, const u32*, const u8*) {
        for (u32 i = 0; i < n; ++i)
            d[i] = s[4 * i + 3];
    }
};
struct OpToP8 {
    static void Row(u8* d, const u8* s, u32 n, const u32*, const u8* inverse) {
        for (u32 i = 0; i < n; ++i) {
            const u32 c = ImgLoad32(s + 4 * i);
            // The inverse table is indexed by the 565 form of the colour, 0 to 65535, with one
            // more entry at 65536 for texels whose alpha is below 128. It therefore needs 65537
            // entries. Alpha 127 takes the extra entry whatever the colour is; alpha 128 goes by
            // colour.
            d[i] = inverse[A(c) < 128 ? 65536 : ImgNarrow565(c)];
        }
    }
};

// Source texels of four bytes (ARGB 8888) or three (RGB 888), both blue first.
class CImgBltToBgr888 final : public CImgBlitter {
public:
    // sourceBytes must be the texel size of the source format, as it is the step between source
    // texels.
    CImgBltToBgr888(GR_FORMAT source, u32 sourceBytes)
        : CImgBlitter(GR_FORMAT_BGR888, source, 0), m_sourceBytes(sourceBytes) {}
    void Blt(u8* d, const u32*, const u8*, u32 dp, const u8* s, const u32*, u32 sp,
             const ImgBltSize& size) const override {
        for (u32 y = 0; y < size.cy; ++y, d += dp, s += sp) {
            // Separate cursors walk the row, so that d and s still stand at its start when the
            // pitches are added.
            const u8* src = s;
            u8* dst = d;
            for (u32 x = 0; x < size.cx; ++x, src += m_sourceBytes, dst += 3) {
                // The first three source bytes are reversed and a fourth, the alpha of ARGB, is
                // skipped. Converting in place would fail, as dst[0] is written before src[0] is
                // read.
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
            }
        }
    }

private:
    // Four for ARGB 8888 and three for RGB 888; fixed at construction.
    u32 m_sourceBytes;
};

template <class Op>
using T = CImgBltTexel<Op>;

}  // namespace

// Each static is built on the first call and kept until the program ends. Apart from the last two,
// all are texel converters around a Row function and read ARGB 8888.
void ImgConvNarrowRegister() {
    static T<OpToXrgb> s_toXrgb(GR_FORMAT_XRGB8888, GR_FORMAT_ARGB8888, 0);
    static T<OpTo4444> s_to4444(GR_FORMAT_ARGB4444, GR_FORMAT_ARGB8888, 0);
    static T<OpTo1555> s_to1555(GR_FORMAT_ARGB1555, GR_FORMAT_ARGB8888, 0);
    static T<OpTo888> s_to888(GR_FORMAT_RGB888, GR_FORMAT_ARGB8888, 0);
    static T<OpTo565> s_to565(GR_FORMAT_RGB565, GR_FORMAT_ARGB8888, 0);
    static T<OpTo555> s_to555(GR_FORMAT_RGB555, GR_FORMAT_ARGB8888, 0);
    static T<OpToAL88> s_toAL88(GR_FORMAT_AL88, GR_FORMAT_ARGB8888, 0);
    static T<OpToAL44> s_toAL44(GR_FORMAT_AL44, GR_FORMAT_ARGB8888, 0);
    static T<OpToLuminance> s_toAL8(GR_FORMAT_AL8, GR_FORMAT_ARGB8888, 0);
    static T<OpToLuminance> s_toL8(GR_FORMAT_L8, GR_FORMAT_ARGB8888, 0);
    static T<OpToA8> s_toA8(GR_FORMAT_A8, GR_FORMAT_ARGB8888, 0);
    static T<OpToP8> s_toP8(GR_FORMAT_P8, GR_FORMAT_ARGB8888, 0);
    static CImgBltToBgr888 s_argbToBgr(GR_FORMAT_ARGB8888, 4);
    static CImgBltToBgr888 s_rgbToBgr(GR_FORMAT_RGB888, 3);
}
