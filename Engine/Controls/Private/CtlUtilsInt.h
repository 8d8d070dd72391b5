// The process-wide swipe configuration, as the scroll view reads it, and the
// small pieces the scrolling controls share.
#pragma once

#include "Engine/Controls/CtlScroll.h"

// The wheel distance of one scroll step.
constexpr float CTL_WHEEL_STEP = 120;

inline FramePoint CtlPointMinus(FramePoint a, FramePoint b) {
    return {a.x - b.x, a.y - b.y};
}

// Sets the defaults unless somebody set a configuration first.
void CtlSwipeDefaultConfig();
const CtlSwipeConfig* CtlSwipeGetConfig();
