/*
 * Keeps the first non-empty application data directory it is given, under a lock, and creates it
 * with its parents; later calls change nothing.
 */
#include "Base/Os/OsProcess.h"

#include <mutex>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsPath.h"
#include "Base/Rtl/RtlStr.h"

static std::mutex s_lock;
static wchar s_appDataDir[MAX_PATH];

void OsSetAppDataDir(const wchar* path) {
    ASSERT(path);
    std::lock_guard<std::mutex> lock(s_lock);
    if (s_appDataDir[0])
        return;
    StrCopy(s_appDataDir, path, arrsize(s_appDataDir));
    if (s_appDataDir[0])
        PathCreateDirectory(s_appDataDir, PATH_CREATE_PARENTS);
}
