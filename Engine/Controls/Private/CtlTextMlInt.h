// Mark-up text control: the parameter readers and the layout walk, shared by
// the control's procedure, its tests and its fuzz target.
#pragma once

#include "Engine/Frame/FrameDraw.h"

namespace CtlTextMl {

// Tag codes: the low 30 bits; the two top bits mark opening and closing tags.
enum : u32 {
    TAG_BRX = 1,
    TAG_BR = 0,
    TAG_IMG = 2,
    TAG_P = 3,
    TAG_QUOTE = 4,
    TAG_A = 5,
    TAG_B = 6,
    TAG_C = 7,
    TAG_FONT = 8,
    TAG_INDENT = 9,
    TAG_LI = 10,
    TAG_U = 11,
    TAG_S = 12,
    TAG_CODE_MASK = 0x3FFFFFFF,
    TAG_OPEN = 0x40000000,
    TAG_CLOSE = 0xC0000000,
};

enum : u32 {
    PARAM_HALIGN = 0,
    PARAM_ART_SIZE = 1,
    PARAM_CONSUME_V = 2,
    PARAM_FILE_ID = 3,
    PARAM_COLOR = 4,
    PARAM_SIZE = 5,
    PARAM_HOVER_COLOR = 6,
    PARAM_TEXT_FLOW = 7,
    PARAM_VIEW_POS = 8,
    PARAM_VIEW_SIZE = 9,
    PARAM_VALUE = 10,
    PARAM_TEXT = 11,
    TAG_PARAMS = 12,
};

enum : u32 {
    HALIGN_CENTER = 1,
    HALIGN_LEFT = 2,
    HALIGN_RIGHT = 3,
};

constexpr u32 TEXT_PARAM_CHARS = 128;
// Open tags kept at once; deeper nesting in a text is reported and ignored.
constexpr u32 MAX_OPEN_TAGS = 64;
// Image sizes of a text, in UI units and art pixels, far beyond any screen.
constexpr float MAX_IMAGE_SIZE = 16384;

struct ParamSeries {
    u32 present;  // bit n: parameter n
    float artSize[2];
    u32 halign;
    u32 consumeV;
    u32 fileId;
    u32 textFlow;
    u32 color;
    float size[2];
    u32 hoverColor;
    float viewPos[2];
    float viewSize[2];
    u32 value;
    wchar text[TEXT_PARAM_CHARS];

    bool Has(u32 param) const { return (present >> param) & 1; }
};

struct TagElement {
    u32 code;
    ParamSeries params;
};

struct Style {
    i32 linkCode;
    u32 linkColor;
    u32 linkFontFlags;
    u32 hoverColor;
    u32 color;      // 0: the text style's own
    u32 fontFlags;
    i32 textStyle;  // -1: the frame's own
    u32 indentCount;
    u32 inLink;
    wchar linkText[TEXT_PARAM_CHARS];
};

Style DefaultStyle();

struct AnchorParam {
    u32 linkCode;
    wchar text[TEXT_PARAM_CHARS];
};

// Every report: formatted, cut just after its first '>' and logged as an error.
void Report(const wchar* format, ...);

// The readers advance *text past what they read.
bool ConvertParamUnsigned(const wchar** text, u32* out, bool strict);
bool ConvertParamCoordinateFloat(const wchar** text, u32 dimensions, float* out);
// From after a tag name up to '>' or the end of the text.
void ConvertParamSeries(const wchar** text, ParamSeries* paramSeries);
// The tag row's value at *text ("<..."), or false with *text unchanged.
bool MatchTag(const wchar** text, u32* value);

// --- the walk ---
struct Snippet {
    const Style* style;
    float lineBox[4];    // x0, y0, x1, y1 (the pen)
    const wchar* text;
    u32 chars;
    FramePoint* offset;  // in/out: from the line box's left and top edges
    u32* snippetCharCount;  // out
    float* bounds;          // out: x0, y0, x1, y1; inverted when nothing was laid out
};

struct Image {
    const Style* style;
    HGrMaterial material;
    FramePoint pos;  // bottom-left
    FramePoint size;
    FramePoint artSize;
    FramePoint viewPos;
    FramePoint viewSize;
};

struct Instance;
using SnippetHandler = void (*)(FrameId frameId, Instance* inst, const Snippet& snippet);
using ImageHandler = void (*)(FrameId frameId, Instance* inst, const Image& image);

struct MarkupArgs {
    FrameId frameId;
    const Style* defaultStyle;
    float baseLineHeight;
    float area[4];  // x0, y0, x1, y1
    float* bounds;  // out or null
    const wchar* text;
    const HGrMaterial* images;
    u32 imageCount;
    ImageHandler imageHandler;  // may be null
    SnippetHandler snippetHandler;
    Instance* instance;
};

void Markup(const MarkupArgs& args);

struct Bullet {
    HGrMaterial material;
    FramePoint artSize;
    FramePoint viewPos;
    FramePoint viewSize;
    FramePoint offset;
};
const Bullet& GetBullet();

// A texture from the file (flags 48) under a one-layer material.
HGrMaterial MakeImageMaterial(const wchar* fileName, u32 layerValue);

}  // namespace CtlTextMl
