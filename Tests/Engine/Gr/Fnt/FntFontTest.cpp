// Fonts: spacing from the cell height, measuring with optical spacing and the
// underline marks, range files that load, fail or are malformed, and purging
// of ranges left unused.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Engine/Gr/Fnt/Private/FntFont.h"
#include "FntTestFont.h"
#include "TestContext.h"

namespace {

// Runs each test in a started TestContext and keeps every font a test makes in one list, so that
// tests need not close handles themselves. The memory range serves as the built-in glyphs, and
// range files go to a folder that is removed at the end.
class FntFont : public ::testing::Test {
protected:
    void SetUp() override {
        prop.Start(PROP_FLAG_INTERACTIVE);
        range = FntTestRange();
    }
    void TearDown() override {
        // The fonts are closed while the context is still running, the reverse of the order in
        // which they were set up.
        for (HGrFont font : fonts)
            HandleClose(font);
        prop.Stop();
        // Does nothing if the test wrote no file and the folder does not exist.
        std::filesystem::remove_all(Folder());
    }
    // Adds the font to the list that TearDown closes. With the memory range in place, a range
    // added later is m_ranges[1]; without it, the added range is m_ranges[0], which the file tests
    // rely on.
    HGrFont MakeFont(u32 cellHeight, bool withRange = true) {
        const u32 metrics[2] = {8, cellHeight};
        HGrFont font = GrFontCreate(false, metrics);
        fonts.push_back(font);
        if (withRange)
            FontOf(font)->AddMemoryRange(33, range.data(), (u32)range.size());
        return font;
    }
    static CIGrFont* FontOf(HGrFont font) { return static_cast<CIGrFont*>(HandleGetObject(font, GR_KEY_FONT)); }
    static std::filesystem::path Folder() {
        // The process id keeps test processes that run at the same time out of each other's files.
        return std::filesystem::temp_directory_path() / ("OvFntFontTest." + std::to_string(getpid()));
    }
    // A file of bytes in the test folder; its path as the font takes it.
    static std::u16string WriteFile(const char* name, const std::vector<u8>& bytes) {
        std::filesystem::create_directories(Folder());
        const std::filesystem::path path = Folder() / name;
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement, before a font can open it.
        std::ofstream(path, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
        return PathOf(path);
    }
    static std::u16string PathOf(const std::filesystem::path& path) {
        // Widens byte by byte, which gives the right path as long as it is ASCII.
        const std::string narrow = path.string();
        return std::u16string(narrow.begin(), narrow.end());
    }

    TestContext prop;
    std::vector<u8> range;
    std::vector<HGrFont> fonts;
};

TEST_F(FntFont, SpacingAndSpaceWidthFollowTheCellHeight) {
    // The space widths are a quarter of the cell height rounded up: 21 / 4 = 5.25 gives 6 and 48 /
    // 4 gives 12. The smallest cell still gets 1 for both values.
    const struct {
        u32 cellHeight, spacing, spaceWidth;
    } cases[] = {{21, 1, 6}, {13, 1, 4}, {25, 2, 7}, {48, 2, 12}, {1, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cellHeight);
        CIGrFont* font = FontOf(MakeFont(c.cellHeight));
        // No glyph is looked up in this test, so the metrics are worked out by a direct call.
        font->UpdateMetrics();
        EXPECT_EQ(c.spacing, font->m_spacing);
        EXPECT_EQ(c.spaceWidth, font->m_spaceWidth);
        // Fonts created without automatic levels get these, which make alpha linear in coverage.
        const u8 levels[4] = {0, 255, 255, 255};
        EXPECT_EQ(0, memcmp(levels, font->m_levels, 4));
    }
}

TEST_F(FntFont, AutomaticLevelsComeFromTheCoverageHistogram) {
    // Coverage 102 x 10, 151 x 30, 206 x 20, 255 x 40: the median of the grey
    // levels and their mode above it is 151 (level 2); 90 % of what lies below
    // is 102 (level 1), 95 % of what lies above is 255 (level 3).
    FntTestRangeWriter writer;
    // Ten columns by ten rows, so each row of the picture adds ten pixels of one coverage to the
    // histogram: one row of 102, three of 151, two of 206 and four of 255. The full coverage is
    // not a grey level, which leaves 60 pixels whose middle falls in the 151s.
    writer.Add(FntTestGlyph::Picture(0, {"----------", "++++++++++", "++++++++++", "++++++++++", "**********",
                                         "**********", "##########", "##########", "##########", "##########"}));
    const std::vector<u8> levels = writer.Bytes();
    const u32 metrics[2] = {10, 21};
    HGrFont font = GrFontCreate(true, metrics);
    fonts.push_back(font);
    CIGrFont* ptr = FontOf(font);
    ptr->AddMemoryRange(33, levels.data(), (u32)levels.size());
    // UpdateMetrics is not called here: once a glyph has been looked up, the levels and the
    // spacing must be in place.
    ASSERT_NE(nullptr, ptr->FindGlyph(33));
    const u8 expected[4] = {0, 102, 151, 255};
    EXPECT_EQ(0, memcmp(expected, ptr->m_levels, 4));
    EXPECT_EQ(51u, ptr->m_profileThreshold);
    EXPECT_EQ(1u, ptr->m_spacing);
    EXPECT_EQ(6u, ptr->m_spaceWidth);
}

TEST_F(FntFont, MeasuringSetsGlyphsWithSpacingAndMarks) {
    // Cell 21: spacing 1, space width 6. 'A' and 'B' have real profiles 5
    // wide; '1' and '_' are boxes.
    const struct {
        std::u16string text;
        u32 flags;
        u32 chars, width;
    } cases[] = {
        {u"A", 0, 1, 6},
        {u"AB", 0, 2, 12},
        {u"A B", 0, 3, 18},  // the space adds 6 after the furthest ink
        {u"AB", GR_FONT_BOLD, 2, 14},
        {u"A1", 0, 2, 9},
        {u"1A", 0, 2, 10},  // a letter after a box keeps the spacing
        {u"_AB", GR_FONT_MARK_UNDERLINE, 3, 12},  // like "AB"
        {u"__A", GR_FONT_MARK_UNDERLINE, 3, 13},  // the second is drawn
        {u"__A", 0, 3, 19},  // two boxes, then the spacing
        {u"A\u0100B", 0, 3, 18},  // no glyph: like a space
        {std::u16string(u"AB\0B", 4), 0, 2, 12},  // stops at a 0
    };
    CIGrFont* font = FontOf(MakeFont(21));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()) + " flags " + std::to_string(c.flags));
        // A value no case expects, so a count that was never written fails the test.
        u32 chars = 99;
        const wchar* text = c.text.data();
        // The largest u32 as the limit means that the width never ends the text.
        EXPECT_EQ(c.width, font->Measure(text, text + c.text.size(), 0xFFFFFFFF, c.flags, &chars));
        EXPECT_EQ(c.chars, chars);
    }
}

