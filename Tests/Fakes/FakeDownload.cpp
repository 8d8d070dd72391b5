/*
 * Answers the downloader's functions from one script object, and leaves traces of the calls as
 * counters and records in that object or as text in FakeCalls. The status, progress, busy and
 * feature queries read fields the test sets, so no download runs. Completion callbacks wait in two
 * lists while busy is set, until FakeDownloadComplete clears busy and runs them. With busy clear,
 * they run inside the call that adds them.
 */
#include "Fakes/FakeDownload.h"

#include <algorithm>
#include <string>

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

// Keeps only the latest path and uninstall value, while splashes counts the calls. The third
// argument is not recorded.
u32 DownloadSplash(const wchar* installedPath, u32 uninstall, u32) {
    ASSERT(installedPath);
    FakeDownload& fake = FakeDownloadGet();
    ++fake.splashes;
    fake.splashInstalled = installedPath;
    fake.splashUninstall = uninstall;
    return fake.splashResult;
}

u32 DownloadRunPatchUi(u32 notInstalledRun, u32 image, u32 updateOrRepair, u32 reserved, u32 fqdn) {
    FakeCalls().push_back("DownloadRunPatchUi " + std::to_string(notInstalledRun) + " " + std::to_string(image) + " " +
                          std::to_string(updateOrRepair) + " " + std::to_string(reserved) + " " +
                          std::to_string(fqdn));
    return FakeDownloadGet().patchUiResult;
}

void DownloadStartHeadless(u32 image, u32 reserved) {
    FakeCalls().push_back("DownloadStartHeadless " + std::to_string(image) + " " + std::to_string(reserved));
}

void DownloadResetProgress(u32 a, u32 b) {
    FakeCalls().push_back("DownloadResetProgress " + std::to_string(a) + " " + std::to_string(b));
}

// Steps through the script one status per call and stops on the last: with two statuses A and B
// the answers are A, B, B. statusPos must stay below the list's size, so a test that swaps in a
// shorter list has to set it back to 0.
u32 DownloadGetStatus() {
    FakeDownload& fake = FakeDownloadGet();
    if (fake.statuses.empty())
        return DOWNLOAD_STATUS_DONE;
    const u32 status = fake.statuses[fake.statusPos];
    if (fake.statusPos + 1 < fake.statuses.size())
        ++fake.statusPos;
    return status;
}

void DownloadGetProgress(u32* progressValue, u32* percent, u32* phase, u32* a, u32* b, u32* filesRemaining) {
    const FakeDownload& fake = FakeDownloadGet();
    *progressValue = fake.progressValue;
    *percent = fake.percent;
    *filesRemaining = fake.filesRemaining;
    *phase = *a = *b = 0;
}

void DownloadGameRunning() {
    FakeCalls().push_back("DownloadGameRunning");
}

FileClient* FileClientGetHandle() {
    return nullptr;
}

// A null baseIds is accepted with a count of 0 and records a request with no ids.
void DownloadRequest(u32 count, const u32* baseIds, u32 flags) {
    ASSERT(baseIds || !count);
    FakeDownloadGet().requests.push_back({std::vector<u32>(baseIds, baseIds + count), flags});
}

void DownloadPoll() {
    ++FakeDownloadGet().pollCalls;
}

void DownloadPollFiles() {
    ++FakeDownloadGet().pollFilesCalls;
}

void DownloadFlushPending() {
    FakeCalls().push_back("DownloadFlushPending");
}

bool AccountFeatureIsEnabled(u32 feature) {
    // The range test comes first because shifting a u32 by 32 or more is undefined. With
    // featureMask 5, features 0 and 2 are enabled and feature 1 is not.
    return feature < 32 && (FakeDownloadGet().featureMask >> feature & 1);
}

void DownloadCancelAll() {
    FakeCalls().push_back("DownloadCancelAll");
}

void DownloadRequestUiManifests() {
    FakeCalls().push_back("DownloadRequestUiManifests");
}

void DownloadTrackBegin(u32 indeterminate, u32 loadingScreen) {
    FakeCalls().push_back("DownloadTrackBegin " + std::to_string(indeterminate) + " " + std::to_string(loadingScreen));
}

void DownloadTrackEnd() {
    FakeCalls().push_back("DownloadTrackEnd");
}

// This overload reads the track record, which is separate from the scripted statuses and the
// percent that DownloadGetProgress reports.
void DownloadGetStatus(u32* signature, u32* percent, u32* phase, u64* bytes, u32* rate, u32* filesLeft) {
    const FakeDownload::Track& t = FakeDownloadGet().track;
    *signature = t.signature;
    *percent = t.percent;
    *phase = t.phase;
    *bytes = t.bytes;
    *rate = t.rate;
    *filesLeft = t.filesLeft;
}

void DownloadSetMode(u32 mode) {
    FakeCalls().push_back("DownloadSetMode " + std::to_string(mode));
}

bool DownloadIsBusy() {
    return FakeDownloadGet().busy;
}

bool DownloadIsThrottled() {
    return FakeDownloadGet().throttled;
}

// The features are the script's featureMask.
void DownloadSetFeatureQuery(DownloadFeatureQuery) {}

void DownloadAddCompletionCallback(DownloadCallback callback, u32 list) {
    FakeDownload& fake = FakeDownloadGet();
    if (!fake.busy) {
        callback();
        return;
    }
    // Any nonzero list selects list 1. Duplicates are dropped within a list, but the same callback
    // can wait in both and then runs twice.
    std::vector<DownloadCallback>& callbacks = fake.completion[list ? 1 : 0];
    if (std::find(callbacks.begin(), callbacks.end(), callback) == callbacks.end())
        callbacks.push_back(callback);
}

// Searches list 1 only, so a callback waiting in list 0 still runs on completion.
void DownloadRemoveCompletionCallback(DownloadCallback callback) {
    std::vector<DownloadCallback>& callbacks = FakeDownloadGet().completion[1];
    callbacks.erase(std::remove(callbacks.begin(), callbacks.end(), callback), callbacks.end());
}

void FakeDownloadComplete() {
    FakeDownload& fake = FakeDownloadGet();
    // Cleared before the callbacks run, so one that adds another callback has it run at once
    // instead of queued.
    fake.busy = false;
    for (std::vector<DownloadCallback>& list : fake.completion) {
        std::vector<DownloadCallback> callbacks;
        // The swap empties the shared list first, so callbacks can add or remove entries without
        // disturbing the loop below. A list 0 callback can still remove one waiting in list 1, as
        // that list is swapped out later.
        callbacks.swap(list);
        for (DownloadCallback callback : callbacks)
            callback();
    }
}


void DownloadSetPaused(u32 paused) {
    FakeCalls().push_back("DownloadSetPaused " + std::to_string(paused));
}
