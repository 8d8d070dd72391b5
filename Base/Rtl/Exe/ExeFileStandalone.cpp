// Standalone OS files, read and written whole. Writes go through a small
// queue that issues one at a time and can order a write behind a flush, so
// that a growing file is extended before its old bytes are overwritten.
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "ExeFileInt.h"

namespace {
// Rejects null and archives before the file is used as a standalone one.
ExeFileStandalone* Check(ExeFileStandalone* file) {
    ASSERT(file);
    ASSERT(!file->isArchive);
    return file;
}

// Flushes the file and, unless told IO_FILE_DONT_TRUNCATE, cuts it to truncateSize. dataEnd takes
// the new end when the cut is issued, not when it completes, so later writes are measured against
// it.
void IssueFlush(ExeFileStandalone* file, u64 truncateSize) {
    ++file->flushCount;
    if (truncateSize != IO_FILE_DONT_TRUNCATE)
        file->dataEnd = truncateSize;
    ExeOsFileBeginIo(file);
    IoFileFlush(file->conn, truncateSize, 1, 1);
}

void IssueWrite(ExeFileStandalone* file, CExeFileBuffer* buffer, u64 offset, u32 bytes) {
    // Writes must not overlap in time. Enqueue and OnNotify keep this by issuing a write only when
    // writeCount is zero.
    ASSERTMSG(!file->writeCount, "!m_writeCount");
    ++file->writeCount;
    // dataEnd tracks the furthest end the file has had since the last cut. With dataEnd 100,
    // writing 150 bytes at offset 100 moves it to 250, while rewriting bytes 0 to 100 leaves it.
    if (offset + bytes > file->dataEnd)
        file->dataEnd = offset + bytes;
    ExeBufferIssue(buffer, file, true, offset, bytes, true);
}

// A write of bytes at offset from buffer (its own reference), or with no
// buffer a truncation to offset.
void Enqueue(ExeFileStandalone* file, u64 offset, u32 bytes, CExeFileBuffer* buffer, bool flushFirst) {
    // Nothing is under way or waiting, so the request may skip the queue. A non-empty queue rules
    // this out, or a new request would overtake older ones.
    const bool idle = !file->writeCount && !file->flushCount && file->queue.empty();
    if (idle && !buffer) {
        IssueFlush(file, offset);
        return;
    }
    if (idle && !flushFirst) {
        IssueWrite(file, buffer, offset, bytes);
        // The reference passed in is used up here. For a queued write OnNotify does the same after
        // issuing it.
        ExeBufferRelease(buffer);
        return;
    }
    const bool flushNow = flushFirst && !file->writeCount && !file->flushCount && file->queue.empty();
    // The queue as a whole holds one reference on the file, taken with its first item and dropped
    // by OnNotify with its last. Pending writes thus survive the caller's release of its handle.
    if (file->queue.empty())
        ExeOsFileAddRef(file);
    file->queue.push_back(ExeFileStandalone::Pending{offset, bytes, flushFirst, buffer});
    // With nothing under way no notification would come to start the queue, so the flush is issued
    // here. Its completion then issues the write just queued.
    if (flushNow)
        IssueFlush(file, IO_FILE_DONT_TRUNCATE);
}

// The part of data from offset on, in a buffer of its own.
CExeFileBuffer* CopyOf(const void* data, u32 offset, u32 bytes) {
    CExeFileBuffer* buffer = ExeBufferCreate(bytes);
    if (bytes)
        std::memcpy(buffer->Data(), static_cast<const u8*>(data) + offset, bytes);
    return buffer;
}
}  // namespace

