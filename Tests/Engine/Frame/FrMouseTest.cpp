// Mouse input through the frame system's own event handlers: OS input records
// go through the input pump into events, the events into the dispatcher of a
// context driven by hand, and the frames' messages into a log compared with
// the expected one.
#include <cstring>

#include "FrInputFixture.h"

namespace frtest {
namespace {

// Drops and the horizontal wheel are left out, so the tests that need FRAME_MOUSE_DROP or
// FRAME_MOUSE_WHEEL_X add them to this.
constexpr u32 ALL = FRAME_MOUSE_LEFT | FRAME_MOUSE_MIDDLE | FRAME_MOUSE_RIGHT | FRAME_MOUSE_HOVER |
                    FRAME_MOUSE_WHEEL;

class FrMouse : public FrInput {
protected:
    FrMouse() : FrInput({.manualClock = false}) {}

    void SetUp() override {
        // The recorder is a single static object shared by all tests, so it is emptied here and
        // again after the teardown.
        Rec() = Recorder();
        FrInput::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the code would go on with a fixture that is half set up.
        if (HasFatalFailure())
            return;
        Rec().names[&Proc<0>] = "P";
        Rec().action = [this](const char*, const FrameMsgHdr* hdr, const void* msg, void* out) {
            OnMessage(hdr, msg, out);
        };
        // This frame listens for focus changes and has no entry in m_names. Its messages give the
        // "focus new <- old" lines, which is why those carry no frame name in front.
        m_watch = FrameCreate(0, 0, 99, &Proc<0>, nullptr, nullptr);
        FrameRegisterMessage(m_watch, FRAME_MSG_MOUSE_FOCUS_CHANGED);
        // The input state outlives the test: a move to where the pointer
        // already is would be dropped.
        Move(1000, 700);
        // Drops whatever the setup logged, so each test starts with an empty log.
        Take();
    }
    void TearDown() override {
        // The buttons are released while the frames and the action still exist. A button left down
        // would otherwise carry over into the next test with the rest of the input state.
        ReleaseButtons();
        // The action points at this fixture, so it is removed before the base class tears the
        // frames down.
        Rec().action = nullptr;
        FrInput::TearDown();
        Rec() = Recorder();
    }

    void Move(float x, float y) { Input({OS_MSG_MOUSE_MOVE, Cx(x), Cy(y), 0, 0, nullptr}); }
    // A dbl of 1 marks the second press of a double click, and the event then shows flag 1, logged
    // as f1.
    void Down(float x, float y, u32 button = OS_BUTTON_LEFT, u32 dbl = 0) {
        Input({OS_MSG_BUTTON_DOWN, Cx(x), Cy(y), button, dbl, nullptr});
    }
    void Up(float x, float y, u32 button = OS_BUTTON_LEFT) { Input({OS_MSG_BUTTON_UP, Cx(x), Cy(y), button, 0, nullptr}); }
    // Escape through the key layer, which offers it to the mouse first.
    void Escape() {
        // The release is sent as well, so the key does not stay held for later input.
        Input({OS_MSG_KEY_DOWN, 0, 0, OS_KEY_ESCAPE, 0, nullptr});
        Input({OS_MSG_KEY_UP, 0, 0, OS_KEY_ESCAPE, 0, nullptr});
    }
    // The signed delta travels as an unsigned parameter and comes out signed again: -120 is logged
    // as "wheel -120".
    void Wheel(float x, float y, i32 delta) { Input({OS_MSG_WHEEL, Cx(x), Cy(y), (u32)delta, 0, nullptr}); }

    // The name is stored only after the frame exists, so messages sent during its creation are
    // seen under the name "0".
    FrameId Make(const char* name, FrameId parent, FrameRect rect, u32 flags, u32 styles = 0) {
        const FrameId id = MakeAt(&Proc<0>, parent, rect, styles);
        m_names[id] = name;
        FrameSetMouseFlags(id, flags, 0);
        return id;
    }
    // Frame 0 and frames without a name, such as m_watch, all give "0". In the focus lines this
    // reads as no focus.
    std::string Name(FrameId id) {
        const auto found = m_names.find(id);
        return found == m_names.end() ? "0" : found->second;
    }
    // Hides the base version so that the recorder's own log is emptied too; the tests here compare
    // only the input log.
    static Log Take() {
        Rec().log.clear();
        return FrInput::Take();
    }

