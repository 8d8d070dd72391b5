// The SDL side of OS input: SDL's events play the game window's messages.
// Each event becomes one or more window messages in the input queue, as the
// window procedure's hook would queue them; the translation is the base
// library's.
#include <cmath>
#include <cstdint>

#include "Base/Os/OsIme.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlStr.h"
#include "OsInputSdl.h"

namespace {

constexpr u32 DEFAULT_DPI = 96;

u32 s_window;      // the game window's id
SDL_Point s_savedCursor;

struct TouchSlot {
    bool used;
    SDL_FingerID id;
};
TGrowArray<TouchSlot> s_touchSlots;

i16 ClampShort(i32 v) {
    return (i16)(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

u32 PackPoint(i32 x, i32 y) {
    return ((u32)(u16)ClampShort(y) << 16) | (u16)ClampShort(x);
}

void QueueSink(const OsWinMsg& msg, void*) {
    OsInputOnWindowMessage(msg.window, msg.message, msg.wParam, msg.lParam);
}

// Where the messages of the event being converted go: the queue, or a dialog
// window's procedure.
OsInputMessageSink s_sink = QueueSink;
void* s_sinkContext;

void Queue(u32 window, u32 message, u32 wParam = 0, u32 lParam = 0) {
    const OsWinMsg msg = {window ? window : s_window, message, wParam, lParam, nullptr};
    s_sink(msg, s_sinkContext);
}

u32 WindowDpi(SDL_Window* window) {
    float hdpi = 0.0f;
    float vdpi = 0.0f;
    const int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    if (display < 0 || SDL_GetDisplayDPI(display, nullptr, &hdpi, &vdpi) != 0 || hdpi <= 0.0f || vdpi <= 0.0f)
        return DEFAULT_DPI | (DEFAULT_DPI << 16);
    return (u32)std::lround(hdpi) | ((u32)std::lround(vdpi) << 16);
}

// Text arrives as UTF-8; each UTF-16 unit becomes one character message.
// Malformed bytes are skipped.
void QueueText(u32 window, const char* text, u32 message) {
    std::size_t limit = SIZE_MAX;
    u32 code;
    while (StrUtf8DecodeChar(&text, &limit, &code, true)) {
        if (code >= 0x10000) {
            code -= 0x10000;
            Queue(window, message, 0xd800 | (code >> 10));
            Queue(window, message, 0xdc00 | (code & 0x3ff));
        } else {
            Queue(window, message, code);
        }
    }
}

void QueueButton(const SDL_MouseButtonEvent& e) {
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    // A second click of a pair is a double click, as the system counts them.
    const bool dbl = down && e.clicks >= 2 && !(e.clicks & 1);
    u32 message;
    u32 wParam = 0;
    switch (e.button) {
        case SDL_BUTTON_LEFT:
            message = down ? (dbl ? OS_WM_LBUTTONDBLCLK : OS_WM_LBUTTONDOWN) : OS_WM_LBUTTONUP;
            break;
        case SDL_BUTTON_MIDDLE:
            message = down ? (dbl ? OS_WM_MBUTTONDBLCLK : OS_WM_MBUTTONDOWN) : OS_WM_MBUTTONUP;
            break;
        case SDL_BUTTON_RIGHT:
            message = down ? (dbl ? OS_WM_RBUTTONDBLCLK : OS_WM_RBUTTONDOWN) : OS_WM_RBUTTONUP;
            break;
        case SDL_BUTTON_X1:
        case SDL_BUTTON_X2:
            message = down ? (dbl ? OS_WM_XBUTTONDBLCLK : OS_WM_XBUTTONDOWN) : OS_WM_XBUTTONUP;
            wParam = (e.button == SDL_BUTTON_X1 ? 1u : 2u) << 16;
            break;
        default:
            return;
    }
    Queue(e.windowID, message, wParam, PackPoint(e.x, e.y));
}

void QueueTouch(const SDL_TouchFingerEvent& e) {
    SDL_Window* window = SDL_GetWindowFromID(e.windowID ? e.windowID : s_window);
    if (!window)
        return;  // no client area to place the point in
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);

    u32 slot = 0;
    u32 message;
    if (e.type == SDL_FINGERDOWN) {
        while (slot < s_touchSlots.Count() && s_touchSlots[slot].used)
            ++slot;
        if (slot == s_touchSlots.Count())
            *s_touchSlots.New() = {};
        s_touchSlots[slot] = {true, e.fingerId};
        message = OS_WM_TOUCH_DOWN;
    } else {
        while (slot < s_touchSlots.Count() && !(s_touchSlots[slot].used && s_touchSlots[slot].id == e.fingerId))
            ++slot;
        if (slot == s_touchSlots.Count())
            return;  // a point we never saw go down
        if (e.type == SDL_FINGERUP) {
            s_touchSlots[slot].used = false;
            message = OS_WM_TOUCH_UP;
        } else {
            message = OS_WM_TOUCH_MOVE;
        }
    }
    const i32 x = (i32)(e.x * (float)width);
    const i32 y = (i32)(e.y * (float)height);
    Queue(e.windowID, message, slot, PackPoint(x, y));
}

void EventToMessages(const SDL_Event& event);

void QueueWindowEvent(const SDL_WindowEvent& e) {
    const u32 w = e.windowID;
    switch (e.event) {
        case SDL_WINDOWEVENT_MOVED:
            Queue(w, OS_WM_MOVE, 0, PackPoint(e.data1, e.data2));
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            Queue(w, OS_WM_SIZE, 0, PackPoint(e.data1, e.data2));
            break;
        case SDL_WINDOWEVENT_SHOWN: {
            // The size a window shows at, as the system tells every window it
            // shows: SDL tells of a size only when it changes, so a window that
            // keeps the size it was made with (no window manager) never would.
            int width = 0, height = 0;
            if (SDL_Window* window = SDL_GetWindowFromID(w))
                SDL_GetWindowSize(window, &width, &height);
            if (width > 0 && height > 0)
                Queue(w, OS_WM_SIZE, 0, PackPoint(width, height));
            break;
        }
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            Queue(w, OS_WM_ACTIVATEAPP, 1);
            Queue(w, OS_WM_ACTIVATE, 1);
            Queue(w, OS_WM_SETFOCUS);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Losing the focus takes the capture with it.
            Queue(w, OS_WM_CAPTURECHANGED);
            Queue(w, OS_WM_ACTIVATE, 0);
            Queue(w, OS_WM_ACTIVATEAPP, 0);
            Queue(w, OS_WM_KILLFOCUS);
            break;
        case SDL_WINDOWEVENT_LEAVE:
            Queue(w, OS_WM_MOUSELEAVE);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            Queue(w, OS_WM_CLOSE);
            break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            Queue(w, OS_WM_DPICHANGED, WindowDpi(SDL_GetWindowFromID(w)));
            break;
        default:
            break;
    }
}

}  // namespace

void OsInputSdlEventToMessages(const SDL_Event& event, OsInputMessageSink sink, void* context) {
    const OsInputMessageSink savedSink = s_sink;
    void* const savedContext = s_sinkContext;
    s_sink = sink;
    s_sinkContext = context;
    EventToMessages(event);
    s_sink = savedSink;
    s_sinkContext = savedContext;
}

u32 OsInputSdlEventWindow(const SDL_Event& event) {
    switch (event.type) {
        case SDL_WINDOWEVENT: return event.window.windowID;
        case SDL_KEYDOWN:
        case SDL_KEYUP: return event.key.windowID;
        case SDL_TEXTINPUT: return event.text.windowID;
        case SDL_MOUSEMOTION: return event.motion.windowID;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return event.button.windowID;
        case SDL_MOUSEWHEEL: return event.wheel.windowID;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: return event.tfinger.windowID;
        default: return 0;
    }
}

void OsInputOnSdlEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_TEXTEDITING:
            ImeOnTextEditing(event.edit.windowID, event.edit.text, event.edit.start, event.edit.length);
            break;
        case SDL_TEXTEDITING_EXT:
            ImeOnTextEditing(event.editExt.windowID, event.editExt.text, event.editExt.start, event.editExt.length);
            SDL_free(event.editExt.text);
            break;
        case SDL_TEXTINPUT:
            // Committed text ends a composition before its characters arrive;
            // the input method took the keys, so they go as its characters.
            if (ImeOnTextInput(event.text.windowID))
                QueueText(event.text.windowID, event.text.text, OS_WM_IME_CHAR);
            else
                EventToMessages(event);
            break;
        default:
            EventToMessages(event);
            break;
    }
}

