// Pointer, keys and touches: mouse flags and events, drags, the key focus
// and key registration, input-method records, touch, the non-client
// elements a frame reports, and cursors. The gamepad is in FrameGamepad.h.
#pragma once

#include "Engine/Frame/FrameMsg.h"

// ---------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------
// Mouse flags of a frame: a hit test for an action accepts a frame only when
// its flags hold the action's mask.
enum : u32 {
    FRAME_MOUSE_LEFT = 0x1,
    FRAME_MOUSE_MIDDLE = 0x2,
    FRAME_MOUSE_RIGHT = 0x4,
    FRAME_MOUSE_DROP = 0x8,
    FRAME_MOUSE_HOVER = 0x10,
    FRAME_MOUSE_WHEEL = 0x20,
    FRAME_MOUSE_WHEEL_X = 0x40,
};

// Pointer modes.
enum : u32 {
    FRAME_POINTER_MOUSE = 0,
    FRAME_POINTER_GAMEPAD = 1,
    FRAME_POINTER_TOUCH = 2,
};

// FrameMouseEvent::flags
enum : u32 {
    FRAME_MOUSE_EVENT_DOUBLE_CLICK = 0x1,
    FRAME_MOUSE_EVENT_GAMEPAD = 0x2,
    FRAME_MOUSE_EVENT_TOUCH = 0x4,
};

// Data of FRAME_MSG_MOUSE_DOWN, _UP, _MOVE, _DELTA, FRAME_MSG_WHEEL and
// FRAME_MSG_WHEEL_X. Positions are local to the receiving frame (normalised,
// -1..1 over the client rectangle, for FRAME_STYLE_CLIP_CHILDREN); for
// FRAME_MSG_MOUSE_DELTA they are the motion in UI units.
struct FrameMouseEvent {
    union {
        u32 button;
        float wheelDelta;
    };
    u32 flags;
    float x, y;
    u32 under;        // 1 when the frame is the one under the pointer
    u32 buttonState;  // the buttons that went down on this frame and are held
    u32 modifiers;
};

// Data of the drag messages. The source reads result; the target of
// FRAME_MSG_DRAG_OVER and FRAME_MSG_DROP writes *resultOut.
struct FrameDragEvent {
    float x, y;
    u32 dragType;
    const void* data;
    union {
        i32 result;
        i32* resultOut;
    };
    u32 modifiers;
    u32 doubleClick;
};

// Broadcast FRAME_MSG_MOUSE_FOCUS_CHANGED.
struct FrameMsgMouseFocusChanged {
    FrameId newFocus;  // 0: none
    FrameId oldFocus;  // 0: none, or it no longer exists
};

// Drag flags.
enum : u32 {
    FRAME_DRAG_STICKY = 0x1,  // follows the pointer with no button held, drops at the next press
};

void FrameSetMouseFlags(FrameId frameId, u32 set, u32 clear);
FrameId FrameGetMouseFocus();
FrameId FrameGetDragTarget();
bool FrameIsDragging();
// data is copied when dataBytes is nonzero, else the pointer is kept.
void FrameBeginDrag(FrameId sourceFrameId, u32 button, u32 flags, u32 dragType, const void* data, u32 dataBytes);
void FrameCancelDrag();
void FrameSetMouseMode(u32 mode);

// Pointer actions, also for the gamepad and touch layers. Points are
// fractions of the window, origin bottom left, as the event layer gives them.
void FrameMouseButtonDown(FramePoint point, u32 button, bool doubleClick);
void FrameMouseButtonUp(FramePoint point, u32 button);
void FrameMouseMove(FramePoint point);
void FrameMouseWheel(float delta);
void FrameMouseDelta(FramePoint motion, u32 button);
// Once per drawn frame.
void FrameMouseUpdate();
u32 FrameMouseGetIdleMs();
void FrameMouseHideCursor();
// The frame under the pointer is looked for again at the next update (frames
// shown, hidden or re-ordered).
void FrameMouseInvalidateHover();
// The gamepad layer: entering gamepad mode suspends the hover and hides the
// cursor. Its cursor presses and moves switch to gamepad mode first; its
// release and scrolling ({x: FRAME_MSG_WHEEL_X, y: the wheel}) act only in it.
void FrameMouseSetGamepadMode(bool on);
void FrameMouseGamepadPress(FramePoint point, bool doubleClick);
void FrameMouseGamepadMove(FramePoint point);
void FrameMouseGamepadRelease(FramePoint point);
void FrameMouseGamepadScroll(FramePoint scroll);
// The primary touch: its press switches to touch mode; the others act only in it.
void FrameMouseTouchDown(FramePoint point, bool doubleTap);
void FrameMouseTouchMove(FramePoint point);
void FrameMouseTouchMotion(FramePoint motion);
void FrameMouseTouchUp(FramePoint point);
// The release of the primary touch with the drag cancelled and no frame under it.
void FrameMouseTouchCancel();

