// Font definitions, the glyph ranges the fonts cover, and the text styles.
#include "Base/Os/OsErr.h"
#include "Ov/Const/Const.h"

namespace {

// The variants' cuts and cell heights per size level: body text, its
// emphasis, three header sizes, large body text and two banner sizes.
struct VariantCut {
    u32 weight;
    u32 height[CONST_FONT_LEVELS];
};
constexpr VariantCut s_variantCut[CONST_FONT_VARIANTS] = {
    {CONST_FONT_REGULAR, {12, 14, 16, 22, 26}}, {CONST_FONT_BOLD, {12, 14, 16, 22, 26}},
    {CONST_FONT_BOLD, {14, 16, 19, 25, 30}},    {CONST_FONT_BOLD, {16, 19, 22, 29, 34}},
    {CONST_FONT_BOLD, {20, 23, 27, 35, 42}},    {CONST_FONT_REGULAR, {15, 17, 20, 27, 32}},
    {CONST_FONT_BOLD, {30, 34, 39, 50, 58}},    {CONST_FONT_BOLD, {52, 60, 68, 84, 97}},
};
// The sets that have fonts of their own: Latin languages share set 0; the
// East Asian sets use its files for the Latin ranges and have no files yet for
// their own scripts.
constexpr u32 s_fontSets[] = {0, 1, 6, 7, 8};
static_assert(arrsize(s_fontSets) * CONST_FONT_LEVELS * CONST_FONT_VARIANTS == CONST_FONTS);
// Basic Latin, Latin-1, Latin Extended-A, Greek and Cyrillic, punctuation and
// symbols: the first ranges have files.
constexpr u32 FILE_RANGES = 5;
constexpr u32 FONT_FILE_FIRST = 359000;
constexpr u32 MAX_CUTS = CONST_FONT_VARIANTS * CONST_FONT_LEVELS;

// Glyphs are cut at twice the cell height: wide symbols stay whole.
constexpr u32 CellWidth(u32 height) {
    return 2 * height;
}

struct FontTable {
    ConstFont fonts[CONST_FONTS];
    ConstFontFile files[MAX_CUTS * FILE_RANGES];
    u32 fileCount = 0;

    constexpr FontTable() : fonts(), files() {
        // One file per range for each cut and height that a variant uses, in
        // order of weight and height.
        for (ConstFontFile& file : files)
            file = {};
        u32 cuts = 0;
        for (u32 weight = CONST_FONT_REGULAR; weight <= CONST_FONT_BOLD; ++weight) {
            for (u32 height = 1; height <= 256; ++height) {
                if (!Uses(weight, height))
                    continue;
                for (u32 range = 0; range < FILE_RANGES; ++range)
                    files[fileCount++] = {FONT_FILE_FIRST + cuts * FILE_RANGES + range, weight, CellWidth(height),
                                          height, range};
                ++cuts;
            }
        }
        u32 index = 0;
        for (u32 fontSet : s_fontSets) {
            for (u32 level = 0; level < CONST_FONT_LEVELS; ++level) {
                for (u32 variant = 0; variant < CONST_FONT_VARIANTS; ++variant, ++index) {
                    const VariantCut& cut = s_variantCut[variant];
                    ConstFont& font = fonts[index];
                    font.fontSet = fontSet;
                    font.level = level;
                    font.variant = variant;
                    font.flags = 0;
                    font.baselineOffset = 0;
                    font.width = CellWidth(cut.height[level]);
                    font.height = cut.height[level];
                    for (u32& fileId : font.fileId)
                        fileId = 0;
                    for (u32 i = 0; i < fileCount; ++i) {
                        if (files[i].weight == cut.weight && files[i].height == font.height)
                            font.fileId[files[i].range] = files[i].fileId;
                    }
                }
            }
        }
    }

    static constexpr bool Uses(u32 weight, u32 height) {
        for (const VariantCut& cut : s_variantCut) {
            for (u32 h : cut.height)
                if (cut.weight == weight && h == height)
                    return true;
        }
        return false;
    }
};

constexpr FontTable s_fonts;
constexpr const auto& s_font = s_fonts.fonts;

constexpr ConstGlyphRange s_glyphRanges[] = {
    {33, 127},      {161, 255},     {256, 384},     {913, 1120},    {8208, 9835},
    {12288, 12320}, {12353, 12544}, {12549, 12586}, {12593, 12687}, {44032, 55204},
    {19968, 40870}, {63744, 64107}, {65281, 65511},
};
static_assert(arrsize(s_glyphRanges) == CONST_GLYPH_RANGES);

constexpr ConstTextStyle s_textStyle[] = {
    {0, 0, 0, 240, 240, 240, nullptr},  {1, 1, 0, 255, 255, 255, nullptr},
    {2, 0, 0, 180, 180, 180, nullptr},  {3, 0, 66, 255, 234, 184, nullptr},
    {4, 0, 66, 160, 160, 160, nullptr}, {5, 0, 66, 255, 245, 223, nullptr},
    {6, 2, 64, 255, 241, 215, nullptr}, {7, 3, 64, 255, 245, 223, nullptr},
    {8, 4, 64, 255, 234, 184, nullptr}, {9, 6, 16, 235, 215, 160, nullptr},
    {10, 7, 16, 255, 235, 180, nullptr}, {11, 5, 64, 240, 240, 240, nullptr},
    {12, 0, 0, 15, 15, 15, nullptr},    {13, 3, 0, 0, 10, 32, nullptr},
    {14, 4, 0, 0, 21, 71, nullptr},
};
static_assert(arrsize(s_textStyle) == CONST_TEXT_STYLES);

}  // namespace

const ConstFont* ConstFontGet(u32 index) {
    ASSERT(index < arrsize(s_font));
    return &s_font[index];
}

const ConstFontFile* ConstFontGetFiles(u32* count) {
    *count = s_fonts.fileCount;
    return s_fonts.files;
}

const ConstGlyphRange* ConstFontGetGlyphRanges() {
    return s_glyphRanges;
}

const ConstTextStyle* ConstTxtStyleGet(u32 index) {
    ASSERT(index < arrsize(s_textStyle));
    return &s_textStyle[index];
}
