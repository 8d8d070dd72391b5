// The bullet, the plus and minus button, the fade panel and the hide-UI
// button with its wait, countdown and input on the stepped clock.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Controls/CtlImg.h"
#include "Engine/Event/Event.h"
#include "Fakes/FakeGrScene.h"
#include "Fakes/FakeText.h"
#include "FrInputFixture.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "UiCtlArtProbe.h"
#include "UiCtlPointer.h"

namespace {

using uictltest::ArtFiles;
using uictltest::LayerArt;

// The coded text a control last asked the text engine to decode.
std::u16string LastDecode() {
    // back() on an empty list is undefined, so an empty string stands for no request yet.
    return FakeText().pending.empty() ? std::u16string() : FakeText().pending.back().coded;
}

// The clock stands still unless a test calls Step, so waits and countdowns are exact counts of
// steps. The fake text engine is reset around each test because LastDecode reads its list of
// requests.
class UiCtlSmall : public frtest::FrInput {
protected:
    void SetUp() override {
        FrInput::SetUp();
        FakeGrSceneReset();
        FakeTextReset();
    }
    void TearDown() override {
        FakeTextReset();
        FrInput::TearDown();
    }
    // One game frame: the tick, then the draw pass's timers.
    static void Step(float seconds) {
        // Adding a half before the cast rounds to the nearest millisecond, so a float product just
        // under a whole number does not lose one.
        const u32 ms = (u32)(seconds * 1000 + 0.5f);
        u8 frameData[8] = {};
        EventTestDispatch(EVENT_TICK, sizeof(ms), &ms);
        EventTestDispatch(EVENT_FRAME, sizeof(ms), &ms, frameData);
    }
    static void Input() {
        const EventKeyRecord key = {OS_KEY_A, 0, 0};
        EventTestDispatch(EVENT_KEY_DOWN, sizeof(key), &key);
        EventTestDispatch(EVENT_KEY_UP, sizeof(key), &key);
    }
    // Shown and Hidden each need both the hideable frames and the cursor to agree. A half-switched
    // state fails both, which is why the tests do not write one as the negation of the other.
    static bool Shown() { return FrameAreHideablesShown() && FrameIsCursorShown(); }
    static bool Hidden() { return !FrameAreHideablesShown() && !FrameIsCursorShown(); }
};

TEST_F(UiCtlSmall, ABulletIsLitOrDark) {
    const FrameId id = MakeAt(UiCtlBulletProc, 0, {10, 10, 22, 20});
    EXPECT_EQ(CtlQueryMsg<CTL_IMAGELIST_MSG_GET_INDEX>(id), UI_BULLET_IMAGE_LIT);
    // The argument is a flag carried in a pointer: null means dark, and any other value, such as
    // the 7 below, means lit.
    FrameSendMessage(id, UI_BULLET_MSG_SET_LIT, nullptr, nullptr);
    EXPECT_EQ(CtlQueryMsg<CTL_IMAGELIST_MSG_GET_INDEX>(id), UI_BULLET_IMAGE_DARK);
    FrameSendMessage(id, UI_BULLET_MSG_SET_LIT, (const void*)(unsigned_ptr)7, nullptr);
    EXPECT_EQ(CtlQueryMsg<CTL_IMAGELIST_MSG_GET_INDEX>(id), UI_BULLET_IMAGE_LIT);
    const FrameRect insets = FrameGetInsets(id);
    uictltest::ExpectRect(insets, {0, 0, 2, 0});
    const FramePoint size = FrameMeasure(id, {0, 0});
    EXPECT_EQ(size.x, 12);  // ten and the inset
    EXPECT_EQ(size.y, 10);
    FrameUpdateContents(0);
    // The layer the image is drawn on is not assumed, so all of them are searched.
    bool drawn = false;
    for (u32 layer = 0; layer < FrameFromId(id)->content.layers.Count(); ++layer)
        drawn |= LayerArt(id, layer) == ArtFiles({UI_CTL_ART_BULLET_LIGHTS});
    EXPECT_TRUE(drawn);
}

TEST_F(UiCtlSmall, TheExpandButtonOpensOnPressAndShowsItsState) {
    // The image is two for the first argument plus one for the second, so (true, true) gives 3.
    EXPECT_EQ(UiCtlBtnExpandImage(false, false), 0u);
    EXPECT_EQ(UiCtlBtnExpandImage(false, true), 1u);
    EXPECT_EQ(UiCtlBtnExpandImage(true, false), 2u);
    EXPECT_EQ(UiCtlBtnExpandImage(true, true), 3u);

    const FrameId id = MakeAt(UiCtlBtnExpandProc, 0, {100, 100, 116, 116});
    EXPECT_TRUE(FrameTestStyles(id, CTL_BTN_STYLE_CHECKBOX));
    EXPECT_TRUE(FrameTestStyles(id, CTL_BTN_STYLE_CLICK_ON_PRESS));
    uictltest::ExpectRect(FrameGetInsets(id), {0, 0, 0, 0});
    // Pointer positions are fractions of the root's size; 108 is the middle of the button's 100 to
    // 116.
    const FramePoint on = {108 / frtest::ROOT_W, 108 / frtest::ROOT_H};
    FrameMouseButtonDown(on, 0, false);
    EXPECT_EQ(CtlQueryMsg<CTL_BTN_MSG_GET_CHECKED>(id), 1u);  // before the button comes up
    FrameMouseButtonUp(on, 0);
    FrameUpdateContents(0);
    bool drawn = false;
    for (u32 layer = 0; layer < FrameFromId(id)->content.layers.Count(); ++layer)
        drawn |= LayerArt(id, layer) == ArtFiles({UI_CTL_ART_EXPAND});
    EXPECT_TRUE(drawn);
    // The second press takes the check away again, and the release after it must not toggle it
    // back.
    FrameMouseButtonDown(on, 0, false);
    FrameMouseButtonUp(on, 0);
    EXPECT_EQ(CtlQueryMsg<CTL_BTN_MSG_GET_CHECKED>(id), 0u);
}

TEST_F(UiCtlSmall, AFadePanelBrightensWhileThePointerIsInsideIt) {
    const FrameId panel = MakeAt(UiCtlFadePanelProc, 0, {100, 100, 300, 300});
    const FrameId a = MakeAt(FrameDefProc, panel, {110, 110, 150, 150});
    const FrameId b = MakeAt(FrameDefProc, panel, {200, 200, 250, 250});
    const FrameId outside = MakeAt(FrameDefProc, 0, {500, 500, 600, 600});
    // Each frame is given the hover flag so that the pointer can find it; the moves between the
    // children test the panel's own fade.
    for (FrameId id : {panel, a, b, outside})
        FrameSetMouseFlags(id, FRAME_MOUSE_HOVER, 0);
    uictltest::PointAt(outside);
    EXPECT_FLOAT_EQ(FrameGetOpacity(panel), 0.7f);
    struct Move {
        FrameId to;
        float after;  // once the fade has run
    };
    const Move moves[] = {
        {a, 1.0f},      // in
        {b, 1.0f},      // between its own children: no fade
        {panel, 1.0f},
        {outside, 0.7f},  // out
        {0, 0.7f},
    };
    for (const Move& m : moves) {
        uictltest::PointAt(m.to);
        // Two updates, 0.3 seconds in all, carry the fade to its end before the opacity is read.
        FrameUpdateContents(0.1f);
        FrameUpdateContents(0.2f);
        EXPECT_FLOAT_EQ(FrameGetOpacity(panel), m.after) << m.to;
    }
}

TEST_F(UiCtlSmall, HideUiWaitsCountsDownHidesAndComesBackOnInput) {
    const FrameId id = MakeAt(UiCtlHideUiProc, 0, {10, 10, 200, 40});
    EXPECT_TRUE(FrameTestStyles(id, CTL_BTN_STYLE_CHECKBOX));
    // The literal is split because \x100 would otherwise take the digits after it into the escape.
    EXPECT_EQ(LastDecode(), u"\x100" u"50513");
    FrameSendMessage(id, UI_HIDE_UI_MSG_SET_ACTIVE, (const void*)1, nullptr);
    EXPECT_EQ(CtlQueryMsg<CTL_BTN_MSG_GET_CHECKED>(id), 1u);

    // The 1-second wait, then the label counts ten seconds down.
    Step(0.5f);
    EXPECT_EQ(LastDecode(), u"\x100" u"50513");
    Step(0.5f);
    EXPECT_NE(LastDecode(), u"\x100" u"50513");
    // Nine of the ten countdown seconds pass with everything still shown. The next step is the
    // eleventh second since activation, counting the wait, and it hides the interface.
    for (int i = 0; i < 9; ++i)
        Step(1);
    EXPECT_TRUE(Shown());
    Step(1);
    EXPECT_TRUE(Hidden());
    EXPECT_EQ(LastDecode(), u"\x100" u"50513");

    // Input shows everything and waits again; input within the countdown
    // starts it over, so the interface stays.
    Input();
    EXPECT_TRUE(Shown());
    Step(1);  // the wait
    // Six seconds of the countdown are used up before the input. Without a restart the fourth of
    // the next six steps would hide the interface; the last five bring the time since the input to
    // eleven seconds, enough for the wait and the full ten.
    for (int i = 0; i < 6; ++i)
        Step(1);
    Input();
    for (int i = 0; i < 6; ++i)
        Step(1);
    EXPECT_TRUE(Shown());
    for (int i = 0; i < 5; ++i)
        Step(1);
    EXPECT_TRUE(Hidden());

    // Destroyed while hiding: everything comes back, and input no longer
    // reaches a handler.
    FrameDestroy(id);
    EXPECT_TRUE(Shown());
    Input();
    EXPECT_TRUE(Shown());
}

TEST_F(UiCtlSmall, HideUiIsOneAtATimeAndUncheckingShowsTheInterface) {
    const FrameId first = MakeAt(UiCtlHideUiProc, 0, {10, 10, 200, 40});
    // Making the second button destroys the first, with no destroy call from the test.
    const FrameId second = MakeAt(UiCtlHideUiProc, 0, {10, 50, 200, 80});
    EXPECT_FALSE(FrameIsValid(first));
    ASSERT_TRUE(FrameIsValid(second));

    // Checked twice, then hidden, then unchecked from code.
    FrameSendMessage(second, UI_HIDE_UI_MSG_SET_ACTIVE, (const void*)1, nullptr);
    // Activating twice must count as once, so that the single deactivation below is enough to
    // bring everything back.
    FrameSendMessage(second, UI_HIDE_UI_MSG_SET_ACTIVE, (const void*)1, nullptr);
    for (int i = 0; i < 11; ++i)
        Step(1);
    EXPECT_TRUE(Hidden());
    FrameSendMessage(second, UI_HIDE_UI_MSG_SET_ACTIVE, nullptr, nullptr);
    EXPECT_EQ(CtlQueryMsg<CTL_BTN_MSG_GET_CHECKED>(second), 0u);
    EXPECT_TRUE(Shown());
    // Twelve seconds is longer than the wait and the countdown together, so a timer left running
    // would have hidden the interface by now.
    for (int i = 0; i < 12; ++i)
        Step(1);
    EXPECT_TRUE(Shown());
    FrameDestroy(second);
    Input();  // no handler is left behind
}

}  // namespace
