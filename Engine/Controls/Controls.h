// UI controls as the frame system uses them.
#pragma once

#include "Engine/Frame/Frame.h"

using HGrMaterial = HandleRec*;

// The image control's frame procedure and picture, CtlImgProc and
// CtlImgSetImage, are declared in Frame.h: the frames' gamepad cursor uses them.

// ---------------------------------------------------------------------------
// --- control frame: shared styles, default procedures, generic senders ---
// ---------------------------------------------------------------------------
// Style bits of the frame style word that every control reads the same way;
// each control numbers its own from 0x2000 upward.
enum : u32 {
    // Enabling or disabling the enclosing dialog leaves this control and its
    // subtree as they are. Not 0x20, which the frame system reads as a popup.
    CTL_STYLE_KEEP_ENABLED = 0x800,
    // Takes the key focus on a left click and when Tab or Shift+Tab reaches it.
    CTL_STYLE_TABSTOP = 0x1000,
};

// Content layers the controls draw into, and their FrameInvalidateLayers bits.
enum : u32 {
    CTL_LAYER_BUTTON = 4,  // button images and check boxes
    CTL_LAYER_IMAGE = 5,   // the picture of image controls
    CTL_LAYER_TEXT = 6,
    CTL_LAYER_MASK_BUTTON = 1u << CTL_LAYER_BUTTON,
    CTL_LAYER_MASK_IMAGE = 1u << CTL_LAYER_IMAGE,
    CTL_LAYER_MASK_TEXT = 1u << CTL_LAYER_TEXT,
};

// Notification codes to the parent (FrameNotifyParent), numbered per control.
enum : u32 {
    CTL_BTN_NOTIFY_ACTIVATED = FRAME_NOTIFY_EX,  // clicked, pressed, or its key
    CTL_BTN_NOTIFY_CHECKED = FRAME_NOTIFY_EX + 1,
    CTL_BTN_NOTIFY_UNCHECKED = FRAME_NOTIFY_EX + 2,
    CTL_TEXT_NOTIFY_DECODED = FRAME_NOTIFY_EX,  // param: the decode param
    CTL_IMG_NOTIFY_HOVER = FRAME_NOTIFY_EX,     // param: 1 entered, 0 left
    CTL_IMG_NOTIFY_PRESSED = FRAME_NOTIFY_EX + 1,   // param: the mouse message
    CTL_IMG_NOTIFY_DRAG_END = FRAME_NOTIFY_EX + 2,  // param: the drag message
    CTL_EDIT_NOTIFY_CHANGED = FRAME_NOTIFY_EX,
    CTL_EDIT_NOTIFY_FOCUS_GAINED = FRAME_NOTIFY_EX + 1,
    CTL_EDIT_NOTIFY_FOCUS_LOST = FRAME_NOTIFY_EX + 2,
    CTL_EDIT_NOTIFY_ENTER = FRAME_NOTIFY_EX + 3,
    CTL_EDIT_NOTIFY_ESCAPE = FRAME_NOTIFY_EX + 4,
    CTL_EDIT_NOTIFY_TAB = FRAME_NOTIFY_EX + 5,
    CTL_FRAMELIST_NOTIFY_ITEM = FRAME_NOTIFY_EX,            // data: the item and its notification
    CTL_FRAMELIST_NOTIFY_DESELECTED = FRAME_NOTIFY_EX + 1,  // param: the item's code
    CTL_FRAMELIST_NOTIFY_SELECTED = FRAME_NOTIFY_EX + 2,
};

// Modifier bits of a key action: a plain key is 0, Shift alone 4.
enum : u32 {
    CTL_KEY_MOD_ALT = 1,
    CTL_KEY_MOD_CTRL = 2,
    CTL_KEY_MOD_SHIFT = 4,
};

// The base of every keyboard-aware control: click focus for tab stops and
// Tab / Shift+Tab focus movement inside the nearest dialog.
int CtlDefProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The base of dialog frames: passes the focus on to the first tab stop and
// enables or disables the dialog's controls with it.
int CtlDefDlgProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// The 32-bit value that a value message carries in place of its pointer.
inline u32 CtlMsgValue(const void* msg) {
    return (u32)(unsigned_ptr)msg;
}

// Generic senders: a control's public calls that share a message id and a
// form are one function.
template <u32 N>
int CtlSendMsg(FrameId frameId) {
    static_assert(N >= FRAME_MSG_EX);
    ASSERTMSG(frameId, "frameId");
    return FrameSendMessage(frameId, N, nullptr, nullptr);
}
template <u32 N>
int CtlSendValue(FrameId frameId, u32 value) {
    static_assert(N >= FRAME_MSG_EX);
    ASSERTMSG(frameId, "frameId");
    return FrameSendMessage(frameId, N, (const void*)(unsigned_ptr)value, nullptr);
}
template <u32 N>
int CtlSendData(FrameId frameId, const void* data) {
    static_assert(N >= FRAME_MSG_EX);
    ASSERTMSG(frameId, "frameId");
    return FrameSendMessage(frameId, N, data, nullptr);
}
template <u32 N>
u32 CtlQueryMsg(FrameId frameId) {
    static_assert(N >= FRAME_MSG_EX);
    ASSERTMSG(frameId, "frameId");
    u32 word = 0;
    FrameSendMessage(frameId, N, nullptr, &word);
    return word;
}
template <u32 N>
void* CtlQueryData(FrameId frameId, void* out) {
    static_assert(N >= FRAME_MSG_EX);
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(out, "out");
    FrameSendMessage(frameId, N, nullptr, out);
    return out;
}

// The generic senders that controls answer (each control lists its meaning).
inline constexpr auto CtlSendMsg85 = &CtlSendMsg<85>;
inline constexpr auto CtlSendValue86 = &CtlSendValue<86>;
inline constexpr auto CtlQueryMsg86 = &CtlQueryMsg<86>;
inline constexpr auto CtlSendMsg87 = &CtlSendMsg<87>;
inline constexpr auto CtlSendValue87 = &CtlSendValue<87>;
inline constexpr auto CtlQueryMsg87 = &CtlQueryMsg<87>;
inline constexpr auto CtlQueryMsg88 = &CtlQueryMsg<88>;
inline constexpr auto CtlEditSetMaxLength = &CtlSendValue<89>;  // every one-value message 89
inline constexpr auto CtlQueryData89 = &CtlQueryData<89>;
inline constexpr auto CtlSendValue90 = &CtlSendValue<90>;
inline constexpr auto CtlSendData91 = &CtlSendData<91>;
inline constexpr auto CtlSendValue92 = &CtlSendValue<92>;
inline constexpr auto CtlSendValue93 = &CtlSendValue<93>;
inline constexpr auto CtlSendData94 = &CtlSendData<94>;
inline constexpr auto CtlSendValue95 = &CtlSendValue<95>;
// --- end of the control frame block ---
// --- buttons, static text, image controls ---
// ---------------------------------------------------------------------------
// CtlBtn: push button, check box and radio button.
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

// CtlText: static text.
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

// CtlImageList: one image of a frame image list.
struct CtlImageListImage {
    HFrameImageList imageList;
    u32 imageIndex;
};

enum : u32 {
    CTL_IMAGELIST_MSG_GET_IMAGE = 85,    // out CtlImageListImage; the list is a duplicate the caller closes
    CTL_IMAGELIST_MSG_GET_INDEX = 86,    // out u32
    CTL_IMAGELIST_MSG_SET_INDEX = 87,    // value
    CTL_IMAGELIST_MSG_SET_IMAGE = 88,    // const CtlImageListImage*
};

// Create param: const CtlImageListImage* or null.
int CtlImageListProc(const FrameMsgHdr* hdr, const void* msg, void* out);
void CtlImageListGetImage(FrameId frameId, HFrameImageList* imageList, u32* imageIndex);

// CtlImg: a texture rectangle through a material.
enum : u32 {
    CTL_IMG_STYLE_FILL = 0x2000,         // crop the texture to the frame's aspect, centred
    CTL_IMG_STYLE_FILL_CORNER = 0x4000,  // crop from the texture position's corner
    CTL_IMG_STYLE_FIT = 0x8000,          // shrink the picture to the texture's aspect, centred
};

