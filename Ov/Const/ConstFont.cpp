// Font definitions, the glyph ranges the fonts cover, and the text styles.
#include "Base/Os/OsErr.h"
#include "Ov/Const/Const.h"

namespace {

// Synthetic fonts: the data set's font files, one for the Latin, Greek and
// Cyrillic languages and one per East Asian language; every fourth font is
// the smaller cut.
constexpr u32 FONT_FILE_WESTERN = 0x2E001;
constexpr u32 FONT_FILE_KOREAN = 0x2E002;
constexpr u32 FONT_FILE_CHINESE_TRADITIONAL = 0x2E003;
constexpr u32 FONT_FILE_CHINESE_SIMPLIFIED = 0x2E004;
constexpr u32 FONT_FILE_JAPANESE = 0x2E005;
constexpr u32 FONT_FILE_STEP = 8;  // per font

constexpr u32 s_fontFileOfLanguage[CONST_TEXT_LANGUAGES] = {
    FONT_FILE_WESTERN,             FONT_FILE_KOREAN,
    FONT_FILE_WESTERN,             FONT_FILE_WESTERN,
    FONT_FILE_WESTERN,             FONT_FILE_WESTERN,
    FONT_FILE_CHINESE_TRADITIONAL, FONT_FILE_CHINESE_SIMPLIFIED,
    FONT_FILE_JAPANESE,            FONT_FILE_WESTERN,
    FONT_FILE_WESTERN,             0,
    0,                             0,
    0,                             0,
    0,                             FONT_FILE_WESTERN,
};

struct FontTable {
    ConstFont fonts[CONST_FONTS];
    constexpr FontTable() : fonts() {
        for (u32 index = 0; index < CONST_FONTS; ++index) {
            ConstFont& font = fonts[index];
            font.height = index % 4 == 3 ? 13 : 14;
            font.minHeight = 12;
            for (u32 language = 0; language < CONST_TEXT_LANGUAGES; ++language) {
                const u32 file = s_fontFileOfLanguage[language];
                font.fileId[language] = file ? file + index * FONT_FILE_STEP : 0;
            }
        }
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

const ConstGlyphRange* ConstFontGetGlyphRanges() {
    return s_glyphRanges;
}

const ConstTextStyle* ConstTxtStyleGet(u32 index) {
    ASSERT(index < arrsize(s_textStyle));
    return &s_textStyle[index];
}
