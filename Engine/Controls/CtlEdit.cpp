// The edit control: typing through the character filter, keys, the
// clipboard, the mouse, and the frame procedure.
#include "Engine/Controls/CtlEdit.h"

#include <algorithm>

#include "Base/Os/OsIme.h"
#include "Base/Os/OsInput.h"
#include "CtlEditInt.h"
#include "CtlObj.h"

namespace {

constexpr u32 RULE_STYLES = CTL_EDIT_STYLE_LOWERCASE | CTL_EDIT_STYLE_UPPERCASE | CTL_EDIT_STYLE_MULTIWORD;

}  // namespace

CtlEdit::CtlEdit(FrameId id) : frameId(id) {
    m_text.SetSecure(Password());
}

CtlEdit::~CtlEdit() {
    m_hint.Free();
    if (m_display.Count())
        std::fill(m_display.begin(), m_display.end(), (wchar)0);
}

u32 CtlEdit::Room() const {
    // A composition is the selection, and it may run past the maximum until
    // it is committed.
    const u32 selected = SelMax() - SelMin();
    ASSERTMSG(m_text.Count() <= m_maxCharCount + (m_composing ? selected : 0), "m_text.Count() <= m_maxCharCount");
    return selected + m_maxCharCount - m_text.Count();
}

bool CtlEdit::HintShown() const {
    return !m_text.Length() && !m_composing && m_hint.Decoded();
}

const wchar* CtlEdit::DisplayText(u32* count) {
    if (HintShown()) {
        const wchar* hint = m_hint.Decoded();
        *count = StrLen(hint);
        return hint;
    }
    if (!Password()) {
        *count = m_text.Length();
        return m_text.Ptr();
    }
    m_display.SetCount(0);
    for (u32 i = 0; i < m_text.Length(); ++i)
        m_display.Add(u'*');
    m_display.Add(0);
    *count = m_text.Length();
    return m_display.Ptr();
}

void CtlEdit::SetText(const wchar* text) {
    CancelComposition();
    m_text.Assign(text, StrLen(text));
    TextChanged();
    ApplyTextRule(true);
    m_cursor = m_selection = m_text.Length();
    SyncImeSelection();
    CursorMoved();
    Redraw();
}

void CtlEdit::Redraw() {
    FrameInvalidate(frameId);
}

void CtlEdit::Notify(u32 code) {
    FrameNotifyParent(frameId, code, 0, nullptr);
}

void CtlEdit::ReplaceSelection(const wchar* chars, u32 count) {
    const u32 first = SelMin();
    const u32 removed = SelMax() - first;
    m_text.Replace(first, first + removed, chars, count);
    m_cursor = m_selection = first + count;
    TextReplaced(first, removed, count);
    CursorMoved();
}

void CtlEdit::ApplyTextRule(bool wholeRule) {
    const u32 styles = FrameTestStyles(frameId, ~0u);
    bool changed = false;
    if (!m_composing && (wholeRule || (styles & RULE_STYLES))) {
        const u32 length = m_text.Length();
        u32 kept = 0;
        u32 cursor = m_cursor;
        u32 selection = m_selection;
        for (u32 i = 0; i < length; ++i) {
            if (i == m_cursor)
                cursor = kept;
            if (i == m_selection)
                selection = kept;
            const wchar prev = kept ? m_text.At(kept - 1) : 0;
            const wchar typed = m_text.At(i);
            const wchar ch = CtlEditFilterChar(styles, typed, prev, m_text.At(i + 1));
            changed |= ch != typed;
            if (ch)
                m_text.Set(kept++, ch);
        }
        if (m_cursor >= length)
            cursor = kept;
        if (m_selection >= length)
            selection = kept;
        m_text.Truncate(kept);
        m_cursor = cursor;
        m_selection = selection;
    }
    const u32 composition = m_composing ? SelMax() - SelMin() : 0;
    if ((u64)m_text.Count() - composition > m_maxCharCount) {
        m_text.Truncate(m_maxCharCount - 1);
        m_cursor = std::min(m_cursor, m_text.Length());
        m_selection = std::min(m_selection, m_text.Length());
        changed = true;
    }
    if (changed)
        TextChanged();
    if (CtlEditImeFocus() == frameId && (styles & CTL_EDIT_STYLE_ENABLE_IME)) {
        ImeSetText(m_text.Ptr(), m_text.Length());
        SyncImeSelection();
    }
}

