// The pages of the platform-native login: the choice between an existing
// account and the platform's, the login with an existing account, and the
// display name of a new platform account.
#include "Private/ActDlgLocal.h"
#include "Private/ActLocal.h"
#include "Private/ActNative.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Dialog/Dialog.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Account/UiAccount.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/UiServices.h"

namespace {

// Implements three pages that a parent frame shows one at a time or swaps between, each answering
// with the same two notifications, go on or back. The choice page may put a warning box in
// between, the login page sends credentials with its go, and the name page sends the name. The
// pages do no network login themselves: the parent acts on the notifications and can lock the
// latter two with an enable message while it works. Data sent with a notification sits on the
// page's stack, so it must be used or copied during the call.
constexpr TextId TEXT_LOGIN_EXISTING = 79560;
constexpr TextId TEXT_GO_BACK = 345;
constexpr TextId TEXT_WARNING_OK = 32;
constexpr TextId TEXT_CREATE_ANYWAY = 79564;
constexpr TextId TEXT_DO_NOT_ASK = 79558;
constexpr TextId TEXT_NAME_HEADER = 79562;
constexpr TextId TEXT_NAME_DESCRIPTION = 79563;
constexpr TextId TEXT_NAME_SUBMIT = 31;
constexpr u32 PLATFORM_CREATE = 2;
constexpr u32 PLATFORM_CREATE_WARNING = 3;
constexpr u32 PLATFORM_EXISTING_WARNING = 8;
constexpr u32 PLATFORM_USE_HELD = 9;
constexpr u32 CHOICE_STYLES = 0x640000;
constexpr u32 BACK_STYLES = 0x440000;
constexpr u32 GO_STYLES = 0x444002;
constexpr u32 NAME_EDIT_STYLES = 0x122000;
constexpr u32 CREATE_WARNING_STYLES = 561200;
// Equals the styles of the other warning plus the single bit 0x2000 (561200 + 8192 = 569392).
constexpr u32 EXISTING_WARNING_STYLES = 569392;
constexpr u32 FLAG_SUPPRESS_UNLINKED = 96;
// Sizes both the edit and the buffer that Submit handling reads into; the latter adds one for the
// terminator.
constexpr u32 NAME_READ_CHARS = 32;
constexpr float PAGE_WIDTH = 380, CHOICE_HEIGHT = 40;
// The login control lays itself out by its form, at that form's height.
constexpr float LOGIN_HEIGHT = 156;

// --- the choice of login ---
class ActNativeChoose : public CtlInstance {
public:
    void OnCreate(const FrameMsgCreate* create) {
        // The creation parameter serves as a yes or no: whether it is null matters, not what it
        // points to.
        m_holding = create && create->createParam;
        ActButton(frameId, CHOICE_STYLES, ACT_NATIVE_CHOOSE_EXISTING, TextFromId(TEXT_LOGIN_EXISTING),
                  u"BtnLoginExisting");
        ActButton(frameId, CHOICE_STYLES, ACT_NATIVE_CHOOSE_PLATFORM,
                  NetGameClientPlatformString(m_holding ? PLATFORM_USE_HELD : PLATFORM_CREATE), u"BtnCreatePlatform");
    }

    void BuildLayout(Ui::CLayout& layout) override {
        using L = Ui::CLayout;
        // A minimum of 0 sets no lower bound, so the column is at least 380 wide while its height
        // comes from the rows: two of 40 plus the spacing between them.
        layout.BeginColumn(L::PLACE_FILL, L::PLACE_NEAR, 1)->SetDims({PAGE_WIDTH, 0}, L::SizeNode::DIMS_TYPE_MIN);
        layout.AddFrame(ACT_NATIVE_CHOOSE_EXISTING, L::PLACE_FILL, L::PLACE_NEAR, 1)
            ->SetDims({0, CHOICE_HEIGHT}, L::SizeNode::DIMS_TYPE_MIN);
        layout.AddSpace(ACT_ROW_SPACING, L::PLACE_NEAR, L::PLACE_NEAR);
        layout.AddFrame(ACT_NATIVE_CHOOSE_PLATFORM, L::PLACE_FILL, L::PLACE_NEAR, 1)
            ->SetDims({0, CHOICE_HEIGHT}, L::SizeNode::DIMS_TYPE_MIN);
        layout.End();
    }

