// The timeout box: a message box that counts down and answers for the player
// when the time is up, so that a display mode nobody can see goes back by
// itself.
#include <algorithm>
#include <cmath>

#include "Base/Rtl/RtlStr.h"
#include "Engine/Dialog/Dialog.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "DlgLocal.h"

// Runs a message box against a clock and gives the revert answer itself when the time runs out.
// The first timer shows the full count, and each later one subtracts the seconds gone, rewrites
// the text and sets the next. The seconds left travel in the timer's code, so the only state kept
// is a copy of the caller's text, held from creation to destruction.
static_assert((u32)DLG_TIMEOUT_NOTIFY_REVERT == (u32)DLG_MSG_NOTIFY_OPTION_B);
// The buttons report with the message box's own option codes, so the parent sees one revert code,
// 10, whether the player pressed the button or the time ran out.
static_assert((u32)DLG_TIMEOUT_NOTIFY_KEEP == (u32)DLG_MSG_NOTIFY_OPTION_A);

namespace {

constexpr u32 TIMEOUT_STYLES = DLG_MSG_STYLE_BTN_OPTION_B | DLG_MSG_STYLE_BTN_OPTION_A;
constexpr TextId TEXT_COUNTDOWN = 1416;

// The kept text lives in the class's instance word.
wchar* KeptText(const FrameMsgHdr* hdr) {
    return hdr->param ? (wchar*)*hdr->param : nullptr;
}

void OnTimer(const FrameMsgHdr* hdr, const FrameMsgTimer& timer) {
    const FrameId frameId = hdr->frameId;
    // The code is the count when this timer was set. With 10 left and 3.4 seconds elapsed, 3 are
    // gone and 7 are shown; with 2 left and 5 elapsed, the clamp stops at 0.
    const i32 left = std::max(timer.code, 0);
    // A late frame may have slept through several seconds.
    const i32 gone = std::clamp((i32)std::lround(timer.elapsed), 0, left);
    const wchar* text = KeptText(hdr);
    const CodedString body = TextFormat(TEXT_COUNTDOWN, TEXT_PARAM_CODED1, text ? text : DlgLiteral(u""),
                                        TEXT_PARAM_NUM1, (u32)(left - gone), TEXT_PARAM_END);
    FrameSendMessage(frameId, DLG_MSG_MSG_SET_TEXT, body, nullptr);
    if (gone < left) {
        FrameSetTimer(frameId, left - gone, 1.0f);
        return;
    }
    // The parent may destroy the box while handling this, so the frame is checked before it is
    // destroyed here.
    FrameNotifyParent(frameId, DLG_TIMEOUT_NOTIFY_REVERT, 0, nullptr);
    if (FrameIsValid(frameId))
        FrameDestroy(frameId);
}

}  // namespace

void DlgTimeoutStart(FrameId frameId, u32 seconds) {
    // No delay, so the full count appears at once; a count of 0 reverts on that first timer.
    FrameSetTimer(frameId, (i32)seconds, 0);
}

int DlgTimeoutProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE: {
            const auto& create = *(const FrameMsgClassCreate*)msg;
            *create.styles |= TIMEOUT_STYLES;
            *create.baseProc = &UiCtlMsgBoxProc;
            return 1;
        }
        case FRAME_MSG_CREATE: {
            const auto* create = (const FrameMsgCreate*)msg;
            const auto* param = create ? (const DlgMsgCreate*)create->createParam : nullptr;
            // Copied because every tick formats the text again, long after the create parameter
            // may be gone.
            if (hdr->param && param && param->text)
                *hdr->param = StrDup(param->text);
            break;
        }
        case FRAME_MSG_DESTROY: {
            // The base goes first, so the kept text is still there during its teardown.
            const int result = FrameDefProc(hdr, msg, out);
            if (hdr->param) {
                MemFree(*hdr->param);
                *hdr->param = nullptr;
            }
            return result;
        }
        case FRAME_MSG_TIMER:
            OnTimer(hdr, *(const FrameMsgTimer*)msg);
            // The box may be destroyed by now, so the message goes no further.
            return 1;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}
