// The platform-native login: under a platform login the game first tries
// the platform's own credentials at the account portal, and falls back to
// asking whether to use an existing account or one made on the platform.
#include <cstring>

#include "Private/ActDlgLocal.h"
#include "Private/ActLocal.h"
#include "Private/ActNative.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Controls/CtlInstance.h"
#include "Net/GameLib/GmRules.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Account/UiAccount.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Engine/Controls/CtlText.h"

namespace {

constexpr TextId TEXT_NATIVE_HEADER = 79559;
constexpr TextId TEXT_BAD_ACCOUNT = 1276;
constexpr u32 PLATFORM_WAITING = 1;
constexpr u32 PLATFORM_CREATING = 4;
constexpr u32 WAIT_TEXT_STYLES = 0x24000;
constexpr u32 FLAG_PLATFORM_AUTO_LOGIN = 104;
// Kept under PREF_VALUE_LAST_LOGIN_METHOD. Only METHOD_ACCOUNT makes the next opening skip the
// platform ticket; METHOD_NONE and METHOD_PLATFORM both start with it while the platform is
// active.
constexpr u32 METHOD_NONE = 0, METHOD_ACCOUNT = 1, METHOD_PLATFORM = 2;
constexpr u32 ERROR_KIND_TICKET = NET_EVENT_STEAM_TICKET;
constexpr u32 ERROR_KIND_LOGIN = NET_EVENT_LOGIN;
constexpr u32 RESULT_NO_PLATFORM_ACCOUNT = 11;
constexpr u32 RESULT_NEEDS_DISPLAY_NAME = 3061;
constexpr u32 RESULT_LOGGED_OUT = 8;
constexpr u32 RESULT_3039 = 3039, RESULT_3039_SHOWN = 247;
constexpr float BOX_SIZE = 500;

// A state machine with one replaceable page. SetState swaps the frame under ACT_NATIVE_CHILD_PAGE
// and may start a net request, OnNet brings the answer back to OnTicket or OnLogin, and page, wait
// and error box notifications arrive through OnChildNotify; each is read according to m_state. The
// usual platform path is ticket, platform login, then LoggedIn, with a stop at the choose page
// when the player has not yet agreed to log in this way.
class ActDlgLoginPlatformNative : public ActDialog {
public:
    void OnCreate(const FrameMsgCreate*) {
        const FrameId header =
            ActText(frameId, ACT_HEADER_STYLES, ACT_NATIVE_CHILD_HEADER, TextFromId(TEXT_NATIVE_HEADER), u"Header");
        FrameSetTextStyle(header, ACT_HEADER_TEXT_STYLE);
        FrameCreate(frameId, 0, ACT_NATIVE_CHILD_PAGE, FrameDefProc, nullptr, u"StateContainer");
        FrameApplyForm(frameId, u"ActDlgLoginPlatformNative");
        // The ticket is tried when the platform is active and the stored method is anything but
        // METHOD_ACCOUNT: a stored 0 or 2 asks for the ticket, a stored 1 opens the manual page at
        // once.
        SetState(NetGameClientPlatformIsActive() && PrefGetValue(PREF_VALUE_LAST_LOGIN_METHOD) != METHOD_ACCOUNT
                     ? ACT_NATIVE_STATE_TICKET
                     : ACT_NATIVE_STATE_EXISTING);
    }

    void BuildLayout(Ui::CLayout& layout) override {
        using L = Ui::CLayout;
        layout.BeginColumn(L::PLACE_FILL, L::PLACE_FILL, 1)->SetDims({ACT_DIALOG_WIDTH, 0}, L::SizeNode::DIMS_TYPE_MIN);
        layout.AddFrame(ACT_NATIVE_CHILD_HEADER, L::PLACE_FILL, L::PLACE_NEAR, 1);
        layout.AddSpace(ACT_ROW_SPACING, L::PLACE_NEAR, L::PLACE_NEAR);
        layout.AddFrame(ACT_NATIVE_CHILD_PAGE, L::PLACE_FILL, L::PLACE_FILL, 1);
        layout.End();
    }

