// Glyph range files from a font file through FreeType.
#include "Tools/FontRange/FontRange.h"

#include <ft2build.h>
#include FT_FREETYPE_H

// The coverage each 4-bit code stands for, in rising order. The ends must stay 0 and 255, as the
// encoder treats codes 0 and 15 as empty and full.
const u8 FONT_RANGE_LEVELS[16] = {0, 102, 121, 141, 151, 165, 175, 189, 198, 206, 214, 222, 231, 239, 247, 255};

// Either handle may be null after a failed open; FontRangeClose copes with both.
struct FontRangeFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

namespace {

constexpr u32 NIBBLE_MAX = 15;
constexpr u32 CODE_ZERO = 0;
constexpr u32 CODE_FULL = 15;
constexpr u32 TYPE_MULTI = 1;

// Opens the first face in the file without setting a size. error may be null.
FontRangeFace* OpenAt(const char* path, std::string* error) {
    auto* face = new FontRangeFace;
    FT_Error result = FT_Init_FreeType(&face->library);
    if (!result)
        result = FT_New_Face(face->library, path, 0, &face->face);
    if (result) {
        if (error)
            *error = std::string("FreeType cannot read ") + path + " (error " + std::to_string(result) + ")";
        FontRangeClose(face);
        return nullptr;
    }
    return face;
}

bool SetSize(FontRangeFace* face, u32 pixelSize) {
    return !FT_Set_Pixel_Sizes(face->face, 0, pixelSize);
}

// Writes a number in one, two or four nibbles; 8 added to the first says that more follow, and 15
// as the second marks the long form. 5 gives 5, 100 gives 12 12, and 300 gives 12 15 5 2. n must
// stay below 2048 for its top part to fit a nibble.
void PutNumber(std::vector<u8>* nibbles, u32 n) {
    if (n < 8) {
        nibbles->push_back((u8)n);
    } else if (n < 8 + 8 * 14) {
        nibbles->push_back((u8)(8 + (n & 7)));
        nibbles->push_back((u8)(n >> 3));
    } else {
        nibbles->push_back((u8)(8 + (n & 7)));
        nibbles->push_back((u8)NIBBLE_MAX);
        nibbles->push_back((u8)((n >> 3) & NIBBLE_MAX));
        nibbles->push_back((u8)(n >> 7));
    }
}

// A run of length pixels: length - 1 as nibbles of 15 and a last one below 15.
void PutRun(std::vector<u8>* nibbles, u32 length) {
    // length must be at least 1. A run of 40 gives 15 15 9, and a run of 16 gives 15 0: the
    // closing 0 is needed, as a 15 says that the run goes on.
    u32 rest = length - 1;
    for (; rest >= NIBBLE_MAX; rest -= NIBBLE_MAX)
        nibbles->push_back((u8)NIBBLE_MAX);
    nibbles->push_back((u8)rest);
}

// Counts the pixel at at too. Codes lie row after row, so a run may cross into the next row.
u32 RunOf(const std::vector<u8>& codes, size_t at) {
    size_t end = at + 1;
    while (end < codes.size() && codes[end] == codes[at])
        ++end;
    return (u32)(end - at);
}

}  // namespace

// The caller owns the result and ends it with FontRangeClose. On null, error tells whether the
// file or the size failed.
FontRangeFace* FontRangeOpen(const char* path, u32 pixelSize, std::string* error) {
    FontRangeFace* face = OpenAt(path, error);
    if (face && !SetSize(face, pixelSize)) {
        if (error)
            *error = "FreeType cannot set the pixel size " + std::to_string(pixelSize);
        FontRangeClose(face);
        return nullptr;
    }
    return face;
}

void FontRangeClose(FontRangeFace* face) {
    if (!face)
        return;
    // The face goes before the library it was opened from.
    if (face->face)
        FT_Done_Face(face->face);
    if (face->library)
        FT_Done_FreeType(face->library);
    delete face;
}

