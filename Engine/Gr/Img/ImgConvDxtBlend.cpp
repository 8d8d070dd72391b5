// Blending converters into DXT destinations: each affected block is decoded,
// blended texel by texel and encoded again. Wholly opaque and wholly
// transparent source blocks are copied or skipped without the codec.
#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Img/Private/ImgConvMath.h"

#include "Base/Os/OsErr.h"

namespace {

// Codec arguments of a DXT format.
template <u32 Bytes, u32 Type, DxtAlphaTreatment Treatment, DxtColorMode Mode>
struct Dxt {
    // Everything a converter needs to read a block, change it and write it back. kType and
    // kTreatment go to the decoder, kMode and kTreatment to the encoder, so one set must describe
    // a single format consistently, and kBytes is the step between its blocks.
    static constexpr u32 kBytes = Bytes;
    static constexpr u32 kType = Type;
    static constexpr DxtAlphaTreatment kTreatment = Treatment;
    static constexpr DxtColorMode kMode = Mode;
    static constexpr bool kPremultiplied = Treatment == DXT_ALPHA_PREMULTIPLIED;
    // True for alpha stored as sixteen nibbles, false for two end values with 3-bit codes. The
    // tests for opaque and transparent blocks and the blend weight depend on it.
    static constexpr bool kExplicit = Type == DXT_BLOCK_EXPLICIT;
};
using Dxt1 = Dxt<8, DXT_BLOCK_COLOR, DXT_ALPHA_STRAIGHT, DXT_COLOR_ALPHA_1BIT>;
using Dxt2 = Dxt<16, DXT_BLOCK_EXPLICIT, DXT_ALPHA_PREMULTIPLIED, DXT_COLOR_EXPLICIT>;
using Dxt3 = Dxt<16, DXT_BLOCK_EXPLICIT, DXT_ALPHA_STRAIGHT, DXT_COLOR_EXPLICIT>;
using Dxt4 = Dxt<16, DXT_BLOCK_INTERPOLATED, DXT_ALPHA_PREMULTIPLIED, DXT_COLOR_INTERPOLATED>;
using Dxt5 = Dxt<16, DXT_BLOCK_INTERPOLATED, DXT_ALPHA_STRAIGHT, DXT_COLOR_INTERPOLATED>;
using DxtA = Dxt<8, DXT_BLOCK_INTERPOLATED, DXT_ALPHA_ONLY, DXT_COLOR_INTERPOLATED>;
using DxtL = Dxt<16, DXT_BLOCK_INTERPOLATED, DXT_ALPHA_BRIGHTNESS, DXT_COLOR_INTERPOLATED>;

constexpr u64 kCodesAllSeven = 0xFFFFFFFFFFFFull;
// The value 1 in each of the sixteen 3-bit codes: 0x249 is 001 four times over.
constexpr u64 kCodesAllOne = 0x249249249249ull;

// A quick test that may miss: true is certain, while false only sends the block through the codec.
// An interpolated block with a1 = 255 and every code 1, for instance, is opaque but gives false. S
// must have its alpha in the first 8 bytes; with Dxt1 the colour ends would be taken for alpha.
template <class S>
inline bool WhollyOpaque(const u8* s) {
    if constexpr (S::kExplicit) {
        return ImgLoad64(s) == ~0ull;
    } else {
        const u32 a0 = s[0], a1 = s[1];
        const u64 codes = ImgLoad64(s) >> 16;
        // Code 0 is a0 itself. Code 7 is 255 only while a0 is not above a1; with a0 > a1 it is an
        // interpolated value, hence the comparison.
        return (a0 == 255 && !codes) || (a1 >= a0 && codes == kCodesAllSeven);
    }
}
// Same kind of test for alpha 0, with the same demand on S. Code 1 selects a1 and code 0 selects
// a0 in both alpha modes, so the order of the ends need not be checked.
template <class S>
inline bool WhollyTransparent(const u8* s) {
    if constexpr (S::kExplicit) {
        return !ImgLoad64(s);
    } else {
        const u32 a0 = s[0], a1 = s[1];
        const u64 codes = ImgLoad64(s) >> 16;
        return (a1 == 0 && codes == kCodesAllOne) || (a0 == 0 && !codes);
    }
}

// A colour block that DXT1 reads without transparent texels: four-colour
// mode, or no texel on index 3.
inline bool KeepsOpaqueAsDxt1(const u8* color) {
    if (ImgLoad16(color) > ImgLoad16(color + 2))
        return true;
    const u32 indices = ImgLoad32(color + 4);
    // Non-zero where both bits of an index are set. With the low index bits 1101, texel 0 on index
    // 1 and texel 1 on index 3, the upper bits give 1000, the shifted lower bits 1010, and the AND
    // 1000: not opaque.
    return !((indices & 0xAAAAAAAAu) & ((indices & 0x55555555u) << 1));
}

template <class D>
inline void Encode(u8* d, u32 texels[16]) {
    u32 words[4], resultCount;
    // The word count decides how much is written, 2 words for an 8-byte block and 4 for a 16-byte
    // one, so one function serves all destinations.
    ImgDxtEncodeBlock(words, &resultCount, texels, D::kMode, D::kTreatment);
    std::memcpy(d, words, (std::size_t)resultCount * 4);
}

// The block-to-block converters walk whole blocks of both sides.
template <class S, class D, class Derived>
class CImgBltDxtBlockFrame : public CImgBlitter {
public:
    using CImgBlitter::CImgBlitter;
    void Blt(u8* d, const u32*, const u8*, u32 dp, const u8* s, const u32*, u32 sp,
             const ImgBltSize& size) const override {
        // The texel counts are ignored, so a block at the region's edge is blended in all sixteen
        // texels. The destination is both input and output, one block at a time.
        ImgForEachBlock(d, dp, D::kBytes, s, sp, S::kBytes, size,
                        [](u8* dest, const u8* source, u32, u32) { Derived::Block(dest, source); });
    }
};

// A DXT2 to DXT5 source blended over a DXT1, DXT2, DXT3, DXT4 or DXT5
// destination, with the destination's alpha kept when Keep is set.
template <class S, class D, bool Keep>
class CImgBltBlendDxtBlock final : public CImgBltDxtBlockFrame<S, D, CImgBltBlendDxtBlock<S, D, Keep>> {
public:
    // The formats are passed apart from S and D, and nothing checks that they agree: a wrong pair
    // here would run the codec with the arguments of another format.
    CImgBltBlendDxtBlock(GR_FORMAT dest, GR_FORMAT source)
        : CImgBltDxtBlockFrame<S, D, CImgBltBlendDxtBlock<S, D, Keep>>(
              dest, source, Keep ? GR_BLT_BLEND | GR_BLT_PRESERVE_DEST_ALPHA : GR_BLT_BLEND) {}

