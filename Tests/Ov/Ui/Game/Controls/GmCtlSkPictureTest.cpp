// The skill card with its stat icons and a skill progress bar drawn for real
// on the OpenGL ES 3 device (Mesa's surfaceless llvmpipe) with the data set's
// art, in the game's dialog chrome, their texts decoded from string files in
// DejaVu Sans; held against a golden picture (OV_WRITE_GOLDEN=1 writes it).
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Controls/CtlSlider.h"
#include "Fakes/FakeConstTables.h"
#include "Fakes/FakeGmInteract.h"
#include "Fakes/FakeSkillTable.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Tests/Engine/Controls/CtlPictureFixture.h"
#include "Tests/Ov/Ui/UiPictureBackdrop.h"
#include "Tests/Ov/Ui/UiPictureScene.h"

namespace {

using namespace ctlpicture;

constexpr u32 TEXT_STYLES = 16;
constexpr u32 TEXT_COLOUR = 0xFFE8E0D0;
enum : u32 { CODE_DIALOG = 1, CODE_BACKDROP = 2, CODE_CAPTURE = 9000 };
constexpr u32 PICTURE_W = 300, PICTURE_H = 320;

// The upkeep skill's name, description and concise description.
constexpr u32 NAME = 1000 + FAKE_SKILL_UPKEEP, DESCRIPTION = 2000 + FAKE_SKILL_UPKEEP,
              CONCISE = 3000 + FAKE_SKILL_UPKEEP;
constexpr uipicture::IdText TEXTS[] = {
    {1, u""},
    {4, u"%num1%"},
    {5, u"-%num1%"},
    {8, u"%str1%"},
    {858, u"%str1%%"},
    {NAME, u"Ember Ward"},
    {DESCRIPTION,
     u"Enchantment. While you maintain this enchantment, allies near you take %num1%...%num2% less damage from "
     u"fire and burning ends on them sooner."},
    {CONCISE, u"Enchantment. Allies near you take %num1%...%num2% less fire damage."},
};

TEST(GmCtlSkPicture, ACardWithItsStatsAndAProgressBarMatchTheGoldenPicture) {
    FakeConstSkills().clear();
    FakeSkillTableInstall();
    // Whole seconds: the picture's font holds no fraction characters.
    FakeConstSkills()[FAKE_SKILL_UPKEEP].timeA = 2;
    FakeGmSkReset();
    uipicture::Scene scene;
    ASSERT_TRUE(uipicture::StartWithTexts(&scene, TEXTS, TEXT_STYLES, TEXT_COLOUR));
    FrameLoadFormFile(scene.FormName().c_str());
    UiPictureBackdrop(CODE_BACKDROP, 0xFF101318);
    const FrameId dialog = FrameCreate(0, 0, CODE_DIALOG, FrameDefProc, nullptr, nullptr);
    FrameSubclass(dialog, UiCtlDlgProc, 0);
    FramePlace(dialog, {8, 8}, {PICTURE_W - 16.0f, PICTURE_H - 16.0f});
    const FrameId card = FrameCreate(dialog, 0, 10, GmCtlSkCardProc, nullptr, nullptr);
    FramePlace(card, {12, 70}, {240, 200});
    CtlSendValue<GM_SK_CARD_MSG_SET_SKILL>(card, FAKE_SKILL_UPKEEP);
    const FrameId progress = FrameCreate(dialog, 0, 11, GmCtlSkProgressProc, nullptr, nullptr);
    FramePlace(progress, {12, 16}, {240, 36});
    CtlSendValue<GM_SK_PROGRESS_MSG_SET_SKILL>(progress, FAKE_SKILL_UPKEEP);
    const float seconds = 2.0f;
    FrameSendMessage(progress, GM_SK_PROGRESS_MSG_START, &seconds, nullptr);
    const FrameId bar = FrameGetChild(progress, GM_SK_PROGRESS_CHILD_BAR);
    CtlProgressSetIncrementsPerSecond(bar, 0);
    CtlSendValue<CTL_PROGRESS_MSG_SET_CURR>(bar, 1300);
    MakeCaptureFrame(CODE_CAPTURE);
    std::vector<u32> pixels;
    // The string files are read as the first decode asks for them.
    for (int pass = 0; pass < 4; ++pass)
        pixels = DrawAndCapture();
    scene.Close();
    FakeConstSkills().clear();
    ExpectGoldenPart(pixels, 0, 0, PICTURE_W, PICTURE_H, "GmCtlSkCard.ppm");
}

}  // namespace
