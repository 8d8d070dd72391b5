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
#include "Base/Rtl/RtlStr.h"

namespace {

// Size in bytes of the path buffers here, terminator included: a folder path of 4095 characters
// fits, and one of 4096 is refused with ENAMETOOLONG rather than cut short. Fixed arrays keep the
// folder checks free of heap use, which their async-signal-safe callers need.
constexpr unsigned FOLDER_CHARS = 4096;

// Judges a folder by its owner and its write bits alone, so others may still list it: mode 0755
// passes, 0775 does not. A folder everyone may write to, such as /tmp with its sticky bit, fails
// as well.
bool IsPrivateFolder(const struct stat& st) {
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && !(st.st_mode & (S_IWGRP | S_IWOTH));
}

// Stricter than IsOwnFile: any permission at all for group or others fails, reading included. Mode
// 0600 passes and 0640 does not. The file type is not tested, so callers check S_ISREG first.
bool IsPrivateFile(const struct stat& st) {
    return st.st_uid == geteuid() && !(st.st_mode & (S_IRWXG | S_IRWXO));
}

// The user's, and only the user may change it; anyone may read it.
bool IsOwnFile(const struct stat& st) {
    // Mode 0644 passes and 0664 does not. As with IsPrivateFile, the caller has already checked
    // that this is a regular file.
    return st.st_uid == geteuid() && !(st.st_mode & (S_IWGRP | S_IWOTH));
}

// Asked before an existing file is emptied or replaced. It looks at type and owner only and
// ignores the permission bits.
bool IsOwnRegularFile(const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_uid == geteuid();
}

// Records why something was refused and sets errno, then returns -1 so that functions yielding a
// descriptor can return the call directly. Callers pass an errno value saved before any cleanup
// that might overwrite it.
int Refused(u32* refusal, u32 why, int err) {
    *refusal = why;
    errno = err;
    return -1;
}

// A file's path cut into its folder and its name. Async-signal-safe.
struct SplitPath {
    char folder[FOLDER_CHARS];
    const char* name;  // into the path
};

// Cuts at the last slash: "/a/b" gives "/a" and "b", "/b" gives "/" and "b", and a bare "b" gives
// "." and "b". A path that is empty or ends in a slash names no file and fails with EISDIR. The
// name is not copied, so the path must outlive the result.
bool Split(const char* path, SplitPath* out) {
    const char* slash = nullptr;
    for (const char* p = path; *p; ++p) {
        if (*p == '/')
            slash = p;
    }
    out->name = slash ? slash + 1 : path;
    if (!*out->name) {
        errno = EISDIR;
        return false;
    }
    out->folder[0] = '.';
    out->folder[1] = 0;
    if (slash) {
        // A slash at index 0 is itself the folder, so it is kept; any other final slash is
        // dropped.
        const std::size_t length = slash == path ? 1 : (std::size_t)(slash - path);
        if (length >= sizeof(out->folder)) {
            errno = ENAMETOOLONG;
            return false;
        }
        for (std::size_t i = 0; i < length; ++i)
            out->folder[i] = path[i];
        out->folder[length] = 0;
    }
    return true;
}

// True for "", "." and "..". Such a last component is not an entry that can be checked for being a
// link in the folder above, so OpenPrivateFolder opens these paths as they stand.
bool IsDots(const char* name) {
    return !name[0] || (name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2])));
}

