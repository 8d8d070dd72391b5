// The download without windows: the program replaced when the servers offer
// a newer one, then the base manifest fetched.
#include <cstdio>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsExe.h"
#include "Base/Os/OsInstall.h"
#include "Base/Os/OsPatch.h"
#include "Base/Os/OsPath.h"
#include "Base/Rtl/Archive.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTime.h"
#include "Ov/Const/Const.h"
#include "Ov/Download/Download.h"
#include "Ov/Download/Private/DnInt.h"
#include "Ov/Download/Private/DnState.h"

#ifndef OV_PROGRAM_FILE_ID
// Drives a download by polling: a call of DnHeadlessPoll moves the state kept in IDnState by at
// most one step, from learning the servers' program id to either fetching and running another
// program or fetching the base manifest. DownloadStartHeadless comes first, since it clears that
// state and sets up the file client. The install folder, the build's program id and DnRunUpdate
// also serve the windowed splash. The report functions turn the tracked progress into text lines.
#define OV_PROGRAM_FILE_ID 0
#endif

namespace {

// File client flags of the base manifest: priority 2, with every file of the
// dependency table for a full download.
constexpr u32 MANIFEST_FLAGS = 2;

DnHeadlessState& Headless() {
    return IDnState().headless;
}
static_assert(DOWNLOAD_LOCAL_PROGRAM_FILE_ID <= FILE_ID_MAX, "an update of the program is stored in the archive");
// Compared with the id the servers offer; equal means this build is current. It is a variable
// because the setter for tests replaces it.
u32 s_buildProgramFileId = DownloadBuildProgramFileId(OV_PROGRAM_FILE_ID);
// Empty: the program's folder.
wchar s_installFolder[MAX_PATH];

}  // namespace

u32 DnRequestBaseManifest(u32 fullDownload) {
    u32 count = 0;
    const u32* ids = ConstManifestGet(CONST_MANIFEST_BASE, &count);
    // A full download asks for the same ids and differs only in the added flag. The result is the
    // sequence number to pass to FcGetRequestState.
    return FcRequestFiles(ids, count, MANIFEST_FLAGS | (fullDownload ? (u32)FILECLI_FLAG_ALL_FILES : 0u));
}

u32 DnGetBuildProgramFileId() {
    return s_buildProgramFileId;
}

void DnSetBuildProgramFileIdForTests(u32 fileId) {
    s_buildProgramFileId = fileId;
}

void DnGetInstallFolder(wchar* folder, unsigned chars) {
    if (s_installFolder[0])
        StrCopy(folder, s_installFolder, chars);
    else
        PathGetProgramDir(folder, chars);
}

void DnSetInstallFolder(const wchar* folder) {
    // Null clears the folder, and DnGetInstallFolder then falls back to the program's own.
    StrCopy(s_installFolder, folder ? folder : u"", MAX_PATH);
}

void DnInitFileClient(u32 dnsFlags) {
    // Both the headless and the windowed start come through here before their first FcPoll.
    FcInitialize(DnArchiveGetPrimary(), DnArchiveGetSnapshot(), dnsFlags);
    DownloadFlushPending();
    DownloadSetMode(0);
}

// The file's data is the program followed by its detached signature, which
// the file server's data set appends.
u32 DnRunUpdate(u32 programFileId, u32 updateOption, u32 install) {
    u32 error = 0;
    HFile file = FileOpenIdEx(nullptr, programFileId, 0, FILE_OPEN_READ, &error);
    if (!file) {
        LogMsg(2, u"Program file %08x is missing (%u)", programFileId, error);
        return 0;
    }
    u32 bytes = 0;
    const void* data = FileLockData(file, &bytes);
    // Copied while locked, so that the file is unlocked and closed before the update runs. A
    // failed lock leaves the copy empty, which the size check below turns into a failure.
    std::vector<u8> copy;
    if (data)
        copy.assign((const u8*)data, (const u8*)data + bytes);
    FileUnlockData(file, data);
    HandleClose(file);
    // Equal sizes are refused too: they would leave an image of 0 bytes. A shorter file would make
    // the unsigned subtraction below wrap to a huge size.
    if (copy.size() <= OS_PATCH_SIGNATURE_BYTES) {
        LogMsg(2, u"Program file %08x has no signature (%u bytes)", programFileId, (u32)copy.size());
        return 0;
    }
    const u32 imageBytes = (u32)copy.size() - OS_PATCH_SIGNATURE_BYTES;
    wchar folder[MAX_PATH];
    wchar target[MAX_PATH];
    DnGetInstallFolder(folder, MAX_PATH);
    PathJoin(target, folder, ProgramGetShortName(), MAX_PATH);
    if (install)
        return InstallRun(copy.data(), imageBytes, target, updateOption, copy.data() + imageBytes) ? 1 : 0;
    return OsPatchRun(copy.data(), imageBytes, target, updateOption, copy.data() + imageBytes) ? 1 : 0;
}

void DownloadStartHeadless(u32 image, u32 dnsFlags) {
    ASSERTMSG(PropContextGet() && PropIsInteractive(), "PropContextGet() && PropIsInteractive()");
    // Cleared even when downloads are disabled, so nothing of an earlier run's request or status
    // remains.
    Headless() = {};
    Headless().fullDownload = image;
    if (DownloadIsEnabled())
        DnInitFileClient(dnsFlags);
}

