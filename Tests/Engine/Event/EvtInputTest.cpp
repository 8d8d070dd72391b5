// The input pump: OS input records in, events and input state out, on a
// scripted input platform and a queue of the test's own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Base/Os/OsMem.h"
#include "Engine/Event/Event.h"
#include "EvtInputLocal.h"
#include "Fakes/FakeOsInput.h"

namespace {

// Keeps its own copy of a record's payload, so a test can inspect it after the reader has detached
// from the queue.
struct Ev {
    u32 id;
    std::vector<u8> data;

    template <class T>
    T As() const {
        T value = {};
        // A size mismatch is reported but doesn't stop the test. The copy below takes the smaller
        // of the two sizes, so a short payload leaves the remaining fields at zero and a long one
        // is cut.
        EXPECT_EQ(data.size(), sizeof(T)) << "event " << id;
        std::memcpy(&value, data.data(), std::min(data.size(), sizeof(T)));
        return value;
    }
    u32 U32(u32 index = 0) const {
        u32 value = 0;
        // A word that isn't wholly inside the payload reads as 0: index 2 needs at least 12 bytes.
        // A test that expects 0 therefore can't tell a zero word from a missing one.
        if ((index + 1) * 4 <= data.size())
            std::memcpy(&value, data.data() + index * 4, 4);
        return value;
    }
};

// Reduces a delivery to its ids, so that one comparison checks number, kind and order together.
std::vector<u32> Ids(const std::vector<Ev>& events) {
    std::vector<u32> ids;
    for (const Ev& e : events)
        ids.push_back(e.id);
    return ids;
}

// The meaning of param and param2 depends on the type: key and repeat flag for key messages,
// button and detail for button messages, slot and detail for touches.
OsMsg Msg(u32 type, i32 x = 0, i32 y = 0, u32 param = 0, u32 param2 = 0, void* payload = nullptr) {
    return {type, x, y, param, param2, payload};
}

// Callers check the number of events first, because they index the vector to get e. The As call
// also checks that the payload is exactly one key record.
void ExpectKey(const Ev& e, u32 id, u32 key, u32 repeat, u32 modifiers) {
    EXPECT_EQ(e.id, id);
    const EventKeyRecord r = e.As<EventKeyRecord>();
    EXPECT_EQ(r.key, key);
    EXPECT_EQ(r.repeat, repeat);
    EXPECT_EQ(r.modifiers, modifiers);
}

void ExpectMouse(const Ev& e, u32 id, u32 button, u32 detail, float x, float y, u32 buttons) {
    EXPECT_EQ(e.id, id);
    const EventMouseRecord r = e.As<EventMouseRecord>();
    EXPECT_EQ(r.button, button);
    EXPECT_EQ(r.detail, detail);
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_EQ(r.buttons, buttons);
}

// Held keys, buttons and touches are queried through free functions that take no queue, so that
// state outlives a fixture. Each test therefore has to start and end with nothing held.
class EvtInput : public ::testing::Test {
protected:
    void SetUp() override {
        m_fake = FakeOsInputInstall();
        // The expected positions in the tests are fractions of this 200 by 100 client area.
        Send(Msg(OS_MSG_SIZE, 200, 100));
    }
    // The fake platform goes last, since the gamepad poll below still reads its connection flags.
    void TearDown() override {
        // Release whatever a test left held, as the system would.
        Send(Msg(OS_MSG_ACTIVATE, 0, 0, 0));
        Send(Msg(OS_MSG_CAPTURE_LOST));
        Send(Msg(OS_MSG_TOUCH_CANCEL));
        for (bool& connected : m_fake->padConnected)
            connected = false;
        // Pads have no message of their own. Their state changes only when polled, so the cleared
        // flags take effect here, and Take then delivers the resulting releases.
        EventUpdateGamepads(&m_queue);
        Take();
        FakeOsInputRemove();
    }

    // Delivers what the queue holds through the state hook, as a pass does.
    std::vector<Ev> Take(EvtQueue* queue = nullptr) {
        if (!queue)
            queue = &m_queue;
        std::vector<Ev> out;
        EvtQueueReader reader;
        EvtRecord record;
        queue->Attach(&reader);
        while (queue->Read(&reader, &record)) {
            // The hook sees each record in queue order, before the next one is read and before the
            // test looks at any state.
            EventInputHook(record.id, record.bytes, record.payload);
            const u8* p = (const u8*)record.payload;
            out.push_back({record.id, std::vector<u8>(p, p + record.bytes)});
        }
        queue->Detach(&reader);
        return out;
    }

