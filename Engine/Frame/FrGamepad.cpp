// The gamepad layer of the frame system: the pad events, gamepad mode, the
// gamepad focus with its modal stack, button bindings with their tap and hold
// keys and the two modifier buttons.
#include "Engine/Frame/FrameGamepad.h"

#include <cmath>
#include <cstring>

#include "Base/Os/OsExe.h"
#include "Engine/Event/Event.h"
#include "FrGamepadLocal.h"
#include "FrTimerLocal.h"

namespace {

// The frame actions of the pad buttons (1 A, 2 B, 13 to 16 the pad's down,
// left, up and right); the others go to the bindings.
const u32 ACTION_MAPPING[GAMEPAD_BUTTON_COUNT] = {
    0, FRAME_GAMEPAD_ACTION_CLICK, FRAME_GAMEPAD_ACTION_BACK, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    FRAME_GAMEPAD_ACTION_DOWN, FRAME_GAMEPAD_ACTION_LEFT, FRAME_GAMEPAD_ACTION_UP, FRAME_GAMEPAD_ACTION_RIGHT,
    0, 0, 0, 0,
};
// The index of the button in ACTION_MAPPING and the bindings. In gamepad mode it never gets that
// far, since ButtonDown turns it into a mouse press first.
constexpr u32 BUTTON_CLICK = 1;
constexpr u32 MOUSE_IDLE_FOR_PAD_MS = 2000;
constexpr u32 KEYBOARD_IDLE_FOR_PAD_MS = 2000;
constexpr u32 HOLD_MS = 250;
constexpr u32 DOUBLE_CLICK_MS = 399;

// The one state of the gamepad layer. The cursor code reaches the same object through FrGamepad(),
// so a change here shows there at once.
FrGamepadState s_state;

FrGamepadBindings& Bindings() {
    return *FrameKeyGamepadBindings();
}

// Index of frame in array, or (unsigned)-1.
u32 Find(const TGrowArray<Frame*>& array, const Frame* frame) {
    // The test reads i before the decrement, so the body sees Count() - 1 down to 0 and an empty
    // array never enters it. With duplicates the highest index is returned.
    for (u32 i = array.Count(); i--;) {
        if (array[i] == frame)
            return i;
    }
    return (unsigned)-1;
}

void RemoveAll(TGrowArray<Frame*>* array, const Frame* frame) {
    for (u32 index; (index = Find(*array, frame)) != (unsigned)-1;)
        FrameArrayRemoveAt(array, index);
}

// ---------------------------------------------------------------------------
// Mode
// ---------------------------------------------------------------------------
void Broadcast(u32 msgId, const void* msg) {
    FrameBroadcast(msgId, msg, nullptr);
}

// The cursor is shown and the mode set before the broadcast, so listeners already see the new
// mode. A listener may cause the mode to end again, which is why s.mode is tested once more before
// a frame is activated.
void SwitchOn() {
    FrGamepadState& s = s_state;
    FrGamepadShowCursor(true);
    FrameMouseSetGamepadMode(true);
    s.mode = true;
    const FrameMsgGamepadMode record = {1};
    Broadcast(FRAME_MSG_GAMEPAD_MODE, &record);
    if (s.mode)
        FrGamepadActivate();
}

// The mode is cleared first, so whatever the later steps set off finds it already off. Dropping
// the focus also puts the configured bindings back in place of the focus frame's overrides.
void SwitchOff() {
    FrGamepadState& s = s_state;
    s.mode = false;
    FrGamepadSetFocus(nullptr);
    FrGamepadClearSticks();
    FrGamepadShowCursor(false);
    FrameMouseSetGamepadMode(false);
    const FrameMsgGamepadMode record = {0};
    Broadcast(FRAME_MSG_GAMEPAD_MODE, &record);
}

// The mode is derived, never set directly. It needs a cursor frame, a wish for the pad, an active
// pad, and either a frame that uses the cursor or the toggle. Whoever changes one of these must
// call this afterwards. It does nothing while the result stays the same, so extra calls cost no
// broadcast.
void UpdateMode() {
    const FrGamepadState& s = s_state;
    const bool on = s.cursorFrame && s.wanted && s.active && (s.cursorUsers.Count() || s.toggled);
    if (on == s.mode)
        return;
    if (on)
        SwitchOn();
    else
        SwitchOff();
}

// Every pad event: the pad is the active one, and after a while without the
// mouse the gamepad is wanted.
void NoteEvent(u32 pad) {
    FrGamepadState& s = s_state;
    s.lastEventMs = ExeTimeGetMs();
    s.eventSeen = true;
    FrameSetGamepadActive(true, (i32)pad);
    // Pad input alone does not take over from a mouse in use. At 2000 ms of idle time the mouse
    // still wins, at 2001 ms the gamepad becomes wanted.
    if (FrameMouseGetIdleMs() > MOUSE_IDLE_FOR_PAD_MS) {
        FrameMouseHideCursor();
        s.wanted = true;
        UpdateMode();
    }
}

// ---------------------------------------------------------------------------
// Modifiers
// ---------------------------------------------------------------------------
u32 TopModifier() {
    // The last entry is the modifier in force. The bottom entry is FRAME_GAMEPAD_MODIFIER_NONE
    // from FrameGamepadInit on, and an empty stack reads the same.
    const TGrowArray<u32>& stack = s_state.modifierStack;
    return stack.Count() ? stack[stack.Count() - 1] : FRAME_GAMEPAD_MODIFIER_NONE;
}

void BroadcastModifier(u32 modifier, bool active) {
    const FrameMsgGamepadModifier record = {modifier, active ? 1u : 0u};
    Broadcast(FRAME_MSG_GAMEPAD_MODIFIER, &record);
}

void RemoveModifier(u32 modifier) {
    TGrowArray<u32>& stack = s_state.modifierStack;
    // Index 0 is never visited, so the NONE entry at the bottom survives. With three entries the
    // loop looks at 2 and then 1.
    for (u32 i = stack.Count(); i-- > 1;) {
        if (stack[i] != modifier)
            continue;
        for (u32 j = i + 1; j < stack.Count(); ++j)
            stack[j - 1] = stack[j];
        stack.SetCount(stack.Count() - 1);
    }
}

// Listeners hear of one active modifier at a time, so the one that gets covered is reported
// inactive first. From {0, 1, 2} a push of 1 gives {0, 2}, reports 2 off, then leaves {0, 2, 1}
// and reports 1 on.
void PushModifier(u32 modifier) {
    RemoveModifier(modifier);
    const u32 previous = TopModifier();
    if (previous != FRAME_GAMEPAD_MODIFIER_NONE)
        BroadcastModifier(previous, false);
    s_state.modifierStack.Add(modifier);
    BroadcastModifier(modifier, true);
}

void ClearModifiers() {
    // The top is read before the stack is cut to its NONE entry. Covered modifiers need no
    // message, as they were reported inactive when they were covered.
    const u32 top = TopModifier();
    s_state.modifierStack.SetCount(1);
    if (top != FRAME_GAMEPAD_MODIFIER_NONE)
        BroadcastModifier(top, false);
}

void ModifierDown(u32 modifierIndex) {
    ASSERTMSG(modifierIndex != FRAME_GAMEPAD_MODIFIER_NONE, "modifierIndex != FRAME_GAMEPAD_MODIFIER_NONE");
    // A second press of the modifier in force ends it when the latch is on, along with those below
    // it. Without the latch it is a repeat and changes nothing.
    if (TopModifier() == modifierIndex) {
        if (s_state.latch)
            ClearModifiers();
        return;
    }
    PushModifier(modifierIndex);
}

// With the latch on, a release means nothing and only another press ends the modifier. Without it,
// releasing the top one brings back the modifier below: from {0, 1, 2} a release of 2 reports 2
// off and 1 on.
void ModifierUp(u32 modifierIndex) {
    ASSERTMSG(modifierIndex != FRAME_GAMEPAD_MODIFIER_NONE, "modifierIndex != FRAME_GAMEPAD_MODIFIER_NONE");
    if (s_state.latch)
        return;
    // A covered modifier, or one that is not on the stack, goes without a message, since listeners
    // do not count it as active.
    if (TopModifier() != modifierIndex) {
        RemoveModifier(modifierIndex);
        return;
    }
    s_state.modifierStack.SetCount(s_state.modifierStack.Count() - 1);
    BroadcastModifier(modifierIndex, false);
    if (TopModifier() != FRAME_GAMEPAD_MODIFIER_NONE)
        BroadcastModifier(TopModifier(), true);
}

// 1 or 2 for a modifier key, else 0.
u32 ModifierOfKey(u32 key) {
    // Starts at 1 because entry 0 belongs to no modifier. A modifier key of 0 is unset and is
    // skipped, so key 0 is never taken for a modifier.
    for (u32 i = 1; i < OS_GAMEPAD_MODIFIER_COUNT; ++i) {
        if (s_state.modifierKeys[i] && s_state.modifierKeys[i] == key)
            return i;
    }
    return FRAME_GAMEPAD_MODIFIER_NONE;
}

// ---------------------------------------------------------------------------
// Frame walks
// ---------------------------------------------------------------------------
// The frames with the flag, highest draw order first (equal orders in the
// walk list's order), inside the top modal frame; until one handles msg.
LIST_DECLARE(CGamepadNode, link) s_walkList;

// Steps back from the embedded member to the frame that holds it, so it holds only for nodes that
// are the gamepad member of a Frame.
Frame* FrameOfNode(CGamepadNode* node) {
    return (Frame*)((u8*)node - LINK_OFFSET(Frame, gamepad));
}

// Works on a snapshot in three steps: collect the frames, sort them by draw order, then send by
// id. Frames that a handler flags or creates meanwhile do not get this message.
bool SendToFlagged(u32 flag, u32 msgId, const void* msg) {
    TGrowArray<Frame*> frames;
    for (CGamepadNode* node = s_walkList.Head(); node; node = s_walkList.Next(node)) {
        Frame* frame = FrameOfNode(node);
        if ((node->flags & flag) && FrGamepadInsideModal(frame))
            frames.Add(frame);
    }
    // Stable: insertion by order keeps the list order among equals.
    TGrowArray<u32> orders;
    for (Frame* frame : frames)
        orders.Add(frame->cache.GetOrder());
    // Orders and frames are swapped together so that their indexes keep matching. The strict
    // comparison leaves equals in place: orders {2, 5, 5, 1} become {5, 5, 2, 1} with the first 5
    // still ahead of the second.
    for (u32 i = 1; i < frames.Count(); ++i) {
        for (u32 j = i; j > 0 && orders[j - 1] < orders[j]; --j) {
            const u32 o = orders[j];
            orders[j] = orders[j - 1];
            orders[j - 1] = o;
            Frame* f = frames[j];
            frames[j] = frames[j - 1];
            frames[j - 1] = f;
        }
    }
    // A handler may destroy frames further down the list. Ids can be tested for that before each
    // send, pointers could not.
    TGrowArray<FrameId> ids;
    for (Frame* frame : frames)
        ids.Add(frame->Id());
    for (FrameId id : ids) {
        if (!FrameIdIsLive(id))
            continue;
        u32 handled = 0;
        FrameFromId(id)->msg.Send(msgId, msg, &handled);
        if (handled)
            return true;
    }
    return false;
}

// Depth-first through frame and its descendants that have flag 1.
bool SendButtonTree(Frame* frame, const FrameMsgGamepadButton& record) {
    // The id is taken before the send, as the handler may destroy the frame and the pointer must
    // not be touched after that.
    const FrameId id = frame->Id();
    if (frame->gamepad.flags & FRAME_GAMEPAD_BUTTONS) {
        u32 handled = 0;
        frame->msg.Send(FRAME_MSG_GAMEPAD_BUTTON, &record, &handled);
        if (handled)
            return true;
        if (!FrameIdIsLive(id))
            return false;
    }
    // The child ids are gathered before any is visited, so children that come or go during a send
    // cannot upset the enumeration.
    TGrowArray<FrameId> children;
    for (Frame* child = frame->relation.Enum(FRAME_ENUM_FIRST_CHILD, nullptr); child;
         child = frame->relation.Enum(FRAME_ENUM_NEXT_CHILD, &child->relation))
        children.Add(child->Id());
    for (FrameId child : children) {
        if (FrameIdIsLive(child) && SendButtonTree(FrameFromId(child), record))
            return true;
    }
    return false;
}

// An action is offered in a fixed order: FrameMouseEscape for the back action, then the frame with
// the keyboard focus, then the gamepad focus and its descendants. The first taker ends it. The
// keyboard focus frame is asked alone, without its children.
bool SendAction(u32 pad, u32 action) {
    const FrameMsgGamepadButton record = {pad, action, 0};
    if (action == FRAME_GAMEPAD_ACTION_BACK && FrameMouseEscape())
        return true;
    if (const FrameId keyFocus = FrameGetFocus()) {
        Frame* frame = FrameFromId(keyFocus);
        if (frame->gamepad.flags & FRAME_GAMEPAD_BUTTONS) {
            u32 handled = 0;
            frame->msg.Send(FRAME_MSG_GAMEPAD_BUTTON, &record, &handled);
            if (handled)
                return true;
        }
    }
    // The focus is read only now, because the send above may have destroyed that frame, and
    // OnDestroy then clears it.
    return s_state.focus && SendButtonTree(s_state.focus, record);
}

// ---------------------------------------------------------------------------
// Buttons and sticks
// ---------------------------------------------------------------------------
void PressKey(u32 key) {
    if (key)
        FrameKeyDown(key, 0);
}

void ReleaseKey(u32 key) {
    if (key)
        FrameKeyUp(key);
}

// The mouse calls take the point as a fraction of the root size: {400, 150} in a root of {800,
// 600} gives {0.5, 0.25}.
FramePoint CursorNormalized() {
    const FramePoint p = FrGamepadCursorPoint();
    const FramePoint root = FrameGetRootSize();
    return {p.x / root.x, p.y / root.y};
}

void ClickDown() {
    FrGamepadState& s = s_state;
    if (s.clickHeld)
        return;
    const u32 now = ExeTimeGetMs();
    // A double click cannot be followed directly by another. Presses at 1000, 1300, 1600 and 1900
    // ms, each released in between, count as single, double, single, double. s.pressed keeps the
    // very first press from being measured against a time that was never set.
    const bool doubleClick = s.pressed && now - s.lastPressMs <= DOUBLE_CLICK_MS && !s.lastWasDouble;
    s.pressed = true;
    s.lastPressMs = now;
    s.lastWasDouble = doubleClick;
    s.clickHeld = true;
    FrameMouseGamepadPress(CursorNormalized(), doubleClick);
}

// A press takes one of three ways: a mouse click in gamepad mode, a frame action when no modifier
// is in force, or the binding of the current modifier. What it did is noted in buttonKey, taps or
// clickHeld, and ButtonUp undoes exactly that.
void ButtonDown(u32 pad, u32 button) {
    FrGamepadState& s = s_state;
    if (button == BUTTON_CLICK && s.mode) {
        ClickDown();
        return;
    }
    ASSERTMSG(button < arrsize(ACTION_MAPPING), "button < arrsize(ACTION_MAPPING)");
    const u32 action = ACTION_MAPPING[button];
    // Under a modifier the action buttons act as ordinary bound buttons.
    if (action && TopModifier() == FRAME_GAMEPAD_MODIFIER_NONE) {
        const bool handled = SendAction(pad, action);
        // A direction that no frame took moves the focus instead. The subtraction makes the action
        // a direction, so the actions from FRAME_GAMEPAD_ACTION_LEFT on must be numbered in the
        // order of the directions.
        if (!handled && s.mode && s.cursorUsers.Count() && action >= FRAME_GAMEPAD_ACTION_LEFT)
            FrameGamepadMoveFocus(action - FRAME_GAMEPAD_ACTION_LEFT);
        // Marks the button even when nobody handled the action, so that its release sends neither
        // a raw message nor a key.
        s.buttonKey[button] = BUTTON_CONSUMED;
        return;
    }
    // The result is ignored: a frame that handles the raw message stops other frames from getting
    // it, but the binding below still runs.
    const FrameMsgGamepadRawButton raw = {pad, button};
    SendToFlagged(FRAME_GAMEPAD_RAW_BUTTONS, FRAME_MSG_GAMEPAD_BUTTON_DOWN, &raw);
    const u32* binding = Bindings().working[TopModifier()][button];
    const u32 key = binding[0];
    // A modifier key goes down at once even if the button also has tap or hold keys, as waiting
    // would leave the next button without its modifier.
    if (key && ModifierOfKey(key)) {
        s.buttonKey[button] = key;
        PressKey(key);
    } else if (binding[1] || binding[2]) {
        // Which key is meant is not known yet, so none goes down. Either ButtonUp finds the entry
        // and makes a tap, or FrameGamepadUpdate turns it into a hold. The key in slot 0 is not
        // used in this case.
        s.taps.Add({button, binding[2], binding[1], 0});
    } else {
        // The pressed key itself is remembered, not the binding. If the modifier or the bindings
        // change while the button is held, the release still matches the press.
        s.buttonKey[button] = key;
        PressKey(key);
    }
}

void ButtonUp(u32 pad, u32 button) {
    FrGamepadState& s = s_state;
    // Tests clickHeld and not the mode, so a click that began in gamepad mode is released even if
    // the mode ended in between.
    if (button == BUTTON_CLICK && s.clickHeld) {
        s.clickHeld = false;
        FrameMouseGamepadRelease(CursorNormalized());
        return;
    }
    if (s.buttonKey[button] == BUTTON_CONSUMED) {
        s.buttonKey[button] = 0;
        return;
    }
    const FrameMsgGamepadRawButton raw = {pad, button};
    SendToFlagged(FRAME_GAMEPAD_RAW_BUTTONS, FRAME_MSG_GAMEPAD_BUTTON_UP, &raw);
    for (u32 i = 0; i < s.taps.Count(); ++i) {
        if (s.taps[i].button != button)
            continue;
        // A copy, because closing the gap overwrites this slot. The entry is gone before the keys
        // are sent, so it cannot fire twice.
        const FrGamepadTap tap = s.taps[i];
        for (u32 j = i + 1; j < s.taps.Count(); ++j)
            s.taps[j - 1] = s.taps[j];
        s.taps.SetCount(s.taps.Count() - 1);
        // An entry still waiting is a tap: let go after 120 ms, it presses and releases the tap
        // key in one go. After 300 ms the update has normally removed it already, and the hold key
        // is released further down.
        if (tap.heldMs <= HOLD_MS) {
            PressKey(tap.tapKey);
            ReleaseKey(tap.tapKey);
        }
        return;
    }
    // Cleared before the release goes out. A button that pressed nothing has 0 here, which
    // ReleaseKey ignores.
    const u32 key = s.buttonKey[button];
    s.buttonKey[button] = 0;
    ReleaseKey(key);
}

// ---------------------------------------------------------------------------
// Event handlers: pad records may come from a played-back file.
// ---------------------------------------------------------------------------
template <class T>
const T* Record(const EventInfo* info, const void* data, const char16_t* what) {
    // The size must match exactly before the cast, so a short or a longer record is logged and
    // dropped instead of being read.
    if (info->bytes == sizeof(T) && data)
        return (const T*)data;
    FrameLogDroppedInput(u"Frame: %s event of %u bytes dropped", what, info->bytes);
    return nullptr;
}

bool BadPad(u32 pad, const char16_t* what) {
    if (pad < EVENT_GAMEPADS)
        return false;
    FrameLogDroppedInput(u"Frame: %s event for pad %u dropped", what, pad);
    return true;
}

void OnButton(const EventInfo* info, const void* data, bool down) {
    const auto* r = Record<EventPadButtonRecord>(info, data, u"gamepad button");
    if (!r || BadPad(r->pad, u"gamepad button") || s_state.inputOff)
        return;
    // ButtonUp uses the number as an index without a test of its own, so the range has to be
    // settled here.
    if (r->bit >= GAMEPAD_BUTTON_COUNT) {
        FrameLogDroppedInput(u"Frame: gamepad button %u dropped", r->bit);
        return;
    }
    // Comes before the button is handled, so a press that switches the mode on already acts in
    // that mode; the click button then presses the mouse at once.
    NoteEvent(r->pad);
    if (down)
        ButtonDown(r->pad, r->bit);
    else
        ButtonUp(r->pad, r->bit);
}

void OnButtonDown(const EventInfo* info, const void* data) {
    OnButton(info, data, true);
}

void OnButtonUp(const EventInfo* info, const void* data) {
    OnButton(info, data, false);
}

void OnAxis(const EventInfo* info, const void* data) {
    const auto* r = Record<EventPadAxisRecord>(info, data, u"gamepad axis");
    if (!r || BadPad(r->pad, u"gamepad axis") || s_state.inputOff)
        return;
    // A NaN must not get in: the smoothed stick magnitude is built from its own last value and
    // would stay NaN until the sticks are cleared.
    if (r->axis >= GAMEPAD_AXIS_COUNT || !std::isfinite(r->a) || !std::isfinite(r->b)) {
        FrameLogDroppedInput(u"Frame: gamepad axis %u event dropped", r->axis);
        return;
    }
    NoteEvent(r->pad);
    FrGamepadState& s = s_state;
    // In gamepad mode the event only stores the deflection, and FrameGamepadUpdate acts on it. A
    // stick held still sends the cursor on, as the last value stays until another event replaces
    // it. Other axes have no effect in this mode.
    if (s.mode) {
        if (r->axis == EVENT_PAD_AXIS_LEFT_STICK)
            s.left = {r->a, r->b};
        else if (r->axis == EVENT_PAD_AXIS_RIGHT_STICK)
            s.right = {r->a, r->b};
        return;
    }
    const u32 binding = Bindings().axes[TopModifier()][r->axis];
    // Zero means the axis has no binding under the current modifier.
    if (!binding)
        return;
    const FrameMsgGamepadStick record = {r->pad, binding, r->a, r->b};
    SendToFlagged(FRAME_GAMEPAD_STICKS, FRAME_MSG_GAMEPAD_STICK, &record);
}

void OnConnection(const EventInfo* info, const void* data, bool connected) {
    const auto* r = Record<u32>(info, data, u"gamepad connection");
    if (!r || BadPad(*r, u"gamepad connection"))
        return;
    const FrameMsgGamepadPad record = {*r};
    Broadcast(connected ? FRAME_MSG_GAMEPAD_CONNECTED : FRAME_MSG_GAMEPAD_DISCONNECTED, &record);
    // Only the loss of the active pad matters here. The broadcast has gone out by then, so its
    // listeners still see that pad as active.
    if (!connected && s_state.active && s_state.activePad == (i32)*r)
        FrameSetGamepadActive(false, -1);
}

void OnConnected(const EventInfo* info, const void* data) {
    OnConnection(info, data, true);
}

void OnDisconnected(const EventInfo* info, const void* data) {
    OnConnection(info, data, false);
}

}  // namespace

