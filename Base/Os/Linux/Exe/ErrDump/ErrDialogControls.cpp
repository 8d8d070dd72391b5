// The crash dialog's controls on the canvas: word-wrapped static texts, push
// buttons, the check box, the notes field with its caret, and the report box
// with its scroll bar. Sizes are 96-dpi units.
#include <cstring>

#include "Base/Rtl/RtlStr.h"
#include "ErrDialogInt.h"

namespace {

const u8 BLACK[3] = {0, 0, 0};
const u8 WHITE[3] = {255, 255, 255};
const u8 GREY_TEXT[3] = {109, 109, 109};
const u8 EDIT_BORDER[3] = {122, 122, 122};
const u8 READ_ONLY_FACE[3] = {240, 240, 240};
const u8 TRACK[3] = {232, 232, 232};
const u8 THUMB[3] = {192, 192, 192};
const u8 CHECK_BORDER[3] = {51, 51, 51};

constexpr i32 CHECK_BOX = 13;   // the check box's square
constexpr i32 CHECK_GAP = 4;    // between the square and the text
constexpr i32 EDIT_MARGIN = 3;  // inside an edit box's border
constexpr i32 SCROLL_WIDTH = 17;

i32 Min(i32 a, i32 b) {
    return a < b ? a : b;
}

i32 Max(i32 a, i32 b) {
    return a > b ? a : b;
}

// The inside of an edit box, left of its scroll bar.
OsRect EditText(const OsRect& r) {
    return {r.left + EDIT_MARGIN, r.top + EDIT_MARGIN - 1, r.right - SCROLL_WIDTH - EDIT_MARGIN, r.bottom - EDIT_MARGIN};
}

}  // namespace

void ErrDialogWindow::OnDraw(u8*, const OsSize&) {
    for (const ErrDialogItem& item : m_items) {
        if (item.visible)
            DrawItem(item);
    }
}

void ErrDialogWindow::DrawItem(const ErrDialogItem& item) {
    const OsRect rect = ErrDialogUnitsToRect(item.x, item.y, item.width, item.height);
    const bool focus = item.id == m_focus;
    switch (item.kind) {
        case ERR_ITEM_STATIC:
            DrawStatic(item, rect);
            break;
        case ERR_ITEM_BUTTON:
        case ERR_ITEM_DEFAULT_BUTTON: {
            // The default button is marked while no other button has the focus.
            const ErrDialogItem* other = Item(m_focus);
            const bool buttonFocused = other && (other->kind == ERR_ITEM_BUTTON || other->kind == ERR_ITEM_DEFAULT_BUTTON);
            const bool isDefault = buttonFocused ? focus : item.kind == ERR_ITEM_DEFAULT_BUTTON;
            const u32 flags = (isDefault ? OS_PUSH_DEFAULT : 0u) | (focus ? OS_PUSH_FOCUS : 0u) |
                              (m_pressed == item.id ? OS_PUSH_DOWN : 0u) | (item.enabled ? 0u : OS_PUSH_DISABLED);
            OsWindowDrawButton(this, m_font, rect, item.text, flags);
            break;
        }
        case ERR_ITEM_CHECK:
            DrawCheck(item, rect);
            break;
        case ERR_ITEM_EDIT:
            DrawNotes(item, rect);
            break;
        case ERR_ITEM_READ_ONLY:
            DrawReport(rect);
            break;
        default:
            break;
    }
}

void ErrDialogWindow::DrawStatic(const ErrDialogItem& item, const OsRect& rect) {
    const char* line = item.text;
    for (i32 y = rect.top; *line && y < rect.bottom; y += ERR_DIALOG_BASE_Y)
        OsWindowDrawText(this, m_font, BLACK, {rect.left, y, rect.right, y + ERR_DIALOG_BASE_Y}, OS_TEXT_FIT, line,
                         &line);
}

