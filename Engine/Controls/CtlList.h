// Lists of rows: the list control (CtlList) and the drop list (CtlDropList).
#pragma once

#include "Engine/Controls/CtlDef.h"
#include "Engine/Frame/FrameInput.h"

// ---------------------------------------------------------------------------
// CtlList: list control
// ---------------------------------------------------------------------------
// Rows of cells in columns whose widths are fractions of the list's inner
// width, scrolled a row at a time by a child scroll bar (child code 0), with
// one selected row and the cell under the pointer tracked; row 0 may be a
// header. Callers drive it only through its messages, with FrameSendMessage
// or a generic sender of the same shape (CtlSendValue87 removes a row).
// Create param: const CtlListCreateParam* or null (one column).
constexpr u32 CTL_LIST_INDEX_NULL = 0xFFFFFFFF;  // no row: no selection, not found
constexpr u32 CTL_LIST_INDEX_HEADER = 0;

enum : u32 {
    CTL_LIST_STYLE_HEADER = 0x2000,          // row 0 is drawn first, never scrolled, never selected
    CTL_LIST_STYLE_SCROLL_LEFT = 0x4000,     // the bar at the left edge, the cells right of it
    CTL_LIST_STYLE_NO_SELECT = 0x8000,       // selection requests are ignored
    CTL_LIST_STYLE_ORIGIN_BOTTOM = 0x10000,  // rows stack upward from the bottom edge; not with a header
    CTL_LIST_STYLE_OWNER_DRAW = 0x20000,     // the parent renders and measures every cell
    CTL_LIST_STYLE_SCROLL_ALWAYS = 0x40000,
};

// Cell style bits.
enum : u32 {
    CTL_LIST_CELL_DISABLED = 0x1,     // on a row's first cell: the row cannot be selected
    CTL_LIST_CELL_SINGLE_LINE = 0x2,  // the text is laid out on one line
};

// Which fields of a CtlListItemMsg are meant.
struct CtlListItem {
    enum : u32 {
        FIELD_DATA = 0x01,         // dataBytes and data: a byte block copied into the cell
        FIELD_STYLE = 0x02,        // style (CTL_LIST_CELL_*)
        FIELD_IMAGES = 0x04,       // imageCount and images: indices into the list's image list
        FIELD_INDEX = 0x08,        // index: where an inserted row goes
        FIELD_PARAM = 0x10,        // param: the owner's value
        FIELD_TEXT = 0x20,         // text: a coded string
        FIELD_TEXT_FORMAT = 0x40,  // textColor and textStyle: the cell lays its text out itself
    };
};

// One cell, in and out. The sizes of images and data are fixed when the row
// is inserted; a read copies at most the counts given (the image count is
// written back) and at most textChars characters of the decoded text.
struct CtlListItemMsg {
    u32 fieldMask;
    u32 dataBytes;
    union {
        const void* data;
        void* dataBuffer;  // reading
    };
    u32 style;
    u32 imageCount;
    union {
        const u32* images;
        u32* imageBuffer;  // reading
    };
    u32 index;   // row; CTL_LIST_INDEX_NULL is the selection where a message allows it
    u32 column;  // taken as 0 with fewer than two columns
    u32 param;
    u32 textChars;  // room in textBuffer, terminator included
    union {
        const wchar* text;
        wchar* textBuffer;  // reading
    };
    u32 textColor;  // ARGB; alpha 0 takes the text style's colour
    u32 textStyle;  // layout flags (FRAME_TEXT_*) added to the cell's own
};

struct CtlListCreateParam {
    u32 columns;                     // at least 1
    const float* columnWidths;       // columns - 1 fractions; the last column takes the rest
    const CtlListItemMsg* headerItems;  // one per column; required with CTL_LIST_STYLE_HEADER
};

// What a skin answers to CTL_LIST_MSG_GET_METRICS; all 0 when nobody answers.
struct CtlListMetrics {
    FrameProc scrollProc;  // subclasses the scroll bar once the list is created, or null
    float leftBorder, bottomBorder, rightBorder, topBorder;
    float rowSpacing, columnSpacing;
};

