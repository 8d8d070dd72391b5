// The render window (Ov::EngineGrWindow): the top-level window a back end
// draws into, an SDL window on the platform input path. The back end talks to
// it through the 13 operations of Win32Window; the window talks back through
// one callback with a small event record. Everything the player does in the
// window goes on to the input layer (Base/Os/OsInput.h); the window itself
// handles only window management: full-screen and windowed styles, Alt+Enter,
// activation, DPI changes and the cursor.
//
// Created, pumped and destroyed on the thread that owns SDL's video; nothing
// is locked.
#pragma once

#include "Base/Os/OsInput.h"
#include "Base/Os/OsWindow.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"  // the device's modes (GR_MODE_*), which the window keeps

// Frame styles of the windowed mode.
enum : u32 {
    WIN_FRAME_NORMAL = 0,
    WIN_FRAME_BORDERLESS_WORK_AREA = 1,  // borderless over the monitor's work area
    WIN_FRAME_BORDERLESS_MONITOR = 2,    // borderless over the whole monitor
};

// Event codes handed to the callback.
enum : u32 {
    WIN_EVENT_CREATE = 0,          // window: the new window
    WIN_EVENT_DESTROY = 1,
    WIN_EVENT_MOVE = 2,            // value: x, y of the client area
    WIN_EVENT_SIZE = 3,            // value: width, height of the client area
    WIN_EVENT_DISPLAY_CHANGE = 4,
    WIN_EVENT_FULL_SCREEN = 5,     // the player asks for full screen
    WIN_EVENT_WINDOWED = 6,        // the player asks for a window (Alt+Enter in full screen)
    WIN_EVENT_TAB = 7,             // value[0]: 1 when Shift is held
    WIN_EVENT_SYS_CHAR = 8,        // value[0]: the character typed with Alt (low byte)
};

// The cursor is this many pixels square.
constexpr u32 WIN_CURSOR_SIZE = 32;

class Win32Window;

struct Win32WindowEvent {
    u32 event;
    i32 value[2];
    Win32Window* window;  // the window the event is about
};

using Win32WindowCallback = void (*)(const Win32WindowEvent* event, void* user);

class Win32Window {
public:
    // Hides the own cursor, then destroys the window: the callback hears
    // WIN_EVENT_DESTROY and the object is freed. When no visible render window
    // is left the program is asked to quit.
    virtual void Destroy() = 0;
    virtual OsHwnd GetHwnd() = 0;
    // The display the window is on (SDL's index); -1 when none.
    virtual i32 GetMonitor() = 0;
    virtual bool IsIconic() = 0;
    // In full screen {0, 0, desktop size}; otherwise the client area in screen coordinates.
    virtual OsRect GetRect() = 0;
    // The rectangle to use for the requested one on the window's monitor.
    virtual void FitRect(OsRect* out, const OsRect& requested, bool restyle) = 0;
    virtual void SetDesktopSize(u32 width, u32 height) = 0;
    // parent stays null in this system: SDL embeds no window in another.
    virtual void SetStyle(u32 mode, u32 frameStyle, OsHwnd parent) = 0;
    // Windowed with a normal frame: the client area; full screen: the input
    // layer hears the size; otherwise the window as given.
    virtual void Move(i32 x, i32 y, i32 width, i32 height) = 0;
    // UTF-8.
    virtual void SetTitle(const char* title) = 0;
    // Shown unless hidden.
    virtual void Show() = 0;
    virtual void ResetCursor() = 0;
    // A 32 x 32 cursor from colour pixels of GR_FORMAT_ARGB8888 or
    // GR_FORMAT_RGB565 (other formats are ignored) and 32 x 32 alpha bytes:
    // pixels with alpha below 128 are transparent.
    virtual void SetCursorImage(u32 format, const void* colorBits, const u8* alpha, const u32 hotSpot[2]) = 0;

protected:
    ~Win32Window() = default;
};

// title is UTF-8. The window starts windowed, not yet shown, over the work
// area; the callback hears WIN_EVENT_CREATE before this returns. Null when
// no window could be made (no display).
Win32Window* Win32WindowCreate(const char* title, u32 ownCursor, Win32WindowCallback callback, void* user);

// The window's id in the input layer (OsInputEndFrame and the input-method
// calls take it), and its native X11 window for EGL, 0 when the video driver
// has none (offscreen, dummy).
u32 Win32WindowGetId(Win32Window* window);
u64 Win32WindowGetNative(Win32Window* window);
