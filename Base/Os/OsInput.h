// Operating-system input: the game window's messages become fixed-size input
// records (OsMsg) that the event context's input pump reads once a pass.
//
// The message queue, the translation and the input state live in the base
// library and know nothing of SDL. The SDL side (Ov::BaseOsInput, linked only
// by modules that create and pump the game window) turns SDL events into
// window messages and registers itself as the input platform; without it the
// pump finds nothing, gamepads are unsupported and relative mode fails.
//
// Everything here runs on the game's bound worker thread; nothing is locked.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"

//============================================================================
// OS keys: physical key positions, numbered by scan code in the US layout
//============================================================================
constexpr u32 KEYS = 117;

enum : u32 {
    OS_KEY_ALT = 0,             // the only modifiers: 0, 1, 2
    OS_KEY_CTRL = 1,
    OS_KEY_SHIFT = 2,
    OS_KEY_QUOTE = 3,
    OS_KEY_BACKSLASH = 4,
    OS_KEY_CAPS_LOCK = 5,
    OS_KEY_COMMA = 6,
    OS_KEY_MINUS = 7,
    OS_KEY_EQUALS = 8,
    OS_KEY_ESCAPE = 9,
    OS_KEY_LEFT_BRACKET = 10,
    OS_KEY_NUM_LOCK = 11,
    OS_KEY_PERIOD = 12,
    OS_KEY_RIGHT_BRACKET = 13,
    OS_KEY_SEMICOLON = 14,
    OS_KEY_SLASH = 15,
    OS_KEY_PRINT_SCREEN = 16,
    OS_KEY_BACK_QUOTE = 17,
    OS_KEY_BACKSPACE = 18,
    OS_KEY_DELETE = 19,
    OS_KEY_ENTER = 20,
    OS_KEY_SPACE = 21,
    OS_KEY_TAB = 22,
    OS_KEY_END = 23,
    OS_KEY_HOME = 24,
    OS_KEY_INSERT = 25,
    OS_KEY_PAGE_DOWN = 26,
    OS_KEY_PAGE_UP = 27,
    OS_KEY_DOWN = 28,
    OS_KEY_LEFT = 29,
    OS_KEY_RIGHT = 30,
    OS_KEY_UP = 31,
    OS_KEY_F1 = 32,
    OS_KEY_F2 = 33,
    OS_KEY_F3 = 34,
    OS_KEY_F4 = 35,
    OS_KEY_F5 = 36,
    OS_KEY_F6 = 37,
    OS_KEY_F7 = 38,
    OS_KEY_F8 = 39,
    OS_KEY_F9 = 40,
    OS_KEY_F10 = 41,
    OS_KEY_F11 = 42,
    OS_KEY_F12 = 43,
    OS_KEY_UNUSED_44 = 44,      // 44..47, 58..64 and 107..109: no key, never produced
    OS_KEY_UNUSED_45 = 45,
    OS_KEY_UNUSED_46 = 46,
    OS_KEY_UNUSED_47 = 47,
    OS_KEY_0 = 48,
    OS_KEY_1 = 49,
    OS_KEY_2 = 50,
    OS_KEY_3 = 51,
    OS_KEY_4 = 52,
    OS_KEY_5 = 53,
    OS_KEY_6 = 54,
    OS_KEY_7 = 55,
    OS_KEY_8 = 56,
    OS_KEY_9 = 57,
    OS_KEY_UNUSED_58 = 58,
    OS_KEY_UNUSED_59 = 59,
    OS_KEY_UNUSED_60 = 60,
    OS_KEY_UNUSED_61 = 61,
    OS_KEY_UNUSED_62 = 62,
    OS_KEY_UNUSED_63 = 63,
    OS_KEY_UNUSED_64 = 64,
    OS_KEY_A = 65,
    OS_KEY_B = 66,
    OS_KEY_C = 67,
    OS_KEY_D = 68,
    OS_KEY_E = 69,
    OS_KEY_F = 70,
    OS_KEY_G = 71,
    OS_KEY_H = 72,
    OS_KEY_I = 73,
    OS_KEY_J = 74,
    OS_KEY_K = 75,
    OS_KEY_L = 76,
    OS_KEY_M = 77,
    OS_KEY_N = 78,
    OS_KEY_O = 79,
    OS_KEY_P = 80,
    OS_KEY_Q = 81,
    OS_KEY_R = 82,
    OS_KEY_S = 83,
    OS_KEY_T = 84,
    OS_KEY_U = 85,
    OS_KEY_V = 86,
    OS_KEY_W = 87,
    OS_KEY_X = 88,
    OS_KEY_Y = 89,
    OS_KEY_Z = 90,
    OS_KEY_PAD_PLUS = 91,
    OS_KEY_PAD_DECIMAL = 92,    // also the pad's Delete with Num Lock off
    OS_KEY_PAD_DIVIDE = 93,
    OS_KEY_PAD_MULTIPLY = 94,
    OS_KEY_PAD_0 = 95,          // the pad's digits, also its navigation keys with Num Lock off
    OS_KEY_PAD_1 = 96,
    OS_KEY_PAD_2 = 97,
    OS_KEY_PAD_3 = 98,
    OS_KEY_PAD_4 = 99,
    OS_KEY_PAD_5 = 100,
    OS_KEY_PAD_6 = 101,
    OS_KEY_PAD_7 = 102,
    OS_KEY_PAD_8 = 103,
    OS_KEY_PAD_9 = 104,
    OS_KEY_PAD_ENTER = 105,
    OS_KEY_PAD_MINUS = 106,
    OS_KEY_UNUSED_107 = 107,
    OS_KEY_UNUSED_108 = 108,
    OS_KEY_UNUSED_109 = 109,
    OS_KEY_MOUSE_X1 = 110,      // pressed as keys by the frame mouse layer
    OS_KEY_MOUSE_X2 = 111,
    OS_KEY_KANA = 112,          // Kana / Hangul
    OS_KEY_KANJI = 113,         // Kanji / Hanja
    OS_KEY_RIGHT_ALT = 114,
    OS_KEY_RIGHT_CTRL = 115,
    OS_KEY_UNKNOWN = 116,       // a key that the table does not know
};
static_assert(OS_KEY_UNKNOWN + 1 == KEYS);

