// The re-authentication dialog: the player types the password again for the
// account and character already in play; the account field cannot change.
#include <cstring>

#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Controls/CtlText.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Account/UiAccount.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Private/ActDlgLocal.h"
#include "Private/ActLocal.h"

namespace {

constexpr u32 DIALOG_STYLES = 0x30;
constexpr u32 AUTH_LOGIN_STYLES = 0x444002;
constexpr u32 CONTROL_STYLES_CHARACTER = 0x7000;
constexpr u32 CONTROL_STYLES = 0x5000;
constexpr u32 AUTH_TITLE_TEXT_STYLE = 1;
constexpr TextId TEXT_AUTH_TITLE = 343;
constexpr TextId TEXT_AUTH_LOGIN = 344;
constexpr TextId TEXT_AUTH_CANCEL = 345;
constexpr u32 RESULT_RELOGIN = 8;
constexpr u32 RESULT_OTP = 11;

struct DlgAuth {
    wchar account[ACT_LOGIN_ACCOUNT_CHARS] = {};
    wchar characterName[NET_CHARACTER_NAME_CHARS + 1] = {};
};

void OnCreate(FrameId frame, DlgAuth* dlg) {
    NetGameClientGetLoginName(dlg->account, arrsize(dlg->account));
    // The character in play: the account's current one, else the name kept.
    CharacterInfo character{};
    NetGameClientGetCharacterInfo(nullptr, &character);
    StrCopy(dlg->characterName, character.characterName,
            std::min<u32>(arrsize(dlg->characterName), NET_CHARACTER_NAME_CHARS + 1));
    const bool fromClient = dlg->characterName[0] != 0;
    if (!fromClient)
        StrCopy(dlg->characterName, PrefGetString(PREF_STRING_SECURITY_CHARACTER_NAME), arrsize(dlg->characterName));
    const ActLoginInit init{dlg->account, dlg->characterName};
    const FrameId title = FrameCreate(frame, 0, ACT_DLG_AUTH_CHILD_TITLE, UiCtlTextProc, nullptr, u"TxtTitle");
    CtlTextSetCoded(title, TextFromId(TEXT_AUTH_TITLE));
    FrameSetTextStyle(title, AUTH_TITLE_TEXT_STYLE);
    FrameCreate(frame, fromClient ? CONTROL_STYLES_CHARACTER : CONTROL_STYLES, ACT_DLG_AUTH_CHILD_CONTROL,
                ActCtlLoginContainerProc, const_cast<ActLoginInit*>(&init), u"CtlLogin");
    const FrameId login =
        FrameCreate(frame, AUTH_LOGIN_STYLES, ACT_DLG_AUTH_CHILD_LOGIN, UiCtlBtnProc, nullptr, u"BtnLogin");
    FrameSendMessage(login, CTL_BTN_MSG_SET_TEXT, TextFromId(TEXT_AUTH_LOGIN), nullptr);
    const FrameId cancel =
        FrameCreate(frame, ACT_CANCEL_STYLES, ACT_DLG_AUTH_CHILD_CANCEL, UiCtlBtnProc, nullptr, u"BtnCancel");
    FrameSendMessage(cancel, CTL_BTN_MSG_SET_TEXT, TextFromId(TEXT_AUTH_CANCEL), nullptr);
    FrameApplyForm(frame, u"ActDlgAuth");
}

void Request(FrameId frame) {
    ActLoginCredentials credentials;
    FrameSendMessage(FrameGetChild(frame, ACT_DLG_AUTH_CHILD_CONTROL), ACT_LOGIN_MSG_GET_CREDENTIALS, nullptr,
                     &credentials);
    FrameCreate(frame, 0, ACT_DLG_AUTH_CHILD_WAIT, DlgNetCancelProc, nullptr, nullptr);
    FrameRegisterMessage(frame, FRAME_MSG_NET);
    FrameEnable(frame, false);
    NetGameClientPortalLogin(credentials.account, credentials.password, nullptr);
    OsSecureZeroMemory(&credentials, sizeof(credentials));
}

void OnLoginResult(FrameId frame, const FrameMsgNet& net) {
    NetLoginEvent result;
    if (!ActLoginResultRead(frame, ACT_DLG_AUTH_CHILD_WAIT, ACT_DLG_AUTH_CHILD_ERROR, net, &result))
        return;
    switch (result.result) {
        case NET_SUCCESS:
            MissionCliResetChapterMasks();
            FrameNotifyParent(frame, ACT_DLG_NOTIFY_OK, 0, nullptr);
            return;
        case NET_ERR_USER_CANCELED:
            FrameEnable(frame, true);
            return;
        case RESULT_OTP:
            UiErrorCreateFrame(frame, ACT_DLG_AUTH_CHILD_ERROR_OTP, ACT_ERROR_KIND_LOGIN,
                               ActLoginErrorRecord(result, result.result));
            return;
        case ACT_LOGIN_RESULT_SHOWN_AS_247:
            UiErrorCreateFrame(frame, ACT_DLG_AUTH_CHILD_ERROR_CODE, ACT_ERROR_KIND_LOGIN,
                               ActLoginErrorRecord(result, 247));
            FrameEnable(frame, true);
            return;
        case RESULT_RELOGIN:
            NetGameClientLogout();
            break;
        default:
            break;
    }
    UiErrorCreateFrame(frame, ACT_DLG_AUTH_CHILD_ERROR, ACT_ERROR_KIND_LOGIN,
                       ActLoginErrorRecord(result, result.result));
}

void OnAuthChildNotify(FrameId frame, const FrameMsgNotify& notify) {
    switch (notify.controlId) {
        case ACT_DLG_AUTH_CHILD_CONTROL:
            if (notify.code == ACT_LOGIN_NOTIFY_COMPLETE)
                FrameEnable(FrameGetChild(frame, ACT_DLG_AUTH_CHILD_LOGIN), notify.notifyParam == 1);
            break;
        case ACT_DLG_AUTH_CHILD_LOGIN:
            if (notify.code == CTL_BTN_NOTIFY_ACTIVATED)
                Request(frame);
            break;
        case ACT_DLG_AUTH_CHILD_CANCEL:
            if (notify.code == CTL_BTN_NOTIFY_ACTIVATED)
                FrameNotifyParent(frame, ACT_DLG_NOTIFY_CANCEL, 0, nullptr);
            break;
        case ACT_DLG_AUTH_CHILD_WAIT:
            if (notify.code == UI_NET_WAIT_NOTIFY_CANCEL) {
                NetGameClientCancel(ACT_TRANSACTION_LOGIN);
                FrameEnable(notify.frameId, false);
            }
            break;
        case ACT_DLG_AUTH_CHILD_ERROR_OTP:
        case ACT_DLG_AUTH_CHILD_ERROR:
            if (notify.code == UI_ERROR_NOTIFY_CLOSED) {
                FrameDestroy(notify.frameId);
                FrameEnable(frame, true);
                FrameSendMessage(FrameGetChild(frame, ACT_DLG_AUTH_CHILD_CONTROL),
                                 notify.controlId == ACT_DLG_AUTH_CHILD_ERROR_OTP ? ACT_LOGIN_MSG_FOCUS
                                                                                 : ACT_LOGIN_MSG_FOCUS_ACCOUNT,
                                 nullptr, nullptr);
            }
            break;
        default:
            break;
    }
}

}  // namespace

