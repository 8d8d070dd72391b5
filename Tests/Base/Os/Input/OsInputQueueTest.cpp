// The queue and the translator of the base library, on a scripted platform.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Base/Os/OsInput.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlLog.h"
#include "Fakes/FakeOsInput.h"

namespace {

// Runs the input queue, the message translator, the gamepad conversion and the provider list
// against a fake platform that plays scripted answers and counts the calls made to it. Messages
// are either translated directly into an OsMsg or queued and read back with OsInputGetMessage.
// Held buttons, relative mode, the queue and the providers outlive a single test, so the fixture
// resets the first three around each of its tests, and the provider test unregisters what it
// added.
constexpr u32 WINDOW = 7;

// Packs x into the low and y into the high 16 bits of an lParam. The casts through 16 bits keep
// the sign of a negative x out of y: Point(-5, 30) is 0x001EFFFB.
u32 Point(i32 x, i32 y) {
    return ((u32)(u16)(i16)y << 16) | (u16)(i16)x;
}

// Discards the records a test left unread. Their payloads belong to the reader, so they are freed
// here.
void Drain() {
    OsMsg msg;
    while (OsInputGetMessage(&msg)) {
        if (msg.payload)
            MemFree(msg.payload);
    }
}

class OsInputQueue : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before the queue is drained, because reading past a queued close calls the
        // platform. For the same reason TearDown removes the fake only after its own drain.
        m_fake = FakeOsInputInstall();
        Drain();
    }
    void TearDown() override {
        // Leave no held button, capture or relative mode to the next test.
        OsInputEndRelativeMouse();
        OsMsg msg;
        // With a button held, this makes a capture-lost record and forgets the buttons.
        // Translating directly puts the record into msg, not into the queue.
        OsInputTranslateMessage({WINDOW, OS_WM_CAPTURECHANGED, 0, 0, nullptr}, &msg);
        Drain();
        // Some tests have already removed the fake to run without a platform, so this may be the
        // second removal.
        FakeOsInputRemove();
    }
    FakeOsInput* m_fake = nullptr;
};

// One window message and the record it must become. made is the translator's return value; when it
// is 0 the remaining fields are not compared.
struct TranslateCase {
    const char* name;
    u32 message, wParam, lParam;
    int made;
    u32 type;
    i32 x, y;
    u32 param, param2;
};

