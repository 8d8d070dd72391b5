// Time as game code sees it: one "now" per event-loop pass, kept in slot 1 of
// the thread's property context, with the platform clocks as the fallback.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Slot 1 of an event context's property context.
struct TimeContext {
    u64 realTime;  // file time of this context; 0 = not started
    u32 ms;        // millisecond counter of this context
    u32 reserved;
};

// File time (100 ns units since 1601-01-01 UTC) of 2001-01-01 00:00 UTC.
constexpr u64 TIME_EPOCH = 126227808000000000ull;

enum : u32 {
    TIME_UNIT_SECOND = 0,
    TIME_UNIT_MINUTE = 1,
    TIME_UNIT_HOUR = 2,
    TIME_UNIT_DAY = 3,
    TIME_UNIT_WEEK = 4,
    TIME_UNIT_MONTH = 5,
    TIME_UNIT_YEAR = 6,
};

struct TimeDuration {
    u32 unit;   // TIME_UNIT_*
    u32 count;  // whole units
};

// The context's clock when the event engine runs contexts and the thread has a
// started one; the platform clocks otherwise.
u64 TimeGetFileTime();
u32 TimeGetMs();
// Always the platform millisecond clock.
u32 TimeGetPlatformMs();
// Whole seconds / minutes since 2001-01-01 00:00 UTC.
u32 TimeGetSeconds();
u32 TimeGetMinutes();
u32 TimeFileTimeToSeconds(u64 fileTime);
u64 TimeSecondsToFileTime(u32 seconds);
void TimeSplitDuration(u32 seconds, TimeDuration* out);

// Called by the event loop only, on the thread that runs the context.
void TimeContextSet(u64 realTime, u32 ms);
u32 TimeContextAdvance(u32 ms);

// Process-wide clock mode, switched by the event engine.
void TimeUseContextClock();
void TimeUseSystemClock();

// Slot 1 procedures.
void* TimeContextCreate();
void TimeContextDestroy(void* context);

// Registers slot 1's procedures; part of BaseStaticInit.
void TimeStaticInit();
