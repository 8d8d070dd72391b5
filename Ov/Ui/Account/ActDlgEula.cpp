// The user agreement dialog "Eula": the agreement of the account's territory
// in the text language, one frame a line in a scroll view, and the buttons
// that accept or decline it.
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlScroll.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Ov/Const/Const.h"
#include "Ov/Ui/Account/UiAccount.h"
#include "Ov/Ui/Controls/UiControls.h"

namespace {

// Shows the user agreement of one territory and reports the player's answer to the parent frame.
// The text stays in the locked file, and the frames in the scroll view hold pointers into that
// memory, so loading and unloading must follow a strict order. Creation builds the controls and
// loads the text; the first layout pass then cuts it into lines for the current width. A language
// change unloads, loads again and asks for a new layout. The two free functions check the file's
// bytes and break the text into lines.
constexpr TextId TEXT_EULA_TITLE = 82;
constexpr TextId TEXT_ACCEPT = 83;
constexpr TextId TEXT_DECLINE = 84;
constexpr u32 TITLE_TEXT_STYLE = 8;
constexpr u32 VIEW_STYLES = CTL_VIEW_STYLE_SCROLL_ON_RIGHT;
constexpr u32 ACCEPT_STYLES = 0x44000;
constexpr u32 DECLINE_STYLES = 0x42000;
constexpr u32 LINE_LAYER = 6;
constexpr float LINE_EXTRA_HEIGHT = 2;
constexpr wchar BYTE_ORDER_MARK = 0xFEFF;

// Draws a single laid-out line. The frame owns no characters: its line record points into the
// agreement text held by ActDlgEula, so it must be removed before that text is unlocked.
class ActDlgEulaLine : public UiCtlInstance {
public:
    void OnFrameDraw(const FrameMsgDraw* msg) override {
        const float rect[4] = {0, 0, msg->width, msg->height};
        FrameContentAddText(m_frameId, m_line.start, m_line.chars, rect, FRAME_TEXT_SINGLE_LINE,
                            FRAME_TEXT_STYLE_DEFAULT, 0, 0, nullptr, nullptr, LINE_LAYER);
    }
    void OnFrameCreate(const FrameMsgCreate* msg) override {
        ASSERTMSG(msg && msg->createParam, "msg.createParam");
        // Copied by value, because the record handed in is an element of a local array in
        // ActDlgEula::OnFramePlace and is gone once that call returns.
        m_line = *(const TextLayoutLine*)msg->createParam;
        ASSERTMSG(m_line.start, "m_lineData.text");
    }
    void OnFrameMeasure(const FrameMsgMeasure* msg) override {
        // The size is that of the line's own rectangle plus the extra height: a rectangle of {0,
        // 40, 300, 56} gives 300 wide and 16 + 2 = 18 high.
        if (msg->out)
            *msg->out = {m_line.rect[2] - m_line.rect[0], m_line.rect[3] - m_line.rect[1] + LINE_EXTRA_HEIGHT};
    }

private:
    TextLayoutLine m_line = {};
};

int ActDlgEulaLineProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return UiCtlInstanceProc<ActDlgEulaLine>(hdr, msg, out);
}