void CtlEdit::TypeChar(wchar ch) {
    if (m_readOnly)
        return;
    if (Password())
        FadeOutCapsWarning();
    if (!Room())
        return;
    const u32 styles = FrameTestStyles(frameId, ~0u);
    const wchar prev = SelMin() ? m_text.At(SelMin() - 1) : 0;
    const wchar typed = CtlEditFilterChar(styles, ch, prev, m_text.At(SelMax()));
    if (!typed)
        return;
    CancelComposition();
    ReplaceSelection(&typed, 1);
    ApplyTextRule(false);
    Redraw();
    Notify(CTL_EDIT_NOTIFY_CHANGED);
}

void CtlEdit::Copy() {
    if (Password())
        return;
    if (HintShown()) {
        OsClipboardSetText(m_hint.Decoded());
        return;
    }
    if (!HasSelection())
        return;
    TGrowArray<wchar> copy;
    copy.Append(m_text.Ptr() + SelMin(), SelMax() - SelMin());
    copy.Add(0);
    OsClipboardSetText(copy.Ptr());
}

void CtlEdit::Paste() {
    if (m_readOnly || Styled(CTL_EDIT_STYLE_NO_PASTE))
        return;
    CancelComposition();
    const u32 room = std::min(Room(), 0xFFFFFFFEu);
    if (!room)
        return;
    TGrowArray<wchar> pasted;
    OsClipboardGetText(room + 1, &pasted);
    const u32 count = StrLen(pasted.Ptr());
    if (count) {
        ReplaceSelection(pasted.Ptr(), count);
        ApplyTextRule(true);
    }
    if (Password())
        std::fill(pasted.begin(), pasted.end(), (wchar)0);
    if (!count)
        return;
    Redraw();
    Notify(CTL_EDIT_NOTIFY_CHANGED);
}

void CtlEdit::SelectAll() {
    // A running composition is the selection and the input method's to move:
    // another selection would leave its text behind past the maximum.
    if (m_composing)
        return;
    m_cursor = m_text.Length();
    m_selection = 0;
    Redraw();
    SyncImeSelection();
    CursorMoved();
}

void CtlEdit::MoveCursor(u32 index, bool extend) {
    if (m_composing)
        return;
    // Lines found in a shown hint have no text behind them.
    m_cursor = std::min(index, m_text.Length());
    if (!extend)
        m_selection = m_cursor;
    Redraw();
    SyncImeSelection();
    CursorMoved();
}

