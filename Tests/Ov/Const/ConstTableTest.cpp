// Lookups of the text, font, agreement, manifest, credits and account tables.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Base/Rtl/RtlFile.h"
#include "Ov/Const/Const.h"

namespace {

bool TextLanguageIsEmpty(u32 language) {
    // Languages 11 to 16 have rows in the table, but their file ids are all 0.
    return language >= 11 && language <= 16;
}

// ConstTextGetFileIds returns the first of CONST_TEXT_FILES entries for a language, so callers
// index the row themselves.
TEST(ConstText, FileRowsPerLanguage) {
    const ConstFileRef* english = ConstTextGetFileIds(0);
    EXPECT_EQ(english[0].fileId, 0x10034ADu);
    EXPECT_EQ(english[1].fileId, 0x102D74Fu);
    EXPECT_EQ(english[2].fileId, 0x102D750u);

    // Shared by all languages, so an id that comes back in another language, or twice in the same
    // one, fails the insert below.
    std::set<u32> seen;
    for (u32 language = 0; language < CONST_TEXT_LANGUAGES; ++language) {
        const ConstFileRef* row = ConstTextGetFileIds(language);
        for (u32 file = 0; file < CONST_TEXT_FILES; ++file) {
            SCOPED_TRACE(testing::Message() << language << " " << file);
            EXPECT_EQ(row[file].reserved, 0u);
            if (TextLanguageIsEmpty(language)) {
                EXPECT_EQ(row[file].fileId, 0u);
                // The zeros of an empty language repeat, so they must not reach the uniqueness
                // check.
                continue;
            }
            // Two languages never share a text file.
            EXPECT_TRUE(seen.insert(row[file].fileId).second);
        }
    }
    EXPECT_NE(ConstTextGetFlagSet(), nullptr);
}

// Rows run set, level, variant; heights grow with the level; the East Asian
// sets share set 0's Latin files and nothing else has files yet.
TEST(ConstFont, RowsBySetLevelAndVariant) {
    // With 8 variants and 5 levels a set takes 40 rows: index 39 is level 4, variant 7, as 4 * 8 +
    // 7 = 39. The set numbers have gaps, since rows 80 to 119 belong to set 6 and 160 to 199 to
    // set 8, so fontSet cannot be worked out as index / 40.
    const struct {
        u32 index, fontSet, level, variant, height;
    } cases[] = {
        {0, 0, 0, 0, 12},   {8, 0, 1, 0, 14},   {16, 0, 2, 0, 16},  {24, 0, 3, 0, 22},  {32, 0, 4, 0, 26},
        {7, 0, 0, 7, 52},   {39, 0, 4, 7, 97},  {40, 1, 0, 0, 12},  {87, 6, 0, 7, 52},  {120, 7, 0, 0, 12},
        {199, 8, 4, 7, 97},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const ConstFont* font = ConstFontGet(c.index);
        EXPECT_EQ(font->fontSet, c.fontSet);
        EXPECT_EQ(font->level, c.level);
        EXPECT_EQ(font->variant, c.variant);
        EXPECT_EQ(font->height, c.height);
        EXPECT_EQ(font->flags, 0u);
        EXPECT_EQ(font->baselineOffset, 0);
        // The row of set 0 with the same level and variant. For index 199 it is 4 * 8 + 7 = 39.
        const ConstFont* latin = ConstFontGet(c.level * CONST_FONT_VARIANTS + c.variant);
        for (u32 range = 0; range < CONST_GLYPH_RANGES; ++range) {
            // Glyph ranges 0 to 4 have a file and later ones hold 0, in the other sets as well as
            // in set 0.
            EXPECT_EQ(font->fileId[range] != 0, range < 5) << range;
            EXPECT_EQ(font->fileId[range], latin->fileId[range]) << range;
        }
    }
    for (u32 index = 0; index < CONST_FONTS; ++index) {
        const ConstFont* font = ConstFontGet(index);
        // The position inside a set follows from level and variant alone: 87 % 40 = 7, which is
        // level 0, variant 7.
        EXPECT_EQ(index % (CONST_FONT_LEVELS * CONST_FONT_VARIANTS), font->level * CONST_FONT_VARIANTS + font->variant);
        // Level 0 has no smaller size to compare with. For the others, CONST_FONT_VARIANTS rows
        // back is the same variant one level down, as with index 8 (height 14) and index 0 (height
        // 12).
        if (font->level) {
            EXPECT_GT(font->height, ConstFontGet(index - CONST_FONT_VARIANTS)->height) << index;
        }
        EXPECT_GE(font->width, font->height);
    }
}

// Each file is the range of one cut at one size: every row's file was written
// for the row's cell and range, and no two cuts share ids.
TEST(ConstFont, FilesMatchTheRowsThatNameThem) {
    u32 count = 0;
    const ConstFontFile* files = ConstFontGetFiles(&count);
    // Maps each file id to its entry in the table, for the second half of the test, which goes
    // from the font rows back to the files.
    std::map<u32, const ConstFontFile*> byId;
    std::set<std::pair<u32, u32>> cuts;
    for (u32 i = 0; i < count; ++i) {
        EXPECT_TRUE(byId.emplace(files[i].fileId, &files[i]).second) << files[i].fileId;
        // The ids rise strictly through the list. The first entry has nothing before it.
        if (i) {
            EXPECT_GT(files[i].fileId, files[i - 1].fileId);
        }
        // Each cut has one file for range 0, so this takes each cut once. A weight and height that
        // come up twice would mean two cuts that cannot be told apart.
        if (files[i].range == 0) {
            EXPECT_TRUE(cuts.emplace(files[i].weight, files[i].height).second);
        }
    }
    // Every cut comes with five files, one for each of the glyph ranges that have files.
    EXPECT_EQ(count, cuts.size() * 5);
    std::set<u32> named;
    for (u32 index = 0; index < CONST_FONTS; ++index) {
        const ConstFont* font = ConstFontGet(index);
        for (u32 range = 0; range < CONST_GLYPH_RANGES; ++range) {
            // 0 means that the row has no file for this range.
            if (!font->fileId[range])
                continue;
            const auto file = byId.find(font->fileId[range]);
            // An unknown id has to end the test, as the entry is read right after.
            ASSERT_NE(file, byId.end()) << index;
            EXPECT_EQ(file->second->range, range);
            EXPECT_EQ(file->second->height, font->height);
            EXPECT_EQ(file->second->width, font->width);
            named.insert(font->fileId[range]);
        }
        // Emphasis is the bold cut of body text.
        if (font->variant == 1) {
            // Variant 1 directly follows variant 0 of the same set and level, so index - 1 is the
            // body text. The two must not name the same file.
            EXPECT_NE(font->fileId[0], ConstFontGet(index - 1)->fileId[0]);
        }
    }
    // Each named id was found in the list, so equal counts mean that no listed file is left
    // without a font row that uses it.
    EXPECT_EQ(named.size(), count);
}

TEST(ConstFont, GlyphRangesCoverTheLanguagesCharactersEndExclusive) {
    const ConstGlyphRange* ranges = ConstFontGetGlyphRanges();
    // A code is covered from first up to, but not including, end. The first range that fits
    // settles it.
    auto covered = [ranges](u32 code) {
        for (u32 i = 0; i < CONST_GLYPH_RANGES; ++i) {
            if (code >= ranges[i].first && code < ranges[i].end)
                return true;
        }
        return false;
    };
    // Many cases sit on the edge of a range: '~' is 126 and covered while 127 is not, and U+D7A3
    // is 55203 and covered while 55204 is not. The space and the code 160 are left out, but the
    // wide space U+3000 is in.
    const struct {
        u32 code;
        bool covered;
    } cases[] = {
        {u'!', true},      {u'~', true},      {u' ', false},     {127, false},      {160, false},
        {u'\u00e9', true}, {255, false},      {u'\u0141', true}, {384, false},      {u'\u0391', true},
        {u'\u042f', true}, {1120, false},     {u'\u2010', true}, {9835, false},     {u'\u3000', true},
        {u'\u3042', true}, {u'\u30a2', true}, {u'\u3105', true}, {u'\u3131', true}, {u'\uac00', true},
        {u'\ud7a3', true}, {55204, false},    {u'\u4e2d', true}, {40870, false},    {u'\uf900', true},
        {u'\uff21', true}, {65511, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(covered(c.code), c.covered) << c.code;
    // A range with first equal to end would cover nothing, so each must hold at least one code.
    for (u32 i = 0; i < CONST_GLYPH_RANGES; ++i)
        EXPECT_LT(ranges[i].first, ranges[i].end) << i;
}

TEST(ConstFont, TextStyles) {
    // A sample of rows with their font, flags and colour. The loop at the end checks the ids of
    // the whole table.
    const struct {
        u32 id, font, flags;
        u8 red, green, blue;
    } cases[] = {
        {0, 0, 0, 240, 240, 240}, {1, 1, 0, 255, 255, 255}, {3, 0, 66, 255, 234, 184}, {6, 2, 64, 255, 241, 215},
        {9, 6, 16, 235, 215, 160}, {11, 5, 64, 240, 240, 240}, {12, 0, 0, 15, 15, 15},  {14, 4, 0, 0, 21, 71},
    };
    for (const auto& c : cases) {
        const ConstTextStyle* style = ConstTxtStyleGet(c.id);
        SCOPED_TRACE(c.id);
        EXPECT_EQ(style->font, c.font);
        EXPECT_EQ(style->flags, c.flags);
        EXPECT_EQ(style->red, c.red);
        EXPECT_EQ(style->green, c.green);
        EXPECT_EQ(style->blue, c.blue);
    }
    // The id stored in a style equals its index.
    for (u32 id = 0; id < CONST_TEXT_STYLES; ++id)
        EXPECT_EQ(ConstTxtStyleGet(id)->id, id);
}

TEST(ConstEula, EveryTerritoryHasVersion25AndTheTextsOfItsLanguages) {
    // The file for each language, by language index. Languages 2, 3 and 5 have their own text; the
    // rest use the same file as language 0.
    const u32 fileIds[CONST_TXT_EMB_LANGUAGES] = {381417, 381417, 381418, 381419, 381417, 381420,
                                                  381417, 381417, 381417, 381417, 381417};
    for (u32 territory = 0; territory < CONST_EULA_TERRITORIES; ++territory) {
        const ConstEula* eula = ConstEulaGet(territory);
        EXPECT_EQ(eula->territory, territory);
        EXPECT_EQ(eula->version, 25u);
        for (u32 language = 0; language < CONST_TXT_EMB_LANGUAGES; ++language) {
            // Room for the id in its path form and the terminating null, which std::u16string
            // needs to find the end.
            wchar name[3];
            FileIdToPath(fileIds[language], name);
            // Both sides become strings so that the characters are compared and not the pointers.
            // The next line goes the other way and decodes the stored path back to the id.
            EXPECT_EQ(std::u16string(eula->file[language]), std::u16string(name)) << territory << " " << language;
            EXPECT_EQ(ExtractArchiveFileId(eula->file[language], nullptr), fileIds[language]);
        }
    }
}

// Each list steps one value a week from minute 222660, wraps round, and
// counts weeks back before the origin.
TEST(ConstCharWeekly, ListsStepByWholeWeeksFromTheOrigin) {
    const u32 a[] = {12, 130, 25, 24, 131, 129, 23, 132, 128};
    const u32 b[] = {28, 9, 14, 92, 6, 30};
    // Twenty weeks take the list of nine round twice and the list of six three times, so the wrap
    // is crossed in both.
    for (u32 week = 0; week < 20; ++week) {
        const u32 start = CONST_WEEK_ORIGIN_MINUTE + week * CONST_WEEK_MINUTES;
        // The first and the last minute of a week must give the same value; one minute later the
        // next week begins.
        for (u32 minute : {start, start + CONST_WEEK_MINUTES - 1}) {
            EXPECT_EQ(ConstCharWeeklyAt(0, minute), a[week % 9]) << minute;
            EXPECT_EQ(ConstCharWeeklyAt(1, minute), b[week % 6]) << minute;
        }
    }
    // One minute before the origin is already week -1, which is the last entry of each list, not
    // the first. A division that rounds towards zero would give week 0 here.
    EXPECT_EQ(ConstCharWeeklyAt(0, CONST_WEEK_ORIGIN_MINUTE - 1), 128u);
    EXPECT_EQ(ConstCharWeeklyAt(1, CONST_WEEK_ORIGIN_MINUTE - 1), 30u);
    // Minute 0 lies 222660 / 10080 = 22.09 weeks before the origin, which counts as 23 weeks back.
    // 23 % 9 = 5 and 9 - 5 = 4, so the value is a[4] = 131. The outer % 9 turns a 9 into 0 when
    // the weeks divide evenly.
    EXPECT_EQ(ConstCharWeeklyAt(0, 0), a[(9 - (CONST_WEEK_ORIGIN_MINUTE + CONST_WEEK_MINUTES - 1) / CONST_WEEK_MINUTES % 9) % 9]);
    // The largest minute is far after the origin, not -1. It falls in week 426065, and 426065 % 6
    // = 5 gives 30.
    EXPECT_EQ(ConstCharWeeklyAt(1, 0xFFFFFFFF), b[(0xFFFFFFFFu - CONST_WEEK_ORIGIN_MINUTE) / CONST_WEEK_MINUTES % 6]);
}

TEST(ConstManifest, ListsAreSortedWithinTheBound) {
    const struct {
        u32 manifest, count, first, last;
    } cases[] = {
        {CONST_MANIFEST_BASE, 4940, 8292, 386902},
        {CONST_MANIFEST_UI, 5642, 8398, 387041},
        {CONST_MANIFEST_UI_EXTRA, 110, 98034, 387405},
    };
    EXPECT_EQ(ConstManifestGetFileIdBound(), 387415u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.manifest);
        u32 count = 0;
        const u32* ids = ConstManifestGet(c.manifest, &count);
        // The count has to be right before ids[0] and ids[count - 1] are read.
        ASSERT_EQ(count, c.count);
        EXPECT_EQ(ids[0], c.first);
        EXPECT_EQ(ids[count - 1], c.last);
        for (u32 i = 1; i < count; ++i)
            ASSERT_LT(ids[i - 1], ids[i]) << i;
        // The list rises strictly, so it has no duplicates, and checking its last id against the
        // bound covers all the others. The bound itself is not a valid id.
        EXPECT_LT(ids[count - 1], ConstManifestGetFileIdBound());
    }
}

TEST(ConstCredits, EnumerationYieldsEachCategorysLinesThenNull) {
    const struct {
        // Categories without lines, 0xFFFFFFFF among them, end at once with null; they are not an
        // error.
        u32 category, lines;
    } cases[] = {{0, 0}, {1, 0}, {2, 41}, {3, 85}, {4, 83}, {5, 0}, {0xFFFFFFFF, 0}};
    u32 total = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category);
        // The cursor carries the position from call to call and must start at 0 for each category.
        u32 cursor = 0;
        u32 lines = 0;
        while (const ConstCredit* line = ConstCreditsEnum(c.category, &cursor)) {
            EXPECT_EQ(line->category, c.category);
            for (u32 textId : line->textId)
                EXPECT_TRUE(textId == CONST_TEXT_ID_NONE || textId < CONST_TEXT_STRINGS);
            // Stops the test if the enumeration never reaches its end, as a category cannot have
            // more lines than the whole table.
            ASSERT_LE(++lines, CONST_CREDITS);
        }
        EXPECT_EQ(lines, c.lines);
        // The end stays the end.
        EXPECT_EQ(ConstCreditsEnum(c.category, &cursor), nullptr);
        total += lines;
    }
    // 41 + 85 + 83 = 209 lines make up the whole table, so no credit belongs to a category that is
    // missing from the cases.
    EXPECT_EQ(total, CONST_CREDITS);
}

