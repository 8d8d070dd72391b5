// The rectangle part of a frame: the position record, the frame, client and
// visible rectangles, measuring, hit tests, coordinate conversions and the
// draw transforms.
#include "Engine/Frame/FrameLayout.h"

#include <algorithm>
#include <cmath>

#include "Engine/Gr/GrScene.h"
#include "FrLocal.h"
#include "FrRectLocal.h"

namespace {

// Content models are made in client coordinates; a whole-pixel origin keeps
// them crisp.
void SetDrawOrigin(const FrameRect& snappedClient) {
    // The z of 1 pairs with FrameSetOrthoRect, which scales by the near plane's depth; content
    // moved to another z would no longer land one unit to one unit.
    const float origin[3] = {snappedClient.left, snappedClient.bottom, 1};
    GrTransIdentity(GR_TRANS_VIEW);
    GrTransTranslate(GR_TRANS_VIEW, origin);
}

// Geometry closer than this counts as unchanged.
constexpr float TOLERANCE = 0.1f;
// A measuring limit that is not given.
constexpr float UNBOUNDED = 100000.0f;

// Equal edges pass, so an empty rectangle counts as valid; a NaN edge fails.
bool RectIsValid(const FrameRect& r) {
    return r.right >= r.left && r.top >= r.bottom;
}

// Compares edge by edge with a strict limit, so a shift of 0.05 is ignored. SetRect uses the
// answer to decide what to store and whom to tell.
bool RectEqual(const FrameRect& a, const FrameRect& b) {
    return std::fabs(a.left - b.left) < TOLERANCE && std::fabs(a.bottom - b.bottom) < TOLERANCE &&
           std::fabs(a.right - b.right) < TOLERANCE && std::fabs(a.top - b.top) < TOLERANCE;
}

// Only the extents count: {0, 0, 10, 10} and {5, 5, 15, 15} have the same size though every edge
// differs.
bool SizeEqual(const FrameRect& a, const FrameRect& b) {
    return std::fabs((a.right - a.left) - (b.right - b.left)) < TOLERANCE &&
           std::fabs((a.top - a.bottom) - (b.top - b.bottom)) < TOLERANCE;
}

// Collapses an inverted axis instead of swapping its edges: left 30 with right 20 becomes 20 to
// 20, an empty span. The right and top edges stay as they are.
void Uninvert(FrameRect* r) {
    r->left = std::min(r->left, r->right);
    r->bottom = std::min(r->bottom, r->top);
}

float Width(const FrameRect& r) {
    return r.right - r.left;
}

float Height(const FrameRect& r) {
    return r.top - r.bottom;
}

FrameRect RootRect() {
    const FramePoint root = FrRootDims();
    return {0, 0, root.x, root.y};
}

// One axis of a position record: lo and hi edges from the two values.
void AxisFromRecord(u32 flags, u32 loFlag, u32 hiFlag, float v1, float v2, float extent, float* lo, float* hi) {
    // With both flags the values are margins: in an extent of 200, 10 and 20 give 10 to 180. In an
    // extent of 25 the high edge would fall to 5, so it stops at the low edge, 10. With the high
    // flag alone both values count back from the far edge: 50 and 10 give 150 to 190. With neither
    // they count outward from the middle: 30 and 40 give 70 to 140.
    if ((flags & loFlag) && (flags & hiFlag)) {
        *lo = v1;
        *hi = std::max(extent - v2, v1);
    } else if (flags & loFlag) {
        *lo = v1;
        *hi = v2;
    } else if (flags & hiFlag) {
        *lo = extent - v1;
        *hi = extent - v2;
    } else {
        *lo = extent / 2 - v1;
        *hi = extent / 2 + v2;
    }
}

// The inverse: the two values that put [pos, pos + size] at those edges.
void AxisToRecord(u32 flags, u32 loFlag, u32 hiFlag, float pos, float size, float extent, float* v1, float* v2) {
    // The branches must mirror AxisFromRecord one for one, or a placed frame would not read back
    // where it was put. With the high flag alone, pos 150 and size 40 in 200 give 50 and 10.
    if ((flags & loFlag) && (flags & hiFlag)) {
        *v1 = pos;
        *v2 = extent - pos - size;
    } else if (flags & loFlag) {
        *v1 = pos;
        *v2 = pos + size;
    } else if (flags & hiFlag) {
        *v2 = extent - pos - size;
        *v1 = extent - pos;
    } else {
        *v1 = extent / 2 - pos;
        *v2 = pos + size - extent / 2;
    }
}

// One axis of a new size, keeping the anchored edge (or the centre).
void AxisSetSize(u32 flags, u32 loFlag, u32 hiFlag, float size, float* v1, float* v2) {
    // A negative size becomes 1 rather than 0, because 0 has a meaning of its own: ComputeRect
    // then takes the size from the form or the content.
    if (size < 0)
        size = 1;
    // An axis held at both edges takes its size from the parent, so there is nothing to store.
    if ((flags & loFlag) && (flags & hiFlag))
        return;
    if (flags & loFlag) {
        *v2 = *v1 + size;
    } else if (flags & hiFlag) {
        *v1 = *v2 + size;
    } else {
        // b is how far the frame's centre lies from the parent's. Values 30 and 40 give 5; a new
        // size of 100 then gives 45 and 55, and the centre stays 5 past the middle.
        const float b = (*v2 - *v1) / 2;
        *v1 = size / 2 - b;
        *v2 = size / 2 + b;
    }
}

// For calls that need a real frame: an id of 0 is an error here, while GetOrRoot reads it as the
// root.
Frame* Get(FrameId frameId) {
    ASSERTMSG(frameId, "frameId");
    return FrameFromId(frameId);
}

Frame* GetOrRoot(FrameId frameId) {
    return frameId ? FrameFromId(frameId) : FrameGetRoot();
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction, queue and life cycle
// ---------------------------------------------------------------------------
CRect::CRect() {
    // A new frame is queued at once, so it gets its first layout without anyone asking.
    Queue();
}

Frame* CRect::GetFrame() const {
    // Steps back from the member to the frame around it, so a CRect is only usable as the rect
    // member of a Frame.
    return (Frame*)((u8*)this - LINK_OFFSET(Frame, rect));
}

namespace {

// The part of UpdateLayout that a created or destroyed frame asks of its parent.
void UpdateParent(Frame* frame, u32 styles) {
    // The styles come in as an argument because creation passes its own value, while the other
    // callers pass the frame's stored styles.
    Frame* parent = frame->Parent();
    if (!parent)
        return;
    // The parent's UpdateLayout calls UpdateParent in turn, so the request climbs as long as each
    // ancestor has the style too.
    if (styles & FRAME_STYLE_RESIZE_PARENT)
        parent->rect.UpdateLayout();
    if (styles & FRAME_STYLE_RELAYOUT_PARENT)
        parent->rect.InvalidateLayout(1);
}

}  // namespace

void CRect::OnCreateStyles(Frame* frame, u32 styles) {
    UpdateParent(frame, styles);
}

void CRect::OnDestroy(Frame* frame) {
    UpdateParent(frame, frame->styles);
    link.Unlink();
}

void CRect::SetPosition(const FramePosition& pos) {
    position = pos;
    Queue();
}

// The result is in the parent's client coordinates, with the parent's lower left client corner at
// 0, 0. Scrolling is left out; ComputeRect adds it. A width or height of 0 means that the record
// gives no size on that axis.
FrameRect CRect::GetRelativeRect() const {
    Frame* parent = GetFrame()->Parent();
    if (!parent)
        return RootRect();
    const FrameRect& pc = parent->rect.clientRect;
    ASSERTMSG(RectIsValid(pc), "MathRectIsValid(rect)");
    const u32 flags = position.anchorFlags;
    FrameRect r;
    AxisFromRecord(flags, FRAME_ANCHOR_LEFT, FRAME_ANCHOR_RIGHT, position.x1, position.x2, Width(pc), &r.left,
                   &r.right);
    AxisFromRecord(flags, FRAME_ANCHOR_BOTTOM, FRAME_ANCHOR_TOP, position.y1, position.y2, Height(pc), &r.bottom,
                   &r.top);
    // A record can put the low edge past the high one, for example a right-anchored pair with x2
    // greater than x1; such an axis becomes empty rather than failing the later validity check.
    Uninvert(&r);
    return r;
}

// The values are worked out against the parent's client size at the time of the call; after that
// the anchors decide. In a parent 200 wide, a right-anchored frame at 150 with width 40 stores 50
// and 10, so when the parent grows to 300 the frame spans 250 to 290. The root has no parent to be
// placed in and is left alone.
void CRect::Place(FramePoint pos, FramePoint dims, u32 anchorFlags) {
    Frame* parent = GetFrame()->Parent();
    if (!parent)
        return;
    const FrameRect& pc = parent->rect.clientRect;
    position.anchorFlags = anchorFlags;
    AxisToRecord(anchorFlags, FRAME_ANCHOR_LEFT, FRAME_ANCHOR_RIGHT, pos.x, dims.x, Width(pc), &position.x1,
                 &position.x2);
    AxisToRecord(anchorFlags, FRAME_ANCHOR_BOTTOM, FRAME_ANCHOR_TOP, pos.y, dims.y, Height(pc), &position.y1,
                 &position.y2);
    Queue();
}

void CRect::Move(FramePoint pos) {
    // The old size must be read before the record is overwritten. The anchors then become left and
    // bottom only, so any other anchor flag is dropped, and an axis without a size still has none.
    const FrameRect r = GetRelativeRect();
    position.x1 = pos.x;
    position.y1 = pos.y;
    position.x2 = pos.x + Width(r);
    position.y2 = pos.y + Height(r);
    position.anchorFlags = FRAME_ANCHOR_LEFT | FRAME_ANCHOR_BOTTOM;
    Queue();
}

// pos.y is the distance from the parent's top down to the frame's top. With pos.y 10 and height
// 30, y2 is 10 and y1 is 40, which in a parent 200 high gives 160 to 190. The toggle flag is
// carried over, unlike in Move.
void CRect::MoveFromTopLeft(FramePoint pos) {
    const FrameRect r = GetRelativeRect();
    const u32 toggle = position.anchorFlags & FRAME_ANCHOR_TOGGLE;
    position.x1 = pos.x;
    position.x2 = pos.x + Width(r);
    position.y2 = pos.y;
    position.y1 = pos.y + Height(r);
    position.anchorFlags = FRAME_ANCHOR_LEFT | FRAME_ANCHOR_TOP | toggle;
    Queue();
}

// Gives back what MoveFromTopLeft takes: a top edge at 190 in a parent 200 high yields 10. The
// root measures against its own height and so yields 0.
FramePoint CRect::GetPosFromTopLeft() const {
    const FrameRect r = GetRelativeRect();
    Frame* parent = GetFrame()->Parent();
    const float parentHeight = parent ? Height(parent->rect.clientRect) : Height(r);
    return {r.left, parentHeight - r.top};
}

// Has no effect on the record when both left and right are anchored; the frame is queued all the
// same.
void CRect::SetWidth(float width) {
    AxisSetSize(position.anchorFlags, FRAME_ANCHOR_LEFT, FRAME_ANCHOR_RIGHT, width, &position.x1, &position.x2);
    Queue();
}

void CRect::SetHeight(float height) {
    AxisSetSize(position.anchorFlags, FRAME_ANCHOR_BOTTOM, FRAME_ANCHOR_TOP, height, &position.y1, &position.y2);
    Queue();
}

void CRect::SetSize(FramePoint dims) {
    SetWidth(dims.x);
    SetHeight(dims.y);
    Queue();
}

// A 0 on either axis means not set, and GetDefSize then asks the form for that axis. Setting the
// same size again does not cost a layout.
void CRect::SetDefSize(i16 width, i16 height) {
    if (defSize[0] == width && defSize[1] == height)
        return;
    defSize[0] = width;
    defSize[1] = height;
    Queue();
}

void CRect::SetMaxSize(i16 width, i16 height) {
    if (maxSize[0] == width && maxSize[1] == height)
        return;
    maxSize[0] = width;
    maxSize[1] = height;
    Queue();
}

void CRect::GetDefSize(i16 dims[2]) const {
    // The form is asked only when an axis is missing. A stored 120 by 0 with a form default of 80
    // by 24 gives 120 by 24.
    if (defSize[0] && defSize[1]) {
        dims[0] = defSize[0];
        dims[1] = defSize[1];
        return;
    }
    i16 form[2];
    FrFormGetDefSize(GetFrame(), form);
    dims[0] = defSize[0] ? defSize[0] : form[0];
    dims[1] = defSize[1] ? defSize[1] : form[1];
}

// Offsets are kept in 16 bits: a longer one stops at the end of that range
// rather than wrapping (a float out of range has no defined 16-bit value).
static i16 ScrollUnits(float offset) {
    const float units = std::round(offset);
    // Only NaN differs from itself; it must be caught first because clamp would let it through to
    // the cast. An offset of 40000 becomes 32767.
    return units != units ? 0 : (i16)std::clamp(units, -32768.0f, 32767.0f);
}

void CRect::SetScrollOffset(FramePoint offset) {
    const i16 x = ScrollUnits(offset.x);
    const i16 y = ScrollUnits(offset.y);
    Frame* frame = GetFrame();
    const bool scrolled = frame->state.Test(FRAME_STATE_SCROLLED) != 0;
    // The comparison uses rounded units, so going from 10.2 to 10.4 does nothing. The first call
    // gets through even with an offset of 0, 0, because it has to turn the scrolled state on.
    if (scrolled && scroll[0] == x && scroll[1] == y)
        return;
    scroll[0] = x;
    scroll[1] = y;
    // The scrolled state makes SetRect clip children to the client area, so the frame itself needs
    // one new layout when it begins. Later offsets leave its own rectangles alone.
    if (!scrolled) {
        frame->state.Change(FRAME_STATE_SCROLLED, 0, 0);
        Queue();
    }
    // Children add this offset to their position in ComputeRect, so each of them must be computed
    // again.
    for (Frame* child = frame->relation.Enum(FRAME_ENUM_FIRST_CHILD, nullptr); child;
         child = frame->relation.Enum(FRAME_ENUM_NEXT_CHILD, &child->relation))
        child->rect.Queue();
}

// With the flag set, the next SetRect sends FRAME_MSG_PLACE even if the client size is the same;
// without it the frame is only queued.
void CRect::InvalidateLayout(u32 flag) {
    if (flag)
        GetFrame()->state.Change(FRAME_STATE_LAYOUT_INVALID, 0, 0);
    Queue();
}

// The parent goes first, then the notice, then the frame's own queueing. Handlers reached by the
// first two can destroy the frame, so the id is taken up front and tested after each.
void CRect::UpdateLayout() {
    Frame* frame = GetFrame();
    const FrameId id = frame->Id();
    UpdateParent(frame, frame->styles);
    if (!FrameIdIsLive(id))
        return;
    FrameNotify(frame, FRAME_NOTIFY_SIZE, 0, nullptr);
    if (!FrameIdIsLive(id))
        return;
    // A frame without a size of its own sizes to its content: lay it out again.
    const FrameRect r = GetRelativeRect();
    const FramePoint form = FrFormGetSize(frame, {0, 0});
    // One axis is enough: a record of 80 by 0 with no form height queues the frame, while 80 by 20
    // does not.
    if ((Width(r) == 0 && form.x == 0) || (Height(r) == 0 && form.y == 0))
        Queue();
}

// Clearing the laid-out state makes SetRect send FRAME_MSG_RECT_CHANGED even for an unmoved frame,
// and the zeroed rectangles make its comparisons see a change for any frame that does not itself
// come out near zero. Recursion covers the whole subtree.
void CRect::RelayoutTree() {
    Frame* frame = GetFrame();
    frame->state.Change(0, FRAME_STATE_LAID_OUT, 0);
    visibleRect = {};
    clientRect = {};
    frameRect = {};
    Queue();
    for (Frame* child = frame->relation.Enum(FRAME_ENUM_FIRST_CHILD, nullptr); child;
         child = frame->relation.Enum(FRAME_ENUM_NEXT_CHILD, &child->relation))
        child->rect.RelayoutTree();
}

// ---------------------------------------------------------------------------
// Layout steps
// ---------------------------------------------------------------------------
bool CRect::ComputeRect(FrameRect* out) {
    // The result is in root coordinates. Each axis takes its size from the record, then the form,
    // then Measure, and the default size is the floor for all three. False means that the frame
    // was destroyed while being measured; out is then not written.
    Frame* frame = GetFrame();
    Frame* parent = frame->Parent();
    if (!parent) {
        *out = RootRect();
        return true;
    }
    const FrameRect& pc = parent->rect.clientRect;
    // Such a frame takes the parent's client area as it is; its record, default size and the
    // parent's scroll offset play no part.
    if (frame->styles & FRAME_STYLE_FILL_PARENT) {
        *out = pc;
        return true;
    }
    const FrameRect r = GetRelativeRect();
    float w = Width(r);
    float h = Height(r);
    const FramePoint root = FrRootDims();
    if (w == 0 || h == 0) {
        const FramePoint form = FrFormGetSize(frame, {std::round(Width(pc)), std::round(Height(pc))});
        if (w == 0)
            w = form.x;
        if (h == 0)
            h = form.y;
    }
    if (w == 0 || h == 0) {
        const FrameId id = frame->Id();
        // A known axis is passed as the limit for the unknown one: with w 50 and no height,
        // content is measured 50 wide, so that wrapped text, for example, can report the height it
        // needs. An axis that is still unknown is limited by the root.
        const FramePoint measured = Measure({w != 0 ? w : root.x, h != 0 ? h : root.y});
        if (!FrameIdIsLive(id))
            return false;
        if (w == 0)
            w = measured.x;
        if (h == 0)
            h = measured.y;
    }
    i16 def[2];
    GetDefSize(def);
    // The floor applies to sizes from the record too: a recorded width of 40 with a default of 60
    // gives 60.
    w = std::max(w, (float)def[0]);
    h = std::max(h, (float)def[1]);

    FramePoint offset = {0, 0};
    if (position.anchorFlags & FRAME_ANCHOR_AUTO) {
        // Forms measure y downward from the parent's top.
        const FramePoint parentOffset = {std::round(pc.left), std::round(root.y - pc.top)};
        const FramePoint parentDims = {std::round(Width(pc)), std::round(Height(pc))};
        FramePoint form;
        // The form's y counts down while frames count up: form.y 10 and h 30 in a parent 200 high
        // give an offset of 160. If the form has no position, the offset stays 0, 0.
        if (FrFormGetPosition(frame, parentOffset, parentDims, {std::round(w), std::round(h)}, &form))
            offset = {form.x, Height(pc) - form.y - h};
    } else {
        // The record's lower left corner is kept, so a size found later extends right and up from
        // it. The exception is a top-anchored frame without a height: at 190 with h 30 it starts
        // at 160.
        offset = {r.left, r.bottom};
        // Anchored at the top with no height of its own: it grows downward.
        if ((position.anchorFlags & FRAME_ANCHOR_TOP) && Height(r) == 0)
            offset.y = r.bottom - h;
    }

    float x, y;
    // A modal popup is centred on the root whatever its record or parent says: 200 wide in a root
    // of 800 starts at 300.
    if ((frame->styles & FRAME_STYLE_POPUP) && (frame->styles & FRAME_STYLE_MODAL)) {
        x = root.x / 2 - w / 2;
        y = root.y / 2 - h / 2;
    } else {
        // The parent's scroll offset moves the child here, so the child's stored rectangles
        // already contain it.
        x = pc.left + parent->rect.scroll[0] + offset.x;
        y = pc.bottom + parent->rect.scroll[1] + offset.y;
    }
    *out = {x, y, x + w, y + h};
    return true;
}

// Each stage builds on the one before: frame rectangle, clip state, client rectangle, visible
// rectangle, then the messages. Any message can destroy the frame, so the id is tested after each
// and false is returned at once; callers must not touch the frame after that.
bool CRect::SetRect(const FrameRect& rect) {
    ASSERTMSG(RectIsValid(rect), "MathRectIsValid(rect)");
    Frame* frame = GetFrame();
    const FrameId id = frame->Id();
    Frame* parent = frame->Parent();
    const FramePoint root = FrRootDims();

    FrameRect n = rect;
    if (frame->styles & FRAME_STYLE_POPUP) {
        // A popup stays on the screen.
        float dx = 0, dy = 0;
        // The low side wins when both overflow. In a root 800 wide, 700 to 900 moves to 600 to
        // 800; a popup from -50 to 850 moves to 0 to 900 and is then cut at 800.
        if (n.left < 0)
            dx = -n.left;
        else if (n.right > root.x)
            dx = -(n.right - root.x);
        if (n.bottom < 0)
            dy = -n.bottom;
        else if (n.top > root.y)
            dy = -(n.top - root.y);
        n = {std::max(n.left + dx, 0.0f), std::max(n.bottom + dy, 0.0f), std::min(n.right + dx, root.x),
             std::min(n.top + dy, root.y)};
        Uninvert(&n);
    }

    // The comparison is with the stored rectangle, not the last request, so small drifts add up
    // and are stored once an edge has moved by the tolerance.
    const bool frameChanged = !RectEqual(n, frameRect);
    bool frameSizeChanged = false;
    if (frameChanged) {
        frameSizeChanged = !SizeEqual(n, frameRect);
        frameRect = n;
    }

    const FrameRect clip = GetClipRect();
    // Needs a real overlap: a frame that only touches the clip edge, or has no area, counts as
    // clipped out.
    const bool inside = std::max(n.left, clip.left) < std::min(n.right, clip.right) &&
                        std::max(n.bottom, clip.bottom) < std::min(n.top, clip.top);
    const u32 clippedOut = inside ? 0u : (u32)FRAME_STATE_CLIPPED_OUT;
    // The first argument sets bits and the second clears them. The exclusive or gives the flag to
    // clear when the frame is inside, and 0 when it is clipped out.
    if (frame->state.Test(FRAME_STATE_CLIPPED_OUT) != clippedOut)
        frame->state.Change(clippedOut, clippedOut ^ FRAME_STATE_CLIPPED_OUT, 0);

    const FrameRect insets = GetInsets();
    if (!FrameIdIsLive(id))
        return false;
    FrameRect client = {n.left + insets.left, n.bottom + insets.bottom, n.right - insets.right,
                        n.top - insets.top};
    // Insets can be larger than the frame: 15 on both sides of a frame from 0 to 20 give 15 to 5,
    // which becomes an empty span at 5.
    Uninvert(&client);
    bool clientChanged = false;
    bool clientSizeChanged = false;
    if (!RectEqual(client, clientRect)) {
        clientSizeChanged = !SizeEqual(client, clientRect);
        clientRect = client;
        clientChanged = true;
    }

    const bool clipsChildren =
        (frame->styles & FRAME_STYLE_CLIP_CHILDREN) || frame->state.Test(FRAME_STATE_SCROLLED);
    FrameRect visible;
    // The root shows everything. A top-level frame is freed from its parent's visible area only if
    // it does not clip its children; if it does, the next branch still intersects with the parent.
    if (!parent || ((frame->styles & FRAME_STYLE_TOP_LEVEL) && !clipsChildren)) {
        visible = RootRect();
    } else if (clipsChildren) {
        const FrameRect& pv = parent->rect.visibleRect;
        visible = {std::max(clientRect.left, pv.left), std::max(clientRect.bottom, pv.bottom),
                   std::min(clientRect.right, pv.right), std::min(clientRect.top, pv.top)};
    } else {
        // A frame that does not clip passes on its parent's area whole, so its children may show
        // outside it.
        visible = parent->rect.visibleRect;
    }
    // When the two areas do not meet, the intersection comes out inverted and is made empty here.
    Uninvert(&visible);
    bool visibleChanged = false;
    if (!RectEqual(visible, visibleRect)) {
        visibleRect = visible;
        visibleChanged = true;
    }

    // The content layers follow: 2 when the frame changed size, else 3; then
    // 0 when the client size changed, 1 when the client or visible rect moved.
    frame->content.OnRectChanged(frame, frameSizeChanged ? 2 : 3, 0);
    if (!FrameIdIsLive(id))
        return false;
    // Children are placed by the client rectangle and clipped by the visible one, so a change in
    // either makes their layout stale.
    if (clientChanged || visibleChanged) {
        frame->content.OnRectChanged(frame, clientSizeChanged ? 0 : 1, 0);
        if (!FrameIdIsLive(id))
            return false;
        for (Frame* child = frame->relation.Enum(FRAME_ENUM_FIRST_CHILD, nullptr); child;
             child = frame->relation.Enum(FRAME_ENUM_NEXT_CHILD, &child->relation))
            child->rect.Queue();
    }

    if (clientSizeChanged || frame->state.Test(FRAME_STATE_LAYOUT_INVALID)) {
        // Cleared before the message goes out, so that a handler which invalidates the layout
        // again is not overruled afterwards.
        frame->state.Change(0, FRAME_STATE_LAYOUT_INVALID, 0);
        // The frame's edges are given relative to the client corner: a client of 100 by 50 with
        // insets of 4 sends {-4, -4, 104, 54}.
        const FrameMsgPlace place = {Width(clientRect), Height(clientRect),
                                     {frameRect.left - clientRect.left, frameRect.bottom - clientRect.bottom,
                                      frameRect.right - clientRect.left, frameRect.top - clientRect.bottom}};
        frame->msg.Send(FRAME_MSG_PLACE, &place, nullptr);
        if (!FrameIdIsLive(id))
            return false;
    }

    // An unmoved frame is done here, unless it is not marked as laid out, as after RelayoutTree;
    // then it is still told its rectangle.
    if (!frameChanged && frame->state.Test(FRAME_STATE_LAID_OUT))
        return true;
    if (parent) {
        const FrameRect& pc = parent->rect.clientRect;
        const FrameMsgRectChanged changed = {frameRect.left - pc.left, frameRect.bottom - pc.bottom,
                                             Width(frameRect),         Height(frameRect),
                                             Width(pc),                Height(pc)};
        frame->msg.Send(FRAME_MSG_RECT_CHANGED, &changed, nullptr);
    }
    return FrameIdIsLive(id);
}

// Insets start at 0 on all sides, which is what a frame gets if no class answers. Since a class
// runs here, SetRect and Measure test the id afterwards.
FrameRect CRect::GetInsets() {
    FrameRect insets = {};
    GetFrame()->msg.Send(FRAME_MSG_GET_INSETS, nullptr, &insets);
    return insets;
}

// Bounds what the parent lets through, not this frame's own client area. Rounding outward keeps
// pixels that are only partly covered.
FrameRect CRect::GetClipRect() const {
    Frame* frame = GetFrame();
    Frame* parent = frame->Parent();
    if (!parent || (frame->styles & FRAME_STYLE_TOP_LEVEL))
        return RootRect();
    FrameRect clip = parent->rect.visibleRect;
    FrameRoundRectOut(&clip);
    return clip;
}

FrameRect CRect::GetSnappedClientRect() const {
    const float px = FrameGetPixelSize();
    // Both edges of an axis move by the same amount, so the size is kept: with pixels of 1, 10.4
    // to 50.9 becomes 10 to 50.5.
    const float dx = std::round(clientRect.left / px) * px - clientRect.left;
    const float dy = std::round(clientRect.bottom / px) * px - clientRect.bottom;
    return {clientRect.left + dx, clientRect.bottom + dy, clientRect.right + dx, clientRect.top + dy};
}

void CRect::BeginDraw() const {
    FrameRect area = visibleRect;
    FrameRoundRectOut(&area);
    // FrameSetOrthoRect resets the view transform, so the draw origin has to be set after it.
    FrameSetOrthoRect(area);
    SetDrawOrigin(GetSnappedClientRect());
}

void CRect::BeginDrawClipped() const {
    // Uses the clip rectangle rather than the visible one, so a frame that clips its children can
    // still draw its border outside the client area.
    FrameSetOrthoRect(GetClipRect());
    SetDrawOrigin(GetSnappedClientRect());
}

void CRect::SetProjection(float fov, float zFar, int type) const {
    GrTransIdentity(GR_TRANS_PROJECTION);
    const float width = Width(visibleRect);
    const float height = Height(visibleRect);
    // Written as a negated test so that NaN is caught along with 0. The projection then stays at
    // identity, and the division for the aspect ratio is not reached.
    if (!(width > 0) || !(height > 0))
        return;
    if (type)
        fov = GrTransConvertFov(fov, 4.0f / 3.0f, 0, type);
    GrTransPerspective(GR_TRANS_PROJECTION, fov, zFar, width / height, type);
}

// The limit and the result both include the insets. Each axis is asked for in turn from the
// classes, the form and the anchored layout, and a 0 passes it on to the next. The result is 0, 0
// if the frame is destroyed on the way.
FramePoint CRect::Measure(FramePoint maxDims) {
    Frame* frame = GetFrame();
    const FrameId id = frame->Id();
    i16 def[2];
    GetDefSize(def);
    FramePoint limit = maxDims;
    if (limit.x <= 0)
        limit.x = UNBOUNDED;
    if (limit.y <= 0)
        limit.y = UNBOUNDED;
    // The default size widens a tighter limit, in line with ComputeRect, which never goes below
    // it.
    limit.x = std::max(limit.x, (float)def[0]);
    limit.y = std::max(limit.y, (float)def[1]);

    const FrameRect insets = GetInsets();
    if (!FrameIdIsLive(id))
        return {0, 0};
    const float insetX = insets.left + insets.right;
    const float insetY = insets.bottom + insets.top;
    // What remains for content: a limit of 200 with insets of 4 and 4 leaves 192, and content 150
    // wide is then reported as 158.
    const FramePoint available = {std::max(limit.x - insetX, 0.0f), std::max(limit.y - insetY, 0.0f)};

    FramePoint size = {0, 0};
    const FrameMsgMeasure measure = {available.x, available.y, &size};
    frame->msg.Send(FRAME_MSG_MEASURE, &measure, nullptr);
    if (!FrameIdIsLive(id))
        return {0, 0};

    if (size.x == 0 || size.y == 0) {
        Frame* parent = frame->Parent();
        const FrameRect pc = parent ? parent->rect.clientRect : RootRect();
        const FramePoint form = FrFormGetSize(frame, {std::round(Width(pc)), std::round(Height(pc))});
        // A size from the form is cut to the available space; answers from the classes and from
        // the anchors are taken as they come.
        if (size.x == 0)
            size.x = std::min(form.x, available.x);
        if (size.y == 0)
            size.y = std::min(form.y, available.y);
    }
    if (size.x == 0 || size.y == 0) {
        const FramePoint anchors = frame->layout.Measure(frame, available);
        if (!FrameIdIsLive(id))
            return {0, 0};
        if (size.x == 0)
            size.x = anchors.x;
        if (size.y == 0)
            size.y = anchors.y;
    }
    return {size.x + insetX, size.y + insetY};
}

// ---------------------------------------------------------------------------
// Conversions and hit tests
// ---------------------------------------------------------------------------
FramePoint CRect::GetPosInParent() const {
    // Relative to the parent's client corner, with the parent's scrolling already included. The
    // root gives its own corner.
    Frame* parent = GetFrame()->Parent();
    if (!parent)
        return {frameRect.left, frameRect.bottom};
    return {frameRect.left - parent->rect.clientRect.left, frameRect.bottom - parent->rect.clientRect.bottom};
}

// Local points count from the lower left client corner, not from the frame's; RootToLocal is the
// exact reverse.
FramePoint CRect::LocalToRoot(FramePoint point) const {
    return {point.x + clientRect.left, point.y + clientRect.bottom};
}

FramePoint CRect::RootToLocal(FramePoint point) const {
    return {point.x - clientRect.left, point.y - clientRect.bottom};
}

namespace {

bool Contains(const FrameRect& r, FramePoint p) {
    // Right and top edges are excluded, so a point on the border between two neighbours belongs to
    // just one of them.
    return r.left <= p.x && p.x < r.right && r.bottom <= p.y && p.y < r.top;
}

FramePoint Clamp(const FrameRect& r, FramePoint p) {
    // The result may lie on the right or top edge, which Contains would refuse; HitTestNear
    // therefore judges by distance instead.
    return {std::min(std::max(p.x, r.left), r.right), std::min(std::max(p.y, r.bottom), r.top)};
}

float DistanceSquared(FramePoint a, FramePoint b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

}  // namespace

// The classes refine a hit on the frame: first the frame area, then its
// elements; result is the frame's own verdict for the point.
i32 CRect::HitTestMessages(FramePoint point, i32 result) {
    Frame* frame = GetFrame();
    const FrameId id = frame->Id();
    FrameMsgHitTest area = {point.x - frameRect.left, point.y - frameRect.bottom, Width(frameRect),
                            Height(frameRect), &result};
    // The message carries a pointer to the local result, so a class can overrule the verdict. Only
    // a plain 1 from a live frame goes on to the element test; any other answer is final.
    frame->msg.Send(FRAME_MSG_HIT_TEST, &area, nullptr);
    if (result != 1 || !FrameIdIsLive(id))
        return result;
    FrameMsgHitTest element = {point.x - clientRect.left, point.y - clientRect.bottom, Width(clientRect),
                               Height(clientRect), &result};
    frame->msg.Send(FRAME_MSG_HIT_TEST_ELEMENT, &element, nullptr);
    return result;
}

i32 CRect::HitTest(FramePoint point) {
    // Outside the clip area the classes are not asked. Inside it they are asked even when the
    // point misses the frame, so a class can claim points beyond the frame's edge.
    if (!Contains(GetClipRect(), point))
        return 0;
    return HitTestMessages(point, Contains(frameRect, point) ? 1 : 0);
}

// The radius is squared: pass 25 for a reach of 5. For a frame from 0 to 100 on both axes, the
// point 103, 104 has its nearest point at 100, 100 and a squared distance of 25, which still hits.
// If the clip area is out of reach, distanceSquared is not written.
i32 CRect::HitTestNear(FramePoint point, float radiusSquared, float* distanceSquared) {
    FramePoint c = Clamp(GetClipRect(), point);
    if (DistanceSquared(point, c) > radiusSquared)
        return 0;
    // The classes see the nearest point of the frame.
    c = Clamp(frameRect, point);
    const float d = DistanceSquared(point, c);
    if (distanceSquared)
        *distanceSquared = d;
    return HitTestMessages(c, d <= radiusSquared ? 1 : 0);
}

// ---------------------------------------------------------------------------
// Public calls
// ---------------------------------------------------------------------------
void FrameGetPosition(FrameId frameId, FramePosition* position) {
    Frame* frame = Get(frameId);
    ASSERTMSG(position, "position");
    *position = frame->rect.position;
}

void FrameSetPosition(FrameId frameId, const FramePosition* position) {
    Frame* frame = Get(frameId);
    ASSERTMSG(position, "position");
    frame->rect.SetPosition(*position);
}

void FramePlace(FrameId frameId, FramePoint pos, FramePoint dims) {
    Get(frameId)->rect.Place(pos, dims, FRAME_ANCHOR_LEFT | FRAME_ANCHOR_BOTTOM);
}

void FramePlaceAnchored(FrameId frameId, FramePoint pos, FramePoint dims, u32 anchorFlags) {
    Get(frameId)->rect.Place(pos, dims, anchorFlags);
}

void FrameMove(FrameId frameId, FramePoint pos) {
    Get(frameId)->rect.Move(pos);
}

void FrameSetSize(FrameId frameId, FramePoint dims) {
    Get(frameId)->rect.SetSize(dims);
}

void FrameSetWidth(FrameId frameId, float width) {
    Get(frameId)->rect.SetWidth(width);
}

void FrameSetHeight(FrameId frameId, float height) {
    Get(frameId)->rect.SetHeight(height);
}

void FrameSetDefSize(FrameId frameId, i16 width, i16 height) {
    Get(frameId)->rect.SetDefSize(width, height);
}

void FrameGetDefSize(FrameId frameId, i16 dims[2]) {
    Get(frameId)->rect.GetDefSize(dims);
}

void FrameSetMaxSize(FrameId frameId, i16 width, i16 height) {
    Get(frameId)->rect.SetMaxSize(width, height);
}

void FrameSetScrollOffset(FrameId frameId, FramePoint offset) {
    Get(frameId)->rect.SetScrollOffset(offset);
}

void FrameInvalidateLayout(FrameId frameId) {
    // Passing 1 asks for FRAME_MSG_PLACE to be sent again, not just for a new layout.
    Get(frameId)->rect.InvalidateLayout(1);
}

void FrameUpdateLayout(FrameId frameId) {
    Get(frameId)->rect.UpdateLayout();
}

// Each output may be null, and an id of 0 means the root. The position is relative to the parent's
// client corner, while the size is that of the whole frame with its insets.
void FrameGetPlacement(FrameId frameId, FramePoint* pos, FramePoint* dims, FramePoint* parentClientDims,
                       u32* anchorFlags) {
    Frame* frame = GetOrRoot(frameId);
    const CRect& rect = frame->rect;
    if (pos)
        *pos = rect.GetPosInParent();
    if (dims)
        *dims = {Width(rect.frameRect), Height(rect.frameRect)};
    if (parentClientDims) {
        Frame* parent = frame->Parent();
        *parentClientDims = parent ? FramePoint{Width(parent->rect.clientRect), Height(parent->rect.clientRect)}
                                   : FrRootDims();
    }
    if (anchorFlags)
        *anchorFlags = rect.position.anchorFlags;
}

FrameRect FrameGetInsets(FrameId frameId) {
    return Get(frameId)->rect.GetInsets();
}

FramePoint FrameMeasure(FrameId frameId, FramePoint maxDims) {
    return Get(frameId)->rect.Measure(maxDims);
}

FramePoint FrameMeasureUnbounded(FrameId frameId) {
    // Limits of 0 are read by Measure as not given.
    return Get(frameId)->rect.Measure({0, 0});
}

FrameRect FrameGetVisibleRect(FrameId frameId) {
    return Get(frameId)->rect.visibleRect;
}

FrameRect FrameGetFrameRect(FrameId frameId) {
    return GetOrRoot(frameId)->rect.frameRect;
}

FrameRect FrameGetClientRect(FrameId frameId) {
    return GetOrRoot(frameId)->rect.clientRect;
}

FramePoint FrameGetRootSize() {
    const FrameRect& r = FrameGetRoot()->rect.frameRect;
    return {Width(r), Height(r)};
}

FramePoint FrameMapPoint(FrameId srcFrameId, FramePoint point, FrameId dstFrameId) {
    // Mapping goes through root coordinates; an id of 0 on one side converts to or from the root's
    // own client area.
    ASSERTMSG(srcFrameId != dstFrameId, "srcFrameId != dstFrameId");
    const FramePoint root = GetOrRoot(srcFrameId)->rect.LocalToRoot(point);
    return GetOrRoot(dstFrameId)->rect.RootToLocal(root);
}

FramePoint FrameNormalizedToLocal(FrameId frameId, FramePoint point) {
    const FrameRect& c = Get(frameId)->rect.clientRect;
    // The range -1 to 1 spans the client area, with 0 at its centre: 0.5 in a width of 200 gives
    // 150.
    return {(point.x + 1) / 2 * Width(c), (point.y + 1) / 2 * Height(c)};
}

FramePoint FrameLocalToNormalized(FrameId frameId, FramePoint point) {
    const FrameRect& c = Get(frameId)->rect.clientRect;
    // Needs a client area that is not empty, as it divides by the width and height. 150 in a width
    // of 200 gives 0.5.
    return {point.x / Width(c) * 2 - 1, point.y / Height(c) * 2 - 1};
}

void FrameSetProjection(FrameId frameId, float fov, float zFar, u32 type) {
    Get(frameId)->rect.SetProjection(fov, zFar, (int)type);
}

void FrameSetOrthoRect(const FrameRect& rect) {
    GrTransIdentity(GR_TRANS_PROJECTION);
    GrTransIdentity(GR_TRANS_VIEW);
    const float width = Width(rect);
    const float height = Height(rect);
    // Both transforms are already reset at this point, so an empty rectangle leaves them at
    // identity.
    if (!(width > 0) || !(height > 0))
        return;
    // Scaled by the near plane's depth, where the view's z of 1 puts the content.
    float near[3];
    GrTransUnproject(near, 0, 0, false);
    const float scale[3] = {2 / width * near[2], 2 / height * near[2], near[2]};
    // Apart from the depth factor, the rectangle maps to -1 to 1: for 100 to 300 the scale is 0.01
    // and the offset -2, so 100 gives -1 and 300 gives 1.
    const float offset[3] = {-(rect.left + rect.right) / 2 * scale[0], -(rect.bottom + rect.top) / 2 * scale[1], 0};
    GrTransScaleTranslate(GR_TRANS_PROJECTION, scale, offset);
}

void FrameRoundRectOut(FrameRect* rect) {
    const float px = FrameGetPixelSize();
    // The 0.01 of slack keeps float noise from adding a whole pixel: with pixels of 1, a left edge
    // of 10.995 becomes 11 and a right edge of 20.005 becomes 20, while 10.5 and 20.5 go out to 10
    // and 21.
    rect->left = std::floor(rect->left / px + 0.01f) * px;
    rect->bottom = std::floor(rect->bottom / px + 0.01f) * px;
    rect->right = std::ceil(rect->right / px - 0.01f) * px;
    rect->top = std::ceil(rect->top / px - 0.01f) * px;
}