enum : u32 {
    CTL_IMG_MSG_TO_FRAME = 85,     // const FramePoint* {u, v} in, FramePoint* out
    CTL_IMG_MSG_FROM_FRAME = 86,   // const FramePoint* in, FramePoint* {u, v} out
    CTL_IMG_MSG_SET_IMAGE = 87,    // const CtlImgImage*
    CTL_IMG_MSG_SET_TEX_TRANSFORMS = 88,  // const CtlImgTexTransforms*
};

// Create param of CtlImgProc (or null) and record of CTL_IMG_MSG_SET_IMAGE.
struct CtlImgImage {
    HGrMaterial material;  // null hides the picture
    float texSize[2];
    float texPos[2];
    float dims[2];  // the natural size in UI units
};

struct CtlImgTexTransform {
    u32 index;         // the model's texture transform index
    float rows[3][4];  // multiplied onto the identity
};

struct CtlImgTexTransforms {
    u32 count;
    const CtlImgTexTransform* records;
};

// ---------------------------------------------------------------------------
// --- slider, progress bar, text button ---
// ---------------------------------------------------------------------------
// Slider: a thumb over the integer range {min, max}; the create param is null
// or a CtlSliderRange. Value message 86 goes by CtlSendValue86, 87 by
// CtlQueryMsg87 (the i32 in the word).
enum : u32 {
    CTL_SLIDER_STYLE_VERTICAL = 0x2000,
    CTL_SLIDER_MSG_SET_RANGE = 85,  // CtlSliderRange*; the fraction stays
    CTL_SLIDER_MSG_SET_VALUE = 86,  // i32 value, no notification
    CTL_SLIDER_MSG_GET_VALUE = 87,  // out i32
    CTL_SLIDER_MSG_GET_LOOK = 88,   // out CtlSliderLook; a skin may answer first
    CTL_SLIDER_NOTIFY_PRESSED = FRAME_NOTIFY_EX,
    CTL_SLIDER_NOTIFY_CHANGED = FRAME_NOTIFY_EX + 1,   // param: the new value
    CTL_SLIDER_NOTIFY_RELEASED = FRAME_NOTIFY_EX + 2,  // param: the final value
    CTL_SLIDER_ELEMENT_TRACK = 1,
    CTL_SLIDER_ELEMENT_THUMB = 2,
    CTL_SLIDER_LAYER_TRACK = 4,
    CTL_SLIDER_LAYER_THUMB = 5,
};

struct CtlSliderRange {
    i32 min, max;
};

struct CtlSliderLook {
    float trackThickness;
    float thumbHeight;
    float thumbWidth;
};

int CtlSliderProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// Progress bar: curr out of max (100 at creation). The auto-text styles show
// the numbers instead of a text of the caller's.
enum : u32 {
    CTL_PROGRESS_STYLE_PERCENT = 0x2000,  // "%u%%"
    CTL_PROGRESS_STYLE_COUNT = 0x4000,    // "%u / %u"
    CTL_PROGRESS_AUTO_TEXT_STYLE_MASK = 0x6000,
    CTL_PROGRESS_MSG_GET_CURR = 85,     // out u32
    CTL_PROGRESS_MSG_GET_MAX = 86,      // out u32
    CTL_PROGRESS_MSG_SET_CURR = 87,     // u32 value
    CTL_PROGRESS_MSG_SET_RATE = 88,     // const float*: increments per second, 0 stops
    CTL_PROGRESS_MSG_SET_MAX = 89,      // u32 value
    CTL_PROGRESS_MSG_SET_PERCENT = 90,  // u32 value: curr = percent x max / 100
    CTL_PROGRESS_MSG_SET_TEXT = 91,     // coded text or null
    CTL_PROGRESS_MSG_DRAW_TEXT = 92,    // FrameMsgText
    CTL_PROGRESS_MSG_DRAW = 93,         // CtlProgressDraw
    CTL_PROGRESS_MSG_INVALIDATE = 94,   // u32 parts: bits 0-1 the bar, bit 2 the text
    CTL_PROGRESS_NOTIFY_DONE = FRAME_NOTIFY_EX,  // the counting stopped
    CTL_PROGRESS_ELEMENT_BAR = 1,
};

// What message 93 draws: the frame's draw record and the numbers; text is
// null when there is none.
struct CtlProgressDraw {
    FrameMsgDraw draw;
    u32 curr;
    u32 max;
    const wchar* text;
};

int CtlProgressProc(const FrameMsgHdr* hdr, const void* msg, void* out);
inline u32 CtlProgressGetMax(FrameId frameId) {
    return CtlQueryMsg<CTL_PROGRESS_MSG_GET_MAX>(frameId);
}
inline void CtlProgressSetIncrementsPerSecond(FrameId frameId, float incrementsPerSecond) {
    CtlSendData<CTL_PROGRESS_MSG_SET_RATE>(frameId, &incrementsPerSecond);
}
// Taller than wide.
bool CtlProgressRectIsVertical(const FrameRect& rect);
// The rect in the frame turned a quarter: {y0, -x1, y1, -x0}.
void CtlProgressRotateRect(FrameRect* rect);
// Models drawn in the turned frame, turned back into the frame.
void CtlProgressRotateModels(u32 count, const HGrModel* models);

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
// --- end of the slider, progress bar and text button block ---

// ---------------------------------------------------------------------------
// --- CtlScroll: scroll bar ---
// ---------------------------------------------------------------------------
// Arrows, a track and a thumb over the positions {min, max}, page positions
// shown at a time. The bar scrolls nothing itself: presses, keys and drags
// notify the parent, which answers by setting the position (CtlSendValue93).
// "Forward" is the way the position grows: down a vertical bar, right along a
// horizontal one. No create param.
enum : u32 {
    CTL_SCROLL_STYLE_HORIZONTAL = 0x2000,
    CTL_SCROLL_STYLE_REVERSED = 0x4000,     // the position grows toward the back end
    CTL_SCROLL_STYLE_ARROWS_ONLY = 0x8000,  // no track or thumb; measures at its arrows' length
};

enum : u32 {
    CTL_SCROLL_MSG_GET_LOOK = 85,       // out CtlScrollLook, zeroed; the bar asks itself, a skin answers
    CTL_SCROLL_MSG_GET_PRESSED = 86,    // out u32: the CTL_SCROLL_PART_* being pressed
    CTL_SCROLL_MSG_GET_PAGE = 87,       // out u32 (CtlQueryMsg87)
    CTL_SCROLL_MSG_GET_POS = 88,        // out u32 (CtlQueryMsg88)
    CTL_SCROLL_MSG_GET_RANGE = 89,      // out CtlScrollRange (CtlQueryData89)
    CTL_SCROLL_MSG_SMOOTH_SCROLL = 90,  // i32 delta of positions (CtlSendValue90)
    CTL_SCROLL_MSG_MAKE_VISIBLE = 91,   // const CtlScrollRange* (CtlSendData91); notifies the position
    CTL_SCROLL_MSG_SET_PAGE = 92,       // u32; below 2 it is 1 (CtlSendValue92)
    CTL_SCROLL_MSG_SET_POS = 93,        // u32 (CtlSendValue93)
    CTL_SCROLL_MSG_SET_RANGE = 94,      // const CtlScrollRange* (CtlSendData94)
};

// Notifications to the parent; a reversed bar swaps forward and back.
enum : u32 {
    CTL_SCROLL_NOTIFY_STEP_FORWARD = FRAME_NOTIFY_EX,
    CTL_SCROLL_NOTIFY_STEP_BACK = FRAME_NOTIFY_EX + 1,
    CTL_SCROLL_NOTIFY_PAGE_FORWARD = FRAME_NOTIFY_EX + 2,
    CTL_SCROLL_NOTIFY_PAGE_BACK = FRAME_NOTIFY_EX + 3,
    CTL_SCROLL_NOTIFY_POSITION = FRAME_NOTIFY_EX + 4,  // param: the position to take
};

