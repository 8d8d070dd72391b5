// Fuzz targets of outside input that can repeat a log line once per record:
// one input may make the log layer write a few dozen lines at most, however
// often it repeats a bad record. Every input starts and ends its bursts of
// throttled lines, as a run ends them at its end, so that the count lines
// are counted too and each input starts anew.
#pragma once

#include <atomic>
#include <cstdio>

#include "Base/Rtl/RtlLog.h"

constexpr unsigned FUZZ_LOG_LINES_MAX = 36;

// Lives for one input; the input fails when the log got more lines.
class FuzzLogBudget {
public:
    FuzzLogBudget() {
        static const bool s_counting = (LogAddHandler(Count), true);
        (void)s_counting;
        LogThrottleFlush();
        Lines() = 0;
    }
    ~FuzzLogBudget() {
        LogThrottleFlush();
        const unsigned lines = Lines();
        if (lines > FUZZ_LOG_LINES_MAX) {
            std::fprintf(stderr, "One input wrote %u log lines, more than %u\n", lines, FUZZ_LOG_LINES_MAX);
            __builtin_trap();
        }
    }
    FuzzLogBudget(const FuzzLogBudget&) = delete;
    FuzzLogBudget& operator=(const FuzzLogBudget&) = delete;

private:
    static std::atomic<unsigned>& Lines() {
        static std::atomic<unsigned> s_lines{0};
        return s_lines;
    }
    static void Count(int, const wchar*) { ++Lines(); }
};
