// State shared by the gamepad files: the mode and bindings (FrGamepad.cpp),
// focus moves and cursor placement (FrGamepadNav.cpp), and the cursor frame
// with its stick movement (FrGamepadCursor.cpp).
#pragma once

#include "FrLocal.h"

struct FrGamepadTap {
    u32 button;
    u32 holdKey;
    u32 tapKey;
    u32 heldMs;
};

enum : u32 {
    FLICK_ARMED = 0,
    FLICK_MOVING = 1,
    FLICK_PAST_THRESHOLD = 2,
};

struct FrGamepadState {
    bool enabled;
    bool inputOff;  // FrameSetGamepadEnabled(false): pad events are dropped
    bool mode;
    bool wanted;
    bool toggled;
    bool active;
    i32 activePad;

    TGrowArray<Frame*> cursorUsers;  // in registration order
    TGrowArray<Frame*> pending;
    Frame* focus;
    Frame* cursorTarget;
    bool overridesApplied;
    TGrowArray<Frame*> modalStack;
    TGrowArray<Frame*> savedFocus;  // parallel to modalStack
    TGrowArray<u32> modifierStack;  // bottom entry FRAME_GAMEPAD_MODIFIER_NONE
    bool latch;
    u32 modifierKeys[OS_GAMEPAD_MODIFIER_COUNT];

    // Per button: the key its press pressed, 0 none, BUTTON_CONSUMED when consumed.
    u32 buttonKey[GAMEPAD_BUTTON_COUNT];
    TGrowArray<FrGamepadTap> taps;

    // Sticks and flicks.
    FramePoint left, right;
    float magnitude;
    bool flickStarted;
    u32 flickState;
    float flickTimer;  // seconds
    Frame* flickFrame;
    FramePoint flickVector;
    bool snapDue;
    float currentSpeed;

    // Tuning.
    float deadZone[2];
    float speed, acceleration;
    float flickThreshold, flickTime, snapArea;

    // The cursor: its frame's bottom-left in root units, its picture.
    FrameId cursorFrame;
    FrameId overlayFrame;
    FramePoint cursorPos;
    FramePoint cursorDims;
    FramePoint hotSpot;
    float overlaySize;
    HGrTexture picture;
    HGrMaterial material;
    HGrMaterial mirrored;

    // The simulated click of button 1.
    bool clickHeld;
    bool pressed;
    bool lastWasDouble;
    u32 lastPressMs;

    u32 lastUpdateMs;
    u32 lastEventMs;
    bool eventSeen;
};

constexpr u32 BUTTON_CONSUMED = ~0u;

FrGamepadState& FrGamepad();

// FrGamepad.cpp
// Gamepad mode follows the cursor frame, the wish for it, the pad and the users.
void FrGamepadUpdateMode();
void FrGamepadSetFocus(Frame* frame);
// The mouse part's drag target while dragging, else its mouse focus.
Frame* FrGamepadPointerFrame();
bool FrGamepadIsModal(const Frame* frame);
// Inside the top modal frame, or anywhere when none is open.
bool FrGamepadInsideModal(const Frame* frame);

// FrGamepadNav.cpp
void FrGamepadPlaceCursor(Frame* frame);
// The frame to focus when the mode starts with frame pending.
void FrGamepadActivate();
// The hover step: the focus follows the frame nearest to the cursor.
void FrGamepadHover();
// Root point to the frame's message units and back.
FramePoint FrGamepadToMessage(Frame* frame, FramePoint rootPoint);
FramePoint FrGamepadFromMessage(Frame* frame, FramePoint point);

// FrGamepadCursor.cpp
FramePoint FrGamepadCursorPoint();
// Moves the cursor frame so that the cursor lies on point (root units).
void FrGamepadMoveCursorTo(FramePoint point);
FrameRect FrGamepadCursorRect();
void FrGamepadShowCursor(bool shown);
// Steps 3 and 4 of the update: cursor movement and scrolling.
void FrGamepadMoveByStick(u32 elapsedMs);
// The flick state machine; true when the update ends there.
bool FrGamepadFlicks(u32 elapsedMs);
void FrGamepadClearSticks();
void FrGamepadCursorShutdown();
