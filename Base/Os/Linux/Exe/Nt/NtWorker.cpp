// The Nt back end's process slots and the worker loop: op dispatch and the
// per-object ordered completion.
#include <atomic>
#include <mutex>
#include <sched.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <unordered_map>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsExe.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlLog.h"
#include "NtPrivate.h"

// Runs a pool of worker threads that take packets from one shared port and turn each op into a
// callback or a completion hook. NtOpsInit comes first and fills the table; NtInitialize then
// creates the port, the quit event and the threads, and NtDestroy takes them down. NtPost and
// NtPostCallback feed the port, NtWorkerProc drains it, and NtDispatch picks the handler. Ops of
// one NtConn sit in a list under its lock, and each finished op gives up one reference on that
// object.
ExeApi s_api;

namespace {

// Also the size of s_workers; NtWorkerCount caps its result here, so the fill in NtInitialize
// stays in bounds.
constexpr u32 MAX_WORKERS = 32;

// A flag, not a count: 1 from NtInitialize to NtDestroy, and the condition that keeps the worker
// loops going.
std::atomic<u32> s_workersRunning{0};
NtEvent* s_quitEvent;
NtPort* s_port;
std::size_t s_pageSizeMask;
u32 s_workerCount;
// Limits how many workers run idle procs at once. With 16 workers it starts at -8: eight can raise
// it to 0, and the ninth would reach 1 and backs off.
std::atomic<i32> s_idleCounter;
ExeThreadHandle s_workers[MAX_WORKERS];
u32 s_workerHandles;

// Page regions and their sizes, for the release.
std::mutex* s_pageLock;
std::unordered_map<void*, std::size_t>* s_pages;

// A packet without an op only wakes a worker. One is posted per worker, so that all of them can
// leave an endless wait.
void PostNullPackets() {
    for (u32 i = 0; i < s_workerCount; ++i)
        s_port->Post(0, nullptr, nullptr);
}

// Finishes op and every following op already done, in list order. Returns
// a following op that waited for its predecessors and must run now.
NtOp* NtCompleteOrdered(NtConn* conn, NtOp* op) {
    // The head test and the pending change share the lock, so an op finishing on another worker
    // cannot be missed. For a list A, B, C where B finishes first, B is only marked; when A
    // finishes, both are freed here.
    conn->lock.Enter();
    if (conn->opHead != op) {
        // An earlier op is still out: its completion will finish this one.
        op->pending = 0;
        conn->lock.Leave();
        return nullptr;
    }
    NtOp* runNow = nullptr;
    for (;;) {
        NtSignal* signal = op->signalComplete;
        op->signalComplete = nullptr;
        // Steps in line with NtConnNextIoId, including the skip over 0. The unsigned cast lets -1
        // wrap to 0, which then becomes 1.
        if (op->ioId) {
            conn->lastDoneIoId = (i32)((u32)conn->lastDoneIoId + 1);
            if (!conn->lastDoneIoId)
                conn->lastDoneIoId = 1;
        }
        // Read first, because the unlink clears op->next and the op is then freed.
        NtOp* next = op->next;
        NtConnOpUnlink(conn, op);
        MemFree(op);
        if (signal) {
            signal->event->Set();
            NtSignalRelease(signal);
        }
        if (!next)
            break;
        if (next->pending) {
            // Relies on the order of the op kinds: those above OP_POST start only when they reach
            // the head. The op stays linked and keeps its reference while NtDispatch runs it.
            if (next->opType > OP_POST)
                runNow = next;
            break;
        }
        // Cannot drop the last reference, as the next op still holds one. Three finished ops give
        // two drops here and one in NtConnRelease.
        conn->refCount.fetch_sub(1);
        op = next;
    }
    // Unlock before the release, which may destroy conn and its lock.
    conn->lock.Leave();
    NtConnRelease(conn);
    return runNow;
}

void NtDispatch(u32 bytes, void* key, NtOp* op) {
    auto* conn = (NtConn*)key;
    for (;;) {
        // While this stays false, the op belongs to its handler and must not be touched after the
        // switch.
        bool ordered = false;
        switch (op->opType) {
            case OP_SOCKET_CONNECT:
                NtSocketCompleteConnect(conn, op, bytes);
                break;
            case OP_SOCKET_WRITE:
                ASSERTMSG(bytes != NT_NO_BYTES, "bytes != (dword) -1");
                NtSocketCompleteWrite(conn, op, bytes);
                ordered = true;
                break;
            case OP_SOCKET_READ:
                ASSERTMSG(bytes != NT_NO_BYTES, "bytes != (dword) -1");
                NtSocketCompleteRead(conn, op, bytes);
                break;
            case OP_FILE_READ:
            case OP_FILE_WRITE:
                ASSERTMSG(bytes != NT_NO_BYTES, "bytes != (dword) -1");
                ordered = NtFileCompleteRw(conn, op, bytes) != 0;
                break;
            case OP_POST: {
                auto* post = (NtOpPost*)op;
                ASSERTMSG(!op->signalComplete, "!signalComplete");
                post->proc(post->param);
                MemFree(post);
                break;
            }
            case OP_FILE_NOTIFY:
                NtFileCompleteNotify(conn, op);
                ordered = true;
                break;
            case OP_FILE_FLUSH:
                NtFileRunFlush(conn, op);
                ordered = true;
                break;
            case OP_SOCKET_BACKLOG:
                NtSocketStartWrite(conn, op);
                break;
            case OP_QUEUED_FILE_WRITE:
            case OP_QUEUED_FILE_READ:
                NtFileStartOp(conn, op);
                break;
            default:
                ErrFatal("No valid case for switch variable 'opType'", __FILE__, __LINE__);
        }
        if (!ordered)
            return;
        op = NtCompleteOrdered(conn, op);
        if (!op)
            return;
        // The following op did not come from the port, so it has no byte count.
        bytes = NT_NO_BYTES;
    }
}

// ---------------------------------------------------------------------------
// Process slots
// ---------------------------------------------------------------------------
void NtQuit() {
    if (s_quitEvent)
        s_quitEvent->Set();
}

void NtRun() {
    if (s_port)
        PostNullPackets();
    if (s_quitEvent)
        s_quitEvent->Wait(EXE_INFINITE);
}

void NtInitialize() {
    if (s_workersRunning)
        return;
    // Set before the threads start, since a worker that reads 0 here exits at once.
    s_workersRunning = 1;
    s_quitEvent = new NtEvent(true);
    s_port = new NtPort;
    // Done once per process: the mask outlives NtDestroy, so a later start keeps the worker count
    // and the idle counter.
    if (!s_pageSizeMask) {
        s_pageSizeMask = (std::size_t)sysconf(_SC_PAGESIZE) - 1;
        const long processors = sysconf(_SC_NPROCESSORS_ONLN);
        s_workerCount = NtWorkerCount(processors > 0 ? (u32)processors : 1);
        s_idleCounter = -(i32)(s_workerCount / 2);
    }
    s_workerHandles = 0;
    for (u32 i = 0; i < s_workerCount; ++i)
        s_workers[s_workerHandles++] = ExeThreadCreate(NtWorkerProc, (void*)(uintptr_t)i, u"NtWorker");
    NtFileLayerInit();
    NtSocketLayerInit();
}

// The objects go while workers still run, and the flag drops before the wake-up packets so that
// woken workers see it. The timeout applies to each join separately.
void NtDestroy(u32 ms) {
    NtFileDestroyAll();
    NtSocketDestroyAll(ms);
    s_workersRunning = 0;
    bool allJoined = true;
    if (s_port) {
        PostNullPackets();
        // The join stands left of the &&, so the remaining workers are still joined after one
        // fails.
        for (u32 i = 0; i < s_workerHandles; ++i)
            allJoined = NtThreadJoin(s_workers[i], ms) && allJoined;
        s_workerHandles = 0;
        // A worker that did not stop in time may still touch the queue.
        if (allJoined)
            delete s_port;
        s_port = nullptr;
    }
    if (allJoined)
        delete s_quitEvent;
    s_quitEvent = nullptr;
    NtFileLayerShutdown();
    NtSocketLayerShutdown();
}

void NtSleep(u32 ms) {
    AssertCanWait();
    if (!ms) {
        sched_yield();
        return;
    }
    timespec ts{(time_t)(ms / 1000), (long)(ms % 1000) * 1000000};
    // A signal cuts nanosleep short and leaves the remaining time in ts, so the loop sleeps the
    // rest.
    while (nanosleep(&ts, &ts)) {
    }
}

void NtPostCallback(ExePostProc proc, void* param) {
    ASSERT(proc);
    ASSERTMSG(s_port, "ExeInitialize");
    // Zeroed memory leaves signalComplete null, as NtDispatch asserts. NtDispatch frees the op
    // after the callback returns.
    auto* op = (NtOpPost*)MEMALLOC(sizeof(NtOpPost), MEM_FLAG_ZERO);
    op->opType = OP_POST;
    op->proc = proc;
    op->param = param;
    s_port->Post(0, nullptr, op);
}

void* NtPageAlloc(std::size_t bytes) {
    ASSERTMSG(s_pageSizeMask, "s_pageSizeMask");
    // Rounds up to whole pages: with 4096-byte pages, 5000 becomes 8192. Zero stays zero, which
    // mmap rejects, so it ends in MemOutOfMemory.
    const std::size_t size = (bytes + s_pageSizeMask) & ~s_pageSizeMask;
    void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        MemOutOfMemory(__FILE__, __LINE__);
    std::lock_guard<std::mutex> lock(*s_pageLock);
    (*s_pages)[block] = size;
    return block;
}

void NtPageFree(void* block) {
    if (!block)
        return;
    std::size_t size;
    {
        std::lock_guard<std::mutex> lock(*s_pageLock);
        auto it = s_pages->find(block);
        ASSERTMSG(it != s_pages->end(), "ExePageFree");
        size = it->second;
        s_pages->erase(it);
    }
    // Unmapped only after the entry is gone; otherwise another thread could get the same address
    // and have its new entry erased.
    munmap(block, size);
}

}  // namespace

