// Start-up's install and update decisions, against a scripted installer and
// downloader. The test program's own name has no extension, as the Linux
// program's has none.
#include <gtest/gtest.h>

#include <string>

#include "Base/Os/OsPath.h"
#include "Base/Rtl/RtlStr.h"
#include "Fakes/FakeDownload.h"
#include "Fakes/FakeInstall.h"
#include "Ov/Main/Main.h"
#include "Ov/Param/Param.h"

namespace {

std::u16string ProgramPath() {
    wchar path[MAX_PATH];
    PathGetProgramPath(path, MAX_PATH);
    // The return copies the buffer up to its terminating null into a string, so nothing points at
    // the local array afterwards.
    return path;
}

// The snapshot or archive beside the program decides before the name does.
bool ProgramFolderHas(const wchar* extension) {
    wchar dir[MAX_PATH];
    PathGetProgramDir(dir, MAX_PATH);
    // No separator is added before the name, so this relies on the directory ending in one; the
    // extension brings its own dot.
    return PathIsFile((std::u16string(dir) + u"Ov" + extension).c_str());
}

TEST(MainInstall, DecisionsRunForTheProgramWithoutExtension) {
    // Either file would settle the decision early and leave the rows below testing nothing, so the
    // test stops here.
    ASSERT_FALSE(ProgramFolderHas(u".snapshot"));
    ASSERT_FALSE(ProgramFolderHas(u".dat"));
    const std::u16string self = ProgramPath();
    const std::u16string elsewhere = u"/nonexistent/Orvane/Ov";
    // The first five fields script a row; the rest are what the check must return and leave
    // behind.
    struct Case {
        const char* name;
        std::u16string installed;
        u32 uninstall;
        u32 admin;
        u32 splash;
        u32 result;
        unsigned splashes;
        u32 installedRun;
        unsigned uninstalls;
    };
    // Rows expecting no splash still script one that stops: were it shown, the count would be 1
    // instead of 0. With the program's own path installed, only the uninstall row expects a
    // splash.
    const Case cases[] = {
        {"not installed", u"", 0, 1, DOWNLOAD_SPLASH_STOP, 1, 0, 0, 0},
        {"the installed copy runs", self, 0, 1, DOWNLOAD_SPLASH_STOP, 1, 0, 1, 0},
        {"the splash finds no installation", elsewhere, 0, 1, DOWNLOAD_SPLASH_NOT_INSTALLED, 1, 1, 0, 0},
        {"the splash stops", elsewhere, 0, 1, DOWNLOAD_SPLASH_STOP, 0, 1, 0, 0},
        {"the installed copy is missing", elsewhere, 0, 1, DOWNLOAD_SPLASH_RUN_INSTALLED, 1, 1, 0, 0},
        {"an elevated restart is due", elsewhere, 0, 0, DOWNLOAD_SPLASH_STOP, 0, 0, 0, 0},
        {"uninstall from the installed copy", self, 1, 1, DOWNLOAD_SPLASH_UNINSTALL, 0, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fakes count calls across rows, so both are reset before the row is scripted.
        FakeInstallGet() = {};
        FakeInstallGet().installedPath = c.installed;
        FakeInstallGet().requireAdmin = c.admin;
        FakeDownloadGet() = {};
        FakeDownloadGet().splashResult = c.splash;
        ParamSetFlag(PARAM_FLAG_UNINSTALL, c.uninstall);
        EXPECT_EQ(c.result, MainInstCheck(0));
        EXPECT_EQ(c.splashes, FakeDownloadGet().splashes);
        if (c.splashes) {
            EXPECT_TRUE(FakeDownloadGet().splashInstalled == c.installed);
            EXPECT_EQ(c.uninstall, FakeDownloadGet().splashUninstall);
        }
        // The path alone does not decide this: the uninstall row also installs the program's own
        // path, yet expects 0.
        EXPECT_EQ(c.installedRun, MainInstIsCurrent());
        EXPECT_EQ(c.uninstalls, FakeInstallGet().uninstalls);
    }
    // The last row leaves the flag at 1, which later tests in this process would otherwise see.
    ParamSetFlag(PARAM_FLAG_UNINSTALL, 0);
}

}  // namespace
