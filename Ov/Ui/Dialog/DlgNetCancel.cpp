// The net-wait box: a request that answers quickly never shows it; after a
// few seconds it offers the player a way out.
#include "Engine/Dialog/Dialog.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "DlgLocal.h"

namespace {

// A dialog frame procedure layered over the message box control: the class message gives it that
// control's procedure and styles, creation sets its texts and starts a timer, and the timer
// message shows the box and gives it focus. UiNetWaitOnNotify is the owner's side and turns the
// box's cancel notification into a cancelled transaction and a destroyed frame.
constexpr u32 WAIT_STYLES = 0x101001;
constexpr TextId TEXT_WAITING = 342;
constexpr i32 TIMER_SHOW = 0;

}  // namespace

int DlgNetCancelProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE: {
            const auto& create = *(const FrameMsgClassCreate*)msg;
            *create.styles |= WAIT_STYLES;
            *create.baseProc = &UiCtlMsgBoxProc;
            return 1;
        }
        case FRAME_MSG_CREATE:
            FrameSendMessage(hdr->frameId, DLG_MSG_MSG_SET_CANCEL_TEXT, TextFromId(DLG_TEXT_CANCEL), nullptr);
            FrameSendMessage(hdr->frameId, DLG_MSG_MSG_SET_TEXT, TextFromId(TEXT_WAITING), nullptr);
            FrameSetTimer(hdr->frameId, TIMER_SHOW, UI_NET_WAIT_DELAY_SECONDS);
            FrameSubclass(hdr->frameId, UiCtlDlgProc, 0);
            break;
        case FRAME_MSG_TIMER:
            ASSERTMSG(((const FrameMsgTimer*)msg)->code == TIMER_SHOW, "((FrameMsgTimer const *)msg)->code == 0");
            FrameShow(hdr->frameId, true);
            FrameSetFocus(hdr->frameId);
            return 1;
        default:
            break;
    }
    // Creation breaks out of the switch to reach this call, while the class and timer messages are
    // answered with 1 and stop above.
    return FrameDefProc(hdr, msg, out);
}

bool UiNetWaitOnNotify(const FrameMsgNotify& notify, u32 waitChildCode, u32 transactionType) {
    if (notify.controlId != waitChildCode || notify.code != UI_NET_WAIT_NOTIFY_CANCEL)
        return false;
    NetGameClientCancel(transactionType);
    // Tested after the cancel, so a box that went away during that call is not destroyed again.
    if (FrameIsValid(notify.frameId))
        FrameDestroy(notify.frameId);
    return true;
}
