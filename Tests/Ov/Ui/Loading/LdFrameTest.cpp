// The loading screen on the frame system with the fakes of the device, the
// downloader, the mission client, the map and the agent views: its children
// and what it holds while it shows, the picture each map gets, the snapshot
// of the map the client is in, the progress lines, the address, the layout's
// two lines and the fade that freezes the figures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Rtl/RtlTime.h"
#include "Engine/Controls/CtlSlider.h"
#include "Engine/Controls/CtlText.h"
#include "Fakes/FakeAgentView.h"
#include "Fakes/FakeAgent.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeDownload.h"
#include "Fakes/FakeGrScene.h"
#include "Fakes/FakeMap.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeText.h"
#include "FrInputFixture.h"
#include "Ov/Const/Const.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Loading/UiLoading.h"
#include "Tests/Ov/Ui/Controls/UiCtlArtProbe.h"

namespace {

constexpr u32 MODE_FULLSCREEN_LIMIT_BEFORE = 144;

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
        if (l == line)
            return true;
    return false;
}

class LdFrame : public frtest::FrInput {
protected:
    void SetUp() override {
        FrInput::SetUp();
        FakeGrSceneReset();
        FakeTextReset();
        FakeDownloadGet() = {};
        FakeMissionCliGet() = {};
        FakeMapGet() = {};
        FakeAgentGet() = {};
        FakeAgentViewGet() = {};
        FakeCalls().clear();
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        FakeGrDevice().metrics[GR_MODE_WINDOWED][GR_METRIC_FRAME_LIMIT] = MODE_FULLSCREEN_LIMIT_BEFORE;
        // The text styles the screen's texts name, as the UI's start defines them.
        for (u32 style = 0; style <= 8; ++style)
            FrameDefineTextStyle(style, 0, 0, 0xFFFFFFFF, nullptr);
    }
    void TearDown() override {
        if (m_id && FrameIsValid(m_id))
            FrameDestroy(m_id);
        if (m_screen)
            FrameDestroy(m_screen);
        FrInput::TearDown();
    }
    // As the game screen makes it: child code 0, styles 0x80 (filling the
    // screen), layer 0.
    FrameId Create(u32 mapId, u32 sameMap = 0, u32 hold = 0) {
        if (!m_screen)
            m_screen = FrameCreate(0, 0, 1, FrameDefProc, nullptr, nullptr);
        const LdFrameCreateParam param = {mapId, sameMap, hold};
        m_id = FrameCreate(m_screen, FRAME_STYLE_FILL_PARENT, 0, LdFrameProc, (void*)&param, nullptr);
        FrameSetLayer(m_id, 0);
        Resize({1024, 768});
        return m_id;
    }
    void Resize(FramePoint size) {
        FramePlace(m_screen, {0, 0}, size);
        FrameLayoutPass();
        FakeTextDeliverAll();
        FrameLayoutPass();
    }
    FrameId Child(u32 code) const { return FrameGetChild(m_id, code); }
    std::u16string Coded(u32 code) const {
        TGrowArray<wchar> coded;
        CtlTextGetCoded(Child(code), &coded);
        return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
    }
    // One frame's tick after ms more milliseconds.
    static void Tick(u32 ms) {
        TimeContextAdvance(ms);
        const FrameMsgTick tick = {(float)ms / 1000, (float)ms / 1000};
        FrameBroadcast(FRAME_MSG_TICK, &tick, nullptr);
    }
    std::vector<std::u16string> Background() const {
        FrameUpdateContents(0);
        return uictltest::LayerArt(Child(LD_FRAME_CHILD_BACKGROUND), CTL_LAYER_IMAGE);
    }
    FrameId m_screen = 0;
    FrameId m_id = 0;
};

