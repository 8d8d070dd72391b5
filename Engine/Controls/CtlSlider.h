// Bars that show a value: the slider (CtlSlider) and the progress bar
// (CtlProgress).
#pragma once

#include "Engine/Controls/CtlDef.h"
#include "Engine/Frame/FrameDraw.h"

// ---------------------------------------------------------------------------
// CtlSlider: slider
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

// ---------------------------------------------------------------------------
// CtlProgress: progress bar
// ---------------------------------------------------------------------------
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
