// DXT converters: decoders into ARGB 8888, encoders from ARGB 8888, the
// transcoders that keep blocks whole where the alpha allows, and the
// converters that write only the alpha of DXT blocks.
#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Img/Private/ImgConv.h"

#include "Base/Os/OsErr.h"

namespace {

// Two RGB565 end colours and sixteen 2-bit indices, with the index of texel i at bits 2i and 2i +
// 1. The order of the ends is data, not chance: c0 > c1 selects four colours, anything else three
// colours plus the special index 3, so code that swaps the ends changes how the block reads.
struct DxtColor {
    u32 c0, c1, indices;
};
inline DxtColor ReadColor(const u8* block) {
    const u32 ends = ImgLoad32(block);
    return {ends & 0xFFFF, ends >> 16, ImgLoad32(block + 4)};
}

// A colour block that stays opaque when read as DXT1: four-colour mode, or
// no texel on index 3 (which DXT1 makes transparent in three-colour mode).
inline bool KeepsOpaque(const DxtColor& c) {
    if (c.c0 > c.c1)
        return true;
    // hi holds the upper bit of each index and lo the lower one. Shifting lo up by one lays both
    // bits of a texel on the same place, so the AND is non-zero only where an index is 3; indices
    // 1 and 2 have one bit set and cancel out.
    const u32 hi = c.indices & 0xAAAAAAAAu, lo = c.indices & 0x55555555u;
    return !(hi & (lo << 1));
}

// Walks the blocks of a region: f(dest, source, texels wide, texels high).
template <class F>
void ForEachBlock(u8* d, u32 dp, u32 destStep, const u8* s, u32 sp, u32 sourceStep, const ImgBltSize& size,
                  F&& f) {
    // The pitches dp and sp are per row of blocks. The texel counts given to f are what is left of
    // the region, not clamped to 4: a width of 10 covered by three blocks gives 10, 6 and 2, so f
    // must do its own clamping if it cares about the edge.
    const u32 rows = ImgBlocksOf(size.cy), cols = ImgBlocksOf(size.cx);
    for (u32 by = 0; by < rows; ++by, d += dp, s += sp) {
        const u32 cy = size.cy - 4 * by;
        for (u32 bx = 0; bx < cols; ++bx)
            f(d + (std::size_t)bx * destStep, s + (std::size_t)bx * sourceStep, size.cx - 4 * bx, cy);
    }
}

// Decodes each block completely into a local array of ARGB texels, then lets ImgScatterBlock place
// them, so the codec itself needs to know nothing of the region's edge.
class CImgBltDxtDecode final : public CImgBlitter {
public:
    CImgBltDxtDecode(GR_FORMAT source, u32 blockType, DxtAlphaTreatment treatment, bool redInAlpha = false)
        : CImgBlitter(GR_FORMAT_ARGB8888, source, 0),
          m_blockType(blockType),
          m_treatment(treatment),
          m_redInAlpha(redInAlpha),
          m_blockBytes(blockType == DXT_BLOCK_COLOR ? 8 : 16) {}

