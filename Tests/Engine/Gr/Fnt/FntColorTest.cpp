// Colour ramps, their cache and ageing, and the glyph converters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Services/SvcTestLog.h"
#include "Engine/Gr/Fnt/Private/FntInt.h"
#include "Engine/Gr/Private/GrInt.h"

namespace {

// ARGB 8888 ramps hold the ARGB words themselves.
u32 Identity(GR_FORMAT, GR_FORMAT, u32 value) {
    return value;
}

// The ramp cache and the convert function are shared by the whole process. The fixture therefore
// empties the cache before and after each test and sets the real converter again, since one test
// replaces it with Identity. Without that, FntColorCount would include ramps of earlier tests.
class FntColor : public ::testing::Test {
protected:
    void SetUp() override {
        FntColorAge(1);
        FntColorSetConvert(ImgFmtConvertColor);
    }
    void TearDown() override { FntColorAge(1); }
};

u32 Entry(const u32* ramp, u32 row, u32 coverage) {
    // A ramp is a table of rows: the row says how much black lies under the colour, and the column
    // is the glyph coverage from 0 to 255.
    return ramp[row * FONT_RAMP_ROW + coverage];
}

TEST_F(FntColor, LevelsOfFontsWithoutAnalysisGiveALinearAlpha) {
    const u8 levels[4] = {0, 255, 255, 255};
    const u32 colour = 0xC0336699;
    const u32* ramp = FntColorGetRamp(GR_FORMAT_ARGB8888, colour, levels);
    for (u32 j = 0; j < 256; ++j) {
        // The colour's own alpha scales the coverage, rounded down: coverage 128 gives 0xC0 x 128
        // / 255 = 96. The RGB part stays the same even where alpha is 0.
        ASSERT_EQ(Entry(ramp, 0, j), (0xC0 * j / 255) << 24 | 0x336699) << j;
        // Rows 0 and 1 both carry no black, so they must match.
        ASSERT_EQ(Entry(ramp, 1, j), Entry(ramp, 0, j)) << j;
    }
}

TEST_F(FntColor, TransparentColourAndCoverageAtLevel0) {
    const u8 levels[4] = {40, 200, 220, 240};
    const u32* clear = FntColorGetRamp(GR_FORMAT_ARGB8888, 0x00FF8040, levels);
    const u32* solid = FntColorGetRamp(GR_FORMAT_ARGB8888, 0xFFFF8040, levels);
    for (u32 j = 0; j < 256; ++j) {
        ASSERT_EQ(Entry(clear, 0, j) >> 24, 0u) << j;
        // Level 0 is itself still transparent: coverage 40 has alpha 0, and 41 must already have
        // some.
        EXPECT_EQ(Entry(solid, 0, j) >> 24 == 0, j <= 40) << j;
    }
}

TEST_F(FntColor, DarkPlainAndBrightColoursAndBlendsOverBlack) {
    // Dark = colour x 100 / 150, bright = (5 x channel + largest other) / 3,
    // worked out by hand.
    const u8 levels[4] = {10, 100, 150, 200};
    const u32* ramp = FntColorGetRamp(GR_FORMAT_ARGB8888, 0xFF804020, levels);
    // Red 0x80 is 128: dark is 128 x 100 / 150 = 85 (0x55), bright is (5 x 128 + 64) / 3 = 234
    // (0xEA). Coverage 55 lies (55 - 10) / 90 = half way to level 1, so alpha is 127. Row 2 puts
    // black of alpha 17 beneath: the alpha becomes 127 + 17 x 128 / 255, about 136 (0x88), and red
    // 85 x 127 / 136, about 79 (0x4F). Over the opaque black of row 16 red is 85 x 127 / 255 = 42
    // (0x2A).
    const struct {
        u32 row, coverage, pixel;
    } cases[] = {
        {0, 0, 0x00552A15},    // dark, transparent
        {0, 10, 0x00552A15},   // at level 0
        {0, 55, 0x7F552A15},   // alpha half way from level 0 to level 1
        {0, 100, 0xFF552A15},  // dark at level 1
        {0, 125, 0xFF6A351A},  // half way from dark to the colour
        {0, 150, 0xFF804020},  // the colour at level 2
        {0, 175, 0xFFB56A40},  // half way from the colour to bright
        {0, 200, 0xFFEA9560},  // bright from level 3 on
        {0, 255, 0xFFEA9560},  //
        {1, 55, 0x7F552A15},   // row 1: no black
        {2, 55, 0x884F2713},   // black of alpha 17 under alpha 127
        {16, 55, 0xFF2A140A},  // opaque black
        {16, 0, 0xFF000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Entry(ramp, c.row, c.coverage), c.pixel) << "row " << c.row << " coverage " << c.coverage;
}

TEST_F(FntColor, PixelsAreInTheDestinationFormat) {
    const u8 levels[4] = {10, 100, 150, 200};
    const u32* argb = FntColorGetRamp(GR_FORMAT_ARGB8888, 0xFF804020, levels);
    // Copied so that the comparison does not depend on what the next FntColorGetRamp does to the
    // cache.
    const std::vector<u32> wide(argb, argb + FONT_RAMP_ROWS * FONT_RAMP_ROW);
    const u32* packed = FntColorGetRamp(GR_FORMAT_ARGB4444, 0xFF804020, levels);
    // The format is part of what identifies a ramp, so the same colour and levels in two formats
    // make two entries.
    EXPECT_EQ(FntColorCount(), 2u);
    for (u32 i = 0; i < FONT_RAMP_ROWS * FONT_RAMP_ROW; ++i)
        ASSERT_EQ(packed[i], ImgFmtConvertColor(GR_FORMAT_ARGB4444, GR_FORMAT_ARGB8888, wide[i])) << i;
    // The bright pixel 0xFFEA9560 keeps the high four bits of each channel: F, E, 9 and 6.
    EXPECT_EQ(Entry(packed, 0, 200), 0xFE96u);
}

TEST_F(FntColor, RampsAreSharedAndAgeOut) {
    FntColorSetConvert(Identity);
    const u8 levels[4] = {0, 255, 255, 255};
    // Differs from levels by one in a single entry, which must be enough for a separate ramp. The
    // colour and the format are varied in the same way below, making four ramps in all.
    const u8 other[4] = {0, 254, 255, 255};
    const u32* first = FntColorGetRamp(GR_FORMAT_ARGB8888, 0xFFFFFFFF, levels);
    EXPECT_EQ(FntColorGetRamp(GR_FORMAT_ARGB8888, 0xFFFFFFFF, levels), first);  // a second string
    FntColorGetRamp(GR_FORMAT_ARGB8888, 0xFFFFFFFF, other);
    FntColorGetRamp(GR_FORMAT_ARGB8888, 0xFFFFFFFE, levels);
    FntColorGetRamp(GR_FORMAT_ARGB4444, 0xFFFFFFFF, levels);
    EXPECT_EQ(FntColorCount(), 4u);

    for (u32 frame = 0; frame < 3000; ++frame)
        FntColorAge(0);
    FntColorGetRamp(GR_FORMAT_ARGB8888, 0xFFFFFFFF, levels);  // used again: its age starts over
    for (u32 frame = 0; frame < 3000; ++frame)
        FntColorAge(0);
    EXPECT_EQ(FntColorCount(), 4u);
    // The other three ramps have survived 6000 frames without use and go on the next one. The
    // first was used half way through, so it is 3001 frames old here and stays.
    FntColorAge(0);  // the others' 6001st frame
    EXPECT_EQ(FntColorCount(), 1u);
    // Takes the remaining ramp from 3001 to 6001 frames, the age at which the others went.
    for (u32 frame = 0; frame < 3000; ++frame)
        FntColorAge(0);
    EXPECT_EQ(FntColorCount(), 0u);

    const u32* rebuilt = FntColorGetRamp(GR_FORMAT_ARGB8888, 0xFFFFFFFF, other);
    EXPECT_EQ(Entry(rebuilt, 0, 255), 0xFFFFFFFFu);
    EXPECT_EQ(FntColorCount(), 1u);
    // A nonzero argument empties the cache whatever the age; this ramp has not aged a single
    // frame.
    FntColorAge(1);
    EXPECT_EQ(FntColorCount(), 0u);
}

// ---------------------------------------------------------------------------
// Converters

// Entry i holds i, so a converted pixel names the row and coverage it took.
std::vector<u32> IndexRamp() {
    // With R entries per row, a pixel from row 3 at coverage 16 reads 3 x R + 16.
    std::vector<u32> ramp(FONT_RAMP_ROWS * FONT_RAMP_ROW);
    for (u32 i = 0; i < ramp.size(); ++i)
        ramp[i] = i;
    return ramp;
}

// Coverage is stored row by row, dims.x bytes to a row without padding.
struct Band {
    ImgDims dims;
    std::vector<u8> coverage;
};

const Band BAND = {{3, 3},
                   {
                       0, 16, 0,     //
                       32, 255, 0,   //
                       0, 0, 255,    //
                   }};
// So faint that the glow sums are almost nothing, which checks where row 0 ends and row 1 begins.
const Band THIN = {{4, 1}, {0, 0, 1, 1}};
const Band FULL = {{5, 5}, std::vector<u8>(25, 255)};

// Converts a band into a page of pixelSize-byte pixels and reads it back.
std::vector<u32> Convert(const Band& band, u32 effects, u32 pixelSize, u32 destWidth, ImgDims pos) {
    const std::vector<u32> ramp = IndexRamp();
    // Eight rows filled with 0xEE, so that pixels the converter did not write can be told from
    // converted ones.
    std::vector<u8> page((size_t)destWidth * 8 * pixelSize, 0xEE);
    u8* destLevels[1] = {page.data()};
    const u8* sourceLevels[1] = {band.coverage.data()};
    FontConvert(destLevels, pos, destWidth, sourceLevels, band.dims, 1, effects, ramp.data(), pixelSize);
    std::vector<u32> out;
    for (size_t i = 0; i < page.size(); i += pixelSize) {
        // Puts the pixel together from its bytes, lowest byte first, whatever its size.
        u32 value = 0;
        for (u32 b = 0; b < pixelSize; ++b)
            value |= (u32)page[i + b] << (8 * b);
        out.push_back(value);
    }
    return out;
}

std::vector<u32> Pixels(const Band& band, u32 effects, u32 pixelSize) {
    // The page is as wide as the band, so the converted pixels are the first dims.x x dims.y
    // entries in the band's own order.
    return Convert(band, effects, pixelSize, band.dims.x, {0, 0});
}

std::vector<u32> Masked(std::vector<u32> values, u32 pixelSize, size_t count) {
    // Pixels of one or two bytes hold just the low part of a ramp index, so the expected values
    // are cut alike. Four bytes are a case apart because shifting a 32-bit value by 32 is
    // undefined.
    const u32 mask = pixelSize == 4 ? 0xFFFFFFFF : (1u << (8 * pixelSize)) - 1;
    for (u32& value : values)
        value &= mask;
    // The entries after the band are the untouched 0xEE fill, which also proves that nothing was
    // written beyond it.
    values.resize(count, pixelSize == 1 ? 0xEE : pixelSize == 2 ? 0xEEEE : 0xEEEEEEEE);
    return values;
}

TEST(FntConv, EveryRegistrationAndItsOperation) {
    const u32 R = FONT_RAMP_ROW;
    const std::vector<u32> plain = {0, 16, 0, 32, 255, 0, 0, 0, 255};
    const std::vector<u32> inverted = {255, 239, 255, 223, 0, 255, 255, 255, 0};
    // Each pixel takes its black row from the pixel above and to the left: coverage 0 gives row 0,
    // anything else 1 + coverage / 16. The last pixel in the middle row looks at 16 and gets row
    // 2; the one below its left neighbour looks at 32 and gets row 3; the corner looks at 255 and
    // gets row 16.
    const std::vector<u32> shadowUpLeft = {0, 16, 0, 32, 255, 2 * R, 0, 3 * R, 16 * R + 255};
    // Bold spreads ink one pixel to the right, so 0, 16, 0 becomes 0, 16, 16. Glow halves the 3 x
    // 3 sum, then 0 gives row 0 and the rest 1 + half / 16, at most 16: the first pixel's 16 + 32
    // + 255 = 303 halves to 151 and gives row 10. Wide glow sums 5 x 5, which covers all of BAND
    // from any of its pixels: 558 / 192 is 2, so row 3 throughout.
    const struct {
        u32 pixelSize, effects;
        const Band* band;
        std::vector<u32> expected;
    } cases[] = {
        {1, 0, &BAND, plain},
        {2, 0, &BAND, plain},
        {4, 0, &BAND, plain},
        {2, FONT_EFFECT_BOLD, &BAND, {0, 16, 16, 32, 255, 255, 0, 0, 255}},
        {1, FONT_EFFECT_INVERTED, &BAND, inverted},
        {2, FONT_EFFECT_INVERTED, &BAND, inverted},
        {4, FONT_EFFECT_INVERTED, &BAND, inverted},
        {2, FONT_EFFECT_GLOW, &BAND,
         {10 * R, 10 * R + 16, 9 * R, 10 * R + 32, 16 * R + 255, 16 * R, 9 * R, 16 * R, 16 * R + 255}},
        {2, FONT_EFFECT_GLOW, &THIN, {0, 0, R + 1, R + 1}},
        {1, FONT_EFFECT_SHADOW_UP_LEFT, &BAND, shadowUpLeft},
        {2, FONT_EFFECT_SHADOW_UP_LEFT, &BAND, shadowUpLeft},
        {4, FONT_EFFECT_SHADOW_UP_LEFT, &BAND, shadowUpLeft},
        {2, FONT_EFFECT_SHADOW_DOWN_RIGHT, &BAND, {16 * R, 16, 0, 32, 16 * R + 255, 0, 0, 0, 255}},
        {2, FONT_EFFECT_WIDE_GLOW, &BAND,
         {3 * R, 3 * R + 16, 3 * R, 3 * R + 32, 3 * R + 255, 3 * R, 3 * R, 3 * R, 3 * R + 255}},
        {2, FONT_EFFECT_WIDE_GLOW, &THIN, {0, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.pixelSize << " effects 0x" << std::hex << c.effects);
        // Checked first because FontConvert draws a missing combination plain instead of failing.
        ASSERT_NE(FntConvFind(c.pixelSize, c.effects), nullptr);
        const std::vector<u32> pixels = Pixels(*c.band, c.effects, c.pixelSize);
        EXPECT_EQ(pixels, Masked(c.expected, c.pixelSize, pixels.size()));
    }
    // Five by five at full coverage: the middle's 5 x 5 sum passes 12 x 256,
    // a corner's 3 x 3 sum gives row 1 + 2295 / 192.
    const std::vector<u32> full = Pixels(FULL, FONT_EFFECT_WIDE_GLOW, 2);
    EXPECT_EQ(full[12], 16 * R + 255);
    EXPECT_EQ(full[0], 12 * R + 255);
    EXPECT_EQ(FntConvCount(), 16u);
}

TEST(FntConv, MissingCombinationsAreLoggedAndDrawnPlain) {
    const std::vector<u32> plain = Pixels(BAND, 0, 2);
    const struct {
        u32 effects;
        u32 pixelSize;
        const char16_t* log;  // null: found without a log line
    } cases[] = {
        {FONT_EFFECT_GLOW | FONT_EFFECT_SHADOW_UP_LEFT, 2, u"No converter available for effects 0x18"},
        {FONT_EFFECT_SHADOW_UP_LEFT | FONT_EFFECT_BOLD, 2, u"No converter available for effects 0x11"},
        {0x2, 2, nullptr},  // the underscore flag never reaches a converter
        {0x100 | 0x80 | 0x2, 2, nullptr},
        {FONT_EFFECT_BOLD, 1, u"No converter available for effects 0x1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "effects 0x" << std::hex << c.effects);
        SvcLogCapture log;
        // Two levels, one line.
        const std::vector<u32> ramp = IndexRamp();
        // Level 0 is 6 pixels wide and level 1 half that. Converting both in one call shows that a
        // missing converter is logged per call and not per level.
        std::vector<u8> page(6 * 4 * c.pixelSize, 0), small(3 * 2 * c.pixelSize, 0);
        u8* destLevels[2] = {page.data(), small.data()};
        const std::vector<u8> half = {0, 255, 0};
        const u8* sourceLevels[2] = {BAND.coverage.data(), half.data()};
        FontConvert(destLevels, {0, 0}, 6, sourceLevels, BAND.dims, 2, c.effects, ramp.data(), c.pixelSize);
        if (c.log) {
            EXPECT_EQ(log.Count(c.log, LOG_ERROR), 1u);
            EXPECT_EQ(log.Total(), 1u);
        } else {
            EXPECT_EQ(log.Total(), 0u);
        }
        // The plain picture was made with two-byte pixels, so just those cases can be compared.
        // This conversion may log again and therefore has to follow the log checks.
        if (c.pixelSize == 2) {
            EXPECT_EQ(Pixels(BAND, c.effects, 2), plain);
        }
    }
    EXPECT_EQ(FntConvFind(2, 0x18), nullptr);
    // The lookup takes the flags as given and does not know 0x2. FontConvert must drop such flags
    // before it asks, or the cases above would log.
    EXPECT_EQ(FntConvFind(2, 0x2), nullptr);
}

TEST(FntConv, LevelsLandAtTheirPositionAndPitch) {
    // Page 8 wide; the band at (2, 2) in level 0, (1, 1) in level 1 whose
    // pitch is 4; level 1's band is 1 x 1.
    const std::vector<u32> ramp = IndexRamp();
    std::vector<u8> level0(8 * 6, 0xEE), level1(4 * 3, 0xEE);
    u8* destLevels[2] = {level0.data(), level1.data()};
    const u8 quarter[1] = {77};
    const u8* sourceLevels[2] = {BAND.coverage.data(), quarter};
    // The position and the page width are given for level 0 and halve with the level: (2, 2) on a
    // pitch of 8 becomes (1, 1) on a pitch of 4.
    FontConvert(destLevels, {2, 2}, 8, sourceLevels, {3, 3}, 2, 0, ramp.data(), 1);
    std::vector<u8> expected0(8 * 6, 0xEE);
    for (u32 y = 0; y < 3; ++y) {
        for (u32 x = 0; x < 3; ++x)
            expected0[(2 + y) * 8 + 2 + x] = BAND.coverage[y * 3 + x];
    }
    EXPECT_EQ(level0, expected0);
    std::vector<u8> expected1(4 * 3, 0xEE);
    expected1[1 * 4 + 1] = 77;
    EXPECT_EQ(level1, expected1);
}

}  // namespace

namespace {

TEST(FntConvDeathTest, ContractsAreFatal) {
    const std::vector<u32> ramp = IndexRamp();
    std::vector<u8> page(64 * 4, 0);
    u8* destLevels[1] = {page.data()};
    const u8* sourceLevels[1] = {BAND.coverage.data()};
    // The page is 2 pixels wide and the band 3, so its rows would run into one another.
    EXPECT_DEATH(FontConvert(destLevels, {0, 0}, 2, sourceLevels, BAND.dims, 1, 0, ramp.data(), 2),
                 "destWidth >= bandDims.x");
    // No converter takes three-byte pixels, not even the plain one, so there is nothing to fall
    // back on and the assertion ends it.
    EXPECT_DEATH(FontConvert(destLevels, {0, 0}, 8, sourceLevels, BAND.dims, 1, 0, ramp.data(), 3),
                 "Assertion: conv\n");
    // Equal levels leave no distance between level 0 and level 1 to divide by. Equal upper levels
    // alone are accepted, as in {0, 255, 255, 255}.
    const u8 levels[4] = {0, 0, 0, 0};
    FntColorSetConvert(ImgFmtConvertColor);
    EXPECT_DEATH(FntColorGetRamp(GR_FORMAT_ARGB8888, 0xFFFFFFFF, levels), "denom");
}

}  // namespace
