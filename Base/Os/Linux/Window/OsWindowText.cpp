// Fonts and text of the dialog windows: FreeType renders the DejaVu faces
// anti-aliased into the back buffer. Text is UTF-8 ("ANSI" text here).
#include <cstdlib>
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "OsWindowLocal.h"

namespace {

// Started by the first OsWindowCreateFont and shared by every face. FT_Done_FreeType also destroys
// the faces still open, so fonts must be freed before the library.
FT_Library s_library;

// From 96-dpi units to pixels, cut towards zero: 11 at 120 dpi gives 13, -11 gives -13. Without
// the i64, the unsigned dpi would turn a negative v into a huge value.
i32 ScaleSigned(i32 v, u32 dpi) {
    return (i32)((i64)v * dpi / OS_WINDOW_BASE_DPI);
}

const OsWindowFont& FontOf(OsWindowData* data, u32 index) {
    ASSERTMSG(index < data->fonts.Count(), "index < m_count");
    return data->fonts[index];
}

// The next character of the text (stepping as CharNext does); 0 at the end.
u32 NextChar(const char** text, const char* end) {
    std::size_t limit = (std::size_t)(end - *text);
    u32 code = 0;
    // A failed decode drops the rest of the run: the jump to end finishes the callers' loops,
    // which run while text < end.
    if (!limit || !StrUtf8DecodeChar(text, &limit, &code, true)) {
        *text = end;
        return 0;
    }
    return code;
}

i32 Advance(FT_Face face, u32 code) {
    if (FT_Load_Char(face, code, FT_LOAD_DEFAULT))
        return 0;
    // Advances are in 1/64 pixel; adding 32 rounds to the nearest: 470 gives 7, 490 gives 8.
    // DrawRun must round the same way, or aligned text would miss its measured width.
    return (i32)((face->glyph->advance.x + 32) >> 6);
}

i32 MeasurePixels(const OsWindowFont& font, const char* text, const char* end) {
    if (!font.face)
        return 0;
    i32 width = 0;
    while (text < end) {
        if (const u32 code = NextChar(&text, end))
            width += Advance(font.face, code);
    }
    return width;
}

// Languages whose lines break between any two characters.
bool BreaksAnywhere() {
    switch (OsGetDefaultLanguage()) {
        case OS_LANGUAGE_JAPANESE:
        case OS_LANGUAGE_KOREAN:
        case OS_LANGUAGE_CHINESE_TRADITIONAL:
        case OS_LANGUAGE_CHINESE_SIMPLIFIED:
            return true;
        default:
            return false;
    }
}

// The end of the part of the line that fits width pixels.
const char* FitLine(const OsWindowFont& font, const char* text, const char* lineEnd, i32 width) {
    if (!font.face)
        return lineEnd;
    i32 used = 0;
    const char* cut = text;
    while (cut < lineEnd) {
        const char* after = cut;
        const u32 code = NextChar(&after, lineEnd);
        const i32 advance = code ? Advance(font.face, code) : 0;
        if (used + advance > width)
            break;
        used += advance;
        cut = after;
    }
    if (cut == text && text < lineEnd) {
        // Not even one character fits: it takes the line alone, so that a
        // caller stepping from line to line gets ahead.
        NextChar(&cut, lineEnd);
        return cut;
    }
    if (cut == lineEnd || *cut == ' ' || BreaksAnywhere())
        return cut;
    // A byte scan is enough, since no byte of a multi-byte UTF-8 character equals a space. A word
    // with no space before it is cut where the width ends.
    for (const char* p = cut - 1; p > text; --p) {
        if (*p == ' ')
            return p + 1;
    }
    return cut;
}

// Back buffer pixels, right and bottom exclusive. It must lie inside the buffer, because DrawGlyph
// and FillRow make no other bounds check.
struct Clip {
    i32 left, top, right, bottom;
};

// Mixes by coverage, 0 to 255, and rounds: 200 under colour 0 at alpha 128 becomes 100. The colour
// is in the buffer's order: blue, green, red.
void Blend(u8* pixel, const u8 colour[3], u32 alpha) {
    for (int i = 0; i < 3; ++i)
        pixel[i] = (u8)((pixel[i] * (255 - alpha) + colour[i] * alpha + 127) / 255);
}

void DrawGlyph(OsWindowData* data, const FT_Bitmap& bitmap, i32 x0, i32 y0, const u8 colour[3], const Clip& clip) {
    for (u32 row = 0; row < bitmap.rows; ++row) {
        const i32 y = y0 + (i32)row;
        if (y < clip.top || y >= clip.bottom)
            continue;
        // Rows are pitch bytes apart, which can be more than the width.
        const u8* src = bitmap.buffer + (i64)row * bitmap.pitch;
        for (u32 col = 0; col < bitmap.width; ++col) {
            const i32 x = x0 + (i32)col;
            if (x < clip.left || x >= clip.right || !src[col])
                continue;
            Blend(data->bits.Ptr() + ((u64)y * data->width + (u32)x) * 3, colour, src[col]);
        }
    }
}

void FillRow(OsWindowData* data, i32 x0, i32 x1, i32 y, const u8 colour[3], const Clip& clip) {
    if (y < clip.top || y >= clip.bottom)
        return;
    for (i32 x = x0 < clip.left ? clip.left : x0; x < x1 && x < clip.right; ++x)
        std::memcpy(data->bits.Ptr() + ((u64)y * data->width + (u32)x) * 3, colour, 3);
}

// Needs a loaded face, which OsWindowDrawText checks. x is the pen position and ends where the
// underline ends.
void DrawRun(OsWindowData* data, const OsWindowFont& font, const char* text, const char* end, i32 x, i32 baseline,
             const u8 colour[3], const Clip& clip) {
    const i32 start = x;
    while (text < end) {
        const u32 code = NextChar(&text, end);
        // A character that fails to load leaves the pen in place, just as Advance counts it as 0.
        if (!code || FT_Load_Char(font.face, code, FT_LOAD_RENDER))
            continue;
        const FT_GlyphSlot glyph = font.face->glyph;
        // bitmap_top counts upwards from the baseline while buffer rows run downwards, hence the
        // subtraction.
        DrawGlyph(data, glyph->bitmap, x + glyph->bitmap_left, baseline - glyph->bitmap_top, colour, clip);
        x += (i32)((glyph->advance.x + 32) >> 6);
    }
    if (font.underline) {
        const FT_Face face = font.face;
        // Font units scaled to 1/64 pixel. The position is negative below the baseline, so the
        // sign is turned: -80 gives one row down.
        const i32 position = (i32)(-FT_MulFix(face->underline_position, face->size->metrics.y_scale) + 32) >> 6;
        i32 thickness = (i32)(FT_MulFix(face->underline_thickness, face->size->metrics.y_scale) + 32) >> 6;
        if (thickness < 1)
            thickness = 1;
        for (i32 row = 0; row < thickness; ++row)
            FillRow(data, start, x, baseline + position + row, colour, clip);
    }
}

}  // namespace

