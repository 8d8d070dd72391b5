// Files read whole and private files: the type, owner and mode checks that keep
// FIFOs, planted links and other users' folders away from what we read and write.
#include "Base/Os/OsSafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Os/OsPath.h"
#include "Base/Private/OsPathUtf8.h"
#include "Base/Rtl/RtlLog.h"

namespace {

constexpr unsigned FOLDER_CHARS = 4096;

bool IsPrivateFolder(const struct stat& st) {
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && !(st.st_mode & (S_IWGRP | S_IWOTH));
}

bool IsPrivateFile(const struct stat& st) {
    return st.st_uid == geteuid() && !(st.st_mode & (S_IRWXG | S_IRWXO));
}

// The descriptor was opened without blocking only to check its type; reads block again.
void ClearNonBlocking(int fd) {
    const int status = fcntl(fd, F_GETFL);
    if (status != -1)
        fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
}

void CloseKeepingErrno(int fd) {
    const int err = errno;
    close(fd);
    errno = err;
}

u32 Refuse(const wchar* path, u32 result, const struct stat* st, u32 maxBytes) {
    switch (result) {
    case OS_READ_NOT_REGULAR:
        LogMsg(LOG_ERROR, u"File %s was not read: it is not a regular file", path);
        break;
    case OS_READ_TOO_LARGE:
        LogMsg(LOG_ERROR, u"File %s was not read: %llu bytes, more than the %u allowed", path,
               (unsigned long long)st->st_size, maxBytes);
        break;
    case OS_READ_NOT_PRIVATE:
        LogMsg(LOG_ERROR, u"File %s was not read: it belongs to another user or others may use it (mode %03o)",
               path, (unsigned)(st->st_mode & 0777));
        break;
    default:
        break;
    }
    return result;
}

bool ReadAll(int fd, u8* data, u32 bytes) {
    u32 got = 0;
    while (got < bytes) {
        const ssize_t n = read(fd, data + got, bytes - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += (u32)n;
    }
    return true;
}

}  // namespace

u32 OsReadFileWhole(const wchar* path, u32 flags, u32 maxBytes, OsFileData* out) {
    ASSERT(path);
    ASSERT(out);
    out->data = nullptr;
    out->bytes = 0;
    out->lastWriteTime = 0;
    // Without O_NONBLOCK, opening a FIFO waits for a writer and a device may wait for its line.
    int oflags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (flags & OS_READ_NO_FOLLOW)
        oflags |= O_NOFOLLOW;
    const int fd = open(OsPathToUtf8(path).c_str(), oflags);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return OS_READ_NOT_FOUND;
        if (errno == ELOOP && (flags & OS_READ_NO_FOLLOW))
            return Refuse(path, OS_READ_NOT_REGULAR, nullptr, maxBytes);
        return OS_READ_FAILED;
    }
    struct stat st;
    u32 result = OS_READ_OK;
    if (fstat(fd, &st) != 0)
        result = OS_READ_FAILED;
    else if (!S_ISREG(st.st_mode))
        result = Refuse(path, OS_READ_NOT_REGULAR, &st, maxBytes);
    else if ((u64)st.st_size > maxBytes)
        result = Refuse(path, OS_READ_TOO_LARGE, &st, maxBytes);
    else if ((flags & OS_READ_PRIVATE) && !IsPrivateFile(st))
        result = Refuse(path, OS_READ_NOT_PRIVATE, &st, maxBytes);
    if (result != OS_READ_OK) {
        CloseKeepingErrno(fd);
        return result;
    }
    ClearNonBlocking(fd);
    const u32 bytes = (u32)st.st_size;
    u8* data = (u8*)MEMALLOC((std::size_t)bytes + 2, MEM_FLAG_ZERO);
    const bool read = ReadAll(fd, data, bytes);
    CloseKeepingErrno(fd);
    if (!read) {
        MemFree(data);
        return OS_READ_FAILED;
    }
    out->data = data;
    out->bytes = bytes;
    out->lastWriteTime = OsUnixToFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    return OS_READ_OK;
}

bool OsFolderIsPrivate(const char* path) {
    ASSERT(path);
    struct stat st;
    return stat(path, &st) == 0 && IsPrivateFolder(st);
}

bool OsCreatePrivateFolder(const char* path) {
    ASSERT(path);
    char part[FOLDER_CHARS];
    unsigned length = 0;
    for (; path[length]; ++length) {
        if (length + 1 >= sizeof(part)) {
            errno = ENAMETOOLONG;
            return false;
        }
        part[length] = path[length];
        if (path[length] == '/' && length) {
            part[length] = 0;
            mkdir(part, 0700);
            part[length] = '/';
        }
    }
    part[length] = 0;
    mkdir(part, 0700);
    if (OsFolderIsPrivate(part))
        return true;
    errno = EPERM;
    return false;
}

int OsCreatePrivateFile(const char* path, u32 flags) {
    ASSERT(path);
    const char* slash = nullptr;
    for (const char* p = path; *p; ++p) {
        if (*p == '/')
            slash = p;
    }
    const char* name = slash ? slash + 1 : path;
    if (!*name) {
        errno = EISDIR;
        return -1;
    }
    char folder[FOLDER_CHARS] = ".";
    if (slash) {
        const std::size_t length = slash == path ? 1 : (std::size_t)(slash - path);
        if (length >= sizeof(folder)) {
            errno = ENAMETOOLONG;
            return -1;
        }
        for (std::size_t i = 0; i < length; ++i)
            folder[i] = path[i];
        folder[length] = 0;
    }
    // The folder is checked through the descriptor the file is then opened in,
    // so it cannot be swapped between the check and the open.
    const int dir = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return -1;
    struct stat st;
    if (fstat(dir, &st) != 0 || !IsPrivateFolder(st)) {
        close(dir);
        errno = EPERM;
        return -1;
    }
    // O_NONBLOCK: a FIFO in the file's place fails at once instead of waiting for a reader.
    const int oflags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC |
                       ((flags & OS_CREATE_APPEND) ? O_APPEND : 0);
    const int fd = openat(dir, name, oflags, 0600);
    CloseKeepingErrno(dir);
    if (fd < 0)
        return -1;
    // Truncated only once it is known to be a file of ours.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        close(fd);
        errno = EPERM;
        return -1;
    }
    if (!(flags & OS_CREATE_APPEND) && ftruncate(fd, 0) != 0) {
        CloseKeepingErrno(fd);
        return -1;
    }
    ClearNonBlocking(fd);
    return fd;
}

bool OsWriteFileAll(int fd, const void* data, std::size_t bytes) {
    const u8* p = static_cast<const u8*>(data);
    while (bytes) {
        const ssize_t n = write(fd, p, bytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        bytes -= (std::size_t)n;
    }
    return true;
}

void OsCloseFile(int fd) {
    if (fd >= 0)
        close(fd);
}