// Some features share a name, such as 2 with 44 and 3 with 45. Those without one of their own,
// such as 0 and 6, get the text 100298.
TEST(ConstAccount, FeatureNames) {
    const struct {
        u32 feature, text;
    } cases[] = {
        {1, 2073},   {2, 2074},    {44, 2074},   {3, 2075},    {45, 2075},  {4, 2077},
        {5, 2076},   {36, 78987},  {0, 100298},  {6, 100298},  {43, 100298}, {131, 100298},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConstAccountGetFeatureName(c.feature), c.text) << c.feature;
}

// The image depends on the promotion alone. The variant can replace a text: promotion 1 has the
// second text 73491, but 88083 with variant 81. Variants such as 78, 83 and 97 leave the usual
// texts in place.
TEST(ConstAccount, PromotionsAndTheirVariants) {
    const struct {
        u32 promotion, variant, image, text1, text2;
    } cases[] = {
        {0, 0, 164429, 91, 73491},        {3, 78, 164429, 91, 73491},     {1, 0, 164431, 92, 73491},
        {5, 97, 164431, 92, 73491},       {2, 0, 205456, 51763, 73491},   {6, 0, 205456, 51763, 73491},
        {7, 0, 326477, 57877, 73491},     {8, 0, 257830, 82798, 73491},   {9, 0, 257830, 82798, 73491},
        {4, 79, 164429, 82764, 82766},    {7, 80, 326477, 57877, 73491},  {1, 81, 164431, 92, 88083},
        {2, 82, 205456, 51763, 88082},    {9, 83, 257830, 82798, 73491},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.promotion << " " << c.variant);
        EXPECT_EQ(ConstAccountGetPromotionImage(c.promotion), c.image);
        EXPECT_EQ(ConstAccountGetPromotionText1(c.promotion, c.variant), c.text1);
        EXPECT_EQ(ConstAccountGetPromotionText2(c.promotion, c.variant), c.text2);
    }
}

