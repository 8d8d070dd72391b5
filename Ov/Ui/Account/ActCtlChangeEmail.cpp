// The change of e-mail dialog: the account's address was refused, and the
// player gives a new one twice with the password. The address is checked
// here before anything is sent; the server checks the password.
#include "Private/ActDlgLocal.h"
#include "Private/ActLocal.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Controls/CtlInstance.h"
#include "Net/GameLib/GmRules.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Account/UiAccount.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlText.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr TextId TEXT_CHANGE_TITLE = 310;
constexpr TextId TEXT_EMAIL1 = 312;
constexpr TextId TEXT_EMAIL2 = 313;
constexpr TextId TEXT_SUBMIT = 33;
constexpr TextId TEXT_BAD_ADDRESS = 1276;
constexpr TextId TEXT_SAME_ADDRESS = 317;
constexpr TextId TEXT_ADDRESSES_DIFFER = 316;
constexpr u32 CHILD_TXT_EMAIL1 = 4;
constexpr u32 CHILD_TXT_EMAIL2 = 5;
constexpr u32 CHILD_TXT_PASS = 6;
constexpr u32 TITLE_STYLES = 0x40000;
constexpr u32 SUBMIT_STYLES = 0x444002;
constexpr u32 EMAIL_CHARS = NET_LOGIN_NAME_CHARS;
constexpr u32 PASSWORD_CHARS = NET_PASSWORD_CHARS;
constexpr u32 ERROR_KIND_CHANGE = 16;
constexpr u32 TRANSACTION_CHANGE = 2;
constexpr float LABEL_WIDTH = 150;

// Masking is a creation style here, so a change of the preference takes effect only when the edits
// are made again, as OnFlagChanged does.
u32 EmailStyles() {
    return PrefGetFlag(PREF_FLAG_HIDE_ACCOUNT_NAME) ? (u32)CTL_EDIT_STYLE_PASSWORD : 0u;
}

// OnCreate builds the fields, and each edit's change notice runs UpdateSubmit. Submit checks the
// addresses and starts the request, and OnNet ends it by notifying the parent, enabling the dialog
// again or showing an error. Messages from the local checks and from the server share one box
// code, so OnBoxClosed is the way back from both.
class ActCtlChangeEmail : public ActDialog {
public:
    void OnCreate(const FrameMsgCreate*) {
        wchar name[PASSWORD_CHARS] = {};
        NetGameClientGetLoginName(name, arrsize(name));
        ActText(frameId, TITLE_STYLES, ACT_CHANGE_EMAIL_CHILD_TITLE,
                TextFormat(TEXT_CHANGE_TITLE, TEXT_PARAM_STR1, ActShownAccountName(name), TEXT_PARAM_END), u"TxtTitle");
        const struct {
            u32 child;
            TextId text;
            const wchar* name;
        } labels[] = {{CHILD_TXT_EMAIL1, TEXT_EMAIL1, u"TxtEmail1"},
                      {CHILD_TXT_EMAIL2, TEXT_EMAIL2, u"TxtEmail2"},
                      {CHILD_TXT_PASS, ACT_TEXT_PASSWORD, u"TxtPass"}};
        for (const auto& label : labels) {
            const FrameId text = ActText(frameId, 0, label.child, TextFromId(label.text), label.name);
            CtlSendValue<CTLTEXT_MSG_SET_COLOR>(text, ACT_LABEL_COLOR);
        }
        // The edits and the button must exist before UpdateSubmit looks them up. All three edits
        // start empty, so the submit button starts disabled.
        MakeEmailEdits(u"", u"");
        ActEdit(frameId, CTL_EDIT_STYLE_PASSWORD, ACT_CHANGE_EMAIL_CHILD_PASS, PASSWORD_CHARS, u"EditPass");
        ActButton(frameId, SUBMIT_STYLES, ACT_CHANGE_EMAIL_CHILD_SUBMIT, TextFromId(TEXT_SUBMIT), u"BtnSubmit");
        ActButton(frameId, ACT_CANCEL_STYLES, ACT_CHANGE_EMAIL_CHILD_CANCEL, TextFromId(ACT_TEXT_CANCEL), u"BtnCancel");
        UpdateSubmit();
        FrameRegisterMessage(frameId, PREF_UI_MSG_FLAG);
        FrameSetFocus(FrameGetChild(frameId, ACT_CHANGE_EMAIL_CHILD_EMAIL1));
    }

