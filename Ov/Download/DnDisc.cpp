// Filling a fresh installation from install discs: each disc's archive is
// copied into the primary archive behind a copy page, and the player is asked
// for the next disc until the set is complete. Everything read from a disc is
// outside input: a missing, foreign or damaged disc is asked for again, and a
// set description that cannot describe a set ends the installation.
#include <algorithm>

#include "Base/Os/OsExe.h"
#include "Base/Os/OsInstall.h"
#include "Base/Os/OsPath.h"
#include "Base/Rtl/Archive.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTime.h"
#include "Base/Services/SvcProfile.h"
#include "Ov/Const/Const.h"
#include "Ov/Download/Download.h"
#include "Ov/Download/Private/DnDisc.h"
#include "Ov/Download/Private/DnDlg.h"
#include "Ov/Download/Private/DnInt.h"

namespace {

enum : u32 {
    DISC_ID_OK = 1,
    DISC_ID_BAR = 2,
};
constexpr const wchar* SET_FILE = u"../CDROM.ini";
constexpr const wchar* SET_SECTION = u"CDROM";

class DiscDlg final : public DnDlg {
public:
    bool okPressed = false;
    void ButtonPressed(u32 id) override { okPressed = okPressed || id == DISC_ID_OK; }
};

// One disc's description.
struct Disc {
    u32 number;
    u32 discs;      // of the set
    u32 bytes;      // on this disc
    u32 setBytes;   // of the whole set
    u32 chapter;
};

void Background(std::vector<std::unique_ptr<DnCtl>>& c) {
    c.push_back(DnCtlPattern({0, 0, DN_DLG_WIDTH, DN_DLG_HEIGHT}, DN_BACKGROUND_PATTERN, 4));
    c.push_back(DnCtlPicture(0, {192, 24, 320, 56}, DnPictureGet(DN_PICTURE_LOGO)));
}

void ShowCopyPage(DiscDlg& dlg, u32 percent) {
    dlg.DnDlgClearControls();
    std::vector<std::unique_ptr<DnCtl>> c;
    Background(c);
    c.push_back(DnCtlText(0, {32, 112, 480, 144}, DN_WHITE, DN_TEXT_CENTER | DN_TEXT_VCENTER | DN_TEXT_HEIGHT_18,
                          ConstTxtEmbGet(DN_TXT_INSTALLING)));
    c.push_back(DnCtlPercentBar(DISC_ID_BAR, {64, 176, 448, 208}, DN_WHITE, DN_WHITE));
    c.push_back(DnCtlText(0, {32, 272, 480, 320}, DN_WHITE, DN_TEXT_CENTER | DN_TEXT_LINES,
                          ConstTxtEmbGet(DN_TXT_VIRUS_SCANNER)));
    dlg.DnDlgAddControls(std::move(c));
    dlg.DnDlgSetValue(DISC_ID_BAR, &percent, sizeof(percent));
    dlg.DnDlgRepaint();
}

// Waits for OK (try again) or the window's close (false).
bool AskForDisc(DiscDlg& dlg, u32 n, u32 percent) {
    dlg.DnDlgClearControls();
    std::vector<std::unique_ptr<DnCtl>> c;
    Background(c);
    wchar line[DN_LINE_CHARS];
    StrPrintf(line, DN_LINE_CHARS, ConstTxtEmbGet(DN_TXT_INSERT_DISC), n);
    c.push_back(DnCtlText(0, {32, 128, 480, 192}, DN_WHITE, DN_TEXT_CENTER | DN_TEXT_VCENTER | DN_TEXT_HEIGHT_18,
                          line));
    c.push_back(DnCtlButton(DISC_ID_OK, {206, 256, 306, 288}, DN_BUTTON_FACE, DN_BUTTON_TEXT,
                            ConstTxtEmbGet(DN_TXT_OK)));
    dlg.DnDlgAddControls(std::move(c));
    dlg.okPressed = false;
    bool open = true;
    while (!dlg.okPressed && (open = dlg.DnDlgPump()))
        ExeSleep(DN_DLG_PASS_SLEEP_MS);
    if (!open)
        return false;
    ShowCopyPage(dlg, percent);
    return true;
}

// The disc's description; false when the file cannot be read.
bool ReadDisc(const wchar* sourceFolder, Disc* disc) {
    wchar path[MAX_PATH];
    PathJoin(path, sourceFolder, SET_FILE, MAX_PATH);
    HProfile profile = ProfileCreate();
    const bool read = ProfileAddFile(profile, path);
    if (read) {
        disc->number = ProfileGetUint(profile, SET_SECTION, u"Disc", 1, 0);
        disc->discs = ProfileGetUint(profile, SET_SECTION, u"Disc", 1, 1);
        disc->bytes = ProfileGetUint(profile, SET_SECTION, u"Bytes", 1, 0);
        disc->setBytes = ProfileGetUint(profile, SET_SECTION, u"Bytes", 1, 1);
        disc->chapter = ProfileGetUint(profile, SET_SECTION, u"Chapter", 0, 0);
    } else {
        LogMsg(LOG_ERROR, u"Install disc: %s cannot be read", path);
    }
    HandleClose(profile);
    return read;
}

// Disc n's archive when the disc in the folder is disc n of the set (of the
// first disc's chapter after the first); null otherwise, with a log line.
HArchive OpenDisc(const wchar* sourceFolder, u32 n, const Disc* first, Disc* disc) {
    if (!ReadDisc(sourceFolder, disc))
        return nullptr;
    if (disc->number != n) {
        LogMsg(LOG_ERROR, u"Install disc: disc %u is in place of disc %u", disc->number, n);
        return nullptr;
    }
    if (first && disc->chapter != first->chapter) {
        LogMsg(LOG_ERROR, u"Install disc: disc %u is of chapter %u, not %u", n, disc->chapter, first->chapter);
        return nullptr;
    }
    wchar name[MAX_PATH];
    wchar path[MAX_PATH];
    if (n == 1)
        StrPrintf(name, MAX_PATH, u"%s.dat", ProgramGetShortName());
    else
        StrPrintf(name, MAX_PATH, u"%s%u.dat", ProgramGetShortName(), n);
    PathJoin(path, sourceFolder, name, MAX_PATH);
    u32 error = 0;
    HArchive archive = FileArchiveOpen(path, FILE_OPEN_READ, &error, nullptr);
    if (!archive)
        LogMsg(LOG_ERROR, u"Install disc: archive %s cannot be opened (%u)", path, error);
    return archive;
}

// A set of no discs or no bytes describes nothing to install.
bool SetIsValid(const Disc& first) {
    if (first.discs && first.setBytes)
        return true;
    LogMsg(LOG_ERROR, u"Install disc: the set of %u discs and %u bytes cannot be installed", first.discs,
           first.setBytes);
    return false;
}

// Copies the disc's files the destination lacks; false when the copy was cancelled.
bool CopyDisc(HArchive archive, ExeFileArchive* destination, DnDiscProgress& progress) {
    auto* source = (ExeFileArchive*)FileGetContainer(archive);
    TGrowArray<ExeArchiveRecord> records;
    ExeFileEnumerate(source, &records);
    // A damaged directory may list a file without ids, which the copy cannot place.
    u32 kept = 0;
    for (u32 i = 0; i < records.Count(); ++i) {
        if (records[i].lowestId && records[i].highestId)
            records[kept++] = records[i];
    }
    if (kept != records.Count())
        LogMsg(LOG_ERROR, u"Install disc: %u streams without file ids are skipped", records.Count() - kept);
    records.Shrink(kept);
    if (!records.Count())
        return true;
    u32 canceled = 0;
    ExeFileCopyArchive(source, destination, &records, DnDiscCopyProgress, &progress, &canceled);
    return !canceled;
}

}  // namespace

