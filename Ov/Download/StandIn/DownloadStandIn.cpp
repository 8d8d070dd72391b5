// Stand-in until the downloader is built: the data is taken as current, so
// both the patch UI and the headless download let the game start at once.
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

u32 DownloadRunPatchUi(u32, u32, u32, u32, u32) {
    return 1;
}

void DownloadStartHeadless(u32, u32) {}

void DownloadResetProgress(u32, u32) {}

u32 DownloadGetStatus() {
    return DOWNLOAD_STATUS_DONE;
}

void DownloadGetProgress(u32* progressValue, u32* percent, u32* phase, u32* a, u32* b, u32* filesRemaining) {
    *progressValue = 0;
    *percent = 100;
    *phase = *a = *b = *filesRemaining = 0;
}

void DownloadGameRunning() {}

FileClient* FileClientGetHandle() {
    return nullptr;
}

// Nothing to fetch: the data is current.
void DownloadRequest(u32, const u32*, u32) {}

bool DownloadIsThrottled() {
    return false;
}

void DownloadPoll() {}

void DownloadPollFiles() {}

void DownloadFlushPending() {}

// No server tuning arrives here: every feature is off.
bool AccountFeatureIsEnabled(u32) {
    return false;
}

// The tracker of a download that has nothing to fetch: done at once.
void DownloadCancelAll() {}

void DownloadRequestUiManifests() {}

void DownloadTrackBegin(u32, u32) {}

void DownloadTrackEnd() {}

void DownloadGetStatus(u32* signature, u32* percent, u32* phase, u64* bytes, u32* rate, u32* filesLeft) {
    *signature = *percent = 100;
    *phase = DOWNLOAD_PHASE_DONE;
    *bytes = 0;
    *rate = 0;
    *filesLeft = DOWNLOAD_FILES_UNKNOWN;
}

// No transfers to steer.
void DownloadSetMode(u32) {}

bool DownloadIsBusy() {
    return false;
}

void DownloadSetFeatureQuery(DownloadFeatureQuery) {}

// Nothing is ever pending.
void DownloadAddCompletionCallback(DownloadCallback callback, u32) {
    callback();
}

void DownloadRemoveCompletionCallback(DownloadCallback) {}

// Nothing downloads, so there is nothing to pause.
void DownloadSetPaused(u32) {}