    void OnMessage(const FrameMsgHdr* hdr, const void* msg, void*) {
        if (hdr->msgId != FRAME_MSG_CHILD_NOTIFY)
            return;
        const auto& notify = *(const FrameMsgNotify*)msg;
        switch (notify.controlId) {
            case ACT_NATIVE_CHOOSE_EXISTING:
                if (notify.code != CTL_BTN_NOTIFY_ACTIVATED)
                    break;
                // Choosing the existing account is answered with the back notification, not go.
                // The warning is skipped when no link is needed or the player has ticked the box
                // not to be asked again.
                if (!NetGameClientPlatformNeedsLink() || PrefGetFlag(FLAG_SUPPRESS_UNLINKED))
                    FrameNotifyParent(frameId, ACT_NATIVE_PAGE_NOTIFY_BACK, 0, nullptr);
                else
                    Warn(ACT_NATIVE_CHOOSE_WARNING_EXISTING, EXISTING_WARNING_STYLES, PLATFORM_EXISTING_WARNING,
                         TEXT_WARNING_OK);
                break;
            case ACT_NATIVE_CHOOSE_PLATFORM:
                if (notify.code != CTL_BTN_NOTIFY_ACTIVATED)
                    break;
                // Unlike the warning for the existing account, this one has no suppressing
                // preference, so it comes up whenever a link is still needed.
                if (NetGameClientPlatformNeedsLink())
                    Warn(ACT_NATIVE_CHOOSE_WARNING_CREATE, CREATE_WARNING_STYLES, PLATFORM_CREATE_WARNING,
                         TEXT_CREATE_ANYWAY);
                else
                    FrameNotifyParent(frameId, ACT_NATIVE_PAGE_NOTIFY_GO, 0, nullptr);
                break;
            case ACT_NATIVE_CHOOSE_WARNING_EXISTING:
                // Other notifications, such as a cancel, are ignored here, which leaves the player
                // on the choice page with the tick box not saved.
                if (notify.code == DLG_MSG_NOTIFY_ACCEPT) {
                    u32 checked = 0;
                    // The tick is read from the box that sent the notification, and before the
                    // parent is told, since the parent may replace this page in response.
                    FrameSendMessage(notify.frameId, DLG_MSG_MSG_GET_CHECKED, nullptr, &checked);
                    if (checked)
                        PrefSetFlag(FLAG_SUPPRESS_UNLINKED, 1);
                    FrameNotifyParent(frameId, ACT_NATIVE_PAGE_NOTIFY_BACK, 0, nullptr);
                }
                break;
            case ACT_NATIVE_CHOOSE_WARNING_CREATE:
                if (notify.code == DLG_MSG_NOTIFY_ACCEPT)
                    FrameNotifyParent(frameId, ACT_NATIVE_PAGE_NOTIFY_GO, 0, nullptr);
                break;
            default:
                break;
        }
    }

private:
    // Opens a message box as a child of the page. The child id decides which case of OnMessage
    // gets the answer, and also whether the box has a tick option.
    void Warn(u32 child, u32 styles, u32 platformText, TextId accept) {
        // A second click while the box is open does not stack another one.
        if (FrameGetChild(frameId, child))
            return;
        const FrameId box = FrameCreate(frameId, styles, child, UiCtlMsgBoxProc, nullptr, nullptr);
        FrameSendMessage(box, DLG_MSG_MSG_SET_TEXT, NetGameClientPlatformString(platformText), nullptr);
        FrameSendMessage(box, DLG_MSG_MSG_SET_ACCEPT_TEXT, TextFromId(accept), nullptr);
        FrameSendMessage(box, DLG_MSG_MSG_SET_CANCEL_TEXT, TextFromId(ACT_TEXT_CANCEL), nullptr);
        if (child == ACT_NATIVE_CHOOSE_WARNING_EXISTING)
            FrameSendMessage(box, DLG_MSG_MSG_SET_CHECK_TEXT, TextFromId(TEXT_DO_NOT_ASK), nullptr);
        FrameSubclass(box, UiCtlDlgProc, 0);
    }

