// The downloader: brings the program and its data up to date.
#pragma once

#include "Base/Rtl/RtlTypes.h"

template <class T>
class TGrowArray;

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

// DownloadGetStatus results.
enum : u32 {
    DOWNLOAD_STATUS_NONE = 0,        // nothing to report yet
    DOWNLOAD_STATUS_EXECUTABLE = 1,  // the program is being downloaded
    DOWNLOAD_STATUS_FILES = 2,       // data files are being downloaded
    DOWNLOAD_STATUS_PATCHED = 3,     // the program was replaced: quit
    DOWNLOAD_STATUS_DONE = 4,
    DOWNLOAD_STATUS_FAILED = 5,
};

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

// Expansion of fetched files into their ready form, by the kind their first
// bytes name.
enum : u32 {
    DNBLOAT_CLASS_CLIENT = 1,   // the expansion runs on the game's client context
    DNBLOAT_CLASS_LIMITED = 2,  // held back while the expansion limit is on
    DNBLOAT_CLASS_MAP = DNBLOAT_CLASS_CLIENT | DNBLOAT_CLASS_LIMITED,
};
// The work queue class of a fetched file: DNBLOAT_CLASS_MAP for a map, else 0.
u32 DnBloatGetQueueClass(u32 bytes, const void* data);
// Runs the expander of the file's kind; *failed when it reported failure.
// expanded receives the ready form (empty: store the data as it is). state,
// when given, lets an expansion run in steps: it stays non-null while the
// expansion is unfinished, and the caller calls again with it.
void DnBloatFile(u32 fileId, u32 bytes, const void* data, u32* failed, TGrowArray<u8>* expanded, void** state);
