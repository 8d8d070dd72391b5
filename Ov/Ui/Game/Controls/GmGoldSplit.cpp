// The gold amount dialog: a prompt over a gold edit with Max, OK and Cancel;
// OK tells the owner how much gold the player chose.
#include "Engine/Controls/CtlDef.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameInput.h"
#include "Engine/Frame/FrameText.h"
#include "Engine/Frame/FrameTree.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Ov/Ui/Game/Controls/Private/GmGoldLocal.h"

namespace {
// Its own names: the module is built in batches of sources.
namespace gmgoldsplit {

// Builds a dialog around a gold edit and turns its buttons into messages. The edit owns the amount
// and its limits; the dialog keeps no copy and asks for the amount when OK is pressed.
// Notifications from the edit switch OK on and off, rewrite the text of Max, or close the dialog.
// GmGoldMakeDialog adds title, close button and placement to a dialog of any procedure, and
// GmGoldDlgOpen uses it for this one.
constexpr u32 MAX_STYLES = 0x40000;
constexpr u32 OK_STYLES = 0x44000;
constexpr u32 CANCEL_STYLES = 0x42000;
constexpr u32 CHROME_FLAGS = UI_DLG_TITLE | UI_DLG_CLOSE;

class GoldSplit : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate* msg) override {
        // May be null; the prompt and the OK button then get no text.
        const auto* create = (const GmGoldSplitCreate*)msg->createParam;
        const FrameId prompt =
            FrameCreate(m_frameId, 0, GM_GOLD_SPLIT_CHILD_PROMPT, CtlTextProc, nullptr, u"TxtPrompt");
        if (create && create->prompt)
            CtlTextSetCoded(prompt, create->prompt);
        MakeButton(MAX_STYLES, GM_GOLD_SPLIT_CHILD_MAX, u"BtnMax", nullptr);
        const FrameId ok = MakeButton(OK_STYLES, GM_GOLD_SPLIT_CHILD_OK, u"BtnOk", create ? create->okText : nullptr);
        // The edit starts at 0, and OK waits for a notification of an amount above that.
        FrameEnable(ok, false);
        MakeButton(CANCEL_STYLES, GM_GOLD_SPLIT_CHILD_CANCEL, u"BtnCancel", TextFromId(GM_GOLD_TEXT_CANCEL));
        // Deposit is tested before withdraw, and without either style the limit is the carried
        // gold.
        const u32 source = FrameTestStyles(m_frameId, GM_GOLD_SPLIT_STYLE_DEPOSIT)    ? GM_GOLD_EDIT_STYLE_DEPOSIT
                           : FrameTestStyles(m_frameId, GM_GOLD_SPLIT_STYLE_WITHDRAW) ? GM_GOLD_EDIT_STYLE_WITHDRAW
                                                                                      : GM_GOLD_EDIT_STYLE_CARRIED;
        // The edit's first maximum arrives as it is made: the buttons are there to hear it.
        const FrameId self = m_frameId;
        const FrameId edit = FrameCreate(self, source, GM_GOLD_SPLIT_CHILD_EDIT, GmGoldEditProc, nullptr, u"GoldEdit");
        // Its notifications may have closed the dialog.
        if (!FrameIsValid(self) || !FrameIsValid(edit))
            return;
        // Asked for even though the edit notifies its maximum: it does so only for a change from
        // 0, and with no gold to move the Max button would stay without text.
        u32 max = 0;
        FrameSendMessage(edit, GM_GOLD_EDIT_MSG_GET_MAX, nullptr, &max);
        SetMaxText(max);
        FrameApplyForm(self, u"GmGoldSplit");
        FrameSetFocus(FrameGetChild(edit, GM_GOLD_EDIT_CHILD_GOLD));
    }
    void OnFrameChildNotify(const FrameMsgNotify* msg) override {
        const FrameId self = m_frameId;
        switch (msg->controlId) {
            case GM_GOLD_SPLIT_CHILD_EDIT:
                // An amount of 0 switches OK off again.
                if (msg->code == GM_GOLD_EDIT_NOTIFY_VALUE)
                    FrameEnable(Child(GM_GOLD_SPLIT_CHILD_OK), msg->notifyParam != 0);
                else if (msg->code == GM_GOLD_EDIT_NOTIFY_MAX)
                    SetMaxText(msg->notifyParam);
                else if (msg->code == GM_GOLD_EDIT_NOTIFY_BELOW_MIN)
                    FrameDestroy(self);
                break;
            case GM_GOLD_SPLIT_CHILD_MAX:
                if (msg->code == CTL_BTN_NOTIFY_ACTIVATED) {
                    FrameSendMessage(Child(GM_GOLD_SPLIT_CHILD_EDIT), GM_GOLD_EDIT_MSG_SET_TO_MAX, nullptr, nullptr);
                    // The edit sends no value notification for SET_TO_MAX, so OK is switched on
                    // here.
                    FrameEnable(Child(GM_GOLD_SPLIT_CHILD_OK), true);
                }
                break;
            case GM_GOLD_SPLIT_CHILD_OK:
                if (msg->code == CTL_BTN_NOTIFY_ACTIVATED) {
                    u32 amount = 0;
                    FrameSendMessage(Child(GM_GOLD_SPLIT_CHILD_EDIT), GM_GOLD_EDIT_MSG_GET_VALUE, nullptr, &amount);
                    // The owner gets the amount both as the parameter and through a pointer. The
                    // pointer is to a local and holds only during the notification, which comes
                    // before the dialog is destroyed.
                    FrameNotifyParent(self, GM_GOLD_SPLIT_NOTIFY_AMOUNT, amount, &amount);
                    FrameDestroy(self);
                }
                break;
            case GM_GOLD_SPLIT_CHILD_CANCEL:
                if (msg->code == CTL_BTN_NOTIFY_ACTIVATED)
                    FrameDestroy(self);
                break;
            default:
                break;
        }
    }

private:
    FrameId Child(u32 code) const { return FrameGetChild(m_frameId, code); }
    // Puts the limit, formatted as gold, into the text of Max, at creation and again whenever the
    // edit reports a new maximum.
    void SetMaxText(u32 max) {
        CtlSendData<CTL_BTN_MSG_SET_TEXT>(
            Child(GM_GOLD_SPLIT_CHILD_MAX),
            TextFormat(GM_GOLD_TEXT_MAX, TEXT_PARAM_CODED1, ItemCliFormatGold(max, 0), TEXT_PARAM_END));
    }
    // The text travels as the create parameter. Max passes null, as SetMaxText gives it its text.
    FrameId MakeButton(u32 styles, u32 code, const wchar* name, const wchar* text) {
        return FrameCreate(m_frameId, styles, code, UiCtlBtnProc, (void*)text, name);
    }
};

}  // namespace gmgoldsplit
}  // namespace

int GmGoldSplitProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // Answered before the instance procedure, because a class message comes without a frame to
    // hold an instance.
    if (hdr->msgId == FRAME_MSG_CLASS_CREATE) {
        const auto& create = *(const FrameMsgClassCreate*)msg;
        *create.styles |= GM_GOLD_DIALOG_CLASS_STYLES;
        *create.baseProc = &CtlDefDlgProc;
        return 1;
    }
    return UiCtlInstanceProc<gmgoldsplit::GoldSplit>(hdr, msg, out);
}

// A child of the parent that already has this code is destroyed first, so opening again replaces
// the dialog. Returns 0 when no dialog is left.
FrameId GmGoldMakeDialog(FrameId parent, u32 code, u32 styles, FrameProc proc, void* create, TextId title) {
    if (const FrameId old = FrameGetChild(parent, code))
        FrameDestroy(old);
    const FrameId dialog = FrameCreate(parent, styles, code, proc, create, nullptr);
    // The dialog may close itself while it is being made, as GoldSplit does when its edit reports
    // a maximum below the minimum.
    if (!dialog || !FrameIsValid(dialog))
        return 0;
    // The chrome goes on before the insets are read, since the outer size below has to include it.
    FrameSubclass(dialog, UiCtlDlgProc, gmgoldsplit::CHROME_FLAGS);
    FrameSetTitle(dialog, TextFromId(title));
    // The form's design size inside the chrome, in the middle of the parent.
    const FrameRect insets = FrameGetInsets(dialog);
    const FramePoint dims = {GM_GOLD_DIALOG_WIDTH + insets.left + insets.right,
                             GM_GOLD_DIALOG_HEIGHT + insets.bottom + insets.top};
    FramePoint room = {0, 0};
    FrameGetPlacement(dialog, nullptr, nullptr, &room, nullptr);
    // Half of the spare room goes on each side: 800 of room and a dialog 300 wide give an x of
    // 250.
    FramePlace(dialog, {(room.x - dims.x) / 2, (room.y - dims.y) / 2}, dims);
    return dialog;
}

// Passes no styles, so the edit takes the carried gold as its limit.
void GmGoldDlgOpen(FrameId parent, u32 code, TextId title, TextId prompt) {
    // Two buffers, because both texts must stand at the same time; they last until
    // GmGoldMakeDialog has made the dialog and returned.
    TGrowArray<wchar> promptText, okText;
    const GmGoldSplitCreate create = {TextFromIdTo(&promptText, prompt), TextFromIdTo(&okText, GM_GOLD_TEXT_OK)};
    GmGoldMakeDialog(parent, code, 0, GmGoldSplitProc, (void*)&create, title);
}
