// The login dialog: the login control, the regional operator's choice, and
// the login through the account portal. Failures are shown here; a success
// goes to the front frame, which decides what follows.
#include <cstring>

#include "Base/Os/OsInstall.h"
#include "Base/Os/OsPath.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Controls/Controls.h"
#include "Engine/Sound/Sound.h"
#include "Net/DiagLib/NetDiag.h"
#include "Net/GameLib/GmRules.h"
#include "Ov/Friend/Friend.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Param/Param.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Account/UiAccount.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/UiServices.h"
#include "Private/ActLocal.h"

namespace {

// Runs the login dialog from typed credentials to a finished login. A request disables the dialog,
// puts up a wait frame and listens for network messages; the login result takes the wait frame
// down and stops the listening. A success is passed to the parent, while a failure opens an error
// box or returns the dialog to use at once. The wait frame doubles as the mark that a login is
// running, and the small per-dialog record keeps what the network events deliver. ActDlgLoginProc
// routes the messages, and the two free functions for reading results and filling error records
// have external linkage.
constexpr u32 LOGIN_BUTTON_STYLES = 0x444002;
constexpr u32 LOGIN_BUTTON_TEXT_STYLE = 1;
constexpr float TERRITORY_LIST_HEIGHT = 100;
constexpr float BAD_NAME_BOX_SIZE = 500;
constexpr TextId TEXT_CREATE_ACCOUNT = 174;
constexpr TextId TEXT_TERRITORY = 47364;
constexpr TextId TEXT_NET_DIAG = 82770;
constexpr TextId TEXT_BAD_NAME = 1276;
// The looser address check: no dot needed after the at sign, a backslash
// taken in its place (a domain login).
constexpr unsigned NAME_CHECK_FLAGS = 6;
constexpr u32 TERRITORY_NONE = 7;
// Runs parallel to TERRITORY_TEXTS, and the position in both is what the drop list and the login
// control exchange. Territory code 6, for instance, is choice 2. Keep the two arrays in the same
// order.
constexpr u32 TERRITORY_CODES[ACT_LOGIN_TERRITORIES] = {TERRITORY_NONE, 5, 6};
constexpr TextId TERRITORY_TEXTS[ACT_LOGIN_TERRITORIES] = {47369, 47368, 47759};
constexpr const wchar* NET_DIAG_LOG = u"NetworkDiag.log";

// Allocated on FRAME_MSG_CREATE, kept in the frame's parameter slot and deleted on
// FRAME_MSG_DESTROY.
struct DlgLogin {
    u32 emailStatus = 0;
    // Kept here and not on the stack because the success notification hands out a pointer to it.
    NetLoginEvent result{};
};

// Most of the dialog works through this child, so the helper asserts that it exists. It can be
// used once OnCreate has made the login container.
FrameId Control(FrameId frame) {
    const FrameId control = FrameGetChild(frame, ACT_DLG_LOGIN_CHILD_CONTROL);
    ASSERTMSG(control, "loginId");
    return control;
}

bool ControlComplete(FrameId frame) {
    u32 complete = 0;
    FrameSendMessage(Control(frame), ACT_LOGIN_MSG_GET_COMPLETE, nullptr, &complete);
    return complete != 0;
}

// Makes a text button in the link colors. A text id of 0 leaves the caption unset.
FrameId CreateLink(FrameId frame, u32 code, FrameProc proc, void* param, TextId text, const wchar* name) {
    const FrameId link = FrameCreate(frame, CTL_STYLE_TABSTOP, code, proc, param, name);
    if (text)
        CtlTextBtnSetCoded(link, TextFromId(text));
    CtlSendValue<CTL_TEXTBTN_MSG_SET_NORMAL_COLOR>(link, ACT_LINK_COLOR);
    CtlSendValue<CTL_TEXTBTN_MSG_SET_HIGHLIGHT_COLOR>(link, ACT_LINK_HOVER_COLOR);
    return link;
}

// The operator's choice: forced under Chinese simplified, else the auth
// client's territory when it has an operator.
void ChooseTerritory(FrameId frame, u32 language) {
    u32 code = 5;
    if (language != OS_LANGUAGE_CHINESE_SIMPLIFIED) {
        const i32 territory = NetGameClientGetServerTerritory();
        // Territories other than 5 and 6 have no operator to choose, so they fall to
        // TERRITORY_NONE: 6 selects index 2, while 3 ends at index 0.
        code = territory == 5 || territory == 6 ? (u32)territory : TERRITORY_NONE;
    }
    u32 index = 0;
    for (u32 i = 0; i < ACT_LOGIN_TERRITORIES; ++i)
        if (TERRITORY_CODES[i] == code)
            index = i;
    // The control and the drop list are both set to the index, not to the territory code, so that
    // they show the same choice.
    FrameSendMessage(Control(frame), ACT_LOGIN_MSG_SET_TERRITORY, (const void*)(unsigned_ptr)index, nullptr);
    const FrameId list = FrameGetChild(frame, ACT_DLG_LOGIN_CHILD_TERRITORY);
    CtlSendValue<CTL_DROPLIST_MSG_SELECT>(list, index);
    const u32 installed = InstallGetTerritory();
    // The choice is offered when the installation belongs to one of the two operator territories
    // or the language forces it. The selection above is made even while the list stays hidden.
    const bool shown = installed == 5 || installed == 6 || language == OS_LANGUAGE_CHINESE_SIMPLIFIED;
    FrameShow(list, shown);
    FrameShow(FrameGetChild(frame, ACT_DLG_LOGIN_CHILD_TERRITORY_TEXT), shown);
}

void OnCreate(FrameId frame) {
    ActLoginInit init;
    ActLoginInitFromPrefs(&init);
    // The container's styles are the control's: none here, so the account
    // can be typed and both remember boxes show.
    FrameCreate(frame, 0, ACT_DLG_LOGIN_CHILD_CONTROL, ActCtlLoginContainerProc, &init, u"Login");
    const FrameId login =
        FrameCreate(frame, LOGIN_BUTTON_STYLES, ACT_DLG_LOGIN_CHILD_LOGIN, UiCtlBtnProc, nullptr, u"BtnLogin");
    FrameSendMessage(login, CTL_BTN_MSG_SET_TEXT, TextFromId(ACT_TEXT_LOGIN), nullptr);
    FrameSetTextStyle(login, LOGIN_BUTTON_TEXT_STYLE);
    const FrameId text = FrameCreate(frame, 0, ACT_DLG_LOGIN_CHILD_TERRITORY_TEXT, UiCtlTextProc, nullptr,
                                     u"TxtTerritory");
    CtlTextSetCoded(text, TextFromId(TEXT_TERRITORY));
    const FrameId list = FrameCreate(frame, CTL_STYLE_TABSTOP, ACT_DLG_LOGIN_CHILD_TERRITORY, UiCtlDropListProc,
                                     nullptr, u"DrpTerritory");
    for (u32 i = 0; i < ACT_LOGIN_TERRITORIES; ++i) {
        // The item's value is its index, which comes back as notifyParam when the player picks it.
        const CtlDropListItem item{TextFromId(TERRITORY_TEXTS[i]), i};
        FrameSendMessage(list, CTL_DROPLIST_MSG_ADD, &item, nullptr);
    }
    const float height = TERRITORY_LIST_HEIGHT;
    FrameSendMessage(list, CTL_DROPLIST_MSG_SET_LIST_HEIGHT, &height, nullptr);
    // Needs the login control, the label and the filled drop list, so it runs after they are
    // created.
    ChooseTerritory(frame, TextGetLanguage());
    CreateLink(frame, ACT_DLG_LOGIN_CHILD_CREATE, CtlTextBtnProc, nullptr, TEXT_CREATE_ACCOUNT, u"BtnCreate");
    CreateLink(frame, ACT_DLG_LOGIN_CHILD_FORGOT, CtlTextBtnProc, nullptr, ACT_TEXT_FORGOT, u"BtnForgot");
    CreateLink(frame, ACT_DLG_LOGIN_CHILD_NET_DIAG, CtlTextBtnProc, nullptr, TEXT_NET_DIAG, u"BtnNetDiag");
    CreateLink(frame, ACT_DLG_LOGIN_CHILD_SUPPORT, CtlTextBtnProc, nullptr, ACT_TEXT_SUPPORT, u"UrlSupport");
    FrameApplyForm(frame, u"ActDlgLogin");
    FrameRegisterMessage(frame, FRAME_MSG_LANGUAGE);
}

// Undoes the disabling done by Request after a cancel or a failure. The password is cleared and
// the focus put back, so the player has to enter it again before another try.
void ReEnable(FrameId frame) {
    const FrameId control = Control(frame);
    FrameEnable(frame, true);
    FrameEnable(control, true);
    FrameEnable(FrameGetChild(frame, ACT_DLG_LOGIN_CHILD_LOGIN), ControlComplete(frame));
    FrameSendMessage(control, ACT_LOGIN_MSG_CLEAR_PASSWORD, nullptr, nullptr);
    FrameSendMessage(control, ACT_LOGIN_MSG_FOCUS, nullptr, nullptr);
}

// A malformed name never reaches the network: the box shows it cleaned.
void Request(FrameId frame, const wchar* account, const wchar* password) {
    FrameEnable(frame, false);
    FrameEnable(Control(frame), false);
    wchar cleaned[ACT_LOGIN_ACCOUNT_CHARS];
    // A nonzero result means the name was refused. The dialog then stays disabled until the error
    // box closes, when OnChildNotify destroys the box and calls ReEnable.
    if (GmNameValidateEmail(cleaned, account, arrsize(cleaned), NAME_CHECK_FLAGS)) {
        const FrameId box =
            UiErrorCreateTextFrame(frame, ACT_DLG_LOGIN_CHILD_ERROR,
                                   TextFormat(TEXT_BAD_NAME, TEXT_PARAM_STR1, cleaned, TEXT_PARAM_END), false, true);
        FrameSetSize(box, {BAD_NAME_BOX_SIZE, BAD_NAME_BOX_SIZE});
        return;
    }
    // From here until the result arrives, Pending reports a running login because this child
    // exists.
    FrameCreate(frame, 0, ACT_DLG_LOGIN_CHILD_WAIT, DlgNetCancelProc, nullptr, nullptr);
    // Network messages are wanted just for the length of a request; ActLoginResultRead removes the
    // registration. Registering before the login call leaves no gap in which a reply could be
    // missed.
    FrameRegisterMessage(frame, FRAME_MSG_NET);
    FriendClear();
    const wchar* character = ParamGetString(PARAM_STRING_CHARACTER);
    // The cleaned name is sent, not the one typed. An empty character parameter counts as none and
    // goes out as null.
    NetGameClientPortalLogin(cleaned, password, character && character[0] ? character : nullptr);
}

void RequestFromControl(FrameId frame) {
    ActLoginCredentials credentials;
    FrameSendMessage(Control(frame), ACT_LOGIN_MSG_GET_CREDENTIALS, nullptr, &credentials);
    Request(frame, credentials.account, credentials.password);
    // The local copy holds the password in plain text, so it is wiped as soon as the request has
    // been made.
    OsSecureZeroMemory(&credentials, sizeof(credentials));
}

// Ends a request, with four outcomes: success goes to the parent, a cancel re-enables the dialog
// silently, one result is shown under another code, and the rest open an error box.
void OnLoginResult(FrameId frame, DlgLogin* dlg, const FrameMsgNet& net) {
    if (!ActLoginResultRead(frame, ACT_DLG_LOGIN_CHILD_WAIT, ACT_DLG_LOGIN_CHILD_ERROR, net, &dlg->result))
        return;
    NetLoginEvent& result = dlg->result;
    if (result.result)
        LogMsg(LOG_DEBUG, u"OnAccountLogin err=%u", result.result);
    switch (result.result) {
        case NET_SUCCESS: {
            // Without the player's consent to remember the address, an empty string is stored,
            // which also erases one saved earlier.
            PrefSetString(PREF_STRING_EMAIL, PrefGetFlag(PREF_FLAG_EMAIL_ADDRESS) ? result.loginName : u"");
            PrefSetString(PREF_STRING_SECURITY_CHARACTER_NAME, u"");
            PrefSetValue(PREF_VALUE_LAST_LOGIN_METHOD, 1);
            MissionCliResetChapterMasks();
            // This record lives on the stack and points into dlg, so the parent has to take what
            // it needs while handling the notification. Nothing here touches dlg afterwards, and
            // the dialog is left disabled.
            ActLoginDone done{&result, dlg->emailStatus, 0};
            FrameNotifyParent(frame, ACT_DLG_NOTIFY_OK, 0, &done);
            return;
        }
        case NET_ERR_USER_CANCELED:
            ReEnable(frame);
            return;
        case ACT_LOGIN_RESULT_SHOWN_AS_247:
            // This box has a child id of its own, and the dialog is usable again right away
            // instead of when the box closes.
            UiErrorCreateFrame(frame, ACT_DLG_LOGIN_CHILD_ERROR_CODE, ACT_ERROR_KIND_LOGIN,
                               ActLoginErrorRecord(result, 247));
            ReEnable(frame);
            return;
        case 8:
            // For this result the client is logged out first; the error box then follows as for
            // other failures.
            NetGameClientLogout();
            break;
        default:
            break;
    }
    // The dialog remains disabled beneath this box; its closing notification leads to ReEnable.
    UiErrorCreateFrame(frame, ACT_DLG_LOGIN_CHILD_ERROR, ACT_ERROR_KIND_LOGIN,
                       ActLoginErrorRecord(result, result.result));
}

void OnNet(FrameId frame, DlgLogin* dlg, const FrameMsgNet& net) {
    switch (net.type) {
        case NET_EVENT_LOGIN:
            OnLoginResult(frame, dlg, net);
            break;
        case NET_EVENT_EMAIL_STATUS:
            // The payload's size is checked before the copy. The status is just kept here, and
            // goes out with ActLoginDone if the login succeeds.
            if (net.bytes >= sizeof(u32))
                std::memcpy(&dlg->emailStatus, net.data, sizeof(u32));
            else
                ActLogRejected("an e-mail status", net.bytes);
            break;
        case NET_EVENT_PORTAL_OTP: {
            u32 kind = 0;
            if (net.bytes < sizeof(kind)) {
                ActLogRejected("a one-time password request", net.bytes);
                break;
            }
            std::memcpy(&kind, net.data, sizeof(kind));
            // The parent is told which kind of one-time password is wanted. The login is still
            // running, so the wait frame and the network registration stay.
            FrameNotifyParent(frame, ACT_DLG_NOTIFY_OTP, kind, nullptr);
            break;
        }
        default:
            break;
    }
}

void RunNetDiag() {
    SndUpdate();
    wchar folder[MAX_PATH];
    InstallGetUserDataDir(folder, arrsize(folder));
    // The folder is created first, parents included, so that the log has a place to be written.
    PathCreateDirectory(folder, PATH_CREATE_PARENTS);
    wchar log[MAX_PATH];
    PathJoin(log, folder, NET_DIAG_LOG, arrsize(log));
    NetDiagRun(log);
}

void OnChildNotify(FrameId frame, const FrameMsgNotify& notify) {
    switch (notify.controlId) {
        case ACT_DLG_LOGIN_CHILD_CONTROL:
            // The control reports whether its fields are filled in, and the login button follows.
            // A submit from the control does not pass through that button, so it checks
            // completeness itself.
            if (notify.code == ACT_LOGIN_NOTIFY_COMPLETE)
                FrameEnable(FrameGetChild(frame, ACT_DLG_LOGIN_CHILD_LOGIN), notify.notifyParam == 1);
            else if (notify.code == ACT_LOGIN_NOTIFY_SUBMIT && ControlComplete(frame))
                RequestFromControl(frame);
            break;
        case ACT_DLG_LOGIN_CHILD_LOGIN:
            if (notify.code == CTL_BTN_NOTIFY_ACTIVATED)
                RequestFromControl(frame);
            break;
        case ACT_DLG_LOGIN_CHILD_CREATE:
            if (notify.code == CTL_TEXTBTN_NOTIFY_CLICK)
                FrameNotifyParent(frame, ACT_DLG_NOTIFY_CANCEL, 0, nullptr);
            break;
        case ACT_DLG_LOGIN_CHILD_TERRITORY:
            // The bound keeps an index outside the territory tables from reaching the control.
            if (notify.code == CTL_DROPLIST_NOTIFY_CHANGED && notify.notifyParam < ACT_LOGIN_TERRITORIES)
                FrameSendMessage(Control(frame), ACT_LOGIN_MSG_SET_TERRITORY,
                                 (const void*)(unsigned_ptr)notify.notifyParam, nullptr);
            break;
        case ACT_DLG_LOGIN_CHILD_FORGOT:
            if (notify.code == CTL_TEXTBTN_NOTIFY_CLICK)
                UiOpenUrl(ACT_URL_FORGOT);
            break;
        case ACT_DLG_LOGIN_CHILD_SUPPORT:
            if (notify.code == CTL_TEXTBTN_NOTIFY_CLICK)
                UiOpenUrl(ACT_URL_SUPPORT);
            break;
        case ACT_DLG_LOGIN_CHILD_NET_DIAG:
            if (notify.code == CTL_TEXTBTN_NOTIFY_CLICK)
                RunNetDiag();
            break;
        case ACT_DLG_LOGIN_CHILD_WAIT:
            if (notify.code == UI_NET_WAIT_NOTIFY_CANCEL) {
                NetGameClientCancel(ACT_TRANSACTION_LOGIN);
                // The cancel is just a request: the wait frame stays until the login result
                // arrives, but disabled, so the player cannot cancel again. The result then
                // normally reads NET_ERR_USER_CANCELED and OnLoginResult re-enables the dialog.
                FrameEnable(notify.frameId, false);
            }
            break;
        case ACT_DLG_LOGIN_CHILD_ERROR:
            if (notify.code == UI_ERROR_NOTIFY_CLOSED) {
                FrameDestroy(notify.frameId);
                ReEnable(frame);
            }
            break;
        default:
            break;
    }
}

bool Pending(FrameId frame) {
    return FrameGetChild(frame, ACT_DLG_LOGIN_CHILD_WAIT) != 0;
}

}  // namespace