    static void Block(u8* d, const u8* s) {
        // An opaque block can still be refused by CopyOpaque; it then takes the blending path
        // below, where its full weight replaces the destination colour.
        if (WhollyOpaque<S>(s) && CopyOpaque(d, s))
            return;
        // Leaving early keeps the destination's bytes exactly, without a trip through the codec.
        if (WhollyTransparent<S>(s))
            return;
        u32 sp[16], dp[16];
        // The source as stored (a premultiplied colour is added as it is).
        ImgDxtDecodeBlock(sp, s, S::kType, DXT_ALPHA_STRAIGHT);
        ImgDxtDecodeBlock(dp, d, D::kType, D::kTreatment);
        for (u32 i = 0; i < 16; ++i) {
            const u32 sa = sp[i] >> 24, da = dp[i] >> 24;
            // Weights run from 0 to 15, as 15 - w below requires. Explicit alpha is a nibble
            // spread over a byte, 17 times its value, so the division restores it exactly: 136 /
            // 17 = 8. Interpolated alpha can be any byte and needs ImgBlendAlpha.
            const u32 w = S::kExplicit ? sa / 17 : ImgBlendAlpha(sa);
            // A premultiplied colour already contains its alpha; scaling it by w again would
            // darken it. A straight colour is scaled here.
            const u32 share = S::kPremultiplied ? sp[i] & 0xFFFFFF : ImgBlendShare(w, sp[i]);
            // The sum must saturate: a premultiplied colour is stored apart from its alpha and may
            // exceed it. A channel of 250 with w = 8 over 255 comes to about 250 + 119, which
            // would otherwise carry into the next channel.
            const u32 colour = ImgAddSaturate24(share, ImgBlendShare(15 - w, dp[i]));
            // Without Keep the result takes the larger alpha, not a sum: 100 over 180 stays 180.
            const u32 alpha = Keep ? da : (sa > da ? sa : da);
            dp[i] = (alpha << 24) | colour;
        }
        if constexpr (D::kBytes == 8 && Keep) {
            u32 words[4], resultCount;
            ImgDxtEncodeBlock(words, &resultCount, dp, D::kMode, D::kTreatment);
            ASSERT(resultCount == 2);
            std::memcpy(d, words, 8);
        } else {
            Encode<D>(d, dp);
        }
    }

private:
    // Copies what an opaque source gives; false when the block must be blended.
    static bool CopyOpaque(u8* d, const u8* s) {
        const u8* sourceColor = s + 8;
        // DXT1 has no alpha half, so the source's colour block alone becomes the whole destination
        // block.
        if constexpr (D::kBytes == 8) {
            // A DXT1 result must not turn index-3 texels of the copied colour
            // block transparent; with Keep, neither may the destination have
            // transparent texels.
            if (!KeepsOpaqueAsDxt1(sourceColor))
                return false;
            // Only the mode of the destination is looked at, not its indices. A three-colour block
            // without any transparent texel is therefore blended too, which costs time but keeps
            // its alpha.
            if (Keep && !(ImgLoad16(d) > ImgLoad16(d + 2)))
                return false;
            std::memcpy(d, sourceColor, 8);
        } else if constexpr (!Keep) {
            // Taking all 16 bytes carries the alpha half over unread, so S and D must share an
            // alpha layout. The pairs used below do: DXT2 into DXT3 is explicit on both sides, and
            // premultiplied equals straight at full alpha.
            std::memcpy(d, s, 16);
        } else if constexpr (D::kPremultiplied) {
            // The kept alpha must premultiply the new colour: blend instead.
            return false;
        } else {
            // The kept alpha is in the first 8 bytes, so just the colour half is replaced.
            std::memcpy(d + 8, sourceColor, 8);
        }
        return true;
    }
};

// DXT5 over DXT5 keeping the destination's colour: only alpha is blended.
class CImgBltBlendDxt5KeepColor final : public CImgBltDxtBlockFrame<Dxt5, Dxt5, CImgBltBlendDxt5KeepColor> {
public:
    CImgBltBlendDxt5KeepColor()
        : CImgBltDxtBlockFrame(GR_FORMAT_DXT5, GR_FORMAT_DXT5, GR_BLT_BLEND | GR_BLT_PRESERVE_DEST_RGB) {}
    static void Block(u8* d, const u8* s) {
        if (WhollyOpaque<Dxt5>(s)) {
            // Full alpha is the largest there is, so the source's alpha half can be taken as it
            // stands; the colour half is not touched.
            std::memcpy(d, s, 8);
            return;
        }
        if (WhollyTransparent<Dxt5>(s))
            return;
        u32 dp[16], sa[16];
        ImgDxtDecodeBlock(dp, d, DXT_BLOCK_INTERPOLATED, DXT_ALPHA_STRAIGHT);
        // Only the alpha of the source is used below, so it is decoded without its colours.
        ImgDxtDecodeBlock(sa, s, DXT_BLOCK_INTERPOLATED, DXT_ALPHA_ONLY);
        for (u32 i = 0; i < 16; ++i) {
            const u32 a = sa[i] >> 24, da = dp[i] >> 24;
            // The same larger-of-two rule as in the other blends, here with the destination's
            // colour bits left in place.
            dp[i] = (dp[i] & 0xFFFFFF) | ((a > da ? a : da) << 24);
        }
        Encode<Dxt5>(d, dp);
    }
};

// DXT1 over DXT1: a source texel is transparent exactly on index 3 of a
// three-colour block, and then shows the destination.
template <bool Keep>
class CImgBltBlendDxt1T final : public CImgBltDxtBlockFrame<Dxt1, Dxt1, CImgBltBlendDxt1T<Keep>> {
public:
    CImgBltBlendDxt1T()
        : CImgBltDxtBlockFrame<Dxt1, Dxt1, CImgBltBlendDxt1T<Keep>>(
              GR_FORMAT_DXT1, GR_FORMAT_DXT1, Keep ? GR_BLT_BLEND | GR_BLT_PRESERVE_DEST_ALPHA : GR_BLT_BLEND) {}
    static void Block(u8* d, const u8* s) {
        const bool fourColor = ImgLoad16(s) > ImgLoad16(s + 2);
        // A four-colour source has no transparent texel and covers the block completely. With Keep
        // this short cut is not possible, since the destination's own transparent texels have to
        // survive.
        if (!Keep && fourColor) {
            std::memcpy(d, s, 8);
            return;
        }
        // Three-colour mode with index 3 everywhere: no texel shows, and the destination stays as
        // it is.
        if (!fourColor && ImgLoad32(s + 4) == 0xFFFFFFFFu)
            return;
        u32 sp[16], dp[16];
        ImgDxtDecodeBlock(sp, s, DXT_BLOCK_COLOR, DXT_ALPHA_STRAIGHT);
        ImgDxtDecodeBlock(dp, d, DXT_BLOCK_COLOR, DXT_ALPHA_STRAIGHT);
        for (u32 i = 0; i < 16; ++i) {
            // DXT1 alpha is all or nothing, so there is no weighting: a visible source texel
            // replaces the destination's. With Keep it gives its colour alone: 0xFF112233 over a
            // texel of alpha 0 becomes 0x00112233 and remains transparent.
            if (sp[i] >> 24)
                dp[i] = Keep ? (sp[i] & 0xFFFFFF) | (dp[i] & 0xFF000000u) : sp[i];
        }
        Encode<Dxt1>(d, dp);
    }
};
using CImgBltBlendDxt1 = CImgBltBlendDxt1T<false>;
using CImgBltBlendDxt1KeepAlpha = CImgBltBlendDxt1T<true>;

// Wraps the load in a function of the type that the Read parameter below asks for, so that it can
// stand beside ImgRead4444.
inline u32 ReadArgb(const u8* p) {
    return ImgLoad32(p);
}

// Uncompressed source over a DXT destination: decode, blend the texels inside
// the rectangle, encode.
template <class D, bool Keep, u32 SourceBytes, u32 (*Read)(const u8*)>
class CImgBltBlendDxtFrom final : public CImgBlitter {
public:
    CImgBltBlendDxtFrom(GR_FORMAT dest, GR_FORMAT source)
        : CImgBlitter(dest, source, Keep ? GR_BLT_BLEND | GR_BLT_PRESERVE_DEST_ALPHA : GR_BLT_BLEND) {}
    void Blt(u8* d, const u32*, const u8*, u32 dp, const u8* s, const u32*, u32 sp,
             const ImgBltSize& size) const override {
        // A row of blocks takes four texel rows of the source, hence 4 * sp per step, while sp
        // itself is captured to move between the rows inside a block. The destination pitch
        // already counts rows of blocks.
        ImgForEachBlock(d, dp, D::kBytes, s, 4 * (std::size_t)sp, 4 * SourceBytes, size,
                        [sp](u8* dest, const u8* source, u32 cx, u32 cy) {
                            u32 texels[16];
                            // All sixteen texels are decoded first, so that those outside the
                            // rectangle go back into the block with their decoded values.
                            ImgDxtDecodeBlock(texels, dest, D::kType, D::kTreatment);
                            // cx and cy are what remains of the rectangle and can exceed 4. A
                            // width of 6 gives 4 for the first block and 2 for the second; without
                            // the limit the loops would run past texels.
                            const u32 w4 = cx < 4 ? cx : 4, h4 = cy < 4 ? cy : 4;
                            for (u32 y = 0; y < h4; ++y) {
                                const u8* row = source + (std::size_t)y * sp;
                                for (u32 x = 0; x < w4; ++x) {
                                    u32& t = texels[4 * y + x];
                                    // Read returns ARGB 8888 whatever the source format, so the
                                    // blend below has one form.
                                    const u32 sc = Read(row + SourceBytes * x);
                                    // The destination alpha is read before t is overwritten, since
                                    // t refers to the array entry itself.
                                    const u32 sa = sc >> 24, da = t >> 24;
                                    const u32 rgb = ImgBlendRgb(ImgBlendAlpha(sa), sc, t);
                                    t = ((Keep ? da : (sa > da ? sa : da)) << 24) | rgb;
                                }
                            }
                            // The block is encoded once, after all its texels are blended, so that
                            // they share one pass through the codec.
                            Encode<D>(dest, texels);
                        });
    }
};
template <class D, bool Keep>
using CImgBltBlendDxtFrom8888 = CImgBltBlendDxtFrom<D, Keep, 4, ReadArgb>;
using CImgBltBlendDxt5From4444 = CImgBltBlendDxtFrom<Dxt5, false, 2, ImgRead4444>;

using CImgBltBlendDxt2 = CImgBltBlendDxtBlock<Dxt2, Dxt2, false>;
using CImgBltBlendDxt2KeepAlpha = CImgBltBlendDxtBlock<Dxt2, Dxt2, true>;
using CImgBltBlendDxt3 = CImgBltBlendDxtBlock<Dxt3, Dxt3, false>;
using CImgBltBlendDxt3KeepAlpha = CImgBltBlendDxtBlock<Dxt3, Dxt3, true>;
using CImgBltBlendDxt4 = CImgBltBlendDxtBlock<Dxt4, Dxt4, false>;
using CImgBltBlendDxt4KeepAlpha = CImgBltBlendDxtBlock<Dxt4, Dxt4, true>;
using CImgBltBlendDxt5 = CImgBltBlendDxtBlock<Dxt5, Dxt5, false>;
using CImgBltBlendDxt5KeepAlpha = CImgBltBlendDxtBlock<Dxt5, Dxt5, true>;
using CImgBltBlendDxt2ToDxt3 = CImgBltBlendDxtBlock<Dxt2, Dxt3, false>;
using CImgBltBlendDxt2ToDxt3KeepAlpha = CImgBltBlendDxtBlock<Dxt2, Dxt3, true>;
using CImgBltBlendDxt2ToDxt1 = CImgBltBlendDxtBlock<Dxt2, Dxt1, false>;
using CImgBltBlendDxt3ToDxt1 = CImgBltBlendDxtBlock<Dxt3, Dxt1, false>;
using CImgBltBlendDxt5ToDxt1KeepAlpha = CImgBltBlendDxtBlock<Dxt5, Dxt1, true>;

}  // namespace

