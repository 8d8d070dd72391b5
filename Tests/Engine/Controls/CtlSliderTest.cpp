// The slider on the whole frame system: dragging and snapping, stepping
// toward a click on the track by timer, keys, its messages, and the empty range.
#include <cmath>

#include "CtlPointerFixture.h"

namespace ctltest {
namespace {

// A horizontal slider at x 100..208, y 100..116: with the default thumb of
// 8 x 16 its travel is 100 units, so a fraction f puts the thumb's centre
// at x 104 + 100 f.
constexpr FrameRect SLIDER_RECT = {100, 100, 208, 116};
constexpr float THUMB_Y = 108;

class CtlSlider : public CtlPointerTest {
protected:
    FrameId Make(CtlSliderRange range, u32 styles = 0, FrameRect rect = SLIDER_RECT) {
        m_range = range;
        return MakeControl(&CtlSliderProc, styles, &m_range, rect);  // drawn: the thumb's travel is known
    }
    static i32 Value(FrameId id) { return (i32)CtlQueryMsg87(id); }
    // Where the thumb model is drawn, as a fraction of the travel.
    float ThumbAt(FrameId id, u32 axis = 0) {
        const std::vector<HGrModel> models = Layer(id, CTL_SLIDER_LAYER_THUMB);
        EXPECT_EQ(models.size(), 1u);
        if (models.size() != 1)
            return -1;
        return FakeGrModelOf(models[0])->world.m[12 + axis] / 100;
    }