enum : u32 {
    CTL_LIST_MSG_INSERT = 85,          // const CtlListItemMsg[columns]: a row
    CTL_LIST_MSG_CLEAR = 86,           // every row but the header
    CTL_LIST_MSG_REMOVE = 87,          // value: the row, CTL_LIST_INDEX_NULL the selection
    CTL_LIST_MSG_INVALIDATE = 88,      // const CtlListCellIndex*: see there
    // The records of 89 to 91 go in the out pointer (CtlQueryData<N>).
    CTL_LIST_MSG_FIND = 89,            // CtlListItemMsg: index becomes the first data row that matches, or none
    CTL_LIST_MSG_HIT_TEST = 90,        // CtlListHitTest, in list coordinates
    CTL_LIST_MSG_GET_ITEM = 91,        // CtlListItemMsg: the fields in fieldMask of (index, column)
    CTL_LIST_MSG_GET_COUNT = 92,       // out u32: rows, the header included
    CTL_LIST_MSG_GET_METRICS = 93,     // out CtlListMetrics; the list asks itself, a skin answers
    CTL_LIST_MSG_GET_FIRST_ROW = 94,   // out u32: data rows scrolled past
    CTL_LIST_MSG_GET_SELECTION = 95,   // out u32
    CTL_LIST_MSG_ACTIVATE = 96,        // const CtlListActivate*: notifies CTL_LIST_NOTIFY_ACTIVATE
    CTL_LIST_MSG_MOVE = 97,            // const CtlListMove*; -1 when either is not a row
    CTL_LIST_MSG_ACTIVATE_THIRD = 98,  // const CtlListActivate*: notifies CTL_LIST_NOTIFY_ACTIVATE_THIRD
    CTL_LIST_MSG_SET_IMAGE_LIST = 99,  // HFrameImageList or null; the list keeps a duplicate
    CTL_LIST_MSG_SET_ITEM = 100,       // const CtlListItemMsg*: the fields in fieldMask of (index, column)
    CTL_LIST_MSG_SCROLL_TO = 101,      // value: a row, made the first shown (clamped)
    CTL_LIST_MSG_SUBCLASS_SCROLL = 102,  // FrameProc subclassed onto the scroll bar
    CTL_LIST_MSG_SELECT = 103,         // value: a row or CTL_LIST_INDEX_NULL, no notification
    // Text draw records (FrameMsgText) of a cell: normal, disabled, selected.
    CTL_LIST_MSG_DRAW_TEXT = 104,
    CTL_LIST_MSG_DRAW_TEXT_DISABLED = 105,
    CTL_LIST_MSG_DRAW_TEXT_SELECTED = 106,
};

// Notifications to the parent.
enum : u32 {
    CTL_LIST_NOTIFY_DOUBLE_CLICK = FRAME_NOTIFY_EX,   // data: const CtlListClick*
    CTL_LIST_NOTIFY_FREEING = FRAME_NOTIFY_EX + 1,    // param: a row with cells about to go
    CTL_LIST_NOTIFY_PRESS = FRAME_NOTIFY_EX + 2,      // data: const CtlListPress*
    CTL_LIST_NOTIFY_RENDER_CELL = FRAME_NOTIFY_EX + 3,   // owner draw; data: const CtlListRenderCell*
    CTL_LIST_NOTIFY_ACTIVATE = FRAME_NOTIFY_EX + 4,      // data: const CtlListActivate*
    CTL_LIST_NOTIFY_MEASURE_CELL = FRAME_NOTIFY_EX + 5,  // owner draw; data: const CtlListMeasureCell*
    CTL_LIST_NOTIFY_DRAG_END = FRAME_NOTIFY_EX + 6,      // data: const CtlListDrag* (all four)
    CTL_LIST_NOTIFY_DRAG_MOVE = FRAME_NOTIFY_EX + 7,
    CTL_LIST_NOTIFY_DROP = FRAME_NOTIFY_EX + 8,
    CTL_LIST_NOTIFY_DRAG_OVER = FRAME_NOTIFY_EX + 9,
    CTL_LIST_NOTIFY_ACTIVATE_THIRD = FRAME_NOTIFY_EX + 10,  // the third button; as CTL_LIST_NOTIFY_ACTIVATE
    CTL_LIST_NOTIFY_SELECTION = FRAME_NOTIFY_EX + 11,  // param: the selection, after a request that notifies
    CTL_LIST_NOTIFY_HOVER_ENTER = FRAME_NOTIFY_EX + 12,  // data: const CtlListHover*
    CTL_LIST_NOTIFY_HOVER_LEAVE = FRAME_NOTIFY_EX + 13,
};

// CTL_LIST_MSG_INVALIDATE: column -1 with two or more columns is the whole
// row (row -1 every cell); otherwise row -1 is that column in every row.
struct CtlListCellIndex {
    u32 row;
    u32 column;
};

struct CtlListHitTest {
    FramePoint point;
    u32 row;     // out; CTL_LIST_INDEX_NULL for none
    u32 column;  // out
};

struct CtlListMove {
    u32 srcIndex;
    u32 dstIndex;
};

// Points of the notifications are in the parent's coordinates.
struct CtlListActivate {
    u32 row;  // CTL_LIST_INDEX_NULL: the selection
    u32 reserved;
    FramePoint point;
};

struct CtlListClick {
    u32 row;
    u32 column;
    FramePoint point;
};

struct CtlListPress {
    u32 row;
    u32 column;
    u32 param;  // the cell's
    FramePoint point;
    FramePoint cellPoint;  // from the cell's origin
    float cellWidth;
    float cellHeight;
    u32 buttonState;  // of the mouse record
    u32 modifiers;
};

struct CtlListRenderCell {
    u32 row;
    u32 column;
    FrameRect rect;  // {0, 0, width, height}
    FramePoint cellPos;  // in the list; the list moves the models there
    TGrowArray<HHandle>* models;  // the cell's: add the models made
};

struct CtlListMeasureCell {
    u32 row;
    u32 column;
    float limitWidth;
    float limitHeight;
    FramePoint* size;  // zeroed; the size the cell needs
};

