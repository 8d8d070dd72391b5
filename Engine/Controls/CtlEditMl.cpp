// The multi-line edit: the display text wrapped across the text area into a
// table of lines, a window of them displayed and kept around the cursor,
// scrolled by whole lines and pages with its bar, the wheel and the keys.
#include <algorithm>
#include <cmath>

#include "CtlEditInt.h"

namespace {

// Taller than the frame's unbounded height: a layout call fits up to its
// line limit, and the next call goes on from there.
constexpr float CHUNK_HEIGHT = 5e6f;
constexpr float SYNC_LINES = 8;
constexpr float LEADING = 2;  // between lines, as the frame's layout leaves it
constexpr float BAR_GAP_LINES = 0.25f;

}  // namespace

CtlEditMultiLine::CtlEditMultiLine(FrameId id) : CtlEdit(id) {
    // Wheel movement collects in m_wheel until CtlStepAdd hands OnWheel steps to act on.
    CtlStepInit(&m_wheel, CTL_WHEEL_STEP, CTL_STEP_RESET_ON_REVERSAL);
}

// Coordinates run upward from the bottom left corner. The bar and a quarter line of gap come off
// the right only while the bar is shown: a width of 300, a bar of 16 and a font height of 12 give
// a right edge of 281. The last max keeps the width from going below zero when the control is
// narrower than its margin and bar.
FrameRect CtlEditMultiLine::TextArea() {
    float right = m_size.x;
    const FrameId bar = FrameGetChild(frameId, CTL_EDIT_CHILD_SCROLL);
    if (bar && FrameIsShown(bar))
        right -= FrameMeasure(bar, {0, m_size.y}).x + BAR_GAP_LINES * FontHeight();
    return {ImeMargin(), 0, std::max(right, ImeMargin()), m_size.y};
}

// Notes what a replacement touched, so that UpdateLines lays out only the lines around it.
// m_changeFirst and m_changeEnd are indexes into the new text. m_changeDelta is how much longer
// the new text is than the one the line table was made for, so m_changeEnd - m_changeDelta is the
// end of the range in the old text.
void CtlEditMultiLine::TextReplaced(u32 first, u32 removed, u32 inserted) {
    // A hint stands for an empty text: it comes and goes whole.
    if (!m_linesValid || m_hint.Decoded()) {
        TextChanged();
        return;
    }
    const i64 delta = (i64)inserted - removed;
    if (!m_changed) {
        m_changed = true;
        m_changeFirst = first;
        m_changeEnd = first + inserted;
        m_changeDelta = delta;
        return;
    }
    // The earlier range moves with this replacement; the two become one.
    u32 end = m_changeEnd;
    // An end behind the removed characters shifts with them, and one inside them falls back to the
    // end of the insertion. Example: inserting 3 at 5 gives 5..8 with delta 3; removing 1 at 2
    // then gives 2..7 with delta 2, so old characters 2..5 became new characters 2..7.
    if (end >= first + removed)
        end = (u32)(end + delta);
    else if (end > first)
        end = first + inserted;
    m_changeFirst = std::min(m_changeFirst, first);
    m_changeEnd = std::max(end, first + inserted);
    m_changeDelta += delta;
}