    CtlSliderRange m_range = {};
};

TEST_F(CtlSlider, DraggedTo37PercentReports4OnReleaseAndSnapsTo40) {
    const FrameId id = Make({0, 10});
    PointerDown(104, THUMB_Y);  // on the thumb's centre
    PointerMove(104 + 37, THUMB_Y);
    EXPECT_NEAR(ThumbAt(id), 0.4f, 1e-5);  // the thumb shows the snapped position while dragged
    PointerUp(104 + 37, THUMB_Y);
    EXPECT_EQ(Take(), Log({"notify 7 0", "notify 8 4", "notify 9 4"}));
    EXPECT_EQ(Value(id), 4);
    EXPECT_NEAR(ThumbAt(id), 0.4f, 1e-5);
}

TEST_F(CtlSlider, AClickOnTheTrackStepsAtOnceAfterAQuarterSecondThenEveryStepOfTheRange) {
    // Eight steps: the timer repeats every 1/8 s until the thumb reaches the
    // pointer at 90 % (the seventh step, 87.5 %, is nearest).
    const FrameId id = Make({0, 8});
    PointerDown(104 + 90, THUMB_Y);
    EXPECT_EQ(Take(), Log({"notify 7 0", "notify 8 1"}));
    Step(125);
    EXPECT_EQ(Take(), Log{});
    for (i32 value = 2; value <= 7; ++value) {
        Step(125);
        EXPECT_EQ(Take(), Log({"notify 8 " + std::to_string(value)})) << value;
    }
    Step(125);
    Step(125);
    EXPECT_EQ(Take(), Log{});
    PointerUp(104 + 90, THUMB_Y);
    EXPECT_EQ(Take(), Log({"notify 9 7"}));
    EXPECT_NEAR(ThumbAt(id), 0.875f, 1e-5);
}

TEST_F(CtlSlider, ThePointerHeldDownMovesTheTargetAndTheReleaseStopsTheSteps) {
    Make({0, 8});
    PointerDown(104 + 90, THUMB_Y);
    PointerMove(104, THUMB_Y);  // back to the start: the next step would go nowhere nearer
    Step(125);
    Step(125);
    EXPECT_EQ(Take(), Log({"notify 7 0", "notify 8 1", "notify 8 0"}));
    PointerDown(104 + 90, THUMB_Y);
    PointerUp(104 + 90, THUMB_Y);
    Take();
    for (int i = 0; i < 4; ++i)
        Step(125);
    EXPECT_EQ(Take(), Log{});
}

TEST_F(CtlSlider, ArrowKeysStepByOneWithNotificationAndStopAtTheEnds) {
    const FrameId id = Make({0, 2});
    FrameSetFocus(id);
    Take();
    Press(OS_KEY_RIGHT);
    Press(OS_KEY_DOWN);
    Press(OS_KEY_RIGHT);  // already at the end
    Press(OS_KEY_LEFT);
    Press(OS_KEY_UP);
    Press(OS_KEY_UP);
    EXPECT_EQ(Take(), Log({"notify 8 1", "notify 8 2", "notify 8 1", "notify 8 0"}));
}

TEST_F(CtlSlider, SetValueIsSilentAndARangeChangeKeepsTheFraction) {
    const FrameId id = Make({-10, 10});
    CtlSendValue86(id, 5);
    EXPECT_EQ(Value(id), 5);
    EXPECT_NEAR(ThumbAt(id), 0.75f, 1e-5);
    const CtlSliderRange range = {0, 100};
    CtlSendData<CTL_SLIDER_MSG_SET_RANGE>(id, &range);
    EXPECT_EQ(Value(id), 75);
    CtlSendValue86(id, 0);
    EXPECT_EQ(Value(id), 0);
    EXPECT_EQ(Take(), Log{});
}

// Nothing divides by the empty range: the one position is the start.
TEST_F(CtlSlider, AnEmptyRangeStaysAtItsOneValue) {
    const FrameId id = Make({5, 5});
    CtlSendValue86(id, 5);
    PointerDown(104 + 50, THUMB_Y);
    Step(300);
    Step(300);
    PointerUp(104 + 50, THUMB_Y);
    FrameSetFocus(id);
    Press(OS_KEY_RIGHT);
    EXPECT_EQ(Take(), Log({"notify 7 0", "notify 9 5"}));
    EXPECT_EQ(Value(id), 5);
    EXPECT_EQ(FrameMeasure(id, {0, 0}).x, 0);
    // A drag of the thumb goes nowhere either.
    PointerDown(104, THUMB_Y);
    PointerMove(150, THUMB_Y);
    PointerUp(150, THUMB_Y);
    EXPECT_EQ(Take(), Log({"notify 7 0", "notify 9 5"}));
    EXPECT_EQ(ThumbAt(id), 0);
}

TEST_F(CtlSlider, MeasuresAlongItsAxisFromTheRangeAndTheLook) {
    struct Case {
        u32 styles;
        CtlSliderRange range;
        FramePoint size;
    };
    const Case cases[] = {
        {0, {0, 10}, {80, 16}},                          // 10 x 16 / 2
        {CTL_SLIDER_STYLE_VERTICAL, {0, 10}, {8, 40}},  // 10 x 8 / 2
        {0, {-3, 1}, {32, 16}},
    };
    for (const Case& c : cases) {
        const FrameId id = Make(c.range, c.styles);
        const FramePoint size = FrameMeasure(id, {0, 0});
        EXPECT_EQ(size.x, c.size.x) << c.styles;
        EXPECT_EQ(size.y, c.size.y) << c.styles;
        FrameDestroy(id);
    }
}

TEST_F(CtlSlider, AVerticalSliderMovesItsThumbUpward) {
    // x 100..116, y 100..200: the thumb travels 100 - 16 = 84 upward.
    const FrameId id = Make({0, 4}, CTL_SLIDER_STYLE_VERTICAL, {100, 100, 116, 200});
    CtlSendValue86(id, 3);
    const std::vector<HGrModel> models = Layer(id, CTL_SLIDER_LAYER_THUMB);
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(FakeGrModelOf(models[0])->world.m[12], 0);
    EXPECT_NEAR(FakeGrModelOf(models[0])->world.m[13], 84 * 0.75f, 1e-4);
}

TEST_F(CtlSlider, DrawsAGreyTrackAndADarkerThumbThatGreysWhenDisabled) {
    const FrameId id = Make({0, 10});
    for (bool enabled : {true, false}) {
        FrameEnable(id, enabled);
        FakeGrScene().textures.clear();
        FrameInvalidate(id);
        Step(16);
        std::vector<std::string> colors;
        for (const std::string& line : FakeGrScene().textures)
            colors.push_back(line.substr(line.find(' ', line.find('#')) + 1, 8));
        EXPECT_EQ(colors, std::vector<std::string>({enabled ? "ff808080" : "ffc8c8c8", "ffc8c8c8"})) << enabled;
    }
}

}  // namespace
}  // namespace ctltest
