// Frame timers (one-shot, advanced by the draw pass) and tool tips (one at a
// time, for the active frame, placed next to their owner).
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Fakes/FakeGrDevice.h"
#include "FrRecorder.h"
#include "FrTimerLocal.h"
#include "TestContext.h"
#include "Tests/Engine/Event/EvtTestDrive.h"

namespace frtest {
namespace {

// ---------------------------------------------------------------------------
// Timers
// ---------------------------------------------------------------------------
struct Fired {
    FrameId frame;
    i32 code;
    float elapsed;
    int pass;
};

class FrTimer : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        proc = Named<0>("T");
        Rec().action = [this](const char*, const FrameMsgHdr* hdr, const void* msg, void*) {
            if (hdr->msgId != FRAME_MSG_TIMER)
                return;
            const auto* timer = (const FrameMsgTimer*)msg;
            fired.push_back({hdr->frameId, timer->code, timer->elapsed, pass});
            if (onTimer)
                onTimer(hdr->frameId, timer->code);
        };
    }
    void TearDown() override {
        onTimer = nullptr;
        FrameTest::TearDown();
    }
    FrameId Make(u32 code) { return FrameCreate(0, 0, code, proc, nullptr, nullptr); }
    void Passes(int count, float seconds) {
        for (int i = 0; i < count; ++i) {
            ++pass;
            FrTimersAdvance(seconds);
        }
    }

    FrameProc proc = nullptr;
    std::vector<Fired> fired;
    std::function<void(FrameId, i32)> onTimer;
    int pass = 0;
};

TEST_F(FrTimer, FiresOnceWhenTheElapsedTimeReachesTheInterval) {
    struct Case {
        float interval, dt;
        int pass;  // the pass that fires
    };
    const Case cases[] = {
        {0.0f, 0.25f, 1},  // the next pass, with that pass's time
        {1.0f, 0.4f, 3},   // 0.4 + 0.4 + 0.4 in float
        {0.5f, 0.5f, 1},   // equal counts as due
        {0.8f, 0.4f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.interval) + " / " + std::to_string(c.dt));
        const FrameId frame = Make(1);
        fired.clear();
        pass = 0;
        FrameSetTimer(frame, 5, c.interval);
        Passes(6, c.dt);
        ASSERT_EQ(fired.size(), 1u);  // one-shot
        EXPECT_EQ(fired[0].frame, frame);
        EXPECT_EQ(fired[0].code, 5);
        EXPECT_EQ(fired[0].pass, c.pass);
        float expected = 0;
        for (int i = 0; i < c.pass; ++i)
            expected += c.dt;
        EXPECT_EQ(fired[0].elapsed, expected);
        EXPECT_GE(fired[0].elapsed, c.interval);
        FrameDestroy(frame);
    }
}

TEST_F(FrTimer, NewestTimerAndNewestOwnerGoFirst) {
    const FrameId a = Make(1);
    const FrameId b = Make(2);
    FrameSetTimer(a, 1, 0.5f);
    FrameSetTimer(a, 2, 0.2f);  // set later: fires first in the same pass
    FrameSetTimer(b, 3, 0.1f);  // b was given a timer last: advanced first
    FrameSetTimer(a, 1, 0.3f);  // the same code again is a second timer; a moves to the front
    Passes(1, 1.0f);
    ASSERT_EQ(fired.size(), 4u);
    EXPECT_EQ(fired[0].frame, a);
    EXPECT_EQ(fired[0].code, 1);
    EXPECT_EQ(fired[1].code, 2);
    EXPECT_EQ(fired[2].code, 1);
    EXPECT_EQ(fired[3].frame, b);

    // Killing a code removes every timer of it and nothing else.
    fired.clear();
    FrameSetTimer(a, 7, 0.1f);
    FrameSetTimer(a, 8, 0.1f);
    FrameSetTimer(a, 7, 0.1f);
    FrameKillTimer(a, 7);
    FrameKillTimer(b, 7);  // a frame without timers
    Passes(1, 1.0f);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].code, 8);
    FrameKillTimer(a, 8);  // nothing left to kill
    Passes(1, 1.0f);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(FrTimer, HandlersMaySetAndKillTimers) {
    const FrameId frame = Make(1);
    FrameSetTimer(frame, 1, 1.0f);
    FrameSetTimer(frame, 9, 5.0f);
    FrameSetTimer(frame, 2, 1.0f);  // fires before 1 in the same pass
    onTimer = [&](FrameId id, i32 code) {
        if (code == 2)
            FrameKillTimer(id, 1);  // 1 is due in this pass too, but never fires
        if (code == 2 || code == 3)
            FrameSetTimer(id, 3, 1.0f);  // counts from the next pass on
    };
    Passes(9, 0.4f);
    std::vector<std::pair<int, i32>> seen;
    for (const Fired& f : fired)
        seen.push_back({f.pass, f.code});
    const std::vector<std::pair<int, i32>> expected = {{3, 2}, {6, 3}, {9, 3}};
    EXPECT_EQ(seen, expected);
}

