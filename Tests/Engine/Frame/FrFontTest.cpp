// The font table: what each lookup opens through the font module, the
// fallbacks for sets, levels and variants, the cache, and the UI scale the
// size level implies.
#include <cmath>

#include "FrTextFixture.h"

namespace frtest {
namespace {

using Lines = std::vector<std::string>;

TEST_F(FrTextTest, AFontOpensOnceWithItsNamedRangesAndServesDuplicates) {
    const u32 extents[2] = {9, 18};
    const wchar* names[] = {u"Latin.fnt", nullptr, u"Kana.fnt", u"Forms.fnt"};
    const FrameFontRange ranges[] = {{0x20, 0x7E}, {0xA0, 0xFF}, {0x3040, 0x30FF}, {0xFF00, 0xFFFF}};
    FrameDefineFont(0, 0, 0, 0x4, extents, 4, names, ranges, 3);

    HGrFont first = nullptr;
    float height = 0;
    u32 flags = 0;
    float baseline = 0;
    FrameGetFont(0, &first, &height, &flags, &baseline);
    // A null name adds no range; the last range's end cannot pass 0xFFFF.
    EXPECT_EQ(TakeFonts(), (Lines{"FontCreate #1 9x18", "AddRange #1 0020-007f Latin.fnt",
                                  "AddRange #1 3040-3100 Kana.fnt", "AddRange #1 ff00-ffff Forms.fnt"}));
    EXPECT_EQ(height, 18.0f);
    EXPECT_EQ(flags, 0x4u);
    EXPECT_EQ(baseline, 3.0f);

    HGrFont second = nullptr;
    FrameGetFont(0, &second, nullptr, nullptr, nullptr);
    EXPECT_TRUE(TakeFonts().empty());
    EXPECT_EQ(FakeGrFontOf(second)->serial, FakeGrFontOf(first)->serial);
    HandleClose(first);
    HandleClose(second);
}

TEST_F(FrTextTest, WithoutFilesOrWithoutATableTheBuiltInFontServes) {
    // No table at all: the built-in font at 14 pixels.
    EXPECT_EQ(FontHeight(3), 14.0f);
    EXPECT_EQ(TakeFonts(), (Lines{"FontCreateDefault #1"}));
    FrameFlushFonts();

    // A variant without files: the built-in font at the variant's height.
    FontDefine(0, 0, 0, 20, 0);
    EXPECT_EQ(FontHeight(0), 20.0f);
    EXPECT_EQ(TakeFonts(), (Lines{"FontCreateDefault #2"}));
}

TEST_F(FrTextTest, FontLookupsFallBackToDefinedSetsLevelsAndVariants) {
    DefineLevels(0);
    DefineLevels(1, 100);
    for (u32 variant = 1; variant < 8; ++variant)
        FontDefine(0, 0, variant, 30 + 2 * variant);
    struct Case {
        i32 fontSet, levelOffset;
        u32 variant;
        float height;
    } cases[] = {
        {1, 0, 0, 112},  // a set of its own
        {3, 0, 0, 12},   // a Latin language without its own set: set 0
        {-2, 0, 0, 12},
        {0, 2, 0, 16},
        {0, 6, 0, 33},   // two levels past the last: 26 x 1.3
        {0, -1, 0, 12},  // below level 0: level 0
        {0, 0, 9, 44},   // past the last variant: variant 7
        {0, 2, 5, 16},   // a level without that variant: the nearest lower one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "set " << c.fontSet << " level " << c.levelOffset << " variant "
                                        << c.variant);
        FrameSetFontSet(c.fontSet);
        FrameSetFontLevelOffset(c.levelOffset);
        EXPECT_EQ(FontHeight(c.variant), c.height);
    }
}

TEST_F(FrTextTest, ALaterVariantServedByTheSameFontHitsTheCacheUnscaledAgain) {
    DefineLevels(0);
    for (u32 variant = 1; variant < 8; ++variant)
        FontDefine(0, 4, variant, 30);
    FrameSetFontLevelOffset(6);  // 1.3 x level 4
    EXPECT_EQ(FontHeight(9), 39.0f);
    EXPECT_EQ(TakeFonts(), (Lines{"FontCreate #1 15x30", "AddRange #1 0020-007f Latin.fnt"}));
    EXPECT_EQ(FontHeight(9), 39.0f);
    // Variant 8 is served by variant 7's open font, which is scaled once.
    EXPECT_EQ(FontHeight(8), 39.0f);
    EXPECT_EQ(FontHeight(7), 39.0f);
    EXPECT_TRUE(TakeFonts().empty());
}

TEST_F(FrTextTest, AHeldFontSurvivesASetChange) {
    DefineLevels(0);
    DefineLevels(1, 100);
    HGrFont held = nullptr;
    FrameGetFont(0, &held, nullptr, nullptr, nullptr);
    FrameSetFontSet(1);
    EXPECT_EQ(FakeGrFontOf(held)->metrics[1], 12u);
    EXPECT_EQ(FontHeight(0), 112.0f);
    EXPECT_EQ(TakeFonts(), (Lines{"FontCreate #1 6x12", "AddRange #1 0020-007f Latin.fnt", "FontCreate #2 56x112",
                                  "AddRange #2 0020-007f Latin.fnt"}));
    HandleClose(held);
}

TEST_F(FrTextTest, DefiningAVariantTwiceIsFatal) {
    FontDefine(0, 0, 0);
    EXPECT_DEATH(FontDefine(0, 0, 0), "data->fileCount == 0");
    const u32 flat[2] = {4, 0};
    EXPECT_DEATH(FrameDefineFont(0, 0, 1, 0, flat, 0, nullptr, nullptr, 0), "extents.y");
}

TEST_F(FrTextTest, TheAutomaticLevelIsTheClosestRatioUpToTheFirstLargerOne) {
    DefineLevels(0);
    struct Case {
        float uiScale;
        float fontScale;
    } cases[] = {
        {1.0f, 1.0f},
        {1.1f, 14.0f / 12},
        {1.25f, 14.0f / 12},  // 14/12 and 16/12 are as close: the lower level stays
        {1.5f, 16.0f / 12},
        {2.0f, 22.0f / 12},  // 22/12 and 26/12 tie
        {3.0f, 26.0f / 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uiScale);
        FrameSetFontAutoScale(c.uiScale);
        EXPECT_FLOAT_EQ(FrameGetFontScale(), c.fontScale);
    }
}

TEST_F(FrTextTest, TheFontScaleFollowsThePlayersLevel) {
    struct Case {
        i32 offset;
        float scale;
    } cases[] = {
        {-1, 0.9f},
        {-3, 0.7f},
        {0, 1},
        {2, 16.0f / 12},
        {6, std::trunc(26 * 1.3f) / 12},
    };
    DefineLevels(0);
    DefineLevels(1, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        FrameSetFontLevelOffset(c.offset);
        EXPECT_FLOAT_EQ(FrameGetFontScale(), c.scale);
    }
    // Another set compares with set 0's level 0.
    FrameSetFontSet(1);
    FrameSetFontLevelOffset(0);
    EXPECT_FLOAT_EQ(FrameGetFontScale(), 112.0f / 12);
    // Without a table nothing scales.
    FrameFontsClear();
    EXPECT_EQ(FrameGetFontScale(), 1.0f);
    FrameSetFontAutoScale(2);
    EXPECT_EQ(FrameGetFontScale(), 1.0f);
}

TEST_F(FrTextTest, ALevelZeroWithoutAHeightLeavesTheAutomaticLevelAtZero) {
    // Only level 2 defined: levels 0 and 1 have no variant 0 to compare with.
    FontDefine(0, 2, 0, 16);
    FrameSetFontAutoScale(2);
    EXPECT_EQ(FrameGetFontScale(), 1.0f);
    EXPECT_DEATH(FontHeight(0), "height != 0");
}

}  // namespace
}  // namespace frtest
