// Small trackers of continuous input: the step accumulator of wheels, the tap
// tracker that tells a tap from a drag or a hold, and the swipe tracker.
#include <algorithm>
#include <cmath>

#include "CtlUtilsInt.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/FrameLayout.h"

namespace {

// The game's defaults until its configuration is read.
float s_holdTime = 0.2f;
// Kept squared so that CtlTapMove needs no square root: 9 stands for 3 units.
float s_dragDistanceSquared = 9;

CtlSwipeConfig s_swipeConfig = {};
// Keeps CtlSwipeDefaultConfig from overwriting a configuration that was set earlier.
bool s_swipeConfigSet = false;

float LengthSquared(FramePoint v) {
    return v.x * v.x + v.y * v.y;
}

// Per axis, the factor from UI units to inches on the screen, and the
// smaller side of the window in inches; false while the window's size or
// the display's density is unknown.
bool InchesPerUiUnit(FramePoint* factor, float* smallerSide) {
    u32 client[2];
    u32 dpi[2];
    EventGetClientSize(client);
    EventGetDpi(dpi);
    const FramePoint ui = FrameGetRootSize();
    // Each of these values is a divisor or would make the factor zero, so one missing value gives
    // up the whole conversion.
    if (!client[0] || !client[1] || !dpi[0] || !dpi[1] || !(ui.x > 0) || !(ui.y > 0))
        return false;
    // 1920 pixels at 96 per inch are 20 inches; over a root 960 units wide, one unit is about
    // 0.021 inches.
    const float rx = (float)client[0] / (float)dpi[0];
    const float ry = (float)client[1] / (float)dpi[1];
    *factor = {rx / ui.x, ry / ui.y};
    *smallerSide = std::min(rx, ry);
    return true;
}

}  // namespace

void CtlStepInit(CtlStepAccum* accum, float step, u32 flags) {
    ASSERTMSG(accum, "accum");
    ASSERTMSG(step != 0, "step");
    accum->remainder = 0;
    // The sign of step is dropped, so the sign of a result comes from the amounts added alone.
    accum->step = std::fabs(step);
    accum->flags = flags;
}

// Collects small amounts and returns whole multiples of the step, 0 until one is full. With a step
// of 10 and a remainder of 7, adding 18 returns 20 and keeps 5.
float CtlStepAdd(CtlStepAccum* accum, float amount) {
    if (amount == 0)
        return 0;
    // With the flag, a remainder of 5 followed by -3 becomes -3 instead of 2: a reversal starts
    // afresh and doesn't first have to undo the old direction.
    if ((accum->flags & CTL_STEP_RESET_ON_REVERSAL) &&
        ((amount > 0 && accum->remainder < 0) || (amount < 0 && accum->remainder > 0)))
        accum->remainder = 0;
    accum->remainder += amount;
    if (std::fabs(accum->remainder) < accum->step)
        return 0;
    // Truncation goes toward zero, so the part kept has the sign of the movement in both
    // directions.
    const float steps = std::trunc(accum->remainder / accum->step) * accum->step;
    accum->remainder -= steps;
    return steps;
}

void CtlGestureSetParams(float holdTime, float dragDistance) {
    ASSERTMSG(holdTime >= 0.0f, "holdTime >= 0.0f");
    ASSERTMSG(dragDistance >= 0.0f, "dragDistance >= 0.0f");
    s_holdTime = holdTime;
    s_dragDistanceSquared = dragDistance * dragDistance;
}

// Puts the tracker in state 1, still possibly a tap. A drag or a hold moves it to 2, CtlTapReset
// to 0.
void CtlTapBegin(CtlTapTracker* tracker, u32 id, FramePoint point) {
    tracker->id = id;
    tracker->start = tracker->last = point;
    tracker->heldSeconds = 0;
    tracker->state = 1;
}

bool CtlTapMove(CtlTapTracker* tracker, FramePoint point) {
    tracker->last = point;
    // The distance is taken from the start, not the last point, so slow movement adds up. With the
    // default of 9, a move of (2, 2) gives 8 and stays a tap; (3, 0) gives 9 and is a drag.
    if (tracker->state != 1 || LengthSquared(CtlPointMinus(point, tracker->start)) < s_dragDistanceSquared)
        return false;
    tracker->state = 2;
    return true;
}

// True once, on the tick that reaches the hold time; a drag seen earlier prevents it.
bool CtlTapTick(CtlTapTracker* tracker, float seconds) {
    tracker->heldSeconds += seconds;
    if (tracker->state != 1 || tracker->heldSeconds < s_holdTime)
        return false;
    tracker->state = 2;
    return true;
}

void CtlTapReset(CtlTapTracker* tracker) {
    tracker->state = 0;
}

void CtlSwipeSetConfig(const CtlSwipeConfig* config) {
    ASSERTMSG(config, "config");
    s_swipeConfig = *config;
    s_swipeConfigSet = true;
}

// Safe to call repeatedly: it acts only while no configuration has been set.
void CtlSwipeDefaultConfig() {
    static const CtlSwipeConfig DEFAULTS = {1.0f, 3.0f, 0.1f, 6.0f, 0.2f, 1};
    if (!s_swipeConfigSet)
        CtlSwipeSetConfig(&DEFAULTS);
}

const CtlSwipeConfig* CtlSwipeGetConfig() {
    return &s_swipeConfig;
}

void CtlSwipeBegin(CtlSwipeTracker* tracker, FramePoint point) {
    tracker->state = 1;
    tracker->start = tracker->last = point;
    tracker->lastMove = tracker->scaledMove = {0, 0};
}

bool CtlSwipeMove(CtlSwipeTracker* tracker, const CtlSwipeConfig* config, FramePoint point) {
    // Updated in every state, so a caller can go on scrolling by lastMove after the swipe has
    // begun.
    tracker->lastMove = CtlPointMinus(point, tracker->last);
    tracker->last = point;
    if (tracker->state != 1)
        return false;
    FramePoint moved = CtlPointMinus(point, tracker->start);
    tracker->scaledMove = tracker->lastMove;
    FramePoint factor;
    float side;
    // Without the window's size or density the units stay UI units.
    if (config->enabled && InchesPerUiUnit(&factor, &side)) {
        // How far the window's smaller side lies between the two sizes: for sizes 3 and 6, a side
        // of 4.5 gives 0.5. With 0.1 and 0.2 inches per unit that makes 0.15, and a move of 0.3
        // inches counts as 2 units.
        const float f = std::clamp((side - config->lowerSize) / (config->upperSize - config->lowerSize), 0.0f, 1.0f);
        const float inchesPerUnit =
            config->lowerInchesPerUnit + (config->upperInchesPerUnit - config->lowerInchesPerUnit) * f;
        moved = {moved.x * factor.x / inchesPerUnit, moved.y * factor.y / inchesPerUnit};
        tracker->scaledMove = {tracker->lastMove.x * factor.x / inchesPerUnit,
                               tracker->lastMove.y * factor.y / inchesPerUnit};
    }
    // Reaching the threshold exactly is enough. True is returned once, as state 2 ends the test
    // above.
    if (config->threshold * config->threshold > LengthSquared(moved))
        return false;
    tracker->state = 2;
    return true;
}

void CtlSwipeReset(CtlSwipeTracker* tracker) {
    tracker->state = 0;
}
