// Shared between the Exe layer's files: the completion queue, op records,
// the objects that own ops, and the hooks of the file, socket and lookup layers.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Os/OsLock.h"

// ---------------------------------------------------------------------------
// Events: manual- or auto-reset, waited on with a ms limit (EXE_INFINITE: none).
// ---------------------------------------------------------------------------
class NtEvent {
public:
    explicit NtEvent(bool manualReset) : m_manual(manualReset) {}
    void Set() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_set = true;
        if (m_manual)
            m_cond.notify_all();
        else
            m_cond.notify_one();
    }
    void Reset() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_set = false;
    }
    // True when signalled, false on time-out.
    bool Wait(u32 ms);

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    bool m_set = false;
    bool m_manual;
};

// ---------------------------------------------------------------------------
// The completion queue: one per process. Waiters sleep on their own word and
// are woken last-in first-out, one per packet, as a completion port does; one
// waiter at a time first spins a little, so that a packet that follows soon
// costs neither side a sleep or a wake-up call.
// ---------------------------------------------------------------------------
struct NtOp;
struct NtPacket {
    u32 bytes;  // (u32)-1: no byte count
    void* key;
    NtOp* op;
};

class NtPort {
public:
    NtPort();
    void Post(u32 bytes, void* key, NtOp* op);
    // Waits up to ms (0: poll). False on time-out.
    bool Get(NtPacket* packet, u32 ms);
    // For tests: waiters asleep, not spinning.
    u32 SleepingWaiters();

private:
    struct Waiter {
        std::atomic<u32> woken{0};
        u64 wakeNs = 0;  // when the post that woke it came, on the real clock
    };
    void Spin();
    void LearnWakeUp(u64 wakeNs);
    std::mutex m_mutex;
    std::deque<NtPacket> m_packets;
    std::vector<Waiter*> m_waiters;  // the most recent waiter is woken first
    u32 m_spinners = 0;
    // Mirrors of the packet count and the spin length, read without the lock.
    std::atomic<u32> m_queued{0};
    std::atomic<u32> m_spinNs;
};

// ---------------------------------------------------------------------------
// Ops and the objects that own them
// ---------------------------------------------------------------------------
enum : u32 {
    OP_SOCKET_CONNECT = 0,
    OP_SOCKET_WRITE = 1,
    OP_SOCKET_READ = 2,
    OP_FILE_READ = 3,
    OP_FILE_WRITE = 4,
    OP_POST = 5,
    OP_FILE_NOTIFY = 6,
    OP_FILE_FLUSH = 7,
    OP_SOCKET_BACKLOG = 8,
    OP_QUEUED_FILE_WRITE = 9,
    OP_QUEUED_FILE_READ = 10,
};
enum : u32 {
    NT_FILE = 0,
    NT_SOCKET = 1,
    NT_DELETED = 2,
};
constexpr u32 NT_NO_BYTES = (u32)-1;

struct NtSignal {
    std::atomic<i32> refCount;
    NtEvent* event;  // manual-reset
};
NtSignal* NtSignalCreate();
void NtSignalAddRef(NtSignal* signal);
void NtSignalRelease(NtSignal* signal);

// The system's transfer block: the file offset and, for a synchronous
// transfer, the event its issuer waits on.
struct NtOverlapped {
    u64 offset;
    NtEvent* event;
};

struct NtOp {
    NtOverlapped overlapped;
    u32 opType;
    u32 ioId;     // nonzero when it counts toward the object's completed io ids
    u32 notify;
    u32 pending;  // 0 once finished but waiting for earlier ops
    NtSignal* signalComplete;
    NtOp* prev;   // link in the owning object's op list
    NtOp* next;
};

// Posted callback.
struct NtOpPost : NtOp {
    ExePostProc proc;
    void* param;
};

// Header shared by file and socket objects.
struct NtConn {
    CCritSect lock;
    u32 ioType;
    NtOp* opHead;
    NtOp* opTail;
    i32 lastDoneIoId;
    u32 nextIoId;
    std::atomic<i32> refCount;
};

void NtConnOpAppend(NtConn* conn, NtOp* op);
void NtConnOpUnlink(NtConn* conn, NtOp* op);
// Next io id of the object, skipping 0.
u32 NtConnNextIoId(NtConn* conn);
// Drops one reference; the last one destroys the object by its ioType.
void NtConnRelease(NtConn* conn);
// Completions of the object's OS handle come to the queue with the object as key.
void NtConnAssociate(NtConn* conn);
void NtPost(u32 bytes, void* key, NtOp* op);

// Worker count for a processor count: two per processor, at most 32.
u32 NtWorkerCount(u32 processors);
u32 NtWorkerProc(ExeThreadRecord* record);
void NtOpsInit();
extern ExeApi s_api;

// ---------------------------------------------------------------------------
// Hooks of the file, socket and host-name layers (stand-ins until they land).
// ---------------------------------------------------------------------------
u32 NtFileCompleteRw(NtConn* file, NtOp* op, u32 bytes);  // nonzero: complete in order
void NtFileCompleteNotify(NtConn* file, NtOp* op);
void NtFileRunFlush(NtConn* file, NtOp* op);
void NtFileStartOp(NtConn* file, NtOp* op);
void NtFileDestroy(NtConn* file);
void NtFileDestroyAll();
void NtFileLayerInit();      // creates the file retry timer
void NtFileLayerShutdown();  // deletes it
void NtSocketCompleteConnect(NtConn* sock, NtOp* op, u32 bytes);
void NtSocketCompleteWrite(NtConn* sock, NtOp* op, u32 bytes);
void NtSocketCompleteRead(NtConn* sock, NtOp* op, u32 bytes);
void NtSocketStartWrite(NtConn* sock, NtOp* op);
void NtSocketRelease(NtConn* sock);
void NtSocketDestroyAll(u32 timeoutMs);
void NtSocketLayerInit();      // creates the socket idle timer
void NtSocketLayerShutdown();  // deletes it with wait
void AddrLookupDestroy(u32 timeoutMs);
void NtFillFileSlots(ExeApi* api);
void NtFillSocketSlots(ExeApi* api);

// ---------------------------------------------------------------------------
// Layer state shared by the Exe files
// ---------------------------------------------------------------------------
extern thread_local u32 s_tlsFailWaitCall;
extern CCritSect s_exeLock;
void IoPerfAdd(u32 id, i32 delta);

// Listener registry: handlers for connection preambles of accepted sockets.
enum : u32 { CONNHASH_FLAGS_IGNORE = 1 };
void IoListenRegister(u32 protocol, u32 key1, u32 key2, IoSocketNotifyProc handler, u32 flags);
void IoListenUnregister(u32 protocol, u32 key1, u32 key2);
bool IoListenIsEmpty();

u32 ExeIdleProcCount();
// Joins a thread within ms (EXE_INFINITE: no limit); never the calling thread.
bool NtThreadJoin(ExeThreadHandle handle, u32 ms);

// The layer's start-up: can-wait flag, operation table, locks, listener
// registry, clock offset.
void ExeStaticInit();
void ExeTimeStaticInit();
void ExeListenStaticInit();
void ExeIoShutdown();
// Lets the timer thread re-read the clock (after a manual clock step).
void ExeTimerWake();
