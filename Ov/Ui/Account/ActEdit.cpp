// The account management wizard: a menu by the account's type whose choices
// lead to the account website, the change of password or address, and the
// reset of a forgotten password.
#include <cstring>

#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Frame/FrameTree.h"
#include "Net/GameLib/GmRules.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Ui/Account/UiAccount.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Ov/Ui/UiServices.h"
#include "Private/ActDlgLocal.h"
#include "Private/ActLocal.h"
#include "Private/ActWizard.h"

namespace {

using K = ActWizardKind;
constexpr u32 MENU_BUTTON_STYLES = 0x80000;
constexpr u32 TYPE_TEXT_STYLE = 8;
constexpr u32 URL_ID_ACCOUNT_SITE = 17;
constexpr u32 URL_ID_PORT = 34;
constexpr u32 PORT_LINK = 1;
constexpr u32 ACCOUNT_TYPES_COIN_B[] = {4, 13};
constexpr u32 ACCOUNT_TYPE_PORT = 8, ACCOUNT_TYPE_COIN_A = 9;
enum : u32 {
    TRANSACTION_CHANGE_NAME = 2,
    TRANSACTION_RESET = 4,
    TRANSACTION_CHANGE_PASSWORD = 5,
    TEXT_NAME_CHANGED = 314,
    TEXT_RESET_SENT = 341,
    TEXT_PASSWORD_CHANGED = 323,
};

constexpr u32 S(std::initializer_list<u32> states) {
    return ActWizardStates(states);
}
const u32 WEB_STATES = S({4, 6, 7, 8, 9, 10});
const u32 TYPE_STATES = S({15, 18, 19, 20, 21, 22});

int TypeExplainProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int PortExplainProc(const FrameMsgHdr* hdr, const void* msg, void* out);

const ActWizardPage EDIT_PAGES[] = {
    {ACT_EDIT_CHILD_WEB, u"AccountEditWeb", K::FRAME, ActEditWebProc, 0, 0, WEB_STATES, 0, ACT_WIZARD_ART_PANEL,
     ACT_TITLE_BAR_WEB},
    {ACT_EDIT_CHILD_BOTTOM_BAR, u"BottomBar", K::FRAME, ActWizardBottomBarProc, 0, 0, ACT_WIZARD_ALL_STATES, -1, 0},
    {ACT_EDIT_CHILD_CANCEL, u"BtnCancel", K::FRAME, UiCancelButtonProc, 0, 0, S({13, 14, 15, 18, 19, 20, 21, 22}), 1,
     0},
    {ACT_EDIT_CHILD_CHANGE, u"BtnChange", K::FRAME, UiNextButtonProc, 0, 0, S({2, 3, 11}), 1, ACT_WIZARD_IF_NEXT},
    {ACT_EDIT_CHILD_NEXT, u"BtnNext", K::FRAME, UiNextButtonProc, 0, 0, S({14, 15, 18, 19, 20, 21, 22}), 1,
     ACT_WIZARD_IF_NEXT},
    {ACT_EDIT_CHILD_PREV, u"BtnPrev", K::FRAME, UiPrevButtonProc, 0, 0, S({2, 3, 4, 6, 7, 8, 9, 10, 11}), 1,
     ACT_WIZARD_IF_BACK},
    {ACT_EDIT_CHILD_RESET, u"BtnReset", K::BUTTON, UiCtlBtnProc, CTL_BTN_STYLE_ENTER | UI_BTN_STYLE_FACE, 31, S({13}),
     1, ACT_WIZARD_IF_NEXT},
    {ACT_EDIT_CHILD_TOP_BAR, u"TopBarText", K::TEXT, UiCtlTextProc, 0x24000, 0, ACT_WIZARD_ALL_STATES, 1, 0},
    {ACT_EDIT_CHILD_EMAIL, u"Email", K::FRAME, ActEdEmailProc, 0, 0, S({11}), 1,
     ACT_WIZARD_ART_PANEL | ACT_WIZARD_FOCUS},
    {ACT_EDIT_CHILD_PASSWORD, u"Password", K::FRAME, ActEdPasswordProc, 0, 0, S({3}), 1,
     ACT_WIZARD_ART_PANEL | ACT_WIZARD_FOCUS},
    {ACT_EDIT_CHILD_PASSWORD_RESET, u"PasswordReset", K::FRAME, ActEdPasswordResetProc, 0, 0, S({13, 14}), 0,
     ACT_WIZARD_ART_PANEL | ACT_WIZARD_FOCUS},
    {ACT_EDIT_CHILD_TYPE_EXPLAIN, u"TypeExplainText", K::FRAME, TypeExplainProc, 0, 0, TYPE_STATES, -1,
     ACT_WIZARD_ART_PANEL, ACT_TITLE_BAR_TYPE},
    {ACT_EDIT_CHILD_TYPE_ACCOUNT_NAME, u"TypeAccountNameBtn", K::BUTTON, UiCtlBtnProc,
     MENU_BUTTON_STYLES | UI_BTN_STYLE_FACE, 137, S({15}), 0, 0},
    {ACT_EDIT_CHILD_TYPE_PASSWORD, u"TypePasswordBtn", K::BUTTON, UiCtlBtnProc,
     MENU_BUTTON_STYLES | UI_BTN_STYLE_FACE, 140, S({15, 18, 19, 20, 22}), 0, 0},
    {ACT_EDIT_CHILD_TYPE_ADDRESS, u"TypeAddressBtn", K::BUTTON, UiCtlBtnProc, MENU_BUTTON_STYLES | UI_BTN_STYLE_FACE,
     138, S({15, 18, 19, 20, 22}), 0, 0},
    // The backdrop of the menu: behind its choices, and the pointer reaches them through it.
    {ACT_EDIT_CHILD_BORDER, u"Border", K::FRAME, UiArtPanelProc, 0, 0, TYPE_STATES, -1, ACT_WIZARD_NO_MOUSE},
    {ACT_EDIT_CHILD_PORT_EXPLAIN, u"ZentportExplain", K::FRAME, PortExplainProc, 0, 0, TYPE_STATES, 1, 0},
};

struct StateLook {
    u32 state;
    TextId header;
    const wchar* form;
};
const StateLook LOOKS[] = {
    {2, 147, u"ActEdit-Base"},
    {3, 146, u"ActEdit-Base"},
    {4, 80, u"ActEdit-Base"},
    {6, 80, u"ActEdit-Base"},
    {7, 80, u"ActEdit-Base"},
    {8, 80, u"ActEdit-Base"},
    {9, 80, u"ActEdit-Base"},
    {10, 80, u"ActEdit-Base"},
    {11, 148, u"ActEdit-Base"},
    {13, 339, u"ActEdit-Base"},
    {14, 339, u"ActEdit-Base"},
    {15, 149, u"ActEdit-TypeDefault"},
    {18, 151, u"ActEdit-TypeZentavoCoin"},
    {19, 150, u"ActEdit-TypeZentavoCoin"},
    {20, 152, u"ActEdit-TypeZentavoCoin"},
    {21, 149, u"ActEdit-TypePlatformNative"},
    {22, 153, u"ActEdit-TypeZentport"},
};

int TypeExplainProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CLASS_CREATE) {
        const auto& create = *(const FrameMsgClassCreate*)msg;
        *create.baseProc = &UiCtlTextProc;
        return 1;
    }
    if (hdr->msgId == FRAME_MSG_CREATE) {
        const int result = FrameDefProc(hdr, msg, out);
        CtlTextSetCoded(hdr->frameId, TextFromId(136));
        FrameSetTextStyle(hdr->frameId, TYPE_TEXT_STYLE);
        return result;
    }
    return FrameDefProc(hdr, msg, out);
}

int PortExplainProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CLASS_CREATE) {
        const auto& create = *(const FrameMsgClassCreate*)msg;
        *create.baseProc = &CtlTextMlProc;
        *create.baseParam = (void*)TextFromId(41047);
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

u32 MenuState() {
    if (NetGameClientGetLoginProvider() == NET_LOGIN_PROVIDER_OTHER)
        return ACT_EDIT_STATE_MENU_PLATFORM;
    const u32 type = NetGameClientGetAccountType();
    if (type == ACCOUNT_TYPES_COIN_B[0] || type == ACCOUNT_TYPES_COIN_B[1])
        return ACT_EDIT_STATE_MENU_COIN_B;
    if (type == ACCOUNT_TYPE_PORT)
        return ACT_EDIT_STATE_MENU_PORT;
    if (type == ACCOUNT_TYPE_COIN_A)
        return ACT_EDIT_STATE_MENU_COIN_A;
    return ACT_EDIT_STATE_MENU;
}

// A menu choice's page from the menu it is made in.
u32 PasswordChoice(u32 from) {
    switch (from) {
        case ACT_EDIT_STATE_MENU_COIN_A: return 7;
        case ACT_EDIT_STATE_MENU_COIN_B: return 6;
        case ACT_EDIT_STATE_MENU_COIN_C: return 9;
        default: return ACT_EDIT_STATE_PASSWORD;
    }
}

u32 AddressChoice(u32 from) {
    switch (from) {
        case ACT_EDIT_STATE_MENU_COIN_A: return 7;
        case ACT_EDIT_STATE_MENU_COIN_B: return 6;
        case ACT_EDIT_STATE_MENU_COIN_C: return 8;
        case ACT_EDIT_STATE_MENU_PORT: return 10;
        default: return ACT_EDIT_STATE_EMAIL;
    }
}

class ActEditWizard : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate*) override {
        const u32 first = FrameTestStyles(m_frameId, ACT_EDIT_STYLE_RESET) ? (u32)ACT_EDIT_STATE_RESET : MenuState();
        LogMsgA(LOG_DEBUG, "Account: management opened at page %u", first);
        m_state.GoToState(first);
        Update();
    }

    void OnFrameLanguage(const FrameMsgLanguage*) override { Update(); }

    void OnFrameChildNotify(const FrameMsgNotify* notify) override;
    void OnFrameNet(const FrameMsgNet* net) override;

