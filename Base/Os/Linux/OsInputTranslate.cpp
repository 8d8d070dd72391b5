// Translation of queued window messages into input records, with the mouse
// state that it keeps: held buttons (the capture) and relative mode.
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsInput.h"
#include "Base/Os/OsMem.h"
#include "OsInputPrivate.h"

namespace {

// Turns each queued window message into at most one input record. OsInputTranslateMessage handles
// the simple messages itself and hands keys and mouse buttons to their own helpers. Two pieces of
// state are shared: the held-button mask, which decides when the mouse capture is taken and
// released, and the relative flag, which decides whether absolute or relative motion gets through.
// The key-state queries at the end bypass the messages and ask the platform directly.
bool s_relative;
u32 s_heldButtons;

// The cast through i16 keeps the sign, so 0xFFFF becomes -1 and not 65535; positions left of or
// above the origin depend on it.
i32 LoWord(u32 v) {
    return (i16)(v & 0xffff);
}

i32 HiWord(u32 v) {
    return (i16)(v >> 16);
}

// In a Win32 key message, bit 30 of lParam says that the key was already down before it.
u32 RepeatFlag(u32 lParam) {
    return (lParam & (1u << 30)) ? OS_KEY_REPEAT : 0u;
}

int TranslateKey(const OsWinMsg& msg, OsMsg* osMsg) {
    u32 type;
    switch (msg.message) {
        case OS_WM_KEYDOWN:
        case OS_WM_SYSKEYDOWN:
            type = OS_MSG_KEY_DOWN;
            break;
        case OS_WM_KEYUP:
        case OS_WM_SYSKEYUP:
            type = OS_MSG_KEY_UP;
            break;
        default:
            ErrFatal("No valid case for switch variable 'input.message'", __FILE__, __LINE__);
    }
    if (msg.wParam == OS_KEY_PROCESS)
        return 0;
    // A code outside the key range is still reported, but as the unknown key.
    const u32 osKey = msg.wParam < KEYS ? msg.wParam : (u32)OS_KEY_UNKNOWN;
    // Alt+Enter and Alt+F4 stay with the system.
    if (msg.message == OS_WM_SYSKEYDOWN && (osKey == OS_KEY_ENTER || osKey == OS_KEY_F4))
        return 0;
    // Only the system key-down is held back above, so releasing Enter or F4 still produces a
    // key-up record.
    osMsg->type = type;
    osMsg->param = osKey;
    osMsg->param2 = RepeatFlag(msg.lParam);
    return 1;
}

int TranslateButton(const OsWinMsg& msg, OsMsg* osMsg) {
    u32 button;
    bool down = false;
    bool dbl = false;
    // Each button's cases run from the most specific down: a left double click sets dbl, then
    // down, then the button, while a plain release enters at the last label.
    switch (msg.message) {
        case OS_WM_LBUTTONDBLCLK: dbl = true; [[fallthrough]];
        case OS_WM_LBUTTONDOWN: down = true; [[fallthrough]];
        case OS_WM_LBUTTONUP: button = OS_BUTTON_LEFT; break;
        case OS_WM_MBUTTONDBLCLK: dbl = true; [[fallthrough]];
        case OS_WM_MBUTTONDOWN: down = true; [[fallthrough]];
        case OS_WM_MBUTTONUP: button = OS_BUTTON_MIDDLE; break;
        case OS_WM_RBUTTONDBLCLK: dbl = true; [[fallthrough]];
        case OS_WM_RBUTTONDOWN: down = true; [[fallthrough]];
        case OS_WM_RBUTTONUP: button = OS_BUTTON_RIGHT; break;
        case OS_WM_XBUTTONDBLCLK: dbl = true; [[fallthrough]];
        case OS_WM_XBUTTONDOWN: down = true; [[fallthrough]];
        // Also takes the X button's release, which has no label of its own. The high word of
        // wParam tells the two X buttons apart.
        default: button = (msg.wParam >> 16) == 1 ? OS_BUTTON_X1 : OS_BUTTON_X2; break;
    }
    const OsInputPlatform* platform = OsInputGetPlatform();
    // The capture spans the whole time that at least one button is held: left down takes it, right
    // down and left up change only the mask, and right up releases it.
    if (down) {
        if (!s_heldButtons && platform)
            platform->setCapture(msg.window, true);
        s_heldButtons |= 1u << button;
    } else {
        // The bit is cleared before the capture is released, so a capture-changed message caused
        // by that release finds an empty mask and is ignored.
        s_heldButtons &= ~(1u << button);
        if (!s_heldButtons && platform)
            platform->setCapture(msg.window, false);
    }
    osMsg->type = down ? OS_MSG_BUTTON_DOWN : OS_MSG_BUTTON_UP;
    osMsg->x = LoWord(msg.lParam);
    osMsg->y = HiWord(msg.lParam);
    osMsg->param = button;
    osMsg->param2 = dbl ? 1u : 0u;
    return 1;
}

}  // namespace

