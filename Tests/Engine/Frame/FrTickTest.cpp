// The frame system on an event context driven by hand on the test thread:
// tick smoothing, the draw pass and the events turned into broadcasts.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "Fakes/FakeGrDevice.h"
#include "FrRecorder.h"
#include "TestContext.h"
#include "Tests/Engine/Event/EvtTestDrive.h"

namespace frtest {
namespace {


// Starts the event context for every test but leaves the frame system to Start, so that a test can
// first set event flags, prepare folders or check a failing initialisation. Events are dispatched
// directly on the test thread, and the fake device and the recorder log what follows.
class FrTick : public ::testing::Test {
protected:
    void SetUp() override {
        Rec() = Recorder();
        FakeGrDeviceReset();
        m_prop.Start(PROP_FLAG_INTERACTIVE);
        ASSERT_TRUE(EventTestHasContext());
    }
    // The recorder's action goes first: it holds references to locals of the finished test, and
    // messages sent during shutdown would still call it. The frame system then ends before its
    // device is released and the event context stops. This also runs after tests that never called
    // Start or shut down themselves.
    void TearDown() override {
        Rec().action = nullptr;
        FrameSystemShutdown();
        EventTestReleaseGrDevice();
        FrameIdReleasePending();
        m_prop.Stop();
        Rec() = Recorder();
    }
    void Start() {
        FrameSystemInit(FakeGrDeviceHandle());
        // The device was validated as the event module took it, after the capture set-up.
        ASSERT_FALSE(FakeGrDevice().calls.empty());
        EXPECT_EQ(FakeGrDevice().calls.back(), "Validate");
        // Dropped so that a test's expected calls begin with its own. Calls from the capture
        // set-up stay in the log.
        FakeGrDevice().calls.pop_back();
        Rec().names[&Proc<0>] = "R";
        m_frame = FrameCreate(0, 0, 1, &Proc<0>, nullptr, nullptr);
        // These are broadcasts, and the frame registers for each one it is to receive.
        for (u32 id : {FRAME_MSG_TICK, FRAME_MSG_UPDATE, FRAME_MSG_PREPARE, FRAME_MSG_FRAME_END, FRAME_MSG_NET,
                       FRAME_MSG_EVENT_37, FRAME_MSG_INPUT_MODE})
            FrameRegisterMessage(m_frame, id);
        // Removes what creation and registration logged, so that a test sees only the messages it
        // causes.
        Rec().log.clear();
    }
    // Only the frame event carries a parameter, the address of m_frameData, which must come back
    // in the update message.
    void Send(u32 id, u32 bytes, const void* data) {
        EventTestDispatch(id, bytes, data, id == EVENT_FRAME ? m_frameData : nullptr);
    }
    void Tick(u32 ms) { Send(EVENT_TICK, sizeof(ms), &ms); }
    // The 16 ms are just a valid payload: the time handed to the drawing comes from the ticks, as
    // the stepped test shows.
    void Frame() {
        const u32 ms = 16;
        Send(EVENT_FRAME, sizeof(ms), &ms);
    }
    void Size(u32 width, u32 height) {
        const u32 size[2] = {width, height};
        Send(EVENT_SIZE, sizeof(size), size);
    }
    // Cuts the recorded lines down to message names by dropping the first two characters, the
    // one-letter name "R" and its separator, and everything from the first " f" on.
    std::vector<std::string> Messages() {
        std::vector<std::string> out;
        for (const std::string& line : Take())
            out.push_back(line.substr(2, line.find(" f") - 2));
        return out;
    }
    static Log Take() { return TakeLog(Rec().log); }

