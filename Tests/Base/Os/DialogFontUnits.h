// The base units of a dialog whose font is DejaVu Sans, as Windows takes them
// from a dialog's font: the average width of the letters ("A".."Z" and
// "a".."z" halved per 26 and rounded) and the height of the font.
#pragma once

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

// height: the character height in pixels.
inline void DialogFontUnits(long height, long* baseX, long* baseY) {
    *baseX = *baseY = 0;
    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Face(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &face), 0);
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, (FT_UInt)height), 0);
    long letters = 0;
    for (const char* p = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"; *p; ++p) {
        ASSERT_EQ(FT_Load_Char(face, (FT_ULong)*p, FT_LOAD_DEFAULT), 0);
        letters += (face->glyph->advance.x + 32) >> 6;
    }
    const long ascent = (face->size->metrics.ascender + 63) >> 6;
    const long descent = (-face->size->metrics.descender + 63) >> 6;
    *baseX = (letters / 26 + 1) / 2;
    *baseY = ascent + descent;
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