// Moves the queue on by one step at each completion. For a file growing from 100 to 250 bytes, the
// write of 150 bytes at offset 100 completes first, the head asks for a flush, and the flush's
// completion issues the write of bytes 0 to 100.
void ExeFileStandalone::OnNotify(u32 code) {
    if (code == IO_FILE_NOTIFY_FLUSH) {
        ASSERT(flushCount);
        --flushCount;
    } else if (code == IO_FILE_NOTIFY_WRITE) {
        ASSERT(writeCount);
        --writeCount;
    }
    if (!queue.empty()) {
        Pending& head = queue.front();
        // The flag is cleared so that the flush is asked for once. The item stays at the front
        // until that flush reports back.
        if (code == IO_FILE_NOTIFY_WRITE && head.flushFirst) {
            // Issued once the flush is done.
            head.flushFirst = false;
            IssueFlush(this, IO_FILE_DONT_TRUNCATE);
        } else if (!(code == IO_FILE_NOTIFY_FLUSH && flushCount) && !writeCount) {
            // Copied, because pop_front destroys the item that head refers to.
            const Pending next = head;
            queue.pop_front();
            if (next.buffer) {
                IssueWrite(this, next.buffer, next.offset, next.bytes);
                ExeBufferRelease(next.buffer);
            } else {
                IssueFlush(this, next.offset);
            }
            // Gives back the queue's reference from Enqueue.
            if (queue.empty())
                ExeOsFileRelease(this);
        }
    }
    // Pairs with ExeOsFileBeginIo and comes after the last use of the object here.
    ExeOsFileEndIo(this);
}

void ExeFileStandalone::OnLastRelease() {
    ASSERT(queue.empty());
    if (buffer)
        ExeBufferRelease(buffer);
    buffer = nullptr;
    // A file that shrank without the safe update is cut now.
    if (conn && size < dataEnd)
        ExeOsFileClose(this, size);
}

//============================================================================
// Operations
//============================================================================
ExeFileStandalone* ExeFileStandaloneOpen(const wchar* fullPath, u32 flags, u32* error) {
    ASSERT(fullPath && *fullPath);
    u32 dummy;
    if (!error)
        error = &dummy;
    *error = FILE_ERROR_NONE;
    std::unique_lock<std::mutex> lock(ExeFileLock());
    // Comes before the lookup. The wait is handed the lock, so file state read earlier could be
    // out of date afterwards.
    ExeFileThrottleWait(lock);
    auto* file = static_cast<ExeFileStandalone*>(ExeOsFileShare(fullPath, false, flags, error));
    if (*error)
        return nullptr;
    if (!file) {
        file = new ExeFileStandalone;
        if (!ExeOsFileOpen(file, fullPath, flags, error)) {
            delete file;
            return nullptr;
        }
        // The handle's reference, given back by ExeFileStandaloneRelease or by the failure exits
        // below.
        ExeOsFileAddRef(file);
        file->size = file->dataEnd = file->openSize;
        if ((flags & FILE_OPEN_WRITE) && file->openResult) {
            // Writes would fail on a file the system let us read only.
            *error = file->openResult;
            ExeOsFileRelease(file);
            return nullptr;
        }
    }
    // Skipped when a buffer is there already, from an earlier reader or from
    // ExeFileStandaloneWrite, whose contents are newer than the disk's.
    if ((flags & FILE_OPEN_READ) && !file->buffer) {
        if (file->size > FILE_MAX_STANDALONE_BYTES) {
            LogMsgA(LOG_ERROR, "File too large to read: %llu bytes", (unsigned long long)file->size);
            *error = FILE_ERROR_OS;
            ExeOsFileRelease(file);
            return nullptr;
        }
        file->buffer = ExeBufferCreate((u32)file->size);
        if (file->size)
            ExeBufferIssue(file->buffer, file, false, 0, (u32)file->size, false);
    }
    // handles counts callers only, while queued writes hold references too.
    // ExeFileStandaloneDelete relies on the difference.
    ++file->handles;
    return file;
}

void ExeFileStandaloneRelease(ExeFileStandalone* file) {
    std::lock_guard<std::mutex> lock(ExeFileLock());
    Check(file);
    ASSERT(file->handles);
    --file->handles;
    ExeOsFileRelease(file);
}

