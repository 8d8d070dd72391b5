// The scroll view: a page that clips a content frame larger than the view,
// an optional header above it and up to two scroll bars that the content's
// offset follows; the wheel, the bars and touch swipes scroll it.
#include <algorithm>
#include <cmath>

#include "CtlObj.h"
#include "CtlUtilsInt.h"
#include "Engine/Frame/Frame.h"

namespace {

constexpr u32 PARENT_STYLES = FRAME_STYLE_RELAYOUT_PARENT | FRAME_STYLE_RESIZE_PARENT;
constexpr u32 V_BAR_STYLES = FRAME_STYLE_RELAYOUT_PARENT;
constexpr u32 H_BAR_STYLES = (u32)CTL_SCROLL_STYLE_HORIZONTAL | FRAME_STYLE_RELAYOUT_PARENT;
constexpr float BAR_GAP = 4;
// A content height of 200.05 in a page of 200 gets no bar.
constexpr float SCROLL_SLACK = 0.1f;  // content may pass the page by this much without a bar
// Slightly under the 0.707 of an exact diagonal, so a diagonal swipe counts for both axes.
constexpr float SWIPE_AXIS = 0.7f;    // of the unit movement, along the axis it scrolls

// State of one view. The view's frame holds the page, the header and the bars, and the page holds
// the content. The scroll positions live in the bars, not here: the wheel, touches and messages
// change a bar, and FollowBars carries its position over to the page.
struct CtlView {
    // Distance of one line step; also the part of the old page that stays in sight on a page step.
    i32 lineStep = 32;
    FrameId frameId = 0;
    // Hidden bars still exist, hold positions and take up room; the wheel flag is cleared with
    // them.
    u32 barsShown = 1;
    // Set, the bars lie over the content and take no room from it.
    bool overlayBars = false;
    CtlStepAccum wheel = {};
    CtlSwipeTracker swipe = {};
    i32 touchId = -1;  // the touch being tracked
    // Compared at the end of LayOut, so that the parent is notified only when the size has
    // changed.
    FramePoint contentSize = {};  // at the last layout
};

CtlView* ViewOf(const FrameMsgHdr* hdr) {
    return CtlObjGet<CtlView>(hdr);
}

FrameId Child(const CtlView* view, u32 code) {
    return FrameGetChild(view->frameId, code);
}

// The content is child 0 of the page. Gives 0 when the view has no page or the page no content,
// which callers must test.
FrameId Content(const CtlView* view) {
    const FrameId page = Child(view, CTL_VIEW_CHILD_PAGE);
    return page ? FrameGetChild(page, 0) : 0;
}

bool Styled(const CtlView* view, u32 style) {
    return FrameTestStyles(view->frameId, style) != 0;
}

// Either side will do; ViewOnCreate asserts that the two aren't combined.
bool ScrollsV(const CtlView* view) {
    return Styled(view, CTL_VIEW_STYLE_SCROLL_ON_LEFT | CTL_VIEW_STYLE_SCROLL_ON_RIGHT);
}

bool ScrollsH(const CtlView* view) {
    return Styled(view, CTL_VIEW_STYLE_SCROLL_ON_BOTTOM | CTL_VIEW_STYLE_SCROLL_ON_TOP);
}

float Width(const FrameRect& r) {
    return r.right - r.left;
}

// The y axis points up, so top is the larger value.
float Height(const FrameRect& r) {
    return r.top - r.bottom;
}

// All zeros without a bar.
CtlViewScrollData ScrollData(FrameId bar) {
    CtlViewScrollData data = {};
    if (!bar)
        return data;
    data.page = CtlQueryMsg87(bar);
    CtlQueryData89(bar, &data.range);
    data.pos = CtlQueryMsg88(bar);
    return data;
}

// A position from a content coordinate, within what a position can hold.
u32 ToPosition(double value) {
    return (u32)std::clamp(value, 0.0, 4294967295.0);
}

// Moves the content against the horizontal position and with the vertical one, as y points up:
// positions 30 and 50 give the offset (-30, 50). A missing bar counts as position 0.
void FollowBars(const CtlView* view) {
    const FrameId h = Child(view, CTL_VIEW_CHILD_SCROLL_H);
    const FrameId v = Child(view, CTL_VIEW_CHILD_SCROLL_V);
    FrameSetScrollOffset(Child(view, CTL_VIEW_CHILD_PAGE),
                         {h ? -(float)CtlQueryMsg88(h) : 0, v ? (float)CtlQueryMsg88(v) : 0});
}

void SetPosition(const CtlView* view, FrameId bar, u32 pos) {
    // Without a bar there is nowhere to keep a position, and the request is dropped.
    if (!bar || CtlQueryMsg88(bar) == pos)
        return;
    CtlSendValue93(bar, pos);
    FollowBars(view);
}

// The content's wanted size; unlimited along the axes the view scrolls.
FramePoint MeasureContent(const CtlView* view, FrameId content, const FrameRect& free) {
    return FrameMeasure(content, {ScrollsH(view) ? 0 : Width(free), ScrollsV(view) ? 0 : Height(free)});
}

// The bar of one direction, made, shown and placed at its edge of the free
// rect when needed, else gone.
void LayOutBar(CtlView* view, u32 code, bool needed, FrameProc subclass, FrameRect* free) {
    // Reuses an existing bar, so its position lasts from one layout to the next.
    FrameId bar = Child(view, code);
    if (!needed) {
        // The position goes with the bar; FollowBars then puts the content back to its start on
        // this axis.
        if (bar)
            FrameDestroy(bar);
        return;
    }
    const bool vertical = code == CTL_VIEW_CHILD_SCROLL_V;
    if (!bar) {
        bar = FrameCreate(view->frameId, vertical ? V_BAR_STYLES : H_BAR_STYLES, code, &CtlScrollProc, nullptr,
                          nullptr);
        // The subclass is put on once, when the bar is made; a bar that already exists keeps what
        // it has.
        if (subclass)
            FrameSubclass(bar, subclass, 0);
    }
    // A bar hidden here is still measured and placed below.
    FrameShow(bar, view->barsShown != 0);
    const FramePoint size = FrameMeasure(bar, {Width(*free), Height(*free)});
    u32 edge;
    if (vertical) {
        edge = Styled(view, CTL_VIEW_STYLE_SCROLL_ON_LEFT) ? FRAME_PLACE_LEFT : FRAME_PLACE_RIGHT;
        const float x = edge == FRAME_PLACE_LEFT ? free->left : free->right - size.x;
        FramePlace(bar, {x, free->bottom}, {size.x, Height(*free)});
    } else {
        edge = Styled(view, CTL_VIEW_STYLE_SCROLL_ON_TOP) ? FRAME_PLACE_TOP : FRAME_PLACE_BOTTOM;
        const float y = edge == FRAME_PLACE_BOTTOM ? free->bottom : free->top - size.y;
        FramePlace(bar, {free->left, y}, {Width(*free), size.y});
    }
    // A bar 16 wide takes 20 with the gap: 300 becomes 280. The caller's rect is changed, so what
    // is laid out next sees the smaller space.
    if (!view->overlayBars)
        FrameMarginsShrink((vertical ? size.x : size.y) + BAR_GAP, edge, free);
}

// Works from the outside in: the header takes its height, the bars take theirs from what is left,
// then the content is measured, the bars get their ranges and the page is placed. The offset is
// set last, from the bars' final positions.
void LayOut(CtlView* view, float width, float height) {
    const FrameId content = Content(view);
    // Without content nothing is placed, neither header nor bars.
    if (!content)
        return;
    FrameRect free = {0, 0, width, height};
    const FrameId header = Child(view, CTL_VIEW_CHILD_HEADER);
    const bool headerShown = header && FrameIsShown(header);
    float headerHeight = 0;
    if (headerShown) {
        // Cut to the view's height, so the free height doesn't fall below zero.
        headerHeight = std::min(FrameMeasure(header, {width, 0}).y, height);
        free.top -= headerHeight;
    }
    FramePoint size = MeasureContent(view, content, free);
    FrameProc subclass = nullptr;
    // Lets the view's own procedure chain name a procedure to subclass new bars with; null, if
    // nobody answers, means none.
    FrameSendMessage(view->frameId, CTL_VIEW_MSG_GET_SCROLL_PROC, nullptr, &subclass);
    const FrameRect measuredIn = free;
    const bool always = Styled(view, CTL_VIEW_STYLE_SCROLL_ALWAYS);
    // The vertical bar comes first, so its width is already gone when the horizontal one is
    // judged: content 290 wide fits 300, but not the 280 left beside a bar of 16 and its gap. The
    // horizontal bar also ends beside the vertical one.
    LayOutBar(view, CTL_VIEW_CHILD_SCROLL_V, ScrollsV(view) && (always || size.y > Height(free) + SCROLL_SLACK),
              subclass, &free);
    LayOutBar(view, CTL_VIEW_CHILD_SCROLL_H, ScrollsH(view) && (always || size.x > Width(free) + SCROLL_SLACK),
              subclass, &free);
    // Over the content's columns, at the top of the view.
    if (headerShown)
        FramePlace(header, {free.left, height - headerHeight}, {Width(free), headerHeight});
    // The content was measured for the space without bars. Where they took some, it may need
    // another size, for instance more lines at a smaller width.
    if (free.left != measuredIn.left || free.bottom != measuredIn.bottom || free.right != measuredIn.right ||
        free.top != measuredIn.top)
        size = MeasureContent(view, content, free);

    const FrameId barV = Child(view, CTL_VIEW_CHILD_SCROLL_V);
    const FrameId barH = Child(view, CTL_VIEW_CHILD_SCROLL_H);
    if (barV) {
        CtlSendValue92(barV, ToPosition(std::round(Height(free))));
        // The content's size is rounded up so that its last fraction can be reached: a height of
        // 350.2 gives a range to 351.
        const CtlScrollRange range = {0, ToPosition(std::ceil(size.y))};
        CtlSendData94(barV, &range);
    }
    if (barH) {
        CtlSendValue92(barH, ToPosition(std::round(Width(free))));
        const CtlScrollRange range = {0, ToPosition(std::ceil(size.x))};
        CtlSendData94(barH, &range);
    }

    const FrameId page = Child(view, CTL_VIEW_CHILD_PAGE);
    const FramePoint pageSize = {Width(free), Height(free)};
    FramePlace(page, {free.left, free.bottom}, pageSize);
    // Content as wide as the page or wider starts at the left edge; the alignment matters only
    // where there is room to spare.
    const float x = Styled(view, CTL_VIEW_STYLE_ALIGN_RIGHT) && size.x < pageSize.x ? pageSize.x - size.x : 0;
    // Content starts at the page's top unless it is short and aligned to the bottom. In a page of
    // 200, a height of 150 gives y 50, and a height of 350 gives -150, with the rest below the
    // page until it is scrolled up.
    const float y = Styled(view, CTL_VIEW_STYLE_ALIGN_BOTTOM) && size.y < pageSize.y ? 0 : pageSize.y - size.y;
    FramePlace(content, {x, y}, size);
    // Needed after the bars are made, removed or given new ranges, as each of these can change the
    // position that applies.
    FollowBars(view);
    // The view takes the wheel only while it has a bar and shows its bars.
    const bool barShown = (barV || barH) && view->barsShown;
    const u32 wheel = FRAME_MOUSE_WHEEL;
    FrameSetMouseFlags(view->frameId, barShown ? wheel : 0, barShown ? 0 : wheel);
    if (size.x == view->contentSize.x && size.y == view->contentSize.y)
        return;
    // Stored before the notification, so that a layout the parent starts in reply compares with
    // the new size.
    view->contentSize = size;
    CtlViewLayout layout = {size, ScrollData(barV), ScrollData(barH)};
    FrameNotifyParent(view->frameId, CTL_VIEW_NOTIFY_LAYOUT, 0, &layout);
}

void OnWheel(CtlView* view, float delta) {
    // Small movements are saved up until they make a full wheel step; until then nothing scrolls.
    const float steps = CtlStepAdd(&view->wheel, delta);
    if (steps == 0)
        return;
    // The wheel drives the vertical bar, and the horizontal one only where there is no vertical.
    FrameId bar = Child(view, CTL_VIEW_CHILD_SCROLL_V);
    if (!bar)
        bar = Child(view, CTL_VIEW_CHILD_SCROLL_H);
    // A positive delta goes back toward the start. The negative step travels as its unsigned bit
    // pattern. FollowBars isn't called here; the page follows on CTL_SCROLL_NOTIFY_POSITION.
    if (bar)
        CtlSendValue90(bar, (u32)(steps > 0 ? -view->lineStep : view->lineStep));
}

void OnBarNotify(const CtlView* view, const FrameMsgNotify& notify) {
    const FrameId bar = notify.frameId;
    // A page of 200 with a line step of 32 moves by 168, so the last 32 units stay in sight as a
    // landmark.
    const i32 page = (i32)CtlQueryMsg87(bar) - view->lineStep;
    switch (notify.code) {
    case CTL_SCROLL_NOTIFY_STEP_FORWARD:
        CtlSendValue90(bar, (u32)view->lineStep);
        break;
    case CTL_SCROLL_NOTIFY_STEP_BACK:
        CtlSendValue90(bar, (u32)-view->lineStep);
        break;
    case CTL_SCROLL_NOTIFY_PAGE_FORWARD:
        CtlSendValue90(bar, (u32)page);
        break;
    case CTL_SCROLL_NOTIFY_PAGE_BACK:
        CtlSendValue90(bar, (u32)-page);
        break;
    // The bar reports a position; it is set on the bar first, because FollowBars reads it back
    // from there.
    case CTL_SCROLL_NOTIFY_POSITION:
        CtlSendValue93(bar, notify.notifyParam);
        FollowBars(view);
        break;
    default:
        break;
    }
}

void ViewOnChildNotify(const CtlView* view, const FrameMsgNotify& notify) {
    switch (notify.controlId) {
    case CTL_VIEW_CHILD_PAGE:
        // Last leg of the content's notifications: content to page, page to view, view to the
        // view's parent. Codes below FRAME_NOTIFY_EX stop here.
        if (notify.code >= FRAME_NOTIFY_EX)
            FrameNotifyParent(view->frameId, notify.code, notify.notifyParam, notify.notifyData);
        break;
    case CTL_VIEW_CHILD_SCROLL_H:
    case CTL_VIEW_CHILD_SCROLL_V:
        OnBarNotify(view, notify);
        break;
    default:
        break;
    }
}

void EndTracking(CtlView* view) {
    view->touchId = -1;
    CtlSwipeReset(&view->swipe);
}

void OnTouchDown(CtlView* view, const FrameMsgTouch& touch, u32* consumed) {
    // One touch is followed at a time; further fingers are ignored until EndTracking sets touchId
    // back to -1.
    if (view->touchId >= 0 || !touch.value)
        return;
    view->touchId = touch.index;
    CtlSwipeBegin(&view->swipe, {touch.x, touch.y});
    // A touch on the view itself, not passed up from the content, presses nothing.
    if (consumed)
        *consumed = touch.param == 0 ? 1 : 0;
}

// Goes through two phases. Until CtlSwipeMove reports a swipe nothing scrolls; that move decides
// whether the direction fits a bar. Later moves scroll by their own distance.
void OnTouchMove(CtlView* view, const FrameMsgTouch& touch) {
    if (touch.index != view->touchId)
        return;
    // Read before CtlSwipeMove, which may change the state.
    const bool swiping = view->swipe.state == 2;
    const bool began = CtlSwipeMove(&view->swipe, CtlSwipeGetConfig(), {touch.x, touch.y});
    const FrameId barV = Child(view, CTL_VIEW_CHILD_SCROLL_V);
    const FrameId barH = Child(view, CTL_VIEW_CHILD_SCROLL_H);
    if (began) {
        // The direction is judged over the whole way from the start, not the last small move. A
        // way of (3, 4) has length 5: 0.8 along y passes SWIPE_AXIS, 0.6 along x doesn't, so a
        // vertical bar is needed.
        const FramePoint moved = {view->swipe.last.x - view->swipe.start.x, view->swipe.last.y - view->swipe.start.y};
        const float length = std::sqrt(moved.x * moved.x + moved.y * moved.y);
        const bool alongV = barV && length > 0 && std::fabs(moved.y / length) > SWIPE_AXIS;
        const bool alongH = barH && length > 0 && std::fabs(moved.x / length) > SWIPE_AXIS;
        // A swipe along an axis without a bar isn't the view's; tracking ends and the touch
        // scrolls nothing.
        if (!alongV && !alongH)
            EndTracking(view);
        else
            FrameReleaseTouch(touch.index);  // a swipe, no longer a press
        // The distance covered before the swipe was recognised isn't scrolled.
        return;
    }
    if (!swiping)
        return;
    const i32 dx = (i32)std::lround(view->swipe.lastMove.x);
    const i32 dy = (i32)std::lround(view->swipe.lastMove.y);
    // The content follows the finger: 10 to the right lowers the horizontal position by 10, and 10
    // upward raises the vertical one by 10.
    if (barH && dx)
        CtlSendValue90(barH, (u32)-dx);
    if (barV && dy)
        CtlSendValue90(barV, (u32)dy);
}

// Takes a rect in the content's coordinates and passes each bar the stretch of positions it
// covers, rounded outward so that no edge is cut off.
void OnEnsureVisible(const CtlView* view, const FrameRect* rect) {
    ASSERTMSG(rect && rect->left <= rect->right && rect->bottom <= rect->top, "MathRectIsValid(data)");
    if (const FrameId barH = Child(view, CTL_VIEW_CHILD_SCROLL_H)) {
        const CtlScrollRange range = {ToPosition(std::floor(rect->left)), ToPosition(std::ceil(rect->right))};
        CtlSendData91(barH, &range);
    }
    // Positions count down from the content's top edge.
    if (const FrameId barV = Child(view, CTL_VIEW_CHILD_SCROLL_V)) {
        CtlScrollRange bar = {};
        CtlQueryData89(barV, &bar);
        // With a maximum of 351, a rect from 280.2 up to 300.5 becomes the positions 50 to 71. The
        // top edge gives the smaller position.
        const CtlScrollRange range = {ToPosition((double)bar.max - std::ceil(rect->top)),
                                      ToPosition((double)bar.max - std::floor(rect->bottom))};
        CtlSendData91(barV, &range);
    }
}

// Serves the content, whose parent is the page, and the header, whose parent is the view. The old
// child goes first, so that the code finds a single child. In both cases it is the view's layout
// that has to be redone.
void ReplaceChild(CtlView* view, FrameId parent, u32 code, const CtlViewContent* record) {
    ASSERTMSG(record, "content");
    if (const FrameId old = FrameGetChild(parent, code))
        FrameDestroy(old);
    FrameCreate(parent, record->style | PARENT_STYLES, code, record->proc, record->param, nullptr);
    FrameInvalidateLayout(view->frameId);
}

void ViewRelayout(const CtlView* view) {
    FrameInvalidateLayout(view->frameId);
}

// The page passes its content's notifications on to the view.
int PageProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY) {
        const auto& notify = *(const FrameMsgNotify*)msg;
        // Sent on from the page's frame, so the view receives it with the page as the sender and
        // passes it on in ViewOnChildNotify.
        if (notify.code >= FRAME_NOTIFY_EX)
            return FrameNotifyParent(hdr->frameId, notify.code, notify.notifyParam, notify.notifyData);
    }
    return FrameDefProc(hdr, msg, out);
}