    // Drains the queue after translating, so the result belongs to this one message, provided that
    // earlier direct calls such as EventInputCapture were followed by Take.
    std::vector<Ev> Send(OsMsg msg) {
        EventTranslateOsMsg(&msg, &m_queue);
        return Take();
    }

    FakeOsInput* m_fake = nullptr;
    EvtQueue m_queue;
};

TEST_F(EvtInput, KeysCarryModifiersAndReleasesNeedAPress) {
    // Modifiers describe the state after the event: the press of Shift already carries the Shift
    // bit, and its release further down no longer does.
    std::vector<Ev> e = Send(Msg(OS_MSG_KEY_DOWN, 0, 0, OS_KEY_SHIFT));
    ASSERT_EQ(e.size(), 1u);
    ExpectKey(e[0], EVENT_KEY_DOWN, OS_KEY_SHIFT, 0, EVENT_MOD_SHIFT);
    EXPECT_TRUE(EventIsKeyDown(OS_KEY_SHIFT));

    e = Send(Msg(OS_MSG_CHAR, 0, 0, 'a'));
    ASSERT_EQ(e.size(), 1u);
    ExpectKey(e[0], EVENT_CHAR, 'a', 0, EVENT_MOD_SHIFT);
    e = Send(Msg(OS_MSG_IME_CHAR, 0, 0, 0x4e2d, OS_KEY_REPEAT));
    ASSERT_EQ(e.size(), 1u);
    ExpectKey(e[0], EVENT_IME_CHAR, 0x4e2d, OS_KEY_REPEAT, EVENT_MOD_SHIFT);
    // A press flagged as a repeat still counts as a press even though A wasn't down before, so A
    // stays held until the deactivation below.
    e = Send(Msg(OS_MSG_KEY_DOWN, 0, 0, OS_KEY_A, OS_KEY_REPEAT));
    ASSERT_EQ(e.size(), 1u);
    ExpectKey(e[0], EVENT_KEY_DOWN, OS_KEY_A, OS_KEY_REPEAT, EVENT_MOD_SHIFT);

    // A release of a key that was never pressed is dropped; Print Screen gets its press.
    EXPECT_TRUE(Send(Msg(OS_MSG_KEY_UP, 0, 0, OS_KEY_B)).empty());
    e = Send(Msg(OS_MSG_KEY_UP, 0, 0, OS_KEY_PRINT_SCREEN));
    ASSERT_EQ(e.size(), 2u);
    ExpectKey(e[0], EVENT_KEY_DOWN, OS_KEY_PRINT_SCREEN, 0, EVENT_MOD_SHIFT);
    ExpectKey(e[1], EVENT_KEY_UP, OS_KEY_PRINT_SCREEN, 0, EVENT_MOD_SHIFT);
    EXPECT_FALSE(EventIsKeyDown(OS_KEY_PRINT_SCREEN));

    e = Send(Msg(OS_MSG_KEY_UP, 0, 0, OS_KEY_SHIFT));
    ASSERT_EQ(e.size(), 1u);
    ExpectKey(e[0], EVENT_KEY_UP, OS_KEY_SHIFT, 0, 0);
    EXPECT_FALSE(EventIsKeyDown(OS_KEY_SHIFT));

    Send(Msg(OS_MSG_KEY_DOWN, 0, 0, OS_KEY_ALT));
    e = Send(Msg(OS_MSG_KEY_DOWN, 0, 0, OS_KEY_CTRL));
    ExpectKey(e[0], EVENT_KEY_DOWN, OS_KEY_CTRL, 0, EVENT_MOD_ALT | EVENT_MOD_CTRL);
    // KEYS is the first index out of range. As a message it is dropped silently, while the query
    // at the end of this test dies on it.
    EXPECT_TRUE(Send(Msg(OS_MSG_KEY_DOWN, 0, 0, KEYS)).empty());

    // Deactivation releases every held key with repeat 0 and no modifiers.
    EXPECT_TRUE(Send(Msg(OS_MSG_ACTIVATE, 0, 0, 1)).empty());
    // A went down before Alt and Ctrl but is released last, so the order of the releases is not
    // the order of the presses.
    e = Send(Msg(OS_MSG_ACTIVATE, 0, 0, 0));
    ASSERT_EQ(e.size(), 3u);
    ExpectKey(e[0], EVENT_KEY_UP, OS_KEY_ALT, 0, 0);
    ExpectKey(e[1], EVENT_KEY_UP, OS_KEY_CTRL, 0, 0);
    ExpectKey(e[2], EVENT_KEY_UP, OS_KEY_A, 0, 0);
    EXPECT_FALSE(EventIsKeyDown(OS_KEY_A));
    // The real release may still arrive after the deactivation. The key is no longer held by then,
    // so no second release is sent.
    EXPECT_TRUE(Send(Msg(OS_MSG_KEY_UP, 0, 0, OS_KEY_A)).empty());

    // Death tests run the statement in a child process, so the state of this process is untouched.
    EXPECT_DEATH(EventIsKeyDown(KEYS), "key < KEYS");
    EXPECT_DEATH(EventIsButtonDown(BUTTONS), "button < BUTTONS");
}

TEST_F(EvtInput, MouseRecordsAreNormalisedAndRepeatsDropped) {
    // x is 50 / 200 = 0.25. y is flipped to grow upwards and counts from the bottom row: 1 - (49 +
    // 1) / 100 = 0.5. So row 0 gives 0.99 and row 99 gives 0.
    std::vector<Ev> e = Send(Msg(OS_MSG_MOUSE_MOVE, 50, 49));
    ASSERT_EQ(e.size(), 1u);
    ExpectMouse(e[0], EVENT_MOUSE_MOVE, EVENT_BUTTON_NONE, 0, 0.25f, 0.5f, 0);
    EXPECT_TRUE(Send(Msg(OS_MSG_MOUSE_MOVE, 50, 49)).empty());

    e = Send(Msg(OS_MSG_BUTTON_DOWN, 100, 0, OS_BUTTON_LEFT));
    ASSERT_EQ(e.size(), 1u);
    ExpectMouse(e[0], EVENT_BUTTON_DOWN, OS_BUTTON_LEFT, 0, 0.5f, 0.99f, 1);
    EXPECT_TRUE(EventIsButtonDown(OS_BUTTON_LEFT));
    EXPECT_TRUE(Send(Msg(OS_MSG_BUTTON_DOWN, 100, 0, OS_BUTTON_LEFT)).empty());
    e = Send(Msg(OS_MSG_BUTTON_DOWN, 0, 99, OS_BUTTON_RIGHT, 1));
    ASSERT_EQ(e.size(), 1u);
    // The mask holds one bit per button and includes the one just pressed: left is 1 and right is
    // 4, together 5. Releasing left further down leaves 4.
    ExpectMouse(e[0], EVENT_BUTTON_DOWN, OS_BUTTON_RIGHT, 1, 0.0f, 0.0f, 5);
    // Middle was never pressed, so its release is dropped. Button 7 is out of range and is dropped
    // as well.
    EXPECT_TRUE(Send(Msg(OS_MSG_BUTTON_UP, 0, 0, OS_BUTTON_MIDDLE)).empty());
    EXPECT_TRUE(Send(Msg(OS_MSG_BUTTON_DOWN, 0, 0, 7)).empty());

    // The signed delta travels in an unsigned parameter and has to come out as -120, not as a huge
    // positive number.
    e = Send(Msg(OS_MSG_WHEEL, 20, 9, (u32)-120));
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].id, EVENT_WHEEL);
    EXPECT_EQ(e[0].As<EventMouseRecord>().wheelDelta, -120.0f);
    EXPECT_FLOAT_EQ(e[0].As<EventMouseRecord>().x, 0.1f);
    EXPECT_FLOAT_EQ(e[0].As<EventMouseRecord>().y, 0.9f);

    e = Send(Msg(OS_MSG_BUTTON_UP, 10, 10, OS_BUTTON_LEFT));
    ASSERT_EQ(e.size(), 1u);
    ExpectMouse(e[0], EVENT_BUTTON_UP, OS_BUTTON_LEFT, 0, 0.05f, 0.89f, 4);
    EXPECT_FALSE(EventIsButtonDown(OS_BUTTON_LEFT));

    // A lost capture releases what is held, each with an empty mask.
    e = Send(Msg(OS_MSG_CAPTURE_LOST));
    ASSERT_EQ(e.size(), 1u);
    // The message carries no position, so the release repeats the last known one, from the left
    // button's release at 10, 10.
    ExpectMouse(e[0], EVENT_BUTTON_UP, OS_BUTTON_RIGHT, 0, 0.05f, 0.89f, 0);
    EXPECT_FALSE(EventIsButtonDown(OS_BUTTON_RIGHT));

    // With no client size every position is 0.
    Send(Msg(OS_MSG_SIZE, 0, 0));
    // This also covers the division by a zero width and height. SetUp sends the size again for the
    // next test.
    e = Send(Msg(OS_MSG_MOUSE_MOVE, 5, 5));
    ASSERT_EQ(e.size(), 1u);
    ExpectMouse(e[0], EVENT_MOUSE_MOVE, EVENT_BUTTON_NONE, 0, 0.0f, 0.0f, 0);
}

