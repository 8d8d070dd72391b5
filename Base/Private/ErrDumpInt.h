// Crash reporter internals, shared by the ErrDump sources only.
//
// Everything here may run in a signal handler on an alternate stack, or
// while the heap is broken: no heap, no stdio streams, bounded stack use.
#pragma once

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
                     bool registerDumps, const ErrTrace* trace);
void ErrReportLogs(ErrReportBuffer* report);
void ErrReportAdditions(ErrReportBuffer* report);
void ErrAppendCrashLog(ErrReportBuffer* report);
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
void ErrCaptureTrace(ErrTrace* trace, const void* first, const void* anchor);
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

// --- ErrDialog.cpp (crash dialog) ---
int ErrShowCrashDialog(const char* title, const char* kind, const char* file, int line, u32 capacity,
                       const char* text);

// --- ErrSignal.cpp ---
// The stub a deadlocked thread is sent to: a write to address 0, then a spin.
extern "C" void ErrFaultStub();
