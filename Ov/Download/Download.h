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