// wParam of a key message that the input method takes: no record.
constexpr u32 OS_KEY_PROCESS = 229;

//============================================================================
// Window messages (the queue's records)
//============================================================================
// Windows' message numbers where a meaning matches, so that the translator
// reads as the window procedure it replaces. Field meanings on this platform:
// - windows are SDL window ids (0 = none);
// - key messages: wParam = OS key, lParam bit 30 = the key was already down;
//   the SYSKEY forms are used while Alt is held;
// - WM_CHAR / OS_WM_IME_CHAR: wParam = UTF-16 unit, lParam bit 30 as keys;
// - mouse messages: lParam = client x (signed low word), y (signed high word);
//   WM_MOUSEWHEEL: high word of wParam = signed delta (120 a notch), lParam
//   already in client coordinates; WM_XBUTTON*: high word of wParam 1 or 2;
// - WM_DEVICECHANGE: wParam 0x8000 arrival, 0x8004 removal.
enum : u32 {
    OS_WM_MOVE = 0x0003,
    OS_WM_SIZE = 0x0005,
    OS_WM_ACTIVATE = 0x0006,
    OS_WM_SETFOCUS = 0x0007,
    OS_WM_KILLFOCUS = 0x0008,
    OS_WM_CLOSE = 0x0010,
    OS_WM_ACTIVATEAPP = 0x001C,
    OS_WM_DISPLAYCHANGE = 0x007E,
    OS_WM_KEYDOWN = 0x0100,
    OS_WM_KEYUP = 0x0101,
    OS_WM_CHAR = 0x0102,
    OS_WM_SYSKEYDOWN = 0x0104,
    OS_WM_SYSKEYUP = 0x0105,
    OS_WM_TIMER = 0x0113,
    OS_WM_MOUSEMOVE = 0x0200,
    OS_WM_LBUTTONDOWN = 0x0201,
    OS_WM_LBUTTONUP = 0x0202,
    OS_WM_LBUTTONDBLCLK = 0x0203,
    OS_WM_RBUTTONDOWN = 0x0204,
    OS_WM_RBUTTONUP = 0x0205,
    OS_WM_RBUTTONDBLCLK = 0x0206,
    OS_WM_MBUTTONDOWN = 0x0207,
    OS_WM_MBUTTONUP = 0x0208,
    OS_WM_MBUTTONDBLCLK = 0x0209,
    OS_WM_MOUSEWHEEL = 0x020A,
    OS_WM_XBUTTONDOWN = 0x020B,
    OS_WM_XBUTTONUP = 0x020C,
    OS_WM_XBUTTONDBLCLK = 0x020D,
    OS_WM_CAPTURECHANGED = 0x0215,
    OS_WM_DEVICECHANGE = 0x0219,
    OS_WM_MOUSELEAVE = 0x02A3,
    OS_WM_DPICHANGED = 0x02E0,
    // Application messages.
    OS_WM_APP_A = 0x8000,
    OS_WM_APP_B = 0x8001,
    OS_WM_IME_NOTIFY = 0x8002,
    OS_WM_IME_CHAR = 0x8003,
    OS_WM_OSMSG = 0x8004,  // a complete OsMsg in the payload
    OS_WM_IME_FIRST_RECORD = 0x8005,
    OS_WM_IME_COMPOSITION = 0x8005,  // payload: the composition record's
    OS_WM_IME_LAST_RECORD = 0x800A,
    OS_WM_RELATIVE_MOTION = 0x800B,  // lParam = (dy << 16) | (dx & 0xFFFF), signed
    OS_WM_TOUCH_DOWN = 0x800C,       // wParam = touch slot, lParam = client x | y << 16
    OS_WM_TOUCH_UP = 0x800D,
    OS_WM_TOUCH_MOVE = 0x800E,
};

