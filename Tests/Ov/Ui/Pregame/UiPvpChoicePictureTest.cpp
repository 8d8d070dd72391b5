// The PvP/PvE choice drawn for real on the OpenGL ES 3 device (Mesa's
// surfaceless llvmpipe) with the data set's art and forms: the campaign's
// card open and selected, the battle card greyed out for an account that may
// not make that kind, its hint shown as the pointer rests on it, the title
// and the buttons; held against a golden picture (OV_WRITE_GOLDEN=1 writes it).
#include <gtest/gtest.h>

#include "Fakes/FakeMissionCli.h"
#include "Ov/Ui/Pregame/UiPregame.h"
#include "Tests/Engine/Controls/CtlPictureFixture.h"
#include "Tests/Ov/Ui/UiPictureBackdrop.h"
#include "Tests/Ov/Ui/UiPictureScene.h"

namespace {

using namespace ctlpicture;

enum : u32 { CODE_SCREEN = 1, CODE_BACKDROP = 2, CODE_CAPTURE = 9000 };
constexpr u32 SCREEN_W = 960, SCREEN_H = 540;
constexpr u32 CHILD_CARDS = 2, CHILD_PVP_HINT = 6;

TEST(UiPvpChoicePicture, AGreyBattleCardWithItsHintMatchesTheGoldenPicture) {
    uipicture::Scene scene;
    uipicture::Text text;
    ASSERT_TRUE(text.Put(scene.Archive(), {{uipicture::DEJAVU, 16}, {uipicture::DEJAVU_BOLD, 24}},
                         {{27, u"Back"},
                          {28, u"Next"},
                          {379, u"What kind of character will you make?"},
                          {380, u"Roleplaying"},
                          {382, u"PvP only"},
                          {384, u"This account cannot make roleplaying characters."},
                          {85988, u"This account cannot make PvP characters yet."}}))
        << "no DejaVu Sans";
    FakeMissionCliGet() = {};
    FakeMissionCliGet().pvpChapterMask = 0;
    std::vector<uipicture::Style> styles;
    for (u32 style = 0; style < 16; ++style)
        styles.push_back({style, style == 9 ? 1u : 0u, 0xFFF0F0F0});
    ASSERT_TRUE(scene.Start([&] { text.Install(styles); }));
    FrameLoadFormFile(scene.FormName().c_str());
    // The pregame's scene stands behind the choice in the game.
    UiPictureBackdrop(CODE_BACKDROP, 0xFF2A3446);
    const FrameId screen = FrameCreate(0, 0, CODE_SCREEN, FrameDefProc, nullptr, nullptr);
    FramePlace(screen, {0, 0}, {SCREEN_W, SCREEN_H});
    const FrameId choice = FrameCreate(screen, FRAME_STYLE_FILL_PARENT, PREGAME_CHILD_PVP_CHOICE, UiPvpChoiceProc,
                                       nullptr, u"CharCreate-PvpPvm");
    MakeCaptureFrame(CODE_CAPTURE);
    // The grey card grows hot as the pointer would make it.
    UiCardSelectNote hot{1, 1};
    FrameNotifyParent(FrameGetChild(choice, CHILD_CARDS), CARDSEL_NOTIFY_HOT, 1, &hot);
    // The cards fade in one after another over a second and a half.
    std::vector<u32> pixels;
    for (int pass = 0; pass < 150; ++pass)
        pixels = DrawAndCapture();
    i32 selected = -2;
    FrameSendMessage(FrameGetChild(choice, CHILD_CARDS), CARDSEL_MSG_GET_SELECTED, nullptr, &selected);
    const bool hint = FrameGetChild(choice, CHILD_PVP_HINT) != 0;
    FrameDestroy(choice);
    scene.Close();

    EXPECT_EQ(selected, 0);
    EXPECT_TRUE(hint);
    ExpectGoldenPart(pixels, 0, 0, SCREEN_W, SCREEN_H, "UiPvpChoice.ppm");
}

}  // namespace
