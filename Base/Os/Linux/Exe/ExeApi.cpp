// Public wrappers of the operation table, the I/O statistics, the I/O error
// classes, the listener registry and the layer's start-up and exit teardown.
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsExe.h"
#include "Base/Os/OsMem.h"
#include "Base/Os/OsPath.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlLog.h"
#include "NtPrivate.h"

// Nonzero on a thread that must not block; AssertCanWait stops such a thread before it waits.
thread_local u32 s_tlsFailWaitCall = 0;
// Lets one thread at a time through the layer's initialize operation.
CCritSect s_exeLock;

namespace {

std::atomic<i32> s_ioPerf[NUM_IOPERF_COUNTERS];
std::atomic<u32> s_shutdownRegistered{0};

// The shutdown time limit: infinite in this program.
constexpr u32 s_shutdownMs = EXE_INFINITE;

void RegisterShutdown() {
    // The exchange lets only the first caller through, so the teardown is registered once however
    // often ExeInitialize runs.
    if (!s_shutdownRegistered.exchange(1))
        std::atexit(ExeIoShutdown);
}

// ---------------------------------------------------------------------------
// Listener registry (ConnHash): 8 slot lists keyed by (protocol ^ key2).
// Lookups hold the OS lock shared. The lock has no exclusive side, so entries
// are added and removed only while no socket reads (start-up, teardown).
// ---------------------------------------------------------------------------
struct ConnHashEntry {
    ConnHashEntry* next;
    u32 protocol;
    // In a registered entry, 0 accepts any key1 from the peer.
    u32 key1;
    u32 key2;
    // IoListenMatch asserts that CONNHASH_FLAGS_IGNORE is set on each entry it passes.
    u32 flags;
    IoSocketNotifyProc handler;
};
constexpr u32 CONNHASH_SLOTS = 8;
// Works as a modulus only while the slot count is a power of two. Protocol 5 with key2 3 gives 6,
// slot 6.
constexpr u32 CONNHASH_SLOT_MASK = CONNHASH_SLOTS - 1;
ConnHashEntry* s_connHash[CONNHASH_SLOTS];
u32 s_connHashCount;
CLock s_osLock;
// Orders writers among themselves and guards the count; IoListenMatch does not take it.
CCritSect s_connHashWriteLock;

}  // namespace

void ExeListenStaticInit() {
    // Entries are dropped without being freed, so this belongs before the first registration.
    for (auto& slot : s_connHash)
        slot = nullptr;
    s_connHashCount = 0;
}

void IoListenRegister(u32 protocol, u32 key1, u32 key2, IoSocketNotifyProc handler, u32 flags) {
    auto* entry = (ConnHashEntry*)MEMALLOC(sizeof(ConnHashEntry), MEM_FLAG_ZERO);
    entry->protocol = protocol;
    entry->key1 = key1;
    entry->key2 = key2;
    entry->flags = flags;
    entry->handler = handler;
    std::lock_guard<CCritSect> lock(s_connHashWriteLock);
    ConnHashEntry*& slot = s_connHash[(protocol ^ key2) & CONNHASH_SLOT_MASK];
    // New entries go in front, and IoListenMatch takes the first fit. So the latest registration
    // wins, even a key1 of 0 over an older exact key.
    entry->next = slot;
    slot = entry;
    ++s_connHashCount;
}

void IoListenUnregister(u32 protocol, u32 key1, u32 key2) {
    std::lock_guard<CCritSect> lock(s_connHashWriteLock);
    // Walks the links and not the entries, so the first entry of a slot is removed like any other.
    for (ConnHashEntry** at = &s_connHash[(protocol ^ key2) & CONNHASH_SLOT_MASK]; *at; at = &(*at)->next) {
        ConnHashEntry* entry = *at;
        // Here key1 must be equal: 0 removes only an entry registered with 0. With duplicates only
        // the newest goes, and with no match nothing happens.
        if (entry->protocol == protocol && entry->key1 == key1 && entry->key2 == key2) {
            *at = entry->next;
            --s_connHashCount;
            MemFree(entry);
            return;
        }
    }
}

bool IoListenIsEmpty() {
    std::lock_guard<CCritSect> lock(s_connHashWriteLock);
    return !s_connHashCount;
}

