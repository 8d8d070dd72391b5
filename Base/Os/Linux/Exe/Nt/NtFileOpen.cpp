// Opening and closing files of the overlapped file layer, their sector size and
// time, and the end of a file object.
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsSafeFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "NtFile.h"
#include "OsPathUtf8.h"

NtFileLists s_fileLists;

namespace {

constexpr u32 DEFAULT_SECTOR_SIZE = 512;

// Takes the lock that stands for the share mode (LOCK_EX: no sharing,
// LOCK_SH: readers only, 0: none); closes the file when it cannot.
bool Lock(int fd, int lockOp, u32* error) {
    if (lockOp && flock(fd, lockOp | LOCK_NB)) {
        *error = ExeGetLastIoError();
        close(fd);
        return false;
    }
    return true;
}

// Opens path and takes the lock. -1 with *error set on failure.
int OpenLocked(const std::string& path, int oflags, int lockOp, u32* error) {
    // O_NONBLOCK: a FIFO in the file's place is refused below instead of waited on.
    const int fd = open(path.c_str(), oflags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = ExeGetLastIoError();
        return -1;
    }
    return Lock(fd, lockOp, error) ? fd : -1;
}

// OpenLocked for what is opened to be written: through the rule of private
// files (createFlags are OS_CREATE_*). A refusal by the rule is access denied,
// logged unless quiet (a caller that goes on to read the file instead).
int OpenPrivateLocked(const std::string& path, u32 createFlags, int lockOp, u32* error, bool quiet = false) {
    u32 refusal;
    const int fd = OsOpenPrivateFile(path.c_str(), createFlags, &refusal);
    if (fd < 0) {
        *error = ExeGetLastIoError();
        if (refusal != OS_PRIVATE_FAILED) {
            if (!quiet)
                OsLogPrivateRefusal(path.c_str(), refusal, errno);
            *error = 4;
        }
        return -1;
    }
    return Lock(fd, lockOp, error) ? fd : -1;
}

u32 ReadSectorSize(const char* path) {
    FILE* f = std::fopen(path, "r");
    if (!f)
        return 0;
    unsigned size = 0;
    if (std::fscanf(f, "%u", &size) != 1)
        size = 0;
    std::fclose(f);
    return size;
}

// Logical sector size of the device that holds the file system; 512 where the
// file system has no block device (tmpfs, overlays).
u32 VolumeSectorSize(dev_t dev) {
    char path[96];
    std::snprintf(path, sizeof(path), "/sys/dev/block/%u:%u/queue/logical_block_size", major(dev), minor(dev));
    u32 size = ReadSectorSize(path);
    if (!size) {
        // A partition: its disk holds the queue.
        std::snprintf(path, sizeof(path), "/sys/dev/block/%u:%u/../queue/logical_block_size", major(dev),
                      minor(dev));
        size = ReadSectorSize(path);
    }
    return size ? size : DEFAULT_SECTOR_SIZE;
}

bool IsPow2(u32 value) {
    return value && !(value & (value - 1));
}

u64 FileTimeFromTimespec(const timespec& ts) {
    return (u64)ts.tv_sec * 10000000ull + (u64)ts.tv_nsec / 100 + EXE_FILETIME_UNIX_EPOCH;
}

// Steps 4 to 7 of an open: the descriptor becomes a file object.
ExeFileHandle FinishOpen(int fd, const wchar* path, IoFileNotifyProc notifyProc, u32* error, u32 param,
                         bool unbuffered, u64* size, u64* lastWriteTime) {
    struct stat st;
    if (fstat(fd, &st)) {
        *error = ExeGetLastIoError();
        close(fd);
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        *error = 2;
        close(fd);
        return nullptr;
    }
    const int status = fcntl(fd, F_GETFL);
    if (status != -1 && (status & O_NONBLOCK))
        fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    auto* file = new ExeFile();
    file->ioType = NT_FILE;
    file->refCount = 1;
    file->fd = fd;
    file->handleOpen = true;
    file->param = param;
    file->notifyProc = notifyProc;
    StrCopy(file->path, path, arrsize(file->path));
    if (unbuffered) {
        const u32 sectorSize = VolumeSectorSize(st.st_dev);
        ASSERTMSG(IsPow2(sectorSize), "MathIsPow2(sectorSize)");
        file->sectorSizeMask = sectorSize - 1;
        posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
    }
    IoPerfAdd(13, 1);
    NtConnAssociate(file);
    {
        std::lock_guard<std::mutex> lock(s_fileLists.lock);
        file->filePrev = nullptr;
        file->fileNext = s_fileLists.openHead;
        if (s_fileLists.openHead)
            s_fileLists.openHead->filePrev = file;
        s_fileLists.openHead = file;
        file->fileLinked = true;
    }
    if (size)
        *size = (u64)st.st_size;
    if (lastWriteTime)
        *lastWriteTime = FileTimeFromTimespec(st.st_mtim);
    return file;
}

}  // namespace