    // The front frame's fetch of the typed credentials: only the manual page has them.
    void GetCredentials(ActLoginCredentials* out) const {
        // Zeroed first, so in every state but the manual one the caller reads empty credentials
        // rather than leftovers.
        std::memset(out, 0, sizeof(*out));
        if (m_state == ACT_NATIVE_STATE_EXISTING)
            FrameSendMessage(Page(), ACT_NATIVE_PAGE_MSG_CREDENTIALS, nullptr, out);
    }

    // Names the page now shown and decides how net results and child notifications are handled.
    // SetState is its only writer after construction, which keeps it in step with the page frame.
    u32 m_state = ACT_NATIVE_STATE_TICKET;

private:
    FrameId Page() const { return FrameGetChild(frameId, ACT_NATIVE_CHILD_PAGE); }

    void EnablePage(bool enabled) {
        // The flag travels in the message pointer itself: non-null enables, null disables. The
        // receiver must not dereference it.
        FrameSendMessage(Page(), ACT_NATIVE_PAGE_MSG_ENABLE, enabled ? (const void*)1 : nullptr, nullptr);
    }

    // Fills the page slot with a plain text frame. The slot must be free already, as it is in
    // SetState, which destroys the old page first.
    FrameId WaitText(u32 platformText) {
        const FrameId page = FrameCreate(frameId, WAIT_TEXT_STYLES, ACT_NATIVE_CHILD_PAGE, UiCtlTextProc, nullptr,
                                         u"StateContainer");
        CtlTextSetCoded(page, NetGameClientPlatformString(platformText));
        return page;
    }

    // Destroys the current page, builds the one for the new state and applies the form again so
    // that it covers the new frames. It leaves the wait frame and the net registration alone, so a
    // caller leaving a running request has to call EndRequest beforehand.
    void SetState(u32 state) {
        m_state = state;
        if (const FrameId old = Page())
            FrameDestroy(old);
        FrameShow(FrameGetChild(frameId, ACT_NATIVE_CHILD_HEADER), state != ACT_NATIVE_STATE_EXISTING);
        switch (state) {
            case ACT_NATIVE_STATE_TICKET:
                WaitText(PLATFORM_WAITING);
                FrameCreate(frameId, 0, ACT_NATIVE_CHILD_WAIT, DlgNetCancelProc, nullptr, nullptr);
                // Registered before the request goes out, so the answer cannot arrive while the
                // dialog is not listening. EndRequest undoes it.
                FrameRegisterMessage(frameId, FRAME_MSG_NET);
                NetGameClientSteamRequestTicket();
                break;
            case ACT_NATIVE_STATE_PLATFORM_LOGIN:
            case ACT_NATIVE_STATE_CREATE:
                WaitText(state == ACT_NATIVE_STATE_CREATE ? PLATFORM_CREATING : PLATFORM_WAITING);
                PlatformLogin(state == ACT_NATIVE_STATE_CREATE, nullptr);
                break;
            case ACT_NATIVE_STATE_CHOOSE:
                // The page is told through its create parameter whether a finished login is being
                // held, so m_holding must be set before SetState is called.
                FrameCreate(frameId, 0, ACT_NATIVE_CHILD_PAGE, ActNativeChooseProc, (void*)(unsigned_ptr)m_holding,
                            u"StateContainer");
                break;
            case ACT_NATIVE_STATE_EXISTING:
                FrameCreate(frameId, 0, ACT_NATIVE_CHILD_PAGE, ActNativeExistingProc, nullptr, u"StateContainer");
                break;
            case ACT_NATIVE_STATE_DISPLAY_NAME:
                FrameCreate(frameId, 0, ACT_NATIVE_CHILD_PAGE, ActNativeNameProc, nullptr, u"StateContainer");
                break;
            default:
                ErrFatal("state", __FILE__, __LINE__);
        }
        FrameApplyForm(frameId, u"ActDlgLoginPlatformNative");
        FrameInvalidateLayout(frameId);
    }

    // Shared by the silent login, which passes no name, and the display name page, which passes
    // the typed one. m_viaPlatform stays set until the result is in, because OnLogin uses it to
    // choose which preferences to write.
    void PlatformLogin(bool create, const wchar* name) {
        FrameRegisterMessage(frameId, FRAME_MSG_NET);
        m_viaPlatform = true;
        NetGameClientSteamLogin(create, name);
    }

