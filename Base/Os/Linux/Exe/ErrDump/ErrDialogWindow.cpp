// The crash dialog's procedure: the template, the buttons, the keys and the
// 50 ms timer that polls the send state, and the modal run.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

#include "Base/Rtl/RtlLog.h"
#include "ErrDialogInt.h"

namespace {

// Runs the crash dialog as a modal loop over a fixed table of controls. ErrRunCrashDialog builds
// the window in static storage, and Run pumps messages until End stores a nonzero m_result or the
// window closes. Mouse clicks and keys reach Command through OnInput, and the first OK there
// starts the mail job by way of Send. From then on OnTimer updates the countdown and polls the
// job, whose state lives in the shared ErrCrashDialog. Template order is kept in m_items, so it
// decides both the Tab order and which item HitTest finds first.
struct ItemTemplate {
    u32 id;
    u32 kind;
    i32 x, y, width, height;
    int text;  // index of ErrGetText; -1 for none
};

// In the template's order, which is also the order of Tab.
const ItemTemplate s_template[ERR_DIALOG_ITEMS] = {
    {ERR_ID_EXPLAIN, ERR_ITEM_STATIC, 10, 3, 399, 24, ERR_CRASH_TEXT_EXPLAIN},
    {ERR_ID_EXPLAIN_MORE, ERR_ITEM_STATIC, 10, 30, 399, 16, ERR_CRASH_TEXT_EXPLAIN_MORE},
    {ERR_ID_DETAILS, ERR_ITEM_BUTTON, 10, 49, 66, 14, ERR_CRASH_TEXT_DETAILS},
    {ERR_ID_OK, ERR_ITEM_DEFAULT_BUTTON, 212, 49, 120, 14, ERR_CRASH_TEXT_SEND},
    {ERR_ID_CANCEL, ERR_ITEM_BUTTON, 339, 49, 70, 14, ERR_CRASH_TEXT_DONT_SEND},
    {ERR_ID_REPLY, ERR_ITEM_CHECK, 212, 64, 185, 10, ERR_CRASH_TEXT_REPLY},
    {ERR_ID_NOTES_LABEL, ERR_ITEM_STATIC, 10, 73, 399, 8, ERR_CRASH_TEXT_NOTES},
    {ERR_ID_NOTES, ERR_ITEM_EDIT, 10, 84, 399, 33, -1},
    {ERR_ID_REPORT, ERR_ITEM_READ_ONLY, 10, 121, 399, 126, -1},
};

// Control texts drop the mnemonic marks: "&&" stands for "&".
void SetItemText(ErrDialogItem* item, const char* text) {
    u32 used = 0;
    for (const char* p = text ? text : ""; *p && used + 1 < sizeof(item->text); ++p) {
        // A lone "&" at the end must leave the loop here, or the loop's own ++p would step past
        // the terminator.
        if (*p == '&' && *++p == 0)
            break;
        item->text[used++] = *p;
    }
    item->text[used] = 0;
}

bool Focusable(const ErrDialogItem& item) {
    return item.visible && item.enabled && item.kind != ERR_ITEM_STATIC;
}

// Multiplies in 64 bits and rounds to nearest, halves away from zero: 10 * 7 / 4 is 17.5 and gives
// (70 + 2) / 4 = 18, while -10 gives -18. Expects a positive div.
i32 MulDiv(i32 value, i32 mul, i32 div) {
    const i64 product = (i64)value * mul;
    return (i32)((product + (product >= 0 ? div / 2 : -div / 2)) / div);
}

// One dialog at a time: a crash inside the dialog ends the process without another.
std::atomic<bool> s_dialogRunning;

}  // namespace

// Horizontal units are quarters of ERR_DIALOG_BASE_X, vertical ones eighths of ERR_DIALOG_BASE_Y.
// Width and height are rounded apart from the position, so items of equal size in the template
// stay equal in pixels wherever they stand.
OsRect ErrDialogUnitsToRect(i32 x, i32 y, i32 width, i32 height) {
    const i32 left = MulDiv(x, ERR_DIALOG_BASE_X, 4);
    const i32 top = MulDiv(y, ERR_DIALOG_BASE_Y, 8);
    return {left, top, left + MulDiv(width, ERR_DIALOG_BASE_X, 4), top + MulDiv(height, ERR_DIALOG_BASE_Y, 8)};
}

