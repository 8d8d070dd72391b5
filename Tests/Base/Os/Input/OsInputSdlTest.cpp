// SDL events, pushed into SDL's queue on the dummy video driver, come out of
// the input queue as the records the game reads.
#include <gtest/gtest.h>

#include <vector>

#include "Base/Os/OsInput.h"
#include "Base/Os/OsMem.h"
#include "OsInputSdl.h"
#include "SdlTestInput.h"

namespace {

// The one window the OsInputSdl tests share. It stays null if SDL refuses to open it, so SetUp
// checks it before pumping. OsInputSdlRestart opens windows of its own and leaves this one alone.
SDL_Window* s_window;

// Pumps what SDL holds and returns the records; quit reports a quit request.
std::vector<OsMsg> Pump(int* quitOut = nullptr) {
    // First moves SDL's events into the input queue, then reads that queue until it is empty. The
    // quit flag is settled before the first record is read, so a quit raised by the reading itself
    // shows up only in the next Pump.
    SdlTestPump(quitOut);
    std::vector<OsMsg> out;
    OsMsg msg;
    while (OsInputGetMessage(&msg)) {
        // The reader owns a record's payload and has to free it. The copy put in the result still
        // holds the old pointer, so callers may look at the type, position and parameters but must
        // not touch payload.
        if (msg.payload)
            MemFree(msg.payload);
        out.push_back(msg);
    }
    return out;
}

class OsInputSdl : public ::testing::Test {
protected:
    // One window serves the whole suite, so input state carries over from test to test. That is
    // why the touch test lifts each finger it puts down and the controller test detaches its pad.
    static void SetUpTestSuite() { s_window = SdlTestOpenWindow(800, 600); }
    // Drains the queue while the window still exists, so that payloads of records left by the last
    // test are freed. SdlTestCloseWindow accepts null, so this also works when the window never
    // opened.
    static void TearDownTestSuite() {
        Pump();
        SdlTestCloseWindow(s_window);
        s_window = nullptr;
    }
    void SetUp() override {
        // Creating the window leaves events of its own; earlier tests may leave a quit.
        if (s_window)
            Pump();
    }
};

TEST_F(OsInputSdl, StartQueuesTheWindowDpi) {
    // The suite's start is gone by now; a second start queues the DPI again.
    OsInputInitialize(SDL_GetWindowID(s_window));
    const std::vector<OsMsg> msgs = Pump();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].type, OS_MSG_DPI);
    // The value depends on the display, so the test only asks that it is positive and the same on
    // both axes.
    EXPECT_GT(msgs[0].x, 0);
    EXPECT_EQ(msgs[0].x, msgs[0].y);
}

// Fourteen events go in and twelve records come out, because the two Alt combinations marked below
// give none. The other events must keep their order.
TEST_F(OsInputSdl, KeysArriveAsOsKeysWithAltAsTheSystemKey) {
    SdlTestKey(true, SDL_SCANCODE_A);
    SdlTestKey(true, SDL_SCANCODE_A, KMOD_NONE, true);
    SdlTestKey(false, SDL_SCANCODE_A);
    // Keypad keys keep codes of their own: with Num Lock on this is still OS_KEY_PAD_7, and the
    // keypad's Enter differs from the main one.
    SdlTestKey(true, SDL_SCANCODE_KP_7, KMOD_NUM);
    SdlTestKey(true, SDL_SCANCODE_KP_ENTER);
    SdlTestKey(true, SDL_SCANCODE_RETURN);
    // A key without a code of its own is still reported, as OS_KEY_UNKNOWN, and not dropped.
    SdlTestKey(true, SDL_SCANCODE_F13);
    SdlTestKey(true, SDL_SCANCODE_LALT, KMOD_LALT);
    SdlTestKey(true, SDL_SCANCODE_F4, KMOD_LALT);      // stays with the system
    SdlTestKey(true, SDL_SCANCODE_RETURN, KMOD_RALT);  // stays with the system
    // The release of F4 does arrive although its press was held back, so code that reads the
    // records must cope with a key up that had no key down.
    SdlTestKey(false, SDL_SCANCODE_F4, KMOD_LALT);
    SdlTestKey(false, SDL_SCANCODE_LALT);
    SdlTestKey(true, SDL_SCANCODE_PRINTSCREEN);
    SdlTestKey(true, SDL_SCANCODE_RCTRL, KMOD_RCTRL);

    // One row for each expected record, in the order of the pushes: key goes with param, repeat
    // with param2.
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
    // Stops the test when the counts differ, since the loop below indexes want by the position in
    // msgs.
    ASSERT_EQ(msgs.size(), std::size(want));
    for (size_t i = 0; i < msgs.size(); ++i) {
        EXPECT_EQ(msgs[i].type, want[i].type) << i;
        EXPECT_EQ(msgs[i].param, want[i].key) << i;
        EXPECT_EQ(msgs[i].param2, want[i].repeat) << i;
    }
}

