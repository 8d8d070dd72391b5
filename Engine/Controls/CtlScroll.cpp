// The scroll bar: arrows, a track and a thumb over a range of positions. What
// the player does becomes notifications to the parent, which sets the
// position; the bar can also ease toward a target position.
#include "Engine/Controls/CtlScroll.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Base/Os/OsInput.h"
#include "CtlElement.h"
#include "CtlObj.h"
#include "Engine/Frame/Frame.h"

namespace {

// The same timer id serves the first wait and the later repeats. The timer handler arms it again
// each time it fires, so the delay can change from 0.5 to 0.1 seconds.
constexpr i32 REPEAT_TIMER = 0;
constexpr float FIRST_REPEAT_SECONDS = 0.5f;
constexpr float REPEAT_SECONDS = 0.1f;
constexpr float SMOOTH_SECONDS = 0.08f;
constexpr float MIN_THUMB_LENGTH = 32;
constexpr float DEFAULT_THICKNESS = 12;
constexpr float DEFAULT_LENGTH = 24;
// Layer numbers become bits here, to be tested against the layer set of a draw message and passed
// to FrameInvalidateLayers.
constexpr u32 FRAME_MASK = 1u << CTL_SCROLL_LAYER_FRAME;
constexpr u32 SCROLL_THUMB_MASK = 1u << CTL_SCROLL_LAYER_THUMB;

// The state of one eased scroll, in positions. It exists only while the bar is easing, so a null
// m_animation means no scroll is running. The current value is a float so that moves smaller than
// one position add up from tick to tick.
struct Animation {
    float smoothTime;
    float current;
    float target;
    float velocity;
};

// Along the bar's axis, in the frame's coordinates.
struct Geometry {
    float fwdB;  // where the forward arrow ends
    float backB;  // where the back arrow ends
    float unit;  // axis units per position
    float thumbLength;
    float thumbBack;
    float thumbFwd;
};

// When low exceeds high the result is low. std::clamp is undefined in that case, which float
// rounding can bring about when the thumb fills the track and both limits nearly meet.
float Between(float value, float low, float high) {
    return std::max(low, std::min(value, high));
}

// The look's arrow length: 0 stands for the fallback, a negative one for none.
float ArrowLength(float arrowLength, float fallback) {
    if (arrowLength == 0)
        return fallback;
    return arrowLength < 0 ? 0 : arrowLength;
}

// The vertical and the horizontal bar share everything but their geometry,
// which these operations give.
class ScrollBar {
public:
    ScrollBar() = default;
    ScrollBar(const ScrollBar&) = delete;
    ScrollBar& operator=(const ScrollBar&) = delete;
    // The window procedure deletes the bar through a ScrollBar pointer, so the destructor has to
    // be virtual.
    virtual ~ScrollBar() = default;

    virtual FrameRect ForwardArrowRect(float fwdB) const = 0;
    virtual FrameRect BackArrowRect(float backB) const = 0;
    // The band between the axis coordinates a (forward) and c (back).
    virtual FrameRect BandRect(float a, float c) const = 0;
    virtual bool IsForwardOf(float q, float p) const = 0;
    virtual float ForwardBoundary(const CtlScrollLook& look) const = 0;
    virtual float BackBoundary(float fwdB) const = 0;
    // Moves a by d toward the forward end. MoveForward(0, 1) therefore gives the sign of the axis:
    // -1 on the vertical bar, +1 on the horizontal one.
    virtual float MoveForward(float a, float d) const = 0;
    virtual float ThumbBack(float backB, float fwdB, float unit, float thumbLength) const = 0;

