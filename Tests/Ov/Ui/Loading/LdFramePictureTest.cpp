// The loading screen drawn for real on the OpenGL ES 3 device (Mesa's
// surfaceless llvmpipe) with the data set's forms and art and real text: the
// map's picture, its name in the banner as the demo's texts give it, the bar
// with the download figures, the address and the band, held against golden
// pictures (OV_WRITE_GOLDEN=1 writes them).
#include <gtest/gtest.h>

#include <fstream>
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
// A character whose summary names no map (each of the demo account's, and
// each new one) enters the first map; the loopback game server starts a new
// character on its start map; the harbour is a demo map.
constexpr u32 FIRST_MAP = 0;
constexpr u32 START_MAP = 148;
constexpr u32 HARBOUR = 2;

std::u16string Decoded(FrameId id) {
    TGrowArray<wchar> text;
    CtlTextGetDecoded(id, &text);
    return text.Count() ? std::u16string(text.Ptr()) : std::u16string();
}

// The demo's English text of an id (its texts are plain ASCII here), empty
// when it has none.
std::u16string DemoText(u32 id) {
    std::ifstream file(OV_DEMO_TEXTS);
    for (std::string line; std::getline(file, line);) {
        const size_t equals = line.find(" = ");
        if (line.empty() || line[0] < '0' || line[0] > '9' || equals == std::string::npos ||
            std::stoul(line) != id)
            continue;
        return std::u16string(line.begin() + (ptrdiff_t)(equals + 3), line.end());
    }
    return {};
}

u32 MapNameId(u32 mapId) {
    return ConstMissionGetClientData(mapId)->words[CONST_MISSION_WORD_NAME];
}

// Every map a demo character enters has a name for the banner.
TEST(LdFramePicture, TheDemosTextsNameTheMapsItsCharactersEnter) {
    for (u32 mapId : {FIRST_MAP, START_MAP, 1u, HARBOUR, 3u})
        EXPECT_FALSE(DemoText(MapNameId(mapId)).empty()) << "map " << mapId << " (text " << MapNameId(mapId) << ")";
}

// Every line under the bar has the demo's words, with the figures its text
// is formatted with.
TEST(LdFramePicture, TheDemosTextsWordEveryProgressLine) {
    const struct {
        u32 id;
        std::vector<const char*> params;
    } lines[] = {
        {LD_TEXT_WAITING, {}},
        {LD_TEXT_KILOBYTES, {"%num1%", "%num2%"}},
        {LD_TEXT_MEGABYTES, {"%num1%", "%num2%", "%num3%"}},
        {LD_TEXT_EXPANDING, {}},
        {LD_TEXT_DONE, {}},
        {LD_TEXT_FAILED, {}},
        {LD_TEXT_FILES, {"%num1%"}},
    };
    for (const auto& line : lines) {
        const std::u16string text = DemoText(line.id);
        EXPECT_FALSE(text.empty()) << "text " << line.id;
        const std::string narrow(text.begin(), text.end());
        for (const char* param : line.params)
            EXPECT_NE(narrow.find(param), std::string::npos) << "text " << line.id << " lacks " << param;
    }
}