FrGamepadState& FrGamepad() {
    return s_state;
}

// ---------------------------------------------------------------------------
// Between the gamepad files
// ---------------------------------------------------------------------------
void FrGamepadSetFocus(Frame* frame) {
    FrGamepadState& s = s_state;
    s.focus = frame;
    FrGamepadBindings& b = Bindings();
    std::memcpy(b.working, b.configured, sizeof(b.working));
    const bool applies = frame && frame->gamepad.overrideCount;
    if (applies) {
        for (u32 i = 0; i < frame->gamepad.overrideCount; ++i) {
            const FrameGamepadOverride& o = frame->gamepad.overrides[i];
            // Overrides replace the bindings without a modifier; those under a modifier stay as
            // configured. Tap and hold keys are zeroed, or ButtonDown would prefer them to the
            // override's key.
            u32* slots = b.working[FRAME_GAMEPAD_MODIFIER_NONE][o.button];
            slots[0] = o.key;
            slots[1] = slots[2] = 0;
        }
    }
    // Sent only on a change between some overrides and none. Moving from one frame with overrides
    // to another sends nothing.
    if (applies != s.overridesApplied) {
        s.overridesApplied = applies;
        Broadcast(FRAME_MSG_GAMEPAD_OVERRIDES, nullptr);
    }
}