// Bit 30 of lParam marks a repeat. Characters 31 and 127 make no record, yet a key past the table
// makes one with the unknown key. Among the system keys F10 passes, while Alt+Enter and Alt+F4 do
// not. Activation looks at the low word alone, so 0x10000 counts as inactive. The wheel's -120
// sits in the high word as 0xFF88 and must come out sign-extended, as 0xFFFFFF88.
const TranslateCase s_translateCases[] = {
    {"char", OS_WM_CHAR, 'A', 0, 1, OS_MSG_CHAR, 0, 0, 'A', 0},
    {"char repeated", OS_WM_CHAR, 0xe9, 1u << 30, 1, OS_MSG_CHAR, 0, 0, 0xe9, OS_KEY_REPEAT},
    {"char below space", OS_WM_CHAR, 31, 0, 0, 0, 0, 0, 0, 0},
    {"char delete", OS_WM_CHAR, 127, 0, 0, 0, 0, 0, 0, 0},
    {"input-method char", OS_WM_IME_CHAR, 0x4e2d, 0, 1, OS_MSG_IME_CHAR, 0, 0, 0x4e2d, 0},
    {"key down", OS_WM_KEYDOWN, OS_KEY_A, 0, 1, OS_MSG_KEY_DOWN, 0, 0, OS_KEY_A, 0},
    {"key repeat", OS_WM_KEYDOWN, OS_KEY_A, 1u << 30, 1, OS_MSG_KEY_DOWN, 0, 0, OS_KEY_A, OS_KEY_REPEAT},
    {"key up", OS_WM_KEYUP, OS_KEY_PAD_ENTER, 0, 1, OS_MSG_KEY_UP, 0, 0, OS_KEY_PAD_ENTER, 0},
    {"F10 as a system key", OS_WM_SYSKEYDOWN, OS_KEY_F10, 0, 1, OS_MSG_KEY_DOWN, 0, 0, OS_KEY_F10, 0},
    {"F10 system key up", OS_WM_SYSKEYUP, OS_KEY_F10, 0, 1, OS_MSG_KEY_UP, 0, 0, OS_KEY_F10, 0},
    {"Alt+Enter", OS_WM_SYSKEYDOWN, OS_KEY_ENTER, 0, 0, 0, 0, 0, 0, 0},
    {"Alt+F4", OS_WM_SYSKEYDOWN, OS_KEY_F4, 0, 0, 0, 0, 0, 0, 0},
    {"input method takes the key", OS_WM_KEYDOWN, OS_KEY_PROCESS, 0, 0, 0, 0, 0, 0, 0},
    {"key past the table", OS_WM_KEYDOWN, 200, 0, 1, OS_MSG_KEY_DOWN, 0, 0, OS_KEY_UNKNOWN, 0},
    {"move", OS_WM_MOVE, 0, Point(-5, 30), 1, OS_MSG_WINDOW_MOVE, -5, 30, 0, 0},
    {"size", OS_WM_SIZE, 0, Point(1280, 720), 1, OS_MSG_SIZE, 1280, 720, 0, 0},
    {"activate", OS_WM_ACTIVATE, 2, 0, 1, OS_MSG_ACTIVATE, 0, 0, 1, 0},
    {"activate, low word zero", OS_WM_ACTIVATE, 0x10000, 0, 1, OS_MSG_ACTIVATE, 0, 0, 0, 0},
    {"activate application", OS_WM_ACTIVATEAPP, 1, 0, 1, OS_MSG_ACTIVATE_APP, 0, 0, 1, 0},
    {"DPI", OS_WM_DPICHANGED, 96 | (120u << 16), 0, 1, OS_MSG_DPI, 96, 120, 0, 0},
    {"device arrival", OS_WM_DEVICECHANGE, OS_DBT_DEVICEARRIVAL, 0, 1, OS_MSG_DEVICE_CHANGE, 0, 0, 1, 0},
    {"device removal", OS_WM_DEVICECHANGE, OS_DBT_DEVICEREMOVECOMPLETE, 0, 1, OS_MSG_DEVICE_CHANGE, 0, 0, 0, 0},
    {"other device change", OS_WM_DEVICECHANGE, 7, 0, 0, 0, 0, 0, 0, 0},
    {"timer", OS_WM_TIMER, 0, 0, 1, OS_MSG_TIMER, 0, 0, 0, 0},
    {"mouse leave", OS_WM_MOUSELEAVE, 0, 0, 1, OS_MSG_MOUSE_LEAVE, 0, 0, 0, 0},
    {"application A", OS_WM_APP_A, 0, 0, 1, OS_MSG_APP_A, 0, 0, 0, 0},
    {"application B", OS_WM_APP_B, 0, 0, 1, OS_MSG_APP_B, 0, 0, 0, 0},
    {"focus", OS_WM_SETFOCUS, 0, 0, 1, OS_MSG_FOCUS_GAINED, 0, 0, 0, 0},
    {"focus lost", OS_WM_KILLFOCUS, 0, 0, 1, OS_MSG_FOCUS_LOST, 0, 0, 0, 0},
    {"capture change with no button", OS_WM_CAPTURECHANGED, 0, 0, 0, 0, 0, 0, 0, 0},
    {"mouse move", OS_WM_MOUSEMOVE, 0, Point(10, -2), 1, OS_MSG_MOUSE_MOVE, 10, -2, 0, 0},
    {"relative motion with the mode off", OS_WM_RELATIVE_MOTION, 0, Point(3, 4), 0, 0, 0, 0, 0, 0},
    {"wheel", OS_WM_MOUSEWHEEL, (u32)(u16)-120 << 16, Point(40, 50), 1, OS_MSG_WHEEL, 40, 50, (u32)-120, 0},
    {"touch down", OS_WM_TOUCH_DOWN, 2, Point(11, 12), 1, OS_MSG_TOUCH_DOWN, 11, 12, 2, 0},
    {"touch move", OS_WM_TOUCH_MOVE, 2, Point(13, 14), 1, OS_MSG_TOUCH_MOVE, 13, 14, 2, 0},
    {"touch up", OS_WM_TOUCH_UP, 2, Point(15, 16), 1, OS_MSG_TOUCH_UP, 15, 16, 2, 0},
    {"input-method notification", OS_WM_IME_NOTIFY, 0, 0, 0, 0, 0, 0, 0, 0},
    {"unknown message", 0x7777, 0, 0, 0, 0, 0, 0, 0, 0},
};

