// Mouse input of the frame system: the frame under the pointer (the mouse
// focus), buttons captured by the frame they went down on, drag and drop
// between a source and a target frame, the ephemeral frame that closes when
// the player presses elsewhere, and the three pointer modes.
#include "Engine/Frame/FrameInput.h"

#include <cstring>

#include "Base/Os/OsExe.h"
#include "Engine/Event/Event.h"
#include "FrLocal.h"
#include "FrRectLocal.h"
#include "FrTimerLocal.h"

// Turns mouse, gamepad and touch input into frame messages. The event handlers filter each record
// and call the FrameMouse functions, which build a MouseEvt, hit-test it and update the focus or
// drag target before Send delivers it. A press leaves a capture node in both s_captureList and the
// frame's own list, so its release reaches that frame wherever the pointer is by then. Message
// handlers may free frames or change the shared state in the middle of a step, so ids are taken
// before sending and state is read again afterwards. FrameMouseInit has to run first.
struct CMouseCaptureNode {
    u32 button;
    Frame* frame;
    TLink<CMouseCaptureNode> globalLink;
    TLink<CMouseCaptureNode> frameLink;
};

namespace {

enum : u32 {
    // Asks FrameMouseUpdate to repeat the move at the last point, because frames may have changed
    // under a resting pointer.
    FLAG_REHOVER = 0x1,
    // Gamepad and touch input set this. Back in mouse mode it keeps FrameMouseMove from hovering
    // until it is cleared by a press or by the end of gamepad mode.
    FLAG_HOVER_SUSPENDED = 0x2,
    FLAG_CURSOR_HIDDEN = 0x4,
    // Not seen in the window since start or since it left: nothing is
    // hovered at a point where the pointer is not.
    FLAG_POINTER_AWAY = 0x8,
};

constexpr u32 X_BUTTON_KEY_BASE = (u32)OS_KEY_MOUSE_X1 - (u32)OS_BUTTON_X1;  // X buttons press OS keys
// One offset serves both X buttons just as long as the keys are spaced like the buttons.
static_assert((u32)OS_KEY_MOUSE_X2 - (u32)OS_BUTTON_X2 == X_BUTTON_KEY_BASE);
// Mouse presses and releases are ignored in gamepad mode until the pad has been idle this long.
constexpr u32 GAMEPAD_GRACE_MS = 1000;

// The event every action builds first.
struct MouseEvt {
    // The wheel amount shares its place with the button, so the wheel functions set delta after
    // BuildEvent has written the button.
    union {
        u32 button;
        float delta;
    };
    u32 flags;
    float x, y;  // fractions of the window, origin bottom left
    // Copied from s_buttons, which callers update first: a press is already included and a release
    // already gone.
    u32 buttonState;
    u32 modifiers;
};

struct DragState {
    u32 button;
    u32 flags;
    u32 dragType;
    // Either the caller's own pointer or a copy that EndDrag frees; dataBytes tells which.
    const void* data;
    u32 dataBytes;  // nonzero when the data was copied
    // The target's answer. It is set to 0 before each question, and a nonzero value on release
    // leads to the drop.
    i32 result;
};

// The loops that delete nodes rely on a deleted node leaving this list and the frame's list by
// itself.
LIST_DECLARE(CMouseCaptureNode, globalLink) s_captureList;
// The frame under the pointer when the hit element is 1, or the source of a drag. s_nonclientFocus
// follows the hit frame whatever its element is.
Frame* s_focus;
Frame* s_nonclientFocus;
// The newest ephemeral frame. When it is destroyed, its nearest ephemeral ancestor takes its
// place.
Frame* s_ephemeral;
Frame* s_dragSource;
Frame* s_dragTarget;
u32 s_mode;
u32 s_buttons;
// The last move. Releases and drag ends that come without a pointer position of their own use its
// point.
MouseEvt s_last;
u32 s_flags;
// The clock as last read, so idle times are measured against this value and not against the moment
// of the call.
u32 s_nowMs;
u32 s_lastMouseMs;
DragState s_drag;

// Indexed by button 0 to 2: a hit test for a press or release looks for frames that take that
// button.
const u32 BUTTON_MASKS[3] = {FRAME_MOUSE_LEFT, FRAME_MOUSE_MIDDLE, FRAME_MOUSE_RIGHT};

bool Live(FrameId id) {
    return id && FrameIdIsLive(id);
}

FrameId IdOf(const Frame* frame) {
    return frame ? frame->Id() : 0;
}

bool IsDisabled(const Frame* frame) {
    return !frame->state.IsEnabledInTree();
}

// ---------------------------------------------------------------------------
// Neighbours: the non-client area, the cursor and the tool tip
// ---------------------------------------------------------------------------
FrameMouseEvent NonClientEvent(const MouseEvt& evt) {
    // The point stays in window fractions here, while Send converts it to the frame's own
    // coordinates.
    FrameMouseEvent out = {};
    out.button = evt.button;
    out.flags = evt.flags;
    out.x = evt.x;
    out.y = evt.y;
    out.buttonState = evt.buttonState;
    out.modifiers = evt.modifiers;
    return out;
}
void NonClientRelease(Frame* frame) {
    FrameNcReleaseFocus(frame);
}
void NonClientPress(Frame* frame, i32 element, const MouseEvt& evt) {
    FrameNcBeginTrack(frame, NonClientEvent(evt), element);
}
void NonClientButtonUp(Frame* frame, i32 element, const MouseEvt& evt) {
    FrameNcEndTrack(frame, NonClientEvent(evt), element);
}
void NonClientMove(Frame* frame, i32 element, const MouseEvt& evt) {
    FrameNcTrack(frame, NonClientEvent(evt), element);
}
// The non-client focus passes to frame (or to none).
void SetNonClientFocus(Frame* frame) {
    // The old frame is released before the new one is stored, and the new one is stored before it
    // is told.
    if (s_nonclientFocus)
        NonClientRelease(s_nonclientFocus);
    s_nonclientFocus = frame;
    if (frame)
        FrameNcSetFocus(frame);
}
// The cursor follows the mouse focus.
void UpdateCursor() {
    FrameSelectCursor(s_focus ? &s_focus->cursor : nullptr);
}
void SetToolTipFrame(Frame* frame) {
    FrToolTipSetActive(frame);
}
u32 GamepadIdleMs() {
    return FrameGamepadIdleTime();
}

void ShowCursor() {
    // The flag mirrors the cursor state, so repeated calls do not reach FrameShowCursor twice.
    if (s_flags & FLAG_CURSOR_HIDDEN) {
        s_flags &= ~FLAG_CURSOR_HIDDEN;
        FrameShowCursor(true);
    }
}

// Leaving gamepad mode ends the hover suspension and reads the clock.
void EndGamepadMode() {
    // Changing the mode first releases the buttons held by the pad. The cursor is left as it is;
    // callers that want it back call ShowCursor.
    FrameSetMouseMode(FRAME_POINTER_MOUSE);
    s_flags &= ~FLAG_HOVER_SUSPENDED;
    s_nowMs = ExeTimeGetMs();
}

// ---------------------------------------------------------------------------
// Events and hit tests
// ---------------------------------------------------------------------------
MouseEvt BuildEvent(FramePoint point, u32 button, u32 flags) {
    MouseEvt evt;
    evt.button = button;
    evt.flags = flags;
    // Takes the current mode, so a release built before a mode change still carries the flag of
    // the mode it was pressed in.
    if (s_mode == FRAME_POINTER_GAMEPAD)
        evt.flags |= FRAME_MOUSE_EVENT_GAMEPAD;
    else if (s_mode == FRAME_POINTER_TOUCH)
        evt.flags |= FRAME_MOUSE_EVENT_TOUCH;
    evt.x = point.x;
    evt.y = point.y;
    evt.buttonState = s_buttons;
    evt.modifiers = FrameGetKeyModifiers();
    return evt;
}

FramePoint LastPoint() {
    return {s_last.x, s_last.y};
}

// With a root of 1024 by 768, the fractions 0.5 and 0.25 give the point 512, 192.
FramePoint RootPoint(const MouseEvt& evt) {
    const FramePoint root = FrRootDims();
    return {evt.x * root.x, evt.y * root.y};
}

// The gamepad cursor takes the nearest frame within its radius.
Frame* HitTestEvent(const MouseEvt& evt, u32 mask, i32* element) {
    if (s_mode == FRAME_POINTER_GAMEPAD)
        return FrameHitTestNear(RootPoint(evt), FrameGamepadCursorRadius(), mask, element);
    return FrameHitTest(RootPoint(evt), mask, element);
}

FramePoint LocalPoint(Frame* frame, const MouseEvt& evt) {
    // Frames that clip their children get a normalized point, others get local units.
    FramePoint p = frame->rect.RootToLocal(RootPoint(evt));
    if (frame->styles & FRAME_STYLE_CLIP_CHILDREN)
        p = FrameLocalToNormalized(frame->Id(), p);
    return p;
}

// ---------------------------------------------------------------------------
// Sending
// ---------------------------------------------------------------------------
void Send(Frame* frame, u32 msgId, const MouseEvt& evt, bool under) {
    if (msgId == FRAME_MSG_MOUSE_DOWN) {
        const u32 bit = 1u << evt.button;
        // The capture must exist before the message goes out: a handler may disable or destroy the
        // frame, and ReleaseButtons then needs the node to send the matching release.
        auto* node = new CMouseCaptureNode{evt.button, frame, {}, {}};
        s_captureList.Link(node);
        frame->mouse.m_dispatchList.Link(node);
        frame->mouse.m_buttonState |= bit;
    } else if (msgId == FRAME_MSG_MOUSE_UP) {
        const u32 bit = 1u << evt.button;
        // Callers delete the capture node before sending the release, so there is one release per
        // press and the bit is still set here.
        ASSERTMSG(frame->mouse.m_buttonState & bit, "m_buttonState & (1 << evt.button)");
        frame->mouse.m_buttonState &= ~bit;
    }
    FrameMouseEvent out;
    out.button = evt.button;
    out.flags = evt.flags;
    // Relative motion is a distance, not a position, and must not be shifted into the frame's
    // coordinates.
    if (msgId == FRAME_MSG_MOUSE_DELTA) {
        out.x = evt.x;
        out.y = evt.y;
    } else {
        const FramePoint p = LocalPoint(frame, evt);
        out.x = p.x;
        out.y = p.y;
    }
    out.under = under ? 1 : 0;
    // The frame is told which buttons it holds itself, not which ones are down overall.
    out.buttonState = frame->mouse.m_buttonState;
    out.modifiers = evt.modifiers;
    const FrameId id = frame->Id();
    frame->msg.Send(msgId, &out, nullptr);
    // The press handler may have freed the frame, so the notification depends on the id taken
    // before.
    if (msgId == FRAME_MSG_MOUSE_DOWN && Live(id))
        FrameNotify(frame, FRAME_NOTIFY_MOUSE_DOWN, 0, &out);
}

// Once to every frame that holds a capture of a button in the event's held
// buttons, in capture order.
void SendCaptured(u32 msgId, const MouseEvt& evt, Frame* under) {
    // The ids are collected before anything is sent, because a handler can free frames and delete
    // nodes of the list being walked.
    TGrowArray<FrameId> ids;
    for (CMouseCaptureNode* node = s_captureList.Head(); node; node = s_captureList.Next(node)) {
        if (!(evt.buttonState & 1u << node->button))
            continue;
        const FrameId id = node->frame->Id();
        // A frame that holds both the left and the right button has two nodes but hears the
        // message once.
        bool seen = false;
        for (FrameId other : ids)
            seen = seen || other == id;
        if (!seen)
            ids.Add(id);
    }
    const FrameId underId = IdOf(under);
    for (FrameId id : ids) {
        if (Live(id))
            Send(FrameFromId(id), msgId, evt, id == underId);
    }
}

// A drag message to the source (result by value) or the target (result by pointer).
void SendDrag(Frame* frame, u32 msgId, const MouseEvt& evt) {
    if (msgId == FRAME_MSG_DRAG_OVER || msgId == FRAME_MSG_DROP)
        ASSERTMSG(s_dragTarget, "s_dragTarget");
    FrameDragEvent out;
    const FramePoint p = LocalPoint(frame, evt);
    out.x = p.x;
    out.y = p.y;
    out.dragType = s_drag.dragType;
    out.data = s_drag.data;
    // The target writes its answer straight into s_drag.result, and the source then gets that
    // value in its next message.
    if (msgId == FRAME_MSG_DRAG_OVER || msgId == FRAME_MSG_DROP)
        out.resultOut = &s_drag.result;
    else
        out.result = s_drag.result;
    out.modifiers = evt.modifiers;
    out.doubleClick = evt.flags & FRAME_MOUSE_EVENT_DOUBLE_CLICK;
    frame->msg.Send(msgId, &out, nullptr);
}

// The old focus hears first; a handler may move the focus meanwhile, and then
// the new one is not set.
// Moves a tracked frame (hover or drag target) from its holder to next: the
// old one loses the state bit and hears 0, the new one gains it and hears 1.
// Returns the old frame's id.
FrameId SwitchTracked(Frame*& holder, Frame* next, u32 stateBit, u32 msgId) {
    ASSERTMSG(holder != next, "currFocus[0] != nextFocus");
    Frame* old = holder;
    const FrameId oldId = IdOf(old);
    // Both ids are read up front: the old frame's handler may free the next frame as well as its
    // own.
    const FrameId nextId = IdOf(next);
    holder = nullptr;
    if (old) {
        old->state.Change(0, stateBit, 0);
        if (Live(oldId))
            old->msg.Send(msgId, (const void*)(unsigned_ptr)0, nullptr);
    }
    // A holder set by now comes from a nested switch in the old frame's handler, and that later
    // choice wins.
    if (next && !holder && Live(nextId)) {
        holder = next;
        next->state.Change(stateBit, 0, 0);
        next->msg.Send(msgId, (const void*)(unsigned_ptr)1, nullptr);
    }
    return oldId;
}

void SetFocus(Frame* next) {
    const FrameId oldId = SwitchTracked(s_focus, next, FRAME_STATE_MOUSE_OVER, FRAME_MSG_MOUSE_HOVER);
    // Reads s_focus instead of next, because the switch may have been overruled or next may be
    // gone. An old frame that no longer lives is reported as 0.
    const FrameMsgMouseFocusChanged changed = {IdOf(s_focus), Live(oldId) ? oldId : 0};
    FrameBroadcast(FRAME_MSG_MOUSE_FOCUS_CHANGED, &changed, nullptr);
    UpdateCursor();
}

void SetDragTarget(Frame* next) {
    SwitchTracked(s_dragTarget, next, FRAME_STATE_DRAG_TARGET, FRAME_MSG_DRAG_HOVER);
}

void ClearDragTarget() {
    // SwitchTracked asserts that the target really changes, so none to none must not reach it.
    if (s_dragTarget)
        SetDragTarget(nullptr);
}

// ---------------------------------------------------------------------------
// Drag and drop
// ---------------------------------------------------------------------------
// The source is cleared before it hears, so that a source destroyed by its
// own handler does not end the drag twice.
void EndDrag(const MouseEvt& evt) {
    Frame* source = s_dragSource;
    ASSERTMSG(source, "s_dragSource");
    s_dragSource = nullptr;
    // Remembered here because a new drag begun by the handler overwrites s_drag. The copy is freed
    // after the message, which still points to it.
    void* copied = s_drag.dataBytes ? (void*)s_drag.data : nullptr;
    SendDrag(source, FRAME_MSG_DRAG_END, evt);
    // A handler may have begun the next drag meanwhile.
    if (s_drag.data == copied) {
        s_drag.data = nullptr;
        s_drag.dataBytes = 0;
    }
    if (copied)
        MemFree(copied);
    UpdateCursor();
    ClearDragTarget();
    // Hover is not followed during a drag, so the next update has to find the frame under the
    // pointer again.
    s_flags |= FLAG_REHOVER;
}

// True when the press or release ended the drag.
bool CheckDragButton(const MouseEvt& evt) {
    // A normal drag lasts while its button is down. A sticky one lasts while it is up, so the next
    // press of that button ends it. s_buttons must already contain the change.
    const bool held = (s_buttons & 1u << s_drag.button) != 0;
    const bool goesOn = (s_drag.flags & FRAME_DRAG_STICKY) ? !held : held;
    if (goesOn)
        return false;
    // The target is asked once more at the final point, starting from a refusal. The drop follows
    // just if it accepts and is still the target; comparing ids also catches a target replaced by
    // its own handler.
    s_drag.result = 0;
    if (s_dragTarget) {
        const FrameId target = s_dragTarget->Id();
        SendDrag(s_dragTarget, FRAME_MSG_DRAG_OVER, evt);
        if (s_drag.result && s_dragTarget && s_dragTarget->Id() == target)
            SendDrag(s_dragTarget, FRAME_MSG_DROP, evt);
    }
    // A handler may have ended the drag already.
    if (s_dragSource)
        EndDrag(evt);
    // Tells FrameMouseButtonDown to swallow the press that ended a sticky drag.
    return true;
}

// Releases of buttons 0-2: drag check, non-client release, captured frames.
// A cancelled release ends a drag without a drop and finds no frame under
// the pointer.
void ReleaseButton(const MouseEvt& evt, bool cancel = false) {
    i32 element = 0;
    Frame* under = nullptr;
    if (cancel) {
        if (s_dragSource) {
            s_drag.result = 0;
            EndDrag(evt);
        }
    } else {
        // The result is not used: the frame that got the press must get its release even when the
        // drag ended here.
        if (s_dragSource)
            CheckDragButton(evt);
        // Tested after the drag has ended, since the drag handlers may have changed which frame
        // lies here.
        under = HitTestEvent(evt, BUTTON_MASKS[evt.button], &element);
    }
    // Taken first: a release on a window's close button frees that window.
    const FrameId underId = IdOf(under);
    if (s_nonclientFocus)
        NonClientButtonUp(s_nonclientFocus, under == s_nonclientFocus ? element : 0, evt);
    // Starts again from the head after each send, because a handler may have deleted any node, the
    // next one included. Deleting the node before sending makes the loop end.
    for (;;) {
        CMouseCaptureNode* node = s_captureList.Head();
        while (node && node->button != evt.button)
            node = s_captureList.Next(node);
        if (!node)
            break;
        Frame* frame = node->frame;
        delete node;
        Send(frame, FRAME_MSG_MOUSE_UP, evt, frame->Id() == underId);
    }
}

void DestroyEphemeral() {
    // s_ephemeral is not cleared here. ReleaseButtons hands it to an ancestor while the frame is
    // being destroyed.
    Frame* ephemeral = s_ephemeral;
    FrameFree(ephemeral);
}

// ---------------------------------------------------------------------------
// Event handlers
// ---------------------------------------------------------------------------
const EventMouseRecord& Record(const EventInfo* info, const void* data) {
    ASSERTMSG(info->bytes == sizeof(EventMouseRecord), "hdr.bytes == sizeof(*data)");
    return *(const EventMouseRecord*)data;
}

// Gamepad mode ends once the pad was idle long enough; true when the
// mouse action is to be ignored.
bool GamepadModeHolds() {
    if (s_mode != FRAME_POINTER_GAMEPAD)
        return false;
    // At 400 ms of idle time the mouse action is dropped; from 1000 ms on, gamepad mode ends and
    // the same action goes through.
    if (GamepadIdleMs() >= GAMEPAD_GRACE_MS) {
        EndGamepadMode();
        ShowCursor();
        FrameGamepadNoteMouse();
    }
    return s_mode == FRAME_POINTER_GAMEPAD;
}

void NoteMouse() {
    // Within the grace time the mouse does not count as active: mode, cursor and idle clock stay
    // as they are.
    if (s_mode == FRAME_POINTER_GAMEPAD && GamepadIdleMs() < GAMEPAD_GRACE_MS)
        return;
    if (s_mode == FRAME_POINTER_GAMEPAD)
        EndGamepadMode();
    s_nowMs = ExeTimeGetMs();
    s_lastMouseMs = s_nowMs;
    ShowCursor();
    FrameGamepadNoteMouse();
}

// Button words come from the event stream, which may be a played-back file.
bool BadButton(const EventMouseRecord& r) {
    // The number is later used as a shift count and as an index into BUTTON_MASKS, so it must be
    // checked before either.
    if (r.button < BUTTONS)
        return false;
    FrameLogDroppedInput(u"Frame: mouse event with button %u dropped", r.button);
    return true;
}

void OnButtonDown(const EventInfo* info, const void* data) {
    const EventMouseRecord& r = Record(info, data);
    if (BadButton(r))
        return;
    // Our pump never presses a held button; in a played-back file the frame
    // that holds it would get a second press and never the matching release.
    if (r.button < OS_BUTTON_X1 && (s_buttons & 1u << r.button)) {
        FrameLogDroppedInput(u"Frame: press of held mouse button %u dropped", r.button);
        return;
    }
    if (GamepadModeHolds())
        return;
    ShowCursor();
    // Also leaves touch mode, which releases a button still held by the touch before the new press
    // is counted.
    FrameSetMouseMode(FRAME_POINTER_MOUSE);
    s_flags &= ~FLAG_HOVER_SUSPENDED;
    s_nowMs = ExeTimeGetMs();
    s_lastMouseMs = s_nowMs;
    FrameGamepadNoteMouse();
    // Bit 0 of detail marks a double click.
    FrameMouseButtonDown({r.x, r.y}, r.button, (r.detail & 1) != 0);
}

void OnButtonUp(const EventInfo* info, const void* data) {
    const EventMouseRecord& r = Record(info, data);
    if (BadButton(r))
        return;
    if (GamepadModeHolds())
        return;
    s_drag.result = 0;
    // In the other modes the buttons held by the mouse were already released when the mode
    // changed, so a late release has nothing left to end.
    if (s_mode == FRAME_POINTER_MOUSE)
        FrameMouseButtonUp({r.x, r.y}, r.button);
}

void OnMove(const EventInfo* info, const void* data) {
    const EventMouseRecord& r = Record(info, data);
    NoteMouse();
    FrameMouseMove({r.x, r.y});
}

void OnWheel(const EventInfo* info, const void* data) {
    const EventMouseRecord& r = Record(info, data);
    NoteMouse();
    // The wheel has no point of its own and goes to the frame at the last move, so the pointer is
    // moved there first.
    FrameMouseMove({r.x, r.y});
    FrameMouseWheel(r.wheelDelta);
}

void OnRelative(const EventInfo* info, const void* data) {
    const EventMouseRecord& r = Record(info, data);
    // Our pump sends motion only while a captured button is held; a played-back file may not.
    if (!r.buttons && (info->mode & EVENT_MODE_STREAM)) {
        FrameLogDroppedInput(u"Frame: relative mouse motion with no button held dropped");
        return;
    }
    NoteMouse();
    ASSERTMSG(r.buttons, "evt->buttonState");
    FrameMouseDelta({r.x, r.y}, r.button);
}

void OnLeave(const EventInfo*, const void*) {
    if (s_mode != FRAME_POINTER_MOUSE)
        return;
    // Keeps FrameMouseUpdate from hovering at the old point until a new move arrives.
    s_flags |= FLAG_POINTER_AWAY;
    if (s_focus)
        SetFocus(nullptr);
}

}  // namespace