// ---------------------------------------------------------------------------
// Keyboard, focus, key bindings
// ---------------------------------------------------------------------------
// Key codes: 0..116 are OS keys (KEYS); CONST_KEY_FIRST up to CONST_KEY_TERM
// are the game's key actions. Higher codes are routed like any other.
enum : u32 {
    CONST_KEY_FIRST = 128,
    CONST_KEY_TERM = 298,
};

// Registration flags.
enum : u32 {
    FRAME_KEY_PRIORITY = 0x1,       // wins against a competitor without it
    FRAME_KEY_ALT = 0x2,            // requires Alt
    FRAME_KEY_ANY_MODIFIERS = 0x4,  // whatever modifiers are held
    FRAME_KEY_CTRL = 0x8,           // requires Ctrl
    FRAME_KEY_REPEAT = 0x10,        // auto-repeats also when the frame is not the focus
    FRAME_KEY_SHIFT = 0x20,         // requires Shift
    FRAME_KEY_REGISTERED = 0x40,    // every key registration; never a character one
};

// FRAME_MSG_KEY_ACTION {code, repeat, modifiers}; FRAME_MSG_KEY_UP {code,
// released (0 when the frame loses its held keys), modifiers}.
struct FrameMsgKey {
    u32 key;
    u32 repeat;  // OS_KEY_REPEAT or 0; for KEY_UP the released word
    u32 modifiers;
};

// FRAME_MSG_KEY_CHAR.
struct FrameMsgKeyChar {
    wchar character;
    u16 reserved;
    u32 repeat;
    u32 modifiers;
};
static_assert(sizeof(FrameMsgKeyChar) == 12);

// FRAME_MSG_FOCUS carries 1 (gained) or 0 (lost) in place of the msg pointer.

// FRAME_MSG_IME_CANDIDATES_CHANGED and _OPENED.
struct FrameMsgImeCandidates {
    u32 header[8];
    const void* strings;
    u32 stringBytes;  // what the record holds behind its header
};

struct FrameMsgImeStatus {
    u32 param;
    u32 mode;
};

struct FrameMsgImeReading {
    u32 header[4];
    const wchar* chars;
    u32 bytes;  // what the record holds behind its header
};

struct FrameMsgImeSelection {
    u32 words[3];
};

struct FrameMsgImeComposition {
    u32 header[5];  // start, end, cursor, composing, Korean
    const wchar* text;
    u32 chars;
    const void* clauses;  // null without clauses
    u32 clauseCount;
};

void FrameRegisterKey(FrameId frameId, u32 key, u32 flags);
void FrameUnregisterKey(FrameId frameId, u32 key, u32 flags);
// The key-capture list: the frame goes to its end (moved when it is there)
// and takes the typed characters ahead of the focus frame; among several
// entries FRAME_KEY_PRIORITY, then the draw order decides.
void FrameRegisterChars(FrameId frameId, u32 flags);
void FrameUnregisterChars(FrameId frameId);
void FrameUnregisterAllKeys(FrameId frameId);
// frameId 0 clears the focus; returns the answer to the last focus message.
int FrameSetFocus(FrameId frameId);
FrameId FrameGetFocus();
// The player's key bindings: count must be KEYS; entry k is the code OS key
// k stands for. Frames registered for FRAME_MSG_KEY_REMAP hear of it.
void FrameSetKeyRemap(u32 count, const u32* table);
void FrameGetKeyRemap(u32 count, u32* table);
// The input state of the event context.
bool FrameIsButtonDown(u32 button);
bool FrameIsKeyDown(u32 key);
bool FrameIsKeyToggled(u32 key);
// Every OS key bound to key, in OS key order: start with *enumIndex 0; 0 at the end.
int FrameEnumOsKeys(u32 key, u32* enumIndex, u32* osKey);
// Whether any OS key bound to the key action is held.
bool FrameIsActionHeld(u32 action);
u32 FrameGetKeyModifiers();
u32 FrameGetImeMode();
// The routing of one OS key press (repeat: OS_KEY_REPEAT or 0) and release;
// the mouse and gamepad layers press keys through them too.
void FrameKeyDown(u32 osKey, u32 repeat);
void FrameKeyUp(u32 osKey);

// ---------------------------------------------------------------------------
// Touch
// ---------------------------------------------------------------------------
enum : u32 {
    FRAME_TOUCH_TAKE = 0x1,   // the frame takes touches
    FRAME_TOUCH_MULTI = 0x2,  // and further touches while it holds one
};