TEST_F(LdFrame, ItBuildsItsChildrenAndHoldsTheTrackerAndFrameLimitWhileItShows) {
    Create(1, 0, 1);
    struct Kind {
        u32 code;
        const char16_t* name;
        u32 styles;
    };
    for (const Kind& k : {Kind{LD_FRAME_CHILD_BAND, nullptr, 0x100}, Kind{LD_FRAME_CHILD_SERVER, u"ServerIp", 0},
                          Kind{LD_FRAME_CHILD_PROGRESS, nullptr, 0x2100}, Kind{LD_FRAME_CHILD_MISSION, u"Mission", 0x24000},
                          Kind{LD_FRAME_CHILD_STAGE, nullptr, 0x80100}, Kind{LD_FRAME_CHILD_FILES, nullptr, 0x8100},
                          Kind{LD_FRAME_CHILD_BACKGROUND, nullptr, 0x2080}, Kind{LD_FRAME_CHILD_BANNER, nullptr, 0x80}}) {
        SCOPED_TRACE(k.code);
        const FrameId child = Child(k.code);
        ASSERT_NE(child, 0u);
        EXPECT_TRUE(FrameTestStyles(child, k.styles) == k.styles || !k.styles);
        if (k.name) {
            EXPECT_EQ(FrameFindChildByName(m_id, StrHashI(k.name)), child);
        }
    }
    EXPECT_FALSE(FrameIsShown(Child(LD_FRAME_CHILD_SERVER)));
    EXPECT_EQ(Coded(LD_FRAME_CHILD_STAGE), u"\x100" u"680");
    EXPECT_EQ(Coded(LD_FRAME_CHILD_FILES), u"\x100" u"680");
    // The downloads start over under the tracker, with the hold flag and as a loading screen.
    EXPECT_EQ(FakeCalls(),
              (std::vector<std::string>{"DownloadCancelAll", "DownloadRequestUiManifests", "DownloadTrackBegin 1 1"}));
    const auto& metrics = FakeGrDevice().metrics;
    EXPECT_EQ(metrics[GR_MODE_FULLSCREEN][GR_METRIC_FRAME_LIMIT], 60u);
    EXPECT_EQ(metrics[GR_MODE_WINDOWED][GR_METRIC_FRAME_LIMIT], 60u);

    FrameDestroy(m_id);
    EXPECT_EQ(FakeCalls().back(), "DownloadTrackEnd");
    EXPECT_EQ(metrics[GR_MODE_FULLSCREEN][GR_METRIC_FRAME_LIMIT], MODE_FULLSCREEN_LIMIT_BEFORE);
    EXPECT_EQ(metrics[GR_MODE_WINDOWED][GR_METRIC_FRAME_LIMIT], MODE_FULLSCREEN_LIMIT_BEFORE);
    // A second screen may follow the first.
    Create(2);
    EXPECT_NE(Child(LD_FRAME_CHILD_PROGRESS), 0u);
}

TEST_F(LdFrame, EachMapGetsItsPictureAndOnlyTheMapTheClientIsInASnapshot) {
    // The demo maps 1 to 3 pick pictures 0 to 2; map 855 and maps without a
    // snapshot device get their picture (the one their record names) even
    // when the client is in them; an id past the table (from a server) gets
    // the default.
    const auto tablePicture = [](u32 mapId) {
        return LdFramePictureFileId(ConstMissionGetClientData(mapId)->words[CONST_MISSION_WORD_LOADING_PICTURE]);
    };
    FakeGrDevice().metrics[0][GR_METRIC_WIDTH] = 1280;
    FakeGrDevice().metrics[0][GR_METRIC_HEIGHT] = 720;
    FakeMapGet().created = 1;
    struct Case {
        u32 mapId, sameMap, caps;
        u32 picture;  // 0: a snapshot
    };
    const Case cases[] = {{1, 0, 0x100000, LD_PICTURE_DEFAULT},  {2, 0, 0x100000, 134767},
                          {3, 0, 0x100000, 134771},             {855, 1, 0x100000, tablePicture(855)},
                          {2, 1, 0, 134767},                    {5, 0, 0, tablePicture(5)},
                          {900, 1, 0, LD_PICTURE_DEFAULT},      {2, 1, 0x100000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "map " << c.mapId << " same " << c.sameMap << " caps " << c.caps);
        FakeGrDevice().metrics[0][GR_METRIC_CAPS] = c.caps;
        FakeCalls().clear();
        FakeGrScene().textures.clear();
        Create(c.mapId, c.sameMap);
        if (c.picture) {
            EXPECT_EQ(Background(), uictltest::ArtFiles({c.picture}));
            EXPECT_FALSE(Has(FakeCalls(), "AvDisable"));
        } else {
            EXPECT_TRUE(Has(FakeCalls(), "MapRenderFromCamera 0,0,0 0,0,0 up 0,0,-1 back buffer"));
            EXPECT_TRUE(Has(FakeGrScene().textures, "ImageScale 0 1280x720 -> 0 1024x1024"));
            EXPECT_TRUE(Has(FakeCalls(), "AvEnable"));
        }
        FrameDestroy(m_id);
    }
    // A back buffer of no size gets the picture.
    FakeGrDevice().metrics[0][GR_METRIC_HEIGHT] = 0;
    Create(2, 1);
    EXPECT_EQ(Background(), uictltest::ArtFiles({134767}));
}