// Builds each converter once, on the first call. Those without arguments carry their formats in
// the class; the others are given destination first, then source, and these must match the types
// in the alias.
void ImgConvDxtBlendRegister() {
    static CImgBltBlendDxt1 s_dxt1;
    static CImgBltBlendDxt1KeepAlpha s_dxt1Keep;
    static CImgBltBlendDxt2 s_dxt2(GR_FORMAT_DXT2, GR_FORMAT_DXT2);
    static CImgBltBlendDxt2KeepAlpha s_dxt2Keep(GR_FORMAT_DXT2, GR_FORMAT_DXT2);
    static CImgBltBlendDxt3 s_dxt3(GR_FORMAT_DXT3, GR_FORMAT_DXT3);
    static CImgBltBlendDxt3KeepAlpha s_dxt3Keep(GR_FORMAT_DXT3, GR_FORMAT_DXT3);
    static CImgBltBlendDxt4 s_dxt4(GR_FORMAT_DXT4, GR_FORMAT_DXT4);
    static CImgBltBlendDxt4KeepAlpha s_dxt4Keep(GR_FORMAT_DXT4, GR_FORMAT_DXT4);
    static CImgBltBlendDxt5 s_dxt5(GR_FORMAT_DXT5, GR_FORMAT_DXT5);
    static CImgBltBlendDxt5KeepAlpha s_dxt5Keep(GR_FORMAT_DXT5, GR_FORMAT_DXT5);
    static CImgBltBlendDxt5KeepColor s_dxt5KeepColor;
    // The alias names the source first, the constructor takes the destination first: DXT2 to DXT3
    // is written as DXT3, DXT2.
    static CImgBltBlendDxt2ToDxt3 s_dxt2ToDxt3(GR_FORMAT_DXT3, GR_FORMAT_DXT2);
    static CImgBltBlendDxt2ToDxt3KeepAlpha s_dxt2ToDxt3Keep(GR_FORMAT_DXT3, GR_FORMAT_DXT2);
    static CImgBltBlendDxt2ToDxt1 s_dxt2ToDxt1(GR_FORMAT_DXT1, GR_FORMAT_DXT2);
    static CImgBltBlendDxt3ToDxt1 s_dxt3ToDxt1(GR_FORMAT_DXT1, GR_FORMAT_DXT3);
    static CImgBltBlendDxt5ToDxt1KeepAlpha s_dxt5ToDxt1Keep(GR_FORMAT_DXT1, GR_FORMAT_DXT5);

    static CImgBltBlendDxtFrom8888<Dxt1, false> s_dxt1From8888(GR_FORMAT_DXT1, GR_FORMAT_ARGB8888);
    static CImgBltBlendDxtFrom8888<Dxt2, false> s_dxt2From8888(GR_FORMAT_DXT2, GR_FORMAT_ARGB8888);
    static CImgBltBlendDxtFrom8888<Dxt3, false> s_dxt3From8888(GR_FORMAT_DXT3, GR_FORMAT_ARGB8888);
    static CImgBltBlendDxtFrom8888<Dxt4, false> s_dxt4From8888(GR_FORMAT_DXT4, GR_FORMAT_ARGB8888);
    static CImgBltBlendDxtFrom8888<Dxt5, false> s_dxt5From8888(GR_FORMAT_DXT5, GR_FORMAT_ARGB8888);
    // The Dxt traits let the same template serve a block of 8 bytes with nothing but alpha.
    static CImgBltBlendDxtFrom8888<DxtA, false> s_dxtAFrom8888(GR_FORMAT_DXTA, GR_FORMAT_ARGB8888);
    static CImgBltBlendDxtFrom8888<DxtL, false> s_dxtLFrom8888(GR_FORMAT_DXTL, GR_FORMAT_ARGB8888);
    // The same format pairs as above, told apart by GR_BLT_PRESERVE_DEST_ALPHA, which the
    // constructor adds when Keep is true.
    static CImgBltBlendDxtFrom8888<Dxt1, true> s_dxt1From8888Keep(GR_FORMAT_DXT1, GR_FORMAT_ARGB8888);
    static CImgBltBlendDxtFrom8888<Dxt2, true> s_dxt2From8888Keep(GR_FORMAT_DXT2, GR_FORMAT_ARGB8888);
    static CImgBltBlendDxtFrom8888<Dxt3, true> s_dxt3From8888Keep(GR_FORMAT_DXT3, GR_FORMAT_ARGB8888);
    static CImgBltBlendDxtFrom8888<Dxt4, true> s_dxt4From8888Keep(GR_FORMAT_DXT4, GR_FORMAT_ARGB8888);
    static CImgBltBlendDxtFrom8888<Dxt5, true> s_dxt5From8888Keep(GR_FORMAT_DXT5, GR_FORMAT_ARGB8888);
    static CImgBltBlendDxtFrom8888<DxtA, true> s_dxtAFrom8888Keep(GR_FORMAT_DXTA, GR_FORMAT_ARGB8888);
    static CImgBltBlendDxtFrom8888<DxtL, true> s_dxtLFrom8888Keep(GR_FORMAT_DXTL, GR_FORMAT_ARGB8888);
    // Its reader takes 2 bytes per texel and widens them before the blend.
    static CImgBltBlendDxt5From4444 s_dxt5From4444(GR_FORMAT_DXT5, GR_FORMAT_ARGB4444);
}
