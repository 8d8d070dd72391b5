// The install folder: its default, the check that it can be made and written
// and has room. There is no folder dialog: the folder is the user data folder.
#include <cerrno>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsPath.h"
#include "Base/Os/OsSafeFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "InstallInt.h"

namespace {

// Picks the install folder and tests a candidate by really creating it and writing a file there.
// InFolderPrepare does the work and reports an errno-style code; InFolderTryDefault and
// InFolderCheck wrap it, note beforehand whether the folder existed, and remove it afterwards if
// it did not. InFolderCheck also compares the free space and logs why a folder is refused. Sizes
// are counted in decimal megabytes.
constexpr u64 MB = 1000000;

// Removes the folder and its parents while they are empty, up to the user's
// data root: what a check created goes again.
void RemoveCreated(const wchar* folder) {
    wchar dataRoot[MAX_PATH], dir[MAX_PATH];
    InstallGetFolderPath(INSTALL_FOLDER_DATA, arrsize(dataRoot), dataRoot);
    StrCopy(dir, folder, arrsize(dir));
    const unsigned rootLen = StrLen(dataRoot);
    // A folder that still holds something cannot be removed, which ends the climb. With the root
    // "/a/", "/a/b/c" goes first, then "/a/b/", and "/a/" stops the loop by its length.
    while (StrLen(dir) > rootLen && OsRemoveDirectory(dir)) {
        unsigned len = StrLen(dir);
        while (len && dir[len - 1] == u'/')
            dir[--len] = 0;
        wchar* slash = StrChrR(dir, u'/');
        if (!slash)
            break;
        slash[1] = 0;
    }
}

}  // namespace

// An existing installation wins: its folder is returned, and the data folder plus game name is
// used just when none is found.
void InFolderGetDefault(unsigned chars, wchar* out) {
    ASSERTMSG(*IInStrGetLocalizedGameName(), "*IInStrGetLocalizedGameName()");
    ASSERTMSG(chars, "chars");
    ASSERTMSG(out, "directory");
    wchar installed[MAX_PATH];
    if (InstallGetPath(arrsize(installed), installed)) {
        PathRemoveFilename(out, installed, chars);
        return;
    }
    wchar root[MAX_PATH];
    InstallGetFolderPath(INSTALL_FOLDER_DATA, arrsize(root), root);
    PathJoin(out, root, IInStrGetLocalizedGameName(), chars);
}

u32 InFolderChoose(unsigned chars, wchar* path) {
    InFolderGetDefault(chars, path);
    return 1;
}

// Returns 0 or an error code. out needs room for chars characters; it is emptied first so that
// callers can tell whether there is a path to clean up. path is rewritten with the resolved form
// on success alone.
u32 InFolderPrepare(unsigned chars, wchar* path, wchar* out) {
    out[0] = 0;
    if (!path[0])
        return ENOENT;
    if (!PathFromString(out, path, chars))
        return ENAMETOOLONG;
    const u32 created = PathCreateDirectory(out, PATH_CREATE_PARENTS | PATH_CREATE_SYSTEM_ERROR);
    if (created)
        return created;
    wchar test[MAX_PATH];
    PathJoin(test, out, u"_temp$.dat", arrsize(test));
    // A folder that exists may still refuse files, so an empty one is written as a probe. EIO
    // stands in when errno is 0, since returning 0 would mean success.
    if (!OsWriteWholeFile(test, "", 0))
        return errno ? (u32)errno : EIO;
    OsDeleteFile(test);
    StrCopy(path, out, chars);
    return 0;
}

// path comes in as the parent folder and leaves with the game name appended, even when the test
// fails.
u32 InFolderTryDefault(unsigned chars, wchar* path) {
    wchar full[MAX_PATH];
    PathJoin(full, path, IInStrGetLocalizedGameName(), arrsize(full));
    StrCopy(path, full, chars);
    const bool existed = OsGetFileAttributes(path) != INVALID_FILE_ATTRIBUTES;
    wchar out[MAX_PATH];
    const u32 result = InFolderPrepare(chars, path, out);
    if (!existed && out[0])
        RemoveCreated(out);
    return result == 0;
}

u32 InFolderCheck(unsigned chars, wchar* path) {
    const bool existed = path[0] && OsGetFileAttributes(path) != INVALID_FILE_ATTRIBUTES;
    wchar out[MAX_PATH];
    const u32 err = InFolderPrepare(chars, path, out);
    wchar message[1024] = {};
    if (err) {
        wchar text[256], label[256];
        OsGetErrorText((int)err, arrsize(text), text);
        InStrGetWide(err == ENOENT ? INSTALL_STRING_INVALID_FOLDER : INSTALL_STRING_CREATE_FAILED, arrsize(label),
                     label);
        StrPrintf(message, arrsize(message), u"%s %s (%u)", label, text, err);
    } else {
        // Measured before the cleanup below, while the folder still exists. The division rounds
        // down.
        const u64 freeMb = OsGetDiskFreeBytes(out) / MB;
        if (freeMb < INSTALL_NEED_MB) {
            char format[1024];
            StrCopyA(format, InStrGet(INSTALL_STRING_NO_SPACE), sizeof(format));
            char text[1024];
            // The localized text is the format, so it must take two unsigned numbers: needed, then
            // free.
            StrPrintfA(text, sizeof(text), format, (unsigned)INSTALL_NEED_MB, (unsigned)freeMb);
            StrAnsiToUnicode(message, text, arrsize(message));
        }
    }
    if (!existed && out[0])
        RemoveCreated(out);
    // An empty message is the sign of success; each failure above fills it.
    if (!message[0])
        return 1;
    LogMsg(LOG_ERROR, u"%s", message);
    return 0;
}
