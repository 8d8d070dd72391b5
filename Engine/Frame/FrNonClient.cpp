// The non-client elements of a frame: a press on the caption moves the frame,
// a press on a border or corner resizes it, the close button and the toggle
// act on release; the frame hears which elements are pressed and hovered so
// that it can draw them, and the cursor matches the grip under the pointer.
#include <algorithm>

#include "FrLocal.h"
#include "FrRectLocal.h"

namespace {

constexpr u32 TRACK_BUTTON = 0;  // the left button
// A distance of 4 root units, squared to spare the square root.
constexpr float DRAG_THRESHOLD_SQUARED = 16;
constexpr float MIN_SIZE = 10;

// The one frame that the element and drag state below belongs to; for any other frame
// FrameNcGetElements reports 0.
Frame* s_ncFocus;
// The pressed element, 0 for none. It is kept apart from s_trackElement, the one under the
// pointer, because the pointer can leave a pressed button.
u32 s_clickElement;
u32 s_trackElement;
// In the event's own units, where 0 to 1 spans the root; DragDelta scales the difference to root
// units.
FramePoint s_dragStart;
FramePoint s_frameStart;  // left, and top measured down from the parent's top
FramePoint s_startDims;
bool s_dragging;
u32 s_ncCursor;

bool IsSizeElement(u32 element) {
    // Relies on the size elements being consecutive in the enum, with the top left first and the
    // left last.
    return element >= FRAME_NC_SIZE_TOPLEFT && element <= FRAME_NC_SIZE_LEFT;
}

bool IsOneOf(u32 element, std::initializer_list<u32> elements) {
    return std::find(elements.begin(), elements.end(), element) != elements.end();
}

void SetElements(Frame* frame, u32 click, u32 track, u32 mouseFlags) {
    if (click == s_clickElement && track == s_trackElement)
        return;
    // One bit for each element that lost or gained a role, so the frame can redraw just those. A
    // press going from 0 to 3 gives 1 | 8 = 9. Elements must stay below 32 to fit.
    u32 changed = 0;
    if (click != s_clickElement)
        changed |= 1u << s_clickElement | 1u << click;
    if (track != s_trackElement)
        changed |= 1u << s_trackElement | 1u << track;
    // Stored before the send, so a handler that asks for the elements gets the new ones.
    s_clickElement = click;
    s_trackElement = track;
    const FrameMsgNcElements msg = {mouseFlags, changed, click, track};
    frame->msg.Send(FRAME_MSG_NC_ELEMENTS, &msg, nullptr);
}

void SetCursor(u32 element) {
    u32 cursor = FRAME_CURSOR_DEFAULT;
    if (IsOneOf(element, {FRAME_NC_SIZE_TOPLEFT, FRAME_NC_SIZE_BOTTOMRIGHT}))
        cursor = FRAME_CURSOR_SIZE_NWSE;
    else if (IsOneOf(element, {FRAME_NC_SIZE_TOPRIGHT, FRAME_NC_SIZE_BOTTOMLEFT}))
        cursor = FRAME_CURSOR_SIZE_NESW;
    else if (IsOneOf(element, {FRAME_NC_SIZE_RIGHT, FRAME_NC_SIZE_LEFT}))
        cursor = FRAME_CURSOR_SIZE_WE;
    else if (IsOneOf(element, {FRAME_NC_SIZE_TOP, FRAME_NC_SIZE_BOTTOM}))
        cursor = FRAME_CURSOR_SIZE_NS;
    if (cursor == s_ncCursor)
        return;
    s_ncCursor = cursor;
    FrameSetNonclientCursor(cursor);
}

// The motion since the press in root units, y upward.
FramePoint DragDelta(const FrameMouseEvent& evt) {
    const FramePoint root = FrRootDims();
    // Clamping stops the drag at the root's edge: a press at 0.5 and a pointer at 1.2 on a root
    // 800 wide give 400, not 560.
    const float x = std::clamp(evt.x, 0.0f, 1.0f);
    const float y = std::clamp(evt.y, 0.0f, 1.0f);
    return {(x - s_dragStart.x) * root.x, (y - s_dragStart.y) * root.y};
}

bool PastThreshold(FramePoint d) {
    // A motion of (3, 2) gives 13 and is still a click; (4, 1) gives 17 and starts a drag. Once
    // started, a drag goes on even when the pointer returns to where it began.
    return s_dragging || d.x * d.x + d.y * d.y > DRAG_THRESHOLD_SQUARED;
}

void Resize(Frame* frame, u32 element, FramePoint d) {
    if (!PastThreshold(d))
        return;
    // Sizes are worked out from the start of the drag, not from the last step, so clamping at a
    // limit does not build up an error.
    float w = s_startDims.x;
    float h = s_startDims.y;
    if (IsOneOf(element, {FRAME_NC_SIZE_TOPLEFT, FRAME_NC_SIZE_BOTTOMLEFT, FRAME_NC_SIZE_LEFT}))
        w = std::max(s_startDims.x - d.x, MIN_SIZE);
    else if (IsOneOf(element, {FRAME_NC_SIZE_TOPRIGHT, FRAME_NC_SIZE_BOTTOMRIGHT, FRAME_NC_SIZE_RIGHT}))
        w = std::max(s_startDims.x + d.x, MIN_SIZE);
    if (IsOneOf(element, {FRAME_NC_SIZE_BOTTOMRIGHT, FRAME_NC_SIZE_BOTTOMLEFT, FRAME_NC_SIZE_BOTTOM}))
        h = std::max(s_startDims.y - d.y, MIN_SIZE);
    else if (IsOneOf(element, {FRAME_NC_SIZE_TOPLEFT, FRAME_NC_SIZE_TOPRIGHT, FRAME_NC_SIZE_TOP}))
        h = std::max(s_startDims.y + d.y, MIN_SIZE);

    i16 def[2];
    frame->rect.GetDefSize(def);
    const i16* max = frame->rect.maxSize;
    // A zero in either limit means there is none. The maximum is applied last and so wins over the
    // default size and MIN_SIZE.
    if (def[0])
        w = std::max(w, (float)def[0]);
    if (def[1])
        h = std::max(h, (float)def[1]);
    if (max[0])
        w = std::min(w, (float)max[0]);
    if (max[1])
        h = std::min(h, (float)max[1]);

    // The edge opposite the grip must stay put, so the position follows from the limited size, not
    // from the pointer. A left grip on x 200, width 100, dragged 30 left gives width 130 and x
    // 170; the right edge stays at 300.
    FramePoint at = s_frameStart;
    if (IsOneOf(element, {FRAME_NC_SIZE_TOPLEFT, FRAME_NC_SIZE_BOTTOMLEFT, FRAME_NC_SIZE_LEFT}))
        at.x = s_frameStart.x - (w - s_startDims.x);
    // The top is measured downward: top 50 and height 100 grown to 120 give 30, and the bottom
    // stays at 150.
    if (IsOneOf(element, {FRAME_NC_SIZE_TOPLEFT, FRAME_NC_SIZE_TOPRIGHT, FRAME_NC_SIZE_TOP}))
        at.y = s_frameStart.y + s_startDims.y - h;
    // The first step past the threshold sets the state and announces the drag, once. The handler
    // may destroy the frame, which then must not be touched.
    if (!s_dragging) {
        const FrameId id = frame->Id();
        s_dragging = true;
        frame->state.Change(FRAME_STATE_SIZING, 0, 0);
        frame->msg.Send(FRAME_MSG_SIZE_BEGIN, nullptr, nullptr);
        if (!FrameIdIsLive(id))
            return;
    }
    frame->rect.MoveFromTopLeft(at);
    frame->rect.SetSize({w, h});
}

void MoveCaption(Frame* frame, FramePoint d, u32 mouseFlags) {
    if (!PastThreshold(d)) {
        SetElements(frame, FRAME_NC_CAPTION, FRAME_NC_CAPTION, mouseFlags);
        return;
    }
    if (!s_dragging) {
        const FrameId id = frame->Id();
        s_dragging = true;
        frame->state.Change(FRAME_STATE_MOVING, 0, 0);
        frame->msg.Send(FRAME_MSG_MOVE_BEGIN, nullptr, nullptr);
        if (!FrameIdIsLive(id))
            return;
    }
    // d.y counts upward and the position downward, hence the minus: moving up 20 from 50 gives 30.
    frame->rect.MoveFromTopLeft({s_frameStart.x + d.x, s_frameStart.y - d.y});
    SetElements(frame, FRAME_NC_CAPTION, FRAME_NC_CAPTION, mouseFlags);
}

// Ends a drag: the state bit goes and the frame hears of it; false when the
// frame went meanwhile.
bool EndDrag(Frame* frame, u32 stateBit, u32 msgId) {
    // A press that never passed the threshold sent no begin message, so it gets no end message
    // either.
    if (!s_dragging)
        return true;
    // Cleared before the calls, so that losing the focus inside a handler does not end the drag a
    // second time.
    s_dragging = false;
    const FrameId id = frame->Id();
    frame->state.Change(0, stateBit, 0);
    frame->msg.Send(msgId, nullptr, nullptr);
    return FrameIdIsLive(id);
}

}  // namespace

