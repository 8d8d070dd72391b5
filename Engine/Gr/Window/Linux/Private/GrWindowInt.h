// Internals of the render window. SDL types stop here.
#pragma once

#include <SDL2/SDL.h>

#include "Base/Rtl/RtlArray.h"
#include "Engine/Gr/GrWindow.h"

class CWin32Window final : public Win32Window {
public:
    CWin32Window(u32 ownCursor, Win32WindowCallback callback, void* user)
        : m_ownCursor(ownCursor), m_callback(callback), m_user(user) {}
    ~CWin32Window() = default;

    void Destroy() override;
    OsHwnd GetHwnd() override { return (OsHwnd)m_hwnd; }
    i32 GetMonitor() override;
    bool IsIconic() override;
    OsRect GetRect() override;
    void FitRect(OsRect* out, const OsRect& requested, bool restyle) override;
    void SetDesktopSize(u32 width, u32 height) override;
    void SetStyle(u32 mode, u32 frameStyle, OsHwnd parent) override;
    void Move(i32 x, i32 y, i32 width, i32 height) override;
    void SetTitle(const char* title) override;
    void Show() override;
    void ResetCursor() override;
    void SetCursorImage(u32 format, const void* colorBits, const u8* alpha, const u32 hotSpot[2]) override;

    // One SDL event of this window; true when the window answered it and the
    // input layer must not see it.
    bool Proc(const SDL_Event& event);
    void Send(u32 event, i32 first = 0, i32 second = 0);
    // Confines the cursor to the client area, or frees it.
    void ClipCursor(bool confine);

    u32 m_ownCursor;  // bit 0: the window keeps its own cursor
    Win32WindowCallback m_callback;
    void* m_user;
    u32 m_mode = GR_MODE_WINDOWED;
    u32 m_frameStyle = WIN_FRAME_NORMAL;
    SDL_Window* m_hwnd = nullptr;
    u32 m_windowId = 0;  // SDL's id of m_hwnd
    OsHwnd m_parent = nullptr;
    SDL_Cursor* m_cursor = nullptr;  // the own cursor image
    u32 m_desktopWidth = 0;
    u32 m_desktopHeight = 0;
    i32 m_insetLeft = 0;
    i32 m_insetTop = 0;
    i32 m_insetRight = 0;
    i32 m_insetBottom = 0;
    u32 m_dpi = OS_WINDOW_BASE_DPI;

private:
    bool OnWindowEvent(const SDL_WindowEvent& event);
    void OnKeyDown(const SDL_KeyboardEvent& event);
};

// The live render windows, in creation order.
TGrowArray<CWin32Window*>& GrWindowList();
// Every SDL event before the input layer sees it; true when a render window
// answered it.
bool GrWindowProc(const SDL_Event& event);
// The effective DPI of the window's display (the smaller axis); 96 when unknown.
u32 GrWindowDpi(SDL_Window* window);

// The monitor a window is fitted to.
struct GrWindowAreas {
    bool hasMonitor;
    OsRect monitor;     // the whole monitor; without one, the desktop size
    OsRect work;        // its work area; without one, the system's
    OsRect systemWork;  // the primary display's work area
};
// FitRect's rule; insetTop is 0 for a window with a parent.
OsRect GrWindowFitRect(const GrWindowAreas& areas, u32 frameStyle, i32 insetTop, const OsRect& requested,
                       bool restyle);
// The cursor's ARGB pixels (top-down rows) from the colour pixels of a taken
// format and the alpha bytes; false for other formats.
bool GrWindowCursorPixels(u32 format, const void* colorBits, const u8* alpha,
                          u32 argb[WIN_CURSOR_SIZE * WIN_CURSOR_SIZE]);