    void Blt(u8* d, const u32*, const u8*, u32 dp, const u8* s, const u32*, u32 sp,
             const ImgBltSize& size) const override {
        const u32 rows = ImgBlocksOf(size.cy), cols = ImgBlocksOf(size.cx);
        // The destination is addressed in texel rows and the source in block rows, so d moves by
        // four pitches while s moves by one. Across, four texels of 4 bytes make the step of 16.
        for (u32 by = 0; by < rows; ++by, d += 4 * (std::size_t)dp, s += sp) {
            const u32 cy = size.cy - 4 * by;
            for (u32 bx = 0; bx < cols; ++bx) {
                u32 px[16];
                ImgDxtDecodeBlock(px, s + (std::size_t)bx * m_blockBytes, m_blockType, m_treatment);
                if (m_redInAlpha) {
                    // Puts the alpha byte in the place of red, keeps green and blue and makes the
                    // texel opaque: 0x80402010 becomes 0xFF802010. The red that the colour block
                    // carried is dropped.
                    for (u32 i = 0; i < 16; ++i)
                        px[i] = 0xFF000000u | ((px[i] >> 24) << 16) | (px[i] & 0xFFFF);
                }
                ImgScatterBlock(d + 16 * (std::size_t)bx, dp, px, size.cx - 4 * bx, cy);
            }
        }
    }

private:
    u32 m_blockType;
    DxtAlphaTreatment m_treatment;
    bool m_redInAlpha;
    // Step from one source block to the next. It follows from the block type alone: 8 for a bare
    // colour block, else 16. Alpha-only blocks of 8 bytes are of the interpolated type too, so
    // they cannot be read with this class.
    u32 m_blockBytes;
};

// Mirror of the decoder: sixteen texels are gathered into a local array, encoded into words and
// copied to the destination block. Here the source moves by four pitches per block row and the
// destination by one.
class CImgBltDxtEncode final : public CImgBlitter {
public:
    CImgBltDxtEncode(GR_FORMAT dest, DxtColorMode mode, DxtAlphaTreatment treatment)
        : CImgBlitter(dest, GR_FORMAT_ARGB8888, 0),
          m_mode(mode),
          m_treatment(treatment),
          m_blockBytes(ImgFmtGetBitCount(dest) * 2) {}

