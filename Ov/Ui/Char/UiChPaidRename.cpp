// The paid rename: spends one of the renames the account bought in the
// store. The player types the character's current name to show it is the
// one meant, picks a new name and confirms once more before it is sent.
#include <algorithm>

#include "Base/Rtl/RtlStr.h"
#include "Engine/Dialog/Dialog.h"
#include "Net/GameLib/GmRules.h"
#include "Ov/Ui/Char/UiChar.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Private/UiChDlgLocal.h"

namespace {

// Runs a rename dialog that unlocks its Rename button only while the typed current name matches,
// the new name is acceptable and a bought rename is left. Creation builds the children, and each
// edit then leads through UpdateButtons, which reads both fields afresh. Rename only opens a
// question box, and the request goes out when that box reports its first option. The base class
// supplies Cancel, the request and the handling of its result, while one Lay routine serves both
// placing and measuring.
constexpr u32 CONDITION_STYLES = 0x20300;
constexpr u32 CONFIRM_STYLES = 0x254000;
constexpr TextId TEXT_PAID_PROMPT = 87530;
constexpr TextId TEXT_CURRENT = 87531;
constexpr TextId TEXT_NEW = 87532;
constexpr TextId TEXT_NONE_LEFT = 87733;
constexpr TextId TEXT_SOME_LEFT = 87734;
constexpr TextId TEXT_NO_MATCH = 87735;
constexpr TextId TEXT_MATCH = 87736;
constexpr TextId TEXT_CONFIRM = 87755;
constexpr TextId TEXT_YES = 25;
constexpr TextId TEXT_NO = 26;
constexpr u32 TYPED_CHARS = 64;
constexpr float EDIT_WIDTH = 250;

// One image list serves every dialog of this class. The window procedure hands it to
// UiNameMarksClassMessage, and AddMark puts it into each mark it creates.
HFrameImageList sm_imageList;

class CCharPaidRename : public UiChRenameDlg {
public:
    CCharPaidRename() : UiChRenameDlg(NET_EVENT_CHARACTER_PAID_RENAME, UI_CH_PAID_RENAME_CHILD_NAME, true) {}

    void OnFrameCreate(const FrameMsgCreate* msg) override {
        ASSERTMSG(msg && msg->createParam, "msg.createParam");
        const auto& param = *(const UiChPaidRenameParam*)msg->createParam;
        // CopyOldName expects a create message whose parameter is the name itself, but here the
        // parameter is a structure, so the name is wrapped in a message of its own. The copy must
        // be made before the prompt is formatted and before UpdateButtons compares against it.
        const FrameMsgCreate name = {const_cast<wchar*>(param.characterName)};
        CopyOldName(&name);
        const u32 left = UiChPaidRenamesLeft();
        AddButton(CANCEL_STYLES, UI_CH_RENAME_CHILD_CANCEL, TEXT_CANCEL);
        AddButton(RENAME_STYLES, UI_CH_RENAME_CHILD_RENAME, TEXT_RENAME);
        AddText(UiCtlTextProc, CHILD_STYLES, UI_CH_PAID_RENAME_CHILD_CURRENT_LABEL, TextFromId(TEXT_CURRENT));
        const FrameId current = FrameCreate(m_frameId, UI_CH_NAME_EDIT_STYLES, UI_CH_PAID_RENAME_CHILD_CURRENT,
                                            UiCtlEditProc, nullptr, nullptr);
        AddText(UiCtlTextProc, CHILD_STYLES, UI_CH_PAID_RENAME_CHILD_NAME_LABEL, TextFromId(TEXT_NEW));
        FrameCreate(m_frameId, CHILD_STYLES, UI_CH_PAID_RENAME_CHILD_NAME, UiNameCreatorProc,
                    (void*)(unsigned_ptr)UI_NAME_CREATOR_CHARACTER, nullptr);
        AddText(CtlTextMlProc, CHILD_STYLES, UI_CH_PAID_RENAME_CHILD_TEXT,
                TextFormat(TEXT_PAID_PROMPT, TEXT_PARAM_STR1, m_oldCharacterName, TEXT_PARAM_NUM1, left,
                           TEXT_PARAM_END));
        AddMark(UI_CH_PAID_RENAME_CHILD_LEFT_MARK, left != 0);
        AddText(UiCtlTextProc, CONDITION_STYLES, UI_CH_PAID_RENAME_CHILD_LEFT_TEXT,
                TextFromId(left ? TEXT_SOME_LEFT : TEXT_NONE_LEFT));
        AddMark(UI_CH_PAID_RENAME_CHILD_MATCH_MARK, false);
        AddText(UiCtlTextProc, CONDITION_STYLES, UI_CH_PAID_RENAME_CHILD_MATCH_TEXT, TextFromId(TEXT_NO_MATCH));
        FrameSetFocus(current);
        // This runs after all children exist, because it looks up both buttons, both name fields
        // and the match mark by code.
        UpdateButtons(FrameIsEnabled(m_frameId));
        // Registers the dialog for network messages, which reach the base class in OnFrameNet with
        // the answer to the request.
        FrameRegisterMessage(m_frameId, FRAME_MSG_NET);
    }