    // Affects just the caption of the platform button, chosen in OnCreate; clicks are handled
    // alike in both cases.
    bool m_holding = false;
};

// --- the login with an existing account ---
class ActNativeExisting : public CtlInstance {
public:
    void OnCreate(const FrameMsgCreate*) {
        ActLoginInit init;
        ActLoginInitFromPrefs(&init);
        // No container styles: the account can be typed and both remember
        // boxes show, as in the login dialog.
        FrameCreate(frameId, 0, ACT_NATIVE_EXISTING_LOGIN, ActCtlLoginContainerProc, &init, u"Login");
        ActButton(frameId, BACK_STYLES, ACT_NATIVE_EXISTING_CANCEL, TextFromId(TEXT_GO_BACK), u"ButtonCancel");
        FrameSetTextStyle(
            ActButton(frameId, GO_STYLES, ACT_NATIVE_EXISTING_SUBMIT, TextFromId(ACT_TEXT_LOGIN), u"ButtonLogin"),
            ACT_BUTTON_TEXT_STYLE);
        Link(ACT_NATIVE_EXISTING_FORGOT, ACT_TEXT_FORGOT, u"ButtonForgot");
        Link(ACT_NATIVE_EXISTING_SUPPORT, ACT_TEXT_SUPPORT, u"UrlSupport");
        // Run once the children exist: it clears the password, sets the focus and gives the submit
        // button its first state.
        Enable(true);
    }

    void BuildLayout(Ui::CLayout& layout) override {
        using L = Ui::CLayout;
        layout.BeginColumn(L::PLACE_FILL, L::PLACE_FILL, 1)->SetDims({PAGE_WIDTH, 0}, L::SizeNode::DIMS_TYPE_MIN);
        // The row is given the control's fixed form height of 156, since the control does not take
        // its height from this layout.
        layout.AddFrame(ACT_NATIVE_EXISTING_LOGIN, L::PLACE_FILL, L::PLACE_NEAR, 1)
            ->SetDims({0, LOGIN_HEIGHT}, L::SizeNode::DIMS_TYPE_MIN);
        layout.AddSpace(ACT_ROW_SPACING, L::PLACE_NEAR, L::PLACE_NEAR);
        layout.AddFrame(ACT_NATIVE_EXISTING_FORGOT, L::PLACE_NEAR, L::PLACE_NEAR, 1);
        layout.AddSpace(ACT_ROW_SPACING, L::PLACE_NEAR, L::PLACE_NEAR);
        layout.AddFrame(ACT_NATIVE_EXISTING_SUPPORT, L::PLACE_NEAR, L::PLACE_NEAR, 1);
        layout.AddSpace(ACT_ROW_SPACING, L::PLACE_NEAR, L::PLACE_NEAR);
        ActLayoutButtons(layout, ACT_NATIVE_EXISTING_SUBMIT, ACT_NATIVE_EXISTING_CANCEL);
        layout.End();
    }

    void OnMessage(const FrameMsgHdr* hdr, const void* msg, void*) {
        if (hdr->msgId != FRAME_MSG_CHILD_NOTIFY)
            return;
        const auto& notify = *(const FrameMsgNotify*)msg;
        switch (notify.controlId) {
            case ACT_NATIVE_EXISTING_LOGIN:
                // The control can report completeness while the page is locked. Testing that the
                // control itself is enabled keeps such a report from unlocking the button during a
                // login.
                if (notify.code == ACT_LOGIN_NOTIFY_COMPLETE)
                    FrameEnable(FrameGetChild(frameId, ACT_NATIVE_EXISTING_SUBMIT),
                                notify.notifyParam != 0 && FrameIsEnabled(notify.frameId));
                break;
            case ACT_NATIVE_EXISTING_SUBMIT:
                if (notify.code == CTL_BTN_NOTIFY_ACTIVATED)
                    Submit();
                break;
            case ACT_NATIVE_EXISTING_CANCEL:
                if (notify.code == CTL_BTN_NOTIFY_ACTIVATED)
                    FrameNotifyParent(frameId, ACT_NATIVE_PAGE_NOTIFY_BACK, 0, nullptr);
                break;
            case ACT_NATIVE_EXISTING_FORGOT:
            case ACT_NATIVE_EXISTING_SUPPORT:
                if (notify.code == CTL_TEXTBTN_NOTIFY_CLICK)
                    UiOpenUrl(notify.controlId == ACT_NATIVE_EXISTING_FORGOT ? ACT_URL_FORGOT : ACT_URL_SUPPORT);
                break;
            default:
                break;
        }
    }

