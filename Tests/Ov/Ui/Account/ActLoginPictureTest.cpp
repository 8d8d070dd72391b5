// The login screen drawn for real on the OpenGL ES 3 device (Mesa's
// surfaceless llvmpipe): the logo, the login dialog with its fields, boxes,
// button and links in the game dialog's chrome, and the bottom bar with the
// hide-UI box and the options button, from the data set's forms and art, the
// demo's texts decoded from a string file and drawn in DejaVu Sans; held
// against a golden picture (OV_WRITE_GOLDEN=1 writes it).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Fakes/FakeNetGameClient.h"
#include "Ov/Param/Param.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Account/UiAccount.h"
#include "Tests/Engine/Controls/CtlPictureFixture.h"
#include "Tests/Ov/Ui/UiDemoTexts.h"
#include "Tests/Ov/Ui/UiPictureBackdrop.h"
#include "Tests/Ov/Ui/UiPictureScene.h"
#include "Tests/Ov/Ui/UiPictureText.h"

namespace {

using namespace ctlpicture;

constexpr u32 TEXT_COLOUR = 0xFFE8E0D0;
constexpr u32 BACKDROP_COLOUR = 0xFF141A24;
constexpr u32 TEXT_STYLES = 16;
// The style of the field labels and the cell of its font in the demo.
constexpr u32 HEADER_STYLE = 8;
constexpr u32 HEADER_CELL = 23;

enum : u32 { CODE_FRONT = 2, CODE_BACKDROP = 3, CODE_CAPTURE = 9000 };
constexpr u32 PICTURE_W = 460, PICTURE_H = 610;
constexpr u32 PICTURE_LEFT = (WIDTH - PICTURE_W) / 2, PICTURE_BOTTOM = HEIGHT - PICTURE_H;

// The texts the screen shows, by text id: the demo's own, so that a label
// the demo lacks is missing from the picture too.
const std::vector<u32> SCREEN_TEXTS = {8, 13, 171, 172, 173, 174, 175, 177, 1345, 50513, 79567, 82770, 89218};

TEST(ActLoginPicture, TheLoginScreenMatchesTheGoldenPicture) {
    uipicture::Scene scene;
    uipicture::Text text;
    std::vector<u32> missing;
    const auto texts = UiDemoTextsOf(SCREEN_TEXTS, &missing);
    EXPECT_EQ(missing, std::vector<u32>{}) << "texts the demo lacks";
    // The labels' header style has the demo's header size, the rest one font.
    ASSERT_TRUE(text.Put(scene.Archive(), {{uipicture::DEJAVU, 16}, {uipicture::DEJAVU, HEADER_CELL}}, texts))
        << "no DejaVu Sans";
    std::vector<uipicture::Style> styles = uipicture::OneColourStyles(TEXT_STYLES, TEXT_COLOUR);
    styles[HEADER_STYLE].font = 1;
    FakeNetGameClientGet() = {};
    ASSERT_TRUE(scene.Start([&] { text.Install(styles); }));
    FrameLoadFormFile(scene.FormName().c_str());
    // A returning player: the account is remembered, the password is not.
    PrefSetFlag(PREF_FLAG_EMAIL_ADDRESS, 1);
    PrefSetString(PREF_STRING_EMAIL, u"player@orvane.example");
    UiPictureBackdrop(CODE_BACKDROP, BACKDROP_COLOUR);
    const FrameId front = FrameCreate(0, 0, CODE_FRONT, ActFrLoginProc, nullptr, u"ActFrLogin");
    FramePlace(front, {0, 0}, {(float)WIDTH, (float)HEIGHT});
    MakeCaptureFrame(CODE_CAPTURE);
    // The string files are read as the first decode asks for them.
    DrawAndCapture();
    DrawAndCapture();
    const std::vector<u32> pixels = DrawAndCapture();
    const FrameId login = FrameGetChild(front, ACT_FR_LOGIN_DIALOG_CHILD + ACT_DLG_LOGIN);
    const FrameRect dialog = FrameGetFrameRect(login);
    const FrameRect button = FrameGetFrameRect(FrameGetChild(login, ACT_DLG_LOGIN_CHILD_LOGIN));
    scene.Close();

    // The dialog sits in the middle under the logo, its button inside it.
    EXPECT_NEAR((dialog.left + dialog.right) / 2, WIDTH / 2.0f, 2.0f);
    EXPECT_LT(dialog.top, HEIGHT - 200.0f);
    EXPECT_GT(button.left, dialog.left);
    EXPECT_LT(button.right, dialog.right);
    // The logo and the dialog under it.
    ExpectGoldenPart(pixels, PICTURE_LEFT, PICTURE_BOTTOM, PICTURE_W, PICTURE_H, "ActLoginScreen.ppm");
}

}  // namespace
