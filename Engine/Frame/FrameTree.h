// Frames as a tree: styles and the state word, creation and destruction,
// parents, children and siblings, what a frame is (enabled, shown, focused),
// and the frame system's start-up.
#pragma once

#include "Engine/Frame/FrameMsg.h"

// ---------------------------------------------------------------------------
// Styles and state
// ---------------------------------------------------------------------------
enum : u32 {
    FRAME_STYLE_HIDDEN = 0x1,    // created hidden
    FRAME_STYLE_DISABLED = 0x2,  // created disabled
    FRAME_STYLE_EPHEMERAL = 0x8,
    FRAME_STYLE_MODAL = 0x10,
    FRAME_STYLE_POPUP = 0x20,
    FRAME_STYLE_CLIP_CHILDREN = 0x40,
    FRAME_STYLE_FILL_PARENT = 0x80,
    FRAME_STYLE_RELAYOUT_PARENT = 0x100,
    FRAME_STYLE_RESIZE_PARENT = 0x200,
    FRAME_STYLE_OVERLAY = 0x400,
    FRAME_STYLE_TOP_LEVEL = FRAME_STYLE_POPUP | FRAME_STYLE_OVERLAY,
};

// The frame's state word.
enum : u32 {
    FRAME_STATE_SCROLLED = 0x1,
    FRAME_STATE_CLIPPED_OUT = 0x2,
    FRAME_STATE_CREATED = 0x4,
    FRAME_STATE_DESTROYING = 0x8,
    FRAME_STATE_DISABLED = 0x10,
    FRAME_STATE_FOCUS = 0x20,
    FRAME_STATE_MOUSE_OVER = 0x40,
    FRAME_STATE_DRAG_TARGET = 0x80,
    FRAME_STATE_INITIAL_100 = 0x100,
    FRAME_STATE_HIDDEN = 0x200,
    FRAME_STATE_OPACITY_NOTIFY = 0x400,
    FRAME_STATE_LAID_OUT = 0x800,
    FRAME_STATE_NOT_RENDERED = 0x1000,
    FRAME_STATE_LAYOUT_INVALID = 0x2000,
    FRAME_STATE_HIDEABLE = 0x4000,
    FRAME_STATE_MOVING = 0x8000,
    FRAME_STATE_SIZING = 0x10000,
    FRAME_STATE_TRANSPARENT = 0x20000,
    FRAME_STATE_INIT = 0x4100,
    FRAME_STATE_INVISIBLE_MASK = 0x20202,  // hidden, transparent, clipped out
};

// ---------------------------------------------------------------------------
// Creation and destruction
// ---------------------------------------------------------------------------
// childCode: the caller's number for the child (FrameGetChild, the controlId of
// notifications); -1 and -2 are the tool tip and the drag frame. Only the
// case-insensitive hash of name is kept.
FrameId FrameCreate(FrameId parentFrameId, u32 styles, u32 childCode, FrameProc frameProc, void* createParam,
                    const wchar* name);
// Destroys the frame and its descendants; an id that is no longer live is ignored.
void FrameDestroy(FrameId frameId);
void FrameDestroyChildren(FrameId frameId);
// Asks the frame (FRAME_MSG_CLOSE) and its parent (FRAME_NOTIFY_CLOSE); either may refuse.
void FrameClose(FrameId frameId);

// ---------------------------------------------------------------------------
// Identity and hierarchy
// ---------------------------------------------------------------------------
bool FrameIsValid(FrameId frameId);
FrameId FrameGetChild(FrameId frameId, u32 childCode);  // frameId 0: the root
FrameId FrameGetParent(FrameId frameId);                 // 0 for the root

// Enumeration codes.
enum : u32 {
    FRAME_ENUM_FIRST_DEPTH = 0,
    FRAME_ENUM_FIRST_CHILD = 1,
    FRAME_ENUM_NEXT_DEPTH = 2,
    FRAME_ENUM_LAST_CHILD = 3,
    FRAME_ENUM_PREV_DEPTH = 4,
    FRAME_ENUM_NEXT_CHILD = 5,
    FRAME_ENUM_PREV_CHILD = 6,
    FRAME_ENUM_LAST_DEPTH = 7,
};
FrameId FrameEnumChild(FrameId frameId, u32 which, FrameId fromChildId);
// True when frameId is otherId or one of its ancestors; otherId 0 gives false.
bool FrameIsAncestor(FrameId frameId, FrameId otherId);
u32 FrameGetChildCode(FrameId frameId);
u32 FrameTestStyles(FrameId frameId, u32 mask);
void FrameSetUserData(FrameId frameId, unsigned_ptr value);
unsigned_ptr FrameGetUserData(FrameId frameId);

// ---------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------
void FrameEnable(FrameId frameId, bool enabled);
bool FrameIsEnabled(FrameId frameId);
bool FrameIsEnabledInTree(FrameId frameId);
void FrameShow(FrameId frameId, bool shown);
void FrameSetShown(FrameId frameId, bool shown);  // 0 is ignored
bool FrameIsShown(FrameId frameId);
bool FrameIsVisible(FrameId frameId);
bool FrameIsDestroying(FrameId frameId);
bool FrameHasFocus(FrameId frameId);
bool FrameIsMouseOver(FrameId frameId);
void FrameSetHideable(FrameId frameId, bool on);
void FrameSetOpacityNotify(FrameId frameId, bool on);
void FrameSetRenderEnabled(FrameId frameId, bool enabled);

// ---------------------------------------------------------------------------
// Sibling order and lookup
// ---------------------------------------------------------------------------
// Layers order siblings for drawing; equal layers keep their insertion order.
void FrameSetLayer(FrameId frameId, i32 layer);
i32 FrameGetLayer(FrameId frameId);
// relation 0: after sibling in the child order (0: first); 1: before it (0: last).
void FrameSetDepthOrder(FrameId frameId, u32 relation, FrameId siblingId);
// Activates the popup that holds the frame.
void FrameActivate(FrameId frameId);
// frameId 0 is the root; nameHash is StrHashI of the name given at creation.
FrameId FrameFindChildByName(FrameId frameId, u32 nameHash);

// ---------------------------------------------------------------------------
// Start-up
// ---------------------------------------------------------------------------
using HGrDevice = HandleRec*;
// Once, on the game context's thread, after the graphics device exists; it
// registers the frame system's event handlers on the current event context.
void FrameSystemInit(HGrDevice device);
// For a program with no window that only hears broadcasts (a headless
// tool): the root alone, with no device, input or drawing.
void FrameSystemInitHeadless();
// Ends either start-up.
void FrameSystemShutdown();
// Test seams for pictures on a stepped clock, set after start-up. Stepped:
// each tick in which the clock moved is one frame of exactly that time,
// unsmoothed, and a tick in which it did not is none, so that the scene's
// time follows the steps alone, not how many passes fell between them.
// Held: no tick is a frame, so that the steps a scenario takes before its
// scene is set leave the scene as it is.
void FrameSystemSetSteppedFrames(bool stepped);
void FrameSystemHoldFrames(bool held);