void FrGamepadUpdateMode() {
    UpdateMode();
}

Frame* FrGamepadPointerFrame() {
    // During a drag the target of the drag counts as the frame under the pointer. The result is
    // null when there is no such frame.
    const FrameId id = FrameIsDragging() ? FrameGetDragTarget() : FrameGetMouseFocus();
    return id ? FrameFromId(id) : nullptr;
}

bool FrGamepadIsModal(const Frame* frame) {
    return (frame->styles & FRAME_STYLE_MODAL) != 0;
}

bool FrGamepadInsideModal(const Frame* frame) {
    const TGrowArray<Frame*>& stack = s_state.modalStack;
    // Only the top modal frame counts: it and its descendants are inside. With no modal frame
    // open, every frame is.
    return !stack.Count() || stack[stack.Count() - 1]->relation.IsSelfOrAncestor(&frame->relation);
}

// ---------------------------------------------------------------------------
// The member
// ---------------------------------------------------------------------------
void CGamepadNode::OnCreateStyles(Frame* frame, u32 styles) {
    if (!(styles & FRAME_STYLE_MODAL))
        return;
    FrGamepadState& s = s_state;
    // modalStack and savedFocus run in parallel, so an entry is added even when there is no focus
    // to save. The focus is then dropped, as it would lie outside the new modal frame.
    s.modalStack.Add(frame);
    s.savedFocus.Add(s.focus);
    if (s.focus)
        FrGamepadSetFocus(nullptr);
}