namespace {

void EventToMessages(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_KeyboardEvent& e = event.key;
            const bool down = e.type == SDL_KEYDOWN;
            // While Alt is held the keys are system keys.
            const bool sys = (e.keysym.mod & KMOD_ALT) != 0;
            const u32 message = down ? (sys ? OS_WM_SYSKEYDOWN : OS_WM_KEYDOWN) : (sys ? OS_WM_SYSKEYUP : OS_WM_KEYUP);
            Queue(e.windowID, message, OsInputKeyFromScancode(e.keysym.scancode), e.repeat ? 1u << 30 : 0u);
            break;
        }
        case SDL_TEXTINPUT:
            QueueText(event.text.windowID, event.text.text, OS_WM_CHAR);
            break;
        case SDL_MOUSEMOTION: {
            const SDL_MouseMotionEvent& e = event.motion;
            // Both forms go in: the translator keeps the one the mode asks for.
            Queue(e.windowID, OS_WM_RELATIVE_MOTION, 0, PackPoint(e.xrel, e.yrel));
            Queue(e.windowID, OS_WM_MOUSEMOVE, 0, PackPoint(e.x, e.y));
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            QueueButton(event.button);
            break;
        case SDL_MOUSEWHEEL: {
            const SDL_MouseWheelEvent& e = event.wheel;
            float notches = e.preciseY != 0.0f ? e.preciseY : (float)e.y;
            if (e.direction == SDL_MOUSEWHEEL_FLIPPED)
                notches = -notches;
            const i32 delta = (i32)std::lround(notches * (float)OS_WHEEL_DELTA);
            if (delta)
                Queue(e.windowID, OS_WM_MOUSEWHEEL, (u32)(u16)ClampShort(delta) << 16, PackPoint(e.mouseX, e.mouseY));
            break;
        }
        case SDL_WINDOWEVENT:
            QueueWindowEvent(event.window);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            if (OsInputPadAdded(event.cdevice.which))
                Queue(0, OS_WM_DEVICECHANGE, OS_DBT_DEVICEARRIVAL);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (OsInputPadRemoved(event.cdevice.which))
                Queue(0, OS_WM_DEVICECHANGE, OS_DBT_DEVICEREMOVECOMPLETE);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            QueueTouch(event.tfinger);
            break;
        case SDL_TEXTEDITING_EXT:
            SDL_free(event.editExt.text);  // the receiver owns it
            break;
        default:
            break;
    }
}

}  // namespace

