// The account management wizard's entry pages: a new address with the
// password, the old password with the new one twice, and the address of the
// account whose password is forgotten. Each hands out what was typed through
// its message and says whether it is complete, so that no request goes out
// with an empty field.
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlText.h"
#include "Net/GameLib/GmRules.h"
#include "Ov/Ui/Account/UiAccount.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Private/ActDlgLocal.h"

namespace {

struct Field {
    TextId label;
    const wchar* labelName;
    const wchar* editName;
    u32 chars;  // terminator included
    bool masked;
};

enum class PageKind { EMAIL, PASSWORD, RESET };

// Labels are children 0, 2, 4; their edits 1, 3, 5.
const Field EMAIL_FIELDS[] = {
    {312, u"EmailText", u"EmailEdit", ACT_LOGIN_ACCOUNT_CHARS, false},
    {172, u"PasswordText", u"PasswordEdit", ACT_LOGIN_PASSWORD_CHARS, true},
};
const Field PASSWORD_FIELDS[] = {
    {172, u"OldPasswordText", u"OldPasswordEdit", ACT_LOGIN_PASSWORD_CHARS, true},
    {324, u"NewPasswordText", u"NewPasswordEdit", ACT_LOGIN_PASSWORD_CHARS, true},
    {57, u"NewPasswordVerifyText", u"NewPasswordVerifyEdit", ACT_LOGIN_PASSWORD_CHARS, true},
};
const Field RESET_FIELDS[] = {
    {55, u"EmailText", u"EmailEdit", ACT_LOGIN_ACCOUNT_CHARS, false},
};

u32 EditChild(u32 field) {
    return field * 2 + 1;
}

template <PageKind KIND>
class ActEditPage : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate*) override {
        u32 count = 0;
        const Field* fields = Fields(&count);
        for (u32 i = 0; i < count; ++i) {
            const FrameId label = ActText(m_frameId, 0, i * 2, TextFromId(fields[i].label), fields[i].labelName);
            CtlSendValue<CTLTEXT_MSG_SET_COLOR>(label, ACT_LABEL_COLOR);
            ActEdit(m_frameId, fields[i].masked ? (u32)CTL_EDIT_STYLE_PASSWORD : 0u, EditChild(i), fields[i].chars - 1,
                    fields[i].editName);
        }
        FrameApplyForm(m_frameId, Form());
    }

    void OnFrameShow(bool shown) override {
        if (shown)
            FrameSetFocus(FrameGetChild(m_frameId, EditChild(0)));
    }

    void OnFrameChildNotify(const FrameMsgNotify* notify) override {
        if (notify->code != CTL_EDIT_NOTIFY_CHANGED || !(notify->controlId & 1))
            return;
        const bool complete = Complete();
        if constexpr (KIND == PageKind::RESET)
            FrameNotifyParent(m_frameId, complete ? ACT_EDIT_RESET_NOTIFY_COMPLETE : ACT_EDIT_RESET_NOTIFY_INCOMPLETE, 0,
                              nullptr);
        else
            FrameNotifyParent(m_frameId, complete ? ACT_EDIT_PAGE_NOTIFY_COMPLETE : ACT_EDIT_PAGE_NOTIFY_INCOMPLETE, 0,
                              nullptr);
    }

    bool HandleOwnMessage(const FrameMsgHdr* hdr, const void*, void* out, int* result) {
        if (hdr->msgId != ACT_EDIT_PAGE_MSG_GET_FIELDS)
            return false;
        ASSERTMSG(out, "fields");
        if constexpr (KIND == PageKind::EMAIL) {
            auto* fields = (ActEditEmailFields*)out;
            Read(0, fields->email, arrsize(fields->email));
            Read(1, fields->password, arrsize(fields->password));
        } else if constexpr (KIND == PageKind::PASSWORD) {
            auto* fields = (ActEditPasswordFields*)out;
            Read(0, fields->oldPassword, arrsize(fields->oldPassword));
            // The new password goes out only when both typings agree.
            wchar repeated[ACT_LOGIN_PASSWORD_CHARS];
            Read(1, fields->newPassword, arrsize(fields->newPassword));
            Read(2, repeated, arrsize(repeated));
            if (StrCmp(fields->newPassword, repeated))
                fields->newPassword[0] = 0;
            OsSecureZeroMemory(repeated, sizeof(repeated));
        } else {
            auto* fields = (ActEditResetFields*)out;
            Read(0, fields->name, arrsize(fields->name));
        }
        *result = 1;
        return true;
    }

private:
    static const Field* Fields(u32* count) {
        if constexpr (KIND == PageKind::EMAIL) {
            *count = arrsize(EMAIL_FIELDS);
            return EMAIL_FIELDS;
        } else if constexpr (KIND == PageKind::PASSWORD) {
            *count = arrsize(PASSWORD_FIELDS);
            return PASSWORD_FIELDS;
        } else {
            *count = arrsize(RESET_FIELDS);
            return RESET_FIELDS;
        }
    }

    static const wchar* Form() {
        if constexpr (KIND == PageKind::EMAIL)
            return u"ActEdEmail";
        else if constexpr (KIND == PageKind::PASSWORD)
            return u"ActEdPassword";
        else
            return u"ActEdPasswordReset";
    }

    void Read(u32 field, wchar* buffer, u32 chars) const {
        buffer[0] = 0;
        if (const FrameId edit = FrameGetChild(m_frameId, EditChild(field)))
            CtlEditGetText(edit, chars, buffer);
    }

    bool ValidAddress(u32 field) const {
        wchar address[ACT_LOGIN_ACCOUNT_CHARS], checked[ACT_LOGIN_ACCOUNT_CHARS];
        Read(field, address, arrsize(address));
        return GmNameValidateEmail(checked, address, arrsize(checked), 0) == 0;
    }

    bool Complete() const {
        if constexpr (KIND == PageKind::EMAIL) {
            return ValidAddress(0) && CtlEditGetTextLength(FrameGetChild(m_frameId, EditChild(1))) != 0;
        } else if constexpr (KIND == PageKind::PASSWORD) {
            wchar newPassword[ACT_LOGIN_PASSWORD_CHARS], repeated[ACT_LOGIN_PASSWORD_CHARS];
            Read(1, newPassword, arrsize(newPassword));
            Read(2, repeated, arrsize(repeated));
            const bool complete = CtlEditGetTextLength(FrameGetChild(m_frameId, EditChild(0))) != 0 &&
                                  GmPasswordIsLongEnough(newPassword) && !StrCmp(newPassword, repeated);
            OsSecureZeroMemory(newPassword, sizeof(newPassword));
            OsSecureZeroMemory(repeated, sizeof(repeated));
            return complete;
        } else {
            return ValidAddress(0);
        }
    }
};

template <PageKind KIND>
int PageProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CLASS_CREATE) {
        *((const FrameMsgClassCreate*)msg)->baseProc = &CtlDefDlgProc;
        return 1;
    }
    return UiCtlInstanceProc<ActEditPage<KIND>>(hdr, msg, out);
}

}  // namespace

int ActEdEmailProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return PageProc<PageKind::EMAIL>(hdr, msg, out);
}

int ActEdPasswordProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return PageProc<PageKind::PASSWORD>(hdr, msg, out);
}

int ActEdPasswordResetProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return PageProc<PageKind::RESET>(hdr, msg, out);
}
