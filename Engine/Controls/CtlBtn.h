// Buttons: the push button, check box and radio button (CtlBtn) and the
// text button (CtlTextBtn).
#pragma once

#include "Engine/Controls/CtlDef.h"
#include "Engine/Frame/FrameDraw.h"

// ---------------------------------------------------------------------------
// CtlBtn: push button, check box and radio button
// ---------------------------------------------------------------------------
enum : u32 {
    CTL_BTN_STYLE_ESCAPE = 0x2000,     // Escape clicks it, before the focus frame
    CTL_BTN_STYLE_ENTER = 0x4000,      // Enter before the focus frame, Space after it
    CTL_BTN_STYLE_CHECKBOX = 0x10000,  // each click toggles the checked state
    CTL_BTN_STYLE_CLICK_ON_PRESS = 0x20000,
    CTL_BTN_STYLE_NOBOX = 0x40000,     // a check box or radio button without a box
    CTL_BTN_STYLE_RADIO = 0x80000,     // a click unchecks the rest of its group
    CTL_BTN_STYLE_GROUP = 0x100000,    // starts a radio group among its siblings
    // Minimum width as a multiple of the height: 1, 3, 4.5 or 6.
    CTL_BTN_STYLE_ASPECT_MASK = 0x600000,
    CTL_BTN_STYLE_KEYS = 0x800000,     // Enter and Space, after the focus frame
};

enum : u32 {
    CTL_BTN_MSG_PRESS = 85,         // no data
    CTL_BTN_MSG_SET_CHECKED = 86,   // value in the msg pointer; no notification
    CTL_BTN_MSG_GET_CHECKED = 87,   // out u32
    CTL_BTN_MSG_GET_PUSHED = 88,    // out u32
    CTL_BTN_MSG_SET_IMAGE_INDEX = 89,  // value
    CTL_BTN_MSG_SET_IMAGE_LIST = 90,   // HFrameImageList or null
    CTL_BTN_MSG_SET_TEXT = 91,      // coded text
    CTL_BTN_MSG_SET_BLINK = 92,     // const float* seconds, or null to stop
    CTL_BTN_MSG_SET_LITERAL = 93,   // literal text
    CTL_BTN_MSG_DRAW_TEXT = 94,     // FrameMsgText; extra is the blink phase
    CTL_BTN_MSG_GET_SETTINGS = 95,  // out CtlBtnSettings; the button leaves it 0
};

// Themed elements a button asks its class chain for.
enum : u32 {
    CTL_BTN_ELEMENT_BACKGROUND = 0,
    CTL_BTN_ELEMENT_BOX = 1,
};

// The drawing settings a skin answers to CTL_BTN_MSG_GET_SETTINGS.
struct CtlBtnSettings {
    float boxHeight;
    float boxWidth;
    float boxSpacing;  // between the box and the text
    u32 imageMode;     // 1 inset by the margins, 2 scaled up, 3 scaled down, else natural size
    float imageMargins[4];  // left, bottom, right, top
};

int CtlBtnProc(const FrameMsgHdr* hdr, const void* msg, void* out);
void CtlBtnSetText(FrameId frameId, const wchar* codedText);
void CtlBtnSetLiteral(FrameId frameId, const wchar* text);
void CtlBtnSetImage(FrameId frameId, HFrameImageList imageList, u32 imageIndex);

// ---------------------------------------------------------------------------
// CtlTextBtn: text button
// ---------------------------------------------------------------------------
// Text button: localised text that acts as a button; the create param is an
// optional coded text.
enum : u32 {
    CTL_TEXTBTN_STYLE_CLICK_ON_PRESS = 0x2000,
    CTL_TEXTBTN_STYLE_KEEP_MODELS = 0x4000,  // so that message 93 can recolour the text
    CTL_TEXTBTN_MSG_PRESS = 85,
    CTL_TEXTBTN_MSG_GET_NORMAL_COLOR = 86,     // out u32
    CTL_TEXTBTN_MSG_GET_HIGHLIGHT_COLOR = 87,  // out u32
    CTL_TEXTBTN_MSG_GET_TEXT = 88,             // CtlTextBtnText*
    CTL_TEXTBTN_MSG_GET_TEXT_LENGTH = 89,      // out u32
    CTL_TEXTBTN_MSG_SET_NORMAL_COLOR = 90,     // u32 ARGB
    CTL_TEXTBTN_MSG_SET_TEXT_STYLE = 91,       // u32 font flags
    CTL_TEXTBTN_MSG_SET_HIGHLIGHT_COLOR = 92,  // u32 ARGB
    CTL_TEXTBTN_MSG_SET_MODEL_COLOR = 93,      // u32 ARGB of the kept text models
    CTL_TEXTBTN_MSG_SET_CODED = 94,            // coded text
    CTL_TEXTBTN_MSG_SET_LITERAL = 95,          // CtlTextBtnLiteral*
    CTL_TEXTBTN_NOTIFY_CLICK = FRAME_NOTIFY_EX,  // data: the double-click flag of a press
    CTL_TEXTBTN_NOTIFY_HOVER = FRAME_NOTIFY_EX + 1,  // param: 1 entered, 0 left
    CTL_TEXTBTN_NOTIFY_DECODED = FRAME_NOTIFY_EX + 2,  // param: the decode param
};

struct CtlTextBtnText {
    wchar* buffer;
    u32 capacity;  // characters, terminator included
};

struct CtlTextBtnLiteral {
    const wchar* text;
    u32 maxChars;
};

int CtlTextBtnProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The display text, empty while there is none.
void CtlTextBtnGetText(FrameId frameId, wchar* buffer, u32 capacity);
void CtlTextBtnSetTextStyle(FrameId frameId, u32 flags);
void CtlTextBtnSetCoded(FrameId frameId, const wchar* codedText);
// At most maxChars characters; nothing is redrawn.
void CtlTextBtnSetLiteral(FrameId frameId, const wchar* text, u32 maxChars);
