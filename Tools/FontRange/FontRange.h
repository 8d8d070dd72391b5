// Glyph range files from a font file: FreeType renders each character at a
// pixel size, the glyph is placed in the font's cell, its coverage is brought
// to the 16 levels of the glyph records and written as one record per
// character, back to back.
#pragma once

#include <string>
#include <vector>

#include "Base/Rtl/RtlTypes.h"

struct FontRangeFace;

// A rendered glyph placed in the cell: top = rows from the cell's top to its
// first row; coverage is FreeType's placed at its bearing, width x height,
// rows packed.
struct FontRangeGlyph {
    u32 top = 0;
    u32 width = 1;
    u32 height = 1;
    std::vector<u8> coverage = {0};
};

// Null when the file is not a font FreeType reads; the text says why.
FontRangeFace* FontRangeOpen(const char* path, u32 pixelSize, std::string* error);
void FontRangeClose(FontRangeFace* face);
// The largest pixel size at which the face's ascender and descender fit in
// cellHeight rows; 0 when none does.
u32 FontRangeFitPixelSize(const char* path, u32 cellHeight);
// The face's ascender in pixels at its size: the baseline's row in the cell.
u32 FontRangeAscender(const FontRangeFace* face);

// Renders ch and places it: the record is FreeType's rounded advance wide
// (wider where the ink is, at most maxWidth) with the ink at its left
// bearing, moved in where it would stick out; rows above the cell or past
// cellHeight and ink columns past maxWidth are cut. A glyph without ink is
// one row of 0 as wide as its advance.
bool FontRangeRender(FontRangeFace* face, u32 ch, u32 cellHeight, u32 maxWidth, FontRangeGlyph* glyph);

// The record code (0..15) of the coverage level nearest to coverage; the
// lower code where two are equally near.
u8 FontRangeQuantise(u8 coverage);
// The level of each record code.
extern const u8 FONT_RANGE_LEVELS[16];

// Appends the glyph's record; coverage is quantised first. Width and height
// at most 256, top at most 2047.
void FontRangeEncode(const FontRangeGlyph& glyph, std::vector<u8>* out);

// The records of [first, term).
bool FontRangeBuild(FontRangeFace* face, u32 first, u32 term, u32 cellHeight, u32 maxWidth, std::vector<u8>* out);

// The records of [first, term) of the font file at path, at the largest pixel
// size that fits cellHeight; false with the reason in error when the face
// cannot be read, no size fits or a character cannot be rendered.
bool FontRangeMake(const char* path, u32 cellHeight, u32 maxWidth, u32 first, u32 term, std::vector<u8>* out,
                   std::string* error);