class ActDlgEula : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate* msg) override {
        // The territory travels as a number inside the pointer, not as an address. Without a
        // message it becomes -1, which LoadText turns down.
        m_territory = msg ? (i32)(intptr_t)msg->createParam : -1;
        const FrameId title = FrameCreate(m_frameId, 0, ACT_DLG_EULA_CHILD_TITLE, CtlTextProc,
                                          (void*)TextFromId(TEXT_EULA_TITLE), u"TxtTitle");
        FrameSetTextStyle(title, TITLE_TEXT_STYLE);
        const FrameId view = FrameCreate(m_frameId, VIEW_STYLES, ACT_DLG_EULA_CHILD_TEXT, UiCtlScrollViewProc, nullptr,
                                         u"TxtEula");
        CtlViewSetContent(view, 0, CtlFrameListProc, nullptr);
        CtlBtnSetText(FrameCreate(m_frameId, ACCEPT_STYLES, ACT_DLG_EULA_CHILD_ACCEPT, UiCtlBtnProc, nullptr, u"BtnAccept"),
                      TextFromId(TEXT_ACCEPT));
        CtlBtnSetText(
            FrameCreate(m_frameId, DECLINE_STYLES, ACT_DLG_EULA_CHILD_DECLINE, UiCtlBtnProc, nullptr, u"BtnDecline"),
            TextFromId(TEXT_DECLINE));
        FrameApplyForm(m_frameId, u"ActDlgEula");
        FrameRegisterMessage(m_frameId, FRAME_MSG_LANGUAGE);
        // Comes last because LoadText may disable the accept button, which has to exist by then.
        LoadText();
    }
    void OnFrameDestroy() override {
        FrameUnregisterMessage(m_frameId, FRAME_MSG_LANGUAGE);
        UnloadText();
    }
    // LoadText asserts that nothing is loaded, hence the unload first. It also resets
    // m_linesWidth, so the layout asked for here builds new lines even though the width is the
    // same.
    void OnFrameLanguage(const FrameMsgLanguage*) override {
        UnloadText();
        LoadText();
        FrameInvalidateLayout(m_frameId);
    }
    void OnFrameChildNotify(const FrameMsgNotify* msg) override {
        if (msg->code != CTL_BTN_NOTIFY_ACTIVATED || m_answered)
            return;
        if (msg->controlId != ACT_DLG_EULA_CHILD_ACCEPT && msg->controlId != ACT_DLG_EULA_CHILD_DECLINE)
            return;
        // A second click before the front frame takes the dialog down is not a second answer.
        m_answered = true;
        FrameEnable(FrameGetChild(m_frameId, ACT_DLG_EULA_CHILD_ACCEPT), false);
        FrameEnable(FrameGetChild(m_frameId, ACT_DLG_EULA_CHILD_DECLINE), false);
        // The accepted version goes out twice, as the notification's number and packed into its
        // pointer; a decline carries neither.
        if (msg->controlId == ACT_DLG_EULA_CHILD_ACCEPT)
            FrameNotifyParent(m_frameId, ACT_DLG_EULA_NOTIFY_ACCEPT, m_version, (void*)(uintptr_t)m_version);
        else
            FrameNotifyParent(m_frameId, ACT_DLG_EULA_NOTIFY_DECLINE, 0, nullptr);
    }
    void OnFramePlace(const FrameMsgPlace* msg) override {
        // Adding the lines lays the dialog out again: only a new width or a
        // new text makes new lines.
        if (!m_text || msg->clientWidth == m_linesWidth)
            return;
        // Stored before the lines are added, since adding them brings this method back in: at a
        // width of 400 the nested call finds 400 already stored and returns, which ends the
        // recursion.
        m_linesWidth = msg->clientWidth;
        const FrameId list = List();
        if (!list)
            return;
        CtlSendMsg<CTL_FRAMELIST_MSG_REMOVE_ALL>(list);
        TGrowArray<TextLayoutLine> lines;
        ActEulaMeasureLines(m_frameId, m_text, m_chars, msg->clientWidth, &lines);
        for (u32 i = 0; i < lines.Count(); ++i)
            CtlFrameListAddItem(list, 0, i, ActDlgEulaLineProc, &lines[i]);
    }

