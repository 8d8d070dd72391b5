// The doll cell: what it is told it keeps, and its animation stands still
// for the held seconds while the frame's seconds run them down.
#include <cmath>

#include "FrTestPass.h"
#include "Private/GmDollLocal.h"
#include "Tests/Ov/Ui/UiFrameFixture.h"

namespace {

class GmDollTest : public UiFrameTest {
protected:
    void SetUp() override {
        UiFrameTest::SetUp();
        doll = FrameCreate(0, 0, 1, GmDollProc, (void*)(unsigned_ptr)GM_DOLL_VIEW_FACE, nullptr);
    }
    void Prepare(float seconds) {
        const FrameMsgPrepare prepare = {seconds};
        frtest::Broadcast(FRAME_MSG_PREPARE, &prepare);
    }
    const GmDoll& State() const { return *GmDollGet(doll); }
    FrameId doll = 0;
};

TEST_F(GmDollTest, KeepsItsAppearanceViewAndSize) {
    EXPECT_FALSE(State().hasAppearance);
    FrameSendMessage(doll, GM_DOLL_MSG_SET_APPEARANCE, (const void*)(unsigned_ptr)0x8F123456u, nullptr);
    EXPECT_TRUE(State().hasAppearance);
    EXPECT_EQ(State().appearance, 0x8F123456u);

    u32 view = 99;
    FrameSendMessage(doll, GM_DOLL_MSG_GET_VIEW, nullptr, &view);
    EXPECT_EQ(view, GM_DOLL_VIEW_FACE);
    FrameSendMessage(doll, GM_DOLL_MSG_SET_VIEW, (const void*)(unsigned_ptr)GM_DOLL_VIEW_HAIR, nullptr);
    FrameSendMessage(doll, GM_DOLL_MSG_GET_VIEW, nullptr, &view);
    EXPECT_EQ(view, GM_DOLL_VIEW_HAIR);

    const float size = 1.5f;
    FrameSendMessage(doll, GM_DOLL_MSG_SET_SIZE, &size, nullptr);
    EXPECT_EQ(State().size, 1.5f);
}

TEST_F(GmDollTest, HeldAnimationStandsStillUntilTheSecondsRunOut) {
    Prepare(0.25f);
    EXPECT_FLOAT_EQ(State().animation, 0.25f);
    const float hold = 0.5f;
    FrameSendMessage(doll, GM_DOLL_MSG_HOLD, &hold, nullptr);
    Prepare(0.2f);
    Prepare(0.2f);
    EXPECT_FLOAT_EQ(State().animation, 0.25f);
    EXPECT_NEAR(State().hold, 0.1f, 1e-6);
    // The frame that ends the hold does not run the animation yet.
    Prepare(0.2f);
    EXPECT_EQ(State().hold, 0);
    EXPECT_FLOAT_EQ(State().animation, 0.25f);
    Prepare(0.1f);
    EXPECT_FLOAT_EQ(State().animation, 0.35f);
}

TEST_F(GmDollTest, RefusesTimesAndSizesThatAreNotNumbers) {
    const float bad[] = {-1.0f, NAN, INFINITY};
    for (float value : bad) {
        FrameSendMessage(doll, GM_DOLL_MSG_HOLD, &value, nullptr);
        FrameSendMessage(doll, GM_DOLL_MSG_SET_SIZE, &value, nullptr);
        EXPECT_EQ(State().hold, 0) << value;
        EXPECT_EQ(State().size, 1) << value;
    }
    FrameSendMessage(doll, GM_DOLL_MSG_HOLD, nullptr, nullptr);
    Prepare(0.5f);
    EXPECT_FLOAT_EQ(State().animation, 0.5f);
}

TEST_F(GmDollTest, OnlyDollCellsHaveARecord) {
    const FrameId other = FrameCreate(0, 0, 2, FrameDefProc, nullptr, nullptr);
    EXPECT_EQ(GmDollGet(other), nullptr);
    EXPECT_NE(GmDollGet(doll), nullptr);
}

}  // namespace
