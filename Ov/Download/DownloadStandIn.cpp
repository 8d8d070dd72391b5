#include "Ov/Download/Download.h"

#include <atomic>

#include "Base/Os/OsErr.h"

static std::atomic<u32> s_keep;
static std::atomic<bool> s_gameStarted;

void DownloadSetup(u32 keep) {
    s_keep = keep;
}

u32 DownloadStartup() {
    return 1;
}

void DownloadSetGameStarted() {
    ASSERT(!s_gameStarted.exchange(true));
}

void DownloadShutdown() {}

u32 DownloadSplash(const wchar* installedPath, u32, u32) {
    ASSERT(installedPath);
    return DOWNLOAD_SPLASH_NOT_INSTALLED;
}