void CGamepadNode::OnState(Frame* frame, u32 newState, u32 changedBits) {
    // True only at the moment the frame becomes laid out, not while it stays so. The target is
    // cleared before the cursor is placed, so a state change during the placing does not start it
    // again.
    if (frame == s_state.cursorTarget && (changedBits & newState & FRAME_STATE_LAID_OUT)) {
        s_state.cursorTarget = nullptr;
        FrGamepadPlaceCursor(frame);
    }
}

// The state keeps plain frame pointers in several places, and each must let go of the frame here.
// A new pointer or list of frames in the state needs its own line in this method.
void CGamepadNode::OnDestroy(Frame* frame) {
    FrGamepadState& s = s_state;
    link.Unlink();
    if (s.cursorTarget == frame)
        s.cursorTarget = nullptr;
    if (s.flickFrame == frame)
        s.flickFrame = nullptr;
    RemoveAll(&s.pending, frame);
    if (cursorUser) {
        RemoveAll(&s.cursorUsers, frame);
        cursorUser = 0;
    }
    if (frame->Id() == s.cursorFrame)
        s.cursorFrame = 0;
    if (frame->Id() == s.overlayFrame)
        s.overlayFrame = 0;
    // Saved entries are set to null and not removed, because their index must go on matching
    // modalStack.
    for (Frame*& saved : s.savedFocus) {
        if (saved == frame)
            saved = nullptr;
    }
    // Goes through FrGamepadSetFocus so that the dying frame's overrides leave the working
    // bindings too.
    if (s.focus == frame)
        FrGamepadSetFocus(nullptr);
    if (frame->styles & FRAME_STYLE_MODAL) {
        ASSERTMSG(s.modalStack.Count(), "s_modalStack.Count()");
        // Searched for instead of popped, since a modal frame may be destroyed while another lies
        // above it. The focus saved when it opened is read before its entry is removed, then
        // restored.
        const u32 index = Find(s.modalStack, frame);
        ASSERTMSG(index != (unsigned)-1, "index != (unsigned)-1");
        Frame* saved = s.savedFocus[index];
        FrameArrayRemoveAt(&s.modalStack, index);
        FrameArrayRemoveAt(&s.savedFocus, index);
        FrGamepadSetFocus(saved);
    }
    // The frame may have been the cursor or the last user of it, and either ends the mode.
    UpdateMode();
}

