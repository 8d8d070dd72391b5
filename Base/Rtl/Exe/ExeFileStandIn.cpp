// Stand-in of the file layer until the game data store is built: no archive can
// be opened (every lookup misses), and standalone OS files are read whole and
// written whole, synchronously.
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Os/OsPath.h"
#include "Base/Os/OsSafeFile.h"
#include "Base/Rtl/Exe/Archive.h"
#include "Base/Rtl/RtlStr.h"

// One OS file, shared by the handles opened on the same path. s_files finds it by path, and the
// last release frees it together with its data. data stays null until an open asks for reading.
// locks counts the data locks still held and must be back at zero by the last release. s_lock
// guards the counts and both tables.
struct ExeFileStandalone {
    std::u16string path;
    u32 refs = 0;
    u32 locks = 0;
    u8* data = nullptr;  // MemAlloc block, two zero bytes past the end
    u32 bytes = 0;
    // Zero means not known: the file was opened without reading, or written since.
    // ExeFileStandaloneGetTime then asks the OS.
    u64 time = 0;
};

namespace {
// What a bare data pointer leads back to, since ExeFileUnlockData is given nothing else. count is
// the number of unlocks still due for that pointer.
struct LockedBlock {
    ExeFileStandalone* owner;  // null: a text copy that owns its block
    u32 count;
};

std::mutex s_lock;
// Holds a file exactly while its refs is above zero, so being listed here also means being in use.
std::map<std::u16string, ExeFileStandalone*> s_files;
std::map<const void*, LockedBlock> s_locked;

// Largest OS file read whole into memory.
constexpr u32 MAX_FILE_BYTES = 0x7fffffff;
// Leaves the file's fields alone on failure, so one that other handles already share stays as it
// was.
bool ReadWhole(ExeFileStandalone* file, u32* error) {
    // A FIFO or a device in a data file's place is refused, not waited on.
    OsFileData read;
    const u32 result = OsReadFileWhole(file->path.c_str(), 0, MAX_FILE_BYTES, &read);
    if (result != OS_READ_OK) {
        *error = result == OS_READ_NOT_FOUND ? FILE_ERROR_NOT_FOUND : FILE_ERROR_OS;
        return false;
    }
    file->data = read.data;
    file->bytes = read.bytes;
    file->time = read.lastWriteTime;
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
    // True, so that a loop waiting for a load to finish ends at once.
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
    // Two locks on one file give locks 2 and count 2. Each unlock lowers both, and the second
    // removes the entry.
    if (block.owner)
        --block.owner->locks;
    if (--block.count)
        return;
    // A text copy goes with its last unlock. A file's own block stays for later locks until
    // ExeFileStandaloneRelease.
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
        // The scope ends before ExeFileUnlockData below, which takes the same non-recursive mutex
        // and would deadlock inside it.
        std::lock_guard<std::mutex> lock(s_lock);
        s_locked[text] = LockedBlock{nullptr, 1};
    }
    // The lock on the source ends only now, because the conversion reads from it. The caller is
    // left with one lock, on the text.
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
    const std::u16string path = fullPath;
    std::lock_guard<std::mutex> lock(s_lock);
    auto it = s_files.find(path);
    ExeFileStandalone* file = it != s_files.end() ? it->second : nullptr;
    if (!file) {
        file = new ExeFileStandalone;
        file->path = path;
    }
    // The first open for reading loads the file, and later ones share that image. A file first
    // opened without FILE_OPEN_READ is loaded here too, when a reader comes.
    if ((flags & FILE_OPEN_READ) && !file->data && !ReadWhole(file, error)) {
        // With refs at zero the object was made above and is in no table yet. Otherwise other
        // handles still use it.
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
        // Must go before the block is freed: a later allocation could get the same address and
        // would find the old entry.
        s_locked.erase(file->data);
        MemFree(file->data);
    }
    delete file;
}

bool ExeFileStandaloneDelete(const wchar* fullPath, u32* error) {
    ASSERT(fullPath);
    std::lock_guard<std::mutex> lock(s_lock);
    // An open handle of either kind, reading or writing, blocks the deletion.
    if (s_files.count(fullPath)) {
        if (error)
            *error = FILE_ERROR_IN_USE;
        return false;
    }
    if (!OsDeleteFile(fullPath)) {
        if (error)
            *error = FILE_ERROR_OS;
        return false;
    }
    return true;
}

u64 ExeFileStandaloneGetTime(ExeFileStandalone* file) {
    ASSERT(file);
    if (!file->time) {
        // The answer is not stored, so after a write each call asks the OS again.
        if (const u64 time = OsGetFileTime(file->path.c_str()))
            return time;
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
    // The first lock creates the entry with count zero, and the increment below makes it one.
    LockedBlock& block = s_locked[file->data];
    block.owner = file;
    ++block.count;
    *bytes = file->bytes;
    return file->data;
}

void ExeFileStandaloneWrite(ExeFileStandalone* file, const void* data, u32 bytes, u32 flag) {
    ASSERT(file);
    ASSERT(data || !bytes);
    OsWriteWholeFile(file->path.c_str(), data, bytes);
    file->time = 0;
}