// ---------------------------------------------------------------------------
// The member
// ---------------------------------------------------------------------------
CMouse::CMouse() {
    // A node sits in two lists at once; the frame's list has to go through frameLink, as
    // globalLink belongs to s_captureList.
    m_dispatchList.SetLinkOffset(LINK_OFFSET(CMouseCaptureNode, frameLink));
}

void CMouse::OnCreateStyles(Frame* frame, u32 styles) {
    if (!(styles & FRAME_STYLE_EPHEMERAL))
        return;
    // A new ephemeral frame inside the current one, such as a nested popup, keeps it open; one
    // elsewhere closes it. Closing comes before the assignment because it changes s_ephemeral
    // itself.
    if (s_ephemeral && !s_ephemeral->relation.IsSelfOrAncestor(&frame->relation))
        DestroyEphemeral();
    s_ephemeral = frame;
}

void CMouse::OnState(Frame* frame, u32 newState, u32 changedBits) {
    // Bits that have just been set: a change to another bit of an already disabled frame gives 0
    // here and releases nothing.
    const u32 gone = changedBits & newState & (FRAME_STATE_DESTROYING | FRAME_STATE_DISABLED);
    if (gone)
        ReleaseButtons(frame, (gone & FRAME_STATE_DESTROYING) != 0);
    if (FrameStateVisibilityChanged(newState, changedBits))
        s_flags |= FLAG_REHOVER;
}

