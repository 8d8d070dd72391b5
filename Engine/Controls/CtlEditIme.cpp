// The edit with the input method and the focus: compositions and their
// selection, the candidate and reading windows, the input method opened with
// the focus and closed with it, the Caps Lock warning of passwords, the
// on-screen keyboard, and placing the children.
#include <algorithm>

#include "Base/Os/OsIme.h"
#include "CtlEditInt.h"
#include "Engine/Event/Event.h"
#include "Engine/Gr/Gr.h"

namespace {

// The Caps Lock warning and the input-method windows: they keep the
// enclosing dialog from disabling them and relayout the edit.
constexpr u32 CHILD_STYLES = (u32)CTL_STYLE_KEEP_ENABLED | FRAME_STYLE_RELAYOUT_PARENT;
constexpr float FADE_SECONDS = 0.15f;
// Clause types 0 to 6 come from the input method; 8 is drawn as a selection.
constexpr u32 MAX_CLAUSE_TYPE = CTL_EDIT_ELEMENT_SELECTION - CTL_EDIT_ELEMENT_CLAUSE_FIRST;
// Candidate pages hold at most ten strings; reading windows keep twenty.
constexpr u32 MAX_CANDIDATES = 10;
constexpr u32 MAX_READINGS = 20;

// The edit that holds the input method's focus, or 0. It is shared by all edits, so it is cleared
// only by the edit it names.
FrameId s_imeFocus;
// Off until CtlEditSetOskEnabled turns it on.
bool s_oskEnabled;

// Outside input that breaks the records' own rules.
void Drop(const wchar* what, u32 a, u32 b) {
    LogMsgThrottled(LOG_ERROR, __FILE__, __LINE__, u"CtlEdit: %s dropped (%u, %u)", what, a, b);
}

// Whether count zero-terminated strings lie within units characters.
bool StringsFit(const wchar* strings, u32 count, u32 units) {
    // Counts in characters. In a, b, 0, c, 0 two strings fit into 5 units; with 4 units the second
    // scan reaches the end without a terminator and the test fails.
    u32 at = 0;
    for (u32 i = 0; i < count; ++i) {
        while (at < units && strings[at])
            ++at;
        if (at++ >= units)
            return false;
    }
    return true;
}

}  // namespace

FrameId CtlEditImeFocus() {
    return s_imeFocus;
}

// The edit's frame may replace the default procedures in answer to the message. ImeWindow creates
// no window for one set to null.
CtlEditChildProcs CtlEditChildProcsOf(const CtlEdit* edit) {
    CtlEditChildProcs procs = CtlEditDefaultChildProcs();
    FrameSendMessage(edit->frameId, CTL_EDIT_MSG_GET_CHILD_PROCS, nullptr, &procs);
    return procs;
}

void CtlImeCommand(u32 code, u32 value1, u32 value2) {
    // Commands are dropped while there is no device to take them.
    if (GrDeviceIsCreated())
        GrDeviceWindowCommand(nullptr, code, value1, value2);
}

// Skipped for an edit without the focus, which would otherwise overwrite the selection of the one
// being typed in.
void CtlEdit::SyncImeSelection() {
    if (s_imeFocus == frameId && Styled(CTL_EDIT_STYLE_ENABLE_IME))
        ImeSetSelection(m_cursor, m_cursor, m_selection);
}

void CtlEdit::CancelComposition() {
    if (!m_composing)
        return;
    // The composition is the selection; it goes with its text, and the
    // record that ends it comes too late to matter.
    m_composing = false;
    m_clauses.SetCount(0);
    CtlImeCommand(CTL_IME_CMD_CANCEL_COMPOSITION, 0, 0);
    // Cursor and selection still enclose the composition's text, so deleting the selection removes
    // just that text.
    DeleteSelection();
    ApplyTextRule(false);
    Redraw();
}