// The parts a press can hold.
enum : u32 {
    CTL_SCROLL_PART_NONE = 0,
    CTL_SCROLL_PART_FORWARD_ARROW = 1,
    CTL_SCROLL_PART_BACK_ARROW = 2,
    CTL_SCROLL_PART_FORWARD_PAGE = 3,  // the track beyond the thumb
    CTL_SCROLL_PART_BACK_PAGE = 4,     // the track before the thumb
    CTL_SCROLL_PART_THUMB = 5,
};

// The elements the bar draws through FrameDrawElement, and their layers.
enum : u32 {
    CTL_SCROLL_ELEMENT_FORWARD_ARROW = 1,
    CTL_SCROLL_ELEMENT_BACK_ARROW = 2,
    CTL_SCROLL_ELEMENT_TRACK = 3,
    CTL_SCROLL_ELEMENT_THUMB = 4,
    CTL_SCROLL_LAYER_FRAME = 4,  // track and arrows
    CTL_SCROLL_LAYER_THUMB = 5,
};

struct CtlScrollRange {
    u32 min, max;  // max >= min
};

// What a skin answers to CTL_SCROLL_MSG_GET_LOOK; 0 keeps a default.
struct CtlScrollLook {
    float thickness;    // across the bar; 12 by default
    float arrowLength;  // along it; the bar's thickness by default, none when negative
};

int CtlScrollProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// Whether the range holds more positions than the page.
bool CtlScrollIsNeeded(FrameId frameId);
// --- end of CtlScroll ---

// ---------------------------------------------------------------------------
// --- CtlView: scroll view; step, tap and swipe trackers ---
// ---------------------------------------------------------------------------
// A content frame larger than the view, shown through a page that clips it,
// with an optional header above and up to two scroll bars (CtlScroll) kept in
// step with the content's offset. It scrolls by wheel, by its bars and by
// touch swipes, and passes every other control message on to the content.
// Create param: const CtlViewContent* or null.
enum : u32 {
    CTL_VIEW_STYLE_ALIGN_BOTTOM = 0x2000,       // content lower than the page sits at its bottom (else top)
    CTL_VIEW_STYLE_ALIGN_RIGHT = 0x4000,        // content narrower than the page sits at its right (else left)
    CTL_VIEW_STYLE_SCROLL_ON_BOTTOM = 0x8000,   // scrolls sideways, its bar at the bottom
    CTL_VIEW_STYLE_SCROLL_ON_LEFT = 0x10000,    // scrolls up and down, its bar at the left
    CTL_VIEW_STYLE_SCROLL_ON_RIGHT = 0x20000,
    CTL_VIEW_STYLE_SCROLL_ON_TOP = 0x40000,
    CTL_VIEW_STYLE_SCROLL_ALWAYS = 0x80000,     // the bars show even when nothing needs scrolling
};

// The view's children, by child code; the content is child 0 of the page.
enum : u32 {
    CTL_VIEW_CHILD_PAGE = 0,
    CTL_VIEW_CHILD_HEADER = 1,
    CTL_VIEW_CHILD_SCROLL_H = 2,
    CTL_VIEW_CHILD_SCROLL_V = 3,
};

// A class entry flag of a class built on the view (its base flags): the bars
// lie over the content instead of taking room beside it.
enum : u32 { CTL_VIEW_FLAG_OVERLAY_BARS = 0x1 };

enum : u32 {
    CTL_VIEW_MSG_SHOW_HEADER = 0x7ffffff3,       // value; the header must exist
    CTL_VIEW_MSG_SET_SCROLL_V = 0x7ffffff4,      // value: the vertical position
    CTL_VIEW_MSG_SET_CONTENT = 0x7ffffff5,       // const CtlViewContent*
    CTL_VIEW_MSG_SET_LINE_STEP = 0x7ffffff6,     // value: units a step of wheel, arrow or key
    CTL_VIEW_MSG_SET_SCROLL_H = 0x7ffffff7,      // value: the horizontal position
    CTL_VIEW_MSG_SET_HEADER = 0x7ffffff8,        // const CtlViewContent*
    CTL_VIEW_MSG_ENSURE_VISIBLE = 0x7ffffff9,    // const FrameRect* in the content's units
    CTL_VIEW_MSG_SHOW_SCROLL_BARS = 0x7ffffffa,  // value
    CTL_VIEW_MSG_GET_SCROLL_V = 0x7ffffffb,      // out CtlViewScrollData
    CTL_VIEW_MSG_GET_PAGE = 0x7ffffffc,          // out FrameId: the content frame
    // Asked of the view before it makes a bar: out FrameProc to subclass onto
    // it, or null. The view does not answer, so the question reaches the content.
    CTL_VIEW_MSG_GET_SCROLL_PROC = 0x7ffffffd,
    CTL_VIEW_MSG_GET_SCROLL_H = 0x7ffffffe,      // out CtlViewScrollData
    CTL_VIEW_MSG_GET_HEADER = 0x7fffffff,        // out FrameId; the header must exist
    // After a layout that changed the content's size; data: const CtlViewLayout*.
    CTL_VIEW_NOTIFY_LAYOUT = 0x7fffffff,
};

// The content or header to create: the style gets FRAME_STYLE_RELAYOUT_PARENT
// and FRAME_STYLE_RESIZE_PARENT added.
struct CtlViewContent {
    u32 style;
    FrameProc proc;
    void* param;
};

// A bar's numbers; all 0 without the bar.
struct CtlViewScrollData {
    u32 page;
    CtlScrollRange range;
    u32 pos;
};

struct CtlViewLayout {
    FramePoint contentSize;
    CtlViewScrollData vertical;
    CtlViewScrollData horizontal;
};

int CtlViewProc(const FrameMsgHdr* hdr, const void* msg, void* out);
inline void CtlViewShowHeader(FrameId frameId, bool shown) {
    CtlSendValue<CTL_VIEW_MSG_SHOW_HEADER>(frameId, shown ? 1 : 0);
}
inline void CtlViewSetScrollV(FrameId frameId, u32 pos) {
    CtlSendValue<CTL_VIEW_MSG_SET_SCROLL_V>(frameId, pos);
}
inline void CtlViewSetScrollH(FrameId frameId, u32 pos) {
    CtlSendValue<CTL_VIEW_MSG_SET_SCROLL_H>(frameId, pos);
}
inline void CtlViewSetContent(FrameId frameId, u32 style, FrameProc proc, void* param) {
    const CtlViewContent content = {style, proc, param};
    CtlSendData<CTL_VIEW_MSG_SET_CONTENT>(frameId, &content);
}
inline void CtlViewSetHeader(FrameId frameId, u32 style, FrameProc proc, void* param) {
    const CtlViewContent header = {style, proc, param};
    CtlSendData<CTL_VIEW_MSG_SET_HEADER>(frameId, &header);
}
inline void CtlViewSetLineStep(FrameId frameId, u32 lineStep) {
    CtlSendValue<CTL_VIEW_MSG_SET_LINE_STEP>(frameId, lineStep);
}
inline void CtlViewEnsureVisible(FrameId frameId, const FrameRect& rect) {
    CtlSendData<CTL_VIEW_MSG_ENSURE_VISIBLE>(frameId, &rect);
}
inline void CtlViewShowScrollBars(FrameId frameId, bool shown) {
    CtlSendValue<CTL_VIEW_MSG_SHOW_SCROLL_BARS>(frameId, shown ? 1 : 0);
}
inline CtlViewScrollData CtlViewGetScrollV(FrameId frameId) {
    CtlViewScrollData data;
    CtlQueryData<CTL_VIEW_MSG_GET_SCROLL_V>(frameId, &data);
    return data;
}
inline CtlViewScrollData CtlViewGetScrollH(FrameId frameId) {
    CtlViewScrollData data;
    CtlQueryData<CTL_VIEW_MSG_GET_SCROLL_H>(frameId, &data);
    return data;
}
inline FrameId CtlViewGetPage(FrameId frameId) {
    FrameId page = 0;
    CtlQueryData<CTL_VIEW_MSG_GET_PAGE>(frameId, &page);
    return page;
}
inline FrameId CtlViewGetHeader(FrameId frameId) {
    FrameId header = 0;
    CtlQueryData<CTL_VIEW_MSG_GET_HEADER>(frameId, &header);
    return header;
}

