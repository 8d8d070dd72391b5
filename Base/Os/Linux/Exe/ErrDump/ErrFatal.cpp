// Assertion reports: ErrFatal and ErrFatalf.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <ucontext.h>
#include <unistd.h>

#include "ErrDumpInt.h"
#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlFile.h"

namespace {

// Turns a failed assertion into a full crash report and ends the process. ErrFatalf formats its
// text and passes it to ErrFatal, which samples its own registers and hands them to
// ErrFatalReport. That builds the report text, then writes the dump and the log before the dialog
// opens, so both are attempted whatever happens in the dialog. The flag here picks abort() over
// _exit(1) as the last step.
bool s_abortOnFatal;

[[noreturn]] void ErrFatalReport(const char* message, const char* file, int line, u64 rip, u64 rsp, u64 rbp,
                                 const void* returnAddress) {
    // A thread that fails again inside its own reports is refused at the third entry and exits
    // without another report.
    if (!ErrReportEnter())
        _exit(1);
    // Start the code, trace and stack sections inside ErrFatal, so that the
    // trace's first return address is the failing call.
    ucontext_t context;
    getcontext(&context);
    ErrRegs regs;
    ErrRegsFromContext(&regs, &context);
    regs.rip = rip;
    regs.rsp = rsp;
    regs.rbp = rbp;
    ErrSymbols symbols;
    ErrSymbolsInit(&symbols, nullptr);
    ErrTrace trace;
    ErrCaptureTrace(&trace, (const void*)rip, returnAddress, &symbols);

    ErrReportBuffer* report = ErrReportCreate();
    if (!report) {
        ErrSymbolsCleanup(&symbols);
        FileSetCrashed();
        _exit(1);
    }
    ErrReportHeading(report, "Crash");
    ErrReportPrintf(report, "%s: %s\r\n%s(%d)\r\n", "Assertion", message ? message : "", file, line);
    char dumpPath[ERR_PATH_CHARS];
    ErrGetDumpPath(dumpPath, sizeof(dumpPath));
    ErrReportHeader(report, dumpPath);
    const u64 self = (u64)pthread_self();
    ErrReportThread(report, "", self, regs, true, &trace, &symbols);
    ErrReportLogs(report);
    ErrReportAdditions(report);

    const ErrDumpThread thread = {self, &regs};
    ErrWriteMiniDump(dumpPath, &thread, 1, nullptr);
    ErrAppendCrashLog(report);
    ExeHideTopmostWindow();
    ErrShowCrashDialog(symbols.title, "Assertion", file, line, ERR_REPORT_CAPACITY, report->text);
    ErrSymbolsCleanup(&symbols);
    ErrReportRelease(report);
    FileSetCrashed();
    if (s_abortOnFatal)
        abort();
    _exit(1);
}

}  // namespace

void ErrSetAbortOnFatal(bool on) {
    s_abortOnFatal = on;
}

__attribute__((noinline)) void ErrFatal(const char* message, const char* file, int line) {
    u64 rip, rsp, rbp;
    // Sampled here, not in ErrFatalReport, so that the values belong to this frame; noinline keeps
    // the return address that of the failing call.
    __asm__ volatile("lea 0(%%rip), %0\n\tmov %%rsp, %1\n\tmov %%rbp, %2" : "=r"(rip), "=r"(rsp), "=r"(rbp));
    ErrFatalReport(message, file ? file : __FILE__, line, rip, rsp, rbp, __builtin_return_address(0));
}

void ErrFatalf(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    ErrFatal(text, nullptr, 0);
}
