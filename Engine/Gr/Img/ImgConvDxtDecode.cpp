// DXT blocks decoded straight into small formats, blocks re-encoded with one
// half of the destination kept, the DXTN and ARGB 4444 encoders, and the
// transcoders of alpha-only DXTA blocks into DXT3 and DXT5.
#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Img/Private/ImgConvMath.h"

#include "Base/Os/OsErr.h"

namespace {

// The four ARGB 8888 colours of a colour block; entry 3 of a three-colour
// block is the average colour with alpha 0.
inline void ColorTable(u32 pal[4], const u8* block) {
    const u32 ends = ImgLoad32(block);
    // The mode is decided on the raw 16-bit ends, so they are kept beside their expanded colours.
    const u32 c0 = ends & 0xFFFF, c1 = ends >> 16;
    const u32 p0 = ImgExpand565(c0), p1 = ImgExpand565(c1);
    const u32 r0 = (p0 >> 16) & 0xFF, g0 = (p0 >> 8) & 0xFF, b0 = p0 & 0xFF;
    const u32 r1 = (p1 >> 16) & 0xFF, g1 = (p1 >> 8) & 0xFF, b1 = p1 & 0xFF;
    pal[0] = p0;
    pal[1] = p1;
    if (c0 > c1) {
        // Thirds between the ends, rounded to nearest by the added 1. With red 255 and 0, entry 2
        // gets 511 / 3 = 170 and entry 3 gets 256 / 3 = 85.
        pal[2] = 0xFF000000u | (((2 * r0 + r1 + 1) / 3) << 16) | (((2 * g0 + g1 + 1) / 3) << 8) | ((2 * b0 + b1 + 1) / 3);
        pal[3] = 0xFF000000u | (((r0 + 2 * r1 + 1) / 3) << 16) | (((g0 + 2 * g1 + 1) / 3) << 8) | ((b0 + 2 * b1 + 1) / 3);
    } else {
        // The average rounds up, 255 and 0 giving 128. Entry 3 is built first because entry 2 is
        // the same colour with full alpha. Formats without alpha thus show the average for a
        // transparent texel.
        pal[3] = (((r0 + r1 + 1) >> 1) << 16) | (((g0 + g1 + 1) >> 1) << 8) | ((b0 + b1 + 1) >> 1);
        pal[2] = pal[3] | 0xFF000000u;
    }
}

// Destination texel rules: Conv from ARGB 8888, Store of the converted value.
struct T565 {
    // Bytes per destination texel, used for the step between blocks and for scattering. Conv and
    // Store are separate in these types so that a small table can be converted once and its
    // entries stored many times.
    static constexpr u32 kBytes = 2;
    static u32 Conv(u32 c) { return ImgNarrow565(c); }
    static void Store(u8* p, u32 v) { ImgStore16(p, (u16)v); }
};
struct TL8 {
    static constexpr u32 kBytes = 1;
    // Weighs the colour alone; alpha is dropped, so a transparent texel still yields the luminance
    // of its table colour.
    static u32 Conv(u32 c) { return ImgLuminance(c); }
    static void Store(u8* p, u32 v) { p[0] = (u8)v; }
};
struct TA8 {
    static constexpr u32 kBytes = 1;
    // Takes alpha and ignores the colour, so a DXT1 block gives just 0 or 255.
    static u32 Conv(u32 c) { return c >> 24; }
    static void Store(u8* p, u32 v) { p[0] = (u8)v; }
};
struct T1555 {
    static constexpr u32 kBytes = 2;
    static u32 Conv(u32 c) {
        // The top bit of alpha becomes the single alpha bit: 128 and above give 1, 127 and below
        // 0. Each colour channel is reduced to 5 bits and packed below it, red highest.
        return ((c >> 31) << 15) | (ImgDn5((c >> 16) & 0xFF) << 10) | (ImgDn5((c >> 8) & 0xFF) << 5) | ImgDn5(c & 0xFF);
    }
    static void Store(u8* p, u32 v) { ImgStore16(p, (u16)v); }
};
struct T4444 {
    static constexpr u32 kBytes = 2;
    static u32 Conv(u32 c) {
        // All four channels are reduced to 4 bits and packed in the order alpha, red, green, blue
        // from the top.
        return (ImgDn4(c >> 24) << 12) | (ImgDn4((c >> 16) & 0xFF) << 8) | (ImgDn4((c >> 8) & 0xFF) << 4) | ImgDn4(c & 0xFF);
    }
    static void Store(u8* p, u32 v) { ImgStore16(p, (u16)v); }
};
struct TArgb {
    static constexpr u32 kBytes = 4;
    static u32 Conv(u32 c) { return c; }
    static void Store(u8* p, u32 v) { ImgStore32(p, v); }
};
struct TAbgr {
    static constexpr u32 kBytes = 4;
    static u32 Conv(u32 c) { return ImgSwapRB(c); }
    static void Store(u8* p, u32 v) { ImgStore32(p, v); }
};
struct TBgr {
    static constexpr u32 kBytes = 3;
    static u32 Conv(u32 c) { return ImgSwapRB(c); }
    // Conv has swapped red and blue, so red is in the lowest byte: 0xFF112233 arrives as
    // 0xFF332211 and is stored as 11, 22, 33. The alpha byte is not written, as a fourth byte
    // would fall on the next texel.
    static void Store(u8* p, u32 v) {
        p[0] = (u8)v;  // red
        p[1] = (u8)(v >> 8);
        p[2] = (u8)(v >> 16);
    }
};

// Decodes blocks of BlockType with Treatment into D texels. Colour blocks and
// alpha-only blocks convert their table once per block; the others decode
// the block and convert each texel. Alpha-only texels are white.
template <class D, u32 BlockType, DxtAlphaTreatment Treatment>
class CImgBltDxtTo final : public CImgBlitter {
public:
    using CImgBlitter::CImgBlitter;
    void Blt(u8* d, const u32*, const u8*, u32 dp, const u8* s, const u32*, u32 sp,
             const ImgBltSize& size) const override {
        // The block type alone does not give the size: alpha-only blocks are of the interpolated
        // type but have no colour half, so the treatment is checked as well.
        constexpr u32 kBlockBytes = BlockType == DXT_BLOCK_COLOR || Treatment == DXT_ALPHA_ONLY ? 8 : 16;
        // The destination moves four texel rows per row of blocks, the source one pitch.
        ImgForEachBlock(d, 4 * (std::size_t)dp, 4 * D::kBytes, s, sp, kBlockBytes, size,
                        [dp](u8* dest, const u8* block, u32 cx, u32 cy) {
                            u32 texels[16];
                            if constexpr (BlockType == DXT_BLOCK_COLOR) {
                                u32 pal[4];
                                ColorTable(pal, block);
                                // Conv depends on nothing but the colour, so four conversions
                                // stand in for sixteen.
                                for (u32 k = 0; k < 4; ++k)
                                    pal[k] = D::Conv(pal[k]);
                                // Texel 0 has the lowest two bits; the loop shifts the next index
                                // down each time and fills the array row by row.
                                u32 indices = ImgLoad32(block + 4);
                                for (u32 i = 0; i < 16; ++i, indices >>= 2)
                                    texels[i] = pal[indices & 3];
                            } else if constexpr (Treatment == DXT_ALPHA_ONLY) {
                                u32 table[8];
                                // Eight alpha values cover every code of the block. Each is joined
                                // with white before conversion, 0x80 becoming 0x80FFFFFF, so a
                                // destination with colour channels gets white texels.
                                ImgDxtBuildAlphaTable(table, block[0], block[1]);
                                for (u32 k = 0; k < 8; ++k)
                                    table[k] = D::Conv((table[k] << 24) | 0xFFFFFF);
                                // Drops the two end bytes and leaves the sixteen 3-bit codes,
                                // texel 0 lowest.
                                u64 codes = ImgLoad64(block) >> 16;
                                for (u32 i = 0; i < 16; ++i, codes >>= 3)
                                    texels[i] = table[codes & 7];
                            } else {
                                // With separate alpha and colour halves a texel can be any
                                // combination of the two, so there is no small table to convert,
                                // and each texel is converted by itself.
                                ImgDxtDecodeBlock(texels, block, BlockType, Treatment);
                                for (u32 i = 0; i < 16; ++i)
                                    texels[i] = D::Conv(texels[i]);
                            }
                            // The texels are already in the destination format. The remaining
                            // width and height go along so that the block can be cut at the
                            // region's edge.
                            ImgScatterBlockOf<D::kBytes>(dest, dp, texels, cx, cy, D::Store);
                        });
    }
};

// Uncompressed source, DXT destination: Derived::Block(dest block, source
// texels at the block, source pitch, texels wide, texels high).
template <u32 DestBytes, u32 SourceTexelBytes, class Derived>
class CImgBltEncodeFrame : public CImgBlitter {
public:
    using CImgBlitter::CImgBlitter;
    void Blt(u8* d, const u32*, const u8*, u32 dp, const u8* s, const u32*, u32 sp,
             const ImgBltSize& size) const override {
        // Unlike the block-to-block walks, this one passes the pitch and the remaining size on,
        // because Derived::Block has to gather its texels from separate rows and handle a partial
        // block itself.
        ImgForEachBlock(d, dp, DestBytes, s, 4 * (std::size_t)sp, 4 * SourceTexelBytes, size,
                        [sp](u8* dest, const u8* source, u32 cx, u32 cy) { Derived::Block(dest, source, sp, cx, cy); });
    }
};

// Flag 4 into DXT3 and DXT5: only the alpha half is written. The alpha words
// of the block encoder do not depend on its colour half, so that half is not
// encoded at all.
template <DxtColorMode Mode>
class CImgBltDxtAlphaFrom8888 final : public CImgBltEncodeFrame<16, 4, CImgBltDxtAlphaFrom8888<Mode>> {
public:
    CImgBltDxtAlphaFrom8888(GR_FORMAT dest)
        : CImgBltEncodeFrame<16, 4, CImgBltDxtAlphaFrom8888<Mode>>(dest, GR_FORMAT_ARGB8888,
                                                                  GR_BLT_PRESERVE_DEST_RGB) {}
    static void Block(u8* d, const u8* s, u32 sp, u32 cx, u32 cy) {
        u32 px[16], words[4], resultCount;
        ImgGatherBlock(px, s, sp, cx, cy);
        // Mode chooses nibbles or interpolated codes, and the alpha-only treatment limits the
        // output to two words. The assertion holds the encoder to that, since exactly 8 bytes are
        // copied over the alpha half of the destination.
        ImgDxtEncodeBlock(words, &resultCount, px, Mode, DXT_ALPHA_ONLY);
        ASSERT(resultCount == 2);
        std::memcpy(d, words, 8);
    }
};
using CImgBltDxt3AlphaFrom8888 = CImgBltDxtAlphaFrom8888<DXT_COLOR_EXPLICIT>;
using CImgBltDxt5AlphaFrom8888 = CImgBltDxtAlphaFrom8888<DXT_COLOR_INTERPOLATED>;

// DXT1 with one half kept: the destination's texels give colour (flag 4) or
// alpha (flag 2), the source the other half.
template <u32 Flag>
class CImgBltDxt1HalfFrom8888 final : public CImgBltEncodeFrame<8, 4, CImgBltDxt1HalfFrom8888<Flag>> {
public:
    // Flag does double duty: it is the blit flag of the converter and it selects, through
    // kDestMask, which half comes from the destination.
    CImgBltDxt1HalfFrom8888() : CImgBltEncodeFrame<8, 4, CImgBltDxt1HalfFrom8888<Flag>>(GR_FORMAT_DXT1, GR_FORMAT_ARGB8888, Flag) {}
    static void Block(u8* d, const u8* s, u32 sp, u32 cx, u32 cy) {
        u32 pal[4];
        // The old block has to be read into pal and indices before the final copy overwrites it.
        ColorTable(pal, d);
        const u32 indices = ImgLoad32(d + 4);
        // Bits set in the mask come from the destination, the rest from the source. With the
        // colour kept, a destination texel 0xFF102030 and a source texel 0x00A0B0C0 give
        // 0x00102030.
        constexpr u32 kDestMask = Flag == GR_BLT_PRESERVE_DEST_RGB ? 0x00FFFFFFu : 0xFF000000u;
        // last repeats the latest texel inside the region for the positions outside it. With cx =
        // 2 and cy = 1, texels A and B fill the block as A, B and then B to the end. The first
        // position is always inside, so last is set before it is used.
        u32 px[16], last = 0;
        for (u32 y = 0; y < 4; ++y) {
            const u8* row = s + (std::size_t)y * sp;
            for (u32 x = 0; x < 4; ++x) {
                const u32 i = 4 * y + x;
                // Guards the source as well: no texel beyond the region is read.
                if (x < cx && y < cy)
                    last = (pal[(indices >> (2 * i)) & 3] & kDestMask) | (ImgLoad32(row + 4 * x) & ~kDestMask);
                px[i] = last;
            }
        }
        u32 words[4], resultCount;
        // One-bit alpha mode, because the merged texels can hold transparent ones from either
        // side.
        ImgDxtEncodeBlock(words, &resultCount, px, DXT_COLOR_ALPHA_1BIT, DXT_ALPHA_STRAIGHT);
        ASSERT(resultCount == 2);
        std::memcpy(d, words, 8);
    }
};
using CImgBltDxt1AlphaFrom8888 = CImgBltDxt1HalfFrom8888<GR_BLT_PRESERVE_DEST_RGB>;
using CImgBltDxt1ColorFrom8888 = CImgBltDxt1HalfFrom8888<GR_BLT_PRESERVE_DEST_ALPHA>;

class CImgBltDxtNFrom8888 final : public CImgBltEncodeFrame<16, 4, CImgBltDxtNFrom8888> {
public:
    CImgBltDxtNFrom8888() : CImgBltEncodeFrame(GR_FORMAT_DXTN, GR_FORMAT_ARGB8888, 0) {}
    static void Block(u8* d, const u8* s, u32 sp, u32 cx, u32 cy) {
        // Each texel is rearranged while it is gathered: p[2] is the red byte, so 0xFF4080C0
        // becomes 0x408080C0. The source's own alpha has no place left and is dropped.
        u32 px[16];
        // Red moves into the alpha block; the colour block keeps a neutral red.
        ImgGatherBlockOf<4>(px, s, sp, cx, cy,
                            [](const u8* p) { return ((u32)p[2] << 24) | 0x800000u | (ImgLoad32(p) & 0xFFFF); });
        u32 words[4], resultCount;
        // With red in alpha, the block is encoded like an ordinary DXT5 one, which gives red the
        // finer steps of the alpha block.
        ImgDxtEncodeBlock(words, &resultCount, px, DXT_COLOR_INTERPOLATED, DXT_ALPHA_STRAIGHT);
        std::memcpy(d, words, (std::size_t)resultCount * 4);
    }
};

class CImgBltDxt5From4444 final : public CImgBltEncodeFrame<16, 2, CImgBltDxt5From4444> {
public:
    CImgBltDxt5From4444() : CImgBltEncodeFrame(GR_FORMAT_DXT5, GR_FORMAT_ARGB4444, 0) {}
    static void Block(u8* d, const u8* s, u32 sp, u32 cx, u32 cy) {
        u32 px[16];
        // ImgRead4444 widens each 2-byte texel to ARGB 8888 on the way in, the form the encoder
        // takes.
        ImgGatherBlockOf<2>(px, s, sp, cx, cy, ImgRead4444);
        u32 words[4], resultCount;
        ImgDxtEncodeBlock(words, &resultCount, px, DXT_COLOR_INTERPOLATED, DXT_ALPHA_STRAIGHT);
        std::memcpy(d, words, (std::size_t)resultCount * 4);
    }
};

// DXTA blocks (8 bytes) into the alpha half of 16-byte blocks.
template <class Derived>
class CImgBltFromDxtA : public CImgBlitter {
public:
    using CImgBlitter::CImgBlitter;
    void Blt(u8* d, const u32*, const u8*, u32 dp, const u8* s, const u32*, u32 sp,
             const ImgBltSize& size) const override {
        // Source blocks are 8 bytes apart and destination blocks 16. The texel counts are dropped,
        // so blocks are converted whole even at the region's edge.
        ImgForEachBlock(d, dp, 16, s, sp, 8, size, [](u8* dest, const u8* source, u32, u32) { Derived::Block(dest, source); });
    }
};
class CImgBltDxtAToDxt3Alpha final : public CImgBltFromDxtA<CImgBltDxtAToDxt3Alpha> {
public:
    CImgBltDxtAToDxt3Alpha() : CImgBltFromDxtA(GR_FORMAT_DXT3, GR_FORMAT_DXTA, GR_BLT_PRESERVE_DEST_RGB) {}
    // Codes become nibbles without decoding texels. The eight table values are rounded to 0..15
    // first, 100 giving (1500 + 128) / 255 = 6, and each texel then only looks up its nibble.
    static void Block(u8* d, const u8* s) {
        u32 table[8];
        ImgDxtBuildAlphaTable(table, s[0], s[1]);
        for (u32 k = 0; k < 8; ++k)
            table[k] = (table[k] * 15 + 128) / 255;
        // The two end bytes are shifted out, and the nibble of texel i goes to bit 4i. The colour
        // half of the destination is not written.
        u64 codes = ImgLoad64(s) >> 16, alpha = 0;
        for (u32 i = 0; i < 16; ++i, codes >>= 3)
            alpha |= (u64)table[codes & 7] << (4 * i);
        ImgStore64(d, alpha);
    }
};
class CImgBltDxtAToDxt5Alpha final : public CImgBltFromDxtA<CImgBltDxtAToDxt5Alpha> {
public:
    CImgBltDxtAToDxt5Alpha() : CImgBltFromDxtA(GR_FORMAT_DXT5, GR_FORMAT_DXTA, GR_BLT_PRESERVE_DEST_RGB) {}
    // A DXTA block has the same layout as the alpha half of DXT5, so the bytes can be taken over
    // with no loss.
    static void Block(u8* d, const u8* s) { std::memcpy(d, s, 8); }
};
class CImgBltDxtAToDxt5 final : public CImgBltFromDxtA<CImgBltDxtAToDxt5> {
public:
    CImgBltDxtAToDxt5() : CImgBltFromDxtA(GR_FORMAT_DXT5, GR_FORMAT_DXTA, 0) {}
    // Writes all 16 bytes, so the old content of the destination does not matter, in contrast to
    // the two alpha converters above.
    static void Block(u8* d, const u8* s) {
        std::memcpy(d, s, 8);
        // White and almost white in four-colour mode, every index 0.
        ImgStore32(d + 8, 0xFFFEFFFFu);
        // Index 0 selects c0, which is 0xFFFF, for every texel. The other end, 0xFFFE, just keeps
        // c0 > c1.
        ImgStore32(d + 12, 0);
    }
};

template <class D, u32 BlockType, DxtAlphaTreatment Treatment>
using To = CImgBltDxtTo<D, BlockType, Treatment>;

// Short names for the alias list below. The block type and the treatment together describe a
// source: kInterp stands for DXT5, DXT4, DXTL or DXTA depending on whether it is paired with
// kStraight, kPremul, kBright or kOnly.
constexpr u32 kColor = DXT_BLOCK_COLOR, kExplicit = DXT_BLOCK_EXPLICIT, kInterp = DXT_BLOCK_INTERPOLATED;
constexpr DxtAlphaTreatment kStraight = DXT_ALPHA_STRAIGHT, kPremul = DXT_ALPHA_PREMULTIPLIED,
                            kBright = DXT_ALPHA_BRIGHTNESS, kOnly = DXT_ALPHA_ONLY;

using CImgBltDxt1To565 = To<T565, kColor, kStraight>;
using CImgBltDxt1ToL8 = To<TL8, kColor, kStraight>;
using CImgBltDxt1ToA8 = To<TA8, kColor, kStraight>;
using CImgBltDxt1To1555 = To<T1555, kColor, kStraight>;
using CImgBltDxt2To4444 = To<T4444, kExplicit, kPremul>;
using CImgBltDxt3To4444 = To<T4444, kExplicit, kStraight>;
using CImgBltDxt4To4444 = To<T4444, kInterp, kPremul>;
using CImgBltDxt5To4444 = To<T4444, kInterp, kStraight>;
using CImgBltDxtATo4444 = To<T4444, kInterp, kOnly>;
using CImgBltDxtLTo565 = To<T565, kInterp, kBright>;
using CImgBltDxt1ToABGR = To<TAbgr, kColor, kStraight>;
using CImgBltDxt2ToABGR = To<TAbgr, kExplicit, kPremul>;
using CImgBltDxt3ToABGR = To<TAbgr, kExplicit, kStraight>;
using CImgBltDxt4ToABGR = To<TAbgr, kInterp, kPremul>;
using CImgBltDxt5ToABGR = To<TAbgr, kInterp, kStraight>;
using CImgBltDxtLToABGR = To<TAbgr, kInterp, kBright>;
using CImgBltDxtAToArgb = To<TArgb, kInterp, kOnly>;
using CImgBltDxt1ToBGR = To<TBgr, kColor, kStraight>;
using CImgBltDxt2ToBGR = To<TBgr, kExplicit, kPremul>;

}  // namespace

