// The loading screen drawn for real on the OpenGL ES 3 device (Mesa's
// surfaceless llvmpipe) with the data set's forms and art and real text: the
// harbour's picture, its name in the banner, the bar at 40 % with the
// download figures, the address and the band, held against a golden picture
// (OV_WRITE_GOLDEN=1 writes it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Controls/CtlText.h"
#include "Fakes/FakeDownload.h"
#include "Fakes/FakeMissionCli.h"
#include "Ov/Const/Const.h"
#include "Ov/Ui/Loading/UiLoading.h"
#include "Tests/Engine/Controls/CtlPictureFixture.h"
#include "Tests/Ov/Ui/UiPictureScene.h"

namespace {

using namespace ctlpicture;

enum : u32 { CODE_SCREEN = 1, CODE_CAPTURE = 9000 };
constexpr u32 SCREEN_W = 800, SCREEN_H = 450;
constexpr u32 HARBOUR = 2;  // a demo map: the second picture

std::u16string Decoded(FrameId id) {
    TGrowArray<wchar> text;
    CtlTextGetDecoded(id, &text);
    return text.Count() ? std::u16string(text.Ptr()) : std::u16string();
}

TEST(LdFramePicture, TheLoadingScreenWhileDownloadingMatchesTheGoldenPicture) {
    uipicture::Scene scene;
    uipicture::Text text;
    ASSERT_TRUE(text.Put(scene.Archive(), {{uipicture::DEJAVU, 16}, {uipicture::DEJAVU_BOLD, 30}},
                         {{ConstMissionGetClientData(HARBOUR)->words[CONST_MISSION_WORD_NAME], u"Greywater Harbour"},
                          {LD_TEXT_FILES_UNKNOWN, u"Counting the files..."},
                          {LD_TEXT_SERVER, u"Server %str1%"},
                          {LD_TEXT_WAITING, u"Connecting..."},
                          {LD_TEXT_KILOBYTES, u"Downloading %num1% KB at %num2% KB/s"},
                          {LD_TEXT_MEGABYTES, u"Downloading %num1%.%num2% MB at %num3% KB/s"},
                          {LD_TEXT_EXPANDING, u"Unpacking the map..."},
                          {LD_TEXT_DONE, u"Entering the world..."},
                          {LD_TEXT_FAILED, u"The download failed"},
                          {LD_TEXT_FILES, u"%num1% files to go"}}))
        << "no DejaVu Sans";
    // Stage 2: 3.2 MB in at 256 KB a second, 42 files to come.
    FakeDownloadGet() = {};
    FakeDownloadGet().track = {7, 40, DOWNLOAD_PHASE_DOWNLOADING, 3276800, 262144, 42};
    FakeMissionCliGet() = {};
    const u8 address[8] = {2, 0, 0x17, 0xE0, 127, 0, 0, 1};
    std::copy(address, address + 8, FakeMissionCliGet().serverAddress);

    ASSERT_TRUE(scene.Start([&] { text.Install({{0, 0, 0xFFF0F0F0}, {2, 0, 0xFF7F7F7F}, {8, 1, 0xFFFFFFFF}}); }));
    FrameLoadFormFile(scene.FormName().c_str());
    // The game screen's place, and the loading frame as it makes it.
    const FrameId screen = FrameCreate(0, 0, CODE_SCREEN, FrameDefProc, nullptr, nullptr);
    FramePlace(screen, {0, 0}, {SCREEN_W, SCREEN_H});
    const LdFrameCreateParam param = {HARBOUR, 0, 0};
    const FrameId loading = FrameCreate(screen, FRAME_STYLE_FILL_PARENT, 0, LdFrameProc, (void*)&param, nullptr);
    FrameSetLayer(loading, 0);
    MakeCaptureFrame(CODE_CAPTURE);
    std::vector<u32> pixels;
    for (int pass = 0; pass < 3; ++pass)
        pixels = DrawAndCapture();
    const std::u16string stage = Decoded(FrameGetChild(loading, LD_FRAME_CHILD_STAGE));
    const std::u16string files = Decoded(FrameGetChild(loading, LD_FRAME_CHILD_FILES));
    const std::u16string server = Decoded(FrameGetChild(loading, LD_FRAME_CHILD_SERVER));
    FrameDestroy(loading);
    scene.Close();

    EXPECT_EQ(stage, u"Downloading 3.2 MB at 256 KB/s");
    EXPECT_EQ(files, u"42 files to go");
    EXPECT_EQ(server, u"Server 127.0.0.1");
    ExpectGoldenPart(pixels, 0, 0, SCREEN_W, SCREEN_H, "LdFrameDownloading.ppm");
}

}  // namespace
