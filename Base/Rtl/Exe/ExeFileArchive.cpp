// Archive containers over OS file objects: opening through the engine, its
// I/O callbacks, the file-id operations, and the close that truncates a
// modified archive to its logical end.
#include <cstdio>
#include <cstring>
#include <string>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlStr.h"
#include "ExeFileInt.h"

namespace {
ExeFileArchive* Owner(void* owner) {
    return static_cast<ExeFileArchive*>(owner);
}

// ExeOsFileBeginIo keeps the archive alive while the flush is out. NotifyProc hands the completion
// to OnNotify, which gives the count back.
void Flush(void* owner) {
    ExeFileArchive* archive = Owner(owner);
    ExeOsFileBeginIo(archive);
    IoFileFlush(archive->conn, IO_FILE_DONT_TRUNCATE, 1, 1);
}

void QueueNotify(void* owner) {
    ExeFileArchive* archive = Owner(owner);
    ExeOsFileBeginIo(archive);
    IoFileQueueNotify(archive->conn, 1, 1);
}

// A read can only land in the active file's buffer, so activeFile must be set before the engine
// starts one. ExeBufferIssue also asserts that the read fills that whole buffer.
void ReadAsync(void* owner, u64 offset, void* buffer, u32 bytes) {
    ExeFileArchive* archive = Owner(owner);
    ASSERTMSG(archive->activeFile && archive->activeFile->buffer->Data() == buffer, "m_activeFile");
    ExeBufferIssue(archive->activeFile->buffer, archive, false, offset, bytes, false);
}

bool ReadSync(void* owner, u64 offset, void* buffer, u32 bytes) {
    ExeFileArchive* archive = Owner(owner);
    if (!bytes)
        return true;
    // Comparing with the remainder avoids an overflow in offset + bytes, and the first test keeps
    // the subtraction from wrapping. With openSize 1000 and offset 900, 100 bytes pass and 101
    // fail.
    if (offset > archive->openSize || bytes > archive->openSize - offset)
        return false;
    IoFileRead(archive->conn, offset, buffer, bytes, IO_FILE_RW_SYNC, 0);
    return true;
}

void WriteAsync(void* owner, u64 offset, const void* data, u32 bytes) {
    ExeFileArchive* archive = Owner(owner);
    // ExeBufferIssue asserts a non-zero length, so an empty write has to end here.
    if (!bytes)
        return;
    CExeFile* active = archive->activeFile;
    // The active file's own buffer, recognised by its data pointer, goes out without a copy.
    if (active && active->buffer->Data() == data) {
        ExeBufferIssue(active->buffer, archive, true, offset, bytes, false);
        return;
    }
    // The engine's own small writes: it may change the data once we return.
    CExeFileBuffer* copy = ExeBufferCreate(bytes);
    std::memcpy(copy->Data(), data, bytes);
    ExeBufferIssue(copy, archive, true, offset, bytes, false);
    // Drops only the creator's reference; the one ExeBufferIssue took frees the copy once the
    // write completes.
    ExeBufferRelease(copy);
}

void WriteSync(void* owner, u64 offset, const void* data, u32 bytes) {
    if (bytes)
        IoFileWrite(Owner(owner)->conn, offset, data, bytes, IO_FILE_RW_SYNC, 0);
}

ExeFileArchive* CheckArchive(ExeFileArchive* archive) {
    ASSERT(archive);
    ASSERT(archive->engine);
    return archive;
}
}  // namespace

const ExeArchiveCallbacks g_exeArchiveCallbacks = {Flush, ReadAsync, ReadSync, QueueNotify, WriteAsync, WriteSync};
// Same positional order as above, with flush, notify and both writes left null.
const ExeArchiveCallbacks g_exeArchiveReadOnlyCallbacks = {nullptr, ReadAsync, ReadSync, nullptr, nullptr, nullptr};

ExeFileArchive::~ExeFileArchive() = default;

void ExeFileArchive::OnNotify(u32 code) {
    // Without an engine the code is dropped, but the count from ExeOsFileBeginIo must still be
    // returned or the archive would never be freed.
    if (engine)
        ExeArchiveNotify(engine, code);
    ExeOsFileEndIo(this);
}

void ExeFileArchive::OnBufferDone(CExeFileBuffer* buffer, u32 code) {
    if (code != IO_FILE_NOTIFY_WRITE)
        return;
    // The completion knows the buffer but not its key, hence the search by value. A buffer without
    // an entry changes nothing.
    for (auto it = writing.begin(); it != writing.end(); ++it) {
        if (it->second.buffer == buffer) {
            writing.erase(it);
            return;
        }
    }
}

// Runs when the reference count reaches zero. Streams still listed at that point are fatal, and
// their ids go into the error report first.
void ExeFileArchive::OnLastRelease() {
    if (!streams.empty() || !detached.empty()) {
        std::string text;
        char line[40];
        for (auto& entry : streams) {
            std::snprintf(line, sizeof(line), "File 0x%x:0x%x\r\n", entry.second->fileId, entry.second->stream);
            text += line;
        }
        for (CExeFile* file : detached) {
            std::snprintf(line, sizeof(line), "File 0x%x:0x%x\r\n", file->fileId, file->stream);
            text += line;
        }
        ErrReportAddSection("Open files", text.c_str());
        ErrFatal("Archive closed with files open", __FILE__, __LINE__);
    }
    if (!engine)
        return;
    const u64 end = ExeArchiveClose(engine);
    engine = nullptr;
    // Closing here cuts a modified file at the engine's end. It also nulls conn, so
    // ExeOsFileRelease skips its own close, which would not truncate.
    if (modified && conn)
        ExeOsFileClose(this, end);
}