    TestContext m_prop;
    FrameId m_frame = 0;
    u8 m_frameData[8] = {};
};

using Names = std::vector<std::string>;

TEST_F(FrTick, SmoothingFollowsTheAverageAndPaysTheCarryBack) {
    Start();
    std::vector<FrameMsgTick> ticks;
    Rec().action = [&](const char*, const FrameMsgHdr* hdr, const void* msg, void*) {
        if (hdr->msgId == FRAME_MSG_TICK)
            ticks.push_back(*(const FrameMsgTick*)msg);
    };
    // A zero tick still broadcasts while the average is positive.
    Tick(0);
    // The ticks are indexed below, so a missing broadcast has to stop the test here.
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_FLOAT_EQ(ticks[0].smoothed, 0.02625f);
    EXPECT_EQ(ticks[0].raw, 0.0f);

    // A long tick pays the whole carry at once.
    Tick(300);
    ASSERT_EQ(ticks.size(), 2u);
    // The zero tick handed out 0.02625 s that had not passed, and this one takes them back. Over
    // the first three ticks both sums are 0.6 s, so no carry is left after them.
    EXPECT_FLOAT_EQ(ticks[1].smoothed, 0.3f - 0.02625f);
    Tick(300);
    EXPECT_FLOAT_EQ(ticks[2].smoothed, 0.3f);

    // Over many ticks the smoothed times add up to the raw ones.
    double raw = 0, smoothed = 0;
    // One round is 296 ms, so twenty rounds make 5.92 s of uneven ticks.
    const u32 pattern[] = {16, 17, 33, 15, 50, 16, 16, 100, 16, 17};
    for (int round = 0; round < 20; ++round) {
        for (u32 ms : pattern)
            Tick(ms);
    }
    // Settles whatever carry the pattern left; without it the two sums would differ by that
    // amount.
    Tick(400);
    // Starts after the three ticks checked above, which already balance. The tolerance is for
    // float rounding.
    for (size_t i = 3; i < ticks.size(); ++i) {
        raw += ticks[i].raw;
        smoothed += ticks[i].smoothed;
    }
    EXPECT_NEAR(smoothed, raw, 1e-3);
}

// On a stepped clock every pass that saw the clock move draws one frame of
// exactly the step, and a pass that saw none draws nothing, whatever the
// average held before; held, no pass draws one.
TEST_F(FrTick, SteppedFramesTakeTheClocksStepsWholeAndSkipPassesOfNoTime) {
    Start();
    Size(800, 600);
    // Leaves an average and an undrawn tick behind from before the switch. Neither may show up in
    // the stepped frames.
    Tick(16);
    FrameSystemSetSteppedFrames(true);
    std::vector<float> ticked, prepared;
    Rec().action = [&](const char*, const FrameMsgHdr* hdr, const void* msg, void*) {
        if (hdr->msgId == FRAME_MSG_TICK)
            ticked.push_back(((const FrameMsgTick*)msg)->smoothed);
        if (hdr->msgId == FRAME_MSG_PREPARE)
            prepared.push_back(((const FrameMsgPrepare*)msg)->renderElapsed);
    };
    // Four of the seven passes see no time, so three frames remain: 50, 10 and 300 ms, with no
    // smoothing between them.
    for (u32 ms : {0u, 50u, 0u, 0u, 10u, 300u, 0u}) {
        Tick(ms);
        Frame();
    }
    EXPECT_EQ(ticked, (std::vector<float>{0.05f, 0.01f, 0.3f}));
    EXPECT_EQ(prepared, ticked);

    ticked.clear();
    prepared.clear();
    // Of the two 50 ms ticks that follow, just one is broadcast and neither is drawn. Their time
    // is dropped, not saved up: the frame after the hold gets 0.02 s and not more.
    FrameSystemHoldFrames(true);
    Tick(50);
    Frame();
    // A tick from before the hold is not drawn either.
    FrameSystemHoldFrames(false);
    Tick(50);
    FrameSystemHoldFrames(true);
    Frame();
    FrameSystemHoldFrames(false);
    Tick(20);
    Frame();
    EXPECT_EQ(ticked, (std::vector<float>{0.05f, 0.02f}));
    EXPECT_EQ(prepared, (std::vector<float>{0.02f}));
}

TEST_F(FrTick, TheTickReleasesDeadIdsBeforeItBroadcasts) {
    Start();
    const FrameId dead = FrameCreate(0, 0, 2, &Proc<0>, nullptr, nullptr);
    FrameDestroy(dead);
    bool reused = false;
    // A destroyed frame's id stays taken until it is released. Getting the same id for a frame
    // created inside the broadcast proves that the release came before it. The flag stops further
    // creations once that has happened.
    Rec().action = [&](const char*, const FrameMsgHdr* hdr, const void*, void*) {
        if (hdr->msgId == FRAME_MSG_TICK && !reused) {
            const FrameId again = FrameCreate(0, 0, 3, &Proc<0>, nullptr, nullptr);
            reused = again == dead;
        }
    };
    Tick(16);
    EXPECT_TRUE(reused);
}

TEST_F(FrTick, TheDrawPassRunsInOrderAndOnlyAfterATick) {
    Start();
    Size(800, 600);
    Frame();  // before any tick: nothing
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(FakeGrDevice().calls.empty());

    // Notes how many device calls had been made when each message arrived, which puts messages and
    // device calls into one order: PREPARE comes at 1, after Validate, and FRAME_END at 2, after
    // the clear and before EndFrame.
    std::vector<size_t> grCallsAt;
    // No real elapsed time is negative, so the value shows whether PREPARE arrived.
    float prepared = -1;
    void* updateParam = nullptr;
    Rec().action = [&](const char*, const FrameMsgHdr* hdr, const void* msg, void*) {
        grCallsAt.push_back(FakeGrDevice().calls.size());
        if (hdr->msgId == FRAME_MSG_PREPARE)
            prepared = ((const FrameMsgPrepare*)msg)->renderElapsed;
        if (hdr->msgId == FRAME_MSG_UPDATE)
            updateParam = ((const FrameMsgUpdate*)msg)->param;
    };
    Tick(16);
    Frame();
    // The layout pass lays out the new frame (insets, measure, insets, rectangle
    // changed) before the device is validated.
    EXPECT_EQ(Messages(), (Names{"TICK", "UPDATE", "21", "56", "21", "52", "PREPARE", "FRAME_END"}));
    EXPECT_EQ(FakeGrDevice().calls, (std::vector<std::string>{"Validate", "Clear 2 0", "EndFrame"}));
    EXPECT_EQ(grCallsAt, (std::vector<size_t>{0, 0, 0, 0, 0, 0, 1, 2}));
    EXPECT_EQ(updateParam, m_frameData);
    EXPECT_GT(prepared, 0.0f);

    // The depth buffer is cleared once per resize.
    FakeGrDevice().calls.clear();
    // No new tick is needed for a second draw; this differs from stepped frames, where such a pass
    // is skipped.
    Frame();
    EXPECT_EQ(FakeGrDevice().calls, (std::vector<std::string>{"Validate", "EndFrame"}));
}

TEST_F(FrTick, AMinimisedWindowKeepsTickingAndHandsTheTimeToTheFirstDrawBack) {
    Start();
    Size(800, 600);
    // A size of zero stands for the minimised window: updates go on, but no PREPARE is sent and
    // the device is not touched.
    Size(0, 0);
    std::vector<float> prepared;
    Rec().action = [&](const char*, const FrameMsgHdr* hdr, const void* msg, void*) {
        if (hdr->msgId == FRAME_MSG_PREPARE)
            prepared.push_back(((const FrameMsgPrepare*)msg)->renderElapsed);
    };
    // Ten ticks of 200 ms build up about two seconds of undrawn time.
    for (int i = 0; i < 10; ++i) {
        Tick(200);
        Frame();
    }
    const Names messages = Messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "UPDATE"), 10);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "PREPARE"), 0);
    EXPECT_TRUE(FakeGrDevice().calls.empty());

    Size(800, 600);
    Tick(16);
    Frame();
    Frame();
    ASSERT_EQ(prepared.size(), 2u);
    EXPECT_EQ(prepared[0], 1.0f);  // about two seconds owed, capped
    // What exceeds the cap is dropped. If it were kept, about 1.016 s would still be owed and this
    // draw would reach the cap too.
    EXPECT_LT(prepared[1], 1.0f);
    // Three size changes but one clear, as the clear waits for the first frame that is really
    // drawn.
    EXPECT_EQ(std::count(FakeGrDevice().calls.begin(), FakeGrDevice().calls.end(), "Clear 2 0"), 1);
}

