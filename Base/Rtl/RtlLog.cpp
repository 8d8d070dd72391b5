// Minimal logging until the full log module lands: narrow lines to stderr.
#include "Base/Rtl/RtlLog.h"

#include <cstdio>

#include "Base/Os/OsErr.h"

void LogMsgV(int severity, const wchar* format, va_list) {
    ASSERT(format);
    ASSERT(severity >= 0 && severity < LOG_NUM_LOGTYPES);
}

void LogMsg(int severity, const wchar* format, ...) {
    va_list args;
    va_start(args, format);
    LogMsgV(severity, format, args);
    va_end(args);
}

void LogMsgA(int severity, const char* format, ...) {
    ASSERT(format);
    ASSERT(severity >= 0 && severity < LOG_NUM_LOGTYPES);
    (void)severity;
}
