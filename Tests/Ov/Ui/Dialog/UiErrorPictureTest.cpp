// An error box drawn for real on the OpenGL ES 3 device (Mesa's surfaceless
// llvmpipe): the game's message box with its dialog chrome and face button
// from the data set's art, its text decoded by the text engine from a string
// file and drawn in DejaVu Sans; held against a golden picture
// (OV_WRITE_GOLDEN=1 writes it).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/Dialog/Dialog.h"
#include "Engine/Text/Text.h"
#include "Fakes/FakeMissionCli.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Tests/Engine/Controls/CtlPictureFixture.h"
#include "Tests/Ov/Ui/Dialog/DlgPictureText.h"
#include "Tests/Ov/Ui/UiPictureBackdrop.h"
#include "Tests/Ov/Ui/UiPictureScene.h"

namespace {

using namespace ctlpicture;

enum : u32 { CODE_SCREEN = 1, CODE_BOX = 2, CODE_BACKDROP = 3, CODE_CAPTURE = 9000 };
// The box sits in the middle of the screen; the picture is cut around it.
constexpr u32 PICTURE_W = 420, PICTURE_H = 220;
constexpr u32 PICTURE_LEFT = (WIDTH - PICTURE_W) / 2, PICTURE_BOTTOM = (HEIGHT - PICTURE_H) / 2;

// The texts a failed connection's box is made of, by text id.
const std::vector<dlgpicture::Text> BOX_TEXTS = {
    {8, u"%str1%"},
    {23, u"OK"},
    {1240, u"%str1%\n\nError code: %str2%"},
    {1257, u"The connection to the game server was lost."},
    {38864, u"%str1%\n\nServer: %str2%\nGame server: %str3%"},
};

TEST(UiErrorPicture, ABoxOfAFailedConnectionMatchesTheGoldenPicture) {
    uipicture::Scene scene;
    // The record names one server, the mission client another.
    FakeMissionCliGet() = {};
    const u8 current[24] = {2, 0, 0x17, 0xE0, 127, 0, 0, 1};
    std::memcpy(FakeMissionCliGet().serverAddress, current, sizeof(current));
    UiErrorRecord record;
    record.code = UI_ERROR_CODE_ADDRESS;
    const u8 auth[24] = {2, 0, 0x17, 0xDF, 127, 0, 0, 1};
    std::memcpy(record.address, auth, sizeof(auth));

    ASSERT_TRUE(dlgpicture::Start(&scene, BOX_TEXTS));
    UiPictureBackdrop(CODE_BACKDROP, 0xFF000000);
    const FrameId screen = FrameCreate(0, 0, CODE_SCREEN, FrameDefProc, nullptr, nullptr);
    FramePlace(screen, {0, 0}, {WIDTH, HEIGHT});
    const FrameId box = UiErrorCreateFrame(screen, CODE_BOX, 30, record);
    ASSERT_TRUE(box);
    MakeCaptureFrame(CODE_CAPTURE);
    // The string files are read as the first decode asks for them.
    DrawAndCapture();
    DrawAndCapture();
    const std::vector<u32> pixels = DrawAndCapture();
    const FrameRect boxRect = FrameGetFrameRect(FrameGetChild(box, 0));
    scene.Close();

    // The whole box with its chrome lies inside the picture.
    EXPECT_GT(boxRect.left - 3, (float)PICTURE_LEFT);
    EXPECT_LT(boxRect.right + 3, (float)(PICTURE_LEFT + PICTURE_W));
    EXPECT_GT(boxRect.bottom - 5, (float)PICTURE_BOTTOM);
    EXPECT_LT(boxRect.top + 12, (float)(PICTURE_BOTTOM + PICTURE_H));
    ExpectGoldenPart(pixels, PICTURE_LEFT, PICTURE_BOTTOM, PICTURE_W, PICTURE_H, "UiErrorConnection.ppm");
}

}  // namespace
