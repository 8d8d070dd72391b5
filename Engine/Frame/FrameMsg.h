// What every frame header builds on: frame ids, UI rectangles, the frame
// procedure and its message header, the message ids, the records shared by
// messages of every concern, and how messages reach frames.
#pragma once

#include "Base/Rtl/Rtl.h"

// ---------------------------------------------------------------------------
// Identity
// ---------------------------------------------------------------------------
// 0 means none; as a parent argument 0 means the root frame. The root has an
// id of its own, the first one handed out (1).
using FrameId = u32;

// ---------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------
// UI units, y growing upward; the root's origin is the bottom-left corner of
// the screen. Rectangles are {left, bottom, right, top}.
struct FramePoint {
    float x, y;
};

struct FrameRect {
    float left, bottom, right, top;
};

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------
// Built anew for every call of a procedure.
struct FrameMsgHdr {
    FrameId frameId;  // 0 for the three class messages
    u32 msgId;
    void** param;     // the called class's instance word; null for the class messages
    u32 styles;       // the frame's style word at the time of the call
    u32 flags;        // the called class entry's flags
    u32 reserved;     // the called entry's index; FrameDefProc continues below it
};

using FrameProc = int (*)(const FrameMsgHdr* hdr, const void* msg, void* out);

// The frame system owns this bit of a class entry's flags; the others belong
// to the classes.
enum : u32 { CLASS_FLAG_DISPATCHABLE = 0x80000000 };

enum : u32 {
    FRAME_MSG_DRAW_ELEMENT = 1,
    FRAME_MSG_ACTIVATE = 2,
    FRAME_MSG_KEY_CHAR = 3,
    FRAME_MSG_CLASS_CREATE = 4,
    FRAME_MSG_CLASS_INIT = 5,
    FRAME_MSG_CLASS_TERM = 6,
    FRAME_MSG_CLOSE = 7,
    FRAME_MSG_DRAW = 8,
    FRAME_MSG_CREATE = 9,
    FRAME_MSG_CREATED = 10,
    FRAME_MSG_DESTROY = 11,
    FRAME_MSG_ENABLE = 12,
    FRAME_MSG_GAMEPAD_CONNECTED = 13,
    FRAME_MSG_GAMEPAD_DISCONNECTED = 14,
    FRAME_MSG_GAMEPAD_BUTTON = 15,
    FRAME_MSG_GAMEPAD_STICK = 16,
    FRAME_MSG_GAMEPAD_BUTTON_DOWN = 17,
    FRAME_MSG_GAMEPAD_BUTTON_UP = 18,
    FRAME_MSG_GAMEPAD_NAVIGATE = 19,
    FRAME_MSG_GAMEPAD_MOVE = 20,
    FRAME_MSG_GET_INSETS = 21,
    FRAME_MSG_HIT_TEST_ELEMENT = 22,
    FRAME_MSG_HIT_TEST = 23,
    FRAME_MSG_IME_CANDIDATES_CHANGED = 24,
    FRAME_MSG_IME_CANDIDATES_CLOSED = 25,
    FRAME_MSG_IME_CANDIDATES_OPENED = 26,
    FRAME_MSG_IME_STATUS = 27,
    FRAME_MSG_IME_READING_END = 28,
    FRAME_MSG_IME_READING = 29,
    FRAME_MSG_IME_SELECTION = 30,
    FRAME_MSG_IME_COMPOSITION = 31,
    FRAME_MSG_KEY_ACTION = 32,
    FRAME_MSG_FOCUS = 33,
    FRAME_MSG_KEY_UP = 34,
    FRAME_MSG_OPACITY = 35,
    FRAME_MSG_MOUSE_DOWN = 36,
    FRAME_MSG_MOUSE_HOVER = 37,
    FRAME_MSG_DRAG_END = 38,
    FRAME_MSG_DRAG_MOVE = 39,
    FRAME_MSG_DROP = 40,
    FRAME_MSG_DRAG_HOVER = 41,
    FRAME_MSG_DRAG_OVER = 42,
    FRAME_MSG_NC_ELEMENTS = 43,
    FRAME_MSG_MOUSE_MOVE = 44,
    FRAME_MSG_MOUSE_DELTA = 45,
    FRAME_MSG_MOUSE_UP = 46,
    FRAME_MSG_WHEEL = 47,
    FRAME_MSG_WHEEL_X = 48,
    FRAME_MSG_CHILD_NOTIFY = 49,
    FRAME_MSG_NOTIFY_SELF = 50,
    FRAME_MSG_NC_TOGGLE = 51,
    FRAME_MSG_RECT_CHANGED = 52,
    FRAME_MSG_RENDER_3D = 53,
    FRAME_MSG_SHOW = 54,
    FRAME_MSG_PLACE = 55,
    FRAME_MSG_MEASURE = 56,
    FRAME_MSG_TEXT_STYLE = 57,
    FRAME_MSG_DECODED_TEXT = 58,
    FRAME_MSG_TIMER = 59,
    FRAME_MSG_TOUCH_UP = 60,
    FRAME_MSG_TOUCH_DOWN = 61,
    FRAME_MSG_TOUCH_MOVE = 62,
    FRAME_MSG_TOUCH_CANCEL = 63,
    FRAME_MSG_MOVE_BEGIN = 64,
    FRAME_MSG_MOVE_END = 65,
    FRAME_MSG_SIZE_BEGIN = 66,
    FRAME_MSG_SIZE_END = 67,
    FRAME_MSG_UPDATE = 68,
    FRAME_MSG_TICK = 69,
    FRAME_MSG_GAMEPAD_ACTIVE = 70,
    FRAME_MSG_GAMEPAD_MODE = 71,
    FRAME_MSG_GAMEPAD_OVERRIDES = 72,
    FRAME_MSG_GAMEPAD_MODIFIER = 73,
    FRAME_MSG_INPUT_MODE = 74,
    FRAME_MSG_KEY_REMAP = 75,
    FRAME_MSG_LANGUAGE = 76,
    FRAME_MSG_CURSOR_SHOW = 77,
    FRAME_MSG_MOUSE_FOCUS_CHANGED = 78,
    FRAME_MSG_NET = 79,
    FRAME_MSG_EVENT_37 = 80,
    FRAME_MSG_PREPARE = 81,
    FRAME_MSG_FRAME_END = 82,
    FRAME_MSG_SCREEN_CHANGED = 83,
    FRAME_MSG_TIP_SHOW = 84,
    FRAME_MSG_EX = 85,  // controls number their own messages from here
};

