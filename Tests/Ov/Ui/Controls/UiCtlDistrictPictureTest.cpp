// The district dialog and drop list, and stat lines in a window with the
// customisation's placement handle over it (its title in yellow), drawn for real on the OpenGL ES 3 device
// (Mesa's surfaceless llvmpipe) with the data set's art and texts from a
// string file in DejaVu Sans; held against a golden picture
// (OV_WRITE_GOLDEN=1 writes it).
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Text/Text.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/UiAccountFeature.h"
#include "Tests/Engine/Controls/CtlPictureFixture.h"
#include "Tests/Ov/Ui/UiPictureBackdrop.h"
#include "Tests/Ov/Ui/UiPictureScene.h"

namespace {

using namespace ctlpicture;

constexpr u32 TEXT_STYLES = 16;
constexpr u32 TEXT_COLOUR = 0xFFF0F0F0;
constexpr u32 MAP = 148;
enum : u32 {
    CODE_BACKDROP = 1,
    CODE_DIALOG = 2,
    CODE_SELECTOR = 3,
    CODE_WINDOW = 4,
    CODE_STATS = 6,
    CODE_PLACE = 7,
    CODE_CAPTURE = 9000,
};
constexpr u32 PICTURE_W = 640, PICTURE_H = 360;

constexpr uipicture::IdText TEXTS[] = {
    {4, u"%num1%"},
    {5, u"-%num1%"},
    {8, u"%str1%"},
    {24, u"Cancel"},
    {35, u"Accept"},
    {2563, u"English"},
    {2565, u"Français"},
    {2566, u"Deutsch"},
    {2567, u"Italiano"},
    {2568, u"Español"},
    {44179, u"Polski"},
    {58781, u"Русский"},
    {68155, u"Any"},
    {68157, u"%num1%"},
    {68159, u"%str1% - %str2%"},
    {68160, u"%str1% (%str2%)"},
    {68161, u"Westmarch"},
    {68162, u"Eastreach"},
    {68163, u"Midlands"},
    {68164, u"International"},
    {68165, u"More districts..."},
};

CodedString Literal(const char16_t* text) {
    return TextFormat(8, TEXT_PARAM_STR1, text, TEXT_PARAM_END);
}

constexpr FramePoint WINDOW_SIZE = {260, 150};

// The window measures the size it was given, as a window of the game does.
int WindowSizeProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_MEASURE) {
        const FrameRect insets = FrameGetInsets(hdr->frameId);
        *((const FrameMsgMeasure*)msg)->out = {WINDOW_SIZE.x - insets.left - insets.right,
                                               WINDOW_SIZE.y - insets.bottom - insets.top};
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

void Stat(FrameId parent, u32 code, const char16_t* name, i32 value, float y) {
    const FrameId stat = FrameCreate(parent, 0, code, UiCtlStatProc, nullptr, nullptr);
    FrameSendMessage(stat, UI_STAT_MSG_SET_NAME, Literal(name), nullptr);
    FrameSendMessage(stat, UI_STAT_MSG_SET_VALUE, (const void*)(unsigned_ptr)(u32)value, nullptr);
    FramePlace(stat, {0, y}, {200, 24});
}

void Build() {
    UiPictureBackdrop(CODE_BACKDROP, 0xFF000000);
    const UiCtlDistrictRecord district = {MAP, 2, 3, 3};
    const FrameId dialog = FrameCreate(0, 0, CODE_DIALOG, UiCtlDistrictDlgProc, nullptr, nullptr);
    FrameSendMessage(dialog, UI_DISTRICT_DLG_MSG_SET, &district, nullptr);
    FramePlace(dialog, {16, 230}, {400, 110});
    const FrameId selector = FrameCreate(0, 0, CODE_SELECTOR, UiCtlDistrictProc, nullptr, nullptr);
    FrameSendMessage(selector, UI_DISTRICT_MSG_SET, &district, nullptr);
    FramePlace(selector, {24, 180}, {280, 26});

    const FrameId window = FrameCreate(0, 0, CODE_WINDOW, FrameDefProc, nullptr, nullptr);
    FrameSubclass(window, UiCtlDlgProc, 0);
    FrameSubclass(window, WindowSizeProc, 0);
    FrameSetTitle(window, Literal(u"Attributes"));
    FramePlace(window, {340, 20}, WINDOW_SIZE);
    const FrameId stats = FrameCreate(window, 0, CODE_STATS, FrameDefProc, nullptr, nullptr);
    FramePlace(stats, {12, 10}, {200, 90});
    Stat(stats, 0, u"Strength", 12, 60);
    Stat(stats, 1, u"Armor", -3, 30);
    Stat(stats, 2, u"Energy", 40, 0);
}

// The customisation's handle over the window.
void Handle() {
    const UiCtlPlaceCreate place = {CODE_WINDOW, 7};
    FrameCreate(0, 0, CODE_PLACE, UiCtlPlaceProc, (void*)&place, nullptr);
}

TEST(UiCtlDistrictPicture, TheSelectorPlacementAndStatsMatchTheGoldenPicture) {
    uipicture::Scene scene;
    ASSERT_TRUE(uipicture::StartWithTexts(&scene, TEXTS, TEXT_STYLES, TEXT_COLOUR));
    UiDistrictCountsCreate();
    Build();
    Handle();
    MakeCaptureFrame(CODE_CAPTURE);
    // The string files are read as the first decode asks for them.
    DrawAndCapture();
    DrawAndCapture();
    const std::vector<u32> pixels = DrawAndCapture();
    UiDistrictCountsDestroy();
    scene.Close();
    ExpectGoldenPart(pixels, 0, 0, PICTURE_W, PICTURE_H, "UiCtlDistrict.ppm");
}

}  // namespace
