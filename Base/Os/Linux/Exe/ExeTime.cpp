// Clocks: the millisecond tick clock, the precise clock, the performance
// counter and the UTC file time. Every reading of the OS clocks in the program
// goes through this file (OsTickMs/OsCounterNs), the seam that tests freeze
// and step by hand.
#include <atomic>
#include <ctime>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsExe.h"
#include "Base/Os/OsSys.h"
#include "NtPrivate.h"

namespace {

constexpr u64 COUNTER_FREQUENCY = 1000000000ull;  // OsTimeTicksToMs/Us count the same nanoseconds

std::atomic<bool> s_manual{false};
std::atomic<u32> s_manualTick{0};
std::atomic<u64> s_manualCounter{0};
std::atomic<u32> s_offset{0};
// Odd while a step moves both manual clocks, so that a reader of the two
// never sees one moved and the other not.
std::atomic<u32> s_manualSteps{0};
std::atomic<bool> s_offsetFixed{false};

u64 ReadClockNs(clockid_t id) {
    timespec ts;
    const int result = clock_gettime(id, &ts);
    ASSERT(!result);
    return (u64)ts.tv_sec * 1000000000ull + (u64)ts.tv_nsec;
}

// The OS tick in ms, wrapping at 32 bits like the system timer it stands for.
// The real clock is read before the look at the freeze: a reader held up
// between the two then returns a time from before the freeze, never one
// past the frozen time.
u32 OsTickMs() {
    const u32 real = (u32)(ReadClockNs(CLOCK_MONOTONIC) / 1000000ull);
    if (s_manual.load(std::memory_order_acquire))
        return s_manualTick.load(std::memory_order_relaxed);
    return real;
}

u64 OsCounterNs() {
    const u64 real = ReadClockNs(CLOCK_MONOTONIC);
    if (s_manual.load(std::memory_order_acquire))
        return s_manualCounter.load(std::memory_order_relaxed);
    return real;
}

// Starts the clock within 65536 ms below 0x80000000 or 2^32, so that code
// comparing times meets a wrap within about a minute of start.
u32 ComputeOffset(u32 t) {
    const u32 x = (t & 0xFFFF) | 0x7FFF0000 | ((t & 0x80) ? 0 : 0x80000000);
    return (x - t) | 1;
}

}  // namespace

void ExeTimeStaticInit() {
    if (!s_offsetFixed.exchange(true))
        s_offset = ComputeOffset(OsTickMs());
}

u32 ExeTimeGetMs() {
    if (!s_offsetFixed.load(std::memory_order_acquire))
        ExeTimeStaticInit();
    return OsTickMs() + s_offset.load(std::memory_order_relaxed);
}

u64 ExeTimeGetFileTime() {
    return ReadClockNs(CLOCK_REALTIME) / 100 + EXE_FILETIME_UNIX_EPOCH;
}

u64 OsTimeGetTicks() {
    return OsCounterNs();
}

void ExePreciseClockInit(ExePreciseClock* clock) {
    ASSERT(clock);
    clock->frequency = COUNTER_FREQUENCY;
    clock->baseCounter = OsCounterNs();
    clock->baseMs = clock->lastMs = ExeTimeGetMs();
}

u32 ExeTimeGetPreciseMs(ExePreciseClock* clock) {
    // A step seen half done would look like the clocks drifting apart and
    // rebase this clock on a pair a millisecond out of line with its base.
    u64 counter;
    u32 c;
    for (;;) {
        const u32 steps = s_manualSteps.load(std::memory_order_acquire);
        counter = OsCounterNs();
        c = ExeTimeGetMs();
        std::atomic_thread_fence(std::memory_order_acquire);
        if (!(steps & 1) && s_manualSteps.load(std::memory_order_relaxed) == steps)
            break;
    }
    const u32 p = (u32)((counter - clock->baseCounter) * 1000 / clock->frequency);
    const u32 d = c - clock->baseMs;
    if (p - d <= 100 || d - p <= 100) {
        u32 result = clock->baseMs + p;
        // A counter frozen for a test may start a little behind a reading
        // already taken: the event scheduler would wait for it for good.
        if ((i32)(result - clock->lastMs) < 0)
            result = clock->lastMs;
        clock->lastMs = result;
        if (p > 1000 && d > 1000) {
            clock->baseMs += 1000;
            clock->baseCounter += clock->frequency;
        }
        return result;
    }
    // The counter and the tick clock drifted apart: follow the tick clock,
    // but never step back behind a value already handed out.
    u32 result = c;
    if (clock->lastMs - c < 0x7FFFFFFF)
        result = clock->lastMs;
    clock->baseCounter = counter;
    clock->baseMs = clock->lastMs = result;
    return result;
}

void ExeTimeTestSetManual(bool manual) {
    if (manual && !s_manual) {
        s_manualTick = OsTickMs();
        s_manualCounter = OsCounterNs();
        s_manual = true;
        // Readers that checked the flag just before it flipped read the real
        // clocks before that: freeze past them.
        const u32 tick = (u32)(ReadClockNs(CLOCK_MONOTONIC) / 1000000ull);
        const u64 counter = ReadClockNs(CLOCK_MONOTONIC);
        s_manualTick = tick;
        s_manualCounter = counter;
    }
    s_manual = manual;
    ExeTimerWake();
}

void ExeTimeTestStep(u32 ms) {
    s_manualSteps.fetch_add(1);
    s_manualTick += ms;
    s_manualCounter += (u64)ms * 1000000ull;
    s_manualSteps.fetch_add(1);
    ExeTimerWake();
}

void ExeTimeTestStepTick(i32 ms) {
    s_manualTick += (u32)ms;
    ExeTimerWake();
}

void ExeTimeTestStepCounter(i64 ns) {
    s_manualCounter += (u64)ns;
}

void ExeTimeTestSetTick(u32 osMs) {
    s_manualTick = osMs;
    ExeTimerWake();
}

u32 ExeTimeTestFixOffset(u32 osMs) {
    s_offsetFixed = true;
    s_offset = ComputeOffset(osMs);
    ExeTimerWake();
    return s_offset;
}

u32 ExeTimeTestSetOffset(u32 offset) {
    s_offsetFixed = true;
    const u32 previous = s_offset.exchange(offset);
    ExeTimerWake();
    return previous;
}