TEST_F(FntFont, MeasureTextScalesTheLimitAndTheWidth) {
    // The limit is brought to font pixels, a half is added and the fraction dropped; the measured
    // width is scaled back. At height 42 a cell of 21 is doubled, so 12 becomes 6, 'A' fits, and
    // its width is 6 x 2 = 12. A limit of 5 becomes 5.5, then 5, too little for 'A'. Negative and
    // huge limits must not wrap around in the conversion.
    const struct {
        float maxWidth, height;
        u32 chars;
        float width;
    } cases[] = {
        {100, 21, 2, 12},
        {6, 21, 1, 6},    // limit 6.5 -> 6: 'A' fits exactly
        {5.9f, 21, 1, 6},  // rounds to 6
        {5, 21, 0, 0},    // smaller than the first glyph
        {-3, 21, 0, 0},
        {12, 42, 1, 12},  // twice the size: 'A' is 12 units wide
        {1e30f, 21, 2, 12},
    };
    HGrFont font = MakeFont(21);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.maxWidth) + " at " + std::to_string(c.height));
        u32 chars = 99;
        float width = -1;
        GrFontMeasureText(font, u"AB", 2, c.maxWidth, c.height, 0, &chars, &width);
        EXPECT_EQ(c.chars, chars);
        EXPECT_FLOAT_EQ(c.width, width);
    }
    u32 chars = 0;
    // The width may be left out by passing null.
    GrFontMeasureText(font, u"A B", 3, 100, 21, 0, &chars, nullptr);
    EXPECT_EQ(3u, chars);
}

