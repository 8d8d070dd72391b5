// The validation error dialog: the account's e-mail address was rejected or
// the validation mail came back. The player changes the address, has the
// mail sent again, goes on to the game, or leaves.
#include "Private/ActDlgLocal.h"
#include "Private/ActLocal.h"
#include "Engine/Controls/CtlInstance.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Ui/Account/UiAccount.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Engine/Controls/CtlText.h"

namespace {

constexpr TextId TEXT_NAME = 334;
constexpr TextId TEXT_CHANGE = 335;
constexpr TextId TEXT_RESEND = 336;
constexpr TextId TEXT_CONTINUE = 337;
constexpr TextId TEXT_LEAVE = 24;
// The choices are links inside their texts.
constexpr u32 CHOICE_LINK_STYLES = 0x300 | CTL_TEXTML_STYLE_LINK_BUTTONS;
constexpr u32 LEAVE_STYLES = 0x442300;
constexpr u32 COLOR_TEXT = UI_TEXT_COLOR;
constexpr u32 ERROR_KIND_RESEND = 17;
constexpr u32 TRANSACTION_RESEND = 3;

class ActDlgValidationError : public ActDialog {
public:
    void OnCreate(const FrameMsgCreate* create) {
        ASSERTMSG(create && create->createParam, "msg.createParam");
        const auto& login = *(const ActLoginDone*)create->createParam;
        ASSERTMSG(login.login, "login.login");
        ASSERTMSG(login.emailStatus == NET_MAIL_VALIDATION_REJECTED || login.emailStatus == NET_MAIL_VALIDATION_RETURNED,
                  "login.emailStatus == NET_MAIL_VALIDATION_REJECTED || login.emailStatus == "
                  "NET_MAIL_VALIDATION_RETURNED");
        wchar name[NET_LOGIN_NAME_CHARS + 1] = {};
        StrCopy(name, login.login->loginName, arrsize(name));
        ActText(frameId, ACT_NAME_STYLES, ACT_VALIDATION_CHILD_NAME,
                TextFormat(TEXT_NAME, TEXT_PARAM_STR1, ActShownAccountName(name), TEXT_PARAM_END), nullptr);
        const TextId choices[] = {TEXT_CHANGE, TEXT_RESEND, TEXT_CONTINUE};
        for (u32 i = 0; i < arrsize(choices); ++i) {
            const FrameId text = ActMarkup(frameId, CHOICE_LINK_STYLES, ACT_VALIDATION_CHILD_CHANGE + i,
                                           TextFromId(choices[i]), nullptr);
            CtlSendValue<CTL_TEXTML_MSG_SET_COLOR>(text, COLOR_TEXT);
            CtlSendValue<CTL_TEXTML_MSG_SET_LINK_COLOR>(text, ACT_LINK_COLOR);
            CtlSendValue<CTL_TEXTML_MSG_SET_HOVER_COLOR>(text, ACT_LINK_HOVER_COLOR);
        }
        ActButton(frameId, LEAVE_STYLES, ACT_VALIDATION_CHILD_LEAVE, TextFromId(TEXT_LEAVE), nullptr);
    }

    void BuildLayout(Ui::CLayout& layout) override {
        using L = Ui::CLayout;
        layout.BeginColumn(L::PLACE_FILL, L::PLACE_FILL, 1)->SetDims({ACT_DIALOG_WIDTH, 0}, L::SizeNode::DIMS_TYPE_MIN);
        for (u32 child = ACT_VALIDATION_CHILD_NAME; child <= ACT_VALIDATION_CHILD_CONTINUE; ++child) {
            layout.AddFrame(child, L::PLACE_FILL, L::PLACE_NEAR, 1);
            layout.AddSpace(ACT_ROW_SPACING, L::PLACE_NEAR, L::PLACE_NEAR);
        }
        layout.AddFrame(ACT_VALIDATION_CHILD_LEAVE, L::PLACE_CENTER, L::PLACE_FAR, 1)
            ->SetDims({ACT_BUTTON_WIDTH, ACT_BUTTON_HEIGHT}, L::SizeNode::DIMS_TYPE_FIXED);
        layout.End();
    }

private:
    // The choices answer a click on their link. (The first text's
    // notification 7 is its list of links after decoding, which is no
    // choice of the player's.)
    void OnChildNotify(const FrameMsgNotify& notify) override {
        const bool link = notify.code == CTL_TEXTML_NOTIFY_LINK_CLICK;
        switch (notify.controlId) {
            case ACT_VALIDATION_CHILD_CHANGE:
                if (link)
                    FrameNotifyParent(frameId, ACT_VALIDATION_NOTIFY_CHANGE, 0, nullptr);
                break;
            case ACT_VALIDATION_CHILD_RESEND:
                if (link)
                    Resend();
                break;
            case ACT_VALIDATION_CHILD_CONTINUE:
                if (link)
                    FrameNotifyParent(frameId, ACT_VALIDATION_NOTIFY_CONTINUE, 0, nullptr);
                break;
            case ACT_VALIDATION_CHILD_LEAVE:
                if (notify.code == CTL_BTN_NOTIFY_ACTIVATED)
                    FrameNotifyParent(frameId, ACT_VALIDATION_NOTIFY_LEAVE, 0, nullptr);
                break;
            case ACT_VALIDATION_CHILD_ERROR:
                if (notify.code == UI_ERROR_NOTIFY_YES)
                    Resend();
                else if (notify.code == UI_ERROR_NOTIFY_CLOSED)
                    FrameEnable(frameId, true);
                break;
            case ACT_VALIDATION_CHILD_WAIT:
                if (notify.code == UI_NET_WAIT_NOTIFY_CANCEL) {
                    FrameEnable(notify.frameId, false);
                    NetGameClientCancel(TRANSACTION_RESEND);
                }
                break;
            default:
                break;
        }
    }

    void Resend() {
        if (FrameGetChild(frameId, ACT_VALIDATION_CHILD_WAIT))
            return;  // one resend at a time
        ActRequestBegin(frameId, ACT_VALIDATION_CHILD_WAIT);
        NetGameClientAccountResendEmail();
    }

    void OnNet(const FrameMsgNet& net) override {
        u32 result = 0;
        if (!ActNetResult(net, NET_EVENT_ACCOUNT_RESEND_EMAIL, &result))
            return;
        ActRequestEnd(frameId, ACT_VALIDATION_CHILD_WAIT);
        if (result == NET_SUCCESS)
            FrameNotifyParent(frameId, ACT_VALIDATION_NOTIFY_SENT, 0, nullptr);
        else if (result == NET_ERR_USER_CANCELED)
            FrameEnable(frameId, true);
        else
            ActShowError(frameId, ACT_VALIDATION_CHILD_ERROR, ERROR_KIND_RESEND, result);
    }
};

}  // namespace

int ActDlgValidationErrorProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return CtlInstanceProc<ActDlgValidationError>(hdr, msg, out);
}
