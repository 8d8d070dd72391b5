// What the login screens share inside the module.
#pragma once

#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/FrameTree.h"
#include "Engine/Text/Text.h"
#include "Ov/Const/ConstTextId.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"

struct NetLoginEvent;

// Flag preferences the store names only by number.
enum : u32 {
    ACT_PREF_FLAG_AUTO_HIDE_UI = 20,
    ACT_PREF_FLAG_SAVE_PASSWORD = 95,
};

// What several login screens show and open.
constexpr TextId ACT_TEXT_PASSWORD = 172;
constexpr TextId ACT_TEXT_LOGIN = 173;
constexpr TextId ACT_TEXT_FORGOT = 177;
constexpr TextId ACT_TEXT_SUPPORT = 13;
constexpr u32 ACT_URL_FORGOT = 11;
constexpr u32 ACT_URL_SUPPORT = 13;
// The login's transaction, as a cancel names it.
constexpr u32 ACT_TRANSACTION_LOGIN = 1;
// A link's colour, and its colour under the mouse.
constexpr u32 ACT_LINK_COLOR = UI_TEXT_LIT_COLOR;
constexpr u32 ACT_LINK_HOVER_COLOR = 0xFFFFF5DF;

// A text shown as it stands, not from the text files.
inline CodedString ActLiteral(const wchar* text) {
    return TextFormat(CONST_TEXT_ID_LITERAL, TEXT_PARAM_STR1, text, TEXT_PARAM_END);
}

// Destroys the frame when there is one.
inline void ActDestroy(FrameId frame) {
    if (frame)
        FrameDestroy(frame);
}

// A net event too short for its record: dropped with a log line.
inline void ActLogRejected(const char* what, u32 bytes) {
    LogMsgA(LOG_ERROR, "Login screen: %s of %u bytes is too short and was dropped", what, bytes);
}

// The error record of a failed login, with code in place of its result.
UiErrorRecord ActLoginErrorRecord(const NetLoginEvent& login, u32 code);
// A login's result event ends its request: the wait box goes and the frame
// stops listening. False, with the error box errorChild, when the record is
// too short to be a login result.
bool ActLoginResultRead(FrameId frame, u32 waitChild, u32 errorChild, const FrameMsgNet& net, NetLoginEvent* out);
// Kind of the login's error texts.
constexpr u32 ACT_ERROR_KIND_LOGIN = 14;