TEST_F(FrTimer, ATimerSetDuringThePassWaitsForTheNextPass) {
    const FrameId late = Make(1);
    const FrameId first = Make(2);
    FrameSetTimer(late, 1, 0.0f);
    FrameSetTimer(first, 2, 0.0f);  // advanced first
    onTimer = [&](FrameId id, i32 code) {
        if (id == first && code == 2)
            FrameSetTimer(late, 3, 0.0f);  // late moves in front of the walk
    };
    Passes(1, 0.1f);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].code, 2);
    Passes(1, 0.1f);
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_EQ(fired[1].code, 3);
    EXPECT_EQ(fired[2].code, 1);
    EXPECT_EQ(fired[2].elapsed, 0.1f);  // the late frame missed the first pass
}

TEST_F(FrTimer, AFrameDestroyedByItsOwnTimerEndsOnlyItsTurn) {
    const FrameId other = Make(1);
    const FrameId doomed = Make(2);
    FrameSetTimer(other, 1, 0.0f);
    FrameSetTimer(doomed, 7, 0.0f);
    FrameSetTimer(doomed, 8, 0.0f);  // fires first and destroys the frame
    onTimer = [&](FrameId id, i32 code) {
        if (id == doomed && code == 8)
            FrameDestroy(id);
    };
    Passes(1, 0.1f);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0].code, 8);
    EXPECT_EQ(fired[1].frame, other);
    // A frame destroyed outside the pass leaves no timer behind either.
    const FrameId gone = Make(3);
    FrameSetTimer(gone, 4, 0.0f);
    FrameDestroy(gone);
    Passes(2, 0.1f);
    EXPECT_EQ(fired.size(), 2u);
}

// The draw pass advances the timers by the raw time of the tick before it.
TEST(FrTimerDraw, TheDrawPassAdvancesTimersByTheRawTime) {
    Rec() = Recorder();
    FakeGrDeviceReset();
    TestContext prop(PROP_FLAG_INTERACTIVE);
    ASSERT_TRUE(EventTestHasContext());
    FrameSystemInit(FakeGrDeviceHandle());
    Rec().names[&Proc<0>] = "T";
    std::vector<std::pair<int, float>> fired;
    int frames = 0;
    Rec().action = [&](const char*, const FrameMsgHdr* hdr, const void* msg, void*) {
        if (hdr->msgId == FRAME_MSG_TIMER)
            fired.push_back({frames, ((const FrameMsgTimer*)msg)->elapsed});
    };
    const FrameId frame = FrameCreate(0, 0, 1, &Proc<0>, nullptr, nullptr);
    FrameSetTimer(frame, 1, 1.0f);
    u8 frameData[8] = {};
    for (int i = 0; i < 4; ++i) {
        const u32 ms = 400;  // long enough to skip the smoothing
        EventTestDispatch(EVENT_TICK, sizeof(ms), &ms);
        ++frames;
        const u32 frameMs = 16;
        EventTestDispatch(EVENT_FRAME, sizeof(frameMs), &frameMs, frameData);
    }
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].first, 3);
    EXPECT_EQ(fired[0].second, 0.4f + 0.4f + 0.4f);
    Rec().action = nullptr;
    FrameSystemShutdown();
    EventTestReleaseGrDevice();
    FrameIdReleasePending();
    prop.Stop();
    Rec() = Recorder();
}