void ErrDialogWindow::DrawCheck(const ErrDialogItem& item, const OsRect& rect) {
    const i32 top = rect.top + (rect.bottom - rect.top - CHECK_BOX) / 2;
    const OsRect box = {rect.left, top, rect.left + CHECK_BOX, top + CHECK_BOX};
    OsWindowFillRect(this, item.enabled ? WHITE : READ_ONLY_FACE, box);
    OsWindowDrawFrame(this, CHECK_BORDER, box, 1);
    if (m_checked) {
        // A tick of two strokes, two units thick.
        const u8* ink = item.enabled ? BLACK : GREY_TEXT;
        for (i32 i = 0; i < 3; ++i)
            OsWindowFillRect(this, ink, {box.left + 3 + i, box.top + 6 + i, box.left + 4 + i, box.top + 8 + i});
        for (i32 i = 0; i < 5; ++i)
            OsWindowFillRect(this, ink, {box.left + 6 + i, box.top + 7 - i, box.left + 7 + i, box.top + 9 - i});
    }
    const OsRect text = {box.right + CHECK_GAP, rect.top, rect.right, rect.bottom};
    OsWindowDrawText(this, m_font, item.enabled ? BLACK : GREY_TEXT, text, OS_TEXT_VCENTER, item.text, nullptr);
    if (item.id == m_focus) {
        const i32 width = (i32)OsWindowGetTextWidth(this, m_font, item.text);
        OsWindowDrawFocus(this, {text.left - 1, rect.top, Min(text.left + width + 2, rect.right), rect.bottom});
    }
}

void ErrDialogWindow::DrawScrollBar(const OsRect& rect, i32 first, i32 shown, i32 total) {
    const OsRect track = {rect.right - 1 - SCROLL_WIDTH, rect.top + 1, rect.right - 1, rect.bottom - 1};
    OsWindowFillRect(this, TRACK, track);
    if (total <= shown)
        return;
    const i32 height = track.bottom - track.top;
    const i32 thumb = Max(height * shown / total, 8);
    const i32 top = track.top + (i32)((i64)(height - thumb) * first / Max(total - shown, 1));
    OsWindowFillRect(this, THUMB, {track.left + 2, top, track.right - 2, top + thumb});
}

// The notes are kept as the edit control keeps them, with CRLF line breaks;
// drawn as UTF-8 lines, word-wrapped, the last lines shown when they overflow.
void ErrDialogWindow::DrawNotes(const ErrDialogItem& item, const OsRect& rect) {
    OsWindowFillRect(this, item.enabled ? WHITE : READ_ONLY_FACE, rect);
    OsWindowDrawFrame(this, EDIT_BORDER, rect, 1);
    const OsRect inside = EditText(rect);
    char text[ERR_DIALOG_NOTES_CHARS * 3 + 1];
    u32 used = 0;
    for (u32 i = 0; i < m_notesChars; ++i) {
        if (m_notes[i] == '\r')
            continue;
        const wchar unit[2] = {m_notes[i], 0};
        used += StrToUtf8(text + used, unit, sizeof(text) - used);
    }
    text[used] = 0;

    // The start of every line: wrapped at the box's width and at line feeds.
    // Each line holds a character at least, so they are at most one more than the characters.
    const char* starts[ERR_DIALOG_NOTES_CHARS + 2];
    i32 lines = 0;
    const OsRect measure = {inside.left, -2 * ERR_DIALOG_BASE_Y, inside.right, -ERR_DIALOG_BASE_Y};  // draws nothing
    for (const char* line = text; *line && lines + 1 < (i32)arrsize(starts);) {
        starts[lines++] = line;
        OsWindowDrawText(this, m_font, BLACK, measure, OS_TEXT_FIT, line, &line);
    }
    if (!lines || text[used - 1] == '\n')
        starts[lines++] = text + used;  // the caret's empty last line
    const i32 shown = Max((inside.bottom - inside.top) / ERR_DIALOG_BASE_Y, 1);
    const i32 first = Max(lines - shown, 0);
    for (i32 i = first; i < lines; ++i) {
        const i32 y = inside.top + (i - first) * ERR_DIALOG_BASE_Y;
        OsWindowDrawText(this, m_font, item.enabled ? BLACK : GREY_TEXT, {inside.left, y, inside.right, y + ERR_DIALOG_BASE_Y},
                         OS_TEXT_FIT, starts[i], nullptr);
    }
    DrawScrollBar(rect, first, shown, lines);
    if (item.id == m_focus && item.enabled) {
        // The caret stands after the text.
        const i32 x = inside.left + (i32)OsWindowGetTextWidth(this, m_font, starts[lines - 1]);
        const i32 y = inside.top + (lines - 1 - first) * ERR_DIALOG_BASE_Y;
        OsWindowFillRect(this, BLACK, {x, y + 1, x + 1, y + ERR_DIALOG_BASE_Y - 1});
    }
}

