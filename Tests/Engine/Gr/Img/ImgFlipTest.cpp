// Image flips: whole texels of uncompressed formats, whole blocks and
// in-block fields of compressed formats, and the ARGB 8888 round trip.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlRandom.h"
#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Img/Private/ImgMip.h"

namespace {

// Directions of a flip, each 0 or 1: x mirrors left to right, y top to bottom.
struct Flip {
    u32 x, y;
};
// The three flips that move something. The pair 0, 0 is left out because ImgFlipFind has no
// flipper for it; it has a test of its own.
const Flip kFlips[] = {{1, 0}, {0, 1}, {1, 1}};

// Fills from the caller's generator, whose fixed seed makes each run repeat the same data. The
// generator is shared across the loops, so adding a format or size changes the bytes of the cases
// after it.
void RandomBytes(CRandom* random, u8* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        p[i] = (u8)(random->Get() >> 11);
}

// Side of a mip level: halved and rounded down per level, but at least 1. A side of 12 gives 12,
// 6, 3, 1, and stays 1 after that.
u32 LevelDim(u32 d, u32 level) {
    return d >> level ? d >> level : 1;
}

// The level as the image shows it: texel (x, y) of the level moved to where
// the flip puts it.
std::vector<u8> Mirror(const u8* level, u32 w, u32 h, u32 bytes, Flip f) {
    std::vector<u8> out((std::size_t)w * h * bytes);
    for (u32 y = 0; y < h; ++y) {
        for (u32 x = 0; x < w; ++x) {
            // With a width of 5, column 1 goes to column 3 and the middle column 2 stays. Rows are
            // taken as tightly packed, with no padding between them.
            const u32 tx = f.x ? w - 1 - x : x, ty = f.y ? h - 1 - y : y;
            std::memcpy(&out[((std::size_t)ty * w + tx) * bytes], level + ((std::size_t)y * w + x) * bytes, bytes);
        }
    }
    return out;
}

TEST(ImgFlipTest, UncompressedLevelsMoveWholeTexels) {
    const GR_FORMAT formats[] = {GR_FORMAT_A8,       GR_FORMAT_P8,       GR_FORMAT_ARGB1555, GR_FORMAT_UV88,
                                 GR_FORMAT_RGB888,   GR_FORMAT_BGR888,   GR_FORMAT_ARGB8888, GR_FORMAT_R32F,
                                 GR_FORMAT_INTZ,     GR_FORMAT_AL44,     GR_FORMAT_VU88};
    // Odd sides have a middle row or column that must stay in place, and 7 x 1 and 1 x 6 have an
    // axis on which a flip changes nothing.
    const ImgDims sizes[] = {{3, 3}, {4, 4}, {5, 2}, {7, 1}, {1, 6}, {16, 9}};
    CRandom random;
    random.Seed(5);
    for (GR_FORMAT format : formats) {
        const u32 bytes = ImgFmtGetBitCount(format) / 8;
        for (const ImgDims& dims : sizes) {
            for (const Flip& f : kFlips) {
                SCOPED_TRACE(testing::Message() << format << " " << dims.x << "x" << dims.y << " flip " << f.x << f.y);
                u32* palette = nullptr;
                ImgBits bits = ImgMemAlloc(format, dims, 0, &palette);
                const u32 levels = ImgCalcLevelCount(dims);
                std::vector<std::vector<u8>> expected;
                for (u32 i = 0; i < levels; ++i) {
                    const u32 w = LevelDim(dims.x, i), h = LevelDim(dims.y, i);
                    RandomBytes(&random, bits[i], (std::size_t)w * h * bytes);
                    // The expected level is computed before the flip, since ImgFlip works in place
                    // and the original texels are gone afterwards.
                    expected.push_back(Mirror(bits[i], w, h, bytes, f));
                }
                std::vector<u8> paletteCopy;
                // Flipping a paletted image moves the indices only. The 256 entries of 4 bytes
                // must come through unchanged, or the colours would change with the flip.
                if (palette) {
                    RandomBytes(&random, (u8*)palette, 1024);
                    paletteCopy.assign((u8*)palette, (u8*)palette + 1024);
                }
                ImgFlip(bits, format, dims, levels, f.x, f.y);
                for (u32 i = 0; i < levels; ++i)
                    EXPECT_EQ(std::memcmp(bits[i], expected[i].data(), expected[i].size()), 0) << "level " << i;
                if (palette) {
                    EXPECT_EQ(std::memcmp(palette, paletteCopy.data(), 1024), 0);
                }
                MemFree(bits);
            }
        }
    }
}

TEST(ImgFlipTest, NoDirectionLeavesEveryFormatAlone) {
    CRandom random;
    random.Seed(9);
    // Walks the format numbers instead of a list, so a format added below GR_FORMATS is covered
    // without a change here. With no direction set, ImgFlip must accept each of them and leave its
    // bytes alone.
    for (u32 format = 0; format < GR_FORMATS; ++format) {
        const ImgDims dims = {8, 8};
        ImgBits bits = ImgMemAlloc((GR_FORMAT)format, dims, 1, nullptr);
        const u32 size = ImgCalcFormatLevelSize((GR_FORMAT)format, dims, 0);
        RandomBytes(&random, bits[0], size);
        std::vector<u8> copy(bits[0], bits[0] + size);
        ImgFlip(bits, (GR_FORMAT)format, dims, 1, 0, 0);
        EXPECT_EQ(std::memcmp(bits[0], copy.data(), size), 0) << format;
        MemFree(bits);
    }
}

TEST(ImgFlipTest, RegistryHoldsEveryKindAndDirection) {
    const u32 kinds[] = {8, 16, 24, 32, 0, 1, 2, 3};
    for (u32 kind : kinds) {
        for (const Flip& f : kFlips) {
            // The flipper found must carry the key it was looked up with, which catches an entry
            // registered under the wrong kind or direction.
            const CImgFlipper* flipper = ImgFlipFind(kind, f.x, f.y);
            ASSERT_TRUE(flipper) << kind;
            EXPECT_EQ(flipper->m_kind, kind);
            EXPECT_EQ(flipper->m_flipX, f.x);
            EXPECT_EQ(flipper->m_flipY, f.y);
        }
        // No flipper exists for the pair 0, 0, so ImgFlip has to deal with that case without a
        // lookup.
        EXPECT_FALSE(ImgFlipFind(kind, 0, 0));
    }
    EXPECT_FALSE(ImgFlipFind(4, 1, 0));
}

// ---------------------------------------------------------------------------
// Compressed formats

struct FlipDxtFormat {
    GR_FORMAT format;
    // Bytes per 4 x 4 block, and the layout the block decoder is told to read.
    u32 blockBytes, blockType;
    // How the decoder treats alpha. It is all that separates DXT2 from DXT3 and DXT4 from DXT5 in
    // the table; each pair shares its in-block routine.
    DxtAlphaTreatment decode;
    // Flips the texels of one block in place, for a level that fits inside it. The arguments are
    // the block, the level size and the two directions.
    void (*inBlock)(u8*, const ImgDims*, u32, u32);
};

// The order matters: LevelsBetweenBlockSizesTakeTheRoundTrip takes DXT3 by its index, 2.
const FlipDxtFormat kFlipDxtFormats[] = {
    {GR_FORMAT_DXT1, 8, DXT_BLOCK_COLOR, DXT_ALPHA_STRAIGHT, ImgFlipBlockDxt1},
    {GR_FORMAT_DXT2, 16, DXT_BLOCK_EXPLICIT, DXT_ALPHA_PREMULTIPLIED, ImgFlipBlockDxt3},
    {GR_FORMAT_DXT3, 16, DXT_BLOCK_EXPLICIT, DXT_ALPHA_STRAIGHT, ImgFlipBlockDxt3},
    {GR_FORMAT_DXT4, 16, DXT_BLOCK_INTERPOLATED, DXT_ALPHA_PREMULTIPLIED, ImgFlipBlockDxt5},
    {GR_FORMAT_DXT5, 16, DXT_BLOCK_INTERPOLATED, DXT_ALPHA_STRAIGHT, ImgFlipBlockDxt5},
    {GR_FORMAT_DXTA, 8, DXT_BLOCK_INTERPOLATED, DXT_ALPHA_ONLY, ImgFlipBlockDxtA},
    {GR_FORMAT_DXTL, 16, DXT_BLOCK_INTERPOLATED, DXT_ALPHA_BRIGHTNESS, ImgFlipBlockDxt5},
};

// A level decoded to ARGB texels, w x h, through the block codec.
std::vector<u32> Decode(const FlipDxtFormat& f, const u8* level, u32 w, u32 h) {
    // Blocks per row, rounded up, because a partly covered block is still stored whole: 8 texels
    // take 2 blocks, 6 also take 2, and 1 takes 1.
    const u32 bw = (w + 3) / 4;
    std::vector<u32> out((std::size_t)w * h);
    for (u32 y = 0; y < h; ++y) {
        for (u32 x = 0; x < w; ++x) {
            u32 t[16];
            // The whole block is decoded again for each texel, which is slow but keeps the
            // reference simple. In a level smaller than a block only the top left w x h texels are
            // read.
            ImgDxtDecodeBlock(t, level + ((std::size_t)(y / 4) * bw + x / 4) * f.blockBytes, f.blockType, f.decode);
            out[(std::size_t)y * w + x] = t[(y % 4) * 4 + x % 4];
        }
    }
    return out;
}

// Does for decoded texels what Mirror does for raw bytes. The result is a new vector, so no texel
// is overwritten before it has been read.
std::vector<u32> MirrorTexels(const std::vector<u32>& t, u32 w, u32 h, Flip f) {
    std::vector<u32> out(t.size());
    for (u32 y = 0; y < h; ++y) {
        for (u32 x = 0; x < w; ++x)
            out[(std::size_t)(f.y ? h - 1 - y : y) * w + (f.x ? w - 1 - x : x)] = t[(std::size_t)y * w + x];
    }
    return out;
}

// Where every level's flipped sides are multiples of 4 or fit in one block,
// decoding the flipped image equals flipping the decoded image, exactly.
TEST(ImgFlipTest, DecodingAFlippedDxtImageEqualsFlippingTheDecodedImage) {
    struct Size {
        ImgDims dims;
        // Counts only levels that can be flipped exactly. 12 x 4 stops at one because its level 1
        // is 6 x 2: wider than a block, yet not a whole number of blocks.
        u32 levels;
    };
    // 16 x 8: 16x8, 8x4 by blocks, then 4x2, 2x1, 1x1 in one block.
    // 12 x 4: an odd number of block columns. 8 x 12: odd block rows.
    const Size sizes[] = {{{16, 8}, 5}, {{12, 4}, 1}, {{8, 12}, 1}, {{4, 4}, 3}, {{32, 32}, 6}};
    CRandom random;
    random.Seed(21);
    for (const FlipDxtFormat& f : kFlipDxtFormats) {
        for (const Size& s : sizes) {
            for (const Flip& flip : kFlips) {
                SCOPED_TRACE(testing::Message() << f.format << " " << s.dims.x << "x" << s.dims.y << " flip " << flip.x
                                                << flip.y);
                ImgBits bits = ImgMemAlloc(f.format, s.dims, 0, nullptr);
                std::vector<std::vector<u32>> expected;
                for (u32 i = 0; i < s.levels; ++i) {
                    const u32 w = LevelDim(s.dims.x, i), h = LevelDim(s.dims.y, i);
                    RandomBytes(&random, bits[i], ImgCalcFormatLevelSize(f.format, s.dims, i));
                    // Decoded and mirrored before ImgFlip changes the blocks in place.
                    expected.push_back(MirrorTexels(Decode(f, bits[i], w, h), w, h, flip));
                }
                ImgFlip(bits, f.format, s.dims, s.levels, flip.x, flip.y);
                for (u32 i = 0; i < s.levels; ++i) {
                    const u32 w = LevelDim(s.dims.x, i), h = LevelDim(s.dims.y, i);
                    // Equality can be exact because whole blocks and their index fields are only
                    // moved; no colour is encoded again.
                    EXPECT_EQ(Decode(f, bits[i], w, h), expected[i]) << "level " << i;
                }
                MemFree(bits);
            }
        }
    }
}

// A flipped axis that covers whole blocks is flipped by blocks even when the
// other axis does not (its last block row or column is partly outside).
TEST(ImgFlipTest, OneAxisOfWholeBlocks) {
    CRandom random;
    random.Seed(4);
    struct Case {
        GR_FORMAT format;
        ImgDims dims;
        // The level compared. The levels above it are filled and flipped as well, since ImgFlip
        // takes a count starting from level 0.
        u32 level;
        Flip flip;
    };
    // 4 x 16 DXT1 vertically: level 1 (2 x 8) by whole blocks one column
    // wide. 8 x 2 DXT5 horizontally: one row of blocks, half outside.
    const Case cases[] = {{GR_FORMAT_DXT1, {4, 16}, 1, {0, 1}}, {GR_FORMAT_DXT5, {8, 2}, 0, {1, 0}},
                          {GR_FORMAT_DXT3, {8, 6}, 0, {1, 0}}, {GR_FORMAT_DXTA, {6, 8}, 0, {0, 1}}};
    for (const Case& c : cases) {
        // The format of each case has to be in kFlipDxtFormats, as the entry found is used without
        // a further check.
        const FlipDxtFormat* f = nullptr;
        for (const FlipDxtFormat& d : kFlipDxtFormats)
            f = d.format == c.format ? &d : f;
        ImgBits bits = ImgMemAlloc(c.format, c.dims, 0, nullptr);
        const u32 levels = c.level + 1;
        const u32 w = LevelDim(c.dims.x, c.level), h = LevelDim(c.dims.y, c.level);
        for (u32 i = 0; i < levels; ++i)
            RandomBytes(&random, bits[i], ImgCalcFormatLevelSize(c.format, c.dims, i));
        // For 8 x 6 DXT3 flipped in x, the width is two whole blocks while the second block row is
        // half outside. Blocks only trade places within their row, so the outside texels stay
        // outside and the result is exact.
        const std::vector<u32> expected = MirrorTexels(Decode(*f, bits[c.level], w, h), w, h, c.flip);
        ImgFlip(bits, c.format, c.dims, levels, c.flip.x, c.flip.y);
        EXPECT_EQ(Decode(*f, bits[c.level], w, h), expected) << c.format;
        MemFree(bits);
    }
}

// Every level size that fits in one block, every flip: the texels inside
// the level are mirrored, the others and the endpoints keep their values.
TEST(ImgFlipTest, InBlockRoutinesTouchOnlyTheLevel) {
    CRandom random;
    random.Seed(13);
    for (const FlipDxtFormat& f : kFlipDxtFormats) {
        for (u32 w = 1; w <= 4; ++w) {
            for (u32 h = 1; h <= 4; ++h) {
                for (const Flip& flip : kFlips) {
                    SCOPED_TRACE(testing::Message() << f.format << " " << w << "x" << h << " " << flip.x << flip.y);
                    // Formats with 8-byte blocks use the first half only. The random second half
                    // then serves as a guard against writes past the block.
                    u8 block[16];
                    RandomBytes(&random, block, sizeof(block));
                    u8 before[16];
                    std::memcpy(before, block, 16);
                    u32 a[16], b[16];
                    // Straight alpha replaces the premultiplied and brightness treatments, so the
                    // comparison is about the stored fields and not how the format interprets
                    // them. DXTA has no colour half and keeps its own treatment.
                    const DxtAlphaTreatment raw = f.decode == DXT_ALPHA_ONLY ? DXT_ALPHA_ONLY : DXT_ALPHA_STRAIGHT;
                    ImgDxtDecodeBlock(a, before, f.blockType, raw);
                    const ImgDims dims = {w, h};
                    f.inBlock(block, &dims, flip.x, flip.y);
                    ImgDxtDecodeBlock(b, block, f.blockType, raw);
                    for (u32 y = 0; y < 4; ++y) {
                        for (u32 x = 0; x < 4; ++x) {
                            const bool inside = x < w && y < h;
                            // Finds where each texel should have come from. With a width of 3
                            // flipped in x, column 0 comes from 2 and 1 from itself, while column
                            // 3 lies outside the level and must keep its old value.
                            const u32 sx = inside && flip.x ? w - 1 - x : x, sy = inside && flip.y ? h - 1 - y : y;
                            EXPECT_EQ(b[4 * y + x], a[4 * sy + sx]) << x << "," << y;
                        }
                    }
                    // Endpoints: the alpha pair and the colour pair.
                    if (f.blockType == DXT_BLOCK_INTERPOLATED) {
                        // An interpolated alpha block starts with its two end values. Their order
                        // selects the interpolation mode, so swapping them would change what the
                        // indices mean.
                        EXPECT_EQ(std::memcmp(block, before, 2), 0);
                    }
                    // Leaves out DXTA, whose 8 bytes are all alpha. The colour half starts at byte
                    // 0 for DXT1 and at byte 8 for 16-byte blocks, with two 16-bit colours first.
                    if (f.blockBytes == 16 || f.blockType == DXT_BLOCK_COLOR) {
                        const u32 color = f.blockBytes - 8;
                        EXPECT_EQ(std::memcmp(block + color, before + color, 4), 0);
                    }
                    // Compares bytes 8 to 15 for the 8-byte formats; for 16-byte blocks the length
                    // is 0 and the check passes trivially.
                    EXPECT_EQ(std::memcmp(block + f.blockBytes, before + f.blockBytes, 16 - f.blockBytes), 0);
                }
            }
        }
    }
}

TEST(ImgFlipTest, LevelsBetweenBlockSizesTakeTheRoundTrip) {
    // 32 x 8 DXT3 vertically: level 2 (8 x 2) and the smaller levels are
    // decoded, flipped and encoded again. Uniform blocks come back exactly.
    const ImgDims dims = {32, 8};
    ImgBits bits = ImgMemAlloc(GR_FORMAT_DXT3, dims, 0, nullptr);
    const u32 levels = ImgCalcLevelCount(dims);
    // The levels are 32x8, 16x4, 8x2, 4x1, 2x1 and 1x1.
    ASSERT_EQ(levels, 6u);
    CRandom random;
    random.Seed(17);
    for (u32 i = 0; i < 2; ++i)
        RandomBytes(&random, bits[i], ImgCalcFormatLevelSize(GR_FORMAT_DXT3, dims, i));
    // Level 2: opaque blue on row 0, opaque red on row 1.
    for (u32 b = 0; b < 2; ++b) {
        u8* block = bits[2] + 16 * b;
        // The first half of a DXT3 block holds 4 bits of alpha per texel, so all ones make it
        // opaque.
        std::memset(block, 0xFF, 8);
        // Colour 0 is red (0xF800) and colour 1 is blue (0x001F). The lowest index byte is row 0:
        // 0x55 is four times code 1, so that row is blue, and the zero bytes leave the other rows
        // red.
        const u32 ends = 0xF800u | (0x001Fu << 16), idx = 0x00000055u;
        std::memcpy(block + 8, &ends, 4);
        std::memcpy(block + 12, &idx, 4);
    }
    const FlipDxtFormat& dxt3 = kFlipDxtFormats[2];
    const std::vector<u32> top = Decode(dxt3, bits[2], 8, 2);
    ImgFlip(bits, GR_FORMAT_DXT3, dims, levels, 0, 1);
    const std::vector<u32> flipped = Decode(dxt3, bits[2], 8, 2);
    for (u32 x = 0; x < 8; ++x) {
        for (u32 s = 0; s < 32; s += 8) {
            // Each row has 8 texels, so index 8 + x is row 1. A tolerance of 8 leaves room for the
            // new encoding, while a level left unflipped would be off by 255 in red and blue.
            EXPECT_NEAR((int)((flipped[x] >> s) & 0xFF), (int)((top[8 + x] >> s) & 0xFF), 8) << x;
            EXPECT_NEAR((int)((flipped[8 + x] >> s) & 0xFF), (int)((top[x] >> s) & 0xFF), 8) << x;
        }
    }
    MemFree(bits);
}

TEST(ImgFlipTest, EightByEightDxt1Vertically) {
    // Levels 8 x 8 and 4 x 4 by whole blocks, 2 x 2 and 1 x 1 in one block
    // (1 x 1 unchanged).
    const ImgDims dims = {8, 8};
    ImgBits bits = ImgMemAlloc(GR_FORMAT_DXT1, dims, 0, nullptr);
    CRandom random;
    random.Seed(8);
    for (u32 i = 0; i < 4; ++i)
        RandomBytes(&random, bits[i], ImgCalcFormatLevelSize(GR_FORMAT_DXT1, dims, i));
    u8 level1[8], level3[8];
    std::memcpy(level1, bits[1], 8);
    std::memcpy(level3, bits[3], 8);
    ImgFlip(bits, GR_FORMAT_DXT1, dims, 4, 0, 1);
    u32 idx1, idx1After;
    std::memcpy(&idx1, level1 + 4, 4);
    std::memcpy(&idx1After, bits[1] + 4, 4);
    // Each of the four index bytes holds one row of the block, so reversing the bytes reverses the
    // rows: 0x44332211 becomes 0x11223344.
    EXPECT_EQ(idx1After, __builtin_bswap32(idx1));  // the single block upside down
    EXPECT_EQ(std::memcmp(level1, bits[1], 4), 0);
    // Compares all 8 bytes, so the 15 texels outside the 1 x 1 level must not move either.
    EXPECT_EQ(std::memcmp(level3, bits[3], 8), 0);
    MemFree(bits);
}

// Each death runs in a child process, so mem stays zero here. The patterns match the text of the
// failed checks, so rewording a condition in the flip code means changing them too.
TEST(ImgFlipDeathTest, BrokenPreconditionsStop) {
    u8 mem[64] = {};
    u8* bits[2] = {mem, nullptr};
    const ImgDims dims = {4, 4};
    EXPECT_DEATH(ImgFlip(bits, GR_FORMAT_DXTN, dims, 1, 1, 0), "No valid case for switch variable 'format'");
    const ImgDims half = {4, 2};
    // Called directly, the block flipper demands whole blocks along the flipped axis; a height of
    // 2 has to go through the in-block routine instead.
    EXPECT_DEATH(ImgFlipFind(IMG_FLIP_KIND_DXT1, 0, 1)->Flip(mem, &half, 8), "!\\(dims.y % DXT_BLOCK_CY\\)");
    // The height of 4 passes, so with both directions set it is the width of 2 that must stop the
    // call.
    const ImgDims narrow = {2, 4};
    EXPECT_DEATH(ImgFlipFind(IMG_FLIP_KIND_DXT5, 1, 1)->Flip(mem, &narrow, 16), "!\\(dims.x % DXT_BLOCK_CX\\)");
    // A level side is at least 1, even at the end of the chain, so the in-block routine treats 0
    // as a caller's error.
    const ImgDims empty = {0, 1};
    EXPECT_DEATH(ImgFlipBlockDxt1(mem, &empty, 1, 0), "dims.x");
}

}  // namespace