// Appends the lines of text from at onward, and returns the index of the first old line that can
// be kept, or the old count when there is none. The caller adds the kept lines itself, with their
// starts moved by delta. A syncFrom equal to the old count turns the matching off and lays out
// everything.
u32 CtlEditMultiLine::LayOutFrom(const wchar* text, u32 count, u32 at, TGrowArray<Line>* lines, u32 syncFrom,
                                 i64 delta) {
    const u32 oldCount = m_lines.Count();
    // Near a replacement a few lines at a time, for they soon meet the old ones.
    const float height = syncFrom < oldCount ? SYNC_LINES * (FontHeight() + LEADING) - LEADING : CHUNK_HEIGHT;
    const float rect[4] = {0, -height, m_linesWidth, 0};
    TGrowArray<TextLayoutLine> data;
    u32 k = syncFrom;
    while (at < count) {
        data.SetCount(0);
        u32 consumed = 0;
        const TextLayoutParams params = {FRAME_TEXT_PARAM_CHARS | FRAME_TEXT_PARAM_LINEDATA, nullptr, &consumed, &data,
                                         nullptr};
        FrameMeasureText(frameId, text + at, count - at, rect, 0, FRAME_TEXT_STYLE_DEFAULT, 0, &params);
        if (!consumed) {
            // Narrower than a character: it stands on a line of its own.
            lines->Add({at, 1, 1});
            ++at;
            continue;
        }
        for (const TextLayoutLine& line : data) {
            // An entry that consumed nothing covers no text and would only repeat a start.
            if (!line.consumed)
                continue;
            const u32 start = (u32)(line.start - text);
            // Both tables ascend, so k moves forward only and the whole search takes a single pass
            // over the old lines.
            while (k < oldCount && (i64)m_lines[k].start + delta < start)
                ++k;
            // The same text from the same start: the rest is as it was.
            if (k < oldCount && (i64)m_lines[k].start + delta == start)
                return k;
            lines->Add({start, line.chars, line.consumed});
        }
        at += consumed;
    }
    return oldCount;
}

// Brings m_area and m_lines up to date with size and text. Whatever reads the table or counts
// visible lines relies on this having run first; when neither width nor text changed it returns
// early, so calling it often is cheap.
void CtlEditMultiLine::UpdateLines() {
    m_area = TextArea();
    const float width = m_area.right - m_area.left;
    const bool sameWidth = m_linesValid && width == m_linesWidth;
    if (sameWidth && !m_changed)
        return;
    m_linesWidth = width;
    u32 count;
    const wchar* text = DisplayText(&count);
    // The empty line at the end is dropped before the old lines are reused and added again below
    // if the new text still calls for it. Left in, it could be copied into the middle of the table
    // once text is typed after it.
    while (m_lines.Count() && !m_lines[m_lines.Count() - 1].consumed)
        m_lines.SetCount(m_lines.Count() - 1);
    TGrowArray<Line> lines{64};
    if (sameWidth && m_lines.Count()) {
        // From two lines before the replacement, whose breaks it may move,
        // until a line starts where an old one after it did.
        const u32 line = LineOf(m_changeFirst);
        const u32 from = line >= 2 ? line - 2 : 0;
        const u32 oldEnd = (u32)((i64)m_changeEnd - m_changeDelta);
        u32 syncFrom = line;
        while (syncFrom < m_lines.Count() && m_lines[syncFrom].start < oldEnd)
            ++syncFrom;
        lines.Append(m_lines.Ptr(), from);
        const u32 k = LayOutFrom(text, count, m_lines[from].start, &lines, syncFrom, m_changeDelta);
        for (u32 i = k; i < m_lines.Count(); ++i) {
            const Line& old = m_lines[i];
            lines.Add({(u32)((i64)old.start + m_changeDelta), old.chars, old.consumed});
        }
    } else {
        LayOutFrom(text, count, 0, &lines, m_lines.Count(), 0);
    }
    // The caret can stand after a final line break, on a line of no text.
    if (!count || text[count - 1] == u'\n')
        lines.Add({count, 0, 0});
    m_lines = std::move(lines);
    m_linesValid = true;
    m_changed = false;
    // The window stays on the text it showed.
    m_firstLine = LineOf(m_displayedChars.min);
}

