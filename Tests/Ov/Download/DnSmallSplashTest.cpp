// The installation's small splash on SDL's dummy video driver: its pages as
// golden pictures, the folder page's buttons and check, and the install mode
// of the splash's state machine from the rights check to the installer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "DnFixture.h"
#include "Fakes/FakeInstall.h"

#include "Base/Os/GoldenPicture.h"
#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlProp.h"
#include "Ov/Download/Private/DnDlg.h"
#include "Ov/Download/Private/DnSplash.h"
#include "TestPaths.h"

namespace {

// What each paint showed, and the buttons the player presses on a page.
struct Screen {
    std::vector<u8> canvas;  // blue, green, red
    OsSize size = {};
    std::vector<std::u16string> texts;
    bool pressOnFolderPage = false;
    bool pressOnFailurePage = false;
};
Screen s_screen;

void Click(DnDlg* window, i32 x, i32 y) {
    window->OnInput({OS_MSG_BUTTON_DOWN, x, y, 0, 0, nullptr});
    window->OnInput({OS_MSG_BUTTON_UP, x, y, 0, 0, nullptr});
}

void Watch(const DnDlg* dlg, const u8* pixels, const OsSize& size) {
    s_screen.size = size;
    s_screen.canvas.assign(pixels, pixels + (size_t)size.width * size.height * 3);
    DnDlg* window = const_cast<DnDlg*>(dlg);
    bool folderPage = false;
    bool failurePage = false;
    for (const auto& ctl : window->m_controls) {
        const std::vector<u8>& d = ctl->m_data;
        if (d.size() < 2 * sizeof(char16_t) || d.size() % 2 || d[d.size() - 1] || d[d.size() - 2])
            continue;
        const std::u16string text = (const char16_t*)d.data();
        s_screen.texts.push_back(text);
        folderPage = folderPage || text == u"Change...";
        failurePage = failurePage || text.rfind(u"Unable To", 0) == 0;
    }
    // A press may build the next page: the controls above are gone then.
    if (folderPage && s_screen.pressOnFolderPage)
        Click(window, 336, 248);  // OK
    else if (failurePage && s_screen.pressOnFailurePage)
        Click(window, 256, 320);
}

bool Saw(const char16_t* text) {
    for (const std::u16string& t : s_screen.texts) {
        if (t.rfind(text, 0) == 0)
            return true;
    }
    return false;
}

class DnSmallSplashTest : public DnFixture {
protected:
    void SetUp() override {
        DnFixture::SetUp();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("LC_ALL", "en_US.UTF-8", 1);
        s_screen = {};
        FakeInstallGet() = {};
        FakeInstallGet().defaultFolder = u"/home/player/.local/share/Orvane";
        DnSetInstallFolder(u"/home/player/Orvane");
        DnDlgSetCanvasHookForTests(Watch);
    }
    void TearDown() override {
        DnDlgSetCanvasHookForTests(nullptr);
        DnSetInstallFolder(nullptr);
        unsetenv("LC_ALL");
        DnFixture::TearDown();
    }
    static void ExpectGolden(const char* name) {
        std::vector<u8> rgb(s_screen.canvas.size());
        for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
            rgb[i] = s_screen.canvas[i + 2];
            rgb[i + 1] = s_screen.canvas[i + 1];
            rgb[i + 2] = s_screen.canvas[i];
        }
        ExpectGoldenPicture(OvTestSourcePath(OV_GOLDEN_DIR) + "/" + name, rgb, s_screen.size.width, s_screen.size.height);
    }
};

TEST(DnSmallSplash, ConnectingBarFillsEverMoreSlowlyAndStopsFull) {
    EXPECT_EQ(DnSmallSplashConnectSteps(0), 0u);
    u32 last = DnSmallSplashConnectSteps(500);
    EXPECT_GT(last, 0u);
    for (u32 ms = 1000; ms <= 64000; ms *= 2) {
        const u32 steps = DnSmallSplashConnectSteps(ms);
        EXPECT_GT(steps, last) << ms;
        EXPECT_LT(steps, 2 * last) << ms;  // twice the time fills less than twice as much
        last = steps;
    }
    EXPECT_EQ(DnSmallSplashConnectSteps(0xFFFFFFFF), (u32)DN_BAR_ONE);
}

