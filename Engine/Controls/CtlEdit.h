// Text entry: the edit (CtlEdit), the input method's candidate and reading
// windows (CtlIme), and the edit that completes from candidates
// (CtlEditAutoComplete).
#pragma once

#include "Engine/Controls/CtlDef.h"

// ---------------------------------------------------------------------------
// CtlEdit: text entry
// ---------------------------------------------------------------------------
// One line that scrolls sideways, or many lines that wrap with a scroll bar
// of their own (CTL_EDIT_STYLE_MULTILINE). Typed, pasted and composed text
// passes a character filter chosen by the style bits and is cut to the
// maximum count. The create param is ignored; the edit adds CTL_STYLE_TABSTOP
// to its style. Notifications: CTL_EDIT_NOTIFY_*.
enum : u32 {
    CTL_EDIT_STYLE_ALPHA = 0x2000,         // letters are accepted
    CTL_EDIT_STYLE_LOWERCASE = 0x4000,     // typed A to Z become lower case
    CTL_EDIT_STYLE_UPPERCASE = 0x8000,     // typed a to z become upper case; with LOWERCASE: capitalised words
    CTL_EDIT_STYLE_NO_PASTE = 0x10000,
    CTL_EDIT_STYLE_ENABLE_IME = 0x20000,   // takes input-method composition, drives the on-screen keyboard
    CTL_EDIT_STYLE_NO_SCROLLBAR = 0x40000,  // a multi-line edit hides its bar
    CTL_EDIT_STYLE_MULTILINE = 0x80000,    // line breaks are characters
    CTL_EDIT_STYLE_MULTIWORD = 0x100000,   // single spaces between words only
    CTL_EDIT_STYLE_NO_NEWLINE = 0x200000,
    CTL_EDIT_STYLE_NO_WHITESPACE = 0x400000,
    CTL_EDIT_STYLE_NUMERIC = 0x800000,     // the digits are accepted
    CTL_EDIT_STYLE_PASSWORD = 0x1000000,   // shown as "*"; never copied, cut or given to the input method
    CTL_EDIT_STYLE_KEEP_SELECTION = 0x2000000,  // focus changes leave the selection alone
};

enum : u32 {
    CTL_EDIT_MSG_GET_READ_ONLY = 85,     // out u32
    CTL_EDIT_MSG_GET_TEXT = 86,          // u32 max characters (terminator included), out wchar buffer
    CTL_EDIT_MSG_GET_TEXT_LENGTH = 87,   // out u32
    CTL_EDIT_MSG_SET_CHAR_MARKS = 88,    // const CtlEditCharMarks*
    CTL_EDIT_MSG_SET_MAX_LENGTH = 89,    // u32 characters, terminator included (CtlEditSetMaxLength)
    CTL_EDIT_MSG_SET_READ_ONLY = 90,     // u32
    CTL_EDIT_MSG_SET_HINT = 91,          // coded text shown while the edit is empty, or null
    CTL_EDIT_MSG_SET_SELECTION = 92,     // const CtlEditSelection*
    CTL_EDIT_MSG_SET_TEXT = 93,          // const wchar*
    CTL_EDIT_MSG_DRAW_TEXT = 94,         // FrameMsgText; a skin may draw it first
    CTL_EDIT_MSG_GET_CAPS_WARNING = 95,  // out CtlEditCapsWarning, zeroed; a skin answers
    CTL_EDIT_MSG_GET_CHILD_PROCS = 96,   // out CtlEditChildProcs, pre-filled; a skin may replace them
};

// The edit's children, by child code.
enum : u32 {
    CTL_EDIT_CHILD_SCROLL = 0,        // the multi-line edit's bar
    CTL_EDIT_CHILD_CANDIDATES = 1,    // the input method's candidate window
    CTL_EDIT_CHILD_READING = 2,       // its reading window
    CTL_EDIT_CHILD_CAPS_WARNING = 3,  // a password edit's Caps Lock warning
};

// The elements the edit asks its class chain for: mark m is element m + 2,
// composition clause type t element t + 5.
enum : u32 {
    CTL_EDIT_ELEMENT_BACKGROUND = 0,
    CTL_EDIT_ELEMENT_CARET = 1,
    CTL_EDIT_ELEMENT_MARK_FIRST = 3,
    CTL_EDIT_ELEMENT_CLAUSE_FIRST = 5,
    CTL_EDIT_ELEMENT_IME_INDICATOR = 12,
    CTL_EDIT_ELEMENT_SELECTION = 13,
    CTL_EDIT_LAYER_MARKS = 4,
    CTL_EDIT_LAYER_BLINKING = 7,  // the caret, and a composition's selection
    CTL_EDIT_LAYER_SELECTION = 8,
    CTL_EDIT_LAYER_IME_INDICATOR = 9,
};

struct CtlEditCharMarks {
    u32 count;
    const u32* marks;  // one a character; 0 is none
};

struct CtlEditSelection {
    u32 cursor;
    u32 selection;  // the other end; equal to cursor: none
};

struct CtlEditCapsWarning {
    const wchar* codedText;  // null: no warning
    FrameProc proc;          // subclassed onto the warning, or null
};

struct CtlEditChildProcs {
    FrameProc candidate;
    FrameProc reading;
    FrameProc scroll;
};

int CtlEditProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// At most maxChars - 1 characters and a terminator.
void CtlEditGetText(FrameId frameId, u32 maxChars, wchar* buffer);
u32 CtlEditGetTextLength(FrameId frameId);
void CtlEditSetCharMarks(FrameId frameId, u32 count, const u32* marks);
void CtlEditSetSelection(FrameId frameId, u32 cursor, u32 selection);
void CtlEditSetText(FrameId frameId, const wchar* text);
// Whether edits may show the system's on-screen keyboard (off until set).
void CtlEditSetOskEnabled(bool enabled);

// ---------------------------------------------------------------------------
// CtlIme: the input method's candidate and reading windows
// ---------------------------------------------------------------------------
// A focused CTL_EDIT_STYLE_ENABLE_IME edit makes them as its children 1 and
// 2 when the input method reports candidates and reading strings, and fills
// them with their message 85. Choosing and paging go back to the input
// method through the render window's commands and the page keys.
constexpr u32 CTL_IME_NONE = 0xFFFFFFFF;  // no selection, no highlight

// The candidate window: one page of numbered candidates, with page buttons
// in a row or a scroll bar beside a column, and the page number in a row.
enum : u32 {
    CTL_IMECAND_MSG_SET = 85,       // const CtlImeCandList*
    CTL_IMECAND_MSG_GET_LOOK = 86,  // out CtlImeCandLook, pre-filled; a skin may change it
    CTL_IMECAND_CHILD_NEXT = 0,     // the ">" button
    CTL_IMECAND_CHILD_PREV = 1,     // the "<" button
    CTL_IMECAND_CHILD_ROW_FIRST = 2,  // the rows, CtlTextSelectable, up to ten
    CTL_IMECAND_CHILD_ROW_TERM = 12,
    CTL_IMECAND_CHILD_SCROLL = 13,
    CTL_IMECAND_CHILD_PAGE_TEXT = 14,  // "selection/count", or "page/pages" without a selection
};

// One page of candidates.
struct CtlImeCandList {
    u32 vertical;     // in a column, else in a row
    u32 count;        // candidates in all
    u32 firstLabel;   // the first row's number; 10 shows as 0
    u32 selection;    // or CTL_IME_NONE
    u32 pageStart;
    u32 pageSize;     // rows a page, at most 10
    u32 curPageSize;  // candidates on this page, at most 10
    u32 reserved;
    const wchar* strings;  // curPageSize zero-terminated strings back to back
};

struct CtlImeCandLook {
    FrameProc nextProc;       // a CtlBtn with ">"
    FrameProc prevProc;       // a CtlBtn with "<"
    FrameProc candidateProc;  // a CtlTextSelectable with its number centred
    FrameProc scrollProc;     // CtlScrollProc
    FrameProc pageTextProc;   // CtlTextProc
    float prevSpacing;        // 2
    float scrollSpacing;      // 0
    float pageTextSpacing;    // 6
    float numberWidthRow;     // 16
    float minWidthColumn;     // 60
    float numberWidthColumn;  // 24
};

// The reading window: the reading strings in a row or a column, one of them
// highlighted in a column.
enum : u32 {
    CTL_IMEREADING_MSG_SET = 85,        // const CtlImeReadingList*
    CTL_IMEREADING_MSG_DRAW_TEXT = 86,  // FrameMsgText; a skin may draw it first
    CTL_IMEREADING_ELEMENT_BACKGROUND = 0,
    CTL_IMEREADING_ELEMENT_HIGHLIGHT = 1,
};

struct CtlImeReadingList {
    u32 horizontal;
    u32 count;      // strings; the window keeps the first 20
    u32 highlight;  // or CTL_IME_NONE
    u32 reserved;
    const wchar* strings;  // zero-terminated strings back to back
};

int CtlImeCandProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int CtlImeReadingProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// ---------------------------------------------------------------------------
// CtlEditAutoComplete: an edit that completes
// ---------------------------------------------------------------------------
// CtlEditAutoComplete: an edit (CtlEditProc is its base) that keeps a set of
// candidate coded texts, lists below itself the candidates that start with
// what the player types, completes the text with the first of them (the
// completed part selected), and steps through them with Up and Down.
enum : u32 {
    // The list opens with the focus and stays open for an empty text.
    CTL_EDITAUTO_STYLE_LIST_ON_FOCUS = 0x4000000,
};

enum : u32 {
    CTL_EDITAUTO_MSG_SET_CANDIDATES = 97,  // const CtlEditAutoCompleteCandidates*
    CTL_EDITAUTO_MSG_GET_LOOK = 98,        // out CtlEditAutoCompleteLook, pre-filled; a skin may change it
    CTL_EDITAUTO_CHILD_LIST = 0,           // a scroll view over a selectable frame list of CtlTextSelectable
};

struct CtlEditAutoCompleteCandidates {
    const wchar* strings;  // zero-terminated coded texts back to back
    u32 reserved;
    u32 count;  // characters of them all
};

struct CtlEditAutoCompleteLook {
    FrameProc itemProc;  // CtlTextSelectableProc
    FrameProc listProc;  // CtlViewProc
    float listLeft;
    float listWidthExtra;
    float listAboveOffset;
    float listBelowOffset;
    float listMaxHeight;  // 100
};

int CtlEditAutoCompleteProc(const FrameMsgHdr* hdr, const void* msg, void* out);
void CtlEditAutoCompleteSetCandidates(FrameId frameId, const wchar* strings, u32 count);