u32 DnHeadlessPoll() {
    DnHeadlessState& h = Headless();
    FcPoll();
    switch (h.state) {
        case DOWNLOAD_STATUS_NONE: {
            u32 fileId = 0;
            // A state above COMPLETE passes this test as well; from here on the id decides, and 0
            // means failure.
            if (FcGetProgramFileId(&fileId) < FILECLI_STATE_COMPLETE)
                break;
            if (!fileId) {
                h.state = DOWNLOAD_STATUS_FAILED;
                break;
            }
            // Any different id counts as an update, not only a higher one.
            if (fileId != DnGetBuildProgramFileId()) {
                h.programFileId = fileId;
                h.sequence = FcRequestProgramFile();
                h.state = DOWNLOAD_STATUS_EXECUTABLE;
            } else {
                h.sequence = DnRequestBaseManifest(h.fullDownload);
                h.state = DOWNLOAD_STATUS_FILES;
            }
            // A second poll lets the client work on the new request in this pass, without waiting
            // for the caller's next one.
            FcPoll();
            break;
        }
        case DOWNLOAD_STATUS_EXECUTABLE: {
            const u32 state = FcGetRequestState(h.sequence);
            if (state < FILECLI_STATE_COMPLETE)
                break;
            // The request is finished either way, and both branches below leave this status, so
            // DnRunUpdate runs once per start.
            h.sequence = 0;
            if (state >= FILECLI_STATE_CONNECT_FAILURE)
                h.state = DOWNLOAD_STATUS_FAILED;
            // A program that cannot be written or whose signature does not
            // check is a failed download, not a reason to crash.
            else
                h.state = DnRunUpdate(h.programFileId, h.fullDownload) ? DOWNLOAD_STATUS_PATCHED
                                                                       : DOWNLOAD_STATUS_FAILED;
            break;
        }
        case DOWNLOAD_STATUS_FILES: {
            const u32 state = FcGetRequestState(h.sequence);
            if (state >= FILECLI_STATE_CONNECT_FAILURE) {
                h.sequence = 0;
                h.state = DOWNLOAD_STATUS_FAILED;
            } else if (state == FILECLI_STATE_COMPLETE) {
                h.state = DOWNLOAD_STATUS_DONE;
            }
            break;
        }
        // PATCHED, FAILED and DONE are final: further polls return the same status until
        // DownloadStartHeadless resets it.
        default:
            break;
    }
    return h.state;
}

u32 DownloadGetStatus() {
    ASSERTMSG(PropContextGet() && PropIsInteractive(), "PropContextGet() && PropIsInteractive()");
    // Asking for the status also advances the download by one poll.
    return DnHeadlessPoll();
}

void DownloadResetProgress(u32 indeterminate, u32 loadingScreen) {
    DownloadTrackBegin(indeterminate, loadingScreen);
}

void DownloadGetProgress(u32* progressValue, u32* percent, u32* phase, u32* a, u32* b, u32* filesRemaining) {
    u64 bytes = 0;
    // This calls the overload with six outputs, which counts bytes in 64 bits. The caller gets
    // whole KB, rounded down: 1,536 bytes give 1.
    DownloadGetStatus(progressValue, percent, phase, &bytes, b, filesRemaining);
    *a = (u32)(bytes / 1024);
}

void DnHeadlessProgressText(wchar* line, unsigned chars, u32 phase, u32 percent, u32 filesLeft) {
    if (phase == DOWNLOAD_PHASE_CONNECTING && filesLeft == DOWNLOAD_FILES_UNKNOWN) {
        StrCopy(line, ConstTxtEmbGet(DN_TXT_CONNECTING), chars);
        return;
    }
    if (filesLeft == DOWNLOAD_FILES_UNKNOWN) {
        StrPrintf(line, chars, u"%s (%u%%)", ConstTxtEmbGet(DN_TXT_DOWNLOADING), percent);
        return;
    }
    wchar files[DN_HEADLESS_LINE_CHARS];
    DnFilesRemainingText(files, arrsize(files), filesLeft);
    StrPrintf(line, chars, u"%s %s (%u%%)", ConstTxtEmbGet(DN_TXT_DOWNLOADING), files, percent);
}

// Nobody watches a window here: the line goes to the log and to standard
// error, where the player who started the program looks.
void DnHeadlessReport(bool final) {
    DnReportState& report = IDnState().report;
    const u32 now = TimeGetPlatformMs();
    // The first report passes because the stored line is empty. The unsigned difference stays
    // right when the clock wraps: 5 - 0xFFFFFFFB is 10 ms.
    if (!final && report.line[0] && now - report.ms < DN_HEADLESS_REPORT_MS)
        return;
    u32 signature, percent, phase, rate, filesLeft;
    u64 bytes;
    DownloadGetStatus(&signature, &percent, &phase, &bytes, &rate, &filesLeft);
    wchar line[DN_HEADLESS_LINE_CHARS];
    DnHeadlessProgressText(line, arrsize(line), phase, percent, filesLeft);
    // An unchanged line is dropped even when final. The time is not renewed, so the next changed
    // line does not wait a whole interval again.
    if (!StrCmp(line, report.line))
        return;
    report.ms = now;
    StrCopy(report.line, line, arrsize(report.line));
    LogMsg(LOG_DEBUG, u"%s", line);
    // Three bytes per UTF-16 unit is the UTF-8 worst case, as a surrogate pair needs 4 bytes for
    // its two units.
    char text[DN_HEADLESS_LINE_CHARS * 3];
    StrToUtf8(text, line, sizeof(text));
    std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
}

void DnHeadlessReportReset() {
    IDnState().report = {};
}
