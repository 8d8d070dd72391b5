// Range files written by the font range tool, read back by the engine's
// record reader: synthetic glyphs, DejaVu Sans against FreeType's own
// bitmaps, and the built-in range.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

#include "Engine/Gr/Fnt/FntTestUtil.h"
#include "Tools/FontRange/FontRange.h"

namespace {

using namespace fnttest;

// Glyph coverage goes through the range tool's encoder and comes back through the engine's reader,
// and each stage is compared with something worked out separately: Quantised for the levels, a
// FreeType face opened by the test for the bitmaps. Records carry no index, so the tests find one
// by walking from the start of the range, adding the length that Decode or FntRle::Measure
// reports. FntRangeValidate runs before such a walk over freshly built data, because the readers
// are handed a bare pointer with no size. Later tests cover the width rule, the built-in range and
// unreadable paths.
std::vector<u8> Quantised(const std::vector<u8>& coverage) {
    std::vector<u8> out;
    for (u8 c : coverage)
        out.push_back(NearestLevel(c));
    return out;
}

FontRangeGlyph Glyph(u32 top, u32 width, u32 height, std::vector<u8> coverage) {
    FontRangeGlyph glyph;
    glyph.top = top;
    glyph.width = width;
    glyph.height = height;
    glyph.coverage = std::move(coverage);
    return glyph;
}

TEST(FntRange, CoverageGoesToTheNearestLevel) {
    // The pairs sit at turning points. 51 is as far from 0 as from 102 and goes to the lower
    // level, while 52 goes up; 243 and 251 are ties as well, giving 239 and 247. 110 is 8 from 102
    // and 11 from 121, but 112 is 10 and 9.
    const u8 cases[][2] = {{0, 0},     {51, 0},    {52, 102},  {101, 102}, {110, 102}, {112, 121},
                           {128, 121}, {200, 198}, {251, 247}, {252, 255}, {255, 255}, {243, 239}};
    for (const auto& c : cases) {
        // The cast makes a failure print the coverage as a number instead of a character.
        EXPECT_EQ(FONT_RANGE_LEVELS[FontRangeQuantise(c[0])], c[1]) << (u32)c[0];
        EXPECT_EQ(NearestLevel(c[0]), c[1]) << (u32)c[0];
    }
    // The tool writes indexes into its own table and the reader looks them up in the engine's, so
    // the two must agree entry by entry.
    for (u32 code = 0; code < 16; ++code)
        EXPECT_EQ(FONT_RANGE_LEVELS[code], FNT_RLE_LEVELS[code]);
}

TEST(FntRange, EncodedGlyphsReadBackAsTheirLevels) {
    std::vector<u8> long255(40 * 5, 255);
    // 110 quantises to 102, which splits the 255s into runs of 97 and 102 pixels, both too long
    // for a single nibble.
    long255[97] = 110;
    std::vector<u8> ramp(130);
    // The cast wraps at 256: pixels 128 and 129 are 0 and 2.
    for (u32 i = 0; i < ramp.size(); ++i)
        ramp[i] = (u8)(i * 2);
    // Bytes hold two nibbles, low one first. In the first case 0x33 is top 3 and width less one,
    // 0x01 is height less one and the two-level mode starting from 0, and the runs 2, 3, 3 are
    // stored less one as 1, 2, 2 with a zero nibble to fill the byte. In the multi-level case 0
    // and 51 become code 0 with a run of two, 52 becomes code 1, 200 code 8, and 254 and 255 code
    // 15 with a run of two.
    const struct {
        const char* name;
        FontRangeGlyph glyph;
        std::vector<u8> bytes;  // when given: the record exactly
    } cases[] = {
        {"two levels from 0", Glyph(3, 4, 2, {0, 0, 255, 255, 255, 0, 0, 0}), {0x33, 0x01, 0x21, 0x02}},
        {"two levels from 255", Glyph(0, 3, 1, {255, 0, 255}), {0x20, 0xF0, 0x00, 0x00}},
        {"two levels after quantising", Glyph(1, 2, 2, {30, 252, 253, 12})},
        {"multi-level", Glyph(5, 3, 2, {0, 51, 52, 200, 254, 255}), {0x25, 0x11, 0x10, 0x81, 0x1F}},
        {"multi-level, one level each", Glyph(5, 3, 3, {0, 51, 52, 101, 110, 200, 254, 255, 128})},
        {"long runs around one faint pixel", Glyph(2, 40, 5, long255)},
        {"widest and tallest", Glyph(200, 256, 256, std::vector<u8>(256 * 256, 0))},
        {"width of a four-nibble number", Glyph(119, 130, 1, ramp)},
        {"no ink", FontRangeGlyph{}},
    };
    std::vector<u8> range;
    std::vector<u32> offsets;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<u8> record;
        FontRangeEncode(c.glyph, &record);
        if (!c.bytes.empty()) {
            EXPECT_EQ(record, c.bytes);
        }
        u32 records = 0;
        ASSERT_TRUE(FntRangeValidate(record.data(), (u32)record.size(), 1, &records));
        const Decoded d = Decode(record.data());
        EXPECT_EQ(d.top, c.glyph.top);
        EXPECT_EQ(d.width, c.glyph.width);
        EXPECT_EQ(d.height, c.glyph.height);
        EXPECT_EQ(d.pixels, Quantised(c.glyph.coverage));
        // The reader has to stop exactly at the record's end, or the next record in a range would
        // be read from the wrong byte.
        EXPECT_EQ(d.length, record.size());
        // Taken before the append, so it is where this record starts.
        offsets.push_back((u32)range.size());
        range.insert(range.end(), record.begin(), record.end());
    }
    // Back to back, each record starts where the one before ended.
    u32 records = 0;
    ASSERT_TRUE(FntRangeValidate(range.data(), (u32)range.size(), (u32)offsets.size(), &records));
    EXPECT_EQ(records, offsets.size());
    u32 offset = 0;
    for (size_t i = 0; i < offsets.size(); ++i) {
        EXPECT_EQ(offset, offsets[i]);
        EXPECT_EQ(Decode(range.data() + offset).pixels, Quantised(cases[i].glyph.coverage));
        // Measure has to agree with the size the encoder produced, since the next pass compares
        // the sum with the noted offset.
        offset += FntRle::Measure(range.data() + offset);
    }
}