void ViewOnCreate(const FrameMsgHdr* hdr, const FrameMsgCreate& create) {
    const FrameId frameId = hdr->frameId;
    ASSERTMSG(!(FrameTestStyles(frameId, CTL_VIEW_STYLE_SCROLL_ON_BOTTOM) &&
                FrameTestStyles(frameId, CTL_VIEW_STYLE_SCROLL_ON_TOP)),
              "!(FrameTestStyles(m_frame, CTL_VIEW_STYLE_SCROLL_ON_BOTTOM) && FrameTestStyles(m_frame, "
              "CTL_VIEW_STYLE_SCROLL_ON_TOP))");
    ASSERTMSG(!(FrameTestStyles(frameId, CTL_VIEW_STYLE_SCROLL_ON_LEFT) &&
                FrameTestStyles(frameId, CTL_VIEW_STYLE_SCROLL_ON_RIGHT)),
              "!(FrameTestStyles(m_frame, CTL_VIEW_STYLE_SCROLL_ON_LEFT) && FrameTestStyles(m_frame, "
              "CTL_VIEW_STYLE_SCROLL_ON_RIGHT))");
    // Attached before the page and the content are created, because handling what they send to the
    // view needs this object.
    auto* view = CtlObjAttach(hdr, new CtlView);
    view->frameId = frameId;
    view->overlayBars = (hdr->flags & CTL_VIEW_FLAG_OVERLAY_BARS) != 0;
    CtlStepInit(&view->wheel, CTL_WHEEL_STEP, CTL_STEP_RESET_ON_REVERSAL);
    // Touches that the content does not take come up to the view.
    FrameSetTouchFlags(frameId, FRAME_TOUCH_TAKE, 0);
    const FrameId page = FrameCreate(frameId, PARENT_STYLES, CTL_VIEW_CHILD_PAGE, &PageProc, nullptr, nullptr);
    // A view may start without content; LayOut does nothing until CTL_VIEW_MSG_SET_CONTENT brings
    // some.
    if (create.createParam)
        ReplaceChild(view, page, 0, (const CtlViewContent*)create.createParam);
}