    void Blt(u8* d, const u32*, const u8*, u32 dp, const u8* s, const u32*, u32 sp,
             const ImgBltSize& size) const override {
        const u32 rows = ImgBlocksOf(size.cy), cols = ImgBlocksOf(size.cx);
        for (u32 by = 0; by < rows; ++by, d += dp, s += 4 * (std::size_t)sp) {
            const u32 cy = size.cy - 4 * by;
            for (u32 bx = 0; bx < cols; ++bx) {
                u32 px[16], words[4], count;
                ImgGatherBlock(px, s + 16 * (std::size_t)bx, sp, size.cx - 4 * bx, cy);
                ImgDxtEncodeBlock(words, &count, px, m_mode, m_treatment);
                // The encoder reports its output in 32-bit words, 2 for an 8-byte block and 4 for
                // a 16-byte one. That length has to agree with m_blockBytes, which sets the
                // distance between blocks, or they would overlap or leave gaps.
                std::memcpy(d + (std::size_t)bx * m_blockBytes, words, (std::size_t)count * 4);
            }
        }
    }

private:
    DxtColorMode m_mode;
    DxtAlphaTreatment m_treatment;
    // Bits per texel times 16 texels over 8 bits is a factor of 2: a 4-bit format gives 8 bytes,
    // an 8-bit format 16.
    u32 m_blockBytes;
};

// Shared frame of the block-to-block converters.
template <u32 DestBytes, u32 SourceBytes, class Derived>
class CImgBltDxtBlocks : public CImgBlitter {
public:
    using CImgBlitter::CImgBlitter;
    // Block is a static function of Derived, bound at compile time, so the one virtual call is for
    // the whole region. The texel counts are dropped: a block that the region covers in part is
    // still converted whole, and its destination texels beyond the edge are written as well.
    void Blt(u8* d, const u32*, const u8*, u32 dp, const u8* s, const u32*, u32 sp,
             const ImgBltSize& size) const override {
        ForEachBlock(d, dp, DestBytes, s, sp, SourceBytes, size,
                     [](u8* dest, const u8* source, u32, u32) { Derived::Block(dest, source); });
    }
};

class CImgBltDxt1To3 final : public CImgBltDxtBlocks<16, 8, CImgBltDxt1To3> {
public:
    CImgBltDxt1To3() : CImgBltDxtBlocks(GR_FORMAT_DXT3, GR_FORMAT_DXT1, 0) {}
    static void Block(u8* d, const u8* s) {
        const DxtColor c = ReadColor(s);
        // Starts with sixteen alpha nibbles of 15 and clears those of transparent texels. When c0
        // > c1, index 3 is an ordinary colour, so the loop must be skipped.
        u64 alpha = ~0ull;
        if (c.c0 <= c.c1) {
            for (u32 i = 0; i < 16; ++i) {
                // The index of texel i sits at bit 2i and its alpha nibble at bit 4i: for texel 5
                // that is bit 10 of the indices and bit 20 of the alpha word.
                if (((c.indices >> (2 * i)) & 3) == 3)
                    alpha &= ~(15ull << (4 * i));
            }
        }
        ImgStore64(d, alpha);
        std::memcpy(d + 8, s, 8);
    }
};

class CImgBltDxt1To5 final : public CImgBltDxtBlocks<16, 8, CImgBltDxt1To5> {
public:
    CImgBltDxt1To5() : CImgBltDxtBlocks(GR_FORMAT_DXT5, GR_FORMAT_DXT1, 0) {}
    static void Block(u8* d, const u8* s) {
        const DxtColor c = ReadColor(s);
        if (c.c0 > c.c1) {
            // Because a0 is not above a1, the alpha block is in its six-value mode, in which code
            // 7 means a fixed 255.
            ImgStore64(d, ~0ull);  // a0 = a1 = 255, every code 7
        } else {
            // These texels serve the alpha encoder alone, so their colours are left at 0. The
            // colour half is copied from the source below.
            u32 px[16];
            for (u32 i = 0; i < 16; ++i)
                px[i] = ((c.indices >> (2 * i)) & 3) == 3 ? 0 : 0xFF000000u;
            ImgDxtEncodeAlpha(d, px);
        }
        std::memcpy(d + 8, s, 8);
    }
};

class CImgBltDxt3To1 final : public CImgBltDxtBlocks<8, 16, CImgBltDxt3To1> {
public:
    CImgBltDxt3To1() : CImgBltDxtBlocks(GR_FORMAT_DXT1, GR_FORMAT_DXT3, 0) {}
    static void Block(u8* d, const u8* s) {
        const u64 alpha = ImgLoad64(s);
        // Full alpha is not enough for a plain copy: an opaque block with c0 <= c1 and a texel on
        // index 3 would gain a hole when read as DXT1, so it goes on to the re-encoding branch.
        if (alpha == ~0ull && KeepsOpaque(ReadColor(s + 8))) {
            std::memcpy(d, s + 8, 8);
        } else if (!alpha) {
            // Equal ends select three-colour mode, and index 3 everywhere then makes all sixteen
            // texels transparent. The source's c0 is used for both ends, 0x1234 giving 0x12341234.
            const u32 c0 = ImgLoad16(s + 8);
            ImgStore32(d, c0 | (c0 << 16));
            ImgStore32(d + 4, 0xFFFFFFFFu);
        } else {
            u32 px[16], words[4], resultCount;
            // Partial alpha, or a colour block that cannot be copied: the texels go through the
            // codec, which reduces alpha to one bit.
            ImgDxtDecodeBlock(px, s, DXT_BLOCK_EXPLICIT, DXT_ALPHA_STRAIGHT);
            ImgDxtEncodeBlock(words, &resultCount, px, DXT_COLOR_ALPHA_1BIT, DXT_ALPHA_STRAIGHT);
            ASSERT(resultCount == 2);
            std::memcpy(d, words, 8);
        }
    }
};

class CImgBltDxt5To3 final : public CImgBltDxtBlocks<16, 16, CImgBltDxt5To3> {
public:
    CImgBltDxt5To3() : CImgBltDxtBlocks(GR_FORMAT_DXT3, GR_FORMAT_DXT5, 0) {}
    static void Block(u8* d, const u8* s) {
        u32 table[8];
        ImgDxtBuildAlphaTable(table, s[0], s[1]);
        // The shift removes the two end bytes and leaves 48 bits, sixteen codes of 3 bits with
        // texel 0 lowest. Each code picks a table entry, which is rounded from 0..255 to 0..15:
        // 128 gives (1920 + 128) / 255 = 8, and 255 gives 15.
        u64 codes = ImgLoad64(s) >> 16, alpha = 0;
        for (u32 i = 0; i < 16; ++i, codes >>= 3)
            alpha |= (u64)((15 * table[codes & 7] + 128) / 255) << (4 * i);
        ImgStore64(d, alpha);
        std::memcpy(d + 8, s + 8, 8);
    }
};

class CImgBltDxtLTo1 final : public CImgBltDxtBlocks<8, 16, CImgBltDxtLTo1> {
public:
    CImgBltDxtLTo1() : CImgBltDxtBlocks(GR_FORMAT_DXT1, GR_FORMAT_DXTL, 0) {}
    static void Block(u8* d, const u8* s) {
        const u32 a0 = s[0], a1 = s[1];
        const u64 codes = ImgLoad64(s) >> 16;
        const u64 allSeven = 0xFFFFFFFFFFFFull;
        // Sixteen 3-bit codes of value 1, each of which selects a1.
        const u64 allOne = 0x249249249249ull;
        // Full brightness is recognised in two forms: every code 0 with a0 = 255, or every code 7
        // in the mode where 7 means 255. Other spellings, such as a1 = 255 with every code 1, are
        // still converted, by the codec branch.
        if (((a0 == 255 && !codes) || (a1 >= a0 && codes == allSeven)) && KeepsOpaque(ReadColor(s + 8))) {
            std::memcpy(d, s + 8, 8);
        } else if ((a1 == 0 && codes == allOne) || (a0 == 0 && !codes)) {
            // Zero alpha means black here, not transparent. The ends 1 and 0 give c0 > c1, so the
            // block is opaque, and index 1 on every texel picks the black end.
            ImgStore32(d, 1);
            ImgStore32(d + 4, 0x55555555u);
        } else {
            u32 px[16], words[4], resultCount;
            ImgDxtDecodeBlock(px, s, DXT_BLOCK_INTERPOLATED, DXT_ALPHA_STRAIGHT);
            // The mode is opaque, so no texel may turn transparent; alpha can affect the result
            // through the colours alone, which agrees with the black written above.
            ImgDxtEncodeBlock(words, &resultCount, px, DXT_COLOR_OPAQUE, DXT_ALPHA_PREMULTIPLIED);
            ASSERT(resultCount == 2);
            std::memcpy(d, words, 8);
        }
    }
};

// Flag 4 into DXT3 and DXT5: the destination takes the source's alpha block.
class CImgBltDxtAlphaHalf final : public CImgBltDxtBlocks<16, 16, CImgBltDxtAlphaHalf> {
public:
    using CImgBltDxtBlocks::CImgBltDxtBlocks;
    // The first 8 bytes of a block are its alpha, the last 8 its colour, which stays untouched.
    // Both sides must use the same alpha layout, as the registered pairs do.
    static void Block(u8* d, const u8* s) { std::memcpy(d, s, 8); }
};

// Flag 4 into DXT1: the destination keeps its colours and takes the
// source's transparency.
class CImgBltDxt1Alpha final : public CImgBltDxtBlocks<8, 8, CImgBltDxt1Alpha> {
public:
    CImgBltDxt1Alpha() : CImgBltDxtBlocks(GR_FORMAT_DXT1, GR_FORMAT_DXT1, GR_BLT_PRESERVE_DEST_RGB) {}
    static void Block(u8* d, const u8* s) {
        const DxtColor src = ReadColor(s), dst = ReadColor(d);
        const bool srcOpaque = src.c0 > src.c1, dstOpaque = dst.c0 > dst.c1;
        const bool srcClear = src.c0 < src.c1 && src.indices == 0xFFFFFFFFu;
        const bool dstClear = dst.c0 < dst.c1 && dst.indices == 0xFFFFFFFFu;
        // When both blocks are already wholly opaque or wholly transparent, the destination bytes
        // are left exactly as they are.
        if ((srcOpaque && dstOpaque) || (srcClear && dstClear))
            return;
        // The lower end is stored as c0, so that the block is never in four-colour mode and index
        // 3 reads as transparent: ends 0xF800 and 0x001F are written as 0x001F and 0xF800.
        const u32 lo = dst.c0 < dst.c1 ? dst.c0 : dst.c1, hi = dst.c0 < dst.c1 ? dst.c1 : dst.c0;
        // Index 3 is transparent only in a three-colour source block.
        u32 indices = 0;
        if (!srcOpaque) {
            for (u32 i = 0; i < 16; ++i) {
                if (((src.indices >> (2 * i)) & 3) == 3)
                    indices |= 3u << (2 * i);
            }
        }
        ImgStore32(d, lo | (hi << 16));
        ImgStore32(d + 4, indices);
    }
};

}  // namespace