void CMouse::ReleaseButtons(Frame* frame, bool destroying) {
    const FrameId id = frame->Id();
    while (CMouseCaptureNode* node = m_dispatchList.Head()) {
        MouseEvt evt = s_last;
        evt.button = node->button;
        delete node;
        Send(frame, FRAME_MSG_MOUSE_UP, evt, false);
        // The release handler may have freed the frame and this member with it, so nothing of
        // either may be touched any more.
        if (!Live(id))
            return;
    }
    if (s_dragSource == frame) {
        // A source that goes away or is disabled ends its drag without a drop.
        s_drag.result = 0;
        EndDrag(s_last);
    }
    if (s_dragTarget == frame)
        SetDragTarget(nullptr);
    if (s_focus == frame)
        SetFocus(nullptr);
    if (s_nonclientFocus == frame) {
        NonClientRelease(frame);
        s_nonclientFocus = nullptr;
    }
    // A disabled ephemeral frame keeps its role; a destroyed one passes it up. Ancestors being
    // destroyed are skipped, since a whole tree may be going down together.
    if (destroying && s_ephemeral == frame) {
        Frame* heir = frame->Parent();
        while (heir && (!(heir->styles & FRAME_STYLE_EPHEMERAL) || heir->state.Test(FRAME_STATE_DESTROYING)))
            heir = heir->Parent();
        s_ephemeral = heir;
    }
}