// The record is checked in full before a member changes, so a rejected one leaves text, clauses
// and selection as they were.
void CtlEdit::OnComposition(const FrameMsgImeComposition& record) {
    if (m_readOnly || !Styled(CTL_EDIT_STYLE_ENABLE_IME) || !(m_imeIndicatorOn || m_imeOpen))
        return;
    const bool composing = record.header[3] != 0;
    // The end of a composition this edit already dropped.
    if (!composing && !m_composing)
        return;
    const u32 chars = record.chars;
    const u32 start = record.header[0];
    const u32 end = record.header[1];
    if (start > chars || end > chars) {
        Drop(u"composition outside its text", start, end);
        return;
    }
    // The ends may come in either order; subtracting the smaller keeps the unsigned difference
    // from wrapping.
    const u32 span = start < end ? end - start : start - end;
    // The text may pass its usual maximum by one composition while it runs. With m_maxCharCount
    // 20, that is 19 characters plus IME_MAX_COMPOSITION; the sum is made in 64 bits so it cannot
    // overflow 32.
    if (span > IME_MAX_COMPOSITION || (u64)chars > (u64)m_maxCharCount - 1 + IME_MAX_COMPOSITION) {
        Drop(u"composition too long", span, chars);
        return;
    }
    for (u32 i = 0; i < chars; ++i) {
        // A zero inside would end the text early for code that reads up to the terminator, while
        // the length says otherwise.
        if (!record.text[i]) {
            Drop(u"composition with a terminator inside", i, chars);
            return;
        }
    }
    const auto* clauses = (const CtlEditClause*)record.clauses;
    for (u32 i = 0; i < record.clauseCount; ++i) {
        const CtlEditClause c = clauses[i];
        // A clause has to run forward and end within the text, and its type must have an element.
        // DrawMarksAndClauses relies on the type when it adds it to the first clause element.
        if (c.first > c.term || c.term > chars || c.type > MAX_CLAUSE_TYPE) {
            Drop(u"composition clause", c.first, c.term);
            return;
        }
    }
    // The record carries the whole text and not only the composed part, so the old text is
    // replaced and not inserted into.
    m_text.Assign(record.text, chars);
    TextChanged();
    m_clauses.SetCount(0);
    m_clauses.Append(clauses, record.clauseCount);
    m_composing = composing;
    m_compositionBlink = composing && record.header[4] != 0;
    m_cursor = start;
    m_selection = end;
    ApplyTextRule(true);
    CursorMoved();
    Redraw();
    // Comes last because a handler may destroy the edit.
    Notify(CTL_EDIT_NOTIFY_CHANGED);
}

void CtlEdit::OnCompositionSelection(const FrameMsgImeSelection& record) {
    if (m_readOnly || !Styled(CTL_EDIT_STYLE_ENABLE_IME) || !(m_imeIndicatorOn || m_imeOpen))
        return;
    const u32 a = record.words[0], b = record.words[1], c = record.words[2];
    // A running composition is the selection: another selection would leave
    // the composition's text behind as typed text, past the maximum.
    if (m_composing) {
        Drop(u"selection during a composition", a, std::max(b, c));
        return;
    }
    const u32 length = m_text.Length();
    if (a > length || b > length || c > length) {
        Drop(u"composition selection outside the text", a, std::max(b, c));
        return;
    }
    m_cursor = a;
    // The cursor is one of the two ends b and c, and the other becomes the selection. Words 5, 2,
    // 5 give cursor 5 and selection 2; words 2, 2, 5 give cursor 2 and selection 5.
    m_selection = a == c ? b : c;
    Redraw();
}

void CtlEdit::CloseIme() {
    if (!m_imeOpen)
        return;
    // Cleared first, so a nested call returns at once and the input method is not closed twice.
    m_imeOpen = false;
    // The composition has to go while the input method is still open, ahead of the close command
    // below.
    CancelComposition();
    if (const FrameId candidates = FrameGetChild(frameId, CTL_EDIT_CHILD_CANDIDATES))
        FrameDestroy(candidates);
    CtlImeCommand(CTL_IME_CMD_CANDIDATES_CLOSED, 0, 0);
    if (const FrameId reading = FrameGetChild(frameId, CTL_EDIT_CHILD_READING))
        FrameDestroy(reading);
    CtlImeCommand(CTL_IME_CMD_CLOSE, 0, 0);
    m_imeIndicatorOn = false;
    Redraw();
    // A handler may destroy the edit here, so callers check Alive before they go on.
    Notify(CTL_EDIT_NOTIFY_CHANGED);
}