// FreeType at the size the tool picks, opened here on its own.
class FreeTypeFace {
public:
    explicit FreeTypeFace(u32 pixelSize) {
        // EXPECT is used because gtest's ASSERT macros cannot appear in a constructor.
        EXPECT_EQ(FT_Init_FreeType(&m_library), 0);
        EXPECT_EQ(FT_New_Face(m_library, DEJAVU, 0, &m_face), 0);
        // A width of 0 tells FreeType to use the height for both.
        EXPECT_EQ(FT_Set_Pixel_Sizes(m_face, 0, pixelSize), 0);
    }
    ~FreeTypeFace() {
        // The face goes first: closing the library also destroys its faces, and the handle would
        // then be stale.
        FT_Done_Face(m_face);
        FT_Done_FreeType(m_library);
    }
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;
    FT_Face Face() const { return m_face; }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

struct Range {
    // term is one past the last character, so {33, 127} is '!' to '~', 94 glyphs.
    u32 first, term;
};

TEST(FntRange, DejaVuGlyphsMatchFreeTypeBitmapsPixelForPixel) {
    const u32 pixelSize = FontRangeFitPixelSize(DEJAVU, DEJAVU_CELL);
    ASSERT_GT(pixelSize, 10u);
    std::string error;
    FontRangeFace* tool = FontRangeOpen(DEJAVU, pixelSize, &error);
    ASSERT_NE(tool, nullptr) << error;
    FreeTypeFace freeType(pixelSize);
    // FreeType metrics are in 64ths of a pixel; the shift leaves whole pixels.
    const i64 ascender = freeType.Face()->size->metrics.ascender >> 6;
    EXPECT_EQ(FontRangeAscender(tool), (u32)ascender);

    u32 direct = 0;
    for (const Range& r : {Range{33, 127}, Range{0xA1, 0x180}}) {
        SCOPED_TRACE(r.first);
        std::vector<u8> data;
        ASSERT_TRUE(FontRangeBuild(tool, r.first, r.term, DEJAVU_CELL, DEJAVU_MAX_WIDTH, &data));
        u32 records = 0;
        ASSERT_TRUE(FntRangeValidate(data.data(), (u32)data.size(), r.term - r.first, &records));
        ASSERT_EQ(records, r.term - r.first);
        u32 offset = 0;
        for (u32 ch = r.first; ch < r.term; ++ch) {
            SCOPED_TRACE(ch);
            const Decoded d = Decode(data.data() + offset);
            offset += d.length;
            EXPECT_LE(d.width, DEJAVU_MAX_WIDTH);
            EXPECT_LE(d.top + d.height, DEJAVU_CELL);

            // Against the tool's rendering, quantised here.
            FontRangeGlyph glyph;
            ASSERT_TRUE(FontRangeRender(tool, ch, DEJAVU_CELL, DEJAVU_MAX_WIDTH, &glyph));
            // These stop the test on a mismatch, so the pixel comparisons below work with agreed
            // dimensions.
            ASSERT_EQ(d.top, glyph.top);
            ASSERT_EQ(d.width, glyph.width);
            ASSERT_EQ(d.height, glyph.height);
            ASSERT_EQ(d.pixels, Quantised(glyph.coverage));

            // Against FreeType's own bitmap at its bearing wherever the glyph
            // fits the cell and its advance uncut.
            ASSERT_EQ(FT_Load_Char(freeType.Face(), ch, FT_LOAD_RENDER), 0);
            // The slot belongs to the face and is overwritten by the next FT_Load_Char, so it is
            // used only within this pass.
            const FT_GlyphSlot slot = freeType.Face()->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            // bitmap_top counts up from the baseline, while rows count down from the ascender:
            // with an ascender of 16 and a bitmap_top of 12 the ink starts on row 4.
            const i64 top = ascender - slot->bitmap_top;
            // Adding 32 before the shift rounds to the nearest pixel: 604 gives 9 and 608, exactly
            // 9.5, gives 10.
            const i64 advance = (slot->advance.x + 32) >> 6;
            // Skipped here are empty bitmaps, ink or advance over the width limit, ink above or
            // below the cell, and ink left of the pen or past the advance. Those glyphs have
            // already been compared with the tool's rendering above.
            if (!bitmap.width || bitmap.width > DEJAVU_MAX_WIDTH || top < 0 || top + bitmap.rows > DEJAVU_CELL ||
                slot->bitmap_left < 0 || slot->bitmap_left + bitmap.width > advance || advance > DEJAVU_MAX_WIDTH)
                continue;
            ++direct;
            ASSERT_EQ(d.top, (u32)top);
            ASSERT_EQ(d.width, (u32)advance);
            ASSERT_EQ(d.height, bitmap.rows);
            for (u32 y = 0; y < bitmap.rows; ++y) {
                for (u32 x = 0; x < d.width; ++x) {
                    // Signed, so columns left of the ink come out negative and count as blank.
                    // With a bearing of 1 and 7 columns of ink, x = 0 gives -1, x = 1 to 7 give
                    // ink 0 to 6, and x = 8 is blank again.
                    const i64 inkX = (i64)x - slot->bitmap_left;
                    // Bitmap rows are pitch bytes apart, which need not equal the width.
                    const u8 want = inkX >= 0 && inkX < bitmap.width ? bitmap.buffer[y * bitmap.pitch + inkX] : 0;
                    ASSERT_EQ(d.pixels[y * d.width + x], NearestLevel(want)) << x << "," << y;
                }
            }
        }
        EXPECT_EQ(offset, data.size());
    }
    // Nearly every glyph fits; the few that do not are the cut ones.
    EXPECT_GT(direct, 200u);
    FontRangeClose(tool);
}

TEST(FntRange, RecordsSpanTheAdvanceWithTheInkAtItsBearing) {
    const u32 cell = 14;
    const u32 pixelSize = FontRangeFitPixelSize(DEJAVU, cell);
    FreeTypeFace freeType(pixelSize);
    const u32 chars[] = {'i', 'l', 'm', 'W', ' ', '1', '.'};
    std::vector<u8> data;
    std::string error;
    ASSERT_TRUE(FontRangeMake(DEJAVU, cell, 2 * cell, ' ', '~' + 1, &data, &error)) << error;
    u32 records = 0;
    ASSERT_TRUE(FntRangeValidate(data.data(), (u32)data.size(), '~' + 1 - ' ', &records));
    std::vector<u32> offsets;
    // Records differ in length, so their starts are collected once; character ch is then entry ch
    // - ' ', which is 73 for 'i'.
    for (u32 offset = 0; offset < data.size(); offset += FntRle::Measure(data.data() + offset))
        offsets.push_back(offset);
    for (u32 ch : chars) {
        SCOPED_TRACE(ch);
        const Decoded d = Decode(data.data() + offsets[ch - ' ']);
        ASSERT_EQ(FT_Load_Char(freeType.Face(), ch, FT_LOAD_RENDER), 0);
        const FT_GlyphSlot slot = freeType.Face()->glyph;
        EXPECT_EQ(d.width, (u32)((slot->advance.x + 32) >> 6));
        // Blank columns before the ink are its left bearing; the ink ends
        // inside the advance.
        u32 first = d.width, last = 0;
        for (u32 y = 0; y < d.height; ++y) {
            for (u32 x = 0; x < d.width; ++x) {
                if (d.pixels[y * d.width + x]) {
                    first = x < first ? x : first;
                    last = x > last ? x : last;
                }
            }
        }
        if (ch == ' ') {
            EXPECT_EQ(first, d.width);
            continue;
        }
        EXPECT_LE(first, (u32)slot->bitmap_left);
        // With a bearing of 2 the first inked column may be 1 or 2; with a bearing of 0 it must be
        // 0.
        EXPECT_GE(first, (u32)slot->bitmap_left - (slot->bitmap_left > 0 ? 1 : 0));
        EXPECT_LT(last, d.width);
        EXPECT_LE(d.top + d.height, cell);
    }
}

TEST(FntRange, InkPastTheAdvanceWidensTheRecordAndStaysWhole) {
    // At a cell this small nothing is cut by the width limit; every glyph's
    // ink is whole and every record at least its advance.
    const u32 cell = 12;
    FreeTypeFace freeType(FontRangeFitPixelSize(DEJAVU, cell));
    std::vector<u8> data;
    std::string error;
    ASSERT_TRUE(FontRangeMake(DEJAVU, cell, 2 * cell, 0xA1, 0x180, &data, &error)) << error;
    u32 offset = 0;
    for (u32 ch = 0xA1; ch < 0x180; ++ch) {
        SCOPED_TRACE(ch);
        const Decoded d = Decode(data.data() + offset);
        offset += d.length;
        ASSERT_EQ(FT_Load_Char(freeType.Face(), ch, FT_LOAD_RENDER), 0);
        const FT_GlyphSlot slot = freeType.Face()->glyph;
        const u32 advance = (u32)((slot->advance.x + 32) >> 6);
        const u32 inkWidth = slot->bitmap.width;
        // An advance of 5 with 7 columns of ink has to give a record 7 wide; with 4 columns it
        // stays 5.
        EXPECT_EQ(d.width, advance > inkWidth ? advance : inkWidth);
    }
    EXPECT_EQ(offset, data.size());
}

TEST(FntRange, TheBuiltInRangeIsWhatTheToolWrites) {
    u32 records = 0;
    // The third argument is not the expected count: 0xFFFF - 33 is passed and 94 records are
    // found.
    ASSERT_TRUE(FntRangeValidate(g_fntDefaultRange, g_fntDefaultRangeBytes, 0xFFFF - 33, &records));
    EXPECT_EQ(records, 94u);  // '!' .. '~'
    u32 offset = 0;
    for (u32 i = 0; i < records; ++i) {
        const Decoded d = Decode(g_fntDefaultRange + offset);
        EXPECT_LE(d.width, DEJAVU_MAX_WIDTH) << i;
        EXPECT_LE(d.top + d.height, DEJAVU_CELL) << i;
        offset += d.length;
    }
    // The command in the source's head comment, run again.
    std::string error;
    FontRangeFace* face = FontRangeOpen(DEJAVU, FontRangeFitPixelSize(DEJAVU, DEJAVU_CELL), &error);
    ASSERT_NE(face, nullptr) << error;
    std::vector<u8> data;
    ASSERT_TRUE(FontRangeBuild(face, 33, 127, DEJAVU_CELL, DEJAVU_MAX_WIDTH, &data));
    FontRangeClose(face);
    // Compared byte for byte, so a change in the encoder, the levels, the installed font or
    // FreeType's rendering shows up here.
    EXPECT_EQ(data, std::vector<u8>(g_fntDefaultRange, g_fntDefaultRange + g_fntDefaultRangeBytes));
    // The same in one call.
    std::vector<u8> made;
    // No pixel size is passed: the one call has to arrive at the size that was fitted separately
    // above.
    ASSERT_TRUE(FontRangeMake(DEJAVU, DEJAVU_CELL, DEJAVU_MAX_WIDTH, 33, 127, &made, &error)) << error;
    EXPECT_EQ(made, data);
}

TEST(FntRange, FilesThatAreNoFontsAreRefused) {
    std::string error;
    EXPECT_EQ(FontRangeOpen("/nonexistent/font.ttf", 21, &error), nullptr);
    EXPECT_NE(error.find("FreeType cannot read"), std::string::npos);
    // This call has no error parameter; 0 is its only sign of failure.
    EXPECT_EQ(FontRangeFitPixelSize("/nonexistent/font.ttf", 21), 0u);
    std::vector<u8> data;
    EXPECT_FALSE(FontRangeMake("/nonexistent/font.ttf", 21, 42, 33, 127, &data, &error));
    // For an unreadable path the one-call form reports that no size fits, not the read error that
    // FontRangeOpen gives.
    EXPECT_NE(error.find("no glyphs fit a cell of 21"), std::string::npos) << error;
}

}  // namespace