void CMouse::OnDestroy(Frame* frame) {
    // ReleaseButtons must have run for this frame before; otherwise the shared pointers would
    // outlive it.
    ASSERTMSG(!m_dispatchList.Head(), "!m_dispatchList.Head()");
    ASSERTMSG(frame != s_dragSource, "Frame::FromMouse(this) != s_dragSource");
    ASSERTMSG(frame != s_dragTarget, "Frame::FromMouse(this) != s_dragTarget");
    ASSERTMSG(frame != s_ephemeral, "Frame::FromMouse(this) != s_ephemeral");
    ASSERTMSG(frame != s_focus, "Frame::FromMouse(this) != s_focus");
    ASSERTMSG(frame != s_nonclientFocus, "Frame::FromMouse(this) != s_nonclientFocus");
    ASSERTMSG(!m_buttonState, "!m_buttonState");
}

// ---------------------------------------------------------------------------
// Module entry points
// ---------------------------------------------------------------------------
void FrameMouseInit() {
    ASSERTMSG(!s_captureList.Head(), "!s_captureList.Head()");
    s_focus = s_nonclientFocus = s_ephemeral = s_dragSource = s_dragTarget = nullptr;
    s_mode = FRAME_POINTER_MOUSE;
    s_buttons = 0;
    s_last = {};
    // No hovering until the first move tells where the pointer is.
    s_flags = FLAG_POINTER_AWAY;
    s_nowMs = s_lastMouseMs = ExeTimeGetMs();
    s_drag = {};
    EventRegisterHandler(EVENT_BUTTON_DOWN, &OnButtonDown, 0);
    EventRegisterHandler(EVENT_MOUSE_LEAVE, &OnLeave, 0);
    EventRegisterHandler(EVENT_MOUSE_MOVE, &OnMove, 0);
    EventRegisterHandler(EVENT_MOUSE_RELATIVE, &OnRelative, 0);
    EventRegisterHandler(EVENT_BUTTON_UP, &OnButtonUp, 0);
    EventRegisterHandler(EVENT_WHEEL, &OnWheel, 0);
}