constexpr u32 OS_DBT_DEVICEARRIVAL = 0x8000;
constexpr u32 OS_DBT_DEVICEREMOVECOMPLETE = 0x8004;
constexpr i32 OS_WHEEL_DELTA = 120;

struct OsWinMsg {
    u32 window;
    u32 message;
    u32 wParam;
    u32 lParam;
    void* payload;  // null, or a MemAlloc block that the record owns
};

//============================================================================
// Input records
//============================================================================
enum : u32 {
    OS_MSG_CHAR = 0,           // param = UTF-16 unit; param2 = 0x4000 when repeated
    OS_MSG_DEVICE_CHANGE = 1,  // param = 1 arrival, 0 removal
    OS_MSG_APP_A = 2,
    OS_MSG_APP_B = 3,
    OS_MSG_DPI = 4,            // x, y = DPI
    // Input-method records; the payloads are laid out by the input-method code.
    OS_MSG_IME_CANDIDATES_CHANGED = 5,  // payload: candidate block
    OS_MSG_IME_CANDIDATES_OPENED = 6,   // payload: candidate block
    OS_MSG_IME_CANDIDATES_CLOSED = 7,
    OS_MSG_IME_CHAR = 8,       // as OS_MSG_CHAR
    OS_MSG_IME_STATUS = 9,     // x = source; param = open state; param2 = language state
    OS_MSG_IME_READING = 10,   // payload: reading string
    OS_MSG_IME_READING_END = 11,
    OS_MSG_IME_SELECTION = 12,    // x = cursor; param = start; param2 = end
    OS_MSG_IME_COMPOSITION = 13,  // payload: composition
    OS_MSG_KEY_DOWN = 14,      // param = OS key; param2 = 0x4000 when repeated
    OS_MSG_KEY_UP = 15,
    OS_MSG_FOCUS_LOST = 16,
    OS_MSG_MOUSE_RELATIVE = 17,  // x, y = motion in pixels
    OS_MSG_BUTTON_DOWN = 18,     // x, y = client position; param = button; param2 = 1 double click
    OS_MSG_MOUSE_LEAVE = 19,
    OS_MSG_MOUSE_MOVE = 20,      // x, y = client position
    OS_MSG_BUTTON_UP = 21,       // x, y = client position; param = button
    OS_MSG_CAPTURE_LOST = 22,
    OS_MSG_WHEEL = 23,           // x, y = client position; param = signed delta
    OS_MSG_WINDOW_MOVE = 24,     // x, y
    OS_MSG_INPUT_25 = 25,        // passed on as an event of its own
    OS_MSG_ACTIVATE_APP = 26,    // param
    OS_MSG_ACTIVATE = 27,        // param = 1 active, 0 inactive
    OS_MSG_FOCUS_GAINED = 28,
    OS_MSG_SIZE = 29,            // x, y = width, height
    OS_MSG_TIMER = 30,
    OS_MSG_TOUCH_CANCEL = 31,    // releases every held touch
    OS_MSG_TOUCH_DOWN = 32,      // x, y = client position; param = touch slot
    OS_MSG_TOUCH_MOVE = 33,
    OS_MSG_TOUCH_UP = 34,
};

