#include "Fakes/FakeDownload.h"

#include "Base/Os/OsErr.h"

FakeDownload& FakeDownloadGet() {
    static FakeDownload s_download;
    return s_download;
}

void DownloadSetup(u32) {}

u32 DownloadStartup() {
    return 1;
}

void DownloadSetGameStarted() {}

void DownloadShutdown() {}

u32 DownloadSplash(const wchar* installedPath, u32 uninstall, u32) {
    ASSERT(installedPath);
    FakeDownload& fake = FakeDownloadGet();
    ++fake.splashes;
    fake.splashInstalled = installedPath;
    fake.splashUninstall = uninstall;
    return fake.splashResult;
}
