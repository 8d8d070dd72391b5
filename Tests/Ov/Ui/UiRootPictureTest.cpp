// The root frame drawn for real on the OpenGL ES 3 device (Mesa's
// surfaceless llvmpipe): its forms and art from the data set's files in the
// test archive, the window buttons in the top-right corner, lit under the
// pointer, over the stand-in game frame, and the rating notice; held against
// golden pictures
// (OV_WRITE_GOLDEN=1 writes them).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fakes/FakeNetGameClient.h"
#include "Ov/Main/Main.h"
#include "Ov/Param/Param.h"
#include "Tests/Engine/Controls/CtlPictureFixture.h"
#include "Tests/Ov/Ui/UiPictureScene.h"
#include "Ov/Ui/Shell/UiShell.h"
#include "Ov/Ui/UiServices.h"
#include "Ov/Ui/UiShellArt.h"

namespace {

using namespace ctlpicture;

enum : u32 { CODE_CAPTURE = 9000 };
constexpr u32 BAND = 48;  // the top of the screen, where the buttons sit

TEST(UiRootPicture, RootWithItsWindowButtonsMatchesTheGoldenPictures) {
    uipicture::Scene scene;
    // A window without a frame of its own: the buttons show.
    ASSERT_TRUE(scene.Start([&] { GrDeviceSetModeMetric(scene.Device(), GR_MODE_WINDOWED, GR_METRIC_BORDERLESS, 2); }));
    FrameLoadFormFile(scene.FormName().c_str());
    MainScreensStaticInit();
    FrameCreate(0, 0, 0, UiRootProc, nullptr, u"Root");
    FrameApplyForm(0, u"SCREEN");
    MakeCaptureFrame(CODE_CAPTURE);

    DrawAndCapture();
    const std::vector<u32> idle = DrawAndCapture();
    const FrameId root = FrameFindChildByName(0, StrHashI(u"Root"));
    const FrameRect exitRect = FrameGetFrameRect(FrameGetChild(root, UI_ROOT_CHILD_BTN_EXIT));
    // The pointer over the close button lights it.
    FrameMouseMove({(exitRect.left + exitRect.right) / 2 / WIDTH, (exitRect.bottom + exitRect.top) / 2 / HEIGHT});
    DrawAndCapture();
    const std::vector<u32> lit = DrawAndCapture();

    // The hourly rating notice of an account that asks for it, faded in.
    FakeNetGameClientGet().accountTerritory = 1;
    PrefSetFlag(18, 1);
    FrameBroadcastMessage(UI_MSG_RATING_NOTICE_START, nullptr, nullptr);
    for (u32 ms : {1100u, 500u}) {
        Dispatch(EVENT_TICK, ms);
        Dispatch(EVENT_FRAME, ms);
    }
    const std::vector<u32> notice = DrawAndCapture();
    const FrameRect noticeRect = FrameGetFrameRect(FrameGetChild(root, UI_ROOT_CHILD_RATING));
    FakeNetGameClientGet() = {};
    scene.Close();

    // The close button sits in the top-right corner at its art's size.
    EXPECT_EQ(exitRect.right - exitRect.left, (float)UI_ART_WINDOW_BUTTON_SIZE);
    EXPECT_GT(exitRect.left, WIDTH - 40.0f);
    EXPECT_GT(exitRect.bottom, HEIGHT - 40.0f);
    ExpectGoldenPart(idle, 0, HEIGHT - BAND, WIDTH, BAND, "UiRootTop.ppm");
    ExpectGoldenPart(idle, WIDTH / 4, HEIGHT / 2 - 64, WIDTH / 2, 128, "UiRootMiddle.ppm");
    ExpectGoldenPart(lit, WIDTH - 96, HEIGHT - BAND, 96, BAND, "UiRootExitLit.ppm");
    // Lit is the accent: the button's middle turned warm.
    const u32 middle = PixelAt(lit, (u32)(exitRect.left + 4), (u32)(exitRect.bottom + 4));
    EXPECT_GT(middle >> 16 & 0xFF, (middle & 0xFF) + 60) << std::hex << middle;
    // The notice at its art's size in the top middle, over the game frame.
    ASSERT_EQ(noticeRect.right - noticeRect.left, (float)UI_ART_RATING_NOTICE_WIDTH);
    ASSERT_EQ(noticeRect.top - noticeRect.bottom, (float)UI_ART_RATING_NOTICE_HEIGHT);
    EXPECT_NEAR((noticeRect.left + noticeRect.right) / 2, WIDTH / 2.0f, 1);
    ExpectGoldenPart(notice, (u32)noticeRect.left, (u32)noticeRect.bottom, UI_ART_RATING_NOTICE_WIDTH,
                     UI_ART_RATING_NOTICE_HEIGHT, "UiRootRatingNotice.ppm");
}

}  // namespace
