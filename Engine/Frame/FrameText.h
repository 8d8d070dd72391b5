// Text in frames: fonts and text styles, text layout, coded texts decoded
// for a frame, languages, the UI scale, and a frame's title and hot-key hint.
#pragma once

#include "Engine/Frame/FrameMsg.h"

// ---------------------------------------------------------------------------
// Fonts, text layout, UI scale
// ---------------------------------------------------------------------------
using HGrFont = HandleRec*;

// Font table: per font set (the language number), size level and variant,
// the glyph files and cell size; the game defines it once at start-up.
// Ranges are inclusive UTF-16 code units.
struct FrameFontRange {
    u32 first, last;
};
// fileNames may hold null entries (no file for that range); fileCount 0 means
// the built-in font. Each variant may be defined once.
void FrameDefineFont(u32 fontSet, u32 level, u32 variant, u32 flags, const u32 extents[2], u32 fileCount,
                     const wchar* const* fileNames, const FrameFontRange* charRanges, i32 baselineOffset);
// The variant's font for the current set and level; every output may be null.
// font is a duplicate the caller closes; height and baselineOffset are UI units.
void FrameGetFont(u32 variant, HGrFont* font, float* height, u32* flags, float* baselineOffset);
// The UI scale factor the current size level implies.
float FrameGetFontScale();
// Picks the size level whose heights best match uiScale (at least 1).
void FrameSetFontAutoScale(float uiScale);
void FrameSetFontSet(i32 fontSet);
void FrameSetFontLevelOffset(i32 offset);
void FrameSetFontExtraLevel(i32 offset);
// Closes the cached fonts; handles already handed out stay valid.
void FrameFlushFonts();

// Text styles: a font variant, glyph effect flags, a colour and a mark-up tag.
enum : u32 {
    FRAME_TEXT_STYLE_DEFAULT = 0xFFFFFFFF,  // the frame's own style
};

struct FrameTextStyleData {
    u32 font;
    u32 flags;
    u32 color;  // ARGB
    const wchar* markupTag;  // kept, not copied; may be null
};

// The colour's alpha must be nonzero; styles below style that were never
// defined read as font 0, flags 0, opaque white, no tag.
void FrameDefineTextStyle(u32 style, u32 font, u32 flags, u32 color, const wchar* markupTag);
// A style past the last defined one reads as the last.
const FrameTextStyleData& FrameGetTextStyleData(u32 style);
// The first style whose tag matches (case-insensitively), or -1.
i32 FrameFindTextStyle(const wchar* markupTag);

// Layout flags.
enum : u32 {
    FRAME_TEXT_CENTER = 0x1,
    FRAME_TEXT_RIGHT = 0x2,  // wins over FRAME_TEXT_CENTER
    FRAME_TEXT_VCENTER = 0x4,
    FRAME_TEXT_BOTTOM = 0x8,  // wins over FRAME_TEXT_VCENTER
    FRAME_TEXT_SINGLE_LINE = 0x10,
};

// TextLayoutParams::flags: which outputs the layout fills.
enum : u8 {
    FRAME_TEXT_PARAM_BOUNDS = 0x1,
    FRAME_TEXT_PARAM_CHARS = 0x2,
    FRAME_TEXT_PARAM_LINEDATA = 0x4,
    FRAME_TEXT_PARAM_FLOW = 0x8,
};

struct TextLayoutLine {
    const wchar* start;
    u32 chars;     // drawn
    u32 consumed;  // used up, with a swallowed break space or newline
    float rect[4];  // the pixel-snapped line box
};

struct TextLayoutParams {
    u8 flags;
    float* bounds;  // x0, y0, x1, y1: the union of the line boxes
    u32* chars;     // characters consumed
    TGrowArray<TextLayoutLine>* lineData;  // one record appended per line
    // {x from the left edge, y from the top edge}: where the run starts and,
    // on return, where the next run continues.
    float* flow;
};

// FRAME_MSG_DECODED_TEXT; text is valid only during the message.
struct FrameMsgDecodedText {
    u32 param;
    const wchar* text;
};

// FRAME_MSG_LANGUAGE
struct FrameMsgLanguage {
    u32 language;
    u32 flag;  // bit 1 of FrameSetLanguage's flags
};

// Decodes a coded string for the frame: FRAME_MSG_DECODED_TEXT brings the
// text. A new request of the same frame and param replaces a pending one.
void FrameDecodeText(FrameId frameId, const wchar* codedString, u32 param);
// Withdraws the frame's pending decodings (the frame is going).
void FrameCancelTextDecodes(FrameId frameId);

bool FrameIsCjkChar(wchar ch);

// UI scale: DPI / 96 while DPI scaling is on (dpiOverride 0: the display's).
float FrameComputeUiScale(u32 dpiX, u32 dpiY);
void FrameSetDpiScaling(bool on, u32 dpiOverride);
// The player's UI size level; the text level is a second offset.
void FrameSetUiSize(i32 level);
i32 FrameGetUiSize();
// Handheld mode: the game runs on a small handheld screen held close.
void FrameSetHandheld(bool on);
bool FrameIsHandheld();
void FrameSetTextLevel(i32 offset);
// flags bit 0: keep the fonts; bit 1 is passed on in FRAME_MSG_LANGUAGE.
void FrameSetLanguage(u32 language, u32 flags);
float FrameGetFontHeight(FrameId frameId);
float FrameGetStyleFontHeight(u32 style);
void FrameSetTextStyle(FrameId frameId, u32 style);

// Text calls. rect is {x0, y0, x1, y1}; style may be FRAME_TEXT_STYLE_DEFAULT;
// a colour with alpha 0 takes the style's. models, when given, receives one
// model a line that the caller owns.
void FrameLayoutTextInStyle(FrameId frameId, const wchar* text, u32 chars, const float rect[4], u32 layoutFlags,
                            u32 style, u32 effectFlags, u32 color, const TextLayoutParams* params,
                            TGrowArray<HHandle>* models);
// The size of the laid-out text; 0, 0 when nothing was laid out.
FramePoint FrameMeasureText(FrameId frameId, const wchar* text, u32 chars, const float rect[4], u32 layoutFlags,
                            u32 style, u32 effectFlags, const TextLayoutParams* params);
// While the layer is rebuilt: the models go to the layer, as duplicates when
// the caller gives its own array (and keeps them).
void FrameContentAddText(FrameId frameId, const wchar* text, u32 chars, const float rect[4], u32 layoutFlags,
                         u32 style, u32 effectFlags, u32 color, const TextLayoutParams* params,
                         TGrowArray<HHandle>* models, u32 layer);
// The record of FrameSendTextMessage, in the frame's style and colour, into layer 6.
void FrameContentAddTextRecord(FrameId frameId, const FrameMsgText* record);

// ---------------------------------------------------------------------------
// Titles and hot-key hints
// ---------------------------------------------------------------------------
// Coded texts, decoded asynchronously; the getters give the decoded text, or
// an empty one until it is there.
void FrameSetTitle(FrameId frameId, const wchar* codedTitle);
const wchar* FrameGetTitle(FrameId frameId);
const wchar* FrameGetHotkey(FrameId frameId);
// The coded hot-key hint text of the frame's non-client area.
void FrameSetHotkey(FrameId frameId, const wchar* encodedHotkey);