// ---------------------------------------------------------------------------
// Worker loop
// ---------------------------------------------------------------------------
u32 NtWorkerProc(ExeThreadRecord* record) {
    s_tlsFailWaitCall = 1;
    ExePreciseClock clock;
    ExePreciseClockInit(&clock);
    const u32 worker = (u32)(uintptr_t)record->param + 1;
    bool idleRunner = false;
    u32 wait = EXE_INFINITE;
    if (!s_workersRunning)
        return 0;
    do {
        record->wakeTime = EXE_INFINITE;
        NtPacket packet;
        const bool got = s_port->Get(&packet, wait);
        record->wakeTime = ExeTimeGetMs();
        if (!got || !packet.op) {
            if (!idleRunner) {
                if (s_idleCounter.fetch_add(1) + 1 > 0) {
                    s_idleCounter.fetch_sub(1);
                    wait = EXE_INFINITE;
                    // In a do-while loop this jumps to the condition, so a worker woken by
                    // NtDestroy sees the cleared flag.
                    continue;
                }
                idleRunner = true;
            }
            wait = ExeRunIdleProcs(ExeTimeGetPreciseMs(&clock), worker);
            // Zero means more idle work: the worker keeps its place and only polls the queue.
            // Otherwise it gives the place back and sleeps for that time.
            if (wait) {
                s_idleCounter.fetch_sub(1);
                idleRunner = false;
            }
            continue;
        }
        NtDispatch(packet.bytes, packet.key, packet.op);
        // Poll the queue once more before idling.
        wait = 0;
    } while (s_workersRunning);
    // Gives back a place still held at exit, since a restart does not reset the counter.
    if (idleRunner)
        s_idleCounter.fetch_sub(1);
    return 0;
}