// The error boxes' re-authentication box hears this dialog's answers.
static_assert(u32{ACT_DLG_NOTIFY_OK} == u32{UI_AUTH_NOTIFY_OK} &&
              u32{ACT_DLG_NOTIFY_CANCEL} == u32{UI_AUTH_NOTIFY_CANCEL});

int ActDlgAuthProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    auto* dlg = hdr->param ? (DlgAuth*)*hdr->param : nullptr;
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE: {
            const auto& create = *(const FrameMsgClassCreate*)msg;
            *create.styles |= DIALOG_STYLES;
            *create.baseProc = &CtlDefDlgProc;
            return 1;
        }
        case FRAME_MSG_CREATE:
            dlg = new DlgAuth;
            *hdr->param = dlg;
            OnCreate(hdr->frameId, dlg);
            break;
        case FRAME_MSG_DESTROY: {
            const int result = FrameDefProc(hdr, msg, out);
            delete dlg;
            *hdr->param = nullptr;
            return result;
        }
        case FRAME_MSG_NET:
            if (((const FrameMsgNet*)msg)->type == NET_EVENT_LOGIN)
                OnLoginResult(hdr->frameId, *(const FrameMsgNet*)msg);
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            OnAuthChildNotify(hdr->frameId, *(const FrameMsgNotify*)msg);
            return 1;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}