TEST_F(OsInputQueue, TranslatesEachMessageAsItsTableSays) {
    for (const TranslateCase& c : s_translateCases) {
        // A new zeroed record for each case, so that no value left by the case before can satisfy
        // a comparison.
        OsMsg msg = {};
        const int made = OsInputTranslateMessage({WINDOW, c.message, c.wParam, c.lParam, nullptr}, &msg);
        EXPECT_EQ(made, c.made) << c.name;
        // A wrong return value has been reported above; without a record on both sides there are
        // no fields to compare.
        if (!made || !c.made)
            continue;
        EXPECT_EQ(msg.type, c.type) << c.name;
        EXPECT_EQ(msg.x, c.x) << c.name;
        EXPECT_EQ(msg.y, c.y) << c.name;
        EXPECT_EQ(msg.param, c.param) << c.name;
        EXPECT_EQ(msg.param2, c.param2) << c.name;
    }
    EXPECT_EQ(m_fake->closeCalls, 0u);
}

TEST_F(OsInputQueue, ButtonsHoldTheCaptureUntilTheLastIsReleased) {
    OsMsg msg = {};
    ASSERT_TRUE(OsInputTranslateMessage({WINDOW, OS_WM_LBUTTONDOWN, 0, Point(5, 6), nullptr}, &msg));
    EXPECT_EQ(msg.type, OS_MSG_BUTTON_DOWN);
    EXPECT_EQ(msg.param, OS_BUTTON_LEFT);
    EXPECT_EQ(msg.x, 5);
    EXPECT_EQ(msg.y, 6);
    // A double-click message is also a press, marked by param2, and needs its own release. The
    // left button already holds the capture, so the platform is not asked for it again.
    ASSERT_TRUE(OsInputTranslateMessage({WINDOW, OS_WM_RBUTTONDBLCLK, 0, 0, nullptr}, &msg));
    EXPECT_EQ(msg.param, OS_BUTTON_RIGHT);
    EXPECT_EQ(msg.param2, 1u);
    EXPECT_EQ(m_fake->captureOnCalls, 1u);

    ASSERT_TRUE(OsInputTranslateMessage({WINDOW, OS_WM_LBUTTONUP, 0, 0, nullptr}, &msg));
    EXPECT_EQ(msg.type, OS_MSG_BUTTON_UP);
    // The right button is still down, so the capture has to stay.
    EXPECT_EQ(m_fake->captureOffCalls, 0u);
    ASSERT_TRUE(OsInputTranslateMessage({WINDOW, OS_WM_RBUTTONUP, 0, 0, nullptr}, &msg));
    EXPECT_EQ(m_fake->captureOffCalls, 1u);

    // X buttons by the high word; a lost capture with a held button is one record.
    ASSERT_TRUE(OsInputTranslateMessage({WINDOW, OS_WM_XBUTTONDOWN, 1u << 16, 0, nullptr}, &msg));
    EXPECT_EQ(msg.param, OS_BUTTON_X1);
    ASSERT_TRUE(OsInputTranslateMessage({WINDOW, OS_WM_XBUTTONDOWN, 2u << 16, 0, nullptr}, &msg));
    EXPECT_EQ(msg.param, OS_BUTTON_X2);
    ASSERT_TRUE(OsInputTranslateMessage({WINDOW, OS_WM_MBUTTONDOWN, 0, 0, nullptr}, &msg));
    EXPECT_EQ(msg.param, OS_BUTTON_MIDDLE);
    // Three buttons are held here, yet the loss makes one record and forgets them all; the same
    // message again finds none held and makes nothing.
    ASSERT_TRUE(OsInputTranslateMessage({WINDOW, OS_WM_CAPTURECHANGED, 0, 0, nullptr}, &msg));
    EXPECT_EQ(msg.type, OS_MSG_CAPTURE_LOST);
    EXPECT_FALSE(OsInputTranslateMessage({WINDOW, OS_WM_CAPTURECHANGED, 0, 0, nullptr}, &msg));
}