// Step accumulator: turns a continuous amount (a wheel's delta) into whole
// steps and keeps the rest.
enum : u32 { CTL_STEP_RESET_ON_REVERSAL = 0x1 };  // a change of direction drops the rest

struct CtlStepAccum {
    float remainder;
    float step;  // positive
    u32 flags;
};

void CtlStepInit(CtlStepAccum* accum, float step, u32 flags);
// The whole steps now reached, as a signed multiple of the step.
float CtlStepAdd(CtlStepAccum* accum, float amount);

// Process-wide settings of the tap tracker: seconds until a press is a hold,
// and the distance in UI units that makes it a drag.
void CtlGestureSetParams(float holdTime, float dragDistance);

// Tap tracker: tells a tap from a drag or a hold. Each of CtlTapMove and
// CtlTapTick reports at most once, and only while neither has.
struct CtlTapTracker {
    u32 id;
    FramePoint start;
    FramePoint last;
    float heldSeconds;
    u32 state;  // 0 idle, 1 pressed, 2 became a drag or a hold
};

void CtlTapBegin(CtlTapTracker* tracker, u32 id, FramePoint point);
bool CtlTapMove(CtlTapTracker* tracker, FramePoint point);   // became a drag
bool CtlTapTick(CtlTapTracker* tracker, float seconds);      // became a hold
void CtlTapReset(CtlTapTracker* tracker);

// When a touch has moved far enough to be a swipe. Enabled, distances count in
// swipe units, a physical length on the screen: inches per unit go from
// lowerInchesPerUnit on a window whose smaller side is lowerSize inches to
// upperInchesPerUnit at upperSize. Disabled, they count in UI units.
struct CtlSwipeConfig {
    float threshold;
    float lowerSize;
    float lowerInchesPerUnit;
    float upperSize;
    float upperInchesPerUnit;
    u32 enabled;
};

struct CtlSwipeTracker {
    u32 state;  // 0 idle, 1 pressed, 2 swiping
    FramePoint start;
    FramePoint last;
    FramePoint lastMove;    // UI units
    FramePoint scaledMove;  // the last move in the configuration's units
};

// The process-wide configuration the scroll view uses; until it is set, the
// view's first use sets threshold 1, 3 inches at 0.1, 6 inches at 0.2, enabled.
void CtlSwipeSetConfig(const CtlSwipeConfig* config);
void CtlSwipeBegin(CtlSwipeTracker* tracker, FramePoint point);
// True when the move makes the pressed tracker a swipe.
bool CtlSwipeMove(CtlSwipeTracker* tracker, const CtlSwipeConfig* config, FramePoint point);
void CtlSwipeReset(CtlSwipeTracker* tracker);
// --- end of CtlView ---

// ---------------------------------------------------------------------------
// --- CtlEdit: text entry ---
// ---------------------------------------------------------------------------
// One line that scrolls sideways, or many lines that wrap with a scroll bar
// of their own (CTL_EDIT_STYLE_MULTILINE). Typed, pasted and composed text
// passes a character filter chosen by the style bits and is cut to the
// maximum count. The create param is ignored; the edit adds CTL_STYLE_TABSTOP
// to its style. Notifications: CTL_EDIT_NOTIFY_*.
enum : u32 {
    CTL_EDIT_STYLE_ALPHA = 0x2000,         // letters are accepted
    CTL_EDIT_STYLE_LOWERCASE = 0x4000,     // typed A to Z become lower case
    CTL_EDIT_STYLE_UPPERCASE = 0x8000,     // typed a to z become upper case; with LOWERCASE: capitalised words
    CTL_EDIT_STYLE_NO_PASTE = 0x10000,
    CTL_EDIT_STYLE_ENABLE_IME = 0x20000,   // takes input-method composition, drives the on-screen keyboard
    CTL_EDIT_STYLE_NO_SCROLLBAR = 0x40000,  // a multi-line edit hides its bar
    CTL_EDIT_STYLE_MULTILINE = 0x80000,    // line breaks are characters
    CTL_EDIT_STYLE_MULTIWORD = 0x100000,   // single spaces between words only
    CTL_EDIT_STYLE_NO_NEWLINE = 0x200000,
    CTL_EDIT_STYLE_NO_WHITESPACE = 0x400000,
    CTL_EDIT_STYLE_NUMERIC = 0x800000,     // the digits are accepted
    CTL_EDIT_STYLE_PASSWORD = 0x1000000,   // shown as "*"; never copied, cut or given to the input method
    CTL_EDIT_STYLE_KEEP_SELECTION = 0x2000000,  // focus changes leave the selection alone
};

enum : u32 {
    CTL_EDIT_MSG_GET_READ_ONLY = 85,     // out u32
    CTL_EDIT_MSG_GET_TEXT = 86,          // u32 max characters (terminator included), out wchar buffer
    CTL_EDIT_MSG_GET_TEXT_LENGTH = 87,   // out u32
    CTL_EDIT_MSG_SET_CHAR_MARKS = 88,    // const CtlEditCharMarks*
    CTL_EDIT_MSG_SET_MAX_LENGTH = 89,    // u32 characters, terminator included (CtlEditSetMaxLength)
    CTL_EDIT_MSG_SET_READ_ONLY = 90,     // u32
    CTL_EDIT_MSG_SET_HINT = 91,          // coded text shown while the edit is empty, or null
    CTL_EDIT_MSG_SET_SELECTION = 92,     // const CtlEditSelection*
    CTL_EDIT_MSG_SET_TEXT = 93,          // const wchar*
    CTL_EDIT_MSG_DRAW_TEXT = 94,         // FrameMsgText; a skin may draw it first
    CTL_EDIT_MSG_GET_CAPS_WARNING = 95,  // out CtlEditCapsWarning, zeroed; a skin answers
    CTL_EDIT_MSG_GET_CHILD_PROCS = 96,   // out CtlEditChildProcs, pre-filled; a skin may replace them
};

// The edit's children, by child code.
enum : u32 {
    CTL_EDIT_CHILD_SCROLL = 0,        // the multi-line edit's bar
    CTL_EDIT_CHILD_CANDIDATES = 1,    // the input method's candidate window
    CTL_EDIT_CHILD_READING = 2,       // its reading window
    CTL_EDIT_CHILD_CAPS_WARNING = 3,  // a password edit's Caps Lock warning
};

// The elements the edit asks its class chain for: mark m is element m + 2,
// composition clause type t element t + 5.
enum : u32 {
    CTL_EDIT_ELEMENT_BACKGROUND = 0,
    CTL_EDIT_ELEMENT_CARET = 1,
    CTL_EDIT_ELEMENT_MARK_FIRST = 3,
    CTL_EDIT_ELEMENT_CLAUSE_FIRST = 5,
    CTL_EDIT_ELEMENT_IME_INDICATOR = 12,
    CTL_EDIT_ELEMENT_SELECTION = 13,
    CTL_EDIT_LAYER_MARKS = 4,
    CTL_EDIT_LAYER_BLINKING = 7,  // the caret, and a composition's selection
    CTL_EDIT_LAYER_SELECTION = 8,
    CTL_EDIT_LAYER_IME_INDICATOR = 9,
};

struct CtlEditCharMarks {
    u32 count;
    const u32* marks;  // one a character; 0 is none
};

struct CtlEditSelection {
    u32 cursor;
    u32 selection;  // the other end; equal to cursor: none
};

struct CtlEditCapsWarning {
    const wchar* codedText;  // null: no warning
    FrameProc proc;          // subclassed onto the warning, or null
};

struct CtlEditChildProcs {
    FrameProc candidate;
    FrameProc reading;
    FrameProc scroll;
};

int CtlEditProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// At most maxChars - 1 characters and a terminator.
void CtlEditGetText(FrameId frameId, u32 maxChars, wchar* buffer);
u32 CtlEditGetTextLength(FrameId frameId);
void CtlEditSetCharMarks(FrameId frameId, u32 count, const u32* marks);
void CtlEditSetSelection(FrameId frameId, u32 cursor, u32 selection);
void CtlEditSetText(FrameId frameId, const wchar* text);
// Whether edits may show the system's on-screen keyboard (off until set).
void CtlEditSetOskEnabled(bool enabled);
// --- end of CtlEdit ---

