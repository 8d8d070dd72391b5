// The edit's look: the single line scrolled in steps to keep both ends of
// the selection in view, the selection, caret, marks and composition
// clauses drawn as elements, the elements' default colours, and measuring.
#include <algorithm>
#include <cmath>

#include "Base/Os/OsIme.h"
#include "CtlEditInt.h"
#include "CtlElement.h"

namespace {

// Scrolling in steps keeps the text still over several typed characters instead of shifting it
// with each one.
constexpr float SCROLL_STEP = 80;
constexpr float IME_MARGIN_LINES = 1.2f;
constexpr float IME_INDICATOR_PIXELS = 16;

// Element colours of clause types 0 to 6.
constexpr u32 CLAUSE_COLORS[] = {0x80c8c832, 0xff64c864, 0x8064c864, 0xff32c8c8,
                                 0x80fa3232, 0x4032c8c8, 0x40c8c832};

}  // namespace

CtlEditChildProcs CtlEditDefaultChildProcs() {
    return {&CtlImeCandProc, &CtlImeReadingProc, &CtlScrollProc};
}

// Space kept free at the left for the indicator: with a font height of 20 it is 24, and 0 while
// the indicator is off.
float CtlEdit::ImeMargin() const {
    return m_imeIndicatorOn ? IME_MARGIN_LINES * FontHeight() : 0;
}

u32 CtlEdit::CursorFromPoint(FramePoint point) {
    // The hint is not the edit's content, so a point on it maps to the start of the empty text.
    if (HintShown())
        return 0;
    // Turns a client position into one along the text. Scrolled by -80, a point at 30 lies 110
    // into the text.
    const float x = point.x - m_scrollOffset;
    if (x <= 0)
        return 0;
    u32 count;
    const wchar* text = DisplayText(&count);
    // Tests the point itself and not x, so a pointer at or past the right edge gives the end of
    // the text, even when that end is scrolled out of view.
    if (point.x >= m_size.x)
        return count;
    return CtlEditIndexAtX(frameId, text, count, x);
}

// The text goes out as a message to the edit's own frame, so a handler may run here and callers
// must check Alive afterwards.
void CtlEdit::SendText(const wchar* text, u32 count, const float rect[4], u32 layoutFlags) {
    if (count)
        FrameSendTextMessage(frameId, CTL_EDIT_MSG_DRAW_TEXT, text, count, rect, layoutFlags, 0, 0, nullptr,
                             nullptr);
}

// Draws one element behind the characters from first up to but not including term. Inset narrows
// it at both sides and grow extends it above and below.
void CtlEdit::DrawRange(const CtlEditLineBox& box, u32 first, u32 term, u32 element, u32 layer, float inset,
                        float grow, u32 layers) {
    if (!(layers & CtlLayerMask(layer)))
        return;
    // Ranges may reach past the line. Clamped to the line's ends, one that lies wholly outside
    // becomes empty and is dropped.
    first = std::clamp(first, box.lineStart, box.lineEnd);
    term = std::clamp(term, box.lineStart, box.lineEnd);
    if (first >= term)
        return;
    const wchar* line = box.text + box.lineStart;
    const float x0 = box.x + CtlEditMeasure(frameId, line, first - box.lineStart) + inset;
    const float x1 = box.x + CtlEditMeasure(frameId, line, term - box.lineStart) - inset;
    // Cut to the client's width. A range scrolled out of view, or narrower than twice the inset,
    // ends with left at or past right and is not drawn.
    const FrameRect rect = {std::max(x0, 0.0f), box.y0 - grow, std::min(x1, m_size.x), box.y1 + grow};
    if (rect.left < rect.right)
        FrameDrawElement(frameId, element, 0, rect, layer, nullptr);
}

void CtlEdit::DrawCaret(float x, float y0, float y1, u32 layers) {
    if (!(layers & CtlLayerMask(CTL_EDIT_LAYER_BLINKING)))
        return;
    const float pixel = FrameGetPixelSize();
    // Two pixels wide, centred on x. At x = 0 it would span -1 to 1, so it moves to 0 to 2; the
    // right edge is treated the same way.
    FrameRect rect = {x - pixel, y0, x + pixel, y1};
    if (rect.left < 0) {
        rect.left += pixel;
        rect.right += pixel;
    } else if (rect.right > m_size.x) {
        rect.left -= pixel;
        rect.right -= pixel;
    }
    FrameDrawElement(frameId, CTL_EDIT_ELEMENT_CARET, 0, rect, CTL_EDIT_LAYER_BLINKING, nullptr);
}