TEST_F(OsInputQueue, RelativeModeSwapsPositionsForMotion) {
    OsMsg msg = {};
    // The platform refuses, so the mode must stay off.
    m_fake->relativeResult = 0;
    EXPECT_EQ(OsInputBeginRelativeMouse(), 0);
    EXPECT_FALSE(OsInputIsRelativeMouse());

    m_fake->relativeResult = 1;
    EXPECT_EQ(OsInputBeginRelativeMouse(), 1);
    // The mode is already on: the call answers 1 without going to the platform.
    EXPECT_EQ(OsInputBeginRelativeMouse(), 1);
    EXPECT_EQ(m_fake->relativeBegins, 2u);  // the failed one and the first success
    // The mode turns the two table cases round: a position now makes no record and a motion does.
    EXPECT_FALSE(OsInputTranslateMessage({WINDOW, OS_WM_MOUSEMOVE, 0, Point(1, 1), nullptr}, &msg));
    ASSERT_TRUE(OsInputTranslateMessage({WINDOW, OS_WM_RELATIVE_MOTION, 0, Point(-3, 7), nullptr}, &msg));
    EXPECT_EQ(msg.type, OS_MSG_MOUSE_RELATIVE);
    EXPECT_EQ(msg.x, -3);
    EXPECT_EQ(msg.y, 7);

    OsInputEndRelativeMouse();
    // The second end finds the mode off and does not reach the platform.
    OsInputEndRelativeMouse();
    EXPECT_EQ(m_fake->relativeEnds, 1u);

    FakeOsInputRemove();
    // With no platform installed the mode cannot start, and the call answers 0.
    EXPECT_EQ(OsInputBeginRelativeMouse(), 0);
}

TEST_F(OsInputQueue, ReadsRecordsInOrderSkippingMessagesWithoutOne) {
    EXPECT_EQ(OsInputOnWindowMessage(WINDOW, OS_WM_KEYDOWN, OS_KEY_A, 0), 0);
    // Character 31 translates to nothing. The reader must go on to the next message, since
    // returning 0 here would look like an empty queue and hide the records behind it.
    OsInputOnWindowMessage(WINDOW, OS_WM_CHAR, 31, 0);
    OsInputOnWindowMessage(WINDOW, OS_WM_CHAR, 'a', 0);
    // A wrapped record passes through whole, payload included.
    auto* inner = (OsMsg*)MEMALLOC(sizeof(OsMsg), 0);
    *inner = {OS_MSG_APP_B, 1, 2, 3, 4, MEMALLOC(8, 0)};
    // Noted before queuing, because inner is handed to the queue and not touched here again.
    void* innerPayload = inner->payload;
    OsInputQueueMessage({WINDOW, OS_WM_OSMSG, 0, 0, inner});

    OsMsg msg;
    ASSERT_TRUE(OsInputGetMessage(&msg));
    EXPECT_EQ(msg.type, OS_MSG_KEY_DOWN);
    ASSERT_TRUE(OsInputGetMessage(&msg));
    EXPECT_EQ(msg.type, OS_MSG_CHAR);
    EXPECT_EQ(msg.param, (u32)'a');
    ASSERT_TRUE(OsInputGetMessage(&msg));
    EXPECT_EQ(msg.type, OS_MSG_APP_B);
    EXPECT_EQ(msg.param2, 4u);
    // The very same pointer comes out, so the payload has changed owner without being copied; the
    // reader frees it.
    EXPECT_EQ(msg.payload, innerPayload);
    MemFree(msg.payload);
    EXPECT_FALSE(OsInputGetMessage(&msg));
}

TEST_F(OsInputQueue, UnreadRecordsLeaveAfterTwoFramesAndACloseIsHonoured) {
    OsMsg msg;
    // Ends the frame it was queued in and the next one; gone at the one after.
    OsInputQueueMessage({WINDOW, OS_WM_APP_A, 0, 0, MEMALLOC(16, 0)});
    // A close waits in the queue like any other message. The window is closed when the message
    // leaves the queue, whether read past or dropped, so the count is still 0 after two frame
    // ends.
    OsInputOnWindowMessage(WINDOW, OS_WM_CLOSE, 0, 0);
    OsInputEndFrame(WINDOW);
    OsInputEndFrame(WINDOW);
    EXPECT_EQ(m_fake->closeCalls, 0u);
    OsInputEndFrame(WINDOW);
    EXPECT_EQ(m_fake->closeCalls, 1u);  // nobody read it; it is honoured anyway
    EXPECT_FALSE(OsInputGetMessage(&msg));

    // Records queued later stay behind the cut.
    OsInputOnWindowMessage(WINDOW, OS_WM_APP_A, 0, 0);
    OsInputEndFrame(WINDOW);
    OsInputOnWindowMessage(WINDOW, OS_WM_APP_B, 0, 0);
    OsInputEndFrame(WINDOW);
    // APP_A has now seen three frame ends and is dropped. APP_B was queued after the first and has
    // seen two, so it stays.
    OsInputEndFrame(WINDOW);
    ASSERT_TRUE(OsInputGetMessage(&msg));
    EXPECT_EQ(msg.type, OS_MSG_APP_B);
    EXPECT_FALSE(OsInputGetMessage(&msg));

    // A close that was read is closed once.
    OsInputOnWindowMessage(WINDOW, OS_WM_CLOSE, 0, 0);
    OsInputOnWindowMessage(WINDOW, OS_WM_APP_A, 0, 0);
    // The close makes no record of its own: this read passes it, closes the window, which takes
    // the count from 1 to 2, and returns APP_A.
    ASSERT_TRUE(OsInputGetMessage(&msg));
    EXPECT_EQ(msg.type, OS_MSG_APP_A);
    EXPECT_EQ(m_fake->closeCalls, 2u);
    // Three frame ends would drop a close that was still queued and count it again.
    for (int i = 0; i < 3; ++i)
        OsInputEndFrame(WINDOW);
    EXPECT_EQ(m_fake->closeCalls, 2u);
}

