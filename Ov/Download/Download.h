// The downloader: brings the program and its data up to date.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// DownloadSplash results.
enum : u32 {
    DOWNLOAD_SPLASH_RUN_INSTALLED = 0,
    DOWNLOAD_SPLASH_NOT_INSTALLED = 1,
    DOWNLOAD_SPLASH_UNINSTALL = 2,
    DOWNLOAD_SPLASH_STOP = 3,
};

// keep 1 keeps the module's file queues; 0 frees them and marks the module unused.
void DownloadSetup(u32 keep);
// From a thread without a property context: checks the single instance and
// opens the local archive. Nonzero to continue start-up, 0 to quit.
u32 DownloadStartup();
// Once, before the game context is created.
void DownloadSetGameStarted();
// Stops the module at process shutdown.
void DownloadShutdown();
// Shows the update splash on the main thread; returns a DOWNLOAD_SPLASH_* value.
u32 DownloadSplash(const wchar* installedPath, u32 uninstall, u32 param);

// The file id of the build's program on the file servers: the one the build
// was configured with (OV_PROGRAM_FILE_ID), else the id that the loopback data
// set (OvDataSet) gives its program, so that a build runs against it as it
// is. A server that offers another id offers an update, which runs only when
// its signature checks. The local id is the largest an archive can name, above
// every file of the game's data.
constexpr u32 DOWNLOAD_LOCAL_PROGRAM_FILE_ID = 0x14EB000;
constexpr u32 DownloadBuildProgramFileId(u32 configured) {
    return configured ? configured : DOWNLOAD_LOCAL_PROGRAM_FILE_ID;
}

// DownloadGetStatus results.
enum : u32 {
    DOWNLOAD_STATUS_NONE = 0,        // nothing to report yet
    DOWNLOAD_STATUS_EXECUTABLE = 1,  // the program is being downloaded
    DOWNLOAD_STATUS_FILES = 2,       // data files are being downloaded
    DOWNLOAD_STATUS_PATCHED = 3,     // the program was replaced: quit
    DOWNLOAD_STATUS_DONE = 4,
    DOWNLOAD_STATUS_FAILED = 5,
};

// What the player is told (OsReportExitError) when no file server delivered
// the program's files, and the program ends.
#define DOWNLOAD_FAILED_TEXT u"Download failed: no file server could deliver the files"

// Runs the patch UI on the game context until the data is current: nonzero
// to enter the game, 0 to quit.
u32 DownloadRunPatchUi(u32 notInstalledRun, u32 image, u32 updateOrRepair, u32 reserved, u32 fqdn);
// Starts fetching the game data without the patch UI in the calling event context.
void DownloadStartHeadless(u32 image, u32 reserved);
// Resets the progress tracking of the headless download.
void DownloadResetProgress(u32 a, u32 b);
// A DOWNLOAD_STATUS_* value.
u32 DownloadGetStatus();
void DownloadGetProgress(u32* progressValue, u32* percent, u32* phase, u32* a, u32* b, u32* filesRemaining);
// The game has been entered.
void DownloadGameRunning();

// The file client that the game network client starts with.
struct FileClient;
FileClient* FileClientGetHandle();

// ---------------------------------------------------------------------------
// Download requests and progress tracking
// ---------------------------------------------------------------------------
// Download flags (DownloadRequest, DownloadRequestFiles).
enum : u32 {
    DOWNLOAD_FLAG_CANCELABLE = 0x1,        // remembered in the cancelable list
    DOWNLOAD_FLAG_SHOW_PROGRESS = 0x2,     // makes the tracked progress determinate
    DOWNLOAD_FLAG_NO_DEPENDS = 0x4,        // only the named files
    DOWNLOAD_FLAG_LOW_PRIORITY = 0x8,      // cancelable only, never under a loading screen
    DOWNLOAD_FLAG_HIGH_PRIORITY = 0x10,
    DOWNLOAD_FLAG_ALL_FILES = 0x20,        // every file of the dependency table
    DOWNLOAD_FLAG_CANCELABLE_EXTRA = 0x10000,  // remembered in the second cancelable list
};

// Download modes 0 to 4 (DownloadSetMode); requests are batched in every mode but 0.
constexpr u32 DOWNLOAD_MODES = 5;

// Phases of the status query.
enum : u32 {
    DOWNLOAD_PHASE_CONNECTING = 0,
    DOWNLOAD_PHASE_DOWNLOADING = 2,
    DOWNLOAD_PHASE_EXPANDING = 3,
    DOWNLOAD_PHASE_DONE = 4,
    DOWNLOAD_PHASE_FAILED = 5,
};

