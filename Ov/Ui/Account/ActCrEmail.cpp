// The account creation wizard's page: the address and the password, each
// typed twice, with a mark beside each field that says whether it passes.
// Every change runs all four checks, so that correcting the address can pass
// its repetition too.
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlImg.h"
#include "Net/GameLib/GmRules.h"
#include "Ov/Ui/Account/UiAccount.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Private/ActDlgLocal.h"

namespace {

// Builds the page's controls, checks what is typed and hands out the result. ActCrEmailProc
// creates the image list of the marks at class start and passes the page's messages to its
// instance. OnFrameCreate makes the controls, those for errors from the CHECKS rows;
// OnFrameChildNotify turns a click on an error text into focus and a change in an edit into
// RunChecks, which sets the marks and tells the parent whether the page passes. The page keeps no
// copy of the text: the edits are read anew for each check and for ACT_CR_MSG_GET_FIELDS.
constexpr u32 TEXT_STYLE_SMALL = 8;
constexpr u32 ERROR_TEXT_STYLES = 0x2000;
constexpr u32 ERROR_IMAGE_STYLES = 768;
constexpr u32 CHECK_CELLS = 4;
// The sizes and CHECK_CELLS belong together: a 64 by 64 picture cut into 32 by 32 cells gives 2 x
// 2 = 4 cells.
constexpr u32 CHECK_CELL_SIZE = 32, CHECK_ART_SIZE = 64;
constexpr u32 PASSWORD_STYLES = CTL_EDIT_STYLE_PASSWORD;
constexpr TextId TEXT_ERROR_PASSWORD = 297;
// Taken from the rules' constant, so that the number in the error text follows when the minimum
// changes.
constexpr u32 PASSWORD_MIN_SHOWN = PASSWORD_CHARS_MIN;

// One list for all pages of the class: it lives from class init to class term, and the pages only
// borrow it.
HFrameImageList sm_imageList;

// One row per check. Its index ties the parts together: added to ACT_CR_ERROR_TEXT and
// ACT_CR_ERROR_IMAGE it gives the control ids, and it selects the result in RunChecks.
struct Check {
    u32 edit;
    const wchar* errorName;
    const wchar* imageName;
    TextId errorText;  // 0: the password's, with its length
};
// The order must be that of the passed array in RunChecks, or a mark would stand beside the wrong
// field.
const Check CHECKS[ACT_CR_CHECKS] = {
    {ACT_CR_EMAIL_EDIT, u"ErrorEmail", u"ErrorEmailImg", 52},
    {ACT_CR_EMAIL_VERIFY_EDIT, u"ErrorEmailVerify", u"ErrorEmailVerifyImg", 129},
    {ACT_CR_PASSWORD_EDIT, u"ErrorPassword", u"ErrorPasswordImg", 0},
    {ACT_CR_PASSWORD_VERIFY_EDIT, u"ErrorPasswordVerify", u"ErrorPasswordVerifyImg", 53},
};

class ActCrEmail : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate*) override {
        const FrameId frame = m_frameId;
        FrameSetTextStyle(ActText(frame, 0, ACT_CR_EMAIL_POLICY, TextFromId(54), u"EmailPolicyText"),
                          TEXT_STYLE_SMALL);
        FrameSetTextStyle(ActText(frame, 0, ACT_CR_EMAIL_AGE, TextFromId(79267), u"EmailAgeText"), TEXT_STYLE_SMALL);
        ActText(frame, 0, ACT_CR_EMAIL_EXPLAIN, TextFromId(31429), u"EmailExplain");
        ActText(frame, 0, ACT_CR_EMAIL_TEXT, TextFromId(55), u"EmailText");
        const FrameId border = FrameCreate(frame, 0, ACT_CR_BORDER, UiArtPanelProc, nullptr, u"Border");
        FrameSetLayer(border, -1);
        // One less than the buffers that Read fills, which leaves room for the terminating null of
        // the longest text.
        ActEdit(frame, 0, ACT_CR_EMAIL_EDIT, ACT_LOGIN_ACCOUNT_CHARS - 1, u"EmailEdit");
        ActText(frame, 0, ACT_CR_EMAIL_VERIFY_TEXT, TextFromId(56), u"EmailVerifyText");
        ActEdit(frame, 0, ACT_CR_EMAIL_VERIFY_EDIT, ACT_LOGIN_ACCOUNT_CHARS - 1, u"EmailVerifyEdit");
        ActText(frame, 0, ACT_CR_PASSWORD_TEXT, TextFromId(172), u"PasswordText");
        ActEdit(frame, PASSWORD_STYLES, ACT_CR_PASSWORD_EDIT, ACT_LOGIN_PASSWORD_CHARS - 1, u"PasswordEdit");
        ActText(frame, 0, ACT_CR_PASSWORD_VERIFY_TEXT, TextFromId(57), u"PasswordVerifyText");
        ActEdit(frame, PASSWORD_STYLES, ACT_CR_PASSWORD_VERIFY_EDIT, ACT_LOGIN_PASSWORD_CHARS - 1,
                u"PasswordVerifyEdit");
        for (u32 i = 0; i < ACT_CR_CHECKS; ++i) {
            const Check& check = CHECKS[i];
            // Only the password's message has a number to fill in, so its row holds 0 and the text
            // is formatted here; the other rows name a fixed text.
            const CodedString text = check.errorText
                                         ? TextFromId(check.errorText)
                                         : TextFormat(TEXT_ERROR_PASSWORD, TEXT_PARAM_NUM1, PASSWORD_MIN_SHOWN, TEXT_PARAM_END);
            const FrameId error = ActText(frame, ERROR_TEXT_STYLES, ACT_CR_ERROR_TEXT + i, text, check.errorName);
            // A click on the text takes the player to its field.
            FrameSetMouseFlags(error, FRAME_MOUSE_LEFT, 0);
            // Marks start as failed, since the checks first run when an edit reports a change, not
            // at creation.
            const CtlImageListImage image{sm_imageList, ACT_CR_IMAGE_FAILED};
            FrameCreate(frame, ERROR_IMAGE_STYLES, ACT_CR_ERROR_IMAGE + i, CtlImageListProc, (void*)&image,
                        check.imageName);
        }
        FrameApplyForm(frame, u"ActCrEmail");
    }

    void OnFrameChildNotify(const FrameMsgNotify* notify) override {
        const u32 child = notify->controlId;
        // Both bounds are needed: they keep the index into CHECKS between 0 and ACT_CR_CHECKS - 1.
        if (child >= ACT_CR_ERROR_TEXT && child < ACT_CR_ERROR_TEXT + ACT_CR_CHECKS &&
            notify->code == FRAME_NOTIFY_MOUSE_DOWN) {
            FrameSetFocus(FrameGetChild(m_frameId, CHECKS[child - ACT_CR_ERROR_TEXT].edit));
            return;
        }
        const bool isEdit = child == ACT_CR_EMAIL_EDIT || child == ACT_CR_EMAIL_VERIFY_EDIT ||
                            child == ACT_CR_PASSWORD_EDIT || child == ACT_CR_PASSWORD_VERIFY_EDIT;
        if (isEdit && notify->code == CTL_EDIT_NOTIFY_CHANGED)
            RunChecks();
    }

    // Returns false for any other message, with out and result untouched. The text is handed over
    // as typed, without a check: whether it passes is known from the last notification to the
    // parent. The password then also lies in the caller's buffer, which the wiping in RunChecks
    // does not reach.
    bool HandleOwnMessage(const FrameMsgHdr* hdr, const void*, void* out, int* result) {
        if (hdr->msgId != ACT_CR_MSG_GET_FIELDS)
            return false;
        auto* fields = (ActCreateFields*)out;
        ASSERTMSG(fields, "fields");
        Read(ACT_CR_EMAIL_EDIT, fields->email, arrsize(fields->email));
        Read(ACT_CR_PASSWORD_EDIT, fields->password, arrsize(fields->password));
        *result = 1;
        return true;
    }

