// Crash reporter internals, shared by the ErrDump sources only.
//
// Everything here may run in a signal handler on an alternate stack, or
// while the heap is broken: no heap, no stdio streams, bounded stack use.
#pragma once

#include <atomic>
#include <mutex>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlTypes.h"

constexpr u32 ERR_REPORT_CAPACITY = 0x80000;
constexpr unsigned ERR_PATH_CHARS = 4096;
constexpr unsigned ERR_TRACE_FRAMES = 100;

// Committed pages of their own, never the program heap.
struct ErrReportBuffer {
    u32 length;
    char logPath[ERR_PATH_CHARS];
    char text[ERR_REPORT_CAPACITY + 1];  // the last byte is the terminator
};

// x86-64 registers of one thread.
struct ErrRegs {
    u64 rax, rbx, rcx, rdx, rsi, rdi, rbp, rsp;
    u64 r8, r9, r10, r11, r12, r13, r14, r15;
    u64 rip, eflags;
    u64 cs, ss, ds, es, fs, gs;
};

// Program counters from the thread's faulting (or failing) place outward.
struct ErrTrace {
    void* frames[ERR_TRACE_FRAMES];
    unsigned count;
};

struct ucontext_t;  // <ucontext.h>, which only the sources include
struct ErrSymbols;  // ErrSymbols.cpp, below

// --- ErrReport.cpp ---
// Finds the default folder and the program's path; called by ErrStaticInit.
void ErrReportStaticInit();
// Nesting guard of the calling thread: false when a report inside a report
// inside a report would start; the caller then ends the process.
bool ErrReportEnter();
void ErrReportLeave();
ErrReportBuffer* ErrReportCreate();
void ErrReportRelease(ErrReportBuffer* report);
void ErrReportPrintf(ErrReportBuffer* report, const char* format, ...) __attribute__((format(printf, 2, 3)));
void ErrReportHeading(ErrReportBuffer* report, const char* title);
void ErrReportHeader(ErrReportBuffer* report, const char* dumpPath);
void ErrReportThread(ErrReportBuffer* report, const char* name, u64 handle, const ErrRegs& regs,
                     bool registerDumps, const ErrTrace* trace, const ErrSymbols* symbols);
void ErrReportLogs(ErrReportBuffer* report);
void ErrReportAdditions(ErrReportBuffer* report);
void ErrAppendCrashLog(ErrReportBuffer* report);
// Opens a crash file under the rule of private files; when it is refused, says
// why on standard error, the one place a crashing program can still say it.
int ErrOpenCrashFile(const char* path, u32 flags);
// Folder + "Crash.dmp".
void ErrGetDumpPath(char* dst, unsigned chars);
void ErrRegsFromContext(ErrRegs* regs, const ucontext_t* context);
// Copies bytes that may be unreadable; false when any of them is.
bool ErrSafeRead(const void* address, void* dst, std::size_t bytes);
// Wide (16-bit range) to UTF-8, cut to fit and terminated.
void ErrWideToUtf8(char* dst, unsigned chars, const wchar* src);
// The calling thread's frames from anchor outward (anchor: a return address
// or a faulting pc among them), with first (when not null) put before them.
// When anchor is not found, every frame but the capturing ones is kept.
void ErrCaptureTrace(ErrTrace* trace, const void* first, const void* anchor, const ErrSymbols* symbols);
const char* ErrProgramName();
const char* ErrProgramPath();

// --- ErrMiniDump.cpp ---
// "Crash.dmp": little-endian throughout.
//   header: "OVDM", u32 version (1), u32 flags (0), u32 reserved (0)
//   records: u32 type, u32 payload bytes, payload
//     1 info:   u32 program id, u32 build, u32 exception code (0: none),
//               u32 signal, u64 fault address, u64 UTC seconds, u32 pid, u32 0
//     2 thread: u64 thread handle, then 24 u64 registers: rax rbx rcx rdx rsi
//               rdi rbp rsp r8..r15 rip eflags cs ss ds es fs gs
//     3 memory: u64 address, then the bytes (a thread's stack from rsp)
//     4 module: u64 base address, then the path in UTF-8 (no terminator)
//     0 end:    no payload
struct ErrDumpThread {
    u64 handle;
    const ErrRegs* regs;  // null: registers could not be read
};
void ErrWriteMiniDump(const char* path, const ErrDumpThread* threads, unsigned count,
                      const ErrException* exception);

// --- ErrSymbols.cpp ---
// What the report resolves addresses to; zero when unknown.
struct ErrSymbolInfo {
    const char* module;      // path of the module that holds the address
    const void* moduleBase;
    const char* name;        // the function, when its name is exported (-rdynamic)
    const void* address;     // its start
};
// backtrace: the calling thread's return addresses, innermost first.
using ErrStackWalkProc = int (*)(void** frames, int maxFrames);
// dladdr: nonzero when the address lies in a module.
using ErrSymFromAddrProc = int (*)(const void* address, ErrSymbolInfo* info);

// The debug-help table of the report. glibc has one stack walk (backtrace,
// always the 64-bit one here) and one address lookup (dladdr) where other
// systems have a routine per record kind, so the table holds those two.
struct ErrSymbols {
    char modulePath[ERR_PATH_CHARS];  // cut to its folder
    const char* title;                // the module's file name
    bool initialised;
    bool walk64;
    ErrStackWalkProc stackWalk;
    ErrSymFromAddrProc symFromAddr;
};
// module: the module's path; null for the program. Missing routines become
// stubs that report 0 (and zero-fill the record): the walk yields no frames.
void ErrSymbolsInit(ErrSymbols* symbols, const char* module);
void ErrSymbolsCleanup(ErrSymbols* symbols);