// ---------------------------------------------------------------------------
// Module entry points
// ---------------------------------------------------------------------------
void FrameGamepadInit() {
    FrGamepadState& s = s_state;
    s.taps.SetCount(0);
    s.cursorUsers.SetCount(0);
    s.pending.SetCount(0);
    s.modalStack.SetCount(0);
    s.savedFocus.SetCount(0);
    s.modifierStack.SetCount(0);
    // The bottom entry that the modifier functions rely on and never remove.
    s.modifierStack.Add(FRAME_GAMEPAD_MODIFIER_NONE);
    // With enabled false most of the API calls return at once until FrameEnableGamepad is called.
    s.enabled = s.mode = s.wanted = s.toggled = s.active = false;
    s.activePad = -1;
    s.focus = s.cursorTarget = nullptr;
    s.overridesApplied = false;
    s.latch = false;
    std::memset(s.modifierKeys, 0, sizeof(s.modifierKeys));
    std::memset(s.buttonKey, 0, sizeof(s.buttonKey));
    FrGamepadClearSticks();
    s.deadZone[0] = s.deadZone[1] = 0.05f;
    s.speed = 1.0f;
    s.acceleration = 0;
    s.flickThreshold = 0.8f;
    s.flickTime = 0.3f;
    // Compared with width times height, so a frame of 100 by 100 is just small enough for the
    // cursor to snap onto it.
    s.snapArea = 10000;
    s.cursorFrame = s.overlayFrame = 0;
    s.cursorPos = s.cursorDims = s.hotSpot = {0, 0};
    s.overlaySize = 0;
    s.clickHeld = s.pressed = s.lastWasDouble = false;
    s.lastPressMs = 0;
    s.lastUpdateMs = s.lastEventMs = ExeTimeGetMs();
    s.eventSeen = false;
    // The handlers are registered last, when the state they use is complete.
    EventRegisterHandler(EVENT_PAD_AXIS, &OnAxis, 0);
    EventRegisterHandler(EVENT_PAD_BUTTON_DOWN, &OnButtonDown, 0);
    EventRegisterHandler(EVENT_PAD_BUTTON_UP, &OnButtonUp, 0);
    EventRegisterHandler(EVENT_PAD_CONNECTED, &OnConnected, 0);
    EventRegisterHandler(EVENT_PAD_DISCONNECTED, &OnDisconnected, 0);
}