TEST(LdFrameSize, TheSnapshotTextureIsTheNextPowerOfTwoUpTo1024) {
    struct Case {
        u32 w, h, tw, th;
    };
    for (const Case& c : {Case{1280, 720, 1024, 1024}, Case{640, 480, 1024, 512}, Case{512, 256, 512, 256},
                          Case{1, 3, 1, 4}, Case{1025, 1024, 1024, 1024}, Case{0xFFFFFFFF, 0x80000001, 1024, 1024}}) {
        const u32 back[2] = {c.w, c.h};
        u32 tex[2] = {};
        LdFrameSnapshotTextureSize(back, tex);
        EXPECT_EQ(tex[0], c.tw) << c.w;
        EXPECT_EQ(tex[1], c.th) << c.h;
    }
    // Word 2 of the client data: 1 to 26 their own pictures, others the default.
    EXPECT_EQ(LdFramePictureFileId(0), LD_PICTURE_DEFAULT);
    EXPECT_EQ(LdFramePictureFileId(1), 134767u);
    EXPECT_EQ(LdFramePictureFileId(26), 369352u);
    EXPECT_EQ(LdFramePictureFileId(27), LD_PICTURE_DEFAULT);
    EXPECT_EQ(LdFramePictureFileId(0xFFFFFFFF), LD_PICTURE_DEFAULT);
}

TEST_F(LdFrame, TheProgressLinesFollowTheTrackerAtMostEveryTenthOfASecond) {
    Create(1);
    struct Case {
        u32 percent, phase;
        u64 bytes;
        u32 rate, files;
        const char16_t* stage;
        const char16_t* rest;
    };
    const Case cases[] = {
        {10, DOWNLOAD_PHASE_DOWNLOADING, 1023999, 2047, DOWNLOAD_FILES_UNKNOWN, u"\x100" u"681[1:999][2:2]", u"\x100" u"1"},
        {20, DOWNLOAD_PHASE_DOWNLOADING, 1024000, 3584, 0, u"\x100" u"682[1:1][2:0][3:4]", u"\x100" u"686[1:0]"},
        {30, DOWNLOAD_PHASE_DOWNLOADING, 52428800, 0, 7, u"\x100" u"682[1:51][2:2][3:0]", u"\x100" u"686[1:7]"},
        {0, DOWNLOAD_PHASE_CONNECTING, 0, 0, 3, u"\x100" u"680", u"\x100" u"686[1:3]"},
        {90, DOWNLOAD_PHASE_EXPANDING, 0, 0, 3, u"\x100" u"683", u"\x100" u"686[1:3]"},
        {100, DOWNLOAD_PHASE_DONE, 0, 0, 0, u"\x100" u"684", u"\x100" u"686[1:0]"},
        {100, DOWNLOAD_PHASE_FAILED, 0, 0, 0, u"\x100" u"685", u"\x100" u"686[1:0]"},
    };
    u32 signature = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "percent " << c.percent);
        FakeDownloadGet().track = {++signature, c.percent, c.phase, c.bytes, c.rate, c.files};
        Tick(100);
        EXPECT_EQ(Coded(LD_FRAME_CHILD_STAGE), c.stage);
        EXPECT_EQ(Coded(LD_FRAME_CHILD_FILES), c.rest);
        EXPECT_EQ(CtlQueryMsg<CTL_PROGRESS_MSG_GET_CURR>(Child(LD_FRAME_CHILD_PROGRESS)), c.percent);
    }
    // Within 100 ms, or with the same signature, nothing is redrawn.
    FakeDownloadGet().track = {++signature, 55, DOWNLOAD_PHASE_DONE, 0, 0, 9};
    Tick(99);
    EXPECT_EQ(Coded(LD_FRAME_CHILD_FILES), u"\x100" u"686[1:0]");
    FakeDownloadGet().track.signature = signature - 1;
    Tick(100);
    EXPECT_EQ(Coded(LD_FRAME_CHILD_FILES), u"\x100" u"686[1:0]");
    FakeDownloadGet().track.signature = signature;
    Tick(1);
    EXPECT_EQ(Coded(LD_FRAME_CHILD_FILES), u"\x100" u"686[1:9]");
}

