// Mip level generation: the per-format filters of uncompressed and block
// compressed formats, the level walk and its preconditions.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlRandom.h"
#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Img/Private/ImgMip.h"

namespace {

// Holds for uncompressed formats; DXT1 with 4 bits per texel would give 0.
u32 Bytes(GR_FORMAT format) {
    return ImgFmtGetBitCount(format) / 8;
}

// Clearing the value first matters for texels of one to three bytes, whose upper bytes are not
// copied. The copy also avoids unaligned reads, and it puts the first byte lowest, which assumes a
// little-endian machine.
u32 LoadTexel(const u8* p, u32 bytes) {
    u32 v = 0;
    std::memcpy(&v, p, bytes);
    return v;
}

void StoreTexel(u8* p, u32 v, u32 bytes) {
    std::memcpy(p, &v, bytes);
}

// A side stops at 1 when shifted out: 6 gives 6, 3, 1, 1 for levels 0 to 3.
u32 LevelDimTest(u32 d, u32 level) {
    return d >> level ? d >> level : 1;
}

// One level of texels for a 2x1, 1x2 or 2x2 source; the filter halves it to
// one texel, so the case picks ShrinkX, ShrinkY or ShrinkXY.
struct ShrinkCase {
    const char* what;
    GR_FORMAT format;
    ImgDims dims;
    // Texels in row order; a source of two texels leaves the last two at zero, and the test does
    // not copy them.
    u32 texels[4];
    u32 expected;
};

// Formats with several alpha bits follow two rules. With equal alphas the colour is a rounded
// mean, so 1 and 2 give 2. With mixed alphas each colour is weighted by its alpha and truncated:
// for alphas 1 and 3 with colours 255 and 0, the alpha is 4 / 2 = 2 and the colour 255 / 4 = 63 =
// 0x3F. One-bit alpha has rules of its own, and two opaque texels out of four are already enough
// for an opaque result.
const ShrinkCase kShrinkCases[] = {
    // Transparent red does not show next to opaque blue.
    {"argb x weighted", GR_FORMAT_ARGB8888, {2, 1}, {0x00FF0000, 0xFF0000FF}, 0x7F0000FF},
    {"argb xy weighted", GR_FORMAT_ARGB8888, {2, 2}, {0xFF300000, 0xFF000060, 0xFF003000, 0x00FFFFFF}, 0xBF101020},
    {"argb x equal alphas", GR_FORMAT_ARGB8888, {2, 1}, {0x80010203, 0x80020304}, 0x80020304},
    {"argb xy equal alphas", GR_FORMAT_ARGB8888, {2, 2}, {0x40000001, 0x40000001, 0x40000000, 0x400000FF}, 0x40000040},
    {"argb y weighted", GR_FORMAT_ARGB8888, {1, 2}, {0x01FFFFFF, 0x03000000}, 0x023F3F3F},
    // The top byte of XRGB takes part as an alpha.
    {"xrgb weighted", GR_FORMAT_XRGB8888, {2, 1}, {0x00FF0000, 0xFF0000FF}, 0x7F0000FF},
    {"xrgb equal", GR_FORMAT_XRGB8888, {2, 1}, {0x00FF0000, 0x000000FF}, 0x00800080},
    {"abgr weighted", GR_FORMAT_ABGR8888, {2, 1}, {0x000000FF, 0xFFFF0000}, 0x7FFF0000},
    {"4444 weighted", GR_FORMAT_ARGB4444, {2, 1}, {0xF00F, 0x0F00}, 0x700F},
    {"4444 equal", GR_FORMAT_ARGB4444, {2, 2}, {0x5123, 0x5123, 0x5000, 0x5000}, 0x5112},
    {"4444 xy weighted", GR_FORMAT_ARGB4444, {2, 2}, {0x1F00, 0x3000, 0x000F, 0x000F}, 0x1300},
    // One-bit alpha: the opaque texel wins a pair, a majority decides a quad.
    {"1555 x mixed", GR_FORMAT_ARGB1555, {2, 1}, {0x7C00, 0x83E1}, 0x83E1},
    {"1555 x mixed other order", GR_FORMAT_ARGB1555, {2, 1}, {0x83E1, 0x7C00}, 0x83E1},
    {"1555 xy one opaque", GR_FORMAT_ARGB1555, {2, 2}, {0x801F, 0x7C00, 0x7FFF, 0x03E0}, 0x001F},
    {"1555 xy two opaque", GR_FORMAT_ARGB1555, {2, 2}, {0x801F, 0x7C00, 0x8010, 0x7FFF}, 0x8017},
    {"1555 xy three opaque", GR_FORMAT_ARGB1555, {2, 2}, {0xFC00, 0x8001, 0x8002, 0x7FFF}, 0xA801},
    {"1555 all opaque", GR_FORMAT_ARGB1555, {2, 1}, {0x8001, 0x8002}, 0x8002},
    {"1555 all transparent", GR_FORMAT_ARGB1555, {2, 1}, {0x0001, 0x0002}, 0x0002},
    {"565 xy", GR_FORMAT_RGB565, {2, 2}, {0xFFFF, 0x0000, 0x0000, 0x0000}, 0x4208},
    {"565 x", GR_FORMAT_RGB565, {2, 1}, {0xF800, 0x07E0}, 0x8400},
    {"555 clears bit 15", GR_FORMAT_RGB555, {2, 1}, {0xFFFF, 0xFFFF}, 0x7FFF},
    {"555 xy", GR_FORMAT_RGB555, {2, 2}, {0x7C00, 0x7C00, 0x001F, 0x0000}, 0x4008},
    {"888 per byte", GR_FORMAT_RGB888, {2, 1}, {0x1E140A, 0x1F150B}, 0x1F150B},
    {"bgr888 per byte", GR_FORMAT_BGR888, {2, 2}, {0xFF0000, 0x000000, 0x000000, 0x000001}, 0x400000},
    {"al88 weighted", GR_FORMAT_AL88, {2, 1}, {0xFF10, 0x0080}, 0x7F10},
    {"al88 equal", GR_FORMAT_AL88, {2, 1}, {0x2010, 0x2011}, 0x2011},
    {"al44 weighted", GR_FORMAT_AL44, {2, 1}, {0xF1, 0x08}, 0x71},
    {"al44 equal", GR_FORMAT_AL44, {2, 2}, {0x31, 0x32, 0x32, 0x32}, 0x32},
    {"l8 xy", GR_FORMAT_L8, {2, 2}, {0, 0, 0, 255}, 64},
    {"a8 x", GR_FORMAT_A8, {2, 1}, {10, 13}, 12},
    {"al8 y", GR_FORMAT_AL8, {1, 2}, {200, 101}, 151},
};

TEST(ImgMipTest, FiltersFollowTheirFormatsRules) {
    for (const ShrinkCase& c : kShrinkCases) {
        SCOPED_TRACE(c.what);
        const u32 b = Bytes(c.format);
        // Room for four texels of four bytes in the source, and for one texel plus guard bytes in
        // the destination.
        u8 source[16] = {}, dest[8];
        for (u32 i = 0; i < c.dims.x * c.dims.y; ++i)
            std::memcpy(source + i * b, &c.texels[i], b);
        std::memset(dest, 0xCD, sizeof(dest));
        u8* bits[3] = {source, dest, nullptr};
        // One level is given and two are wanted, so a single level is made. The null pitch table
        // means that rows are packed.
        ImgMipGenerate(bits, c.format, &c.dims, nullptr, 1, 2);
        EXPECT_EQ(LoadTexel(dest, b), c.expected);
        EXPECT_EQ(dest[b], 0xCD);  // nothing beyond the one texel
    }
}

// These helpers work on 32-bit texels with alpha in the top byte. In the first pair the
// transparent red has weight 0, so the blue stays at full strength while the alpha halves to 0x7F.
TEST(ImgMipTest, SharedAveragesAndUnpremultiply) {
    EXPECT_EQ(ImgMipAverage2(0x00FF0000, 0xFF0000FF), 0x7F0000FFu);
    EXPECT_EQ(ImgMipAverage4(0xFF300000, 0xFF000060, 0xFF003000, 0x00FFFFFF), 0xBF101020u);
    EXPECT_EQ(ImgMipAverage4(0x10030303, 0x10030303, 0x10030303, 0x10000000), 0x10020202u);
    EXPECT_EQ(ImgMipUnpremultiply(0x00123456), 0x00123456u);  // alpha 0 keeps its colour
    EXPECT_EQ(ImgMipUnpremultiply(0x80406080), 0x807FBFFFu);  // 0x80 * 255 / 0x80 = 255
    EXPECT_EQ(ImgMipUnpremultiply(0x10FF0001), 0x10FF000Fu);  // limited to 255, truncating
}

// Lookup returns null for formats without a filter, and callers must test for that. Of the 27
// formats 6 have none, which leaves 21.
TEST(ImgMipTest, RegistryHoldsTheFilteredFormats) {
    const GR_FORMAT without[] = {GR_FORMAT_R32F, GR_FORMAT_P8,   GR_FORMAT_VU88,
                                 GR_FORMAT_DXTN, GR_FORMAT_INTZ, GR_FORMAT_UV88};
    u32 count = 0;
    for (u32 f = 0; f < GR_FORMATS; ++f) {
        bool expected = true;
        for (GR_FORMAT w : without)
            expected = expected && w != (GR_FORMAT)f;
        const CImgShrinker* shrink = ImgMipFind((GR_FORMAT)f);
        EXPECT_EQ(shrink != nullptr, expected) << f;
        if (shrink) {
            // Catches a filter found under the wrong format; the pointer test alone would miss it.
            EXPECT_EQ(shrink->m_format, (GR_FORMAT)f);
            ++count;
        }
    }
    EXPECT_EQ(count, 21u);
}

// A whole chain of ARGB texels with padded rows: every texel is the
// rounded mean of its four parents, and the padding stays.
TEST(ImgMipTest, ChainWithPitchesLeavesPaddingAlone) {
    const ImgDims dims = {8, 4};
    // Bytes from one row to the next, level by level: 12, 8 and 4 bytes of padding, then 0, which
    // means packed rows.
    const u32 pitches[4] = {8 * 4 + 12, 4 * 4 + 8, 2 * 4 + 4, 0};
    // Room for 4 rows of 44 bytes, 2 of 24, 1 of 12 and a last texel of 4, all preset to 0xAB so
    // that a write into the padding shows.
    std::vector<u8> mem(4 * 44 + 2 * 24 + 12 + 4, 0xAB);
    u8* bits[5] = {mem.data(), mem.data() + 4 * 44, mem.data() + 4 * 44 + 2 * 24, mem.data() + 4 * 44 + 2 * 24 + 12,
                   nullptr};
    CRandom random;
    random.Seed(7);
    for (u32 y = 0; y < 4; ++y) {
        for (u32 x = 0; x < 8; ++x) {
            // A fixed alpha of 0x80 keeps every texel on the equal-alpha rule, so that a plain
            // rounded mean is the right reference.
            const u32 v = 0x80000000u | (random.Get() & 0xFFFFFF);
            std::memcpy(bits[0] + y * pitches[0] + 4 * x, &v, 4);
        }
    }
    ImgMipGenerate(bits, GR_FORMAT_ARGB8888, &dims, pitches, 1, 4);
    ImgDims level = dims;
    for (u32 i = 1; i < 4; ++i) {
        const ImgDims prev = level;
        // Halves each side by itself and holds it at 1, which gives 4 x 2, 2 x 1 and 1 x 1.
        level = {prev.x > 1 ? prev.x / 2 : 1, prev.y > 1 ? prev.y / 2 : 1};
        const u32 pitch = pitches[i] ? pitches[i] : level.x * 4;
        for (u32 y = 0; y < level.y; ++y) {
            for (u32 x = 0; x < level.x; ++x) {
                u32 expect = 0x80000000u;
                for (u32 shift = 0; shift < 24; shift += 8) {
                    // The counter n follows how many parents were read: 4 when both sides shrink,
                    // 2 when the height is already 1, as in the step from 2 x 1 to 1 x 1.
                    u32 sum = 0, n = 0;
                    for (u32 dy = 0; dy < (level.y < prev.y ? 2u : 1u); ++dy) {
                        for (u32 dx = 0; dx < (level.x < prev.x ? 2u : 1u); ++dx, ++n)
                            sum += (LoadTexel(bits[i - 1] + (2 * y + dy) * pitches[i - 1] + 4 * (2 * x + dx), 4) >>
                                    shift) & 0xFF;
                    }
                    // Adding half the count before dividing rounds to nearest, with halves going
                    // up.
                    expect |= ((sum + n / 2) / n) << shift;
                }
                EXPECT_EQ(LoadTexel(bits[i] + y * pitch + 4 * x, 4), expect) << i << " " << x << "," << y;
            }
            // The last level is packed and has no padding to check.
            for (u32 p = level.x * 4; p < pitch && i < 3; ++p)
                EXPECT_EQ(bits[i][y * pitch + p], 0xAB);
        }
    }
}

// An image one texel wide or high has pairs and not quads as parents. The third level is made from
// the rounded second one: 0 and 10 give 5, 20 and 31 give 26, and then (5 + 26 + 1) / 2 = 16.
TEST(ImgMipTest, NarrowLevelsHalveOneAxis) {
    // 1 x 4: ShrinkY twice. 4 x 1: ShrinkX twice.
    u8 column[4 + 2 + 1] = {0, 10, 20, 31};
    u8* colBits[4] = {column, column + 4, column + 6, nullptr};
    const ImgDims colDims = {1, 4};
    ImgMipGenerate(colBits, GR_FORMAT_L8, &colDims, nullptr, 1, 3);
    EXPECT_EQ(column[4], 5);
    EXPECT_EQ(column[5], 26);
    EXPECT_EQ(column[6], 16);

    u8 row[4 + 2 + 1] = {0, 10, 20, 31};
    u8* rowBits[4] = {row, row + 4, row + 6, nullptr};
    const ImgDims rowDims = {4, 1};
    ImgMipGenerate(rowBits, GR_FORMAT_A8, &rowDims, nullptr, 1, 3);
    EXPECT_EQ(row[4], 5);
    EXPECT_EQ(row[5], 26);
    EXPECT_EQ(row[6], 16);
}

// The first count says how many levels the caller has already filled; these are sources and are
// not written. Generation starts right after them and ends before the second count.
TEST(ImgMipTest, ProvidedLevelsAreOnlyRead) {
    ImgBits bits = ImgMemAlloc(GR_FORMAT_RGB565, {4, 4}, 0, nullptr);
    // Gives each texel of level 0 a different value, so a level 2 made from it would not come out
    // as a repeated 0x5A.
    for (u32 i = 0; i < 16; ++i)
        StoreTexel(bits[0] + 2 * i, i * 0x1111, 2);
    std::memset(bits[1], 0x5A, 8);
    std::memset(bits[2], 0x5A, 2);
    const ImgDims dims = {4, 4};
    ImgMipGenerate(bits, GR_FORMAT_RGB565, &dims, nullptr, 2, 2);  // nothing requested
    EXPECT_EQ(bits[1][0], 0x5A);
    EXPECT_EQ(bits[2][0], 0x5A);
    // Level 1 is given: level 2 comes from it, not from level 0.
    ImgMipGenerate(bits, GR_FORMAT_RGB565, &dims, nullptr, 2, 3);
    // Averaging equal texels returns the texel, so the fill of level 1 must reappear here.
    EXPECT_EQ(LoadTexel(bits[2], 2), 0x5A5Au & 0xFFFF);
    MemFree(bits);
}

// Non-power-of-two chains: an odd side halves rounding down, like the level
// sizes of image memory, and the odd last row or column is not sampled. Level
// counts round the larger side to the nearer power of two, so a full chain
// can end in several 1 x 1 levels: each repeats the one above.
TEST(ImgMipTest, FullChainsOfOddSides) {
    const ImgDims dims = {6, 5};
    ASSERT_EQ(ImgCalcLevelCount(dims), 4u);  // 6x5, 3x2, 1x1, 1x1
    ImgBits bits = ImgMemAlloc(GR_FORMAT_ARGB8888, dims, 0, nullptr);
    // Green holds the row and blue the column, so an averaged texel tells which source texels went
    // into it.
    for (u32 y = 0; y < 5; ++y) {
        for (u32 x = 0; x < 6; ++x)
            StoreTexel(bits[0] + 4 * (6 * y + x), 0xFF000000u | (y << 8) | x, 4);
    }
    ImgMipGenerate(bits, GR_FORMAT_ARGB8888, &dims, nullptr, 1, 4);
    // Level 1 is 3 x 2 from rows 0 to 3; level 2 comes from level 1's first
    // two columns, read with level 1's own pitch (12 bytes, not 8).
    for (u32 y = 0; y < 2; ++y) {
        // Columns 2x and 2x + 1 have a mean of 2x + 0.5, which rounds up to 2x + 1, and rows do
        // the same. Source row 4 would change the green value if it were sampled.
        for (u32 x = 0; x < 3; ++x)
            EXPECT_EQ(LoadTexel(bits[1] + 4 * (3 * y + x), 4), 0xFF000000u | ((2 * y + 1) << 8) | (2 * x + 1));
    }
    EXPECT_EQ(LoadTexel(bits[2], 4), 0xFF000000u | (2 << 8) | 2);  // means of {1, 3} and {1, 3}, rounded
    EXPECT_EQ(LoadTexel(bits[3], 4), LoadTexel(bits[2], 4));
    MemFree(bits);

    // Every filtered format, sides 3 to 13: the whole chain is generated.
    CRandom random;
    random.Seed(2);
    for (u32 format = 0; format < GR_FORMATS; ++format) {
        if (!ImgMipFind((GR_FORMAT)format))
            continue;
        for (u32 side = 3; side <= 13; side += 2) {
            // Width is odd and height even, so both kinds of halving meet in one chain.
            const ImgDims odd = {side, side + 3};
            ImgBits chain = ImgMemAlloc((GR_FORMAT)format, odd, 0, nullptr);
            const u32 levels = ImgCalcLevelCount(odd);
            const u32 size = ImgCalcFormatLevelSize((GR_FORMAT)format, odd, 0);
            // Random bytes serve uncompressed texels and compressed blocks alike, since any bit
            // pattern decodes to something.
            for (u32 i = 0; i < size; ++i)
                chain[0][i] = (u8)random.Get();
            ImgMipGenerate(chain, (GR_FORMAT)format, &odd, nullptr, 1, levels);
            const u32 last = ImgCalcFormatLevelSize((GR_FORMAT)format, odd, levels - 1);
            // Applies when the last but one level is already 1 x 1, as with 3 x 6: its 4 levels
            // are 3 x 6, 1 x 3, 1 x 1 and 1 x 1. A size like 5 x 8 reaches 1 x 1 just once and
            // skips the comparison. For compressed formats the repeat must match byte for byte
            // even after decoding and encoding again.
            if (LevelDimTest(odd.x, levels - 2) == 1 && LevelDimTest(odd.y, levels - 2) == 1) {
                EXPECT_EQ(std::memcmp(chain[levels - 1], chain[levels - 2], last), 0) << format << " " << side;
            }
            MemFree(chain);
        }
    }
}

// Paletted formats are refused by a check of their own, as averaging palette indices means
// nothing. Other formats without a filter fail later, when the lookup gives null.
TEST(ImgMipDeathTest, BrokenPreconditionsStop) {
    u8 mem[64] = {};
    u8* bits[4] = {mem, mem + 16, mem + 20, nullptr};
    const ImgDims dims = {2, 2};
    EXPECT_DEATH(ImgMipGenerate(bits, GR_FORMAT_P8, &dims, nullptr, 1, 2),
                 "!\\(ImgFmtClassify\\(format\\) & IMG_FMT_PALETTED\\)");
    // With no level given there is nothing to start from; asking for fewer levels than are given
    // is refused as well.
    EXPECT_DEATH(ImgMipGenerate(bits, GR_FORMAT_ARGB8888, &dims, nullptr, 0, 2), "levelsProvided");
    EXPECT_DEATH(ImgMipGenerate(bits, GR_FORMAT_ARGB8888, &dims, nullptr, 2, 1), "levelsProvided <= levelsRequested");
    EXPECT_DEATH(ImgMipGenerate(bits, GR_FORMAT_R32F, &dims, nullptr, 1, 2), "shrink");
    EXPECT_DEATH(ImgMipGenerate(bits, GR_FORMAT_DXTN, &dims, nullptr, 1, 2), "shrink");
}

// ---------------------------------------------------------------------------
// Compressed filters, against the rules applied to the codec's own decoding.

struct MipDxtFormat {
    GR_FORMAT format;
    // The block type selects how the reference decoder reads a block, while the mode and treatment
    // below steer the encoder. Both must describe the same layout, or the expected bytes would be
    // meaningless.
    u32 blockBytes, blockType;
    // Marks formats whose colours are stored already multiplied by alpha. Filtering has to divide
    // it out first, because the averages weight by alpha themselves.
    bool premultiplied;
    DxtColorMode mode;
    DxtAlphaTreatment treatment;
};

// The order matters to the partial block test below, which takes the DXT5 row by its index 4.
const MipDxtFormat kMipDxtFormats[] = {
    {GR_FORMAT_DXT1, 8, DXT_BLOCK_COLOR, false, DXT_COLOR_ALPHA_1BIT, DXT_ALPHA_STRAIGHT},
    {GR_FORMAT_DXT2, 16, DXT_BLOCK_EXPLICIT, true, DXT_COLOR_EXPLICIT, DXT_ALPHA_PREMULTIPLIED},
    {GR_FORMAT_DXT3, 16, DXT_BLOCK_EXPLICIT, false, DXT_COLOR_EXPLICIT, DXT_ALPHA_STRAIGHT},
    {GR_FORMAT_DXT4, 16, DXT_BLOCK_INTERPOLATED, true, DXT_COLOR_INTERPOLATED, DXT_ALPHA_PREMULTIPLIED},
    {GR_FORMAT_DXT5, 16, DXT_BLOCK_INTERPOLATED, false, DXT_COLOR_INTERPOLATED, DXT_ALPHA_STRAIGHT},
    {GR_FORMAT_DXTA, 8, DXT_BLOCK_INTERPOLATED, false, DXT_COLOR_INTERPOLATED, DXT_ALPHA_ONLY},
    {GR_FORMAT_DXTL, 16, DXT_BLOCK_INTERPOLATED, false, DXT_COLOR_INTERPOLATED, DXT_ALPHA_STRAIGHT},
};

// Starting the sum at n / 2 rounds the mean, so 1 and 2 give (1 + 3) / 2 = 2.
u32 RefMean(const u32* t, u32 n, u32 shift) {
    u32 sum = n / 2;
    for (u32 i = 0; i < n; ++i)
        sum += (t[i] >> shift) & 0xFF;
    return sum / n;
}

// A deliberately plain second version of the averaging rules, working on 8-bit channels for groups
// of two or four texels. The tests compare the filters with it, so a change of rule has to be made
// in both places.
u32 RefAverage(GR_FORMAT format, const u32* t, u32 n) {
    if (format == GR_FORMAT_DXTA)
        return RefMean(t, n, 24) << 24;
    // Each of the four bytes is averaged by itself; the top byte is no weight here.
    if (format == GR_FORMAT_DXTL)
        return (RefMean(t, n, 24) << 24) | (RefMean(t, n, 16) << 16) | (RefMean(t, n, 8) << 8) | RefMean(t, n, 0);
    if (format == GR_FORMAT_DXT1) {
        // Counts the opaque texels. DXT1 alpha decodes to 0 or 255, so any value but zero means
        // opaque.
        u32 k = 0;
        for (u32 i = 0; i < n; ++i)
            k += (t[i] >> 24) ? 1 : 0;
        if (k == 0 || k == n)
            return (t[0] & 0xFF000000u) | (RefMean(t, n, 16) << 16) | (RefMean(t, n, 8) << 8) | RefMean(t, n, 0);
        // In a mixed pair the opaque texel is taken over unchanged.
        if (n == 2)
            return (t[0] >> 24) ? t[0] : t[1];
        // In a mixed group of four, two opaque texels make the result opaque. The colour is the
        // truncated mean of the opaque ones even when the result is transparent; the division is
        // sound because k is at least 1 here.
        u32 out = k >= 2 ? 0xFF000000u : 0;
        for (u32 shift = 0; shift < 24; shift += 8) {
            u32 sum = 0;
            for (u32 i = 0; i < n; ++i)
                sum += (t[i] >> 24) ? (t[i] >> shift) & 0xFF : 0;
            out |= (sum / k) << shift;
        }
        return out;
    }
    // Equal alphas take the rounded path below. That path also catches four alphas of zero, so the
    // sum a, used as a divisor further down, can't be zero.
    bool same = true;
    u32 a = 0;
    for (u32 i = 0; i < n; ++i) {
        same = same && (t[i] >> 24) == (t[0] >> 24);
        a += t[i] >> 24;
    }
    if (same)
        return (t[0] & 0xFF000000u) | (RefMean(t, n, 16) << 16) | (RefMean(t, n, 8) << 8) | RefMean(t, n, 0);
    // Alpha is truncated and not rounded, so 0 and 255 give 127.
    u32 out = (a / n) << 24;
    for (u32 shift = 0; shift < 24; shift += 8) {
        u32 sum = 0;
        for (u32 i = 0; i < n; ++i)
            sum += ((t[i] >> shift) & 0xFF) * (t[i] >> 24);
        // Divides by the sum of the alphas, so a texel with alpha 0 adds nothing to the colour.
        out |= (sum / a) << shift;
    }
    return out;
}

// The texels the filter works on: decoded as stored, premultiplied formats
// divided by alpha (truncating).
void RefDecode(const MipDxtFormat& f, const u8* block, u32 texels[16]) {
    // Premultiplied formats are decoded as straight on purpose: this yields the stored colours,
    // and the division happens once, in the loop below.
    ImgDxtDecodeBlock(texels, block, f.blockType,
                      f.treatment == DXT_ALPHA_ONLY ? DXT_ALPHA_ONLY : DXT_ALPHA_STRAIGHT);
    // The format flag is part of the loop condition, so straight formats skip the loop completely.
    for (u32 i = 0; i < 16 && f.premultiplied; ++i) {
        const u32 t = texels[i], a = t >> 24;
        // Without alpha there is nothing to divide by, and the stored colour is kept.
        if (!a)
            continue;
        u32 out = t & 0xFF000000u;
        for (u32 s = 0; s < 24; s += 8) {
            // Random blocks can store a colour larger than its alpha, which a true premultiplied
            // texel could not: 255 at alpha 16 gives 4064, hence the limit.
            const u32 c = ((t >> s) & 0xFF) * 255 / a;
            out |= (c > 255 ? 255 : c) << s;
        }
        texels[i] = out;
    }
}

// Takes one random number per byte and uses bits 7 to 14 of it. With fixed seeds, a failing round
// can be repeated.
void RandomBlocks(CRandom* random, u8* p, u32 bytes) {
    for (u32 i = 0; i < bytes; ++i)
        p[i] = (u8)(random->Get() >> 7);
}

// Destination 4 x 4 (one block, every texel inside) from 8 x 8 (through
// ImgMipGenerate), 8 x 4 (ShrinkX) and 4 x 8 (ShrinkY) sources: the block
// must be exactly the encoding of the averaged texels.
TEST(ImgMipDxtTest, EveryFormatAndOperationMatchesTheRules) {
    // All three sources shrink to one full block, so no edge texels are repeated and the outcome
    // can be compared exactly.
    const ImgDims sources[] = {{8, 8}, {8, 4}, {4, 8}};
    CRandom random;
    random.Seed(11);
    for (const MipDxtFormat& f : kMipDxtFormats) {
        for (const ImgDims& src : sources) {
            for (u32 round = 0; round < 20; ++round) {
                SCOPED_TRACE(testing::Message() << f.format << " " << src.x << "x" << src.y << " #" << round);
                const u32 bw = src.x / 4, bh = src.y / 4;
                std::vector<u8> source(bw * bh * f.blockBytes);
                RandomBlocks(&random, source.data(), (u32)source.size());
                // Random alphas almost always differ, which would leave the equal-alpha rule
                // untested. Filling the alpha half of a 16-byte block with 0xFF decodes to alpha
                // 255 throughout; 8-byte formats are left as they are.
                if (round % 4 == 0) {  // runs of equal alpha as well
                    for (u32 b = 0; b < bw * bh && f.blockBytes == 16; ++b)
                        std::memset(source.data() + b * 16, 0xFF, 8);
                }
                // Rows are 8 texels apart here for all three sources, so a 4 x 8 source leaves the
                // right half unset and the code below does not read it.
                u32 decoded[8 * 8];
                for (u32 by = 0; by < bh; ++by) {
                    for (u32 bx = 0; bx < bw; ++bx) {
                        u32 t[16];
                        RefDecode(f, source.data() + (by * bw + bx) * f.blockBytes, t);
                        // Texel i of a block lies in row i / 4 and column i % 4, to which the
                        // block's own position is added.
                        for (u32 i = 0; i < 16; ++i)
                            decoded[(4 * by + i / 4) * 8 + 4 * bx + i % 4] = t[i];
                    }
                }
                u32 expected[16];
                for (u32 y = 0; y < 4; ++y) {
                    for (u32 x = 0; x < 4; ++x) {
                        u32 t[4], n = 0;
                        // A side of 8 is halved and steps by two, while a side of 4 is copied
                        // across and steps by one.
                        const u32 sx = src.x == 8 ? 2 * x : x, sy = src.y == 8 ? 2 * y : y;
                        for (u32 dy = 0; dy < (src.y == 8 ? 2u : 1u); ++dy) {
                            for (u32 dx = 0; dx < (src.x == 8 ? 2u : 1u); ++dx)
                                t[n++] = decoded[(sy + dy) * 8 + sx + dx];
                        }
                        expected[4 * y + x] = RefAverage(f.format, t, n);
                    }
                }
                u32 words[4], count;
                ImgDxtEncodeBlock(words, &count, expected, f.mode, f.treatment);
                // The encoder reports its output in 32-bit words: 2 for an 8-byte block and 4 for
                // a 16-byte one.
                ASSERT_EQ(count * 4, f.blockBytes);

                // Four guard bytes beyond the largest block show a write past the end.
                u8 dest[16 + 4];
                std::memset(dest, 0xEE, sizeof(dest));
                const CImgShrinker* shrink = ImgMipFind(f.format);
                const ImgDims destDims = {4, 4};
                // The full halving goes through the public entry point. The other two shapes call
                // the filter directly, because the level walk would halve both sides of such a
                // source; the pitch of 0 means packed rows.
                if (src.x == 8 && src.y == 8) {
                    u8* bits[3] = {source.data(), dest, nullptr};
                    ImgMipGenerate(bits, f.format, &src, nullptr, 1, 2);
                } else if (src.x == 8) {
                    shrink->ShrinkX(dest, 0, &destDims, source.data(), 0);
                } else {
                    shrink->ShrinkY(dest, 0, &destDims, source.data(), 0);
                }
                // Asks for identical bytes and not just similar colours, so the filter must hand
                // the encoder exactly the averaged texels, with the same mode and treatment.
                EXPECT_EQ(std::memcmp(dest, words, f.blockBytes), 0);
                EXPECT_EQ(dest[f.blockBytes], 0xEE);
            }
        }
    }
}

// Small levels: the destination block holds fewer texels than it has; the
// ones inside decode close to the averaged texels.
TEST(ImgMipDxtTest, PartialBlocksAndBlockRows) {
    // DXT1 4 x 4 -> 2 x 2: the one source block feeds the top-left quadrant.
    // Quadrants of red, blue, the 2:1 mix and the 1:2 mix give those colours.
    u8 src[8];
    // Red is colour 0 in the low half and blue colour 1 in the high half. Since 0xF800 is greater
    // than 0x001F, the block has four colours and no transparent index.
    const u32 ends = 0xF800u | (0x001Fu << 16);
    std::memcpy(src, &ends, 4);
    u32 idx = 0;
    // Two bits per texel, lowest first, give each 2 x 2 quadrant one index: texel 0 gets 0, texel
    // 2 gets 1, texel 8 gets 2 and texel 10 gets 3.
    for (u32 i = 0; i < 16; ++i)
        idx |= (u32)((i / 8) * 2 + (i % 4) / 2) << (2 * i);
    std::memcpy(src + 4, &idx, 4);
    u32 decoded[16];
    ImgDxtDecodeBlock(decoded, src, DXT_BLOCK_COLOR, DXT_ALPHA_STRAIGHT);
    u8 dest[8];
    u8* bits[3] = {src, dest, nullptr};
    const ImgDims dims = {4, 4};
    ImgMipGenerate(bits, GR_FORMAT_DXT1, &dims, nullptr, 1, 2);
    u32 out[16];
    ImgDxtDecodeBlock(out, dest, DXT_BLOCK_COLOR, DXT_ALPHA_STRAIGHT);
    // One texel is picked from each quadrant of the source. As a quadrant is uniform, its average
    // is that very colour.
    const u32 want[4] = {decoded[0], decoded[2], decoded[8], decoded[10]};
    // The 2 x 2 result fills the top left corner of its block, which is texels 0, 1, 4 and 5.
    const u32 got[4] = {out[0], out[1], out[4], out[5]};
    for (u32 i = 0; i < 4; ++i) {
        // Encoding again is lossy, so each channel may be off by up to 4.
        for (u32 s = 0; s < 32; s += 8)
            EXPECT_NEAR((int)((got[i] >> s) & 0xFF), (int)((want[i] >> s) & 0xFF), 4) << i << " " << s;
    }

    // Three transparent texels (index 3 of a three-colour block) and one
    // opaque one: the result is transparent.
    const u32 ends3 = 0x001Fu | (0xF800u << 16);  // colour0 < colour1
    std::memcpy(src, &ends3, 4);
    idx = 0xFFFFFFFFu & ~3u;  // texel 0 index 0 (opaque blue), the rest transparent
    std::memcpy(src + 4, &idx, 4);
    ImgMipGenerate(bits, GR_FORMAT_DXT1, &dims, nullptr, 1, 2);
    ImgDxtDecodeBlock(out, dest, DXT_BLOCK_COLOR, DXT_ALPHA_STRAIGHT);
    // The first destination texel averages texels 0, 1, 4 and 5 of the source, and just one of
    // these is opaque, fewer than the two needed.
    EXPECT_EQ(out[0] >> 24, 0u);

    // DXT5 4 x 16: level 1 is 2 x 8, two block rows, each a packed block apart.
    // Texels outside the level repeat the nearest inside texel before encoding.
    CRandom random;
    random.Seed(3);
    const ImgDims tall = {4, 16};
    ImgBits chain = ImgMemAlloc(GR_FORMAT_DXT5, tall, 0, nullptr);
    // A 4 x 16 image is one block wide and four high, 64 bytes in all.
    RandomBlocks(&random, chain[0], 4 * 16);
    ImgMipGenerate(chain, GR_FORMAT_DXT5, &tall, nullptr, 1, 2);
    const MipDxtFormat& dxt5 = kMipDxtFormats[4];
    // Each destination block row takes two source block rows: row 0 reads source blocks 0 and 1,
    // row 1 reads blocks 2 and 3.
    for (u32 r = 0; r < 2; ++r) {
        u32 s0[16], s1[16], e[16];
        RefDecode(dxt5, chain[0] + 2 * r * 16, s0);
        RefDecode(dxt5, chain[0] + (2 * r + 1) * 16, s1);
        for (u32 y = 0; y < 4; ++y) {
            // The upper two rows of the destination block come from the first source block, the
            // lower two from the second.
            const u32* s = y < 2 ? s0 : s1;
            for (u32 x = 0; x < 2; ++x) {
                // Row inside the chosen source block: destination row 3 starts at 6 % 4 = 2 and so
                // averages rows 2 and 3 of the second block.
                const u32 sy = (2 * y) % 4;
                const u32 t[4] = {s[4 * sy + 2 * x], s[4 * sy + 2 * x + 1], s[4 * sy + 4 + 2 * x],
                                  s[4 * sy + 5 + 2 * x]};
                e[4 * y + x] = RefAverage(GR_FORMAT_DXT5, t, 4);
            }
            // The level is 2 texels wide, so columns 2 and 3 lie outside it and take the value of
            // column 1. Other padding values would change the encoded block and break the exact
            // comparison.
            e[4 * y + 2] = e[4 * y + 3] = e[4 * y + 1];
        }
        u32 words[4], count;
        ImgDxtEncodeBlock(words, &count, e, DXT_COLOR_INTERPOLATED, DXT_ALPHA_STRAIGHT);
        EXPECT_EQ(std::memcmp(chain[1] + r * 16, words, 16), 0) << r;
    }
    MemFree(chain);
}

// Other formats with alpha would weight the colours and truncate the alpha, 510 / 4 = 127. Here
// the top byte is a channel like the rest, so (255 + 0 + 255 + 0 + 2) / 4 = 512 / 4 = 128.
TEST(ImgMipDxtTest, LuminanceIsAveragedByteByByte) {
    // DXTL: two texels of stored alpha 255 and 0 average to 128, unweighted.
    u32 texels[16];
    // Columns alternate between 255 and 0, so each group of 2 x 2 holds two of both.
    for (u32 i = 0; i < 16; ++i)
        texels[i] = (i % 2) ? 0x00204060u : 0xFF204060u;
    u32 words[4], count;
    ImgDxtEncodeBlock(words, &count, texels, DXT_COLOR_INTERPOLATED, DXT_ALPHA_STRAIGHT);
    u8 dest[16];
    // The four encoded words form one 16-byte block and serve directly as level 0.
    u8* bits[3] = {(u8*)words, dest, nullptr};
    const ImgDims dims = {4, 4};
    ImgMipGenerate(bits, GR_FORMAT_DXTL, &dims, nullptr, 1, 2);
    u32 out[16];
    ImgDxtDecodeBlock(out, dest, DXT_BLOCK_INTERPOLATED, DXT_ALPHA_STRAIGHT);
    EXPECT_EQ(out[0] >> 24, 128u);
}

}  // namespace