// Notification codes of FrameMsgNotify.
enum : u32 {
    FRAME_NOTIFY_CLOSE = 1,
    FRAME_NOTIFY_CREATED = 2,
    FRAME_NOTIFY_DESTROYING = 3,
    FRAME_NOTIFY_SIZE = 4,
    FRAME_NOTIFY_MOUSE_DOWN = 5,
    FRAME_NOTIFY_TOUCH = 6,
    FRAME_NOTIFY_EX = 7,  // controls number their own codes from here
};

// FRAME_MSG_CLASS_CREATE: the class answers through the three pointers.
struct FrameMsgClassCreate {
    FrameId parentFrameId;  // the root's id for a top-level frame
    u32* styles;            // the new frame's style word; a class may add bits
    void* createParam;      // the argument this class is created with
    FrameProc* baseProc;    // preset 0
    u32* baseFlags;         // preset 0; flags of the base class's entry
    void** baseParam;       // preset to createParam; the base class's argument
};

struct FrameMsgCreate {
    void* createParam;
};

// FRAME_MSG_NOTIFY_SELF (out = handled word) and FRAME_MSG_CHILD_NOTIFY.
struct FrameMsgNotify {
    FrameId frameId;   // the notifying child
    u32 controlId;     // its childCode
    u32 code;
    u32 notifyParam;
    void* notifyData;
};

struct TextLayoutParams;

struct FrameMsgText {
    const wchar* text;
    u32 chars;
    float rect[4];
    u32 layoutFlags;
    u32 effectFlags;
    u32 extra;
    const TextLayoutParams* params;
    TGrowArray<HHandle>* models;  // model handles or null
};

struct FrameMsgTick {
    float smoothed;  // seconds
    float raw;
};

struct FrameMsgUpdate {
    float smoothed;
    float raw;
    void* param;  // the frame event's 8 bytes of out-data
};

struct FrameMsgPrepare {
    float renderElapsed;  // at most 1 second
};

struct FrameMsgNet {
    u32 type;
    u32 source;
    u32 bytes;
    const void* data;
};

struct FrameMsgInputMode {
    u32 oldMode;
    u32 newMode;
};

// ---------------------------------------------------------------------------
// Messages and class chains
// ---------------------------------------------------------------------------
int FrameSendMessage(FrameId frameId, u32 msgId, const void* msg, void* out);
int FrameSendTextMessage(FrameId frameId, u32 msgId, const wchar* text, u32 chars, const float rect[4],
                         u32 layoutFlags, u32 effectFlags, u32 extra, const TextLayoutParams* params,
                         TGrowArray<HHandle>* models);
// Passes the message to the next older class of the chain.
int FrameDefProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The parent's answer; 0 when the child handled it itself.
int FrameNotifyParent(FrameId childId, u32 notifyId, u32 notifyParam, void* notifyData);
u32 FrameSubclass(FrameId frameId, FrameProc frameProc, u32 flags);
// Replaces the class at index (as FrameSubclass returned it): the old class is
// destroyed (it must have released its instance), the new one, which may be
// null, is created with create param 0.
int FrameSetClass(FrameId frameId, u32 index, FrameProc frameProc, u32 flags);
void FrameRemoveSubclass(FrameId frameId, u32 index);
void FrameSetSubclassFlags(FrameId frameId, FrameProc frameProc, u32 set, u32 clear);
bool FrameHasClass(FrameId frameId, FrameProc frameProc);

// ---------------------------------------------------------------------------
// UI message broadcast
// ---------------------------------------------------------------------------
// Game UI messages are 0x10000000 + n, each named in the header of the module
// that sends it; the store's: 0x20000000 to 0x2000000D.
void FrameRegisterMessage(FrameId frameId, u32 msgId);
void FrameUnregisterMessage(FrameId frameId, u32 msgId);
// Synchronous: every registered frame has received it when this returns.
void FrameBroadcastMessage(u32 msgId, const void* msg, void* out);
