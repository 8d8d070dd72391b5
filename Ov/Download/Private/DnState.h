// All the downloader keeps between calls, on the download context's thread:
// the requests, the tracker, the headless pass, the shared archives, the
// splash window and the game's start. What start-up or a test sets (the
// archive windows, the canvas hook, the feature query, the program file id,
// the install folder) stays beside its setter.
#pragma once

#include <atomic>
#include <memory>
#include <set>
#include <vector>

#include "Base/Os/OsPath.h"
#include "Base/Rtl/RtlFile.h"
#include "Ov/Download/Private/DnInt.h"

struct ExeFileArchive;
class DnSplashWindow;

struct DnRequest {
    std::vector<u32> baseIds;
    u32 flags = 0;
    u32 sequence = DOWNLOAD_SEQUENCE_NONE;
};
using DnRequestList = std::vector<std::unique_ptr<DnRequest>>;

enum : u32 {
    DN_LIST_CANCELABLE = 0,
    DN_LIST_EXTRA = 1,
    DN_LISTS = 2,
};

struct DnApiState {
    bool enabled = true;
    bool busy = false;
    bool paused = false;
    u32 mode = 0;
    DnRequestList lists[DN_LISTS];
    // Gathered while the mode is not 0, with the flags all of them share.
    std::vector<u32> batch;
    u32 batchFlags = 0;
    std::set<DownloadCallback> afterDownload;
    std::set<DownloadCallback> afterComplete;
};

struct DnRateSample {
    u64 bytes;
    u32 time;
};

struct DnTrackState {
    u32 flags = 0;
    FcProgress start = {};
    u32 lastBloat = 0;
    u32 lastTime = 0;
    u32 bloatCredit = 0;
    i64 bytesUsed = 0;
    u32 fraction = 0;
    DnRateSample samples[DOWNLOAD_RATE_SAMPLES] = {};
    u32 current = DOWNLOAD_RATE_SAMPLES - 1;
    u32 next = 0;
    u32 commitTime = 0;
};

struct DnHeadlessState {
    u32 state = DOWNLOAD_STATUS_NONE;
    u32 fullDownload = 0;
    u32 sequence = 0;
    u32 programFileId = 0;
};

// The headless progress report: its last line, and when it was written.
struct DnReportState {
    u32 ms = 0;
    wchar line[DN_HEADLESS_LINE_CHARS] = {};
};

// The primary archive and its snapshot, opened once for counted users.
struct DnArchiveState {
    u32 refCount = 0;
    HArchive archive = nullptr;
    ExeFileArchive* archiveInterface = nullptr;
    HArchive snapshot = nullptr;
    ExeFileArchive* snapshotInterface = nullptr;
};

struct DnState {
    DnApiState api;
    DnTrackState track;
    DnHeadlessState headless;
    DnReportState report;
    DnArchiveState archives;
    DnSplashWindow* splash = nullptr;
    std::atomic<bool> gameStarted{false};  // once a process
};
DnState& IDnState();

// Tests: the requests, callbacks, batches and tracker back to the start's.
// The headless pass starts over with each run and its report with
// DnHeadlessReportReset, the archives go with their last user, the splash
// window with DnSplashCloseWindow, and the game starts once.
void DnTestReset();