// Mouse buttons of the button records.
enum : u32 {
    OS_BUTTON_LEFT = 0,
    OS_BUTTON_MIDDLE = 1,
    OS_BUTTON_RIGHT = 2,
    OS_BUTTON_X1 = 3,
    OS_BUTTON_X2 = 4,
};

constexpr u32 OS_KEY_REPEAT = 0x4000;

struct OsMsg {
    u32 type;
    i32 x;
    i32 y;
    u32 param;
    u32 param2;
    void* payload;  // when set the consumer owns it (MemFree)
};

//============================================================================
// The message queue and the translator
//============================================================================
// The window's message hook: queues the message; nonzero tells the caller
// that the message is consumed.
int OsInputOnWindowMessage(u32 window, u32 message, u32 wParam, u32 lParam);
// Appends a synthetic message (payload included).
void OsInputQueueMessage(const OsWinMsg& msg);
// Lets the platform take one waiting message into the queue: 1 when one was
// handled, 0 when none waited. quit becomes 1 on a quit request.
int OsInputPumpMessage(int* quit);
// The next record of the queue: 1 with a record, 0 when the queue is empty.
int OsInputGetMessage(OsMsg* osMsg);
// 1 when the message made a record.
int OsInputTranslateMessage(const OsWinMsg& winMsg, OsMsg* osMsg);
// After each presented frame: drops what has waited two frames.
void OsInputEndFrame(u32 window);

// Relative mouse (mouse look): 1 on success or when already on.
int OsInputBeginRelativeMouse();
void OsInputEndRelativeMouse();
bool OsInputIsRelativeMouse();

struct OsRect {
    i32 left;
    i32 top;
    i32 right;
    i32 bottom;
};
// Confines the cursor to the focus window; 0 when its rectangle cannot be read.
int OsInputClipCursorToWindow(OsRect* rectOut);

// Key state from the system. IsKeyDownAsync takes OS keys 0, 1, 2, 21 and 30,
// IsShiftDown key 2 and IsCapsLockOn key 5; others are fatal.
bool OsInputIsKeyDownAsync(u32 osKey);
bool OsInputIsShiftDown(u32 osKey);
bool OsInputIsCapsLockOn(u32 osKey);
// Toggle state of a lock key (Caps Lock, Num Lock); false for other keys.
bool OsInputIsKeyToggled(u32 osKey);
// The character of the key in the current layout (0 when none).
u32 OsInputGetKeyChar(u32 osKey);