void FrameGamepadUpdate(u32 elapsedMs) {
    FrGamepadState& s = s_state;
    s.lastUpdateMs = ExeTimeGetMs();
    // i stays put when an entry is removed, as the next one slides into its place. With updates of
    // 100 ms a held button reaches 100, 200 and 300, and the hold key goes down on the third.
    for (u32 i = 0; i < s.taps.Count();) {
        FrGamepadTap& tap = s.taps[i];
        tap.heldMs += elapsedMs;
        if (tap.heldMs < HOLD_MS) {
            ++i;
            continue;
        }
        // Copied out first, because tap refers to a slot that the shift below overwrites.
        const u32 button = tap.button;
        const u32 key = tap.holdKey;
        for (u32 j = i + 1; j < s.taps.Count(); ++j)
            s.taps[j - 1] = s.taps[j];
        s.taps.SetCount(s.taps.Count() - 1);
        // From here on the button counts as holding this key, and ButtonUp releases it like any
        // plain binding.
        s.buttonKey[button] = key;
        PressKey(key);
    }
    if (!s.mode)
        return;
    // A flick or a snap has just placed the focus or the cursor, so the stick does not also move
    // the cursor in this update.
    if (FrGamepadFlicks(elapsedMs))
        return;
    FrGamepadMoveByStick(elapsedMs);
    // Moving the cursor may have ended the mode, so it is tested again.
    if (s.mode)
        FrGamepadHover();
}

void FrameGamepadReleaseArt() {
    s_state.taps.SetCount(0);
    FrGamepadCursorShutdown();
}

