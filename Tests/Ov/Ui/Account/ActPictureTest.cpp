// The login screens' panels drawn for real on the OpenGL ES 3 device (Mesa's
// surfaceless llvmpipe) from the data set's forms, art, agreement and message
// of the day, their texts in DejaVu Sans: the user agreement dialog in the
// game dialog's chrome, and the message of the day on 1 April 2027 with its
// seasonal notice and the week's rotations. Held against golden pictures
// (OV_WRITE_GOLDEN=1 writes them).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Base/Rtl/RtlTime.h"
#include "Engine/Text/Text.h"
#include "Fakes/FakeNetGameClient.h"
#include "Ov/Const/Const.h"
#include "Ov/Ui/Account/UiAccount.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Tests/Engine/Controls/CtlPictureFixture.h"
#include "Tests/Ov/Ui/UiPictureBackdrop.h"
#include "Tests/Ov/Ui/UiPictureScene.h"

namespace {

using namespace ctlpicture;

enum : u32 { CODE_BACKDROP = 1, CODE_SCREEN = 2, CODE_PANEL = 4, CODE_CAPTURE = 9000 };

using Texts = std::vector<std::pair<u32, std::u16string>>;

// The screens' texts: the agreement's, the panel's heading, the April notice
// and every row of the two weekly rotations.
Texts ScreenTexts() {
    Texts texts = {
        {8, u"%str1%"},
        {82, u"Please read the player agreement."},
        {83, u"Accept"},
        {84, u"Decline"},
        {292, u"Player Agreement"},
        {33250, u"News"},
        {99839, u"Harbour Pranks"},
        {99840, u"Watch your pockets: the harbour's gulls have learned a new trick today."},
    };
    for (TextId id = 100057; id <= 100085; id += 2) {
        texts.push_back({id, id >= 100069 ? u"Weekly Bonus" : u"Weekly Challenge"});
        texts.push_back({id + 1, u"Double rewards for the week's quests in the harbour district."});
    }
    return texts;
}

class ActPicture : public ::testing::Test {
protected:
    // The fonts and styles of the game, and the string files of the texts.
    bool Start(u64 startTime) {
        std::vector<uipicture::Font> fonts;
        for (u32 i = 0; i < 8; ++i)
            fonts.push_back({i == 1 ? uipicture::DEJAVU_BOLD : uipicture::DEJAVU, i % 4 == 3 ? 13u : 14u});
        if (!m_text.Put(m_scene.Archive(), fonts, ScreenTexts()))
            return false;
        const UiDataFile motd = UiDataMotdFile();
        m_scene.Archive()->Put(motd.fileId, std::string(motd.bytes.begin(), motd.bytes.end()));
        std::vector<uipicture::Style> styles;
        for (u32 i = 0; i < CONST_TEXT_STYLES; ++i) {
            const ConstTextStyle& s = *ConstTxtStyleGet(i);
            styles.push_back({s.id, s.font, 0xFF000000u | (u32)s.red << 16 | (u32)s.green << 8 | s.blue, s.flags});
        }
        m_scene.SetStartTime(startTime);
        return m_scene.Start([&] { m_text.Install(styles); });
    }
    // The screen as the login front frame's: the backdrop, and a parent over it.
    FrameId Screen() {
        UiPictureBackdrop(CODE_BACKDROP, 0xFF1C2430);
        const FrameId screen = FrameCreate(0, 0, CODE_SCREEN, FrameDefProc, nullptr, nullptr);
        FramePlace(screen, {0, 0}, {WIDTH, HEIGHT});
        MakeCaptureFrame(CODE_CAPTURE);
        return screen;
    }
    // The texts decode and the fades run their quarter second.
    static std::vector<u32> Settle() {
        for (int pass = 0; pass < 32; ++pass)
            DrawAndCapture();
        return DrawAndCapture();
    }

    uipicture::Scene m_scene;
    uipicture::Text m_text;
};

// Both side by side on one screen (the fonts stay defined for the process):
// the dialog as the front frame opens it, the panel beside it.
TEST_F(ActPicture, TheAgreementAndTheMessageOfTheDayMatchTheGoldenPictures) {
    FakeNetGameClientGet() = {};
    FakeNetGameClientGet().serverTerritory = 0;
    // 1 April 2027, 12:00 UTC: the April notice and that week's rotations.
    ASSERT_TRUE(Start(TimeSecondsToFileTime(828273600))) << "no DejaVu Sans or no device";
    TimeUseContextClock();
    FrameLoadFormFile(m_scene.FormName().c_str());
    const FrameId screen = Screen();
    const FrameId dialog = FrameCreate(screen, 0, 10, ActDlgEulaProc, (void*)(intptr_t)0, u"Eula");
    FrameSubclass(dialog, UiCtlDlgProc, UI_DLG_TITLE);
    FrameSetTitle(dialog, TextFromId(292));
    FramePlace(dialog, {200, 120}, {480, 480});
    const FrameId motd = FrameCreate(screen, 0, CODE_PANEL, MotdProc, nullptr, u"Motd");
    FramePlace(motd, {860, 140}, {380, 460});
    const std::vector<u32> pixels = Settle();
    const bool accept = FrameIsEnabled(FrameGetChild(dialog, ACT_DLG_EULA_CHILD_ACCEPT));
    m_scene.Close();
    TimeUseSystemClock();
    EXPECT_TRUE(accept);
    ExpectGoldenPart(pixels, 190, 110, 500, 500, "ActDlgEula.ppm");
    ExpectGoldenPart(pixels, 850, 130, 400, 480, "ActMotd.ppm");
}

}  // namespace