// Two workers per processor, up to the cap: 4 gives 8, 24 gives 32, and 0 counts as 1.
u32 NtWorkerCount(u32 processors) {
    const u32 n = 2 * (processors ? processors : 1);
    return n < MAX_WORKERS ? n : MAX_WORKERS;
}

// ---------------------------------------------------------------------------
// Services for the objects that own ops
// ---------------------------------------------------------------------------
void NtPost(u32 bytes, void* key, NtOp* op) {
    ASSERTMSG(s_port, "ExeInitialize");
    s_port->Post(bytes, key, op);
}

void NtConnAssociate(NtConn* conn) {
    // Completions are posted with the object as key by the file and socket
    // layers themselves; there is no OS handle to bind here.
    ASSERT(conn);
}

// Takes no lock itself; the list is guarded by conn->lock, which NtCompleteOrdered holds when it
// unlinks.
void NtConnOpAppend(NtConn* conn, NtOp* op) {
    op->next = nullptr;
    op->prev = conn->opTail;
    (conn->opTail ? conn->opTail->next : conn->opHead) = op;
    conn->opTail = op;
}

void NtConnOpUnlink(NtConn* conn, NtOp* op) {
    (op->prev ? op->prev->next : conn->opHead) = op->next;
    (op->next ? op->next->prev : conn->opTail) = op->prev;
    op->prev = op->next = nullptr;
}