// The cases probe both ends of the range 78 to 97: 77 and 98 get the same texts as variant 0.
// Inside it text A changes, texts B and C differ for 78 only, and 79 to 82 have an image, where 0
// means none.
TEST(ConstAccount, VariantImageAndTexts) {
    const struct {
        u32 variant, image, a, b, c;
    } cases[] = {
        {0, 0, 81955, 81953, 81954},      {77, 0, 81955, 81953, 81954},     {78, 0, 82404, 82799, 82800},
        {79, 345011, 82405, 81953, 81954}, {80, 344388, 82405, 81953, 81954}, {81, 359267, 82405, 81953, 81954},
        {82, 359265, 82405, 81953, 81954}, {83, 0, 82405, 81953, 81954},     {97, 0, 82405, 81953, 81954},
        {98, 0, 81955, 81953, 81954},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variant);
        EXPECT_EQ(ConstAccountGetVariantImage(c.variant), c.image);
        EXPECT_EQ(ConstAccountGetVariantTextA(c.variant), c.a);
        EXPECT_EQ(ConstAccountGetVariantTextB(c.variant), c.b);
        EXPECT_EQ(ConstAccountGetVariantTextC(c.variant), c.c);
    }
}

// Each call passes the count itself, the first value that is out of range. Table lookups stop on
// the array bound, the manifest on its switch, and the account functions on the limit of their
// enumeration.
TEST(ConstTableDeathTest, ArgumentsPastTheTablesAreFatal) {
    u32 count = 0;
    EXPECT_DEATH(ConstTextGetFileIds(CONST_TEXT_LANGUAGES), "index < arrsize\\(s_fileId\\)");
    EXPECT_DEATH(ConstFontGet(CONST_FONTS), "index < arrsize\\(s_font\\)");
    EXPECT_DEATH(ConstTxtStyleGet(CONST_TEXT_STYLES), "index < arrsize\\(s_textStyle\\)");
    EXPECT_DEATH(ConstEulaGet(CONST_EULA_TERRITORIES), "index < arrsize\\(s_eula\\)");
    EXPECT_DEATH(ConstManifestGet(CONST_MANIFESTS, &count), "No valid case for switch variable 'manifest'");
    EXPECT_DEATH(ConstAccountGetFeatureName(ACCOUNT_FEATURES), "accountFeature < ACCOUNT_FEATURES");
    EXPECT_DEATH(ConstAccountGetPromotionImage(ACCOUNT_PROMOTIONS), "promotion < ACCOUNT_PROMOTIONS");
    // Variant 79 has texts of its own in the cases above, yet the promotion is still checked.
    EXPECT_DEATH(ConstAccountGetPromotionText1(ACCOUNT_PROMOTIONS, 79), "promotion < ACCOUNT_PROMOTIONS");
    EXPECT_DEATH(ConstAccountGetPromotionText2(ACCOUNT_PROMOTIONS, 0), "promotion < ACCOUNT_PROMOTIONS");
}

}  // namespace