private:
    void Update() {
        const u32 state = m_state.GetState();
        for (const StateLook& look : LOOKS) {
            if (look.state == state) {
                ActWizardUpdate(m_frameId, m_state, EDIT_PAGES, arrsize(EDIT_PAGES), ACT_EDIT_CHILD_TOP_BAR,
                                look.header, look.form);
                return;
            }
        }
        ActWizardUpdate(m_frameId, m_state, EDIT_PAGES, arrsize(EDIT_PAGES), ACT_EDIT_CHILD_TOP_BAR, 0,
                        u"ActEdit-Base");
    }

    void EnablePages(bool enabled) { ActWizardEnablePages(m_frameId, EDIT_PAGES, arrsize(EDIT_PAGES), enabled); }

    void Choose(u32 next) {
        LogMsgA(LOG_DEBUG, "Account: page %u chosen", next);
        m_state.SetNextState(next);
        Update();
    }

    void Next() {
        const u32 next = m_state.GetNextState();
        if (next == UI_STATE_LINK_NONE)
            return;
        if (next >= ACT_EDIT_STATE_EMAIL && next <= ACT_EDIT_STATE_ACCOUNT_NAME) {
            UiOpenUrl(URL_ID_ACCOUNT_SITE);
            return;
        }
        if (next == ACT_EDIT_STATE_COMPLETE)
            return;  // marks a complete page; never a page itself
        m_state.GoNext();
        Update();
    }

    void OnResetNotify(u32 code) {
        if (m_state.GetState() != ACT_EDIT_STATE_RESET && m_state.GoToState(ACT_EDIT_STATE_RESET))
            Update();
        switch (code) {
            case 7: ToResetSent(4); break;
            case 10: ToResetSent(6); break;
            case 11: ToResetSent(7); break;
            case 12: ToResetSent(8); break;
            case ACT_EDIT_RESET_NOTIFY_COMPLETE:
                m_state.SetNextState(ACT_EDIT_STATE_COMPLETE);
                Update();
                break;
            case ACT_EDIT_RESET_NOTIFY_INCOMPLETE:
                m_state.ClearNextState();
                Update();
                break;
            default:
                break;
        }
    }

    void ToResetSent(u32 next) {
        m_state.GoToState(ACT_EDIT_STATE_RESET_SENT);
        m_state.SetNextState(next);
        Update();
    }

    void Begin(u32 waitChild) {
        EnablePages(false);
        FrameRegisterMessage(m_frameId, FRAME_MSG_NET);
        FrameCreate(m_frameId, 0, waitChild, DlgNetCancelProc, nullptr, nullptr);
        m_waitChild = waitChild;
    }

    void Change();
    void Reset();
    void OnResult(const FrameMsgNet& net, u32 result);

    UiInterfaceState m_state{ACT_EDIT_STATES};
    u32 m_waitChild = 0;  // the net-wait box of the pending request; 0 for none
};

