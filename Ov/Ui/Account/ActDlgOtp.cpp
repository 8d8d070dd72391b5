// The one-time password dialog: the account portal holds the login until the
// player types the code it sent (or a code generator shows). The code goes
// to the portal inside an XML body, so only letters and digits leave here.
#include <cstring>

#include "Private/ActDlgLocal.h"
#include "Private/ActLocal.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Services/SvcUrl.h"
#include "Engine/Controls/CtlInstance.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Ui/Account/UiAccount.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/UiServices.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlText.h"

namespace {

constexpr TextId TEXT_PROMPT = 88922;
constexpr TextId TEXT_PROMPT_EMAIL = 99707;
constexpr TextId TEXT_HELP = 100278;
constexpr TextId TEXT_CODE = 100276;
constexpr TextId TEXT_ALLOW = 100277;
constexpr u32 URL_BYTES = 256;
constexpr u32 MARKUP_STYLES = 0x100;
constexpr u32 LINK_STYLES = MARKUP_STYLES | CTL_TEXTML_STYLE_LINK_BUTTONS;
constexpr u32 CODE_LABEL_STYLES = 0;
// Digits and letters (a generator's code may hold either), no spaces.
constexpr u32 EDIT_STYLES = 0xC00100 | CTL_EDIT_STYLE_ALPHA;
constexpr u32 EDIT_CHARS = 8;
constexpr u32 ALLOW_STYLES = CTL_BTN_STYLE_CHECKBOX;
constexpr u32 LOGIN_STYLES = 0x44100;
constexpr u32 CANCEL_STYLES = 0x42100;
constexpr float WIDTH = 400, HEIGHT = 200;
constexpr float SPACING = 6, EDIT_WIDTH = 160;

// Results of a login that the portal may still take another code after;
// the dialog keeps its cancel button for them.
bool MayRetry(u32 result) {
    return result == 42 || result == 49 || result == 241 || result == 244;
}

class ActDlgOtp : public ActDialog {
public:
    void OnCreate(const FrameMsgCreate* create) {
        const u32 kind = (u32)(unsigned_ptr)create->createParam;
        char url[URL_BYTES + 1] = {};
        UrlGet(ACT_URL_HELP, URL_BYTES, url);
        wchar address[URL_BYTES + 1];
        StrFromUtf8(address, url, arrsize(address));
        ActMarkup(frameId, MARKUP_STYLES, ACT_OTP_CHILD_PROMPT,
                  TextFromId(kind == NET_PORTAL_AUTH_EMAIL ? TEXT_PROMPT_EMAIL : TEXT_PROMPT), nullptr);
        ActMarkup(frameId, LINK_STYLES, ACT_OTP_CHILD_LINK,
                  TextFormat(TEXT_HELP, TEXT_PARAM_STR1, address, TEXT_PARAM_END), nullptr);
        ActText(frameId, CODE_LABEL_STYLES, ACT_OTP_CHILD_LABEL, TextFromId(TEXT_CODE), nullptr);
        ActEdit(frameId, EDIT_STYLES, ACT_OTP_CHILD_EDIT, EDIT_CHARS, nullptr);
        const FrameId allow = ActButton(frameId, ALLOW_STYLES, ACT_OTP_CHILD_ALLOW, TextFromId(TEXT_ALLOW), nullptr);
        CtlSendValue<CTL_BTN_MSG_SET_CHECKED>(allow, 1);
        ActButton(frameId, LOGIN_STYLES, ACT_OTP_CHILD_LOGIN, TextFromId(ACT_TEXT_LOGIN), nullptr);
        ActButton(frameId, CANCEL_STYLES, ACT_OTP_CHILD_CANCEL, TextFromId(ACT_TEXT_CANCEL), nullptr);
        FrameRegisterMessage(frameId, FRAME_MSG_NET);
        FrameSetFocus(FrameGetChild(frameId, ACT_OTP_CHILD_EDIT));
    }

