// The downloader's own parts: the tracker's hand-over to the request layer,
// and the windows of archive opening.
#pragma once

#include "Net/FileCli/FileCli.h"
#include "Ov/Download/Download.h"

// The built-in texts the download windows show (ConstTxtEmbGet).
enum : u32 {
    DN_TXT_INSTALLED_AT = 0,
    DN_TXT_WHAT_TO_DO = 1,
    DN_TXT_CAFE = 2,
    DN_TXT_RUN = 3,
    DN_TXT_REINSTALL = 4,
    DN_TXT_UNINSTALL = 5,
    DN_TXT_PATCH = 6,
    DN_TXT_REPAIRING = 7,
    DN_TXT_UNABLE_TO_CONNECT = 8,
    DN_TXT_UNABLE_TO_INSTALL = 9,
    DN_TXT_OPEN_FAILED = 10,
    DN_TXT_ALREADY_RUNNING = 11,
    DN_TXT_CHANGE = 12,
    DN_TXT_OK = 13,
    DN_TXT_CONNECTING_TO = 14,
    DN_TXT_CONNECTING = 15,
    DN_TXT_DOWNLOADING = 16,
    DN_TXT_DOWNLOADING_MB = 17,
    DN_TXT_DOWNLOADING_KB = 18,
    DN_TXT_DECOMPRESSING = 19,
    DN_TXT_LOADING = 20,
    DN_TXT_FAILED = 21,
    DN_TXT_FILE_REMAINING = 22,
    DN_TXT_FILES_REMAINING = 23,
    DN_TXT_INSTALLING = 24,
    DN_TXT_INSERT_DISC = 25,
    DN_TXT_VIRUS_SCANNER = 26,
};
// "%u file(s) remaining" for the count; empty while it is not known.
void DnFilesRemainingText(wchar* line, unsigned chars, u32 filesLeft);

// Clears the tracker's indeterminate bit (a request with DOWNLOAD_FLAG_SHOW_PROGRESS).
void DnTrackSetDeterminate();
// The tracker's figures start again from the file client's progress now, as
// DownloadTrackBegin's do, without a loading screen and leaving the archive's
// commits as they were (the splash: each of its requests from its start).
void DnTrackRestart(u32 indeterminate);
// After a progress query: when every requested file has been downloaded,
// clears the busy flag and runs the idle callbacks.
void DnApiRunCallbacks(const FcProgress& progress, u32 state);
// The tracker's values back to the start's (DnTestReset forgets the requests too).
void DnTrackReset();

// The windows of archive opening. The download windows plug theirs in;
// without them each is a log line, as a run without a display needs.
struct DnArchiveUi {
    void (*showError)(const wchar* text);
    // Repair of the primary archive: done out of total.
    void (*repairProgress)(u32 done, u32 total);
    // Between tries to open the primary archive.
    void (*wait)(u32 ms);
};
// Null puts the headless windows back.
void DnArchiveSetUi(const DnArchiveUi* ui);

// The download windows' title.
#define DN_WINDOW_TITLE u"Orvane Lumeric"
// The error that ends start-up: reported (OsReportExitError), then shown in
// the modal error dialog until it is closed or the program quits; at once
// without a display.
void DnErrorShow(const wchar* text);

// This build's own program file id; a server that offers another one makes
// the downloader replace the program.
u32 DnGetBuildProgramFileId();
void DnSetBuildProgramFileIdForTests(u32 fileId);
// The folder the program is updated or installed in; null or empty puts
// back the program's own folder.
void DnGetInstallFolder(wchar* folder, unsigned chars);
void DnSetInstallFolder(const wchar* folder);
// Starts the file client on the data archives for the calling event context,
// in download mode 0.
void DnInitFileClient(u32 dnsFlags);
// Writes the program file out beside the program and starts it when its
// signature checks; 1 when it was started (the caller ends the program).
// install: the installer's steps write it into the install folder instead.
u32 DnRunUpdate(u32 programFileId, u32 updateOption, u32 install = 0);
// Requests the base manifest (every file of the dependency table for a full
// download); the request's sequence.
u32 DnRequestBaseManifest(u32 fullDownload);
// The headless path for one pass: a DOWNLOAD_STATUS_* value.
u32 DnHeadlessPoll();
// The headless path to its end, or until a quit request: 1 when the game may start.
u32 DnSplashRunHeadless(u32 fullDownload, u32 fqdn);

// The headless path's progress line, from built-in texts: "Downloading... 12
// files remaining (42%)", or without the count while it is not known.
constexpr unsigned DN_HEADLESS_LINE_CHARS = 128;
constexpr u32 DN_HEADLESS_REPORT_MS = 1000;
void DnHeadlessProgressText(wchar* line, unsigned chars, u32 phase, u32 percent, u32 filesLeft);
// Writes the line when it changed and a second has passed since the last
// one (final: whatever the time); DnHeadlessReportReset starts over.
void DnHeadlessReport(bool final);
void DnHeadlessReportReset();