    void BuildLayout(Ui::CLayout& layout) override {
        using L = Ui::CLayout;
        // The column stays open across the loop and is closed by the last End, while each row
        // closes itself inside the loop. A missing End would nest the next row in the one before.
        layout.BeginColumn(L::PLACE_FILL, L::PLACE_FILL, 1)->SetDims({ACT_DIALOG_WIDTH, 0}, L::SizeNode::DIMS_TYPE_MIN);
        layout.AddFrame(ACT_CHANGE_EMAIL_CHILD_TITLE, L::PLACE_FILL, L::PLACE_NEAR, 1);
        const u32 rows[][2] = {{CHILD_TXT_EMAIL1, ACT_CHANGE_EMAIL_CHILD_EMAIL1},
                               {CHILD_TXT_EMAIL2, ACT_CHANGE_EMAIL_CHILD_EMAIL2},
                               {CHILD_TXT_PASS, ACT_CHANGE_EMAIL_CHILD_PASS}};
        for (const auto& row : rows) {
            layout.AddSpace(ACT_ROW_SPACING, L::PLACE_NEAR, L::PLACE_NEAR);
            layout.BeginRow(L::PLACE_FILL, L::PLACE_NEAR, 1);
            // Each label has a fixed width of 150 and the edit fills what is left, so the three
            // edits line up whatever the length of the label texts.
            layout.AddFrame(row[0], L::PLACE_NEAR, L::PLACE_CENTER, 1)
                ->SetDims({LABEL_WIDTH, ACT_ROW_HEIGHT}, L::SizeNode::DIMS_TYPE_FIXED);
            layout.AddFrame(row[1], L::PLACE_FILL, L::PLACE_CENTER, 1)
                ->SetDims({0, ACT_ROW_HEIGHT}, L::SizeNode::DIMS_TYPE_MIN);
            layout.End();
        }
        layout.AddSpace(ACT_ROW_SPACING, L::PLACE_NEAR, L::PLACE_NEAR);
        ActLayoutButtons(layout, ACT_CHANGE_EMAIL_CHILD_SUBMIT, ACT_CHANGE_EMAIL_CHILD_CANCEL);
        layout.End();
    }

    // The typed addresses are carried over by hand: both are read before their edits are
    // destroyed, then put into new edits made under the same child codes. The password edit is
    // left alone, since its masking does not depend on this preference.
    void OnFlagChanged(const PrefUiMsg* change) {
        if (!change || change->pref != PREF_FLAG_HIDE_ACCOUNT_NAME)
            return;
        wchar first[EMAIL_CHARS + 1], second[EMAIL_CHARS + 1];
        ReadEdit(ACT_CHANGE_EMAIL_CHILD_EMAIL1, first, arrsize(first));
        ReadEdit(ACT_CHANGE_EMAIL_CHILD_EMAIL2, second, arrsize(second));
        FrameDestroy(FrameGetChild(frameId, ACT_CHANGE_EMAIL_CHILD_EMAIL1));
        FrameDestroy(FrameGetChild(frameId, ACT_CHANGE_EMAIL_CHILD_EMAIL2));
        MakeEmailEdits(first, second);
        // The new edits have not been through the form yet, so it is applied again before the
        // layout is invalidated.
        FrameApplyForm(frameId, u"ActCtlChangeEmail");
        FrameInvalidateLayout(frameId);
    }

private:
    // The old edits must be gone before this runs, because the new ones take the same child codes
    // and names.
    void MakeEmailEdits(const wchar* first, const wchar* second) {
        CtlEditSetText(ActEdit(frameId, EmailStyles(), ACT_CHANGE_EMAIL_CHILD_EMAIL1, EMAIL_CHARS, u"EditEmail1"),
                       first);
        CtlEditSetText(ActEdit(frameId, EmailStyles(), ACT_CHANGE_EMAIL_CHILD_EMAIL2, EMAIL_CHARS, u"EditEmail2"),
                       second);
    }