ExeFileHandle NtFileOpen(const wchar* path, IoFileNotifyProc notifyProc, u32* error, u32 flags, u32 param,
                         u64* size, u64* lastWriteTime) {
    constexpr u32 FLAGS = IO_FILE_OPEN_CREATE | IO_FILE_OPEN_READONLY;
    ASSERTMSG((flags & FLAGS) != FLAGS, "(flags & FLAGS) != FLAGS");
    const std::string utf8 = OsPathToUtf8(path);
    int fd = -1;
    if (!(flags & IO_FILE_OPEN_READONLY)) {
        const bool create = (flags & 5) == IO_FILE_OPEN_CREATE;
        fd = OpenPrivateLocked(utf8, OS_CREATE_KEEP | OS_CREATE_READ | (create ? 0u : (u32)OS_CREATE_EXISTING), LOCK_EX,
                               error, !(flags & IO_FILE_OPEN_CREATE));
        if (fd >= 0)
            *error = 0;
        else if (flags & IO_FILE_OPEN_CREATE)
            return nullptr;
    } else {
        *error = 5;
    }
    if (fd < 0) {
        // Read-only: the nonzero error tells the caller so.
        u32 readError;
        fd = OpenLocked(utf8, O_RDONLY, LOCK_SH, &readError);
        if (fd < 0) {
            *error = readError;
            return nullptr;
        }
    }
    return FinishOpen(fd, path, notifyProc, error, param, flags & IO_FILE_OPEN_UNBUFFERED, size, lastWriteTime);
}

ExeFileHandle IoFileOpenEx(const wchar* path, IoFileNotifyProc notifyProc, u32* error, u32 access, u32 disposition,
                           u32 shareMode, u32 attributes, u32 param, u64* size, u64* lastWriteTime) {
    ASSERT(path);
    ASSERT(notifyProc);
    ASSERT(error);
    ExeInitialize();
    const bool write = access & IO_FILE_ACCESS_WRITE;
    int oflags = write ? ((access & IO_FILE_ACCESS_READ) ? O_RDWR : O_WRONLY) : O_RDONLY;
    // flock cannot express every share mode: a writer that lets others read
    // still keeps them out.
    const int lockOp = (shareMode & IO_FILE_SHARE_WRITE) ? 0
                       : (write || !(shareMode & IO_FILE_SHARE_READ)) ? LOCK_EX
                                                                       : LOCK_SH;
    const std::string utf8 = OsPathToUtf8(path);
    // Whatever may create or change the file goes through the rule of private
    // files; only a reader of an existing file opens it as it is.
    const bool changes = write || disposition != IO_FILE_OPEN_EXISTING;
    const u32 read = (access & IO_FILE_ACCESS_READ) || !write ? (u32)OS_CREATE_READ : 0u;
    auto openFile = [&](int createFlags, u32 privateFlags) {
        return changes ? OpenPrivateLocked(utf8, privateFlags | read, lockOp, error)
                       : OpenLocked(utf8, oflags | createFlags, lockOp, error);
    };
    bool existed = false;
    int fd = -1;
    switch (disposition) {
        case IO_FILE_CREATE_NEW:
            fd = openFile(O_CREAT | O_EXCL, OS_CREATE_NEW);
            break;
        case IO_FILE_CREATE_ALWAYS:
        case IO_FILE_OPEN_ALWAYS:
            fd = openFile(O_CREAT | O_EXCL, OS_CREATE_NEW);
            if (fd < 0 && errno == EEXIST) {
                existed = true;
                fd = disposition == IO_FILE_CREATE_ALWAYS ? openFile(O_TRUNC, OS_CREATE_TRUNCATE)
                                                          : openFile(0, OS_CREATE_KEEP);
            }
            break;
        case IO_FILE_OPEN_EXISTING:
            fd = openFile(0, OS_CREATE_KEEP | OS_CREATE_EXISTING);
            break;
        case IO_FILE_TRUNCATE_EXISTING:
            fd = openFile(O_TRUNC, OS_CREATE_TRUNCATE | OS_CREATE_EXISTING);
            break;
        default:
            *error = 3;
            return nullptr;
    }
    if (fd < 0)
        return nullptr;
    // As the system reports it right after the creation call: an existing file
    // opened with an always-disposition is "already exists".
    *error = existed ? 4 : 0;
    return FinishOpen(fd, path, notifyProc, error, param, attributes & IO_FILE_ATTR_NO_BUFFERING, size,
                      lastWriteTime);
}