    // Turns each message into one line of the input log. Messages without a case are not logged
    // but still reach m_onMessage.
    void OnMessage(const FrameMsgHdr* hdr, const void* msg, void* out) {
        (void)out;
        const std::string n = Name(hdr->frameId);
        // Builds lines such as "A down b0 (50,20) u1 s1 f1": button 0 at a position relative to
        // the frame, pointer over the frame, left button held, flag 1. A wheel shows its delta
        // instead of a button, a move shows neither, and flags appear only when they are not zero.
        auto mouse = [&](const char* what) {
            const auto* e = (const FrameMouseEvent*)msg;
            std::string line = n + " " + what;
            if (hdr->msgId == FRAME_MSG_WHEEL || hdr->msgId == FRAME_MSG_WHEEL_X)
                line += " " + Num(e->wheelDelta);
            else if (hdr->msgId != FRAME_MSG_MOUSE_MOVE)
                line += " b" + std::to_string(e->button);
            line += " (" + Num(e->x) + "," + Num(e->y) + ")";
            if (hdr->msgId != FRAME_MSG_MOUSE_DELTA)
                line += " u" + std::to_string(e->under);
            // The state is a set of bits for the buttons held after the event. Left is 1 and right
            // is 4, so both together give s5.
            line += " s" + std::to_string(e->buttonState);
            if (e->flags)
                line += " f" + std::to_string(e->flags);
            InputLog().push_back(line);
        };
        auto drag = [&](const char* what) {
            const auto* e = (const FrameDragEvent*)msg;
            std::string line = n + " " + what + " (" + Num(e->x) + "," + Num(e->y) + ") t" +
                               std::to_string(e->dragType);
            if (hdr->msgId == FRAME_MSG_DRAG_END || hdr->msgId == FRAME_MSG_DRAG_MOVE)
                line += " r" + std::to_string(e->result);
            // The line is written before the test's handler runs, so anything the handler causes
            // is logged after it.
            InputLog().push_back(line);
            if (m_onDrag)
                m_onDrag(hdr, e);
        };
        switch (hdr->msgId) {
            case FRAME_MSG_MOUSE_DOWN: mouse("down"); break;
            case FRAME_MSG_MOUSE_UP: mouse("up"); break;
            case FRAME_MSG_MOUSE_MOVE: mouse("move"); break;
            case FRAME_MSG_MOUSE_DELTA: mouse("delta"); break;
            case FRAME_MSG_WHEEL: mouse("wheel"); break;
            case FRAME_MSG_WHEEL_X: mouse("wheelx"); break;
            case FRAME_MSG_MOUSE_HOVER:
                // The message pointer is not an address here but the value itself: 1 when the
                // pointer enters and 0 when it leaves.
                InputLog().push_back(n + " hover " + std::to_string((unsigned_ptr)msg));
                break;
            case FRAME_MSG_DRAG_HOVER:
                InputLog().push_back(n + " draghover " + std::to_string((unsigned_ptr)msg));
                break;
            case FRAME_MSG_DRAG_OVER: drag("dragover"); break;
            case FRAME_MSG_DROP: drag("drop"); break;
            case FRAME_MSG_DRAG_MOVE: drag("dragmove"); break;
            case FRAME_MSG_DRAG_END: drag("dragend"); break;
            case FRAME_MSG_MOUSE_FOCUS_CHANGED: {
                const auto* f = (const FrameMsgMouseFocusChanged*)msg;
                InputLog().push_back("focus " + Name(f->newFocus) + " <- " + Name(f->oldFocus));
                break;
            }
            case FRAME_MSG_NOTIFY_SELF: {
                const auto* nt = (const FrameMsgNotify*)msg;
                // Of the notifications a frame sends itself, only the one for a press is logged;
                // the others would clutter the expected logs.
                if (nt->code == FRAME_NOTIFY_MOUSE_DOWN)
                    InputLog().push_back(n + " notify-down");
                break;
            }
            case FRAME_MSG_DESTROY: InputLog().push_back(n + " destroy"); break;
            case FRAME_MSG_KEY_ACTION: {
                const auto* k = (const FrameMsgKey*)msg;
                InputLog().push_back(n + " key " + std::to_string(k->key));
                break;
            }
            default: break;
        }
        // Called after the message is logged, so a drag begun from a press shows up after that
        // press's "down" line.
        if (m_onMessage)
            m_onMessage(hdr, msg);
    }

