// The render window's creation, destruction and the operations the back end
// calls.
#include <SDL2/SDL_syswm.h>

#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsIme.h"
#include "Base/Os/OsProcess.h"
#include "Base/Rtl/RtlLog.h"
#include "GrWindowInt.h"

namespace {

// Creates SDL windows for rendering, applies their mode, frame and position, and tears them down.
// Each window is listed in s_windows from creation until Forget takes it out, and the input window
// procedure stays installed while that list has entries. s_visible follows the recorded mode
// rather than what SDL shows, and a destroy that finds it at zero posts the quit event. Events
// reach the owner through Send, whose callback is given at creation.
TGrowArray<CWin32Window*> s_windows;
u32 s_visible;  // render windows that are not hidden

OsRect RectOf(const SDL_Rect& r) {
    return {r.x, r.y, r.x + r.w, r.y + r.h};
}

// The primary display's work area; its whole area, or nothing, when the
// system does not tell.
OsRect SystemWorkArea() {
    SDL_Rect r = {0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &r) != 0)
        SDL_GetDisplayBounds(0, &r);
    return RectOf(r);
}

// Closes the gap in place and keeps the order: [A, B, C] without B becomes [A, C]. The window
// itself is not deleted; that is left to the caller.
void Forget(CWin32Window* window) {
    u32 kept = 0;
    for (u32 i = 0; i < s_windows.Count(); ++i) {
        if (s_windows[i] != window)
            s_windows[kept++] = s_windows[i];
    }
    s_windows.SetCount(kept);
    if (!s_windows.Count())
        OsInputSetWindowProc(nullptr);
}

}  // namespace

// This is the live list, and Forget shifts its entries, so an index does not stay valid across a
// destroy.
TGrowArray<CWin32Window*>& GrWindowList() {
    return s_windows;
}

// The smaller of the two axes, rounded: 96.4 by 95.6 gives 96. A null window, a failed query or a
// value that is not positive gives the base DPI.
u32 GrWindowDpi(SDL_Window* window) {
    float hdpi = 0.0f;
    float vdpi = 0.0f;
    const int display = window ? SDL_GetWindowDisplayIndex(window) : -1;
    if (display < 0 || SDL_GetDisplayDPI(display, nullptr, &hdpi, &vdpi) != 0 || hdpi <= 0.0f || vdpi <= 0.0f)
        return OS_WINDOW_BASE_DPI;
    return (u32)std::lround(hdpi < vdpi ? hdpi : vdpi);
}

Win32Window* Win32WindowCreate(const char* title, u32 ownCursor, Win32WindowCallback callback, void* user) {
    ASSERT(callback);
    if (!SDL_WasInit(SDL_INIT_VIDEO) && !OsInputStartVideo()) {
        LogMsgA(LOG_ERROR, "Render window: no display (%s)", SDL_GetError());
        return nullptr;
    }
    const OsRect work = SystemWorkArea();

    // The record is listed and the window procedure installed before SDL creates the window, so
    // the failure path below has to undo both and the visible count.
    auto* window = new CWin32Window(ownCursor, callback, user);
    ++s_visible;
    *s_windows.New() = window;
    OsInputSetWindowProc(GrWindowProc);
    window->m_hwnd = SDL_CreateWindow(title ? title : "", work.left, work.top, work.right - work.left,
                                      work.bottom - work.top, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!window->m_hwnd) {
        LogMsgA(LOG_ERROR, "Render window: not created (%s)", SDL_GetError());
        // A window that never was does not count as a visible one.
        --s_visible;
        Forget(window);
        delete window;
        return nullptr;
    }
    window->m_windowId = SDL_GetWindowID(window->m_hwnd);
    // Sent once the SDL window and its id are stored, so the handler can use them; the border
    // insets and the DPI are filled in only afterwards.
    window->Send(WIN_EVENT_CREATE);
    // No cursor over the window until the device sets one.
    SDL_ShowCursor(SDL_DISABLE);

    // Input methods, the input platform and the window's first DPI record.
    OsInputInitialize(window->m_windowId);
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    if (SDL_GetWindowBordersSize(window->m_hwnd, &top, &left, &bottom, &right) == 0) {
        window->m_insetLeft = left;
        window->m_insetTop = top;
        window->m_insetRight = right;
        window->m_insetBottom = bottom;
    }
    window->m_dpi = GrWindowDpi(window->m_hwnd);
    return window;
}

u32 Win32WindowGetId(Win32Window* window) {
    return static_cast<CWin32Window*>(window)->m_windowId;
}

u64 Win32WindowGetNative(Win32Window* window) {
    SDL_SysWMinfo info;
    // SDL checks this version to learn the layout of the structure, so it must be set before the
    // query.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(static_cast<CWin32Window*>(window)->m_hwnd, &info) || info.subsystem != SDL_SYSWM_X11)
        return 0;
    return (u64)info.info.x11.window;
}

void CWin32Window::Send(u32 event, i32 first, i32 second) {
    // The record lives on the stack: a handler that needs it after returning must copy it.
    const Win32WindowEvent record = {event, {first, second}, this};
    // The back end's handlers run in single precision, as under its entry.
    const u32 precision = OsSetFpuPrecision(OS_FPU_PRECISION_SINGLE);
    m_callback(&record, m_user);
    OsSetFpuPrecision(precision);
}

