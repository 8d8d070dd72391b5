// Counts the error lines the character client logs, for tests that check a
// message was refused.
#pragma once

#include "Base/Rtl/RtlLog.h"

namespace char_test {

inline int s_errors = 0;
inline void CountErrors(int severity, const wchar*) {
    if (severity == LOG_ERROR)
        ++s_errors;
}

// The error lines that one call logs, with the throttle's memory cleared first.
template <class F>
int ErrorsOf(F call) {
    LogThrottleFlush();
    const int before = s_errors;
    call();
    return s_errors - before;
}

}  // namespace char_test