u32 FontRangeAscender(const FontRangeFace* face) {
    // FreeType gives 26.6 fixed point, so 832 is 13 pixels. The value belongs to the size set
    // last.
    const FT_Pos ascender = face->face->size->metrics.ascender >> 6;
    return ascender > 0 ? (u32)ascender : 0;
}

u32 FontRangeFitPixelSize(const char* path, u32 cellHeight) {
    FontRangeFace* face = OpenAt(path, nullptr);
    if (!face)
        return 0;
    u32 fit = 0;
    // Going down from twice the cell height, the first size that fits is the largest in that
    // range. Sizes the font cannot take are skipped, and 0 means that none fitted or the file did
    // not open.
    for (u32 size = 2 * cellHeight; size && !fit; --size) {
        if (!SetSize(face, size))
            continue;
        const FT_Size_Metrics& metrics = face->face->size->metrics;
        // The descender is negative below the baseline: 13 and -3 fit a cell of 16, 13 and -4 do
        // not.
        if ((metrics.ascender >> 6) - (metrics.descender >> 6) <= (FT_Pos)cellHeight)
            fit = size;
    }
    FontRangeClose(face);
    return fit;
}

bool FontRangeRender(FontRangeFace* face, u32 ch, u32 cellHeight, u32 maxWidth, FontRangeGlyph* glyph) {
    *glyph = FontRangeGlyph{};
    if (FT_Load_Char(face->face, ch, FT_LOAD_RENDER))
        return false;
    const FT_GlyphSlot slot = face->face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // Characters other than letters step by the record's width, so the
    // record spans the whole advance with the ink at its left bearing.
    const FT_Pos advance = (slot->advance.x + 32) >> 6;
    // The advance was rounded to whole pixels, so 500 in 26.6 gives 8. At least 1 is kept, because
    // the encoder stores the width less 1.
    const FT_Pos capped = advance < (FT_Pos)maxWidth ? advance : (FT_Pos)maxWidth;
    const u32 cellWidth = capped < 1 ? 1 : (u32)capped;
    glyph->width = cellWidth;
    glyph->coverage.assign(cellWidth, 0);
    // A glyph without a bitmap, such as a space, is a success: one empty row as wide as the
    // advance. Tested before the pixel mode, so a blank is not refused for its format.
    if (!bitmap.width || !bitmap.rows)
        return true;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.num_grays != 256)
        return false;
    // Rows from the cell's top: the baseline sits at the ascender.
    i64 top = (i64)FontRangeAscender(face) - slot->bitmap_top;
    // Rows above the cell are cut. With the ascender at 12 and the bitmap's top at 14, two rows
    // are skipped and the record starts at 0.
    const u32 skipped = top < 0 ? (u32)-top : 0;
    top = top < 0 ? 0 : top;
    const u32 rows = bitmap.rows > skipped ? bitmap.rows - skipped : 0;
    const u32 room = (i64)cellHeight > top ? cellHeight - (u32)top : 0;
    const u32 height = rows < room ? rows : room;
    // Ink wider than the advance widens the record; ink that would stick out
    // of it on either side moves in.
    const u32 inkWidth = bitmap.width < maxWidth ? bitmap.width : maxWidth;
    const u32 width = inkWidth > cellWidth ? inkWidth : cellWidth;
    const i64 bearing = slot->bitmap_left;
    // Ink 7 wide in a record of 8 with a bearing of 3 would end at 10, so it moves to 1.
    const u32 left = bearing <= 0 ? 0 : bearing > (i64)(width - inkWidth) ? width - inkWidth : (u32)bearing;
    std::vector<u8> coverage((size_t)width * height);
    bool ink = false;
    for (u32 y = 0; y < height; ++y) {
        const u8* line = bitmap.buffer + (i64)(y + skipped) * bitmap.pitch;
        for (u32 x = 0; x < inkWidth; ++x) {
            coverage[(size_t)y * width + left + x] = line[x];
            ink |= line[x] != 0;
        }
    }
    // Covers ink cut away entirely as well. The blank record set above is kept, so a height of 0
    // never reaches the encoder, which stores the height less 1.
    if (!ink)
        return true;
    glyph->top = (u32)top;
    glyph->width = width;
    glyph->height = height;
    glyph->coverage = std::move(coverage);
    return true;
}