// Each OS key's default: an action, itself, or 116 for none; nine actions
// sit on two keys.
TEST(ConstKey, DefaultBindings) {
    const u32* keys = ConstKeyGetDefaultBindings();
    // The key is the index into the array and the code is the value found there.
    const struct {
        u32 key, code;
    } cases[] = {
        {16, 174}, {9, 175},  {42, 141},  {43, 135},  {0, 137},  {49, 164}, {56, 171},  {115, 187},  // actions
        {5, 5},    {48, 48},  {91, 91},   {104, 104}, {116, 116},                                     // themselves
        {44, 116}, {64, 116}, {107, 116}, {114, 116},                                                 // none
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.code, keys[c.key]) << "key " << c.key;
    std::map<u32, u32> keysOf;
    u32 ownMeaning = 0, none = 0;
    for (u32 key = 0; key < CONST_KEY_BINDINGS; ++key) {
        // Codes from 128 up are actions; lower ones are keys that stand for themselves, or 116.
        if (keys[key] >= 128)
            ++keysOf[keys[key]];
        // Key 116 holds its own number, but that number means none, so it is left out here and
        // counted on the next line only.
        ownMeaning += keys[key] == key && key != 116;
        none += keys[key] == 116;
    }
    std::vector<u32> twice;
    // A map is walked in rising order of its keys, so the list comes out sorted and can be
    // compared with a literal. The count must be exactly 2, so an action on three keys would be
    // missing from it.
    for (const auto& [action, count] : keysOf)
        if (count == 2)
            twice.push_back(action);
    EXPECT_EQ((std::vector<u32>{136, 147, 149, 160, 162, 163, 172, 173, 187}), twice);
    EXPECT_EQ(31u, ownMeaning);
    EXPECT_EQ(17u, none);  // 116 itself among them
}
