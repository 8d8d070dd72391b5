// The edit control's instance, shared by its procedure, its drawing and its
// multi-line form.
#pragma once

#include "Base/Os/OsInput.h"
#include "CtlTextCoded.h"
#include "CtlUtilsInt.h"
#include "Engine/Controls/Controls.h"

// Gamepad focus, snap and button presses, as every control that takes input.
constexpr u32 CTL_EDIT_GAMEPAD_FLAGS =
    FRAME_GAMEPAD_BUTTONS | FRAME_GAMEPAD_FOCUSABLE | FRAME_GAMEPAD_CANDIDATE | FRAME_GAMEPAD_SNAP;
// A layout limit no text reaches.
constexpr float CTL_EDIT_UNLIMITED = 1e7f;

// The text of an edit, always terminated. A secure text (a password's)
// never leaves a copy behind: what it shrinks off is zeroed, it grows into a
// fresh block after zeroing the old one, and it is zeroed when freed.
class CtlEditText {
public:
    CtlEditText();
    ~CtlEditText();
    CtlEditText(const CtlEditText&) = delete;
    CtlEditText& operator=(const CtlEditText&) = delete;

    void SetSecure(bool secure) { m_secure = secure; }
    u32 Count() const { return m_chars.Count(); }  // terminator included
    u32 Length() const { return m_chars.Count() - 1; }
    const wchar* Ptr() const { return m_chars.Ptr(); }
    wchar At(u32 index) const { return index < Length() ? m_chars.Ptr()[index] : 0; }

    // [first, term) becomes chars[0, count).
    void Replace(u32 first, u32 term, const wchar* chars, u32 count);
    void Assign(const wchar* chars, u32 count) { Replace(0, Length(), chars, count); }
    void Truncate(u32 length);
    void Remove(u32 index) { Replace(index, index + 1, nullptr, 0); }
    void Set(u32 index, wchar ch) { m_chars[index] = ch; }

private:
    void Wipe(u32 from, u32 to);
    TGrowArray<wchar> m_chars{128};
    bool m_secure = false;
};

// Blanks: 9 to 13 and 32.
bool CtlEditIsBlank(wchar ch);
// The character the styles make of ch typed between prev and next (0 at the
// text's ends), or 0 when they refuse it.
wchar CtlEditFilterChar(u32 styles, wchar ch, wchar prev, wchar next);
// Word bounds as Ctrl with Left and Right find them.
u32 CtlEditWordStart(const wchar* text, u32 index);
u32 CtlEditWordEnd(const wchar* text, u32 length, u32 index);

// Width of text[0, count) on one line in the frame's text style.
float CtlEditMeasure(FrameId frameId, const wchar* text, u32 count);
// The index within text[0, count) nearest to x (from the text's start).
u32 CtlEditIndexAtX(FrameId frameId, const wchar* text, u32 count, float x);

struct CtlEditClause {
    u32 first;
    u32 term;
    u32 type;
};

// Input-method commands of the render window (0 close, 1 open, 2 the
// candidate window closed, 3 choose, 4 page, 5 cancel the composition).
enum : u32 {
    CTL_IME_CMD_CLOSE = 0,
    CTL_IME_CMD_OPEN = 1,
    CTL_IME_CMD_CANDIDATES_CLOSED = 2,
    CTL_IME_CMD_CHOOSE = 3,
    CTL_IME_CMD_PAGE = 4,
    CTL_IME_CMD_CANCEL_COMPOSITION = 5,
};
void CtlImeCommand(u32 code, u32 value1, u32 value2);

// A piece of one displayed line: the display text from lineStart, drawn
// from x at the line box {y0, y1}.
struct CtlEditLineBox {
    const wchar* text;  // the display text
    u32 lineStart;
    u32 lineEnd;  // drawn characters end here
    float x;
    float y0, y1;
};