// The tracked fraction is in 1/4096 units.
constexpr u32 DOWNLOAD_FRACTION_ONE = 4096;
// The file-size guess while few files have arrived, and the files it is blended over.
constexpr u32 DOWNLOAD_AVG_FILE_BYTES = 15360;
constexpr u32 DOWNLOAD_AVG_BLEND_FILES = 32;
// Guess added for the transfer set-up of the files still to come.
constexpr u32 DOWNLOAD_REMAINING_SLACK_BYTES = 131072;
// Expansions faster than one per this many ms are not counted as progress.
constexpr u32 DOWNLOAD_BLOAT_PERIOD_MS = 10;
// The archive is committed this often while a tracked download runs.
constexpr u32 DOWNLOAD_COMMIT_MS = 5000;
constexpr u32 DOWNLOAD_RATE_SAMPLES = 8;
// Files left when it is not known.
constexpr u32 DOWNLOAD_FILES_UNKNOWN = 0xFFFFFFFF;
// DownloadRequestFiles when a cancelable request is refused while paused.
constexpr u32 DOWNLOAD_SEQUENCE_NONE = 0xFFFFFFFF;

using DownloadCallback = void (*)();

void DownloadSetEnabled(u32 enabled);
bool DownloadIsEnabled();
// Nothing when count is 0 or downloading is disabled.
void DownloadRequest(u32 count, const u32* baseIds, u32 flags);
// The file client's sequence, or DOWNLOAD_SEQUENCE_NONE.
u32 DownloadRequestFiles(u32 count, const u32* baseIds, u32 flags);
void DownloadFlushPending();
void DownloadCancelAll();
void DownloadRequestUiManifests();
void DownloadRequestUiManifest();
void DownloadSetPaused(u32 paused);
void DownloadSetMode(u32 mode);
// Calls the callback at once when not busy; otherwise once every requested file
// has been downloaded (afterComplete 0) or every request is complete (1).
void DownloadWhenIdle(DownloadCallback callback, u32 afterComplete);
void DownloadCancelWhenIdle(DownloadCallback callback);
// The game modules' completion callbacks: list 1 runs once every request is
// complete, list 0 once every requested file has arrived; with nothing
// pending the callback runs at once, and a callback is in a list only once.
void DownloadAddCompletionCallback(DownloadCallback callback, u32 list);
// Takes the callback out of list 1.
void DownloadRemoveCompletionCallback(DownloadCallback callback);
bool DownloadIsBusy();
// On the interactive thread: flushes the batch and drives the file client.
void DownloadPoll();
// The UI shell's poll: the file client alone.
void DownloadPollFiles();
void DownloadTrackBegin(u32 indeterminate, u32 loadingScreen);
void DownloadTrackEnd();
// Bytes received since the tracker started.
void DownloadGetBytes(u64* bytes);
// The tracker's query. Displays redraw when the signature changes; files left
// is DOWNLOAD_FILES_UNKNOWN while it is not known.
void DownloadGetStatus(u32* signature, u32* percent, u32* phase, u64* bytes, u32* rate, u32* filesLeft);
bool ITrackIsLoadingScreenActive();
// Whether low-priority requests must wait: while a loading screen is tracked
// the downloader takes none, and the mission client drops its background
// manifests.
bool DownloadIsThrottled();

// ---------------------------------------------------------------------------
// Data archives
// ---------------------------------------------------------------------------
struct ExeFileArchive;

// Tries to open the primary archive before start-up gives up.
constexpr u32 DN_ARCHIVE_OPEN_TRIES = 10;
constexpr u32 DN_ARCHIVE_RETRY_MS = 500;

// Counts a user; with open set and no archive yet opens the primary archive
// and the snapshot. 1 when the primary archive is open (or open was 0).
u32 DnArchiveOpen(u32 open);
void DnArchiveRelease();
void DnArchiveSetAutoCommit(u32 on);
ExeFileArchive* DnArchiveGetPrimary();
ExeFileArchive* DnArchiveGetSnapshot();
// Copies the archives of the install source's disc set into the primary
// archive; 1 when done or when there is no install source, 0 when the player
// closed the window or the set cannot be installed.
u32 DnArchiveInstallFromDiscs();

// ---------------------------------------------------------------------------
// Client feature switches
// ---------------------------------------------------------------------------
enum : u32 {
    CLIENT_FEATURE_CAMERA_FOLLOWS_PLAYER = 0,
    CLIENT_FEATURE_GAMEPAD = 1,
    CLIENT_FEATURE_GAMEPAD_AUTO_TARGET = 2,
    CLIENT_FEATURE_MOBILE_HUD = 3,
    CLIENT_FEATURE_ON_SCREEN_KEYBOARD = 4,
    CLIENT_FEATURE_LARGEST_FONTS = 5,
    CLIENT_FEATURE_PLATFORM_NATIVE_LOGIN = 6,
    CLIENT_FEATURE_HD_UI = 7,
    CLIENT_FEATURE_ADVANCED_POST_PROCESSING = 8,
    CLIENT_FEATURE_CHAR_SELF_FOUND_MODE = 9,
    CLIENT_FEATURE_IN_GAME_STORE = 10,
    CLIENT_FEATURES = 11,
};
// Whether the server's tuning value of the feature's name (or its default) is on.
bool AccountFeatureIsEnabled(u32 feature);
// The mission client's tuning values, (name, default) -> whether set, handed
// over at start-up; without them every feature takes its default.
using DownloadFeatureQuery = bool (*)(const wchar* name, u32 defaultValue);
void DownloadSetFeatureQuery(DownloadFeatureQuery query);
