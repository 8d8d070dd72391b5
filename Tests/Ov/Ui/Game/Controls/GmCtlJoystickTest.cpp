// The on-screen joystick: the stick under a press, its dead zone, reach and
// response curve, and which presses and releases it heeds.
#include <gtest/gtest.h>

#include "GmCtlFixture.h"

namespace {

using frtest::Log;

class Joystick : public gmctltest::GmCtl {
protected:
    FrameId MakeRegion(const GmCtlJoystickResponse* response = nullptr) {
        const FrameId id = FrameCreate(m_owner, 0, 9, GmCtlVirtualJoystickProc, (void*)response, nullptr);
        FramePlace(id, {0, 0}, {400, 300});
        return id;
    }
    static u32 Touch(FrameId region, u32 msgId, i32 index, float x, float y) {
        FrameMsgTouch touch = {};
        touch.index = index;
        touch.x = x;
        touch.y = y;
        touch.value = 1;
        u32 handled = 0;
        gmctltest::SendFrameMsg(region, msgId, &touch, &handled);
        return handled;
    }
    static void Mouse(FrameId region, u32 msgId, u32 button, float x, float y) {
        FrameMouseEvent mouse = {};
        mouse.button = button;
        mouse.x = x;
        mouse.y = y;
        gmctltest::SendFrameMsg(region, msgId, &mouse, nullptr);
    }
};

TEST_F(Joystick, ATouchPutsTheStickUnderTheFingerAndItsMovesShapeTheOutput) {
    const FrameId region = MakeRegion();
    EXPECT_EQ(Touch(region, FRAME_MSG_TOUCH_DOWN, 1, 100, 120), 1u);
    const FrameId stick = FrameGetChild(region, GM_CTL_JOYSTICK_CHILD_STICK);
    ASSERT_TRUE(stick);
    FrameLayoutPass();
    FramePoint pos, dims;
    FrameGetPlacement(stick, &pos, &dims, nullptr, nullptr);
    EXPECT_EQ(pos.x, 70);
    EXPECT_EQ(pos.y, 90);
    EXPECT_EQ(dims.x, 60);
    EXPECT_EQ(dims.y, 60);
    EXPECT_EQ(FrameMeasure(stick, {0, 0}).x, 60);

    // Half the reach along one axis: a move along one axis counts.
    Touch(region, FRAME_MSG_TOUCH_MOVE, 1, 115, 120);
    // No move at all is dropped.
    Touch(region, FRAME_MSG_TOUCH_MOVE, 1, 115, 120);
    // Back to the centre lies in the dead zone.
    Touch(region, FRAME_MSG_TOUCH_MOVE, 1, 100, 120);
    // 15 units off the diagonal: 0.5 of the reach, cubed once more.
    Touch(region, FRAME_MSG_TOUCH_MOVE, 1, 109, 132);
    // Far past the reach: a vector of length 1.
    Touch(region, FRAME_MSG_TOUCH_MOVE, 1, 160, 200);
    EXPECT_EQ(Take(), Log({"notify 8 1", "notify 7 0 (0.5 0) (0.0625 0)", "notify 7 0 (0 0) (0 0)",
                           "notify 7 0 (0.3 0.4) (0.0375 0.05)", "notify 7 0 (0.6 0.8) (0.6 0.8)"}));

    EXPECT_EQ(Touch(region, FRAME_MSG_TOUCH_UP, 1, 160, 200), 0u);
    EXPECT_FALSE(FrameIsValid(stick));
    EXPECT_EQ(Take(), Log({"notify 8 0"}));
}

TEST_F(Joystick, OutsideTheCurveModeTheOutputIsTheVector) {
    const GmCtlJoystickResponse linear = {0, 3.0f};
    const FrameId region = MakeRegion(&linear);
    Touch(region, FRAME_MSG_TOUCH_DOWN, 4, 50, 50);
    Touch(region, FRAME_MSG_TOUCH_MOVE, 4, 59, 62);
    EXPECT_EQ(Take(), Log({"notify 8 1", "notify 7 0 (0.3 0.4) (0.3 0.4)"}));
}

TEST_F(Joystick, ASecondPressIsIgnoredAndOnlyTheHoldingPointerLetsGo) {
    const FrameId region = MakeRegion();
    Touch(region, FRAME_MSG_TOUCH_DOWN, 1, 100, 100);
    const FrameId stick = FrameGetChild(region, GM_CTL_JOYSTICK_CHILD_STICK);
    EXPECT_EQ(Touch(region, FRAME_MSG_TOUCH_DOWN, 2, 200, 200), 0u);
    Mouse(region, FRAME_MSG_MOUSE_DOWN, 0, 10, 10);
    EXPECT_EQ(FrameGetChild(region, GM_CTL_JOYSTICK_CHILD_STICK), stick);
    // Another finger's moves and releases, and the mouse's, leave the stick be.
    Touch(region, FRAME_MSG_TOUCH_MOVE, 2, 230, 200);
    Touch(region, FRAME_MSG_TOUCH_UP, 2, 230, 200);
    Touch(region, FRAME_MSG_TOUCH_CANCEL, 3, 230, 200);
    Mouse(region, FRAME_MSG_MOUSE_UP, 1, 10, 10);
    EXPECT_TRUE(FrameIsValid(stick));
    EXPECT_EQ(Take(), Log({"notify 8 1"}));
    Touch(region, FRAME_MSG_TOUCH_CANCEL, 1, 100, 100);
    EXPECT_FALSE(FrameIsValid(stick));
    EXPECT_EQ(Take(), Log({"notify 8 0"}));
}

TEST_F(Joystick, TheMouseDrivesTheStickOnlyOnceTheRegionIsEnabled) {
    const FrameId region = MakeAt(GmCtlVirtualJoystickProc, m_owner, {0, 0, 400, 300});
    EXPECT_EQ(FrameMeasure(region, {400, 300}).x, 400);
    Input({OS_MSG_BUTTON_DOWN, Cx(200), Cy(150), 0, 0, nullptr});
    Input({OS_MSG_BUTTON_UP, Cx(200), Cy(150), 0, 0, nullptr});
    EXPECT_FALSE(FrameGetChild(region, GM_CTL_JOYSTICK_CHILD_STICK));

    GmCtlVirtualJoystickSetEnabled(region, 1);
    Input({OS_MSG_BUTTON_DOWN, Cx(200), Cy(150), 0, 0, nullptr});
    ASSERT_TRUE(FrameGetChild(region, GM_CTL_JOYSTICK_CHILD_STICK));
    Mouse(region, FRAME_MSG_MOUSE_DELTA, 0, -30, 0);
    // A touch cannot end what the mouse started.
    Touch(region, FRAME_MSG_TOUCH_UP, 0, 170, 150);
    EXPECT_TRUE(FrameGetChild(region, GM_CTL_JOYSTICK_CHILD_STICK));
    Input({OS_MSG_BUTTON_UP, Cx(170), Cy(150), 0, 0, nullptr});
    EXPECT_FALSE(FrameGetChild(region, GM_CTL_JOYSTICK_CHILD_STICK));
    EXPECT_EQ(Take(), Log({"notify 8 1", "notify 7 0 (-1 0) (-1 0)", "notify 8 0"}));
}

}  // namespace