    void OnFrameEnable(bool enabled) override {
        // The new state is passed along so the buttons follow it; disabling the dialog for the
        // request therefore locks Cancel and Rename as well.
        UpdateButtons(enabled);
        FrameEnable(Child(UI_CH_PAID_RENAME_CHILD_NAME), enabled);
    }

    void OnFrameChildNotify(const FrameMsgNotify* msg) override {
        if (OnCommonNotify(*msg))
            return;
        switch (msg->controlId) {
            case UI_CH_RENAME_CHILD_RENAME:
                // Activating Rename sends nothing yet; it only asks.
                if (msg->code == CTL_BTN_NOTIFY_ACTIVATED)
                    Confirm();
                break;
            case UI_CH_PAID_RENAME_CHILD_CURRENT:
            case UI_CH_PAID_RENAME_CHILD_NAME:
                // A change in either field has both checked again, since Rename depends on the two
                // together.
                if (msg->code == FRAME_NOTIFY_EX)
                    UpdateButtons(FrameIsEnabled(m_frameId));
                break;
            case UI_CH_PAID_RENAME_CHILD_CONFIRM:
                // Only the first option, Yes, sends the rename. Other codes from the box are
                // ignored here.
                if (msg->code == DLG_MSG_NOTIFY_OPTION_A)
                    Request();
                break;
            default:
                break;
        }
    }

    void OnFramePlace(const FrameMsgPlace* msg) override {
        if (msg->clientWidth && msg->clientHeight)
            Lay(false, msg->clientWidth, msg->clientHeight);
    }

    void OnFrameMeasure(const FrameMsgMeasure* msg) override {
        // A limit of 600 becomes 450, 300 stays 300, and no limit gives 450. The height can be 0
        // because the stack does not read it while measuring.
        const float width = msg->maxWidth > 0 ? std::min(msg->maxWidth, MEASURE_WIDTH_MAX) : MEASURE_WIDTH_MAX;
        *msg->out = Lay(true, width, 0);
    }

private:
    void AddMark(u32 code, bool holds) {
        // The image is a local variable, so its address is good only during the FrameCreate call
        // below.
        const CtlImageListImage image{sm_imageList, holds ? UI_NAME_IMAGE_PASSED : UI_NAME_IMAGE_FAILED};
        FrameCreate(m_frameId, CHILD_STYLES, code, CtlImageListProc, const_cast<CtlImageListImage*>(&image), nullptr);
    }

    void Confirm() {
        // A box left from an earlier question is removed first, so that the child code stands for
        // one box at a time.
        if (const FrameId old = Child(UI_CH_PAID_RENAME_CHILD_CONFIRM))
            FrameDestroy(old);
        UiCtlMsgBoxAsk(m_frameId, CONFIRM_STYLES, UI_CH_PAID_RENAME_CHILD_CONFIRM, TextFromId(TEXT_CONFIRM),
                       TextFromId(TEXT_YES), TextFromId(TEXT_NO));
    }

