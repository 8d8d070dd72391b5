// Logging: formatted lines with a severity go to every registered handler.
// Two handlers exist: the file handler writes the open log files, the queue
// handler keeps the lines in memory for readers such as the crash report.
#pragma once

#include <cstdarg>

#include "Base/Rtl/RtlTypes.h"

enum : int {
    LOG_DEBUG = 0,  // progress and diagnostic notes
    LOG_PERF = 1,   // notable events and soft failures
    LOG_ERROR = 2,  // failures
    LOG_FATAL = 3,  // fatal reports
    LOG_NUM_LOGTYPES = 4,
};

// Texts are at most 1023 characters; longer output is cut.
void LogMsg(int severity, const wchar* format, ...);
// Narrow (UTF-8) format; the text reaches the handlers as wide text. No printf
// format attribute: %S means a wide string here (see RtlStr.h).
void LogMsgA(int severity, const char* format, ...);
void LogMsgV(int severity, const wchar* format, va_list argListPtr);

// For every line that outside input (files, network messages, recordings,
// downloads) can repeat once per record: pass __FILE__ and __LINE__.
// Drops a message that the same source line (file compared by address) already
// logged with the same text within the last 10 seconds. A source line logs at
// most LOG_THROTTLE_LINES lines in one burst (a burst ends after 10 seconds
// without a line from it); the rest are counted, and the burst ends with one
// line "Log: N more lines like "<text>" were not logged".
void LogMsgThrottled(int severity, const char* file, int line, const wchar* format, ...);
void LogMsgThrottledA(int severity, const char* file, int line, const char* format, ...);
// For a module's one helper that logs the lines of several checks as one
// source line.
void LogMsgThrottledV(int severity, const char* file, int line, const wchar* format, va_list argListPtr);
// The throttle's decision: true when the message is new and is to be logged.
// Expired entries (10000 ms and older, by TimeGetPlatformMs) are dropped first, and
// the count lines of ended bursts are written.
bool LogThrottleCheck(const char* file, int line, const wchar* text);
// Ends every burst now: writes the count lines still due and forgets every
// line, so that each source line logs anew. A log file's close does it first.
void LogThrottleFlush();
constexpr unsigned LOG_THROTTLE_LINES = 3;
constexpr unsigned LOG_THROTTLE_MS = 10000;

// --- handlers: at most 4, called in slot order ---
using LogHandler = void (*)(int severity, const wchar* text);
void LogAddHandler(LogHandler handler);     // nothing when all slots are taken
void LogRemoveHandler(LogHandler handler);  // nothing when absent

// --- message queues: readers of the log's history ---
enum : unsigned {
    LOG_QUEUE_FROM_START = 1,  // see every message still held, not only later ones
};
constexpr int LOG_QUEUE_END = 4;  // severity reported when the queue is drained
struct LogQueue;
LogQueue* LogQueueCreate(unsigned flags);
// The next message for this reader, or null (severity = LOG_QUEUE_END) at the end.
// The text stays valid until the next LogQueueGet or LogQueueDestroy on the queue.
const wchar* LogQueueGet(LogQueue* queue, int* severity);
void LogQueueDestroy(LogQueue* logQ);

// --- log files: lines "Severity: text" ---
// Returns the file's id (1-based), 0 when it cannot be opened. The file is
// created private to the user and truncated.
unsigned LogFileOpen(const wchar* path);
// Unknown ids are ignored. The last file takes over the closed file's id.
void LogFileClose(unsigned id);

// A debug trace that modules call freely; it does nothing in this program.
template <class Ch, class... Args>
inline void DebugMsg(const Ch*, const Args&...) {}