//============================================================================
// The platform table
//============================================================================
namespace {

OsInputWindowProc s_windowProc;

int PumpMessage(int* quit) {
    SDL_Event event;
    if (!SDL_PollEvent(&event))
        return 0;
    if (event.type == SDL_QUIT)
        *quit = 1;
    else if (!s_windowProc || !s_windowProc(event))
        OsInputOnSdlEvent(event);
    return 1;
}

void CloseWindow(u32) {
    // The window belongs to the graphics layer; closing it means quitting.
    SDL_Event event = {};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

void SetCapture(u32, bool capture) {
    // Not every video driver can capture; the buttons still work without it.
    SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
}

int BeginRelativeMouse() {
    SDL_Window* focus = SDL_GetKeyboardFocus();
    if (!focus || focus != SDL_GetWindowFromID(s_window))
        return 0;
    SDL_GetMouseState(&s_savedCursor.x, &s_savedCursor.y);
    return SDL_SetRelativeMouseMode(SDL_TRUE) == 0;
}

void EndRelativeMouse() {
    SDL_SetRelativeMouseMode(SDL_FALSE);
    if (SDL_Window* window = SDL_GetWindowFromID(s_window))
        SDL_WarpMouseInWindow(window, s_savedCursor.x, s_savedCursor.y);
}

int ClipCursorToWindow(OsRect* rectOut) {
    SDL_Window* focus = SDL_GetKeyboardFocus();
    if (!focus)
        return 0;
    SDL_Rect rect = {0, 0, 0, 0};
    SDL_GetWindowSize(focus, &rect.w, &rect.h);
    SDL_SetWindowMouseRect(focus, &rect);
    if (rectOut)
        *rectOut = {0, 0, rect.w, rect.h};
    return 1;
}

bool IsKeyDown(u32 osKey) {
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    // Alt and Ctrl ask for either side, as the system's generic keys do.
    if (osKey == OS_KEY_ALT && SDL_SCANCODE_RALT < count && state[SDL_SCANCODE_RALT])
        return true;
    if (osKey == OS_KEY_CTRL && SDL_SCANCODE_RCTRL < count && state[SDL_SCANCODE_RCTRL])
        return true;
    for (int scancode = 0; scancode < count; ++scancode) {
        if (state[scancode] && OsInputKeyFromScancode((SDL_Scancode)scancode) == osKey)
            return true;
    }
    return false;
}

bool IsKeyToggled(u32 osKey) {
    const SDL_Keymod mod = SDL_GetModState();
    if (osKey == OS_KEY_CAPS_LOCK)
        return (mod & KMOD_CAPS) != 0;
    if (osKey == OS_KEY_NUM_LOCK)
        return (mod & KMOD_NUM) != 0;
    return false;
}

u32 GetKeyChar(u32 osKey) {
    const SDL_Scancode scancode = OsInputScancodeFromKey(osKey);
    if (scancode == SDL_SCANCODE_UNKNOWN)
        return 0;
    const SDL_Keycode key = SDL_GetKeyFromScancode(scancode);
    if (key <= 0 || (key & SDLK_SCANCODE_MASK) || key > 0xffff)
        return 0;
    // Key names show letters in capitals.
    if (key >= 'a' && key <= 'z')
        return (u32)(key - 'a' + 'A');
    return (u32)key;
}

int GamepadGetRaw(u32 index, OsGamepadRaw* raw) {
    return OsInputPadGetRaw(index, raw);
}

constexpr OsInputPlatform s_platform = {
    PumpMessage,
    CloseWindow,
    SetCapture,
    BeginRelativeMouse,
    EndRelativeMouse,
    ClipCursorToWindow,
    IsKeyDown,
    IsKeyToggled,
    GetKeyChar,
    OsInputPadSupported,
    GamepadGetRaw,
    OsInputPadGetFamily,
};

}  // namespace

void OsInputSetWindowProc(OsInputWindowProc proc) {
    s_windowProc = proc;
}

void OsInputInitialize(u32 window) {
    s_window = window;
    OsInputPadStart();
    SDL_StartTextInput();
    ImeInitialize();
    ImeAttachWindow(window);
    OsInputSetPlatform(&s_platform);
    OsInputRegisterSdlClipboard();
    // The window's first DPI, as a change from nothing.
    Queue(window, OS_WM_DPICHANGED, WindowDpi(SDL_GetWindowFromID(window)));
}
