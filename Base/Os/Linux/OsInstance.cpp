// Single-instance check: an exclusive file lock in the user's runtime folder
// stands in for the named mutex. The lock goes with the process when it ends,
// however it ends, as an abandoned mutex does.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsExe.h"
#include "Base/Os/OsPath.h"
#include "Base/Private/OsPathUtf8.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Private/OsSleep.h"

namespace {
constexpr unsigned WAIT_TOTAL_MS = 60000;
constexpr unsigned WAIT_STEP_MS = 250;
constexpr unsigned POLL_MS = 10;

int s_instanceFd = -1;  // held until the process ends

// The lock's file name: the mutex name, kept to one path component.
std::string LockName(const char* title) {
    std::string name = "QF-Mutex-Window-";
    for (unsigned i = 0; title[i] && i < 256; ++i)
        name += title[i] == '/' ? '_' : title[i];
    if (name.size() > 255)
        name.resize(255);
    return name;
}

bool TryLock(int fd) {
    return flock(fd, LOCK_EX | LOCK_NB) == 0;
}

// A running copy's window cannot be found from here: SDL offers no way to list
// another process's windows. A second copy therefore waits for the first to end.
bool OsFindInstanceWindow(const char* title) {
    (void)title;
    return false;
}
}  // namespace

// The user's runtime folder; the private settings folder when the session has none.
void PathGetRuntimeDir(wchar* dst, unsigned dstChars) {
    ASSERT(dst && dstChars);
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    struct stat st;
    if (runtime && runtime[0] == '/' && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) &&
        st.st_uid == geteuid()) {
        OsPathFromUtf8(dst, runtime, dstChars);
        return;
    }
    PathGetConfigDir(dst, dstChars);
    for (unsigned len = StrLen(dst); len > 1 && dst[len - 1] == u'/'; --len)
        dst[len - 1] = 0;
}

u32 OsCheckSingleInstance(const char* title, u32* failed) {
    ASSERT(title);
    ASSERT(failed);
    *failed = 0;
    wchar runtime[MAX_PATH];
    PathGetRuntimeDir(runtime, MAX_PATH);
    const std::string folder = OsPathToUtf8(runtime);
    if (folder.empty()) {
        *failed = 1;
        return 1;
    }
    const std::string path = folder + "/" + LockName(title);
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        LogMsgA(LOG_ERROR, "CreateMutexA() failed with GetLastError() %x", errno);
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            LogMsgA(LOG_ERROR, "OpenMutexA() failed with GetLastError() %x", errno);
            *failed = 1;
            return 1;
        }
    }
    if (TryLock(fd)) {
        s_instanceFd = fd;
        return 0;
    }
    if (errno != EWOULDBLOCK) {
        LogMsgA(LOG_ERROR, "CreateMutexA() failed with GetLastError() %x", errno);
        close(fd);
        *failed = 1;
        return 1;
    }
    const u32 start = ExeTimeGetMs();
    // A quit request ends the wait: this copy neither runs nor reports the other.
    while (ExeTimeGetMs() - start < WAIT_TOTAL_MS && !ExeQuitSignalled()) {
        if (OsFindInstanceWindow(title)) {
            close(fd);
            return 1;
        }
        const u32 stepStart = ExeTimeGetMs();
        do {
            OsSleepRealMs(POLL_MS);
            if (TryLock(fd)) {
                // The other copy ended: this one now holds the lock.
                s_instanceFd = fd;
                return 0;
            }
        } while (ExeTimeGetMs() - stepStart < WAIT_STEP_MS);
    }
    close(fd);
    *failed = ExeQuitSignalled() ? 0 : 1;
    return 1;
}
