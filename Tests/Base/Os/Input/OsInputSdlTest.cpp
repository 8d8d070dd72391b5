// SDL events, pushed into SDL's queue on the dummy video driver, come out of
// the input queue as the records the game reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "Base/Os/OsInput.h"
#include "Base/Os/OsMem.h"
#include "OsInputSdl.h"

namespace {

SDL_Window* s_window;
u32 s_windowId;

// Pumps what SDL holds and returns the records; quit reports a quit request.
std::vector<OsMsg> Pump(int* quitOut = nullptr) {
    int quit = 0;
    while (OsInputPumpMessage(&quit) && !quit) {
    }
    if (quitOut)
        *quitOut = quit;
    std::vector<OsMsg> out;
    OsMsg msg;
    while (OsInputGetMessage(&msg)) {
        if (msg.payload)
            MemFree(msg.payload);
        out.push_back(msg);
    }
    return out;
}

void Push(SDL_Event event) {
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void PushKey(bool down, SDL_Scancode scancode, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e = {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = s_windowId;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    e.key.keysym.mod = mod;
    Push(e);
}

void PushButton(bool down, Uint8 button, int x, int y, Uint8 clicks = 1) {
    SDL_Event e = {};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = s_windowId;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = clicks;
    e.button.x = x;
    e.button.y = y;
    Push(e);
}

void PushWindow(Uint8 event, int data1 = 0, int data2 = 0) {
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = s_windowId;
    e.window.event = event;
    e.window.data1 = data1;
    e.window.data2 = data2;
    Push(e);
}

void PushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e = {};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.windowID = s_windowId;
    Push(e);
}

class OsInputSdl : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // The dummy window never has the focus, and SDL holds pad input back without it.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        s_window = SDL_CreateWindow("Ov", 0, 0, 800, 600, 0);
        ASSERT_NE(s_window, nullptr) << SDL_GetError();
        s_windowId = SDL_GetWindowID(s_window);
        OsInputInitialize(s_windowId);
    }
    static void TearDownTestSuite() {
        Pump();
        OsInputSetPlatform(nullptr);
        SDL_DestroyWindow(s_window);
        SDL_Quit();
    }
    void SetUp() override {
        // Creating the window leaves events of its own; earlier tests may leave a quit.
        if (s_window)
            Pump();
    }
};

}  // namespace

TEST_F(OsInputSdl, StartQueuesTheWindowDpi) {
    // The suite's start is gone by now; a second start queues the DPI again.
    OsInputInitialize(s_windowId);
    const std::vector<OsMsg> msgs = Pump();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].type, OS_MSG_DPI);
    EXPECT_GT(msgs[0].x, 0);
    EXPECT_EQ(msgs[0].x, msgs[0].y);
}

TEST_F(OsInputSdl, KeysArriveAsOsKeysWithAltAsTheSystemKey) {
    PushKey(true, SDL_SCANCODE_A);
    PushKey(true, SDL_SCANCODE_A, KMOD_NONE, true);
    PushKey(false, SDL_SCANCODE_A);
    PushKey(true, SDL_SCANCODE_KP_7, KMOD_NUM);
    PushKey(true, SDL_SCANCODE_KP_ENTER);
    PushKey(true, SDL_SCANCODE_RETURN);
    PushKey(true, SDL_SCANCODE_F13);
    PushKey(true, SDL_SCANCODE_LALT, KMOD_LALT);
    PushKey(true, SDL_SCANCODE_F4, KMOD_LALT);      // stays with the system
    PushKey(true, SDL_SCANCODE_RETURN, KMOD_RALT);  // stays with the system
    PushKey(false, SDL_SCANCODE_F4, KMOD_LALT);
    PushKey(false, SDL_SCANCODE_LALT);
    PushKey(true, SDL_SCANCODE_PRINTSCREEN);
    PushKey(true, SDL_SCANCODE_RCTRL, KMOD_RCTRL);

    struct Want {
        u32 type, key, repeat;
    } want[] = {
        {OS_MSG_KEY_DOWN, OS_KEY_A, 0},
        {OS_MSG_KEY_DOWN, OS_KEY_A, OS_KEY_REPEAT},
        {OS_MSG_KEY_UP, OS_KEY_A, 0},
        {OS_MSG_KEY_DOWN, OS_KEY_PAD_7, 0},
        {OS_MSG_KEY_DOWN, OS_KEY_PAD_ENTER, 0},
        {OS_MSG_KEY_DOWN, OS_KEY_ENTER, 0},
        {OS_MSG_KEY_DOWN, OS_KEY_UNKNOWN, 0},
        {OS_MSG_KEY_DOWN, OS_KEY_ALT, 0},
        {OS_MSG_KEY_UP, OS_KEY_F4, 0},
        {OS_MSG_KEY_UP, OS_KEY_ALT, 0},
        {OS_MSG_KEY_DOWN, OS_KEY_PRINT_SCREEN, 0},
        {OS_MSG_KEY_DOWN, OS_KEY_RIGHT_CTRL, 0},
    };
    const std::vector<OsMsg> msgs = Pump();
    ASSERT_EQ(msgs.size(), std::size(want));
    for (size_t i = 0; i < msgs.size(); ++i) {
        EXPECT_EQ(msgs[i].type, want[i].type) << i;
        EXPECT_EQ(msgs[i].param, want[i].key) << i;
        EXPECT_EQ(msgs[i].param2, want[i].repeat) << i;
    }
}