struct CtlListDrag {
    u32 row;    // under the point
    u32 param;  // of that row's first cell
    FramePoint point;
    FramePoint cellPoint;
    const FrameDragEvent* drag;
};

struct CtlListHover {
    u32 row;
    u32 column;
    u32 param;
    FramePoint point;
    FramePoint cellPoint;
};

int CtlListProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// ---------------------------------------------------------------------------
// CtlDropList: drop list
// ---------------------------------------------------------------------------
// A closed box showing the chosen entry of a list of localised texts; opened,
// it hangs a CtlList (child CTL_LIST) below itself, or above it where there
// is no room, from which the player picks with the pointer, the arrow keys or
// by typing the first letters. Create param: consecutive terminated coded
// strings ended by an empty one, or null; those entries' params are their
// indices.
constexpr u32 CTL_DROPLIST_INDEX_NULL = 0xFFFFFFFF;
constexpr u32 CTL_LIST = 0;  // child code of the open list
// Type-ahead keeps this many characters until a pause.
constexpr u32 CTL_DROPLIST_TYPEAHEAD_CHARS = 32;

enum : u32 {
    CTL_DROPLIST_STYLE_SINGLE_LINE = 0x2000,  // entries laid out on one line in the open list
};

// A entry belongs before B: nonzero. Texts are the decoded ones.
using CtlDropListSortFunc = int (*)(const wchar* textA, u32 paramA, const wchar* textB, u32 paramB);

struct CtlDropListItem {
    const wchar* text;  // coded
    u32 param;
};

struct CtlDropListText {
    u32 index;
    u32 capacity;  // characters, terminator included
    wchar* buffer;
};

struct CtlDropListParam {
    u32 index;  // CTL_DROPLIST_INDEX_NULL: the last entry, where a message allows it
    u32 param;
};

// What a skin answers to CTL_DROPLIST_MSG_GET_LOOK; all 0 when nobody answers.
struct CtlDropListLook {
    FrameProc listProc;  // the open list's procedure, built on CtlListProc; null: the default
    float listLeft;
    float listWidthExtra;
    float listBelowOffset;
    float listAboveOffset;
};

enum : u32 {
    CTL_DROPLIST_MSG_ADD = 85,           // const CtlDropListItem*: an enabled entry
    CTL_DROPLIST_MSG_ADD_DISABLED = 86,  // const CtlDropListItem*: shown disabled in the open list
    CTL_DROPLIST_MSG_CLEAR = 87,         // every entry (CtlSendMsg87)
    CTL_DROPLIST_MSG_CLOSE = 88,
    CTL_DROPLIST_MSG_GET_COUNT = 89,     // out u32
    CTL_DROPLIST_MSG_GET_LOOK = 90,      // out CtlDropListLook, zeroed; the drop list asks itself
    CTL_DROPLIST_MSG_GET_SELECTED = 91,  // out u32
    CTL_DROPLIST_MSG_GET_TEXT = 92,      // const CtlDropListText*: the decoded text, empty before
    CTL_DROPLIST_MSG_GET_PARAM = 93,     // out CtlDropListParam: index in, param out
    CTL_DROPLIST_MSG_OPEN = 94,          // with CTL_STYLE_TABSTOP the drop list takes the keys and the focus
    CTL_DROPLIST_MSG_SET_LIST_HEIGHT = 95,  // const float*: the open list's greatest height
    CTL_DROPLIST_MSG_SELECT = 96,        // value; CTL_DROPLIST_INDEX_NULL the last entry; no notification
    CTL_DROPLIST_MSG_SET_SORT = 97,      // CtlDropListSortFunc or null; a new function sorts at once
    CTL_DROPLIST_MSG_SET_PARAM = 98,     // const CtlDropListParam*
    CTL_DROPLIST_MSG_DRAW_TEXT = 99,     // FrameMsgText of the box's text
};

enum : u32 {
    CTL_DROPLIST_NOTIFY_CHANGED = FRAME_NOTIFY_EX,     // the player chose another entry; param: it
    CTL_DROPLIST_NOTIFY_CLOSED = FRAME_NOTIFY_EX + 1,
    CTL_DROPLIST_NOTIFY_OPENED = FRAME_NOTIFY_EX + 2,  // by the pointer or a key
};

int CtlDropListProc(const FrameMsgHdr* hdr, const void* msg, void* out);
void CtlDropListAddItem(FrameId frameId, const wchar* codedText, u32 param);
void CtlDropListAddDisabledItem(FrameId frameId, const wchar* codedText, u32 param);
u32 CtlDropListGetCount(FrameId frameId);
u32 CtlDropListGetSelected(FrameId frameId);
u32 CtlDropListGetItemParam(FrameId frameId, u32 index);
void CtlDropListOpen(FrameId frameId);
void CtlDropListSetListHeight(FrameId frameId, float height);
void CtlDropListSetItemParam(FrameId frameId, u32 index, u32 param);
bool CtlDropListIsOpen(FrameId frameId);
