// The rename a character needs before it may play: the player picks a new
// name that the name rules accept, and the dialog asks the server for it.
#include <algorithm>

#include "Base/Rtl/RtlStr.h"
#include "Ov/Ui/Char/UiChar.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Private/UiChDlgLocal.h"

namespace {

// Puts the prompt, the name creator and two buttons on top of the shared rename dialog. The name
// creator's notices re-evaluate the rename button, and pressing that button hands over to the base
// class, which sends the request and handles the answer. The old name passed at creation must be
// copied before the prompt is built.
constexpr TextId TEXT_PROMPT = 446;

class CCharRename : public UiChRenameDlg {
public:
    CCharRename() : UiChRenameDlg(NET_EVENT_CHARACTER_RENAME, UI_CH_RENAME_CHILD_NAME, false) {}

    void OnFrameCreate(const FrameMsgCreate* msg) override {
        CopyOldName(msg);
        AddButton(CANCEL_STYLES, UI_CH_RENAME_CHILD_CANCEL, TEXT_CANCEL);
        AddButton(RENAME_STYLES, UI_CH_RENAME_CHILD_RENAME, TEXT_RENAME);
        const FrameId creator = FrameCreate(m_frameId, CHILD_STYLES, UI_CH_RENAME_CHILD_NAME, UiNameCreatorProc,
                                            (void*)(unsigned_ptr)UI_NAME_CREATOR_CHARACTER, nullptr);
        FrameSetFocus(creator);
        AddText(UiCtlTextProc, CHILD_STYLES, UI_CH_RENAME_CHILD_TEXT,
                TextFormat(TEXT_PROMPT, TEXT_PARAM_STR1, m_oldCharacterName, TEXT_PARAM_END));
        // Needs the name creator and both buttons, since it reads the one and enables the others.
        UpdateButtons(FrameIsEnabled(m_frameId));
        FrameRegisterMessage(m_frameId, FRAME_MSG_NET);
    }

    void OnFrameEnable(bool enabled) override {
        UpdateButtons(enabled);
        FrameEnable(Child(UI_CH_RENAME_CHILD_NAME), enabled);
    }

    // The shared handler goes first and takes the notices of the wait box and the cancel button;
    // what remains matters only with code FRAME_NOTIFY_EX.
    void OnFrameChildNotify(const FrameMsgNotify* msg) override {
        if (OnCommonNotify(*msg) || msg->code != FRAME_NOTIFY_EX)
            return;
        if (msg->controlId == UI_CH_RENAME_CHILD_RENAME)
            Request();
        else if (msg->controlId == UI_CH_RENAME_CHILD_NAME)
            UpdateButtons(FrameIsEnabled(m_frameId));
    }

    void OnFramePlace(const FrameMsgPlace* msg) override {
        if (msg->clientWidth && msg->clientHeight)
            Lay(false, msg->clientWidth, msg->clientHeight);
    }

    // A maximum width of 0 or less counts as no limit and gives MEASURE_WIDTH_MAX; a positive one
    // can only narrow the dialog.
    void OnFrameMeasure(const FrameMsgMeasure* msg) override {
        const float width = msg->maxWidth > 0 ? std::min(msg->maxWidth, MEASURE_WIDTH_MAX) : MEASURE_WIDTH_MAX;
        *msg->out = Lay(true, width, 0);
    }

private:
    // Rename needs an enabled dialog and a valid name that differs from the old one, so it is
    // tested again whenever the name changes.
    void UpdateButtons(bool enabled) {
        FrameEnable(Child(UI_CH_RENAME_CHILD_CANCEL), enabled);
        wchar newName[NET_CHARACTER_NAME_CHARS] = {};
        FrameEnable(Child(UI_CH_RENAME_CHILD_RENAME), enabled && ReadNewName(newName));
    }

    // Measuring and placing run the same sequence, so the measured size matches the layout that
    // follows.
    FramePoint Lay(bool measure, float width, float height) const {
        UiChDlgStack stack(m_frameId, measure, width, height);
        stack.Add(UI_CH_RENAME_CHILD_TEXT);
        stack.Gap(stack.FontHeight());
        stack.Add(UI_CH_RENAME_CHILD_NAME);
        stack.Buttons(UI_CH_RENAME_CHILD_CANCEL, UI_CH_RENAME_CHILD_RENAME, BUTTON_MIN_WIDTH);
        return stack.Size();
    }
};

}  // namespace

int UiChRenameProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return UiCtlInstanceProc<CCharRename>(hdr, msg, out);
}