TEST_F(OsInputSdl, TextBecomesSixteenBitCharacters) {
    // a, e acute, euro, an emoji (a surrogate pair), a broken byte, a tab.
    SdlTestText("a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xff\tz");
    const std::vector<OsMsg> msgs = Pump();
    // The emoji is U+1F600. Less 0x10000 that leaves 0xF600, whose upper ten bits, 0x3D, give
    // 0xD83D and whose lower ten, 0x200, give 0xDE00. The broken byte and the tab have no entry,
    // and the z shows that conversion goes on after them.
    const u32 want[] = {'a', 0xe9, 0x20ac, 0xd83d, 0xde00, 'z'};
    ASSERT_EQ(msgs.size(), std::size(want));
    for (size_t i = 0; i < msgs.size(); ++i) {
        EXPECT_EQ(msgs[i].type, OS_MSG_CHAR) << i;
        EXPECT_EQ(msgs[i].param, want[i]) << i;
    }
}

TEST_F(OsInputSdl, MouseMovesButtonsAndWheelArriveAsRecords) {
    // The relative motion, 4 and -2, appears nowhere in the expected record; only the position
    // does.
    SdlTestMotion(120, 80, 4, -2);
    SdlTestButton(true, SDL_BUTTON_LEFT, 120, 80);
    // The second click of a double click is told apart by param2, which is 1 here and 0 for a
    // single click.
    SdlTestButton(true, SDL_BUTTON_LEFT, 121, 81, 2);
    // X2 goes down and up while the left button is still held; each button gets its own pair of
    // records.
    SdlTestButton(true, SDL_BUTTON_X2, 1, 2);
    SdlTestButton(false, SDL_BUTTON_X2, 1, 2);
    SdlTestButton(false, SDL_BUTTON_LEFT, 122, 82);
    SdlTestButton(true, SDL_BUTTON_RIGHT, 3, 4);
    SdlTestButton(false, SDL_BUTTON_RIGHT, 3, 4);
    SdlTestWheel(-1, -1.0f, 300, 200);
    // Half a notch is 0.5 * 120 = 60. The precise value is -0.5, and the flipped direction turns
    // its sign, so 60 is expected; the whole notch of -1 would have given 120.
    SdlTestWheel(-1, -0.5f, 300, 200, true);  // the precise notches win over whole ones
    SdlTestWindowEvent(SDL_WINDOWEVENT_LEAVE);

    // The wheel's distance is signed but travels in the unsigned param, hence the cast of -120 in
    // the table.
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
    // The button is never released, so the loss of focus comes in the middle of a press, and the
    // list below expects OS_MSG_CAPTURE_LOST first.
    SdlTestButton(true, SDL_BUTTON_LEFT, 1, 1);
    SdlTestWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    SdlTestWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    SdlTestWindowEvent(SDL_WINDOWEVENT_MOVED, -10, 20);
    SdlTestWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 768);
    // Five events become ten records: losing the focus gives four and gaining it three. On the way
    // out OS_MSG_ACTIVATE comes before OS_MSG_ACTIVATE_APP, on the way in after it.
    const u32 wantTypes[] = {OS_MSG_BUTTON_DOWN, OS_MSG_CAPTURE_LOST, OS_MSG_ACTIVATE,    OS_MSG_ACTIVATE_APP,
                             OS_MSG_FOCUS_LOST,  OS_MSG_ACTIVATE_APP, OS_MSG_ACTIVATE,    OS_MSG_FOCUS_GAINED,
                             OS_MSG_WINDOW_MOVE, OS_MSG_SIZE};
    std::vector<OsMsg> msgs = Pump();
    ASSERT_EQ(msgs.size(), std::size(wantTypes));
    for (size_t i = 0; i < msgs.size(); ++i)
        EXPECT_EQ(msgs[i].type, wantTypes[i]) << i;
    // The same record types serve both directions; param tells them apart, 0 when the window is
    // left and 1 when it is entered.
    EXPECT_EQ(msgs[2].param, 0u);
    EXPECT_EQ(msgs[5].param, 1u);
    EXPECT_EQ(msgs[8].x, -10);
    EXPECT_EQ(msgs[9].x, 1024);
    EXPECT_EQ(msgs[9].y, 768);

    // Shown, the window tells its size although it never changed.
    SdlTestWindowEvent(SDL_WINDOWEVENT_SHOWN);
    msgs = Pump();
    // The event carries no size, so 800 by 600 must come from the window itself and not from the
    // 1024 by 768 pushed above, which never resized it.
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].type, OS_MSG_SIZE);
    EXPECT_EQ(msgs[0].x, 800);
    EXPECT_EQ(msgs[0].y, 600);

    SdlTestWindowEvent(SDL_WINDOWEVENT_CLOSE);
    int quit = 0;
    msgs = Pump(&quit);
    EXPECT_TRUE(msgs.empty());
    EXPECT_EQ(quit, 0);  // closing is asked for when the record is read
    // Nothing new was pushed: this quit comes from the close record that the previous Pump read
    // while draining.
    msgs = Pump(&quit);
    EXPECT_EQ(quit, 1);
}