TEST_F(EvtInput, CaptureTurnsThePointerIntoRelativeMotion) {
    Send(Msg(OS_MSG_BUTTON_DOWN, 10, 10, OS_BUTTON_RIGHT));
    // Right is held but left is not, so this request is ignored before it reaches the platform.
    // That is why relativeBegins is 1, not 2, after the next call.
    EventInputCapture(OS_BUTTON_LEFT, &m_queue);  // not held
    m_fake->relativeResult = 0;
    EventInputCapture(OS_BUTTON_RIGHT, &m_queue);  // relative mode refused
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(m_fake->relativeBegins, 1u);

    m_fake->relativeResult = 1;
    EventInputCapture(OS_BUTTON_RIGHT, &m_queue);
    std::vector<Ev> e = Take();
    ASSERT_EQ(Ids(e), std::vector<u32>{EVENT_CAPTURE});
    // The payload tells the two kinds of capture event apart: 0 when capture starts and 1 when it
    // ends.
    EXPECT_EQ(e[0].U32(), 0u);

    e = Send(Msg(OS_MSG_MOUSE_RELATIVE, 20, -10));
    ASSERT_EQ(e.size(), 1u);
    // Motion is scaled by the client size and y is flipped: 20 / 200 = 0.1 and -(-10) / 100 = 0.1.
    // Unlike a position, it has no offset of one row.
    ExpectMouse(e[0], EVENT_MOUSE_RELATIVE, EVENT_BUTTON_NONE, 0, 0.1f, 0.1f, 4);
    // An ordinary move that arrives during capture also becomes a relative record: 4 / 200 = 0.02
    // and -5 / 100 = -0.05.
    e = Send(Msg(OS_MSG_MOUSE_MOVE, 4, 5));
    ASSERT_EQ(e.size(), 1u);
    ExpectMouse(e[0], EVENT_MOUSE_RELATIVE, EVENT_BUTTON_NONE, 0, 0.02f, -0.05f, 4);

    e = Send(Msg(OS_MSG_BUTTON_DOWN, 50, 50, OS_BUTTON_LEFT));
    ASSERT_EQ(e.size(), 1u);
    // While captured the pointer has no meaningful position, so button and wheel records carry
    // infinity instead.
    EXPECT_TRUE(std::isinf(e[0].As<EventMouseRecord>().x));
    e = Send(Msg(OS_MSG_WHEEL, 50, 50, 120));
    ASSERT_EQ(e.size(), 1u);
    EXPECT_TRUE(std::isinf(e[0].As<EventMouseRecord>().x));

    EventInputCapture(OS_BUTTON_LEFT, &m_queue);
    EXPECT_TRUE(Take().empty());  // only the first captured button says so

    e = Send(Msg(OS_MSG_BUTTON_UP, 0, 0, OS_BUTTON_RIGHT));
    // The end of capture is announced ahead of the release that causes it. Left is still captured,
    // so relative mode stays on, and it ends only with the last captured button.
    ASSERT_EQ(Ids(e), (std::vector<u32>{EVENT_CAPTURE, EVENT_BUTTON_UP}));
    EXPECT_EQ(e[0].U32(), 1u);
    EXPECT_EQ(m_fake->relativeEnds, 0u);
    e = Send(Msg(OS_MSG_BUTTON_UP, 0, 0, OS_BUTTON_LEFT));
    ASSERT_EQ(Ids(e), (std::vector<u32>{EVENT_CAPTURE, EVENT_BUTTON_UP}));
    EXPECT_EQ(m_fake->relativeEnds, 1u);
    EXPECT_FALSE(OsInputIsRelativeMouse());

    // Capture lost while captured.
    Send(Msg(OS_MSG_BUTTON_DOWN, 10, 10, OS_BUTTON_MIDDLE));
    EventInputCapture(OS_BUTTON_MIDDLE, &m_queue);
    Take();
    e = Send(Msg(OS_MSG_CAPTURE_LOST));
    ASSERT_EQ(Ids(e), (std::vector<u32>{EVENT_CAPTURE, EVENT_BUTTON_UP}));
    EXPECT_EQ(e[1].As<EventMouseRecord>().buttons, 0u);
    EXPECT_EQ(m_fake->relativeEnds, 2u);

    // An unheld button was ignored earlier because another one was down. With no button down at
    // all, the same call is fatal.
    EXPECT_DEATH(EventInputCapture(OS_BUTTON_LEFT, &m_queue), "s_asyncState.buttonState");
}

