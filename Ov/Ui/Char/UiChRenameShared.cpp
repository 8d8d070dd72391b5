// The rename dialogs' request: the new name goes to the server behind the
// wait box; a refusal leaves the dialog open with the reason.
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Controls/CtlText.h"
#include "Ov/Ui/Char/UiChar.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Private/UiChDlgLocal.h"

// Keeps the old name for the life of the dialog, because the request, the comparison with the new
// name and the matching of the server's answer all need it. Request disables the dialog and puts
// up the wait box; OnFrameNet takes both back once the answer for this pair of names arrives.
// Success is reported to the parent before the dialog closes, while a failure other than a cancel
// opens an error box.
void UiChRenameDlg::CopyOldName(const FrameMsgCreate* msg) {
    ASSERTMSG(msg && msg->createParam, "msg.createParam");
    StrCopy(m_oldCharacterName, (const wchar*)msg->createParam, arrsize(m_oldCharacterName));
}

FrameId UiChRenameDlg::AddButton(u32 styles, u32 code, TextId text) {
    const FrameId button = FrameCreate(m_frameId, styles, code, UiCtlBtnProc, nullptr, nullptr);
    CtlBtnSetText(button, TextFromId(text));
    return button;
}

// The proc decides which setter the control understands, so a multi-line text must be created with
// exactly CtlTextMlProc.
FrameId UiChRenameDlg::AddText(FrameProc proc, u32 styles, u32 code, CodedString text) {
    const FrameId control = FrameCreate(m_frameId, styles, code, proc, nullptr, nullptr);
    if (proc == CtlTextMlProc)
        CtlTextMlSetCoded(control, text);
    else
        CtlTextSetCoded(control, text);
    return control;
}

// Asks for the name only after the creator calls it valid; on an invalid name the buffer is left
// unchanged. Retyping the old name also gives false. The buffer's capacity travels in the message
// pointer.
bool UiChRenameDlg::ReadNewName(wchar newName[NET_CHARACTER_NAME_CHARS]) const {
    const FrameId creator = Child(m_nameChild);
    u32 valid = 0;
    FrameSendMessage(creator, UI_NAME_CREATOR_MSG_IS_VALID, nullptr, &valid);
    if (!valid)
        return false;
    FrameSendMessage(creator, UI_NAME_CREATOR_MSG_GET_NAME, (const void*)(unsigned_ptr)NET_CHARACTER_NAME_CHARS,
                     newName);
    return StrCmp(newName, m_oldCharacterName) != 0;
}

// True means the notice is used up and the derived dialog must not handle it. The cancel button's
// other codes are swallowed too.
bool UiChRenameDlg::OnCommonNotify(const FrameMsgNotify& notify) {
    if (UiNetWaitOnNotify(notify, UI_CH_RENAME_CHILD_WAIT, NET_TRANS_CHARACTER_RENAME))
        return true;
    if (notify.controlId != UI_CH_RENAME_CHILD_CANCEL)
        return false;
    if (notify.code == CTL_BTN_NOTIFY_ACTIVATED) {
        FrameNotifyParent(m_frameId, UI_CH_DLG_NOTIFY_CANCEL, 0, nullptr);
        if (FrameIsValid(m_frameId))
            FrameDestroy(m_frameId);
    }
    return true;
}

// Reads the name without checking it again; the derived dialog's enabled rename button is what
// vouches for it.
void UiChRenameDlg::Request() {
    wchar newName[NET_CHARACTER_NAME_CHARS] = {};
    FrameSendMessage(Child(m_nameChild), UI_NAME_CREATOR_MSG_GET_NAME,
                     (const void*)(unsigned_ptr)NET_CHARACTER_NAME_CHARS, newName);
    FrameEnable(m_frameId, false);
    FrameCreate(m_frameId, 0, UI_CH_RENAME_CHILD_WAIT, DlgNetCancelProc, nullptr, nullptr);
    if (m_paid)
        NetGameClientCharacterPaidRename(m_oldCharacterName, newName);
    else
        NetGameClientCharacterRename(m_oldCharacterName, newName);
}

void UiChRenameDlg::OnFrameNet(const FrameMsgNet* msg) {
    if (msg->type != m_resultEvent)
        return;
    // The size is checked before the data is read as an event, so a short message never reaches
    // the copy below.
    if (msg->bytes < sizeof(NetCharacterRenameEvent) || !msg->data) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: rename result of %u bytes; dropped", msg->bytes);
        return;
    }
    // Works on a copy, so both names can be cut at their last character without writing to the
    // message.
    NetCharacterRenameEvent rename = *(const NetCharacterRenameEvent*)msg->data;
    rename.oldName[NET_CHARACTER_NAME_CHARS - 1] = 0;
    rename.newName[NET_CHARACTER_NAME_CHARS - 1] = 0;
    wchar newName[NET_CHARACTER_NAME_CHARS] = {};
    FrameSendMessage(Child(m_nameChild), UI_NAME_CREATOR_MSG_GET_NAME,
                     (const void*)(unsigned_ptr)NET_CHARACTER_NAME_CHARS, newName);
    // Another dialog's rename (the other kind runs on the same transaction).
    if (StrCmp(m_oldCharacterName, rename.oldName) || StrCmp(newName, rename.newName)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCli: rename result for another name; dropped");
        return;
    }
    // Reached only for this dialog's own answer, so an answer for other names leaves the wait box
    // standing.
    if (const FrameId wait = Child(UI_CH_RENAME_CHILD_WAIT))
        FrameDestroy(wait);
    FrameEnable(m_frameId, true);
    if (rename.result == NET_SUCCESS) {
        UiChRename done = {};
        StrCopy(done.oldName, rename.oldName, arrsize(done.oldName));
        StrCopy(done.newName, rename.newName, arrsize(done.newName));
        // The screen may end the dialog while it hears the news.
        const FrameId self = m_frameId;
        // Copied like the frame id, since the notice below may destroy this object.
        const bool paid = m_paid;
        FrameNotifyParent(self, UI_CH_DLG_NOTIFY_DONE, 0, &done);
        // Raises the count that the selection screen compares with the renames the account holds.
        if (paid)
            NetGameClientIncrementCounter();
        if (FrameIsValid(self))
            FrameDestroy(self);
    } else if (rename.result != NET_ERR_USER_CANCELED) {
        UiErrorRecord record;
        record.code = rename.result;
        record.name = rename.newName;
        UiErrorCreateFrame(m_frameId, UI_CH_RENAME_CHILD_ERROR, m_resultEvent, record);
    }
}