// Undoes one thing per call, a drag before an ephemeral frame, and returns false when there was
// nothing to undo so that the caller can use the key otherwise.
bool FrameMouseEscape() {
    if (s_dragSource) {
        s_drag.result = 0;
        EndDrag(s_last);
        return true;
    }
    if (s_ephemeral) {
        DestroyEphemeral();
        return true;
    }
    return false;
}

void FrameSetMouseFlags(FrameId frameId, u32 set, u32 clear) {
    Frame* frame = FrameFromId(frameId);
    // Clearing comes first, so a bit in both masks ends up set: flags 6 with set 1 and clear 3
    // give 5.
    frame->mouse.m_flags = set | (frame->mouse.m_flags & ~clear);
}

u32 FrameMouseGetMode() {
    return s_mode;
}

FrameId FrameGetMouseFocus() {
    return IdOf(s_focus);
}

FrameId FrameGetDragTarget() {
    return IdOf(s_dragTarget);
}

bool FrameIsDragging() {
    return s_dragSource != nullptr;
}

void FrameBeginDrag(FrameId sourceFrameId, u32 button, u32 flags, u32 dragType, const void* data, u32 dataBytes) {
    ASSERTMSG(sourceFrameId, "sourceFrame");
    // A running drag ends first without a drop. The source is looked up afterwards, as the
    // handlers may change frames.
    if (s_dragSource) {
        s_drag.result = 0;
        EndDrag(s_last);
    }
    Frame* source = FrameFromId(sourceFrameId);
    s_drag.button = button;
    s_drag.flags = flags;
    s_drag.dragType = dragType;
    s_drag.result = -1;
    // With a size the data is copied and the caller may drop it at once. With 0 the pointer itself
    // is kept, so what it points to must last as long as the drag.
    if (dataBytes) {
        void* copy = MemAlloc(dataBytes, 0, __FILE__, __LINE__);
        std::memcpy(copy, data, dataBytes);
        s_drag.data = copy;
    } else {
        s_drag.data = data;
    }
    s_drag.dataBytes = dataBytes;
    s_dragSource = source;
    if (s_focus != source)
        SetFocus(source);
    // Finds the target under the resting pointer at once instead of waiting for the next motion.
    FrameMouseMove(LastPoint());
}