TEST_F(FrTimer, BadIntervalsAreFatal) {
    const FrameId frame = Make(1);
    EXPECT_DEATH(FrameSetTimer(frame, 1, -0.5f), "seconds >= 0");
    EXPECT_DEATH(FrameSetTimer(frame, 1, INFINITY), "1e\\+300 \\* 1e\\+300");
}

// ---------------------------------------------------------------------------
// Tool tips
// ---------------------------------------------------------------------------
class FrTip : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        const u32 screen[2] = {1024, 768};
        FrameSetScreenSize(screen, 1.0f);
        FrameRelayoutAll();
        FrameLayoutPass();
        proc = Named<0>("O");
        tipProc = Named<1>("Tip");
        Rec().action = [this](const char* name, const FrameMsgHdr* hdr, const void* msg, void*) {
            if (hdr->msgId == FRAME_MSG_MEASURE && std::string(name) == "Tip")
                *((const FrameMsgMeasure*)msg)->out = {40, 20};
            if (hdr->msgId == FRAME_MSG_CREATE && std::string(name) == "Tip")
                created.push_back(*(const int*)((const FrameMsgCreate*)msg)->createParam);
            if (hdr->msgId == FRAME_MSG_TIP_SHOW) {
                const auto* show = (const FrameMsgTipShow*)msg;
                shows.push_back(show->ownerId);
                if (cancel)
                    *show->cancel = 1;
            }
        };
        owner = FrameCreate(0, 0, 1, proc, nullptr, nullptr);
        FramePlace(owner, {100, 50}, {200, 100});
        FrameLayoutPass();
    }
    void TearDown() override {
        FrToolTipSetActive(nullptr);
        FrameTest::TearDown();
    }
    static FrameId Tip() { return FrameGetChild(0, (u32)-1); }
    static FramePoint TipPos() {
        FramePosition pos;
        FrameGetPosition(Tip(), &pos);
        return {pos.x1, pos.y1};
    }

    FrameProc proc = nullptr;
    FrameProc tipProc = nullptr;
    FrameId owner = 0;
    std::vector<int> created;
    std::vector<FrameId> shows;
    bool cancel = false;
};

TEST_F(FrTip, PlacementPutsTheTipNextToItsOwner) {
    // Owner {100, 50, 300, 150}; the tip measures 40 x 20.
    struct Case {
        u32 placement, anchor;
        FramePoint offset, pos;
    };
    const Case cases[] = {
        {FRAME_TIP_DEFAULT_PLACEMENT, FRAME_TIP_DEFAULT_ANCHOR, {0, 0}, {300, 150}},  // bottom-left at top-right
        {FRAME_TIP_LEFT | FRAME_TIP_BOTTOM, FRAME_TIP_RIGHT | FRAME_TIP_TOP, {0, 0}, {60, 30}},
        {0, 0, {0, 0}, {180, 90}},  // centre on centre
        {FRAME_TIP_RIGHT, FRAME_TIP_TOP, {5, -3}, {300 - 20 + 5, 100 - 20 - 3}},  // right middle, tip top centre
    };
    int arg = 1;
    FrameSetTip(owner, 0, tipProc, &arg, 0);
    EXPECT_TRUE(FrameHasTip(owner));
    FrToolTipSetActive(FrameFromId(owner));
    ASSERT_TRUE(Tip());
    EXPECT_TRUE(FrameTestStyles(Tip(), FRAME_STYLE_POPUP));
    EXPECT_EQ(FrameFromId(Tip())->mouse.m_flags, 0u);
    EXPECT_EQ(TipPos().x, 300);
    EXPECT_EQ(TipPos().y, 150);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.placement) + " " + std::to_string(c.anchor));
        FrameSetTipPlacement(owner, c.placement, c.anchor, c.offset);  // the tip shows again
        ASSERT_TRUE(Tip());
        EXPECT_EQ(TipPos().x, c.pos.x);
        EXPECT_EQ(TipPos().y, c.pos.y);
    }
    EXPECT_EQ(created.size(), 1u + std::size(cases));
}

