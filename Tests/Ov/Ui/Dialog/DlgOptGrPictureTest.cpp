// The graphics options page drawn for real on the OpenGL ES 3 device (Mesa's
// surfaceless llvmpipe) inside a test window with the game's dialog chrome,
// as the options dialog hosts it: its lists, box and slider, and the advanced
// panel under them, in the data set's art with texts from a string file in
// DejaVu Sans; held against a golden picture (OV_WRITE_GOLDEN=1 writes it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Text/Text.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Tests/Engine/Controls/CtlPictureFixture.h"
#include "Tests/Ov/Ui/UiPictureBackdrop.h"
#include "Tests/Ov/Ui/UiPictureScene.h"

namespace dlgoptgrpicture {

using namespace ctlpicture;

constexpr u32 TEXT_STYLES = 16;
constexpr u32 TEXT_COLOUR = 0xFFF0F0F0;

enum : u32 { CODE_BACKDROP = 1, CODE_HOST = 2, CODE_PAGE = 3, CODE_CAPTURE = 9000 };
constexpr float HOST_X = 300, HOST_Y = 10, HOST_W = 680, HOST_H = 700;
constexpr u32 PICTURE_LEFT = 290, PICTURE_BOTTOM = 0, PICTURE_W = 700, PICTURE_H = 720;

constexpr uipicture::IdText PAGE_TEXTS[] = {
    {8, u"%str1%"},
    {1349, u"Graphics"},
    {1350, u"Resolution"},
    {1351, u"Window"},
    {1353, u"Refresh rate"},
    {1355, u"Default"},
    {1357, u"Overall quality"},
    {1358, u"Fast"},
    {1359, u"Fine"},
    {1360, u"Off"},
    {1364, u"Multisampling"},
    {1365, u"Post-processing effects"},
    {1366, u"Advanced"},
    {1367, u"Detect the best settings"},
    {1368, u"Full-screen gamma"},
    {1369, u"Wait for vertical sync"},
    {1383, u"Reflections"},
    {1384, u"None"},
    {1385, u"Sky"},
    {1386, u"Sky and terrain"},
    {1387, u"Everything"},
    {1388, u"Terrain"},
    {1389, u"Low"},
    {1390, u"Medium"},
    {1391, u"High"},
    {1395, u"Interface size"},
    {1396, u"Normal"},
    {1400, u"Shadows"},
    {1401, u"None"},
    {1402, u"Low"},
    {1403, u"Medium"},
    {1404, u"High"},
    {1406, u"Texture detail"},
    {1407, u"Low"},
    {1408, u"Medium"},
    {1409, u"High"},
    {44168, u"Shaders"},
    {44169, u"Low"},
    {44170, u"Medium"},
    {44171, u"High"},
    {73189, u"Sharpen textures at an angle"},
    {78865, u"Frame-rate limit"},
    {78869, u"Full detail at every distance"},
    {79619, u"Follow the display's scaling"},
    {94122, u"Characters at full resolution"},
};

// A window with the game's chrome that the page fills, as a tab of the
// options dialog would.
int HostProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE: {
            const auto& create = *(const FrameMsgClassCreate*)msg;
            *create.baseProc = &UiCtlDlgProc;
            *create.baseFlags = UI_DLG_TITLE | UI_DLG_CLOSE;
            return 1;
        }
        case FRAME_MSG_PLACE: {
            const auto& place = *(const FrameMsgPlace*)msg;
            FramePlace(FrameGetChild(hdr->frameId, CODE_PAGE), {0, 0}, {place.clientWidth, place.clientHeight});
            return 1;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

TEST(DlgOptGrPicture, TheGraphicsPageMatchesTheGoldenPicture) {
    uipicture::Scene scene;
    ASSERT_TRUE(uipicture::StartWithTexts(&scene, PAGE_TEXTS, TEXT_STYLES, TEXT_COLOUR));
    // The settings the page shows, whatever the device and earlier tests left.
    PrefSetFlag(PREF_FLAG_POST_PROC_FXAA, 0);
    PrefSetFlag(PREF_FLAG_DPI_SCALING, 1);
    UiPictureBackdrop(CODE_BACKDROP, 0xFF000000);
    const FrameId host = FrameCreate(0, 0, CODE_HOST, HostProc, nullptr, nullptr);
    FrameSetTitle(host, TextFormat(8, TEXT_PARAM_STR1, u"Options", TEXT_PARAM_END));
    FramePlace(host, {HOST_X, HOST_Y}, {HOST_W, HOST_H});
    const FrameId page = FrameCreate(host, 0, CODE_PAGE, DlgOptGrProc, nullptr, nullptr);
    ASSERT_TRUE(page);
    MakeCaptureFrame(CODE_CAPTURE);
    // The string files are read as the first decode asks for them.
    DrawAndCapture();
    DrawAndCapture();
    const std::vector<u32> pixels = DrawAndCapture();
    const FramePoint measured = FrameMeasure(page, {HOST_W, 0});
    scene.Close();

    EXPECT_LE(measured.y, HOST_H) << "the page fits its window";
    ExpectGoldenPart(pixels, PICTURE_LEFT, PICTURE_BOTTOM, PICTURE_W, PICTURE_H, "DlgOptGraphics.ppm");
}

}  // namespace dlgoptgrpicture