TEST_F(EvtInput, TouchesWindowAndInputMethodRecords) {
    std::vector<Ev> e = Send(Msg(OS_MSG_TOUCH_DOWN, 100, 49, 3, 7));
    ASSERT_EQ(e.size(), 1u);
    EventTouchRecord t = e[0].As<EventTouchRecord>();
    EXPECT_EQ(e[0].id, EVENT_TOUCH_DOWN);
    EXPECT_EQ(t.slot, 3u);
    EXPECT_FLOAT_EQ(t.x, 0.5f);
    EXPECT_FLOAT_EQ(t.y, 0.5f);
    EXPECT_EQ(t.detail, 7u);
    // The mask has one bit per slot that is down, so slot 3 gives 1 << 3 = 8.
    EXPECT_EQ(t.touches, 8u);
    // Dropped in turn below: a second press of a slot that is down, a release of one that isn't,
    // and a slot out of range.
    EXPECT_TRUE(Send(Msg(OS_MSG_TOUCH_DOWN, 0, 0, 3)).empty());
    EXPECT_EQ(Ids(Send(Msg(OS_MSG_TOUCH_MOVE, 0, 0, 3))), std::vector<u32>{EVENT_TOUCH_MOVE});
    EXPECT_TRUE(Send(Msg(OS_MSG_TOUCH_UP, 0, 0, 4)).empty());
    EXPECT_TRUE(Send(Msg(OS_MSG_TOUCH_DOWN, 0, 0, 40)).empty());
    Send(Msg(OS_MSG_TOUCH_DOWN, 0, 0, 5));
    e = Send(Msg(OS_MSG_TOUCH_CANCEL));
    ASSERT_EQ(Ids(e), (std::vector<u32>{EVENT_TOUCH_UP, EVENT_TOUCH_UP}));
    EXPECT_EQ(e[0].As<EventTouchRecord>().slot, 3u);
    // Slots 3 and 5 give a mask of 0x28. Cancelling releases them in slot order and each record
    // shows what is still down: 0x20 after slot 3, then 0.
    EXPECT_EQ(e[0].As<EventTouchRecord>().touches, 0x20u);
    EXPECT_EQ(e[1].As<EventTouchRecord>().touches, 0u);

    e = Send(Msg(OS_MSG_DPI, 96, 120));
    ASSERT_EQ(Ids(e), std::vector<u32>{EVENT_DPI});
    u32 pair[2];
    EventGetDpi(pair);
    EXPECT_EQ(pair[0], 96u);
    EXPECT_EQ(pair[1], 120u);
    EventGetClientSize(pair);
    EXPECT_EQ(pair[0], 200u);
    EXPECT_EQ(pair[1], 100u);

    // Messages that need no setup, each with the ids it must produce. An empty list means that the
    // message is consumed without an event.
    struct {
        OsMsg msg;
        std::vector<u32> ids;
    } simple[] = {
        {Msg(OS_MSG_ACTIVATE_APP, 0, 0, 5), {EVENT_ACTIVATE_APP}},
        {Msg(OS_MSG_FOCUS_LOST), {EVENT_FOCUS_LOST}},
        {Msg(OS_MSG_FOCUS_GAINED), {EVENT_FOCUS_GAINED}},
        {Msg(OS_MSG_MOUSE_LEAVE), {EVENT_MOUSE_LEAVE}},
        {Msg(OS_MSG_WINDOW_MOVE, -5, 7), {EVENT_WINDOW_MOVE}},
        {Msg(OS_MSG_INPUT_25), {EVENT_OS_INPUT_25}},
        {Msg(OS_MSG_APP_A), {EVENT_APP_A}},
        {Msg(OS_MSG_APP_B), {EVENT_APP_B}},
        {Msg(OS_MSG_IME_CANDIDATES_CLOSED), {EVENT_IME_CANDIDATES_CLOSED}},
        {Msg(OS_MSG_IME_READING_END), {EVENT_IME_READING_END}},
        {Msg(OS_MSG_DEVICE_CHANGE, 0, 0, 1), {}},
        {Msg(OS_MSG_TIMER), {}},
    };
    for (auto& s : simple) {
        e = Send(s.msg);
        EXPECT_EQ(Ids(e), s.ids) << s.msg.type;
        if (s.msg.type == OS_MSG_ACTIVATE_APP) {
            // Any nonzero parameter is reduced to a flag, so 5 arrives as 1.
            EXPECT_EQ(e[0].U32(), 1u);
        }
        if (s.msg.type == OS_MSG_WINDOW_MOVE) {
            // The coordinate is signed and may be negative, so the raw word is cast back before
            // comparing.
            EXPECT_EQ((i32)e[0].U32(), -5);
        }
    }

    e = Send(Msg(OS_MSG_IME_STATUS, 4, 0, 30, 40));
    ASSERT_EQ(Ids(e), std::vector<u32>{EVENT_IME_STATUS});
    EXPECT_EQ(e[0].U32(2), 40u);
    EXPECT_EQ(EventGetImeCaretX(), 30u);
    EXPECT_EQ(EventGetImeCaretY(), 40u);

    // Input-method records: header plus the tail that the header counts.
    u32* record = (u32*)MEMALLOC(36, 0);
    // Nine words: a header of eight (32 bytes), whose last word counts the tail bytes, and a tail
    // of 4 bytes in word 8. The test doesn't touch or free a record once it is sent, so each case
    // allocates a new one.
    std::memset(record, 0, 36);
    record[7] = 4;
    record[8] = 0xabcd;
    e = Send(Msg(OS_MSG_IME_CANDIDATES_CHANGED, 0, 0, 0, 0, record));
    ASSERT_EQ(Ids(e), std::vector<u32>{EVENT_IME_CANDIDATES_CHANGED});
    EXPECT_EQ(e[0].data.size(), 36u);
    EXPECT_EQ(e[0].U32(8), 0xabcdu);
    record = (u32*)MEMALLOC(36, 0);
    std::memset(record, 0, 36);
    // The header claims 32 + 400 bytes in a block of 36, so the whole record is dropped rather
    // than cut to fit.
    record[7] = 400;  // more than it holds
    EXPECT_TRUE(Send(Msg(OS_MSG_IME_CANDIDATES_OPENED, 0, 0, 0, 0, record)).empty());
    EXPECT_TRUE(Send(Msg(OS_MSG_IME_READING)).empty());
    record = (u32*)MEMALLOC(36, 0);
    std::memset(record, 0, 36);
    record[6] = 3;  // text bytes
    record[7] = 1;  // clause bytes
    e = Send(Msg(OS_MSG_IME_COMPOSITION, 0, 0, 0, 0, record));
    ASSERT_EQ(Ids(e), std::vector<u32>{EVENT_IME_COMPOSITION});
    // The delivered record is one word longer than the 36 bytes sent. Word 8 now holds 4, which
    // equals the 3 text bytes plus the 1 clause byte.
    EXPECT_EQ(e[0].data.size(), 40u);
    EXPECT_EQ(e[0].U32(8), 4u);
}