    // The buffer is terminated first, so a missing edit reads as an empty string.
    void ReadEdit(u32 child, wchar* buffer, u32 chars) const {
        buffer[0] = 0;
        if (const FrameId edit = FrameGetChild(frameId, child))
            CtlEditGetText(edit, chars, buffer);
    }

    // This asks only that all three fields hold text. Whether the addresses are valid, new and
    // equal is left to Submit, so a player can press the button and be told what is wrong.
    void UpdateSubmit() {
        FrameEnable(FrameGetChild(frameId, ACT_CHANGE_EMAIL_CHILD_SUBMIT),
                    ActEditHasText(frameId, ACT_CHANGE_EMAIL_CHILD_EMAIL1) &&
                        ActEditHasText(frameId, ACT_CHANGE_EMAIL_CHILD_EMAIL2) &&
                        ActEditHasText(frameId, ACT_CHANGE_EMAIL_CHILD_PASS));
    }

    void OnChildNotify(const FrameMsgNotify& notify) override {
        switch (notify.controlId) {
            case ACT_CHANGE_EMAIL_CHILD_EMAIL1:
            case ACT_CHANGE_EMAIL_CHILD_EMAIL2:
            case ACT_CHANGE_EMAIL_CHILD_PASS:
                if (notify.code == CTL_EDIT_NOTIFY_CHANGED)
                    UpdateSubmit();
                break;
            case ACT_CHANGE_EMAIL_CHILD_SUBMIT:
                if (notify.code == CTL_BTN_NOTIFY_ACTIVATED)
                    Submit();
                break;
            case ACT_CHANGE_EMAIL_CHILD_CANCEL:
                if (notify.code == CTL_BTN_NOTIFY_ACTIVATED)
                    FrameNotifyParent(frameId, ACT_CHANGE_EMAIL_NOTIFY_CANCEL, 0, nullptr);
                break;
            case ACT_CHANGE_EMAIL_CHILD_WAIT:
                if (notify.code == UI_NET_WAIT_NOTIFY_CANCEL) {
                    // Disabling the wait frame stops a second cancel. The request counts as open
                    // until OnNet receives its result.
                    FrameEnable(notify.frameId, false);
                    NetGameClientCancel(TRANSACTION_CHANGE);
                }
                break;
            case ACT_CHANGE_EMAIL_CHILD_BOX:
                if (notify.code == UI_ERROR_NOTIFY_CLOSED)
                    OnBoxClosed(notify.frameId);
                break;
            default:
                break;
        }
    }

    // The dialog stays disabled while the box is open; OnBoxClosed enables it again.
    void ShowText(CodedString text) {
        FrameEnable(frameId, false);
        UiErrorCreateTextFrame(frameId, ACT_CHANGE_EMAIL_CHILD_BOX, text, false, false);
    }

    // Each closed box empties the password, even when the complaint was about an address, while
    // the addresses stay for correction. UpdateSubmit then finds the password empty and disables
    // the button. The focus comes last, once the dialog is enabled.
    void OnBoxClosed(FrameId box) {
        const FrameId pass = FrameGetChild(frameId, ACT_CHANGE_EMAIL_CHILD_PASS);
        CtlEditSetText(pass, u"");
        if (FrameIsValid(box))
            FrameDestroy(box);
        FrameEnable(frameId, true);
        UpdateSubmit();
        FrameSetFocus(pass);
    }