// FRAME_MSG_TOUCH_UP, _DOWN (out: u32 consume flag), _MOVE, _CANCEL and
// FRAME_NOTIFY_TOUCH.
struct FrameMsgTouch {
    i32 index;
    u32 reserved;
    float x, y;       // local (-1..1 for FRAME_STYLE_CLIP_CHILDREN)
    u32 value;        // down 1; move 1 when the touch is over this frame
    i32 param;        // 1 when passed up from a descendant
    u32 touchState;   // the frame's touches after the change
};

// new = (old & ~clear) | set.
void FrameSetTouchFlags(FrameId frameId, u32 set, u32 clear);
// At least 0.01.
void FrameSetTouchScrollScale(float scale);
// Touch mode: the primary touch's index switches it to scrolling; gamepad
// mode captures nothing (1); otherwise the mouse button is captured (0).
u32 FrameCaptureButton(u32 button);
// Ends every mouse capture: each capturing frame hears its button go up.
void FrameReleaseMouseCapture();
// The primary touch ends at its last position like a touch up.
void FrameReleaseButton(u32 button);
// A gesture took the touch over (a swipe): when it is the primary touch, it
// stops acting as a press. The frame that took the press hears its release as
// cancelled (the pointer over no frame, a drag ended without a drop), and the
// touch's later moves and release reach only its touch frame.
void FrameReleaseTouch(i32 touchId);

// ---------------------------------------------------------------------------
// Non-client elements, cursors, the drag frame
// ---------------------------------------------------------------------------
// The elements a frame's classes report from FRAME_MSG_HIT_TEST_ELEMENT; 0 is
// none, 1 the client area; 1 and 3 are tracked for drawing only.
enum : u32 {
    FRAME_NC_CLOSE = 2,
    FRAME_NC_SIZE_TOPLEFT = 4,
    FRAME_NC_SIZE_TOPRIGHT = 5,
    FRAME_NC_SIZE_BOTTOMRIGHT = 6,
    FRAME_NC_SIZE_BOTTOMLEFT = 7,
    FRAME_NC_SIZE_TOP = 8,
    FRAME_NC_SIZE_RIGHT = 9,
    FRAME_NC_SIZE_BOTTOM = 10,
    FRAME_NC_SIZE_LEFT = 11,
    FRAME_NC_CAPTION = 12,
    FRAME_NC_TOGGLE = 13,
};

// FRAME_MSG_NC_ELEMENTS: changedMask has bit n for every old and new element n that changed.
struct FrameMsgNcElements {
    u32 mouseFlags;
    u32 changedMask;
    u32 clickElement;
    u32 trackElement;
};

// The element being pressed and the one under the pointer, as the frame's
// last FRAME_MSG_NC_ELEMENTS told them; 0 and 0 for a frame not tracked now.
void FrameGetNcElements(FrameId frameId, u32* clickElement, u32* trackElement);

// FRAME_MSG_NC_TOGGLE: the new value of FRAME_ANCHOR_TOGGLE.
struct FrameMsgNcToggle {
    FrameId frameId;
    u32 value;
};

using HGrTexture = HandleRec*;

// System cursors; hot spots count in picture pixels from the top-left corner.
enum : u32 {
    FRAME_CURSOR_DEFAULT = 0,
    FRAME_CURSOR_HAND = 1,
    FRAME_CURSOR_SIZE_WE = 2,
    FRAME_CURSOR_SIZE_NS = 3,
    FRAME_CURSOR_SIZE_NESW = 4,
    FRAME_CURSOR_SIZE_NWSE = 5,
    FRAME_CURSORS = 6,
};

// FRAME_MSG_CURSOR_SHOW carries a u32: 1 shown, 0 hidden.
// A frame's own cursor, shown while the pointer is over it: a copy of a system
// cursor, a picture from an art file or a texture (32 x 32).
void FrameSetCursor(FrameId frameId, u32 cursor);
void FrameSetCursorArt(FrameId frameId, const wchar* artFilename, const u32 hotSpot[2]);
void FrameReplaceCursorArt(FrameId frameId, const wchar* artFilename);
void FrameReplaceCursorPicture(FrameId frameId, HGrTexture texture);
void FrameResetCursor(FrameId frameId);
void FrameSetSystemCursorArt(u32 cursor, const wchar* artFilename, const u32 hotSpot[2]);
// Counted: the cursor shows while the shows are at least as many as the hides.
void FrameShowCursor(bool show);
bool FrameIsCursorShown();

// One frame at a time follows the pointer during a drag; hotSpot, from its
// bottom-left corner, stays under the pointer. It never takes the pointer.
FrameId FrameCreateDragFrame(u32 styles, FrameProc frameProc, void* createParam, FramePoint dims, FramePoint hotSpot);
void FrameDestroyDragFrame();
