// Text controls: static text (CtlText), mark-up text (CtlTextMl), the natural
// order of texts, and the choosable line of text (CtlTextSelectable).
#pragma once

#include "Engine/Controls/CtlDef.h"

// ---------------------------------------------------------------------------
// CtlText: static text
// ---------------------------------------------------------------------------
enum : u32 {
    CTLTEXT_STYLE_CENTER_H = 0x4000,
    CTLTEXT_STYLE_RIGHT = 0x8000,
    CTLTEXT_STYLE_BOTTOM = 0x10000,
    CTLTEXT_STYLE_CENTER_V = 0x20000,
    CTLTEXT_STYLE_SINGLELINE = 0x80000,
    CTLTEXT_STYLE_MODEL = 0x100000,  // keeps its text models to recolour them
};

enum : u32 {
    CTLTEXT_MSG_GET_CODED = 85,       // out TGrowArray<wchar>
    CTLTEXT_MSG_GET_COLOR = 86,       // out u32
    CTLTEXT_MSG_GET_DECODED = 87,     // out TGrowArray<wchar>
    CTLTEXT_MSG_SET_MODEL_COLOR = 88, // ARGB in the msg pointer; CTLTEXT_STYLE_MODEL only
    CTLTEXT_MSG_SET_COLOR = 89,       // ARGB; 0 is the text style's colour
    CTLTEXT_MSG_SET_FONT_FLAGS = 90,  // value
    CTLTEXT_MSG_SET_CODED = 91,       // coded text
    CTLTEXT_MSG_SET_LITERAL = 92,     // literal text
};

int CtlTextProc(const FrameMsgHdr* hdr, const void* msg, void* out);
void CtlTextGetCoded(FrameId frameId, TGrowArray<wchar>* codedText);
void CtlTextGetDecoded(FrameId frameId, TGrowArray<wchar>* decodedText);
void CtlTextSetCoded(FrameId frameId, const wchar* codedText);
void CtlTextSetLiteral(FrameId frameId, const wchar* text);

// ---------------------------------------------------------------------------
// CtlTextMl: mark-up text
// ---------------------------------------------------------------------------
// A localised text in a small mark-up language (line breaks, paragraphs,
// indentation, list items, images, bold, underline, strike-through, colours,
// text styles, links, quotes). Create param: a coded string or null.
int CtlTextMlProc(const FrameMsgHdr* hdr, const void* msg, void* out);

enum : u32 {
    CTL_TEXTML_STYLE_SINGLE_LINE = 0x2000,
    CTL_TEXTML_STYLE_LINK_BUTTONS = 0x4000,  // links are child text buttons; the link list is kept
    CTL_TEXTML_STYLE_LINK_CLICK_ON_PRESS = 0x8000,
};

enum : u32 {
    CTL_TEXTML_MSG_REDECODE = 85,         // with the edit value set: decode again
    CTL_TEXTML_MSG_GET_LINK_TEXT = 86,    // CtlTextMlLinkQuery, out wchar buffer
    CTL_TEXTML_MSG_GET_LINK_PARAM = 87,   // CtlTextMlLinkQuery, out wchar buffer
    CTL_TEXTML_MSG_GET_DECODED = 88,      // out TGrowArray<wchar>
    CTL_TEXTML_MSG_GET_CODED = 89,        // out TGrowArray<wchar>
    CTL_TEXTML_MSG_SET_LINK_COLOR = 90,   // values in the message pointer's place
    CTL_TEXTML_MSG_SET_LINK_FONT_FLAGS = 91,
    CTL_TEXTML_MSG_SET_HOVER_COLOR = 92,
    CTL_TEXTML_MSG_SET_COLOR = 93,
    CTL_TEXTML_MSG_SET_EDIT = 94,
    CTL_TEXTML_MSG_SET_FONT_FLAGS = 95,
    CTL_TEXTML_MSG_SET_CODED = 97,        // const wchar* coded string
    CTL_TEXTML_MSG_SET_CODED_IMAGES = 98, // CtlTextMlCodedImages
};

// Notifications to the parent.
enum : u32 {
    CTL_TEXTML_NOTIFY_LINKS = 7,      // param: count; data: const CtlTextMlLink* or null
    CTL_TEXTML_NOTIFY_LINK_CLICK = 8, // param: link code; data: the child's notification data
    CTL_TEXTML_NOTIFY_EDIT = 9,       // data: TGrowArray<wchar>* the parent may change
    CTL_TEXTML_NOTIFY_DECODED = 10,   // param: the decode param
};

// Font flags of the text styles.
enum : u32 {
    CTL_TEXTML_FONT_BOLD = 0x1,
    CTL_TEXTML_FONT_STRIKE = 0x80,
    CTL_TEXTML_FONT_UNDERLINE = 0x100,
};

struct CtlTextMlLink {
    u32 linkCode;
    wchar* text;  // owned by the control
};

