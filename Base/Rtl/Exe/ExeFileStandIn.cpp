// Stand-in of the file layer until the game data store is built: no archive can
// be opened (every lookup misses), and standalone OS files are read whole and
// written whole, synchronously.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Os/OsPath.h"
#include "Base/Rtl/Exe/Archive.h"
#include "Base/Rtl/RtlStr.h"

struct ExeFileStandalone {
    std::string path;  // UTF-8
    u32 refs = 0;
    u32 locks = 0;
    u8* data = nullptr;  // MemAlloc block, two zero bytes past the end
    u32 bytes = 0;
    u64 time = 0;
};

namespace {
struct LockedBlock {
    ExeFileStandalone* owner;  // null: a text copy that owns its block
    u32 count;
};

std::mutex s_lock;
std::map<std::string, ExeFileStandalone*> s_files;
std::map<const void*, LockedBlock> s_locked;

// Largest OS file read whole into memory.
constexpr u64 MAX_FILE_BYTES = 0x7fffffff;

std::string Utf8(const wchar* path) {
    std::string out(StrUtf8Bytes(path), '\0');
    out.resize(StrToUtf8(out.data(), path, (unsigned)out.size()));
    return out;
}

bool ReadWhole(ExeFileStandalone* file, u32* error) {
    const int fd = open(file->path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = errno == ENOENT ? FILE_ERROR_NOT_FOUND : FILE_ERROR_OS;
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (u64)st.st_size > MAX_FILE_BYTES) {
        close(fd);
        *error = FILE_ERROR_OS;
        return false;
    }
    const u32 bytes = (u32)st.st_size;
    u8* data = (u8*)MEMALLOC(bytes + 2, MEM_FLAG_ZERO);
    u32 got = 0;
    while (got < bytes) {
        const ssize_t n = read(fd, data + got, bytes - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += (u32)n;
    }
    close(fd);
    if (got != bytes) {
        MemFree(data);
        *error = FILE_ERROR_OS;
        return false;
    }
    file->data = data;
    file->bytes = bytes;
    file->time = OsUnixToFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    return true;
}
}  // namespace

//============================================================================
// Archives: none can be opened here.
//============================================================================
ExeFileArchive* ExeFileArchiveOpen(const wchar* fullPath, u32 flags,
                                   const ExeFileArchiveOpenParams& params) {
    if (params.error)
        *params.error = FILE_ERROR_OS;
    return nullptr;
}

void ExeFileArchiveRelease(ExeFileArchive* archive) {
    ASSERT(!archive);
}

void ExeFileArchiveSetCommit(ExeFileArchive*, u32) {}

u64 ExeFileArchiveGetTime(ExeFileArchive*) {
    return 0;
}

bool ExeFileOpen(ExeFileArchive*, u32, const ExeFileOpenParams&) {
    return false;
}

void ExeFileClose(ExeFileArchive*, u32, u32, u32* opened) {
    if (opened)
        *opened = 0;
}

bool ExeFileFind(ExeFileArchive*, u32, u32) {
    return false;
}

bool ExeFileGetIdRange(ExeFileArchive*, u32, u32* lowest, u32* highest) {
    *lowest = 0;
    *highest = 0;
    return false;
}

bool ExeFileDelete(ExeFileArchive*, u32) {
    return false;
}

bool ExeFileIsLoaded(ExeFileArchive*, u32, u32) {
    return true;
}

void* ExeFileLockData(ExeFileArchive*, u32, u32, u32* bytes) {
    ErrFatal("no archive is open", __FILE__, __LINE__);
}

void ExeFileWrite(ExeFileArchive*, u32, u32, const void*, u32, u32, u32*) {}

//============================================================================
// Data locks and text
//============================================================================
void ExeFileUnlockData(const void* data) {
    std::lock_guard<std::mutex> lock(s_lock);
    auto it = s_locked.find(data);
    ASSERT(it != s_locked.end());
    LockedBlock& block = it->second;
    if (block.owner)
        --block.owner->locks;
    if (--block.count)
        return;
    if (!block.owner)
        MemFree(const_cast<void*>(data));
    s_locked.erase(it);
}

wchar* ExeFileDataToText(const void* data, u32 bytes, u32* outBytes) {
    ASSERT(outBytes);
    if (StrTextIsWide(data, bytes)) {
        // Already little-endian UTF-16 with its mark: the lock stays on the data.
        *outBytes = bytes & ~1u;
        return (wchar*)const_cast<void*>(data);
    }
    unsigned chars;
    wchar* text = StrTextToWide(data, bytes, &chars);
    *outBytes = chars * sizeof(wchar);
    {
        std::lock_guard<std::mutex> lock(s_lock);
        s_locked[text] = LockedBlock{nullptr, 1};
    }
    ExeFileUnlockData(data);
    return text;
}

//============================================================================
// Standalone files
//============================================================================
ExeFileStandalone* ExeFileStandaloneOpen(const wchar* fullPath, u32 flags, u32* error) {
    ASSERT(fullPath);
    u32 dummy;
    if (!error)
        error = &dummy;
    *error = FILE_ERROR_NONE;
    const std::string path = Utf8(fullPath);
    std::lock_guard<std::mutex> lock(s_lock);
    auto it = s_files.find(path);
    ExeFileStandalone* file = it != s_files.end() ? it->second : nullptr;
    if (!file) {
        file = new ExeFileStandalone;
        file->path = path;
    }
    if ((flags & FILE_OPEN_READ) && !file->data && !ReadWhole(file, error)) {
        if (!file->refs)
            delete file;
        return nullptr;
    }
    if (!file->refs)
        s_files[path] = file;
    ++file->refs;
    return file;
}

void ExeFileStandaloneRelease(ExeFileStandalone* file) {
    ASSERT(file);
    std::lock_guard<std::mutex> lock(s_lock);
    ASSERT(file->refs);
    if (--file->refs)
        return;
    ASSERT(!file->locks);
    s_files.erase(file->path);
    if (file->data) {
        s_locked.erase(file->data);
        MemFree(file->data);
    }
    delete file;
}

bool ExeFileStandaloneDelete(const wchar* fullPath, u32* error) {
    ASSERT(fullPath);
    const std::string path = Utf8(fullPath);
    std::lock_guard<std::mutex> lock(s_lock);
    if (s_files.count(path)) {
        if (error)
            *error = FILE_ERROR_IN_USE;
        return false;
    }
    if (unlink(path.c_str()) != 0) {
        if (error)
            *error = FILE_ERROR_OS;
        return false;
    }
    return true;
}

u64 ExeFileStandaloneGetTime(ExeFileStandalone* file) {
    ASSERT(file);
    if (!file->time) {
        struct stat st;
        if (stat(file->path.c_str(), &st) == 0)
            return OsUnixToFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    }
    return file->time;
}

bool ExeFileStandaloneIsLoaded(ExeFileStandalone* file) {
    ASSERT(file);
    return true;
}

void* ExeFileStandaloneLockData(ExeFileStandalone* file, u32* bytes) {
    ASSERT(file);
    ASSERT(bytes);
    std::lock_guard<std::mutex> lock(s_lock);
    ASSERT(file->data);
    ++file->locks;
    LockedBlock& block = s_locked[file->data];
    block.owner = file;
    ++block.count;
    *bytes = file->bytes;
    return file->data;
}

void ExeFileStandaloneWrite(ExeFileStandalone* file, const void* data, u32 bytes, u32 flag) {
    ASSERT(file);
    ASSERT(data || !bytes);
    // Written beside the file and renamed over it, so a failed write never
    // loses the old contents. Files the program creates are private to the user.
    const std::string temp = file->path + "." + std::to_string(getpid()) + ".tmp";
    unlink(temp.c_str());
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    const u8* p = static_cast<const u8*>(data);
    bool ok = true;
    while (bytes) {
        const ssize_t n = write(fd, p, bytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        bytes -= (u32)n;
    }
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temp.c_str(), file->path.c_str()) != 0)
        unlink(temp.c_str());
    file->time = 0;
}