void NtFileClose(ExeFileHandle file, u64 truncateSize) {
    ASSERTMSG(file->ioType == NT_FILE, "file->ioType == NT_FILE");
    file->lock.Enter();
    {
        std::lock_guard<std::mutex> lock(s_fileLists.lock);
        ASSERTMSG(!file->pendLinked, "!file->pendLink.IsLinked()");
    }
    for (NtOp* op = file->opHead; op; op = op->next)
        ASSERTMSG(!op->notify, "IoFileClose");
    ASSERTMSG(file->handleOpen, "file->fileHandle != INVALID_HANDLE_VALUE");
    if (truncateSize != IO_FILE_DONT_TRUNCATE && ftruncate(file->fd, (off_t)truncateSize))
        LogMsgA(LOG_ERROR, "IoFileClose: truncate failed %u", (unsigned)errno);
    // The descriptor itself is closed with the object, once no transfer uses it;
    // the share mode ends with the handle, so that the path opens again at once.
    flock(file->fd, LOCK_UN);
    file->handleOpen = false;
    file->lock.Leave();
    {
        std::lock_guard<std::mutex> lock(s_fileLists.lock);
        (file->filePrev ? file->filePrev->fileNext : s_fileLists.openHead) = file->fileNext;
        if (file->fileNext)
            file->fileNext->filePrev = file->filePrev;
        file->filePrev = file->fileNext = nullptr;
        file->fileLinked = false;
    }
    NtConnRelease(file);
}

void NtFileDestroy(NtConn* conn) {
    auto* file = (ExeFile*)conn;
    if (file->fd >= 0)
        close(file->fd);
    IoPerfAdd(13, -1);
    delete file;
}

u32 IoFileGetSectorSize(ExeFileHandle file) {
    ASSERT(file);
    ASSERTMSG(file->ioType == NT_FILE, "file->ioType == NT_FILE");
    ASSERTMSG(file->sectorSizeMask, "file->sectorSizeMask");
    return file->sectorSizeMask + 1;
}

void IoFileSetTime(ExeFileHandle file, u64 lastWriteTime) {
    ASSERT(file);
    ASSERTMSG(file->ioType == NT_FILE, "file->ioType == NT_FILE");
    const u64 sinceEpoch = lastWriteTime > EXE_FILETIME_UNIX_EPOCH ? lastWriteTime - EXE_FILETIME_UNIX_EPOCH : 0;
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = (time_t)(sinceEpoch / 10000000ull);
    times[1].tv_nsec = (long)(sinceEpoch % 10000000ull) * 100;
    std::lock_guard<CCritSect> lock(file->lock);
    if (futimens(file->fd, times))
        LogMsgA(LOG_ERROR, "IoFileSetTime failed %u", (unsigned)errno);
}

void NtFileTestSetLastIoId(ExeFileHandle file, u32 ioId) {
    std::lock_guard<CCritSect> lock(file->lock);
    ASSERT(!file->opHead);
    file->nextIoId = ioId;
    file->lastDoneIoId = (i32)ioId;
}