void CtlEdit::DrawMarksAndClauses(const CtlEditLineBox& box, u32 layers) {
    const u32 layer = CTL_EDIT_LAYER_MARKS;
    if (!(layers & CtlLayerMask(layer)))
        return;
    // The marks can cover fewer characters than the text; those beyond them count as unmarked.
    const u32 end = std::min(box.lineEnd, m_marks.Count());
    // Neighbours with the same mark are drawn as one piece. Marks 0, 1, 1, 2 give the runs 0-1,
    // 1-3 and 3-4; the first is skipped as 0 means no mark, and the others use the first and
    // second mark elements.
    for (u32 i = box.lineStart; i < end;) {
        const u32 mark = m_marks[i];
        u32 run = i + 1;
        while (run < end && m_marks[run] == mark)
            ++run;
        if (mark)
            DrawRange(box, i, run, mark + CTL_EDIT_ELEMENT_MARK_FIRST - 1, layer, 0, 1, layers);
        i = run;
    }
    // The inset of 1 leaves a gap between clauses that touch, so each can be told from the next.
    for (const CtlEditClause& clause : m_clauses)
        DrawRange(box, clause.first, clause.term, clause.type + CTL_EDIT_ELEMENT_CLAUSE_FIRST, layer, 1, 1, layers);
}

void CtlEdit::DrawImeIndicator(float height, u32 layers) {
    if (!m_imeIndicatorOn || !(layers & CtlLayerMask(CTL_EDIT_LAYER_IME_INDICATOR)))
        return;
    // A square as high as the font, but at least 16 pixels, centred vertically: side 20 in a
    // height of 30 spans 5 to 25.
    const float side = std::max(FontHeight(), IME_INDICATOR_PIXELS * FrameGetPixelSize());
    const FrameRect rect = {0, (height - side) / 2, side, (height + side) / 2};
    FrameDrawElement(frameId, CTL_EDIT_ELEMENT_IME_INDICATOR, 0, rect, CTL_EDIT_LAYER_IME_INDICATOR, nullptr);
}

void CtlEdit::FollowCaret() {
    // Goes on only while the indicator is on, or while this edit has the input method open and
    // holds its focus, so other edits do not move its windows.
    if (!m_imeIndicatorOn && !(m_imeOpen && CtlEditImeFocus() == frameId))
        return;
    PlaceImeWindows();
    // The text area in window pixels, y downward.
    const FramePoint low = FrameMapPoint(frameId, {ImeMargin(), 0}, 0);
    const FramePoint high = FrameMapPoint(frameId, m_size, 0);
    const float pixel = FrameGetPixelSize();
    const float rootHeight = FrameGetRootSize().y;
    // Frame coordinates grow upward and window pixels downward, so y is taken from the root's
    // height and the upper edge comes first. With a root of 600 and a pixel size of 1, edges at
    // 100 and 130 become 500 and 470.
    ImeSetTextRect((i32)std::lround(low.x / pixel), (i32)std::lround((rootHeight - high.y) / pixel),
                   (i32)std::lround(high.x / pixel), (i32)std::lround((rootHeight - low.y) / pixel));
}

// Settles the scroll offset before drawing, because the text, caret, selection and marks are all
// placed from it.
void CtlEdit::Draw(const FrameMsgDraw& draw) {
    // The client's size, as the place message gives it: the text, the
    // caret and the selection keep inside the insets.
    const float width = draw.clientRect[2] - draw.clientRect[0];
    const float height = draw.clientRect[3] - draw.clientRect[1];
    m_size = {width, height};
    u32 count;
    const wchar* text = DisplayText(&count);
    const bool hint = HintShown();
    const float margin = ImeMargin();
    const float textWidth = CtlEditMeasure(frameId, text, count);
    if (textWidth > width - margin) {
        // The selection's other end first, then the cursor, in whole steps.
        const u32 ends[2] = {m_selection, m_cursor};
        // The cursor comes second so that it wins when both ends do not fit at once. The ends are
        // limited to count because the text displayed may be shorter than the positions.
        for (u32 i = 0; i < 2; ++i) {
            const float x = m_scrollOffset + CtlEditMeasure(frameId, text, std::min(ends[i], count));
            if (x > width) {
                // With a width of 200 and an end at 250, the 50 missing round up to one step of 80
                // and the end lands at 170.
                m_scrollOffset -= std::ceil((x - width) / SCROLL_STEP) * SCROLL_STEP;
            } else if (x < margin) {
                const float steps = (margin - x) / SCROLL_STEP;
                // The other end rounds down and the cursor up. With the margin 50 ahead of x,
                // which is 0.625 steps, the other end moves nothing while the cursor moves a full
                // step into view.
                m_scrollOffset += (i == 0 ? std::floor(steps) : std::ceil(steps)) * SCROLL_STEP;
            }
        }
        // Keeps the text's end from leaving a gap at the right and its start from passing the
        // margin. The text is wider than the room here, so the lower limit stays below the upper
        // one.
        m_scrollOffset = std::max(width - textWidth, std::min(m_scrollOffset, margin));
    } else {
        m_scrollOffset = margin;
    }
    const float fontHeight = FontHeight();
    const float y0 = (height - fontHeight) / 2;
    const CtlEditLineBox box = {text, 0, count, m_scrollOffset, y0, y0 + fontHeight};
    if (draw.layers & CtlLayerMask(CTL_LAYER_TEXT)) {
        const float rect[4] = {m_scrollOffset, 0, width, height};
        SendText(text, count, rect, FRAME_TEXT_SINGLE_LINE | FRAME_TEXT_VCENTER);
        // A handler of the text message may have destroyed the edit; no member may be touched
        // then.
        if (!Alive())
            return;
    }
    const u32 cursor = hint ? 0 : std::min(m_cursor, count);
    // Kept as a member because PlaceImeWindows hangs its windows at this position, so it must be
    // set before FollowCaret below.
    m_cursorX = m_scrollOffset + CtlEditMeasure(frameId, text, cursor);
    if (HasSelection() && !hint) {
        // Either the selection or the caret is drawn. A composition that asked to blink uses the
        // caret's layer for its selection.
        const u32 layer = m_compositionBlink ? CTL_EDIT_LAYER_BLINKING : CTL_EDIT_LAYER_SELECTION;
        DrawRange(box, SelMin(), SelMax(), CTL_EDIT_ELEMENT_SELECTION, layer, 0, 0, draw.layers);
    } else if (FrameHasFocus(frameId) && !m_readOnly) {
        DrawCaret(m_cursorX, box.y0, box.y1, draw.layers);
    }
    DrawImeIndicator(height, draw.layers);
    FollowCaret();
    // Marks and clauses index the real text and would fall on unrelated letters of the hint.
    if (!hint)
        DrawMarksAndClauses(box, draw.layers);
}

