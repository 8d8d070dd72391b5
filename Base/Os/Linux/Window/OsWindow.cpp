// Dialog windows: a table of window records with a stack of free indexes, the
// message pump and each window's procedure. SDL events become window
// messages through the input layer's conversion, then input records through
// its translator, as the game window's do.
#include <cstdint>
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlLog.h"
#include "OsWindowLocal.h"

namespace {

// Indexed by each owner's m_windowIndex. A destroyed window leaves a null slot until its index is
// used again, so loops must test for null.
TGrowArray<OsWindowData*> s_windows;
TGrowArray<u32> s_free;
SDL_Window* s_active;  // the most recently created window, while it is open
bool s_videoOurs;      // the first dialog window started SDL's video
int s_modal = -1;      // the index of the open message box's window
// The longest single wait for an event, and so roughly the longest a quit signal goes unseen while
// idle.
constexpr int QUIT_POLL_MS = 100;

u32 RoundUp(u32 v) {
    return (v + OS_WINDOW_SIZE_ALIGN - 1) / OS_WINDOW_SIZE_ALIGN * OS_WINDOW_SIZE_ALIGN;
}

// The product is taken in 64 bits and the quotient rounds down: 380 at 144 dpi becomes 570.
u32 Scale(u32 v, u32 dpi) {
    return (u32)((u64)v * dpi / OS_WINDOW_BASE_DPI);
}

// Records whether video was started here, because only then may the last window's destruction stop
// it.
bool StartVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    if (!OsInputStartVideo()) {
        LogMsgA(LOG_PERF, "Dialog: no display (%s)", SDL_GetError());
        return false;
    }
    s_videoOurs = true;
    return true;
}

// Closes the SDL window but keeps the record, so the owner can still ask about it. A second call
// does nothing.
void CloseHandle(OsWindowData* data) {
    if (!data->hwnd)
        return;
    if (s_active == data->hwnd)
        s_active = nullptr;
    SDL_DestroyWindow(data->hwnd);
    data->hwnd = nullptr;
}

// Closed windows have no SDL id and are skipped; -1 means the id belongs to none of the dialogs.
int FindIndex(u32 windowId) {
    for (u32 i = 0; i < s_windows.Count(); ++i) {
        OsWindowData* data = s_windows[i];
        if (data && data->hwnd && SDL_GetWindowID(data->hwnd) == windowId)
            return (int)i;
    }
    return -1;
}

bool AnyOpen() {
    for (OsWindowData* data : s_windows) {
        if (data && data->hwnd)
            return true;
    }
    return false;
}

// Walks by index and reads the count afresh, since a timer handler may create or destroy windows
// and so change the table.
void RunTimers() {
    const u32 now = SDL_GetTicks();
    for (u32 i = 0; i < s_windows.Count(); ++i) {
        OsWindowData* data = s_windows[i];
        // The signed difference survives the wrap of the 32-bit tick count: a due time of
        // 0xFFFFFFFB and a present time of 5 give 10, which is due.
        if (data && data->hwnd && data->timerMs && (i32)(now - data->timerDue) >= 0) {
            // Set before the handler runs, as the handler may change the timer or destroy the
            // record. Counting from now means missed ticks are not made up.
            data->timerDue = now + data->timerMs;
            OsWindowProc(i, {SDL_GetWindowID(data->hwnd), OS_WM_TIMER, 1, 0, nullptr});
        }
    }
}

// Milliseconds until the next timer; -1 without one.
int NextTimer() {
    const u32 now = SDL_GetTicks();
    int wait = -1;
    for (OsWindowData* data : s_windows) {
        if (!data || !data->hwnd || !data->timerMs)
            continue;
        const i32 left = (i32)(data->timerDue - now);
        // An overdue timer gives 0, so the pump does not sleep past it.
        const int ms = left < 0 ? 0 : left;
        if (wait < 0 || ms < wait)
            wait = ms;
    }
    return wait;
}

// The context carries the table index itself, not a pointer to a record.
void ToProc(const OsWinMsg& msg, void* context) {
    OsWindowProc((u32)(std::uintptr_t)context, msg);
}