    FrameId m_watch = 0;
    // Entries stay after a frame is destroyed, so its last messages are still logged under its
    // name.
    std::map<FrameId, std::string> m_names;
    // Receives the event itself, which lets a test accept a drag by writing through resultOut.
    std::function<void(const FrameMsgHdr*, const FrameDragEvent*)> m_onDrag;
    std::function<void(const FrameMsgHdr*, const void*)> m_onMessage;
};

// The press captures the mouse for A. Positions stay relative to A even outside it: 700 - 100 =
// 600 and 500 - 100 = 400, with u0 because the pointer is no longer over the frame.
TEST_F(FrMouse, PressMoveOffAndReleaseStayWithTheCapturingFrame) {
    Make("A", 0, {100, 100, 300, 300}, ALL);
    Move(150, 120);
    EXPECT_EQ(Take(), (Log{"A hover 1", "focus A <- 0", "A move (50,20) u1 s0"}));
    Down(150, 120, OS_BUTTON_LEFT, 1);
    EXPECT_EQ(Take(), (Log{"A down b0 (50,20) u1 s1 f1", "A notify-down"}));
    // Off the frame the captured moves go on; the hover stays.
    Move(700, 500);
    EXPECT_EQ(Take(), (Log{"A move (600,400) u0 s1"}));
    Up(700, 500);
    EXPECT_EQ(Take(), (Log{"A up b0 (600,400) u0 s0"}));
    // The release alone leaves the hover and the focus with A. Only the next move, one unit
    // further so that it is not dropped as a repeat, looks for the frame under the pointer again.
    EXPECT_TRUE(FrameIsMouseOver(FrameGetMouseFocus()));
    Move(701, 500);
    EXPECT_EQ(Take(), (Log{"A hover 0", "focus 0 <- A"}));
    EXPECT_EQ(FrameGetMouseFocus(), 0u);
}

TEST_F(FrMouse, ASecondButtonGoesToTheFocusAndTheHoverWaitsForBoth) {
    const FrameId a = Make("A", 0, {100, 100, 300, 300}, ALL);
    Make("B", 0, {400, 100, 600, 300}, ALL);
    Move(150, 150);
    Down(150, 150, OS_BUTTON_LEFT);
    Take();
    Move(450, 150);
    // The pointer is over B, but A holds the capture, so A gets this press too, at 450 - 100 = 350
    // and with both buttons in the state, 1 + 4 = 5.
    Down(450, 150, OS_BUTTON_RIGHT);
    Move(460, 150);
    // Releasing the button that started the capture leaves s4. The right button still holds the
    // capture, so B gets no hover yet.
    Up(460, 150, OS_BUTTON_LEFT);
    EXPECT_EQ(FrameGetMouseFocus(), a);
    Up(460, 150, OS_BUTTON_RIGHT);
    // With no button left down, this move hands hover and focus to B and is delivered in B's
    // coordinates, 461 - 400 = 61.
    Move(461, 150);
    EXPECT_EQ(Take(), (Log{"A move (350,50) u0 s1", "A down b2 (350,50) u1 s5", "A notify-down",
                           "A move (360,50) u0 s5", "A up b0 (360,50) u0 s4", "A up b2 (360,50) u0 s0",
                           "A hover 0", "B hover 1", "focus B <- A", "B move (61,50) u1 s0"}));
}

TEST_F(FrMouse, HoverAndPressFollowTheFlagsTheDrawOrderAndModalFrames) {
    Make("A", 0, {100, 100, 300, 300}, ALL);
    // On top of A: hover only, so presses and the wheel fall through to A.
    Make("C", 0, {100, 100, 200, 200}, FRAME_MOUSE_HOVER);
    Move(150, 150);
    EXPECT_EQ(Take(), (Log{"C hover 1", "focus C <- 0", "C move (50,50) u1 s0"}));
    // C takes no presses, so the press goes to A below it. Hover and focus move to A before the
    // press is delivered.
    Down(150, 150);
    EXPECT_EQ(Take(), (Log{"C hover 0", "A hover 1", "focus A <- C", "A down b0 (50,50) u1 s1", "A notify-down"}));
    Up(150, 150);
    // The wheel looks for its own receiver: hover and focus have gone back to C, and A still gets
    // the wheel message.
    Wheel(150, 150, -120);
    EXPECT_EQ(Take(), (Log{"A up b0 (50,50) u1 s0", "A hover 0", "C hover 1", "focus C <- A",
                           "C move (50,50) u1 s0", "A wheel -120 (50,50) u1 s0"}));

    // A modal frame hides everything below it, even where it takes nothing.
    Make("M", 0, {0, 0, ROOT_W, ROOT_H}, 0, FRAME_STYLE_MODAL);
    // M covers the whole root and asks for no mouse input at all. C loses its hover, and the wheel
    // and the press reach nobody, not even M.
    Move(151, 150);
    Wheel(151, 150, 120);
    Down(151, 150);
    Up(151, 150);
    EXPECT_EQ(Take(), (Log{"C hover 0", "focus 0 <- C"}));
}

// A frame that shows where the pointer last was, once it has left the
// window, is not hovered (nor shows its tip) until the pointer comes back.
TEST_F(FrMouse, APointerThatLeftTheWindowHoversNothingUntilItReturns) {
    Move(150, 150);
    Input({OS_MSG_MOUSE_LEAVE, 0, 0, 0, 0, nullptr});
    Make("A", 0, {100, 100, 300, 300}, ALL);
    // Asks explicitly for the frame under the last known position. That position lies inside A, so
    // an empty log shows that the leave is remembered.
    FrameMouseUpdate();
    EXPECT_EQ(Take(), Log{});
    Move(151, 150);
    EXPECT_EQ(Take(), (Log{"A hover 1", "focus A <- 0", "A move (51,50) u1 s0"}));
}

TEST_F(FrMouse, DisabledFramesTakeNoHoverAndLoseTheirCaptures) {
    const FrameId a = Make("A", 0, {100, 100, 300, 300}, ALL);
    // While A is disabled, neither the move nor the press nor the release over it sends it
    // anything.
    FrameEnable(a, false);
    Move(150, 150);
    Down(150, 150);
    Up(150, 150);
    EXPECT_EQ(Take(), Log{});

    FrameEnable(a, true);
    Move(151, 150);
    Down(151, 150);
    Take();
    // Disabling a pressed frame first gives it the release it is still owed, at the last position
    // (51,50), then ends the hover and the focus. The real release after it finds no capture and
    // is not delivered.
    FrameEnable(a, false);
    EXPECT_EQ(Take(), (Log{"A up b0 (51,50) u0 s0", "A hover 0", "focus 0 <- A"}));
    Up(151, 150);
    EXPECT_EQ(Take(), Log{});
}

TEST_F(FrMouse, ADestroyedFrameGetsItsReleaseAndNothingAfter) {
    const FrameId a = Make("A", 0, {100, 100, 300, 300}, ALL);
    Move(150, 150);
    Down(150, 150);
    Down(150, 150, OS_BUTTON_RIGHT);
    Take();
    // Both held buttons are released before the destroy message, left first, so the state goes
    // from 5 to 4 to 0. A handler that pairs presses with releases stays balanced.
    FrameDestroy(a);
    EXPECT_EQ(Take(), (Log{"A up b0 (50,50) u0 s4", "A up b2 (50,50) u0 s0", "A hover 0", "focus 0 <- A",
                           "A destroy"}));
    // The pointer moves and the buttons come up where A used to be, and the old id must not
    // receive any of it.
    Move(160, 150);
    Up(160, 150);
    Up(160, 150, OS_BUTTON_RIGHT);
    EXPECT_EQ(Take(), Log{});
}

TEST_F(FrMouse, ReleasingTheCaptureEndsEveryPressOnce) {
    Make("A", 0, {100, 100, 300, 300}, ALL);
    Move(150, 150);
    Down(150, 150);
    Down(150, 150, OS_BUTTON_RIGHT);
    Take();
    // Ends the captures without any input from the mouse. The frame sees one release per held
    // button, left first, with the state going to 4 and then to 0.
    FrameReleaseMouseCapture();
    EXPECT_EQ(Take(), (Log{"A up b0 (50,50) u0 s4", "A up b2 (50,50) u0 s0"}));
    // The buttons' own release finds nothing captured.
    Up(150, 150);
    Up(150, 150, OS_BUTTON_RIGHT);
    EXPECT_EQ(Take(), Log{});
    // With nothing captured the call does nothing, so it may be repeated.
    FrameReleaseMouseCapture();
    EXPECT_EQ(Take(), Log{});
}

// A is the source and B the target, and both get positions relative to themselves: the pointer at
// (450,150) is (350,50) for A and (50,50) for B.
TEST_F(FrMouse, DragFromPressToDropOnTheTarget) {
    const FrameId a = Make("A", 0, {100, 100, 300, 300}, ALL);
    const FrameId b = Make("B", 0, {400, 100, 600, 300}, ALL | FRAME_MOUSE_DROP);
    const char payload[] = "abc";
    const void* dropped = nullptr;
    std::string droppedText;
    // The drag starts inside the handler of the press, so its first "dragmove" is logged between
    // "down" and "notify-down". The size passed includes the text's terminating zero, which lets
    // the target read the data as a string.
    m_onMessage = [&](const FrameMsgHdr* hdr, const void*) {
        if (hdr->frameId == a && hdr->msgId == FRAME_MSG_MOUSE_DOWN)
            FrameBeginDrag(a, 0, 0, 7, payload, sizeof(payload));
    };
    // A target accepts by writing a non-zero result while it is asked. The source then sees that
    // value, as r1 in its move and end lines. The text is copied during the drop, and afterwards
    // only the pointer's value is compared.
    m_onDrag = [&](const FrameMsgHdr* hdr, const FrameDragEvent* e) {
        if (hdr->frameId == b && hdr->msgId == FRAME_MSG_DRAG_OVER)
            *e->resultOut = 1;
        if (hdr->msgId == FRAME_MSG_DROP) {
            dropped = e->data;
            droppedText = (const char*)e->data;
        }
    };
    Move(150, 150);
    Down(150, 150);
    EXPECT_TRUE(FrameIsDragging());
    Move(450, 150);
    EXPECT_EQ(FrameGetDragTarget(), b);
    EXPECT_TRUE(FrameFromId(b)->state.Test(FRAME_STATE_DRAG_TARGET));
    Up(450, 150);
    EXPECT_FALSE(FrameIsDragging());
    EXPECT_FALSE(FrameFromId(b)->state.Test(FRAME_STATE_DRAG_TARGET));
    // The release does not move the hover by itself, so this update brings it from A to B.
    FrameMouseUpdate();
    EXPECT_EQ(Take(), (Log{"A hover 1", "focus A <- 0", "A move (50,50) u1 s0", "A down b0 (50,50) u1 s1",
                           "A dragmove (50,50) t7 r0", "A notify-down",
                           // The pointer moves over the target.
                           "B draghover 1", "B dragover (50,50) t7", "A dragmove (350,50) t7 r1",
                           // The release drops, ends the drag, then releases the capture.
                           "B dragover (50,50) t7", "B drop (50,50) t7", "A dragend (350,50) t7 r1",
                           "B draghover 0", "A up b0 (350,50) u0 s0",
                           // The next update finds the frame under the pointer again.
                           "A hover 0", "B hover 1", "focus B <- A", "B move (50,50) u1 s0"}));
    // The data was copied for the drag.
    EXPECT_EQ(droppedText, "abc");
    EXPECT_NE(dropped, (const void*)payload);
}

TEST_F(FrMouse, EscapeAndARefusedDropEndTheDragWithoutADrop) {
    const FrameId a = Make("A", 0, {100, 100, 300, 300}, ALL);
    Make("B", 0, {400, 100, 600, 300}, ALL | FRAME_MOUSE_DROP);
    Move(150, 150);
    Down(150, 150);
    // A drag may carry no data at all, with a null pointer and size 0.
    FrameBeginDrag(a, 0, 0, 3, nullptr, 0);
    Move(450, 150);
    Take();
    // Escape ends the drag with result 0, but the button is still down and A keeps its capture, so
    // the later release still reaches A.
    Escape();
    EXPECT_FALSE(FrameIsDragging());
    EXPECT_EQ(Take(), (Log{"A dragend (350,50) t3 r0", "B draghover 0"}));
    Up(450, 150);
    EXPECT_EQ(Take(), (Log{"A up b0 (350,50) u0 s0"}));
    // Nothing left to cancel: the key goes on.
    EXPECT_FALSE(FrameMouseEscape());

    // A target that does not set the result gets no drop.
    Down(450, 150);
    // The press has moved the focus to B, so B is now both the source and the target, and its
    // dragend is at (50,50).
    FrameBeginDrag(FrameGetMouseFocus(), 0, 0, 4, nullptr, 0);
    Up(450, 150);
    const Log log = Take();
    // Only two lines matter here, no drop and an end with result 0, so the log is searched instead
    // of compared as a whole.
    EXPECT_EQ(std::count(log.begin(), log.end(), "B drop (50,50) t4"), 0) << log.size();
    EXPECT_NE(std::find(log.begin(), log.end(), "B dragend (50,50) t4 r0"), log.end());
}

TEST_F(FrMouse, AStickyDragFollowsThePointerAndDropsAtTheNextPress) {
    const FrameId a = Make("A", 0, {100, 100, 300, 300}, ALL);
    Make("B", 0, {400, 100, 600, 300}, ALL | FRAME_MOUSE_DROP);
    // The target accepts with 5 instead of 1, and the source gets exactly that value back, logged
    // as r5.
    m_onDrag = [&](const FrameMsgHdr* hdr, const FrameDragEvent* e) {
        if (hdr->msgId == FRAME_MSG_DRAG_OVER)
            *e->resultOut = 5;
    };
    Move(150, 150);
    // The drag begins with no button down. A sticky drag is not bound to a press, so moves alone
    // carry it along.
    FrameBeginDrag(a, 0, FRAME_DRAG_STICKY, 9, nullptr, 0);
    Move(450, 150);
    Take();
    Down(450, 150);
    EXPECT_EQ(Take(), (Log{"B dragover (50,50) t9", "B drop (50,50) t9", "A dragend (350,50) t9 r5",
                           "B draghover 0"}));
    // The press that dropped is not delivered, nor its release.
    Up(450, 150);
    EXPECT_EQ(Take(), Log{});
}

TEST_F(FrMouse, APressOutsideTheEphemeralFrameClosesIt) {
    Make("A", 0, {100, 100, 300, 300}, ALL);
    const FrameId p = Make("P", 0, {400, 100, 600, 300}, ALL);
    // E covers only the middle of its parent P, so (500,200) is on the menu and (420,120) is on P
    // beside it. Neither press closes it.
    Make("E", p, {450, 150, 550, 250}, ALL, FRAME_STYLE_EPHEMERAL);
    // On the menu and on its parent it stays open.
    Down(500, 200);
    Up(500, 200);
    Down(420, 120);
    Up(420, 120);
    Take();
    // The menu is destroyed before the press is handled, and the press is then delivered to A as
    // usual. It is not used up by closing the menu.
    Down(150, 150);
    EXPECT_EQ(Take(), (Log{"E destroy", "P hover 0", "A hover 1", "focus A <- P", "A down b0 (50,50) u1 s1",
                           "A notify-down"}));
    Up(150, 150);

    // A new ephemeral frame closes the open one; Escape closes the last.
    Make("E1", 0, {0, 0, 10, 10}, 0, FRAME_STYLE_EPHEMERAL);
    // Creating E2 destroys E1, and the Take below drops that line. Escape therefore has only E2 to
    // close, and the next call returns false because nothing is left.
    Make("E2", 0, {0, 0, 10, 10}, 0, FRAME_STYLE_EPHEMERAL);
    Take();
    Escape();
    EXPECT_FALSE(FrameMouseEscape());
    EXPECT_EQ(Take(), (Log{"E2 destroy"}));
}

TEST_F(FrMouse, ANestedEphemeralFrameHandsOnToItsEphemeralAncestor) {
    const FrameId menu = Make("M", 0, {0, 0, 100, 100}, ALL, FRAME_STYLE_EPHEMERAL);
    // S is opened inside M, so M stays open, unlike an unrelated ephemeral frame, which would be
    // closed.
    const FrameId sub = Make("S", menu, {0, 0, 50, 50}, ALL, FRAME_STYLE_EPHEMERAL);
    Take();
    FrameDestroy(sub);
    // With S gone, M is once more the frame that Escape closes, and the call returns true because
    // it had something to close.
    EXPECT_TRUE(FrameMouseEscape());
    EXPECT_EQ(Take(), (Log{"S destroy", "M destroy"}));
}

TEST_F(FrMouse, WheelRelativeMotionAndTheXButtons) {
    const FrameId a = Make("A", 0, {100, 100, 300, 300}, ALL);
    // X buttons arrive as keys, so A registers for the key it expects to get.
    FrameRegisterKey(a, 110, 0);
    Move(150, 150);
    Down(150, 150);
    Take();
    // Relative motion while the button is captured: a fraction of the window.
    EventMouseRecord rel = {};
    rel.button = EVENT_BUTTON_NONE;
    // The delta is scaled by the window size, 0.25 * 1024 = 256 and -0.5 * 768 = -384.
    rel.x = 0.25f;
    rel.y = -0.5f;
    // Says that the left button is held, matching the press above. Relative motion with no button
    // held is fatal.
    rel.buttons = 1;
    EventTestDispatch(EVENT_MOUSE_RELATIVE, sizeof(rel), &rel);
    EXPECT_EQ(Take(), (Log{"A delta b5 (256,-384) s1"}));
    Up(150, 150);
    Take();
    // X button 1 is OS key 110.
    Down(150, 150, OS_BUTTON_X1);
    Up(150, 150, OS_BUTTON_X1);
    EXPECT_EQ(Take(), (Log{"A key 110"}));
    // Leaving the window clears the hover.
    Input({OS_MSG_MOUSE_LEAVE, 0, 0, 0, 0, nullptr});
    EXPECT_EQ(Take(), (Log{"A hover 0", "focus 0 <- A"}));
}

TEST_F(FrMouse, ClipChildrenFramesGetNormalisedPositions) {
    // The frame is 200 by 192 with its centre at (700,504). Positions run from the centre, with
    // the half size as the unit: (650 - 700) / 100 = -0.5 and (456 - 504) / 96 = -0.5.
    Make("V", 0, {600, 408, 800, 600}, ALL, FRAME_STYLE_CLIP_CHILDREN);
    Move(700, 504);
    Move(650, 456);
    EXPECT_EQ(Take(), (Log{"V hover 1", "focus V <- 0", "V move (0,0) u1 s0", "V move (-0.5,-0.5) u1 s0"}));
}

TEST_F(FrMouse, ChangingThePointerModeReleasesHeldButtons) {
    Make("A", 0, {100, 100, 300, 300}, ALL);
    Move(150, 150);
    Down(150, 150);
    Down(150, 150, OS_BUTTON_RIGHT);
    Take();
    // Here the right button is released first, so the state goes from 5 to 1 to 0, the reverse of
    // the order when a capture is released. The releases report u1 because the pointer is still
    // over A.
    FrameSetMouseMode(FRAME_POINTER_TOUCH);
    EXPECT_EQ(Take(), (Log{"A up b2 (50,50) u1 s1", "A up b0 (50,50) u1 s0"}));
    // In touch mode a real release is ignored; a real press returns to mouse mode.
    Up(150, 150);
    Up(150, 150, OS_BUTTON_RIGHT);
    EXPECT_EQ(Take(), Log{});
    // This press is delivered as well as changing the mode, so the click that ends touch mode is
    // not lost.
    Down(150, 150);
    EXPECT_EQ(Take(), (Log{"A down b0 (50,50) u1 s1", "A notify-down"}));
    Up(150, 150);
}

TEST_F(FrMouse, ThePrimaryTouchPressesMovesAndCancels) {
    const FrameId a = Make("A", 0, {100, 100, 300, 300}, ALL);
    // Touch positions are fractions of the window, hence the division by the root size. The first
    // touch brings hover, focus and a move before the press, and all its mouse events carry flag
    // 4.
    FrameMouseTouchDown({150 / ROOT_W, 150 / ROOT_H}, false);
    FrameMouseTouchMove({450 / ROOT_W, 150 / ROOT_H});
    // The cancelled touch still ends in a release at the last position, so a press is matched even
    // when the finger's own release does not come.
    FrameMouseTouchCancel();
    EXPECT_EQ(Take(), (Log{"A hover 1", "focus A <- 0", "A move (50,50) u1 s0 f4", "A down b0 (50,50) u1 s1 f4",
                           "A notify-down", "A move (350,50) u0 s1 f4", "A up b0 (350,50) u0 s0 f4"}));
    // A cancel ends a drag without asking the target.
    FrameMouseTouchDown({150 / ROOT_W, 150 / ROOT_H}, true);
    FrameBeginDrag(a, 0, 0, 2, nullptr, 0);
    Take();
    // The drag ends with result 0 and no "dragover" line, and only then is the capture released.
    FrameMouseTouchCancel();
    EXPECT_EQ(Take(), (Log{"A dragend (50,50) t2 r0", "A up b0 (50,50) u0 s0 f4"}));
    // Outside touch mode the touch calls do nothing.
    FrameSetMouseMode(FRAME_POINTER_MOUSE);
    FrameMouseTouchMove({160 / ROOT_W, 150 / ROOT_H});
    FrameMouseTouchUp({160 / ROOT_W, 150 / ROOT_H});
    EXPECT_EQ(Take(), Log{});
}

TEST_F(FrMouse, TheGamepadCursorClicksAndScrollsAndAMouseClickEndsItsMode) {
    const FrameId a = Make("A", 0, {100, 100, 300, 300}, ALL | FRAME_MOUSE_WHEEL_X);
    Move(150, 150);
    Take();
    FrameMouseSetGamepadMode(true);
    // The true argument adds flag 1, the one a double click has, to the gamepad's flag 2, so the
    // press shows f3 and the release f2.
    FrameMouseGamepadPress({160 / ROOT_W, 150 / ROOT_H}, true);
    FrameMouseGamepadRelease({160 / ROOT_W, 150 / ROOT_H});
    // One scroll gives two messages, y to the wheel first and then x to the horizontal wheel. They
    // are at (50,50), where the mouse last moved, and not at (60,50), where the pad pressed.
    FrameMouseGamepadScroll({0.5f, 2});
    EXPECT_EQ(Take(), (Log{"A down b0 (60,50) u1 s1 f3", "A notify-down", "A up b0 (60,50) u1 s0 f2",
                           "A wheel 2 (50,50) u1 s0 f2", "A wheelx 0.5 (50,50) u1 s0 f2"}));
    // Long after the last pad input a real click returns to mouse mode.
    Down(150, 150);
    Up(150, 150);
    EXPECT_EQ(Take(), (Log{"A down b0 (50,50) u1 s1", "A notify-down", "A up b0 (50,50) u1 s0"}));
    // The click has ended gamepad mode, so the scroll is dropped although A still has the focus
    // and takes both wheels.
    FrameMouseGamepadScroll({0.5f, 2});
    EXPECT_EQ(Take(), Log{});
    EXPECT_EQ(FrameGetMouseFocus(), a);
}

TEST_F(FrMouse, BrokenCallsAreFatal) {
    // In this style the child process runs the test again from its start up to the death
    // statement, instead of continuing from a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(FrameBeginDrag(0, 0, 0, 0, nullptr, 0), "sourceFrame");
    const FrameId a = Make("A", 0, {100, 100, 300, 300}, ALL);
    // Relative motion comes only while a button is captured.
    EventMouseRecord rel = {};
    rel.button = EVENT_BUTTON_NONE;
    EXPECT_DEATH(EventTestDispatch(EVENT_MOUSE_RELATIVE, sizeof(rel), &rel),
                 "evt->buttonState");
    // A frame that still holds a capture when it is freed.
    Move(150, 150);
    Down(150, 150);
    EXPECT_DEATH(
        {
            FrameFromId(a)->mouse.OnDestroy(FrameFromId(a));
        },
        "m_dispatchList");
    // The fatal call ran in a child process, so here the button is still held and has to be
    // released.
    Up(150, 150);
}

}  // namespace
}  // namespace frtest