// ---------------------------------------------------------------------------
// --- CtlIme: the input method's candidate and reading windows ---
// ---------------------------------------------------------------------------
// A focused CTL_EDIT_STYLE_ENABLE_IME edit makes them as its children 1 and
// 2 when the input method reports candidates and reading strings, and fills
// them with their message 85. Choosing and paging go back to the input
// method through the render window's commands and the page keys.
constexpr u32 CTL_IME_NONE = 0xFFFFFFFF;  // no selection, no highlight

// The candidate window: one page of numbered candidates, with page buttons
// in a row or a scroll bar beside a column, and the page number in a row.
enum : u32 {
    CTL_IMECAND_MSG_SET = 85,       // const CtlImeCandList*
    CTL_IMECAND_MSG_GET_LOOK = 86,  // out CtlImeCandLook, pre-filled; a skin may change it
    CTL_IMECAND_CHILD_NEXT = 0,     // the ">" button
    CTL_IMECAND_CHILD_PREV = 1,     // the "<" button
    CTL_IMECAND_CHILD_ROW_FIRST = 2,  // the rows, CtlTextSelectable, up to ten
    CTL_IMECAND_CHILD_ROW_TERM = 12,
    CTL_IMECAND_CHILD_SCROLL = 13,
    CTL_IMECAND_CHILD_PAGE_TEXT = 14,  // "selection/count", or "page/pages" without a selection
};

// One page of candidates.
struct CtlImeCandList {
    u32 vertical;     // in a column, else in a row
    u32 count;        // candidates in all
    u32 firstLabel;   // the first row's number; 10 shows as 0
    u32 selection;    // or CTL_IME_NONE
    u32 pageStart;
    u32 pageSize;     // rows a page, at most 10
    u32 curPageSize;  // candidates on this page, at most 10
    u32 reserved;
    const wchar* strings;  // curPageSize zero-terminated strings back to back
};

struct CtlImeCandLook {
    FrameProc nextProc;       // a CtlBtn with ">"
    FrameProc prevProc;       // a CtlBtn with "<"
    FrameProc candidateProc;  // a CtlTextSelectable with its number centred
    FrameProc scrollProc;     // CtlScrollProc
    FrameProc pageTextProc;   // CtlTextProc
    float prevSpacing;        // 2
    float scrollSpacing;      // 0
    float pageTextSpacing;    // 6
    float numberWidthRow;     // 16
    float minWidthColumn;     // 60
    float numberWidthColumn;  // 24
};

// The reading window: the reading strings in a row or a column, one of them
// highlighted in a column.
enum : u32 {
    CTL_IMEREADING_MSG_SET = 85,        // const CtlImeReadingList*
    CTL_IMEREADING_MSG_DRAW_TEXT = 86,  // FrameMsgText; a skin may draw it first
    CTL_IMEREADING_ELEMENT_BACKGROUND = 0,
    CTL_IMEREADING_ELEMENT_HIGHLIGHT = 1,
};

struct CtlImeReadingList {
    u32 horizontal;
    u32 count;      // strings; the window keeps the first 20
    u32 highlight;  // or CTL_IME_NONE
    u32 reserved;
    const wchar* strings;  // zero-terminated strings back to back
};

int CtlImeCandProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int CtlImeReadingProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// --- end of CtlIme ---

// ---------------------------------------------------------------------------
// --- CtlTextMl: mark-up text ---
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
// --- end of CtlTextMl ---

// ---------------------------------------------------------------------------
// --- CtlPage: pages with a row of tabs; CtlDragModel ---
// ---------------------------------------------------------------------------
// A page is a child whose child code is its page code (below 0x80000000); its
// tab is a CtlBtn child with the code ~pageCode. One page shows at a time.
enum : u32 {
    CTL_PAGE_STYLE_SINGLE = 0x2000,      // a lone page shows no tab and takes the whole control
    CTL_PAGE_STYLE_FIT_HEIGHT = 0x8000,  // measured as high as the current page
    CTL_PAGE_STYLE_FIT_WIDTH = 0x10000,  // measured as wide as the current page
    CTL_PAGE_STYLE_WRAP_TABS = 0x20000,  // tabs wrap into further rows
};

enum : u32 {
    CTL_PAGE_MSG_ADD_PAGE = 85,       // const CtlPageItem*, out FrameId of the page
    CTL_PAGE_MSG_DISABLE = 86,        // page code: its tab (CtlSendValue86)
    CTL_PAGE_MSG_ENABLE = 87,         // page code: its tab (CtlSendValue87)
    CTL_PAGE_MSG_GET_CURRENT = 88,    // out u32 (CtlQueryMsg88)
    CTL_PAGE_MSG_GET_PAGE_FRAME = 89, // page code, out FrameId
    CTL_PAGE_MSG_GET_PAGE_CODE = 90,  // tab code, out u32
    CTL_PAGE_MSG_IS_ENABLED = 91,     // page code, out u32
    CTL_PAGE_MSG_SHOW = 92,           // page code, no notification (CtlSendValue92)
    CTL_PAGE_MSG_GET_LOOK = 93,       // 1 in the single-page state, else 0; out CtlPageLook
    CTL_PAGE_NOTIFY_SWITCHED = FRAME_NOTIFY_EX,  // the player chose a page; param: its code
    CTL_PAGE_NOTIFY_PAGE = FRAME_NOTIFY_EX + 1,  // a page notified; data: const CtlPageNotify*
};

constexpr u32 CTL_PAGE_NONE = 0xFFFFFFFF;  // the current page before the first

struct CtlPageItem {
    const wchar* buttonCreateParam;  // the tab's coded text, as CtlBtn takes it
    u32 pageStyles;
    u32 code;
    FrameProc pageProc;
    void* pageCreateParam;
};

struct CtlPageNotify {
    u32 pageCode;
    u32 code;
    u32 param;
};

// What a skin answers to CTL_PAGE_MSG_GET_LOOK; the control's own answer is
// no look procedures, tabs 20 high from x 0 one unit apart, no gap, no
// minimum width.
struct CtlPageLook {
    FrameProc pageProc;    // subclasses every page, or null
    FrameProc buttonProc;  // subclasses every tab, or null
    float tabLeft;
    float tabSpacing;
    float pageGap;  // between the tabs and the pages
    float tabHeight;
    float minTabWidth;
};

int CtlPageProc(const FrameMsgHdr* hdr, const void* msg, void* out);
FrameId CtlPageAddPage(FrameId frameId, const CtlPageItem* item);
FrameId CtlPageGetPageFrame(FrameId frameId, u32 pageCode);
u32 CtlPageGetPageCode(FrameId frameId, u32 btnCode);
bool CtlPageIsPageEnabled(FrameId frameId, u32 pageCode);

// The frame that follows the pointer in a drag and shows one graphics model:
// the create param is the model or null, the frame keeps its own reference.
enum : u32 {
    CTL_DRAGMODEL_MSG_SET = 85,  // HGrModel or null in the message pointer
};
int CtlDragModelProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// --- end of CtlPage ---

// ---------------------------------------------------------------------------
// --- Ctl3dModel: a model view ---
// ---------------------------------------------------------------------------
// One model file in a frame, lit by one directional light and seen from an
// eye point looking at a target (world units, z downward), drawn in the
// frame system's 3-D pass. Before the first pass the view must have been
// given a model and a light; a model that cannot be loaded, or a light of no
// intensity, leaves the view empty.
enum : u32 {
    CTL_3DMODEL_MSG_SET_EYE = 85,     // const Vec3*
    CTL_3DMODEL_MSG_SET_LIGHT = 86,   // const Ctl3dModelLight*
    CTL_3DMODEL_MSG_SET_MODEL = 88,   // const wchar* file name
    CTL_3DMODEL_MSG_PLAY = 89,        // const Ctl3dModelSequence*
    CTL_3DMODEL_MSG_SET_TARGET = 90,  // const Vec3*
};

struct Ctl3dModelLight {
    u8 ambient[3];  // r, g, b
    float ambientIntensity;
    Vec3 direction;  // the way the light travels, in world axes
    u8 diffuse[3];
    float diffuseIntensity;
};

struct Ctl3dModelSequence {
    u32 flags;
    u32 sequenceId;
};