TEST_F(OsInputSdl, TouchPointsTakeTheFirstFreeSlot) {
    int w = 0, h = 0;
    // Finger positions are fractions of the window, so the expected pixels are worked out from its
    // real size.
    SDL_GetWindowSize(s_window, &w, &h);
    SdlTestFinger(SDL_FINGERDOWN, 100, 0.5f, 0.25f);
    SdlTestFinger(SDL_FINGERDOWN, 200, 0.0f, 0.0f);
    SdlTestFinger(SDL_FINGERUP, 100, 0.5f, 0.25f);
    // Finger 100 has given slot 0 back, so finger 300 gets 0 and not 2, while finger 200 keeps
    // slot 1 until it is lifted.
    SdlTestFinger(SDL_FINGERDOWN, 300, 0.0f, 0.0f);
    SdlTestFinger(SDL_FINGERMOTION, 200, 1.0f, 1.0f);
    SdlTestFinger(SDL_FINGERMOTION, 999, 1.0f, 1.0f);  // never went down
    SdlTestFinger(SDL_FINGERUP, 200, 1.0f, 1.0f);
    SdlTestFinger(SDL_FINGERUP, 300, 0.0f, 0.0f);
    const struct {
        u32 type, slot;
    } want[] = {{OS_MSG_TOUCH_DOWN, 0}, {OS_MSG_TOUCH_DOWN, 1}, {OS_MSG_TOUCH_UP, 0}, {OS_MSG_TOUCH_DOWN, 0},
                {OS_MSG_TOUCH_MOVE, 1}, {OS_MSG_TOUCH_UP, 1},   {OS_MSG_TOUCH_UP, 0}};
    // Touch also moves SDL's pointer; only the touch records count here.
    std::vector<OsMsg> touches;
    for (const OsMsg& m : Pump()) {
        // Relies on the touch types having the highest numbers among the records that can arrive
        // here; another type numbered above them would be let through.
        if (m.type >= OS_MSG_TOUCH_DOWN)
            touches.push_back(m);
    }
    ASSERT_EQ(touches.size(), std::size(want));
    for (size_t i = 0; i < touches.size(); ++i) {
        EXPECT_EQ(touches[i].type, want[i].type) << i;
        EXPECT_EQ(touches[i].param, want[i].slot) << i;
    }
    // In a window of 800 by 600, 0.5 and 0.25 become 400 and 150. Further down, 1.0 becomes the
    // full width of 800, not 799.
    EXPECT_EQ(touches[0].x, w / 2);
    EXPECT_EQ(touches[0].y, h / 4);
    EXPECT_EQ(touches[4].x, w);
}

