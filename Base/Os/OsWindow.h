// The program's own dialog windows (alert, splash, progress) and screen
// metrics (Ov::BaseOsWindow). The clipboard is in Base/Os/OsInput.h.
//
// A dialog window is a captioned, non-resizable window whose client area is a
// 24-bit back buffer that its owner paints, with a few fonts for text. Sizes
// and positions that owners see are 96-dpi units; the window itself is scaled
// to the primary display's DPI. Input reaches the owner as the same OsMsg
// records that the game's input layer makes.
//
// A dialog window is created, pumped, painted and destroyed on one thread;
// nothing is locked. Without a display no window is created and the pump
// returns 0, so owners simply fall through.
#pragma once

#include "Base/Os/OsInput.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"

// A window of the platform (a dialog window or the game window); null = none.
struct OsHwndRec;
using OsHwnd = OsHwndRec*;

struct OsSize {
    u32 width;
    u32 height;
};

// The owner's base class. The base operations do nothing.
class OsWindow {
public:
    // While no message waits.
    virtual void OnIdle() {}
    // Each input record of the window; positions in 96-dpi units.
    virtual void OnInput(const OsMsg& osMsg) { (void)osMsg; }
    // Paints the back buffer: top-down rows of size.width pixels, 3 bytes
    // each in blue, green, red order.
    virtual void OnDraw(u8* pixels, const OsSize& size) {
        (void)pixels;
        (void)size;
    }

    // Index of the window's record; set by OsWindowCreate.
    u32 m_windowIndex = 0;

protected:
    ~OsWindow() = default;
};

// Back buffer sizes are the client size rounded up to a multiple of this.
constexpr u32 OS_WINDOW_SIZE_ALIGN = 4;
// The design DPI: 96 = 100 %.
constexpr u32 OS_WINDOW_BASE_DPI = 96;
// The colour the back buffer is cleared to before each OnDraw (blue, green, red).
constexpr u8 OS_WINDOW_FACE_COLOR[3] = {240, 240, 240};

// Flags of OsWindowDrawText.
enum : u32 {
    OS_TEXT_CENTER = 0x01,   // centred between left and right
    OS_TEXT_RIGHT = 0x02,    // right-aligned at the right edge
    OS_TEXT_VCENTER = 0x04,  // centred vertically when the font is smaller than the rectangle
    OS_TEXT_BOTTOM = 0x08,   // bottom-aligned at the bottom edge
    OS_TEXT_FIT = 0x10,      // the line is cut to the width (at a word where the language has words), not
                             // clipped; one character at least
};

//============================================================================
// Windows
//============================================================================
// title is UTF-8; width and height are the client size in 96-dpi units.
void OsWindowCreate(OsWindow* owner, const char* title, u32 width, u32 height, bool withSystemMenu);
// Frees the window's record, buffer and fonts; the owner calls it even after
// the window was closed.
void OsWindowDestroy(OsWindow* owner);
// 0 when it was closed already. The owner still calls OsWindowDestroy.
int OsWindowClose(OsWindow* owner);
// 0 when no dialog window is open, or once a quit signal arrived
// (ExeQuitSignalled). Otherwise handles one waiting message; when none waits,
// runs every owner's OnIdle and returns 1 at once, or, with wait, waits for
// the next message (1 after a tenth of a second without one).
int OsWindowPumpMessage(bool wait);
// The owner gets an OS_MSG_TIMER record every ms milliseconds.
void OsWindowSetTimer(OsWindow* owner, u32 ms);
void OsWindowKillTimer(OsWindow* owner);
// Paints the window now (when it is open).
void OsWindowRedraw(OsWindow* owner);
// Shows the mouse cursor, which the game may have hidden.
void OsWindowShowCursor();
// False once the window was closed (by the owner or the system's close).
bool OsWindowIsOpen(OsWindow* owner);
// A new client size in 96-dpi units; the window keeps its centre, so it
// grows half upward and half downward.
void OsWindowSetClientSize(OsWindow* owner, u32 width, u32 height);

// Fonts and text. Heights are 96-dpi units, negative for the character height
// without the line's extra space. Measuring and drawing work only while the
// owner's OnDraw runs.
u32 OsWindowAddFont(OsWindow* owner, i32 height, bool bold, bool underline);
// The fixed-pitch face (DejaVu Sans Mono).
u32 OsWindowAddFixedFont(OsWindow* owner, i32 height);
u32 OsWindowGetFontHeight(OsWindow* owner, u32 index);
// Extra spacing between lines: callers step lines by font height + gap.
u32 OsWindowGetLineGap(OsWindow* owner, u32 index);
// Width of the UTF-8 text in 96-dpi units; 0 when not painting or the index is out of range.
u32 OsWindowGetTextWidth(OsWindow* owner, u32 index, const char* text);
// Draws the first line of text (up to a line feed) in rect (96-dpi units).
// colour: blue, green, red. When next is given it gets the text after the
// drawn part, past its spaces and one line feed.
void OsWindowDrawText(OsWindow* owner, u32 font, const u8 colour[3], const OsRect& rect, u32 flags,
                      const char* text, const char** next);

// Fills rect (96-dpi units) with colour (blue, green, red) while OnDraw runs.
void OsWindowFillRect(OsWindow* owner, const u8 colour[3], const OsRect& rect);

// Flags of OsWindowDrawButton.
enum : u32 {
    OS_PUSH_DEFAULT = 0x01,   // the default button: a stronger border
    OS_PUSH_FOCUS = 0x02,     // the focus: a dotted rectangle inside
    OS_PUSH_DOWN = 0x04,      // held down
    OS_PUSH_DISABLED = 0x08,  // greyed text
};
// Plain controls drawn while OnDraw runs (96-dpi units): an outline of
// thickness units inside rect, the dotted focus rectangle, and a push button.
void OsWindowDrawFrame(OsWindow* owner, const u8 colour[3], const OsRect& rect, i32 thickness);
void OsWindowDrawFocus(OsWindow* owner, const OsRect& rect);
void OsWindowDrawButton(OsWindow* owner, u32 font, const OsRect& rect, const char* text, u32 flags);

// A modal message box with an OK button over the other dialog windows, which
// take no input until it is closed; title and text are UTF-8, the text is
// word-wrapped. The text is logged first. Returns 1 once the player closed
// it, 0 at once when no window could open (no display).
u32 OsMessageBox(const char* title, const char* text);
// Lets the base library show its messages in OsMessageBox (see
// OsSetMessageBoxProc); the program's start-up calls it.
void OsWindowStaticInit();

// The most recently created dialog window that is still open (the parent of
// system dialogs); null when none.
OsHwnd OsWindowGetActiveHwnd();
// The window of an SDL window id (the game window's); null when none.
OsHwnd OsWindowFromId(u32 windowId);
// Centres any window on the screen (each coordinate 0 when negative).
void OsWindowCenter(OsHwnd hwnd);
void OsWindowMinimize(OsHwnd hwnd);
void OsWindowRestore(OsHwnd hwnd);

//============================================================================
// Screen metrics
//============================================================================
// The primary screen in pixels; {0, 0} without a display.
OsSize OsGetScreenSize();
// Whether a player can see windows: false on SDL's dummy and offscreen
// drivers, which report a screen that nobody looks at.
bool OsHasDisplay();
// Whether the environment names a display (DISPLAY or WAYLAND_DISPLAY), without
// opening it: for a thread that must not start the video subsystem itself.
bool OsDisplayIsNamed();
// The primary screen's DPI / 96 (the smaller axis); 1 when unknown.
float OsGetDpiScale();