    // The login's controls follow the page; the password is asked again.
    void Enable(bool enabled) {
        const FrameId login = FrameGetChild(frameId, ACT_NATIVE_EXISTING_LOGIN);
        FrameEnable(login, enabled);
        FrameEnable(FrameGetChild(frameId, ACT_NATIVE_EXISTING_CANCEL), enabled);
        if (enabled) {
            FrameSendMessage(login, ACT_LOGIN_MSG_CLEAR_PASSWORD, nullptr, nullptr);
            FrameSendMessage(login, ACT_LOGIN_MSG_FOCUS, nullptr, nullptr);
        }
        // Worked out after the password has been cleared, so the button matches what the control
        // holds now. When the page is being locked, the completeness is not even asked.
        FrameEnable(FrameGetChild(frameId, ACT_NATIVE_EXISTING_SUBMIT), enabled && IsComplete());
    }

private:
    void Link(u32 child, TextId text, const wchar* name) {
        const FrameId link = FrameCreate(frameId, 0, child, CtlTextBtnProc, nullptr, name);
        CtlTextBtnSetCoded(link, TextFromId(text));
        CtlSendValue<CTL_TEXTBTN_MSG_SET_NORMAL_COLOR>(link, ACT_LINK_COLOR);
        CtlSendValue<CTL_TEXTBTN_MSG_SET_HIGHLIGHT_COLOR>(link, ACT_LINK_HOVER_COLOR);
    }

    bool IsComplete() const {
        u32 complete = 0;
        FrameSendMessage(FrameGetChild(frameId, ACT_NATIVE_EXISTING_LOGIN), ACT_LOGIN_MSG_GET_COMPLETE, nullptr,
                         &complete);
        return complete != 0;
    }

    // Checks both conditions again instead of relying on the button's state, then lends the
    // credentials to the parent.
    void Submit() {
        if (!IsComplete() || !FrameIsEnabled(FrameGetChild(frameId, ACT_NATIVE_EXISTING_LOGIN)))
            return;
        ActLoginCredentials credentials;
        FrameSendMessage(FrameGetChild(frameId, ACT_NATIVE_EXISTING_LOGIN), ACT_LOGIN_MSG_GET_CREDENTIALS, nullptr,
                         &credentials);
        // The pointer is good just for the length of this call, as the copy is wiped on the next
        // line. A parent that needs the credentials later has to copy them, or ask again with
        // ACT_NATIVE_PAGE_MSG_CREDENTIALS.
        FrameNotifyParent(frameId, ACT_NATIVE_PAGE_NOTIFY_GO, 0, &credentials);
        OsSecureZeroMemory(&credentials, sizeof(credentials));
    }
};

// --- the display name of a new platform account ---
class ActNativeName : public CtlInstance {
public:
    void OnCreate(const FrameMsgCreate*) {
        FrameSetTextStyle(ActText(frameId, 0, ACT_NATIVE_NAME_HEADER, TextFromId(TEXT_NAME_HEADER), u"Header"),
                          ACT_HEADER_TEXT_STYLE);
        ActEdit(frameId, NAME_EDIT_STYLES, ACT_NATIVE_NAME_EDIT, NAME_READ_CHARS, u"NameEdit");
        ActText(frameId, 0, ACT_NATIVE_NAME_DESCRIPTION, TextFromId(TEXT_NAME_DESCRIPTION), u"Description");
        ActButton(frameId, BACK_STYLES, ACT_NATIVE_NAME_CANCEL, TextFromId(TEXT_GO_BACK), u"ButtonCancel");
        FrameSetTextStyle(
            ActButton(frameId, GO_STYLES, ACT_NATIVE_NAME_SUBMIT, TextFromId(TEXT_NAME_SUBMIT), u"ButtonSubmit"),
            ACT_BUTTON_TEXT_STYLE);
        // No change notification has come yet, so the button is set once by hand from the
        // untouched edit.
        Update();
    }

    void BuildLayout(Ui::CLayout& layout) override {
        using L = Ui::CLayout;
        layout.BeginColumn(L::PLACE_FILL, L::PLACE_FILL, 1)->SetDims({PAGE_WIDTH, 0}, L::SizeNode::DIMS_TYPE_MIN);
        layout.AddFrame(ACT_NATIVE_NAME_HEADER, L::PLACE_FILL, L::PLACE_NEAR, 1);
        layout.AddSpace(ACT_ROW_SPACING, L::PLACE_NEAR, L::PLACE_NEAR);
        layout.AddFrame(ACT_NATIVE_NAME_EDIT, L::PLACE_FILL, L::PLACE_NEAR, 1)
            ->SetDims({0, ACT_ROW_HEIGHT}, L::SizeNode::DIMS_TYPE_MIN);
        layout.AddSpace(ACT_ROW_SPACING, L::PLACE_NEAR, L::PLACE_NEAR);
        layout.AddFrame(ACT_NATIVE_NAME_DESCRIPTION, L::PLACE_FILL, L::PLACE_NEAR, 1);
        layout.AddSpace(ACT_ROW_SPACING, L::PLACE_NEAR, L::PLACE_NEAR);
        ActLayoutButtons(layout, ACT_NATIVE_NAME_SUBMIT, ACT_NATIVE_NAME_CANCEL);
        layout.End();
    }

