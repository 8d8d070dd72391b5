// The account creation wizard drawn for real on the OpenGL ES 3 device
// (Mesa's surfaceless llvmpipe) over the whole screen, from the data set's
// forms and art, its texts decoded from string files and drawn in DejaVu
// Sans; held against a golden picture (OV_WRITE_GOLDEN=1 writes it).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Base/Rtl/RtlStr.h"
#include "Engine/Controls/CtlEdit.h"
#include "Fakes/FakeNetGameClient.h"
#include "Ov/Ui/Account/UiAccount.h"
#include "Tests/Engine/Controls/CtlPictureFixture.h"
#include "Tests/Ov/Ui/UiPictureBackdrop.h"
#include "Tests/Ov/Ui/UiPictureScene.h"
#include "Tests/Ov/Ui/UiPictureText.h"

namespace {

using namespace ctlpicture;

constexpr u32 TEXT_STYLES = 16;
constexpr u32 TEXT_COLOUR = 0xFFE8E0D0;

enum : u32 { CODE_SCREEN = 1, CODE_BACKDROP = 3, CODE_CAPTURE = 9000 };

const std::vector<std::pair<u32, std::u16string>> WIZARD_TEXTS = {
    {27, u"Back"},
    {52, u"Enter a valid e-mail address."},
    {53, u"The passwords do not match."},
    {54, u"Your e-mail address is your account name. We never share it."},
    {55, u"E-mail address:"},
    {56, u"E-mail address again:"},
    {57, u"Password again:"},
    {76, u"Create an Account"},
    {129, u"The addresses do not match."},
    {172, u"Password:"},
    {297, u"Use at least %num1% characters."},
    {447, u"Create"},
    {31429, u"Choose the address and password you will log in with."},
    {79267, u"You must be 13 or older to make an account."},
};

void Type(FrameId page, u32 child, const wchar* text) {
    const FrameId edit = FrameGetChild(page, child);
    CtlEditSetText(edit, text);
    FrameNotifyParent(edit, CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
}

// The page half filled in: a good address repeated wrongly, a password of
// enough characters repeated rightly; so both marks show.
TEST(ActWizardPicture, CreationWizardMatchesItsGoldenPicture) {
    FakeNetGameClientGet() = {};
    uipicture::Scene scene;
    uipicture::Text text;
    ASSERT_TRUE(text.Put(scene.Archive(), {{uipicture::DEJAVU, 16}}, WIZARD_TEXTS)) << "no DejaVu Sans";
    std::vector<uipicture::Style> styles;
    for (u32 style = 0; style < TEXT_STYLES; ++style)
        styles.push_back({style, 0, TEXT_COLOUR});
    ASSERT_TRUE(scene.Start([&] { text.Install(styles); }));
    FrameLoadFormFile(scene.FormName().c_str());
    UiPictureBackdrop(CODE_BACKDROP, 0xFF101318);
    const FrameId screen = FrameCreate(0, 0, CODE_SCREEN, FrameDefProc, nullptr, nullptr);
    FramePlace(screen, {0, 0}, {WIDTH, HEIGHT});
    MakeCaptureFrame(CODE_CAPTURE);
    const i32 territory = 0;
    const FrameId wizard = FrameCreate(screen, 0, 1, ActCreateProc, (void*)&territory, nullptr);
    ASSERT_TRUE(wizard);
    FramePlace(wizard, {0, 0}, {WIDTH, HEIGHT});
    const FrameId page = FrameGetChild(wizard, ACT_CREATE_CHILD_EMAIL);
    Type(page, ACT_CR_EMAIL_EDIT, u"rowan@orvane.example");
    Type(page, ACT_CR_EMAIL_VERIFY_EDIT, u"rowan@orvane.exampel");
    Type(page, ACT_CR_PASSWORD_EDIT, u"lanterns7");
    Type(page, ACT_CR_PASSWORD_VERIFY_EDIT, u"lanterns7");
    // The string files are read as the first decode asks for them.
    DrawAndCapture();
    DrawAndCapture();
    const std::vector<u32> picture = DrawAndCapture();
    FrameDestroy(wizard);
    scene.Close();
    ExpectGolden(picture, WIDTH, HEIGHT, "ActCreateWizard.ppm");
}

}  // namespace
