#include "Base/Rtl/RtlTime.h"

#include <atomic>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsExe.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlProp.h"

namespace {

constexpr u32 TIME_SLOT = 1;

enum : u32 {
    TIME_MODE_INITIAL = 0,
    TIME_MODE_CONTEXT = 1,
    TIME_MODE_SYSTEM = 2,
};

// Written by the event engine, read by every thread; one word, no ordering needed.
std::atomic<u32> s_mode{TIME_MODE_INITIAL};

// The thread's started context when context clocks are in use, else null.
const TimeContext* GetContextClock() {
    if (s_mode.load(std::memory_order_relaxed) != TIME_MODE_CONTEXT)
        return nullptr;
    const TimeContext* context = (const TimeContext*)PropGet(TIME_SLOT);
    if (!context)
        return nullptr;
    ASSERT(context->realTime);
    return context;
}

TimeContext* GetOwnContext() {
    TimeContext* context = (TimeContext*)PropGet(TIME_SLOT);
    ASSERT(context);
    return context;
}

struct DurationUnit {
    u32 unit;
    u32 seconds;
};

constexpr DurationUnit DURATION_UNITS[] = {
    {TIME_UNIT_YEAR, 31556926},  // 365.2422 days
    {TIME_UNIT_MONTH, 2629744},  // 30.4369 days
    {TIME_UNIT_WEEK, 604800},
    {TIME_UNIT_DAY, 86400},
    {TIME_UNIT_HOUR, 3600},
    {TIME_UNIT_MINUTE, 60},
};

}  // namespace

u64 TimeGetFileTime() {
    if (const TimeContext* context = GetContextClock())
        return context->realTime;
    return ExeTimeGetFileTime();
}

u32 TimeGetMs() {
    if (const TimeContext* context = GetContextClock())
        return context->ms;
    return ExeTimeGetMs();
}

u32 TimeGetPlatformMs() {
    return ExeTimeGetMs();
}

u32 TimeGetSeconds() {
    return TimeFileTimeToSeconds(TimeGetFileTime());
}

u32 TimeGetMinutes() {
    return (u32)(TimeGetFileTime() / 600000000ull - 210379680ull);
}

u32 TimeFileTimeToSeconds(u64 fileTime) {
    return (u32)((fileTime - TIME_EPOCH) / 10000000ull);
}

u64 TimeSecondsToFileTime(u32 seconds) {
    return (u64)seconds * 10000000ull + TIME_EPOCH;
}

void TimeSplitDuration(u32 seconds, TimeDuration* out) {
    for (const DurationUnit& unit : DURATION_UNITS) {
        if (seconds >= unit.seconds) {
            out->unit = unit.unit;
            out->count = seconds / unit.seconds;
            return;
        }
    }
    out->unit = TIME_UNIT_SECOND;
    out->count = seconds;
}

void TimeContextSet(u64 realTime, u32 ms) {
    TimeContext* context = GetOwnContext();
    ASSERT(realTime);
    ASSERT(!context->realTime);
    context->realTime = realTime;
    context->ms = ms;
}

u32 TimeContextAdvance(u32 ms) {
    TimeContext* context = GetOwnContext();
    ASSERT(context->realTime);
    context->realTime += (u64)ms * 10000ull;
    context->ms += ms;
    return context->ms;
}

void TimeUseContextClock() {
    s_mode.store(TIME_MODE_CONTEXT, std::memory_order_relaxed);
}

void TimeUseSystemClock() {
    s_mode.store(TIME_MODE_SYSTEM, std::memory_order_relaxed);
}

void* TimeContextCreate() {
    return MEMALLOC(sizeof(TimeContext), MEM_FLAG_ZERO);
}

void TimeContextDestroy(void* context) {
    MemFree(context);
}

void TimeStaticInit() {
    PropRegisterCreateProc(TIME_SLOT, TimeContextCreate);
    PropRegisterDestroyProc(TIME_SLOT, TimeContextDestroy);
}