int Ctl3dModelProc(const FrameMsgHdr* hdr, const void* msg, void* out);
void Ctl3dModelSetEye(FrameId frameId, const Vec3* eye);
void Ctl3dModelSetTarget(FrameId frameId, const Vec3* target);
void Ctl3dModelSetLight(FrameId frameId, const Ctl3dModelLight* light);
void Ctl3dModelSetModel(FrameId frameId, const wchar* fileName);
void Ctl3dModelPlaySequence(FrameId frameId, u32 sequenceId, u32 flags);
// --- end of Ctl3dModel ---

// ---------------------------------------------------------------------------
// --- CtlFrameList: a list of item frames ---
// ---------------------------------------------------------------------------
// Items are children known by their child codes, in child order, stacked from
// the top (or placed and measured by the caller's procedures) and kept in the
// order of a sort handler when there is one.
enum : u32 {
    CTL_FRAMELIST_STYLE_KEEP_HIDDEN = 0x2000,   // hidden items keep their place in layout
    CTL_FRAMELIST_STYLE_FIT_WIDTH = 0x4000,     // measured as wide as the widest item
    CTL_FRAMELIST_STYLE_SELECT_NEXT = 0x8000,   // (selectable) a going selection moves to a neighbour
    CTL_FRAMELIST_STYLE_AUTOSELECT = 0x10000,   // (selectable) the first item added is selected
};

// Relations of finding and moving items.
enum : u32 {
    CTL_FRAMELIST_AFTER = 0,  // after the sibling
    CTL_FRAMELIST_BEFORE = 1,
    CTL_FRAMELIST_FIRST = 2,
    CTL_FRAMELIST_LAST = 3,
};

enum : u32 {
    CTL_FRAMELIST_MSG_REMOVE_ALL = 85,          // CtlSendMsg85
    CTL_FRAMELIST_MSG_ADD_ITEM = 86,            // const CtlFrameListAdd*, out FrameId
    CTL_FRAMELIST_MSG_REMOVE_ITEM = 87,         // item code (CtlSendValue87)
    CTL_FRAMELIST_MSG_FIND = 88,                // const CtlFrameListFind*
    CTL_FRAMELIST_MSG_FIND_SHOWN = 89,          // const CtlFrameListFind*
    CTL_FRAMELIST_MSG_GET_ITEM = 90,            // item code, out FrameId (0: none)
    CTL_FRAMELIST_MSG_GET_ITEM_RECT = 91,       // item code, out FrameRect in root units
    CTL_FRAMELIST_MSG_IS_EMPTY = 92,            // out u32
    CTL_FRAMELIST_MSG_IS_SHOWN = 93,            // item code, out u32
    CTL_FRAMELIST_MSG_MOVE = 94,                // const CtlFrameListMove*
    CTL_FRAMELIST_MSG_RESORT = 95,
    CTL_FRAMELIST_MSG_SORT_ITEM = 96,           // item code
    CTL_FRAMELIST_MSG_SET_PLACE_PROC = 97,      // CtlFrameListPlaceProc or null
    CTL_FRAMELIST_MSG_SET_MEASURE_PROC = 98,    // CtlFrameListMeasureProc or null
    CTL_FRAMELIST_MSG_SET_SORT_HANDLER = 99,    // CtlFrameListSortHandler or null
    CTL_FRAMELIST_MSG_SHOW_ITEM = 100,          // const CtlFrameListShow*
    CTL_FRAMELIST_MSG_CLEAR_SELECTION = 101,    // (selectable)
    CTL_FRAMELIST_MSG_GET_SELECTION = 102,      // (selectable) out CtlFrameListSelection
    CTL_FRAMELIST_MSG_SELECT_ITEM = 103,        // (selectable) item code
};

// What the selectable list says to its items, and what they tell it.
enum : u32 {
    CTL_FRAMELIST_ITEM_MSG_DESELECTED = 85,
    CTL_FRAMELIST_ITEM_MSG_SELECTED = 86,
    CTL_FRAMELIST_ITEM_NOTIFY_GOING = FRAME_NOTIFY_EX,       // the item goes away
    CTL_FRAMELIST_ITEM_NOTIFY_SELECT = FRAME_NOTIFY_EX + 1,  // the item wants the selection
};

using CtlFrameListPlaceProc = void (*)(const TArray<FrameId>* itemFrameIds, const FrameMsgPlace* place);
using CtlFrameListMeasureProc = void (*)(const TArray<FrameId>* itemFrameIds, const FrameMsgMeasure* measure);
// Nonzero when item a belongs after item b.
using CtlFrameListSortHandler = int (*)(FrameId a, FrameId b);

struct CtlFrameListAdd {
    u32 style;  // the item frame's; the list adds FRAME_STYLE_RELAYOUT_PARENT and _RESIZE_PARENT
    u32 code;
    FrameProc proc;
    void* param;
};

struct CtlFrameListFind {
    u32 relation;
    u32 siblingCode;       // for CTL_FRAMELIST_AFTER and _BEFORE
    FrameId* itemFrameId;  // out or null: the item, 0 when none
    u32* itemCode;         // out or null: its code, 0 when none
};

struct CtlFrameListMove {
    u32 itemCode;
    u32 relation;
    u32 siblingCode;
};

struct CtlFrameListShow {
    u32 itemCode;
    u32 show;
};

struct CtlFrameListSelection {
    u32 hasSelection;
    u32 code;
};

// The data of CTL_FRAMELIST_NOTIFY_ITEM (param: the item's code).
struct CtlFrameListItemNotify {
    FrameId itemFrameId;
    u32 itemCode;
    u32 code;  // the item's notification
    u32 param;
    void* data;
};

int CtlFrameListProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The selectable list, on CtlFrameListProc.
int CtlFrameListSelProc(const FrameMsgHdr* hdr, const void* msg, void* out);
FrameId CtlFrameListAddItem(FrameId frameId, u32 style, u32 code, FrameProc proc, void* param);
void CtlFrameListFindItem(FrameId frameId, u32 relation, u32 siblingCode, FrameId* itemFrameId, u32* itemCode);
void CtlFrameListFindShownItem(FrameId frameId, u32 relation, u32 siblingCode, FrameId* itemFrameId,
                               u32* itemCode);
FrameId CtlFrameListGetItemFrameId(FrameId frameId, u32 code);
void CtlFrameListGetItemRect(FrameId frameId, u32 code, FrameRect* rect);
bool CtlFrameListIsEmpty(FrameId frameId);
bool CtlFrameListIsItemShown(FrameId frameId, u32 code);
void CtlFrameListMoveItem(FrameId frameId, u32 code, u32 relation, u32 siblingCode);
void CtlFrameListResort(FrameId frameId);
void CtlFrameListSortItem(FrameId frameId, u32 code);
void CtlFrameListSetPlaceProc(FrameId frameId, CtlFrameListPlaceProc proc);
void CtlFrameListSetMeasureProc(FrameId frameId, CtlFrameListMeasureProc proc);
void CtlFrameListSetSortHandler(FrameId frameId, CtlFrameListSortHandler handler);
void CtlFrameListShowItem(FrameId frameId, u32 code, bool show);
void CtlFrameListClearSelection(FrameId frameId);
// Whether there is a selection; its code goes to selectedCode.
bool CtlFrameListGetSelection(FrameId frameId, u32* selectedCode);
void CtlFrameListSelectItem(FrameId frameId, u32 code);
// --- end of CtlFrameList ---

// ---------------------------------------------------------------------------
// --- CtlList: list control ---
// ---------------------------------------------------------------------------
// Rows of cells in columns whose widths are fractions of the list's inner
// width, scrolled a row at a time by a child scroll bar (child code 0), with
// one selected row and the cell under the pointer tracked; row 0 may be a
// header. Callers drive it only through its messages, with FrameSendMessage
// or a generic sender of the same shape (CtlSendValue87 removes a row).
// Create param: const CtlListCreateParam* or null (one column).
constexpr u32 CTL_LIST_INDEX_NULL = 0xFFFFFFFF;  // no row: no selection, not found
constexpr u32 CTL_LIST_INDEX_HEADER = 0;