void FrameCancelDrag() {
    if (!s_dragSource)
        return;
    s_drag.result = 0;
    EndDrag(s_last);
}

void FrameSetMouseMode(u32 mode) {
    if (mode == s_mode)
        return;
    // Held buttons are released while the old mode is still set, so hit tests and event flags
    // match the mode they were pressed in. Each bit is cleared before its event is built.
    for (u32 button = BUTTONS; button--;) {
        if (!(s_buttons & 1u << button))
            continue;
        s_buttons &= ~(1u << button);
        ReleaseButton(BuildEvent(LastPoint(), button, 0));
    }
    s_mode = mode;
}

void FrameMouseButtonDown(FramePoint point, u32 button, bool doubleClick) {
    // X buttons become key presses. They set no bit in s_buttons and capture no frame.
    if (button == 3 || button == 4) {
        FrameKeyDown(button + X_BUTTON_KEY_BASE, 0);
        return;
    }
    ASSERTMSG(button < 3, "button < 3");
    s_buttons |= 1u << button;
    const MouseEvt evt = BuildEvent(point, button, doubleClick ? (u32)FRAME_MOUSE_EVENT_DOUBLE_CLICK : 0u);
    if (s_dragSource && CheckDragButton(evt))
        return;

    i32 element = 0;
    Frame* under = HitTestEvent(evt, BUTTON_MASKS[button], &element);
    FrameId underId = IdOf(under);
    if (element) {
        ASSERTMSG(under, "underMouse");
        // Activation can run handlers that free the frame, so under may not be used again before
        // its id is checked.
        under->relation.Activate();
    }
    // A press inside the ephemeral frame or on its parent leaves it open. The check for a live id
    // comes first because the others read under.
    if (s_ephemeral && (!Live(underId) || (!s_ephemeral->relation.IsSelfOrAncestor(&under->relation) &&
                                           under != s_ephemeral->Parent())))
        DestroyEphemeral();
    // Closing the ephemeral frame may have freed the frame that was hit.
    if (underId && !Live(underId)) {
        under = nullptr;
        underId = 0;
        element = 0;
    }

    // Just the first button down chooses the focus. With the left button held, pressing the right
    // one makes s_buttons 5, not 4, and the press goes to the frame that already has the focus.
    if (s_buttons == 1u << button) {
        if (under && IsDisabled(under)) {
            under = nullptr;
            element = 0;
        }
        if (under != s_nonclientFocus)
            SetNonClientFocus(under);
        Frame* focus = element == 1 ? under : nullptr;
        if (focus != s_focus)
            SetFocus(focus);
    }
    if (s_focus)
        Send(s_focus, FRAME_MSG_MOUSE_DOWN, evt, true);
    // Read again after the send, because the press handler may have cleared it.
    if (s_nonclientFocus)
        NonClientPress(s_nonclientFocus, element, evt);
}