// The converters are function-local statics: the first call constructs them, later calls do
// nothing, and they live until the program ends. Nothing else is done with the objects here, so
// whatever makes them available happens in their constructors.
void ImgConvDxtRegister() {
    static CImgBltDxtDecode s_fromDxt1(GR_FORMAT_DXT1, DXT_BLOCK_COLOR, DXT_ALPHA_STRAIGHT);
    static CImgBltDxtDecode s_fromDxt2(GR_FORMAT_DXT2, DXT_BLOCK_EXPLICIT, DXT_ALPHA_PREMULTIPLIED);
    static CImgBltDxtDecode s_fromDxt3(GR_FORMAT_DXT3, DXT_BLOCK_EXPLICIT, DXT_ALPHA_STRAIGHT);
    static CImgBltDxtDecode s_fromDxt4(GR_FORMAT_DXT4, DXT_BLOCK_INTERPOLATED, DXT_ALPHA_PREMULTIPLIED);
    static CImgBltDxtDecode s_fromDxt5(GR_FORMAT_DXT5, DXT_BLOCK_INTERPOLATED, DXT_ALPHA_STRAIGHT);
    static CImgBltDxtDecode s_fromDxtL(GR_FORMAT_DXTL, DXT_BLOCK_INTERPOLATED, DXT_ALPHA_BRIGHTNESS);
    // The block is decoded as DXT5, and the last argument then moves the red stored in alpha back
    // to its channel.
    static CImgBltDxtDecode s_fromDxtN(GR_FORMAT_DXTN, DXT_BLOCK_INTERPOLATED, DXT_ALPHA_STRAIGHT, true);

    static CImgBltDxtEncode s_toDxt1(GR_FORMAT_DXT1, DXT_COLOR_ALPHA_1BIT, DXT_ALPHA_STRAIGHT);
    static CImgBltDxtEncode s_toDxt2(GR_FORMAT_DXT2, DXT_COLOR_EXPLICIT, DXT_ALPHA_PREMULTIPLIED);
    static CImgBltDxtEncode s_toDxt3(GR_FORMAT_DXT3, DXT_COLOR_EXPLICIT, DXT_ALPHA_STRAIGHT);
    static CImgBltDxtEncode s_toDxt4(GR_FORMAT_DXT4, DXT_COLOR_INTERPOLATED, DXT_ALPHA_PREMULTIPLIED);
    static CImgBltDxtEncode s_toDxt5(GR_FORMAT_DXT5, DXT_COLOR_INTERPOLATED, DXT_ALPHA_STRAIGHT);
    static CImgBltDxtEncode s_toDxtA(GR_FORMAT_DXTA, DXT_COLOR_INTERPOLATED, DXT_ALPHA_ONLY);
    static CImgBltDxtEncode s_toDxtL(GR_FORMAT_DXTL, DXT_COLOR_INTERPOLATED, DXT_ALPHA_BRIGHTNESS);

    static CImgBltDxt1To3 s_dxt1To3;
    static CImgBltDxt1To5 s_dxt1To5;
    static CImgBltDxt3To1 s_dxt3To1;
    static CImgBltDxt5To3 s_dxt5To3;
    static CImgBltDxtLTo1 s_dxtLTo1;

    // These have the same format on both sides and differ from a plain copy by their flag.
    static CImgBltDxt1Alpha s_dxt1Alpha;
    static CImgBltDxtAlphaHalf s_dxt3Alpha(GR_FORMAT_DXT3, GR_FORMAT_DXT3, GR_BLT_PRESERVE_DEST_RGB);
    static CImgBltDxtAlphaHalf s_dxt5Alpha(GR_FORMAT_DXT5, GR_FORMAT_DXT5, GR_BLT_PRESERVE_DEST_RGB);
}