TEST_F(OsInputQueue, PumpTakesOnePlatformMessageAtATime) {
    // The fake plays these messages one for each pump call, then reports a quit.
    m_fake->pumpScript = {{WINDOW, OS_WM_APP_A, 0, 0, nullptr}, {WINDOW, OS_WM_APP_B, 0, 0, nullptr}};
    m_fake->quitAtEnd = true;
    int quit = 0;
    EXPECT_EQ(OsInputPumpMessage(&quit), 1);
    EXPECT_EQ(OsInputPumpMessage(&quit), 1);
    EXPECT_EQ(quit, 0);
    // The quit takes a call of its own, which also returns 1. A pumping loop must therefore look
    // at quit as well as at the return value.
    EXPECT_EQ(OsInputPumpMessage(&quit), 1);
    EXPECT_EQ(quit, 1);
    EXPECT_EQ(OsInputPumpMessage(&quit), 0);
    OsMsg msg;
    // Pumped messages were put into the ordinary queue, in the order they came.
    ASSERT_TRUE(OsInputGetMessage(&msg));
    EXPECT_EQ(msg.type, OS_MSG_APP_A);
    ASSERT_TRUE(OsInputGetMessage(&msg));
    EXPECT_EQ(msg.type, OS_MSG_APP_B);

    FakeOsInputRemove();
    EXPECT_EQ(OsInputPumpMessage(&quit), 0);
}

TEST_F(OsInputQueue, KeyQueriesTakeOnlyTheirKeys) {
    m_fake->keyDown[OS_KEY_SPACE] = true;
    m_fake->keyToggled[OS_KEY_CAPS_LOCK] = true;
    // A Q key that types 'A', as on a French layout, shows that the character comes from the
    // platform and not from the key's number.
    m_fake->keyChar[OS_KEY_Q] = 'A';
    EXPECT_TRUE(OsInputIsKeyDownAsync(OS_KEY_SPACE));
    EXPECT_FALSE(OsInputIsKeyDownAsync(OS_KEY_ALT));
    EXPECT_FALSE(OsInputIsShiftDown(OS_KEY_SHIFT));
    EXPECT_TRUE(OsInputIsCapsLockOn(OS_KEY_CAPS_LOCK));
    EXPECT_EQ(OsInputGetKeyChar(OS_KEY_Q), (u32)'A');
    // KEYS is one past the last key and gives 0 here, while the queries below treat a key they do
    // not accept as fatal.
    EXPECT_EQ(OsInputGetKeyChar(KEYS), 0u);
    EXPECT_DEATH(OsInputIsKeyDownAsync(OS_KEY_QUOTE), "No valid case for switch variable 'key'");
    EXPECT_DEATH(OsInputIsShiftDown(OS_KEY_CTRL), "No valid case for switch variable 'key'");
    EXPECT_DEATH(OsInputIsCapsLockOn(OS_KEY_SHIFT), "No valid case for switch variable 'key'");
}

