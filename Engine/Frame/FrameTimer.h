// Later: a frame's timers, and the tool tips that show when the pointer rests.
#pragma once

#include "Engine/Frame/FrameMsg.h"

// ---------------------------------------------------------------------------
// Timers and tool tips
// ---------------------------------------------------------------------------
// FRAME_MSG_TIMER: a timer of FrameSetTimer ran out; elapsed is at least its interval.
struct FrameMsgTimer {
    i32 code;
    float elapsed;  // seconds
};

// One-shot timers in seconds of game time, advanced by the draw pass. Setting
// a code twice makes two timers; killing a code removes all of them.
void FrameSetTimer(FrameId frameId, i32 code, float seconds);
void FrameKillTimer(FrameId frameId, i32 code);

// FRAME_MSG_TIP_SHOW, broadcast before a tip frame is made; a receiver that
// sets *cancel keeps it from being made.
struct FrameMsgTipShow {
    FrameId ownerId;
    FrameProc frameProc;
    void* createParam;
    u32* cancel;
};

// Placement flags pick the point of the owner's rectangle, anchor flags the
// point of the tip that sits there; neither flag of an axis means its middle.
enum : u32 {
    FRAME_TIP_BOTTOM = 0x1,
    FRAME_TIP_LEFT = 0x2,
    FRAME_TIP_RIGHT = 0x4,
    FRAME_TIP_TOP = 0x8,
    FRAME_TIP_DEFAULT_PLACEMENT = FRAME_TIP_RIGHT | FRAME_TIP_TOP,
    FRAME_TIP_DEFAULT_ANCHOR = FRAME_TIP_BOTTOM | FRAME_TIP_LEFT,
};

// With createBytes > 0 the create argument is copied; otherwise the pointer is kept.
void FrameSetTip(FrameId frameId, u32 styles, FrameProc frameProc, void* createParam, u32 createBytes);
void FrameSetTipPlacement(FrameId frameId, u32 placementFlags, u32 anchorFlags, FramePoint offset);
bool FrameHasTip(FrameId frameId);
// Keeps the placement.
void FrameRemoveTip(FrameId frameId);