void FrameNcSetFocus(Frame* frame) {
    s_ncFocus = frame;
}

void FrameNcReleaseFocus(Frame* frame) {
    if (s_ncFocus == frame) {
        // A drag cut short (the frame was disabled or went) leaves no state bit behind.
        if (s_dragging)
            frame->state.Change(0, FRAME_STATE_MOVING | FRAME_STATE_SIZING, 0);
        // Comes before the focus is dropped, so a handler that asks for the elements still finds
        // this frame in focus and reads zeros.
        SetElements(frame, 0, 0, 0);
        SetCursor(0);
    }
    s_ncFocus = nullptr;
    s_dragging = false;
}

void FrameNcBeginTrack(Frame* frame, const FrameMouseEvent& evt, i32 element) {
    if (evt.button != TRACK_BUTTON)
        return;
    s_dragStart = {evt.x, evt.y};
    s_dragging = false;
    const u32 e = (u32)element;
    // Only moving and resizing need the starting position; the buttons do not use it.
    if (e == FRAME_NC_CAPTION || IsSizeElement(e))
        s_frameStart = frame->rect.GetPosFromTopLeft();
    if (IsSizeElement(e)) {
        const FrameRect& r = frame->rect.frameRect;
        s_startDims = {r.right - r.left, r.top - r.bottom};
        // A dimension sized to content stays sized to content.
        const FramePosition& pos = frame->rect.position;
        // Equal x1 and x2 mark a width sized to content. A top or bottom grip then starts from
        // width 0, which Resize passes on unless a default width raises it. A corner drags both
        // dimensions, so it keeps the measured ones.
        if ((e == FRAME_NC_SIZE_TOP || e == FRAME_NC_SIZE_BOTTOM) && pos.x1 == pos.x2)
            s_startDims.x = 0;
        if ((e == FRAME_NC_SIZE_RIGHT || e == FRAME_NC_SIZE_LEFT) && pos.y1 == pos.y2)
            s_startDims.y = 0;
    } else if (e != FRAME_NC_CAPTION && e != FRAME_NC_CLOSE && e != FRAME_NC_TOGGLE) {
        return;
    }
    SetCursor(e);
    SetElements(frame, e, e, evt.flags);
}

