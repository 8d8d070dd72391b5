// Plain row converters: copies of a format onto itself (texels and DXT
// blocks), the red-blue swap, palette expansion and the one-channel
// conversions that need no intermediate ARGB 8888 image.
#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Img/Private/ImgConvMath.h"

namespace {

// Copies rows of Bytes per texel; one copy when both sides are packed.
template <u32 Bytes>
class CImgBltCopy final : public CImgBlitter {
public:
    using CImgBlitter::CImgBlitter;
    void Blt(u8* d, const u32*, const u8*, u32 dp, const u8* s, const u32*, u32 sp,
             const ImgBltSize& size) const override {
        // Widened before multiplying, so the product is formed in size_t. It counts texel bytes
        // only, not the padding that a pitch may include.
        const std::size_t row = (std::size_t)size.cx * Bytes;
        // Both pitches must match. An RGB 888 row of 10 texels is 30 bytes; if either side has a
        // pitch of 32, the rows are copied one at a time and the two padding bytes in the
        // destination stay untouched.
        if (dp == row && sp == row) {
            std::memcpy(d, s, row * size.cy);
            return;
        }
        for (u32 y = 0; y < size.cy; ++y, d += dp, s += sp)
            std::memcpy(d, s, row);
    }
};

// Copies rows of DXT blocks of BlockBytes each.
template <u32 BlockBytes>
class CImgBltCopyBlock final : public CImgBlitter {
public:
    using CImgBlitter::CImgBlitter;
    // The size is given in texels, but the pitches are the distance between rows of blocks, since
    // the loop advances them once per block row.
    void Blt(u8* d, const u32*, const u8*, u32 dp, const u8* s, const u32*, u32 sp,
             const ImgBltSize& size) const override {
        // A 16 by 16 image with blocks of 8 bytes has 4 blocks across, so a row is 32 bytes, and
        // with 4 block rows a packed image is 128 bytes.
        const std::size_t row = (std::size_t)ImgBlocksOf(size.cx) * BlockBytes;
        const u32 rows = ImgBlocksOf(size.cy);
        if (dp == row && sp == row) {
            std::memcpy(d, s, row * rows);
            return;
        }
        for (u32 y = 0; y < rows; ++y, d += dp, s += sp)
            std::memcpy(d, s, row);
    }
};

using CImgBltCopy24 = CImgBltCopy<3>;
using CImgBltCopy16 = CImgBltCopy<2>;
using CImgBltCopy8 = CImgBltCopy<1>;
using CImgBltCopyBlock8 = CImgBltCopyBlock<8>;
using CImgBltCopyBlock16 = CImgBltCopyBlock<16>;

// The top byte of an XRGB texel has no defined value, so it is forced to 255 for an opaque result:
// 0x00112233 becomes 0xFF112233.
struct OpSetAlpha {
    static void Row(u8* d, const u8* s, u32 n, const u32*, const u8*) {
        for (u32 i = 0; i < n; ++i)
            ImgStore32(d + 4 * i, ImgLoad32(s + 4 * i) | 0xFF000000u);
    }
};
// The swap is its own inverse, which is why the same Row is registered for ABGR to ARGB and for
// ARGB to ABGR.
struct OpSwapRB {
    static void Row(u8* d, const u8* s, u32 n, const u32*, const u8*) {
        for (u32 i = 0; i < n; ++i)
            ImgStore32(d + 4 * i, ImgSwapRB(ImgLoad32(s + 4 * i)));
    }
};
// Undoes the offset that OpFromVU88 adds. Subtracting 128 turns 0, 128 and 255 into -128, 0 and
// 127, stored as the bytes 0x80, 0x00 and 0x7F. Blue and alpha are dropped.
struct OpSigned88 {
    static void Row(u8* d, const u8* s, u32 n, const u32*, const u8*) {
        for (u32 i = 0; i < n; ++i) {
            d[2 * i] = (u8)(s[4 * i + 2] - 128);      // U from red
            d[2 * i + 1] = (u8)(s[4 * i + 1] - 128);  // V from green
        }
    }
};
struct OpAlphaTo4444 {
    static void Row(u8* d, const u8* s, u32 n, const u32*, const u8*) {
        // The low twelve bits make the colour white, as OpFromA8 does for ARGB 8888; the reduced
        // alpha takes the top nibble.
        for (u32 i = 0; i < n; ++i)
            ImgStore16(d + 2 * i, (u16)(0x0FFF | (ImgPrec(IMG_PREC_DN_4_8, s[i]) << 12)));
    }
};
struct OpLumTo565 {
    static void Row(u8* d, const u8* s, u32 n, const u32*, const u8*) {
        for (u32 i = 0; i < n; ++i) {
            // Red and blue share the five-bit value, while green is reduced separately from the
            // source byte to use its sixth bit. Full levels of 31, 63 and 31 give 0xFFFF.
            const u32 l5 = ImgPrec(IMG_PREC_DN_5_8, s[i]);
            ImgStore16(d + 2 * i, (u16)((l5 << 11) | (ImgPrec(IMG_PREC_DN_6_8, s[i]) << 5) | l5));
        }
    }
};

// The palette converters build their table once per call, not per row.
template <class Op>
class CImgBltPal final : public CImgBlitter {
public:
    using CImgBlitter::CImgBlitter;
    // Hands the whole image to Op, not single rows, so that a table on its stack can serve all
    // rows. The destination palette and the inverse table are not passed on.
    void Blt(u8* d, const u32*, const u8*, u32 dp, const u8* s, const u32* sourcePalette, u32 sp,
             const ImgBltSize& size) const override {
        Op::Blt(d, dp, s, sp, sourcePalette, size);
    }
};
struct PalTo888 {
    static void Blt(u8* d, u32 dp, const u8* s, u32 sp, const u32* palette, const ImgBltSize& size) {
        // Each entry is kept as bytes in memory order, so the first three can be copied as a
        // finished RGB 888 texel and the fourth, alpha, is left out.
        u8 table[256][4];
        // All 256 entries are read even if the image uses few of them, so the palette must be full
        // length. In return no index byte can fall outside the table.
        for (u32 i = 0; i < 256; ++i)
            ImgStore32(table[i], palette[i]);
        for (u32 y = 0; y < size.cy; ++y, d += dp, s += sp) {
            u8* o = d;
            for (u32 x = 0; x < size.cx; ++x, o += 3) {
                const u8* c = table[s[x]];
                o[0] = c[0];
                o[1] = c[1];
                o[2] = c[2];
            }
        }
    }
};
struct PalToAbgr {
    static void Blt(u8* d, u32 dp, const u8* s, u32 sp, const u32* palette, const ImgBltSize& size) {
        u32 table[256];
        // The swap is done once per entry instead of once per texel, and alpha is kept. Here too
        // the palette must have 256 entries.
        for (u32 i = 0; i < 256; ++i)
            table[i] = ImgSwapRB(palette[i]);
        for (u32 y = 0; y < size.cy; ++y, d += dp, s += sp) {
            for (u32 x = 0; x < size.cx; ++x)
                ImgStore32(d + 4 * x, table[s[x]]);
        }
    }
};

template <class Op>
using T = CImgBltTexel<Op>;

}  // namespace