// Finds the handler for a connection from its first bytes. Returns null, with all outputs zeroed,
// when the header is incomplete or nobody listens for it.
IoSocketNotifyProc IoListenMatch(u32 bytes, const void* data, u32* headerBytes, u32* protocol, u32* key1,
                                 u32* key2) {
    const u8* p = (const u8*)data;
    u32 keyProtocol = 0, keyWord1 = 0, keyWord2 = 0, header = 0;
    bool parsed = false;
    // Short form: a nonzero first byte is the whole header and names the protocol. Both keys stay
    // 0, so only entries registered with zero keys can match.
    if (bytes && p[0]) {
        keyProtocol = p[0];
        header = 1;
        parsed = true;
    } else if (bytes >= 12) {
        // Long form: zero, protocol, a 16-bit length, then two 32-bit keys, all little-endian.
        // Reading byte by byte works at any alignment.
        const u32 length = (u32)p[2] | ((u32)p[3] << 8);
        // The length covers the header itself and must have arrived in full. With 00 07 10 00 it
        // is 16: the keys are read from the first 12 bytes, and headerBytes tells the caller to
        // skip all 16.
        if (length >= 12 && length <= bytes) {
            keyProtocol = p[1];
            keyWord1 = (u32)p[4] | ((u32)p[5] << 8) | ((u32)p[6] << 16) | ((u32)p[7] << 24);
            keyWord2 = (u32)p[8] | ((u32)p[9] << 8) | ((u32)p[10] << 16) | ((u32)p[11] << 24);
            header = length;
            parsed = true;
        }
    }
    IoSocketNotifyProc handler = nullptr;
    if (parsed) {
        s_osLock.EnterRead();
        for (ConnHashEntry* entry = s_connHash[(keyProtocol ^ keyWord2) & CONNHASH_SLOT_MASK]; entry;
             entry = entry->next) {
            ASSERTMSG(entry->flags & CONNHASH_FLAGS_IGNORE, "flags & CONNHASH_FLAGS_IGNORE");
            if (entry->protocol == keyProtocol && entry->key2 == keyWord2 &&
                (entry->key1 == keyWord1 || !entry->key1)) {
                // Only the pointer is taken here; the handler is not called while the lock is
                // held.
                handler = entry->handler;
                break;
            }
        }
        s_osLock.LeaveRead();
    }
    if (handler) {
        *headerBytes = header;
        *protocol = keyProtocol;
        *key1 = keyWord1;
        *key2 = keyWord2;
        return handler;
    }
    // Counts refused connections, incomplete headers included.
    IoPerfAdd(16, 1);
    *headerBytes = *protocol = *key1 = *key2 = 0;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Statistics, errors, waits
// ---------------------------------------------------------------------------
void IoPerfAdd(u32 id, i32 delta) {
    ASSERT(id < NUM_IOPERF_COUNTERS);
    // The delta may be negative, so a counter can track a current amount as well as a total.
    s_ioPerf[id].fetch_add(delta);
}

i32 IoPerfGet(u32 id) {
    ASSERT(id < NUM_IOPERF_COUNTERS);
    return s_ioPerf[id].load();
}

u32 ExeGetLastIoError() {
    // Read before anything else, because the logging below may change errno. Callers need to ask
    // straight after the failed call for the same reason.
    const int error = errno;
    // Folds errno into a few classes: 2 for a missing file, 4 for refused access or an existing
    // file, 5 for busy, 3 for the other failures.
    switch (error) {
        case 0:
            return 0;
        case ENOENT:
            return 2;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
        case ENETUNREACH:
        case EHOSTUNREACH:
        case ENETDOWN:
            return 3;
        case EACCES:
        case EPERM:
        case EROFS:
        case EEXIST:
            return 4;
        case EBUSY:
        case ETXTBSY:
        // The same value as EAGAIN on Linux, so a separate case for that one would not compile.
        case EWOULDBLOCK:
            return 5;
        default:
            LogMsgA(LOG_PERF, "Unexpected Win32 error [%#x]", (unsigned)error);
            return 3;
    }
}

void AssertCanWait() {
    ASSERTMSG(!s_tlsFailWaitCall, "AssertCanWait");
}

void ExeHideTopmostWindow() {
    // No window of our own is ever topmost here.
}

// ---------------------------------------------------------------------------
// Process wrappers
// ---------------------------------------------------------------------------
void ExeInitialize() {
    // Each call reaches the initialize operation, not just the first: opening a file, connecting
    // and looking up a name all come through here.
    RegisterShutdown();
    std::lock_guard<CCritSect> lock(s_exeLock);
    s_api.initialize();
}

void ExeRun() {
    s_api.run();
}

void ExeQuit() {
    s_api.quit();
}

void ExeDestroy(u32 ms) {
    s_api.destroy(ms);
}

void ExeSleep(u32 ms) {
    s_api.sleep(ms);
}

void ExePost(ExePostProc proc, void* param) {
    s_api.post(proc, param);
}

void* ExePageAlloc(std::size_t bytes) {
    return s_api.pageAlloc(bytes);
}

void ExePageFree(void* block) {
    s_api.pageFree(block);
}

// ---------------------------------------------------------------------------
// File and socket wrappers
// ---------------------------------------------------------------------------
ExeFileHandle IoFileOpen(const wchar* fullPath, IoFileNotifyProc notifyProc, u32* error, u32 flags, u32 param,
                         u64* size, u64* lastWriteTime) {
    ASSERT(fullPath);
    ASSERT(notifyProc);
    ASSERT(error);
    wchar temp[260];
    // The path must already be in the form PathFromString produces, apart from case. The copy
    // serves only this check; the file is opened with the caller's spelling.
    ASSERTMSG(PathFromString(temp, fullPath, arrsize(temp)), "PathFromString(temp, fullPath, arrsize(temp))");
    ASSERTMSG(!StrCmpI(fullPath, temp), "!StrCmpI(fullPath, temp)");
    ExeInitialize();
    return s_api.fileOpen(fullPath, notifyProc, error, flags, param, size, lastWriteTime);
}

void IoFileClose(ExeFileHandle file, u64 truncateSize) {
    ASSERT(file);
    s_api.fileClose(file, truncateSize);
}

u32 IoFileRead(ExeFileHandle file, u64 offset, void* buffer, u32 bytes, u32 flags, u32 param) {
    ASSERT(file);
    ASSERT(buffer);
    // Empty transfers are refused, for writes as for reads.
    ASSERT(bytes);
    return s_api.fileRead(file, offset, buffer, bytes, flags, param);
}

u32 IoFileWrite(ExeFileHandle file, u64 offset, const void* buffer, u32 bytes, u32 flags, u32 param) {
    ASSERT(file);
    ASSERT(buffer);
    ASSERT(bytes);
    return s_api.fileWrite(file, offset, buffer, bytes, flags, param);
}

u32 IoFileFlush(ExeFileHandle file, u64 truncateSize, u32 notify, u32 param) {
    return s_api.fileFlush(file, truncateSize, notify, param);
}

bool IoFileWait(ExeFileHandle file, u32 ioId, u32 timeoutMs) {
    return s_api.fileWait(file, ioId, timeoutMs);
}

u32 IoFileQueueNotify(ExeFileHandle file, u32 notify, u32 param) {
    return s_api.fileQueueNotify(file, notify, param);
}

bool IoFileDelete(const wchar* path) {
    ASSERT(path);
    // Goes straight to the path layer and not through the operation table, so it does not start
    // the layer.
    return PathDeleteFile(path);
}

void IoSocketConnect(u32* cancelId, const ExeAddress& remote, IoSocketNotifyProc notifyProc, u32 param,
                     const void* preamble, u32 preambleBytes, u32 timeoutMs, u32 localAddress, u32 localPort,
                     u32 sendBufferBytes, u32 receiveBufferBytes) {
    // Starts the layer on demand, so a program's first call may be a connect.
    ExeInitialize();
    s_api.socketConnect(cancelId, remote, notifyProc, param, preamble, preambleBytes, timeoutMs, localAddress,
                        localPort, sendBufferBytes, receiveBufferBytes);
}

void IoSocketConnectCancel(IoSocketNotifyProc notifyProc, u32 cancelId) {
    s_api.socketConnectCancel(notifyProc, cancelId);
}

u32 IoSocketWrite(ExeSocketHandle sock, const void* data, u32 bytes) {
    return s_api.socketWrite(sock, data, bytes);
}

void IoSocketDisconnect(ExeSocketHandle sock) {
    s_api.socketDisconnect(sock);
}

void IoSocketDelete(ExeSocketHandle sock) {
    s_api.socketDelete(sock);
}

void IoSocketSetNagle(ExeSocketHandle sock, bool enable) {
    s_api.socketSetNagle(sock, enable);
}

// ---------------------------------------------------------------------------
// Exit teardown
// ---------------------------------------------------------------------------
void ExeIoShutdown() {
    // A listener still registered at exit is fatal, so whoever registers one has to remove it
    // before the process ends.
    while (!IoListenIsEmpty())
        ErrFatal("NotifyProc", __FILE__, __LINE__);
    ExeDestroy(s_shutdownMs);
    ExeTimerShutdown(s_shutdownMs);
    // Has to come before ExeThreadShutdown, since the lookup thread was made by ExeThreadCreate
    // and first completes its queue. With no time limit, a callback that never returns would hold
    // up the exit.
    AddrLookupDestroy(s_shutdownMs);
    ExeThreadShutdown(s_shutdownMs);
}

void ExeStaticInit() {
    // The start-up thread may block; workers clear this for themselves.
    s_tlsFailWaitCall = 0;
    NtOpsInit();
    // The Exe, OS, thread and idle locks are constant-initialised.
    ExeListenStaticInit();
    ExeTimeStaticInit();
}