void FrameNcTrack(Frame* frame, const FrameMouseEvent& evt, i32 element) {
    const FramePoint d = DragDelta(evt);
    // The pressed element decides what happens, not the one under the pointer, which may have run
    // ahead of the grip.
    const u32 click = s_clickElement;
    if (IsSizeElement(click)) {
        const FrameId id = frame->Id();
        Resize(frame, click, d);
        if (FrameIdIsLive(id))
            SetElements(frame, click, click, evt.flags);
    } else if (click == FRAME_NC_CLOSE) {
        // Close stays pressed while the tracked element follows the pointer, so the frame can show
        // whether a release would still count.
        SetElements(frame, FRAME_NC_CLOSE, (u32)element, evt.flags);
    } else if (click == FRAME_NC_CAPTION) {
        MoveCaption(frame, d, evt.flags);
    } else {
        // Plain hovering ends up here with nothing pressed, and so does a pressed toggle.
        SetCursor((u32)element);
        SetElements(frame, click, (u32)element, evt.flags);
    }
}

void FrameNcEndTrack(Frame* frame, const FrameMouseEvent& evt, i32 element) {
    // Another button's release leaves a drag of the left one going.
    if (s_clickElement && evt.button != TRACK_BUTTON)
        return;
    const u32 click = s_clickElement;
    const FrameId id = frame->Id();
    if (IsSizeElement(click)) {
        if (!EndDrag(frame, FRAME_STATE_SIZING, FRAME_MSG_SIZE_END))
            return;
    } else if (click == FRAME_NC_CLOSE) {
        // Sliding off the button before releasing cancels the close. When FrameCloseRecord returns
        // true, the frame is not used again.
        if ((u32)element == FRAME_NC_CLOSE && FrameCloseRecord(frame))
            return;
    } else if (click == FRAME_NC_CAPTION) {
        if (!EndDrag(frame, FRAME_STATE_MOVING, FRAME_MSG_MOVE_END))
            return;
    } else if (click == FRAME_NC_TOGGLE) {
        FramePosition pos = frame->rect.position;
        // Flips the bit in a copy and hands that to SetPosition; the message then reports the new
        // state, 1 for set and 0 for clear.
        pos.anchorFlags ^= FRAME_ANCHOR_TOGGLE;
        frame->rect.SetPosition(pos);
        const FrameMsgNcToggle toggle = {id, (pos.anchorFlags & FRAME_ANCHOR_TOGGLE) ? 1u : 0u};
        frame->msg.Send(FRAME_MSG_NC_TOGGLE, &toggle, nullptr);
        if (!FrameIdIsLive(id))
            return;
    }
    // Nothing is pressed any more, so the cursor and the hovered element go back to whatever lies
    // under the pointer.
    SetCursor((u32)element);
    SetElements(frame, 0, (u32)element, evt.flags);
}

void FrameNcGetElements(Frame* frame, u32* clickElement, u32* trackElement) {
    ASSERTMSG(clickElement, "clickElement");
    ASSERTMSG(trackElement, "trackElement");
    const bool focus = frame == s_ncFocus;
    *clickElement = focus ? s_clickElement : 0;
    *trackElement = focus ? s_trackElement : 0;
}

void FrameNcCheckNotFocus(const Frame* frame) {
    // s_ncFocus is a plain pointer, so a frame has to release the focus before it goes away.
    ASSERTMSG(frame != s_ncFocus, "this != s_focus");
}

void FrameGetNcElements(FrameId frameId, u32* clickElement, u32* trackElement) {
    ASSERTMSG(frameId, "frameId");
    FrameNcGetElements(FrameFromId(frameId), clickElement, trackElement);
}