TEST_F(LdFrame, TheServerAddressShowsOnceItIsKnownWithoutItsPort) {
    Create(1);
    Tick(100);
    EXPECT_FALSE(FrameIsShown(Child(LD_FRAME_CHILD_SERVER)));
    // family 2, port 6112, 127.0.0.1, in network order.
    const u8 address[24] = {2, 0, 0x17, 0xE0, 127, 0, 0, 1};
    std::copy(address, address + 24, FakeMissionCliGet().serverAddress);
    Tick(100);
    EXPECT_TRUE(FrameIsShown(Child(LD_FRAME_CHILD_SERVER)));
    EXPECT_EQ(Coded(LD_FRAME_CHILD_SERVER), u"\x100" u"8[7:127.0.0.1]");
}

TEST_F(LdFrame, TheFilesLineGivesWayWhenTheTwoLinesWouldTouch) {
    Create(1);
    FakeDownloadGet().track = {5, 40, DOWNLOAD_PHASE_DOWNLOADING, 512000, 10240, 12};
    Tick(100);
    Resize({1024, 768});
    const FrameId bar = Child(LD_FRAME_CHILD_PROGRESS), stage = Child(LD_FRAME_CHILD_STAGE),
                  files = Child(LD_FRAME_CHILD_FILES);
    EXPECT_TRUE(FrameIsShown(files));
    // The bar four fifths wide and centred, h / 48 up; the lines 4 above it,
    // the stage line at its left end and the files line at its right.
    const FrameRect b = FrameGetFrameRect(bar), s = FrameGetFrameRect(stage), f = FrameGetFrameRect(files);
    EXPECT_FLOAT_EQ(b.left, 102.4f);
    EXPECT_FLOAT_EQ(b.right - b.left, 819.2f);
    EXPECT_FLOAT_EQ(b.bottom, 16);
    EXPECT_FLOAT_EQ(s.left, b.left);
    EXPECT_FLOAT_EQ(s.bottom, b.top + 4);
    EXPECT_FLOAT_EQ(f.right, b.right);
    EXPECT_FLOAT_EQ(f.bottom, s.bottom);
    // The band along the bottom, 100 / 768 of the height.
    const FrameRect band = FrameGetFrameRect(Child(LD_FRAME_CHILD_BAND));
    EXPECT_FLOAT_EQ(band.top - band.bottom, 100);
    EXPECT_FLOAT_EQ(band.right, 1024);

    const float both = (s.right - s.left) + (f.right - f.left);
    Resize({both / 0.8f - 8, 768});
    EXPECT_FALSE(FrameIsShown(files));
    Resize({both / 0.8f + 8, 768});
    EXPECT_TRUE(FrameIsShown(files));
}

TEST_F(LdFrame, AfterTheFadeOutTheFiguresStayAsTheyWere) {
    Create(1);
    FakeDownloadGet().track = {5, 40, DOWNLOAD_PHASE_DOWNLOADING, 2048, 1024, 12};
    Tick(100);
    const std::u16string stage = Coded(LD_FRAME_CHILD_STAGE);
    EXPECT_EQ(stage, u"\x100" u"681[1:2][2:1]");
    FrameSendMessage(m_id, LD_FRAME_MSG_FADE_OUT, nullptr, nullptr);
    FakeDownloadGet().track = {6, 80, DOWNLOAD_PHASE_EXPANDING, 0, 0, 1};
    Tick(500);
    EXPECT_EQ(Coded(LD_FRAME_CHILD_STAGE), stage);
    EXPECT_EQ(CtlQueryMsg<CTL_PROGRESS_MSG_GET_CURR>(Child(LD_FRAME_CHILD_PROGRESS)), 40u);
    // The frame fades over 1.5 s.
    FrameUpdateContents(0.75f);
    EXPECT_LT(FrameGetOpacity(m_id), 1.0f);
}

}  // namespace