void Dispatch(const SDL_Event& event) {
    // Exposure is painted directly, without the window procedure, so windows under a message box
    // are still repainted.
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        const int index = FindIndex(event.window.windowID);
        if (index >= 0)
            OsWindowPaint(s_windows[(u32)index], true);
        return;
    }
    // Events of other windows and of no window are not ours.
    const u32 windowId = OsInputSdlEventWindow(event);
    const int index = windowId ? FindIndex(windowId) : -1;
    if (index >= 0) {
        OsInputSdlEventToMessages(event, ToProc, (void*)(std::uintptr_t)index);
    } else if (event.type == SDL_TEXTEDITING_EXT) {
        // SDL hands the text of this event to its receiver to free; with no dialog to take it, it
        // would leak here.
        SDL_free(event.editExt.text);
    }
}

}  // namespace

OsWindowData* OsWindowGetData(u32 index) {
    ASSERTMSG(index < s_windows.Count(), "index < m_count");
    OsWindowData* data = s_windows[index];
    ASSERTMSG(data, "index < m_count");
    return data;
}

OsWindowData* OsWindowDataOf(const OsWindow* owner) {
    ASSERT(owner);
    return OsWindowGetData(owner->m_windowIndex);
}

// The owner is not copied and must stay alive until OsWindowDestroy. Width and height are in
// 96-dpi units.
void OsWindowCreate(OsWindow* owner, const char* title, u32 width, u32 height, bool withSystemMenu) {
    ASSERT(owner);
    auto* data = new OsWindowData{};
    data->owner = owner;
    data->baseWidth = width;
    data->baseHeight = height;
    data->style = OS_WINDOW_STYLE | (withSystemMenu ? OS_WINDOW_STYLE_SYSMENU : 0u);
    u32 index;
    if (s_free.Count()) {
        // The index freed last is used again first.
        index = s_free[s_free.Count() - 1];
        s_free.SetCount(s_free.Count() - 1);
        s_windows[index] = data;
    } else {
        index = s_windows.Count();
        s_windows.Add(data);
    }
    // Set before video is tried, because OsWindowIsOpen and OsWindowDestroy find the record
    // through it even when no window could be made.
    owner->m_windowIndex = index;
    if (!StartVideo())
        return;  // the record stays, without a window: the pump returns 0

    data->dpi = OsWindowDisplayDpi();
    const u32 w = Scale(width, data->dpi);
    const u32 h = Scale(height, data->dpi);
    SDL_Rect screen = {0, 0, 0, 0};
    SDL_GetDisplayBounds(0, &screen);
    // The display's own origin is added, as it need not be at zero.
    const int x = screen.x + ((screen.w - (int)w) >> 1);
    const int y = screen.y + ((screen.h - (int)h) >> 1);
    data->hwnd = SDL_CreateWindow(title ? title : "", x, y, (int)w, (int)h, SDL_WINDOW_SHOWN);
    if (!data->hwnd) {
        LogMsgA(LOG_PERF, "Dialog: window not created (%s)", SDL_GetError());
        return;
    }
    s_active = data->hwnd;
}

void OsWindowDestroy(OsWindow* owner) {
    OsWindowData* data = OsWindowDataOf(owner);
    // OsWindowPaint still uses the record after OnDraw returns, so an owner must not destroy its
    // window while drawing.
    ASSERT(!data->painting);
    for (OsWindowFont& font : data->fonts)
        OsWindowFreeFont(&font);
    CloseHandle(data);
    const u32 index = owner->m_windowIndex;
    delete data;
    s_windows[index] = nullptr;
    s_free.Add(index);
    // Every slot is free, so the last window is gone: the table starts again from index 0, and the
    // font library and any video started here are released. The fonts were freed above, ahead of
    // their library.
    if (s_free.Count() == s_windows.Count()) {
        s_windows.Clear();
        s_free.Clear();
        OsWindowFreeFontLibrary();
        if (s_videoOurs) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            s_videoOurs = false;
        }
    }
}

// Returns 1 when this call closed the window and 0 when it had none. The record remains until
// OsWindowDestroy.
int OsWindowClose(OsWindow* owner) {
    OsWindowData* data = OsWindowDataOf(owner);
    if (!data->hwnd)
        return 0;
    CloseHandle(data);
    return 1;
}

