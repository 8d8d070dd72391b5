// Arithmetic of the row converters and the plain converters.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Img/Private/ImgConvMath.h"

namespace {

// Packs three 8-bit channels and leaves bits 24 to 31 zero, as ImgAddSaturate24 demands of its
// operands. Nothing is masked here, so an argument above 255 would run into the next channel.
u32 Rgb(u32 r, u32 g, u32 b) {
    return (r << 16) | (g << 8) | b;
}

// The single-channel rows pin the weights: full red, green and blue give 56, 181 and 18. These add
// up to 255, so white still reaches 255.
TEST(ImgConvMath, Luminance) {
    const struct {
        u32 r, g, b, y;
    } cases[] = {
        {255, 255, 255, 255}, {255, 0, 0, 56}, {0, 255, 0, 181}, {0, 0, 255, 18}, {128, 128, 128, 128}, {0, 0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImgLuminance(c.r, c.g, c.b), c.y) << c.r << "," << c.g << "," << c.b;
    // Grey has to come back unchanged for each of the 256 levels; a rounding loss of one anywhere
    // in the weighted sum shows up here.
    for (u32 v = 0; v < 256; ++v)
        ASSERT_EQ(ImgLuminance(v, v, v), v);
}

// The weight table sits on the rounding edges of (15 v + 128) / 255: 8 gives 248 / 255 = 0 and 9
// gives 263 / 255 = 1, while 246 still gives 14 and 247 gives 15.
TEST(ImgConvMath, BlendWeightsAndChannels) {
    const u32 weights[][2] = {{0, 0}, {8, 0}, {9, 1}, {128, 8}, {246, 14}, {247, 15}, {255, 15}};
    for (const auto& w : weights)
        EXPECT_EQ(ImgBlendAlpha(w[0]), w[1]) << w[0];
    // Weight 15 must return the second argument exactly and weight 0 the third, so opaque and
    // clear texels blend without loss. The weights between are only checked to stay within a byte.
    for (u32 v = 0; v < 256; ++v) {
        ASSERT_EQ(ImgBlendChannel(15, v, 255 - v), v);
        ASSERT_EQ(ImgBlendChannel(0, v, 255 - v), 255 - v);
        for (u32 a = 0; a < 16; ++a)
            ASSERT_LE(ImgBlendChannel(a, v, 255), 255u);
    }
}

TEST(ImgConvMath, AddSaturate24) {
    // Red is 128 + 144 = 272 and green 255 + 1 = 256, so both clamp to 255, while blue is 16 + 32
    // = 48 and must not pick up a carry from its neighbours.
    EXPECT_EQ(ImgAddSaturate24(Rgb(128, 255, 16), Rgb(144, 1, 32)), Rgb(255, 255, 48));
    EXPECT_EQ(ImgAddSaturate24(Rgb(255, 255, 255), Rgb(255, 255, 255)), Rgb(255, 255, 255));
    EXPECT_EQ(ImgAddSaturate24(Rgb(1, 2, 3), 0), Rgb(1, 2, 3));
    // Every channel sum against the plain formula, carries included.
    for (u32 a = 0; a < 256; a += 5) {
        // Steps of 5 and 3 both land on 0 and 255, so the extremes are covered. Swapping a and b
        // between the operands gives all three channels the same sum, hence the single expected
        // value s.
        for (u32 b = 0; b < 256; b += 3) {
            const u32 s = a + b > 255 ? 255 : a + b;
            ASSERT_EQ(ImgAddSaturate24(Rgb(a, b, a), Rgb(b, a, b)), Rgb(s, s, s));
        }
    }
}

// Bit 24 is the lowest bit outside the three channels. The patterns are regular expressions
// matched against the assertion's text, so its parentheses are escaped. GoogleTest runs suites
// whose names end in DeathTest before the others.
TEST(ImgConvMathDeathTest, AddSaturate24RejectsATopByte) {
    EXPECT_DEATH(ImgAddSaturate24(0x01000000u, 0), "!\\(a & ~0xffffff\\)");
    EXPECT_DEATH(ImgAddSaturate24(0, 0x01000000u), "!\\(b & ~0xffffff\\)");
}

TEST(ImgConvMath, PremultiplyAndBack) {
    // Dividing by alpha rounds to nearest: 64 * 255 / 128 = 127.5 becomes 128, and 32 gives 63.75,
    // which becomes 64.
    EXPECT_EQ(ImgUnpremultiply(Rgb(64, 32, 0), 128), Rgb(128, 64, 0));
    // Alpha 0 has no quotient, so the word comes back whole, top byte included.
    EXPECT_EQ(ImgUnpremultiply(0x12345678u, 0), 0x12345678u);
    // A channel larger than its alpha would give 200 * 255 / 100 = 510 and is clamped.
    EXPECT_EQ(ImgUnpremultiply(Rgb(200, 0, 0), 100), Rgb(255, 0, 0));
    // Only the three low channels are scaled: 0xFF becomes 0x80 and 0x80 becomes 0x40, while the
    // top byte 0x80 stays.
    EXPECT_EQ(ImgPremultiply(0x80FF8000u, 128), 0x80804000u);
    EXPECT_EQ(ImgPremultiply(Rgb(200, 100, 50), 255), Rgb(200, 100, 50));
}

TEST(ImgConvMath, GatherRepeatsTheLastInsideTexel) {
    // Texels hold their own row-order index in a 4-texel-wide image.
    u32 image[16];
    for (u32 i = 0; i < 16; ++i)
        image[i] = i;
    // Rows below the image are filled with the last texel read, not with a copy of the row above:
    // the 4 x 1 case continues with 3, 3, 3, 3 and not with 0, 1, 2, 3.
    const struct {
        u32 cx, cy;
        u32 expected[16];
    } cases[] = {
        {2, 2, {0, 1, 1, 1, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}},
        {1, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {4, 1, {0, 1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
        {1, 4, {0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12}},
    };
    for (const auto& c : cases) {
        u32 px[16];
        ImgGatherBlockOf<4>(px, (const u8*)image, 16, c.cx, c.cy, [](const u8* p) { return ImgLoad32(p); });
        for (u32 i = 0; i < 16; ++i)
            EXPECT_EQ(px[i], c.expected[i]) << c.cx << "x" << c.cy << " texel " << i;
    }
}

// Runs a converter over one row and returns the bytes written. The check is an EXPECT because
// GoogleTest's ASSERT macros need a void function; with no converter the caller gets the 0xCD
// fill.
std::vector<u8> RunOne(GR_FORMAT dest, GR_FORMAT source, u32 flags, const void* texels, u32 count,
                    const u32* palette = nullptr) {
    const CImgBlitter* b = ImgBltFind(dest, source, flags);
    EXPECT_NE(b, nullptr);
    // Works for texels of whole bytes only; a 4-bit format such as DXT1 would give 0 here.
    const u32 db = ImgFmtGetBitCount(dest) / 8, sb = ImgFmtGetBitCount(source) / 8;
    std::vector<u8> out(count * db, 0xCD);
    if (b)
        b->Blt(out.data(), nullptr, nullptr, count * db, (const u8*)texels, palette, count * sb, {count, 1});
    return out;
}

// Reads 2 or 4 bytes at byte offset at. The unread upper bytes stay zero, so a 16-bit texel
// compares directly with its hexadecimal value.
u32 Word(const std::vector<u8>& v, u32 at, u32 bytes) {
    u32 w = 0;
    std::memcpy(&w, v.data() + at, bytes);
    return w;
}

TEST(ImgConvPlain, OneChannelConversions) {
    // The alpha shrinks to a nibble and the colour is white: 128 gives 0x8FFF, and alpha 0 still
    // keeps the white.
    const u8 a8[] = {128, 0, 255};
    const std::vector<u8> out4444 = RunOne(GR_FORMAT_ARGB4444, GR_FORMAT_A8, 0, a8, 3);
    EXPECT_EQ(Word(out4444, 0, 2), 0x8FFFu);
    EXPECT_EQ(Word(out4444, 2, 2), 0x0FFFu);
    EXPECT_EQ(Word(out4444, 4, 2), 0xFFFFu);
    // Grey 128 becomes red 16, green 32 and blue 16 in 5, 6 and 5 bits, which pack to 0x8410.
    const u8 l8[] = {255, 128, 0};
    const std::vector<u8> out565 = RunOne(GR_FORMAT_RGB565, GR_FORMAT_L8, 0, l8, 3);
    EXPECT_EQ(Word(out565, 0, 2), 0xFFFFu);
    EXPECT_EQ(Word(out565, 2, 2), 0x8410u);
    EXPECT_EQ(Word(out565, 4, 2), 0u);

    const u32 argb[] = {0xFF008040u, 0x12FF00FFu, 0x00804000u};
    const std::vector<u8> vu = RunOne(GR_FORMAT_VU88, GR_FORMAT_ARGB8888, 0, argb, 3);
    EXPECT_EQ(Word(vu, 0, 2), 0x0080u);  // U = 0x80 from red 0, V = 0 from green 128, blue dropped
    // Each channel is stored as a signed byte after subtracting 128: red 255 gives 0x7F and green
    // 0 gives 0x80. The three source alphas differ and leave no trace.
    EXPECT_EQ(Word(vu, 2, 2), 0x807Fu);
    EXPECT_EQ(Word(vu, 4, 2), 0xC000u);
}

TEST(ImgConvPlain, SwapsAndAlpha) {
    const u32 px[] = {0x11223344u, 0xFF0000FFu};
    const std::vector<u8> abgr = RunOne(GR_FORMAT_ABGR8888, GR_FORMAT_ARGB8888, 0, px, 2);
    EXPECT_EQ(Word(abgr, 0, 4), 0x11443322u);
    EXPECT_EQ(Word(abgr, 4, 4), 0xFFFF0000u);
    // Exchanging red and blue twice must restore the source, so the two directions are checked
    // against each other.
    const std::vector<u8> back = RunOne(GR_FORMAT_ARGB8888, GR_FORMAT_ABGR8888, 0, abgr.data(), 2);
    EXPECT_EQ(std::memcmp(back.data(), px, 8), 0);
    // The X byte holds no alpha: both 0 and 0x7F must come out as 255.
    const u32 xrgb[] = {0x00123456u, 0x7F000000u};
    const std::vector<u8> argb = RunOne(GR_FORMAT_ARGB8888, GR_FORMAT_XRGB8888, 0, xrgb, 2);
    EXPECT_EQ(Word(argb, 0, 4), 0xFF123456u);
    EXPECT_EQ(Word(argb, 4, 4), 0xFF000000u);
}

TEST(ImgConvPlain, PalettesExpand) {
    // Entries 0 and 255 test both ends of the index range; entry 1 stays zero and must expand to
    // zero bytes. RGB888 stores blue first and drops the palette's alpha, while ABGR8888 keeps it.
    u32 palette[256] = {};
    palette[0] = 0x80102030u;
    palette[255] = 0x00FFEEDDu;
    const u8 indices[] = {0, 255, 1};
    const std::vector<u8> rgb = RunOne(GR_FORMAT_RGB888, GR_FORMAT_P8, 0, indices, 3, palette);
    const u8 expectedRgb[] = {0x30, 0x20, 0x10, 0xDD, 0xEE, 0xFF, 0, 0, 0};
    EXPECT_EQ(std::memcmp(rgb.data(), expectedRgb, 9), 0);
    const std::vector<u8> abgr = RunOne(GR_FORMAT_ABGR8888, GR_FORMAT_P8, 0, indices, 3, palette);
    EXPECT_EQ(Word(abgr, 0, 4), 0x80302010u);
    EXPECT_EQ(Word(abgr, 4, 4), 0x00DDEEFFu);
}

// Copies of every texel size: one copy when packed, row by row otherwise,
// never touching the bytes between rows.
TEST(ImgConvPlain, CopiesKeepTheGapsBetweenRows) {
    // Rows with flag 1 must copy exactly as those with flag 0 do. Sizes are in texels, and partial
    // blocks count whole: DXT1 at 12 x 8 is 3 blocks of 8 bytes in 2 rows, DXTA at 2 x 2 one
    // block.
    const struct {
        GR_FORMAT format;
        u32 flags;
        ImgBltSize size;
        u32 rowBytes;  // bytes of one row (block row) of the rectangle
        u32 rows;
    } cases[] = {
        {GR_FORMAT_RGB888, 0, {5, 3}, 15, 3},   {GR_FORMAT_RGB888, 1, {5, 3}, 15, 3},
        {GR_FORMAT_RGB565, 0, {7, 2}, 14, 2},   {GR_FORMAT_VU88, 1, {7, 2}, 14, 2},
        {GR_FORMAT_L8, 0, {9, 4}, 9, 4},        {GR_FORMAT_P8, 0, {9, 4}, 9, 4},
        {GR_FORMAT_DXT1, 0, {12, 8}, 24, 2},    {GR_FORMAT_DXTA, 1, {2, 2}, 8, 1},
        {GR_FORMAT_DXT5, 0, {8, 12}, 32, 3},    {GR_FORMAT_DXTL, 1, {1, 1}, 16, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " flags " << c.flags);
        const CImgBlitter* b = ImgBltFind(c.format, c.format, c.flags);
        ASSERT_NE(b, nullptr);
        std::vector<u8> src(c.rowBytes * c.rows);
        // The step 7 is odd, so bytes repeat only after 256, and the largest case has 96. A
        // misplaced row is therefore noticed, and no source byte in that range equals the 0xEE
        // fill.
        for (std::size_t i = 0; i < src.size(); ++i)
            src[i] = (u8)(i * 7 + 1);
        // Packed.
        std::vector<u8> packed(src.size(), 0xEE);
        b->Blt(packed.data(), nullptr, nullptr, c.rowBytes, src.data(), nullptr, c.rowBytes, c.size);
        EXPECT_EQ(packed, src);
        // A wider destination pitch.
        const u32 pitch = c.rowBytes + 3;
        std::vector<u8> wide(pitch * c.rows, 0xEE);
        b->Blt(wide.data(), nullptr, nullptr, pitch, src.data(), nullptr, c.rowBytes, c.size);
        // The buffer holds a full pitch for the last row too, so the 3 gap bytes after it are
        // checked as well.
        for (u32 y = 0; y < c.rows; ++y) {
            EXPECT_EQ(std::memcmp(&wide[y * pitch], &src[y * c.rowBytes], c.rowBytes), 0) << "row " << y;
            for (u32 x = c.rowBytes; x < pitch; ++x)
                EXPECT_EQ(wide[y * pitch + x], 0xEE) << "row " << y;
        }
    }
}

}  // namespace