void ActEditWizard::OnFrameChildNotify(const FrameMsgNotify* notify) {
    const u32 code = notify->code;
    const u32 state = m_state.GetState();
    switch (notify->controlId) {
        case ACT_EDIT_CHILD_TYPE_ACCOUNT_NAME:
            if (code == CTL_BTN_NOTIFY_ACTIVATED)
                Choose(ACT_EDIT_STATE_ACCOUNT_NAME);
            break;
        case ACT_EDIT_CHILD_TYPE_PASSWORD:
            if (code == CTL_BTN_NOTIFY_ACTIVATED)
                Choose(PasswordChoice(state));
            break;
        case ACT_EDIT_CHILD_TYPE_ADDRESS:
            if (code == CTL_BTN_NOTIFY_ACTIVATED)
                Choose(AddressChoice(state));
            break;
        case ACT_EDIT_CHILD_NEXT:
            if (code == CTL_BTN_NOTIFY_ACTIVATED)
                Next();
            break;
        case ACT_EDIT_CHILD_PREV:
            if (code == CTL_BTN_NOTIFY_ACTIVATED && m_state.GetBackState() != UI_STATE_LINK_NONE) {
                m_state.GoBack();
                Update();
            }
            break;
        case ACT_EDIT_CHILD_CANCEL:
            if (code == CTL_BTN_NOTIFY_ACTIVATED && FrameIsEnabled(m_frameId))
                ActWizardClose(m_frameId);
            break;
        case ACT_EDIT_CHILD_WEB:
            if (code == ACT_EDIT_WEB_NOTIFY_CLOSE && FrameIsEnabled(m_frameId))
                ActWizardClose(m_frameId);
            break;
        case ACT_EDIT_CHILD_PORT_EXPLAIN:
            if (code == CTL_TEXTML_NOTIFY_LINK_CLICK && notify->notifyParam == PORT_LINK)
                UiOpenUrl(URL_ID_PORT);
            break;
        case ACT_EDIT_CHILD_EMAIL:
        case ACT_EDIT_CHILD_PASSWORD:
            if (code == ACT_EDIT_PAGE_NOTIFY_COMPLETE)
                m_state.SetNextState(ACT_EDIT_STATE_COMPLETE);
            else if (code == ACT_EDIT_PAGE_NOTIFY_INCOMPLETE)
                m_state.ClearNextState();
            else
                break;
            Update();
            break;
        case ACT_EDIT_CHILD_PASSWORD_RESET:
            OnResetNotify(code);
            break;
        case ACT_EDIT_CHILD_CHANGE:
            if (code == CTL_BTN_NOTIFY_ACTIVATED)
                Change();
            break;
        case ACT_EDIT_CHILD_RESET:
            if (code == CTL_BTN_NOTIFY_ACTIVATED)
                Reset();
            break;
        case ACT_EDIT_CHILD_WAIT_NAME:
        case ACT_EDIT_CHILD_WAIT_RESET:
        case ACT_EDIT_CHILD_WAIT_PASSWORD: {
            const u32 type = notify->controlId == ACT_EDIT_CHILD_WAIT_NAME    ? TRANSACTION_CHANGE_NAME
                             : notify->controlId == ACT_EDIT_CHILD_WAIT_RESET ? TRANSACTION_RESET
                                                                              : TRANSACTION_CHANGE_PASSWORD;
            FrameEnable(notify->frameId, false);
            NetGameClientCancel(type);
            break;
        }
        case ACT_EDIT_CHILD_ERROR:
            if (code == UI_ERROR_NOTIFY_CLOSED || code == UI_ERROR_NOTIFY_YES) {
                ActDestroy(FrameGetChild(m_frameId, ACT_EDIT_CHILD_ERROR));
                EnablePages(true);
                m_state.ClearNextState();
                Update();
            }
            break;
        case ACT_EDIT_CHILD_DONE:
            if (code == UI_ERROR_NOTIFY_CLOSED)
                ActDestroy(FrameGetChild(m_frameId, ACT_EDIT_CHILD_DONE));
            break;
        default:
            break;
    }
}

