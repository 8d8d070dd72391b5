// The creation's state strip drawn for real on the OpenGL ES 3 device (Mesa's
// surfaceless llvmpipe) in the appearance step: the art bar across the
// strip, the beads of the steps, ticked where they are done, and the band
// with the current step's name, held against a golden picture
// (OV_WRITE_GOLDEN=1 writes it).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Ov/Ui/Game/CharCreate/CrContext.h"
#include "Private/CrLocal.h"
#include "Tests/Engine/Controls/CtlPictureFixture.h"
#include "Tests/Ov/Ui/UiPictureBackdrop.h"
#include "Tests/Ov/Ui/UiPictureScene.h"

namespace {

using namespace ctlpicture;

enum : u32 { CODE_SCREEN = 1, CODE_PREGAME = 2, CODE_STRIP = 3, CODE_BACKDROP = 4, CODE_CAPTURE = 9000 };
constexpr u32 STRIP_W = 640, STRIP_H = 64;
constexpr u32 STRIP_LEFT = (WIDTH - STRIP_W) / 2, STRIP_BOTTOM = (HEIGHT - STRIP_H) / 2;

const std::vector<std::pair<u32, std::u16string>> STEP_TEXTS = {
    {346, u"Appearance"}, {347, u"Body"}, {348, u"Campaign"}, {349, u"Profession"}, {350, u"Name"}, {351, u"Sex"},
};

TEST(CrStatePicture, TheAppearanceStepMatchesTheGoldenPicture) {
    uipicture::Scene scene;
    uipicture::Text text;
    ASSERT_TRUE(text.Put(scene.Archive(), {{uipicture::DEJAVU, 16}}, STEP_TEXTS)) << "no DejaVu Sans";
    std::vector<uipicture::Style> styles;
    for (u32 style = 0; style < 16; ++style)
        styles.push_back(uipicture::Style{style, 0, 0xFFFFEAB8});
    ASSERT_TRUE(scene.Start([&] { text.Install(styles); }));
    UiPictureBackdrop(CODE_BACKDROP, 0xFF0F1218);
    const FrameId screen = FrameCreate(0, 0, CODE_SCREEN, FrameDefProc, nullptr, nullptr);
    FramePlace(screen, {0, 0}, {WIDTH, HEIGHT});
    const FrameId pregame = FrameCreate(screen, 0, CODE_PREGAME, FrameDefProc, nullptr, nullptr);
    {
        CrContext context(pregame);
        context.Start(false);
        const FrameId strip = FrameCreate(screen, 0, CODE_STRIP, CrStateProc, &context, nullptr);
        FramePlace(strip, {STRIP_LEFT, STRIP_BOTTOM}, {STRIP_W, STRIP_H});
        MakeCaptureFrame(CODE_CAPTURE);
        // The string files are read as the first decode asks for them; the
        // player walks the steps up to the appearance.
        for (u32 state = CR_STATE_CHAPTER; state <= CR_STATE_APPEARANCE; ++state) {
            context.SetState(state);
            DrawAndCapture();
            DrawAndCapture();
        }
        const std::vector<u32> pixels = DrawAndCapture();
        FrameDestroy(strip);
        scene.Close();
        ExpectGoldenPart(pixels, STRIP_LEFT, STRIP_BOTTOM, STRIP_W, STRIP_H, "CrState.ppm");
    }
}

}  // namespace
