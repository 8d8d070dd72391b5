// The game's data archives: the writable primary archive beside the program
// and its optional read-only snapshot, opened once and shared by counted users.
#include "Ov/Download/Download.h"

#include "Base/Os/OsErr.h"
#include "Base/Os/OsExe.h"
#include "Base/Os/OsPatch.h"
#include "Base/Os/OsPath.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Event/Event.h"
#include "Ov/Const/Const.h"
#include "Ov/Download/Private/DnInt.h"
#include "Ov/Download/Private/DnState.h"

namespace {

// Opens the primary archive and the optional snapshot for the first user that asks, and closes
// both when the last one leaves. DownloadStartup finishes a pending patch and checks for another
// instance before it opens anything. Every DnArchiveOpen counts a user, even one that fails or
// opens nothing, so each needs one DnArchiveRelease. Errors, repair progress and waits go through
// a replaceable set of functions.
constexpr u32 SNAPSHOT_OPEN_FLAGS = 9;
constexpr u32 PRIMARY_OPEN_FLAGS = FILE_OPEN_READ | FILE_OPEN_WRITE;
constexpr unsigned TEXT_CHARS = 1024;
constexpr unsigned PROGRAM_TITLE_BYTES = 256;

DnArchiveState& Archives() {
    return IDnState().archives;
}

// Logs only the two ends of a repair: of 40 steps, 0/40 and 40/40 appear and those between are
// silent.
void HeadlessRepair(u32 done, u32 total) {
    if (done == total || done == 0)
        LogMsg(1, u"%s %u/%u", ConstTxtEmbGet(DN_TXT_REPAIRING), done, total);
}

void SleepMs(u32 ms) {
    ExeSleep(ms);
}

// The error dialog logs its text, and shows it when there is a display.
constexpr DnArchiveUi HEADLESS_UI = {DnErrorShow, HeadlessRepair, SleepMs};
const DnArchiveUi* s_ui = &HEADLESS_UI;

// Looks up s_ui on each call, so the file code can hold this one function whichever interface is
// set.
void RepairProgress(u32 done, u32 total) {
    s_ui->repairProgress(done, total);
}

void ArchivePath(wchar* dst, unsigned chars, const wchar* extension) {
    wchar folder[MAX_PATH];
    wchar name[MAX_PATH];
    PathGetProgramDir(folder, MAX_PATH);
    StrPrintf(name, MAX_PATH, u"%s%s", ProgramGetShortName(), extension);
    PathJoin(dst, folder, name, chars);
}

// The primary archive, tried again while another program may hold it.
HArchive OpenPrimary(const wchar* path) {
    // The limit is checked before the wait, so three tries would mean two waits and no delay after
    // the last. A quit request ends the loop early.
    for (u32 attempt = 1;; ++attempt) {
        u32 error = 0;
        if (HArchive archive = FileArchiveOpen(path, PRIMARY_OPEN_FLAGS, &error, RepairProgress))
            return archive;
        LogMsg(2, u"Unable to open archive %s (%u), try %u", path, error, attempt);
        if (attempt == DN_ARCHIVE_OPEN_TRIES || EventIsQuitting())
            return nullptr;
        s_ui->wait(DN_ARCHIVE_RETRY_MS);
    }
}

// The error text names the path with %S, a narrow string in a wide format.
void ShowOpenFailed(const wchar* path) {
    // One UTF-16 unit needs at most three bytes of UTF-8, so a full-length path fits.
    char narrow[MAX_PATH * 3];
    StrToUtf8(narrow, path, sizeof(narrow));
    wchar text[TEXT_CHARS];
    StrPrintf(text, TEXT_CHARS, ConstTxtEmbGet(DN_TXT_OPEN_FAILED), narrow);
    s_ui->showError(text);
}

bool OpenArchives() {
    DnArchiveState& archives = Archives();
    wchar snapshotPath[MAX_PATH];
    wchar primaryPath[MAX_PATH];
    ArchivePath(snapshotPath, MAX_PATH, u".snapshot");
    ArchivePath(primaryPath, MAX_PATH, u".dat");
    u32 error = 0;
    // The snapshot gets one try, and a failure is not reported: a null handle just means there is
    // none.
    archives.snapshot = FileArchiveOpen(snapshotPath, SNAPSHOT_OPEN_FLAGS, &error, nullptr);
    archives.archive = OpenPrimary(primaryPath);
    if (!archives.archive) {
        // Without the primary archive the snapshot is not kept either, so a failed open leaves
        // both handles null and a later DnArchiveOpen can start over.
        if (archives.snapshot) {
            HandleClose(archives.snapshot);
            archives.snapshot = nullptr;
        }
        // A quit request that ended the tries is no failure to show.
        if (!EventIsQuitting())
            ShowOpenFailed(primaryPath);
        return false;
    }
    // The archive stays private to the user: no access is granted to others.
    FileArchiveSetDefault(archives.archive);
    archives.archiveInterface = (ExeFileArchive*)FileGetContainer(archives.archive);
    if (archives.snapshot) {
        FileArchiveRegister(archives.snapshot);
        archives.snapshotInterface = (ExeFileArchive*)FileGetContainer(archives.snapshot);
    }
    return true;
}

}  // namespace