class CtlEdit {
public:
    explicit CtlEdit(FrameId id);
    virtual ~CtlEdit();
    CtlEdit(const CtlEdit&) = delete;
    CtlEdit& operator=(const CtlEdit&) = delete;

    // The cursor index under a point of the frame.
    virtual u32 CursorFromPoint(FramePoint point);
    virtual void SetText(const wchar* text);
    virtual void Draw(const FrameMsgDraw& draw);
    virtual void OnCreated();
    virtual void OnKey(const FrameMsgKey& key);
    virtual void OnMouseDown(const FrameMouseEvent& mouse);
    virtual void OnWheel(float) {}
    virtual void OnChildNotify(const FrameMsgNotify&) {}
    // The cursor or the selection moved.
    virtual void CursorMoved() {}

    bool Styled(u32 style) const { return FrameTestStyles(frameId, style) != 0; }
    bool Password() const { return Styled(CTL_EDIT_STYLE_PASSWORD); }
    bool HasSelection() const { return m_cursor != m_selection; }
    u32 SelMin() const { return m_cursor < m_selection ? m_cursor : m_selection; }
    u32 SelMax() const { return m_cursor < m_selection ? m_selection : m_cursor; }
    // What may still be typed: the selection plus what the maximum leaves.
    u32 Room() const;
    bool HintShown() const;
    // The hint, stars for a password, or the text.
    const wchar* DisplayText(u32* count);
    // The display text changed: the next layout measures it again.
    virtual void TextChanged() {}
    // Only [first, first + removed) of it became inserted characters.
    virtual void TextReplaced(u32 first, u32 removed, u32 inserted) { TextChanged(); }

    // Editing; each leaves cursor and selection inside the text.
    void ReplaceSelection(const wchar* chars, u32 count);
    void DeleteSelection() { ReplaceSelection(nullptr, 0); }
    // The filter (whole: every character again, else only with the case
    // and multiword styles), the maximum and the input method's copy.
    void ApplyTextRule(bool wholeRule);
    void TypeChar(wchar ch);
    void Paste();
    void Copy();
    void SelectAll();
    void MoveCursor(u32 index, bool extend);
    // Drops a composition in progress and its text.
    void CancelComposition();
    void OnComposition(const FrameMsgImeComposition& record);
    void OnCompositionSelection(const FrameMsgImeSelection& record);
    void OnFocus(bool gained);
    void CloseIme();
    void SyncImeSelection();
    void UpdateCapsWarning();
    void FadeOutCapsWarning();
    void ShowOsk();
    void HideOsk();
    void OnPlace(const FrameMsgPlace& place);
    void PlaceImeWindows();
    // The input-method windows, made when asked and a procedure is there.
    FrameId ImeWindow(u32 code, bool create);
    void ForwardCandidates(u32 msgId, const FrameMsgImeCandidates& record);
    void ForwardReading(const FrameMsgImeReading& record);
    void OnImeStatus(const FrameMsgImeStatus& status);
    // The frame goes: the input method, the keyboard and the recording let go.
    void OnDestroy();
    void Redraw();
    void Notify(u32 code);
    // Whether the frame is still there after a notification.
    bool Alive() const { return FrameIsValid(frameId); }

    // Drawing pieces shared by both forms.
    float FontHeight() const { return FrameGetFontHeight(frameId); }
    float ImeMargin() const;
    void DrawRange(const CtlEditLineBox& box, u32 first, u32 term, u32 element, u32 layer, float inset,
                   float grow, u32 layers);
    void DrawCaret(float x, float y0, float y1, u32 layers);
    void DrawMarksAndClauses(const CtlEditLineBox& box, u32 layers);
    void DrawImeIndicator(float height, u32 layers);
    // The input method's windows and text rect follow the caret.
    void FollowCaret();
    void SendText(const wchar* text, u32 count, const float rect[4], u32 layoutFlags);

