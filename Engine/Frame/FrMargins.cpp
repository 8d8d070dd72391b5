// Placing children in the free margins of a parent while it handles
// FRAME_MSG_PLACE or FRAME_MSG_MEASURE, and snapping to whole pixels.
#include <algorithm>
#include <cmath>

#include "FrLocal.h"
#include "FrRectLocal.h"

namespace {

// Within this fraction of a pixel a value counts as on the pixel.
constexpr float ROUND_UP_SLACK = 0.01f;

// Equal edges pass, so an area that earlier children have used up is still valid input; just an
// inverted one fails.
bool MarginsValid(const FrameRect& m) {
    return m.left <= m.right && m.bottom <= m.top;
}

// Picks the size on one axis. Filling beats an exact input, which beats a maximum, which beats a
// minimum; with none of them the measured size stands. With an input of 100 and a measured size of
// 140, a maximum gives 100 and a minimum gives 140.
float Size(u32 mask, u32 exact, u32 atMost, u32 atLeast, bool fill, float free, float input, float measured) {
    if (fill)
        return free;
    if (mask & exact)
        return input;
    if (mask & atMost)
        return std::min(input, measured);
    if (mask & atLeast)
        return std::max(input, measured);
    return measured;
}

// The shared computation: the child's place in the margins, which shrink
// along the consumed axes.
FrameMarginsParams Compute(FrameId frameId, u32 flags, FrameRect* margins, const FrameMarginsParams* params,
                           bool place) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(margins, "margins");
    ASSERTMSG(MarginsValid(*margins), "MathRectIsValid(*margins)");
    // Without params the mask stays 0, so each axis that is not filled takes its measured size.
    FrameMarginsParams out = {};
    if (params) {
        ASSERTMSG(params->inputMask < FrameMarginsParams::INPUT_ILLEGAL_BIT_FIRST,
                  "params->inputMask < FrameMarginsParams::INPUT_ILLEGAL_BIT_FIRST");
        out = *params;
    }
    Frame* frame = FrameFromId(frameId);
    FrameRect& m = *margins;
    const u32 mask = out.inputMask;
    const float freeW = m.right - m.left;
    const float freeH = m.top - m.bottom;
    const bool fillX = (flags & FRAME_PLACE_FILL_X) != 0;
    const bool fillY = (flags & FRAME_PLACE_FILL_Y) != 0;

    FramePoint measured = {0, 0};
    // A size set by filling or by an exact input needs no measuring, so the child is measured just
    // when an axis is still open.
    const bool fixedX = fillX || (mask & FrameMarginsParams::INPUT_WIDTH_EXACT);
    const bool fixedY = fillY || (mask & FrameMarginsParams::INPUT_HEIGHT_EXACT);
    if (!fixedX || !fixedY) {
        // An exact size on one axis is passed on as the limit, so a child whose height depends on
        // its width is measured at the width it will get.
        const FramePoint limit = {mask & FrameMarginsParams::INPUT_WIDTH_EXACT ? out.inputWidth : freeW,
                                  mask & FrameMarginsParams::INPUT_HEIGHT_EXACT ? out.inputHeight : freeH};
        measured = frame->rect.Measure(limit);
    }
    const float w = Size(mask, FrameMarginsParams::INPUT_WIDTH_EXACT, FrameMarginsParams::INPUT_WIDTH_MAX,
                         FrameMarginsParams::INPUT_WIDTH_MIN, fillX, freeW, out.inputWidth, measured.x);
    const float h = Size(mask, FrameMarginsParams::INPUT_HEIGHT_EXACT, FrameMarginsParams::INPUT_HEIGHT_MAX,
                         FrameMarginsParams::INPUT_HEIGHT_MIN, fillY, freeH, out.inputHeight, measured.y);

    // The side flags are tested before FRAME_PLACE_CENTER, which serves both axes: left plus
    // centre means left in x and centred in y. Centring a width of 30 in margins 0 to 100 gives x
    // = 0 + 70 / 2 = 35.
    float x, y;
    if (flags & (FRAME_PLACE_FILL_X | FRAME_PLACE_LEFT))
        x = m.left;
    else if (flags & FRAME_PLACE_RIGHT)
        x = m.right - w;
    else if (flags & FRAME_PLACE_CENTER)
        x = m.left + (freeW - w) / 2;
    else
        ErrFatal("No horizontal placement flags were specified.", __FILE__, __LINE__);
    if (flags & (FRAME_PLACE_FILL_Y | FRAME_PLACE_BOTTOM))
        y = m.bottom;
    else if (flags & FRAME_PLACE_TOP)
        y = m.top - h;
    else if (flags & FRAME_PLACE_CENTER)
        y = m.bottom + (freeH - h) / 2;
    else
        ErrFatal("No vertical placement flags were specified.", __FILE__, __LINE__);

