// The progress bar on the whole frame system: automatic counting on the
// stepped clock, its texts (automatic and decoded) through a skin that
// answers the text-draw message, and the vertical bar filling upward.
#include "CtlPointerFixture.h"
#include "Fakes/FakeText.h"
#include "FrTextFixture.h"

namespace ctltest {
namespace {

constexpr FrameRect BAR_RECT = {100, 100, 300, 140};
constexpr FrameRect VERTICAL_RECT = {100, 100, 120, 300};

// A skin on top of the bar: it draws the text itself and logs it.
int ProgressSkinProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == CTL_PROGRESS_MSG_DRAW_TEXT) {
        const auto& text = *(const FrameMsgText*)msg;
        InputLog().push_back("text '" + frtest::Narrow(text.text, StrLen(text.text)) + "' " +
                             W(text.layoutFlags) + " " + W(text.effectFlags));
        return 0;
    }
    return FrameDefProc(hdr, msg, out);
}

class CtlProgress : public CtlPointerTest {
protected:
    void SetUp() override {
        CtlPointerTest::SetUp();
        FakeTextReset();
        m_drawStepMs = 250;
        // A step of at least a quarter second leaves the tick smoothing
        // nothing to pay back: the steps that follow count exactly.
        Step(250);
    }
    void TearDown() override {
        CtlPointerTest::TearDown();
        FakeTextReset();
    }
    FrameId Make(u32 styles = 0, FrameRect rect = BAR_RECT) {
        return MakeControl(&CtlProgressProc, styles, nullptr, rect, &ProgressSkinProc);
    }
    static void SetCurr(FrameId id, u32 curr) { CtlSendValue<CTL_PROGRESS_MSG_SET_CURR>(id, curr); }
    static void SetMax(FrameId id, u32 max) { CtlSendValue<CTL_PROGRESS_MSG_SET_MAX>(id, max); }
    static u32 Curr(FrameId id) { return CtlQueryMsg<CTL_PROGRESS_MSG_GET_CURR>(id); }
};

TEST_F(CtlProgress, CountingAt2Point5PerSecondFrom0To10Takes4SecondsAndNotifiesOnce) {
    const FrameId id = Make();
    SetMax(id, 10);
    CtlProgressSetIncrementsPerSecond(id, 2.5f);
    for (int i = 0; i < 15; ++i)
        Step(250);
    EXPECT_EQ(Curr(id), 9u);
    EXPECT_EQ(Take(), Log{});
    Step(250);
    EXPECT_EQ(Curr(id), 10u);
    EXPECT_EQ(Take(), Log({"notify 7 0"}));
    for (int i = 0; i < 8; ++i)
        Step(250);
    EXPECT_EQ(Take(), Log{});
}

TEST_F(CtlProgress, CountingStopsAtItsEnd) {
    struct Case {
        u32 curr, max;
        float rate;
        u32 steps;  // of 250 ms until it stops
        u32 end;
    };
    const Case cases[] = {
        {10, 10, -4, 10, 0},  // down to 0 in 2.5 s
        {3, 10, 100, 1, 10},  // never past the end
        {7, 10, -100, 1, 0},
        {12, 10, 1, 1, 12},   // past the end: stops at the first tick
        {0, 0, 5, 1, 0},      // an empty range
    };
    for (const Case& c : cases) {
        const FrameId id = Make();
        SetMax(id, c.max);
        SetCurr(id, c.curr);
        CtlProgressSetIncrementsPerSecond(id, c.rate);
        for (u32 i = 1; i < c.steps; ++i)
            Step(250);
        EXPECT_EQ(Take(), Log{}) << c.curr << " " << c.rate;
        Step(250);
        EXPECT_EQ(Take(), Log({"notify 7 0"})) << c.curr << " " << c.rate;
        EXPECT_EQ(Curr(id), c.end);
        FrameDestroy(id);
    }
}