void ActEditWizard::Change() {
    if (m_waitChild)
        return;
    const u32 state = m_state.GetState();
    if (state == ACT_EDIT_STATE_PASSWORD) {
        const FrameId page = FrameGetChild(m_frameId, ACT_EDIT_CHILD_PASSWORD);
        ASSERTMSG(page, "password");
        ActEditPasswordFields fields = {};
        FrameSendMessage(page, ACT_EDIT_PAGE_MSG_GET_FIELDS, nullptr, &fields);
        // No request goes out with an empty field.
        if (fields.oldPassword[0] && GmPasswordIsLongEnough(fields.newPassword)) {
            Begin(ACT_EDIT_CHILD_WAIT_PASSWORD);
            NetGameClientAccountChangePassword(fields.oldPassword, fields.newPassword);
        }
        OsSecureZeroMemory(&fields, sizeof(fields));
    } else if (state == ACT_EDIT_STATE_ACCOUNT_NAME) {
        const FrameId page = FrameGetChild(m_frameId, ACT_EDIT_CHILD_EMAIL);
        ASSERTMSG(page, "emailFrame");
        ActEditEmailFields fields = {};
        FrameSendMessage(page, ACT_EDIT_PAGE_MSG_GET_FIELDS, nullptr, &fields);
        wchar checked[ACT_LOGIN_ACCOUNT_CHARS];
        if (!GmNameValidateEmail(checked, fields.email, arrsize(checked), 0) && fields.password[0]) {
            Begin(ACT_EDIT_CHILD_WAIT_NAME);
            NetGameClientAccountChangeName(fields.password, fields.email);
        }
        OsSecureZeroMemory(&fields, sizeof(fields));
    }
}

void ActEditWizard::Reset() {
    if (m_waitChild)
        return;
    const FrameId page = FrameGetChild(m_frameId, ACT_EDIT_CHILD_PASSWORD_RESET);
    ASSERTMSG(page, "passResetFrame");
    ActEditResetFields fields = {};
    FrameSendMessage(page, ACT_EDIT_PAGE_MSG_GET_FIELDS, nullptr, &fields);
    fields.name[arrsize(fields.name) - 1] = 0;
    if (!fields.name[0])
        return;  // no request with an empty field
    Begin(ACT_EDIT_CHILD_WAIT_RESET);
    NetGameClientAccountResetPassword(fields.name);
}

void ActEditWizard::OnFrameNet(const FrameMsgNet* net) {
    u32 result = 0;
    if (!m_waitChild)
        return;
    const u32 expected = m_waitChild == ACT_EDIT_CHILD_WAIT_NAME    ? NET_EVENT_ACCOUNT_CHANGE_NAME
                         : m_waitChild == ACT_EDIT_CHILD_WAIT_RESET ? NET_EVENT_ACCOUNT_RESET_PASS
                                                                    : NET_EVENT_ACCOUNT_CHANGE_PASS;
    if (!ActNetResult(*net, expected, &result))
        return;
    OnResult(*net, result);
}