// Opens a folder that may hold private files: a descriptor (O_PATH) for the
// *at calls, so that the folder checked is the folder used. Where others may
// write to the folder above, anyone could have planted the folder's name as a
// link: it is not followed there. Async-signal-safe.
int OpenPrivateFolder(const char* folder, u32* refusal) {
    // A working copy, since it is cut in two below. The name and the folder above then share this
    // one buffer.
    char above[FOLDER_CHARS];
    unsigned length = 0;
    for (; folder[length]; ++length) {
        if (length + 1 >= sizeof(above))
            return Refused(refusal, OS_PRIVATE_FAILED, ENAMETOOLONG);
        above[length] = folder[length];
    }
    above[length] = 0;
    // Trailing slashes go first, otherwise the last component of "/a/b/" would come out empty and
    // skip the link check. The length stops at 1 so that "/" survives.
    while (length > 1 && above[length - 1] == '/')
        above[--length] = 0;
    int slash = -1;
    for (unsigned i = 0; i < length; ++i) {
        if (above[i] == '/')
            slash = (int)i;
    }
    const char* name = slash < 0 ? above : above + slash + 1;
    // For "/a/b" this is "/a" once the slash has been overwritten below; for "/b" it is "/", and
    // for "b" the current folder. With the slash at index 0 the buffer is left uncut, as cutting
    // it would leave an empty path.
    const char* abovePath = slash < 0 ? "." : slash == 0 ? "/" : above;
    int fd;
    if (IsDots(name)) {
        fd = open(folder, O_PATH | O_DIRECTORY | O_CLOEXEC);
    } else {
        if (slash > 0)
            above[slash] = 0;
        const int up = open(abovePath, O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (up < 0)
            return Refused(refusal, OS_PRIVATE_FAILED, errno);
        struct stat st;
        // A folder above that cannot be examined counts as shared, so doubt leads to the stricter
        // rule. In a folder only the user may write to, a link is the user's own and is followed.
        const bool shared = fstat(up, &st) != 0 || !IsPrivateFolder(st);
        fd = openat(up, name, O_PATH | O_DIRECTORY | O_CLOEXEC | (shared ? O_NOFOLLOW : 0));
        const int err = errno;
        // With O_DIRECTORY and O_NOFOLLOW together, a link can fail with ENOTDIR just as a plain
        // file does. Looking at the entry itself tells the two apart, so that a link gets its own
        // refusal.
        const bool link = fd < 0 && shared && fstatat(up, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
        close(up);
        if (link)
            return Refused(refusal, OS_PRIVATE_FOLDER_LINK, ELOOP);
        // fstatat and close may have changed errno; the report below needs the one from openat.
        errno = err;
    }
    if (fd < 0)
        return Refused(refusal, OS_PRIVATE_FAILED, errno);
    // The checks run on the open descriptor, not on the path, so a folder swapped in afterwards
    // cannot take the place of the one that passed.
    struct stat st;
    if (fstat(fd, &st) != 0) {
        const int err = errno;
        close(fd);
        return Refused(refusal, OS_PRIVATE_FAILED, err);
    }
    if (!IsPrivateFolder(st)) {
        close(fd);
        return Refused(refusal, OS_PRIVATE_FOLDER_SHARED, EPERM);
    }
    *refusal = OS_PRIVATE_OK;
    return fd;
}

// Appends text to a buffer that is always terminated. Async-signal-safe.
struct TextOut {
    char* dst;
    unsigned chars;
    unsigned used;

    // Copies at most max characters and silently cuts what does not fit, keeping one place for the
    // terminator. The buffer must hold at least one character, which OsPrivateRefusalText ensures
    // before it creates a TextOut.
    void Put(const char* text, unsigned max = ~0u) {
        for (unsigned i = 0; text[i] && i < max && used + 1 < chars; ++i)
            dst[used++] = text[i];
        dst[used] = 0;
    }
    void PutNumber(unsigned value) {
        // The largest 64-bit number has 20 digits, so 24 characters hold it with its terminator.
        char text[24];
        StrPrintUInt64A(text, sizeof(text), value);
        Put(text);
    }
    // The folder part of a file's path, as Split takes it.
    void PutFolder(const char* path) {
        // Finds the slash again instead of calling Split, which needs a second large buffer and
        // fails on long paths. Here a long folder is simply cut by Put.
        const char* slash = nullptr;
        for (const char* p = path; *p; ++p) {
            if (*p == '/')
                slash = p;
        }
        if (!slash)
            Put(".");
        else
            Put(path, slash == path ? 1u : (unsigned)(slash - path));
    }
};

// The descriptor was opened without blocking only to check its type; reads block again.
void ClearNonBlocking(int fd) {
    const int status = fcntl(fd, F_GETFL);
    if (status != -1)
        fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
}

// Lets a caller release a descriptor between a failing call and the report of its errno.
void CloseKeepingErrno(int fd) {
    const int err = errno;
    close(fd);
    errno = err;
}

// Logs the reason and hands the result back, so a caller can log and return in one statement. The
// stat may be null only for OS_READ_NOT_REGULAR, whose message does not use it.
u32 Refuse(const wchar* path, u32 result, const struct stat* st, u32 maxBytes, u32 flags = 0) {
    switch (result) {
    case OS_READ_NOT_REGULAR:
        LogMsg(LOG_ERROR, u"File %s was not read: it is not a regular file", path);
        break;
    case OS_READ_TOO_LARGE:
        LogMsg(LOG_ERROR, u"File %s was not read: %llu bytes, more than the %u allowed", path,
               (unsigned long long)st->st_size, maxBytes);
        break;
    case OS_READ_NOT_PRIVATE:
        LogMsg(LOG_ERROR, u"File %s was not read: it belongs to another user or others may %s it (mode %03o)", path,
               flags & OS_READ_PRIVATE ? u"use" : u"write to", (unsigned)(st->st_mode & 0777));
        break;
    default:
        break;
    }
    return result;
}

// Gathers short reads until the count is reached and retries after a signal. End of file before
// that is a failure, so a file that shrank since its size was taken is never returned in part. A
// count of zero succeeds without reading.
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

// Opens first and checks afterwards on the descriptor, so the file examined is the file read. On
// success the caller owns the data and frees it with MemFree; on failure the output stays null and
// zero.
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
    const std::string name = OsPathToUtf8(path);
    int fd;
    if (flags & (OS_READ_PRIVATE | OS_READ_OWN)) {
        // What only the user may have written lies in a folder only the user may write to.
        SplitPath split;
        // Preset because Split may fail before OpenPrivateFolder can fill it in.
        u32 refusal = OS_PRIVATE_FAILED;
        const int dir = Split(name.c_str(), &split) ? OpenPrivateFolder(split.folder, &refusal) : -1;
        if (dir < 0) {
            // An absent folder means the file is absent too, which is an ordinary answer and is
            // not logged. Only a folder that exists and breaks the rules is logged as a refusal.
            if (refusal == OS_PRIVATE_FAILED)
                return errno == ENOENT || errno == ENOTDIR ? OS_READ_NOT_FOUND : OS_READ_FAILED;
            OsLogPrivateRefusal(name.c_str(), refusal, errno);
            return OS_READ_NOT_PRIVATE;
        }
        fd = openat(dir, split.name, oflags);
        CloseKeepingErrno(dir);
    } else {
        fd = open(name.c_str(), oflags);
    }
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return OS_READ_NOT_FOUND;
        // O_NOFOLLOW makes a link as the last component fail with ELOOP, and there is no
        // descriptor to stat, hence the null.
        if (errno == ELOOP && (flags & OS_READ_NO_FOLLOW))
            return Refuse(path, OS_READ_NOT_REGULAR, nullptr, maxBytes);
        return OS_READ_FAILED;
    }
    struct stat st;
    // The order matters: the size means something only for a regular file, and IsPrivateFile and
    // IsOwnFile rely on the type being settled. If both ownership flags are set, the stricter
    // OS_READ_PRIVATE decides.
    u32 result = OS_READ_OK;
    if (fstat(fd, &st) != 0)
        result = OS_READ_FAILED;
    else if (!S_ISREG(st.st_mode))
        result = Refuse(path, OS_READ_NOT_REGULAR, &st, maxBytes);
    else if ((u64)st.st_size > maxBytes)
        result = Refuse(path, OS_READ_TOO_LARGE, &st, maxBytes);
    else if ((flags & OS_READ_PRIVATE) ? !IsPrivateFile(st) : (flags & OS_READ_OWN) && !IsOwnFile(st))
        result = Refuse(path, OS_READ_NOT_PRIVATE, &st, maxBytes, flags);
    if (result != OS_READ_OK) {
        CloseKeepingErrno(fd);
        return result;
    }
    ClearNonBlocking(fd);
    // The cast loses nothing, as the size was found to be no more than maxBytes, itself a u32.
    const u32 bytes = (u32)st.st_size;
    // Two zero bytes follow the content, so it can be used as terminated text of 8-bit or 16-bit
    // characters, and an empty file still gets a buffer. They are not counted in bytes.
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

u32 OsCheckPrivateFolder(const char* path) {
    ASSERT(path);
    u32 refusal;
    const int fd = OpenPrivateFolder(path, &refusal);
    if (fd >= 0)
        close(fd);
    return refusal;
}

// Creates each missing folder along the path and then checks the last one with
// OsCheckPrivateFolder. Folders higher up are not checked here, apart from the link rule for the
// one directly above.
bool OsCreatePrivateFolder(const char* path, u32* refusal) {
    ASSERT(path);
    u32 ignored;
    if (!refusal)
        refusal = &ignored;
    char part[FOLDER_CHARS];
    unsigned length = 0;
    for (; path[length]; ++length) {
        if (length + 1 >= sizeof(part)) {
            Refused(refusal, OS_PRIVATE_FAILED, ENAMETOOLONG);
            return false;
        }
        part[length] = path[length];
        // For "/a/b" the slash at index 0 is skipped, "/a" is made at the second slash, and "/a/b"
        // after the loop.
        if (path[length] == '/' && length) {
            part[length] = 0;
            // The result is ignored because the folder often exists already; a real failure shows
            // in the final check.
            mkdir(part, 0700);
            part[length] = '/';
        }
    }
    part[length] = 0;
    mkdir(part, 0700);
    *refusal = OsCheckPrivateFolder(part);
    return *refusal == OS_PRIVATE_OK;
}

// Returns a descriptor the caller must close, or -1 with both refusal and errno set. Nothing is
// logged here; OsCreatePrivateFile adds that.
int OsOpenPrivateFile(const char* path, u32 flags, u32* refusal) {
    ASSERT(path);
    ASSERT(refusal);
    SplitPath split;
    if (!Split(path, &split))
        return Refused(refusal, OS_PRIVATE_FAILED, errno);
    const int dir = OpenPrivateFolder(split.folder, refusal);
    if (dir < 0)
        return -1;
    // O_NONBLOCK: a FIFO in the file's place fails at once instead of waiting for a reader.
    const int oflags = ((flags & OS_CREATE_READ) ? O_RDWR : O_WRONLY) | ((flags & OS_CREATE_EXISTING) ? 0 : O_CREAT) |
                       ((flags & OS_CREATE_NEW) ? O_EXCL : 0) | ((flags & OS_CREATE_APPEND) ? O_APPEND : 0) |
                       O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    // Mode 0600 applies only when this call creates the file; an existing one keeps its mode.
    const int fd = openat(dir, split.name, oflags, 0600);
    if (fd < 0) {
        const int err = errno;
        struct stat st;
        const bool link = err == ELOOP && fstatat(dir, split.name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                          S_ISLNK(st.st_mode);
        close(dir);
        return Refused(refusal, link ? OS_PRIVATE_LINK : OS_PRIVATE_FAILED, err);
    }
    close(dir);
    // Emptied only once it is known to be a file of ours.
    struct stat st;
    if (fstat(fd, &st) != 0 || !IsOwnRegularFile(st)) {
        close(fd);
        return Refused(refusal, OS_PRIVATE_NOT_OWN, EPERM);
    }
    // Truncation waits until here because O_TRUNC in the open would have emptied another user's
    // file before its owner was known.
    if (!(flags & (OS_CREATE_APPEND | OS_CREATE_KEEP)) && ftruncate(fd, 0) != 0) {
        CloseKeepingErrno(fd);
        return Refused(refusal, OS_PRIVATE_FAILED, errno);
    }
    ClearNonBlocking(fd);
    *refusal = OS_PRIVATE_OK;
    return fd;
}

int OsCreatePrivateFile(const char* path, u32 flags) {
    u32 refusal;
    const int fd = OsOpenPrivateFile(path, flags, &refusal);
    // Plain failures such as a missing folder are left to the caller, who has errno; only broken
    // rules are logged.
    if (fd < 0 && refusal != OS_PRIVATE_FAILED)
        OsLogPrivateRefusal(path, refusal, errno);
    return fd;
}

// Writes a temporary file beside the target and renames it over, so a reader finds the old content
// or the new, never a part. The rename is atomic because both names lie in the same folder, held
// open throughout.
bool OsReplacePrivateFile(const char* path, const void* data, std::size_t bytes, unsigned mode) {
    ASSERT(path);
    SplitPath split;
    if (!Split(path, &split))
        return false;
    u32 refusal;
    const int dir = OpenPrivateFolder(split.folder, &refusal);
    if (dir >= 0) {
        // Renaming over a link would not write through it, but the rule is the same for every file.
        struct stat st;
        if (fstatat(dir, split.name, &st, AT_SYMLINK_NOFOLLOW) == 0 && !IsOwnRegularFile(st))
            Refused(&refusal, S_ISLNK(st.st_mode) ? OS_PRIVATE_LINK : OS_PRIVATE_NOT_OWN,
                    S_ISLNK(st.st_mode) ? ELOOP : EPERM);
    }
    if (refusal == OS_PRIVATE_OK) {
        const std::string temp = std::string(split.name) + "." + std::to_string(getpid()) + ".tmp";
        // A file left by an earlier process with the same id would make O_EXCL fail. For
        // "Settings" and process 1234 the name is "Settings.1234.tmp".
        unlinkat(dir, temp.c_str(), 0);
        const int fd = openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        // The mode whatever the umask, and on disk before the rename replaces the old file.
        bool ok = fd >= 0 && fchmod(fd, mode) == 0 && OsWriteFileAll(fd, data, bytes) && fsync(fd) == 0;
        // The descriptor is closed even after a failure, and an error from close counts, since
        // some file systems report a failed write only then.
        if (fd >= 0)
            ok = close(fd) == 0 && ok;
        ok = ok && renameat(dir, temp.c_str(), dir, split.name) == 0;
        if (!ok) {
            // Saved before the temporary file is removed, as unlinkat may change errno.
            const int err = errno;
            unlinkat(dir, temp.c_str(), 0);
            Refused(&refusal, OS_PRIVATE_FAILED, err);
        }
    }
    if (dir >= 0)
        CloseKeepingErrno(dir);
    if (refusal != OS_PRIVATE_OK && refusal != OS_PRIVATE_FAILED)
        OsLogPrivateRefusal(path, refusal, errno);
    return refusal == OS_PRIVATE_OK;
}

// Returns the characters written without the terminator, or 0 when there is nothing to say. Text
// too long for the buffer is cut but stays terminated. The error number appears only for plain
// failures.
unsigned OsPrivateRefusalText(char* dst, unsigned dstChars, const char* path, u32 refusal, int err) {
    if (!dstChars)
        return 0;
    TextOut out{dst, dstChars, 0};
    dst[0] = 0;
    if (refusal == OS_PRIVATE_OK)
        return 0;
    out.Put("File ");
    out.Put(path);
    switch (refusal) {
    case OS_PRIVATE_LINK:
        out.Put(" refused: it is a symbolic link");
        break;
    case OS_PRIVATE_NOT_OWN:
        out.Put(" refused: it is not a regular file of the user's");
        break;
    case OS_PRIVATE_FOLDER_LINK:
        out.Put(" refused: its folder ");
        out.PutFolder(path);
        out.Put(" is a symbolic link in a folder others may write to");
        break;
    case OS_PRIVATE_FOLDER_SHARED:
        out.Put(" refused: its folder ");
        out.PutFolder(path);
        out.Put(" belongs to another user or others may write to it");
        break;
    default:
        out.Put(" could not be opened: error ");
        out.PutNumber((unsigned)err);
        break;
    }
    return out.used;
}

void OsLogPrivateRefusal(const char* path, u32 refusal, int err) {
    const int saved = errno;
    // The path can appear twice, whole and as its folder, so there is room for two of them and the
    // wording.
    char text[FOLDER_CHARS * 2 + 128];
    if (OsPrivateRefusalText(text, sizeof(text), path, refusal, err))
        LogMsgA(LOG_ERROR, "%s", text);
    errno = saved;
}

// Continues after short writes and signals until everything is handed over. On failure part of the
// data may already be written, which is why OsReplacePrivateFile writes to a temporary file.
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

// Accepts the -1 of a failed open, so callers need not test for it.
void OsCloseFile(int fd) {
    if (fd >= 0)
        close(fd);
}
