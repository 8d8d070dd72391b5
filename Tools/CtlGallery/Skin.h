// The skin: one look for the generic controls, drawn from shapes in code.
// Dark panels in a lighter frame, raised buttons, sunken wells and tracks,
// and one warm accent for what is chosen, held or moved (checks, selections,
// thumbs, bars). A control takes it by SkinApply right after it is created;
// the skin is a frame procedure subclassed on top of the control that
// answers the control's look messages and draws its themed elements.
//
// Everything runs on the game context's thread, with the graphics device
// made. The skin's pictures are made on first use and kept until
// SkinShutdown.
#pragma once

#include "Engine/Frame/FrameDraw.h"

// The palette (ARGB), for frames of the caller's that draw in the same look.
enum : u32 {
    SKIN_COLOR_SCREEN = 0xFF0F1218,       // behind everything
    SKIN_COLOR_PANEL = 0xFF1E232D,        // a panel's body
    SKIN_COLOR_PANEL_EDGE = 0xFF4D576B,   // the lighter frame of a panel
    SKIN_COLOR_OUTLINE = 0xFF07080B,      // the dark line around raised things
    SKIN_COLOR_WELL = 0xFF11141A,         // sunken areas: tracks, lists, views
    SKIN_COLOR_WELL_EDGE = 0xFF363E4E,
    SKIN_COLOR_ROW = 0xFF181C24,          // every other row of a list
    SKIN_COLOR_HOVER = 0xFF2A3140,        // a row under the pointer
    SKIN_COLOR_ACCENT = 0xFFE39A3B,       // warm amber: selection, checks, thumbs, fills
    SKIN_COLOR_ACCENT_LIGHT = 0xFFF6C477,
    SKIN_COLOR_ACCENT_DARK = 0xFF8A5518,
    SKIN_COLOR_SELECTION = 0xFF5A3D1C,    // a selected row, the accent darkened
    SKIN_COLOR_TEXT = 0xFFE6E0D4,         // body text, warm white
    SKIN_COLOR_TEXT_BRIGHT = 0xFFFFFFFF,  // text under the pointer
    SKIN_COLOR_TEXT_DIM = 0xFF8A92A2,     // notes, disabled text
    SKIN_COLOR_TITLE = 0xFFF3D7A0,        // panel titles
};

// Text styles the skin defines (FrameSetTextStyle, mark-up "<font=$Title>").
enum : u32 {
    SKIN_TEXT_STYLE_BODY = 0,
    SKIN_TEXT_STYLE_TITLE = 1,  // the title font
    SKIN_TEXT_STYLE_DIM = 2,
    SKIN_TEXT_STYLE_ACCENT = 3,
};

// Font variants the skin's text styles use.
enum : u32 {
    SKIN_FONT_BODY = 0,
    SKIN_FONT_TITLE = 1,
};

// Sizes in UI units.
constexpr float SKIN_TITLE_HEIGHT = 28;  // a panel's title bar
constexpr float SKIN_TAB_HEIGHT = 26;
constexpr float SKIN_BOX_SIZE = 16;      // check boxes and radio buttons
constexpr float SKIN_BAR_THICKNESS = 14; // scroll bars across
constexpr float SKIN_PADDING = 10;       // inside panels
constexpr u32 SKIN_DIALOG_ICON = 56;     // a message dialog's icon, its side in pixels

// The text styles above on the defined font variants (FrameDefineFont).
void SkinDefineTextStyles();

// Subclasses the skin onto a control of the generic set (button, check box,
// radio button, slider, progress bar, scroll bar, scroll view, page control,
// list, drop list, edit); other frames are left as they are. Call it before
// the control gets content that asks for its look: a page control before its
// first page.
void SkinApply(FrameId frameId);

// The input method's candidate and reading windows in the skin's look:
// classes over CtlImeCandProc and CtlImeReadingProc, for the windows a
// skinned edit makes and for windows of the caller's. The candidate window
// asks for its look as it is created, so the skin cannot come later.
int SkinImeCandProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int SkinImeReadingProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// The message dialog (DlgMsgProc) asks for the look of its buttons, check
// box and text once it is created, which SkinApply would miss: the class
// over it subclasses this from its own FRAME_MSG_CREATE. It draws the dialog
// as a raised window and keeps its children off the edges.
int SkinDlgMsgProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// The pictures of the message dialog's icon styles, for DlgMsgSetImageList;
// the caller closes the list.
enum : u32 {
    SKIN_DIALOG_ICON_INFORMATION = 0,  // DLG_MSG_STYLE_ICON_IMAGE0
    SKIN_DIALOG_ICON_QUESTION = 1,     // DLG_MSG_STYLE_ICON_IMAGE1
    SKIN_DIALOG_ICON_WARNING = 2,      // DLG_MSG_STYLE_ICON_IMAGE2
    SKIN_DIALOG_ICON_COUNT = 3,
};
HFrameImageList SkinMakeDialogIcons();

// Drawing for frames of the caller's, in FRAME_MSG_DRAW (rects in the
// frame's client units).
// A panel: the lighter frame, the body and, when titleHeight > 0, a title
// bar of that height with the accent line under it.
void SkinDrawPanel(FrameId frameId, const FrameRect& rect, float titleHeight, u32 layer);
// A sunken well: lists, views, model views.
void SkinDrawWell(FrameId frameId, const FrameRect& rect, u32 layer);
// A row of a list: plain, alternate, under the pointer or selected.
enum : u32 { SKIN_ROW_PLAIN = 0, SKIN_ROW_ALTERNATE = 1, SKIN_ROW_HOVER = 2, SKIN_ROW_SELECTED = 3 };
void SkinDrawRow(FrameId frameId, const FrameRect& rect, u32 rowState, u32 layer);
// A rect of one colour.
void SkinDrawFlat(FrameId frameId, const FrameRect& rect, u32 argb, u32 layer);
// The screen behind the panels, darker toward the bottom, with a band of
// bandHeight at the top for a heading.
void SkinDrawScreen(FrameId frameId, const FrameRect& rect, float bandHeight, u32 layer);

// Frees the pictures. The frames drawn with them keep their own references.
void SkinShutdown();
