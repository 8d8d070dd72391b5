// Touch input of the frames: SDL finger events through the input pump, or
// touch events straight to the frame system's handlers, on the stepped clock.
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "FrInputFixture.h"

namespace frtest {
namespace {

std::map<FrameId, std::string> g_touchNames;
std::function<void(FrameId, u32 msgId, void* out)> g_touchAnswer;
// The under word of each mouse release: 1 when the pointer was over the frame.
std::vector<u32> g_releaseUnder;

int TouchProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const std::string n = g_touchNames[hdr->frameId];
    auto touch = [&](const char* what) {
        const auto* t = (const FrameMsgTouch*)msg;
        InputLog().push_back(n + " " + what + " " + std::to_string(t->index) + " (" + Num(t->x) + "," + Num(t->y) +
                        ") v" + std::to_string(t->value) + " p" + std::to_string(t->param) + " s" +
                        std::to_string(t->touchState));
    };
    auto mouse = [&](const char* what) {
        const auto* e = (const FrameMouseEvent*)msg;
        InputLog().push_back(n + " " + what + " (" + Num(e->x) + "," + Num(e->y) + ")" +
                        ((e->flags & FRAME_MOUSE_EVENT_DOUBLE_CLICK) ? " double" : ""));
    };
    switch (hdr->msgId) {
        case FRAME_MSG_TOUCH_DOWN: touch("down"); break;
        case FRAME_MSG_TOUCH_MOVE: touch("move"); break;
        case FRAME_MSG_TOUCH_UP: touch("up"); break;
        case FRAME_MSG_TOUCH_CANCEL: touch("cancel"); break;
        case FRAME_MSG_NOTIFY_SELF:
            if (((const FrameMsgNotify*)msg)->code == FRAME_NOTIFY_TOUCH)
                InputLog().push_back(n + " notify");
            break;
        case FRAME_MSG_MOUSE_DOWN: mouse("mouse-down"); break;
        case FRAME_MSG_MOUSE_UP:
            mouse("mouse-up");
            g_releaseUnder.push_back(((const FrameMouseEvent*)msg)->under);
            break;
        case FRAME_MSG_MOUSE_DELTA: mouse("mouse-delta"); break;
        default: return FrameDefProc(hdr, msg, out);
    }
    if (g_touchAnswer)
        g_touchAnswer(hdr->frameId, hdr->msgId, out);
    return 0;
}

class FrTouch : public FrInput {
protected:
    void SetUp() override {
        g_touchNames.clear();
        g_touchAnswer = nullptr;
        g_releaseUnder.clear();
        FrInput::SetUp();
    }
    void TearDown() override {
        g_touchAnswer = nullptr;
        FrInput::TearDown();
    }

