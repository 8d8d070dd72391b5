// Installing the data archives of an install disc set into the primary
// archive. A disc is any folder: the set's description lies one level above
// the install source folder, the disc's archive in it.
#pragma once

#include "Base/Rtl/RtlTypes.h"

struct ExeFileArchive;
class DnDlg;

enum : u32 {
    DN_DISC_UPDATE_MS = 500,    // the copy page's bar moves at most this often
};

// The copy progress of one disc, as ExeFileCopyArchive reports it.
struct DnDiscProgress {
    DnDlg* dlg;
    u32 lastUpdateMs;
    u64 discBytes;     // "Bytes" of this disc
    u64 earlierBytes;  // "Bytes" of the discs before it
    u64 setBytes;      // "Bytes" of the whole set; never 0
    u32 percent;       // the bar's value
};

// The bar's value: done of toDo on this disc weighted by its share of the set,
// capped at 100.
u32 DnDiscPercent(u64 done, u64 toDo, u64 discBytes, u64 earlierBytes, u64 setBytes);
// ExeFileCopyProgressProc: moves the bar when the update time is due, pumps
// the window; 0 (cancel) once the window is closed.
u32 DnDiscCopyProgress(void* progress, u64 done, u64 toDo);
// DnArchiveInstallFromDiscs from a given source folder into a given archive.
u32 DnDiscInstall(const wchar* sourceFolder, ExeFileArchive* destination);