//============================================================================
// Gamepads
//============================================================================
constexpr u32 OS_INPUT_MAX_GAMEPADS = 4;

// Button bits of OsGamepadState::buttons.
enum : u32 {
    OS_PAD_A = 1u << 1,
    OS_PAD_B = 1u << 2,
    OS_PAD_X = 1u << 3,
    OS_PAD_Y = 1u << 4,
    OS_PAD_START = 1u << 5,
    OS_PAD_BACK = 1u << 6,
    OS_PAD_LEFT_SHOULDER = 1u << 7,
    OS_PAD_RIGHT_SHOULDER = 1u << 8,
    OS_PAD_LEFT_TRIGGER = 1u << 9,
    OS_PAD_RIGHT_TRIGGER = 1u << 10,
    OS_PAD_LEFT_STICK = 1u << 11,
    OS_PAD_RIGHT_STICK = 1u << 12,
    OS_PAD_DOWN = 1u << 13,
    OS_PAD_LEFT = 1u << 14,
    OS_PAD_UP = 1u << 15,
    OS_PAD_RIGHT = 1u << 16,
};

struct OsGamepadState {
    float leftX, leftY, rightX, rightY;  // -1..1, y up
    float leftTrigger, rightTrigger;     // 0..1
    u32 buttons;
};

// What the platform reads from a pad: raw sticks (y up), trigger bytes and the
// button bits above except the trigger bits, which follow the raw triggers.
struct OsGamepadRaw {
    i16 leftX, leftY, rightX, rightY;
    u8 leftTrigger, rightTrigger;
    u32 buttons;
};

// 2 when gamepads can be read, else 1.
int OsInputGamepadGetSupport(u32 index);
// 1 with the state; 0 (state untouched) when the pad is not connected.
int OsInputGamepadGetState(u32 index, OsGamepadState* state);
// Sticks with the round dead zone, triggers and buttons from raw values.
void OsInputGamepadConvert(const OsGamepadRaw& raw, OsGamepadState* state);
// The family of a pad's button glyphs: 2 for pads whose face buttons bear
// shapes, 1 for lettered face buttons and for a pad that is not there.
enum : u32 {
    OS_GAMEPAD_FAMILY_LETTERS = 1,
    OS_GAMEPAD_FAMILY_SHAPES = 2,
};
u32 OsGamepadGetFamily(u32 index);

//============================================================================
// Input providers (on-screen keyboards) and their input
//============================================================================
// Hands one record to the event translator with its queue.
using OsInputTranslateProc = void (*)(const OsMsg* osMsg, void* queue);

class OsInputProvider {
public:
    // Delivers the provider's own input records through translate.
    virtual void RunCallbacks(OsInputTranslateProc translate, void* queue) = 0;
    virtual int IsAvailable() = 0;
    // rect = left, top, right, bottom in window pixels; nonzero when shown.
    virtual int OskShow(const float rect[4]) = 0;
    virtual void OskHide() = 0;

protected:
    ~OsInputProvider() = default;
};

// Higher priorities first; equal ones in registration order.
void OsInputRegisterProvider(OsInputProvider* provider, u32 priority);
void OsInputUnregisterProvider(OsInputProvider* provider);
int OsInputOskShow(const float rect[4]);
void OsInputOskHide();
// Every provider's RunCallbacks, in list order.
void OsInputRunProviderCallbacks(OsInputTranslateProc translate, void* queue);
// Synthesises a Page Down or Page Up press for the input method, to page its
// candidates. SDL cannot reach the input method's candidate pages: each call
// only logs that it is not supported.
void OsInputPressPageDown();
void OsInputPressPageUp();