void CtlEdit::OnCreated() {
    FrameSetScrollOffset(frameId, {0, 0});
    FrameSetGamepadFlags(frameId, CTL_EDIT_GAMEPAD_FLAGS, 0);
}

// Returns true for elements it draws nothing for as well, so they count as handled.
bool CtlEditDrawElement(CtlEdit* edit, const FrameMsgDrawElement& element) {
    const u32 id = element.element;
    ASSERTMSG(id != 2, "element != 2");
    u32 color;
    FrameMsgDrawElement drawn = element;
    if (id == CTL_EDIT_ELEMENT_BACKGROUND) {
        color = FrameHasFocus(edit->frameId) && !edit->m_readOnly ? 0xff555555 : 0xff464646;
        // One unit is left free on each side. A background no more than 2 wide or high has nothing
        // left and is skipped.
        drawn.rect[0] += 1;
        drawn.rect[1] += 1;
        drawn.rect[2] -= 1;
        drawn.rect[3] -= 1;
        if (drawn.rect[0] >= drawn.rect[2] || drawn.rect[1] >= drawn.rect[3])
            return true;
    } else if (id == CTL_EDIT_ELEMENT_CARET) {
        color = 0xfff0f0f0;
    } else if (id == CTL_EDIT_ELEMENT_MARK_FIRST) {
        color = 0x80fa3232;
    } else if (id >= CTL_EDIT_ELEMENT_CLAUSE_FIRST && id < CTL_EDIT_ELEMENT_CLAUSE_FIRST + arrsize(CLAUSE_COLORS)) {
        // The range test above keeps the index inside the table: the first clause element takes
        // entry 0, the seventh entry 6.
        color = CLAUSE_COLORS[id - CTL_EDIT_ELEMENT_CLAUSE_FIRST];
    } else if (id == CTL_EDIT_ELEMENT_SELECTION) {
        // Clause type 8 lands on this same element and takes the selection's colour; type 7
        // matches no branch and is not drawn.
        color = 0x60a096dc;
    } else {
        return true;  // the second mark, the indicator and the rest: nothing
    }
    CtlDrawFlatElement(edit->frameId, drawn, color);
    return true;
}

void CtlEditMeasureMsg(CtlEdit* edit, const FrameMsgMeasure& measure) {
    if (!measure.out)
        return;
    u32 count;
    const wchar* text = edit->DisplayText(&count);
    // A limit of zero or less means no limit.
    const float maxWidth = measure.maxWidth > 0 ? measure.maxWidth : CTL_EDIT_UNLIMITED;
    const float maxHeight = measure.maxHeight > 0 ? measure.maxHeight : CTL_EDIT_UNLIMITED;
    // An empty text would measure to nothing, so the edit asks for a square of the font's height,
    // cut to the limits.
    if (!count) {
        const float side = edit->FontHeight();
        *measure.out = {std::min(side, maxWidth), std::min(side, maxHeight)};
        return;
    }
    const float rect[4] = {0, 0, maxWidth, maxHeight};
    *measure.out = FrameMeasureText(edit->frameId, text, count, rect, FRAME_TEXT_SINGLE_LINE,
                                    FRAME_TEXT_STYLE_DEFAULT, 0, nullptr);
}