TEST_F(FrTick, PostedMessagesEvent37AndInputModeBecomeBroadcasts) {
    Start();
    FrameMsgNet net = {};
    FrameMsgInputMode mode = {};
    Rec().action = [&](const char*, const FrameMsgHdr* hdr, const void* msg, void*) {
        if (hdr->msgId == FRAME_MSG_NET)
            net = *(const FrameMsgNet*)msg;
        if (hdr->msgId == FRAME_MSG_INPUT_MODE)
            mode = *(const FrameMsgInputMode*)msg;
    };
    // A posted event is one block, the header followed directly by its data. It is put together
    // with memcpy because a byte array need not be aligned for the header.
    u8 posted[sizeof(EventPostHeader) + 3];
    const EventPostHeader header = {7, 8, 3};
    std::memcpy(posted, &header, sizeof(header));
    std::memcpy(posted + sizeof(header), "abc", 3);
    Send(EVENT_POSTED, sizeof(posted), posted);
    Send(EVENT_OS_INPUT_25, 0, nullptr);
    // The third value is the mode that the broadcast reports.
    const u32 ime[3] = {0, 0, 3};
    Send(EVENT_IME_STATUS, sizeof(ime), ime);
    Send(EVENT_IME_STATUS, sizeof(ime), ime);  // unchanged: no broadcast
    EXPECT_EQ(Messages(), (Names{"NET", "EVENT_37", "INPUT_MODE"}));
    EXPECT_EQ(net.type, 7u);
    EXPECT_EQ(net.source, 8u);
    EXPECT_EQ(net.bytes, 3u);
    EXPECT_EQ(std::memcmp(net.data, "abc", 3), 0);
    EXPECT_EQ(mode.oldMode, 0u);
    EXPECT_EQ(mode.newMode, 3u);
    EXPECT_EQ(FakeGrDevice().metrics[0][2], 1u);
    // The repeated status event adds no metric calls either.
    EXPECT_EQ(FakeGrDevice().calls, (std::vector<std::string>{"SetModeMetric 0 2 1", "SetModeMetric 0 5 0"}));
}

