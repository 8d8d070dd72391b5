// The scroll view on the whole frame system, laid out for real: when bars
// appear and what they hold, where the content sits, the wheel, the thumb
// dragged, swipes and make-visible through the input pump on the stepped
// clock; and the step, tap and swipe trackers on their own.
#include "CtlPointerFixture.h"

namespace ctltest {
namespace {

// The view at x 100..300, y 100..300; a vertical bar at the right is 12
// wide, so the page is 184 wide.
constexpr FramePoint VIEW_POS = {100, 100};
constexpr FramePoint VIEW_SIZE = {200, 200};

FramePoint g_viewContentSize;
float g_viewHeaderHeight;
CtlViewLayout g_viewLayout;

int ViewContentProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_MEASURE)
        *((const FrameMsgMeasure*)msg)->out = g_viewContentSize;
    if (hdr->msgId == 200) {
        *(u32*)out = 42;
        return 7;
    }
    return FrameDefProc(hdr, msg, out);
}

int ViewHeaderProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_MEASURE)
        *((const FrameMsgMeasure*)msg)->out = {((const FrameMsgMeasure*)msg)->maxWidth, g_viewHeaderHeight};
    return FrameDefProc(hdr, msg, out);
}

int ViewHostProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY && ((const FrameMsgNotify*)msg)->code == CTL_VIEW_NOTIFY_LAYOUT)
        g_viewLayout = *(const CtlViewLayout*)((const FrameMsgNotify*)msg)->notifyData;
    return FrameDefProc(hdr, msg, out);
}

std::string RectOf(FrameId id) {
    const FrameRect r = FrameGetFrameRect(id);
    return frtest::Num(r.left) + " " + frtest::Num(r.bottom) + " " + frtest::Num(r.right) + " " + frtest::Num(r.top);
}

class CtlView : public CtlPointerTest {
protected:
    void SetUp() override {
        CtlPointerTest::SetUp();
        FrameSubclass(m_parent, &ViewHostProc, 0);
        FrameFromId(m_parent)->state.Change(FRAME_STATE_LAID_OUT, 0, 0);
        g_viewHeaderHeight = 0;
        g_viewLayout = {};
        // Swipes in UI units, 10 to begin one.
        const CtlSwipeConfig config = {10, 3, 0.1f, 6, 0.2f, 0};
        CtlSwipeSetConfig(&config);
    }
    FrameId Make(u32 styles, FramePoint contentSize) {
        g_viewContentSize = contentSize;
        const CtlViewContent content = {0, &ViewContentProc, nullptr};
        const FrameId id = FrameCreate(m_parent, styles, 1, &CtlViewProc, (void*)&content, nullptr);
        FramePlace(id, VIEW_POS, VIEW_SIZE);
        Step(16);
        Take();
        return id;
    }
    static FrameId BarV(FrameId view) { return FrameGetChild(view, CTL_VIEW_CHILD_SCROLL_V); }
    static FrameId BarH(FrameId view) { return FrameGetChild(view, CTL_VIEW_CHILD_SCROLL_H); }
    // Long enough for a smooth scroll to end.
    void Settle() {
        for (int i = 0; i < 40; ++i)
            Step(16);
    }
    static void Wheel(float delta) { Input({OS_MSG_WHEEL, Cx(200), Cy(200), (u32)(i32)delta, 0, nullptr}); }
    static void Touch(u32 type, float x, float y) { Input({type, Cx(x), Cy(y), 0, 0, nullptr}); }
};