enum : u32 {
    CTL_LIST_STYLE_HEADER = 0x2000,          // row 0 is drawn first, never scrolled, never selected
    CTL_LIST_STYLE_SCROLL_LEFT = 0x4000,     // the bar at the left edge, the cells right of it
    CTL_LIST_STYLE_NO_SELECT = 0x8000,       // selection requests are ignored
    CTL_LIST_STYLE_ORIGIN_BOTTOM = 0x10000,  // rows stack upward from the bottom edge; not with a header
    CTL_LIST_STYLE_OWNER_DRAW = 0x20000,     // the parent renders and measures every cell
    CTL_LIST_STYLE_SCROLL_ALWAYS = 0x40000,
};

// Cell style bits.
enum : u32 {
    CTL_LIST_CELL_DISABLED = 0x1,     // on a row's first cell: the row cannot be selected
    CTL_LIST_CELL_SINGLE_LINE = 0x2,  // the text is laid out on one line
};

// Which fields of a CtlListItemMsg are meant.
struct CtlListItem {
    enum : u32 {
        FIELD_DATA = 0x01,         // dataBytes and data: a byte block copied into the cell
        FIELD_STYLE = 0x02,        // style (CTL_LIST_CELL_*)
        FIELD_IMAGES = 0x04,       // imageCount and images: indices into the list's image list
        FIELD_INDEX = 0x08,        // index: where an inserted row goes
        FIELD_PARAM = 0x10,        // param: the owner's value
        FIELD_TEXT = 0x20,         // text: a coded string
        FIELD_TEXT_FORMAT = 0x40,  // textColor and textStyle: the cell lays its text out itself
    };
};

// One cell, in and out. The sizes of images and data are fixed when the row
// is inserted; a read copies at most the counts given (the image count is
// written back) and at most textChars characters of the decoded text.
struct CtlListItemMsg {
    u32 fieldMask;
    u32 dataBytes;
    union {
        const void* data;
        void* dataBuffer;  // reading
    };
    u32 style;
    u32 imageCount;
    union {
        const u32* images;
        u32* imageBuffer;  // reading
    };
    u32 index;   // row; CTL_LIST_INDEX_NULL is the selection where a message allows it
    u32 column;  // taken as 0 with fewer than two columns
    u32 param;
    u32 textChars;  // room in textBuffer, terminator included
    union {
        const wchar* text;
        wchar* textBuffer;  // reading
    };
    u32 textColor;  // ARGB; alpha 0 takes the text style's colour
    u32 textStyle;  // layout flags (FRAME_TEXT_*) added to the cell's own
};

struct CtlListCreateParam {
    u32 columns;                     // at least 1
    const float* columnWidths;       // columns - 1 fractions; the last column takes the rest
    const CtlListItemMsg* headerItems;  // one per column; required with CTL_LIST_STYLE_HEADER
};

// What a skin answers to CTL_LIST_MSG_GET_METRICS; all 0 when nobody answers.
struct CtlListMetrics {
    FrameProc scrollProc;  // subclasses the scroll bar once the list is created, or null
    float leftBorder, bottomBorder, rightBorder, topBorder;
    float rowSpacing, columnSpacing;
};

enum : u32 {
    CTL_LIST_MSG_INSERT = 85,          // const CtlListItemMsg[columns]: a row
    CTL_LIST_MSG_CLEAR = 86,           // every row but the header
    CTL_LIST_MSG_REMOVE = 87,          // value: the row, CTL_LIST_INDEX_NULL the selection
    CTL_LIST_MSG_INVALIDATE = 88,      // const CtlListCellIndex*: see there
    // The records of 89 to 91 go in the out pointer (CtlQueryData<N>).
    CTL_LIST_MSG_FIND = 89,            // CtlListItemMsg: index becomes the first data row that matches, or none
    CTL_LIST_MSG_HIT_TEST = 90,        // CtlListHitTest, in list coordinates
    CTL_LIST_MSG_GET_ITEM = 91,        // CtlListItemMsg: the fields in fieldMask of (index, column)
    CTL_LIST_MSG_GET_COUNT = 92,       // out u32: rows, the header included
    CTL_LIST_MSG_GET_METRICS = 93,     // out CtlListMetrics; the list asks itself, a skin answers
    CTL_LIST_MSG_GET_FIRST_ROW = 94,   // out u32: data rows scrolled past
    CTL_LIST_MSG_GET_SELECTION = 95,   // out u32
    CTL_LIST_MSG_ACTIVATE = 96,        // const CtlListActivate*: notifies CTL_LIST_NOTIFY_ACTIVATE
    CTL_LIST_MSG_MOVE = 97,            // const CtlListMove*; -1 when either is not a row
    CTL_LIST_MSG_ACTIVATE_THIRD = 98,  // const CtlListActivate*: notifies CTL_LIST_NOTIFY_ACTIVATE_THIRD
    CTL_LIST_MSG_SET_IMAGE_LIST = 99,  // HFrameImageList or null; the list keeps a duplicate
    CTL_LIST_MSG_SET_ITEM = 100,       // const CtlListItemMsg*: the fields in fieldMask of (index, column)
    CTL_LIST_MSG_SCROLL_TO = 101,      // value: a row, made the first shown (clamped)
    CTL_LIST_MSG_SUBCLASS_SCROLL = 102,  // FrameProc subclassed onto the scroll bar
    CTL_LIST_MSG_SELECT = 103,         // value: a row or CTL_LIST_INDEX_NULL, no notification
    // Text draw records (FrameMsgText) of a cell: normal, disabled, selected.
    CTL_LIST_MSG_DRAW_TEXT = 104,
    CTL_LIST_MSG_DRAW_TEXT_DISABLED = 105,
    CTL_LIST_MSG_DRAW_TEXT_SELECTED = 106,
};

// Notifications to the parent.
enum : u32 {
    CTL_LIST_NOTIFY_DOUBLE_CLICK = FRAME_NOTIFY_EX,   // data: const CtlListClick*
    CTL_LIST_NOTIFY_FREEING = FRAME_NOTIFY_EX + 1,    // param: a row with cells about to go
    CTL_LIST_NOTIFY_PRESS = FRAME_NOTIFY_EX + 2,      // data: const CtlListPress*
    CTL_LIST_NOTIFY_RENDER_CELL = FRAME_NOTIFY_EX + 3,   // owner draw; data: const CtlListRenderCell*
    CTL_LIST_NOTIFY_ACTIVATE = FRAME_NOTIFY_EX + 4,      // data: const CtlListActivate*
    CTL_LIST_NOTIFY_MEASURE_CELL = FRAME_NOTIFY_EX + 5,  // owner draw; data: const CtlListMeasureCell*
    CTL_LIST_NOTIFY_DRAG_END = FRAME_NOTIFY_EX + 6,      // data: const CtlListDrag* (all four)
    CTL_LIST_NOTIFY_DRAG_MOVE = FRAME_NOTIFY_EX + 7,
    CTL_LIST_NOTIFY_DROP = FRAME_NOTIFY_EX + 8,
    CTL_LIST_NOTIFY_DRAG_OVER = FRAME_NOTIFY_EX + 9,
    CTL_LIST_NOTIFY_ACTIVATE_THIRD = FRAME_NOTIFY_EX + 10,  // the third button; as CTL_LIST_NOTIFY_ACTIVATE
    CTL_LIST_NOTIFY_SELECTION = FRAME_NOTIFY_EX + 11,  // param: the selection, after a request that notifies
    CTL_LIST_NOTIFY_HOVER_ENTER = FRAME_NOTIFY_EX + 12,  // data: const CtlListHover*
    CTL_LIST_NOTIFY_HOVER_LEAVE = FRAME_NOTIFY_EX + 13,
};

// CTL_LIST_MSG_INVALIDATE: column -1 with two or more columns is the whole
// row (row -1 every cell); otherwise row -1 is that column in every row.
struct CtlListCellIndex {
    u32 row;
    u32 column;
};

struct CtlListHitTest {
    FramePoint point;
    u32 row;     // out; CTL_LIST_INDEX_NULL for none
    u32 column;  // out
};

struct CtlListMove {
    u32 srcIndex;
    u32 dstIndex;
};