//============================================================================
// Gamepads
//============================================================================
TEST(OsInputGamepad, DeadZoneScalesTheSticksIntoTheUnitRange) {
    // Expected values follow (magnitude - 0.24) / 0.76 along the stick's direction. 7800 / 32767
    // is 0.238, inside the dead zone; 16384 is about 0.5 and gives 0.342. The full diagonal has a
    // magnitude of 1.41, which is held to 1 and leaves 0.7071 on each axis.
    struct StickCase {
        i16 x, y;
        float wantX, wantY;  // within 1%
    } cases[] = {
        {0, 0, 0.0f, 0.0f},
        {0, 7800, 0.0f, 0.0f},  // magnitude just under 0.24
        {0, 32767, 0.0f, 1.0f},
        {-32768, 0, -1.0f, 0.0f},
        {0, 16384, 0.0f, (0.5f - 0.24f) / 0.76f},
        {32767, 32767, 0.7071f, 0.7071f},
    };
    for (const StickCase& c : cases) {
        OsGamepadRaw raw = {c.x, c.y, 0, 0, 0, 0, 0};
        OsGamepadState state;
        OsInputGamepadConvert(raw, &state);
        EXPECT_NEAR(state.leftX, c.wantX, 0.01f) << c.x << "," << c.y;
        EXPECT_NEAR(state.leftY, c.wantY, 0.01f) << c.x << "," << c.y;
        // The tolerance above would let 1.005 through, so the unit range is checked separately.
        // -32768 matters most: divided by 32767 it lies just beyond -1.
        EXPECT_LE(std::fabs(state.leftX), 1.0f);
        EXPECT_LE(std::fabs(state.leftY), 1.0f);
        EXPECT_EQ(state.rightX, 0.0f);
    }

    // The button word claims the right trigger while its raw value is 0, and leaves out the left
    // one, whose value is 255. The result must go by the values.
    OsGamepadRaw raw = {0, 0, 0, -32768, 255, 0, 1u | OS_PAD_A | OS_PAD_RIGHT_TRIGGER | OS_PAD_RIGHT};
    OsGamepadState state;
    OsInputGamepadConvert(raw, &state);
    EXPECT_NEAR(state.rightY, -1.0f, 0.01f);
    EXPECT_EQ(state.leftTrigger, 1.0f);
    EXPECT_EQ(state.rightTrigger, 0.0f);
    // Bit 0 is never set; the trigger bits follow the raw triggers.
    EXPECT_EQ(state.buttons, OS_PAD_A | OS_PAD_LEFT_TRIGGER | OS_PAD_RIGHT);
}

TEST(OsInputGamepad, DisconnectedPadsLeaveTheStateAlone) {
    FakeOsInput* fake = FakeOsInputInstall();
    // Filled with recognisable values, so that a write for a pad that is not connected would show.
    OsGamepadState state = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 77};
    // Support is 2 with a platform installed, even for a pad that is not connected, and 1 without
    // a platform.
    EXPECT_EQ(OsInputGamepadGetSupport(3), 2);
    EXPECT_EQ(OsInputGamepadGetState(1, &state), 0);
    EXPECT_EQ(state.buttons, 77u);
    EXPECT_EQ(state.leftX, 0.5f);

    fake->padConnected[1] = true;
    fake->pad[1] = {0, 0, 0, 0, 0, 128, OS_PAD_B};
    ASSERT_EQ(OsInputGamepadGetState(1, &state), 1);
    // The raw word holds B alone; the value 128 adds the trigger bit, and 128 / 255 gives a
    // position of about 0.502.
    EXPECT_EQ(state.buttons, OS_PAD_B | OS_PAD_RIGHT_TRIGGER);
    EXPECT_NEAR(state.rightTrigger, 128.0f / 255.0f, 1e-6f);

    // The valid indexes are 0 to 3; 4 is fatal rather than reported as disconnected.
    EXPECT_DEATH(OsInputGamepadGetState(4, &state), "index < OS_INPUT_MAX_GAMEPADS");
    FakeOsInputRemove();
    EXPECT_EQ(OsInputGamepadGetSupport(0), 1);
    EXPECT_EQ(OsInputGamepadGetState(1, &state), 0);
}

TEST(OsInputGamepad, FamilyComesFromThePlatform) {
    FakeOsInput* fake = FakeOsInputInstall();
    fake->padFamily[2] = OS_GAMEPAD_FAMILY_SHAPES;
    EXPECT_EQ(OsGamepadGetFamily(2), (u32)OS_GAMEPAD_FAMILY_SHAPES);
    // A pad for which the fake was given no family counts as one with letters.
    EXPECT_EQ(OsGamepadGetFamily(0), (u32)OS_GAMEPAD_FAMILY_LETTERS);
    EXPECT_DEATH(OsGamepadGetFamily(4), "index < OS_INPUT_MAX_GAMEPADS");
    FakeOsInputRemove();
    // Pad 2 falls back to letters once the platform is gone, so its earlier answer is not
    // remembered.
    EXPECT_EQ(OsGamepadGetFamily(2), (u32)OS_GAMEPAD_FAMILY_LETTERS);
}