TEST_F(CtlProgress, TheAutoTextStylesShowTheNumbers) {
    struct Case {
        u32 styles;
        u32 curr, max;
        const char* text;
    };
    const Case cases[] = {
        {CTL_PROGRESS_STYLE_PERCENT, 37, 100, "37%"},
        {CTL_PROGRESS_STYLE_PERCENT, 1, 3, "33%"},
        {CTL_PROGRESS_STYLE_PERCENT, 5, 0, "0%"},  // an empty range divides by nothing
        {CTL_PROGRESS_STYLE_PERCENT, 4000000000u, 4000000000u, "100%"},
        {CTL_PROGRESS_STYLE_COUNT, 3, 7, "3 / 7"},
    };
    for (const Case& c : cases) {
        const FrameId id = Make(c.styles);
        SetMax(id, c.max);
        SetCurr(id, c.curr);
        Step(16);
        EXPECT_EQ(Take(), Log({std::string("text '") + c.text + "' 21 16"})) << c.text;
        FrameDestroy(id);
    }
}

TEST_F(CtlProgress, PercentSetsAShareOfMax) {
    const FrameId id = Make();
    SetMax(id, 250);
    CtlSendValue<CTL_PROGRESS_MSG_SET_PERCENT>(id, 90);
    EXPECT_EQ(Curr(id), 225u);
    EXPECT_EQ(CtlProgressGetMax(id), 250u);
}

TEST_F(CtlProgress, ItsCodedTextIsDecodedOnceAndAgainOnALanguageChange) {
    const FrameId id = Make();
    CtlSendData<CTL_PROGRESS_MSG_SET_TEXT>(id, u"\x100Loading");
    CtlSendData<CTL_PROGRESS_MSG_SET_TEXT>(id, u"\x100Loading");  // the same text: nothing
    EXPECT_EQ(FakeText().requests, 1u);
    FakeTextDeliverAll();
    Step(16);
    EXPECT_EQ(Take(), Log({"text 'Loading' 21 16"}));
    FrameSetLanguage(2, 1);  // keeping the fonts
    EXPECT_EQ(FakeText().requests, 2u);
    CtlSendData<CTL_PROGRESS_MSG_SET_TEXT>(id, nullptr);
    Step(16);
    EXPECT_EQ(Take(), Log{});
    FrameSetLanguage(3, 1);
    EXPECT_EQ(FakeText().requests, 2u);
}

TEST_F(CtlProgress, AVerticalBarFillsFromTheBottomAndNeverShowsItsText) {
    const FrameId id = Make(CTL_PROGRESS_STYLE_PERCENT, VERTICAL_RECT);
    SetCurr(id, 25);
    Step(16);
    EXPECT_EQ(Take(), Log{});
    const std::vector<HGrModel> models = Layer(id, CTL_LAYER_BUTTON);
    ASSERT_EQ(models.size(), 1u);
    // The bar was laid out in the turned frame {0, -20, 200 x 0.25, 0}; its
    // corners come back as the bottom quarter of the 20 x 200 frame. The
    // fake keeps the rigid rows as given: they act on column vectors.
    const FakeGrMatrix& world = FakeGrModelOf(models[0])->world;
    const auto turnBack = [&](float x, float y) {
        return FramePoint{world.m[0] * x + world.m[1] * y + world.m[3], world.m[4] * x + world.m[5] * y + world.m[7]};
    };
    const FramePoint corner0 = turnBack(0, -20);
    EXPECT_NEAR(corner0.x, 20, 1e-4);
    EXPECT_NEAR(corner0.y, 0, 1e-4);
    const FramePoint corner1 = turnBack(50, 0);
    EXPECT_NEAR(corner1.x, 0, 1e-4);
    EXPECT_NEAR(corner1.y, 50, 1e-4);
}

TEST_F(CtlProgress, ATextOnlyShowsWhereTheFontFits) {
    const FrameId id = Make(CTL_PROGRESS_STYLE_COUNT, {100, 100, 300, 101});
    SetCurr(id, 5);
    Step(16);
    EXPECT_EQ(Take(), Log{});
}

TEST(CtlProgressRect, TurnsAVerticalRectAQuarter) {
    FrameRect rect = {1, 2, 4, 10};
    EXPECT_TRUE(CtlProgressRectIsVertical(rect));
    CtlProgressRotateRect(&rect);
    EXPECT_EQ(rect.left, 2);
    EXPECT_EQ(rect.bottom, -4);
    EXPECT_EQ(rect.right, 10);
    EXPECT_EQ(rect.top, -1);
    EXPECT_FALSE(CtlProgressRectIsVertical(rect));
}

}  // namespace
}  // namespace ctltest