    // Ends the hold and wipes the stored login record. Anyone who still needs the record must copy
    // it before calling this.
    void DropHeld() {
        m_holding = false;
        OsSecureZeroMemory(&m_held, sizeof(m_held));
    }

    void OnNet(const FrameMsgNet& net) override {
        u32 result = 0;
        if (net.type == NET_EVENT_EMAIL_STATUS) {
            // Only stored here. LoggedIn hands it to the parent together with the login result.
            if (ActNetResult(net, NET_EVENT_EMAIL_STATUS, &result))
                m_emailStatus = result;
        } else if (net.type == NET_EVENT_PORTAL_OTP) {
            if (ActNetResult(net, NET_EVENT_PORTAL_OTP, &result))
                FrameNotifyParent(frameId, ACT_NATIVE_NOTIFY_OTP, result, (void*)(unsigned_ptr)result);
        } else if (net.type == NET_EVENT_STEAM_TICKET && m_state == ACT_NATIVE_STATE_TICKET) {
            if (ActNetResult(net, NET_EVENT_STEAM_TICKET, &result))
                OnTicket(result);
        } else if (net.type == NET_EVENT_LOGIN && ActNetResult(net, NET_EVENT_LOGIN, &result)) {
            // A short record leaves the fields it lacks empty.
            NetLoginEvent login{};
            // Copies the smaller of the record's size and the struct's, so a longer record cannot
            // overrun login.
            std::memcpy(&login, net.data, net.bytes < sizeof(login) ? net.bytes : sizeof(login));
            // The name comes from the net record and might fill its whole array; the forced
            // terminator lets it be used as a string afterwards.
            login.loginName[NET_LOGIN_NAME_CHARS - 1] = 0;
            OnLogin(login);
            // OnLogin has copied whatever it keeps by now, so the copy on the stack is wiped.
            OsSecureZeroMemory(&login, sizeof(login));
        }
    }

    // Counterpart of the registration made for each request. The platform login has no wait frame,
    // hence the test before destroying it.
    void EndRequest() {
        if (const FrameId wait = FrameGetChild(frameId, ACT_NATIVE_CHILD_WAIT))
            FrameDestroy(wait);
        FrameUnregisterMessage(frameId, FRAME_MSG_NET);
    }

    void OnTicket(u32 result) {
        EndRequest();
        if (result == NET_SUCCESS) {
            SetState(ACT_NATIVE_STATE_PLATFORM_LOGIN);
            return;
        }
        // The box is put up first and the state changed after it, so the closing of the box is
        // handled by OnBox as a manual page event.
        ActShowError(frameId, ACT_NATIVE_CHILD_BOX, ERROR_KIND_TICKET, result);
        SetState(ACT_NATIVE_STATE_EXISTING);
    }