ErrDialogWindow::ErrDialogWindow(ErrCrashDialog* state) : m_state(state) {
    for (u32 i = 0; i < ERR_DIALOG_ITEMS; ++i) {
        const ItemTemplate& t = s_template[i];
        ErrDialogItem& item = m_items[i];
        item.id = t.id;
        item.kind = t.kind;
        item.x = t.x;
        item.y = t.y;
        item.width = t.width;
        item.height = t.height;
        // The report stays hidden until ShowDetails swaps it for the details button, so one of the
        // two is visible at any time.
        item.visible = t.id != ERR_ID_REPORT;
        item.enabled = true;
        SetItemText(&item, t.text >= 0 ? ErrGetText((unsigned)t.text) : "");
    }
}

// Null for an unknown id, which includes an m_focus of 0 when nothing has the focus.
ErrDialogItem* ErrDialogWindow::Item(u32 id) {
    for (ErrDialogItem& item : m_items) {
        if (item.id == id)
            return &item;
    }
    return nullptr;
}

OsRect ErrDialogWindow::ItemRect(u32 id) const {
    for (const ErrDialogItem& item : m_items) {
        if (item.id == id)
            return ErrDialogUnitsToRect(item.x, item.y, item.width, item.height);
    }
    return {0, 0, 0, 0};
}