// Binary search for the last line that starts at or before index. An index on a boundary belongs
// to the later line, and one past the end to the last line: with starts 0, 6 and 12, index 6 gives
// 1, 11 gives 1 and 40 gives 2. An empty table gives 0.
u32 CtlEditMultiLine::LineOf(u32 index) const {
    u32 lo = 0, hi = m_lines.Count();
    while (hi - lo > 1) {
        const u32 mid = (lo + hi) / 2;
        if (m_lines[mid].start <= index)
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

// n lines have n - 1 gaps between them, so one more LEADING makes the height a whole multiple: a
// height of 68 with a font height of 12 gives 70 / 14 = 5. Rounding counts a last line that is at
// least about half in view, and the result is at least 1, which callers rely on when they subtract
// 1.
u32 CtlEditMultiLine::VisibleLines() const {
    const float lines = std::round((m_area.top - m_area.bottom + LEADING) / (FontHeight() + LEADING));
    return lines < 1 ? 1 : (u32)lines;
}

// The comparison keeps the unsigned difference from wrapping when all lines fit.
u32 CtlEditMultiLine::MaxFirstLine() const {
    const u32 visible = VisibleLines();
    return m_lines.Count() > visible ? m_lines.Count() - visible : 0;
}

// The distance between line tops on screen. Draw and CursorFromPoint both use it, so a click lands
// on the line that was drawn there.
float CtlEditMultiLine::LineStep() const {
    return FontHeight() + LEADING * FrameGetPixelSize();
}

// The result is relative to the left of the text area. Clamping to chars leaves out what the line
// consumed beyond its measured text, so a cursor behind that measures as the line's end.
float CtlEditMultiLine::XInLine(u32 line, u32 index) {
    u32 count;
    const wchar* text = DisplayText(&count);
    const Line& l = m_lines[line];
    return CtlEditMeasure(frameId, text + l.start, std::clamp(index, l.start, l.start + l.chars) - l.start);
}

u32 CtlEditMultiLine::IndexInLine(u32 line, float x) {
    u32 count;
    const wchar* text = DisplayText(&count);
    const Line& l = m_lines[line];
    return l.start + CtlEditIndexAtX(frameId, text + l.start, l.chars, x);
}

// Takes a signed value so that callers can pass a line before the first, such as 0 - 1, and have
// it clamped to 0. m_displayedChars.min is set along with m_firstLine because UpdateLines finds
// the first line from it again after a rebuild. The cursor is left where it is and may scroll out
// of view.
void CtlEditMultiLine::ScrollTo(i64 firstLine) {
    UpdateLines();
    const u32 first = (u32)std::clamp<i64>(firstLine, 0, MaxFirstLine());
    if (first == m_firstLine)
        return;
    m_firstLine = first;
    m_displayedChars.min = m_lines[first].start;
    Redraw();
}

void CtlEditMultiLine::KeepCursorShown() {
    const u32 line = LineOf(HintShown() ? 0 : m_cursor);
    const u32 visible = VisibleLines();
    if (line < m_firstLine)
        m_firstLine = line;
    else if (line >= m_firstLine + visible)
        m_firstLine = line - visible + 1;
}

void CtlEditMultiLine::SetText(const wchar* text) {
    CtlEdit::SetText(text);
    m_cursor = m_selection = 0;
    SyncImeSelection();
    m_displayedChars = {0, 0};
    m_firstLine = 0;
    // A negative value means that no column is remembered.
    m_rememberedX = -1;
    m_ensureVisible = false;
}

void CtlEditMultiLine::OnCreated() {
    const CtlEditChildProcs procs = CtlEditChildProcsOf(this);
    const FrameId bar = FrameCreate(frameId, 0, CTL_EDIT_CHILD_SCROLL, procs.scroll, nullptr, nullptr);
    ASSERTMSG(bar, "scrollFrameId");
    // The bar is hidden rather than left out, for Draw asserts that it exists and sends it its
    // range in either case. TextArea gives a hidden bar no width.
    if (Styled(CTL_EDIT_STYLE_NO_SCROLLBAR))
        FrameShow(bar, false);
    FrameAddLayoutItem(frameId, CTL_EDIT_CHILD_SCROLL, FRAME_LAYOUT_CONTAINER | FRAME_LAYOUT_RIGHT, -1);
    FrameSetMouseFlags(frameId, FRAME_MOUSE_WHEEL, 0);
    CtlEdit::OnCreated();
}

u32 CtlEditMultiLine::CursorFromPoint(FramePoint point) {
    if (HintShown())
        return 0;
    UpdateLines();
    // y grows upward, so this is the distance down from the top in lines. A point 30 below the top
    // with a step of 14 is in row 2. Points above the text take the first row, and those below it
    // the last visible row or the last line, whichever comes first.
    const float below = (m_area.top - point.y) / LineStep();
    const u32 row = below <= 0 ? 0 : std::min((u32)below, VisibleLines() - 1);
    const u32 line = std::min(m_firstLine + row, m_lines.Count() - 1);
    return IndexInLine(line, point.x - m_area.left);
}

void CtlEditMultiLine::Draw(const FrameMsgDraw& draw) {
    // The size comes first, since TextArea works from it and UpdateLines wraps to the width that
    // gives.
    m_size = {draw.clientRect[2] - draw.clientRect[0], draw.clientRect[3] - draw.clientRect[1]};
    const FrameId bar = FrameGetChild(frameId, CTL_EDIT_CHILD_SCROLL);
    ASSERTMSG(bar, "scrollFrameId");
    UpdateLines();
    const u32 total = m_lines.Count();
    const u32 visible = VisibleLines();
    if (total <= visible) {
        m_firstLine = 0;
        const CtlScrollRange range = {0, total - 1};
        CtlSendValue92(bar, total);
        CtlSendData94(bar, &range);
    } else {
        const CtlScrollRange range = {0, MaxFirstLine()};
        CtlSendValue92(bar, 1);
        CtlSendData94(bar, &range);
        if (m_ensureVisible)
            KeepCursorShown();
        m_firstLine = std::min(m_firstLine, MaxFirstLine());
    }
    CtlSendValue93(bar, m_firstLine);
    m_ensureVisible = false;

    u32 count;
    const wchar* text = DisplayText(&count);
    // last is inclusive. The table holds at least one line here, because even an empty text gets
    // one, so the subtraction does not wrap.
    const u32 last = std::min(m_firstLine + visible, total) - 1;
    ASSERTMSG(m_firstLine <= last, "displayedLinesFirst < displayedLinesTerm");
    // The end counts consumed rather than chars, so that line breaks go to the frame with the
    // text. The block starts at a line's start and is given the width the table was made for.
    m_displayedChars = {m_lines[m_firstLine].start, m_lines[last].start + m_lines[last].consumed};
    ASSERTMSG(m_displayedChars.min <= m_displayedChars.max, "m_displayedChars.min <= m_displayedChars.max");
    ASSERTMSG(m_displayedChars.max <= count, "charCount < displayText.Count()");
    if (draw.layers & (1u << CTL_LAYER_TEXT)) {
        const float rect[4] = {m_area.left, m_area.bottom, m_area.right, m_area.top};
        SendText(text + m_displayedChars.min, m_displayedChars.max - m_displayedChars.min, rect, 0);
        // The edit may be gone after SendText, and then no member can be touched.
        if (!Alive())
            return;
    }

    const bool hint = HintShown();
    const u32 cursor = hint ? 0 : std::min(m_cursor, count);
    const float fontHeight = FontHeight();
    const float step = LineStep();
    const u32 layer = m_compositionBlink ? CTL_EDIT_LAYER_BLINKING : CTL_EDIT_LAYER_SELECTION;
    const bool caret = !HasSelection() && FrameHasFocus(frameId) && !m_readOnly;
    for (u32 i = m_firstLine; i <= last; ++i) {
        const float top = m_area.top - (float)(i - m_firstLine) * step;
        const CtlEditLineBox box = {text, m_lines[i].start, m_lines[i].start + m_lines[i].chars, m_area.left,
                                    top - fontHeight, top};
        if (HasSelection() && !hint)
            DrawRange(box, SelMin(), SelMax(), CTL_EDIT_ELEMENT_SELECTION, layer, 0, 0, draw.layers);
        if (LineOf(cursor) == i) {
            // Kept up to date even when no caret is drawn. With the cursor's line outside the
            // window it stays at its last value.
            m_cursorX = m_area.left + XInLine(i, cursor);
            if (caret)
                DrawCaret(m_cursorX, box.y0, box.y1, draw.layers);
        }
        if (!hint)
            DrawMarksAndClauses(box, draw.layers);
    }
    DrawImeIndicator(m_size.y, draw.layers);
    FollowCaret();
}

void CtlEditMultiLine::OnKey(const FrameMsgKey& key) {
    if (key.modifiers & CTL_KEY_MOD_ALT)
        return;
    const bool shift = (key.modifiers & CTL_KEY_MOD_SHIFT) != 0;
    const bool ctrl = (key.modifiers & CTL_KEY_MOD_CTRL) != 0;
    UpdateLines();
    const u32 line = LineOf(m_cursor);
    switch (key.key) {
    case OS_KEY_ENTER:
    case OS_KEY_PAD_ENTER:
        TypeChar(u'\n');
        if (Alive())
            Notify(CTL_EDIT_NOTIFY_ENTER);
        return;
    case OS_KEY_HOME:
        MoveCursor(ctrl ? 0 : m_lines[line].start, shift);
        // Set after the move, so that it stands whatever MoveCursor did to it. The following Up
        // and Down then keep to the line starts, and after End to the line ends.
        m_rememberedX = 0;
        return;
    case OS_KEY_END:
        MoveCursor(ctrl ? m_text.Length() : m_lines[line].start + m_lines[line].chars, shift);
        m_rememberedX = m_area.right - m_area.left;
        return;
    case OS_KEY_UP:
    case OS_KEY_DOWN: {
        const bool up = key.key == OS_KEY_UP;
        if (up ? line == 0 : line + 1 >= m_lines.Count())
            return;
        const float x = m_rememberedX < 0 ? XInLine(line, m_cursor) : m_rememberedX;
        MoveCursor(IndexInLine(up ? line - 1 : line + 1, x), shift);
        m_rememberedX = x;
        return;
    }
    case OS_KEY_PAGE_UP:
    case OS_KEY_PAGE_DOWN: {
        const i64 page = key.key == OS_KEY_PAGE_UP ? -(i64)VisibleLines() : (i64)VisibleLines();
        const u32 target = (u32)std::clamp<i64>((i64)line + page, 0, m_lines.Count() - 1);
        m_firstLine = (u32)std::clamp<i64>((i64)m_firstLine + page, 0, MaxFirstLine());
        m_displayedChars.min = m_lines[m_firstLine].start;
        MoveCursor(m_lines[target].start, shift);
        return;
    }
    default:
        CtlEdit::OnKey(key);
        return;
    }
}

void CtlEditMultiLine::OnWheel(float delta) {
    const float steps = CtlStepAdd(&m_wheel, delta);
    if (steps != 0)
        ScrollTo((i64)m_firstLine - (i64)(steps / CTL_WHEEL_STEP));
}

void CtlEditMultiLine::OnChildNotify(const FrameMsgNotify& notify) {
    if (notify.controlId != CTL_EDIT_CHILD_SCROLL)
        return;
    const i64 first = m_firstLine;
    const i64 page = VisibleLines();
    switch (notify.code) {
    case CTL_SCROLL_NOTIFY_STEP_FORWARD:
        ScrollTo(first + 1);
        break;
    case CTL_SCROLL_NOTIFY_STEP_BACK:
        ScrollTo(first - 1);
        break;
    case CTL_SCROLL_NOTIFY_PAGE_FORWARD:
        ScrollTo(first + page);
        break;
    case CTL_SCROLL_NOTIFY_PAGE_BACK:
        ScrollTo(first - page);
        break;
    case CTL_SCROLL_NOTIFY_POSITION:
        ASSERTMSG(0 <= (i32)notify.notifyParam, "0<=(int)msg.notifyData");
        ScrollTo(notify.notifyParam);
        break;
    default:
        break;
    }
}