// Creates the converters on the first call and keeps them for the life of the program. The
// arguments are destination, source and flags; they repeat what the alias fixes in its template
// arguments, and the compiler does not compare the two.
void ImgConvDxtDecodeRegister() {
    static CImgBltDxt1To565 s_dxt1To565(GR_FORMAT_RGB565, GR_FORMAT_DXT1, 0);
    static CImgBltDxt1ToL8 s_dxt1ToL8(GR_FORMAT_L8, GR_FORMAT_DXT1, 0);
    static CImgBltDxt1ToA8 s_dxt1ToA8(GR_FORMAT_A8, GR_FORMAT_DXT1, 0);
    static CImgBltDxt1To1555 s_dxt1To1555(GR_FORMAT_ARGB1555, GR_FORMAT_DXT1, 0);
    static CImgBltDxt2To4444 s_dxt2To4444(GR_FORMAT_ARGB4444, GR_FORMAT_DXT2, 0);
    static CImgBltDxt3To4444 s_dxt3To4444(GR_FORMAT_ARGB4444, GR_FORMAT_DXT3, 0);
    static CImgBltDxt4To4444 s_dxt4To4444(GR_FORMAT_ARGB4444, GR_FORMAT_DXT4, 0);
    static CImgBltDxt5To4444 s_dxt5To4444(GR_FORMAT_ARGB4444, GR_FORMAT_DXT5, 0);
    static CImgBltDxtATo4444 s_dxtATo4444(GR_FORMAT_ARGB4444, GR_FORMAT_DXTA, 0);
    static CImgBltDxtLTo565 s_dxtLTo565(GR_FORMAT_RGB565, GR_FORMAT_DXTL, 0);
    static CImgBltDxt1ToABGR s_dxt1ToAbgr(GR_FORMAT_ABGR8888, GR_FORMAT_DXT1, 0);
    // Premultiplied sources differ from their straight counterparts by the treatment in the alias
    // alone.
    static CImgBltDxt2ToABGR s_dxt2ToAbgr(GR_FORMAT_ABGR8888, GR_FORMAT_DXT2, 0);
    static CImgBltDxt3ToABGR s_dxt3ToAbgr(GR_FORMAT_ABGR8888, GR_FORMAT_DXT3, 0);
    static CImgBltDxt4ToABGR s_dxt4ToAbgr(GR_FORMAT_ABGR8888, GR_FORMAT_DXT4, 0);
    static CImgBltDxt5ToABGR s_dxt5ToAbgr(GR_FORMAT_ABGR8888, GR_FORMAT_DXT5, 0);
    // DXTN texels as the DXT5 decoding: the stored red stays in alpha.
    static CImgBltDxt5ToABGR s_dxtNToAbgr(GR_FORMAT_ABGR8888, GR_FORMAT_DXTN, 0);
    static CImgBltDxtLToABGR s_dxtLToAbgr(GR_FORMAT_ABGR8888, GR_FORMAT_DXTL, 0);
    static CImgBltDxtAToArgb s_dxtAToArgb(GR_FORMAT_ARGB8888, GR_FORMAT_DXTA, 0);
    // The ARGB converter serves ABGR too: its texels are white, and swapping red and blue would
    // change nothing.
    static CImgBltDxtAToArgb s_dxtAToAbgr(GR_FORMAT_ABGR8888, GR_FORMAT_DXTA, 0);
    static CImgBltDxt1ToBGR s_dxt1ToBgr(GR_FORMAT_BGR888, GR_FORMAT_DXT1, 0);
    static CImgBltDxt2ToBGR s_dxt2ToBgr(GR_FORMAT_BGR888, GR_FORMAT_DXT2, 0);

    // The flag that keeps the destination's colour is set inside the class, so only the format is
    // passed.
    static CImgBltDxt3AlphaFrom8888 s_dxt3Alpha(GR_FORMAT_DXT3);
    static CImgBltDxt5AlphaFrom8888 s_dxt5Alpha(GR_FORMAT_DXT5);
    // The two DXT1 converters share their formats and differ by which half of the destination
    // their flag keeps.
    static CImgBltDxt1AlphaFrom8888 s_dxt1Alpha;
    static CImgBltDxt1ColorFrom8888 s_dxt1Color;
    static CImgBltDxtNFrom8888 s_dxtN;
    static CImgBltDxt5From4444 s_dxt5From4444;

    static CImgBltDxtAToDxt3Alpha s_dxtAToDxt3Alpha;
    // DXTA into DXT5 exists twice: this one keeps the destination's colour and carries the flag
    // for it, while the next has no flag and writes white.
    static CImgBltDxtAToDxt5Alpha s_dxtAToDxt5Alpha;
    static CImgBltDxtAToDxt5 s_dxtAToDxt5;
}