TEST_F(CtlView, ABarAppearsOnlyForContentThatPassesThePageAndHoldsItsSize) {
    struct Case {
        u32 styles;
        FramePoint content;
        bool barV, barH;
        CtlViewScrollData data;  // of the one bar
        const char* contentRect;
    };
    constexpr u32 RIGHT = CTL_VIEW_STYLE_SCROLL_ON_RIGHT;
    const Case cases[] = {
        {RIGHT, {150, 500}, true, false, {200, {0, 500}, 0}, "100 -200 250 300"},  // top at the page's top
        {RIGHT, {150, 200.05f}, false, false, {}, "100 99.95 250 300"},
        {RIGHT, {150, 100}, false, false, {}, "100 200 250 300"},
        {RIGHT | CTL_VIEW_STYLE_ALIGN_BOTTOM, {150, 100}, false, false, {}, "100 100 250 200"},
        {RIGHT | CTL_VIEW_STYLE_SCROLL_ALWAYS, {150, 100}, true, false, {200, {0, 100}, 0}, "100 200 250 300"},
        {CTL_VIEW_STYLE_SCROLL_ON_BOTTOM | CTL_VIEW_STYLE_ALIGN_RIGHT, {500, 100}, false, true, {200, {0, 500}, 0},
         "100 200 600 300"},
        {CTL_VIEW_STYLE_SCROLL_ON_BOTTOM | CTL_VIEW_STYLE_ALIGN_RIGHT, {150, 100}, false, false, {},
         "150 200 300 300"},
    };
    for (const Case& c : cases) {
        const FrameId id = Make(c.styles, c.content);
        EXPECT_EQ(BarV(id) != 0, c.barV) << c.styles << " " << c.content.y;
        EXPECT_EQ(BarH(id) != 0, c.barH) << c.styles << " " << c.content.x;
        const CtlViewScrollData data = c.barV ? CtlViewGetScrollV(id) : CtlViewGetScrollH(id);
        EXPECT_EQ(data.page, c.data.page);
        EXPECT_EQ(data.range.min, c.data.range.min);
        EXPECT_EQ(data.range.max, c.data.range.max);
        EXPECT_EQ(RectOf(CtlViewGetPage(id)), c.contentRect) << c.styles;
        // The parent hears of the content's size with the bars' numbers.
        EXPECT_EQ(g_viewLayout.contentSize.y, c.content.y);
        EXPECT_EQ(g_viewLayout.vertical.page, c.barV ? c.data.page : 0);
        FrameDestroy(id);
        Step(16);
    }
}

TEST_F(CtlView, AHeaderSitsAboveTheContentAndTheBarRunsBesideTheContent) {
    const FrameId id = Make(CTL_VIEW_STYLE_SCROLL_ON_RIGHT, {150, 500});
    g_viewHeaderHeight = 20;
    CtlViewSetHeader(id, 0, &ViewHeaderProc, nullptr);
    Step(16);
    EXPECT_EQ(RectOf(CtlViewGetHeader(id)), "100 280 284 300");
    EXPECT_EQ(RectOf(BarV(id)), "288 100 300 280");
    EXPECT_EQ(CtlViewGetScrollV(id).page, 180u);
    CtlViewShowHeader(id, false);
    Step(16);
    EXPECT_EQ(CtlViewGetScrollV(id).page, 200u);
}

TEST_F(CtlView, TheWheelScrollsALineStepPerWholeNotchAndDropsTheRestOnReversal) {
    const FrameId id = Make(CTL_VIEW_STYLE_SCROLL_ON_RIGHT, {150, 500});
    const FrameId content = CtlViewGetPage(id);
    struct Case {
        float deltas[2];
        u32 pos;
    };
    const Case cases[] = {
        {{-120, 0}, 32},   // down a notch: a line step
        {{-60, -60}, 64},  // two halves make one
        {{60, 60}, 32},    // up
        {{60, -60}, 32},   // the half up is dropped by the half down...
        {{-60, 0}, 64},    // ... which is kept
    };
    for (const Case& c : cases) {
        for (float delta : c.deltas) {
            if (delta != 0)
                Wheel(delta);
        }
        Settle();
        EXPECT_EQ(CtlViewGetScrollV(id).pos, c.pos) << c.deltas[0] << " " << c.deltas[1];
        // The content moves up with the position.
        EXPECT_EQ(FrameGetFrameRect(content).top, 300 + (float)c.pos);
    }
    CtlViewSetLineStep(id, 10);
    Wheel(120);
    Settle();
    EXPECT_EQ(CtlViewGetScrollV(id).pos, 54u);
}