// Returns 1 when osMsg holds a record and 0 when the message yields none. Only the fields that a
// message uses are written, so the caller must clear the record first.
int OsInputTranslateMessage(const OsWinMsg& msg, OsMsg* osMsg) {
    switch (msg.message) {
        case OS_WM_MOVE:
            osMsg->type = OS_MSG_WINDOW_MOVE;
            osMsg->x = LoWord(msg.lParam);
            osMsg->y = HiWord(msg.lParam);
            return 1;
        case OS_WM_SIZE:
            osMsg->type = OS_MSG_SIZE;
            osMsg->x = LoWord(msg.lParam);
            osMsg->y = HiWord(msg.lParam);
            return 1;
        case OS_WM_ACTIVATE:
            osMsg->type = OS_MSG_ACTIVATE;
            // Only the low word carries the activation state; a wParam of 0x00010000 therefore
            // counts as inactive.
            osMsg->param = (msg.wParam & 0xffff) ? 1u : 0u;
            return 1;
        case OS_WM_ACTIVATEAPP:
            osMsg->type = OS_MSG_ACTIVATE_APP;
            osMsg->param = msg.wParam;
            return 1;
        case OS_WM_DPICHANGED:
            osMsg->type = OS_MSG_DPI;
            // Masked rather than read through LoWord, since these values are unsigned.
            osMsg->x = (i32)(msg.wParam & 0xffff);
            osMsg->y = (i32)(msg.wParam >> 16);
            return 1;
        case OS_WM_DEVICECHANGE:
            if (msg.wParam != OS_DBT_DEVICEARRIVAL && msg.wParam != OS_DBT_DEVICEREMOVECOMPLETE)
                return 0;
            osMsg->type = OS_MSG_DEVICE_CHANGE;
            osMsg->param = msg.wParam == OS_DBT_DEVICEARRIVAL ? 1u : 0u;
            return 1;
        case OS_WM_TIMER:
            osMsg->type = OS_MSG_TIMER;
            return 1;
        case OS_WM_CAPTURECHANGED:
            // With no button held, the loss is of no interest or was our own release. Otherwise
            // the mask is emptied, because the button-up messages may never arrive.
            if (!s_heldButtons)
                return 0;
            s_heldButtons = 0;
            osMsg->type = OS_MSG_CAPTURE_LOST;
            return 1;
        case OS_WM_MOUSELEAVE:
            osMsg->type = OS_MSG_MOUSE_LEAVE;
            return 1;
        case OS_WM_APP_A:
            osMsg->type = OS_MSG_APP_A;
            return 1;
        case OS_WM_APP_B:
            osMsg->type = OS_MSG_APP_B;
            return 1;
        case OS_WM_SETFOCUS:
            osMsg->type = OS_MSG_FOCUS_GAINED;
            return 1;
        case OS_WM_KILLFOCUS:
            osMsg->type = OS_MSG_FOCUS_LOST;
            return 1;
        case OS_WM_CLOSE:
            // A close request goes straight to the platform and never becomes an input record.
            if (const OsInputPlatform* platform = OsInputGetPlatform())
                platform->closeWindow(msg.window);
            return 0;
        case OS_WM_CHAR:
        case OS_WM_IME_CHAR: {
            const u32 code = msg.wParam & 0xffff;
            // Control characters are dropped, so Enter (13), Tab (9) and Backspace (8) are seen
            // only as key records.
            if (code < 32 || code == 127)
                return 0;
            osMsg->type = msg.message == OS_WM_CHAR ? OS_MSG_CHAR : OS_MSG_IME_CHAR;
            osMsg->param = code;
            osMsg->param2 = RepeatFlag(msg.lParam);
            return 1;
        }
        case OS_WM_OSMSG:
            // The payload is the whole record; what it carries passes on.
            if (!msg.payload)
                return 0;
            // Only the wrapper is freed here. A payload pointer inside the copied record now
            // belongs to whoever receives osMsg.
            std::memcpy(osMsg, msg.payload, sizeof(*osMsg));
            MemFree(msg.payload);
            return 1;
        case OS_WM_KEYDOWN:
        case OS_WM_KEYUP:
        case OS_WM_SYSKEYDOWN:
        case OS_WM_SYSKEYUP:
            return TranslateKey(msg, osMsg);
        case OS_WM_MOUSEMOVE:
            if (s_relative)
                return 0;
            osMsg->type = OS_MSG_MOUSE_MOVE;
            osMsg->x = LoWord(msg.lParam);
            osMsg->y = HiWord(msg.lParam);
            return 1;
        case OS_WM_LBUTTONDOWN:
        case OS_WM_LBUTTONUP:
        case OS_WM_LBUTTONDBLCLK:
        case OS_WM_RBUTTONDOWN:
        case OS_WM_RBUTTONUP:
        case OS_WM_RBUTTONDBLCLK:
        case OS_WM_MBUTTONDOWN:
        case OS_WM_MBUTTONUP:
        case OS_WM_MBUTTONDBLCLK:
        case OS_WM_XBUTTONDOWN:
        case OS_WM_XBUTTONUP:
        case OS_WM_XBUTTONDBLCLK:
            return TranslateButton(msg, osMsg);
        case OS_WM_MOUSEWHEEL:
            osMsg->type = OS_MSG_WHEEL;
            osMsg->x = LoWord(msg.lParam);
            osMsg->y = HiWord(msg.lParam);
            // The wheel step is signed but stored unsigned: a high word of 0xFF88 is -120 and is
            // kept as 0xFFFFFF88, so readers must cast it back to i32.
            osMsg->param = (u32)HiWord(msg.wParam);
            return 1;
        case OS_WM_RELATIVE_MOTION:
            // Drops motion that was still queued when relative mode ended.
            if (!s_relative)
                return 0;
            osMsg->type = OS_MSG_MOUSE_RELATIVE;
            osMsg->x = LoWord(msg.lParam);
            osMsg->y = HiWord(msg.lParam);
            return 1;
        case OS_WM_TOUCH_DOWN:
        case OS_WM_TOUCH_UP:
        case OS_WM_TOUCH_MOVE:
            osMsg->type = msg.message == OS_WM_TOUCH_DOWN ? OS_MSG_TOUCH_DOWN
                          : msg.message == OS_WM_TOUCH_UP ? OS_MSG_TOUCH_UP
                                                          : OS_MSG_TOUCH_MOVE;
            osMsg->x = LoWord(msg.lParam);
            osMsg->y = HiWord(msg.lParam);
            osMsg->param = msg.wParam;
            return 1;
        case OS_WM_IME_COMPOSITION:
            if (!msg.payload)
                return 0;
            osMsg->type = OS_MSG_IME_COMPOSITION;
            // Handing on the same pointer together with a return of 1 tells the caller not to free
            // it; the receiver now owns it.
            osMsg->payload = msg.payload;
            return 1;
        default:
            // Candidate and reading messages: SDL gives no data for them.
            return 0;
    }
}

