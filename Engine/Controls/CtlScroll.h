// Scrolling: the scroll bar (CtlScroll), the scroll view (CtlView) and the
// step, tap and swipe trackers.
#pragma once

#include "Engine/Controls/CtlDef.h"

// ---------------------------------------------------------------------------
// CtlScroll: scroll bar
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

// ---------------------------------------------------------------------------
// CtlView: scroll view; step, tap and swipe trackers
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