    void OnLogin(const NetLoginEvent& login) {
        EndRequest();
        // A new result replaces whatever login was held, whether it succeeded or not.
        DropHeld();
        const u32 result = login.result;
        if (result != NET_SUCCESS) {
            m_viaPlatform = false;
            LogMsgA(LOG_DEBUG, "PlatformNative OnAccountLogin err=%u", result);
            if (result == NET_ERR_USER_CANCELED) {
                // A cancel shows no error; the page that was disabled for the request simply
                // becomes usable again.
                EnablePage(true);
            } else if (m_state == ACT_NATIVE_STATE_PLATFORM_LOGIN && result == RESULT_NO_PLATFORM_ACCOUNT) {
                SetState(ACT_NATIVE_STATE_CHOOSE);
            } else if (m_state == ACT_NATIVE_STATE_CREATE && result == RESULT_NEEDS_DISPLAY_NAME) {
                SetState(ACT_NATIVE_STATE_DISPLAY_NAME);
            } else {
                if (result == RESULT_LOGGED_OUT)
                    NetGameClientLogout();
                // The page stays disabled under the box until OnBox hears of it. Result 3039 is
                // shown with the text of 247; other codes are shown as they are.
                ActShowError(frameId, ACT_NATIVE_CHILD_BOX, ERROR_KIND_LOGIN,
                             result == RESULT_3039 ? RESULT_3039_SHOWN : result);
            }
            return;
        }
        // Only the silent login is held, and only until the flag is set. A login made from the
        // display name page passes straight through, since the player has just asked for it.
        if (m_state == ACT_NATIVE_STATE_PLATFORM_LOGIN && !PrefGetFlag(FLAG_PLATFORM_AUTO_LOGIN)) {
            // The first platform login waits for the player's word.
            m_held = login;
            m_holding = true;
            SetState(ACT_NATIVE_STATE_CHOOSE);
            return;
        }
        if (m_viaPlatform) {
            RememberPlatform();
        } else {
            // The address is remembered only if the player chose so; otherwise an earlier one is
            // cleared.
            PrefSetString(PREF_STRING_EMAIL, PrefGetFlag(PREF_FLAG_EMAIL_ADDRESS) ? login.loginName : u"");
            PrefSetString(PREF_STRING_SECURITY_CHARACTER_NAME, u"");
            PrefSetValue(PREF_VALUE_LAST_LOGIN_METHOD, METHOD_ACCOUNT);
        }
        LoggedIn(login);
    }

    void RememberPlatform() {
        PrefSetValue(PREF_VALUE_LAST_LOGIN_METHOD, METHOD_PLATFORM);
        PrefSetFlag(FLAG_PLATFORM_AUTO_LOGIN, 1);
    }

    void LoggedIn(const NetLoginEvent& login) {
        MissionCliResetChapterMasks();
        m_result = login;
        // The parent receives pointers into this object, so the result and the notify record are
        // members and not locals.
        m_notify = {&m_result, m_emailStatus, m_viaPlatform ? 1u : 0u};
        FrameNotifyParent(frameId, ACT_NATIVE_NOTIFY_LOGGED_IN, 0, &m_notify);
    }

    void OnChildNotify(const FrameMsgNotify& notify) override {
        if (notify.controlId == ACT_NATIVE_CHILD_PAGE)
            OnPage(notify);
        else if (notify.controlId == ACT_NATIVE_CHILD_WAIT && notify.code == UI_NET_WAIT_NOTIFY_CANCEL)
            OnWaitCancel(notify.frameId);
        else if (notify.controlId == ACT_NATIVE_CHILD_BOX)
            OnBox(notify);
    }

    void OnWaitCancel(FrameId wait) {
        if (m_state == ACT_NATIVE_STATE_TICKET) {
            // A ticket request is dropped on the spot: cancel it, remove the wait frame and
            // registration, then show the manual page.
            NetGameClientSteamCancelTicket();
            EndRequest();
            SetState(ACT_NATIVE_STATE_EXISTING);
        } else if (m_state == ACT_NATIVE_STATE_EXISTING) {
            // Here the request is only asked to stop. The dialog stays registered, and the login
            // result that follows ends it through OnLogin. The wait frame is disabled so that
            // cancel cannot be pressed twice.
            NetGameClientCancel(ACT_TRANSACTION_LOGIN);
            FrameEnable(wait, false);
        }
    }

    void OnBox(const FrameMsgNotify& notify) {
        const bool closed = notify.code == UI_ERROR_NOTIFY_CLOSED;
        switch (m_state) {
            case ACT_NATIVE_STATE_TICKET:
                if (closed)
                    SetState(ACT_NATIVE_STATE_EXISTING);
                break;
            case ACT_NATIVE_STATE_PLATFORM_LOGIN:
                // Any notification from the box leads to the choice, since the wait text offers
                // the player nothing to press.
                SetState(ACT_NATIVE_STATE_CHOOSE);
                break;
            case ACT_NATIVE_STATE_CREATE:
                SetState(closed ? ACT_NATIVE_STATE_CHOOSE : ACT_NATIVE_STATE_CREATE);
                break;
            case ACT_NATIVE_STATE_EXISTING:
            case ACT_NATIVE_STATE_DISPLAY_NAME:
                if (closed) {
                    if (FrameIsValid(notify.frameId))
                        FrameDestroy(notify.frameId);
                    EnablePage(true);
                }
                break;
            default:
                break;
        }
    }