TEST_F(OsInputSdl, TextBecomesSixteenBitCharacters) {
    SDL_Event e = {};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = s_windowId;
    // a, e acute, euro, an emoji (a surrogate pair), a broken byte, a tab.
    std::strcpy(e.text.text, "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xff\tz");
    Push(e);
    const std::vector<OsMsg> msgs = Pump();
    const u32 want[] = {'a', 0xe9, 0x20ac, 0xd83d, 0xde00, 'z'};
    ASSERT_EQ(msgs.size(), std::size(want));
    for (size_t i = 0; i < msgs.size(); ++i) {
        EXPECT_EQ(msgs[i].type, OS_MSG_CHAR) << i;
        EXPECT_EQ(msgs[i].param, want[i]) << i;
    }
}

TEST_F(OsInputSdl, MouseMovesButtonsAndWheelArriveAsRecords) {
    SDL_Event move = {};
    move.type = SDL_MOUSEMOTION;
    move.motion.windowID = s_windowId;
    move.motion.x = 120;
    move.motion.y = 80;
    move.motion.xrel = 4;
    move.motion.yrel = -2;
    Push(move);
    PushButton(true, SDL_BUTTON_LEFT, 120, 80);
    PushButton(true, SDL_BUTTON_LEFT, 121, 81, 2);
    PushButton(true, SDL_BUTTON_X2, 1, 2);
    PushButton(false, SDL_BUTTON_X2, 1, 2);
    PushButton(false, SDL_BUTTON_LEFT, 122, 82);
    PushButton(true, SDL_BUTTON_RIGHT, 3, 4);
    PushButton(false, SDL_BUTTON_RIGHT, 3, 4);
    SDL_Event wheel = {};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = s_windowId;
    wheel.wheel.y = -1;
    wheel.wheel.preciseY = -1.0f;
    wheel.wheel.mouseX = 300;
    wheel.wheel.mouseY = 200;
    Push(wheel);
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    wheel.wheel.preciseY = -0.5f;
    Push(wheel);
    PushWindow(SDL_WINDOWEVENT_LEAVE);

    struct Want {
        u32 type;
        i32 x, y;
        u32 param, param2;
    } want[] = {
        {OS_MSG_MOUSE_MOVE, 120, 80, 0, 0},
        {OS_MSG_BUTTON_DOWN, 120, 80, OS_BUTTON_LEFT, 0},
        {OS_MSG_BUTTON_DOWN, 121, 81, OS_BUTTON_LEFT, 1},
        {OS_MSG_BUTTON_DOWN, 1, 2, OS_BUTTON_X2, 0},
        {OS_MSG_BUTTON_UP, 1, 2, OS_BUTTON_X2, 0},
        {OS_MSG_BUTTON_UP, 122, 82, OS_BUTTON_LEFT, 0},
        {OS_MSG_BUTTON_DOWN, 3, 4, OS_BUTTON_RIGHT, 0},
        {OS_MSG_BUTTON_UP, 3, 4, OS_BUTTON_RIGHT, 0},
        {OS_MSG_WHEEL, 300, 200, (u32)-120, 0},
        {OS_MSG_WHEEL, 300, 200, 60, 0},
        {OS_MSG_MOUSE_LEAVE, 0, 0, 0, 0},
    };
    const std::vector<OsMsg> msgs = Pump();
    ASSERT_EQ(msgs.size(), std::size(want));
    for (size_t i = 0; i < msgs.size(); ++i) {
        EXPECT_EQ(msgs[i].type, want[i].type) << i;
        EXPECT_EQ(msgs[i].x, want[i].x) << i;
        EXPECT_EQ(msgs[i].y, want[i].y) << i;
        EXPECT_EQ(msgs[i].param, want[i].param) << i;
        EXPECT_EQ(msgs[i].param2, want[i].param2) << i;
    }
}