// The statics are constructed on the first call and stay until the program ends. A format pair may
// appear twice with different flags, as separate objects: 0 is the plain copy and GR_BLT_BLEND the
// blended one.
void ImgConvPlainRegister() {
    static CImgBltCopy24 s_copy888(GR_FORMAT_RGB888, GR_FORMAT_RGB888, 0);
    // RGB 888 has no alpha either, so blending it comes down to the plain copy.
    static CImgBltCopy24 s_copy888Blend(GR_FORMAT_RGB888, GR_FORMAT_RGB888, GR_BLT_BLEND);

    static CImgBltCopy16 s_copy4444(GR_FORMAT_ARGB4444, GR_FORMAT_ARGB4444, 0);
    static CImgBltCopy16 s_copy1555(GR_FORMAT_ARGB1555, GR_FORMAT_ARGB1555, 0);
    static CImgBltCopy16 s_copy565(GR_FORMAT_RGB565, GR_FORMAT_RGB565, 0);
    static CImgBltCopy16 s_copy555(GR_FORMAT_RGB555, GR_FORMAT_RGB555, 0);
    static CImgBltCopy16 s_copyAL88(GR_FORMAT_AL88, GR_FORMAT_AL88, 0);
    static CImgBltCopy16 s_copyVU88(GR_FORMAT_VU88, GR_FORMAT_VU88, 0);
    // Formats without alpha: every source texel is opaque and replaces the destination.
    static CImgBltCopy16 s_copy565Blend(GR_FORMAT_RGB565, GR_FORMAT_RGB565, GR_BLT_BLEND);
    static CImgBltCopy16 s_copy555Blend(GR_FORMAT_RGB555, GR_FORMAT_RGB555, GR_BLT_BLEND);
    static CImgBltCopy16 s_copyVU88Blend(GR_FORMAT_VU88, GR_FORMAT_VU88, GR_BLT_BLEND);

    // Of the one-byte formats, L8 is the one that also gets a blend copy here, since it has no
    // alpha or palette to take into account.
    static CImgBltCopy8 s_copyAL44(GR_FORMAT_AL44, GR_FORMAT_AL44, 0);
    static CImgBltCopy8 s_copyAL8(GR_FORMAT_AL8, GR_FORMAT_AL8, 0);
    static CImgBltCopy8 s_copyL8(GR_FORMAT_L8, GR_FORMAT_L8, 0);
    static CImgBltCopy8 s_copyA8(GR_FORMAT_A8, GR_FORMAT_A8, 0);
    // Indices are copied without being translated, so the colours match only if both images use
    // the same palette contents.
    static CImgBltCopy8 s_copyP8(GR_FORMAT_P8, GR_FORMAT_P8, 0);
    static CImgBltCopy8 s_copyL8Blend(GR_FORMAT_L8, GR_FORMAT_L8, GR_BLT_BLEND);

    // The template argument must be the block size of the format: 8 bytes for DXT1 and DXTA, 16
    // for the group below. A wrong one would copy half of each row or run past its end.
    static CImgBltCopyBlock8 s_copyDxt1(GR_FORMAT_DXT1, GR_FORMAT_DXT1, 0);
    static CImgBltCopyBlock8 s_copyDxtA(GR_FORMAT_DXTA, GR_FORMAT_DXTA, 0);
    static CImgBltCopyBlock8 s_copyDxtABlend(GR_FORMAT_DXTA, GR_FORMAT_DXTA, GR_BLT_BLEND);

    static CImgBltCopyBlock16 s_copyDxt2(GR_FORMAT_DXT2, GR_FORMAT_DXT2, 0);
    static CImgBltCopyBlock16 s_copyDxt3(GR_FORMAT_DXT3, GR_FORMAT_DXT3, 0);
    static CImgBltCopyBlock16 s_copyDxt4(GR_FORMAT_DXT4, GR_FORMAT_DXT4, 0);
    static CImgBltCopyBlock16 s_copyDxt5(GR_FORMAT_DXT5, GR_FORMAT_DXT5, 0);
    static CImgBltCopyBlock16 s_copyDxtL(GR_FORMAT_DXTL, GR_FORMAT_DXTL, 0);
    static CImgBltCopyBlock16 s_copyDxtN(GR_FORMAT_DXTN, GR_FORMAT_DXTN, 0);
    static CImgBltCopyBlock16 s_copyDxtLBlend(GR_FORMAT_DXTL, GR_FORMAT_DXTL, GR_BLT_BLEND);

    // From here on the converters change the texels, so source and destination formats differ.
    static T<OpSetAlpha> s_setAlpha(GR_FORMAT_ARGB8888, GR_FORMAT_XRGB8888, 0);
    static T<OpSwapRB> s_abgrToArgb(GR_FORMAT_ARGB8888, GR_FORMAT_ABGR8888, 0);
    static T<OpSwapRB> s_argbToAbgr(GR_FORMAT_ABGR8888, GR_FORMAT_ARGB8888, 0);
    static T<OpSigned88> s_signed88(GR_FORMAT_VU88, GR_FORMAT_ARGB8888, 0);
    // P8 goes to these targets directly, through a converted palette, without first being expanded
    // to ARGB 8888.
    static CImgBltPal<PalTo888> s_palTo888(GR_FORMAT_RGB888, GR_FORMAT_P8, 0);
    static CImgBltPal<PalToAbgr> s_palToAbgr(GR_FORMAT_ABGR8888, GR_FORMAT_P8, 0);
    static T<OpAlphaTo4444> s_alphaTo4444(GR_FORMAT_ARGB4444, GR_FORMAT_A8, 0);
    static T<OpLumTo565> s_lumTo565(GR_FORMAT_RGB565, GR_FORMAT_L8, 0);
}
