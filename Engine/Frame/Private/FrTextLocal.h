// Internals of the font table and the text layout engine, shared by their
// files, the UI-scale calls and their tests.
#pragma once

#include "FrLocal.h"

// One font variant of one set and size level.
struct FontData {
    u32 flags;
    u32 width;
    u32 height;  // the font's pixel height; 0 = not defined
    u32 fileCount;  // 0: the built-in font
    u32 fileNameOffset;  // in the name pool; the names follow one another
    u32 rangeIndex;  // file i covers range rangeIndex + i
    i32 baselineOffset;  // pixels
};

// The variants of that set and level, or null when no font set is defined.
// Unknown sets fall back to set 0; levels past the last use the last and
// report the extra size in *overflowScale.
const TGrowArray<FontData>* FrameGetFontLevel(i32 fontSet, i32 level, float* overflowScale);
// Forgets the font table and the cache (tests; the table is the game's
// constant data otherwise).
void FrameFontsClear();

// Forgets the text styles (tests).
void FrameTextStylesClear();

// Lays the text out in the frame's text part (null only with an explicit
// style); params or models must be given.
void FrameLayoutText(const CTextStyle* textPart, const wchar* text, u32 chars, const float rect[4], u32 layoutFlags,
                     u32 style, u32 effectFlags, u32 color, const TextLayoutParams* params,
                     TGrowArray<HHandle>* models);

// One fitted line.
struct FrTextLine {
    const wchar* start;
    u32 chars;     // drawn
    u32 consumed;  // up to the next line's start
    float width;   // UI units
};

struct FrTextFont {
    HGrFont font;
    float height;  // UI units, nonzero
    u32 effectFlags;
};

// Fits the line at *cursor within width - startOffset, breaking by the
// kinsoku rules unless FRAME_TEXT_SINGLE_LINE; advances *cursor and
// *remaining past what the line consumed. *remaining never reaches past the
// text's terminator.
void FrameFitTextLine(const FrTextFont& font, u32 layoutFlags, const wchar** cursor, u32* remaining, float width,
                      float startOffset, FrTextLine* line);
// May a line that starts at lineStart break before at?
bool FrameCanBreakLine(const wchar* lineStart, const wchar* at);

// The screen size from the input state's client size and DPI, with the UI
// scale; 1024 x 768 until a window reports its size. True when a window did.
bool FrameResizeFromInput();