// The messages of the view's own interface; false for those it passes on.
bool ViewOnPrivate(const FrameMsgHdr* hdr, const void* msg, void* out) {
    CtlView* view = ViewOf(hdr);
    switch (hdr->msgId) {
    case CTL_VIEW_MSG_SHOW_HEADER: {
        const FrameId header = Child(view, CTL_VIEW_CHILD_HEADER);
        // A header must have been set before it can be shown or hidden.
        ASSERTMSG(header, "headerId");
        FrameShow(header, CtlMsgValue(msg) != 0);
        // The header's height is taken from the page only while it is shown, so the whole view is
        // laid out anew.
        ViewRelayout(view);
        return true;
    }
    case CTL_VIEW_MSG_SET_SCROLL_V:
        SetPosition(view, Child(view, CTL_VIEW_CHILD_SCROLL_V), CtlMsgValue(msg));
        return true;
    case CTL_VIEW_MSG_SET_SCROLL_H:
        SetPosition(view, Child(view, CTL_VIEW_CHILD_SCROLL_H), CtlMsgValue(msg));
        return true;
    case CTL_VIEW_MSG_SET_CONTENT: {
        const FrameId page = Child(view, CTL_VIEW_CHILD_PAGE);
        FrameDestroyChildren(page);
        ReplaceChild(view, page, 0, (const CtlViewContent*)msg);
        return true;
    }
    case CTL_VIEW_MSG_SET_LINE_STEP:
        // Needs no layout; the value is read at the next step.
        view->lineStep = (i32)CtlMsgValue(msg);
        return true;
    case CTL_VIEW_MSG_SET_HEADER:
        // The header is a child of the view, not of the page, and so stays in place while the
        // content scrolls.
        ReplaceChild(view, view->frameId, CTL_VIEW_CHILD_HEADER, (const CtlViewContent*)msg);
        return true;
    case CTL_VIEW_MSG_ENSURE_VISIBLE:
        OnEnsureVisible(view, (const FrameRect*)msg);
        return true;
    case CTL_VIEW_MSG_SHOW_SCROLL_BARS:
        view->barsShown = CtlMsgValue(msg) != 0;
        ViewRelayout(view);
        return true;
    case CTL_VIEW_MSG_GET_SCROLL_V:
    case CTL_VIEW_MSG_GET_SCROLL_H:
        ASSERTMSG(out, "scrollData");
        *(CtlViewScrollData*)out = ScrollData(Child(
            view, hdr->msgId == CTL_VIEW_MSG_GET_SCROLL_V ? CTL_VIEW_CHILD_SCROLL_V : CTL_VIEW_CHILD_SCROLL_H));
        return true;
    // Returns the content frame, not the page that clips it; 0 when there is none.
    case CTL_VIEW_MSG_GET_PAGE:
        ASSERTMSG(out, "pageId");
        *(FrameId*)out = Content(view);
        return true;
    case CTL_VIEW_MSG_GET_HEADER: {
        ASSERTMSG(out, "headerId");
        const FrameId header = Child(view, CTL_VIEW_CHILD_HEADER);
        ASSERTMSG(header, "headerId");
        *(FrameId*)out = header;
        return true;
    }
    default:
        return false;
    }
}

}  // namespace

int CtlViewProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
    case FRAME_MSG_CLASS_CREATE:
        *((const FrameMsgClassCreate*)msg)->baseProc = CtlDefProc;
        return 0;
    case FRAME_MSG_CLASS_INIT:
        // Takes effect only if no swipe configuration has been set by then.
        CtlSwipeDefaultConfig();
        break;
    case FRAME_MSG_CREATE:
        ViewOnCreate(hdr, *(const FrameMsgCreate*)msg);
        break;
    case FRAME_MSG_DESTROY:
        ASSERTMSG(hdr->param && *hdr->param, "ptr");
        delete CtlObjDetach<CtlView>(hdr);
        break;
    case FRAME_MSG_GAMEPAD_NAVIGATE:
        if (out) {
            const CtlView* view = ViewOf(hdr);
            auto* reply = (FrameGamepadNavigateReply*)out;
            FrameId bar = Child(view, CTL_VIEW_CHILD_SCROLL_V);
            if (!bar)
                bar = Child(view, CTL_VIEW_CHILD_SCROLL_H);
            // Navigation that comes from inside the view goes on to a bar, the vertical one first.
            // Otherwise, or without a bar, it enters the content.
            if ((reply->fromDescendant & 1) && bar) {
                reply->child = bar;
                reply->containerFlags |= FRAME_GAMEPAD_NAV_CONTAINER;
            } else {
                reply->child = Content(view);
            }
        }
        break;
    case FRAME_MSG_WHEEL:
        OnWheel(ViewOf(hdr), ((const FrameMouseEvent*)msg)->wheelDelta);
        break;
    case FRAME_MSG_CHILD_NOTIFY:
        ViewOnChildNotify(ViewOf(hdr), *(const FrameMsgNotify*)msg);
        break;
    case FRAME_MSG_PLACE: {
        const auto* place = (const FrameMsgPlace*)msg;
        LayOut(ViewOf(hdr), place->clientWidth, place->clientHeight);
        break;
    }
    case FRAME_MSG_MEASURE: {
        // The default result stands when there is no content; otherwise the content's size, cut to
        // the limits, replaces it.
        const int result = FrameDefProc(hdr, msg, out);
        const auto& measure = *(const FrameMsgMeasure*)msg;
        if (const FrameId content = Content(ViewOf(hdr))) {
            const FramePoint size = FrameMeasure(content, {measure.maxWidth, measure.maxHeight});
            *measure.out = {std::min(size.x, measure.maxWidth), std::min(size.y, measure.maxHeight)};
        }
        return result;
    }
    case FRAME_MSG_TOUCH_DOWN:
        OnTouchDown(ViewOf(hdr), *(const FrameMsgTouch*)msg, (u32*)out);
        break;
    case FRAME_MSG_TOUCH_MOVE:
        OnTouchMove(ViewOf(hdr), *(const FrameMsgTouch*)msg);
        break;
    case FRAME_MSG_TOUCH_UP:
    case FRAME_MSG_TOUCH_CANCEL:
        // Other fingers being lifted don't end the swipe.
        if (((const FrameMsgTouch*)msg)->index == ViewOf(hdr)->touchId)
            EndTracking(ViewOf(hdr));
        break;
    default:
        // Messages the view handles itself still run through the default procedure below.
        if (hdr->msgId < FRAME_MSG_EX || ViewOnPrivate(hdr, msg, out))
            break;
        // The content answers the control messages the view does not know.
        if (const FrameId content = Content(ViewOf(hdr))) {
            // The content's result is the one returned, so a caller can address the view as if it
            // were its content. The default procedure runs as well, but its result is dropped.
            const int result = FrameSendMessage(content, hdr->msgId, msg, out);
            FrameDefProc(hdr, msg, out);
            return result;
        }
        break;
    }
    return FrameDefProc(hdr, msg, out);
}