TEST_F(OsInputSdl, KeyCharactersComeFromTheLayout) {
    // Letters come back as capitals, and a key that types nothing gives 0.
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

    const int device = SdlTestAttachPad();
    ASSERT_GE(device, 0);
    // This pump also makes the input layer open the new pad; until then SdlTestPadJoystick has no
    // joystick to return.
    std::vector<OsMsg> msgs = Pump();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].type, OS_MSG_DEVICE_CHANGE);
    EXPECT_EQ(msgs[0].param, 1u);

    SDL_Joystick* joystick = SdlTestPadJoystick(device);
    ASSERT_NE(joystick, nullptr);
    // SDL counts up as negative, the pad state as positive, so -32768 is expected as about 1.0.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed up
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_RIGHTX, 100);    // inside the dead zone
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
    // SDL hands values set on a virtual joystick on only when it next updates its joysticks, so
    // without this pump the state would still be the old one.
    Pump();
    ASSERT_EQ(OsInputGamepadGetState(0, &state), 1);
    EXPECT_NEAR(state.leftY, 1.0f, 0.01f);
    EXPECT_NEAR(state.leftX, 0.0f, 1e-4f);
    EXPECT_EQ(state.rightX, 0.0f);
    EXPECT_EQ(state.leftTrigger, 1.0f);
    // The pulled trigger counts twice, as the analog value 1.0 and as a button bit.
    EXPECT_EQ(state.buttons, OS_PAD_A | OS_PAD_LEFT | OS_PAD_LEFT_TRIGGER);

    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
    msgs = Pump();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].type, OS_MSG_DEVICE_CHANGE);
    EXPECT_EQ(msgs[0].param, 0u);
    EXPECT_EQ(OsInputGamepadGetState(0, &state), 0);
}

// SDL_Quit ends SDL's controllers behind the input layer's back, with a pad
// still in its slot: the next start brings them up again, and the slot is free.
TEST(OsInputSdlRestart, PadsAreReadAgainAfterSdlQuit) {
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // This test stands outside the OsInputSdl suite because each run ends in SDL_Quit, which
        // would take the shared window down too.
        SDL_Window* window = SdlTestOpenWindow(800, 600);
        ASSERT_NE(window, nullptr);
        // Clears the records of the start itself, such as the DPI, so that the count below sees
        // only the pad.
        Pump();
        EXPECT_EQ(OsInputGamepadGetSupport(0), 2);
        const int device = SdlTestAttachPad();
        ASSERT_GE(device, 0);
        const std::vector<OsMsg> msgs = Pump();
        ASSERT_EQ(msgs.size(), 1u);
        EXPECT_EQ(msgs[0].type, OS_MSG_DEVICE_CHANGE);
        SDL_Joystick* joystick = SdlTestPadJoystick(device);
        ASSERT_NE(joystick, nullptr);
        SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_B, 1);
        Pump();
        OsGamepadState state = {};
        ASSERT_EQ(OsInputGamepadGetState(0, &state), 1);
        // Compares the whole mask, so a button left over from the previous run would fail it too.
        EXPECT_EQ(state.buttons, OS_PAD_B);
        SdlTestCloseWindow(window);
    }
}

}  // namespace
