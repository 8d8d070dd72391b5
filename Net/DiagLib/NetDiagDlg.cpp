// The tool's dialog: a label and a status per test and one button, laid out
// in dialog units, drawn on a dialog window's canvas and run modally until
// the tests end it or the player views the results.
#include <chrono>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlStr.h"
#include "Net/DiagLib/Private/NetDiagInt.h"

namespace {

// The template, in dialog units.
constexpr i32 DIALOG_WIDTH = 190;
constexpr i32 DIALOG_HEIGHT = 100;
constexpr i32 LABEL_X = 10;
constexpr i32 LABEL_WIDTH = 125;
constexpr i32 STATUS_X = 140;
constexpr i32 STATUS_WIDTH = 45;
constexpr i32 ROW_Y = 10;
// Rows are 8 units high, which leaves a gap of 2 between them; a sixth row starts at 60 and ends
// at 68, above the button at 80.
constexpr i32 ROW_STEP = 10;
constexpr i32 ROW_HEIGHT = 8;
// Centres the button: (190 - 50) / 2 = 70.
constexpr i32 BUTTON_X = 70;
constexpr i32 BUTTON_Y = 80;
constexpr i32 BUTTON_WIDTH = 50;
constexpr i32 BUTTON_HEIGHT = 12;

const u8 TEXT[3] = {0, 0, 0};

// The button's text in each state.
const char* const s_buttonTexts[] = {"&Cancel", "Canceling", "&View results"};
// Each state's mnemonic key: none while canceling.
const u32 s_buttonKeys[] = {OS_KEY_C, 0, OS_KEY_V};
const char* const s_statusTexts[] = {"", "Testing...", "Complete"};

// Called once per round of RunModal with null pixels and at the end of each OnDraw with the
// canvas, so a hook can tell the two apart.
NetDiagDialogHook s_hook;

// Rounds to nearest, halves away from zero: 5 * 7 / 4 gives (35 + 2) / 4 = 9, and -5 gives -9. The
// 64-bit product keeps the multiplication from overflowing; div must be positive.
i32 MulDiv(i32 value, i32 mul, i32 div) {
    const i64 product = (i64)value * mul;
    return (i32)((product + (product >= 0 ? div / 2 : -div / 2)) / div);
}

// Controls show the text without its mnemonic mark ("&&" stands for "&").
std::string Shown(const char* text) {
    std::string shown;
    for (const char* p = text; *p; ++p) {
        // Skips the mark and takes the character behind it; a lone "&" at the end stops here,
        // before p could step past the terminator.
        if (*p == '&' && !*++p)
            break;
        shown += *p;
    }
    return shown;
}

}  // namespace

// Width and height are scaled on their own and not as a far edge, so controls of equal size in
// units get equal pixels wherever they stand. With a base width of 7, 10 units become (70 + 2) / 4
// = 18 pixels.
OsRect NetDiagUnitsToRect(i32 x, i32 y, i32 width, i32 height) {
    const i32 left = MulDiv(x, NET_DIAG_BASE_X, 4);
    const i32 top = MulDiv(y, NET_DIAG_BASE_Y, 8);
    return {left, top, left + MulDiv(width, NET_DIAG_BASE_X, 4), top + MulDiv(height, NET_DIAG_BASE_Y, 8)};
}

bool NetDiagDialog::Open() {
    char title[256];
    StrToUtf8(title, ProgramGetTitle(), sizeof(title));
    const OsRect size = NetDiagUnitsToRect(0, 0, DIALOG_WIDTH, DIALOG_HEIGHT);
    OsWindowCreate(this, title, (u32)size.right, (u32)size.bottom, true);
    // Creation reports nothing here, so the open window is the sign of success; the font is added
    // only after it.
    if (!OsWindowIsOpen(this))
        return false;
    m_font = OsWindowAddFont(this, NET_DIAG_FONT_HEIGHT, false, false);
    OsWindowShowCursor();
    OsWindowRedraw(this);
    return true;
}

void NetDiagDialog::Destroy() {
    OsWindowClose(this);
    OsWindowDestroy(this);
}

// Dropping the press matters: a button pressed as "Cancel" and released after the tests end would
// otherwise count as "View results".
void NetDiagDialog::SetState(u32 state) {
    m_state = state;
    m_pressed = false;
    OsWindowRedraw(this);
}

// Does nothing while canceling, so repeated keys cannot cancel twice. A result set here ends
// RunModal on its next round.
void NetDiagDialog::Command() {
    if (m_state == NET_DIAG_STATE_RUNNING) {
        NetDiagCancel(m_run);
        SetState(NET_DIAG_STATE_CANCELING);
    } else if (m_state == NET_DIAG_STATE_DONE) {
        m_result = 1;
    }
}