void FrameReleaseMouseCapture() {
    // s_buttons stays as it is: the buttons are still down, and their real releases will find no
    // capture.
    while (CMouseCaptureNode* node = s_captureList.Head()) {
        Frame* frame = node->frame;
        MouseEvt evt = s_last;
        evt.button = node->button;
        delete node;
        Send(frame, FRAME_MSG_MOUSE_UP, evt, false);
    }
}

void FrameMouseButtonUp(FramePoint point, u32 button) {
    if (button == 3 || button == 4) {
        FrameKeyUp(button + X_BUTTON_KEY_BASE);
        return;
    }
    ASSERTMSG(button < 3, "button < 3");
    s_buttons &= ~(1u << button);
    ReleaseButton(BuildEvent(point, button, 0));
}

void FrameMouseMove(FramePoint point) {
    // Cleared before any handler runs, so a request for another hover made during this move
    // survives until the next update.
    s_flags &= ~(FLAG_REHOVER | FLAG_POINTER_AWAY);
    const MouseEvt evt = BuildEvent(point, EVENT_BUTTON_NONE, 0);
    // Stored before the messages go out, since handlers may start or end a drag and that uses the
    // last point.
    s_last = evt;
    FrameCursorMouseMoved(point);
    UpdateCursor();

    if (s_dragSource) {
        i32 element = 0;
        Frame* target = HitTestEvent(evt, FRAME_MOUSE_DROP, &element);
        if (target && IsDisabled(target))
            target = nullptr;
        SetToolTipFrame(target);
        if (target != s_dragTarget)
            SetDragTarget(target);
        // The target has to accept again on each move; a target that leaves the result alone
        // refuses.
        s_drag.result = 0;
        if (s_dragTarget)
            SendDrag(s_dragTarget, FRAME_MSG_DRAG_OVER, evt);
        // The target's handler may have ended the drag. The source hears second and so learns the
        // target's answer.
        if (s_dragSource)
            SendDrag(s_dragSource, FRAME_MSG_DRAG_MOVE, evt);
        return;
    }
    if ((s_flags & FLAG_HOVER_SUSPENDED) && s_mode == FRAME_POINTER_MOUSE)
        return;

    i32 element = 0;
    Frame* under = HitTestEvent(evt, FRAME_MOUSE_HOVER, &element);
    if (under && IsDisabled(under)) {
        under = nullptr;
        element = 0;
    }
    SetToolTipFrame(under);
    // While a button is held the focus is frozen: the frames that captured it get the moves even
    // when the pointer is outside them.
    if (s_buttons) {
        SendCaptured(FRAME_MSG_MOUSE_MOVE, evt, under);
    } else {
        if (under != s_nonclientFocus)
            SetNonClientFocus(under);
        Frame* focus = element == 1 ? under : nullptr;
        if (focus != s_focus)
            SetFocus(focus);
        if (s_focus)
            Send(s_focus, FRAME_MSG_MOUSE_MOVE, evt, true);
    }
    // Element 0 tells the tracked frame that the pointer is not over it at the moment.
    if (s_nonclientFocus)
        NonClientMove(s_nonclientFocus, under == s_nonclientFocus ? element : 0, evt);
}

