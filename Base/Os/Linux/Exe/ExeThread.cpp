// Named threads: the process-wide list, the thread-dump watchdog and the
// orderly shutdown wait.
#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>
#include <ctime>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsExe.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlLog.h"
#include "NtPrivate.h"

// Starts threads through pthreads and tracks each by a record that stays in a linked list until
// its procedure returns. ExeThreadCreate allocates and lists the record, and the new thread itself
// unlinks and frees it, both under s_threadLock. The first call that sets dump flags starts a
// watchdog thread, which reports the listed threads on request. ExeThreadShutdown stops that
// watchdog first, then polls the count that the start routine raises and lowers, and reports
// whatever is still listed.
static_assert(sizeof(ExeThreadHandle) == sizeof(pthread_t));

namespace {

// In nanoseconds: 0.2 ms between two tries of a timed join.
constexpr long JOIN_POLL_NS = 200 * 1000;

CCritSect s_threadLock;
ExeThreadList s_threads;

struct DumpWatchdog {
    std::atomic<u32> flags{0};
    std::atomic<u32> started{0};
    std::atomic<bool> quit{false};
    NtEvent* event = nullptr;
    pthread_t thread{};
    bool running = false;
};
DumpWatchdog s_watchdog;

void ListAppend(ExeThreadRecord* record) {
    record->prev = s_threads.tail;
    record->next = nullptr;
    if (s_threads.tail)
        s_threads.tail->next = record;
    else
        s_threads.head = record;
    s_threads.tail = record;
}

// A missing neighbour means the record is at that end, so head or tail moves instead. Unlinking
// the sole record leaves both null.
void ListUnlink(ExeThreadRecord* record) {
    (record->prev ? record->prev->next : s_threads.head) = record->next;
    (record->next ? record->next->prev : s_threads.tail) = record->prev;
    record->prev = record->next = nullptr;
}

// Writes the report of all listed threads; the caller holds the thread lock.
void DumpListedThreads(bool deadlock) {
    unsigned count = 0;
    for (ExeThreadRecord* r = s_threads.head; r; r = r->next)
        ++count;
    if (!count)
        return;
    // The array borrows the name pointers from the records. That holds because a thread needs the
    // same lock to unlink its record before freeing it.
    auto* refs = (ErrThreadRef*)MEMALLOC(count * sizeof(ErrThreadRef), 0);
    unsigned i = 0;
    for (ExeThreadRecord* r = s_threads.head; r; r = r->next, ++i)
        refs[i] = {(pthread_t)r->handle, r->name};
    // The shutdown wait cannot tell which thread hangs: it lists them all
    // as a check, and the process still ends normally.
    (void)deadlock;
    ErrDumpThreads(refs, count, -1);
    MemFree(refs);
}

void* ExeThreadStartRoutine(void* param) {
    auto* record = (ExeThreadRecord*)param;
    ErrThreadInit();
    // Linux takes at most 15 characters and a terminator for a thread name and refuses a longer
    // one, so the name is cut here; characters outside ASCII become '?'.
    char name[16];
    unsigned i = 0;
    for (; i < 15 && record->name[i]; ++i)
        name[i] = record->name[i] < 0x80 ? (char)record->name[i] : '?';
    name[i] = 0;
    pthread_setname_np(pthread_self(), name);
    record->osThreadId = (int)syscall(SYS_gettid);
    IoPerfAdd(2, 1);
    IoPerfAdd(1, 1);
    const u32 result = record->proc(record);
    // A thread that finishes at once blocks here until ExeThreadCreate has appended its record, so
    // an unlisted record is never unlinked.
    s_threadLock.Enter();
    ListUnlink(record);
    s_threadLock.Leave();
    MemFree(record);
    // Lowered last: when the shutdown wait sees the count fall, this thread's record is already
    // off the list and freed.
    IoPerfAdd(1, -1);
    return (void*)(uintptr_t)result;
}

void* DumpWatchdogProc(void*) {
    pthread_setname_np(pthread_self(), "ExeDumpWatch");
    for (;;) {
        const bool requested = s_watchdog.event->Wait(5000);
        // Checked before the request, because shutdown wakes the thread through the same event and
        // must not cause a dump.
        if (s_watchdog.quit)
            return nullptr;
        // No keyboard is read here yet, so the key chord never triggers;
        // an explicit request does.
        std::lock_guard<CCritSect> lock(s_threadLock);
        if (requested)
            DumpListedThreads(false);
    }
}

// The time limit runs on ExeTimeGetMs, so that it follows a test's stepped clock.
bool JoinWithin(pthread_t thread, u32 ms) {
    if (ms == EXE_INFINITE)
        return !pthread_join(thread, nullptr);
    const u32 start = ExeTimeGetMs();
    for (;;) {
        const int result = pthread_tryjoin_np(thread, nullptr);
        // EBUSY means the thread still runs; any other result ends the wait, and only 0 counts as
        // joined.
        if (result != EBUSY)
            return !result;
        // Unsigned subtraction survives a clock wrap: from 0xFFFFFFF0 to 0x10 gives 32 ms. A limit
        // of 0 still makes one try.
        if (ExeTimeGetMs() - start >= ms)
            return false;
        const timespec pause = {0, JOIN_POLL_NS};
        nanosleep(&pause, nullptr);
    }
}

}  // namespace