// Takes over what was posted to the run state, on the dialog's own thread. ~0u means no state is
// waiting, and writing it back keeps a posted state from being applied twice.
void NetDiagDialog::Update() {
    bool changed = false;
    {
        std::lock_guard<std::mutex> lock(m_run->postLock);
        for (u32 test = 0; test < NET_DIAG_TESTS; ++test) {
            changed = changed || m_status[test] != m_run->status[test];
            m_status[test] = m_run->status[test];
        }
        if (m_run->postedState != ~0u) {
            m_state = m_run->postedState;
            m_run->postedState = ~0u;
            changed = true;
        }
        if (m_run->postedClose)
            m_result = 0;
    }
    // Runs after the lock is released. A changed status alone also comes through here, for the
    // redraw.
    if (changed)
        SetState(m_state);
}

// Returns 1 to view the results, 0 when a close was posted, and -1 when the window was closed
// early or the program quits. Update goes first so that a posted close or end state counts even if
// the window has just gone.
int NetDiagDialog::RunModal() {
    for (;;) {
        Update();
        if (m_result >= 0)
            return m_result;
        if (!OsWindowIsOpen(this)) {
            // The window's close command, which the system has carried out:
            // as the button, but without a window to show the cancel in.
            if (m_state == NET_DIAG_STATE_DONE)
                return 1;
            if (m_state == NET_DIAG_STATE_RUNNING)
                NetDiagCancel(m_run);
            return -1;
        }
        // The cancel ends the programs that the tests have started, which would otherwise run on
        // after the dialog returns.
        if (!OsWindowPumpMessage(true) && ExeQuitSignalled()) {
            NetDiagCancel(m_run);
            return -1;
        }
        if (s_hook)
            s_hook(this, nullptr, {0, 0});
    }
}

bool NetDiagDialog::OnButton(i32 x, i32 y) const {
    const OsRect r = NetDiagUnitsToRect(BUTTON_X, BUTTON_Y, BUTTON_WIDTH, BUTTON_HEIGHT);
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void NetDiagDialog::OnInput(const OsMsg& msg) {
    const bool enabled = m_state != NET_DIAG_STATE_CANCELING;
    switch (msg.type) {
        case OS_MSG_KEY_DOWN:
            // Without this, an Enter kept down could cancel the run and then, once it is done,
            // open the results as well.
            if (msg.param2 & 0x4000)
                return;  // held
            // The default button answers Enter, the dialog's close answers
            // Escape, and the button its mnemonic, with or without Alt.
            if (msg.param == OS_KEY_ENTER || msg.param == OS_KEY_SPACE || msg.param == OS_KEY_ESCAPE ||
                (msg.param && msg.param == s_buttonKeys[m_state]))
                Command();
            return;
        case OS_MSG_BUTTON_DOWN:
            if (msg.param == OS_BUTTON_LEFT && enabled && OnButton(msg.x, msg.y)) {
                m_pressed = true;
                OsWindowRedraw(this);
            }
            return;
        case OS_MSG_BUTTON_UP:
            // A click needs both press and release on the button; releasing elsewhere only lifts
            // it.
            if (m_pressed) {
                m_pressed = false;
                OsWindowRedraw(this);
                if (OnButton(msg.x, msg.y))
                    Command();
            }
            return;
        default:
            return;
    }
}

void NetDiagDialog::OnDraw(u8* pixels, const OsSize& size) {
    for (u32 test = 0; test < NET_DIAG_TESTS; ++test) {
        const i32 y = ROW_Y + ROW_STEP * (i32)test;
        OsWindowDrawText(this, m_font, TEXT, NetDiagUnitsToRect(LABEL_X, y, LABEL_WIDTH, ROW_HEIGHT), OS_TEXT_VCENTER,
                         g_netDiagLabels[test], nullptr);
        // A status outside the table is shown as blank.
        OsWindowDrawText(this, m_font, TEXT, NetDiagUnitsToRect(STATUS_X, y, STATUS_WIDTH, ROW_HEIGHT),
                         OS_TEXT_VCENTER, s_statusTexts[m_status[test] < 3 ? m_status[test] : 0], nullptr);
    }
    // Disabled stands alone; the default, focus and down looks apply only while the button can
    // act.
    const u32 flags = m_state == NET_DIAG_STATE_CANCELING ? (u32)OS_PUSH_DISABLED
                                                          : (u32)(OS_PUSH_DEFAULT | OS_PUSH_FOCUS) |
                                                                (m_pressed ? (u32)OS_PUSH_DOWN : 0u);
    OsWindowDrawButton(this, m_font, NetDiagUnitsToRect(BUTTON_X, BUTTON_Y, BUTTON_WIDTH, BUTTON_HEIGHT),
                       Shown(s_buttonTexts[m_state]).c_str(), flags);
    if (s_hook)
        s_hook(this, pixels, size);
}

void NetDiagSetDialogHookForTests(NetDiagDialogHook hook) {
    s_hook = hook;
}