TEST_F(CtlView, DraggingTheBarsThumbScrollsTheContent) {
    // The bar at x 288..300: a track of 176 for 501 positions, a page of 200.
    const FrameId id = Make(CTL_VIEW_STYLE_SCROLL_ON_RIGHT, {150, 500});
    PointerDown(294, 280);
    PointerMove(294, 245);  // 35 units: 100 positions
    PointerUp(294, 245);
    Step(16);
    EXPECT_EQ(CtlViewGetScrollV(id).pos, 100u);
    EXPECT_EQ(FrameGetFrameRect(CtlViewGetPage(id)).top, 400);
    // The forward arrow steps by the line step, smoothly.
    PointerDown(294, 105);
    PointerUp(294, 105);
    Settle();
    EXPECT_EQ(CtlViewGetScrollV(id).pos, 132u);
}

TEST_F(CtlView, AVerticalSwipeScrollsWithTheFingerAndADiagonalOneEndsTracking) {
    const FrameId id = Make(CTL_VIEW_STYLE_SCROLL_ON_RIGHT, {150, 500});
    Touch(OS_MSG_TOUCH_DOWN, 150, 150);
    Touch(OS_MSG_TOUCH_MOVE, 150, 155);  // not yet 10
    Touch(OS_MSG_TOUCH_MOVE, 151, 165);  // a swipe, upward
    Settle();
    EXPECT_EQ(CtlViewGetScrollV(id).pos, 0u);
    Touch(OS_MSG_TOUCH_MOVE, 151, 195);
    Touch(OS_MSG_TOUCH_MOVE, 151, 205);
    Settle();
    EXPECT_EQ(CtlViewGetScrollV(id).pos, 40u);
    Touch(OS_MSG_TOUCH_UP, 151, 205);
    Touch(OS_MSG_TOUCH_MOVE, 151, 250);  // no touch tracked
    Settle();
    EXPECT_EQ(CtlViewGetScrollV(id).pos, 40u);

    // Mostly sideways with only a vertical bar: tracking ends there.
    Touch(OS_MSG_TOUCH_DOWN, 150, 150);
    Touch(OS_MSG_TOUCH_MOVE, 162, 160);
    Touch(OS_MSG_TOUCH_MOVE, 162, 200);
    Touch(OS_MSG_TOUCH_MOVE, 162, 240);
    Settle();
    EXPECT_EQ(CtlViewGetScrollV(id).pos, 40u);
    Touch(OS_MSG_TOUCH_UP, 162, 240);
    // The next touch is tracked again; a swipe down scrolls back.
    Touch(OS_MSG_TOUCH_DOWN, 150, 200);
    Touch(OS_MSG_TOUCH_MOVE, 150, 185);
    Touch(OS_MSG_TOUCH_MOVE, 150, 165);
    Touch(OS_MSG_TOUCH_UP, 150, 165);
    Settle();
    EXPECT_EQ(CtlViewGetScrollV(id).pos, 20u);
}

TEST_F(CtlView, EnsureVisibleScrollsARectOfTheContentIntoThePage) {
    const FrameId id = Make(CTL_VIEW_STYLE_SCROLL_ON_RIGHT, {150, 500});
    const FrameId content = CtlViewGetPage(id);
    // 10..40 above the content's bottom: the page shows it at its bottom.
    CtlViewEnsureVisible(id, {0, 10, 50, 40});
    Step(16);
    EXPECT_EQ(CtlViewGetScrollV(id).pos, 290u);
    EXPECT_EQ(FrameGetFrameRect(content).bottom + 10, 100);
    // Near the top: back up.
    CtlViewEnsureVisible(id, {0, 450, 50, 480});
    Step(16);
    EXPECT_EQ(CtlViewGetScrollV(id).pos, 20u);
    EXPECT_EQ(FrameGetFrameRect(content).bottom + 480, 300);
    CtlViewSetScrollV(id, 7);
    Step(16);
    EXPECT_EQ(FrameGetFrameRect(content).top, 307);
}