void CtlEdit::OnFocus(bool gained) {
    const bool keep = Styled(CTL_EDIT_STYLE_KEEP_SELECTION);
    if (gained) {
        s_imeFocus = frameId;
        // A recording keeps no character typed into a password.
        if (Password())
            EventSetSecretInput(true);
        UpdateCapsWarning();
        if (!m_readOnly && !keep) {
            // Puts the cursor at the end and the selection's other end at the start, which selects
            // the whole text: 5 and 0 for five characters.
            m_cursor = m_text.Length();
            m_selection = 0;
            CursorMoved();
        }
        Redraw();
        Notify(CTL_EDIT_NOTIFY_FOCUS_GAINED);
        // The focus notice may have destroyed the edit; the input method and keyboard must not be
        // opened for it then.
        if (!Alive())
            return;
        if (Styled(CTL_EDIT_STYLE_ENABLE_IME)) {
            if (!m_imeOpen) {
                CtlImeCommand(CTL_IME_CMD_OPEN, 0, 0);
                m_imeOpen = true;
            }
            // The text goes first, since the selection sent next is given in positions within it.
            ImeSetText(m_text.Ptr(), m_text.Length());
            SyncImeSelection();
        }
        ShowOsk();
        return;
    }
    // Another edit may already have taken the input method's focus; its entry must stay.
    if (s_imeFocus == frameId)
        s_imeFocus = 0;
    if (Password())
        EventSetSecretInput(false);
    FadeOutCapsWarning();
    CloseIme();
    if (!Alive())
        return;
    HideOsk();
    // Collapses the selection onto the cursor unless the style asks to keep it.
    if (!keep)
        m_selection = m_cursor;
    Redraw();
    Notify(CTL_EDIT_NOTIFY_FOCUS_LOST);
}

// Shows or fades the warning by the state of the key. The child is created on first need and then
// reused, since fading does not destroy it.
void CtlEdit::UpdateCapsWarning() {
    if (!Password())
        return;
    FrameId warning = FrameGetChild(frameId, CTL_EDIT_CHILD_CAPS_WARNING);
    if (!FrameIsKeyToggled(OS_KEY_CAPS_LOCK)) {
        if (warning)
            FrameAnimateOpacity(warning, 1, 0, FADE_SECONDS, 0);
        return;
    }
    if (!warning) {
        CtlEditCapsWarning look = {};
        FrameSendMessage(frameId, CTL_EDIT_MSG_GET_CAPS_WARNING, nullptr, &look);
        // Without a text from a handler there is no warning and no child is made.
        if (!look.codedText)
            return;
        warning = FrameCreate(frameId, CHILD_STYLES, CTL_EDIT_CHILD_CAPS_WARNING, &CtlTextProc,
                              (void*)look.codedText, nullptr);
        if (look.proc)
            FrameSubclass(warning, look.proc, 0);
        FrameSetMouseFlags(warning, 0, ~0u);
    }
    FrameAnimateOpacity(warning, 0, 1, FADE_SECONDS, FRAME_FADE_FROM_SOURCE);
}

void CtlEdit::FadeOutCapsWarning() {
    if (const FrameId warning = FrameGetChild(frameId, CTL_EDIT_CHILD_CAPS_WARNING))
        FrameAnimateOpacity(warning, 1, 0, FADE_SECONDS, 0);
}

void CtlEdit::ShowOsk() {
    if (!s_oskEnabled)
        return;
    // Before the first placement there is no rectangle to give the keyboard. The request is noted
    // and OnPlace repeats it.
    if (!m_placed) {
        m_oskPending = true;
        return;
    }
    m_oskPending = false;
    // The control's rect in window pixels, y downward.
    FramePoint pos, dims;
    FrameGetPlacement(frameId, &pos, &dims, nullptr, nullptr);
    // The placement is relative to the parent, so the corner is mapped from the parent's frame and
    // not from the edit's own.
    const FramePoint low = FrameMapPoint(FrameGetParent(frameId), pos, 0);
    const FramePoint high = {low.x + dims.x, low.y + dims.y};
    const float pixel = FrameGetPixelSize();
    const float rootHeight = FrameGetRootSize().y;
    // Turned over to y downward: with a root of 600, a pixel size of 1 and edges at 100 and 130,
    // the rectangle runs from 470 to 500.5.
    const float rect[4] = {low.x / pixel, (rootHeight - high.y) / pixel, high.x / pixel,
                           (rootHeight - low.y) / pixel + 0.5f};
    if (OsInputOskShow(rect))
        m_oskShown = true;
}

void CtlEdit::HideOsk() {
    // Also withdraws a waiting request. Otherwise an edit that lost the focus before it was placed
    // would still bring up the keyboard.
    m_oskPending = false;
    if (!m_oskShown)
        return;
    m_oskShown = false;
    OsInputOskHide();
}

void CtlEdit::OnPlace(const FrameMsgPlace& place) {
    m_size = {place.clientWidth, place.clientHeight};
    if (const FrameId warning = FrameGetChild(frameId, CTL_EDIT_CHILD_CAPS_WARNING)) {
        const FramePoint size = FrameMeasure(warning, {200, 0});
        // Sits 16 from the right edge and against the top, since y grows upward. A warning 100
        // wide in an edit 300 wide starts at 184.
        FramePlace(warning, {m_size.x - 16 - size.x, m_size.y - size.y}, size);
    }
    PlaceImeWindows();
    // Set before ShowOsk, which would otherwise put the request off again.
    m_placed = true;
    if (m_oskPending)
        ShowOsk();
}