    FrameId Make(const char* name, FrameId parent, FrameRect rect, u32 touchFlags, u32 mouseFlags) {
        const FrameId id = MakeAt(&TouchProc, parent, rect);
        g_touchNames[id] = name;
        FrameSetTouchFlags(id, touchFlags, 0);
        FrameSetMouseFlags(id, mouseFlags, 0);
        return id;
    }
    // Positions in root units.
    static void Touch(u32 id, u32 slot, float x, float y) {
        const EventTouchRecord r = {slot, x / ROOT_W, y / ROOT_H, 0, 0};
        EventTestDispatch(id, sizeof(r), &r);
    }
};

// Taps from SDL: the frame's touch messages, the primary touch's mouse
// press and release, and a second tap within 500 ms as a double tap.
TEST_F(FrTouch, SdlFingerTapsReachTheFrameAndTheMouse) {
    SDL_Window* window = SdlTestOpenWindow((int)ROOT_W, (int)ROOT_H);
    ASSERT_NE(window, nullptr);
    PumpSdl(true);
    // The window's DPI record relaid the root out; the test places it by hand.
    PlaceRoot();
    Make("T", 0, {100, 100, 300, 400}, FRAME_TOUCH_TAKE, FRAME_MOUSE_LEFT);
    Take();
    const u32 gaps[] = {0, 499, 500};
    for (u32 gap : gaps) {
        ExeTimeTestStep(gap);
        SdlTestFinger(SDL_FINGERDOWN, 7, 0.25f, 0.5f);
        SdlTestFinger(SDL_FINGERUP, 7, 0.25f, 0.5f);
        PumpSdl(true);
    }
    // Window (256, 384) from the top is root (256, 383) from the bottom.
    const Log tap = {"T down 0 (156,283) v1 p0 s1", "T notify", "T mouse-down (156,283)",
                     "T up 0 (156,283) v0 p0 s0", "T mouse-up (156,283)"};
    Log expected = tap;
    expected.insert(expected.end(), tap.begin(), tap.end());
    expected[7] += " double";
    expected.insert(expected.end(), tap.begin(), tap.end());
    EXPECT_EQ(Take(), expected);
    SdlTestCloseWindow(window);
}

TEST_F(FrTouch, TouchesStayWithTheirFrameAndOnlyTheFirstDrivesTheMouse) {
    const FrameId a = Make("A", 0, {100, 100, 300, 300}, FRAME_TOUCH_TAKE, FRAME_MOUSE_LEFT);
    Make("B", 0, {400, 100, 500, 300}, FRAME_TOUCH_TAKE, 0);
    Touch(EVENT_TOUCH_DOWN, 0, 150, 150);
    // A second finger on A, which takes one touch only: no frame, not primary.
    Touch(EVENT_TOUCH_DOWN, 1, 160, 150);
    // Moved off A onto B: still A's, with value 0.
    Touch(EVENT_TOUCH_MOVE, 0, 450, 150);
    Touch(EVENT_TOUCH_MOVE, 1, 170, 150);
    Touch(EVENT_TOUCH_UP, 1, 170, 150);
    Touch(EVENT_TOUCH_UP, 0, 450, 150);
    EXPECT_EQ(Take(), (Log{"A down 0 (50,50) v1 p0 s1", "A notify", "A mouse-down (50,50)",
                           "A move 0 (350,50) v0 p0 s1", "A up 0 (350,50) v0 p0 s0", "A mouse-up (350,50)"}));
    // With no primary touch, the lone second finger becomes primary.
    Touch(EVENT_TOUCH_DOWN, 0, 150, 150);
    InputLog().clear();
    FrameSetTouchFlags(a, 0, FRAME_TOUCH_TAKE);
    Touch(EVENT_TOUCH_UP, 0, 150, 150);
    Touch(EVENT_TOUCH_DOWN, 3, 160, 150);
    Touch(EVENT_TOUCH_UP, 3, 160, 150);
    EXPECT_EQ(Take(), (Log{"A up 0 (50,50) v0 p0 s0", "A mouse-up (50,50)", "A mouse-down (60,50)",
                           "A mouse-up (60,50)"}));
}

TEST_F(FrTouch, AnAncestorTakesWhatItsChildDoesNotAndAConsumedTouchIsNotPrimary) {
    const FrameId parent = Make("P", 0, {0, 0, 400, 400}, FRAME_TOUCH_TAKE, 0);
    Make("C", parent, {100, 100, 200, 200}, 0, FRAME_MOUSE_LEFT);
    Touch(EVENT_TOUCH_DOWN, 2, 150, 150);
    Touch(EVENT_TOUCH_UP, 2, 150, 150);
    EXPECT_EQ(Take(), (Log{"C mouse-down (50,50)", "P down 2 (150,150) v1 p1 s4", "P notify",
                           "P up 2 (150,150) v0 p1 s0", "C mouse-up (50,50)"}));
    g_touchAnswer = [&](FrameId id, u32 msgId, void* out) {
        if (id == parent && msgId == FRAME_MSG_TOUCH_DOWN)
            *(u32*)out = 1;
    };
    Touch(EVENT_TOUCH_DOWN, 0, 300, 300);
    Touch(EVENT_TOUCH_UP, 0, 300, 300);
    EXPECT_EQ(Take(), (Log{"P down 0 (300,300) v1 p0 s1", "P notify", "P up 0 (300,300) v0 p0 s0"}));
}

TEST_F(FrTouch, CapturedThePrimaryTouchScrollsByTheScaleUntilReleased) {
    const FrameId a = Make("A", 0, {100, 100, 300, 300}, FRAME_TOUCH_TAKE, FRAME_MOUSE_LEFT);
    FrameSetTouchScrollScale(0.001f);  // stored as 0.01
    Touch(EVENT_TOUCH_DOWN, 0, 150, 150);
    EXPECT_EQ(FrameCaptureButton(0), 0u);
    Touch(EVENT_TOUCH_MOVE, 0, 230, 210);
    FrameReleaseButton(0);
    Touch(EVENT_TOUCH_MOVE, 0, 250, 210);
    Touch(EVENT_TOUCH_UP, 0, 250, 210);
    // (80, 60) of the root, times 0.01.
    EXPECT_EQ(Take(), (Log{"A down 0 (50,50) v1 p0 s1", "A notify", "A mouse-down (50,50)",
                           "A move 0 (130,110) v1 p0 s1", "A mouse-delta (0.8,0.6)", "A mouse-up (130,110)",
                           "A move 0 (150,110) v1 p0 s1", "A up 0 (150,110) v0 p0 s0"}));
    (void)a;
}

// A swipe over a press: the pressed frame hears its release with the pointer
// elsewhere, and the rest of the touch stays with the frame that tracks it.
// Ending it like a touch up would click what the finger rests on.
TEST_F(FrTouch, AReleasedTouchStopsActingAsAPress) {
    const FrameId view = Make("V", 0, {0, 0, 400, 400}, FRAME_TOUCH_TAKE, 0);
    Make("B", view, {100, 100, 200, 200}, 0, FRAME_MOUSE_LEFT);
    Touch(EVENT_TOUCH_DOWN, 0, 150, 150);
    FrameReleaseTouch(1);  // not the primary touch
    Touch(EVENT_TOUCH_MOVE, 0, 150, 160);
    FrameReleaseTouch(0);
    FrameReleaseTouch(0);
    Touch(EVENT_TOUCH_MOVE, 0, 150, 170);
    Touch(EVENT_TOUCH_UP, 0, 150, 170);
    EXPECT_EQ(Take(), (Log{"B mouse-down (50,50)", "V down 0 (150,150) v1 p1 s1", "V notify",
                           "V move 0 (150,160) v1 p1 s1", "B mouse-up (50,60)", "V move 0 (150,170) v1 p1 s1",
                           "V up 0 (150,170) v0 p1 s0"}));
    EXPECT_EQ(g_releaseUnder, (std::vector<u32>{0}));
    // The release of the frame API ends the touch at its place, over the button.
    Touch(EVENT_TOUCH_DOWN, 0, 150, 150);
    FrameReleaseButton(0);
    EXPECT_EQ(g_releaseUnder, (std::vector<u32>{0, 1}));
    Touch(EVENT_TOUCH_UP, 0, 150, 150);
}

TEST_F(FrTouch, CancelAndDestructionCancelEveryHeldTouch) {
    const FrameId a = Make("A", 0, {100, 100, 300, 300}, FRAME_TOUCH_TAKE | FRAME_TOUCH_MULTI, FRAME_MOUSE_LEFT);
    Touch(EVENT_TOUCH_DOWN, 0, 150, 150);
    Touch(EVENT_TOUCH_CANCEL, 0, 150, 150);
    EXPECT_EQ(Take(), (Log{"A down 0 (50,50) v1 p0 s1", "A notify", "A mouse-down (50,50)",
                           "A cancel 0 (50,50) v0 p0 s0", "A mouse-up (50,50)"}));
    Touch(EVENT_TOUCH_DOWN, 4, 150, 150);
    Touch(EVENT_TOUCH_DOWN, 5, 160, 150);
    InputLog().clear();
    FrameDestroy(a);
    Log log;
    for (const std::string& line : Take()) {
        if (line.find("cancel") != std::string::npos)
            log.push_back(line);
    }
    EXPECT_EQ(log, (Log{"A cancel 4 (50,50) v0 p0 s32", "A cancel 5 (50,50) v0 p0 s0"}));
}

TEST_F(FrTouch, OddTouchEventsAreDropped) {
    Make("A", 0, {100, 100, 300, 300}, FRAME_TOUCH_TAKE, 0);
    const EventTouchRecord farSlot = {40, 0.2f, 0.2f, 0, 0};
    const EventTouchRecord nanPos = {0, std::nanf(""), 0.2f, 0, 0};
    const u32 shortRecord = 0;
    EventTestDispatch(EVENT_TOUCH_DOWN, sizeof(farSlot), &farSlot);
    EventTestDispatch(EVENT_TOUCH_DOWN, sizeof(nanPos), &nanPos);
    EventTestDispatch(EVENT_TOUCH_MOVE, sizeof(shortRecord), &shortRecord);
    Touch(EVENT_TOUCH_UP, 9, 150, 150);  // held by nobody
    EXPECT_EQ(Take(), Log{});
    // A second down of a held index ends the first before it begins again.
    Touch(EVENT_TOUCH_DOWN, 0, 150, 150);
    Touch(EVENT_TOUCH_DOWN, 0, 160, 150);
    Touch(EVENT_TOUCH_UP, 0, 160, 150);
    EXPECT_EQ(Take(), (Log{"A down 0 (50,50) v1 p0 s1", "A notify", "A cancel 0 (60,50) v0 p0 s0",
                           "A down 0 (60,50) v1 p0 s1", "A notify", "A up 0 (60,50) v0 p0 s0"}));
}

}  // namespace
}  // namespace frtest
