// The gamepad: frames' gamepad flags and messages, focus moves, the
// gamepad cursor and its tuning, and the button bindings.
#pragma once

#include "Engine/Frame/FrameMsg.h"

// ---------------------------------------------------------------------------
// Gamepad
// ---------------------------------------------------------------------------
// Gamepad flags of a frame (FrameSetGamepadFlags).
enum : u32 {
    FRAME_GAMEPAD_BUTTONS = 0x1,      // FRAME_MSG_GAMEPAD_BUTTON when the button walk reaches it
    FRAME_GAMEPAD_STICKS = 0x2,       // FRAME_MSG_GAMEPAD_STICK
    FRAME_GAMEPAD_RAW_BUTTONS = 0x4,  // FRAME_MSG_GAMEPAD_BUTTON_DOWN and _UP
    FRAME_GAMEPAD_FOCUSABLE = 0x8,
    FRAME_GAMEPAD_CANDIDATE = 0x10,   // of focus moves, with FRAME_MOUSE_LEFT or FRAME_MOUSE_HOVER
    FRAME_GAMEPAD_SNAP = 0x20,        // the cursor snaps onto it when a stick movement ends over it
    FRAME_GAMEPAD_CONTAINER = 0x40,   // focus moves search inside it
    FRAME_GAMEPAD_MOVES = 0x80,       // handles focus moves itself (FRAME_MSG_GAMEPAD_MOVE)
};

// Actions of FRAME_MSG_GAMEPAD_BUTTON; the four moves go left, right, up, down.
enum : u32 {
    FRAME_GAMEPAD_ACTION_NONE = 0,
    FRAME_GAMEPAD_ACTION_CLICK = 1,
    FRAME_GAMEPAD_ACTION_BACK = 2,
    FRAME_GAMEPAD_ACTION_LEFT = 3,
    FRAME_GAMEPAD_ACTION_RIGHT = 4,
    FRAME_GAMEPAD_ACTION_UP = 5,
    FRAME_GAMEPAD_ACTION_DOWN = 6,
};

// Focus move directions.
enum : u32 {
    FRAME_GAMEPAD_DIR_LEFT = 0,
    FRAME_GAMEPAD_DIR_RIGHT = 1,
    FRAME_GAMEPAD_DIR_UP = 2,
    FRAME_GAMEPAD_DIR_DOWN = 3,
    FLICK_DIR_COUNT = 4,
};

// A point component of FRAME_MSG_GAMEPAD_NAVIGATE's reply that means "none".
constexpr float FRAME_GAMEPAD_NO_POINT = 100000;
// Reply container flag: the frame chooses among its children.
constexpr u32 FRAME_GAMEPAD_NAV_CONTAINER = 0x1;

// The records; "out" of 15 to 18 and 20 is a u32 handled word, preset 0.
struct FrameMsgGamepadPad {  // 13, 14
    u32 pad;
};
struct FrameMsgGamepadButton {  // 15
    u32 pad;
    u32 action;
    u32 reserved;
};
struct FrameMsgGamepadStick {  // 16
    u32 pad;
    u32 binding;  // the axis binding of the stick under the active modifier
    float x, y;
};
struct FrameMsgGamepadRawButton {  // 17, 18
    u32 pad;
    u32 button;
};
// 19: points in the frame's local units (-1..1 for FRAME_STYLE_CLIP_CHILDREN).
struct FrameMsgGamepadNavigate {
    FramePoint point;
};
struct FrameGamepadNavigateReply {
    FrameId child;         // 0: none
    FramePoint point;      // FRAME_GAMEPAD_NO_POINT: none
    u32 stop;              // the cursor does not move
    u32 fromDescendant;    // set by the sender: asked on behalf of a descendant
    u32 containerFlags;    // FRAME_GAMEPAD_NAV_CONTAINER
};
struct FrameMsgGamepadMove {  // 20
    FramePoint point;
    FramePoint direction;
};
struct FrameMsgGamepadActive {  // 70
    i32 pad;  // -1 while inactive
    u32 active;
};
struct FrameMsgGamepadMode {  // 71
    u32 on;
};
struct FrameMsgGamepadModifier {  // 73
    u32 modifier;
    u32 active;
};