// Closes the wait and copies the login result out of a network message. On false an error box is
// already showing under errorChild and out is untouched, so the caller has nothing more to report.
bool ActLoginResultRead(FrameId frame, u32 waitChild, u32 errorChild, const FrameMsgNet& net, NetLoginEvent* out) {
    // The wait frame and the registration go before the size check, so that a reply too short to
    // read ends the wait as well.
    ActDestroy(FrameGetChild(frame, waitChild));
    FrameUnregisterMessage(frame, FRAME_MSG_NET);
    if (net.bytes < sizeof(*out)) {
        ActLogRejected("a login result", net.bytes);
        UiErrorCreateCodeTextFrame(frame, errorChild, NET_ERR_REPLY_OVERFLOW);
        return false;
    }
    std::memcpy(out, net.data, sizeof(*out));
    // The name is cut at the buffer's last character, so later string use stops inside the array
    // whatever the message held.
    out->loginName[arrsize(out->loginName) - 1] = 0;
    return true;
}

// Gathers the details an error box shows. The code is passed separately from the login's own
// result because the two can differ, as with the result that OnLoginResult shows as 247.
UiErrorRecord ActLoginErrorRecord(const NetLoginEvent& login, u32 code) {
    UiErrorRecord record;
    record.code = code;
    record.accountName = login.loginName;
    std::memcpy(record.address, login.address, sizeof(record.address));
    record.territory = (i32)login.territory;
    record.diag0 = (i16)login.portalError;
    record.diag1 = login.portalServer;
    record.diag2 = login.portalModule;
    record.diag3 = (i16)login.portalLine;
    return record;
}

int ActDlgLoginProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frame = hdr->frameId;
    // The slot is still empty before FRAME_MSG_CREATE has stored the record, so dlg can be null
    // here; OnNet relies on it being set.
    auto* dlg = hdr->param ? (DlgLogin*)*hdr->param : nullptr;
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            *((const FrameMsgClassCreate*)msg)->baseProc = &CtlDefDlgProc;
            return 1;
        case FRAME_MSG_CREATE:
            *hdr->param = new DlgLogin;
            OnCreate(frame);
            break;
        case FRAME_MSG_DESTROY: {
            // Default handling runs while the record still exists, and the slot is cleared after
            // the delete so that no later message finds a dangling pointer. The result is saved
            // because this case returns without reaching the common call below.
            const int result = FrameDefProc(hdr, msg, out);
            delete dlg;
            *hdr->param = nullptr;
            return result;
        }
        case FRAME_MSG_SHOW:
            // Hiding the dialog drops the typed password, except during a login, when the control
            // is left as it is.
            if (!CtlMsgValue(msg) && !Pending(frame))
                FrameSendMessage(Control(frame), ACT_LOGIN_MSG_CLEAR_PASSWORD, nullptr, nullptr);
            break;
        case FRAME_MSG_LANGUAGE:
            ChooseTerritory(frame, TextGetLanguage());
            break;
        case FRAME_MSG_NET:
            OnNet(frame, dlg, *(const FrameMsgNet*)msg);
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            OnChildNotify(frame, *(const FrameMsgNotify*)msg);
            return 1;
        // The password handed in takes the field's place, so that a saved
        // password is stored as for a typed one.
        case ACT_DLG_LOGIN_MSG_SUBMIT: {
            const FrameId page = CtlPageGetPageFrame(
                FrameGetChild(Control(frame), ACT_LOGIN_CONTAINER_CHILD_PAGES), ACT_LOGIN_PAGE);
            if (const FrameId field = page ? FrameGetChild(page, ACT_LOGIN_CHILD_PASSWORD) : 0) {
                // A null message empties the field. Setting the text is followed by a change
                // notification sent in the field's name, so its parent reacts as it would to
                // typing.
                CtlEditSetText(field, msg ? (const wchar*)msg : u"");
                FrameNotifyParent(field, CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
            }
            RequestFromControl(frame);
            return 1;
        }
        case ACT_DLG_LOGIN_MSG_CLEAR:
            FrameSendMessage(Control(frame), ACT_LOGIN_MSG_CLEAR, nullptr, nullptr);
            return 1;
        case ACT_DLG_LOGIN_MSG_CLEAR_PASSWORD:
            FrameSendMessage(Control(frame), ACT_LOGIN_MSG_CLEAR_PASSWORD, nullptr, nullptr);
            return 1;
        case ACT_DLG_LOGIN_MSG_GET_CREDENTIALS:
            // The credentials are written to the caller's buffer, password included, so wiping
            // that copy is up to the caller.
            return FrameSendMessage(Control(frame), ACT_LOGIN_MSG_GET_CREDENTIALS, nullptr, out);
        case ACT_DLG_LOGIN_MSG_ACTIVATE:
            // While a login runs the controls are meant to stay disabled, so activation must not
            // move the focus or enable the button.
            if (!Pending(frame)) {
                FrameSendMessage(Control(frame), ACT_LOGIN_MSG_FOCUS, nullptr, nullptr);
                FrameEnable(FrameGetChild(frame, ACT_DLG_LOGIN_CHILD_LOGIN), ControlComplete(frame));
            }
            return 1;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}