void ErrDialogWindow::NotesType(wchar ch) {
    const u32 units = ch == '\r' ? 2 : 1;
    if (m_notesChars + units > ERR_DIALOG_NOTES_CHARS)
        return;
    if (ch == '\r')
        m_notes[m_notesChars++] = '\r';
    m_notes[m_notesChars++] = ch == '\r' ? '\n' : ch;
    m_notes[m_notesChars] = 0;
}

void ErrDialogWindow::NotesBackspace() {
    if (!m_notesChars)
        return;
    --m_notesChars;
    if (m_notes[m_notesChars] == '\n' && m_notesChars && m_notes[m_notesChars - 1] == '\r')
        --m_notesChars;
    m_notes[m_notesChars] = 0;
}

// The report is broken into lines of columns characters (it is fixed-pitch)
// and at its line ends; carriage returns are not drawn.
void ErrDialogWindow::BreakReport(i32 columns) {
    m_reportColumns = columns;
    m_reportLines.SetCount(0);
    const char* text = m_state->text;
    const char* end = text + strnlen(text, m_state->capacity);
    const char* p = text;
    while (p < end) {
        m_reportLines.Add((u32)(p - text));
        i32 chars = 0;
        while (p < end && *p != '\n') {
            if (*p != '\r' && ((u8)*p & 0xc0) != 0x80 && chars++ == columns)
                break;
            ++p;
        }
        if (p < end && *p == '\n')
            ++p;
    }
}

void ErrDialogWindow::ScrollReport(i32 lines) {
    const i32 last = Max((i32)m_reportLines.Count() - m_reportRows, 0);
    const i64 top = (i64)m_reportTop + lines;
    m_reportTop = (i32)(top < 0 ? 0 : top > last ? last : top);
}

void ErrDialogWindow::DrawReport(const OsRect& rect) {
    OsWindowFillRect(this, READ_ONLY_FACE, rect);
    OsWindowDrawFrame(this, EDIT_BORDER, rect, 1);
    const OsRect inside = EditText(rect);
    const i32 advance = Max((i32)OsWindowGetTextWidth(this, m_reportFont, "0"), 1);
    const i32 columns = Max((inside.right - inside.left) / advance, 1);
    // The mail job may have cut the report's end since the last break.
    if (columns != m_reportColumns || m_state->attempts)
        BreakReport(columns);
    m_reportRows = Max((inside.bottom - inside.top) / ERR_DIALOG_REPORT_LINE, 1);
    ScrollReport(0);
    const char* text = m_state->text;
    const char* end = text + strnlen(text, m_state->capacity);
    const u32 count = m_reportLines.Count();
    for (i32 row = 0; row < m_reportRows && (u32)(m_reportTop + row) < count; ++row) {
        const u32 index = (u32)(m_reportTop + row);
        const char* from = text + m_reportLines[index];
        const char* to = index + 1 < count ? text + m_reportLines[index + 1] : end;
        char line[1024];
        u32 used = 0;
        for (const char* p = from; p < to && used + 1 < sizeof(line); ++p) {
            if (*p != '\r' && *p != '\n')
                line[used++] = *p;
        }
        line[used] = 0;
        const i32 y = inside.top + row * ERR_DIALOG_REPORT_LINE;
        OsWindowDrawText(this, m_reportFont, BLACK, {inside.left, y, inside.right, y + ERR_DIALOG_REPORT_LINE}, 0, line,
                         nullptr);
    }
    DrawScrollBar(rect, m_reportTop, m_reportRows, (i32)count);
    if (m_focus == ERR_ID_REPORT)
        OsWindowDrawFocus(this, {rect.left + 1, rect.top + 1, rect.right - SCROLL_WIDTH - 1, rect.bottom - 1});
}