TEST_F(CtlView, TheContentsNotificationsGoUpAndUnknownControlMessagesGoDown) {
    const FrameId id = Make(CTL_VIEW_STYLE_SCROLL_ON_RIGHT, {150, 100});
    FrameNotifyParent(CtlViewGetPage(id), FRAME_NOTIFY_EX + 3, 5, nullptr);
    EXPECT_EQ(Take(), Log({"notify 10 5"}));
    u32 answer = 0;
    EXPECT_EQ(FrameSendMessage(id, 200, nullptr, &answer), 7);
    EXPECT_EQ(answer, 42u);
}

TEST(CtlViewStep, WholeStepsComeOutAndTheRestStays) {
    struct Case {
        u32 flags;
        float amounts[3];
        float steps[3];
        float remainder;
    };
    const Case cases[] = {
        {CTL_STEP_RESET_ON_REVERSAL, {100, 100, -50}, {0, 120, 0}, -50},
        {0, {100, 100, -50}, {0, 120, 0}, 30},
        {0, {-250, 0, 500}, {-240, 0, 480}, 10},
    };
    for (const Case& c : cases) {
        CtlStepAccum accum;
        CtlStepInit(&accum, -120, c.flags);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(CtlStepAdd(&accum, c.amounts[i]), c.steps[i]) << c.flags << " " << i;
        EXPECT_EQ(accum.remainder, c.remainder) << c.flags;
    }
}

TEST(CtlViewTap, ADragIsNeverAlsoAHoldNorTheReverse) {
    CtlGestureSetParams(0.2f, 3);
    CtlTapTracker tap;
    CtlTapBegin(&tap, 1, {10, 10});
    EXPECT_FALSE(CtlTapMove(&tap, {12, 11}));
    EXPECT_FALSE(CtlTapTick(&tap, 0.1f));
    EXPECT_TRUE(CtlTapMove(&tap, {13, 10}));
    EXPECT_FALSE(CtlTapMove(&tap, {20, 10}));
    EXPECT_FALSE(CtlTapTick(&tap, 1));

    CtlTapBegin(&tap, 2, {10, 10});
    EXPECT_TRUE(CtlTapTick(&tap, 0.25f));
    EXPECT_FALSE(CtlTapTick(&tap, 0.25f));
    EXPECT_FALSE(CtlTapMove(&tap, {50, 50}));
    CtlTapReset(&tap);
    EXPECT_FALSE(CtlTapTick(&tap, 1));
}

// Enabled, a swipe unit is a length on the screen: on a 96 DPI window of
// 1024 x 768 pixels (10.7 x 8 inches, past the upper size) it is 0.2 inch,
// 19.2 units of a 1024 x 768 UI.
TEST_F(CtlView, SwipeUnitsAreInchesOnTheScreen) {
    Input({OS_MSG_DPI, 96, 96, 0, 0, nullptr});
    Step(16);
    const CtlSwipeConfig config = {1, 3, 0.1f, 6, 0.2f, 1};
    CtlSwipeTracker swipe;
    CtlSwipeBegin(&swipe, {100, 100});
    EXPECT_FALSE(CtlSwipeMove(&swipe, &config, {100, 119}));
    EXPECT_NEAR(swipe.scaledMove.y, 19 / 19.2f, 1e-5);
    EXPECT_TRUE(CtlSwipeMove(&swipe, &config, {100, 120}));
    EXPECT_EQ(swipe.lastMove.y, 1);
    // Disabled, the threshold counts UI units.
    const CtlSwipeConfig plain = {1, 3, 0.1f, 6, 0.2f, 0};
    CtlSwipeBegin(&swipe, {100, 100});
    EXPECT_TRUE(CtlSwipeMove(&swipe, &plain, {100, 101}));
}

}  // namespace
}  // namespace ctltest
