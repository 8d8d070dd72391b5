// The badge rows, the row highlights and a joystick stick drawn for real on
// the OpenGL ES 3 device (Mesa's surfaceless llvmpipe) with the data set's
// art, on a game dialog, held against a golden picture (OV_WRITE_GOLDEN=1
// writes it).
#include <gtest/gtest.h>

#include <vector>

#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Tests/Engine/Controls/CtlPictureFixture.h"
#include "Tests/Ov/Ui/UiPictureBackdrop.h"
#include "Tests/Ov/Ui/UiPictureScene.h"

namespace {

using namespace ctlpicture;

enum : u32 { CODE_DIALOG = 1, CODE_BACKDROP = 2, CODE_CAPTURE = 9000 };
constexpr u32 PICTURE_W = 360, PICTURE_H = 240;

FrameId Make(FrameId parent, u32 code, FrameProc proc, void* param, FramePoint pos, FramePoint dims) {
    const FrameId id = FrameCreate(parent, 0, code, proc, param, nullptr);
    FramePlace(id, pos, dims);
    return id;
}

void Row(FrameId parent, u32 code, float y, bool highlighted, bool selected) {
    const FrameId row = Make(parent, code, GmCtlSelectionProc, nullptr, {24, y}, {170, 24});
    FrameSendMessage(row, GM_CTL_SELECTION_MSG_SET_HIGHLIGHTED, (const void*)(unsigned_ptr)highlighted, nullptr);
    FrameSendMessage(row, GM_CTL_SELECTION_MSG_SET_SELECTED, (const void*)(unsigned_ptr)selected, nullptr);
}

void BuildControls() {
    UiPictureBackdrop(CODE_BACKDROP, 0xFF000000);
    const FrameId dialog = FrameCreate(0, 0, CODE_DIALOG, FrameDefProc, nullptr, nullptr);
    FrameSubclass(dialog, UiCtlDlgProc, 0);
    FramePlace(dialog, {8, 8}, {PICTURE_W - 16.0f, PICTURE_H - 16.0f});
    // A full row and a compact one squeezed into half the height.
    Make(dialog, 10, GmCtlBadgeListProc, (void*)0x7, {24, 140}, {192, 64});
    const FrameId compact = Make(dialog, 11, GmCtlBadgeListProc, (void*)0x7, {226, 156}, {96, 32});
    FrameSendMessage(compact, GM_CTL_BADGE_MSG_SET_COMPACT, (const void*)1, nullptr);
    Row(dialog, 20, 100, true, false);
    Row(dialog, 21, 70, false, true);
    Row(dialog, 22, 40, true, true);
    // The stick pushed up and to the right, half way.
    const GmCtlJoystickStickCreate create = {{262, 72}, nullptr};
    const FrameId stick = Make(dialog, 30, GmCtlVirtualJoystickStickProc, (void*)&create, {232, 42}, {60, 60});
    FrameMouseEvent move = {};
    move.x = 9;
    move.y = 12;
    FrameSendMessage(stick, GM_CTL_STICK_MSG_MOVE, &move, nullptr);
}

TEST(GmCtlPicture, BadgesHighlightsAndTheStickMatchTheGoldenPicture) {
    uipicture::Scene scene;
    ASSERT_TRUE(scene.Start());
    BuildControls();
    MakeCaptureFrame(CODE_CAPTURE);
    std::vector<u32> pixels;
    for (int pass = 0; pass < 4; ++pass)
        pixels = DrawAndCapture();
    scene.Close();
    ExpectGoldenPart(pixels, 0, 0, PICTURE_W, PICTURE_H, "GmCtlControls.ppm");
}

}  // namespace
