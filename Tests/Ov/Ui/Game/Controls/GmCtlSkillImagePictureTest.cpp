// Skill images drawn for real on the OpenGL ES 3 device (Mesa's surfaceless
// llvmpipe) with the data set's art over the synthetic skill table: a row in
// each of the twelve frame kinds, then the overlays (half a charge, the clock
// at half, the not-allowed cover, greyed, the empty slot, combo links and a
// duration), held against a golden picture (OV_WRITE_GOLDEN=1 writes it).
#include <gtest/gtest.h>

#include <vector>

#include "Fakes/FakeSkillTable.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Tests/Engine/Controls/CtlPictureFixture.h"
#include "Tests/Ov/Ui/UiPictureBackdrop.h"
#include "Tests/Ov/Ui/UiPictureScene.h"

namespace {

using namespace ctlpicture;

enum : u32 { CODE_BACKDROP = 1, CODE_FIRST = 10, CODE_CAPTURE = 9000 };
constexpr u32 PICTURE_W = 560, PICTURE_H = 150;
constexpr u32 TYPED = GM_CTL_SKILL_IMAGE_STYLE_TYPED;

FrameId Image(u32 code, u32 styles, u32 skill, FramePoint pos, float size) {
    const FrameId id = FrameCreate(0, styles, code, Controls::SkillImage::FrameProc, nullptr, nullptr);
    FramePlace(id, pos, {size, size});
    FrameSendMessage(id, GM_CTL_SKILL_IMAGE_MSG_SKILL, (const void*)(unsigned_ptr)skill, nullptr);
    return id;
}

void Send(FrameId id, u32 msg, u32 value) {
    FrameSendMessage(id, msg, (const void*)(unsigned_ptr)value, nullptr);
}

void BuildImages() {
    UiPictureBackdrop(CODE_BACKDROP, 0xFF15181E);
    // Frame kinds 0 to 11 in order.
    const struct {
        u32 skill, styles;
    } kinds[12] = {{FAKE_SKILL_SPECIAL, TYPED},       {FAKE_SKILL_SPECIAL_ELITE, TYPED},
                   {FAKE_SKILL_ENCHANTMENT, TYPED},   {FAKE_SKILL_ENCHANTMENT_ELITE, TYPED},
                   {FAKE_SKILL_HEX, TYPED},           {FAKE_SKILL_HEX_ELITE, TYPED},
                   {FAKE_SKILL_SPELL, TYPED},         {FAKE_SKILL_SPELL_ELITE, TYPED},
                   {FAKE_SKILL_SPELL, 0},             {FAKE_SKILL_SPELL_ELITE, 0},
                   {FAKE_SKILL_WEAPON_SPELL, TYPED},  {FAKE_SKILL_WEAPON_SPELL_ELITE, TYPED}};
    u32 code = CODE_FIRST;
    for (u32 g = 0; g < 12; ++g)
        Image(code++, kinds[g].styles, kinds[g].skill, {8.0f + 46 * (float)g, 92}, 42);

    // The overlays, larger.
    float x = 8;
    const auto next = [&] {
        const FramePoint pos = {x, 16};
        x += 66;
        return pos;
    };
    RandomSeed(7, 11);
    const FrameId charged = Image(code++, TYPED, FAKE_SKILL_HEX, next(), 56);
    const GmCtlSkillImageCharge half = {1, 2};
    FrameSendMessage(charged, GM_CTL_SKILL_IMAGE_MSG_CHARGE, &half, nullptr);
    // The first draw's tick brings the clock to half.
    const FrameId clock = Image(code++, TYPED, FAKE_SKILL_ENCHANTMENT, next(), 56);
    const GmCtlSkillImageTime recharge = {5.016f, 10};
    FrameSendMessage(clock, GM_CTL_SKILL_IMAGE_MSG_RECHARGE, &recharge, nullptr);
    Send(Image(code++, TYPED, FAKE_SKILL_SPECIAL_ELITE, next(), 56), GM_CTL_SKILL_IMAGE_MSG_NOT_ALLOWED, 1);
    Send(Image(code++, TYPED, FAKE_SKILL_SPELL, next(), 56), GM_CTL_SKILL_IMAGE_MSG_DESATURATED, 1);
    Image(code++, TYPED, 0, next(), 56);
    // An off-hand attack: the link it provides and the one it needs.
    Send(Image(code++, TYPED, FAKE_SKILL_OFF_ATTACK, next(), 56), GM_CTL_SKILL_IMAGE_MSG_SELECTED, 1);
    const FrameId lasting = Image(code++, TYPED, FAKE_SKILL_WEAPON_SPELL, next(), 56);
    const GmCtlSkillImageTime duration = {6, 10};
    FrameSendMessage(lasting, GM_CTL_SKILL_IMAGE_MSG_DURATION, &duration, nullptr);
    Send(Image(code++, TYPED, FAKE_SKILL_SPELL_ELITE, next(), 56), GM_CTL_SKILL_IMAGE_MSG_HOVER, 1);
}

TEST(GmCtlSkillImagePicture, FrameKindsAndOverlaysMatchTheGoldenPicture) {
    FakeSkillTableInstall();
    uipicture::Scene scene;
    ASSERT_TRUE(scene.Start());
    BuildImages();
    MakeCaptureFrame(CODE_CAPTURE);
    const std::vector<u32> pixels = DrawAndCapture();
    scene.Close();
    ExpectGoldenPart(pixels, 0, 0, PICTURE_W, PICTURE_H, "GmCtlSkillImages.ppm");
}

}  // namespace