// Handles at most one event per call. A result of 0 tells the caller's loop to stop; 1 means carry
// on, even when nothing arrived.
int OsWindowPumpMessage(bool wait) {
    // After a quit signal the windows count as closed: their loops end.
    if (!AnyOpen() || ExeQuitSignalled())
        return 0;
    RunTimers();
    SDL_Event event;
    if (!SDL_PollEvent(&event)) {
        // Reached only with an empty queue, so owners get idle time once waiting input is handled.
        for (u32 i = 0; i < s_windows.Count(); ++i) {
            OsWindowData* data = s_windows[i];
            if (data && data->owner && data->hwnd)
                data->owner->OnIdle();
        }
        if (!wait)
            return 1;
        // The wait is cut short now and then to see a quit signal.
        const int timer = NextTimer();
        // A timer due in 30 ms waits 30; one due in 250 ms, or none at all (-1), waits 100.
        const int got = SDL_WaitEventTimeout(&event, timer < 0 || timer > QUIT_POLL_MS ? QUIT_POLL_MS : timer);
        if (!got) {
            // The wait may have ended because a timer fell due, so it fires now and not on the
            // next call.
            RunTimers();
            return 1;
        }
    }
    Dispatch(event);
    return 1;
}

void OsWindowSetTimer(OsWindow* owner, u32 ms) {
    OsWindowData* data = OsWindowDataOf(owner);
    // Zero marks a stopped timer, so a request for 0 ms becomes 1.
    data->timerMs = ms ? ms : 1;
    data->timerDue = SDL_GetTicks() + data->timerMs;
}

void OsWindowKillTimer(OsWindow* owner) {
    OsWindowDataOf(owner)->timerMs = 0;
}

void OsWindowRedraw(OsWindow* owner) {
    OsWindowData* data = OsWindowDataOf(owner);
    if (data->hwnd)
        OsWindowPaint(data, false);
}

void OsWindowShowCursor() {
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(SDL_ENABLE);
}

bool OsWindowIsOpen(OsWindow* owner) {
    return OsWindowDataOf(owner)->hwnd != nullptr;
}

void OsWindowSetClientSize(OsWindow* owner, u32 width, u32 height) {
    OsWindowData* data = OsWindowDataOf(owner);
    // The unscaled size is kept even without a window; a change of dpi scales from it again, so
    // rounding does not build up.
    data->baseWidth = width;
    data->baseHeight = height;
    if (!data->hwnd)
        return;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    SDL_GetWindowPosition(data->hwnd, &x, &y);
    SDL_GetWindowSize(data->hwnd, &w, &h);
    const int newW = (int)Scale(width, data->dpi);
    const int newH = (int)Scale(height, data->dpi);
    SDL_SetWindowSize(data->hwnd, newW, newH);
    // Moves by half the growth to keep the centre in place: going from 570 to 670 wide at x = 200
    // moves the window to 150.
    SDL_SetWindowPosition(data->hwnd, x - (newW - w) / 2, y - (newH - h) / 2);
    OsWindowPaint(data, false);
}

// Returns the former index so that the caller can restore it; -1 means no window is modal.
int OsWindowSetModal(int index) {
    const int before = s_modal;
    s_modal = index;
    return before;
}

OsHwnd OsWindowGetActiveHwnd() {
    return (OsHwnd)s_active;
}

//============================================================================
// Painting
//============================================================================
void OsWindowPaint(OsWindowData* data, bool fromWmPaint) {
    (void)fromWmPaint;  // SDL has no paint cycle: both present the same way
    // The painting flag stops recursion when OnDraw itself asks for a redraw.
    if (data->painting || !data->hwnd)
        return;
    int cw = 0;
    int ch = 0;
    SDL_GetWindowSize(data->hwnd, &cw, &ch);
    const u32 width = RoundUp((u32)cw);
    const u32 height = RoundUp((u32)ch);
    // The canvas is the client size rounded up, so it is resized only when the rounded size
    // changes. Each pixel takes three bytes.
    if (width != data->width || height != data->height) {
        data->width = width;
        data->height = height;
        data->bits.SetCount(width * height * 3);
    }
    u8* pixels = data->bits.Ptr();
    // One row by pixels, the others copied from it: this runs on every paint.
    for (u32 i = 0; i < width; ++i)
        std::memcpy(pixels + i * 3, OS_WINDOW_FACE_COLOR, 3);
    for (u32 row = 1; row < height; ++row)
        std::memcpy(pixels + (size_t)row * width * 3, pixels, (size_t)width * 3);
    data->painting = true;
    if (data->owner)
        data->owner->OnDraw(pixels, {width, height});
    // Cleared before presenting: the flag covers only the owner's drawing.
    data->painting = false;

    // Fetched anew on each paint, because resizing a window makes its earlier surface invalid.
    SDL_Surface* target = SDL_GetWindowSurface(data->hwnd);
    // The surface borrows the canvas without copying it, with rows packed at width * 3 bytes in
    // blue, green, red order.
    SDL_Surface* source = width ? SDL_CreateRGBSurfaceWithFormatFrom(pixels, (int)width, (int)height, 24,
                                                                     (int)width * 3, SDL_PIXELFORMAT_BGR24)
                                : nullptr;
    if (target && source) {
        // Only the real client area is copied; the columns and rows added by rounding are left
        // out.
        SDL_Rect client = {0, 0, cw, ch};
        SDL_BlitSurface(source, &client, target, nullptr);
        SDL_UpdateWindowSurface(data->hwnd);
    }
    // Frees the wrapper and not the pixels, and accepts null. The target belongs to the window and
    // is not freed.
    SDL_FreeSurface(source);
}