TEST(LdFramePicture, TheLoadingScreensMatchTheGoldenPictures) {
    struct Case {
        const char* golden;
        u32 mapId;
        FakeDownload::Track track;
        bool address;  // the game server's, once the mission client knows it
        const char16_t* stage;
        const char16_t* files;
    };
    const Case cases[] = {
        // Stage 2: 3.2 MB in at 256 KB a second, 42 files to come.
        {"LdFrameDownloading.ppm", HARBOUR, {7, 40, DOWNLOAD_PHASE_DOWNLOADING, 3276800, 262144, 42}, true,
         u"Downloading 3.2 MB at 256 KB/s", u"42 files to go"},
        // All there, the world not yet: the screen a demo Play ends on.
        {"LdFrameFirstMap.ppm", FIRST_MAP, {9, 100, DOWNLOAD_PHASE_DONE, 0, 0, 0}, false, u"Entering the world...",
         u"0 files to go"},
    };
    std::vector<std::pair<u32, std::u16string>> texts = {{LD_TEXT_FILES_UNKNOWN, u"Counting the files..."},
                                                         {LD_TEXT_SERVER, u"Server %str1%"},
                                                         {LD_TEXT_WAITING, u"Connecting..."},
                                                         {LD_TEXT_KILOBYTES, u"Downloading %num1% KB at %num2% KB/s"},
                                                         {LD_TEXT_MEGABYTES,
                                                          u"Downloading %num1%.%num2% MB at %num3% KB/s"},
                                                         {LD_TEXT_EXPANDING, u"Unpacking the map..."},
                                                         {LD_TEXT_DONE, u"Entering the world..."},
                                                         {LD_TEXT_FAILED, u"The download failed"},
                                                         {LD_TEXT_FILES, u"%num1% files to go"}};
    // The banner names the map in the demo's own words.
    for (const Case& c : cases) {
        const std::u16string name = DemoText(MapNameId(c.mapId));
        ASSERT_FALSE(name.empty()) << "the demo's texts do not name map " << c.mapId << " (text "
                                   << MapNameId(c.mapId) << ")";
        texts.emplace_back(MapNameId(c.mapId), name);
    }
    uipicture::Scene scene;
    uipicture::Text text;
    ASSERT_TRUE(text.Put(scene.Archive(), {{uipicture::DEJAVU, 16}, {uipicture::DEJAVU_BOLD, 30}}, texts))
        << "no DejaVu Sans";
    ASSERT_TRUE(scene.Start([&] { text.Install({{0, 0, 0xFFF0F0F0}, {2, 0, 0xFF7F7F7F}, {8, 1, 0xFFFFFFFF}}); }));
    FrameLoadFormFile(scene.FormName().c_str());
    // The game screen's place.
    const FrameId screen = FrameCreate(0, 0, CODE_SCREEN, FrameDefProc, nullptr, nullptr);
    FramePlace(screen, {0, 0}, {SCREEN_W, SCREEN_H});
    MakeCaptureFrame(CODE_CAPTURE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        FakeDownloadGet() = {};
        FakeDownloadGet().track = c.track;
        FakeMissionCliGet() = {};
        if (c.address) {
            const u8 address[8] = {2, 0, 0x17, 0xE0, 127, 0, 0, 1};
            std::copy(address, address + 8, FakeMissionCliGet().serverAddress);
        }
        // The loading frame as the game screen makes it.
        const LdFrameCreateParam param = {c.mapId, 0, 0};
        const FrameId loading = FrameCreate(screen, FRAME_STYLE_FILL_PARENT, 0, LdFrameProc, (void*)&param, nullptr);
        FrameSetLayer(loading, 0);
        std::vector<u32> pixels;
        for (int pass = 0; pass < 3; ++pass)
            pixels = DrawAndCapture();
        EXPECT_EQ(Decoded(FrameGetChild(loading, LD_FRAME_CHILD_MISSION)), DemoText(MapNameId(c.mapId)));
        EXPECT_EQ(Decoded(FrameGetChild(loading, LD_FRAME_CHILD_STAGE)), c.stage);
        EXPECT_EQ(Decoded(FrameGetChild(loading, LD_FRAME_CHILD_FILES)), c.files);
        EXPECT_EQ(Decoded(FrameGetChild(loading, LD_FRAME_CHILD_SERVER)), c.address ? u"Server 127.0.0.1" : u"");
        EXPECT_EQ(FrameIsShown(FrameGetChild(loading, LD_FRAME_CHILD_SERVER)), c.address);
        FrameDestroy(loading);
        ExpectGoldenPart(pixels, 0, 0, SCREEN_W, SCREEN_H, c.golden);
    }
    scene.Close();
}

}  // namespace