// Fills in the face and metrics from the height and style already in font. On failure the face
// stays null and the metrics 0. An earlier face is overwritten, not released, so call
// OsWindowFreeFont before loading again.
void OsWindowCreateFont(const OsWindowData* data, OsWindowFont* font) {
    font->face = nullptr;
    font->ascent = font->descent = 0;
    if (!s_library && FT_Init_FreeType(&s_library)) {
        s_library = nullptr;
        LogMsgA(LOG_ERROR, "Dialog: FreeType did not start");
        return;
    }
    // Fixed wins over bold.
    const char* path = font->fixed ? OS_WINDOW_FONT_FIXED : font->bold ? OS_WINDOW_FONT_BOLD : OS_WINDOW_FONT_REGULAR;
    FT_Face face;
    if (FT_New_Face(s_library, path, 0, &face)) {
        LogMsgA(LOG_ERROR, "Dialog: font %s not read", path);
        return;
    }
    i32 pixels = ScaleSigned(std::abs(font->height), data->dpi ? data->dpi : OS_WINDOW_BASE_DPI);
    if (pixels < 1)
        pixels = 1;
    FT_Error error;
    if (font->height < 0) {
        // A negative height sets the em square instead: -12 at 144 dpi asks for 18 pixels.
        error = FT_Set_Pixel_Sizes(face, 0, (FT_UInt)pixels);
    } else {
        // A positive height is the whole cell, ascent and descent together.
        FT_Size_RequestRec request = {FT_SIZE_REQUEST_TYPE_REAL_DIM, 0, (FT_Long)pixels << 6, 0, 0};
        error = FT_Request_Size(face, &request);
    }
    if (error) {
        LogMsgA(LOG_ERROR, "Dialog: font %s has no size %d", path, pixels);
        FT_Done_Face(face);
        return;
    }
    font->face = face;
    // Both are rounded up to whole pixels; the descender is negative in FreeType and is stored as
    // a positive depth.
    font->ascent = (i32)((face->size->metrics.ascender + 63) >> 6);
    font->descent = (i32)((-face->size->metrics.descender + 63) >> 6);
}

void OsWindowFreeFont(OsWindowFont* font) {
    if (font->face)
        FT_Done_Face(font->face);
    font->face = nullptr;
}

void OsWindowFreeFontLibrary() {
    if (s_library)
        FT_Done_FreeType(s_library);
    s_library = nullptr;
}

namespace {

// A font that fails to load still takes its index, so later indices do not shift; its text is
// simply not drawn.
u32 AddFont(OsWindow* owner, const OsWindowFont& font) {
    OsWindowData* data = OsWindowDataOf(owner);
    OsWindowFont* added = data->fonts.New();
    *added = font;
    OsWindowCreateFont(data, added);
    return data->fonts.Count() - 1;
}

}  // namespace

