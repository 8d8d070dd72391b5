// The account dialogs drawn for real on the OpenGL ES 3 device (Mesa's
// surfaceless llvmpipe) in the game's dialog chrome, with the data set's art,
// their texts decoded from string files and drawn in DejaVu Sans; each held
// against a golden picture (OV_WRITE_GOLDEN=1 writes them).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Base/Rtl/RtlRandom.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Text/Text.h"
#include "Fakes/FakeNetGameClient.h"
#include "Ov/Const/Const.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Ui/Account/UiAccount.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Tests/Engine/Controls/CtlPictureFixture.h"
#include "Tests/Ov/Ui/UiPictureBackdrop.h"
#include "Tests/Ov/Ui/UiPictureScene.h"

namespace {

using namespace ctlpicture;

constexpr u32 TEXT_STYLES = 16;
constexpr u32 TEXT_COLOUR = 0xFFE8E0D0;

enum : u32 { CODE_SCREEN = 1, CODE_BACKDROP = 3, CODE_CAPTURE = 9000 };
// The name, description and short description of the concise offer's skill.
constexpr u32 SKILL_TEXTS = 0x30000 + 3 * ACT_CONCISE_SKILL;

constexpr uipicture::IdText DLG_TEXTS[] = {
    {8, u"%str1%"},
    {13, u"Support"},
    {24, u"Cancel"},
    {31, u"OK"},
    {171, u"Account:"},
    {172, u"Password:"},
    {173, u"Log In"},
    {175, u"Remember account"},
    {177, u"Forgot your password?"},
    {345, u"Go Back"},
    {334, u"The e-mail address of the account %str1% could not be validated."},
    {335, u"<a=1>Change the e-mail address</a> of this account."},
    {336, u"<a=1>Send the validation mail again</a> to the same address."},
    {337, u"<a=1>Play now</a> and validate the address later."},
    {58760, u"Security Card"},
    {58761, u"Enter the characters of the three marked cells of your card."},
    {61655, u"Clear"},
    {79559, u"Log in with your platform account"},
    {81865, u"Use Concise Texts"},
    {81866, u"Keep Full Texts"},
    {81867, u"Skill descriptions can be shown in full or in a shorter, concise form. Which would you like to read?"},
    {81868, u"Concise: %str1% - %str2%"},
    {81869, u"Full: %str1% - %str2%"},
    {79561, u"Do Not Link"},
    {79567, u"Remember password"},
    {79629, u"Link your game account"},
    {79630, u"Link this game account to your platform account to log in without a password next time."},
    {88097, u"This login belongs to several game accounts. Choose the one to play:"},
    {88922, u"Enter the code from your authenticator to finish logging in."},
    {99707, u"Enter the code that was sent to your e-mail address."},
    {100276, u"Code:"},
    {100277, u"Trust this computer"},
    {100278, u"Lost your authenticator? <a=1>Get help</a> at %str1%"},
    // The example skill of the concise text offer: its name and both descriptions.
    {SKILL_TEXTS, u"Ember Ward"},
    {SKILL_TEXTS + 1, u"For 10...30 seconds, you take 5...20 less damage from fire, and your next spell costs 2...8 less "
                      u"energy. Ends early if you are knocked down."},
    {SKILL_TEXTS + 2, u"(10...30 seconds.) Take 5...20 less fire damage. Next spell costs 2...8 less energy."},
};

// One dialog under the screen as the front frame opens it, in the chrome,
// centred at its size; its picture, cut 16 units around it.
struct Shot {
    FrameProc proc;
    void* param;
    u32 width, height;
    const char* golden;
    std::function<void(FrameId)> prepare;
};

// The frame system takes its fonts once: every dialog is drawn in one scene.
// The keypad's digits take the places of a fixed seed.
TEST(ActDlgPicture, DialogsMatchTheirGoldenPictures) {
    RandomSeed(7, 11);
    ASSERT_EQ(ConstSkillGet(ACT_CONCISE_SKILL)->nameText, SKILL_TEXTS);
    NetLoginEvent login{};
    StrCopy(login.loginName, u"rowan@orvane.example", arrsize(login.loginName));
    ActLoginDone notify{&login, NET_MAIL_VALIDATION_REJECTED, 0};
    ActMatrixChallenge challenge{{0, 40, 80}};
    FakeNetGameClientGet() = {};
    FakeNetGameClientGet().portalAccounts = {u"Rowan Ashford", u"Elder Vale", u"Mira Thornwood"};
    const Shot shots[] = {
        {ActDlgValidationErrorProc, &notify, 460, 230, "ActDlgValidationError.ppm", {}},
        {ActDlgChooseAcctProc, nullptr, 400, 300, "ActDlgChooseAccount.ppm", {}},
        {ActDlgOtpProc, nullptr, 440, 240, "ActDlgOtp.ppm",
         [](FrameId dialog) { CtlEditSetText(FrameGetChild(dialog, ACT_OTP_CHILD_EDIT), u"4821"); }},
        {ActDlgMatrixCardProc, &challenge, 560, 360, "ActDlgMatrixCard.ppm", {}},
        {ActDlgPlatformLinkProc, nullptr, 460, 220, "ActDlgPlatformLink.ppm", {}},
        {ActDlgLoginPlatformNativeProc, nullptr, 440, 300, "ActDlgLoginPlatformNative.ppm", {}},
        {ActDlgConciseSkillTextOfferProc, nullptr, 460, 340, "ActDlgConciseOffer.ppm", {}},
    };

    uipicture::Scene scene;
    ASSERT_TRUE(uipicture::StartWithTexts(&scene, DLG_TEXTS, TEXT_STYLES, TEXT_COLOUR));
    FrameLoadFormFile(scene.FormName().c_str());
    // The platform's texts, as its link gives them.
    FakeNetGameClientGet().platformStrings[5] = TextFromId(79629);
    FakeNetGameClientGet().platformStrings[6] = TextFromId(79630);
    UiPictureBackdrop(CODE_BACKDROP, 0xFF101318);
    const FrameId screen = FrameCreate(0, 0, CODE_SCREEN, FrameDefProc, nullptr, nullptr);
    FramePlace(screen, {0, 0}, {WIDTH, HEIGHT});
    MakeCaptureFrame(CODE_CAPTURE);
    std::vector<std::vector<u32>> pictures;
    for (const Shot& shot : shots) {
        const FrameId dialog = FrameCreate(screen, 0, 10, shot.proc, shot.param, nullptr);
        ASSERT_TRUE(dialog) << shot.golden;
        // The concise offer puts on the chrome itself.
        if (shot.proc != ActDlgConciseSkillTextOfferProc)
            FrameSubclass(dialog, UiCtlDlgProc, 0);
        FramePlace(dialog, {(float)(WIDTH - shot.width) / 2, (float)(HEIGHT - shot.height) / 2},
                   {(float)shot.width, (float)shot.height});
        if (shot.prepare)
            shot.prepare(dialog);
        // The string files are read as the first decode asks for them.
        DrawAndCapture();
        DrawAndCapture();
        pictures.push_back(DrawAndCapture());
        FrameDestroy(dialog);
    }
    scene.Close();
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Shot& shot = shots[i];
        ExpectGoldenPart(pictures[i], (WIDTH - shot.width) / 2 - 16, (HEIGHT - shot.height) / 2 - 16, shot.width + 32,
                         shot.height + 32, shot.golden);
    }
}

}  // namespace