TEST_F(FrTip, ACopiedArgumentIsTheTipsOwn) {
    int arg[2] = {1, 0};
    FrameSetTip(owner, 0, tipProc, arg, sizeof(arg));  // 8 bytes, copied
    arg[0] = 2;
    FrToolTipSetActive(FrameFromId(owner));
    FrToolTipSetActive(nullptr);
    EXPECT_FALSE(Tip());
    FrameSetTip(owner, 0, tipProc, arg, 0);  // the caller's pointer
    arg[0] = 3;
    FrToolTipSetActive(FrameFromId(owner));
    // A larger argument needs a new block; the placement moves with it.
    FrameSetTipPlacement(owner, FRAME_TIP_LEFT, FRAME_TIP_RIGHT, {1, 1});
    const int big[4] = {4, 5, 6, 7};
    FrameSetTip(owner, 0, tipProc, (void*)big, sizeof(big));
    EXPECT_EQ(created, (std::vector<int>{1, 3, 3, 4}));
    EXPECT_EQ(TipPos().x, 100 - 40 + 1);
}

TEST_F(FrTip, OneTipAtATimeForTheActiveFrame) {
    const FrameId second = FrameCreate(0, 0, 2, proc, nullptr, nullptr);
    const FrameId bare = FrameCreate(0, 0, 3, proc, nullptr, nullptr);
    int arg = 0;
    FrameSetTip(owner, 0, tipProc, &arg, 0);
    FrameSetTip(second, 0, tipProc, &arg, 0);
    FrameRegisterMessage(owner, FRAME_MSG_TIP_SHOW);

    // A receiver cancels: no tip frame, yet the tip stays active.
    cancel = true;
    FrToolTipSetActive(FrameFromId(owner));
    EXPECT_FALSE(Tip());
    FrToolTipSetActive(FrameFromId(owner));
    EXPECT_EQ(shows.size(), 1u);
    cancel = false;
    FrToolTipSetActive(FrameFromId(second));
    const FrameId tip = Tip();
    ASSERT_TRUE(tip);
    EXPECT_EQ(shows.back(), second);

    // The mouse moving onto the tip keeps it.
    FrToolTipSetActive(FrameFromId(tip));
    EXPECT_EQ(Tip(), tip);

    // A frame without a tip shows none; removing the active tip closes it.
    FrToolTipSetActive(FrameFromId(bare));
    EXPECT_FALSE(Tip());
    EXPECT_FALSE(FrameHasTip(bare));
    FrToolTipSetActive(FrameFromId(second));
    ASSERT_TRUE(Tip());
    FrameSetTipPlacement(second, FRAME_TIP_LEFT | FRAME_TIP_BOTTOM, FRAME_TIP_LEFT | FRAME_TIP_BOTTOM, {0, 0});
    FrameRemoveTip(second);
    EXPECT_FALSE(Tip());
    EXPECT_FALSE(FrameHasTip(second));
    // Set again while active, it shows at once, where it was placed.
    FrameSetTip(second, 0, tipProc, &arg, 0);
    ASSERT_TRUE(Tip());
    EXPECT_EQ(TipPos().x, 0);  // second sits at the root's bottom-left, unplaced

    // A placement alone makes a spec without a procedure: no tip.
    FrameSetTipPlacement(bare, 0, 0, {0, 0});
    EXPECT_FALSE(FrameHasTip(bare));
    FrToolTipSetActive(nullptr);
    EXPECT_FALSE(Tip());
}

TEST_F(FrTip, AnOwnerThatGoesAwayTakesItsTipAlong) {
    int arg = 0;
    FrameSetTip(owner, 0, tipProc, &arg, sizeof(arg));
    FrToolTipSetActive(FrameFromId(owner));
    ASSERT_TRUE(Tip());
    FrameDestroy(owner);
    // At the latest when the mouse module next reports a frame.
    FrToolTipSetActive(nullptr);
    EXPECT_FALSE(Tip());
    const FrameId next = FrameCreate(0, 0, 5, proc, nullptr, nullptr);
    FrameSetTip(next, 0, tipProc, &arg, 0);
    FrToolTipSetActive(FrameFromId(next));
    EXPECT_TRUE(Tip());
}

TEST_F(FrTip, BadArgumentsAreFatal) {
    int arg = 0;
    EXPECT_DEATH(FrameSetTip(owner, 0, nullptr, &arg, 0), "frameProc");
    EXPECT_DEATH(FrameSetTip(owner, 0, tipProc, nullptr, 4), "!createBytes \\|\\| createParam");
}

}  // namespace
}  // namespace frtest
