// The login control: the account and password fields with their remember
// boxes, the stored password that stands in for a typed one, and the
// account field's operator suffix. The login dialog, the platform login and
// the re-authentication dialog embed it through its container.
#include <cstring>

#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlPage.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Net/GameLib/GmRules.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Param/Param.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Account/UiAccount.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Private/ActLocal.h"

namespace {

constexpr u32 TEXT_STYLE_LABEL = 8;
// The control library's text, centred in the height its form gives it: the
// game text's spacing would take a header font's whole height off a label.
constexpr u32 LABEL_STYLES = CTLTEXT_STYLE_CENTER_V;
constexpr u32 CHECK_STYLES = CTL_BTN_STYLE_CHECKBOX;
constexpr u32 PAGES_STYLES = 0x22300;
constexpr u32 SUFFIX_STYLES = 0x20100;
constexpr u32 SUFFIX_COLOR = 0x60FFFFFF;
constexpr float SUFFIX_GAP = 4;
constexpr TextId TEXT_ACCOUNT = 171;
constexpr TextId TEXT_REMEMBER = 175;
constexpr TextId TEXT_REMEMBER_PASSWORD = 79567;
constexpr TextId TEXT_PAGE = 89218;
// Shown as the password edit's hint and not as its text. The edit's length therefore stays 0, and
// the fixed eight stars say nothing about the length of the stored password.
constexpr const wchar* STORED_PLACEHOLDER = u"********";
// The account characters that the marks flag: those no e-mail address takes.
constexpr unsigned MARK_EMAIL_FLAGS = 4;
// One past the last index of SUFFIXES, so ActLoginSuffix turns it into null. A table that grows
// must keep this code out of its range.
constexpr u32 SUFFIX_NONE = 7;

// The suffixes of the regional operators, by suffix code.
constexpr const wchar* SUFFIXES[] = {nullptr, u"@zentavo", nullptr, u"@lumenfall", u"@hoshira", u"@qinglan", u"@yunmai"};

// usingStoredPassword becomes true in OnCreate, before the credential has been read, so for a
// while it can be true with storedPassword still empty. Code that needs an actual password must
// test both, as IsComplete does. Nothing sets the flag again later: once forgotten, the stored
// password stays out of use for the life of the control.
struct LoginCtl {
    u32 styles = 0;
    bool usingStoredPassword = false;
    wchar storedPassword[ACT_LOGIN_PASSWORD_CHARS] = {};
};

// State of the account edit alone, kept apart from LoginCtl because the edit is a frame with its
// own procedure and its own parameter slot.
struct AccountEdit {
    u32 territoryIndex = ACT_LOGIN_TERRITORY_NONE;
};

// Gives null both when the frame has no parameter slot and when the slot is still empty or already
// cleared. Handlers that dereference the result rely on the create message having come first.
template <class T>
T* StateOf(const FrameMsgHdr* hdr) {
    return hdr->param ? (T*)*hdr->param : nullptr;
}

// The buffer is terminated before anything else, so callers may pass a missing frame and get an
// empty string. It must hold at least one character.
void GetText(FrameId edit, wchar* buffer, u32 chars) {
    buffer[0] = 0;
    if (edit)
        CtlEditGetText(edit, chars, buffer);
}

// The remember boxes are left out under ACT_LOGIN_STYLE_NO_REMEMBER, so a missing button is
// skipped.
void SetChecked(FrameId button, bool on) {
    if (button)
        CtlSendValue<CTL_BTN_MSG_SET_CHECKED>(button, on);
}

//----------------------------------------------------------------------------
// The account field and its suffix
//----------------------------------------------------------------------------
u32 SuffixCode(u32 territoryIndex) {
    if (territoryIndex == 2)
        return 6;
    if (territoryIndex == 1)
        return 5;
    switch (TextGetLanguage()) {
        case OS_LANGUAGE_KOREAN: return 1;
        case OS_LANGUAGE_CHINESE_TRADITIONAL: return 3;
        case OS_LANGUAGE_JAPANESE: return 4;
        default: break;
    }
    const i32 territory = NetGameClientGetServerTerritory();
    return territory == 1 || territory == 3 || territory == 4 ? (u32)territory : SUFFIX_NONE;
}

// Brings the label in line with the typed text and the territory. With Korean set, "ann" shows
// @zentavo behind it; typing on to "ann@" removes the label, because the player is now writing the
// domain. The label's user data holds the code it shows, and the edit's get-text message relies on
// that.
void UpdateSuffix(FrameId edit, const AccountEdit& state, bool force) {
    wchar text[ACT_LOGIN_ACCOUNT_CHARS];
    GetText(edit, text, arrsize(text));
    FrameId label = FrameGetChild(edit, ACT_LOGIN_ACCOUNT_CHILD_SUFFIX);
    const u32 code = StrChr(text, u'@') ? SUFFIX_NONE : SuffixCode(state.territoryIndex);
    const wchar* suffix = ActLoginSuffix(code);
    if (!suffix) {
        ActDestroy(label);
        return;
    }
    // A new label has no text yet, so it always goes on to be filled in. An existing one is left
    // alone when its code is unchanged, which spares a text update on each keystroke, unless force
    // is set.
    if (!label) {
        label = FrameCreate(edit, SUFFIX_STYLES, ACT_LOGIN_ACCOUNT_CHILD_SUFFIX, UiCtlTextProc, nullptr, nullptr);
        FrameSendMessage(label, CTLTEXT_MSG_SET_COLOR, (const void*)(unsigned_ptr)SUFFIX_COLOR, nullptr);
    } else if (FrameGetUserData(label) == code && !force) {
        return;
    }
    CtlTextSetCoded(label, ActLiteral(suffix));
    FrameSetUserData(label, code);
}

// The label follows the typed text.
void PlaceSuffix(FrameId edit, const FrameMsgPlace& place) {
    const FrameId label = FrameGetChild(edit, ACT_LOGIN_ACCOUNT_CHILD_SUFFIX);
    if (!label)
        return;
    wchar text[ACT_LOGIN_ACCOUNT_CHARS];
    GetText(edit, text, arrsize(text));
    const float rect[4] = {0, 0, place.clientWidth, place.clientHeight};
    // The typed text is measured and the label takes the rest of the line after a gap of 4. In a
    // client width of 200 with 60 of text, it starts at 64 and is 136 wide.
    const float width = FrameMeasureText(edit, text, StrLen(text), rect, 0, FRAME_TEXT_STYLE_DEFAULT, 0, nullptr).x;
    FramePlace(label, {width + SUFFIX_GAP, 0}, {place.clientWidth - width - SUFFIX_GAP, place.clientHeight});
}

// Characters that no e-mail address takes are marked.
void MarkChars(FrameId edit) {
    wchar text[ACT_LOGIN_ACCOUNT_CHARS];
    GetText(edit, text, arrsize(text));
    u32 marks[ACT_LOGIN_ACCOUNT_CHARS];
    const u32 count = StrLen(text);
    for (u32 i = 0; i < count; ++i) {
        // Capitals are checked as their small letters, 'A' (65) as 'a' (97), so an address is not
        // marked merely for being typed in capitals.
        const wchar lower = text[i] >= u'A' && text[i] <= u'Z' ? wchar(text[i] + 32) : text[i];
        marks[i] = ValidateEmailChar(lower, MARK_EMAIL_FLAGS) ? 0 : 1;
    }
    // Only the first count entries of marks were written, and count is what limits the edit to
    // them.
    CtlEditSetCharMarks(edit, count, marks);
}

// A layer over UiCtlEditProc: what it does not answer itself goes on to FrameDefProc. It keeps the
// suffix label in step with the text, the language and the territory, and answers the two messages
// by which the login control reads the full account and sets the territory.
int AccountEditProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE: {
            const auto& create = *(const FrameMsgClassCreate*)msg;
            *create.baseProc = &UiCtlEditProc;
            return 1;
        }
        // The state is stored before the default handling creates the edit, since the handlers
        // below dereference it without a test.
        case FRAME_MSG_CREATE:
            *hdr->param = new AccountEdit;
            break;
        case FRAME_MSG_DESTROY: {
            // The default handling runs while the state still exists; the slot is cleared after
            // the delete so that StateOf gives null from then on.
            const int result = FrameDefProc(hdr, msg, out);
            delete StateOf<AccountEdit>(hdr);
            *hdr->param = nullptr;
            return result;
        }
        case FRAME_MSG_NOTIFY_SELF:
            if (((const FrameMsgNotify*)msg)->code == CTL_EDIT_NOTIFY_CHANGED) {
                MarkChars(hdr->frameId);
                UpdateSuffix(hdr->frameId, *StateOf<AccountEdit>(hdr), false);
                // The label's place depends on the width of the text, so each change asks for a
                // new layout even when the suffix itself stays the same.
                FrameInvalidateLayout(hdr->frameId);
            }
            break;
        case FRAME_MSG_PLACE: {
            // The edit is placed first, then the label is put over its client area.
            const int result = FrameDefProc(hdr, msg, out);
            PlaceSuffix(hdr->frameId, *(const FrameMsgPlace*)msg);
            return result;
        }
        case FRAME_MSG_LANGUAGE:
            UpdateSuffix(hdr->frameId, *StateOf<AccountEdit>(hdr), false);
            break;
        case CTL_EDIT_MSG_SET_TEXT: {
            // The text must be in the edit before UpdateSuffix looks for an '@' in it.
            const int result = FrameDefProc(hdr, msg, out);
            UpdateSuffix(hdr->frameId, *StateOf<AccountEdit>(hdr), false);
            FrameInvalidateLayout(hdr->frameId);
            return result;
        }
        case ACT_LOGIN_ACCOUNT_MSG_GET_TEXT: {
            const auto& request = *(const ActLoginAccountText*)msg;
            ASSERT(request.buffer && request.maxChars);
            GetText(hdr->frameId, request.buffer, request.maxChars);
            // The suffix is taken from the label's stored code and not worked out again, so the
            // account handed out matches what the player sees: "ann" beside @hoshira gives
            // "ann@hoshira". Without a label the text goes out as typed. maxChars is the size of
            // the whole buffer, for the join as well as for the read.
            if (const FrameId label = FrameGetChild(hdr->frameId, ACT_LOGIN_ACCOUNT_CHILD_SUFFIX)) {
                if (const wchar* suffix = ActLoginSuffix((u32)FrameGetUserData(label)))
                    StrCat(request.buffer, suffix, request.maxChars);
            }
            return 1;
        }
        case ACT_LOGIN_ACCOUNT_MSG_SET_TERRITORY: {
            const u32 index = CtlMsgValue(msg);
            ASSERTMSG(index < ACT_LOGIN_TERRITORIES, "territory < LOGIN_TERRITORIES");
            StateOf<AccountEdit>(hdr)->territoryIndex = index;
            // Forced, so the label is written again even if the new territory leads to the same
            // code.
            UpdateSuffix(hdr->frameId, *StateOf<AccountEdit>(hdr), true);
            FrameInvalidateLayout(hdr->frameId);
            return 1;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

//----------------------------------------------------------------------------
// The control
//----------------------------------------------------------------------------
bool AccountFixed(const LoginCtl& ctl) {
    return (ctl.styles & ACT_LOGIN_STYLE_ACCOUNT_FIXED) != 0;
}

// Used by OnCreate and again by OnPrefFlag. Masking and the fixed account's disabled style are
// chosen as the frame is made, from the preference at that moment. A null text leaves the field
// empty.
FrameId CreateAccountField(FrameId frame, const LoginCtl& ctl, const wchar* text) {
    u32 styles = PrefGetFlag(PREF_FLAG_HIDE_ACCOUNT_NAME) ? (u32)CTL_EDIT_STYLE_PASSWORD : 0u;
    if (AccountFixed(ctl))
        styles |= FRAME_STYLE_DISABLED;
    const FrameId edit = FrameCreate(frame, styles | (u32)CTL_STYLE_TABSTOP, ACT_LOGIN_CHILD_ACCOUNT, AccountEditProc,
                                     nullptr, u"EditAccount");
    CtlEditSetMaxLength(edit, ACT_LOGIN_ACCOUNT_CHARS);
    if (text)
        CtlEditSetText(edit, text);
    return edit;
}

FrameId CreateLabel(FrameId frame, u32 code, TextId text, const wchar* name) {
    const FrameId label = FrameCreate(frame, LABEL_STYLES, code, CtlTextProc, nullptr, name);
    CtlTextSetCoded(label, TextFromId(text));
    FrameSetTextStyle(label, TEXT_STYLE_LABEL);
    return label;
}

FrameId CreateCheck(FrameId frame, u32 code, TextId text, bool on, const wchar* name) {
    const FrameId button = FrameCreate(frame, CHECK_STYLES | (u32)CTL_STYLE_TABSTOP, code, UiCtlBtnProc, nullptr, name);
    FrameSendMessage(button, CTL_BTN_MSG_SET_TEXT, TextFromId(text), nullptr);
    SetChecked(button, on);
    return button;
}

// The account with its suffix.
void AccountText(FrameId frame, wchar* buffer, u32 chars) {
    buffer[0] = 0;
    if (const FrameId edit = FrameGetChild(frame, ACT_LOGIN_CHILD_ACCOUNT)) {
        const ActLoginAccountText request{chars, buffer};
        FrameSendMessage(edit, ACT_LOGIN_ACCOUNT_MSG_GET_TEXT, &request, nullptr);
    }
}

// An account is always required. After that a typed password, a loaded stored one or a backslash
// in the account is enough: "corp\ann" with an empty password is complete, "ann" with an empty
// password and nothing stored is not.
bool IsComplete(FrameId frame, const LoginCtl& ctl) {
    if (!CtlEditGetTextLength(FrameGetChild(frame, ACT_LOGIN_CHILD_ACCOUNT)))
        return false;
    if (CtlEditGetTextLength(FrameGetChild(frame, ACT_LOGIN_CHILD_PASSWORD)))
        return true;
    if (ctl.usingStoredPassword && ctl.storedPassword[0])
        return true;
    // A domain login (domain\user) needs no password.
    wchar account[ACT_LOGIN_ACCOUNT_CHARS];
    AccountText(frame, account, arrsize(account));
    return StrChr(account, u'\\') != nullptr;
}

void ReportComplete(FrameId frame, const LoginCtl& ctl) {
    FrameNotifyParent(frame, ACT_LOGIN_NOTIFY_COMPLETE, IsComplete(frame, ctl) ? 1 : 0, nullptr);
}

// Runs on each edit change, so it returns early once there is nothing to forget. The flag, the
// copy in memory and the hint go together: a hint left behind would promise a password that is no
// longer used. The saved credential itself is not touched.
void ForgetStoredPassword(FrameId frame, LoginCtl* ctl) {
    if (!ctl->usingStoredPassword)
        return;
    ctl->usingStoredPassword = false;
    OsSecureZeroMemory(ctl->storedPassword, sizeof(ctl->storedPassword));
    if (const FrameId password = FrameGetChild(frame, ACT_LOGIN_CHILD_PASSWORD))
        FrameSendMessage(password, CTL_EDIT_MSG_SET_HINT, nullptr, nullptr);
}

// An empty account that can be edited comes first, then the password. If the account is filled in
// and a stored password stands in, the focus is left where it is, because nothing needs typing.
void FocusField(FrameId frame, const LoginCtl& ctl) {
    const FrameId account = FrameGetChild(frame, ACT_LOGIN_CHILD_ACCOUNT);
    if (account && FrameIsEnabled(account) && !CtlEditGetTextLength(account))
        FrameSetFocus(account);
    else if (!ctl.usingStoredPassword)
        FrameSetFocus(FrameGetChild(frame, ACT_LOGIN_CHILD_PASSWORD));
}

void OnCreate(FrameId frame, LoginCtl* ctl, const ActLoginInit& init, u32 styles) {
    ctl->styles = styles;
    CreateLabel(frame, ACT_LOGIN_CHILD_ACCOUNT_TEXT, TEXT_ACCOUNT, u"TxtAccount");
    const FrameId account = CreateAccountField(frame, *ctl, init.account);
    const bool remember = !(styles & ACT_LOGIN_STYLE_NO_REMEMBER);
    if (remember)
        CreateCheck(frame, ACT_LOGIN_CHILD_REMEMBER, TEXT_REMEMBER, PrefGetFlag(PREF_FLAG_EMAIL_ADDRESS) != 0,
                    u"BtnRemember");
    CreateLabel(frame, ACT_LOGIN_CHILD_PASSWORD_TEXT, ACT_TEXT_PASSWORD, u"TxtPassword");
    if (remember) {
        const bool save = PrefGetFlag(ACT_PREF_FLAG_SAVE_PASSWORD) != 0;
        CreateCheck(frame, ACT_LOGIN_CHILD_REMEMBER_PASSWORD, TEXT_REMEMBER_PASSWORD, save, u"BtnRememberPass");
        // The flag is raised here on the strength of the preference alone; OnCredentialRead lowers
        // it again if the saved credential cannot be used.
        ctl->usingStoredPassword = save;
    }
    const FrameId password = FrameCreate(frame, (u32)CTL_EDIT_STYLE_PASSWORD | (u32)CTL_STYLE_TABSTOP, ACT_LOGIN_CHILD_PASSWORD,
                                         UiCtlEditProc, nullptr, u"EditPassword");
    CtlEditSetMaxLength(password, ACT_LOGIN_PASSWORD_CHARS);
    if (ctl->usingStoredPassword) {
        // The password field stays closed until the credential has been read, and OnCredentialRead
        // opens it. The frame registers for net messages before it asks, so the answer has
        // somewhere to go.
        FrameEnable(password, false);
        FrameRegisterMessage(frame, FRAME_MSG_NET);
        NetGameClientCredentialRead();
    } else {
        // The focus goes to the first field still to be filled: the password if an account was
        // handed in, else the account.
        FrameSetFocus(init.account && init.account[0] ? password : account);
    }
    FrameApplyForm(frame, u"ActCtlLogin");
    FrameRegisterMessage(frame, PREF_UI_MSG_FLAG);
}

// The saved credential: its password stands in for a typed one when it
// belongs to the account in the field.
void OnCredentialRead(FrameId frame, LoginCtl* ctl, const FrameMsgNet& net) {
    NetCredentialEvent event{};
    // Only a record of full size is copied. A shorter one is logged and leaves the event zeroed,
    // and the size test in taken then rejects it.
    if (net.bytes >= sizeof(event))
        std::memcpy(&event, net.data, sizeof(event));
    else
        ActLogRejected("a saved credential", net.bytes);
    event.user[arrsize(event.user) - 1] = 0;
    event.password[arrsize(event.password) - 1] = 0;
    wchar account[ACT_LOGIN_ACCOUNT_CHARS];
    GetText(FrameGetChild(frame, ACT_LOGIN_CHILD_ACCOUNT), account, arrsize(account));
    // The user is compared with the typed text alone, without the suffix. An empty user or an
    // empty password is refused even when the result is a success.
    const bool taken = net.bytes >= sizeof(event) && event.result == NET_SUCCESS && event.user[0] &&
                       !StrCmp(event.user, account) && event.password[0];
    const FrameId password = FrameGetChild(frame, ACT_LOGIN_CHILD_PASSWORD);
    if (taken) {
        StrCopy(ctl->storedPassword, event.password, arrsize(ctl->storedPassword));
        FrameSendMessage(password, CTL_EDIT_MSG_SET_HINT, ActLiteral(STORED_PLACEHOLDER), nullptr);
    } else {
        ctl->usingStoredPassword = false;
    }
    // The event holds the password in the clear, so it is wiped once the copy in ctl has been
    // made, whether or not it was taken.
    OsSecureZeroMemory(&event, sizeof(event));
    FrameEnable(password, true);
    FrameUnregisterMessage(frame, FRAME_MSG_NET);
    // The parent learns whether the form is complete before any automatic submit. That submit is
    // sent only when the stored password was taken, so a failed read cannot start a login.
    ReportComplete(frame, *ctl);
    if (taken && ParamGetFlag(PARAM_FLAG_AUTOLOGIN))
        FrameNotifyParent(frame, ACT_LOGIN_NOTIFY_SUBMIT, 0, nullptr);
}

// Keeps the rule that a password is not saved without its address. Clearing the address box clears
// the password box and its preference; setting the password box sets both. Saving the address
// alone remains possible.
void OnCheck(FrameId frame, LoginCtl* ctl, u32 code, bool on) {
    const FrameId remember = FrameGetChild(frame, ACT_LOGIN_CHILD_REMEMBER);
    const FrameId rememberPassword = FrameGetChild(frame, ACT_LOGIN_CHILD_REMEMBER_PASSWORD);
    if (code == ACT_LOGIN_CHILD_REMEMBER) {
        PrefSetFlag(PREF_FLAG_EMAIL_ADDRESS, on);
        if (!on) {
            PrefSetFlag(ACT_PREF_FLAG_SAVE_PASSWORD, 0);
            SetChecked(rememberPassword, false);
        }
        return;
    }
    PrefSetFlag(ACT_PREF_FLAG_SAVE_PASSWORD, on);
    if (on) {
        PrefSetFlag(PREF_FLAG_EMAIL_ADDRESS, 1);
        SetChecked(remember, true);
    } else if (ctl->usingStoredPassword) {
        ForgetStoredPassword(frame, ctl);
        ReportComplete(frame, *ctl);
    }
}

void OnChildNotify(FrameId frame, LoginCtl* ctl, const FrameMsgNotify& notify) {
    switch (notify.controlId) {
        case ACT_LOGIN_CHILD_ACCOUNT:
        case ACT_LOGIN_CHILD_PASSWORD:
            if (notify.code == CTL_EDIT_NOTIFY_CHANGED) {
                // Any edit of the account or the password means the stored password may no longer
                // fit, so it is dropped before completeness is worked out.
                ForgetStoredPassword(frame, ctl);
                ReportComplete(frame, *ctl);
            } else if (notify.code == CTL_EDIT_NOTIFY_ENTER) {
                FrameNotifyParent(frame, ACT_LOGIN_NOTIFY_SUBMIT, 0, nullptr);
            } else if (notify.code == CTL_EDIT_NOTIFY_TAB) {
                // With two fields, Tab simply swaps between them.
                FrameSetFocus(FrameGetChild(frame, notify.controlId == ACT_LOGIN_CHILD_ACCOUNT
                                                       ? ACT_LOGIN_CHILD_PASSWORD
                                                       : ACT_LOGIN_CHILD_ACCOUNT));
            }
            break;
        case ACT_LOGIN_CHILD_REMEMBER:
        case ACT_LOGIN_CHILD_REMEMBER_PASSWORD:
            if (notify.code == CTL_BTN_NOTIFY_CHECKED || notify.code == CTL_BTN_NOTIFY_UNCHECKED)
                OnCheck(frame, ctl, notify.controlId, notify.code == CTL_BTN_NOTIFY_CHECKED);
            break;
        default:
            break;
    }
}

void OnEnable(FrameId frame, const LoginCtl& ctl, bool enabled) {
    const FrameId account = FrameGetChild(frame, ACT_LOGIN_CHILD_ACCOUNT);
    const FrameId password = FrameGetChild(frame, ACT_LOGIN_CHILD_PASSWORD);
    // A fixed account stays disabled even when the control as a whole is enabled.
    FrameEnable(account, enabled && !AccountFixed(ctl));
    FrameEnable(password, enabled);
    if (!enabled) {
        // The focus is taken away only if it lies inside this control, so disabling the login does
        // not disturb a field elsewhere.
        const FrameId focus = FrameGetFocus();
        if (focus && FrameIsAncestor(frame, focus))
            FrameSetFocus(0);
        return;
    }
    FocusField(frame, ctl);
}

// The account name's masking changed: the field is made again.
void OnPrefFlag(FrameId frame, const LoginCtl& ctl, const PrefUiMsg& change) {
    if (change.pref != PREF_FLAG_HIDE_ACCOUNT_NAME)
        return;
    wchar text[ACT_LOGIN_ACCOUNT_CHARS];
    GetText(FrameGetChild(frame, ACT_LOGIN_CHILD_ACCOUNT), text, arrsize(text));
    ActDestroy(FrameGetChild(frame, ACT_LOGIN_CHILD_ACCOUNT));
    CreateAccountField(frame, ctl, text);
    FrameApplyForm(frame, u"ActCtlLogin");
}

int OnLoginMessage(FrameId frame, LoginCtl* ctl, u32 msgId, const void* msg, void* out) {
    switch (msgId) {
        case ACT_LOGIN_MSG_GET_CREDENTIALS: {
            auto* credentials = (ActLoginCredentials*)out;
            ASSERT(credentials);
            // Cleared first, so fields that are not filled in below do not carry the caller's old
            // bytes.
            std::memset(credentials, 0, sizeof(*credentials));
            AccountText(frame, credentials->account, arrsize(credentials->account));
            // The stored password goes out in place of the field's text, which is empty while the
            // hint is shown. The caller cannot tell which one it got and is left to wipe its own
            // copy.
            if (ctl->usingStoredPassword)
                StrCopy(credentials->password, ctl->storedPassword, arrsize(credentials->password));
            else
                GetText(FrameGetChild(frame, ACT_LOGIN_CHILD_PASSWORD), credentials->password,
                        arrsize(credentials->password));
            return 1;
        }
        case ACT_LOGIN_MSG_CLEAR:
            if (!ctl->usingStoredPassword)
                CtlEditSetText(FrameGetChild(frame, ACT_LOGIN_CHILD_PASSWORD), u"");
            CtlEditSetText(FrameGetChild(frame, ACT_LOGIN_CHILD_ACCOUNT), u"");
            FrameSetFocus(FrameGetChild(frame, ACT_LOGIN_CHILD_ACCOUNT));
            ReportComplete(frame, *ctl);
            return 1;
        case ACT_LOGIN_MSG_CLEAR_PASSWORD:
            // While a stored password is in use the field holds no typed text, so there is nothing
            // to clear and the stored one survives a page switch.
            if (!ctl->usingStoredPassword) {
                CtlEditSetText(FrameGetChild(frame, ACT_LOGIN_CHILD_PASSWORD), u"");
                ReportComplete(frame, *ctl);
            }
            return 1;
        case ACT_LOGIN_MSG_GET_COMPLETE:
            if (out)
                *(u32*)out = IsComplete(frame, *ctl) ? 1 : 0;
            return 1;
        case ACT_LOGIN_MSG_FOCUS_ACCOUNT:
            FrameSetFocus(FrameGetChild(frame, ACT_LOGIN_CHILD_ACCOUNT));
            return 1;
        case ACT_LOGIN_MSG_FOCUS:
            FocusField(frame, *ctl);
            return 1;
        case ACT_LOGIN_MSG_SET_TERRITORY:
            FrameSendMessage(FrameGetChild(frame, ACT_LOGIN_CHILD_ACCOUNT), ACT_LOGIN_ACCOUNT_MSG_SET_TERRITORY, msg,
                             nullptr);
            return 1;
        default:
            // Zero marks a message from the range that has no case here.
            return 0;
    }
}

// Gives 0 until the pages frame exists, and callers test for that before they send anything.
FrameId ContainerPage(FrameId container) {
    const FrameId pages = FrameGetChild(container, ACT_LOGIN_CONTAINER_CHILD_PAGES);
    return pages ? CtlPageGetPageFrame(pages, ACT_LOGIN_PAGE) : 0;
}

}  // namespace

// Codes 0 and 2 have empty slots and SUFFIX_NONE lies past the end, so all three give null, which
// callers read as no suffix.
const wchar* ActLoginSuffix(u32 code) {
    return code < arrsize(SUFFIXES) ? SUFFIXES[code] : nullptr;
}

// A parameter wins over the preference, but an empty one does not erase it. With the address
// preference off and no parameters, the fields keep their defaults. The pointers are stored as
// they are, so the strings must last until the control has been created from this structure.
void ActLoginInitFromPrefs(ActLoginInit* init) {
    ASSERT(init);
    *init = {};
    if (PrefGetFlag(PREF_FLAG_EMAIL_ADDRESS)) {
        init->account = PrefGetString(PREF_STRING_EMAIL);
        init->characterName = PrefGetString(PREF_STRING_SECURITY_CHARACTER_NAME);
    }
    const wchar* email = ParamGetString(PARAM_STRING_EMAIL);
    if (email && email[0])
        init->account = email;
    const wchar* character = ParamGetString(PARAM_STRING_CHARACTER);
    if (character && character[0])
        init->characterName = character;
}

// The control's state is made on create, stored in the frame's slot and freed on destroy. Notices
// from the fields go to OnChildNotify, the saved credential to OnCredentialRead, and the
// ACT_LOGIN_MSG range to OnLoginMessage. The parent hears of changes through
// ACT_LOGIN_NOTIFY_COMPLETE and ACT_LOGIN_NOTIFY_SUBMIT.
int ActCtlLoginProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frame = hdr->frameId;
    LoginCtl* ctl = StateOf<LoginCtl>(hdr);
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE: {
            const auto* create = (const FrameMsgCreate*)msg;
            ASSERTMSG(create && create->createParam, "msg.createParam");
            // The slot is filled before OnCreate makes the children, because a notice raised
            // during that work comes back through this procedure and reads the state from there.
            ctl = new LoginCtl;
            *hdr->param = ctl;
            OnCreate(frame, ctl, *(const ActLoginInit*)create->createParam, hdr->styles & ACT_LOGIN_STYLES);
            break;
        }
        case FRAME_MSG_DESTROY: {
            const int result = FrameDefProc(hdr, msg, out);
            // Wiped before the delete, so the password does not linger in freed memory. The wipe
            // needs the null test; the delete does not.
            if (ctl)
                OsSecureZeroMemory(ctl->storedPassword, sizeof(ctl->storedPassword));
            delete ctl;
            *hdr->param = nullptr;
            return result;
        }
        case FRAME_MSG_CHILD_NOTIFY:
            OnChildNotify(frame, ctl, *(const FrameMsgNotify*)msg);
            return 1;
        case FRAME_MSG_ENABLE:
            // The default handling changes the frame itself first; OnEnable then sets the children
            // and the focus to match.
            FrameDefProc(hdr, msg, out);
            OnEnable(frame, *ctl, CtlMsgValue(msg) != 0);
            return 1;
        case FRAME_MSG_NET: {
            const auto& net = *(const FrameMsgNet*)msg;
            if (net.type == NET_EVENT_CREDENTIAL_READ && ctl->usingStoredPassword)
                OnCredentialRead(frame, ctl, net);
            break;
        }
        case PREF_UI_MSG_FLAG:
            if (msg)
                OnPrefFlag(frame, *ctl, *(const PrefUiMsg*)msg);
            break;
        default:
            // The test depends on the message values lying in one unbroken range from
            // GET_CREDENTIALS to SET_TERRITORY. A new message must fall inside it, or neither this
            // procedure nor the container will pass it on. A frame without state sends it to the
            // default handling.
            if (hdr->msgId >= ACT_LOGIN_MSG_GET_CREDENTIALS && hdr->msgId <= ACT_LOGIN_MSG_SET_TERRITORY && ctl)
                return OnLoginMessage(frame, ctl, hdr->msgId, msg, out);
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

// A thin shell around a pages frame with one login page. Login messages sent to the container are
// handed down to that page and the page's notices are handed up, so a dialog can treat the
// container as if it were the login control.
int ActCtlLoginContainerProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frame = hdr->frameId;
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE: {
            const auto* create = (const FrameMsgCreate*)msg;
            ASSERTMSG(create && create->createParam, "msg.createParam");
            const FrameId pages = FrameCreate(frame, PAGES_STYLES, ACT_LOGIN_CONTAINER_CHILD_PAGES, UiCtlPagesProc,
                                              nullptr, nullptr);
            // The container's own login styles and its create parameter go on to the page, where
            // ActCtlLoginProc reads the parameter as an ActLoginInit.
            const CtlPageItem page{TextFromId(TEXT_PAGE), hdr->styles & ACT_LOGIN_STYLES, ACT_LOGIN_PAGE,
                                   ActCtlLoginProc, create->createParam};
            CtlPageAddPage(pages, &page);
            break;
        }
        case FRAME_MSG_PLACE: {
            const auto& place = *(const FrameMsgPlace*)msg;
            FramePlace(FrameGetChild(frame, ACT_LOGIN_CONTAINER_CHILD_PAGES), {0, 0},
                       {place.clientWidth, place.clientHeight});
            return 1;
        }
        case FRAME_MSG_MEASURE: {
            const auto& measure = *(const FrameMsgMeasure*)msg;
            *measure.out = FrameMeasure(FrameGetChild(frame, ACT_LOGIN_CONTAINER_CHILD_PAGES),
                                        {measure.maxWidth, measure.maxHeight});
            return 1;
        }
        case FRAME_MSG_CHILD_NOTIFY: {
            const auto& notify = *(const FrameMsgNotify*)msg;
            if (notify.code == CTL_PAGE_NOTIFY_SWITCHED) {
                if (const FrameId page = ContainerPage(frame)) {
                    // A switch empties the typed password, and only then is completeness asked
                    // for, so the parent does not get the answer from before the clearing.
                    FrameSendMessage(page, ACT_LOGIN_MSG_CLEAR_PASSWORD, nullptr, nullptr);
                    u32 complete = 0;
                    FrameSendMessage(page, ACT_LOGIN_MSG_GET_COMPLETE, nullptr, &complete);
                    FrameNotifyParent(frame, ACT_LOGIN_NOTIFY_COMPLETE, complete, nullptr);
                }
            } else if (notify.code == CTL_PAGE_NOTIFY_PAGE && notify.notifyData) {
                const auto& page = *(const CtlPageNotify*)notify.notifyData;
                // Only codes from ACT_LOGIN_NOTIFY_COMPLETE upwards are the login control's own.
                // Lower ones from the page are dropped, so the parent does not mistake them for
                // login notices.
                if (page.code >= ACT_LOGIN_NOTIFY_COMPLETE)
                    FrameNotifyParent(frame, page.code, page.param, nullptr);
            }
            return 1;
        }
        default:
            if (hdr->msgId >= ACT_LOGIN_MSG_GET_CREDENTIALS && hdr->msgId <= ACT_LOGIN_MSG_SET_TERRITORY) {
                const FrameId page = ContainerPage(frame);
                // Without a page the answer is 0 and out is left untouched, so a caller should set
                // its output beforehand.
                return page ? FrameSendMessage(page, hdr->msgId, msg, out) : 0;
            }
            break;
    }
    return FrameDefProc(hdr, msg, out);
}