// The pages in the order an installation meets them.
TEST_F(DnSmallSplashTest, PagesMatchTheGoldenPictures) {
    DnSmallSplash splash;
    ASSERT_EQ(splash.Update(FILECLI_STATE_CONNECTING), 1u);
    ExeTimeTestStep(2000);
    ASSERT_EQ(splash.Update(FILECLI_STATE_CONNECTING), 1u);
    ASSERT_EQ(s_screen.size.width, (u32)DN_SMALL_WIDTH);
    ExpectGolden("SmallConnecting.ppm");
    // Connected: the bar fills and the logo shines, then the folder page.
    ASSERT_EQ(splash.Update(FILECLI_STATE_CONNECTED), 1u);
    ExeTimeTestStep(DN_SMALL_SHINE_MS / 2);
    ASSERT_EQ(splash.Update(FILECLI_STATE_CONNECTED), 1u);
    EXPECT_EQ(splash.m_phase, DN_SMALL_CONNECTING);
    ExpectGolden("SmallConnected.ppm");
    ExeTimeTestStep(DN_SMALL_SHINE_MS / 2);
    ASSERT_EQ(splash.Update(FILECLI_STATE_CONNECTED), 1u);
    EXPECT_EQ(splash.m_phase, DN_SMALL_FOLDER);
    ExpectGolden("SmallFolder.ppm");
    splash.ButtonPressed(3);
    ASSERT_EQ(splash.Update(FILECLI_STATE_CONNECTED), 1u);
    EXPECT_EQ(splash.m_phase, DN_SMALL_FOLDER_CONFIRMED);
    ExpectGolden("SmallDownloading.ppm");
    splash.ShowInstallFailure();
    splash.DnDlgRepaint();
    ExpectGolden("SmallInstallFailure.ppm");

    DnSmallSplash failed;
    ASSERT_EQ(failed.Update(FILECLI_STATE_CONNECT_FAILURE), 1u);
    EXPECT_EQ(failed.m_phase, DN_SMALL_CONNECT_FAILED);
    ExpectGolden("SmallConnectFailure.ppm");
    Click(&failed, 256, 320);
    EXPECT_EQ(failed.Update(FILECLI_STATE_CONNECT_FAILURE), 0u);
}

TEST_F(DnSmallSplashTest, FolderPageChangesTheFolderAndComesBackWhenTheCheckFails) {
    DnSmallSplash splash;
    ASSERT_EQ(splash.Update(FILECLI_STATE_COMPLETE), 1u);
    ExeTimeTestStep(DN_SMALL_FULL_AFTER_MS + 1);
    ASSERT_EQ(splash.Update(FILECLI_STATE_COMPLETE), 1u);
    ExeTimeTestStep(DN_SMALL_SHINE_MS);
    ASSERT_EQ(splash.Update(FILECLI_STATE_COMPLETE), 1u);
    ASSERT_EQ(splash.m_phase, DN_SMALL_FOLDER);
    EXPECT_TRUE(Saw(u"/home/player/Orvane"));
    splash.DnDlgPump();
    Click(&splash, 176, 248);  // Change...
    EXPECT_EQ(FakeInstallGet().folderChoices, 1u);
    s_screen.texts.clear();
    splash.DnDlgRepaint();
    EXPECT_TRUE(Saw(u"/home/player/.local/share/Orvane"));
    // A folder the installer refuses brings the folder page back; nothing is ready.
    FakeInstallGet().folderCheck = 0;
    Click(&splash, 336, 248);
    EXPECT_EQ(splash.m_phase, DN_SMALL_DOWNLOADING);
    ASSERT_EQ(splash.Update(FILECLI_STATE_COMPLETE), 1u);
    EXPECT_EQ(splash.m_phase, DN_SMALL_FOLDER);
    EXPECT_FALSE(splash.ReadyForUpdate());
    FakeInstallGet().folderCheck = 1;
    Click(&splash, 336, 248);
    ASSERT_EQ(splash.Update(FILECLI_STATE_COMPLETE), 1u);
    EXPECT_TRUE(splash.ReadyForUpdate());
    EXPECT_EQ(FakeInstallGet().folderChecks,
              std::vector<std::u16string>(2, u"/home/player/.local/share/Orvane"));
    wchar folder[PATH_MAX_CHARS];
    DnGetInstallFolder(folder, PATH_MAX_CHARS);
    EXPECT_EQ(std::u16string(folder), u"/home/player/.local/share/Orvane");
}

