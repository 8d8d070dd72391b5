// Logging: formatted lines with a severity go to every registered handler.
#pragma once

#include <cstdarg>

#include "Base/Rtl/RtlTypes.h"

enum : int {
    LOG_DEBUG = 0,
    LOG_PERF = 1,
    LOG_ERROR = 2,
    LOG_FATAL = 3,
    LOG_NUM_LOGTYPES = 4,
};

void LogMsg(int severity, const wchar* format, ...);
void LogMsgA(int severity, const char* format, ...) __attribute__((format(printf, 2, 3)));
void LogMsgV(int severity, const wchar* format, va_list args);