bool NtThreadJoin(ExeThreadHandle handle, u32 ms) {
    // A thread cannot wait for its own end, so this reports failure at once.
    if ((pthread_t)handle == pthread_self())
        return false;
    return JoinWithin((pthread_t)handle, ms);
}

// Returns a joinable thread: its system resources remain until NtThreadJoin or ExeThreadWaitClose
// has joined it. A null name leaves the record's name empty, and a long one is cut to fit.
ExeThreadHandle ExeThreadCreate(ExeThreadProc proc, void* param, const wchar* name) {
    ASSERT(proc);
    auto* record = new (MEMALLOC(sizeof(ExeThreadRecord), MEM_FLAG_ZERO)) ExeThreadRecord{};
    record->wakeTime = EXE_INFINITE;
    record->proc = proc;
    record->param = param;
    for (unsigned i = 0; name && i < arrsize(record->name) - 1 && name[i]; ++i)
        record->name[i] = name[i];
    // Holding the lock until the record is listed stands for starting suspended.
    std::lock_guard<CCritSect> lock(s_threadLock);
    pthread_t thread;
    const int error = pthread_create(&thread, nullptr, ExeThreadStartRoutine, record);
    if (error) {
        LogMsgA(LOG_ERROR, "%s (%u)", __FILE__, (unsigned)error);
        ErrFatal("_beginthreadex", __FILE__, __LINE__);
    }
    record->handle = (ExeThreadHandle)thread;
    ListAppend(record);
    return (ExeThreadHandle)thread;
}

void ExeThreadWaitClose(ExeThreadHandle handle) {
    JoinWithin((pthread_t)handle, EXE_INFINITE);
}

void ExeThreadSetDumpFlags(u32 set, u32 clear) {
    u32 flags = s_watchdog.flags.load();
    // Retried until no other thread changed the flags in between. A bit in both masks ends up
    // cleared: flags 1, set 6, clear 2 gives 5.
    while (!s_watchdog.flags.compare_exchange_weak(flags, (flags | set) & ~clear)) {
    }
    // The exchange lets just one caller start the watchdog, however many set flags at the same
    // time.
    if (set && !s_watchdog.started.exchange(1)) {
        s_watchdog.quit = false;
        s_watchdog.event = new NtEvent(false);
        const int error = pthread_create(&s_watchdog.thread, nullptr, DumpWatchdogProc, nullptr);
        if (error)
            ErrFatalf("_beginthreadex %#x", (unsigned)error);
        s_watchdog.running = true;
        // Raising it to the top priority needs privileges this process does not have.
    }
}

void ExeThreadRequestDump() {
    if (s_watchdog.running && s_watchdog.event)
        s_watchdog.event->Set();
}

// Threads can neither be listed nor leave while fn runs, so it should be brief. Records may be
// freed once it returns, so fn must not keep pointers to them.
void ExeThreadListVisit(void (*fn)(const ExeThreadList& list, void* param), void* param) {
    std::lock_guard<CCritSect> lock(s_threadLock);
    fn(s_threads, param);
}

void ExeThreadShutdown(u32 ms) {
    if (s_watchdog.running) {
        // Set before the event, so that the woken watchdog finds it and returns.
        s_watchdog.quit = true;
        s_watchdog.event->Set();
        JoinWithin(s_watchdog.thread, ms);
        s_watchdog.running = false;
    }
    delete s_watchdog.event;
    s_watchdog.event = nullptr;
    u32 total = 0;
    while (IoPerfGet(1)) {
        ExeSleep(10);
        total += 10;
        // Gives up after 1000 sleeps of 10 ms, when total reaches 10000.
        if (total > 9999)
            break;
    }
    std::lock_guard<CCritSect> lock(s_threadLock);
    if (s_threads.head) {
        LogMsgA(LOG_ERROR, "Deadlock on shutdown");
        DumpListedThreads(true);
    }
}
