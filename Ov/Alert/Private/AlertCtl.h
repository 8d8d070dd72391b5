// The alert dialog's window and its controls, drawn in software into the
// dialog window's canvas. Rectangles are in 96-dpi units; the window scales
// them and the fonts to the display.
#pragma once

#include <string>
#include <vector>

#include "Base/Os/OsWindow.h"
#include "Base/Rtl/RtlTypes.h"

enum : u32 {
    ALERT_WIDTH = 600,
    ALERT_HEIGHT = 200,
    ALERT_HOVER_MS = 500,
    ALERT_FONT_SIZES = 3,   // 15, 18 and 22 units
    ALERT_FONT_STYLES = 3,  // normal, bold, underlined
    ALERT_FONTS = ALERT_FONT_SIZES * ALERT_FONT_STYLES,
    ALERT_URL_CHARS = 256,
};

enum AlertCtlKind : u32 {
    ALERT_CTL_PANEL,
    ALERT_CTL_BUTTON,
    ALERT_CTL_LINK,
    ALERT_CTL_LABEL,
};

// Command ids of the controls.
enum : u32 {
    ALERT_CMD_NONE = 0,
    ALERT_CMD_LINK = 1,
    ALERT_CMD_ACCEPT = 2,   // AlertAsk answers 1
    ALERT_CMD_DECLINE = 3,  // AlertAsk answers 0
};

// Control flags.
enum : u32 {
    ALERT_CTL_CAN_DEFAULT = 0x01,
    ALERT_CTL_DECLINE = 0x02,
    ALERT_CTL_DEFAULT = 0x04,       // gets the default mark when no other button has the focus
    ALERT_CTL_TRACKS_HOVER = 0x08,
    ALERT_CTL_TAB_STOP = 0x10,
    ALERT_CTL_DEFAULT_MARK = 0x20,  // drawn with a black frame
    ALERT_CTL_PRESSED = 0x40,
    ALERT_CTL_FOCUSED = 0x80,
    ALERT_CTL_HOVERED = 0x100,
    ALERT_CTL_BUTTON_FLAGS = ALERT_CTL_CAN_DEFAULT | ALERT_CTL_TRACKS_HOVER | ALERT_CTL_TAB_STOP,
};

// Text formats.
enum : u32 {
    ALERT_TEXT_CENTER = 0x01,
    ALERT_TEXT_RIGHT = 0x02,
    ALERT_TEXT_VCENTER = 0x04,
    ALERT_TEXT_BOTTOM = 0x08,
    ALERT_TEXT_WRAP = 0x10,  // line after line until the rectangle's bottom
    ALERT_TEXT_BOLD = 0x20,
    ALERT_TEXT_UNDERLINE = 0x40,
    ALERT_TEXT_SIZE_18 = 0x80,
    ALERT_TEXT_SIZE_22 = 0x100,  // else 15
};

// 0xAARRGGBB.
using AlertArgb = u32;

struct AlertCtl {
    AlertCtlKind kind;
    u32 command;
    u32 flags;
    OsRect rect;
    u32 width;
    u32 height;
    std::string text;
    AlertArgb colour;  // panel fill, button face, label and link text
    AlertArgb other;   // button text, link text under the mouse
    u32 format;        // labels and links
};

class AlertDlg final : public OsWindow {
public:
    ~AlertDlg();

    // OsWindow
    void OnInput(const OsMsg& msg) override;
    void OnDraw(u8* pixels, const OsSize& size) override;

    // Opens the window with its fonts; false without a display.
    bool Create(const char* title, u32 urlId);
    // Appends a control (list order is drawing order).
    void AddPanel(const OsRect& rect, AlertArgb colour);
    void AddLabel(const OsRect& rect, AlertArgb colour, u32 format, const char* text);
    void AddButton(u32 command, u32 extraFlags, const OsRect& rect, AlertArgb face, AlertArgb textColour,
                   const char* text);
    void AddLink(u32 command, const OsRect& rect, AlertArgb colour, AlertArgb hover, u32 format, const char* text);
    // Focus and default mark to the first tab stop.
    void FocusFirst();
    // Pumps the window's messages until a button or the close box ends the dialog.
    void Run();
    void Destroy();

    std::vector<AlertCtl> m_controls;
    u32 m_urlId = 0;
    u32 m_result = 0;
    bool m_done = false;

private:
    AlertCtl* HitTest(i32 x, i32 y, u32 needFlags);
    AlertCtl* FindFlags(u32 flags);
    bool AnyPressed() const;
    void MoveFocus(bool forward);
    void Click(AlertCtl* ctl);
    void RunCommand(u32 command);
    void OnKey(const OsMsg& msg);
    void DrawButton(const AlertCtl& ctl);
    void DrawLink(const AlertCtl& ctl);
    // The text's first line at the top of rect (or each line with ALERT_TEXT_WRAP).
    void DrawText(const OsRect& rect, AlertArgb colour, u32 format, const char* text);
    u32 Font(u32 format) const;

    u32 m_fonts[ALERT_FONTS] = {};
    bool m_created = false;
    bool m_dirty = false;
};

// Tests see every painted canvas (top-down rows of blue, green, red); null stops it.
using AlertDrawHook = void (*)(AlertDlg* dlg, const u8* pixels, const OsSize& size);
void AlertSetDrawHookForTests(AlertDrawHook hook);
