// Screen metrics and the placement of any window of the program.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "OsWindowLocal.h"

namespace {

// Zero means no override: the display is asked.
u32 s_testDpi;

// Runs query with SDL's video started, for as long as the query takes when it
// was not running.
template <class Query>
void WithVideo(Query query) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        query();
    } else if (OsInputStartVideo()) {
        query();
        // Balances the start made just above; video that was already running is left alone.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

SDL_Window* WindowOf(OsHwnd hwnd) {
    return (SDL_Window*)hwnd;
}

}  // namespace

u32 OsWindowDisplayDpi() {
    if (s_testDpi)
        return s_testDpi;
    u32 dpi = OS_WINDOW_BASE_DPI;
    WithVideo([&] {
        float hdpi = 0.0f;
        float vdpi = 0.0f;
        // The smaller axis wins when the two differ, for example 143.7 by 144.2 gives 144.
        if (SDL_GetDisplayDPI(0, nullptr, &hdpi, &vdpi) == 0 && hdpi > 0.0f && vdpi > 0.0f)
            dpi = (u32)std::lround(hdpi < vdpi ? hdpi : vdpi);
    });
    // A tiny positive density can round to zero, which would break later divisions by it.
    return dpi ? dpi : OS_WINDOW_BASE_DPI;
}

void OsWindowSetDpiForTests(u32 dpi) {
    s_testDpi = dpi;
}

// Stays 0 by 0 when video cannot start or the desktop mode is unknown.
OsSize OsGetScreenSize() {
    OsSize size = {0, 0};
    WithVideo([&] {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0)
            size = {(u32)mode.w, (u32)mode.h};
    });
    return size;
}

// Looks only at the environment and starts no video; a variable set to nothing counts as absent.
bool OsDisplayIsNamed() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value && value[0])
            return true;
    }
    return false;
}

bool OsHasDisplay() {
    bool shown = false;
    WithVideo([&] {
        const char* driver = SDL_GetCurrentVideoDriver();
        // SDL's dummy and offscreen drivers start without a screen, so a running driver alone
        // proves nothing.
        shown = driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
    });
    return shown && OsGetScreenSize().width != 0;
}

// 144 dpi against a base of 96 gives 1.5.
float OsGetDpiScale() {
    return (float)OsWindowDisplayDpi() / (float)OS_WINDOW_BASE_DPI;
}

OsHwnd OsWindowFromId(u32 windowId) {
    return SDL_WasInit(SDL_INIT_VIDEO) ? (OsHwnd)SDL_GetWindowFromID(windowId) : nullptr;
}

void OsWindowCenter(OsHwnd hwnd) {
    SDL_Window* window = WindowOf(hwnd);
    if (!window)
        return;
    const OsSize screen = OsGetScreenSize();
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right);
    // The whole window, frame included, is centred; SDL places its client area.
    const int x = ((int)screen.width - (w + left + right)) / 2;
    const int y = ((int)screen.height - (h + top + bottom)) / 2;
    // On a 1920-wide screen, an 800-wide client with 4-pixel side borders has its frame at (1920 -
    // 808) / 2 = 556 and its client at 560. A frame larger than the screen starts at 0 instead of
    // a negative position.
    SDL_SetWindowPosition(window, (x < 0 ? 0 : x) + left, (y < 0 ? 0 : y) + top);
}

void OsWindowMinimize(OsHwnd hwnd) {
    SDL_Window* window = WindowOf(hwnd);
    if (window && !(SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED))
        SDL_MinimizeWindow(window);
}

void OsWindowRestore(OsHwnd hwnd) {
    if (SDL_Window* window = WindowOf(hwnd))
        SDL_RestoreWindow(window);
}
