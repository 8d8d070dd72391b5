// The small controls drawn for real on the OpenGL ES 3 device (Mesa's
// surfaceless llvmpipe) with the data set's art: a hint with its close
// button, a warning hint, the shell's text tip, lit and dark bullets and the
// plus and minus button, held against a golden picture (OV_WRITE_GOLDEN=1
// writes it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Gr/Gr.h"
#include "Fakes/FakeText.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Controls/UiTip.h"
#include "Tests/Engine/Controls/CtlPictureFixture.h"
#include "Tests/Ov/Ui/UiPictureBackdrop.h"
#include "Tests/Ov/Ui/UiPictureScene.h"

namespace {

using namespace ctlpicture;

enum : u32 { SMALL_CODE_FIRST = 1, SMALL_CODE_CAPTURE = 9000 };
constexpr u32 SMALL_W = 520, SMALL_H = 240;

FrameId Place(FrameId id, FramePoint pos, FramePoint dims) {
    FramePlace(id, pos, dims);
    return id;
}

void BuildSmallControls() {
    u32 code = SMALL_CODE_FIRST;
    UiPictureBackdrop(code++, 0xFF141820);
    const FrameId hint = Place(FrameCreate(0, 0, code++, FrameDefProc, nullptr, nullptr), {16, 16}, {230, 110});
    FrameSubclass(hint, UiCtlHintProc, UI_HINT_CLOSE);
    const FrameId warning = Place(FrameCreate(0, 0, code++, FrameDefProc, nullptr, nullptr), {270, 16}, {230, 110});
    FrameSubclass(warning, UiCtlHintProc, UI_HINT_WARNING | UI_HINT_CLOSE);
    Place(FrameCreate(0, 0, code++, UiTipTextProc, (void*)u"\x100Tip text", nullptr), {16, 146}, {230, 64});
    for (u32 i = 0; i < 2; ++i) {
        const FrameId bullet = Place(FrameCreate(0, 0, code++, UiCtlBulletProc, nullptr, nullptr),
                                     {280 + 24.0f * (float)i, 170}, {13, 13});
        FrameSendMessage(bullet, UI_BULLET_MSG_SET_LIT, (const void*)(unsigned_ptr)(i == 0), nullptr);
    }
    for (u32 i = 0; i < 2; ++i) {
        const FrameId expand = Place(FrameCreate(0, 0, code++, UiCtlBtnExpandProc, nullptr, nullptr),
                                     {340 + 24.0f * (float)i, 168}, {16, 16});
        CtlSendValue<CTL_BTN_MSG_SET_CHECKED>(expand, i);
    }
}

TEST(UiCtlSmallPicture, HintsTipBulletsAndExpandButtonsMatchTheGoldenPicture) {
    uipicture::Scene scene;
    ASSERT_TRUE(scene.Start());
    BuildSmallControls();
    FakeTextDeliverAll();
    MakeCaptureFrame(SMALL_CODE_CAPTURE);
    DrawAndCapture();
    const std::vector<u32> pixels = DrawAndCapture();
    scene.Close();
    FakeTextReset();
    ExpectGoldenPart(pixels, 0, 0, SMALL_W, SMALL_H, "UiCtlSmall.ppm");
}

}  // namespace
