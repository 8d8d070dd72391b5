/*
 * Runs the platform layer's timers, idle procedures and named threads against real and
 * hand-stepped clocks. Timer procedures report through atomics that the test thread polls with
 * WaitFor; a check that nothing happened needs a real pause instead. Tests in this process delete
 * their timers with waiting, because the procedure may still be using a parameter on the test's
 * stack. The dump namespace holds child-process bodies that leave a thread hanging and look for
 * the report in the crash log.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <pthread.h>
#include <thread>

#include "Base/Os/OsExe.h"
#include "Base/Private/NtPrivate.h"
#include "ExeTestUtil.h"

namespace {

struct Counter {
    std::atomic<int> runs{0};
    std::atomic<i32> result{-1};  // what the procedure returns
};

i32 CountProc(void* param) {
    auto* c = (Counter*)param;
    ++c->runs;
    return c->result;
}

TEST(ExeTimer, FiresRepeatedlyUntilItReturnsMinusOne) {
    struct Repeat {
        std::atomic<int> runs{0};
        std::atomic<bool> onTimerThread{true};
    } r;
    ExeTimer* timer;
    ExeTimerCreate(
        &timer,
        [](void* param) -> i32 {
            auto* repeat = (Repeat*)param;
            char name[16] = {};
            pthread_getname_np(pthread_self(), name, sizeof(name));
            if (strcmp(name, "ExeTimer"))
                repeat->onTimerThread = false;
            return ++repeat->runs < 3 ? 5 : -1;
        },
        5, &r, nullptr);
    EXPECT_TRUE(WaitFor([&] { return r.runs == 3; }));
    // A fourth run would come about 5 ms after the third; the pause gives it time to show.
    Settle();
    EXPECT_EQ(r.runs, 3);
    EXPECT_TRUE(r.onTimerThread);
    ExeTimerDelete(timer, true);
}

TEST(ExeTimer, UnarmedTimerRunsOnlyOnceArmed) {
    Counter c;
    ExeTimer* timer;
    ExeTimerCreate(&timer, CountProc, -1, &c, nullptr);
    Settle();
    EXPECT_EQ(c.runs, 0);
    ExeTimerSet(timer, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return c.runs == 1; }));
    ExeTimerDelete(timer, true);
}

// Timers under a hand-stepped clock.
class ExeTimerManualTest : public ::testing::Test {
protected:
    void SetUp() override { ExeTimeTestSetManual(true); }
    void TearDown() override { ExeTimeTestSetManual(false); }

    // Steps the clock and waits for the timer's run, for as long as the
    // timer thread takes on a loaded machine.
    bool StepAndRuns(Counter& c, u32 ms) {
        // Read before the step, as a run that came right after it would otherwise be taken for the
        // old count.
        const int before = c.runs;
        ExeTimeTestStep(ms);
        return WaitFor([&] { return c.runs != before; });
    }
    // Steps the clock and checks that the timer does not run within a moment.
    bool StepAndStays(Counter& c, u32 ms) {
        const int before = c.runs;
        ExeTimeTestStep(ms);
        // Costs the full 200 ms of real time whenever it succeeds, since absence cannot be seen
        // sooner.
        return !WaitFor([&] { return c.runs != before; }, 200);
    }
};

// CountProc returns -1, so each run leaves the timer unarmed and the next ExeTimerSet starts
// afresh. The due time is checked from both sides: no run after 99 ms, one after 1 more.
TEST_F(ExeTimerManualTest, SetWithFlagOneNeverDelays) {
    Counter c;
    ExeTimer* timer;
    ExeTimerCreate(&timer, CountProc, 100, &c, nullptr);
    ExeTimerSet(timer, 500, EXE_TIMER_SET_ONLY_EARLIER);  // later: ignored
    EXPECT_TRUE(StepAndStays(c, 99));
    EXPECT_TRUE(StepAndRuns(c, 1));

    ExeTimerSet(timer, 100, 0);
    ExeTimerSet(timer, 40, EXE_TIMER_SET_ONLY_EARLIER);  // earlier: taken
    EXPECT_TRUE(StepAndRuns(c, 40));

    ExeTimerSet(timer, 100, 0);
    ExeTimerSet(timer, 500, 0);  // without the flag a timer may be delayed
    EXPECT_TRUE(StepAndStays(c, 100));
    // 100 + 400 reaches the 500 of the second call; the earlier due time was replaced, not kept
    // beside it.
    EXPECT_TRUE(StepAndRuns(c, 400));

    ExeTimerSet(timer, 100, 0);
    ExeTimerSet(timer, -1, EXE_TIMER_SET_ONLY_EARLIER);  // flag 1 keeps it armed
    EXPECT_TRUE(StepAndRuns(c, 100));
    ExeTimerSet(timer, 100, 0);
    ExeTimerSet(timer, -1, 0);  // disarmed
    EXPECT_TRUE(StepAndStays(c, 1000));
    ExeTimerDelete(timer, true);
}

// Negative values other than -1 mean a retry in 120000 ms; -1 asks for no further run. The
// procedure's return value and ExeTimerSet both follow this.
TEST_F(ExeTimerManualTest, NegativeIntervalRetriesAfterTwoMinutes) {
    Counter c;
    c.result = -5;
    ExeTimer* timer;
    ExeTimerCreate(&timer, CountProc, 0, &c, nullptr);
    EXPECT_TRUE(WaitFor([&] { return c.runs == 1; }));
    EXPECT_TRUE(StepAndStays(c, 119999));
    // Set before the retry, so that run ends the series and the ExeTimerSet below starts from an
    // unarmed timer.
    c.result = -1;
    EXPECT_TRUE(StepAndRuns(c, 1));
    ExeTimerSet(timer, -7, 0);  // the same rule for a negative ExeTimerSet
    EXPECT_TRUE(StepAndStays(c, 119999));
    EXPECT_TRUE(StepAndRuns(c, 1));
    ExeTimerDelete(timer, true);
}

TEST_F(ExeTimerManualTest, DueTimesCompareAcrossTheClockWrap) {
    const u32 saved = ExeTimeTestSetOffset(0);
    ExeTimeTestSetOffset(saved);
    ExeTimeTestSetTick(0x00001000);
    ExeTimeTestFixOffset(0x00001000);  // reads 0xFFFF1001
    // The clock now reads 0xFFFFFFEC. Due 50 ms later is 0x1E, a smaller number, so comparing
    // plain values would fire at once. After 30 ms the clock reads 10, and after 20 more it reads
    // 30 and the timer runs.
    ExeTimeTestStep(61439 - 20);      // 20 ms before the wrap
    Counter c;
    ExeTimer* timer;
    ExeTimerCreate(&timer, CountProc, 50, &c, nullptr);  // due after the wrap
    EXPECT_TRUE(StepAndStays(c, 30));
    EXPECT_TRUE(StepAndRuns(c, 20));
    ExeTimerDelete(timer, true);
    ExeTimeTestSetOffset(saved);
}

// Run 1 arms the timer for 1 ms and returns -1, which does not cancel that. Run 2 sets nothing, so
// its -1 leaves the timer unarmed.
TEST(ExeTimer, ProcedureMayRearmItself) {
    struct Self {
        ExeTimer* timer = nullptr;
        std::atomic<int> runs{0};
    } s;
    ExeTimerCreate(
        &s.timer,
        [](void* param) -> i32 {
            auto* self = (Self*)param;
            if (++self->runs == 1)
                ExeTimerSet(self->timer, 1, 0);
            return -1;  // stays as its own ExeTimerSet left it
        },
        0, &s, nullptr);
    EXPECT_TRUE(WaitFor([&] { return s.runs == 2; }));
    Settle();
    EXPECT_EQ(s.runs, 2);
    ExeTimerDelete(s.timer, true);
}

// The procedure runs until the delete has begun to wait for it: the wait
// goes through the platform's sleep, which lets the procedure go.
TEST(ExeTimer, DeleteWithWaitReturnsAfterTheRunningProcedure) {
    static std::atomic<bool> s_entered, s_released, s_finished;
    static std::thread::id s_deleter;
    static void (*s_sleep)(u32);
    s_entered = s_released = s_finished = false;
    s_deleter = std::this_thread::get_id();
    s_sleep = s_api.sleep;
    ExeTimer* timer;
    ExeTimerCreate(
        &timer,
        [](void*) -> i32 {
            s_entered = true;
            while (!s_released)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            s_finished = true;
            return -1;
        },
        0, nullptr, nullptr);
    // The procedure has to be running before the sleep is replaced and the delete begins, or there
    // would be nothing to wait for.
    ASSERT_TRUE(WaitFor([] { return s_entered.load(); }));
    s_api.sleep = [](u32 ms) {
        // Other threads may sleep through the same hook; only a sleep on the deleting thread shows
        // that the delete is waiting.
        if (std::this_thread::get_id() == s_deleter)
            s_released = true;
        s_sleep(ms);
    };
    ExeTimerDelete(timer, true);
    s_api.sleep = s_sleep;
    EXPECT_TRUE(s_released);
    EXPECT_TRUE(s_finished);
}

TEST(ExeTimerDeathTest, DeletingTwiceIsFatal) {
    // The timer is created unarmed, so CountProc never gets the null parameter, which it would
    // dereference. The first delete links the timer for deletion and the second finds it linked.
    EXPECT_DEATH(
        {
            ExeTimer* timer;
            ExeTimerCreate(&timer, CountProc, -1, nullptr, nullptr);
            ExeTimerDelete(timer, false);
            ExeTimerDelete(timer, false);
        },
        "!timer->deleteLink.IsLinked\\(\\)");
}

// ---------------------------------------------------------------------------
// Idle procedures and named threads
// ---------------------------------------------------------------------------
u32 IdleA(u32, u32) {
    return 40;
}
u32 IdleB(u32, u32) {
    return 7;
}
u32 IdleC(u32, u32) {
    return EXE_INFINITE;
}

// The result is the smallest wait that a procedure asked for: 7 out of 40, 7 and infinite, then
// 40. Every addition is undone, as the list is shared by the process.
TEST(ExeIdle, RunReturnsMinimumWait) {
    EXPECT_EQ(ExeRunIdleProcs(0, 1), EXE_INFINITE);  // none registered
    ExeAddIdleProc(IdleA);
    ExeAddIdleProc(IdleB);
    ExeAddIdleProc(IdleC);
    EXPECT_EQ(ExeRunIdleProcs(0, 1), 7u);
    ExeRemoveIdleProc(IdleB);
    ExeRemoveIdleProc(IdleB);  // absent: nothing happens
    EXPECT_EQ(ExeRunIdleProcs(0, 1), 40u);
    ExeRemoveIdleProc(IdleA);
    ExeRemoveIdleProc(IdleC);
    EXPECT_EQ(ExeRunIdleProcs(0, 1), EXE_INFINITE);
    // Running them here left this thread's may-block flag as it was.
    AssertCanWait();
}

TEST(ExeThread, NamedThreadIsListedCountedAndJoined) {
    static std::atomic<bool> s_release;
    s_release = false;
    struct Seen {
        char osName[16] = {};
        wchar name[16] = {};
        std::atomic<bool> ready{false};
    } seen;
    const i32 started = IoPerfGet(2);
    const ExeThreadHandle handle = ExeThreadCreate(
        [](ExeThreadRecord* record) -> u32 {
            auto* out = (Seen*)record->param;
            pthread_getname_np(pthread_self(), out->osName, sizeof(out->osName));
            memcpy(out->name, record->name, sizeof(out->name));
            // Raised last, so both name copies are complete when the test sees it.
            out->ready = true;
            while (!s_release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return 0;
        },
        &seen, u"AVeryLongThreadNameIndeed");
    ASSERT_TRUE(WaitFor([&] { return seen.ready.load(); }));
    EXPECT_STREQ(seen.osName, "AVeryLongThread");  // 15 characters for the OS
    EXPECT_EQ(std::u16string(seen.name), u"AVeryLongThread");
    EXPECT_EQ(IoPerfGet(2), started + 1);
    bool listed = false;
    ExeThreadListVisit(
        [](const ExeThreadList& list, void* param) {
            for (ExeThreadRecord* r = list.head; r; r = r->next)
                if (std::u16string(r->name) == u"AVeryLongThread")
                    *(bool*)param = true;
        },
        &listed);
    EXPECT_TRUE(listed);
    // Taken while the thread is still held in its loop, so it counts as running; after the join
    // the number is one lower.
    const i32 running = IoPerfGet(1);
    s_release = true;
    ExeThreadWaitClose(handle);
    EXPECT_EQ(IoPerfGet(1), running - 1);
    listed = false;
    ExeThreadListVisit(
        [](const ExeThreadList& list, void* param) {
            for (ExeThreadRecord* r = list.head; r; r = r->next)
                if (std::u16string(r->name) == u"AVeryLongThread")
                    *(bool*)param = true;
        },
        &listed);
    EXPECT_FALSE(listed);
}

}  // namespace

namespace dump {

// A log that does not exist yet reads as empty text, so callers can poll. XDG_DATA_HOME must be
// set, as a null would go into std::string.
std::string CrashLog() {
    std::string path = std::string(getenv("XDG_DATA_HOME")) + "/Orvane/Quillfen.log";
    std::string text;
    if (FILE* f = fopen(path.c_str(), "rb")) {
        char buffer[4096];
        std::size_t n;
        while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0)
            text.append(buffer, n);
        fclose(f);
    }
    return text;
}

u32 Hang(ExeThreadRecord*) {
    // pause returns after a handled signal; the loop keeps the thread from ending.
    for (;;)
        pause();
}

void RequestedReport() {
    alarm(60);
    ExeThreadCreate(Hang, nullptr, u"HangingThread");
    ExeThreadSetDumpFlags(1, 0);
    ExeThreadRequestDump();
    const bool reported = WaitFor([] { return CrashLog().find("Check Deadlock") != std::string::npos; }, 20000);
    fprintf(stderr, "reported=%d named=%d\n", reported, CrashLog().find("HangingThread") != std::string::npos);
    // _exit skips the exit handlers, so no shutdown wait for the hanging thread begins.
    _exit(0);
}

u32 s_exitStart;

void AfterTeardown() {
    const u32 waited = ExeTimeGetMs() - s_exitStart;
    fprintf(stderr, "waited10s=%d reported=%d\n", waited >= 9900 && waited < 40000,
            CrashLog().find("Check Deadlock") != std::string::npos);
    _exit(0);
}

// The platform's sleep on the hand-stepped clock: the ten seconds of
// shutdown pass at once.
void SteppedSleep(u32 ms) {
    ExeTimeTestStep(ms);
    std::this_thread::yield();
}

void ShutdownWithHangingThread() {
    alarm(60);
    // Exit handlers run in reverse order, so registering before ExeInitialize puts this one after
    // the teardown.
    std::atexit(AfterTeardown);
    ExeInitialize();
    ExeThreadCreate(Hang, nullptr, u"HangingThread");
    ExeTimeTestSetManual(true);
    s_api.sleep = SteppedSleep;
    // Read after the switch to the manual clock, so both ends of the measured span use it.
    s_exitStart = ExeTimeGetMs();
    std::exit(0);
}

}  // namespace dump

TEST(ExeThreadDeathTest, DumpRequestReportsNamedThreads) {
    EXPECT_EXIT(dump::RequestedReport(), ::testing::ExitedWithCode(0), "reported=1 named=1");
}

TEST(ExeThreadDeathTest, ShutdownWaitsTenSecondsForAHangingThreadThenReports) {
    EXPECT_EXIT(dump::ShutdownWithHangingThread(), ::testing::ExitedWithCode(0), "waited10s=1 reported=1");
}