// Picks the nearest level; on a tie the lower code stays. 51 is as far from 0 as from 102 and
// gives code 0, while 52 gives code 1.
u8 FontRangeQuantise(u8 coverage) {
    const auto distance = [coverage](u8 code) {
        const int level = FONT_RANGE_LEVELS[code];
        return coverage > level ? coverage - level : level - coverage;
    };
    u8 best = 0;
    for (u8 code = 1; code < 16; ++code) {
        if (distance(code) < distance(best))
            best = code;
    }
    return best;
}

// Appends one record: top, width less 1, height less 1 and a type nibble, then the spans. The
// coverage must not be empty, as the first code is read for the type.
void FontRangeEncode(const FontRangeGlyph& glyph, std::vector<u8>* out) {
    std::vector<u8> codes(glyph.coverage.size());
    bool twoLevel = true;
    for (size_t i = 0; i < codes.size(); ++i) {
        codes[i] = FontRangeQuantise(glyph.coverage[i]);
        twoLevel &= codes[i] == CODE_ZERO || codes[i] == CODE_FULL;
    }
    std::vector<u8> nibbles;
    PutNumber(&nibbles, glyph.top);
    PutNumber(&nibbles, glyph.width - 1);
    PutNumber(&nibbles, glyph.height - 1);
    // Two-level records name the first span's value by their type; their
    // spans alternate between 0 and 255.
    nibbles.push_back(twoLevel ? codes[0] : (u8)TYPE_MULTI);
    for (size_t i = 0; i < codes.size();) {
        const u8 code = codes[i];
        // Only empty and full pixels are run together; other codes stand alone without a length.
        // In a multi-level record 0 0 0 5 15 15 becomes 0 2 5 15 1.
        const u32 run = code == CODE_ZERO || code == CODE_FULL ? RunOf(codes, i) : 1;
        if (!twoLevel)
            nibbles.push_back(code);
        if (twoLevel || code == CODE_ZERO || code == CODE_FULL)
            PutRun(&nibbles, run);
        i += run;
    }
    const size_t start = out->size();
    // Each record starts on a whole byte, low nibble first: 3 10 5 packs to A3 05. The new bytes
    // must be zero, as the nibbles are ORed in.
    out->resize(start + (nibbles.size() + 1) / 2, 0);
    for (size_t i = 0; i < nibbles.size(); ++i)
        (*out)[start + i / 2] |= (u8)(nibbles[i] << ((i & 1) * 4));
}

// term itself is not included. On failure the records of the characters before stay in out.
bool FontRangeBuild(FontRangeFace* face, u32 first, u32 term, u32 cellHeight, u32 maxWidth, std::vector<u8>* out) {
    for (u32 ch = first; ch < term; ++ch) {
        FontRangeGlyph glyph;
        if (!FontRangeRender(face, ch, cellHeight, maxWidth, &glyph))
            return false;
        FontRangeEncode(glyph, out);
    }
    return true;
}

// error must not be null here, unlike in FontRangeOpen. The font is opened twice, once to find the
// size and once to render.
bool FontRangeMake(const char* path, u32 cellHeight, u32 maxWidth, u32 first, u32 term, std::vector<u8>* out,
                   std::string* error) {
    const u32 pixelSize = FontRangeFitPixelSize(path, cellHeight);
    if (!pixelSize) {
        *error = std::string("no glyphs fit a cell of ") + std::to_string(cellHeight) + " from " + path;
        return false;
    }
    FontRangeFace* face = FontRangeOpen(path, pixelSize, error);
    if (!face)
        return false;
    const bool built = FontRangeBuild(face, first, term, cellHeight, maxWidth, out);
    FontRangeClose(face);
    if (!built)
        *error = std::string("the glyphs of ") + path + " could not be rendered";
    return built;
}