u32 DnDiscPercent(u64 done, u64 toDo, u64 discBytes, u64 earlierBytes, u64 setBytes) {
    if (!setBytes)
        return DN_PERCENT_MAX;
    const double share = toDo && done < toDo ? (double)done / (double)toDo : 1.0;
    const double percent = 100.0 * (share * (double)discBytes + (double)earlierBytes) / (double)setBytes;
    return percent >= (double)DN_PERCENT_MAX ? (u32)DN_PERCENT_MAX : (u32)percent;
}

u32 DnDiscCopyProgress(void* arg, u64 done, u64 toDo) {
    auto& p = *(DnDiscProgress*)arg;
    const u32 now = TimeGetPlatformMs();
    if (now - p.lastUpdateMs > DN_DISC_UPDATE_MS) {
        p.lastUpdateMs = now;
        p.percent = DnDiscPercent(done, toDo, p.discBytes, p.earlierBytes, p.setBytes);
        p.dlg->DnDlgSetValue(DISC_ID_BAR, &p.percent, sizeof(p.percent));
        p.dlg->DnDlgRepaint();
    }
    return p.dlg->DnDlgPump() ? 1 : 0;
}

u32 DnDiscInstall(const wchar* sourceFolder, ExeFileArchive* destination) {
    DiscDlg dlg;
    dlg.DnDlgCreate(DN_WINDOW_TITLE, DN_DLG_WIDTH, DN_DLG_HEIGHT, 1);
    DnDiscProgress progress = {&dlg, TimeGetPlatformMs(), 0, 0, 0, 0};
    ShowCopyPage(dlg, 0);
    Disc first = {};
    u32 result = 0;
    for (u32 n = 1;; ++n) {
        Disc disc = {};
        HArchive archive;
        while (!(archive = OpenDisc(sourceFolder, n, n == 1 ? nullptr : &first, &disc))) {
            if (!AskForDisc(dlg, n, progress.percent))
                break;
        }
        if (!archive)
            break;  // the window was closed
        if (n == 1)
            first = disc;
        // The set's description is the disc's data: a total below the discs
        // already copied ends the installation instead of the program.
        if (!SetIsValid(first) || progress.earlierBytes >= first.setBytes) {
            if (n > 1)
                LogMsg(LOG_ERROR, u"Install disc: %llu bytes of earlier discs are not below the set's %u bytes",
                       (unsigned long long)progress.earlierBytes, first.setBytes);
            HandleClose(archive);
            break;
        }
        progress.discBytes = disc.bytes;
        progress.setBytes = first.setBytes;
        const bool copied = CopyDisc(archive, destination, progress);
        HandleClose(archive);
        if (!copied)
            break;
        if (n == first.discs) {
            InstallSetChapter(first.chapter);
            result = 1;
            break;
        }
        progress.earlierBytes += disc.bytes;
    }
    dlg.DnDlgDestroy();
    return result;
}

u32 DnArchiveInstallFromDiscs() {
    wchar source[MAX_PATH] = {};
    InstallGetCdPath(source, MAX_PATH);
    if (!source[0])
        return 1;
    if (PathIsRelative(source)) {
        LogMsg(LOG_ERROR, u"Install disc: the source folder %s is not a full path; nothing is installed", source);
        return 1;
    }
    return DnDiscInstall(source, DnArchiveGetPrimary());
}
