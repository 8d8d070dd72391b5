// The downloader's own parts: the tracker's hand-over to the request layer,
// and the windows of archive opening.
#pragma once

#include "Net/FileCli/FileCli.h"
#include "Ov/Download/Download.h"

// Clears the tracker's indeterminate bit (a request with DOWNLOAD_FLAG_SHOW_PROGRESS).
void DnTrackSetDeterminate();
// After a progress query: when every requested file has been downloaded,
// clears the busy flag and runs the idle callbacks.
void DnApiRunCallbacks(const FcProgress& progress, u32 state);
// Forgets every request, callback, batch and tracker value (module start and tests).
void DnApiReset();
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