    void BuildLayout(Ui::CLayout& layout) override {
        using L = Ui::CLayout;
        layout.BeginColumn(L::PLACE_FILL, L::PLACE_FILL, 1)->SetDims({WIDTH, HEIGHT}, L::SizeNode::DIMS_TYPE_MIN);
        layout.AddFrame(ACT_OTP_CHILD_PROMPT, L::PLACE_FILL, L::PLACE_NEAR, 1);
        layout.AddSpace(SPACING, L::PLACE_NEAR, L::PLACE_NEAR);
        layout.AddFrame(ACT_OTP_CHILD_LINK, L::PLACE_FILL, L::PLACE_NEAR, 1);
        layout.AddSpace(SPACING, L::PLACE_NEAR, L::PLACE_NEAR);
        layout.BeginRow(L::PLACE_FILL, L::PLACE_NEAR, 1);
        layout.AddFrame(ACT_OTP_CHILD_LABEL, L::PLACE_NEAR, L::PLACE_CENTER, 1);
        layout.AddSpace(SPACING, L::PLACE_NEAR, L::PLACE_NEAR);
        layout.AddFrame(ACT_OTP_CHILD_EDIT, L::PLACE_NEAR, L::PLACE_CENTER, 1)
            ->SetDims({EDIT_WIDTH, ACT_ROW_HEIGHT}, L::SizeNode::DIMS_TYPE_FIXED);
        layout.End();
        layout.AddSpace(SPACING, L::PLACE_NEAR, L::PLACE_NEAR);
        layout.AddFrame(ACT_OTP_CHILD_ALLOW, L::PLACE_NEAR, L::PLACE_NEAR, 1)
            ->SetDims({0, ACT_ROW_HEIGHT}, L::SizeNode::DIMS_TYPE_MIN);
        ActLayoutButtons(layout, ACT_OTP_CHILD_LOGIN, ACT_OTP_CHILD_CANCEL);
        layout.End();
    }

private:
    void OnChildNotify(const FrameMsgNotify& notify) override {
        switch (notify.controlId) {
            case ACT_OTP_CHILD_LOGIN:
                if (notify.code == CTL_BTN_NOTIFY_ACTIVATED)
                    Submit();
                break;
            case ACT_OTP_CHILD_CANCEL:
                if (notify.code == CTL_BTN_NOTIFY_ACTIVATED) {
                    FrameEnable(notify.frameId, false);
                    FrameNotifyParent(frameId, ACT_OTP_NOTIFY_DONE, 0, nullptr);
                }
                break;
            case ACT_OTP_CHILD_LINK:
                if (notify.code == CTL_TEXTML_NOTIFY_LINK_CLICK && notify.notifyParam == ACT_LINK_HELP)
                    UiOpenUrl(ACT_URL_HELP);
                break;
            default:
                break;
        }
    }

    // An empty code (nothing but marks typed) is no answer: the portal is
    // not asked, and the player may type again.
    void Submit() {
        wchar typed[ACT_OTP_CODE_CHARS + 1];
        CtlEditGetText(FrameGetChild(frameId, ACT_OTP_CHILD_EDIT), arrsize(typed), typed);
        wchar code[ACT_OTP_CODE_CHARS + 1];
        const u32 chars = ActOtpFilter(typed, code, arrsize(code));
        OsSecureZeroMemory(typed, sizeof(typed));
        if (!chars)
            return;
        FrameEnable(FrameGetChild(frameId, ACT_OTP_CHILD_LOGIN), false);
        u32 allow = 0;
        FrameSendMessage(FrameGetChild(frameId, ACT_OTP_CHILD_ALLOW), CTL_BTN_MSG_GET_CHECKED, nullptr, &allow);
        NetGameClientPortalSubmitOtp(code, allow != 0);
        OsSecureZeroMemory(code, sizeof(code));
    }

    void OnNet(const FrameMsgNet& net) override {
        u32 result = 0;
        if (!ActNetResult(net, NET_EVENT_LOGIN, &result))
            return;
        if (!MayRetry(result))
            FrameEnable(FrameGetChild(frameId, ACT_OTP_CHILD_CANCEL), false);
        FrameNotifyParent(frameId, ACT_OTP_NOTIFY_DONE, result, nullptr);
    }
};

}  // namespace

int ActDlgOtpProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return CtlInstanceProc<ActDlgOtp>(hdr, msg, out);
}
