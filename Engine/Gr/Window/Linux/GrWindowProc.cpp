// The render window's procedure: the window management that SDL's events of a
// render window ask for, before the input layer sees them.
#include "GrWindowInt.h"

namespace {

// Positions and sizes reach the back end as the system's 16-bit words would.
i32 Word(i32 v) {
    return (i32)(i16)v;
}

CWin32Window* Find(u32 windowId) {
    if (!windowId)
        return nullptr;
    for (CWin32Window* window : GrWindowList()) {
        if (window->m_windowId == windowId)
            return window;
    }
    return nullptr;
}

}  // namespace

bool GrWindowProc(const SDL_Event& event) {
    if (event.type == SDL_DISPLAYEVENT) {
        // By index: a back end may drop its window on the way.
        for (u32 i = 0; i < GrWindowList().Count(); ++i)
            GrWindowList()[i]->Send(WIN_EVENT_DISPLAY_CHANGE);
        return false;
    }
    CWin32Window* window = Find(OsInputSdlEventWindow(event));
    return window && window->Proc(event);
}

bool CWin32Window::Proc(const SDL_Event& event) {
    switch (event.type) {
        case SDL_WINDOWEVENT:
            if (OnWindowEvent(event.window))
                return true;
            break;
        case SDL_KEYDOWN:
            OnKeyDown(event.key);
            break;
        // The mouse that SDL makes from touches: the touches reach the input layer themselves.
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID)
                return true;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID)
                return true;
            break;
        default:
            break;
    }
    // A hidden window gives the game no input.
    return m_mode == GR_MODE_HIDDEN;
}

bool CWin32Window::OnWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_MOVED:
            Send(WIN_EVENT_MOVE, Word(event.data1), Word(event.data2));
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (!(SDL_GetWindowFlags(m_hwnd) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)))
                Send(WIN_EVENT_SIZE, Word(event.data1), Word(event.data2));
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            // Maximising means full screen: the window goes back to its size
            // (or out of the task bar) and the device switches.
            SDL_RestoreWindow(m_hwnd);
            Send(WIN_EVENT_FULL_SCREEN);
            return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            ClipCursor(m_mode == GR_MODE_FULLSCREEN);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            ClipCursor(false);
            break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            m_dpi = GrWindowDpi(m_hwnd);
            break;
        default:
            break;
    }
    return false;
}

void CWin32Window::OnKeyDown(const SDL_KeyboardEvent& event) {
    const SDL_Keysym& key = event.keysym;
    const bool alt = (key.mod & KMOD_ALT) != 0;
    const bool shift = (key.mod & KMOD_SHIFT) != 0;
    if (alt && (key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER)) {
        // Holding the keys switches once.
        if (!event.repeat)
            Send(m_mode == GR_MODE_FULLSCREEN ? WIN_EVENT_WINDOWED : WIN_EVENT_FULL_SCREEN);
        return;
    }
    if (alt) {
        SDL_Keycode c = key.sym;
        if (c < 0x20 || c > 0x7e)
            return;  // Alt alone, or a key without a character
        if (shift && c >= 'a' && c <= 'z')
            c -= 'a' - 'A';
        Send(WIN_EVENT_SYS_CHAR, (i32)(c & 0xff));
        return;
    }
    if (key.scancode == SDL_SCANCODE_TAB && !(key.mod & KMOD_CTRL))
        Send(WIN_EVENT_TAB, shift ? 1 : 0);
}