void CWin32Window::ClipCursor(bool confine) {
    if (!confine) {
        SDL_SetWindowMouseRect(m_hwnd, nullptr);
        return;
    }
    // The rectangle is relative to the window, hence the zero origin. It holds the size of this
    // moment, so a later resize needs another call.
    SDL_Rect rect = {0, 0, 0, 0};
    SDL_GetWindowSize(m_hwnd, &rect.w, &rect.h);
    SDL_SetWindowMouseRect(m_hwnd, &rect);
}

// Deletes the object, so the pointer is dead on return. The destroy event goes out while the SDL
// window and the list entry still exist.
void CWin32Window::Destroy() {
    ResetCursor();
    if (m_mode != GR_MODE_HIDDEN) {
        m_mode = GR_MODE_HIDDEN;
        --s_visible;
    }
    // Tested outside the branch above: destroying an already hidden window also posts the quit
    // event when no visible one remains.
    if (!s_visible) {
        SDL_Event quit = {};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
    // The input methods follow the newest window; they stop with the last one.
    if (s_windows.Count() == 1)
        ImeShutdown(m_windowId);
    Send(WIN_EVENT_DESTROY);
    ClipCursor(false);
    SDL_DestroyWindow(m_hwnd);
    Forget(this);
    delete this;
}

i32 CWin32Window::GetMonitor() {
    return SDL_GetWindowDisplayIndex(m_hwnd);
}

bool CWin32Window::IsIconic() {
    return (SDL_GetWindowFlags(m_hwnd) & SDL_WINDOW_MINIMIZED) != 0;
}

OsRect CWin32Window::GetRect() {
    // Full screen answers with the size given to SetDesktopSize, not with SDL's.
    if (m_mode == GR_MODE_FULLSCREEN)
        return {0, 0, (i32)m_desktopWidth, (i32)m_desktopHeight};
    SDL_Rect r = {0, 0, 0, 0};
    SDL_GetWindowPosition(m_hwnd, &r.x, &r.y);
    SDL_GetWindowSize(m_hwnd, &r.w, &r.h);
    return RectOf(r);
}

void CWin32Window::FitRect(OsRect* out, const OsRect& requested, bool restyle) {
    ASSERT(out);
    GrWindowAreas areas = {};
    areas.systemWork = SystemWorkArea();
    const int display = GetMonitor();
    SDL_Rect bounds;
    SDL_Rect usable;
    // Both queries must succeed, so that the monitor and its work area come from the same display;
    // otherwise hasMonitor stays false and the desktop size stands in.
    if (display >= 0 && SDL_GetDisplayBounds(display, &bounds) == 0 &&
        SDL_GetDisplayUsableBounds(display, &usable) == 0) {
        areas.hasMonitor = true;
        areas.monitor = RectOf(bounds);
        areas.work = RectOf(usable);
    } else {
        areas.monitor = {0, 0, (i32)m_desktopWidth, (i32)m_desktopHeight};
        areas.work = areas.systemWork;
    }
    *out = GrWindowFitRect(areas, m_frameStyle, m_parent ? 0 : m_insetTop, requested, restyle);
}

void CWin32Window::SetDesktopSize(u32 width, u32 height) {
    m_desktopWidth = width;
    m_desktopHeight = height;
}

// Only a change between hidden and not hidden moves the count, so repeating a mode is harmless.
// Hidden windows and those with a parent just have the values recorded; showing or hiding is left
// to Show.
void CWin32Window::SetStyle(u32 mode, u32 frameStyle, OsHwnd parent) {
    ASSERT(mode < 3);
    if (m_mode == GR_MODE_HIDDEN && mode != GR_MODE_HIDDEN)
        ++s_visible;
    else if (m_mode != GR_MODE_HIDDEN && mode == GR_MODE_HIDDEN)
        --s_visible;
    m_mode = mode;
    m_frameStyle = frameStyle;
    m_parent = parent;
    if (mode == GR_MODE_HIDDEN || parent)
        return;
    if (mode == GR_MODE_WINDOWED) {
        ClipCursor(false);
        // Full screen is left first because SDL does not change the border of a full-screen
        // window; the other branch drops the border before entering for the same reason.
        SDL_SetWindowFullscreen(m_hwnd, 0);
        SDL_SetWindowAlwaysOnTop(m_hwnd, SDL_FALSE);
        SDL_SetWindowBordered(m_hwnd, frameStyle == WIN_FRAME_NORMAL ? SDL_TRUE : SDL_FALSE);
    } else {
        // The desktop's own full screen: a borderless window over the monitor, on top.
        SDL_SetWindowBordered(m_hwnd, SDL_FALSE);
        SDL_SetWindowAlwaysOnTop(m_hwnd, SDL_TRUE);
        SDL_SetWindowFullscreen(m_hwnd, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
}

void CWin32Window::Move(i32 x, i32 y, i32 width, i32 height) {
    if (m_mode == GR_MODE_FULLSCREEN && !m_parent) {
        // The window covers the monitor already; the game hears the back buffer's size.
        OsInputOnWindowMessage(m_windowId, OS_WM_SIZE, 0, ((u32)(u16)height << 16) | (u16)width);
        return;
    }
    // SDL places the client area; a borderless window is all client area.
    SDL_SetWindowPosition(m_hwnd, x, y);
    SDL_SetWindowSize(m_hwnd, width, height);
}

void CWin32Window::SetTitle(const char* title) {
    SDL_SetWindowTitle(m_hwnd, title ? title : "");
}

// Acts on the mode SetStyle recorded, so a new mode must be set before this call.
void CWin32Window::Show() {
    if (m_mode == GR_MODE_HIDDEN)
        SDL_HideWindow(m_hwnd);
    else
        SDL_ShowWindow(m_hwnd);
}