// Under the caret, hanging below the control.
void CtlEdit::PlaceImeWindows() {
    for (u32 code : {CTL_EDIT_CHILD_CANDIDATES, CTL_EDIT_CHILD_READING}) {
        if (const FrameId window = FrameGetChild(frameId, code)) {
            const FramePoint size = FrameMeasure(window, {0, 0});
            // The bottom lies at minus the window's height, so its top meets the edit's lower
            // edge: a height of 40 spans -40 to 0.
            FramePlace(window, {m_cursorX, -size.y}, size);
        }
    }
}

// Gives the existing window, or makes one if asked to. Zero means there is none, and callers then
// drop the record.
FrameId CtlEdit::ImeWindow(u32 code, bool create) {
    FrameId window = FrameGetChild(frameId, code);
    if (window || !create)
        return window;
    const CtlEditChildProcs procs = CtlEditChildProcsOf(this);
    const FrameProc proc = code == CTL_EDIT_CHILD_CANDIDATES ? procs.candidate : procs.reading;
    return proc ? FrameCreate(frameId, CHILD_STYLES, code, proc, nullptr, nullptr) : 0;
}

// The candidate list as the candidate window reads it: at most ten strings
// a page, each terminated inside the record.
void CtlEdit::ForwardCandidates(u32 msgId, const FrameMsgImeCandidates& record) {
    const u32* h = record.header;
    // The limits come first and stop the test early. The string scan covers the h[6] strings that
    // are handed on, within the bytes the record holds.
    if (h[5] > MAX_CANDIDATES || h[6] > MAX_CANDIDATES ||
        !StringsFit((const wchar*)record.strings, h[6], record.stringBytes / sizeof(wchar))) {
        Drop(u"candidate list", h[5], h[6]);
        return;
    }
    // Only the opening message may create the window. A later update that finds none is ignored
    // and does not bring back a closed list.
    const FrameId window = ImeWindow(CTL_EDIT_CHILD_CANDIDATES, msgId == FRAME_MSG_IME_CANDIDATES_OPENED);
    if (!window)
        return;
    // Points into the record without copying its strings, so the list is good only during the send
    // below.
    const CtlImeCandList list = {h[0], h[1], h[2], h[3], h[4], h[5], h[6], h[7], (const wchar*)record.strings};
    FrameSendMessage(window, CTL_IMECAND_MSG_SET, &list, nullptr);
}

void CtlEdit::ForwardReading(const FrameMsgImeReading& record) {
    const u32* h = record.header;
    // At most twenty strings are checked, the number the window keeps: a count of 25 still scans
    // 20.
    if (!StringsFit(record.chars, std::min(h[1], MAX_READINGS), record.bytes / sizeof(wchar))) {
        Drop(u"reading strings", h[1], record.bytes);
        return;
    }
    if (const FrameId window = ImeWindow(CTL_EDIT_CHILD_READING, true)) {
        const CtlImeReadingList list = {h[0], h[1], h[2], h[3], record.chars};
        FrameSendMessage(window, CTL_IMEREADING_MSG_SET, &list, nullptr);
    }
}

void CtlEdit::OnImeStatus(const FrameMsgImeStatus& status) {
    const bool on = status.mode != 0;
    // A repeated status costs neither a redraw nor a new layout.
    if (on == m_imeIndicatorOn && status.param == m_imeIndicatorValue)
        return;
    m_imeIndicatorOn = on;
    m_imeIndicatorValue = status.param;
    Redraw();
    // The indicator's state decides the margin at the left, so the layout is renewed along with
    // the picture.
    FrameInvalidateLayout(frameId);
}

void CtlEdit::OnDestroy() {
    if (s_imeFocus == frameId)
        s_imeFocus = 0;
    // Secret input is a global switch. A password edit destroyed while it has the focus must turn
    // it off, or it would stay on for other input.
    if (Password() && FrameHasFocus(frameId))
        EventSetSecretInput(false);
    // Sends just the closing commands and does not call CloseIme, which would also edit the text,
    // redraw and notify for a frame that is going away.
    if (m_imeOpen) {
        if (m_composing)
            CtlImeCommand(CTL_IME_CMD_CANCEL_COMPOSITION, 0, 0);
        CtlImeCommand(CTL_IME_CMD_CLOSE, 0, 0);
    }
    HideOsk();
}

// Takes effect at the next ShowOsk. A keyboard already shown stays until HideOsk, which does not
// ask for this flag.
void CtlEditSetOskEnabled(bool enabled) {
    s_oskEnabled = enabled;
}