void ActEditWizard::OnResult(const FrameMsgNet& net, u32 result) {
    const FrameId frame = m_frameId;
    const u32 waitChild = m_waitChild;
    m_waitChild = 0;
    ActDestroy(FrameGetChild(frame, waitChild));
    FrameUnregisterMessage(frame, FRAME_MSG_NET);
    if (result == NET_SUCCESS) {
        if (net.type == NET_EVENT_ACCOUNT_CHANGE_NAME) {
            // A short record leaves the addresses it lacks empty.
            NetAccountChangeNameEvent event = {};
            std::memcpy(&event, net.data, std::min<u32>(net.bytes, sizeof(event)));
            event.loginName[arrsize(event.loginName) - 1] = 0;
            event.newName[arrsize(event.newName) - 1] = 0;
            UiErrorCreateTextFrame(frame, ACT_EDIT_CHILD_DONE,
                                   TextFormat(TEXT_NAME_CHANGED, TEXT_PARAM_STR1, event.loginName, TEXT_PARAM_STR2,
                                              event.newName, TEXT_PARAM_END),
                                   true, false);
        } else if (net.type == NET_EVENT_ACCOUNT_RESET_PASS) {
            NetAccountResetPassEvent event = {};
            std::memcpy(&event, net.data, std::min<u32>(net.bytes, sizeof(event)));
            event.email[arrsize(event.email) - 1] = 0;
            UiErrorCreateTextFrame(frame, ACT_EDIT_CHILD_DONE,
                                   TextFormat(TEXT_RESET_SENT, TEXT_PARAM_STR1, event.email, TEXT_PARAM_END), true,
                                   false);
        } else {
            UiErrorCreateTextFrame(frame, ACT_EDIT_CHILD_DONE, TextFromId(TEXT_PASSWORD_CHANGED), true, false);
        }
    } else if (result == ACT_EDIT_RESULT_RESET_ON_WEB && net.type == NET_EVENT_ACCOUNT_RESET_PASS) {
        m_state.GoToState(ACT_EDIT_STATE_RESET_SENT);
        m_state.SetNextState(10);
        Update();
        Next();
    } else if (result != NET_ERR_USER_CANCELED) {
        ActShowError(frame, ACT_EDIT_CHILD_ERROR, net.type, result);
    }
    if (!FrameGetChild(frame, ACT_EDIT_CHILD_ERROR))
        EnablePages(true);
}

}  // namespace

int ActEditProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // The wizard is a whole screen: the game screen makes it with the styles
    // that choose its first page and no size of its own.
    if (hdr->msgId == FRAME_MSG_CLASS_CREATE) {
        *((const FrameMsgClassCreate*)msg)->styles |= FRAME_STYLE_FILL_PARENT;
        return 1;
    }
    return UiCtlInstanceProc<ActEditWizard>(hdr, msg, out);
}

// The website page: its title, and a button that closes the wizard.
int ActEditWebProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE: {
            const FrameId title = ActText(hdr->frameId, 0x24000, ACT_EDIT_WEB_CHILD_TITLE, TextFromId(97913), u"Title");
            FrameSetTextStyle(title, TYPE_TEXT_STYLE);
            ActButton(hdr->frameId, UI_BTN_STYLE_FACE, ACT_EDIT_WEB_CHILD_CLOSE, TextFromId(24), u"BtnClose");
            FrameApplyForm(hdr->frameId, u"ActEditWeb");
            break;
        }
        case FRAME_MSG_CHILD_NOTIFY: {
            const auto& notify = *(const FrameMsgNotify*)msg;
            if (notify.controlId == ACT_EDIT_WEB_CHILD_CLOSE && notify.code == CTL_BTN_NOTIFY_ACTIVATED) {
                FrameNotifyParent(hdr->frameId, ACT_EDIT_WEB_NOTIFY_CLOSE, 0, nullptr);
                return 1;
            }
            break;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

const UiScreenRow g_actEditScreenRow = {UI_SCREEN_VERSION, "AccountEdit", UiScreenCreateFrame<ActEditProc>, nullptr,
                                        nullptr, nullptr};