TEST_F(EvtInput, GamepadsConnectReportChangesAndReleaseBeforeLeaving) {
    m_fake->padConnected[1] = true;
    // Left stick fully up, left trigger fully pressed and button A down; everything else is at
    // rest.
    m_fake->pad[1] = {0, 32767, 0, 0, 255, 0, OS_PAD_A};
    EventUpdateGamepads(&m_queue);
    std::vector<Ev> e = Take();
    ASSERT_EQ(Ids(e), (std::vector<u32>{EVENT_PAD_CONNECTED, EVENT_PAD_AXIS, EVENT_PAD_AXIS, EVENT_PAD_BUTTON_DOWN,
                                        EVENT_PAD_BUTTON_DOWN}));
    EXPECT_EQ(e[0].U32(), 1u);
    const EventPadAxisRecord left = e[1].As<EventPadAxisRecord>();
    EXPECT_EQ(left.pad, 1u);
    EXPECT_EQ(left.axis, (u32)EVENT_PAD_AXIS_LEFT_STICK);
    EXPECT_NEAR(left.b, 1.0f, 0.01f);
    EXPECT_EQ(e[2].As<EventPadAxisRecord>().axis, (u32)EVENT_PAD_AXIS_LEFT_TRIGGER);
    EXPECT_EQ(e[2].As<EventPadAxisRecord>().a, 1.0f);
    EXPECT_EQ(e[3].As<EventPadButtonRecord>().bit, 1u);
    // Bit 9 isn't A. It stays down when the buttons change to B alone, so it follows the analog
    // inputs and not the button mask.
    EXPECT_EQ(e[4].As<EventPadButtonRecord>().bit, 9u);

    // Only changes are reported, so polling the same state again yields nothing.
    EventUpdateGamepads(&m_queue);
    EXPECT_TRUE(Take().empty());

    m_fake->pad[1].buttons = OS_PAD_B;
    EventUpdateGamepads(&m_queue);
    e = Take();
    // Releases come before presses within one poll.
    ASSERT_EQ(Ids(e), (std::vector<u32>{EVENT_PAD_BUTTON_UP, EVENT_PAD_BUTTON_DOWN}));
    EXPECT_EQ(e[0].As<EventPadButtonRecord>().bit, 1u);
    EXPECT_EQ(e[1].As<EventPadButtonRecord>().bit, 2u);

    m_fake->padConnected[1] = false;
    EventUpdateGamepads(&m_queue);
    e = Take();
    // Everything that was not at rest is reported back to rest first, and the disconnect comes
    // last, so a listener never keeps a button held on a pad that is gone.
    ASSERT_EQ(Ids(e), (std::vector<u32>{EVENT_PAD_AXIS, EVENT_PAD_AXIS, EVENT_PAD_BUTTON_UP, EVENT_PAD_BUTTON_UP,
                                        EVENT_PAD_DISCONNECTED}));
    EXPECT_EQ(e[2].As<EventPadButtonRecord>().bit, 2u);
    EXPECT_EQ(e[3].As<EventPadButtonRecord>().bit, 9u);
    EXPECT_EQ(e[4].U32(), 1u);
}

