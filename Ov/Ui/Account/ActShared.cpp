// The account dialogs' shared pieces.
#include "Private/ActDlgLocal.h"

#include "Base/Rtl/RtlLog.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlText.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"

// Opens a network wait that ActRequestEnd must close with the same waitChild. The frame stays
// disabled meanwhile, so a second request can't be started from its controls.
void ActRequestBegin(FrameId frame, u32 waitChild) {
    FrameEnable(frame, false);
    FrameCreate(frame, 0, waitChild, DlgNetCancelProc, nullptr, nullptr);
    FrameRegisterMessage(frame, FRAME_MSG_NET);
}

void ActRequestEnd(FrameId frame, u32 waitChild) {
    // The wait child may already be gone, so its absence is no error. The frame is not enabled
    // again here; that is left to the caller.
    if (const FrameId wait = FrameGetChild(frame, waitChild))
        FrameDestroy(wait);
    FrameUnregisterMessage(frame, FRAME_MSG_NET);
}

// Takes the leading u32 of the event's data as the result. *result is written only when true is
// returned, so callers must not read it after false.
bool ActNetResult(const FrameMsgNet& net, u32 type, u32* result) {
    if (net.type != type)
        return false;
    // Under 4 bytes there is no whole u32 to read.
    if (net.bytes < sizeof(u32) || !net.data) {
        LogMsgA(LOG_ERROR, "Net event %u of %u bytes has no result; dropped", net.type, net.bytes);
        return false;
    }
    *result = *(const u32*)net.data;
    return true;
}

FrameId ActShowError(FrameId frame, u32 childCode, u32 kind, u32 result) {
    UiErrorRecord record;
    record.code = result;
    return UiErrorCreateFrame(frame, childCode, kind, record);
}

FrameId ActButton(FrameId parent, u32 styles, u32 childCode, CodedString caption, const wchar* name) {
    const FrameId button = FrameCreate(parent, styles, childCode, UiCtlBtnProc, nullptr, name);
    CtlBtnSetText(button, caption);
    return button;
}

FrameId ActText(FrameId parent, u32 styles, u32 childCode, CodedString text, const wchar* name) {
    const FrameId control = FrameCreate(parent, styles, childCode, UiCtlTextProc, nullptr, name);
    CtlTextSetCoded(control, text);
    return control;
}

FrameId ActMarkup(FrameId parent, u32 styles, u32 childCode, CodedString text, const wchar* name) {
    // This control gets its text as the creation parameter, which is a non-const pointer, hence
    // the cast.
    return FrameCreate(parent, styles, childCode, CtlTextMlProc, const_cast<wchar*>(text), name);
}

FrameId ActEdit(FrameId parent, u32 styles, u32 childCode, u32 maxChars, const wchar* name) {
    const FrameId edit = FrameCreate(parent, styles, childCode, UiCtlEditProc, nullptr, name);
    // One is added here, so callers pass the plain character count: 6 sets a limit of 7.
    CtlEditSetMaxLength(edit, maxChars + 1);
    return edit;
}

bool ActEditHasText(FrameId parent, u32 childCode) {
    const FrameId edit = FrameGetChild(parent, childCode);
    return edit && CtlEditGetTextLength(edit) != 0;
}

// The mask is always eight characters, so it doesn't give away the name's length. Otherwise the
// caller's own pointer comes back, not a copy.
const wchar* ActShownAccountName(const wchar* name) {
    return PrefGetFlag(PREF_FLAG_HIDE_ACCOUNT_NAME) ? u"********" : name;
}

void ActLayoutButtons(Ui::CLayout& layout, u32 first, u32 second, float width) {
    using L = Ui::CLayout;
    layout.BeginRow(L::PLACE_CENTER, L::PLACE_FAR, 1);
    layout.AddFrame(first, L::PLACE_NEAR, L::PLACE_CENTER, 1)
        ->SetDims({width, ACT_BUTTON_HEIGHT}, L::SizeNode::DIMS_TYPE_FIXED);
    layout.AddSpace(ACT_BUTTON_SPACING, L::PLACE_NEAR, L::PLACE_NEAR);
    layout.AddFrame(second, L::PLACE_NEAR, L::PLACE_CENTER, 1)
        ->SetDims({width, ACT_BUTTON_HEIGHT}, L::SizeNode::DIMS_TYPE_FIXED);
    layout.End();
}