//============================================================================
// Opening and closing
//============================================================================
ExeFileArchive* ExeFileArchiveOpen(const wchar* fullPath, u32 flags, const ExeFileArchiveOpenParams& params) {
    ASSERT(fullPath && *fullPath);
    u32 dummy;
    u32* error = params.error ? params.error : &dummy;
    *error = FILE_ERROR_NONE;
    flags |= FILE_OPEN_READ;
    // One lock spans the lookup and the registration, so two openers of the same path cannot both
    // create an object.
    std::unique_lock<std::mutex> lock(ExeFileLock());
    if (CExeOsFile* shared = ExeOsFileShare(fullPath, true, flags, error)) {
        auto* archive = static_cast<ExeFileArchive*>(shared);
        ++archive->handles;
        return archive;
    }
    // Null without an error means the path is not open yet; null with an error means the open
    // object may not be shared this way.
    if (*error)
        return nullptr;
    auto* archive = new ExeFileArchive;
    archive->isArchive = true;
    if (!ExeOsFileOpen(archive, fullPath, flags, error)) {
        // A failed ExeOsFileOpen has registered nothing, so a plain delete is enough. Later
        // failures must go through ExeOsFileRelease, which closes the handle and clears the
        // tables.
        delete archive;
        return nullptr;
    }
    ExeOsFileAddRef(archive);
    if ((flags & FILE_OPEN_WRITE) && archive->openResult) {
        // Writes would fail on a file the system let us read only.
        *error = archive->openResult;
        ExeOsFileRelease(archive);
        return nullptr;
    }
    archive->writable = !archive->openResult;
    // The engine may write only if writing was both requested and granted; the callback table
    // depends on the grant alone.
    archive->engine =
        ExeArchiveOpen(archive->openSize, (flags & FILE_OPEN_WRITE) && archive->writable,
                       archive->writable ? g_exeArchiveCallbacks : g_exeArchiveReadOnlyCallbacks, params.progress,
                       archive);
    if (!archive->engine) {
        ExeOsFileRelease(archive);
        *error = FILE_ERROR_NOT_ARCHIVE;
        return nullptr;
    }
    ++archive->handles;
    return archive;
}

void ExeFileArchiveRelease(ExeFileArchive* archive) {
    std::lock_guard<std::mutex> lock(ExeFileLock());
    CheckArchive(archive);
    ASSERT(archive->handles);
    // handles counts openers, while refs also covers operations in flight, so the object can
    // outlive its last handle.
    --archive->handles;
    ExeOsFileRelease(archive);
}

void ExeFileArchiveSetCommit(ExeFileArchive* archive, u32 value) {
    std::lock_guard<std::mutex> lock(ExeFileLock());
    ExeFileArchive* a = CheckArchive(archive);
    a->commitSwitch = value != 0;
    ExeArchiveSetAutoCommit(a->engine, a->commitSwitch && !a->commitHolds);
}

// Holds nest and override the switch without changing it. With the switch on and two holds, the
// first release leaves one hold and auto commit off; the second leaves none and turns it on again.
void ExeFileArchiveHoldCommit(ExeFileArchive* archive, bool hold) {
    std::lock_guard<std::mutex> lock(ExeFileLock());
    ExeFileArchive* a = CheckArchive(archive);
    ASSERTMSG(hold || a->commitHolds, "a commit hold to release");
    a->commitHolds += hold ? 1 : (u32)-1;
    ExeArchiveSetAutoCommit(a->engine, a->commitSwitch && !a->commitHolds);
}

u64 ExeFileArchiveGetTime(ExeFileArchive* archive) {
    std::lock_guard<std::mutex> lock(ExeFileLock());
    return CheckArchive(archive)->openTime;
}

//============================================================================
// File ids
//============================================================================
bool ExeFileFind(ExeFileArchive* archive, u32 fileId, u32 stream) {
    ASSERT(fileId);
    std::lock_guard<std::mutex> lock(ExeFileLock());
    u32 uniqueId;
    // Only the low byte of stream is looked up: 0x1234 finds stream 0x34.
    return ExeArchiveHasStream(CheckArchive(archive)->engine, fileId, stream & 0xff, &uniqueId);
}

bool ExeFileGetIdRange(ExeFileArchive* archive, u32 fileId, u32* lowest, u32* highest) {
    ASSERT(fileId);
    ASSERT(lowest && highest);
    std::lock_guard<std::mutex> lock(ExeFileLock());
    return ExeArchiveGetLinkRange(CheckArchive(archive)->engine, fileId, lowest, highest);
}

bool ExeFileDelete(ExeFileArchive* archive, u32 fileId) {
    ASSERT(fileId);
    std::lock_guard<std::mutex> lock(ExeFileLock());
    const bool deleted = ExeArchiveDeleteFile(CheckArchive(archive)->engine, fileId);
    // Or-ing keeps an earlier change on record when this delete finds nothing.
    archive->modified |= deleted;
    ExeFileDetachStale(archive);
    return deleted;
}

bool ExeFileLink(ExeFileArchive* archive, u32 linkFileId, u32 existingFileId) {
    ASSERT(linkFileId && existingFileId);
    std::lock_guard<std::mutex> lock(ExeFileLock());
    CheckArchive(archive)->modified = true;
    const bool linked = ExeArchiveLinkFile(archive->engine, linkFileId, existingFileId);
    ExeFileDetachStale(archive);
    return linked;
}

void ExeFileEnumerate(ExeFileArchive* archive, TGrowArray<ExeArchiveRecord>* out) {
    ASSERT(out);
    std::lock_guard<std::mutex> lock(ExeFileLock());
    ExeArchiveEnumerate(CheckArchive(archive)->engine, out);
}