u32 NtConnNextIoId(NtConn* conn) {
    // Skips 0 on wrap-around, because NtCompleteOrdered takes an ioId of 0 as an op without an id.
    if (!++conn->nextIoId)
        ++conn->nextIoId;
    return conn->nextIoId;
}

void NtConnRelease(NtConn* conn) {
    if (conn->refCount.fetch_sub(1) != 1)
        return;
    switch (conn->ioType) {
        case NT_FILE:
            NtFileDestroy(conn);
            break;
        case NT_SOCKET:
            NtSocketRelease(conn);
            break;
        default:
            LogMsgA(LOG_ERROR, "NtConnCompleteOp %p %u", (void*)conn, conn->ioType);
            break;
    }
}

NtSignal* NtSignalCreate() {
    auto* signal = (NtSignal*)MEMALLOC(sizeof(NtSignal), MEM_FLAG_ZERO);
    // This first reference is the creator's. An op that carries the signal needs its own, which
    // NtCompleteOrdered releases.
    signal->refCount = 1;
    signal->event = new NtEvent(true);
    return signal;
}

void NtSignalAddRef(NtSignal* signal) {
    signal->refCount.fetch_add(1);
}

void NtSignalRelease(NtSignal* signal) {
    if (signal->refCount.fetch_sub(1) != 1)
        return;
    // Deleted by hand, as MemFree runs no destructor.
    delete signal->event;
    MemFree(signal);
}

void NtOpsInit() {
    ASSERTMSG(!s_api.initialize, "!s_api.initialize");
    s_pageLock = new std::mutex;
    s_pages = new std::unordered_map<void*, std::size_t>;
    s_api.quit = NtQuit;
    s_api.run = NtRun;
    s_api.initialize = NtInitialize;
    s_api.destroy = NtDestroy;
    s_api.sleep = NtSleep;
    s_api.post = NtPostCallback;
    s_api.pageAlloc = NtPageAlloc;
    s_api.pageFree = NtPageFree;
    // The I/O rows: the file layer and the socket layer fill their own.
    NtFillFileSlots(&s_api);
    NtFillSocketSlots(&s_api);
}