private:
    void Read(u32 child, wchar* buffer, u32 chars) const {
        // The callers' buffers may be uninitialised; ending the string first makes a missing edit
        // read as empty.
        buffer[0] = 0;
        if (const FrameId edit = FrameGetChild(m_frameId, child))
            CtlEditGetText(edit, chars, buffer);
    }

    void RunChecks() {
        wchar email[ACT_LOGIN_ACCOUNT_CHARS], emailVerify[ACT_LOGIN_ACCOUNT_CHARS], checked[ACT_LOGIN_ACCOUNT_CHARS];
        wchar password[ACT_LOGIN_PASSWORD_CHARS], passwordVerify[ACT_LOGIN_PASSWORD_CHARS];
        Read(ACT_CR_EMAIL_EDIT, email, arrsize(email));
        Read(ACT_CR_EMAIL_VERIFY_EDIT, emailVerify, arrsize(emailVerify));
        Read(ACT_CR_PASSWORD_EDIT, password, arrsize(password));
        Read(ACT_CR_PASSWORD_VERIFY_EDIT, passwordVerify, arrsize(passwordVerify));
        // A repetition must pass the rule itself as well as match, so two equal passwords that are
        // too short fail both marks. The repetitions are compared as typed; checked only takes the
        // validator's output and is not read.
        const bool passed[ACT_CR_CHECKS] = {
            GmNameValidateEmail(checked, email, arrsize(checked), 0) == 0,
            GmNameValidateEmail(checked, emailVerify, arrsize(checked), 0) == 0 && !StrCmp(email, emailVerify),
            GmPasswordIsLongEnough(password),
            GmPasswordIsLongEnough(passwordVerify) && !StrCmp(password, passwordVerify),
        };
        // Wiped as soon as the results are known and before any message goes out, so that the
        // passwords do not linger on the stack. A plain memset of buffers that are not read again
        // could be removed by the optimiser.
        OsSecureZeroMemory(password, sizeof(password));
        OsSecureZeroMemory(passwordVerify, sizeof(passwordVerify));
        bool all = true;
        for (u32 i = 0; i < ACT_CR_CHECKS; ++i) {
            // The loop does not stop at a failure, because every mark must be set: with true,
            // false, true, true, all turns false at the second check and the last two marks still
            // show passed.
            all = all && passed[i];
            CtlSendValue<CTL_IMAGELIST_MSG_SET_INDEX>(FrameGetChild(m_frameId, ACT_CR_ERROR_IMAGE + i),
                                                      passed[i] ? ACT_CR_IMAGE_PASSED : ACT_CR_IMAGE_FAILED);
        }
        // Sent after each run, even when the outcome is the same as before, so the parent must
        // accept repeats.
        FrameNotifyParent(m_frameId, all ? ACT_CR_NOTIFY_PASSED : ACT_CR_NOTIFY_FAILED, 0, nullptr);
    }
};

}  // namespace

int ActCrEmailProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            *((const FrameMsgClassCreate*)msg)->baseProc = &CtlDefDlgProc;
            return 1;
        case FRAME_MSG_CLASS_INIT: {
            // A second init without a term between them would overwrite the handle and leak the
            // first list.
            ASSERTMSG(!sm_imageList, "!sm_imageList");
            // A named local, so that art.name stays valid through the call that creates the list.
            const UiCtlArtName art(ACT_CR_ART_CHECKS);
            const u32 cell[2] = {CHECK_CELL_SIZE, CHECK_CELL_SIZE}, dims[2] = {CHECK_ART_SIZE, CHECK_ART_SIZE};
            sm_imageList = FrameImageListCreateFromArt(
                GR_FORMAT_ARGB8888, GR_TEXOP_BLEND,
                GR_TEXFLAG_MODULATE_ARG | GR_TEXFLAG_ARG_CONSTANT_ALPHA | GR_TEXFLAG_CLAMP_U | GR_TEXFLAG_CLAMP_V, cell,
                dims, art.name, CHECK_CELLS);
            return 1;
        }
        case FRAME_MSG_CLASS_TERM:
            ASSERTMSG(sm_imageList, "sm_imageList");
            HandleClose(sm_imageList);
            // Lets the assertion of a later class init hold, and keeps the closed handle from
            // being used again.
            sm_imageList = nullptr;
            return 1;
        default:
            return UiCtlInstanceProc<ActCrEmail>(hdr, msg, out);
    }
}