    void Submit() {
        if (FrameGetChild(frameId, ACT_CHANGE_EMAIL_CHILD_WAIT))
            return;  // one change at a time
        wchar address[EMAIL_CHARS + 1], checked[EMAIL_CHARS + 1], repeated[PASSWORD_CHARS], current[PASSWORD_CHARS];
        ReadEdit(ACT_CHANGE_EMAIL_CHILD_EMAIL1, address, arrsize(address));
        ReadEdit(ACT_CHANGE_EMAIL_CHILD_EMAIL2, repeated, arrsize(repeated));
        current[0] = 0;
        NetGameClientGetLoginName(current, arrsize(current));
        // The order decides which message is shown, since the first failing check ends the
        // attempt. A malformed address is reported as such even if the two entries also differ. An
        // address equal to the login name is reported as unchanged before the second entry is
        // compared.
        if (GmNameValidateEmail(checked, address, arrsize(checked), 0)) {
            ShowText(TextFormat(TEXT_BAD_ADDRESS, TEXT_PARAM_STR1, address, TEXT_PARAM_END));
            return;
        }
        if (!StrCmp(address, current)) {
            ShowText(TextFromId(TEXT_SAME_ADDRESS));
            return;
        }
        if (StrCmp(address, repeated)) {
            ShowText(TextFromId(TEXT_ADDRESSES_DIFFER));
            return;
        }
        // The password is read only after the address checks have passed, so the early returns
        // above have no copy to wipe.
        wchar password[PASSWORD_CHARS];
        ReadEdit(ACT_CHANGE_EMAIL_CHILD_PASS, password, arrsize(password));
        // The wait frame is requested before sending; the test at the top of Submit looks for that
        // child to refuse a second request.
        ActRequestBegin(frameId, ACT_CHANGE_EMAIL_CHILD_WAIT);
        NetGameClientAccountChangeName(password, address);
        // The wipe must follow the call that reads the buffer. A plain memset of a local that is
        // not read again could be optimised away.
        OsSecureZeroMemory(password, sizeof(password));
    }

    void OnNet(const FrameMsgNet& net) override {
        u32 result = 0;
        if (!ActNetResult(net, NET_EVENT_ACCOUNT_CHANGE_NAME, &result))
            return;
        ActRequestEnd(frameId, ACT_CHANGE_EMAIL_CHILD_WAIT);
        if (result == NET_SUCCESS) {
            // A short record leaves the addresses it lacks empty.
            m_result = {};
            // The copy is bounded by both the record and the structure. A record of full length
            // may still carry unterminated names, so the last character of each is forced to zero.
            std::memcpy(&m_result, net.data, std::min<u32>(net.bytes, sizeof(m_result)));
            m_result.loginName[NET_LOGIN_NAME_CHARS - 1] = 0;
            m_result.newName[NET_LOGIN_NAME_CHARS - 1] = 0;
            // The parent gets a pointer to a member, which lives as long as the dialog, and not to
            // a local of this handler.
            FrameNotifyParent(frameId, ACT_CHANGE_EMAIL_NOTIFY_DONE, 0, &m_result);
        } else if (result == NET_ERR_USER_CANCELED) {
            // A cancel shows no box and so keeps the typed password, unlike an error.
            FrameEnable(frameId, true);
        } else {
            ActShowError(frameId, ACT_CHANGE_EMAIL_CHILD_BOX, ERROR_KIND_CHANGE, result);
        }
    }

    NetAccountChangeNameEvent m_result = {};
};

}  // namespace

// The preference message is taken out before CtlInstanceProc and then still passed to the default
// handling. OnCreate registers for it, so an instance exists by the time it arrives.
int ActCtlChangeEmailProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == PREF_UI_MSG_FLAG) {
        CtlInstanceGet<ActCtlChangeEmail>(hdr)->OnFlagChanged((const PrefUiMsg*)msg);
        return FrameDefProc(hdr, msg, out);
    }
    return CtlInstanceProc<ActCtlChangeEmail>(hdr, msg, out);
}