TEST_F(FrTick, PlaybackWithACaptureFolderWritesOneNumberedPicturePerDrawnFrame) {
    // The pictures are saved under a relative path, so the test moves to the home folder and must
    // return to the old one, or later tests would run in the wrong place.
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof(cwd)));
    const std::string home = std::getenv("HOME");
    ASSERT_EQ(chdir(home.c_str()), 0);
    mkdir("Capture", 0700);
    // The flag and the folder must both be there before Start, because the capture images are
    // allocated during initialisation.
    EventTestAddFlags(EVT_FLAG_PLAYBACK);
    Start();
    Size(800, 600);
    Tick(16);
    Frame();
    Frame();
    // Shut down here and not only in TearDown, so that freeing the two images is part of the
    // compared log.
    FrameSystemShutdown();
    ASSERT_EQ(chdir(cwd), 0);
    rmdir((home + "/Capture").c_str());
    // Each drawn frame reads the pixels, copies them and saves the next number before EndFrame.
    // The second has no clear, since the size did not change. The pictures are 640x480 although
    // the window is 800x600.
    EXPECT_EQ(FakeGrDevice().calls,
              (std::vector<std::string>{
                  // A replay hides the cursor: the hardware cursor is cleared.
                  "SetCursor #0 0 0",
                  "SetModeMetric 1 10 640", "SetModeMetric 1 11 480", "SetMode 1", "ImageAlloc 0 640x480",
                  "ImageAlloc 4 640x480", "Validate", "Clear 2 0", "ReadPixels 0 640x480", "ImageBlt 0->4",
                  "ImageSave Capture/00000000.bmp 4", "EndFrame", "Validate", "ReadPixels 0 640x480",
                  "ImageBlt 0->4", "ImageSave Capture/00000001.bmp 4", "EndFrame", "ImageFree", "ImageFree"}));
}

// In a fresh process of its own: the root takes the first id, the first frame the next.
TEST_F(FrTick, TheRootHasIdOneAndTheFirstFrameIdTwo) {
    // The result is passed out as the exit code, 0 when all three conditions hold. A parent of 0
    // at creation means the root, so the parent read back is 1. _exit leaves without running exit
    // handlers or static destructors.
    EXPECT_EXIT(
        {
            FrameSystemInit(FakeGrDeviceHandle());
            const FrameId first = FrameCreate(0, 0, 1, &Proc<0>, nullptr, nullptr);
            _exit(FrameGetRoot()->Id() == 1 && first == 2 && FrameGetParent(first) == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(FrTick, MisuseIsFatal) {
    // Checked before Start, while the system is not initialised, so that the device is the
    // condition that fails.
    EXPECT_DEATH(FrameSystemInit(nullptr), "device");
    Start();
    EXPECT_DEATH(FrameSystemInit(FakeGrDeviceHandle()), "!s_initialized");
    // Two bytes where the tick event needs four: the payload must have exactly the expected size.
    const u16 shortTick = 16;
    EXPECT_DEATH(Send(EVENT_TICK, sizeof(shortTick), &shortTick), "hdr.bytes == sizeof\\(\\*data\\)");
    Tick(16);
    const u32 ms = 16;
    // Dispatched directly because Send would fill in the parameter. The tick above comes first, as
    // a frame event before any tick draws nothing.
    EXPECT_DEATH(EventTestDispatch(EVENT_FRAME, sizeof(ms), &ms, nullptr), "param");
}

}  // namespace
}  // namespace frtest