TEST_F(OsInputSdl, WindowEventsAndCloseAsksToQuit) {
    PushButton(true, SDL_BUTTON_LEFT, 1, 1);
    PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindow(SDL_WINDOWEVENT_MOVED, -10, 20);
    PushWindow(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 768);
    const u32 wantTypes[] = {OS_MSG_BUTTON_DOWN, OS_MSG_CAPTURE_LOST, OS_MSG_ACTIVATE,    OS_MSG_ACTIVATE_APP,
                             OS_MSG_FOCUS_LOST,  OS_MSG_ACTIVATE_APP, OS_MSG_ACTIVATE,    OS_MSG_FOCUS_GAINED,
                             OS_MSG_WINDOW_MOVE, OS_MSG_SIZE};
    std::vector<OsMsg> msgs = Pump();
    ASSERT_EQ(msgs.size(), std::size(wantTypes));
    for (size_t i = 0; i < msgs.size(); ++i)
        EXPECT_EQ(msgs[i].type, wantTypes[i]) << i;
    EXPECT_EQ(msgs[2].param, 0u);
    EXPECT_EQ(msgs[5].param, 1u);
    EXPECT_EQ(msgs[8].x, -10);
    EXPECT_EQ(msgs[9].x, 1024);
    EXPECT_EQ(msgs[9].y, 768);

    PushWindow(SDL_WINDOWEVENT_CLOSE);
    int quit = 0;
    msgs = Pump(&quit);
    EXPECT_TRUE(msgs.empty());
    EXPECT_EQ(quit, 0);  // closing is asked for when the record is read
    msgs = Pump(&quit);
    EXPECT_EQ(quit, 1);
}

TEST_F(OsInputSdl, TouchPointsTakeTheFirstFreeSlot) {
    int w = 0, h = 0;
    SDL_GetWindowSize(s_window, &w, &h);
    PushFinger(SDL_FINGERDOWN, 100, 0.5f, 0.25f);
    PushFinger(SDL_FINGERDOWN, 200, 0.0f, 0.0f);
    PushFinger(SDL_FINGERUP, 100, 0.5f, 0.25f);
    PushFinger(SDL_FINGERDOWN, 300, 0.0f, 0.0f);
    PushFinger(SDL_FINGERMOTION, 200, 1.0f, 1.0f);
    PushFinger(SDL_FINGERMOTION, 999, 1.0f, 1.0f);  // never went down
    PushFinger(SDL_FINGERUP, 200, 1.0f, 1.0f);
    PushFinger(SDL_FINGERUP, 300, 0.0f, 0.0f);
    const struct {
        u32 type, slot;
    } want[] = {{OS_MSG_TOUCH_DOWN, 0}, {OS_MSG_TOUCH_DOWN, 1}, {OS_MSG_TOUCH_UP, 0}, {OS_MSG_TOUCH_DOWN, 0},
                {OS_MSG_TOUCH_MOVE, 1}, {OS_MSG_TOUCH_UP, 1},   {OS_MSG_TOUCH_UP, 0}};
    // Touch also moves SDL's pointer; only the touch records count here.
    std::vector<OsMsg> touches;
    for (const OsMsg& m : Pump()) {
        if (m.type >= OS_MSG_TOUCH_DOWN)
            touches.push_back(m);
    }
    ASSERT_EQ(touches.size(), std::size(want));
    for (size_t i = 0; i < touches.size(); ++i) {
        EXPECT_EQ(touches[i].type, want[i].type) << i;
        EXPECT_EQ(touches[i].param, want[i].slot) << i;
    }
    EXPECT_EQ(touches[0].x, w / 2);
    EXPECT_EQ(touches[0].y, h / 4);
    EXPECT_EQ(touches[4].x, w);
}

TEST_F(OsInputSdl, KeyCharactersComeFromTheLayout) {
    EXPECT_EQ(OsInputGetKeyChar(OS_KEY_Q), (u32)'Q');
    EXPECT_EQ(OsInputGetKeyChar(OS_KEY_1), (u32)'1');
    EXPECT_EQ(OsInputGetKeyChar(OS_KEY_F1), 0u);
    EXPECT_EQ(OsInputGetKeyChar(OS_KEY_UNUSED_44), 0u);  // no row
    EXPECT_FALSE(OsInputIsKeyDownAsync(OS_KEY_SPACE));
}

TEST_F(OsInputSdl, GameControllersStandInForThePads) {
    ASSERT_EQ(OsInputGamepadGetSupport(0), 2);
    OsGamepadState state = {};
    EXPECT_EQ(OsInputGamepadGetState(0, &state), 0);

    SDL_VirtualJoystickDesc desc = {};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.name = "Virtual pad";
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    std::vector<OsMsg> msgs = Pump();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].type, OS_MSG_DEVICE_CHANGE);
    EXPECT_EQ(msgs[0].param, 1u);

    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(joystick, nullptr);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed up
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_RIGHTX, 100);    // inside the dead zone
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
    Pump();
    ASSERT_EQ(OsInputGamepadGetState(0, &state), 1);
    EXPECT_NEAR(state.leftY, 1.0f, 0.01f);
    EXPECT_NEAR(state.leftX, 0.0f, 1e-4f);
    EXPECT_EQ(state.rightX, 0.0f);
    EXPECT_EQ(state.leftTrigger, 1.0f);
    EXPECT_EQ(state.buttons, OS_PAD_A | OS_PAD_LEFT | OS_PAD_LEFT_TRIGGER);

    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
    msgs = Pump();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].type, OS_MSG_DEVICE_CHANGE);
    EXPECT_EQ(msgs[0].param, 0u);
    EXPECT_EQ(OsInputGamepadGetState(0, &state), 0);
}
