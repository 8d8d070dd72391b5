// The game button on the whole frame system: its check images, the insets
// that move the label with the face, the minimum widths of its class flags,
// and the corner button's cut.
#include <gtest/gtest.h>

#include "Base/Rtl/RtlTime.h"
#include "FrInputFixture.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "UiCtlArtProbe.h"

namespace {

class UiCtlBtn : public frtest::FrInput {
protected:
    void SetUp() override {
        FrInput::SetUp();
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
    }
    FrameId Button(u32 styles, u32 classFlags = 0) {
        const FrameId id = FrameCreate(0, styles, m_code++, UiCtlBtnProc, nullptr, nullptr);
        FrameSetSubclassFlags(id, UiCtlBtnProc, classFlags, 0);
        return id;
    }
    u32 m_code = 40;
};

TEST_F(UiCtlBtn, CheckImagesFollowTheStateAndADisabledBoxIgnoresThePress) {
    struct Case {
        bool enabled, checked, pushed;
        u32 image;
    };
    const Case cases[] = {
        {true, false, false, 0}, {true, false, true, 1},  {true, true, false, 2},  {true, true, true, 3},
        {false, true, false, 4}, {false, true, true, 4},  {false, false, false, 5}, {false, false, true, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UiCtlBtnCheckImage(c.enabled, c.checked, c.pushed), c.image)
            << c.enabled << c.checked << c.pushed;
}

TEST_F(UiCtlBtn, TheLabelMovesWithAFaceThatIsDown) {
    struct Case {
        u32 classFlags;
        bool checked;
        FrameRect insets;
    };
    // One unit right and down on the standard face, down only on the small one.
    const Case cases[] = {
        {0, false, {10, 11, 10, 9}},
        {0, true, {11, 10, 9, 10}},
        {UI_BTN_SMALL, false, {6, 5, 8, 6}},
        {UI_BTN_SMALL, true, {6, 4, 8, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classFlags * 2 + c.checked);
        const FrameId id = Button(UI_BTN_STYLE_FACE | CTL_BTN_STYLE_CHECKBOX, c.classFlags);
        CtlSendValue<CTL_BTN_MSG_SET_CHECKED>(id, c.checked ? 1 : 0);
        uictltest::ExpectRect(FrameGetInsets(id), c.insets);
        FrameDestroy(id);
    }
    // Without a face the insets stay the engine button's.
    const FrameId plain = Button(CTL_BTN_STYLE_CHECKBOX);
    const FrameId engine = FrameCreate(0, CTL_BTN_STYLE_CHECKBOX, m_code++, CtlBtnProc, nullptr, nullptr);
    uictltest::ExpectRect(FrameGetInsets(plain), FrameGetInsets(engine));
}

TEST_F(UiCtlBtn, ClassFlagsWidenANarrowButton) {
    const float natural = FrameMeasure(Button(UI_BTN_STYLE_FACE), {0, 0}).x;
    ASSERT_LT(natural, 100);
    EXPECT_EQ(FrameMeasure(Button(UI_BTN_STYLE_FACE, UI_BTN_MIN_WIDTH_100), {0, 0}).x, 100);
    EXPECT_EQ(FrameMeasure(Button(UI_BTN_STYLE_FACE, UI_BTN_MIN_WIDTH_120), {0, 0}).x, 120);
}

TEST_F(UiCtlBtn, TheCheckBoxMetricsAreTheGames) {
    const FrameId id = Button(CTL_BTN_STYLE_CHECKBOX);
    CtlBtnSettings settings = {};
    FrameSendMessage(id, CTL_BTN_MSG_GET_SETTINGS, nullptr, &settings);
    EXPECT_EQ(settings.boxWidth, 18);
    EXPECT_EQ(settings.boxHeight, 18);
    EXPECT_EQ(settings.boxSpacing, 4);
}

TEST_F(UiCtlBtn, TheCornerLineCutsTheButton) {
    struct Case {
        u32 corner;
        float t, x, y;
        bool inside;
    };
    // A 100 x 100 button: corner 0 keeps the part above the rising diagonal,
    // corner 2 the part below the falling one; t moves the line.
    const Case cases[] = {
        {0, 0.5f, 20, 80, true},  {0, 0.5f, 80, 20, false}, {0, 0.5f, 50, 49, false},
        {2, 0.5f, 20, 20, true},  {2, 0.5f, 80, 80, false},
        {0, 0.75f, 50, 40, true},  // the line half a unit lower
    };
    for (const Case& c : cases)
        EXPECT_EQ(UiCtlCornerBtnIsInside({c.corner, c.t}, c.x, c.y, 100, 100), c.inside)
            << c.corner << " " << c.t << " " << c.x << "," << c.y;
}

}  // namespace
