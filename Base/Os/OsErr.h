// Fatal errors: the single road for broken invariants of our own code.
// Bytes from outside never reach these; they are rejected with result codes.
//
// Every road (assertion, processor fault, deadlock) writes one text report to
// the end of the crash log "Quillfen.log" and a dump "Crash.dmp", then ends
// the process with exit code 1. The crash dialog shows in between where the
// program has one and a display; it is skipped otherwise.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Never returns. A null file stands for the reporter's own source path.
[[noreturn]] void ErrFatal(const char* message, const char* file, int line);
// Fuzz targets: a failed assertion ends in abort() after its report, so that
// the fuzzer sees the crash and keeps the input.
void ErrSetAbortOnFatal(bool on);

// Formats at most 256 characters and calls ErrFatal with no file and line 0.
[[noreturn]] void ErrFatalf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Assertions stay on in every build: their texts are part of the program's behaviour.
#define ASSERT(expr) ((expr) ? (void)0 : ErrFatal(#expr, __FILE__, __LINE__))
#define ASSERTMSG(expr, text) ((expr) ? (void)0 : ErrFatal(text, __FILE__, __LINE__))

// Installs the crash handlers (an alternate signal stack for the calling
// thread, then SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT and SIGTRAP) and the
// thread-dump signal. Called once from BaseStaticInit.
void ErrStaticInit();

// Gives the calling thread its own alternate signal stack, so that a stack
// overflow on it can still be reported. Threads that the program starts call
// it first thing; it is harmless to call twice.
void ErrThreadInit();

// Text that every later report carries: "*--> title <--*" and the text below it.
void ErrReportAddSection(const char* title, const char* text);

// Folder for "Crash.dmp" and the crash log; the first call wins. A relative
// path is taken below the program's folder. The folder and its parents are
// created. Until it is set, both go to $XDG_DATA_HOME/Orvane
// (default ~/.local/share/Orvane).
void ErrSetDumpDir(const wchar* dir);

// Registers the crash dialog's window and the dialog windows' message box
// (OsWindowStaticInit), so that a crash with a display shows the dialog and
// the player can send the report. Only programs that link Ov::BaseErrDialog
// have it; the program's start-up calls it.
void ErrDialogStaticInit();

// Crash dialog texts (index 0..9; others ignored). The caller keeps them alive.
enum : unsigned {
    ERR_CRASH_TEXT_SEND = 0,
    ERR_CRASH_TEXT_DONT_SEND = 1,
    ERR_CRASH_TEXT_EXPLAIN = 2,
    ERR_CRASH_TEXT_EXPLAIN_MORE = 3,
    ERR_CRASH_TEXT_NOTES = 4,
    ERR_CRASH_TEXT_REPLY = 5,
    ERR_CRASH_TEXT_SENT = 6,
    ERR_CRASH_TEXT_FAILED = 7,
    ERR_CRASH_TEXT_COUNTDOWN = 8,
    ERR_CRASH_TEXT_DETAILS = 9,
    ERR_CRASH_TEXTS = 10,
};
void ErrSetText(unsigned index, const char* text);
const char* ErrGetText(unsigned index);
// Reply address for the mailed report (at most 128 narrow characters, line
// breaks left out). Until it is set, or when it is empty, it is the sender address.
void ErrSetReplyAddress(const wchar* address);
const char* ErrGetReplyAddress();

// The mailed crash report's server, as "host" (port 25) or "host:port"; the
// mail domain named after "helo"; the fixed sender address; the recipients,
// separated by ';'. Settings: start-up passes what the settings hold, tests
// their own peer. A null or empty field keeps its value; line breaks are left
// out, so no setting can add a mail command.
struct ErrMailSettings {
    const char* server;
    const char* domain;
    const char* sender;
    const char* recipients;
};
constexpr char ERR_MAIL_DEFAULT_SERVER[] = "crash.orvane.example:6112";
constexpr char ERR_MAIL_DEFAULT_DOMAIN[] = "orvane.example";
constexpr char ERR_MAIL_DEFAULT_SENDER[] = "crash-report@orvane.example";
constexpr char ERR_MAIL_DEFAULT_RECIPIENTS[] = "crash@orvane.example";
void ErrSetMailSettings(const ErrMailSettings& settings);
ErrMailSettings ErrGetMailSettings();

// Processor faults. The substitute for exception pointers: the signal, its
// siginfo and the faulting thread's ucontext, which only the platform layer
// reads (null where there is none).
struct ErrException {
    int signal;
    void* info;     // siginfo_t
    void* context;  // ucontext_t
};

// The instruction address in the faulting thread's context, where it resumes;
// null without a context. After a breakpoint it already points past the int3.
const void* ErrExceptionPc(const ErrException* exception);

enum : int {
    ERR_FILTER_CONTINUE_EXECUTION = -1,
    ERR_FILTER_CONTINUE_SEARCH = 0,
    ERR_FILTER_EXECUTE_HANDLER = 1,
};

// Windows-style codes that the report prints for each signal.
enum : u32 {
    ERR_EXCEPTION_BREAKPOINT = 0x80000003,
    ERR_EXCEPTION_ACCESS_VIOLATION = 0xC0000005,
    ERR_EXCEPTION_IN_PAGE_ERROR = 0xC0000006,
    ERR_EXCEPTION_ILLEGAL_INSTRUCTION = 0xC000001D,
    ERR_EXCEPTION_FLT_DIVIDE_BY_ZERO = 0xC000008E,
    ERR_EXCEPTION_FLT_INVALID_OPERATION = 0xC0000090,
    ERR_EXCEPTION_FLT_OVERFLOW = 0xC0000091,
    ERR_EXCEPTION_INT_DIVIDE_BY_ZERO = 0xC0000094,
    ERR_EXCEPTION_INT_OVERFLOW = 0xC0000095,
    ERR_EXCEPTION_STACK_OVERFLOW = 0xC00000FD,
    ERR_EXCEPTION_ABORT = 0x40000015,
};
u32 ErrExceptionCode(const ErrException* exception);

// Writes the exception report; returns ERR_FILTER_CONTINUE_EXECUTION for a
// breakpoint (no report), else ERR_FILTER_EXECUTE_HANDLER.
int ErrHandleException(ErrException* exception);
// The process-wide filter that the crash signal handler runs.
int ErrTopLevelFilter(ErrException* exception);
// The entry for the event context's filter: reports and ends the process.
[[noreturn]] void ErrHandleExceptionFilter(ErrException* exception);

// A per-thread filter that runs before ErrTopLevelFilter (the substitute for a
// structured exception block around the event scheduler's pass). Returning
// ERR_FILTER_CONTINUE_EXECUTION resumes the thread with the (possibly changed)
// context; anything else goes on to ErrTopLevelFilter. Returns the previous one.
using ErrExceptionFilter = int (*)(ErrException* exception);
ErrExceptionFilter ErrSetThreadFilter(ErrExceptionFilter filter);

// Thread report of named threads. Each listed thread is stopped by the signal
// SIGRTMIN + 3 (no other module may use it) while its registers and stack are
// read. deadlocked: index into threads, or -1 for a requested check ("Check
// Deadlock"), after which the program goes on. With a deadlocked thread the
// report is written and the process ends (exit code 1).
struct ErrThreadRef {
    unsigned long thread;  // pthread_t
    const wchar* name;
};
void ErrDumpThreads(const ErrThreadRef* threads, unsigned count, int deadlocked);