private:
    // Asks the scroll view for its content frame, the list set up in OnFrameCreate. Gives 0 when
    // the view is not there, and callers test for that.
    FrameId List() const {
        FrameId list = 0;
        if (const FrameId view = FrameGetChild(m_frameId, ACT_DLG_EULA_CHILD_TEXT))
            FrameSendMessage(view, CTL_VIEW_MSG_GET_PAGE, nullptr, &list);
        return list;
    }
    // Opens and locks the agreement file, then leaves m_text and m_chars describing the characters
    // inside it. Call it with nothing loaded, so after UnloadText on a reload.
    void LoadText() {
        ASSERTMSG(!m_file, "!m_file");
        ASSERTMSG(!m_text, "!m_text");
        // The territory comes from the auth server: one the table does not
        // know leaves nothing to accept.
        if (m_territory < 0 || (u32)m_territory >= CONST_EULA_TERRITORIES) {
            LogMsg(LOG_ERROR, u"ActDlgEula: no user agreement for territory %d", m_territory);
            FrameEnable(FrameGetChild(m_frameId, ACT_DLG_EULA_CHILD_ACCEPT), false);
            return;
        }
        const ConstEula* row = ConstEulaGet((u32)m_territory);
        u32 language = TextGetLanguage();
        // A text language past the embedded ones falls back to entry 0, which keeps the index into
        // the row's files in range.
        if (language >= CONST_TXT_EMB_LANGUAGES)
            language = 0;
        m_file = FileOpen(row->file[language], FILE_OPEN_READ, nullptr);
        if (!m_file)
            return;
        u32 bytes = 0;
        m_data = FileLockData(m_file, &bytes);
        m_version = row->version;
        if (!m_data || !ActEulaText(m_data, bytes, &m_text, &m_chars)) {
            LogMsg(LOG_ERROR, u"ActDlgEula: the user agreement of language %u is unreadable (%u bytes)", language, bytes);
            // The lock is given back here and m_data cleared, so that UnloadText does not unlock a
            // second time. The file handle stays open until UnloadText closes it.
            if (m_data)
                FileUnlockData(m_file, m_data);
            m_data = nullptr;
            m_text = nullptr;
            m_chars = 0;
            FrameEnable(FrameGetChild(m_frameId, ACT_DLG_EULA_CHILD_ACCEPT), false);
        }
        // No real client width equals -1, so the next OnFramePlace builds lines for the new text.
        m_linesWidth = -1;
    }
    // Releases in the reverse order of loading: the line frames, then the lock, then the handle.
    // It copes with a partly loaded state, and the nulls it leaves satisfy the asserts in
    // LoadText.
    void UnloadText() {
        // The lines point into the text.
        if (const FrameId list = List())
            CtlSendMsg<CTL_FRAMELIST_MSG_REMOVE_ALL>(list);
        if (m_data)
            FileUnlockData(m_file, m_data);
        if (m_file)
            HandleClose(m_file);
        m_file = nullptr;
        m_data = nullptr;
        m_text = nullptr;
        m_chars = 0;
    }

    HFile m_file = nullptr;
    i32 m_territory = -1;
    const void* m_data = nullptr;
    const wchar* m_text = nullptr;  // within m_data, past a byte-order mark
    u32 m_chars = 0;
    u32 m_version = 0;
    float m_linesWidth = -1;
    // Set by the first answer and not reset, so one dialog instance gives one answer.
    bool m_answered = false;
};

}  // namespace

// Checks the raw file and returns a view into it, without copying or terminating it; users must go
// by the count. Empty, oversized or unevenly sized data fails and leaves the outputs untouched.
// With two-byte characters, 10 bytes starting with the mark give 4 characters; a file holding just
// the mark succeeds with 0.
bool ActEulaText(const void* data, u32 bytes, const wchar** text, u32* chars) {
    if (!data || !bytes || bytes % sizeof(wchar) || bytes > ACT_EULA_TEXT_MAX_BYTES)
        return false;
    const wchar* start = (const wchar*)data;
    u32 count = bytes / (u32)sizeof(wchar);
    if (start[0] == BYTE_ORDER_MARK)
        ++start, --count;
    *text = start;
    *chars = count;
    return true;
}

// Fills the array with one record per wrapped line, replacing what it held; empty text gives an
// empty array. The records refer to the given text, which must outlive them.
void ActEulaMeasureLines(FrameId frameId, const wchar* text, u32 chars, float width,
                         TGrowArray<TextLayoutLine>* lines) {
    lines->Clear();
    if (!chars)
        return;
    // The wrap width is the frame's width less a margin, so lines break a little before the edge.
    const float rect[4] = {0, 0, width - ACT_EULA_WRAP_MARGIN, ACT_EULA_LAYOUT_HEIGHT};
    TextLayoutParams params = {};
    params.flags = FRAME_TEXT_PARAM_LINEDATA;
    params.lineData = lines;
    FrameMeasureText(frameId, text, chars, rect, 0, FRAME_TEXT_STYLE_DEFAULT, 0, &params);
}

int ActDlgEulaProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return UiCtlInstanceProc<ActDlgEula>(hdr, msg, out);
}