// --- ErrMail.cpp ---
constexpr u32 ERR_MAIL_PORT_DEFAULT = 25;  // no preamble on this port
constexpr u8 ERR_MAIL_PREAMBLE = 8;        // protocol id of the connection preamble
constexpr u32 ERR_MAIL_TIME_LIMIT_MS = 60000;
constexpr u32 ERR_MAIL_NOTES_BYTES = 1536;
constexpr u32 ERR_MAIL_REPLY_BYTES = 1460;

// The report server and how long one attempt may take.
struct ErrMailEndpoint {
    const char* server;
    u32 timeLimitMs;
};

enum : int { ERR_MAIL_RUNNING = -1, ERR_MAIL_SENT = 0, ERR_MAIL_FAILED = 1 };

// Sits at the end of the report buffer's text area. A thread cannot be
// killed safely here, so the mailer is cancelled instead: the flag, and a
// shutdown of its socket, under the lock.
struct ErrMailJob {
    const char* text;
    u32 port;
    char host[128];
    char replyAddress[128];
    char subject[512];
    char notes[1554];

    std::mutex lock;
    int sock;
    bool cancelled;
    bool threadRunning;
    unsigned long thread;    // pthread_t
    std::atomic<int> result;  // ERR_MAIL_RUNNING until the dialogue ends
};

// "host" or "host:port" into host (cut at the first ':') and port (25 when
// none is named); false for a bad port or a host that does not fit.
bool ErrMailParseServer(const char* server, char* host, unsigned hostChars, u32* port);
// Places the job at the end of text's capacity bytes and runs ErrMailThread,
// on a new thread when newThread is set. Null when there is no room or no thread.
ErrMailJob* ErrMailStart(const char* title, const ErrMailEndpoint& endpoint, const char* kind, const char* file,
                         int line, const char* notes, u32 capacity, char* text, bool newThread,
                         bool includeReply);
// The mail dialogue; the result is ERR_MAIL_SENT or ERR_MAIL_FAILED.
u32 ErrMailThread(ErrMailJob* job);
// ERR_MAIL_RUNNING, or the dialogue's result once it ended (the thread is then joined).
int ErrMailPoll(ErrMailJob* job);
// Cancels a mailer that still runs, waits for its thread and ends the job.
void ErrMailTerminate(ErrMailJob* job);

// --- ErrDialog.cpp (crash dialog) ---
// text is the report buffer (capacity bytes); the mail job takes its end.
// The dialog shows only where a window was registered and the environment
// names a display (DISPLAY or WAYLAND_DISPLAY); otherwise, and when it cannot
// open, what it would say first goes to standard error. 0 when not shown.
int ErrShowCrashDialog(const char* title, const char* kind, const char* file, int line, u32 capacity, char* text);
// The dialog's window, which the crash dialog's start-up registers
// (ErrDialogStaticInit) in programs that link it.
using ErrCrashDialogProc = int (*)(const char* title, const char* kind, const char* file, int line, u32 capacity,
                                   char* text);
void ErrSetCrashDialogProc(ErrCrashDialogProc proc);

constexpr u32 ERR_DIALOG_TIMER_MS = 50;

// The dialog's send states: waiting for the player, sending (the countdown
// on the main button), then sent (text 6), failed or timed out (text 7).
enum : u32 {
    ERR_SEND_WAITING = 0,
    ERR_SEND_RUNNING = 1,
    ERR_SEND_SENT = 2,
    ERR_SEND_FAILED = 3,
    ERR_SEND_TIMED_OUT = 4,
};

// One per dialog; the window drives it.
struct ErrCrashDialog {
    u32 attempts;
    ErrMailJob* mailer;
    u32 deadline;
    u32 lastSeconds;
    u32 state;
    const char* kind;
    const char* file;
    int line;
    u32 capacity;
    char* text;
    const char* title;
};
void ErrCrashDialogInit(ErrCrashDialog* dialog, const char* title, const char* kind, const char* file, int line,
                        u32 capacity, char* text);
// The main button: one attempt only (a second call does nothing and returns
// false). notes: the player's (at most 512 characters are taken); includeReply:
// the check box. Starts the countdown on ExeTimeGetMs.
bool ErrSendReport(ErrCrashDialog* dialog, const wchar* notes, bool includeReply);
// The countdown text (text 8) into dst; false when the seconds shown have not changed.
bool ErrShowCountdown(ErrCrashDialog* dialog, char* dst, unsigned chars);
// The 50 ms timer while sending: the state; sent, failed or timed out once
// the mailer ended or the deadline passed, after which the timer stops.
u32 ErrCrashDialogTimer(ErrCrashDialog* dialog);
// The message box text of a final state (6 sent, 7 failed or timed out); null otherwise.
const char* ErrCrashDialogMessage(const ErrCrashDialog* dialog);
// The dialog went away: a mailer still running is terminated.
void ErrCrashDialogDestroy(ErrCrashDialog* dialog);

// --- ErrSignal.cpp ---
// The stub a deadlocked thread is sent to: a write to address 0, then a spin.
extern "C" void ErrFaultStub();