//============================================================================
// Input providers
//============================================================================

struct TestProvider : OsInputProvider {
    explicit TestProvider(char id, int availability) : name(id), available(availability) {}
    // Passes on one record that carries the provider's letter, so that the collected string spells
    // the calling order. msg is a local, so translate has to use it before returning.
    void RunCallbacks(OsInputTranslateProc translate, void* queue) override {
        OsMsg msg = {OS_MSG_APP_A, 0, 0, (u32)name, 0, nullptr};
        translate(&msg, queue);
    }
    int IsAvailable() override { return available; }
    // Keeps the width of the rectangle, 110 - 10 = 100 in the test. Zero means that the keyboard
    // was never shown here.
    int OskShow(const float rect[4]) override {
        shown = rect[2] - rect[0];
        return 1;
    }
    void OskHide() override { ++hides; }
    char name;
    int available;
    float shown = 0.0f;
    int hides = 0;
};

// queue is the pointer given to OsInputRunProviderCallbacks, and must be a std::string.
void Collect(const OsMsg* msg, void* queue) {
    *(std::string*)queue += (char)msg->param;
}

TEST(OsInputProviders, ServeInPriorityOrder) {
    const float rect[4] = {10.0f, 20.0f, 110.0f, 70.0f};
    // With no provider registered, showing answers 0 and hiding does nothing.
    EXPECT_EQ(OsInputOskShow(rect), 0);
    OsInputOskHide();

    TestProvider low('l', 1), first('a', 0), second('b', 1), top('t', 0);
    OsInputRegisterProvider(&low, 10);
    OsInputRegisterProvider(&first, 1000);
    OsInputRegisterProvider(&second, 1000);
    OsInputRegisterProvider(&top, 2000);
    std::string order;
    OsInputRunProviderCallbacks(Collect, &order);
    // Callbacks run for unavailable providers too, from the highest priority down. 'a' and 'b'
    // share 1000 and keep the order in which they were registered.
    EXPECT_EQ(order, "tabl");

    // The first available one serves, and only that one.
    EXPECT_EQ(OsInputOskShow(rect), 1);
    // top and first rank before second but are unavailable, so second gets the call.
    EXPECT_EQ(second.shown, 100.0f);
    EXPECT_EQ(low.shown, 0.0f);
    OsInputOskHide();
    EXPECT_EQ(second.hides, 1);
    EXPECT_EQ(low.hides, 0);

    OsInputUnregisterProvider(&second);
    OsInputOskHide();
    // With second gone, the hide goes to the next available provider, although that one never
    // showed a keyboard.
    EXPECT_EQ(low.hides, 1);
    OsInputUnregisterProvider(&low);
    OsInputUnregisterProvider(&first);
    OsInputUnregisterProvider(&top);
    // Removing a provider that is no longer registered must do nothing.
    OsInputUnregisterProvider(&top);
    EXPECT_EQ(OsInputOskShow(rect), 0);
}

std::vector<std::u16string> g_logLines;

// Copies the line into the list. Its first argument is not used.
void KeepLine(int, const wchar* text) {
    g_logLines.push_back(text);
}

// SDL cannot page the input method's candidates: each call says so, and a
// run of pages says it once.
TEST(OsInputProviders, PagingTheInputMethodOnlySaysItIsNotSupported) {
    // Throttle and list are cleared before the handler is added, so the test starts without traces
    // of earlier logging.
    LogThrottleFlush();
    g_logLines.clear();
    LogAddHandler(KeepLine);
    // The two calls alternate, so each message must be held back on its own account and not just
    // when it equals the line before: six calls leave two lines.
    for (int i = 0; i < 3; ++i) {
        OsInputPressPageDown();
        OsInputPressPageUp();
    }
    LogRemoveHandler(KeepLine);
    EXPECT_EQ(g_logLines, (std::vector<std::u16string>{u"not supported: OsInputPressPageDown",
                                                       u"not supported: OsInputPressPageUp"}));
}

}  // namespace