bool ExeFileStandaloneDelete(const wchar* fullPath, u32* error) {
    ASSERT(fullPath);
    u32 dummy;
    if (!error)
        error = &dummy;
    *error = FILE_ERROR_NONE;
    std::unique_lock<std::mutex> lock(ExeFileLock());
    // Each round looks the path up again, since the object may be gone once the lock was dropped.
    // The first sleep is 0 ms, later ones 1 ms.
    for (u32 ms = 0;; ms = 1) {
        CExeOsFile* open = ExeOsFileFind(fullPath);
        if (!open)
            break;
        if (open->handles || open->isArchive) {
            *error = FILE_ERROR_IN_USE;
            return false;
        }
        // Only writes of closed handles hold it: they end soon, and the
        // caller means the file they leave behind.
        lock.unlock();
        ExeSleep(ms);
        lock.lock();
    }
    // Still under the lock, so no open through this code can slip in between the lookup and the
    // deletion.
    if (!IoFileDelete(fullPath)) {
        *error = FILE_ERROR_OS;
        return false;
    }
    return true;
}

u64 ExeFileStandaloneGetTime(ExeFileStandalone* file) {
    std::lock_guard<std::mutex> lock(ExeFileLock());
    // The time noted for the open; ExeFileStandaloneWrite does not change it.
    return Check(file)->openTime;
}

u64 ExeFileGetSize(ExeFileStandalone* file) {
    std::lock_guard<std::mutex> lock(ExeFileLock());
    // Likewise the size noted for the open, while the size after writes is kept in size.
    return Check(file)->openSize;
}

bool ExeFileStandaloneIsLoaded(ExeFileStandalone* file) {
    std::lock_guard<std::mutex> lock(ExeFileLock());
    Check(file);
    // A file opened without reading has no buffer and counts as loaded.
    return !file->buffer || file->buffer->op != OP_READING;
}

void* ExeFileStandaloneLockData(ExeFileStandalone* file, u32* bytes) {
    ASSERT(bytes);
    std::unique_lock<std::mutex> lock(ExeFileLock());
    Check(file);
    ASSERTMSG(file->buffer, "m_buffer");
    for (;;) {
        CExeFileBuffer* buffer = file->buffer;
        // Locked before the wait, as a write may meanwhile replace the file's buffer and drop its
        // reference.
        ExeBufferLock(buffer);
        if (buffer->op == OP_READING)
            ExeBufferWait(buffer, lock);
        if (file->buffer == buffer) {
            *bytes = buffer->totalBytes;
            return buffer->Data();
        }
        ExeBufferUnlock(buffer);
    }
}

void ExeFileStandaloneWrite(ExeFileStandalone* file, const void* data, u32 bytes, u32 flag) {
    ASSERT(data || !bytes);
    std::unique_lock<std::mutex> lock(ExeFileLock());
    Check(file);
    ASSERTMSG(!file->openResult, "opened for writing");
    ExeFileThrottleWait(lock);
    if (file->buffer)
        ExeBufferRelease(file->buffer);
    // The data is copied, so the caller may reuse its memory on return while the write is still
    // queued.
    file->buffer = CopyOf(data, 0, bytes);
    // The size after the latest write, even one still queued, so writes in quick succession build
    // on each other.
    const u64 oldSize = file->size;
    const u64 newSize = bytes;
    const bool safe = flag != 0;
    // Overwrites in place. A longer file simply grows, and the tail of a shorter one stays until
    // OnLastRelease.
    if (!safe || newSize == oldSize) {
        if (bytes) {
            ExeBufferAddRef(file->buffer);
            Enqueue(file, 0, bytes, file->buffer, false);
        }
    } else if (newSize < oldSize) {
        if (bytes) {
            ExeBufferAddRef(file->buffer);
            Enqueue(file, 0, bytes, file->buffer, false);
        }
        // The cut waits behind the write of the new bytes. With no bytes to write it goes out at
        // once if the file is idle.
        Enqueue(file, newSize, 0, nullptr, false);
    } else {
        // Fits in 32 bits, because oldSize is below bytes here.
        const u32 head = (u32)oldSize;
        Enqueue(file, oldSize, bytes - head, CopyOf(data, head, bytes - head), false);
        // A file that was empty has no old bytes to protect, so the single write above is enough.
        if (head) {
            ExeBufferAddRef(file->buffer);
            Enqueue(file, 0, head, file->buffer, true);
        }
    }
    file->size = newSize;
}