struct CtlTextMlLinkQuery {
    u32 linkCode;
    u32 capacity;  // characters of the out buffer, terminator included
};

struct CtlTextMlCodedImages {
    const wchar* codedText;
    u32 imageCount;
    const wchar* const* imageFilenames;
};

void CtlTextMlGetLinkText(FrameId frameId, u32 linkCode, wchar* buffer, u32 capacity);
void CtlTextMlGetLinkParam(FrameId frameId, u32 linkCode, wchar* buffer, u32 capacity);
void CtlTextMlGetDecoded(FrameId frameId, TGrowArray<wchar>* decodedText);
void CtlTextMlGetCoded(FrameId frameId, TGrowArray<wchar>* codedText);
void CtlTextMlSetCoded(FrameId frameId, const wchar* codedText);
// The picture of list items for every mark-up control; fileName null clears it.
void CtlTextMlSetBullet(const wchar* fileName, const float artSize[2], const float viewPos[2],
                        const float viewSize[2], const float offset[2]);

// ---------------------------------------------------------------------------
// Natural order (the selectable text's comparison)
// ---------------------------------------------------------------------------
// -1, 0 or 1: strings compared character by character, where both have
// digits the numbers read there (0x hexadecimal, a leading 0 octal, else
// decimal; at most 0xFFFFFFFF) instead. A number decides only when all up
// to the next pair of digits, or to the end, is equal: a9 < a10, a10b < a9c.
int CtlTextNaturalCompare(const wchar* str1, const wchar* str2);

// ---------------------------------------------------------------------------
// CtlTextSelectable: a choosable line of text
// ---------------------------------------------------------------------------
// A line of coded or literal text with an optional number in a margin at its
// left, the item of choice lists. It does not select itself: it asks its
// parent (a selectable frame list answers) and tells it when it was chosen.
// Create param: a coded text or null.
enum : u32 {
    CTL_TEXTSEL_STYLE_CHOOSE_ON_RELEASE = 0x2000,  // chosen when the button comes up over it
    CTL_TEXTSEL_STYLE_LINE = 0x4000,               // one line; a line's height without text
    CTL_TEXTSEL_STYLE_HOVER_SELECT = 0x8000,       // asks for the selection when the pointer moves over it
};

enum : u32 {
    CTL_TEXTSEL_MSG_DESELECT = 85,        // CTL_FRAMELIST_ITEM_MSG_DESELECTED
    CTL_TEXTSEL_MSG_SELECT = 86,          // CTL_FRAMELIST_ITEM_MSG_SELECTED; it must be selectable
    CTL_TEXTSEL_MSG_GET_NUMBER = 87,      // out CtlTextSelectableNumber
    CTL_TEXTSEL_MSG_IS_SELECTABLE = 88,   // out u32
    CTL_TEXTSEL_MSG_IS_SELECTED = 89,     // out u32
    CTL_TEXTSEL_MSG_GET_TEXT = 90,        // out TGrowArray<wchar>: the display text, empty while decoding
    CTL_TEXTSEL_MSG_SET_NUMBER = 91,      // const CtlTextSelectableNumber*
    CTL_TEXTSEL_MSG_SET_SELECTABLE = 92,  // u32
    CTL_TEXTSEL_MSG_SET_CODED = 93,       // coded text or null
    CTL_TEXTSEL_MSG_SET_LITERAL = 94,     // literal text or null
    CTL_TEXTSEL_MSG_DRAW_TEXT = 95,       // FrameMsgText; a skin may draw it first
    CTL_TEXTSEL_MSG_DRAW_NUMBER = 96,     // FrameMsgText of the number
    CTL_TEXTSEL_MSG_DRAW_BACKGROUND = 97, // const FrameMsgDraw*: the selection's background in layer 0
};

enum : u32 {
    CTL_TEXTSEL_NOTIFY_UNSELECTABLE = FRAME_NOTIFY_EX,         // selected, but no longer selectable or enabled
    CTL_TEXTSEL_NOTIFY_WANTS_SELECTION = FRAME_NOTIFY_EX + 1,
    CTL_TEXTSEL_NOTIFY_CHOSEN = FRAME_NOTIFY_EX + 2,           // data: the mouse record
    CTL_TEXTSEL_NOTIFY_DECODED = FRAME_NOTIFY_EX + 3,          // param: the decode param
};

struct CtlTextSelectableNumber {
    i32 number;    // -1: none
    float margin;  // its width
};

int CtlTextSelectableProc(const FrameMsgHdr* hdr, const void* msg, void* out);
void CtlTextSelectableSetNumber(FrameId frameId, i32 number, float margin);
bool CtlTextSelectableIsSelectable(FrameId frameId);
bool CtlTextSelectableIsSelected(FrameId frameId);
void CtlTextSelectableGetText(FrameId frameId, TGrowArray<wchar>* text);
// A frame list's sort handler: nonzero when a's text comes after b's in the
// natural order.
int CtlTextSelectableCompare(FrameId frameA, FrameId frameB);