    FrameId frameId;
    u32 m_cursor = 0;
    u32 m_selection = 0;
    TGrowArray<CtlEditClause> m_clauses{21};
    bool m_composing = false;
    bool m_compositionBlink = false;  // the composition's selection blinks
    bool m_imeIndicatorOn = false;
    u32 m_imeIndicatorValue = 0;
    u32 m_maxCharCount = 65535;
    bool m_readOnly = false;
    CtlEditText m_text;
    CtlCodedText m_hint;
    TGrowArray<u32> m_marks{64};
    float m_scrollOffset = 0;
    FramePoint m_pressPoint = {};
    bool m_imeOpen = false;
    bool m_placed = false;
    bool m_oskPending = false;
    bool m_oskShown = false;
    bool m_hintRegistered = false;
    // The size of the last draw, for hit tests between draws.
    FramePoint m_size = {};
    float m_cursorX = 0;  // where the caret went at the last draw
    TGrowArray<wchar> m_display{128};  // stars or the hint, as drawn
};

// The multi-line form: wrapped lines across the text area, a window of them
// displayed, scrolled by its bar, the wheel and the keys.
class CtlEditMultiLine final : public CtlEdit {
public:
    explicit CtlEditMultiLine(FrameId id);

    u32 CursorFromPoint(FramePoint point) override;
    void SetText(const wchar* text) override;
    void Draw(const FrameMsgDraw& draw) override;
    void OnCreated() override;
    void OnKey(const FrameMsgKey& key) override;
    void OnWheel(float delta) override;
    void OnChildNotify(const FrameMsgNotify& notify) override;
    void TextChanged() override {
        m_linesValid = false;
        m_changed = false;
    }
    void TextReplaced(u32 first, u32 removed, u32 inserted) override;
    void CursorMoved() override {
        m_ensureVisible = true;
        m_rememberedX = -1;
    }

    struct Line {
        u32 start;
        u32 chars;     // drawn
        u32 consumed;  // up to the next line
    };

    // Lays the display text out again when it or the area changed.
    void UpdateLines();
    // The lines of text from at on, appended to lines until one starts where
    // an old line from syncFrom on starts, shifted by delta (its index is
    // returned), or to the end of the text (the old line count).
    u32 LayOutFrom(const wchar* text, u32 count, u32 at, TGrowArray<Line>* lines, u32 syncFrom, i64 delta);
    u32 LineOf(u32 index) const;
    u32 VisibleLines() const;
    u32 MaxFirstLine() const;
    void ScrollTo(i64 firstLine);
    void KeepCursorShown();
    float LineStep() const;
    float XInLine(u32 line, u32 index);
    u32 IndexInLine(u32 line, float x);
    // The control less the indicator's margin and the bar.
    FrameRect TextArea();

    TGrowArray<Line> m_lines{64};
    bool m_linesValid = false;
    // Replacements since the lines were laid out, as one range of the text:
    // [m_changeFirst, m_changeEnd) now, m_changeDelta characters longer.
    bool m_changed = false;
    u32 m_changeFirst = 0;
    u32 m_changeEnd = 0;
    i64 m_changeDelta = 0;
    float m_linesWidth = -1;
    u32 m_firstLine = 0;
    CtlScrollRange m_displayedChars = {0, 0};
    float m_rememberedX = -1;  // -1: the cursor's own
    bool m_ensureVisible = false;
    CtlStepAccum m_wheel = {};
    FrameRect m_area = {};
};

// The edit that holds the input method's focus, or 0.
FrameId CtlEditImeFocus();
// The children's procedures before a skin changes them, and after.
CtlEditChildProcs CtlEditDefaultChildProcs();
CtlEditChildProcs CtlEditChildProcsOf(const CtlEdit* edit);
// Message 1 for the edit's own elements; false for the others.
bool CtlEditDrawElement(CtlEdit* edit, const FrameMsgDrawElement& element);
void CtlEditMeasureMsg(CtlEdit* edit, const FrameMsgMeasure& measure);