// FrameSetGamepadOverrides: the array is kept, not copied.
struct FrameGamepadOverride {
    u32 button;
    u32 key;
};

// Until FrameEnableGamepad the calls below that configure frames, the
// cursor or its tuning do nothing, and no pad becomes active.
void FrameEnableGamepad();
// The player's switch: off drops pad input and lets go of what the pads held.
void FrameSetGamepadEnabled(bool enabled);
void FrameSetGamepadFlags(FrameId frameId, u32 set, u32 clear);
void FrameSetGamepadOverrides(FrameId frameId, u32 count, const FrameGamepadOverride* entries);
void FrameSetGamepadMargin(FrameId frameId, float margin);
// A cursor user: the frame is focused when gamepad mode starts.
void FrameSetGamepadFocus(FrameId frameId);
void FrameReleaseGamepadFocus(FrameId frameId);
bool FrameIsGamepadActive();
// artFilename null: no cursor frame (and so no gamepad mode). The hot spot
// counts from the picture's top-left corner; overlaySize is the side of the
// mouse cursor's picture shown at the cursor's top-right.
void FrameSetGamepadCursorArt(const wchar* artFilename, const u32 dims[2], const u32 hotSpot[2], float overlaySize);
// UI units per millisecond at full deflection; acceleration in those per second.
void FrameSetGamepadCursorSpeed(float speed, float acceleration);
void FrameSetGamepadDeadZone(const float deadZone[2]);
// threshold: stick magnitude; time: seconds; area: square UI units.
void FrameSetGamepadFlickParams(float threshold, float time, float area);
// point in root units.
void FrameMoveGamepadCursor(FramePoint point);
void FrameSetGamepadModifierLatch(bool on);
void FrameGamepadToggleCursor();
// False outside gamepad mode or without a search area.
bool FrameGamepadMoveFocus(u32 flickDir);
FrameId FrameGetGamepadFocus();

// Bindings: modifier set < OS_GAMEPAD_MODIFIER_COUNT, 21 x {key, tapKey,
// holdKey} and the six axis words.
void FrameSetGamepadBindings(u32 modifierIndex, u32 buttonsCount, const u32* bindings, u32 axisCount,
                             const u32* axes);
// keys[0] stands for no modifier; keys[1] and keys[2] are the modifier keys (0: none).
void FrameSetGamepadModifierKeys(u32 modifierKeyCount, const u32* keys);
u32 FrameGetGamepadModifierKey(u32 modifierIndex);
bool FrameIsGamepadModifierDown(u32 modifierIndex);
// -1 while gamepad input is not active.
i32 FrameGetActiveGamepad();
void FrameSetGamepadActive(bool active, i32 gamepadIndex);
// Moves the frame to the end of the gamepad walk's list (ties of draw order).
void FrameGamepadQueueFrame(FrameId frameId);
// Milliseconds from the last gamepad event to the last gamepad update.
u32 FrameGamepadIdleTime();
float FrameGamepadCursorRadius();

// Gamepad bindings: per modifier set (none, or one of the two gamepad
// modifiers) and button, the slots {key, tapKey, holdKey}; 0 is no key.
enum : u32 {
    FRAME_GAMEPAD_MODIFIER_NONE = 0,
    OS_GAMEPAD_MODIFIER_COUNT = 3,
    GAMEPAD_BUTTON_NONE = 0,
    GAMEPAD_BUTTON_COUNT = 21,
    GAMEPAD_BINDING_SLOTS = 3,
    GAMEPAD_AXIS_COUNT = 6,
};

struct FrameGamepadBindingDesc {
    u32 key;       // out
    u32 button;    // in/out: where the walk starts, and the match
    u32 modifier;
    u32 slot;
};

// From the descriptor's position (modifier set, then button, then slot) to
// the first slot of the working bindings that holds key: 1 with the position
// left there (advance the slot to go on); 0 at the end, with key 0 and the
// position {button 0, set 3, slot 0}.
int FrameGamepadFindBinding(u32 key, FrameGamepadBindingDesc* bindingDesc);
