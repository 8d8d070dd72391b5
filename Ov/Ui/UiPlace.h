// Frames that place other frames: the placement container and the frame queue.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Frame/FrameLayout.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Frame/FrameTree.h"

// Placement flags: the edge (or the centre) of the parent a frame keeps its
// children against. Neither LEFT nor RIGHT centres horizontally, neither Y0
// nor Y1 vertically. Y0 is the parent's y = 0 edge. They are the frame
// system's anchor flags.
enum : u32 {
    UI_PLACE_LEFT = FRAME_ANCHOR_LEFT,
    UI_PLACE_Y0 = FRAME_ANCHOR_BOTTOM,
    UI_PLACE_RIGHT = FRAME_ANCHOR_RIGHT,
    UI_PLACE_Y1 = FRAME_ANCHOR_TOP,
};
// The edges a rectangle at position with size lies nearest to in a parent of
// parentSize; with noCentre false the centre wins where it is nearer still.
u32 UiRectClassifyEdges(FramePoint position, FramePoint size, FramePoint parentSize, bool noCentre);

// UiPlacementContainerProc: lets the mouse through and keeps every child
// against the parent's edge that the container lies nearest to, so that
// pop-ups grow away from the screen edge.
enum : u32 {
    UI_PLACE_MSG_ADD = 85,     // const UiPlaceItem*, out FrameId
    UI_PLACE_MSG_REMOVE = 86,  // child code in the msg pointer
    UI_PLACE_MSG_GET = 87,     // child code in the msg pointer, out FrameId
};
// Items are made with these styles added to their own.
constexpr u32 UI_PLACE_ITEM_STYLES = FRAME_STYLE_RELAYOUT_PARENT | FRAME_STYLE_RESIZE_PARENT;
struct UiPlaceItem {
    u32 styles;
    u32 childCode;
    FrameProc proc;
    void* createParam;
};
int UiPlacementContainerProc(const FrameMsgHdr* hdr, const void* msg, void* out);
FrameId UiPlacementContainerAdd(FrameId container, u32 styles, u32 childCode, FrameProc proc, void* param);
FrameId UiPlacementContainerGet(FrameId container, u32 childCode);

// UiFrameQueueProc: a placement container that shows one of its items at a
// time, by priority and then in order of arrival, across every queue frame
// that shares its list. An item's user data holds its arrival number while
// it waits; UI_FRAME_QUEUE_NOT_QUEUED (which an item's class may set on
// creation) keeps it out of the queue.
struct UiFrameQueueCreate {
    u32 priority;
    u32 ownList;  // nonzero: a list of its own, else the shared list
};
constexpr u32 UI_FRAME_QUEUE_NOT_QUEUED = 0xFFFFFFFF;
// Destroys the queue frame once its last item goes.
constexpr u32 UI_FRAME_QUEUE_STYLE_TRANSIENT = 0x1000;
enum : u32 {
    UI_FRAME_QUEUE_MSG_CLEAR = 88,
    UI_FRAME_QUEUE_MSG_REMOVE = 89,  // child code in the msg pointer
    UI_FRAME_QUEUE_MSG_ADD = 90,     // const UiPlaceItem*, out FrameId
    UI_FRAME_QUEUE_MSG_GET = 92,     // child code in the msg pointer, out FrameId
};
// What the queue sends its items.
enum : u32 {
    UI_FRAME_QUEUE_ITEM_ACTIVATED = 85,
    UI_FRAME_QUEUE_ITEM_SHOULD_HIDE = 86,  // out u32, preset 1
    UI_FRAME_QUEUE_ITEM_WAITING = 87,      // a newer item waits behind the active one
};
// What the items tell their queue frame (child notifications).
enum : u32 {
    UI_FRAME_QUEUE_NOTIFY_DONE = 7,           // leave the queue and hide
    UI_FRAME_QUEUE_NOTIFY_DEQUEUE = 8,        // leave the queue, stay shown
    UI_FRAME_QUEUE_NOTIFY_HIDE = 9,
    UI_FRAME_QUEUE_NOTIFY_REQUEUE = 10,
    UI_FRAME_QUEUE_NOTIFY_IS_ACTIVE = 11,     // data: out u32
    UI_FRAME_QUEUE_NOTIFY_LATER_QUEUED = 12,  // data: out u32
};
// Broadcast {u32 shown} when a queue shows (1) or hides (0) an item.
constexpr u32 UI_MSG_FRAME_QUEUE_ITEM = 0x1000009C;
int UiFrameQueueProc(const FrameMsgHdr* hdr, const void* msg, void* out);
struct UiFrameQueueList;
// Shows the oldest waiting item of the highest priority that has one.
void UiFrameQueueActivateNext(UiFrameQueueList* list);