TEST_F(FntFont, RangeFilesLoadOnceOrFailOnceWithALogLine) {
    std::vector<u8> three;  // records of 0x100..0x102
    {
        FntTestRangeWriter writer;
        for (int i = 0; i < 3; ++i)
            writer.Add(FntTestGlyph::Block(0, 4 + i, 21));
        three = writer.Bytes();
    }
    // One byte short, so the last record claims more than the file has.
    std::vector<u8> truncated(three.begin(), three.end() - 1);
    std::vector<u8> badType = three;
    // Changes the high four bits and keeps the low four, so that nothing but the type is wrong.
    badType[1] = (u8)((badType[1] & 0x0F) | 0x70);  // the first record's type nibble
    const struct {
        const char* name;
        std::u16string path;
        // The first character after the range: 0x103 makes room for three records. Ending at 0x102
        // leaves room for two, so the third record fails the load, while 0x180 merely leaves
        // characters without a glyph.
        u16 termChar;
        u32 state;
    } cases[] = {
        {"three records", WriteFile("three", three), 0x103, FNT_RANGE_LOADED},
        {"fewer records than characters", WriteFile("three2", three), 0x180, FNT_RANGE_LOADED},
        {"missing file", PathOf(Folder() / "missing"), 0x103, FNT_RANGE_FAILED},
        {"more records than characters", WriteFile("toomany", three), 0x102, FNT_RANGE_FAILED},
        {"a record runs past the end", WriteFile("truncated", truncated), 0x103, FNT_RANGE_FAILED},
        {"an unknown record type", WriteFile("badtype", badType), 0x103, FNT_RANGE_FAILED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogLines log;
        HGrFont font = MakeFont(21, false);
        GrFontAddRange(font, 0x100, c.termChar, c.path.c_str());
        const char16_t text[] = {0x100, 0x101, 0x102, 0x100, 0};
        const u32 loadedWidth = FontOf(font)->Measure(text, text + 4, 0xFFFFFFFF, 0, nullptr);
        // Measured a second time so that a failed range gets the chance to be tried again; the
        // single log line below proves that it is not.
        FontOf(font)->Measure(text, text + 4, 0xFFFFFFFF, 0, nullptr);
        const FntRange* r = FontOf(font)->m_ranges[0];
        EXPECT_EQ(c.state, r->state);
        char prefix[64];
        snprintf(prefix, sizeof prefix, "Failed to load font range 0x100 - 0x%x", c.termChar);
        const std::string narrow = prefix;
        EXPECT_EQ(c.state == FNT_RANGE_FAILED ? 1u : 0u, log.Count(std::u16string(narrow.begin(), narrow.end())));
        if (c.state == FNT_RANGE_LOADED) {
            EXPECT_NE(nullptr, FontOf(font)->FindGlyph(0x102));
            // In the first case 0x103 lies outside the range. In the second it lies inside but has
            // no record, and the result is the same.
            EXPECT_EQ(nullptr, FontOf(font)->FindGlyph(0x103));
        } else {
            // Every character measures as a space.
            EXPECT_EQ(4 * 6u, loadedWidth);
            EXPECT_EQ(nullptr, FontOf(font)->FindGlyph(0x100));
        }
    }
}

TEST_F(FntFont, RangesUnusedForMoreThanFiveMinutesArePurgedAndReload) {
    FntTestRangeWriter writer;
    writer.Add(FntTestGlyph::Block(0, 4, 21));
    const std::u16string path = WriteFile("one", writer.Bytes());
    TestManualClock clock;
    // The clock's time reaches the fonts through this call, so it runs before the first use and
    // again after each step.
    GrFontFrameUpdate();
    HGrFont font = MakeFont(21);
    GrFontAddRange(font, 0x100, 0x101, path.c_str());
    CIGrFont* ptr = FontOf(font);
    ASSERT_NE(nullptr, ptr->FindGlyph(0x100));
    // Index 1, because MakeFont put the memory range first. The range object outlives the purge,
    // so this pointer can be used to watch its state.
    const FntRange* file = ptr->m_ranges[1];
    ASSERT_EQ(FNT_RANGE_LOADED, file->state);

    ExeTimeTestStep(FNT_RANGE_PURGE_MS);
    GrFontFrameUpdate();
    GrFontPurgeRanges();
    EXPECT_EQ(FNT_RANGE_LOADED, file->state) << "used exactly 300000 ms ago";
    // Being unused for exactly the limit is not enough; one more millisecond is.
    ExeTimeTestStep(1);
    GrFontFrameUpdate();
    GrFontPurgeRanges();
    EXPECT_EQ(FNT_RANGE_PURGED, file->state);
    EXPECT_EQ(FNT_RANGE_BUILT_IN, ptr->m_ranges[0]->state) << "built-in ranges stay";

    // Looking up a character of a purged range loads the file again, so the file has to stay until
    // the end of the test.
    EXPECT_NE(nullptr, ptr->FindGlyph(0x100));
    EXPECT_EQ(FNT_RANGE_LOADED, file->state);
    // No time has passed since the reload. If it did not renew the time of last use, the range
    // would be purged again here.
    GrFontPurgeRanges();
    EXPECT_EQ(FNT_RANGE_LOADED, file->state) << "the reload counts as a use";
}

TEST_F(FntFont, TheBuiltInFontHasGlyphsFrom33) {
    HGrFont font = GrFontCreateDefault();
    fonts.push_back(font);
    u32 metrics[2];
    GrFontGetMetrics(metrics, font);
    EXPECT_EQ(18u, metrics[0]);
    EXPECT_EQ(21u, metrics[1]);
    CIGrFont* ptr = FontOf(font);
    // The space has no glyph of its own; its width comes from m_spaceWidth.
    EXPECT_EQ(nullptr, ptr->FindGlyph(32));
    EXPECT_NE(nullptr, ptr->FindGlyph(33));
    EXPECT_NE(nullptr, ptr->FindGlyph('A'));
    // The cell is 21 high, so spacing and space width match the first case of the spacing test.
    EXPECT_EQ(1u, ptr->m_spacing);
    EXPECT_EQ(6u, ptr->m_spaceWidth);
    u32 chars = 0;
    float width = 0;
    GrFontMeasureText(font, u"Hello", 5, 1000, 21, 0, &chars, &width);
    EXPECT_EQ(5u, chars);
    // A lower bound is enough to show that the letters were measured, without tying the test to
    // the exact shapes of the built-in glyphs.
    EXPECT_GT(width, 10.0f);
}

}  // namespace