    void OnMessage(const FrameMsgHdr* hdr, const void* msg, void*) {
        if (hdr->msgId != FRAME_MSG_CHILD_NOTIFY)
            return;
        const auto& notify = *(const FrameMsgNotify*)msg;
        if (notify.controlId == ACT_NATIVE_NAME_EDIT && notify.code == CTL_EDIT_NOTIFY_CHANGED) {
            Update();
        } else if (notify.controlId == ACT_NATIVE_NAME_CANCEL && notify.code == CTL_BTN_NOTIFY_ACTIVATED) {
            FrameNotifyParent(frameId, ACT_NATIVE_PAGE_NOTIFY_BACK, 0, nullptr);
        } else if (notify.controlId == ACT_NATIVE_NAME_SUBMIT && notify.code == CTL_BTN_NOTIFY_ACTIVATED) {
            // One character more than the edit is made for, 33 in place of 32, leaves room for the
            // terminator.
            wchar name[NAME_READ_CHARS + 1];
            CtlEditGetText(FrameGetChild(frameId, ACT_NATIVE_NAME_EDIT), arrsize(name), name);
            FrameNotifyParent(frameId, ACT_NATIVE_PAGE_NOTIFY_GO, 0, name);
        }
    }

    // Remembers the state as well as applying it, because a later change of the text calls Update,
    // which must not enable the button on a locked page. Unlike the login page, unlocking keeps
    // what was typed.
    void Enable(bool enabled) {
        m_enabled = enabled;
        FrameEnable(FrameGetChild(frameId, ACT_NATIVE_NAME_EDIT), enabled);
        FrameEnable(FrameGetChild(frameId, ACT_NATIVE_NAME_CANCEL), enabled);
        Update();
    }

private:
    void Update() {
        const u32 chars = CtlEditGetTextLength(FrameGetChild(frameId, ACT_NATIVE_NAME_EDIT));
        // Both length limits are inclusive: a name of exactly the minimum or the maximum length
        // can be submitted.
        FrameEnable(FrameGetChild(frameId, ACT_NATIVE_NAME_SUBMIT),
                    m_enabled && chars >= ACT_NATIVE_NAME_MIN_CHARS && chars <= ACT_NATIVE_NAME_MAX_CHARS);
    }

    bool m_enabled = true;
};

}  // namespace

int ActNativeChooseProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return CtlInstanceProc<ActNativeChoose>(hdr, msg, out);
}

// Handles the two page messages itself and leaves the rest, creation and destruction included, to
// the instance template.
int ActNativeExistingProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case ACT_NATIVE_PAGE_MSG_ENABLE:
            // The message pointer is used as a flag: non-null enables the page and null locks it.
            // It is not read through.
            CtlInstanceGet<ActNativeExisting>(hdr)->Enable(msg != nullptr);
            return 1;
        case ACT_NATIVE_PAGE_MSG_CREDENTIALS:
            // The login control writes straight into the caller's buffer, with no check for
            // completeness. The buffer has to be an ActLoginCredentials, as in Submit, and wiping
            // it falls to the caller.
            FrameSendMessage(FrameGetChild(hdr->frameId, ACT_NATIVE_EXISTING_LOGIN), ACT_LOGIN_MSG_GET_CREDENTIALS,
                             nullptr, out);
            return 1;
        default:
            return CtlInstanceProc<ActNativeExisting>(hdr, msg, out);
    }
}

int ActNativeNameProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // The flag works as on the login page, by null or non-null. This page has no credentials
    // message, since its name goes out with the go notification.
    if (hdr->msgId == ACT_NATIVE_PAGE_MSG_ENABLE) {
        CtlInstanceGet<ActNativeName>(hdr)->Enable(msg != nullptr);
        return 1;
    }
    return CtlInstanceProc<ActNativeName>(hdr, msg, out);
}
