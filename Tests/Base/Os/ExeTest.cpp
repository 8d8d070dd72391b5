/*
 * Tests the platform layer's clocks, I/O error mapping, listener registry and worker pool. Clock
 * tests drive a hand-stepped tick and counter through a fixture that puts the real clock back. The
 * registry and the pool are process-wide: the table test removes the entries it adds, while the
 * pool, once started by ExeInitialize, stays up for later tests in the process. Fatal checks,
 * signal handling and the full run from start to exit go into child processes, which report
 * through exit codes and stderr text.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "Base/Os/OsExe.h"
#include "Base/Private/NtPrivate.h"
#include "ExeTestUtil.h"

namespace {

// ---------------------------------------------------------------------------
// Clocks
// ---------------------------------------------------------------------------
class ExeClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Setting an offset returns the one it replaces, so swapping in 0 and then the old value
        // reads it without changing it.
        m_savedOffset = ExeTimeTestSetOffset(0);
        ExeTimeTestSetOffset(m_savedOffset);
        ExeTimeTestSetManual(true);
    }
    void TearDown() override {
        // Manual mode and offset are global; left changed, they would shift the clock for the
        // tests that follow.
        ExeTimeTestSetManual(false);
        ExeTimeTestSetOffset(m_savedOffset);
    }
    u32 m_savedOffset = 0;
};

struct OffsetCase {
    u32 osMs;
    u32 offset;
    u32 firstReading;
    u32 msToEdge;   // reading stays below the edge this long...
    u32 edgeValue;  // ...and reads this one ms later
};

// The reading is tick plus offset modulo 2^32. First row: 0x12345680 + 0x6DCB0001 = 0x7FFF5681,
// and 0x80000000 lies 0xA97F = 43391 ms further on. In the second row the edge is 0, so the value
// one before it is 0xFFFFFFFF.
TEST_F(ExeClockTest, OffsetStartsNearA32BitEdge) {
    const OffsetCase cases[] = {
        {0x12345680, 0x6DCB0001, 0x7FFF5681, 43391, 0x80000000},  // bit 7 set: below 0x80000000
        {0x00001000, 0xFFFF0001, 0xFFFF1001, 61439, 0x00000000},  // bit 7 clear: below 2^32
    };
    for (const OffsetCase& c : cases) {
        SCOPED_TRACE(c.osMs);
        ExeTimeTestSetTick(c.osMs);
        EXPECT_EQ(ExeTimeTestFixOffset(c.osMs), c.offset);
        EXPECT_EQ(ExeTimeGetMs(), c.firstReading);
        ExeTimeTestStep(c.msToEdge - 1);
        EXPECT_EQ(ExeTimeGetMs(), c.edgeValue - 1);
        ExeTimeTestStep(1);
        EXPECT_EQ(ExeTimeGetMs(), c.edgeValue);
    }
}

TEST_F(ExeClockTest, PreciseClockFollowsCounterAndNeverGoesBack) {
    ExePreciseClock clock;
    ExePreciseClockInit(&clock);
    const u32 start = ExeTimeGetMs();
    EXPECT_EQ(clock.frequency, 1000000000u);

    // In step: the counter's reading, re-based once a second has passed.
    ExeTimeTestStep(50);
    ExeTimeTestStepCounter(400000);  // +0.4 ms: the counter is finer than the tick
    EXPECT_EQ(ExeTimeGetPreciseMs(&clock), start + 50);
    ExeTimeTestStep(1200);
    EXPECT_EQ(ExeTimeGetPreciseMs(&clock), start + 1250);
    // 1250 ms have passed since the start; the base moves by the full second and leaves 250 ms to
    // the counter.
    EXPECT_EQ(clock.baseMs, start + 1000);

    // A counter a little behind the last reading holds the clock still.
    const u32 held = ExeTimeGetPreciseMs(&clock);
    ExeTimeTestStepCounter(-20 * 1000000ll);
    EXPECT_EQ(ExeTimeGetPreciseMs(&clock), held);
    // Undoes the step back, so the next case starts with counter and tick in step.
    ExeTimeTestStepCounter(20 * 1000000ll);

    // The tick clock lags behind by more than 100 ms: it is followed, but the
    // result stays at the last value handed out.
    const u32 last = ExeTimeGetPreciseMs(&clock);
    ExeTimeTestStepTick(-30);
    ExeTimeTestStepCounter(200 * 1000000ll);
    // The tick now stands at start + 1220 and the counter at start + 1450, 230 ms apart. Following
    // the tick would go back behind the 1250 already returned, so that value is repeated and
    // becomes the new base.
    EXPECT_EQ(ExeTimeGetPreciseMs(&clock), last);
    EXPECT_EQ(clock.baseMs, last);

    // The tick clock runs ahead by more than 100 ms: jump to it.
    ExeTimeTestStepTick(500);
    const u32 tick = ExeTimeGetMs();
    // The tick is at start + 1720 while the clock was held at start + 1250, a gap of 470 ms.
    EXPECT_EQ(ExeTimeGetPreciseMs(&clock), tick);
    ExeTimeTestStep(10);
    EXPECT_EQ(ExeTimeGetPreciseMs(&clock), tick + 10);
}

TEST(ExeClock, FileTimeIsUtcSince1601) {
    const u64 ft = ExeTimeGetFileTime();
    // File time counts 100 ns units from 1601; 11644473600 is the number of seconds from there to
    // 1970.
    const i64 unixSeconds = (i64)(ft / 10000000ull) - 11644473600ll;
    EXPECT_LE(std::llabs(unixSeconds - (i64)time(nullptr)), 2);
}

TEST(ExeClock, RealTickAdvances) {
    const u32 a = ExeTimeGetMs();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The unsigned difference stays right if the clock wraps between the two readings.
    const i32 elapsed = (i32)(ExeTimeGetMs() - a);
    EXPECT_GE(elapsed, 19);
    EXPECT_LT(elapsed, 5000);
}

// ---------------------------------------------------------------------------
// I/O errors, listener registry, worker count
// ---------------------------------------------------------------------------
// Xlib writing to a stopped X server must reach its error handler, and a
// library's socket its own error path: the process is not killed for it.
TEST(ExeSignals, WriteToAClosedPipeFailsInsteadOfEndingTheProcess) {
    // SIGPIPE's default action would end the process, so the write and the change of signal
    // handling stay in a forked child. Its _exit calls keep the parent's exit handlers from
    // running in the copy.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ExeQuitSignalsBlock();
        int fds[2];
        if (pipe(fds) != 0)
            _exit(2);
        close(fds[0]);
        const char byte = 0;
        _exit(write(fds[1], &byte, 1) == -1 && errno == EPIPE ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(0, WEXITSTATUS(status));
}

// ExeGetLastIoError folds errno into a few classes: EACCES, EEXIST and EPERM all become 4, while
// EIO and ENOSPC share 3 with ENOTDIR and the two unreachable errors.
TEST(ExeIo, LastIoErrorClasses) {
    const struct {
        int error;
        u32 result;
    } cases[] = {
        {0, 0},       {ENOENT, 2}, {ENOTDIR, 3}, {ENETUNREACH, 3}, {EHOSTUNREACH, 3}, {EACCES, 4},
        {EEXIST, 4},  {EPERM, 4},  {EBUSY, 5},   {ETXTBSY, 5},     {EIO, 3},          {ENOSPC, 3},
    };
    for (const auto& c : cases) {
        errno = c.error;
        EXPECT_EQ(ExeGetLastIoError(), c.result) << c.error;
    }
}

u32 ListenHandlerA(ExeSocketHandle, u32, void*, u32*) {
    return 1;
}
u32 ListenHandlerB(ExeSocketHandle, u32, void*, u32*) {
    return 2;
}

TEST(ExeIo, ListenMatch) {
    IoListenRegister(7, 0, 0, ListenHandlerA, CONNHASH_FLAGS_IGNORE);
    IoListenRegister(3, 0, 0x99, ListenHandlerB, CONNHASH_FLAGS_IGNORE);        // any key1
    IoListenRegister(5, 0x1234, 0x99, ListenHandlerA, CONNHASH_FLAGS_IGNORE);   // exact key1
    IoListenRegister(9, 0, 0, nullptr, CONNHASH_FLAGS_IGNORE);                  // hit without handler
    // Builds the long form, little-endian: a zero byte, protocol, 16-bit length, two 32-bit keys,
    // then 0xEE filler. header(3, 16, 0xABCD, 0x99, 20) starts 00 03 10 00 CD AB 00 00 99 00 00
    // 00. total must be at least 12, since the key bytes are written without a check.
    auto header = [](u8 protocol, u16 length, u32 key1, u32 key2, u32 total) {
        std::vector<u8> b(total, 0xEE);
        b[0] = 0;
        b[1] = protocol;
        b[2] = (u8)length;
        b[3] = (u8)(length >> 8);
        for (int i = 0; i < 4; ++i) {
            b[4 + i] = (u8)(key1 >> (8 * i));
            b[8 + i] = (u8)(key2 >> (8 * i));
        }
        return b;
    };
    // A nonzero first byte is the whole one-byte header; a zero one starts the long form, whose
    // length may be neither below 12 nor above the bytes received. An entry without a handler
    // counts as a miss.
    const struct {
        const char* name;
        std::vector<u8> data;
        u32 bytes;
        IoSocketNotifyProc handler;
        u32 headerBytes, protocol, key1, key2;
    } cases[] = {
        {"no bytes", {7}, 0, nullptr, 0, 0, 0, 0},
        {"one-byte header", {7, 1, 2}, 3, ListenHandlerA, 1, 7, 0, 0},
        {"unknown one-byte protocol", {8}, 1, nullptr, 0, 0, 0, 0},
        {"entry without handler", {9}, 1, nullptr, 0, 0, 0, 0},
        {"long header, wildcard key1", header(3, 16, 0xABCD, 0x99, 20), 20, ListenHandlerB, 16, 3, 0xABCD, 0x99},
        {"long header, exact key1", header(5, 12, 0x1234, 0x99, 12), 12, ListenHandlerA, 12, 5, 0x1234, 0x99},
        {"long header, wrong key1", header(5, 12, 0x1235, 0x99, 12), 12, nullptr, 0, 0, 0, 0},
        {"long header, wrong key2", header(3, 12, 0, 0x98, 12), 12, nullptr, 0, 0, 0, 0},
        {"header length 11", header(3, 11, 0, 0x99, 12), 12, nullptr, 0, 0, 0, 0},
        {"header longer than received", header(3, 13, 0, 0x99, 12), 12, nullptr, 0, 0, 0, 0},
        {"fewer than 12 bytes", header(3, 12, 0, 0x99, 12), 11, nullptr, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const i32 misses = IoPerfGet(16);
        // These start at 77, so the zeros expected on a miss must have been written by the call.
        u32 headerBytes = 77, protocol = 77, key1 = 77, key2 = 77;
        EXPECT_EQ(IoListenMatch(c.bytes, c.data.data(), &headerBytes, &protocol, &key1, &key2), c.handler);
        EXPECT_EQ(headerBytes, c.headerBytes);
        EXPECT_EQ(protocol, c.protocol);
        EXPECT_EQ(key1, c.key1);
        EXPECT_EQ(key2, c.key2);
        EXPECT_EQ(IoPerfGet(16) - misses, c.handler ? 0 : 1);
    }
    IoListenUnregister(7, 0, 0);
    IoListenUnregister(3, 0, 0x99);
    IoListenUnregister(5, 0x1234, 0x99);
    IoListenUnregister(9, 0, 0);
    EXPECT_TRUE(IoListenIsEmpty());
}

// Runs in a death test's child, so the unflagged entry never reaches this process's registry.
void MatchUnflaggedEntry() {
    IoListenRegister(4, 0, 0, ListenHandlerA, 0);
    const u8 data[] = {4};
    u32 headerBytes, protocol, key1, key2;
    IoListenMatch(1, data, &headerBytes, &protocol, &key1, &key2);
}

TEST(ExeIoDeathTest, ListenEntryMustCarryIgnoreFlag) {
    EXPECT_DEATH(MatchUnflaggedEntry(), "flags & CONNHASH_FLAGS_IGNORE");
}

u32 FileNotify(ExeFileHandle, u32, void*, u32*) {
    return 0;
}

void OpenNonCanonical() {
    u32 error;
    IoFileOpen(u"/tmp/a/../b", FileNotify, &error, 0, 0, nullptr, nullptr);
}

TEST(ExeIoDeathTest, FileOpenWantsACanonicalFullPath) {
    EXPECT_DEATH(OpenNonCanonical(), "!StrCmpI\\(fullPath, temp\\)");
}

// Workers are twice the processors, up to 32, and half of them may run idle procedures: 20
// processors would give 40, cut to 32, and so 16 runners.
TEST(ExePool, WorkerCountAndIdleLimit) {
    const struct {
        u32 processors, workers, idleRunners;
    } cases[] = {{1, 2, 1}, {4, 8, 4}, {16, 32, 16}, {20, 32, 16}, {64, 32, 16}};
    for (const auto& c : cases) {
        EXPECT_EQ(NtWorkerCount(c.processors), c.workers) << c.processors;
        EXPECT_EQ(NtWorkerCount(c.processors) / 2, c.idleRunners) << c.processors;
    }
}

// ---------------------------------------------------------------------------
// The pool: started once per process. The full lifecycle runs in a child.
// ---------------------------------------------------------------------------
TEST(ExePoolDeathTest, PageAllocBeforeInitialiseIsFatal) {
    // Needs a process where ExeInitialize has not run. GoogleTest runs suites whose names end in
    // DeathTest ahead of the rest, so the ExePool tests that start the pool come later.
    EXPECT_DEATH(ExePageAlloc(100), "s_pageSizeMask");
}

TEST(ExePoolDeathTest, WorkersMustNotBlock) {
    // The long sleep keeps the child alive until a worker has picked up the callback; if nothing
    // stopped it there, the block would simply end and the test would fail.
    EXPECT_DEATH(
        {
            ExeInitialize();
            ExePost([](void*) { ExeSleep(1); }, nullptr);
            sleep(20);
        },
        "AssertCanWait");
}

TEST(ExePoolDeathTest, QuitBeforeRunReturnsAtOnce) {
    EXPECT_EXIT(
        {
            alarm(20);
            ExeInitialize();
            ExeQuit();
            ExeRun();
            ExeRun();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

namespace lifecycle {

std::atomic<int> s_timerFired;
std::atomic<int> s_postsRun;
std::atomic<int> s_postsOnWorkers;
std::atomic<int> s_idleActive;
std::atomic<int> s_idleMax;
std::atomic<int> s_idleCalls;
std::atomic<bool> s_idleCanWait{true};
std::atomic<bool> s_quitSent;
constexpr int POSTS = 200;

i32 TimerProc(void*) {
    // Runs 1 and 2 ask for another run in 5 ms; run 3 returns -1, which stops the timer.
    return ++s_timerFired < 3 ? 5 : -1;
}

void PostProc(void*) {
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    if (!strcmp(name, "NtWorker"))
        ++s_postsOnWorkers;
    // Counted after the thread check, so a total of 200 means that s_postsOnWorkers is final as
    // well.
    ++s_postsRun;
}

u32 IdleProc(u32, u32 worker) {
    const int active = ++s_idleActive;
    int max = s_idleMax;
    // Lock-free maximum: a failed exchange reloads max, and the loop ends once this value is
    // stored or one at least as large is there.
    while (active > max && !s_idleMax.compare_exchange_weak(max, active)) {
    }
    if (s_tlsFailWaitCall)
        s_idleCanWait = false;
    // Stay a moment, so that concurrent runners overlap.
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(1000);
    while (std::chrono::steady_clock::now() < until) {
    }
    --s_idleActive;
    // Quits only after the timer and all posts are through, so the final counts are fixed. The
    // exchange comes last in the condition and lets just one of the concurrent runners call
    // ExeQuit.
    if (++s_idleCalls > 500 && s_timerFired == 3 && s_postsRun == POSTS && !s_quitSent.exchange(true))
        ExeQuit();
    return 0;
}

void CheckJoined() {
    // Runs after the layer's exit teardown: every named thread has ended.
    std::fprintf(stderr, "running=%d\n", IoPerfGet(1));
    std::fflush(stderr);
    _exit(IoPerfGet(1) == 0 ? 0 : 3);
}

void Run() {
    alarm(60);
    std::atexit(CheckJoined);  // registered first, so it runs after the teardown
    ExeInitialize();
    u32 workers = 0;
    ExeThreadListVisit(
        [](const ExeThreadList& list, void* param) {
            for (ExeThreadRecord* r = list.head; r; r = r->next)
                if (r->name[0] == u'N' && r->name[1] == u't' && r->name[2] == u'W')
                    ++*(u32*)param;
        },
        &workers);
    ExeAddIdleProc(IdleProc);
    ExeTimer* timer;
    ExeTimerCreate(&timer, TimerProc, 5, nullptr, nullptr);
    for (int i = 0; i < POSTS; ++i)
        ExePost(PostProc, nullptr);
    ExeRun();
    ExeRemoveIdleProc(IdleProc);
    ExeTimerDelete(timer, true);
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    const int limit = (int)NtWorkerCount((u32)processors) / 2;
    std::fprintf(stderr, "idleMax=%d limit=%d\n", s_idleMax.load(), limit);
    // The idle peak depends on the machine, so this line, which the test matches, carries only 0
    // or 1 for it; the actual numbers are on the line before.
    std::fprintf(stderr, "workers=%d timer=%d posts=%d onWorkers=%d idleMaxOk=%d idleCanWait=%d\n",
                 workers == NtWorkerCount((u32)processors), s_timerFired.load(), s_postsRun.load(),
                 s_postsOnWorkers.load(), s_idleMax >= 1 && s_idleMax <= limit, (int)s_idleCanWait);
    std::fflush(stderr);
    std::exit(0);
}

}  // namespace lifecycle

TEST(ExePoolDeathTest, StartWorkQuitAndJoin) {
    EXPECT_EXIT(lifecycle::Run(), ::testing::ExitedWithCode(0),
                "workers=1 timer=3 posts=200 onWorkers=200 idleMaxOk=1 idleCanWait=1\nrunning=0");
}

// ---------------------------------------------------------------------------
// Posted callbacks and ordered completion in this process's pool.
// ---------------------------------------------------------------------------
TEST(ExePool, PostedCallbacksRunOnWorkers) {
    ExeInitialize();
    static std::atomic<int> s_run;
    static std::atomic<int> s_blocked;
    s_run = 0;
    s_blocked = 0;
    for (int i = 0; i < 50; ++i)
        ExePost(
            [](void* param) {
                // Workers may not block while handling completions.
                if (s_tlsFailWaitCall != 1)
                    ++s_blocked;
                s_run += (int)(intptr_t)param;
            },
            (void*)(intptr_t)2);
    // 50 posts add 2 each. The flag check comes before the addition, so at 100 all of them have
    // been checked.
    EXPECT_TRUE(WaitFor([] { return s_run == 100; }));
    EXPECT_EQ(s_blocked, 0);
}

TEST(ExePool, PageAllocRoundsToPages) {
    ExeInitialize();
    auto* block = (u8*)ExePageAlloc(1);
    ASSERT_TRUE(block);
    EXPECT_EQ((uintptr_t)block % (uintptr_t)sysconf(_SC_PAGESIZE), 0u);
    block[sysconf(_SC_PAGESIZE) - 1] = 1;  // the whole page is usable
    ExePageFree(block);
}

// Puts an operation on the connection as if its I/O were under way: pending, numbered, holding one
// reference and appended. Ids are drawn in append order, so call this in the order in which the
// operations are to complete.
NtOp* MakeOp(NtConn* conn, u32 type, bool withSignal) {
    auto* op = (NtOp*)MemAlloc(sizeof(NtOp), MEM_FLAG_ZERO, __FILE__, __LINE__);
    op->opType = type;
    op->pending = 1;
    op->ioId = NtConnNextIoId(conn);
    if (withSignal)
        op->signalComplete = NtSignalCreate();
    conn->refCount.fetch_add(1);
    NtConnOpAppend(conn, op);
    return op;
}

TEST(ExePool, OrderedCompletionHoldsLaterOpsAndRunsQueuedMarker) {
    ExeInitialize();
    constexpr u32 TEST_OBJECT = 0x7F;  // neither file nor socket: the last release only logs
    NtConn conn{};
    conn.ioType = TEST_OBJECT;
    conn.refCount = 1;  // the opener
    conn.nextIoId = 0xFFFFFFFE;  // io ids 0xFFFFFFFF, 1, 2: the wrap skips 0
    conn.lastDoneIoId = (i32)0xFFFFFFFE;
    NtOp* first = MakeOp(&conn, OP_FILE_WRITE, false);
    NtOp* second = MakeOp(&conn, OP_FILE_WRITE, false);
    NtOp* marker = MakeOp(&conn, OP_FILE_NOTIFY, true);
    EXPECT_EQ(first->ioId, 0xFFFFFFFFu);
    EXPECT_EQ(second->ioId, 1u);
    EXPECT_EQ(marker->ioId, 2u);
    NtSignal* done = marker->signalComplete;
    // The test's own reference, taken before anything is posted: the marker and its reference may
    // be gone by the time the test waits.
    NtSignalAddRef(done);
    EXPECT_EQ(conn.refCount, 4);

    // The second write finishes first: it is held, only its pending flag clears.
    NtPost(10, &conn, second);
    // The connection still holds the second operation, so it can be read; the lock orders the read
    // with the worker that clears the flag.
    EXPECT_TRUE(WaitFor([&] {
        std::lock_guard<CCritSect> lock(conn.lock);
        return second->pending == 0;
    }));
    EXPECT_EQ(conn.lastDoneIoId, (i32)0xFFFFFFFE);
    EXPECT_EQ(conn.refCount, 4);

    // The first one completes both writes in order, then runs the marker that waited behind them.
    NtPost(10, &conn, first);
    EXPECT_TRUE(done->event->Wait(10000));
    NtSignalRelease(done);
    // Each finished operation drops its reference, from 4 back to 1. conn lives on this stack, so
    // the test must not return while a worker still uses it.
    EXPECT_TRUE(WaitFor([&] { return conn.refCount == 1; }));
    std::lock_guard<CCritSect> lock(conn.lock);
    EXPECT_EQ(conn.lastDoneIoId, 2);
    EXPECT_EQ(conn.opHead, nullptr);
    EXPECT_EQ(conn.opTail, nullptr);
}

TEST(ExePoolDeathTest, UnknownOpTypeIsFatal) {
    EXPECT_DEATH(
        {
            ExeInitialize();
            static NtConn conn{};
            auto* op = (NtOp*)MemAlloc(sizeof(NtOp), MEM_FLAG_ZERO, __FILE__, __LINE__);
            op->opType = 11;
            NtPost(0, &conn, op);
            sleep(20);
        },
        "No valid case for switch variable 'opType'");
}

}  // namespace
