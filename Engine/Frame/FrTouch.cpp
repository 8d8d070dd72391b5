// Touch input of the frames: the frame under a new touch (or an ancestor that
// takes touches) holds it until it goes up or is cancelled, and the first
// touch of a gesture drives the mouse as the primary touch.
#include <cmath>

#include "Base/Os/OsExe.h"
#include "Engine/Event/Event.h"
#include "FrLocal.h"
#include "FrRectLocal.h"

// Routes touch events to frames and, beside that, lets one touch at a time act as the mouse. A
// touch down hit-tests the position and, if a frame takes it, creates a node linked into both the
// module's list and that frame's list; later events find the node by touch index and go to its
// frame wherever the finger is. The primary touch is tracked separately in s_primary, so a touch
// can have a holder, drive the mouse, or both. An up or cancel deletes the node, and a frame being
// destroyed cancels the touches it still holds.
struct CTouchNode {
    i32 index;
    i32 param;  // 1 when passed up from a descendant
    Frame* frame;
    TLink<CTouchNode> globalLink;
    TLink<CTouchNode> frameLink;
};

namespace {

constexpr u32 DOUBLE_TAP_MS = 500;
constexpr float MIN_SCROLL_SCALE = 0.01f;

LIST_DECLARE(CTouchNode, globalLink) s_dispatchList;
// Index of the touch that drives the mouse, or -1 for none.
i32 s_primary = -1;
// Index of the last touch that became primary; it outlives the touch so that a second tap can be
// matched with it.
i32 s_previousPrimary = -1;
u32 s_previousPressMs;
FramePoint s_lastPosition;
// Set by FrameCaptureButton: the primary touch then reports scaled movement instead of positions.
bool s_scrolling;
float s_scrollScale = 1;

struct TouchEvt {
    i32 index;
    FramePoint position;  // normalised; infinite when unknown
};

bool Known(FramePoint p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Scales a normalised point to the root's size: (0.5, 0.25) on a root of 1024 x 768 gives (512,
// 192).
FramePoint RootPoint(FramePoint p) {
    const FramePoint root = FrRootDims();
    return {p.x * root.x, p.y * root.y};
}

// Updates the frame's touch bits before sending, so the message shows the state after the event:
// with touches 0 and 1 held the bits are 3, and the up of touch 1 arrives with 1. For an up or
// cancel the caller has already deleted the node.
void Dispatch(Frame* frame, u32 msgId, const TouchEvt& evt, u32 value, i32 param, u32* out) {
    CTouch& touch = frame->touch;
    const u32 bit = 1u << evt.index;
    if (msgId == FRAME_MSG_TOUCH_UP || msgId == FRAME_MSG_TOUCH_CANCEL) {
        ASSERTMSG(touch.m_touchState & bit, "m_touchState & (1 << evt.index)");
        touch.m_touchState &= ~bit;
    } else if (msgId == FRAME_MSG_TOUCH_DOWN) {
        auto* node = new CTouchNode{evt.index, param, frame, {}, {}};
        s_dispatchList.Link(node);
        touch.m_dispatchList.Link(node);
        touch.m_touchState |= bit;
    }
    FramePoint p = frame->rect.RootToLocal(RootPoint(evt.position));
    if (frame->styles & FRAME_STYLE_CLIP_CHILDREN)
        p = FrameLocalToNormalized(frame->Id(), p);
    FrameMsgTouch record = {evt.index, 0, p.x, p.y, value, param, touch.m_touchState};
    // The receiver may destroy the frame, so the id is taken beforehand and tested before the
    // frame is used again.
    const FrameId id = frame->Id();
    frame->msg.Send(msgId, &record, out);
    if (msgId == FRAME_MSG_TOUCH_DOWN && FrameIdIsLive(id))
        FrameNotify(frame, FRAME_NOTIFY_TOUCH, 0, &record);
}

bool Takes(const Frame* frame) {
    return (frame->touch.m_flags & FRAME_TOUCH_TAKE) != 0;
}

// A frame without the multi flag holds one touch at a time.
bool TakesAnother(const Frame* frame) {
    return !frame->touch.m_touchState || (frame->touch.m_flags & FRAME_TOUCH_MULTI);
}

CTouchNode* FindNode(i32 index) {
    for (CTouchNode* node = s_dispatchList.Head(); node; node = s_dispatchList.Next(node)) {
        if (node->index == index)
            return node;
    }
    return nullptr;
}

void TouchDown(const TouchEvt& evt) {
    i32 element = 0;
    Frame* under = nullptr;
    if (Known(evt.position)) {
        // While there is no primary touch the test also asks for frames that take the left mouse
        // button, since this touch may become the mouse. That is why the frame found need not take
        // touches.
        under = FrameHitTestTouch(RootPoint(evt.position), FRAME_TOUCH_TAKE, s_primary < 0 ? (u32)FRAME_MOUSE_LEFT : 0u,
                                  &element);
        if (under && !TakesAnother(under)) {
            // A busy single-touch frame counts as no hit, so its ancestors are not offered the
            // touch either.
            under = nullptr;
            element = 0;
        }
    }
    if (element) {
        ASSERTMSG(under, "underTouch");
        under->relation.Activate();
    }
    FrameId underId = under ? under->Id() : 0;
    if (underId && !FrameIdIsLive(underId)) {
        under = nullptr;
        underId = 0;
    }
    u32 consumed = 0;
    bool taken = false;
    if (under && Takes(under) && under->state.IsEnabledInTree()) {
        taken = true;
        Dispatch(under, FRAME_MSG_TOUCH_DOWN, evt, 1, 0, &consumed);
    }
    // A receiver that sets consumed keeps the touch from becoming primary, and the next touch down
    // may become it instead.
    if (!consumed && s_primary < 0) {
        const u32 now = ExeTimeGetMs();
        // The unsigned difference survives a wrap of the clock: a press at 4294967000 and one at
        // 100 are 396 ms apart, still a double tap.
        const bool doubleTap = evt.index == s_previousPrimary && now - s_previousPressMs < DOUBLE_TAP_MS;
        s_previousPrimary = evt.index;
        s_previousPressMs = now;
        // Set before the mouse call, so that a FrameCaptureButton made from within it already
        // recognises this touch.
        s_primary = evt.index;
        s_lastPosition = evt.position;
        FrameMouseTouchDown(evt.position, doubleTap);
    }
    if (taken || !underId || !FrameIdIsLive(underId))
        return;
    // Nothing under the touch took it, so the nearest enabled ancestor that takes touches and has
    // room gets it, with param 1. A disabled ancestor ends the search at once, a modal one after
    // it has had its chance.
    for (Frame* a = FrameFromId(underId)->Parent(); a; a = a->Parent()) {
        if (!a->state.IsEnabledInTree())
            break;
        if (Takes(a) && TakesAnother(a)) {
            u32 ignored = 0;
            Dispatch(a, FRAME_MSG_TOUCH_DOWN, evt, 1, 1, &ignored);
            break;
        }
        if (a->styles & FRAME_STYLE_MODAL)
            break;
    }
}

void TouchMove(const TouchEvt& evt) {
    if (CTouchNode* node = FindNode(evt.index)) {
        i32 element = 0;
        Frame* under = Known(evt.position)
                           ? FrameHitTestTouch(RootPoint(evt.position), FRAME_TOUCH_TAKE, 0, &element)
                           : nullptr;
        // The value tells the holder whether the touch is over it (1) or has left it (0); an
        // unknown position counts as outside.
        Dispatch(node->frame, FRAME_MSG_TOUCH_MOVE, evt, under == node->frame ? 1 : 0, node->param, nullptr);
    }
    if (evt.index != s_primary || !Known(evt.position))
        return;
    if (s_scrolling) {
        // With scale 2, a move from x 0.50 to 0.52 is reported as 0.04. The last position is
        // updated on every such move, so each step is measured from the one before.
        FrameMouseTouchMotion({(evt.position.x - s_lastPosition.x) * s_scrollScale,
                               (evt.position.y - s_lastPosition.y) * s_scrollScale});
    } else {
        FrameMouseTouchMove(evt.position);
    }
    s_lastPosition = evt.position;
}

void TouchEnd(const TouchEvt& evt, u32 msgId) {
    if (CTouchNode* node = FindNode(evt.index)) {
        Frame* frame = node->frame;
        const i32 param = node->param;
        // Deleted before the message goes out: if the receiver destroys the frame, CancelAll no
        // longer finds this touch and cannot end it twice.
        delete node;
        Dispatch(frame, msgId, evt, 0, param, nullptr);
    }
    if (evt.index != s_primary)
        return;
    // Cleared before the mouse is told, so a release call made from within the mouse's handling
    // finds no primary touch and does nothing.
    s_primary = -1;
    s_scrolling = false;
    if (msgId == FRAME_MSG_TOUCH_CANCEL)
        FrameMouseTouchCancel();
    else
        FrameMouseTouchUp(s_lastPosition);
}

// Touch records may come from a played-back file.
bool Read(const EventInfo* info, const void* data, TouchEvt* evt) {
    if (info->bytes != sizeof(EventTouchRecord) || !data) {
        FrameLogDroppedInput(u"Frame: touch event of %u bytes dropped", info->bytes);
        return false;
    }
    const auto* r = (const EventTouchRecord*)data;
    // The slot becomes a bit number in Dispatch, hence the bound. NaN is refused, while infinity
    // passes because it marks an unknown position.
    if (r->slot >= EVENT_TOUCH_SLOTS || std::isnan(r->x) || std::isnan(r->y)) {
        FrameLogDroppedInput(u"Frame: touch event for slot %u dropped", r->slot);
        return false;
    }
    *evt = {(i32)r->slot, {r->x, r->y}};
    return true;
}

void OnTouchDown(const EventInfo* info, const void* data) {
    TouchEvt evt;
    if (!Read(info, data, &evt))
        return;
    // A second down of a held index (a broken stream) ends the first one.
    if (FindNode(evt.index) || evt.index == s_primary)
        TouchEnd(evt, FRAME_MSG_TOUCH_CANCEL);
    TouchDown(evt);
}

void OnTouchMove(const EventInfo* info, const void* data) {
    TouchEvt evt;
    if (Read(info, data, &evt))
        TouchMove(evt);
}

void OnTouchUp(const EventInfo* info, const void* data) {
    TouchEvt evt;
    if (Read(info, data, &evt))
        TouchEnd(evt, FRAME_MSG_TOUCH_UP);
}

void OnTouchCancel(const EventInfo* info, const void* data) {
    TouchEvt evt;
    if (Read(info, data, &evt))
        TouchEnd(evt, FRAME_MSG_TOUCH_CANCEL);
}

}  // namespace

// ---------------------------------------------------------------------------
// The member
// ---------------------------------------------------------------------------
CTouch::CTouch() {
    m_dispatchList.SetLinkOffset(LINK_OFFSET(CTouchNode, frameLink));
}

CTouch::~CTouch() {
    // Touches must be cancelled before the member goes, which OnState does when the frame starts
    // to be destroyed.
    ASSERTMSG(!m_dispatchList.Head(), "!m_dispatchList.Head()");
    ASSERTMSG(!m_touchState, "!m_touchState");
}

void CTouch::OnState(Frame* frame, u32 newState, u32 changedBits) {
    // Both masks are needed: the bit must have changed and now be set.
    if (changedBits & newState & FRAME_STATE_DESTROYING)
        CancelAll(frame);
}

void CTouch::CancelAll(Frame* frame) {
    const FrameId id = frame->Id();
    // Starts from the head each time, because a receiver may change the list. Nodes store no
    // position, so the primary touch's last one is sent. s_primary stays as it is, and that touch
    // goes on driving the mouse.
    while (CTouchNode* node = m_dispatchList.Head()) {
        ASSERTMSG(node->frame == frame, "node->frame == frame");
        const TouchEvt evt = {node->index, s_lastPosition};
        const i32 param = node->param;
        delete node;
        Dispatch(frame, FRAME_MSG_TOUCH_CANCEL, evt, 0, param, nullptr);
        if (!FrameIdIsLive(id))
            return;
    }
}

// ---------------------------------------------------------------------------
// Module entry points
// ---------------------------------------------------------------------------
void FrameTouchInit() {
    ASSERTMSG(!s_dispatchList.Head(), "!s_dispatchList.Head()");
    s_primary = s_previousPrimary = -1;
    s_previousPressMs = 0;
    s_lastPosition = {0, 0};
    s_scrolling = false;
    s_scrollScale = 1;
    EventRegisterHandler(EVENT_TOUCH_DOWN, &OnTouchDown, 0);
    EventRegisterHandler(EVENT_TOUCH_MOVE, &OnTouchMove, 0);
    EventRegisterHandler(EVENT_TOUCH_UP, &OnTouchUp, 0);
    EventRegisterHandler(EVENT_TOUCH_CANCEL, &OnTouchCancel, 0);
}

void FrameSetTouchFlags(FrameId frameId, u32 set, u32 clear) {
    ASSERTMSG(frameId, "frameId");
    CTouch& touch = FrameFromId(frameId)->touch;
    // Clearing comes first, so a bit given in both masks ends up set: flags 1 with set 2 and clear
    // 3 become 2.
    touch.m_flags = (touch.m_flags & ~clear) | set;
}

void FrameSetTouchScrollScale(float scale) {
    // Zero, negative and NaN scales fail the comparison and become the minimum.
    s_scrollScale = scale >= MIN_SCROLL_SCALE ? scale : MIN_SCROLL_SCALE;
}

// For the primary touch, capture means switching to relative movement, and its index is returned.
// In gamepad mode nothing is captured; otherwise the event system captures the button.
u32 FrameCaptureButton(u32 button) {
    const u32 mode = FrameMouseGetMode();
    if (mode == FRAME_POINTER_GAMEPAD)
        return 1;
    if (mode == FRAME_POINTER_TOUCH && s_primary >= 0 && button == (u32)s_primary) {
        s_scrolling = true;
        return (u32)s_primary;
    }
    EventCaptureButton(button);
    return 0;
}

// Takes the mouse role from the touch as a cancel, not a release. A frame holding the touch keeps
// its node and still gets its moves and its end.
void FrameReleaseTouch(i32 touchId) {
    if (s_primary < 0 || touchId != s_primary)
        return;
    s_primary = -1;
    s_scrolling = false;
    FrameMouseTouchCancel();
}

// Unlike FrameReleaseTouch, this ends the press as a normal up at the last position, provided the
// pointer is still in touch mode.
void FrameReleaseButton(u32 button) {
    if (s_primary < 0 || button != (u32)s_primary)
        return;
    s_primary = -1;
    s_scrolling = false;
    if (FrameMouseGetMode() == FRAME_POINTER_TOUCH)
        FrameMouseTouchUp(s_lastPosition);
}
