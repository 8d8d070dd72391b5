// Line breaking: fitting one line of text into a width, with breaks only
// before spaces between Latin words and, around Chinese, Japanese and Korean
// characters, anywhere but before a closing mark or after an opening one.
#include <algorithm>

#include "Engine/Gr/Gr.h"
#include "FrTextLocal.h"

namespace {

// Characters that may not begin a line: closing punctuation and brackets,
// dashes, ellipses, primes, small kana, the prolonged sound mark, and their
// full-width and half-width forms. Sorted.
constexpr wchar NO_BREAK_BEFORE[] = {
    0x0021, 0x0022, 0x0025, 0x0027, 0x0029, 0x002C, 0x002E, 0x003A, 0x003B, 0x003F, 0x005D, 0x007D,
    0x00B0, 0x00B7, 0x2013, 0x2014, 0x2019, 0x201D, 0x2022, 0x2025, 0x2026, 0x2027, 0x2032, 0x2033,
    0x3001, 0x3002, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015, 0x301E, 0x3041, 0x3043, 0x3045,
    0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
    0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30FB, 0x30FC, 0xFF01, 0xFF05, 0xFF09, 0xFF0C, 0xFF0E,
    0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF5D, 0xFF61, 0xFF64, 0xFF70, 0xFF9E, 0xFF9F, 0xFFE0,
};
static_assert(arrsize(NO_BREAK_BEFORE) == 71);

// Characters that may not end a line: opening brackets and quotes, currency
// signs. Sorted.
constexpr wchar NO_BREAK_AFTER[] = {
    0x0028, 0x005B, 0x005C, 0x007B, 0x00A5, 0x2018, 0x2019, 0x201C, 0x2035, 0x3008, 0x300A, 0x300C,
    0x300E, 0x3010, 0x3014, 0x301D, 0xFF04, 0xFF08, 0xFF3B, 0xFF5B, 0xFFE1, 0xFFE5, 0xFFE6,
};
static_assert(arrsize(NO_BREAK_AFTER) == 23);

template <std::size_t N>
bool InTable(const wchar (&table)[N], wchar ch) {
    return std::binary_search(table, table + N, ch);
}

// Spaces and control characters end words and are trimmed at line ends.
bool IsBlank(wchar ch) {
    return ch <= 0x20;
}

u32 Measure(const FrTextFont& font, const wchar* text, u32 chars, float width, float* fitWidth) {
    u32 fit = 0;
    GrFontMeasureText(font.font, text, chars, width, font.height, font.effectFlags, &fit, fitWidth);
    return fit;
}

}  // namespace

bool FrameIsCjkChar(wchar ch) {
    return (ch >= 0x3000 && ch <= 0x9FAF) || (ch >= 0xAC00 && ch <= 0xD7A3) || (ch >= 0xF900 && ch <= 0xFAFF) ||
           (ch >= 0xFF00 && ch <= 0xFFDC);
}

bool FrameCanBreakLine(const wchar* lineStart, const wchar* at) {
    const wchar ch = *at;
    if (at == lineStart)
        return IsBlank(ch);
    const wchar prev = at[-1];
    if (!IsBlank(ch) && !FrameIsCjkChar(ch) && !FrameIsCjkChar(prev))
        return false;
    return !InTable(NO_BREAK_BEFORE, ch) && !InTable(NO_BREAK_AFTER, prev);
}

void FrameFitTextLine(const FrTextFont& font, u32 layoutFlags, const wchar** cursor, u32* remaining, float width,
                      float startOffset, FrTextLine* line) {
    const wchar* start = *cursor;
    const u32 count = *remaining;
    const float room = width - startOffset;
    float fitWidth = 0;
    const u32 fit = Measure(font, start, count, room, &fitWidth);
    *line = {start, fit, fit, fitWidth};
    if (layoutFlags & FRAME_TEXT_SINGLE_LINE) {
        *cursor = start + fit;
        *remaining = count - fit;
        return;
    }

    const wchar* fitEnd = start + fit;
    const wchar* end = std::find(start, fitEnd, u'\n');
    const wchar* lineEnd = end;
    const wchar* next = end;
    if (end != start + count) {
        // The break position, searched backwards from the end; 0 is none.
        std::size_t found = (std::size_t)(end - start) + 1;
        while (found && !FrameCanBreakLine(start, start + found - 1))
            --found;
        if (found) {
            const wchar* at = start + found - 1;
            // One space or newline at the break is swallowed.
            next = IsBlank(*at) ? at + 1 : at;
            lineEnd = at;
            while (lineEnd > start && IsBlank(lineEnd[-1]))
                --lineEnd;
        } else if (startOffset > 0) {
            // A run that continues earlier text moves whole to the next line.
            lineEnd = next = start;
        } else {
            // The word is cut; a newline that ended the fitted part still
            // ends the line and is swallowed.
            next = end < fitEnd ? end + 1 : end;
        }
    }

    line->consumed = (u32)(next - start);
    const u32 length = (u32)(lineEnd - start);
    if (length != fit)
        line->chars = Measure(font, start, length, room, &line->width);
    *cursor = next;
    *remaining = count - line->consumed;
}
