// The file lock, the throttle, and the OS file objects: one per open path,
// shared by every opener, alive while anything refers to it; completions of
// the platform's overlapped operations come back here on any worker.
#include "Base/Os/OsErr.h"
#include "Base/Os/OsPath.h"
#include "Base/Rtl/RtlCrc.h"
#include "Base/Rtl/RtlLog.h"
#include "ExeFileInt.h"

namespace {
// Guards the variables below as well as the counts and states of file objects and buffers.
std::mutex s_lock;
// Limit in bytes; zero means no limit.
u64 s_throttle;
i64 s_inFlight;
// Paths are compared exactly: names that differ in case are different files here.
std::unordered_map<std::u16string, CExeOsFile*> s_paths;
std::unordered_map<ExeFileHandle, CExeOsFile*> s_conns;

// Waits for the file lock first, so an operation issued under that lock has its io id stored
// before its completion is handled.
u32 NotifyProc(ExeFileHandle conn, u32 code, void* record, u32*) {
    std::lock_guard<std::mutex> lock(s_lock);
    auto it = s_conns.find(conn);
    ASSERT(it != s_conns.end());
    CExeOsFile* file = it->second;
    // Keeps the object alive across its own completion work.
    ExeOsFileAddRef(file);
    u32 param = 0;
    if (code == IO_FILE_NOTIFY_READ || code == IO_FILE_NOTIFY_WRITE) {
        auto* rw = static_cast<IoFileRwRecord*>(record);
        param = rw->param;
        CExeFileBuffer* buffer = ExeBufferFromData(rw->buffer);
        ASSERT(buffer->op != OP_READY);
        // Must come before the releases below, since freeing a buffer asserts OP_READY.
        buffer->op = OP_READY;
        buffer->ioId = 0;
        ExeFileAddInFlight(-(i64)rw->bytes);
        if (code == IO_FILE_NOTIFY_READ && buffer->checkCrc) {
            // A mismatch empties the buffer and marks it corrupt, so the damaged bytes are not
            // presented as content.
            if (CrcCompute(0, buffer->Data(), buffer->totalBytes) != buffer->crc) {
                buffer->extraBytes = 0;
                buffer->totalBytes = 0;
                buffer->corrupt = true;
            }
        }
        // The check applies to one read only; ExeBufferIssue refuses to write a buffer that still
        // has it set.
        buffer->checkCrc = false;
        buffer->owner->OnBufferDone(buffer, code);
        if (param)
            file->OnNotify(code);
        // Kept in a local because the buffer may be freed below. These two releases undo the
        // references ExeBufferIssue took.
        CExeOsFile* owner = buffer->owner;
        buffer->owner = nullptr;
        ExeOsFileRelease(owner);
        ExeBufferRelease(buffer);
    } else {
        param = code == IO_FILE_NOTIFY_FLUSH ? static_cast<IoFileFlushRecord*>(record)->param
                                             : static_cast<IoFileQueueRecord*>(record)->param;
        if (param)
            file->OnNotify(code);
    }
    ExeOsFileRelease(file);
    return 0;
}
}  // namespace

std::mutex& ExeFileLock() {
    return s_lock;
}

// The lock is dropped while sleeping so that completions can lower s_inFlight. The first pass only
// yields, later ones sleep 1 ms. With a limit of 1000, 1000 bytes in flight wait and 999 pass, so
// the next operation may overshoot the limit.
void ExeFileThrottleWait(std::unique_lock<std::mutex>& lock) {
    for (u32 ms = 0; s_throttle && s_inFlight >= (i64)s_throttle; ms = 1) {
        lock.unlock();
        ExeSleep(ms);
        lock.lock();
    }
}

void ExeFileSetThrottle(u64 bytes) {
    s_throttle = bytes;
}

void ExeFileAddInFlight(i64 bytes) {
    s_inFlight += bytes;
    ASSERT(s_inFlight >= 0);
}

//============================================================================
// Objects
//============================================================================
CExeOsFile::~CExeOsFile() = default;

void CExeOsFile::OnNotify(u32) {}

void CExeOsFile::OnBufferDone(CExeFileBuffer*, u32) {}

void ExeOsFileAddRef(CExeOsFile* file) {
    ++file->refs;
}

void ExeOsFileRelease(CExeOsFile* file) {
    ASSERT(file->refs);
    if (--file->refs)
        return;
    // The hook runs while the object is still registered and connected, and may close the
    // connection itself with a truncation size.
    file->OnLastRelease();
    if (file->conn)
        ExeOsFileClose(file, IO_FILE_DONT_TRUNCATE);
    // The path is empty if the object was never opened, and then there is no entry to erase.
    if (!file->path.empty())
        s_paths.erase(file->path);
    delete file;
}

// All outstanding operations share one reference: three begins add one, and the third end drops
// it.
void ExeOsFileBeginIo(CExeOsFile* file) {
    if (!file->ioCount++)
        ExeOsFileAddRef(file);
}

void ExeOsFileEndIo(CExeOsFile* file) {
    ASSERT(file->ioCount);
    if (!--file->ioCount)
        ExeOsFileRelease(file);
}

// Adds no reference, so the result is good only while the caller holds the file lock.
CExeOsFile* ExeOsFileFind(const wchar* fullPath) {
    auto it = s_paths.find(fullPath);
    return it == s_paths.end() ? nullptr : it->second;
}

CExeOsFile* ExeOsFileShare(const wchar* fullPath, bool archive, u32 flags, u32* error) {
    *error = FILE_ERROR_NONE;
    CExeOsFile* file = ExeOsFileFind(fullPath);
    if (!file)
        return nullptr;
    if (file->isArchive != archive) {
        *error = FILE_ERROR_IN_USE;
        return nullptr;
    }
    // A non-zero openResult on an open object means the system granted reading only, so a writer
    // cannot share it.
    if ((flags & FILE_OPEN_WRITE) && file->openResult) {
        *error = file->openResult;
        return nullptr;
    }
    ExeOsFileAddRef(file);
    return file;
}

bool ExeOsFileOpen(CExeOsFile* file, const wchar* fullPath, u32 flags, u32* error) {
    ASSERT(fullPath && *fullPath);
    u32 ioFlags = 0;
    if (flags & FILE_OPEN_WRITE)
        ioFlags |= IO_FILE_OPEN_CREATE;
    // Assigns rather than adds, so read-only drops the create flag if both were requested.
    if (flags & FILE_OPEN_READ_ONLY)
        ioFlags = IO_FILE_OPEN_READONLY;
    u32 result = 0;
    ExeFileHandle conn = IoFileOpen(fullPath, NotifyProc, &result, ioFlags, 0, &file->openSize, &file->openTime);
    if (!conn) {
        *error = result ? result : FILE_ERROR_OS;
        // The platform refuses folders, FIFOs and devices as missing files.
        if (*error == FILE_ERROR_NOT_FOUND && OsGetFileAttributes(fullPath) != INVALID_FILE_ATTRIBUTES)
            LogMsg(LOG_ERROR, u"File %s was not read: it is not a regular file", fullPath);
        return false;
    }
    file->conn = conn;
    // Can be non-zero even with a valid handle; callers use it to tell that writing was refused.
    file->openResult = result;
    file->path = fullPath;
    s_paths[file->path] = file;
    s_conns[conn] = file;
    return true;
}

void ExeOsFileClose(CExeOsFile* file, u64 truncateSize) {
    // The entry goes first, while conn still holds its key; clearing conn afterwards prevents a
    // second close.
    s_conns.erase(file->conn);
    IoFileClose(file->conn, truncateSize);
    file->conn = nullptr;
}