TEST_F(DnSmallSplashTest, RecordedInstallationSkipsTheFolderPage) {
    FakeInstallGet().installedPath = u"/home/player/Orvane/Ov";
    DnSmallSplash splash;
    ASSERT_EQ(splash.Update(FILECLI_STATE_CONNECTED), 1u);
    ExeTimeTestStep(DN_SMALL_FULL_AFTER_MS + 1);
    ASSERT_EQ(splash.Update(FILECLI_STATE_CONNECTED), 1u);
    ExeTimeTestStep(DN_SMALL_SHINE_MS);
    ASSERT_EQ(splash.Update(FILECLI_STATE_CONNECTED), 1u);
    EXPECT_TRUE(splash.ReadyForUpdate());
    EXPECT_TRUE(FakeInstallGet().folderChecks.empty());
}

// The whole install run: rights, then the program fetched and handed to the
// installer in the folder the player confirmed. The splash waits on the
// real clock here.
TEST_F(DnSmallSplashTest, InstallModeHandsTheProgramToTheInstaller) {
    // An installation that runs from a snapshot only patches: no snapshot here.
    PropContextSet(nullptr);
    DnArchiveRelease();
    FakeArchiveSetFailOpen(DnTestArchivePath(u".snapshot"), true);
    ASSERT_EQ(DnArchiveOpen(1), 1u);
    PropContextSet(m_prop.Get());
    ASSERT_EQ(DnArchiveGetSnapshot(), nullptr);
    ExeTimeTestSetManual(false);
    const u32 buildProgram = DnGetBuildProgramFileId();
    FakeInstallGet().requireAdmin = 0;
    EXPECT_EQ(DnSplashRun(1, 0, 0, 0), 0u);
    EXPECT_TRUE(TakeCalls().empty());  // no rights: nothing was asked of the file client

    struct Case {
        const char* name;
        u32 runResult;
        bool failurePage;
    };
    for (const Case& c : {Case{"installed", 1, false}, Case{"installer failed", 0, true}}) {
        SCOPED_TRACE(c.name);
        s_screen = {};
        s_screen.pressOnFolderPage = true;
        s_screen.pressOnFailurePage = true;
        FakeInstallGet() = {};
        FakeInstallGet().defaultFolder = u"/home/player/.local/share/Orvane";
        FakeInstallGet().runResult = c.runResult;
        DnSetBuildProgramFileIdForTests(0x3001);
        FakeFileCliGet().programFileId = 0x3001;  // current, yet install mode installs it
        FakeFileCliGet().requestState = FILECLI_STATE_COMPLETE;
        FakeArchivePut(DnArchiveGetPrimary(), 0x3001, 0, std::string(200, 'p'));
        EXPECT_EQ(DnSplashRun(1, 0, 0, 0), 0u);
        EXPECT_EQ(FakeInstallGet().runs, std::vector<std::u16string>{u"/home/player/.local/share/Orvane/Ov"});
        EXPECT_EQ(Saw(u"Unable To Install"), c.failurePage);
        EXPECT_TRUE(Saw(u"Change..."));
    }
    DnSetBuildProgramFileIdForTests(buildProgram);
    ExeTimeTestSetManual(true);
}

}  // namespace
