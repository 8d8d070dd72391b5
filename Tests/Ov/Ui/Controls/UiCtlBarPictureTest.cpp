// The four bars drawn for real on the OpenGL ES 3 device (Mesa's surfaceless
// llvmpipe) with the data set's art and real text, on a game dialog: a stat
// bar with its rising arrows and mark, an action bar with its percentage, a
// tinted colour bar with falling arrows and a thin flash bar, held against a
// golden picture (OV_WRITE_GOLDEN=1 writes it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Controls/CtlSlider.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Tests/Engine/Controls/CtlPictureFixture.h"
#include "Tests/Ov/Ui/UiPictureBackdrop.h"
#include "Tests/Ov/Ui/UiPictureScene.h"

namespace {

using namespace ctlpicture;

enum : u32 { CODE_DIALOG = 1, CODE_BACKDROP = 2, CODE_CAPTURE = 9000 };
constexpr u32 PICTURE_W = 360, PICTURE_H = 200;

FrameId Bar(FrameId parent, u32 code, FrameProc proc, u32 styles, FramePoint pos, FramePoint dims, u32 percent) {
    const FrameId id = FrameCreate(parent, styles, code, proc, nullptr, nullptr);
    FramePlace(id, pos, dims);
    CtlSendValue<CTL_PROGRESS_MSG_SET_PERCENT>(id, percent);
    return id;
}

void BuildBars() {
    UiPictureBackdrop(CODE_BACKDROP, 0xFF000000);
    const FrameId dialog = FrameCreate(0, 0, CODE_DIALOG, FrameDefProc, nullptr, nullptr);
    FrameSubclass(dialog, UiCtlDlgProc, 0);
    FramePlace(dialog, {8, 8}, {PICTURE_W - 16.0f, PICTURE_H - 16.0f});
    const FrameId stat = Bar(dialog, 10, UiCtlProgressStatProc, CTL_PROGRESS_STYLE_PERCENT, {24, 120}, {280, 22}, 70);
    CtlSendValue<UI_CTL_PROGRESS_STAT_MSG_SKIN>(stat, 0);
    CtlSendValue<UI_CTL_PROGRESS_STAT_MSG_ARROWS>(stat, 2);
    CtlSendValue<UI_CTL_PROGRESS_STAT_MSG_MARK_A>(stat, 1);
    const FrameId action = Bar(dialog, 11, UiCtlProgressActionProc, CTL_PROGRESS_STYLE_PERCENT, {24, 84}, {280, 22}, 45);
    CtlSendValue<UI_CTL_PROGRESS_ACTION_MSG_SKIN>(action, 1);
    const FrameId color = Bar(dialog, 12, UiCtlProgressColorProc, 0, {24, 50}, {280, 18}, 60);
    const u32 fill = 0xFF5FB0E8, border = 0xFFE39A3B;
    FrameSendMessage(color, UI_CTL_PROGRESS_COLOR_MSG_FILL, &fill, nullptr);
    FrameSendMessage(color, UI_CTL_PROGRESS_COLOR_MSG_BORDER, &border, nullptr);
    CtlSendValue<UI_CTL_PROGRESS_COLOR_MSG_ARROWS>(color, (u32)-1);
    const FrameId flash = Bar(dialog, 13, UiCtlProgressFlashProc, 0, {24, 28}, {280, 4}, 30);
    const u32 flashColor = 0xFF7FD46A;
    FrameSendMessage(flash, UI_CTL_PROGRESS_FLASH_MSG_COLOR, &flashColor, nullptr);
}

TEST(UiCtlBarPicture, TheFourBarsMatchTheGoldenPicture) {
    uipicture::Scene scene;
    uipicture::Text text;
    ASSERT_TRUE(text.Put(scene.Archive(), {{uipicture::DEJAVU, 14}}, {})) << "no DejaVu Sans";
    ASSERT_TRUE(scene.Start([&] { text.Install({{0, 0, 0xFFF0F0F0}}); }));
    BuildBars();
    MakeCaptureFrame(CODE_CAPTURE);
    std::vector<u32> pixels;
    // The colour fades run their half second.
    for (int pass = 0; pass < 40; ++pass)
        pixels = DrawAndCapture();
    scene.Close();
    ExpectGoldenPart(pixels, 0, 0, PICTURE_W, PICTURE_H, "UiCtlBars.ppm");
}

}  // namespace