    // Measuring takes the same path, margins included, and skips just this call, so both runs
    // agree on the result.
    if (place)
        frame->rect.Place({x, y}, {w, h}, FRAME_ANCHOR_LEFT | FRAME_ANCHOR_BOTTOM);
    // A filling child leaves no room: both edges meet in the middle, 10 and 50 becoming 30 and 30,
    // which still counts as valid margins. Other children must name a side here, because
    // FrameMarginsShrink asserts on flags without an edge.
    if (flags & FRAME_PLACE_CONSUME_X) {
        if (fillX)
            m.left = m.right = (m.left + m.right) / 2;
        else
            FrameMarginsShrink(w, flags & (FRAME_PLACE_LEFT | FRAME_PLACE_RIGHT), margins);
    }
    if (flags & FRAME_PLACE_CONSUME_Y) {
        if (fillY)
            m.bottom = m.top = (m.bottom + m.top) / 2;
        else
            FrameMarginsShrink(h, flags & (FRAME_PLACE_BOTTOM | FRAME_PLACE_TOP), margins);
    }
    out.x = x;
    out.y = y;
    out.width = w;
    out.height = h;
    return out;
}

}  // namespace

// Call it once per child in layout order: each call sees the margins that the one before left
// over. params is optional and carries the input sizes in and the final place out.
void FramePlaceInMargins(FrameId frameId, u32 placementFlags, FrameRect* margins, FrameMarginsParams* params) {
    const FrameMarginsParams out = Compute(frameId, placementFlags, margins, params, true);
    if (params)
        *params = out;
}

void FrameMeasureInMargins(FrameId frameId, u32 placementFlags, FrameRect* margins, FramePoint* occupiedDims,
                           FrameMarginsParams* params) {
    ASSERTMSG(occupiedDims, "occupiedDims");
    const FrameMarginsParams out = Compute(frameId, placementFlags, margins, params, false);
    if (params)
        *params = out;
    // Consumed sizes add up along the axis, others overlap and the largest counts. Widths of 30
    // and 50 occupy 80 when consumed and 50 when not. The caller sets the starting value.
    occupiedDims->x = placementFlags & FRAME_PLACE_CONSUME_X ? occupiedDims->x + out.width
                                                             : std::max(occupiedDims->x, out.width);
    occupiedDims->y = placementFlags & FRAME_PLACE_CONSUME_Y ? occupiedDims->y + out.height
                                                             : std::max(occupiedDims->y, out.height);
}

// Each edge stops at the opposite one, so the margins can become empty but not inverted. With both
// left and right set, right is held by the new left: 0 to 100 shrunk by 60 gives 60 to 60.
void FrameMarginsShrink(float amount, u32 marginsFlags, FrameRect* margins) {
    ASSERTMSG(margins, "margins");
    ASSERTMSG(marginsFlags & EDGE_FLAGS, "marginsFlags & EDGE_FLAGS");
    FrameRect& m = *margins;
    if (marginsFlags & FRAME_PLACE_BOTTOM)
        m.bottom = std::min(m.bottom + amount, m.top);
    if (marginsFlags & FRAME_PLACE_LEFT)
        m.left = std::min(m.left + amount, m.right);
    if (marginsFlags & FRAME_PLACE_RIGHT)
        m.right = std::max(m.right - amount, m.left);
    if (marginsFlags & FRAME_PLACE_TOP)
        m.top = std::max(m.top - amount, m.bottom);
}

void FrameMarginsConsume(float amount, u32 marginsFlags, FrameRect* margins, FramePoint* occupiedDims) {
    ASSERTMSG(margins, "margins");
    ASSERTMSG(occupiedDims, "occupiedDims");
    const FrameRect before = *margins;
    FrameMarginsShrink(amount, marginsFlags, margins);
    // Counts how far the edges really moved, not the amount asked for: taking 60 from the left of
    // a 40 wide area adds 40.
    occupiedDims->x += (margins->left - before.left) + (before.right - margins->right);
    occupiedDims->y += (margins->bottom - before.bottom) + (before.top - margins->top);
}

// ---------------------------------------------------------------------------
// Pixel snapping
// ---------------------------------------------------------------------------
float FrameRoundUpToPixel(float x) {
    const float pixel = FrameGetPixelSize();
    // The slack keeps float noise from costing a whole pixel. At pixel size 1, 10.005 becomes 10
    // while 10.02 becomes 11.
    return std::ceil(x / pixel - ROUND_UP_SLACK) * pixel;
}

// All four edges move up or right, so the rectangle shifts instead of growing outward: at pixel
// size 1, 0.5 to 10.5 becomes 1 to 11.
void FrameSnapRectUp(FrameRect* rect) {
    ASSERTMSG(rect, "rect");
    rect->left = FrameRoundUpToPixel(rect->left);
    rect->bottom = FrameRoundUpToPixel(rect->bottom);
    rect->right = FrameRoundUpToPixel(rect->right);
    rect->top = FrameRoundUpToPixel(rect->top);
}

// Rounds to the nearest pixel, so a size below half a pixel becomes 0. At pixel size 0.5, 3.3 is
// 6.6 pixels, rounded to 7, which gives 3.5.
FramePoint FrameRoundToPixel(FramePoint size) {
    const float pixel = FrameGetPixelSize();
    return {std::round(size.x / pixel) * pixel, std::round(size.y / pixel) * pixel};
}

FramePoint FrameRootToNormalized(FramePoint point) {
    const FramePoint root = FrRootDims();
    return {point.x / root.x, point.y / root.y};
}