//============================================================================
// Relative mouse
//============================================================================
int OsInputBeginRelativeMouse() {
    // Calls are not counted: after two begins, a single end leaves relative mode.
    if (s_relative)
        return 1;
    const OsInputPlatform* platform = OsInputGetPlatform();
    if (!platform || !platform->beginRelativeMouse())
        return 0;
    // Set only once the platform has agreed, so a failed start keeps absolute motion flowing.
    s_relative = true;
    return 1;
}

void OsInputEndRelativeMouse() {
    if (!s_relative)
        return;
    s_relative = false;
    if (const OsInputPlatform* platform = OsInputGetPlatform())
        platform->endRelativeMouse();
}

bool OsInputIsRelativeMouse() {
    return s_relative;
}

int OsInputClipCursorToWindow(OsRect* rectOut) {
    const OsInputPlatform* platform = OsInputGetPlatform();
    return platform ? platform->clipCursorToWindow(rectOut) : 0;
}

//============================================================================
// Key state
//============================================================================
namespace {

// Takes the line from its caller so that the report points at the check that failed. Being
// noreturn, it also lets callers end a branch without a return value.
[[noreturn]] void BadKey(int line) {
    ErrFatal("No valid case for switch variable 'key'", __FILE__, line);
}

bool PlatformKeyDown(u32 osKey) {
    const OsInputPlatform* platform = OsInputGetPlatform();
    return platform && platform->isKeyDown(osKey);
}

}  // namespace

// Accepts just these five keys; any other key is a fatal error, not a false.
bool OsInputIsKeyDownAsync(u32 osKey) {
    switch (osKey) {
        case OS_KEY_ALT:
        case OS_KEY_CTRL:
        case OS_KEY_SHIFT:
        case OS_KEY_SPACE:
        case OS_KEY_RIGHT:
            return PlatformKeyDown(osKey);
        default:
            BadKey(__LINE__);
    }
}

bool OsInputIsShiftDown(u32 osKey) {
    if (osKey != OS_KEY_SHIFT)
        BadKey(__LINE__);
    return PlatformKeyDown(osKey);
}

bool OsInputIsCapsLockOn(u32 osKey) {
    if (osKey != OS_KEY_CAPS_LOCK)
        BadKey(__LINE__);
    return OsInputIsKeyToggled(osKey);
}

// Unlike the checks above, a key out of range simply reads as not toggled.
bool OsInputIsKeyToggled(u32 osKey) {
    const OsInputPlatform* platform = OsInputGetPlatform();
    return platform && osKey < KEYS && platform->isKeyToggled(osKey);
}

// Gives 0 both without a platform and for a key out of range.
u32 OsInputGetKeyChar(u32 osKey) {
    const OsInputPlatform* platform = OsInputGetPlatform();
    return platform && osKey < KEYS ? platform->getKeyChar(osKey) : 0u;
}