// Points of the notifications are in the parent's coordinates.
struct CtlListActivate {
    u32 row;  // CTL_LIST_INDEX_NULL: the selection
    u32 reserved;
    FramePoint point;
};

struct CtlListClick {
    u32 row;
    u32 column;
    FramePoint point;
};

struct CtlListPress {
    u32 row;
    u32 column;
    u32 param;  // the cell's
    FramePoint point;
    FramePoint cellPoint;  // from the cell's origin
    float cellWidth;
    float cellHeight;
    u32 buttonState;  // of the mouse record
    u32 modifiers;
};

struct CtlListRenderCell {
    u32 row;
    u32 column;
    FrameRect rect;  // {0, 0, width, height}
    FramePoint cellPos;  // in the list; the list moves the models there
    TGrowArray<HHandle>* models;  // the cell's: add the models made
};

struct CtlListMeasureCell {
    u32 row;
    u32 column;
    float limitWidth;
    float limitHeight;
    FramePoint* size;  // zeroed; the size the cell needs
};

struct CtlListDrag {
    u32 row;    // under the point
    u32 param;  // of that row's first cell
    FramePoint point;
    FramePoint cellPoint;
    const FrameDragEvent* drag;
};

struct CtlListHover {
    u32 row;
    u32 column;
    u32 param;
    FramePoint point;
    FramePoint cellPoint;
};

int CtlListProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// --- end of CtlList ---

// ---------------------------------------------------------------------------
// --- CtlDropList: drop list ---
// ---------------------------------------------------------------------------
// A closed box showing the chosen entry of a list of localised texts; opened,
// it hangs a CtlList (child CTL_LIST) below itself, or above it where there
// is no room, from which the player picks with the pointer, the arrow keys or
// by typing the first letters. Create param: consecutive terminated coded
// strings ended by an empty one, or null; those entries' params are their
// indices.
constexpr u32 CTL_DROPLIST_INDEX_NULL = 0xFFFFFFFF;
constexpr u32 CTL_LIST = 0;  // child code of the open list
// Type-ahead keeps this many characters until a pause.
constexpr u32 CTL_DROPLIST_TYPEAHEAD_CHARS = 32;

enum : u32 {
    CTL_DROPLIST_STYLE_SINGLE_LINE = 0x2000,  // entries laid out on one line in the open list
};

// A entry belongs before B: nonzero. Texts are the decoded ones.
using CtlDropListSortFunc = int (*)(const wchar* textA, u32 paramA, const wchar* textB, u32 paramB);

struct CtlDropListItem {
    const wchar* text;  // coded
    u32 param;
};

struct CtlDropListText {
    u32 index;
    u32 capacity;  // characters, terminator included
    wchar* buffer;
};

struct CtlDropListParam {
    u32 index;  // CTL_DROPLIST_INDEX_NULL: the last entry, where a message allows it
    u32 param;
};

// What a skin answers to CTL_DROPLIST_MSG_GET_LOOK; all 0 when nobody answers.
struct CtlDropListLook {
    FrameProc listProc;  // the open list's procedure, built on CtlListProc; null: the default
    float listLeft;
    float listWidthExtra;
    float listBelowOffset;
    float listAboveOffset;
};

enum : u32 {
    CTL_DROPLIST_MSG_ADD = 85,           // const CtlDropListItem*: an enabled entry
    CTL_DROPLIST_MSG_ADD_DISABLED = 86,  // const CtlDropListItem*: shown disabled in the open list
    CTL_DROPLIST_MSG_CLEAR = 87,         // every entry (CtlSendMsg87)
    CTL_DROPLIST_MSG_CLOSE = 88,
    CTL_DROPLIST_MSG_GET_COUNT = 89,     // out u32
    CTL_DROPLIST_MSG_GET_LOOK = 90,      // out CtlDropListLook, zeroed; the drop list asks itself
    CTL_DROPLIST_MSG_GET_SELECTED = 91,  // out u32
    CTL_DROPLIST_MSG_GET_TEXT = 92,      // const CtlDropListText*: the decoded text, empty before
    CTL_DROPLIST_MSG_GET_PARAM = 93,     // out CtlDropListParam: index in, param out
    CTL_DROPLIST_MSG_OPEN = 94,          // with CTL_STYLE_TABSTOP the drop list takes the keys and the focus
    CTL_DROPLIST_MSG_SET_LIST_HEIGHT = 95,  // const float*: the open list's greatest height
    CTL_DROPLIST_MSG_SELECT = 96,        // value; CTL_DROPLIST_INDEX_NULL the last entry; no notification
    CTL_DROPLIST_MSG_SET_SORT = 97,      // CtlDropListSortFunc or null; a new function sorts at once
    CTL_DROPLIST_MSG_SET_PARAM = 98,     // const CtlDropListParam*
    CTL_DROPLIST_MSG_DRAW_TEXT = 99,     // FrameMsgText of the box's text
};

enum : u32 {
    CTL_DROPLIST_NOTIFY_CHANGED = FRAME_NOTIFY_EX,     // the player chose another entry; param: it
    CTL_DROPLIST_NOTIFY_CLOSED = FRAME_NOTIFY_EX + 1,
    CTL_DROPLIST_NOTIFY_OPENED = FRAME_NOTIFY_EX + 2,  // by the pointer or a key
};

int CtlDropListProc(const FrameMsgHdr* hdr, const void* msg, void* out);
void CtlDropListAddItem(FrameId frameId, const wchar* codedText, u32 param);
void CtlDropListAddDisabledItem(FrameId frameId, const wchar* codedText, u32 param);
u32 CtlDropListGetCount(FrameId frameId);
u32 CtlDropListGetSelected(FrameId frameId);
u32 CtlDropListGetItemParam(FrameId frameId, u32 index);
void CtlDropListOpen(FrameId frameId);
void CtlDropListSetListHeight(FrameId frameId, float height);
void CtlDropListSetItemParam(FrameId frameId, u32 index, u32 param);
bool CtlDropListIsOpen(FrameId frameId);
// --- end of CtlDropList ---

// ---------------------------------------------------------------------------
// --- natural order (the selectable text's comparison) ---
// ---------------------------------------------------------------------------
// -1, 0 or 1: strings compared character by character, where both have
// digits the numbers read there (0x hexadecimal, a leading 0 octal, else
// decimal; at most 0xFFFFFFFF) instead. A number decides only when all up
// to the next pair of digits, or to the end, is equal: a9 < a10, a10b < a9c.
int CtlTextNaturalCompare(const wchar* str1, const wchar* str2);
// --- end of natural order ---

// ---------------------------------------------------------------------------
// --- CtlTextSelectable: a choosable line of text; CtlEditAutoComplete ---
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

// CtlEditAutoComplete: an edit (CtlEditProc is its base) that keeps a set of
// candidate coded texts, lists below itself the candidates that start with
// what the player types, completes the text with the first of them (the
// completed part selected), and steps through them with Up and Down.
enum : u32 {
    // The list opens with the focus and stays open for an empty text.
    CTL_EDITAUTO_STYLE_LIST_ON_FOCUS = 0x4000000,
};

enum : u32 {
    CTL_EDITAUTO_MSG_SET_CANDIDATES = 97,  // const CtlEditAutoCompleteCandidates*
    CTL_EDITAUTO_MSG_GET_LOOK = 98,        // out CtlEditAutoCompleteLook, pre-filled; a skin may change it
    CTL_EDITAUTO_CHILD_LIST = 0,           // a scroll view over a selectable frame list of CtlTextSelectable
};

struct CtlEditAutoCompleteCandidates {
    const wchar* strings;  // zero-terminated coded texts back to back
    u32 reserved;
    u32 count;  // characters of them all
};

struct CtlEditAutoCompleteLook {
    FrameProc itemProc;  // CtlTextSelectableProc
    FrameProc listProc;  // CtlViewProc
    float listLeft;
    float listWidthExtra;
    float listAboveOffset;
    float listBelowOffset;
    float listMaxHeight;  // 100
};

int CtlEditAutoCompleteProc(const FrameMsgHdr* hdr, const void* msg, void* out);
void CtlEditAutoCompleteSetCandidates(FrameId frameId, const wchar* strings, u32 count);
// --- end of CtlTextSelectable ---
