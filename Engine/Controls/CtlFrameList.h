// A list of item frames (CtlFrameList) and its selectable form.
#pragma once

#include "Engine/Controls/CtlDef.h"
#include "Engine/Frame/FrameLayout.h"

// ---------------------------------------------------------------------------
// CtlFrameList: a list of item frames
// ---------------------------------------------------------------------------
// Items are children known by their child codes, in child order, stacked from
// the top (or placed and measured by the caller's procedures) and kept in the
// order of a sort handler when there is one.
enum : u32 {
    CTL_FRAMELIST_STYLE_KEEP_HIDDEN = 0x2000,   // hidden items keep their place in layout
    CTL_FRAMELIST_STYLE_FIT_WIDTH = 0x4000,     // measured as wide as the widest item
    CTL_FRAMELIST_STYLE_SELECT_NEXT = 0x8000,   // (selectable) a going selection moves to a neighbour
    CTL_FRAMELIST_STYLE_AUTOSELECT = 0x10000,   // (selectable) the first item added is selected
};

// Relations of finding and moving items.
enum : u32 {
    CTL_FRAMELIST_AFTER = 0,  // after the sibling
    CTL_FRAMELIST_BEFORE = 1,
    CTL_FRAMELIST_FIRST = 2,
    CTL_FRAMELIST_LAST = 3,
};

enum : u32 {
    CTL_FRAMELIST_MSG_REMOVE_ALL = 85,          // CtlSendMsg85
    CTL_FRAMELIST_MSG_ADD_ITEM = 86,            // const CtlFrameListAdd*, out FrameId
    CTL_FRAMELIST_MSG_REMOVE_ITEM = 87,         // item code (CtlSendValue87)
    CTL_FRAMELIST_MSG_FIND = 88,                // const CtlFrameListFind*
    CTL_FRAMELIST_MSG_FIND_SHOWN = 89,          // const CtlFrameListFind*
    CTL_FRAMELIST_MSG_GET_ITEM = 90,            // item code, out FrameId (0: none)
    CTL_FRAMELIST_MSG_GET_ITEM_RECT = 91,       // item code, out FrameRect in root units
    CTL_FRAMELIST_MSG_IS_EMPTY = 92,            // out u32
    CTL_FRAMELIST_MSG_IS_SHOWN = 93,            // item code, out u32
    CTL_FRAMELIST_MSG_MOVE = 94,                // const CtlFrameListMove*
    CTL_FRAMELIST_MSG_RESORT = 95,
    CTL_FRAMELIST_MSG_SORT_ITEM = 96,           // item code
    CTL_FRAMELIST_MSG_SET_PLACE_PROC = 97,      // CtlFrameListPlaceProc or null
    CTL_FRAMELIST_MSG_SET_MEASURE_PROC = 98,    // CtlFrameListMeasureProc or null
    CTL_FRAMELIST_MSG_SET_SORT_HANDLER = 99,    // CtlFrameListSortHandler or null
    CTL_FRAMELIST_MSG_SHOW_ITEM = 100,          // const CtlFrameListShow*
    CTL_FRAMELIST_MSG_CLEAR_SELECTION = 101,    // (selectable)
    CTL_FRAMELIST_MSG_GET_SELECTION = 102,      // (selectable) out CtlFrameListSelection
    CTL_FRAMELIST_MSG_SELECT_ITEM = 103,        // (selectable) item code
};

// What the selectable list says to its items, and what they tell it.
enum : u32 {
    CTL_FRAMELIST_ITEM_MSG_DESELECTED = 85,
    CTL_FRAMELIST_ITEM_MSG_SELECTED = 86,
    CTL_FRAMELIST_ITEM_NOTIFY_GOING = FRAME_NOTIFY_EX,       // the item goes away
    CTL_FRAMELIST_ITEM_NOTIFY_SELECT = FRAME_NOTIFY_EX + 1,  // the item wants the selection
};

using CtlFrameListPlaceProc = void (*)(const TArray<FrameId>* itemFrameIds, const FrameMsgPlace* place);
using CtlFrameListMeasureProc = void (*)(const TArray<FrameId>* itemFrameIds, const FrameMsgMeasure* measure);
// Nonzero when item a belongs after item b.
using CtlFrameListSortHandler = int (*)(FrameId a, FrameId b);

struct CtlFrameListAdd {
    u32 style;  // the item frame's; the list adds FRAME_STYLE_RELAYOUT_PARENT and _RESIZE_PARENT
    u32 code;
    FrameProc proc;
    void* param;
};

struct CtlFrameListFind {
    u32 relation;
    u32 siblingCode;       // for CTL_FRAMELIST_AFTER and _BEFORE
    FrameId* itemFrameId;  // out or null: the item, 0 when none
    u32* itemCode;         // out or null: its code, 0 when none
};

struct CtlFrameListMove {
    u32 itemCode;
    u32 relation;
    u32 siblingCode;
};

struct CtlFrameListShow {
    u32 itemCode;
    u32 show;
};

struct CtlFrameListSelection {
    u32 hasSelection;
    u32 code;
};

// The data of CTL_FRAMELIST_NOTIFY_ITEM (param: the item's code).
struct CtlFrameListItemNotify {
    FrameId itemFrameId;
    u32 itemCode;
    u32 code;  // the item's notification
    u32 param;
    void* data;
};

int CtlFrameListProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The selectable list, on CtlFrameListProc.
int CtlFrameListSelProc(const FrameMsgHdr* hdr, const void* msg, void* out);
FrameId CtlFrameListAddItem(FrameId frameId, u32 style, u32 code, FrameProc proc, void* param);
void CtlFrameListFindItem(FrameId frameId, u32 relation, u32 siblingCode, FrameId* itemFrameId, u32* itemCode);
void CtlFrameListFindShownItem(FrameId frameId, u32 relation, u32 siblingCode, FrameId* itemFrameId,
                               u32* itemCode);
FrameId CtlFrameListGetItemFrameId(FrameId frameId, u32 code);
void CtlFrameListGetItemRect(FrameId frameId, u32 code, FrameRect* rect);
bool CtlFrameListIsEmpty(FrameId frameId);
bool CtlFrameListIsItemShown(FrameId frameId, u32 code);
void CtlFrameListMoveItem(FrameId frameId, u32 code, u32 relation, u32 siblingCode);
void CtlFrameListResort(FrameId frameId);
void CtlFrameListSortItem(FrameId frameId, u32 code);
void CtlFrameListSetPlaceProc(FrameId frameId, CtlFrameListPlaceProc proc);
void CtlFrameListSetMeasureProc(FrameId frameId, CtlFrameListMeasureProc proc);
void CtlFrameListSetSortHandler(FrameId frameId, CtlFrameListSortHandler handler);
void CtlFrameListShowItem(FrameId frameId, u32 code, bool show);
void CtlFrameListClearSelection(FrameId frameId);
// Whether there is a selection; its code goes to selectedCode.
bool CtlFrameListGetSelection(FrameId frameId, u32* selectedCode);
void CtlFrameListSelectItem(FrameId frameId, u32 code);