// Feeds one message through the translate callback on each run. It reports itself unavailable, yet
// the test expects its event, so callbacks don't depend on IsAvailable.
struct PumpProvider : OsInputProvider {
    void RunCallbacks(OsInputTranslateProc translate, void* queue) override {
        const OsMsg msg = {OS_MSG_APP_B, 0, 0, 0, 0, nullptr};
        translate(&msg, queue);
    }
    int IsAvailable() override { return 0; }
    int OskShow(const float*) override { return 0; }
    void OskHide() override {}
};

TEST_F(EvtInput, PumpTakesWindowMessagesPadsAndProvidersThenQuits) {
    m_fake->pumpScript = {{1, OS_WM_KEYDOWN, OS_KEY_A, 0, nullptr},
                          {1, OS_WM_CHAR, 'a', 0, nullptr},
                          {1, OS_WM_CHAR, 8, 0, nullptr}};
    m_fake->quitAtEnd = true;
    m_fake->padConnected[0] = true;
    PumpProvider provider;
    OsInputRegisterProvider(&provider, 1000);

    // A separate queue, because the quit event closes the one it is written to and TearDown still
    // has to write to m_queue.
    EvtQueue queue;
    EventPumpOsInput(&queue);
    // The provider lives on this stack frame, so it must be unregistered before the test returns.
    OsInputUnregisterProvider(&provider);
    const std::vector<Ev> e = Take(&queue);
    // Window messages come first, then pads, then providers, and quit last, since nothing can be
    // written after it. The third scripted message, character 8 (backspace), gives no event.
    EXPECT_EQ(Ids(e), (std::vector<u32>{EVENT_KEY_DOWN, EVENT_CHAR, EVENT_PAD_CONNECTED, EVENT_APP_B, EVENT_QUIT}));
    EXPECT_TRUE(queue.IsClosed());
    EXPECT_TRUE(EventIsKeyDown(OS_KEY_A));
}

}  // namespace