// Only the pointer is kept, so the structure must outlive its use; null brings back the headless
// functions.
void DnArchiveSetUi(const DnArchiveUi* ui) {
    s_ui = ui ? ui : &HEADLESS_UI;
}

// With open 0 this only counts a user and returns 1, even if no archive is open. If the archive is
// already open, it is shared.
u32 DnArchiveOpen(u32 open) {
    ++Archives().refCount;
    if (!open || Archives().archive)
        return 1;
    return OpenArchives() ? 1 : 0;
}

void DnArchiveRelease() {
    DnArchiveState& archives = Archives();
    ASSERTMSG(archives.refCount, "s_archiveRefCount");
    if (--archives.refCount)
        return;
    if (archives.archive) {
        // Turns commit back on in case DnArchiveSetAutoCommit had turned it off, then withdraws
        // the default before the handle behind it closes.
        FileArchiveSetCommit(archives.archive, 1);
        FileArchiveSetDefault(nullptr);
        HandleClose(archives.archive);
        archives.archive = nullptr;
    }
    if (archives.snapshot) {
        HandleClose(archives.snapshot);
        archives.snapshot = nullptr;
    }
    archives.archiveInterface = nullptr;
    archives.snapshotInterface = nullptr;
}

void DnArchiveSetAutoCommit(u32 on) {
    ASSERTMSG(Archives().archive, "s_archive");
    FileArchiveSetCommit(Archives().archive, on);
}

ExeFileArchive* DnArchiveGetPrimary() {
    ASSERTMSG(Archives().archiveInterface, "s_archiveInterface");
    return Archives().archiveInterface;
}

// May return null, as the snapshot is optional; DnArchiveGetPrimary instead asserts that its
// archive is open.
ExeFileArchive* DnArchiveGetSnapshot() {
    return Archives().snapshotInterface;
}

// Returns 1 only with the primary archive open. The early exits still count a user, so the caller
// can release once whatever the result.
u32 DownloadStartup() {
    ASSERTMSG(PropIsDefault(), "PropIsDefault()");
    if (!OsPatchFinish()) {
        DnArchiveOpen(0);
        return 0;
    }
    char title[PROGRAM_TITLE_BYTES];
    StrToUtf8(title, ProgramGetTitle(), sizeof(title));
    u32 failed = 0;
    // Either result ends the startup, but only a failed check shows the message.
    if (OsCheckSingleInstance(title, &failed) || failed) {
        if (failed)
            s_ui->showError(ConstTxtEmbGet(DN_TXT_ALREADY_RUNNING));
        DnArchiveOpen(0);
        return 0;
    }
    return DnArchiveOpen(1);
}