u32 FrameGamepadIdleTime() {
    const FrGamepadState& s = s_state;
    // Until the pad is used its input lies long past; an event newer than
    // the last update is no time ago.
    if (!s.eventSeen)
        return ~0u;
    // The signed difference tells which came first: update 5000 and event 3000 give 2000, while
    // update 5000 and event 5020 give -20 and so 0.
    const i32 idle = (i32)(s.lastUpdateMs - s.lastEventMs);
    return idle > 0 ? (u32)idle : 0;
}

// Returns whether the key is a modifier key, not whether the modifier changed: a repeat also gives
// true.
bool FrameGamepadModifierKeyDown(u32 key) {
    const u32 modifier = ModifierOfKey(key);
    if (!modifier)
        return false;
    ModifierDown(modifier);
    return true;
}

bool FrameGamepadModifierKeyUp(u32 key) {
    const u32 modifier = ModifierOfKey(key);
    if (!modifier)
        return false;
    ModifierUp(modifier);
    return true;
}

void FrameGamepadNoteKeyboard() {
    // A key that comes within two seconds of pad input leaves the mode alone. A pad that was never
    // used counts as idle for the longest time there is.
    if (s_state.wanted && FrameGamepadIdleTime() >= KEYBOARD_IDLE_FOR_PAD_MS) {
        s_state.wanted = false;
        UpdateMode();
    }
}

void FrameGamepadNoteMouse() {
    // Unlike the keyboard, the mouse takes over at once, however recent the pad input is.
    if (s_state.wanted) {
        s_state.wanted = false;
        UpdateMode();
    }
}

// ---------------------------------------------------------------------------
// API
// ---------------------------------------------------------------------------
void FrameEnableGamepad() {
    s_state.enabled = true;
}

void FrameSetGamepadEnabled(bool enabled) {
    FrGamepadState& s = s_state;
    // inputOff is apart from enabled: it makes the button and axis handlers drop events, while
    // connections are still reported. Turning input on again only lifts this; the mode returns
    // when the pad is wanted and active again.
    s.inputOff = !enabled;
    if (enabled)
        return;
    // Whatever the pads hold is let go, without the taps their release would make.
    s.taps.SetCount(0);
    for (u32& key : s.buttonKey) {
        const u32 held = key;
        // Each entry is cleared before its key is released. BUTTON_CONSUMED is a mark and not a
        // key, so it is cleared without a release.
        key = 0;
        if (held && held != BUTTON_CONSUMED)
            ReleaseKey(held);
    }
    if (s.clickHeld) {
        s.clickHeld = false;
        FrameMouseGamepadRelease(CursorNormalized());
    }
    ClearModifiers();
    FrGamepadClearSticks();
    s.wanted = false;
    FrameSetGamepadActive(false, -1);
    UpdateMode();
}

void FrameSetGamepadFlags(FrameId frameId, u32 set, u32 clear) {
    ASSERTMSG(frameId, "frameId");
    if (!s_state.enabled)
        return;
    CGamepadNode& node = FrameFromId(frameId)->gamepad;
    // Clear is applied after set, so a flag named in both ends up cleared.
    node.flags = (node.flags | set) & ~clear;
    // A frame joins the walk list with its first flags and stays in it until it is destroyed, even
    // if all its flags are cleared.
    if (!node.link.IsLinked())
        s_walkList.Link(&node);
}

void FrameSetGamepadOverrides(FrameId frameId, u32 count, const FrameGamepadOverride* entries) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(!count || entries, "!count || entries");
    if (!s_state.enabled)
        return;
    // FrGamepadSetFocus indexes the bindings with these buttons and does not test them again.
    for (u32 i = 0; i < count; ++i)
        ASSERTMSG(entries[i].button < GAMEPAD_BUTTON_COUNT, "entries[i].button < GAMEPAD_BUTTON_COUNT");
    Frame* frame = FrameFromId(frameId);
    frame->gamepad.overrideCount = count;
    // The pointer is kept, not the entries. They must stay valid and in place until other
    // overrides are set or the frame is gone, as each focus change to this frame reads them.
    frame->gamepad.overrides = count ? entries : nullptr;
    // The working bindings follow the focus frame's new overrides.
    if (frame == s_state.focus)
        FrGamepadSetFocus(frame);
}

void FrameSetGamepadMargin(FrameId frameId, float margin) {
    ASSERTMSG(frameId, "frameId");
    if (s_state.enabled)
        FrameFromId(frameId)->gamepad.margin = margin;
}

void FrameSetGamepadFocus(FrameId frameId) {
    ASSERTMSG(frameId, "frameId");
    FrGamepadState& s = s_state;
    if (!s.enabled)
        return;
    Frame* frame = FrameFromId(frameId);
    if (!frame->gamepad.cursorUser) {
        frame->gamepad.cursorUser = 1;
        s.cursorUsers.Add(frame);
    }
    // Asking again moves the frame to the end of the pending list, so it holds each frame once
    // with the newest request last.
    RemoveAll(&s.pending, frame);
    s.pending.Add(frame);
    s.wanted = true;
    // In the mode the request is served now. Otherwise it stays pending, and SwitchOn activates it
    // as soon as the conditions for the mode are met.
    if (s.mode)
        FrGamepadActivate();
    else
        UpdateMode();
}