    void OnPage(const FrameMsgNotify& notify) {
        const bool back = notify.code == ACT_NATIVE_PAGE_NOTIFY_BACK;
        if (!back && notify.code != ACT_NATIVE_PAGE_NOTIFY_GO)
            return;
        switch (m_state) {
            case ACT_NATIVE_STATE_CHOOSE:
                if (back) {
                    if (m_holding) {
                        // Going back refuses the held login, which has already succeeded, so the
                        // client is logged out before the record is dropped.
                        NetGameClientLogout();
                        DropHeld();
                        m_viaPlatform = false;
                    }
                    SetState(ACT_NATIVE_STATE_EXISTING);
                } else if (m_holding) {
                    RememberPlatform();
                    // Copied out first, because DropHeld wipes m_held and LoggedIn still needs the
                    // record.
                    const NetLoginEvent held = m_held;
                    DropHeld();
                    LoggedIn(held);
                } else {
                    // Nothing is held, so the platform has no usable account yet; the player goes
                    // on to name a new one.
                    SetState(ACT_NATIVE_STATE_DISPLAY_NAME);
                }
                break;
            case ACT_NATIVE_STATE_EXISTING:
                if (back) {
                    // Clears a stored METHOD_ACCOUNT, so the next opening also starts with the
                    // ticket.
                    PrefSetValue(PREF_VALUE_LAST_LOGIN_METHOD, METHOD_NONE);
                    SetState(ACT_NATIVE_STATE_TICKET);
                } else if (notify.notifyData) {
                    LoginExisting(*(const ActLoginCredentials*)notify.notifyData);
                }
                break;
            case ACT_NATIVE_STATE_DISPLAY_NAME:
                if (back) {
                    SetState(ACT_NATIVE_STATE_CHOOSE);
                } else if (notify.notifyData) {
                    // Disabled until the answer comes, so the name cannot be sent twice. The state
                    // does not change, so the page survives to be enabled again after a failure.
                    EnablePage(false);
                    PlatformLogin(true, (const wchar*)notify.notifyData);
                }
                break;
            default:
                break;
        }
    }

    // As the login dialog does it: the account name is checked here, the
    // password by the portal.
    void LoginExisting(const ActLoginCredentials& credentials) {
        EnablePage(false);
        wchar checked[sizeof(credentials.account) / sizeof(wchar)];
        // A nonzero return means the name was refused. No request is started then, and the page
        // stays disabled until the box is closed.
        if (GmNameValidateEmail(checked, credentials.account, arrsize(checked), 0)) {
            const FrameId box = UiErrorCreateTextFrame(frameId, ACT_NATIVE_CHILD_BOX, TextFromId(TEXT_BAD_ACCOUNT),
                                                       false, true);
            FrameSetSize(box, {BOX_SIZE, BOX_SIZE});
            return;
        }
        // Cleared before the request, so a success is remembered as an account login.
        m_viaPlatform = false;
        FrameCreate(frameId, 0, ACT_NATIVE_CHILD_WAIT, DlgNetCancelProc, nullptr, nullptr);
        FrameRegisterMessage(frameId, FRAME_MSG_NET);
        NetGameClientPortalLogin(credentials.account, credentials.password, nullptr);
    }

    u32 m_emailStatus = 0;
    bool m_viaPlatform = false;
    bool m_holding = false;
    NetLoginEvent m_held = {};
    NetLoginEvent m_result = {};
    ActLoginDone m_notify = {};
};

}  // namespace

int ActDlgLoginPlatformNativeProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // Answered before the general dispatch, since this message has a typed out parameter that the
    // dialog must fill.
    if (hdr->msgId == ACT_NATIVE_MSG_GET_CREDENTIALS) {
        ASSERTMSG(out, "out");
        CtlInstanceGet<ActDlgLoginPlatformNative>(hdr)->GetCredentials((ActLoginCredentials*)out);
        return 1;
    }
    return CtlInstanceProc<ActDlgLoginPlatformNative>(hdr, msg, out);
}
