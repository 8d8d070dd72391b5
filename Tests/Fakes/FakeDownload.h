// A scripted downloader (Ov/Download/Download.h): the update splash and the
// patch UI answer what the test asks, the headless download reports the
// scripted statuses, and the game's calls go to FakeCalls.
#pragma once

#include <string>
#include <vector>

#include "Fakes/FakeCalls.h"

#include "Ov/Download/Download.h"

struct FakeDownload {
    u32 splashResult = DOWNLOAD_SPLASH_NOT_INSTALLED;
    unsigned splashes = 0;           // DownloadSplash calls
    std::u16string splashInstalled;  // the last call's arguments
    u32 splashUninstall = 0;

    u32 patchUiResult = 1;
    // DownloadGetStatus answers these in turn, then repeats the last one
    // (DOWNLOAD_STATUS_DONE when there are none).
    std::vector<u32> statuses;
    std::size_t statusPos = 0;
    u32 progressValue = 0, percent = 0, filesRemaining = 0;

    // DownloadRequest calls: the base ids and the flags of each.
    struct Request {
        std::vector<u32> baseIds;
        u32 flags = 0;
    };
    std::vector<Request> requests;
    u32 featureMask = 0;   // AccountFeatureIsEnabled: bit n for feature n
    u32 pollCalls = 0;  // DownloadPoll, the interactive poll
    u32 pollFilesCalls = 0;
    bool busy = false;  // whether files wait
    bool throttled = false;  // DownloadIsThrottled
    // The completion callbacks waiting in lists 0 and 1 while busy.
    std::vector<DownloadCallback> completion[2];

    // The tracker: what DownloadGetStatus (the tracker's query) answers.
    // DownloadTrackBegin, DownloadTrackEnd, DownloadCancelAll, DownloadSetPaused and
    // DownloadRequestUiManifests go to FakeCalls.
    struct Track {
        u32 signature = 0, percent = 0, phase = DOWNLOAD_PHASE_CONNECTING;
        u64 bytes = 0;
        u32 rate = 0, filesLeft = DOWNLOAD_FILES_UNKNOWN;
    };
    Track track;
};
// The script every call reads; reset it with FakeDownloadGet() = {}.
FakeDownload& FakeDownloadGet();
// The pending downloads finish: busy clears and the waiting completion
// callbacks run, list 0 first, each in the order it was added.
void FakeDownloadComplete();