u32 OsWindowAddFont(OsWindow* owner, i32 height, bool bold, bool underline) {
    // The values follow the field order of OsWindowFont, so a change to that order must be made
    // here and in OsWindowAddFixedFont too.
    return AddFont(owner, {nullptr, height, bold, underline, false, 0, 0});
}

u32 OsWindowAddFixedFont(OsWindow* owner, i32 height) {
    return AddFont(owner, {nullptr, height, false, false, true, 0, 0});
}

u32 OsWindowGetFontHeight(OsWindow* owner, u32 index) {
    return (u32)std::abs(FontOf(OsWindowDataOf(owner), index).height);
}

u32 OsWindowGetLineGap(OsWindow* owner, u32 index) {
    const u32 height = OsWindowGetFontHeight(owner, index);
    // Narrow text is UTF-8, which serves every code page that has a gap.
    if (OsGetDefaultLanguage() == OS_LANGUAGE_DEFAULT)
        return 0;
    // In 96-dpi units: heights to 11 give 1, 12 to 17 give 2, larger ones 3.
    return height <= 11 ? 1 : height <= 17 ? 2 : 3;
}

u32 OsWindowGetTextWidth(OsWindow* owner, u32 index, const char* text) {
    OsWindowData* data = OsWindowDataOf(owner);
    // Outside painting the width is 0, so callers can measure only while the window paints.
    if (!data->painting || index >= data->fonts.Count() || !text || !data->dpi)
        return 0;
    const i32 pixels = MeasurePixels(data->fonts[index], text, text + std::strlen(text));
    return (u32)((i64)pixels * OS_WINDOW_BASE_DPI / data->dpi);
}

// Draws one line and sets next to the start of the following one; callers step until next reaches
// the terminator.
void OsWindowDrawText(OsWindow* owner, u32 font, const u8 colour[3], const OsRect& rect, u32 flags, const char* text,
                      const char** next) {
    ASSERT(text);
    OsWindowData* data = OsWindowDataOf(owner);
    const char* lineEnd = std::strchr(text, '\n');
    if (!lineEnd)
        lineEnd = text + std::strlen(text);
    // When nothing can be drawn, next still passes the whole line.
    const char* cut = lineEnd;
    if (data->painting && font < data->fonts.Count() && data->fonts[font].face) {
        const OsWindowFont& f = data->fonts[font];
        const i32 left = ScaleSigned(rect.left, data->dpi);
        const i32 top = ScaleSigned(rect.top, data->dpi);
        const i32 right = ScaleSigned(rect.right, data->dpi);
        const i32 bottom = ScaleSigned(rect.bottom, data->dpi);
        if (flags & OS_TEXT_FIT)
            cut = FitLine(f, text, lineEnd, right - left);
        const i32 width = MeasurePixels(f, text, cut);
        const i32 x = (flags & OS_TEXT_RIGHT) ? right - width : (flags & OS_TEXT_CENTER) ? (left + right) / 2 - width / 2 : left;
        const i32 fontPixels = ScaleSigned(std::abs(f.height), data->dpi);
        i32 baseline = top + f.ascent;
        // Bottom wins over centring, and text too tall to centre stays at the top. With top 10,
        // bottom 40, 16 font pixels and ascent 13, the centred baseline is 30.
        if (flags & OS_TEXT_BOTTOM)
            baseline = bottom - f.descent;
        else if ((flags & OS_TEXT_VCENTER) && fontPixels < bottom - top)
            baseline = top + (bottom - top - fontPixels) / 2 + f.ascent;
        Clip clip = {0, 0, (i32)data->width, (i32)data->height};
        // Fitted text is clipped to the back buffer only, so it may run past the rectangle's
        // edges.
        if (!(flags & OS_TEXT_FIT)) {
            clip.left = left > 0 ? left : 0;
            clip.top = top > 0 ? top : 0;
            clip.right = right < clip.right ? right : clip.right;
            clip.bottom = bottom < clip.bottom ? bottom : clip.bottom;
        }
        DrawRun(data, f, text, cut, x, baseline, colour, clip);
    }
    if (next) {
        // Spaces at the break are skipped, then at most one line feed, so in "a\n\nb" the blank
        // line remains as an empty line of its own.
        while (*cut == ' ')
            ++cut;
        if (*cut == '\n')
            ++cut;
        *next = cut;
    }
}

void OsWindowFillRect(OsWindow* owner, const u8 colour[3], const OsRect& rect) {
    OsWindowData* data = OsWindowDataOf(owner);
    if (!data->painting)
        return;
    const Clip clip = {0, 0, (i32)data->width, (i32)data->height};
    const i32 left = ScaleSigned(rect.left, data->dpi);
    const i32 right = ScaleSigned(rect.right, data->dpi);
    // Edges are scaled, not sizes, so touching rectangles stay touching: at 120 dpi, 0 to 5 and 5
    // to 10 fill rows 0 to 5 and 6 to 11.
    for (i32 y = ScaleSigned(rect.top, data->dpi); y < ScaleSigned(rect.bottom, data->dpi); ++y)
        FillRow(data, left, right, y, colour, clip);
}
