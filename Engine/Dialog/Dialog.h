// The engine's dialogs. The message dialog: an optional icon, a scrolling
// mark-up text, one of a few fixed sets of up to three buttons and an
// optional check box; it tells its parent which button was pressed, what
// became of the check box and which link was clicked, and closes itself after
// a button or a link unless asked to stay. The game builds its own message
// box on it by placing a class above DlgMsgProc, which may skin the buttons
// and the text (DLG_MSG_MSG_GET_LOOK).
#pragma once

#include "Engine/Controls/Controls.h"

// Styles. The button sets: accept and cancel (buttons 5 and 2); else options
// A and B (6 and 4, with cancel 6, 4 and 2); else one button, 5 with accept
// and 2 without, that answers both Enter and Escape.
enum : u32 {
    DLG_MSG_STYLE_BTN_CANCEL = 0x1000,
    DLG_MSG_STYLE_BTN_CHECK = 0x2000,     // the check box
    DLG_MSG_STYLE_BTN_OPTION_B = 0x4000,
    DLG_MSG_STYLE_BTN_ACCEPT = 0x8000,
    DLG_MSG_STYLE_BTN_OPTION_A = 0x10000,
    DLG_MSG_STYLE_ICON_IMAGE2 = 0x20000,  // icons: images of the dialog image list
    DLG_MSG_STYLE_ICON_IMAGE1 = 0x40000,
    DLG_MSG_STYLE_ICON_IMAGE0 = 0x80000,
    DLG_MSG_STYLE_KEEP_OPEN = 0x100000,   // stays after a button or a link
    DLG_MSG_STYLE_WIDE = 0x400000,        // 560 units wide rather than 360
};

// Children, by child code.
enum : u32 {
    DLG_MSG_CHILD_ICON = 0,        // CtlImgProc
    DLG_MSG_CHILD_TEXT = 1,        // CtlViewProc over CtlTextMlProc
    DLG_MSG_CHILD_BTN_CANCEL = 2,  // the buttons: CtlBtnProc
    DLG_MSG_CHILD_CHECK = 3,
    DLG_MSG_CHILD_BTN_OPTION_B = 4,
    DLG_MSG_CHILD_BTN_ACCEPT = 5,
    DLG_MSG_CHILD_BTN_OPTION_A = 6,
};

enum : u32 {
    DLG_MSG_MSG_GET_LOOK = 85,     // out DlgMsgLook, zeroed; the dialog asks itself once it is created
    DLG_MSG_MSG_GET_CHECKED = 86,  // out u32; DLG_MSG_STYLE_BTN_CHECK only
    DLG_MSG_MSG_SET_TEXT = 87,     // coded text
    DLG_MSG_MSG_SET_CANCEL_TEXT = 88,  // coded texts of the buttons and the check box
    DLG_MSG_MSG_SET_CHECKED = 89,  // value, no notification; DLG_MSG_STYLE_BTN_CHECK only
    DLG_MSG_MSG_SET_CHECK_TEXT = 90,
    DLG_MSG_MSG_SET_OPTION_B_TEXT = 91,
    DLG_MSG_MSG_SET_ACCEPT_TEXT = 92,
    DLG_MSG_MSG_SET_OPTION_A_TEXT = 93,
    DLG_MSG_MSG_SET_ICON = 94,     // const CtlImgImage*: the icon's picture
};

// Notifications to the parent.
enum : u32 {
    DLG_MSG_NOTIFY_LINK = FRAME_NOTIFY_EX,        // param: the link's code
    DLG_MSG_NOTIFY_CANCEL = FRAME_NOTIFY_EX + 1,
    DLG_MSG_NOTIFY_CHECK = FRAME_NOTIFY_EX + 2,   // param: 1 ticked, 0 cleared
    DLG_MSG_NOTIFY_OPTION_B = FRAME_NOTIFY_EX + 3,
    DLG_MSG_NOTIFY_ACCEPT = FRAME_NOTIFY_EX + 4,
    DLG_MSG_NOTIFY_OPTION_A = FRAME_NOTIFY_EX + 5,
};

// Procedures a skin answers to DLG_MSG_MSG_GET_LOOK with; those given are
// subclassed onto every button and check box, and onto the text.
struct DlgMsgLook {
    FrameProc buttonProc;
    FrameProc textProc;
};

// Create param: const DlgMsgCreate* or null.
struct DlgMsgCreate {
    const wchar* text;  // coded, or null
};

int DlgMsgProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The icons of every message dialog; kept as a duplicate until the game shuts down.
void DlgMsgSetImageList(HFrameImageList imageList);
