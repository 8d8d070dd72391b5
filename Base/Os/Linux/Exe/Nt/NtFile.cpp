// Reads, writes, flushes and markers of the overlapped file layer: queueing,
// split and retry, completion handlers, waits and the layer's teardown.
// Notifications and the "done" state follow queue order on each file.
#include <cerrno>
#include <cstring>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlLog.h"
#include "NtFile.h"
#include "OsPathUtf8.h"
#include "OsSleep.h"

namespace {

// Events a synchronous issuer collects before it waits for them.
constexpr std::size_t MAX_WAIT_EVENTS = 64;

ExeTimer* s_retryTimer;

void CheckFile(ExeFileHandle file) {
    ASSERTMSG(file->ioType == NT_FILE, "file->ioType == NT_FILE");
}

bool IsQueuedRw(const NtOp* op) {
    return op && (op->opType == OP_QUEUED_FILE_READ || op->opType == OP_QUEUED_FILE_WRITE);
}

void LinkBefore(ExeFile* file, NtOp* op, NtOp* before) {
    op->next = before;
    op->prev = before->prev;
    (before->prev ? before->prev->next : file->opHead) = op;
    before->prev = op;
}

void WaitEvents(std::vector<NtEvent*>& events) {
    for (NtEvent* event : events) {
        event->Wait(EXE_INFINITE);
        delete event;
    }
    events.clear();
}

// Under the object lock: a held-back op at the head of the list waits for the
// retry timer. True when the timer must be kicked.
bool QueueForRetry(ExeFile* file) {
    if (!IsQueuedRw(file->opHead))
        return false;
    std::lock_guard<std::mutex> lock(s_fileLists.lock);
    if (file->pendLinked)
        return false;
    file->pendNext = nullptr;
    (s_fileLists.retryTail ? s_fileLists.retryTail->pendNext : s_fileLists.retryHead) = file;
    s_fileLists.retryTail = file;
    file->pendLinked = true;
    return true;
}

void KickRetryTimer() {
    if (s_retryTimer)
        ExeTimerSet(s_retryTimer, 0, 0);
}

// A transfer whose first attempt was refused: cut into 4 MB pieces, issue them
// in order, and hold back what the system still refuses.
void NtFileIssue(ExeFile* file, NtOpRw* op) {
    std::vector<NtOpRw*> issue{op};
    file->lock.Enter();
    if (!op->parent)
        op->parent = op;
    if (op->chunkBytes > NT_FILE_PIECE_BYTES) {
        const u32 total = op->chunkBytes;
        op->chunkBytes = NT_FILE_PIECE_BYTES;
        for (u32 at = NT_FILE_PIECE_BYTES; at < total; at += NT_FILE_PIECE_BYTES) {
            auto* piece = (NtOpRw*)MEMALLOC(sizeof(NtOpRw), MEM_FLAG_ZERO);
            piece->opType = op->opType;
            piece->pending = 1;
            piece->parent = op;
            piece->chunkBytes = total - at < NT_FILE_PIECE_BYTES ? total - at : NT_FILE_PIECE_BYTES;
            piece->overlapped.offset = op->overlapped.offset + at;
            piece->record = op->record;
            piece->record.ioId = 0;
            piece->record.offset += at;
            piece->record.buffer = (u8*)op->record.buffer + at;
            piece->record.bytes = piece->chunkBytes;
            if (op->overlapped.event)
                piece->overlapped.event = new NtEvent(true);
            issue.push_back(piece);
        }
        const u32 pieces = (u32)issue.size() - 1;
        file->refCount.fetch_add((i32)pieces);
        op->pending += pieces;
    }
    std::vector<NtEvent*> events;
    bool kick = false;
    for (std::size_t i = 0; i < issue.size(); ++i) {
        NtOpRw* piece = issue[i];
        // Linked before it can complete.
        if (piece != op)
            LinkBefore(file, piece, op);
        bool heldBack = false;
        for (;;) {
            NtEvent* event = piece->overlapped.event;
            if (NtFileIoSubmit(file, piece)) {
                if (event) {
                    events.push_back(event);
                    if (events.size() == MAX_WAIT_EVENTS) {
                        file->lock.Leave();
                        WaitEvents(events);
                        file->lock.Enter();
                    }
                }
                break;
            }
            if (event) {
                // Synchronous: the caller waits here until the system takes it.
                file->lock.Leave();
                if (events.empty())
                    OsSleepRealMs(10);
                else
                    WaitEvents(events);
                file->lock.Enter();
                continue;
            }
            for (std::size_t j = i; j < issue.size(); ++j) {
                NtOpRw* held = issue[j];
                held->opType = held->opType == OP_FILE_READ ? OP_QUEUED_FILE_READ : OP_QUEUED_FILE_WRITE;
                if (j > i)
                    LinkBefore(file, held, op);
            }
            kick = QueueForRetry(file);
            heldBack = true;
            break;
        }
        if (heldBack)
            break;
    }
    file->lock.Leave();
    WaitEvents(events);
    if (kick)
        KickRetryTimer();
}

u32 QueueRw(ExeFile* file, u32 type, u64 offset, void* buffer, u32 bytes, u32 flags, u32 param) {
    CheckFile(file);
    constexpr u32 FLAGS = IO_FILE_RW_NOTIFY | IO_FILE_RW_SYNC;
    ASSERTMSG((flags & FLAGS) != FLAGS, "(flags & FLAGS) != FLAGS");
    ASSERTMSG(!(offset & file->sectorSizeMask), "! (offset & file->sectorSizeMask)");
    ASSERTMSG(!(bytes & file->sectorSizeMask), "! (bytes & file->sectorSizeMask)");
    ASSERTMSG(!((uintptr_t)buffer & file->sectorSizeMask), "! ((unsigned_ptr) buffer & file->sectorSizeMask)");
    auto* op = (NtOpRw*)MEMALLOC(sizeof(NtOpRw), MEM_FLAG_ZERO);
    op->opType = type;
    op->overlapped.offset = offset;
    op->pending = 1;
    op->notify = (flags & IO_FILE_RW_NOTIFY) ? 1 : 0;
    op->chunkBytes = bytes;
    op->record.param = param;
    op->record.offset = offset;
    op->record.buffer = buffer;
    op->record.bytes = bytes;
    if (flags & IO_FILE_RW_SYNC)
        op->overlapped.event = new NtEvent(true);
    file->refCount.fetch_add(1);
    IoPerfAdd(type == OP_FILE_READ ? 11 : 12, (i32)bytes);

    file->lock.Enter();
    op->ioId = op->record.ioId = NtConnNextIoId(file);
    NtConnOpAppend(file, op);
    const bool hold = type == OP_FILE_WRITE && file->queueWrites > 0;
    if (hold) {
        // Behind a flush: the flush starts it once it has run.
        ASSERTMSG(!op->overlapped.event, "!file->queueWrites || !op->overlapped.hEvent");
        op->opType = OP_QUEUED_FILE_WRITE;
    }
    const u32 ioId = op->ioId;
    file->lock.Leave();
    if (!hold)
        NtFileStartOp(file, op);
    return ioId;
}

// Markers and flushes: run once every op before them is done.
u32 QueueOrdered(ExeFile* file, NtFileOp* op, u32* recordIoId, bool flush) {
    op->pending = 1;
    file->refCount.fetch_add(1);
    s_fileLists.pendingMarkers.fetch_add(1);
    file->lock.Enter();
    op->ioId = *recordIoId = NtConnNextIoId(file);
    if (flush)
        ++file->queueWrites;
    NtConnOpAppend(file, op);
    const bool head = file->opHead == op;
    const u32 ioId = op->ioId;
    file->lock.Leave();
    if (head)
        NtPost(0, file, op);
    return ioId;
}

// Takes the op's notify flag: a notification goes out at most once, and a sent
// one no longer holds up the close.
bool TakeNotify(ExeFile* file, NtOp* op) {
    std::lock_guard<CCritSect> lock(file->lock);
    const bool notify = op->notify != 0;
    op->notify = 0;
    return notify;
}

bool IsDiskFull(i32 error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

i32 NtFileRetryTimer(void*) {
    if (!s_fileLists.lock.try_lock())
        return 10;
    ExeFile* file = s_fileLists.retryHead;
    if (!file) {
        s_fileLists.lock.unlock();
        return -1;
    }
    s_fileLists.retryHead = file->pendNext;
    if (!s_fileLists.retryHead)
        s_fileLists.retryTail = nullptr;
    file->pendNext = nullptr;
    file->pendLinked = false;
    s_fileLists.lock.unlock();
    // The held-back op keeps the object alive, and nothing else starts it while
    // it is the head.
    file->lock.Enter();
    NtOp* head = file->opHead;
    ASSERT(IsQueuedRw(head));
    file->lock.Leave();
    NtFileStartOp(file, head);
    return 0;
}

// ---------------------------------------------------------------------------
// Slots
// ---------------------------------------------------------------------------
u32 NtFileRead(ExeFileHandle file, u64 offset, void* buffer, u32 bytes, u32 flags, u32 param) {
    return QueueRw(file, OP_FILE_READ, offset, buffer, bytes, flags, param);
}

u32 NtFileWrite(ExeFileHandle file, u64 offset, const void* buffer, u32 bytes, u32 flags, u32 param) {
    return QueueRw(file, OP_FILE_WRITE, offset, const_cast<void*>(buffer), bytes, flags, param);
}

u32 NtFileFlush(ExeFileHandle file, u64 truncateSize, u32 notify, u32 param) {
    CheckFile(file);
    ASSERTMSG(truncateSize == IO_FILE_DONT_TRUNCATE || !(truncateSize & file->sectorSizeMask),
              "(truncateSize == IO_FILE_DONT_TRUNCATE) || !(truncateSize & file->sectorSizeMask)");
    auto* op = (NtOpFlush*)MEMALLOC(sizeof(NtOpFlush), MEM_FLAG_ZERO);
    op->opType = OP_FILE_FLUSH;
    op->notify = notify ? 1 : 0;
    op->record.param = param;
    op->record.truncateSize = truncateSize;
    return QueueOrdered(file, op, &op->record.ioId, true);
}

u32 NtFileQueueNotify(ExeFileHandle file, u32 notify, u32 param) {
    CheckFile(file);
    auto* op = (NtOpMarker*)MEMALLOC(sizeof(NtOpMarker), MEM_FLAG_ZERO);
    op->opType = OP_FILE_NOTIFY;
    op->notify = notify ? 1 : 0;
    op->record.param = param;
    return QueueOrdered(file, op, &op->record.ioId, false);
}

bool NtFileWait(ExeFileHandle file, u32 ioId, u32 timeoutMs) {
    CheckFile(file);
    ASSERTMSG(ioId, "ioId");
    if (timeoutMs)
        AssertCanWait();
    file->lock.Enter();
    if ((i32)((u32)file->lastDoneIoId - ioId) >= 0) {
        file->lock.Leave();
        return true;
    }
    if (!timeoutMs) {
        file->lock.Leave();
        return false;
    }
    NtOp* op = file->opHead;
    while (op && op->ioId != ioId)
        op = op->next;
    if (!op) {
        file->lock.Leave();
        return true;
    }
    if (!op->signalComplete)
        op->signalComplete = NtSignalCreate();  // the op's reference
    NtSignal* signal = op->signalComplete;
    NtSignalAddRef(signal);
    file->lock.Leave();
    const bool done = signal->event->Wait(timeoutMs);
    NtSignalRelease(signal);
    return done;
}

}  // namespace

// ---------------------------------------------------------------------------
// Handlers the worker pool calls
// ---------------------------------------------------------------------------
void NtFileStartOp(NtConn* conn, NtOp* base) {
    auto* file = (ExeFile*)conn;
    auto* op = (NtOpRw*)base;
    file->lock.Enter();
    if (op->opType == OP_QUEUED_FILE_READ)
        op->opType = OP_FILE_READ;
    else if (op->opType == OP_QUEUED_FILE_WRITE)
        op->opType = OP_FILE_WRITE;
    file->lock.Leave();
    // The op may complete and go as soon as it is submitted.
    NtEvent* event = op->overlapped.event;
    if (!NtFileIoSubmit(file, op)) {
        // Refused for resources, the only failure a submission has.
        NtFileIssue(file, op);
        return;
    }
    if (event) {
        event->Wait(EXE_INFINITE);
        delete event;
    }
}

// The worker pool's ordered completion is generic: an object that is not a
// file (the pool's own test objects) completes its ops in order without file work.
u32 NtFileCompleteRw(NtConn* conn, NtOp* base, u32 bytes) {
    if (conn->ioType != NT_FILE)
        return 1;
    auto* file = (ExeFile*)conn;
    auto* op = (NtOpRw*)base;
    const bool read = op->opType == OP_FILE_READ;
    const char* what = read ? "read" : "write";
    u32 error = 0;
    if (bytes < op->chunkBytes) {
        if (op->status) {
            if (!IsDiskFull(op->status))
                ErrFatalf("Disk %s failed %u", what, (unsigned)op->status);
            // A full disk is the caller's to handle, not a broken invariant.
            errno = op->status;
            error = ExeGetLastIoError();
            LogMsgA(LOG_ERROR, "Disk %s failed %u: '%s'", what, (unsigned)op->status,
                    OsPathToUtf8(file->path).c_str());
        } else if (!file->sectorSizeMask) {
            // A buffered file shorter than its reader expects: the file was cut
            // short, which is bad input, not a reason to stop the program.
            error = 3;
            LogMsgA(LOG_ERROR, "Disk %s failed: %u of %u bytes at %llu in '%s'", what, bytes, op->chunkBytes,
                    (unsigned long long)op->overlapped.offset, OsPathToUtf8(file->path).c_str());
        }
        if (read)
            memset((u8*)op->record.buffer + bytes, 0, op->chunkBytes - bytes);
    }

    NtOpRw* repost = nullptr;
    file->lock.Enter();
    NtOpRw* owner = (!op->ioId && op->parent) ? op->parent : op;
    if (error && !owner->record.error)
        owner->record.error = error;
    if (op->parent) {
        if (!op->ioId) {
            NtOpRw* parent = op->parent;
            if (--parent->pending == 1 && !parent->parent)
                repost = parent;  // its own piece finished first: it completes now
        } else if (op->pending != 1) {
            // Pieces still out: the last one completes this op.
            op->parent = nullptr;
            file->lock.Leave();
            return 0;
        }
    }
    bool notify = false;
    if (op->ioId && op->notify) {
        if (file->opHead != op) {
            // An earlier op is still out: notify when it is done, in queue order.
            op->doneType = op->opType;
            op->opType = OP_FILE_NOTIFY;
            file->lock.Leave();
            return 0;
        }
        notify = true;
        op->notify = 0;
    }
    file->lock.Leave();
    if (repost)
        NtPost(repost->chunkBytes, file, repost);
    if (notify)
        file->notifyProc(file, read ? IO_FILE_NOTIFY_READ : IO_FILE_NOTIFY_WRITE, &op->record, &file->param);
    IoPerfAdd(read ? 11 : 12, -(i32)op->chunkBytes);
    return 1;
}

void NtFileCompleteNotify(NtConn* conn, NtOp* base) {
    if (conn->ioType != NT_FILE)
        return;
    auto* file = (ExeFile*)conn;
    auto* op = (NtFileOp*)base;
    if (op->doneType) {
        // A finished transfer whose turn has come.
        auto* rw = (NtOpRw*)op;
        const bool read = op->doneType == OP_FILE_READ;
        if (TakeNotify(file, op))
            file->notifyProc(file, read ? IO_FILE_NOTIFY_READ : IO_FILE_NOTIFY_WRITE, &rw->record, &file->param);
        IoPerfAdd(read ? 11 : 12, -(i32)rw->chunkBytes);
        return;
    }
    auto* marker = (NtOpMarker*)op;
    if (TakeNotify(file, op))
        file->notifyProc(file, IO_FILE_NOTIFY_QUEUE, &marker->record, &file->param);
    s_fileLists.pendingMarkers.fetch_sub(1);
}

void NtFileRunFlush(NtConn* conn, NtOp* base) {
    if (conn->ioType != NT_FILE)
        return;
    auto* file = (ExeFile*)conn;
    auto* op = (NtOpFlush*)base;
    u32 error = 0;
    if (fdatasync(file->fd))
        error = ExeGetLastIoError();
    if (op->record.truncateSize != IO_FILE_DONT_TRUNCATE && ftruncate(file->fd, (off_t)op->record.truncateSize) &&
        !error)
        error = ExeGetLastIoError();
    op->record.error = error;
    file->lock.Enter();
    --file->queueWrites;
    // Release the writes held behind this flush, up to the next one.
    for (NtOp* held = file->opHead; held;) {
        NtOp* next = held->next;
        if (held->opType == OP_FILE_FLUSH && held != op)
            break;
        if (held->opType == OP_QUEUED_FILE_WRITE)
            NtFileStartOp(file, held);
        held = next;
    }
    const bool notify = op->notify != 0;
    op->notify = 0;
    file->lock.Leave();
    if (notify)
        file->notifyProc(file, IO_FILE_NOTIFY_FLUSH, &op->record, &file->param);
    s_fileLists.pendingMarkers.fetch_sub(1);
}

void NtFileDestroyAll() {
    for (;;) {
        bool idle;
        {
            std::lock_guard<std::mutex> lock(s_fileLists.lock);
            idle = !s_fileLists.pendingMarkers && !s_fileLists.retryHead;
        }
        if (idle && !IoPerfGet(11) && !IoPerfGet(12))
            break;
        OsSleepRealMs(10);
    }
    std::string path;
    {
        std::lock_guard<std::mutex> lock(s_fileLists.lock);
        if (!s_fileLists.openHead)
            return;
        path = OsPathToUtf8(s_fileLists.openHead->path);
    }
    ErrFatalf("Error: file '%s' still open", path.c_str());
}

void NtFileLayerInit() {
    ExeTimerCreate(&s_retryTimer, NtFileRetryTimer, -1, nullptr, nullptr);
    NtFileIoStart();
}

void NtFileLayerShutdown() {
    if (s_retryTimer)
        ExeTimerDelete(s_retryTimer, false);
    s_retryTimer = nullptr;
    NtFileIoStop();
}

void NtFillFileSlots(ExeApi* api) {
    api->fileOpen = NtFileOpen;
    api->fileOpenEx = IoFileOpenEx;
    api->fileClose = NtFileClose;
    api->fileRead = NtFileRead;
    api->fileWrite = NtFileWrite;
    api->fileFlush = NtFileFlush;
    api->fileGetSectorSize = IoFileGetSectorSize;
    api->fileWait = NtFileWait;
    api->fileQueueNotify = NtFileQueueNotify;
    api->fileSetTime = IoFileSetTime;
}
