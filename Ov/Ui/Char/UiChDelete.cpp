// The delete dialog: Delete becomes usable only once the player has typed
// the character's name, and the confirmed name goes back to the screen,
// which sends the request.
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Controls/CtlText.h"
#include "Ov/Ui/Char/UiChar.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/Controls/GmInteract.h"
#include "Private/UiChDlgLocal.h"

namespace {

// Builds and runs a dialog whose frame user data holds its own copy of the character's name.
// Creation stores the copy first and then adds the prompt, the edit box, a disabled Delete button
// and Cancel. Every child notification is handed to GmConfirmNameChildNotify together with that
// copy, and destruction frees it. Placing goes through UiChDlgStack, while measuring is left to
// GmConfirmNameMeasure.
constexpr u32 PROMPT_STYLES = 0x300;
constexpr u32 DELETE_STYLES = 0x44300;
constexpr u32 CANCEL_STYLES = 0x42300;
constexpr u32 DIALOG_TEXT_STYLE = 8;
constexpr TextId TEXT_DELETE_PROMPT = 469;
constexpr TextId TEXT_CANCEL = 24;
constexpr float BUTTON_MIN_WIDTH = 120;

const wchar* Name(FrameId dialog) {
    return (const wchar*)FrameGetUserData(dialog);
}

FrameId AddButton(FrameId dialog, u32 styles, u32 code, TextId text) {
    const FrameId button = FrameCreate(dialog, styles, code, UiCtlBtnProc, nullptr, nullptr);
    CtlBtnSetText(button, TextFromId(text));
    return button;
}

void Create(FrameId dialog, const FrameMsgCreate* create) {
    ASSERTMSG(create && create->createParam, "msg.createParam");
    // The caller's string is not kept: the dialog owns this duplicate until FRAME_MSG_DESTROY
    // frees it. It is stored before any child exists, so a notification raised by a child finds
    // the name.
    const wchar* name = StrDup((const wchar*)create->createParam);
    FrameSetUserData(dialog, (unsigned_ptr)name);
    FrameSetTextStyle(dialog, DIALOG_TEXT_STYLE);
    const FrameId text = FrameCreate(dialog, PROMPT_STYLES, UI_CH_DELETE_CHILD_TEXT, UiCtlTextProc, nullptr, nullptr);
    CtlTextSetCoded(text, TextFormat(TEXT_DELETE_PROMPT, TEXT_PARAM_STR1, name, TEXT_PARAM_END));
    const FrameId edit =
        FrameCreate(dialog, UI_CH_NAME_EDIT_STYLES, UI_CH_DELETE_CHILD_EDIT, UiCtlEditProc, nullptr, nullptr);
    // Delete starts disabled because nothing has been typed yet.
    FrameEnable(AddButton(dialog, DELETE_STYLES, UI_CH_DELETE_CHILD_DELETE, UI_CH_TEXT_DELETE), false);
    AddButton(dialog, CANCEL_STYLES, UI_CH_DELETE_CHILD_CANCEL, TEXT_CANCEL);
    FrameSetFocus(edit);
}

void PlaceChildren(FrameId dialog, const FrameMsgPlace& place) {
    // Without a client area there is nothing to divide, so the children stay where they are.
    if (!place.clientWidth || !place.clientHeight)
        return;
    UiChDlgStack stack(dialog, false, place.clientWidth, place.clientHeight);
    stack.Add(UI_CH_DELETE_CHILD_TEXT);
    stack.Gap(stack.FontHeight());
    stack.AddFill(UI_CH_DELETE_CHILD_EDIT);
    stack.Gap(stack.FontHeight());
    // Cancel is passed first and so takes the right corner, with Delete to its left.
    stack.Buttons(UI_CH_DELETE_CHILD_CANCEL, UI_CH_DELETE_CHILD_DELETE, BUTTON_MIN_WIDTH);
}

}  // namespace

int UiChDeleteProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            *((const FrameMsgClassCreate*)msg)->baseProc = CtlDefDlgProc;
            return 1;
        case FRAME_MSG_CREATE:
            Create(hdr->frameId, (const FrameMsgCreate*)msg);
            break;
        case FRAME_MSG_DESTROY:
            // Name() only casts the user data, so the field is cleared after the free to leave
            // null there, not a dangling pointer. The message then still goes on to FrameDefProc.
            MemFree((void*)Name(hdr->frameId));
            FrameSetUserData(hdr->frameId, 0);
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            // The notification may end the dialog: nothing after it.
            GmConfirmNameChildNotify(hdr->frameId, Name(hdr->frameId), *(const FrameMsgNotify*)msg);
            return 1;
        case FRAME_MSG_PLACE:
            PlaceChildren(hdr->frameId, *(const FrameMsgPlace*)msg);
            return 1;
        case FRAME_MSG_MEASURE:
            GmConfirmNameMeasure(hdr->frameId, *(const FrameMsgMeasure*)msg);
            return 1;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}