//============================================================================
// Clipboard: Unicode text through the first available provider
//============================================================================
// The SDL side registers SDL's clipboard (available while SDL's video runs)
// when it starts the video or the game window's input; tests register a fake
// above it.
class OsClipboardProvider {
public:
    virtual int IsAvailable() = 0;
    // Appends at most maxChars - 1 (maxChars >= 1) characters, no terminator.
    virtual void GetText(u32 maxChars, TGrowArray<wchar>* text) = 0;
    virtual void SetText(const wchar* text) = 0;

protected:
    ~OsClipboardProvider() = default;
};

enum : u32 { OS_CLIPBOARD_PRIORITY_SDL = 0 };

// Higher priorities first; equal ones in registration order.
void OsClipboardRegisterProvider(OsClipboardProvider* provider, u32 priority);
void OsClipboardUnregisterProvider(OsClipboardProvider* provider);
// Fills the empty array with at most maxChars - 1 characters of the clipboard
// text and a terminator (only the terminator when there is none or no
// provider is available); the count includes the terminator. Returns the text.
const wchar* OsClipboardGetText(u32 maxChars, TGrowArray<wchar>* text);
// Failures are silent; with no provider available the text goes nowhere.
void OsClipboardSetText(const wchar* text);

//============================================================================
// The platform behind the queue
//============================================================================
// Filled by the SDL side; every entry must be set.
struct OsInputPlatform {
    int (*pumpMessage)(int* quit);
    // A close request came due: the game asks to quit.
    void (*closeWindow)(u32 window);
    void (*setCapture)(u32 window, bool capture);
    // Hides and confines the pointer and reports motion only; 0 on failure.
    int (*beginRelativeMouse)();
    void (*endRelativeMouse)();
    int (*clipCursorToWindow)(OsRect* rectOut);
    bool (*isKeyDown)(u32 osKey);
    bool (*isKeyToggled)(u32 osKey);
    u32 (*getKeyChar)(u32 osKey);
    bool (*gamepadSupported)();
    // 1 with the raw state, 0 when the pad is not connected.
    int (*gamepadGetRaw)(u32 index, OsGamepadRaw* raw);
    // OS_GAMEPAD_FAMILY_*.
    u32 (*gamepadGetFamily)(u32 index);
};

// null goes back to no platform.
void OsInputSetPlatform(const OsInputPlatform* platform);

//============================================================================
// The SDL side (Ov::BaseOsInput)
//============================================================================
// Called on the thread that owns SDL's video subsystem once the game window
// exists: starts game controllers, text input and the input methods, queues
// the window's DPI and registers the SDL platform.
void OsInputInitialize(u32 window);

// Starts SDL's video subsystem (the caller quits it again) on the drivers
// that the session names: SDL_VIDEODRIVER as it stands when set, else X11 for
// DISPLAY and Wayland for WAYLAND_DISPLAY, in that order, tried for a second
// while the server turns connections away. False at once when neither names
// a display; false, said once on standard error and in the log, when the
// named display cannot be opened, and from then on at once.
bool OsInputStartVideo();

// The window messages of one SDL event, handed to sink in order instead of
// the queue (the dialog windows' procedure). Input-method events make none.
union SDL_Event;
using OsInputMessageSink = void (*)(const OsWinMsg& msg, void* context);
void OsInputSdlEventToMessages(const SDL_Event& event, OsInputMessageSink sink, void* context);
// The SDL window id of a window, key, text, mouse or touch event; 0 for
// other events (text editing belongs to the input methods).
u32 OsInputSdlEventWindow(const SDL_Event& event);

// The game window's procedure: sees each pumped SDL event before the input
// layer and returns true for one it answered itself, which the input layer
// then never sees. null removes it.
using OsInputWindowProc = bool (*)(const SDL_Event& event);
void OsInputSetWindowProc(OsInputWindowProc proc);

//============================================================================
// Shell
//============================================================================
// At shutdown with option "mce": hands the screen back to the media shell.
void OsShellLaunchMediaCenter();