//============================================================================
// The window procedure
//============================================================================
namespace {

// Positions of the records that carry them go back to 96-dpi units.
bool HasPosition(u32 type) {
    switch (type) {
        case OS_MSG_BUTTON_DOWN:
        case OS_MSG_MOUSE_MOVE:
        case OS_MSG_BUTTON_UP:
        case OS_MSG_WHEEL:
        case OS_MSG_TOUCH_DOWN:
        case OS_MSG_TOUCH_MOVE:
        case OS_MSG_TOUCH_UP:
            return true;
        default:
            return false;
    }
}

// Each half of wParam holds one axis and the smaller is used: 0x00900078 means 120 across and 144
// down, so 120.
void OnDpiChanged(OsWindowData* data, u32 wParam) {
    const u32 dx = wParam & 0xffff;
    const u32 dy = wParam >> 16;
    const u32 dpi = dx < dy ? dx : dy;
    if (!dpi || dpi == data->dpi)
        return;
    // Stored before the fonts are made again, since OsWindowCreateFont is given only the record
    // and the font.
    data->dpi = dpi;
    for (OsWindowFont& font : data->fonts) {
        OsWindowFreeFont(&font);
        OsWindowCreateFont(data, &font);
    }
    SDL_SetWindowSize(data->hwnd, (int)Scale(data->baseWidth, dpi), (int)Scale(data->baseHeight, dpi));
    OsWindowPaint(data, false);
}

}  // namespace

// Handles a message in order: closed windows drop it, a modal box filters it, window upkeep runs,
// and what the translator accepts goes to the owner.
void OsWindowProc(u32 index, const OsWinMsg& msg) {
    OsWindowData* data = OsWindowGetData(index);
    if (!data->hwnd)
        return;
    // Under a message box the other windows only keep their timers.
    if (s_modal >= 0 && (int)index != s_modal && msg.message != OS_WM_TIMER && msg.message != OS_WM_DPICHANGED)
        return;
    switch (msg.message) {
        case OS_WM_CLOSE:
            // Closing only forgets the window; the owner still destroys it.
            CloseHandle(data);
            // The owner gets no input record for this; its loop notices through OsWindowIsOpen or
            // the pump's result.
            return;
        case OS_WM_DPICHANGED:
            OnDpiChanged(data, msg.wParam);
            break;
        case OS_WM_LBUTTONDOWN:
            // Capture keeps mouse events coming while the pointer is outside the window, so the
            // release of a drag is still seen.
            SDL_CaptureMouse(SDL_TRUE);
            break;
        case OS_WM_LBUTTONUP:
            SDL_CaptureMouse(SDL_FALSE);
            break;
        default:
            break;
    }
    OsMsg osMsg = {};
    if (!OsInputTranslateMessage(msg, &osMsg))
        return;
    // A press at pixel 300 on a 144-dpi window reaches the owner as 200, so owners compare
    // positions with their unscaled layout. The test of dpi prevents a division by zero.
    if (HasPosition(osMsg.type) && data->dpi) {
        osMsg.x = (i32)((i64)osMsg.x * OS_WINDOW_BASE_DPI / data->dpi);
        osMsg.y = (i32)((i64)osMsg.y * OS_WINDOW_BASE_DPI / data->dpi);
    }
    if (data->owner)
        data->owner->OnInput(osMsg);
}
