// The message box: a dialog window with word-wrapped text and an OK button,
// run modally by its own pump loop. Its height follows the text, which can
// only be measured while painting, so the first paint sizes the window.
#include "Base/Os/OsProcess.h"
#include "Base/Rtl/RtlLog.h"
#include "OsWindowLocal.h"

namespace {

constexpr i32 BOX_WIDTH = 380;
constexpr i32 MARGIN = 12;
constexpr i32 FONT_HEIGHT = -12;
constexpr i32 LINE_STEP = 15;
constexpr i32 BUTTON_WIDTH = 75;
constexpr i32 BUTTON_HEIGHT = 23;
constexpr i32 TEXT_TOP = 16;
constexpr i32 BUTTON_GAP = 16;  // between the text and the button

const u8 TEXT_COLOUR[3] = {0, 0, 0};

OsMessageBoxHook s_hook;

// The box keeps only the pointer to its text, so the text must outlive the window.
class MessageBoxWindow final : public OsWindow {
public:
    explicit MessageBoxWindow(const char* text) : m_text(text) {}

    // The client height the text needs; known after the first paint.
    i32 Height() const { return TEXT_TOP + m_lines * LINE_STEP + BUTTON_GAP + BUTTON_HEIGHT + MARGIN; }
    // Starts at one so that a height exists before any text is measured: 16 + 15 + 16 + 23 + 12 =
    // 82.
    i32 m_lines = 1;
    u32 m_font = 0;
    bool m_done = false;
    bool m_down = false;  // the button is held by the mouse

    void OnDraw(u8*, const OsSize&) override {
        const char* line = m_text;
        i32 lines = 0;
        // Each call draws one line and moves the pointer to the rest of the text; the loop ends
        // when nothing is left.
        for (i32 y = TEXT_TOP; *line; y += LINE_STEP, ++lines)
            OsWindowDrawText(this, m_font, TEXT_COLOUR, {MARGIN, y, BOX_WIDTH - MARGIN, y + LINE_STEP}, OS_TEXT_FIT,
                             line, &line);
        // Empty text still counts as one line. The count is stored before the button is drawn,
        // because the button's place follows from it.
        m_lines = lines ? lines : 1;
        OsWindowDrawButton(this, m_font, Button(), "OK", OS_PUSH_DEFAULT | OS_PUSH_FOCUS | (m_down ? OS_PUSH_DOWN : 0u));
    }

    void OnInput(const OsMsg& msg) override {
        switch (msg.type) {
            case OS_MSG_KEY_DOWN:
                if (msg.param == OS_KEY_ENTER || msg.param == OS_KEY_ESCAPE || msg.param == OS_KEY_SPACE)
                    m_done = true;
                break;
            case OS_MSG_BUTTON_DOWN:
                // A click needs both press and release on the button, so letting go elsewhere
                // cancels it.
                m_down = msg.param == OS_BUTTON_LEFT && Inside(msg.x, msg.y);
                OsWindowRedraw(this);
                break;
            case OS_MSG_BUTTON_UP:
                if (m_down && Inside(msg.x, msg.y))
                    m_done = true;
                m_down = false;
                OsWindowRedraw(this);
                break;
            default:
                break;
        }
    }

private:
    OsRect Button() const {
        const i32 top = Height() - MARGIN - BUTTON_HEIGHT;
        // (380 - 75) / 2 puts the left edge at 152 and the right edge at 227.
        const i32 left = (BOX_WIDTH - BUTTON_WIDTH) / 2;
        return {left, top, left + BUTTON_WIDTH, top + BUTTON_HEIGHT};
    }
    bool Inside(i32 x, i32 y) const {
        const OsRect r = Button();
        return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    }

    const char* m_text;
};

}  // namespace

void OsMessageBoxSetHookForTests(OsMessageBoxHook hook) {
    s_hook = hook;
}

u32 OsMessageBox(const char* title, const char* text) {
    title = title ? title : "";
    text = text ? text : "";
    LogMsgA(LOG_PERF, "Message box \"%s\": %s", title, text);
    // With a hook set no window is made, and the box reports success.
    if (s_hook) {
        s_hook(title, text);
        return 1;
    }
    MessageBoxWindow box(text);
    OsWindowCreate(&box, title, BOX_WIDTH, (u32)box.Height(), true);
    // A failed creation still leaves a window record, which has to be destroyed to give its index
    // back.
    if (!OsWindowIsOpen(&box)) {
        OsWindowDestroy(&box);
        return 0;
    }
    box.m_font = OsWindowAddFont(&box, FONT_HEIGHT, false, false);
    // This paint measures the text, so the font must already be there.
    OsWindowRedraw(&box);
    // The window was created for one line. Three lines need 16 + 45 + 16 + 23 + 12 = 112, so it
    // grows; one line needs no resize.
    if (box.Height() != TEXT_TOP + LINE_STEP + BUTTON_GAP + BUTTON_HEIGHT + MARGIN)
        OsWindowSetClientSize(&box, BOX_WIDTH, (u32)box.Height());
    // The former modal index is put back afterwards, so a box opened from within another hands
    // control back to the outer one.
    const int outer = OsWindowSetModal((int)box.m_windowIndex);
    while (!box.m_done && OsWindowIsOpen(&box) && OsWindowPumpMessage(true)) {
    }
    OsWindowSetModal(outer);
    OsWindowDestroy(&box);
    return 1;
}

void OsWindowStaticInit() {
    OsSetMessageBoxProc(OsMessageBox);
}
