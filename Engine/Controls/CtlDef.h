// What every control shares: the style bits and content layers controls read
// the same way, the notification codes, the default procedures, and the
// generic senders the controls' public calls are made of.
#pragma once

#include "Engine/Frame/FrameMsg.h"

// ---------------------------------------------------------------------------
// Control frame: shared styles, default procedures, generic senders
// ---------------------------------------------------------------------------
// Style bits of the frame style word that every control reads the same way;
// each control numbers its own from 0x2000 upward.
enum : u32 {
    // Enabling or disabling the enclosing dialog leaves this control and its
    // subtree as they are. Not 0x20, which the frame system reads as a popup.
    CTL_STYLE_KEEP_ENABLED = 0x800,
    // Takes the key focus on a left click and when Tab or Shift+Tab reaches it.
    CTL_STYLE_TABSTOP = 0x1000,
};

// Content layers the controls draw into, and their FrameInvalidateLayers bits.
enum : u32 {
    CTL_LAYER_BUTTON = 4,  // button images and check boxes
    CTL_LAYER_IMAGE = 5,   // the picture of image controls
    CTL_LAYER_TEXT = 6,
    CTL_LAYER_MASK_BUTTON = 1u << CTL_LAYER_BUTTON,
    CTL_LAYER_MASK_IMAGE = 1u << CTL_LAYER_IMAGE,
    CTL_LAYER_MASK_TEXT = 1u << CTL_LAYER_TEXT,
};

// Notification codes to the parent (FrameNotifyParent), numbered per control.
enum : u32 {
    CTL_BTN_NOTIFY_ACTIVATED = FRAME_NOTIFY_EX,  // clicked, pressed, or its key
    CTL_BTN_NOTIFY_CHECKED = FRAME_NOTIFY_EX + 1,
    CTL_BTN_NOTIFY_UNCHECKED = FRAME_NOTIFY_EX + 2,
    CTL_TEXT_NOTIFY_DECODED = FRAME_NOTIFY_EX,  // param: the decode param
    CTL_IMG_NOTIFY_HOVER = FRAME_NOTIFY_EX,     // param: 1 entered, 0 left
    CTL_IMG_NOTIFY_PRESSED = FRAME_NOTIFY_EX + 1,   // param: the mouse message
    CTL_IMG_NOTIFY_DRAG_END = FRAME_NOTIFY_EX + 2,  // param: the drag message
    CTL_EDIT_NOTIFY_CHANGED = FRAME_NOTIFY_EX,
    CTL_EDIT_NOTIFY_FOCUS_GAINED = FRAME_NOTIFY_EX + 1,
    CTL_EDIT_NOTIFY_FOCUS_LOST = FRAME_NOTIFY_EX + 2,
    CTL_EDIT_NOTIFY_ENTER = FRAME_NOTIFY_EX + 3,
    CTL_EDIT_NOTIFY_ESCAPE = FRAME_NOTIFY_EX + 4,
    CTL_EDIT_NOTIFY_TAB = FRAME_NOTIFY_EX + 5,
    CTL_FRAMELIST_NOTIFY_ITEM = FRAME_NOTIFY_EX,            // data: the item and its notification
    CTL_FRAMELIST_NOTIFY_DESELECTED = FRAME_NOTIFY_EX + 1,  // param: the item's code
    CTL_FRAMELIST_NOTIFY_SELECTED = FRAME_NOTIFY_EX + 2,
};

// Modifier bits of a key action: a plain key is 0, Shift alone 4.
enum : u32 {
    CTL_KEY_MOD_ALT = 1,
    CTL_KEY_MOD_CTRL = 2,
    CTL_KEY_MOD_SHIFT = 4,
};

// The base of every keyboard-aware control: click focus for tab stops and
// Tab / Shift+Tab focus movement inside the nearest dialog.
int CtlDefProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The base of dialog frames: passes the focus on to the first tab stop and
// enables or disables the dialog's controls with it.
int CtlDefDlgProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// The 32-bit value that a value message carries in place of its pointer.
inline u32 CtlMsgValue(const void* msg) {
    return (u32)(unsigned_ptr)msg;
}

// Generic senders: a control's public calls that share a message id and a
// form are one function.
template <u32 N>
int CtlSendMsg(FrameId frameId) {
    static_assert(N >= FRAME_MSG_EX);
    ASSERTMSG(frameId, "frameId");
    return FrameSendMessage(frameId, N, nullptr, nullptr);
}
template <u32 N>
int CtlSendValue(FrameId frameId, u32 value) {
    static_assert(N >= FRAME_MSG_EX);
    ASSERTMSG(frameId, "frameId");
    return FrameSendMessage(frameId, N, (const void*)(unsigned_ptr)value, nullptr);
}
template <u32 N>
int CtlSendData(FrameId frameId, const void* data) {
    static_assert(N >= FRAME_MSG_EX);
    ASSERTMSG(frameId, "frameId");
    return FrameSendMessage(frameId, N, data, nullptr);
}
template <u32 N>
u32 CtlQueryMsg(FrameId frameId) {
    static_assert(N >= FRAME_MSG_EX);
    ASSERTMSG(frameId, "frameId");
    u32 word = 0;
    FrameSendMessage(frameId, N, nullptr, &word);
    return word;
}
template <u32 N>
void* CtlQueryData(FrameId frameId, void* out) {
    static_assert(N >= FRAME_MSG_EX);
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(out, "out");
    FrameSendMessage(frameId, N, nullptr, out);
    return out;
}

// The generic senders that controls answer (each control lists its meaning).
inline constexpr auto CtlSendMsg85 = &CtlSendMsg<85>;
inline constexpr auto CtlSendValue86 = &CtlSendValue<86>;
inline constexpr auto CtlQueryMsg86 = &CtlQueryMsg<86>;
inline constexpr auto CtlSendMsg87 = &CtlSendMsg<87>;
inline constexpr auto CtlSendValue87 = &CtlSendValue<87>;
inline constexpr auto CtlQueryMsg87 = &CtlQueryMsg<87>;
inline constexpr auto CtlQueryMsg88 = &CtlQueryMsg<88>;
inline constexpr auto CtlEditSetMaxLength = &CtlSendValue<89>;  // every one-value message 89
inline constexpr auto CtlQueryData89 = &CtlQueryData<89>;
inline constexpr auto CtlSendValue90 = &CtlSendValue<90>;
inline constexpr auto CtlSendData91 = &CtlSendData<91>;
inline constexpr auto CtlSendValue92 = &CtlSendValue<92>;
inline constexpr auto CtlSendValue93 = &CtlSendValue<93>;
inline constexpr auto CtlSendData94 = &CtlSendData<94>;
inline constexpr auto CtlSendValue95 = &CtlSendValue<95>;
