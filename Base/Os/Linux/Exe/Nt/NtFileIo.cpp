// The file layer's I/O threads: blocking pread/pwrite in place of overlapped
// transfers; every finished transfer goes to the completion queue.
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <unistd.h>

#include "Base/Os/OsErr.h"
#include "NtFile.h"

namespace {

constexpr u32 IO_THREADS = 4;
// Bytes in flight beyond which a new transfer is refused (the system's
// resource exhaustion); a transfer is always taken while nothing is in flight.
constexpr u64 IO_BUDGET_BYTES = 64ull << 20;

struct IoItem {
    ExeFile* file;
    NtOpRw* op;
};

struct IoState {
    std::mutex mutex;
    std::condition_variable cond;
    std::deque<IoItem> queue;
    u64 inFlight = 0;
    bool stop = false;
};

IoState* s_io;
ExeThreadHandle s_ioThreads[IO_THREADS];
u32 s_threadCount;
std::atomic<NtFileTransferHook> s_transferHook{nullptr};
std::atomic<u32> s_refuseIssues{0};

// Bytes moved; *status is the errno that stopped the transfer early, if any.
// Fewer bytes without an error: a read reached the end of the file.
u32 Transfer(ExeFile* file, NtOpRw* op, i32* status) {
    const bool read = op->opType == OP_FILE_READ;
    auto* data = (u8*)op->record.buffer;
    const u64 offset = op->overlapped.offset;
    const u32 bytes = op->chunkBytes;
    *status = 0;
    if (NtFileTransferHook hook = s_transferHook.load()) {
        if (const int error = hook(file, op->opType, offset, bytes)) {
            *status = error;
            return 0;
        }
    }
    u32 done = 0;
    while (done < bytes) {
        const ssize_t n = read ? pread(file->fd, data + done, bytes - done, (off_t)(offset + done))
                               : pwrite(file->fd, data + done, bytes - done, (off_t)(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *status = errno;
            break;
        }
        if (!n) {
            if (!read)
                *status = EIO;
            break;
        }
        done += (u32)n;
    }
    return done;
}

u32 IoThreadProc(ExeThreadRecord* record) {
    for (;;) {
        record->wakeTime = EXE_INFINITE;
        IoItem item;
        {
            std::unique_lock<std::mutex> lock(s_io->mutex);
            s_io->cond.wait(lock, [] { return s_io->stop || !s_io->queue.empty(); });
            if (s_io->queue.empty())
                return 0;
            item = s_io->queue.front();
            s_io->queue.pop_front();
        }
        record->wakeTime = ExeTimeGetMs();
        NtOpRw* op = item.op;
        // The op may be freed as soon as its completion is posted.
        NtEvent* event = op->overlapped.event;
        const u32 chunkBytes = op->chunkBytes;
        i32 status;
        const u32 bytes = Transfer(item.file, op, &status);
        op->status = status;
        {
            std::lock_guard<std::mutex> lock(s_io->mutex);
            s_io->inFlight -= chunkBytes;
        }
        NtPost(bytes, item.file, op);
        if (event)
            event->Set();
    }
}

}  // namespace

void NtFileIoStart() {
    ASSERT(!s_io);
    s_io = new IoState;
    s_threadCount = 0;
    for (u32 i = 0; i < IO_THREADS; ++i)
        s_ioThreads[s_threadCount++] = ExeThreadCreate(IoThreadProc, nullptr, u"NtFileIo");
}

void NtFileIoStop() {
    if (!s_io)
        return;
    {
        std::lock_guard<std::mutex> lock(s_io->mutex);
        s_io->stop = true;
    }
    s_io->cond.notify_all();
    for (u32 i = 0; i < s_threadCount; ++i)
        ExeThreadWaitClose(s_ioThreads[i]);
    s_threadCount = 0;
    ASSERT(s_io->queue.empty());
    delete s_io;
    s_io = nullptr;
}

bool NtFileIoSubmit(ExeFile* file, NtOpRw* op) {
    ASSERTMSG(s_io, "ExeInitialize");
    for (u32 refuse = s_refuseIssues.load(); refuse;)
        if (s_refuseIssues.compare_exchange_weak(refuse, refuse - 1))
            return false;
    {
        std::lock_guard<std::mutex> lock(s_io->mutex);
        if (s_io->inFlight && s_io->inFlight + op->chunkBytes > IO_BUDGET_BYTES)
            return false;
        s_io->inFlight += op->chunkBytes;
        s_io->queue.push_back({file, op});
    }
    s_io->cond.notify_one();
    return true;
}

void NtFileTestSetTransferHook(NtFileTransferHook hook) {
    s_transferHook = hook;
}

void NtFileTestRefuseIssues(u32 count) {
    s_refuseIssues = count;
}
