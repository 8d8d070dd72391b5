// Blending converters for uncompressed destinations: the source is drawn
// over the destination weighted by its alpha. Each converter is one
// template instance over the destination's and the source's texel rule, so
// the per-texel loop has no calls through tables.
#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Img/Private/ImgConvMath.h"

#include <array>

namespace {

// ImgBlendAlpha of every 8-bit alpha, to keep the division out of the loops.
constexpr std::array<u8, 256> MakeWeights() {
    std::array<u8, 256> t{};
    // Maps alpha to a weight from 0 to 15, rounded to nearest. Alpha 8 gives 248 / 255 = 0 and
    // alpha 9 gives 263 / 255 = 1; 246 gives 14 and 247 gives 15. So alphas up to 8 count as
    // transparent and those from 247 as opaque.
    for (u32 a = 0; a < 256; ++a)
        t[a] = (u8)((a * 15 + 128) / 255);
    return t;
}
constexpr std::array<u8, 256> kWeights = MakeWeights();

// Palette and inverse palette of a P 8 side; unused by the other formats.
struct Pal {
    const u32* palette;
    // Needed only to store a colour as an index, so it is null for the source side, which is never
    // written.
    const u8* inverse;
};

// Texel rules: Read gives the ARGB 8888 working colour, Write stores one.
struct F8888 {
    static constexpr u32 kBytes = 4;
    static u32 Read(const u8* p, const Pal&) { return ImgLoad32(p); }
    static void Write(u8* p, u32 c, const Pal&) { ImgStore32(p, c); }
};
struct F4444 {
    static constexpr u32 kBytes = 2;
    static u32 Read(const u8* p, const Pal&) { return ImgRead4444(p); }
    static void Write(u8* p, u32 c, const Pal&) {
        ImgStore16(p, (u16)((ImgDn4(c >> 24) << 12) | (ImgDn4((c >> 16) & 0xFF) << 8) | (ImgDn4((c >> 8) & 0xFF) << 4) |
                            ImgDn4(c & 0xFF)));
    }
};
struct F1555 {
    static constexpr u32 kBytes = 2;
    static u32 Read(const u8* p, const Pal&) {
        const u32 v = ImgLoad16(p);
        // The shifted values still carry the bits of higher fields, so ImgUp5 has to use the low
        // five bits only. Alpha becomes 0 or 255.
        return (v & 0x8000 ? 0xFF000000u : 0) | (ImgUp5(v >> 10) << 16) | (ImgUp5(v >> 5) << 8) | ImgUp5(v);
    }
    static void Write(u8* p, u32 c, const Pal&) {
        // Only the top bit of alpha survives: 128 and above is stored as opaque, 127 as
        // transparent.
        ImgStore16(p, (u16)(((c >> 31) << 15) | (ImgDn5((c >> 16) & 0xFF) << 10) | (ImgDn5((c >> 8) & 0xFF) << 5) |
                            ImgDn5(c & 0xFF)));
    }
};
struct F888 {
    static constexpr u32 kBytes = 3;
    // Reads with alpha 0, so RuleGeneral always picks the source's alpha for the result; Write
    // then drops it, as the texel has no place for it.
    static u32 Read(const u8* p, const Pal&) { return ((u32)p[2] << 16) | ((u32)p[1] << 8) | p[0]; }
    static void Write(u8* p, u32 c, const Pal&) {
        p[0] = (u8)c;
        p[1] = (u8)(c >> 8);
        p[2] = (u8)(c >> 16);
    }
};
struct F565 {
    static constexpr u32 kBytes = 2;
    static u32 Read(const u8* p, const Pal&) { return ImgExpand565(ImgLoad16(p)); }
    static void Write(u8* p, u32 c, const Pal&) { ImgStore16(p, (u16)ImgNarrow565(c)); }
};
struct F555 {
    static constexpr u32 kBytes = 2;
    static u32 Read(const u8* p, const Pal&) {
        const u32 v = ImgLoad16(p);
        return 0xFF000000u | (ImgUp5(v >> 10) << 16) | (ImgUp5(v >> 5) << 8) | ImgUp5(v);
    }
    static void Write(u8* p, u32 c, const Pal&) {
        ImgStore16(p, (u16)((ImgDn5((c >> 16) & 0xFF) << 10) | (ImgDn5((c >> 8) & 0xFF) << 5) | ImgDn5(c & 0xFF)));
    }
};
struct FAL88 {
    static constexpr u32 kBytes = 2;
    // The first byte is the grey level, copied to all three colour channels, and the second is
    // alpha. The bytes 0x40 0x80 read as 0x80404040.
    static u32 Read(const u8* p, const Pal&) { return ((u32)p[1] << 24) | (p[0] * 0x010101u); }
    static void Write(u8* p, u32 c, const Pal&) {
        p[0] = (u8)ImgLuminance(c);
        p[1] = (u8)(c >> 24);
    }
};
struct FAL44 {
    static constexpr u32 kBytes = 1;
    // Alpha is in the high nibble and grey in the low one; both are widened to 8 bits so that
    // weights and maxima work on the same scale as in the other formats.
    static u32 Read(const u8* p, const Pal&) { return (ImgUp4(p[0] >> 4) << 24) | (ImgUp4(p[0] & 15) * 0x010101u); }
    static void Write(u8* p, u32 c, const Pal&) { p[0] = (u8)((ImgDn4(c >> 24) << 4) | ImgDn4(ImgLuminance(c))); }
};
struct FAL8 {
    static constexpr u32 kBytes = 1;
    // The single byte serves as alpha and as grey level alike. Write keeps just the luminance, so
    // a separate alpha in the working colour is lost.
    static u32 Read(const u8* p, const Pal&) { return p[0] * 0x01010101u; }
    static void Write(u8* p, u32 c, const Pal&) { p[0] = (u8)ImgLuminance(c); }
};
struct FL8 {
    static constexpr u32 kBytes = 1;
    static u32 Read(const u8* p, const Pal&) { return 0xFF000000u | (p[0] * 0x010101u); }
    static void Write(u8* p, u32 c, const Pal&) { p[0] = (u8)ImgLuminance(c); }
};
struct FP8 {
    static constexpr u32 kBytes = 1;
    // The index is looked up in the palette of its own side, so this rule needs a palette to read
    // and, as a destination, an inverse palette to write.
    static u32 Read(const u8* p, const Pal& pal) { return pal.palette[p[0]]; }
    static void Write(u8* p, u32 c, const Pal& pal) { p[0] = ImgPalIndexOf(pal.inverse, c); }
};

// Rules: Texel(dest texel, source texel, dest side, source side).
template <class D, class S>
struct RuleGeneral {
    // Colour is mixed by the 4-bit weight, but the resulting alpha is the larger of the two and
    // not a mix. Source alpha 64 over destination alpha 200 blends with weight 4 and stores alpha
    // 200.
    static void Texel(u8* d, const u8* s, const Pal& dp, const Pal& sp) {
        const u32 sc = S::Read(s, sp);
        const u32 sa = sc >> 24;
        const u32 w = kWeights[sa];
        const u32 dc = D::Read(d, dp);
        const u32 da = dc >> 24;
        u32 rgb;
        // The two end weights take one colour unchanged, without any rounding from the blend.
        if (w == 15)
            rgb = sc & 0xFFFFFF;
        else if (!w)
            rgb = dc & 0xFFFFFF;
        else
            rgb = ImgBlendRgb(w, sc, dc);
        // The write also happens at weight 0, since alpha may still rise: source alpha 8 over 0
        // keeps the destination colour but stores alpha 8. For a P 8 destination it means the kept
        // colour is looked up in the inverse palette again.
        D::Write(d, ((sa > da ? sa : da) << 24) | rgb, dp);
    }
};
struct RuleOneBit1555 {
    static void Texel(u8* d, const u8* s, const Pal&, const Pal&) {
        const u16 v = ImgLoad16(s);
        // With one alpha bit a texel either replaces the destination or leaves it alone, so the
        // raw 16 bits can be copied without going through the working colour.
        if (v & 0x8000)
            ImgStore16(d, v);
    }
};
struct RuleOneBitPal {
    static void Texel(u8* d, const u8* s, const Pal& dp, const Pal& sp) {
        const u32 sc = sp.palette[s[0]];
        // No mixing: alpha 128 and above takes the source colour, anything lower the destination's
        // own. A source index cannot be copied directly because the two palettes may differ, so
        // the colour is mapped through the destination's inverse palette.
        d[0] = ImgPalIndexOf(dp.inverse, (sc >> 24) >= 128 ? sc : dp.palette[d[0]]);
    }
};
struct RuleIntensity {
    static void Texel(u8* d, const u8* s, const Pal&, const Pal&) {
        // The source texel is its own alpha: a value of 128 is blended in with weight 8, and
        // values up to 8 have weight 0.
        d[0] = (u8)ImgBlendChannel(kWeights[s[0]], s[0], d[0]);
    }
};
// Source alpha is the byte at offset SourceAlpha of the source texel.
template <u32 SourceAlpha>
struct RuleAlphaOnly {
    // Keeps the larger alpha, as RuleGeneral does, and ignores any source colour. Drawing the same
    // source twice changes nothing more.
    static void Texel(u8* d, const u8* s, const Pal&, const Pal&) {
        if (s[SourceAlpha] > d[0])
            d[0] = s[SourceAlpha];
    }
};

// DestBytes and SourceBytes must agree with what Rule reads and writes, as they alone set the step
// from texel to texel. The General alias takes them from the texel rules; the special rules have
// them spelled out by hand.
template <u32 DestBytes, u32 SourceBytes, class Rule>
class CImgBltBlendT final : public CImgBlitter {
public:
    using CImgBlitter::CImgBlitter;
    void Blt(u8* d, const u32* destPalette, const u8* destInverse, u32 dpitch, const u8* s,
             const u32* sourcePalette, u32 spitch, const ImgBltSize& size) const override {
        const Pal dp = {destPalette, destInverse}, sp = {sourcePalette, nullptr};
        // Pitches are in bytes and are added to the row starts, not to the texel pointers, so
        // padding at the end of a row is neither read nor written. A zero width or height does
        // nothing.
        for (u32 y = 0; y < size.cy; ++y, d += dpitch, s += spitch) {
            u8* dt = d;
            const u8* st = s;
            for (u32 x = 0; x < size.cx; ++x, dt += DestBytes, st += SourceBytes)
                Rule::Texel(dt, st, dp, sp);
        }
    }
};

template <class D, class S>
using General = CImgBltBlendT<D::kBytes, S::kBytes, RuleGeneral<D, S>>;

using CImgBltBlend8888 = General<F8888, F8888>;
using CImgBltBlendX8888From8888 = General<F8888, F8888>;
using CImgBltBlend4444 = General<F4444, F4444>;
using CImgBltBlend4444From8888 = General<F4444, F8888>;
using CImgBltBlend1555 = CImgBltBlendT<2, 2, RuleOneBit1555>;
using CImgBltBlend1555From8888 = General<F1555, F8888>;
using CImgBltBlend888From8888 = General<F888, F8888>;
using CImgBltBlend565From8888 = General<F565, F8888>;
using CImgBltBlend555From8888 = General<F555, F8888>;
using CImgBltBlendAL88 = General<FAL88, FAL88>;
using CImgBltBlendAL88From8888 = General<FAL88, F8888>;
using CImgBltBlendAL44 = General<FAL44, FAL44>;
using CImgBltBlendAL44From8888 = General<FAL44, F8888>;
using CImgBltBlendAL8 = CImgBltBlendT<1, 1, RuleIntensity>;
using CImgBltBlendAL8From8888 = General<FAL8, F8888>;
using CImgBltBlendL8From8888 = General<FL8, F8888>;
using CImgBltBlendA8 = CImgBltBlendT<1, 1, RuleAlphaOnly<0>>;
using CImgBltBlendA8From8888 = CImgBltBlendT<1, 4, RuleAlphaOnly<3>>;
using CImgBltBlendP8 = CImgBltBlendT<1, 1, RuleOneBitPal>;
using CImgBltBlendP8From8888 = General<FP8, F8888>;

}  // namespace