void CtlEdit::OnKey(const FrameMsgKey& key) {
    if (key.modifiers & CTL_KEY_MOD_ALT)
        return;
    const bool shift = (key.modifiers & CTL_KEY_MOD_SHIFT) != 0;
    const bool ctrl = (key.modifiers & CTL_KEY_MOD_CTRL) != 0;
    const wchar* text = m_text.Ptr();
    switch (key.key) {
    case OS_KEY_CAPS_LOCK:
        UpdateCapsWarning();
        break;
    case OS_KEY_ESCAPE:
        Notify(CTL_EDIT_NOTIFY_ESCAPE);
        break;
    case OS_KEY_BACKSPACE:
    case OS_KEY_DELETE: {
        if (m_readOnly)
            break;
        // Also at either end of the text: the parent hears of the key.
        if (m_composing) {
            CancelComposition();
        } else if (HasSelection()) {
            DeleteSelection();
        } else if (key.key == OS_KEY_BACKSPACE ? m_cursor > 0 : m_cursor < m_text.Length()) {
            const u32 at = key.key == OS_KEY_BACKSPACE ? m_cursor - 1 : m_cursor;
            m_selection = at + 1;
            m_cursor = at;
            DeleteSelection();
        }
        ApplyTextRule(false);
        Redraw();
        Notify(CTL_EDIT_NOTIFY_CHANGED);
        break;
    }
    case OS_KEY_ENTER:
    case OS_KEY_PAD_ENTER:
        Notify(CTL_EDIT_NOTIFY_ENTER);
        break;
    case OS_KEY_TAB:
        Notify(CTL_EDIT_NOTIFY_TAB);
        break;
    case OS_KEY_END:
        MoveCursor(m_text.Length(), shift);
        break;
    case OS_KEY_HOME:
        MoveCursor(0, shift);
        break;
    case OS_KEY_LEFT:
        if (ctrl)
            MoveCursor(CtlEditWordStart(text, m_cursor), shift);
        else if (HasSelection() && !shift)
            MoveCursor(SelMin(), false);
        else
            MoveCursor(m_cursor ? m_cursor - 1 : 0, shift);
        break;
    case OS_KEY_RIGHT:
        if (ctrl)
            MoveCursor(CtlEditWordEnd(text, m_text.Length(), m_cursor), shift);
        else if (HasSelection() && !shift)
            MoveCursor(SelMax(), false);
        else
            MoveCursor(std::min(m_cursor + 1, m_text.Length()), shift);
        break;
    case OS_KEY_A:
        if (ctrl)
            SelectAll();
        break;
    case OS_KEY_C:
        if (ctrl)
            Copy();
        break;
    case OS_KEY_V:
        if (ctrl)
            Paste();
        break;
    case OS_KEY_X:
        if (ctrl && !m_readOnly && !Password()) {
            Copy();
            if (HasSelection()) {
                DeleteSelection();
                ApplyTextRule(false);
                Redraw();
                Notify(CTL_EDIT_NOTIFY_CHANGED);
            }
        }
        break;
    default:
        break;
    }
}

void CtlEdit::OnMouseDown(const FrameMouseEvent& mouse) {
    if (m_composing) {
        CancelComposition();
        Notify(CTL_EDIT_NOTIFY_CHANGED);
        return;
    }
    if (mouse.button != 0)
        return;
    m_pressPoint = {mouse.x, mouse.y};
    if (mouse.flags & FRAME_MOUSE_EVENT_DOUBLE_CLICK) {
        const u32 cursor = m_cursor;
        m_selection = CtlEditWordStart(m_text.Ptr(), cursor);
        m_cursor = CtlEditWordEnd(m_text.Ptr(), m_text.Length(), cursor);
        Redraw();
        SyncImeSelection();
        CursorMoved();
    } else {
        MoveCursor(CursorFromPoint(m_pressPoint), (mouse.modifiers & CTL_KEY_MOD_SHIFT) != 0);
    }
    if (FrameHasFocus(frameId))
        ShowOsk();
}