void FrameReleaseGamepadFocus(FrameId frameId) {
    ASSERTMSG(frameId, "frameId");
    FrGamepadState& s = s_state;
    if (!s.enabled)
        return;
    Frame* frame = FrameFromId(frameId);
    if (!frame->gamepad.cursorUser)
        return;
    ASSERTMSG(s.cursorUsers.Count() > 0, "s_cursorUserCount > 0");
    frame->gamepad.cursorUser = 0;
    RemoveAll(&s.cursorUsers, frame);
    RemoveAll(&s.pending, frame);
    // With the last user gone the mode ends, unless the toggle keeps it on. The focus itself is
    // dropped in SwitchOff.
    UpdateMode();
}

bool FrameIsGamepadActive() {
    // Tells of gamepad mode, not of an active pad; a pad can be active while the mode is off.
    // FrameGetActiveGamepad answers the other question.
    return s_state.mode;
}

FrameId FrameGetGamepadFocus() {
    return s_state.focus ? s_state.focus->Id() : 0;
}

void FrameSetGamepadModifierLatch(bool on) {
    if (!s_state.enabled)
        return;
    s_state.latch = on;
    // Without the latch a release ends a modifier, but latched ones may have had theirs already,
    // so they are cleared here.
    if (!on)
        ClearModifiers();
}

void FrameGamepadToggleCursor() {
    if (!s_state.enabled)
        return;
    // The toggle stands in for a frame that uses the cursor; the other conditions in UpdateMode
    // still apply.
    s_state.toggled = !s_state.toggled;
    UpdateMode();
}

void FrameSetGamepadBindings(u32 modifierIndex, u32 buttonsCount, const u32* bindings, u32 axisCount,
                             const u32* axes) {
    ASSERTMSG(modifierIndex < OS_GAMEPAD_MODIFIER_COUNT,
              "modifierIndex >= 0 && modifierIndex < OS_GAMEPAD_MODIFIER_COUNT");
    // The copies below take their size from the arrays and not from the counts, so the counts must
    // match exactly.
    ASSERTMSG(buttonsCount == GAMEPAD_BUTTON_COUNT, "buttonsCount == GAMEPAD_BUTTON_COUNT");
    ASSERTMSG(axisCount == GAMEPAD_AXIS_COUNT, "axisCount == GAMEPAD_AXIS_COUNT");
    ASSERTMSG(bindings && axes, "bindings && axes");
    FrGamepadBindings& b = Bindings();
    std::memcpy(b.configured[modifierIndex], bindings, sizeof(b.configured[modifierIndex]));
    // The working set is written too, so new bindings count at once and not only after the next
    // focus change.
    std::memcpy(b.working[modifierIndex], bindings, sizeof(b.working[modifierIndex]));
    std::memcpy(b.axes[modifierIndex], axes, sizeof(b.axes[modifierIndex]));
}

void FrameSetGamepadModifierKeys(u32 modifierKeyCount, const u32* keys) {
    ASSERTMSG(modifierKeyCount == OS_GAMEPAD_MODIFIER_COUNT, "modifierKeyCount == OS_GAMEPAD_MODIFIER_COUNT");
    ASSERTMSG(keys, "keys");
    std::memcpy(s_state.modifierKeys, keys, sizeof(s_state.modifierKeys));
}

u32 FrameGetGamepadModifierKey(u32 modifierIndex) {
    ASSERTMSG(modifierIndex > 0 && modifierIndex < OS_GAMEPAD_MODIFIER_COUNT,
              "modifierIndex > 0 && modifierIndex < OS_GAMEPAD_MODIFIER_COUNT");
    return s_state.modifierKeys[modifierIndex];
}

bool FrameIsGamepadModifierDown(u32 modifierIndex) {
    ASSERTMSG(modifierIndex < OS_GAMEPAD_MODIFIER_COUNT,
              "modifierIndex >= 0 && modifierIndex < OS_GAMEPAD_MODIFIER_COUNT");
    // NONE always counts as down. A modifier that is held but covered by another does not.
    return modifierIndex == FRAME_GAMEPAD_MODIFIER_NONE || TopModifier() == modifierIndex;
}

i32 FrameGetActiveGamepad() {
    return s_state.active ? s_state.activePad : -1;
}

// Broadcasts only when something changed. Calls of (true, 0), (true, 0) and (true, 1) broadcast,
// do nothing and broadcast again. Without an active pad the index is forced to -1, so a repeated
// call to deactivate is found to be no change.
void FrameSetGamepadActive(bool active, i32 gamepadIndex) {
    FrGamepadState& s = s_state;
    if (!s.enabled)
        return;
    if (!active)
        gamepadIndex = -1;
    if (active != s.active) {
        s.active = active;
        if (active)
            FrToolTipSetActive(nullptr);
        UpdateMode();
    } else if (gamepadIndex == s.activePad) {
        return;
    }
    s.activePad = gamepadIndex;
    const FrameMsgGamepadActive record = {gamepadIndex, active ? 1u : 0u};
    Broadcast(FRAME_MSG_GAMEPAD_ACTIVE, &record);
}

void FrameGamepadQueueFrame(FrameId frameId) {
    ASSERTMSG(frameId, "frameId");
    if (!s_state.enabled)
        return;
    CGamepadNode& node = FrameFromId(frameId)->gamepad;
    // Linking the node anew changes its place in the walk list, which decides the order in
    // SendToFlagged among frames of equal draw order.
    node.link.Unlink();
    s_walkList.Link(&node);
}