void FrameMouseWheel(float delta) {
    MouseEvt evt = BuildEvent(LastPoint(), 0, 0);
    evt.delta = delta;
    i32 element = 0;
    // The wheel goes to the frame under the pointer that takes it, which need not be the one with
    // the focus.
    Frame* frame = HitTestEvent(evt, FRAME_MOUSE_WHEEL, &element);
    if (frame && !IsDisabled(frame))
        Send(frame, FRAME_MSG_WHEEL, evt, true);
}

void FrameMouseDelta(FramePoint motion, u32 button) {
    const FramePoint root = FrameGetRootSize();
    // Turns the window fraction into UI units: 0.01 across a width of 1024 is a motion of 10.24.
    const MouseEvt evt = BuildEvent({motion.x * root.x, motion.y * root.y}, button, 0);
    SendCaptured(FRAME_MSG_MOUSE_DELTA, evt, nullptr);
}

void FrameMouseUpdate() {
    // Moves just when a hover is wanted and the pointer is in the window: 0x1 alone matches, 0x9
    // with the pointer away does not.
    if ((s_flags & (FLAG_REHOVER | FLAG_POINTER_AWAY)) == FLAG_REHOVER)
        FrameMouseMove(LastPoint());
    s_nowMs = ExeTimeGetMs();
}

u32 FrameMouseGetIdleMs() {
    return s_nowMs - s_lastMouseMs;
}

void FrameMouseHideCursor() {
    if (s_flags & FLAG_CURSOR_HIDDEN)
        return;
    s_flags |= FLAG_CURSOR_HIDDEN;
    FrameShowCursor(false);
}

void FrameMouseInvalidateHover() {
    s_flags |= FLAG_REHOVER;
}

// ---------------------------------------------------------------------------
// The gamepad cursor and the primary touch
// ---------------------------------------------------------------------------
void FrameMouseSetGamepadMode(bool on) {
    // The mode changes first, which releases held buttons before hovering is suspended and the
    // cursor hidden. Switching off does nothing in touch mode.
    if (on) {
        FrameSetMouseMode(FRAME_POINTER_GAMEPAD);
        s_flags |= FLAG_HOVER_SUSPENDED;
        FrameMouseHideCursor();
    } else if (s_mode == FRAME_POINTER_GAMEPAD) {
        EndGamepadMode();
    }
}

void FrameMouseGamepadPress(FramePoint point, bool doubleClick) {
    // On entering the mode the last point is still the mouse's, so a move sets the focus and the
    // last point before the press.
    const bool changed = s_mode != FRAME_POINTER_GAMEPAD;
    FrameSetMouseMode(FRAME_POINTER_GAMEPAD);
    if (changed)
        FrameMouseMove(point);
    FrameMouseButtonDown(point, 0, doubleClick);
}

void FrameMouseGamepadMove(FramePoint point) {
    FrameSetMouseMode(FRAME_POINTER_GAMEPAD);
    FrameMouseMove(point);
}

void FrameMouseGamepadRelease(FramePoint point) {
    // If the mode has changed since the press, the change already released the button.
    if (s_mode == FRAME_POINTER_GAMEPAD)
        FrameMouseButtonUp(point, 0);
}

void FrameMouseGamepadScroll(FramePoint scroll) {
    // Each direction has its own hit test, so the vertical and the horizontal part may go to
    // different frames.
    if (s_mode != FRAME_POINTER_GAMEPAD)
        return;
    FrameMouseWheel(scroll.y);
    MouseEvt evt = BuildEvent(LastPoint(), 0, 0);
    evt.delta = scroll.x;
    i32 element = 0;
    Frame* frame = HitTestEvent(evt, FRAME_MOUSE_WHEEL_X, &element);
    if (frame && !IsDisabled(frame))
        Send(frame, FRAME_MSG_WHEEL_X, evt, true);
}

void FrameMouseTouchDown(FramePoint point, bool doubleTap) {
    FrameSetMouseMode(FRAME_POINTER_TOUCH);
    s_flags |= FLAG_HOVER_SUSPENDED;
    FrameMouseHideCursor();
    // A touch does not hover before it lands, so this move brings the focus to its point ahead of
    // the press.
    FrameMouseMove(point);
    FrameMouseButtonDown(point, 0, doubleTap);
}

void FrameMouseTouchMove(FramePoint point) {
    if (s_mode == FRAME_POINTER_TOUCH)
        FrameMouseMove(point);
}

void FrameMouseTouchMotion(FramePoint motion) {
    if (s_mode == FRAME_POINTER_TOUCH)
        FrameMouseDelta(motion, 0);
}

void FrameMouseTouchUp(FramePoint point) {
    if (s_mode == FRAME_POINTER_TOUCH)
        FrameMouseButtonUp(point, 0);
}

// Ends a touch that was taken away, not lifted. The captured frames still get their release, with
// no frame counted as under the pointer, and a drag ends without a drop.
void FrameMouseTouchCancel() {
    if (s_mode != FRAME_POINTER_TOUCH || !(s_buttons & 1))
        return;
    s_buttons &= ~1u;
    ReleaseButton(BuildEvent(LastPoint(), 0, 0), true);
}