// The converters are function-local statics, built on the first call and kept until the program
// ends; further calls do nothing. The function only constructs them, so the registration itself
// has to happen in the CImgBlitter constructor. The arguments name the destination format first,
// then the source.
void ImgConvBlendRegister() {
    constexpr u32 B = GR_BLT_BLEND;
    static CImgBltBlend8888 s_8888(GR_FORMAT_ARGB8888, GR_FORMAT_ARGB8888, B);
    // The X byte of an XRGB source is read as its alpha, as for ARGB 8888.
    static CImgBltBlend8888 s_x8888(GR_FORMAT_XRGB8888, GR_FORMAT_XRGB8888, B);
    // Here the X byte of the destination is written as well, with the larger of the source's alpha
    // and its old value.
    static CImgBltBlendX8888From8888 s_x8888From8888(GR_FORMAT_XRGB8888, GR_FORMAT_ARGB8888, B);
    static CImgBltBlend4444 s_4444(GR_FORMAT_ARGB4444, GR_FORMAT_ARGB4444, B);
    static CImgBltBlend4444From8888 s_4444From8888(GR_FORMAT_ARGB4444, GR_FORMAT_ARGB8888, B);
    // From its own format the choice is all or nothing, while the ARGB 8888 source below blends
    // colours in 16 steps and reduces only the stored alpha to one bit.
    static CImgBltBlend1555 s_1555(GR_FORMAT_ARGB1555, GR_FORMAT_ARGB1555, B);
    static CImgBltBlend1555From8888 s_1555From8888(GR_FORMAT_ARGB1555, GR_FORMAT_ARGB8888, B);
    static CImgBltBlend888From8888 s_888From8888(GR_FORMAT_RGB888, GR_FORMAT_ARGB8888, B);
    static CImgBltBlend565From8888 s_565From8888(GR_FORMAT_RGB565, GR_FORMAT_ARGB8888, B);
    static CImgBltBlend555From8888 s_555From8888(GR_FORMAT_RGB555, GR_FORMAT_ARGB8888, B);
    static CImgBltBlendAL88 s_al88(GR_FORMAT_AL88, GR_FORMAT_AL88, B);
    static CImgBltBlendAL88From8888 s_al88From8888(GR_FORMAT_AL88, GR_FORMAT_ARGB8888, B);
    static CImgBltBlendAL44 s_al44(GR_FORMAT_AL44, GR_FORMAT_AL44, B);
    static CImgBltBlendAL44From8888 s_al44From8888(GR_FORMAT_AL44, GR_FORMAT_ARGB8888, B);
    // The same pair of rules differs in its weight: an AL 8 source is weighted by its own value,
    // an ARGB 8888 source by its separate alpha.
    static CImgBltBlendAL8 s_al8(GR_FORMAT_AL8, GR_FORMAT_AL8, B);
    static CImgBltBlendAL8From8888 s_al8From8888(GR_FORMAT_AL8, GR_FORMAT_ARGB8888, B);
    static CImgBltBlendL8From8888 s_l8From8888(GR_FORMAT_L8, GR_FORMAT_ARGB8888, B);
    static CImgBltBlendA8 s_a8(GR_FORMAT_A8, GR_FORMAT_A8, B);
    static CImgBltBlendA8From8888 s_a8From8888(GR_FORMAT_A8, GR_FORMAT_ARGB8888, B);
    static CImgBltBlendP8 s_p8(GR_FORMAT_P8, GR_FORMAT_P8, B);
    static CImgBltBlendP8From8888 s_p8From8888(GR_FORMAT_P8, GR_FORMAT_ARGB8888, B);
}