    bool Reversed() const { return FrameTestStyles(frameId, CTL_SCROLL_STYLE_REVERSED) != 0; }
    // Computed in double because a range of 0 to 0xFFFFFFFF holds 4294967296 positions, which
    // would wrap to 0 in u32.
    double RangeSize() const { return (double)m_range.max - m_range.min + 1; }
    // Positions between the back end and the thumb's back edge.
    double ThumbSteps() const {
        // With range 0 to 99, page 20 and position 30, this gives 30 steps, or 80 - 30 = 50 on a
        // reversed bar. A page larger than the range can make the reversed count negative, hence
        // the floor of 0 below.
        const double steps = Reversed() ? (double)m_range.max - m_page + 1 - m_pos : (double)m_pos - m_range.min;
        return std::max(steps, 0.0);
    }
    // What was last drawn; before the first draw, what was last placed.
    FramePoint Size() const { return m_drawSize.x > 0 || m_drawSize.y > 0 ? m_drawSize : m_placeSize; }
    float W() const { return Size().x; }
    float H() const { return Size().y; }
    // While this is true the thumb is placed from m_press and m_grab instead of m_pos, so it
    // follows the pointer smoothly between whole positions.
    bool Dragging() const { return m_element == CTL_SCROLL_PART_THUMB; }