namespace {

void OnMouseMove(CtlEdit* edit, const FrameMouseEvent& mouse) {
    if (!(mouse.buttonState & 1) || edit->m_composing)
        return;
    if (mouse.x == edit->m_pressPoint.x && mouse.y == edit->m_pressPoint.y)
        return;
    const u32 cursor = edit->CursorFromPoint({mouse.x, mouse.y});
    if (cursor != edit->m_cursor)
        edit->MoveCursor(cursor, true);
}

void OnClassCreate(const FrameMsgClassCreate& create) {
    const u32 styles = *create.styles;
    ASSERTMSG(!((styles & CTL_EDIT_STYLE_ENABLE_IME) && (styles & CTL_EDIT_STYLE_PASSWORD)),
              "!( (*msg.styles & CTL_EDIT_STYLE_ENABLE_IME) && (*msg.styles & CTL_EDIT_STYLE_PASSWORD) )");
    ASSERTMSG(!((styles & CTL_EDIT_STYLE_MULTIWORD) &&
                !(styles & (CTL_EDIT_STYLE_ALPHA | CTL_EDIT_STYLE_NUMERIC))),
              "!( (*msg.styles & CTL_EDIT_STYLE_MULTIWORD) && !(*msg.styles & (CTL_EDIT_STYLE_ALPHA | "
              "CTL_EDIT_STYLE_NUMERIC)) )");
    ASSERTMSG(!((styles & CTL_EDIT_STYLE_MULTIWORD) && (styles & CTL_EDIT_STYLE_NO_WHITESPACE)),
              "!( (*msg.styles & CTL_EDIT_STYLE_MULTIWORD) && (*msg.styles & CTL_EDIT_STYLE_NO_WHITESPACE) )");
    *create.baseProc = &CtlDefProc;
    *create.styles |= CTL_STYLE_TABSTOP;
}

void EditOnDestroy(const FrameMsgHdr* hdr) {
    CtlEdit* edit = CtlObjDetach<CtlEdit>(hdr);
    edit->OnDestroy();
    delete edit;
}

// Without a blank in the last place of a multiword text.
u32 TextLength(const CtlEdit* edit) {
    ASSERTMSG(edit->m_text.Count(), "m_text.Count()");
    u32 length = edit->m_text.Length();
    if (length && edit->Styled(CTL_EDIT_STYLE_MULTIWORD) && CtlEditIsBlank(edit->m_text.At(length - 1)))
        --length;
    return length;
}

void GetText(const CtlEdit* edit, u32 maxChars, wchar* buffer) {
    ASSERTMSG(buffer, "text");
    if (!maxChars)
        return;
    const u32 length = std::min(TextLength(edit), maxChars - 1);
    std::copy(edit->m_text.Ptr(), edit->m_text.Ptr() + length, buffer);
    buffer[length] = 0;
}

void SetMarks(CtlEdit* edit, const CtlEditCharMarks* marks) {
    ASSERTMSG(marks, "param");
    const u32 count = marks->marks ? marks->count : 0;
    if (count == edit->m_marks.Count() && std::equal(marks->marks, marks->marks + count, edit->m_marks.Ptr()))
        return;
    edit->m_marks.SetCount(0);
    edit->m_marks.Append(marks->marks, count);
    edit->Redraw();
}

void SetHint(CtlEdit* edit, const wchar* coded) {
    if (!coded || !*coded) {
        edit->m_hint.Free();
    } else {
        if (!edit->m_hintRegistered) {
            FrameRegisterMessage(edit->frameId, FRAME_MSG_LANGUAGE);
            edit->m_hintRegistered = true;
        }
        edit->m_hint.SetCoded(edit->frameId, coded, 0);
    }
    edit->TextChanged();
    edit->Redraw();
    FrameInvalidateLayout(edit->frameId);
}

bool EditOnPrivate(const FrameMsgHdr* hdr, CtlEdit* edit, const void* msg, void* out) {
    switch (hdr->msgId) {
    case CTL_EDIT_MSG_GET_READ_ONLY:
        ASSERTMSG(out, "readOnly");
        *(u32*)out = edit->m_readOnly ? 1 : 0;
        return true;
    case CTL_EDIT_MSG_GET_TEXT:
        GetText(edit, CtlMsgValue(msg), (wchar*)out);
        return true;
    case CTL_EDIT_MSG_GET_TEXT_LENGTH:
        ASSERTMSG(out, "textLen");
        *(u32*)out = TextLength(edit);
        return true;
    case CTL_EDIT_MSG_SET_CHAR_MARKS:
        SetMarks(edit, (const CtlEditCharMarks*)msg);
        return true;
    case CTL_EDIT_MSG_SET_MAX_LENGTH: {
        const u32 maxCount = CtlMsgValue(msg);
        ASSERTMSG(maxCount >= 1, "charCount >= 1");
        edit->m_maxCharCount = maxCount;
        edit->ApplyTextRule(false);
        edit->Redraw();
        return true;
    }
    case CTL_EDIT_MSG_SET_READ_ONLY:
        edit->m_readOnly = CtlMsgValue(msg) != 0;
        edit->CancelComposition();
        edit->Redraw();
        return true;
    case CTL_EDIT_MSG_SET_HINT:
        SetHint(edit, (const wchar*)msg);
        return true;
    case CTL_EDIT_MSG_SET_SELECTION: {
        const auto* selection = (const CtlEditSelection*)msg;
        ASSERTMSG(selection, "param");
        ASSERTMSG(selection->cursor < edit->m_text.Count(), "selection.cursorIndex < m_text.Count()");
        ASSERTMSG(selection->selection < edit->m_text.Count(), "selection.selectionTermIndex < m_text.Count()");
        // The composition's text goes first, so the indices may now lie past the end.
        const bool composing = edit->m_composing;
        edit->CancelComposition();
        edit->m_cursor = std::min(selection->cursor, edit->m_text.Length());
        edit->m_selection = std::min(selection->selection, edit->m_text.Length());
        edit->Redraw();
        edit->SyncImeSelection();
        edit->CursorMoved();
        if (composing)
            edit->Notify(CTL_EDIT_NOTIFY_CHANGED);
        return true;
    }
    case CTL_EDIT_MSG_SET_TEXT:
        ASSERTMSG(msg, "text");
        edit->SetText((const wchar*)msg);
        return true;
    case CTL_EDIT_MSG_DRAW_TEXT:
        FrameContentAddTextRecord(hdr->frameId, (const FrameMsgText*)msg);
        return true;
    default:
        return false;
    }
}

int OnFrameMessage(const FrameMsgHdr* hdr, CtlEdit* edit, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
    case FRAME_MSG_DRAW_ELEMENT:
        if (CtlEditDrawElement(edit, *(const FrameMsgDrawElement*)msg))
            return 0;
        break;
    case FRAME_MSG_KEY_CHAR:
        edit->TypeChar(((const FrameMsgKeyChar*)msg)->character);
        if (!edit->Alive())
            return 0;
        break;
    case FRAME_MSG_CREATED:
        edit->OnCreated();
        break;
    case FRAME_MSG_DRAW:
        edit->Draw(*(const FrameMsgDraw*)msg);
        break;
    case FRAME_MSG_GAMEPAD_BUTTON:
        if (((const FrameMsgGamepadButton*)msg)->action == FRAME_GAMEPAD_ACTION_CLICK) {
            edit->ShowOsk();
            if (edit->m_oskShown && out) {
                *(u32*)out = 1;
                return 0;
            }
        }
        break;
    case FRAME_MSG_GET_INSETS:
        *(FrameRect*)out = {4, 4, 4, 4};
        return 0;
    case FRAME_MSG_IME_CANDIDATES_CHANGED:
    case FRAME_MSG_IME_CANDIDATES_OPENED:
        edit->ForwardCandidates(hdr->msgId, *(const FrameMsgImeCandidates*)msg);
        break;
    case FRAME_MSG_IME_CANDIDATES_CLOSED:
        if (const FrameId window = FrameGetChild(frameId, CTL_EDIT_CHILD_CANDIDATES))
            FrameDestroy(window);
        break;
    case FRAME_MSG_IME_STATUS:
        edit->OnImeStatus(*(const FrameMsgImeStatus*)msg);
        break;
    case FRAME_MSG_IME_READING_END:
        if (const FrameId window = FrameGetChild(frameId, CTL_EDIT_CHILD_READING))
            FrameDestroy(window);
        break;
    case FRAME_MSG_IME_READING:
        edit->ForwardReading(*(const FrameMsgImeReading*)msg);
        break;
    case FRAME_MSG_IME_SELECTION:
        edit->OnCompositionSelection(*(const FrameMsgImeSelection*)msg);
        break;
    case FRAME_MSG_IME_COMPOSITION:
        edit->OnComposition(*(const FrameMsgImeComposition*)msg);
        if (!edit->Alive())
            return 0;
        break;
    case FRAME_MSG_KEY_ACTION:
        edit->OnKey(*(const FrameMsgKey*)msg);
        if (!edit->Alive())
            return 0;
        break;
    case FRAME_MSG_FOCUS:
        edit->OnFocus(CtlMsgValue(msg) != 0);
        if (!edit->Alive())
            return 0;
        break;
    case FRAME_MSG_MOUSE_DOWN:
        edit->OnMouseDown(*(const FrameMouseEvent*)msg);
        if (!edit->Alive())
            return 0;
        break;
    case FRAME_MSG_MOUSE_MOVE:
        OnMouseMove(edit, *(const FrameMouseEvent*)msg);
        break;
    case FRAME_MSG_WHEEL:
        edit->OnWheel(((const FrameMouseEvent*)msg)->wheelDelta);
        break;
    case FRAME_MSG_CHILD_NOTIFY:
        edit->OnChildNotify(*(const FrameMsgNotify*)msg);
        break;
    case FRAME_MSG_PLACE:
        edit->OnPlace(*(const FrameMsgPlace*)msg);
        break;
    case FRAME_MSG_MEASURE: {
        const int result = FrameDefProc(hdr, msg, out);
        CtlEditMeasureMsg(edit, *(const FrameMsgMeasure*)msg);
        return result;
    }
    case FRAME_MSG_TEXT_STYLE:
        edit->TextChanged();
        edit->Redraw();
        FrameInvalidateLayout(frameId);
        break;
    case FRAME_MSG_DECODED_TEXT: {
        const auto& decoded = *(const FrameMsgDecodedText*)msg;
        if (decoded.param == 0 && edit->m_hint.OnDecoded(decoded.text)) {
            edit->TextChanged();
            edit->Redraw();
            FrameInvalidateLayout(frameId);
        }
        break;
    }
    case FRAME_MSG_LANGUAGE:
        edit->m_hint.Redecode(frameId, 0);
        break;
    default:
        break;
    }
    return FrameDefProc(hdr, msg, out);
}

}  // namespace

int CtlEditProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
    case FRAME_MSG_CLASS_CREATE:
        OnClassCreate(*(const FrameMsgClassCreate*)msg);
        return 0;
    case FRAME_MSG_CREATE: {
        const FrameId frameId = hdr->frameId;
        CtlObjAttach<CtlEdit>(hdr, (hdr->styles & CTL_EDIT_STYLE_MULTILINE) ? new CtlEditMultiLine(frameId)
                                                                            : new CtlEdit(frameId));
        FrameSetMouseFlags(frameId, FRAME_MOUSE_LEFT, 0);
        return FrameDefProc(hdr, msg, out);
    }
    case FRAME_MSG_DESTROY:
        EditOnDestroy(hdr);
        return FrameDefProc(hdr, msg, out);
    default:
        break;
    }
    CtlEdit* edit = CtlObjFind<CtlEdit>(hdr);
    if (!edit)
        return FrameDefProc(hdr, msg, out);
    if (hdr->msgId >= FRAME_MSG_EX)
        return EditOnPrivate(hdr, edit, msg, out) ? 0 : FrameDefProc(hdr, msg, out);
    return OnFrameMessage(hdr, edit, msg, out);
}

void CtlEditGetText(FrameId frameId, u32 maxChars, wchar* buffer) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(buffer, "text");
    FrameSendMessage(frameId, CTL_EDIT_MSG_GET_TEXT, (const void*)(unsigned_ptr)maxChars, buffer);
}

u32 CtlEditGetTextLength(FrameId frameId) {
    return CtlQueryMsg<CTL_EDIT_MSG_GET_TEXT_LENGTH>(frameId);
}

void CtlEditSetCharMarks(FrameId frameId, u32 count, const u32* marks) {
    const CtlEditCharMarks record = {count, marks};
    CtlSendData<CTL_EDIT_MSG_SET_CHAR_MARKS>(frameId, &record);
}

void CtlEditSetSelection(FrameId frameId, u32 cursor, u32 selection) {
    const CtlEditSelection record = {cursor, selection};
    CtlSendData<CTL_EDIT_MSG_SET_SELECTION>(frameId, &record);
}

void CtlEditSetText(FrameId frameId, const wchar* text) {
    ASSERTMSG(text, "text");
    CtlSendData<CTL_EDIT_MSG_SET_TEXT>(frameId, text);
}