// Right and bottom edges are exclusive. Static and disabled items are found too, so callers that
// act on a click test Focusable as well.
const ErrDialogItem* ErrDialogWindow::HitTest(i32 x, i32 y) const {
    for (const ErrDialogItem& item : m_items) {
        const OsRect r = ErrDialogUnitsToRect(item.x, item.y, item.width, item.height);
        if (item.visible && x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return &item;
    }
    return nullptr;
}

bool ErrDialogWindow::Open() {
    const OsRect size = ErrDialogUnitsToRect(0, 0, ERR_DIALOG_WIDTH_DU, ERR_DIALOG_HEIGHT_DU);
    OsWindowCreate(this, m_state->title ? m_state->title : "", (u32)size.right, (u32)size.bottom, true);
    if (!OsWindowIsOpen(this))
        return false;
    m_font = OsWindowAddFont(this, ERR_DIALOG_FONT_HEIGHT, false, false);
    m_reportFont = OsWindowAddFixedFont(this, ERR_DIALOG_REPORT_FONT_HEIGHT);
    OsWindowShowCursor();
    OsWindowRedraw(this);
    return true;
}

int ErrDialogWindow::Run() {
    while (!m_result && OsWindowIsOpen(this) && OsWindowPumpMessage(true)) {
    }
    // The system's close button closes it as the cancel button does.
    return m_result ? m_result : (int)ERR_ID_CANCEL;
}

// Also runs when Open failed. A mail job that is still held is terminated here, which is how
// closing during the countdown cancels the send.
void ErrDialogWindow::Destroy() {
    ErrCrashDialogDestroy(m_state);
    OsWindowDestroy(this);
}

void ErrDialogWindow::End(int result) {
    m_result = result;
    OsWindowKillTimer(this);
    OsWindowClose(this);
}

// The id need not belong to a visible button: Escape still cancels after Send has hidden that one.
void ErrDialogWindow::Command(u32 id) {
    switch (id) {
        case ERR_ID_OK:
            if (!m_state->attempts)
                Send();
            else
                End(ERR_ID_OK);  // the button reads as the countdown: it closes
            break;
        case ERR_ID_CANCEL:
            End(ERR_ID_CANCEL);
            break;
        case ERR_ID_DETAILS:
            ShowDetails();
            break;
        case ERR_ID_REPLY:
            m_checked = !m_checked;
            break;
        default:
            break;
    }
    OsWindowRedraw(this);
}

void ErrDialogWindow::Send() {
    OsWindowSetTimer(this, ERR_DIALOG_TIMER_MS);
    Item(ERR_ID_REPLY)->visible = false;
    Item(ERR_ID_CANCEL)->visible = false;
    Item(ERR_ID_REPLY)->enabled = false;
    Item(ERR_ID_NOTES)->enabled = false;
    // The focus must not stay on an item that was just hidden or disabled; OK remains usable as
    // the countdown button.
    if (m_focus == ERR_ID_REPLY || m_focus == ERR_ID_CANCEL || m_focus == ERR_ID_NOTES)
        m_focus = ERR_ID_OK;
    m_notes[m_notesChars] = 0;
    ErrSendReport(m_state, m_notes, m_checked);
    // Has to follow ErrSendReport, which sets the deadline the countdown is reckoned from. If the
    // mail job could not start, the state is already failed and the next timer tick reports it.
    ShowCountdown();
}

void ErrDialogWindow::ShowCountdown() {
    char text[ERR_DIALOG_ITEM_TEXT];
    // The text changes only when the whole second does, though the timer ticks far more often:
    // 2500 ms and 2100 ms left both read as 2.
    if (ErrShowCountdown(m_state, text, sizeof(text)))
        SetItemText(Item(ERR_ID_OK), text);
}

void ErrDialogWindow::OnTimer() {
    ShowCountdown();
    const u32 state = ErrCrashDialogTimer(m_state);
    const char* message = ErrCrashDialogMessage(m_state);
    // No message means the job is still running. Once there is one the timer has to stop, since
    // each further tick would find the same outcome and show it again.
    if (!message) {
        OsWindowRedraw(this);
        return;
    }
    // No second attempt: the endpoint list has one entry.
    OsWindowKillTimer(this);
    Item(ERR_ID_OK)->visible = false;
    // With the notes disabled and the reply and cancel items hidden, the search ends at the report
    // or the details button, whichever is visible.
    if (m_focus == ERR_ID_OK)
        MoveFocus(1);
    OsWindowRedraw(this);
    m_messageBox(m_state->title ? m_state->title : "", message);
    // After a failure or a timeout the window stays open, so the report can still be read.
    if (state == ERR_SEND_SENT)
        End(ERR_ID_OK);
}

void ErrDialogWindow::ShowDetails() {
    const OsRect report = ItemRect(ERR_ID_REPORT);
    const OsRect notes = ItemRect(ERR_ID_NOTES);
    const OsRect size = ErrDialogUnitsToRect(0, 0, ERR_DIALOG_WIDTH_DU, ERR_DIALOG_HEIGHT_DU);
    Item(ERR_ID_DETAILS)->visible = false;
    Item(ERR_ID_REPORT)->visible = true;
    if (m_focus == ERR_ID_DETAILS)
        m_focus = ERR_ID_REPORT;
    // Grows the window by the distance between the two lower edges, 247 - 117 = 130 dialog units
    // in the template, which keeps the margin below the last control.
    OsWindowSetClientSize(this, (u32)size.right, (u32)(size.bottom + report.bottom - notes.bottom));
}

void ErrDialogWindow::MoveFocus(int step) {
    int at = 0;
    for (u32 i = 0; i < ERR_DIALOG_ITEMS; ++i) {
        if (m_items[i].id == m_focus)
            at = (int)i;
    }
    for (u32 n = 0; n < ERR_DIALOG_ITEMS; ++n) {
        // Adding the item count keeps the remainder from going negative: with nine items, a step
        // of -1 from 0 gives 8. The last round comes back to the starting item, so a sole
        // focusable item keeps the focus.
        at = (at + step + (int)ERR_DIALOG_ITEMS) % (int)ERR_DIALOG_ITEMS;
        if (Focusable(m_items[at])) {
            m_focus = m_items[at].id;
            return;
        }
    }
    m_focus = 0;
}

void ErrDialogWindow::OnKey(u32 key) {
    const ErrDialogItem* focus = Item(m_focus);
    // An item that is hidden, disabled or missing counts as static, so it takes no keys.
    const u32 kind = focus && Focusable(*focus) ? focus->kind : ERR_ITEM_STATIC;
    switch (key) {
        case OS_KEY_TAB:
            MoveFocus(m_shift ? -1 : 1);
            break;
        case OS_KEY_ESCAPE:
            Command(ERR_ID_CANCEL);
            // Command redraws by itself, hence the return here and in the cases below.
            return;
        case OS_KEY_ENTER:
            // Enter breaks the line in the notes and presses a focused button; elsewhere, as on
            // the check box, it stands for OK while that is visible.
            if (kind == ERR_ITEM_EDIT) {
                NotesType('\r');
            } else if (kind == ERR_ITEM_BUTTON || kind == ERR_ITEM_DEFAULT_BUTTON) {
                Command(m_focus);
                return;
            } else if (Item(ERR_ID_OK)->visible) {
                Command(ERR_ID_OK);
                return;
            }
            break;
        case OS_KEY_SPACE:
            if (kind == ERR_ITEM_BUTTON || kind == ERR_ITEM_DEFAULT_BUTTON || kind == ERR_ITEM_CHECK) {
                Command(m_focus);
                return;
            }
            break;
        case OS_KEY_BACKSPACE:
            if (kind == ERR_ITEM_EDIT)
                NotesBackspace();
            break;
        case OS_KEY_UP: case OS_KEY_DOWN: case OS_KEY_PAGE_UP: case OS_KEY_PAGE_DOWN: case OS_KEY_HOME:
        case OS_KEY_END:
            if (kind == ERR_ITEM_READ_ONLY) {
                // A page keeps one line of the previous view: 10 rows scroll by 9. Home and End
                // pass huge counts and rely on ScrollReport to add in 64 bits and clamp.
                const i32 page = m_reportRows > 1 ? m_reportRows - 1 : 1;
                const i32 lines = key == OS_KEY_UP ? -1 : key == OS_KEY_DOWN ? 1 : key == OS_KEY_PAGE_UP ? -page
                                  : key == OS_KEY_PAGE_DOWN ? page : key == OS_KEY_HOME ? -0x7fffffff : 0x7fffffff;
                ScrollReport(lines);
            }
            break;
        default:
            return;
    }
    OsWindowRedraw(this);
}

void ErrDialogWindow::OnInput(const OsMsg& msg) {
    switch (msg.type) {
        case OS_MSG_KEY_DOWN:
            if (msg.param == OS_KEY_SHIFT)
                m_shift = true;
            else
                OnKey(msg.param);
            break;
        case OS_MSG_KEY_UP:
            if (msg.param == OS_KEY_SHIFT)
                m_shift = false;
            break;
        case OS_MSG_CHAR:
            // Control characters come as keys.
            if (msg.param >= 0x20 && msg.param != 0x7f && m_focus == ERR_ID_NOTES && Item(ERR_ID_NOTES)->enabled) {
                NotesType((wchar)msg.param);
                OsWindowRedraw(this);
            }
            break;
        case OS_MSG_BUTTON_DOWN:
            if (msg.param == OS_BUTTON_LEFT) {
                const ErrDialogItem* hit = HitTest(msg.x, msg.y);
                m_pressed = 0;
                if (hit && Focusable(*hit)) {
                    m_focus = hit->id;
                    // Buttons and the check box act on release, so they are only marked here; the
                    // edit boxes just take the focus.
                    if (hit->kind != ERR_ITEM_EDIT && hit->kind != ERR_ITEM_READ_ONLY)
                        m_pressed = hit->id;
                }
                OsWindowRedraw(this);
            }
            break;
        case OS_MSG_BUTTON_UP:
            if (msg.param == OS_BUTTON_LEFT && m_pressed) {
                const ErrDialogItem* hit = HitTest(msg.x, msg.y);
                const u32 pressed = m_pressed;
                // Cleared before Command so that its redraw shows the button up. Releasing outside
                // the pressed item drops the click.
                m_pressed = 0;
                if (hit && hit->id == pressed)
                    Command(pressed);
                else
                    OsWindowRedraw(this);
            }
            break;
        case OS_MSG_WHEEL: {
            const ErrDialogItem* hit = HitTest(msg.x, msg.y);
            if ((hit && hit->id == ERR_ID_REPORT) || m_focus == ERR_ID_REPORT) {
                // The value is made signed before it is negated: a turn of 120 scrolls
                // ERR_DIALOG_WHEEL_LINES towards the start, -120 as far towards the end.
                ScrollReport(-(i32)msg.param / 120 * ERR_DIALOG_WHEEL_LINES);
                OsWindowRedraw(this);
            }
            break;
        }
        case OS_MSG_TIMER:
            OnTimer();
            break;
        default:
            break;
    }
}

int ErrRunCrashDialog(const char* title, const char* kind, const char* file, int line, u32 capacity, char* text) {
    // The flag also guards the static storage and state below, so it is released only after the
    // destructor has run. A refused call returns 0, as for a dialog not shown.
    if (s_dialogRunning.exchange(true))
        return 0;
    // Static: the dialog may run on the small stack of a crash signal.
    alignas(ErrDialogWindow) static unsigned char storage[sizeof(ErrDialogWindow)];
    static ErrCrashDialog state;
    // Resets the attempt count, so each run may send once. Only the pointers are kept: title,
    // kind, file and text must outlive the run.
    ErrCrashDialogInit(&state, title, kind, file, line, capacity, text);
    auto* dialog = new (storage) ErrDialogWindow(&state);
    int result = 0;
    if (dialog->Open())
        result = dialog->Run();
    else
        LogMsgA(LOG_PERF, "Crash dialog: no window");
    dialog->Destroy();
    dialog->~ErrDialogWindow();
    s_dialogRunning.store(false);
    return result;
}

// Until this is called ErrShowCrashDialog finds no procedure and returns 0. The window layer is
// set up first, so a registered procedure can rely on it.
void ErrDialogStaticInit() {
    OsWindowStaticInit();
    ErrSetCrashDialogProc(ErrRunCrashDialog);
}