    u32 m_element = CTL_SCROLL_PART_NONE;
    FrameId frameId = 0;
    FramePoint m_drawSize = {};
    FramePoint m_placeSize = {};
    // Follows the pointer while the button is held. It is thus the latest coordinate, not the one
    // where the press began.
    float m_press = 0;  // along the axis
    u32 m_page = 1;
    u32 m_pos = 0;
    CtlScrollRange m_range = {};
    u32 m_axis = 1;  // 0 x, 1 y
    std::unique_ptr<Animation> m_animation;
    // Written only when a press lands on the thumb, and constant during the drag.
    float m_grab = 0;  // from the thumb's back edge to the press
};

// Forward is downward: the forward arrow sits at the bottom.
class VerticalBar final : public ScrollBar {
public:
    FrameRect ForwardArrowRect(float fwdB) const override { return {0, 0, W(), fwdB}; }
    FrameRect BackArrowRect(float backB) const override { return {0, backB, W(), H()}; }
    FrameRect BandRect(float a, float c) const override { return {0, a, W(), c}; }
    bool IsForwardOf(float q, float p) const override { return q < p; }
    float ForwardBoundary(const CtlScrollLook& look) const override {
        // Half the height is the limit, so on a short bar the arrows meet in the middle. At 12
        // wide and 16 high each arrow gets 8 and the track has length 0.
        return std::min(ArrowLength(look.arrowLength, W()), H() / 2);
    }
    float BackBoundary(float fwdB) const override { return H() - fwdB; }
    float MoveForward(float a, float d) const override { return a - d; }
    float ThumbBack(float backB, float fwdB, float unit, float thumbLength) const override {
        // The limits keep the whole thumb on the track: its back edge stops at the back arrow, and
        // one thumb length short of the forward arrow.
        if (Dragging())
            return Between(m_press + m_grab, fwdB + thumbLength, backB);
        return backB - unit * (float)ThumbSteps();
    }
};

// Forward is rightward: the forward arrow sits at the right.
class HorizontalBar final : public ScrollBar {
public:
    FrameRect ForwardArrowRect(float fwdB) const override { return {fwdB, 0, W(), H()}; }
    FrameRect BackArrowRect(float backB) const override { return {0, 0, backB, H()}; }
    FrameRect BandRect(float a, float c) const override { return {c, 0, a, H()}; }
    bool IsForwardOf(float q, float p) const override { return q > p; }
    float ForwardBoundary(const CtlScrollLook& look) const override {
        // Mirrors the vertical case, since forward lies at the high end of x. A bar 200 wide and
        // 12 high has its forward boundary at 188 and its back boundary at 12.
        return std::max(W() - ArrowLength(look.arrowLength, H()), W() / 2);
    }
    float BackBoundary(float fwdB) const override { return W() - fwdB; }
    float MoveForward(float a, float d) const override { return a + d; }
    float ThumbBack(float backB, float fwdB, float unit, float thumbLength) const override {
        if (Dragging())
            return Between(m_press - m_grab, backB, fwdB - thumbLength);
        return backB + unit * (float)ThumbSteps();
    }
};

ScrollBar* ScrollOf(const FrameMsgHdr* hdr) {
    return CtlObjGet<ScrollBar>(hdr);
}

bool ArrowsOnly(const ScrollBar* bar) {
    return FrameTestStyles(bar->frameId, CTL_SCROLL_STYLE_ARROWS_ONLY) != 0;
}

CtlScrollLook ScrollLookOf(FrameId frameId) {
    // Zeroed before the question, so a field that no skin fills in reads as 0 and selects the
    // default.
    CtlScrollLook look = {};
    FrameSendMessage(frameId, CTL_SCROLL_MSG_GET_LOOK, nullptr, &look);
    return look;
}

// Into [min, max - page + 1] while the range needs scrolling, else min.
u32 Clamped(const ScrollBar* bar, double pos) {
    const CtlScrollRange& range = bar->m_range;
    // A page that covers the whole range leaves one possible position, the minimum.
    if (!(bar->m_page < bar->RangeSize()))
        return range.min;
    const double last = (double)range.max - bar->m_page + 1;
    // Limiting happens in double, before the conversion. Callers can pass a position plus a
    // negative delta, and converting a negative double to u32 would be undefined.
    return (u32)std::max((double)range.min, std::min(pos, last));
}

// Setting the page, position or range ends here. It notifies nobody, so a parent that sets the
// position in answer to a notification does not trigger another one. Redrawing the thumb layer is
// enough, because arrows and track do not depend on these values.
void ClampPosition(ScrollBar* bar) {
    bar->m_pos = Clamped(bar, bar->m_pos);
    FrameInvalidateLayers(bar->frameId, SCROLL_THUMB_MASK);
}

// The look is asked afresh each time, so that a skin may change it.
Geometry Compute(const ScrollBar* bar) {
    const CtlScrollLook look = ScrollLookOf(bar->frameId);
    Geometry g;
    g.fwdB = bar->ForwardBoundary(look);
    g.backB = bar->BackBoundary(g.fwdB);
    const float track = std::fabs(g.backB - g.fwdB);
    const double size = bar->RangeSize();
    if (bar->m_page < size) {
        g.thumbLength = (float)(track * (double)bar->m_page / size);
        // A long range would make the thumb too small to grab. It is raised to 32, but to no more
        // than half the track, so that it can still travel.
        if (g.thumbLength < MIN_THUMB_LENGTH)
            g.thumbLength = std::min(track / 2, MIN_THUMB_LENGTH);
        // Uses the raised length, so the last position still brings the thumb exactly to the
        // forward arrow.
        g.unit = (float)((track - g.thumbLength) / (size - bar->m_page));
    } else {
        g.thumbLength = track;
        g.unit = 0;
    }
    g.thumbBack = bar->ThumbBack(g.backB, g.fwdB, g.unit, g.thumbLength);
    g.thumbFwd = bar->MoveForward(g.thumbBack, g.thumbLength);
    return g;
}

// The part at an axis coordinate; on the thumb, grab receives the distance
// from its back edge.
u32 HitTest(const ScrollBar* bar, float x, float* grab) {
    const float length = bar->m_axis ? bar->H() : bar->W();
    // Only the coordinate along the axis is checked. A pointer that slides off sideways still
    // counts as being on the part beside it.
    if (x < 0 || x > length)
        return CTL_SCROLL_PART_NONE;
    const Geometry g = Compute(bar);
    // The tests run from the outer parts inward, and each relies on the earlier ones having
    // failed. What remains is the thumb, including its two edges.
    if (bar->IsForwardOf(g.backB, x))
        return CTL_SCROLL_PART_BACK_ARROW;
    if (bar->IsForwardOf(x, g.fwdB))
        return CTL_SCROLL_PART_FORWARD_ARROW;
    if (bar->IsForwardOf(g.thumbBack, x))
        return CTL_SCROLL_PART_BACK_PAGE;
    if (bar->IsForwardOf(x, g.thumbFwd))
        return CTL_SCROLL_PART_FORWARD_PAGE;
    if (grab)
        *grab = std::fabs(g.thumbBack - x);
    return CTL_SCROLL_PART_THUMB;
}

// The position that puts the thumb's grabbed point at axis coordinate a.
u32 ImpliedPosition(const ScrollBar* bar, const Geometry& g, float a) {
    double steps = 0;
    // The unit is 0 when the page covers the range or the thumb has no room to move. No steps are
    // counted then, which also avoids a division by zero.
    if (g.unit != 0) {
        // The inverse of the thumb placement. With back boundary 212, unit 2 and the thumb grabbed
        // 20 from its back edge, a pointer at 132 on a vertical bar gives 80 forward, less 20 is
        // 60, so 30 steps.
        const float forward = (a - g.backB) * bar->MoveForward(0, 1);
        steps = std::round((double)(forward - bar->m_grab) / g.unit);
    }
    const CtlScrollRange& range = bar->m_range;
    return Clamped(bar, bar->Reversed() ? (double)range.max - bar->m_page + 1 - steps : (double)range.min + steps);
}

// Forward and back trade places on a reversed bar.
void NotifyDirected(const ScrollBar* bar, u32 code) {
    if (bar->Reversed())
        code = ((code - CTL_SCROLL_NOTIFY_STEP_FORWARD) ^ 1) + CTL_SCROLL_NOTIFY_STEP_FORWARD;
    FrameNotifyParent(bar->frameId, code, 0, nullptr);
}

// The pressed part acts while it is still under the press; the parent may
// destroy the bar in its answer.
void Act(const ScrollBar* bar) {
    u32 code;
    switch (bar->m_element) {
    case CTL_SCROLL_PART_FORWARD_ARROW:
        code = CTL_SCROLL_NOTIFY_STEP_FORWARD;
        break;
    case CTL_SCROLL_PART_BACK_ARROW:
        code = CTL_SCROLL_NOTIFY_STEP_BACK;
        break;
    case CTL_SCROLL_PART_FORWARD_PAGE:
        code = CTL_SCROLL_NOTIFY_PAGE_FORWARD;
        break;
    case CTL_SCROLL_PART_BACK_PAGE:
        code = CTL_SCROLL_NOTIFY_PAGE_BACK;
        break;
    default:
        ErrFatal("No valid case for switch variable 'm_element'", __FILE__, __LINE__);
        return;
    }
    // The geometry is computed anew, so paging stops by itself once the thumb has moved under the
    // pointer and the hit changes from a page part to the thumb.
    if (HitTest(bar, bar->m_press, nullptr) == bar->m_element)
        NotifyDirected(bar, code);
}

float Along(const ScrollBar* bar, const FrameMouseEvent& mouse) {
    return bar->m_axis ? mouse.y : mouse.x;
}

void OnPress(ScrollBar* bar, const FrameMouseEvent& mouse) {
    // A press takes over from an eased scroll. The tick message stays registered until the next
    // tick finds no animation.
    bar->m_animation.reset();
    bar->m_press = Along(bar, mouse);
    // The hit test runs before m_element changes, so the thumb is still placed by the position and
    // the grab distance is measured from where it is seen.
    bar->m_element = HitTest(bar, bar->m_press, &bar->m_grab);
    FrameInvalidate(bar->frameId);
    // Relies on the part numbers: arrows and pages are 1 to 4, with nothing at 0 and the thumb at
    // 5. Only those four parts repeat.
    if (bar->m_element < CTL_SCROLL_PART_FORWARD_ARROW || bar->m_element > CTL_SCROLL_PART_BACK_PAGE)
        return;
    FrameKillTimer(bar->frameId, REPEAT_TIMER);
    FrameSetTimer(bar->frameId, REPEAT_TIMER, FIRST_REPEAT_SECONDS);
    // Comes last, after the timer is set, because the parent may destroy the bar during this call.
    Act(bar);
}

// Off the pressed part the repeats pause; the thumb follows the pointer.
void OnMove(ScrollBar* bar, const FrameMouseEvent& mouse) {
    const float along = Along(bar, mouse);
    // An arrow or page press only records the pointer here. The next repeat compares it with the
    // pressed part.
    if (!bar->Dragging()) {
        bar->m_press = along;
        return;
    }
    const Geometry g = Compute(bar);
    // Both positions come from the same geometry, so they differ only by the pointer's movement.
    // Movement within one position redraws the thumb without bothering the parent.
    const u32 before = ImpliedPosition(bar, g, bar->m_press);
    const u32 after = ImpliedPosition(bar, g, along);
    bar->m_press = along;
    FrameInvalidateLayers(bar->frameId, SCROLL_THUMB_MASK);
    if (after != before)
        FrameNotifyParent(bar->frameId, CTL_SCROLL_NOTIFY_POSITION, after, nullptr);
}

void OnRelease(ScrollBar* bar) {
    // Ends a drag as well, so the thumb returns from the pointer to the place of m_pos, which is
    // wherever the parent last set it.
    bar->m_element = CTL_SCROLL_PART_NONE;
    FrameInvalidate(bar->frameId);
    // A repeat that fired after the release would find no pressed part and reach the fatal case in
    // Act.
    FrameKillTimer(bar->frameId, REPEAT_TIMER);
}

bool OnKey(const ScrollBar* bar, u32 key) {
    switch (key) {
    case OS_KEY_PAGE_DOWN:
        NotifyDirected(bar, CTL_SCROLL_NOTIFY_PAGE_FORWARD);
        return true;
    case OS_KEY_PAGE_UP:
        NotifyDirected(bar, CTL_SCROLL_NOTIFY_PAGE_BACK);
        return true;
    case OS_KEY_DOWN:
    case OS_KEY_RIGHT:
        NotifyDirected(bar, CTL_SCROLL_NOTIFY_STEP_FORWARD);
        return true;
    case OS_KEY_LEFT:
    case OS_KEY_UP:
        NotifyDirected(bar, CTL_SCROLL_NOTIFY_STEP_BACK);
        return true;
    default:
        return false;
    }
}

// Asks for the smallest move that shows the given range, or fills the page with it if it is longer
// than the page. With page 20 at position 30, {10, 15} leads to 10, {60, 65} to 65 - 20 = 45, and
// {60, 90}, which does not fit, to 60.
void OnMakeVisible(const ScrollBar* bar, const CtlScrollRange* range) {
    ASSERTMSG(range, "range");
    ASSERTMSG(range->max >= range->min, "range.max >= range.min");
    const bool before = range->min < bar->m_pos;
    // Widened to 64 bits so that position plus page cannot wrap near the top of the u32 range.
    const bool after = (u64)range->max > (u64)bar->m_pos + bar->m_page;
    // Inside the page, or over it on both sides.
    if (before == after)
        return;
    const bool fits = range->max - range->min <= bar->m_page;
    const double target = before == fits ? (double)range->min : (double)range->max - bar->m_page;
    FrameNotifyParent(bar->frameId, CTL_SCROLL_NOTIFY_POSITION, Clamped(bar, target), nullptr);
}

void OnSmoothScroll(ScrollBar* bar, i32 delta) {
    Animation* animation = bar->m_animation.get();
    if (!animation) {
        // The sum is limited to the valid positions at once, so a large delta cannot leave the
        // spring heading for a place it never reaches.
        const float target = (float)Clamped(bar, (double)bar->m_pos + delta);
        bar->m_animation.reset(new Animation{SMOOTH_SECONDS, (float)bar->m_pos, target, 0});
        FrameRegisterMessage(bar->frameId, FRAME_MSG_TICK);
        return;
    }
    // The parent went elsewhere meanwhile: ease on from where it is.
    if (bar->m_pos != Clamped(bar, std::round(animation->current)))
        animation->current = (float)bar->m_pos;
    // Deltas add to the target and not to the current position, so quick wheel steps are not lost:
    // from 10, two deltas of 3 lead to 16. The velocity is kept, so the motion does not stutter.
    animation->target = (float)Clamped(bar, std::round((double)animation->target + delta));
}

// A critically damped spring toward the target.
void OnTick(ScrollBar* bar, float seconds) {
    Animation* a = bar->m_animation.get();
    // Unregisters one tick late, after the animation has ended or a press has dropped it.
    if (!a) {
        FrameUnregisterMessage(bar->frameId, FRAME_MSG_TICK);
        return;
    }
    const float omega = 2 / a->smoothTime;
    const float x = omega * seconds;
    // Approximates exp(-x) by the inverse of its series. It stays between 0 and 1 for any positive
    // x, so a long frame cannot make the spring blow up.
    const float k = 1 / (1 + x + x * x / 2 + x * x * x / 6);
    const float diff = a->current - a->target;
    const float t = (a->velocity + omega * diff) * seconds;
    // From 0 at rest toward 10, with omega 25 and a tick of 0.02 seconds: x is 0.5, k about 0.608,
    // diff -10 and t -5. The new value is 10 - 15 * 0.608, about 0.89, which rounds to position 1.
    a->current = a->target + (diff + t) * k;
    a->velocity = (a->velocity - omega * t) * k;
    const u32 pos = Clamped(bar, std::round(a->current));
    // Ended first: the parent may start another scroll in its answer.
    if (pos == Clamped(bar, a->target))
        bar->m_animation.reset();
    // The bar does not store the position itself; m_pos changes when the parent sets it. Nothing
    // may use the bar after this call.
    FrameNotifyParent(bar->frameId, CTL_SCROLL_NOTIFY_POSITION, pos, nullptr);
}

void OnMeasure(const ScrollBar* bar, const FrameMsgMeasure& measure) {
    const CtlScrollLook look = ScrollLookOf(bar->frameId);
    const float across = look.thickness > 0 ? look.thickness : DEFAULT_THICKNESS;
    float along = look.arrowLength > 0 ? 2 * look.arrowLength : DEFAULT_LENGTH;
    // A full bar takes all the length it is offered, while one with arrows only stays at the
    // length of its arrows.
    if (!ArrowsOnly(bar))
        along = std::max(along, bar->m_axis ? measure.maxHeight : measure.maxWidth);
    *measure.out = bar->m_axis ? FramePoint{across, along} : FramePoint{along, across};
}

void DrawPart(const ScrollBar* bar, u32 element, const FrameRect& rect, u32 layer) {
    // Empty parts are skipped, such as the arrows when the look gives them a negative length.
    if (rect.right > rect.left && rect.top > rect.bottom)
        FrameDrawElement(bar->frameId, element, 0, rect, layer, nullptr);
}

void OnDraw(ScrollBar* bar, const FrameMsgDraw& draw) {
    // Stored before the geometry is computed, since the boundaries are derived from this size.
    // Later hit tests then match what is on the screen.
    bar->m_drawSize = {draw.width, draw.height};
    const Geometry g = Compute(bar);
    if ((draw.layers & SCROLL_THUMB_MASK) && !ArrowsOnly(bar))
        DrawPart(bar, CTL_SCROLL_ELEMENT_THUMB, bar->BandRect(g.thumbFwd, g.thumbBack), CTL_SCROLL_LAYER_THUMB);
    if (draw.layers & FRAME_MASK) {
        if (!ArrowsOnly(bar))
            DrawPart(bar, CTL_SCROLL_ELEMENT_TRACK, bar->BandRect(g.fwdB, g.backB), CTL_SCROLL_LAYER_FRAME);
        DrawPart(bar, CTL_SCROLL_ELEMENT_BACK_ARROW, bar->BackArrowRect(g.backB), CTL_SCROLL_LAYER_FRAME);
        DrawPart(bar, CTL_SCROLL_ELEMENT_FORWARD_ARROW, bar->ForwardArrowRect(g.fwdB), CTL_SCROLL_LAYER_FRAME);
    }
}

// The default look: flat quads, dark arrows, a light track and a mid thumb.
bool ScrollDrawDefaultElement(FrameId frameId, const FrameMsgDrawElement& element) {
    u32 color;
    switch (element.element) {
    case CTL_SCROLL_ELEMENT_FORWARD_ARROW:
    case CTL_SCROLL_ELEMENT_BACK_ARROW:
        color = 0xFF606060;
        break;
    case CTL_SCROLL_ELEMENT_TRACK:
        color = 0xFFC8C8C8;
        break;
    case CTL_SCROLL_ELEMENT_THUMB:
        color = 0xFF808080;
        break;
    default:
        // An unknown element is left to the default procedure.
        return false;
    }
    CtlDrawFlatElement(frameId, element, color);
    return true;
}

void ScrollOnCreate(const FrameMsgHdr* hdr) {
    const bool horizontal = (hdr->styles & CTL_SCROLL_STYLE_HORIZONTAL) != 0;
    // The casts give both branches the same type, which the conditional operator needs. They also
    // ensure that the attached pointer is the base pointer that ScrollOf later reads back. The
    // frame's object owns the bar until the destroy message deletes it.
    ScrollBar* bar = horizontal ? (ScrollBar*)new HorizontalBar : (ScrollBar*)new VerticalBar;
    CtlObjAttach(hdr, bar);
    bar->frameId = hdr->frameId;
    bar->m_axis = horizontal ? 0 : 1;
    FrameSetTouchFlags(hdr->frameId, FRAME_TOUCH_TAKE, 0);
    FrameSetMouseFlags(hdr->frameId, FRAME_MOUSE_LEFT, 0);
}

// The messages of the bar's own interface.
int ScrollOnPrivate(const FrameMsgHdr* hdr, const void* msg, void* out) {
    ScrollBar* bar = ScrollOf(hdr);
    switch (hdr->msgId) {
    case CTL_SCROLL_MSG_GET_PRESSED:
        ASSERTMSG(out, "element");
        *(u32*)out = bar->m_element;
        break;
    case CTL_SCROLL_MSG_GET_PAGE:
        ASSERTMSG(out, "size");
        *(u32*)out = bar->m_page;
        break;
    case CTL_SCROLL_MSG_GET_POS:
        ASSERTMSG(out, "pos");
        *(u32*)out = bar->m_pos;
        break;
    case CTL_SCROLL_MSG_GET_RANGE:
        ASSERTMSG(out, "range");
        *(CtlScrollRange*)out = bar->m_range;
        break;
    case CTL_SCROLL_MSG_SMOOTH_SCROLL:
        OnSmoothScroll(bar, (i32)CtlMsgValue(msg));
        break;
    case CTL_SCROLL_MSG_MAKE_VISIBLE:
        OnMakeVisible(bar, (const CtlScrollRange*)msg);
        break;
    case CTL_SCROLL_MSG_SET_PAGE:
        // A page of at least 1 keeps the last position at or below the range's maximum.
        bar->m_page = std::max(CtlMsgValue(msg), 1u);
        ClampPosition(bar);
        break;
    case CTL_SCROLL_MSG_SET_POS:
        // Limited by the range and page in force now, so these should be set first. Position 500
        // sent while the range is still 0 to 99 with page 20 becomes 80, and a larger range set
        // afterwards does not bring 500 back.
        bar->m_pos = CtlMsgValue(msg);
        ClampPosition(bar);
        break;
    case CTL_SCROLL_MSG_SET_RANGE: {
        const auto* range = (const CtlScrollRange*)msg;
        ASSERTMSG(range, "range");
        ASSERTMSG(range->max >= range->min, "range.max >= range.min");
        bar->m_range = *range;
        ClampPosition(bar);
        break;
    }
    }
    return 0;
}

}  // namespace

int CtlScrollProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
    case FRAME_MSG_CLASS_CREATE:
        *((const FrameMsgClassCreate*)msg)->baseProc = CtlDefProc;
        return 0;
    case FRAME_MSG_DRAW_ELEMENT:
        if (ScrollDrawDefaultElement(hdr->frameId, *(const FrameMsgDrawElement*)msg))
            return 0;
        break;
    case FRAME_MSG_CREATE:
        ScrollOnCreate(hdr);
        break;
    case FRAME_MSG_DESTROY:
        delete CtlObjDetach<ScrollBar>(hdr);
        break;
    case FRAME_MSG_DRAW:
        OnDraw(ScrollOf(hdr), *(const FrameMsgDraw*)msg);
        break;
    case FRAME_MSG_GAMEPAD_NAVIGATE:
        if (out) {
            // Answers with the middle of the thumb. A thumb from 112 to 152 on a vertical bar 12
            // wide gives the point (6, 132).
            const ScrollBar* bar = ScrollOf(hdr);
            const Geometry g = Compute(bar);
            const FrameRect thumb = bar->BandRect(g.thumbFwd, g.thumbBack);
            ((FrameGamepadNavigateReply*)out)->point = {(thumb.left + thumb.right) / 2,
                                                        (thumb.bottom + thumb.top) / 2};
        }
        break;
    case FRAME_MSG_KEY_ACTION:
        if (OnKey(ScrollOf(hdr), ((const FrameMsgKey*)msg)->key))
            return 0;
        break;
    case FRAME_MSG_MOUSE_DOWN:
        // A press starts only when button bit 0 is the sole one set, while a move needs that bit
        // but tolerates others.
        if (((const FrameMouseEvent*)msg)->buttonState == 1)
            OnPress(ScrollOf(hdr), *(const FrameMouseEvent*)msg);
        break;
    case FRAME_MSG_MOUSE_MOVE:
        if (((const FrameMouseEvent*)msg)->buttonState & 1)
            OnMove(ScrollOf(hdr), *(const FrameMouseEvent*)msg);
        break;
    case FRAME_MSG_MOUSE_UP:
        if (((const FrameMouseEvent*)msg)->button == 0)
            OnRelease(ScrollOf(hdr));
        break;
    case FRAME_MSG_PLACE: {
        const auto* place = (const FrameMsgPlace*)msg;
        ScrollOf(hdr)->m_placeSize = {place->clientWidth, place->clientHeight};
        break;
    }
    case FRAME_MSG_MEASURE: {
        // The default procedure runs first, so that the bar's own measurement overwrites its
        // result.
        const int result = FrameDefProc(hdr, msg, out);
        OnMeasure(ScrollOf(hdr), *(const FrameMsgMeasure*)msg);
        return result;
    }
    case FRAME_MSG_TIMER:
        if (((const FrameMsgTimer*)msg)->code == REPEAT_TIMER) {
            // Armed again before acting, since the parent may destroy the bar in its answer.
            FrameSetTimer(hdr->frameId, REPEAT_TIMER, REPEAT_SECONDS);
            Act(ScrollOf(hdr));
        }
        break;
    case FRAME_MSG_TICK:
        OnTick(ScrollOf(hdr), ((const FrameMsgTick*)msg)->smoothed);
        break;
    case CTL_SCROLL_MSG_GET_PRESSED:
    case CTL_SCROLL_MSG_GET_PAGE:
    case CTL_SCROLL_MSG_GET_POS:
    case CTL_SCROLL_MSG_GET_RANGE:
    case CTL_SCROLL_MSG_SMOOTH_SCROLL:
    case CTL_SCROLL_MSG_MAKE_VISIBLE:
    case CTL_SCROLL_MSG_SET_PAGE:
    case CTL_SCROLL_MSG_SET_POS:
    case CTL_SCROLL_MSG_SET_RANGE:
        return ScrollOnPrivate(hdr, msg, out);
    }
    return FrameDefProc(hdr, msg, out);
}

bool CtlScrollIsNeeded(FrameId frameId) {
    CtlScrollRange range = {};
    CtlQueryData89(frameId, &range);
    // The count is made in 64 bits so that a full u32 range does not wrap to 0. Range 0 to 99
    // needs no bar with page 100, but needs one with page 99.
    return CtlQueryMsg87(frameId) < (u64)range.max - range.min + 1;
}