    void UpdateButtons(bool enabled) {
        FrameEnable(Child(UI_CH_RENAME_CHILD_CANCEL), enabled);
        bool match = false, acceptable = false;
        // While the dialog is disabled the fields are not read and the match mark and text keep
        // their last state; both buttons simply go off.
        if (enabled) {
            wchar typed[TYPED_CHARS];
            CtlEditGetText(Child(UI_CH_PAID_RENAME_CHILD_CURRENT), arrsize(typed), typed);
            // The typed text is normalized before the comparison, so it need not equal the old
            // name character for character as typed.
            GmNameNormalize(typed);
            match = !StrCmp(typed, m_oldCharacterName);
            CtlSendValue<CTL_IMAGELIST_MSG_SET_INDEX>(Child(UI_CH_PAID_RENAME_CHILD_MATCH_MARK),
                                                       match ? UI_NAME_IMAGE_PASSED : UI_NAME_IMAGE_FAILED);
            CtlTextSetCoded(Child(UI_CH_PAID_RENAME_CHILD_MATCH_TEXT), TextFromId(match ? TEXT_MATCH : TEXT_NO_MATCH));
            wchar newName[NET_CHARACTER_NAME_CHARS] = {};
            acceptable = ReadNewName(newName);
        }
        // The remaining count is asked for again on each update, not remembered from creation, so
        // Rename goes off at the next update once no rename is left.
        FrameEnable(Child(UI_CH_RENAME_CHILD_RENAME), enabled && match && acceptable && UiChPaidRenamesLeft() > 0);
    }

    // Placing and measuring share this one sequence, so a child added here enters both. The stack
    // lives for one pass; its size carries meaning when measuring and is ignored by OnFramePlace.
    FramePoint Lay(bool measure, float width, float height) const {
        UiChDlgStack stack(m_frameId, measure, width, height);
        const float gap = stack.FontHeight();
        stack.Add(UI_CH_PAID_RENAME_CHILD_TEXT);
        stack.Gap(gap);
        stack.AddMarked(UI_CH_PAID_RENAME_CHILD_LEFT_MARK, UI_CH_PAID_RENAME_CHILD_LEFT_TEXT);
        stack.Gap(gap);
        stack.Add(UI_CH_PAID_RENAME_CHILD_CURRENT_LABEL);
        stack.Gap(gap);
        stack.Add(UI_CH_PAID_RENAME_CHILD_CURRENT, EDIT_WIDTH);
        stack.Gap(gap);
        stack.AddMarked(UI_CH_PAID_RENAME_CHILD_MATCH_MARK, UI_CH_PAID_RENAME_CHILD_MATCH_TEXT);
        stack.Gap(gap);
        stack.Add(UI_CH_PAID_RENAME_CHILD_NAME_LABEL);
        stack.Gap(gap);
        stack.Add(UI_CH_PAID_RENAME_CHILD_NAME);
        stack.Gap(gap);
        stack.Buttons(UI_CH_RENAME_CHILD_CANCEL, UI_CH_RENAME_CHILD_RENAME, BUTTON_MIN_WIDTH);
        return stack.Size();
    }
};

}  // namespace

u32 UiChPaidRenamesLeft() {
    const u32 bought = NetGameClientGetUpgradeCount(UI_CH_UPGRADE_RENAMES);
    const u32 used = NetGameClientGetCounter();
    // The counts are unsigned, so the comparison guards the subtraction: 5 bought and 2 used leave
    // 3, while 2 bought and 5 used give 0 where a plain subtraction would wrap to a huge number.
    return bought > used ? bought - used : 0;
}

int UiChPaidRenameProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // Messages that concern the shared image list are answered here and do not reach the dialog
    // instance.
    if (UiNameMarksClassMessage(hdr->msgId, &sm_imageList))
        return 1;
    return UiCtlInstanceProc<CCharPaidRename>(hdr, msg, out);
}
