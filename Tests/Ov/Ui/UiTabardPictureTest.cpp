// Tabards and a map image drawn for real on the OpenGL ES 3 device (Mesa's
// surfaceless llvmpipe) with the data set's art and the capes in their
// guild's colour: a plain cape, one under the cloth overlay, the default
// cape at low resolution, and the home coast's chart in the tip chrome, held
// against a golden picture (OV_WRITE_GOLDEN=1 writes it).
#include <gtest/gtest.h>

#include <vector>

#include "Fakes/FakeText.h"
#include "Ov/Guild/Cli/GuildCli.h"
#include "Ov/Ui/Frames/UiFrames.h"
#include "Tests/Engine/Controls/CtlPictureFixture.h"
#include "Tests/Ov/Ui/UiPictureBackdrop.h"
#include "Tests/Ov/Ui/UiPictureScene.h"

namespace {

using namespace ctlpicture;

enum : u32 { TABARD_CODE_FIRST = 1, TABARD_CODE_CAPTURE = 9000 };
constexpr u32 TABARD_W = 520, TABARD_H = 240;

const GuildCape CRIMSON = {{0x1E, 0, 0, 1, 0, 0, 0}};
const GuildCape AZURE = {{0x6C, 0, 0, 2, 0, 0, 0}};

void BuildTabards() {
    u32 code = TABARD_CODE_FIRST;
    UiPictureBackdrop(code++, 0xFF141820);
    const UiTabardCape capes[] = {{1, &CRIMSON}, {2, &AZURE}, {3, nullptr}};
    const u32 styles[] = {0, UI_TABARD_STYLE_OVERLAY, UI_TABARD_STYLE_OVERLAY | UI_TABARD_STYLE_LOW_RES};
    for (u32 i = 0; i < 3; ++i) {
        const FrameId tabard = FrameCreate(0, styles[i], code++, UiTabardProc, (void*)&capes[i], nullptr);
        FramePlace(tabard, {24 + 80.0f * (float)i, 32}, {64, 176});
    }
    const FrameId map = FrameCreate(0, UI_MAP_IMAGE_STYLE_NO_CAPTION, code++, UiMapImageProc, (void*)0, nullptr);
    FramePlace(map, {280, 16}, {208, 208});
}

TEST(UiTabardGolden, TabardsAndAMapImageMatchTheGoldenPicture) {
    uipicture::Scene scene;
    ASSERT_TRUE(scene.Start());
    BuildTabards();
    FakeTextDeliverAll();
    MakeCaptureFrame(TABARD_CODE_CAPTURE);
    DrawAndCapture();
    const std::vector<u32> pixels = DrawAndCapture();
    scene.Close();
    FakeTextReset();
    ExpectGoldenPart(pixels, 0, 0, TABARD_W, TABARD_H, "UiTabard.ppm");
}

}  // namespace
