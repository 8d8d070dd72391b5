// Processor faults and thread reports: the crash signal handlers on an
// alternate stack, the exception report and the named-thread dump.
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <mutex>
#include <new>
#include <pthread.h>
#include <sys/mman.h>
#include <type_traits>
#include <ucontext.h>
#include <unistd.h>

#include "ErrDumpInt.h"
#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlFile.h"

// A write to address 0, then a spin; the write lies in the first six bytes.
__asm__(
    ".text\n"
    ".globl ErrFaultStub\n"
    ".type ErrFaultStub, @function\n"
    "ErrFaultStub:\n"
    "    xorl %eax, %eax\n"
    "    movl %eax, (%rax)\n"
    "1:  jmp 1b\n"
    ".size ErrFaultStub, .-ErrFaultStub\n");

static_assert(std::is_same_v<pthread_t, decltype(ErrThreadRef::thread)>);

// Stops a listed thread for the thread report; no other module may use it.
#define ERR_SIGNAL_THREAD_DUMP (SIGRTMIN + 3)

namespace {

constexpr int s_crashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP};
// The report runs on this stack after a stack overflow; sanitizer builds
// need more than the 64 KB that would otherwise do.
constexpr std::size_t ALT_STACK_BYTES = 256 * 1024;

thread_local ErrExceptionFilter t_filter;

// Unmaps the thread's alternate stack when the thread ends.
struct AltStack {
    void* pages = nullptr;
    std::size_t bytes = 0;
    ~AltStack() {
        if (!pages)
            return;
        stack_t current;
        if (sigaltstack(nullptr, &current) == 0 && current.ss_sp == (char*)pages + getpagesize()) {
            stack_t off = {};
            off.ss_flags = SS_DISABLE;
            sigaltstack(&off, nullptr);
        }
        munmap(pages, bytes);
    }
};
thread_local AltStack t_altStack;

const ucontext_t* ContextOf(const ErrException* exception) {
    return (const ucontext_t*)exception->context;
}

const siginfo_t* InfoOf(const ErrException* exception) {
    return (const siginfo_t*)exception->info;
}

u64 ContextRip(const ErrException* exception) {
    return (u64)ContextOf(exception)->uc_mcontext.gregs[REG_RIP];
}

void CrashSignalHandler(int signal, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    ErrException exception = {signal, info, context};
    if (ErrExceptionFilter filter = t_filter) {
        if (filter(&exception) == ERR_FILTER_CONTINUE_EXECUTION) {
            errno = savedErrno;
            return;
        }
    }
    if (ErrTopLevelFilter(&exception) == ERR_FILTER_CONTINUE_EXECUTION) {
        errno = savedErrno;
        return;
    }
    _exit(1);
}

// --- named-thread dump ---

enum : int { SLOT_WAITING = 0, SLOT_CAPTURED = 1, SLOT_RESUME = 2, SLOT_DONE = 3 };

struct DumpSlot {
    std::atomic<int> state;
    bool redirect;  // send the thread to ErrFaultStub when it resumes
    ErrRegs regs;
    ErrTrace trace;
};

struct DumpRequest {
    const ErrThreadRef* threads;
    unsigned count;
    DumpSlot* slots;
    const ErrSymbols* symbols;
};

std::atomic<DumpRequest*> s_dumpRequest{nullptr};
std::mutex s_dumpLock;

void Pause1ms() {
    const timespec wait = {0, 1000 * 1000};
    nanosleep(&wait, nullptr);
}

void DumpSignalHandler(int, siginfo_t*, void* context) {
    const int savedErrno = errno;
    DumpRequest* request = s_dumpRequest.load(std::memory_order_acquire);
    if (!request) {
        errno = savedErrno;
        return;
    }
    const pthread_t self = pthread_self();
    for (unsigned i = 0; i < request->count; ++i) {
        if (!pthread_equal(request->threads[i].thread, self))
            continue;
        DumpSlot* slot = &request->slots[i];
        if (slot->state.load() != SLOT_WAITING)
            break;
        ucontext_t* uc = (ucontext_t*)context;
        ErrRegsFromContext(&slot->regs, uc);
        ErrCaptureTrace(&slot->trace, nullptr, (const void*)slot->regs.rip, request->symbols);
        slot->state.store(SLOT_CAPTURED, std::memory_order_release);
        // Stay stopped while the reporter reads the registers and the stack.
        while (slot->state.load(std::memory_order_acquire) != SLOT_RESUME)
            Pause1ms();
        if (slot->redirect)
            uc->uc_mcontext.gregs[REG_RIP] = (greg_t)(std::uintptr_t)&ErrFaultStub;
        slot->state.store(SLOT_DONE, std::memory_order_release);
        break;
    }
    errno = savedErrno;
}

// Kept apart: getcontext returns twice as far as the compiler knows.
__attribute__((noinline)) void CaptureSelf(DumpSlot* slot, const ErrSymbols* symbols) {
    ucontext_t context;
    getcontext(&context);
    ErrRegsFromContext(&slot->regs, &context);
    ErrCaptureTrace(&slot->trace, (const void*)slot->regs.rip, __builtin_return_address(0), symbols);
}

bool WaitForState(DumpSlot* slot, int state, int ms) {
    for (int waited = 0; slot->state.load(std::memory_order_acquire) != state; ++waited) {
        if (waited >= ms)
            return false;
        Pause1ms();
    }
    return true;
}

}  // namespace

void ErrThreadInit() {
    if (t_altStack.pages)
        return;
    const std::size_t page = (std::size_t)getpagesize();
    const std::size_t bytes = ALT_STACK_BYTES + page;
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (pages == MAP_FAILED)
        return;
    // A guard page below, so that an overflow of the handler itself faults cleanly.
    mprotect(pages, page, PROT_NONE);
    stack_t stack = {};
    stack.ss_sp = (char*)pages + page;
    stack.ss_size = ALT_STACK_BYTES;
    if (sigaltstack(&stack, nullptr) != 0) {
        munmap(pages, bytes);
        return;
    }
    t_altStack.pages = pages;
    t_altStack.bytes = bytes;
}

void ErrStaticInit() {
    ErrReportStaticInit();
    // Load what the handlers need now, not in a handler: the unwinder
    // library for backtrace, the time zone for the report's time.
    void* frames[2];
    backtrace(frames, 2);
    tzset();
    ErrThreadInit();

    struct sigaction action = {};
    action.sa_sigaction = CrashSignalHandler;
    // SA_NODEFER: a fault inside the reporter enters the handler again and
    // meets the nesting guard, instead of killing the process by the signal.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int signal : s_crashSignals)
        sigaction(signal, &action, nullptr);

    struct sigaction dump = {};
    dump.sa_sigaction = DumpSignalHandler;
    dump.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
    sigemptyset(&dump.sa_mask);
    sigaction(ERR_SIGNAL_THREAD_DUMP, &dump, nullptr);
}

ErrExceptionFilter ErrSetThreadFilter(ErrExceptionFilter filter) {
    const ErrExceptionFilter previous = t_filter;
    t_filter = filter;
    return previous;
}

const void* ErrExceptionPc(const ErrException* exception) {
    return exception->context ? (const void*)ContextRip(exception) : nullptr;
}

u32 ErrExceptionCode(const ErrException* exception) {
    const siginfo_t* info = InfoOf(exception);
    const int code = info ? info->si_code : 0;
    switch (exception->signal) {
    case SIGTRAP:
        return ERR_EXCEPTION_BREAKPOINT;
    case SIGSEGV: {
        // A fault right beside the stack pointer is the stack running out.
        const u64 address = info ? (u64)info->si_addr : 0;
        const u64 rsp = (u64)ContextOf(exception)->uc_mcontext.gregs[REG_RSP];
        if (address && address - (rsp - 65536) < 2 * 65536)
            return ERR_EXCEPTION_STACK_OVERFLOW;
        return ERR_EXCEPTION_ACCESS_VIOLATION;
    }
    case SIGBUS:
        return ERR_EXCEPTION_IN_PAGE_ERROR;
    case SIGILL:
        return ERR_EXCEPTION_ILLEGAL_INSTRUCTION;
    case SIGFPE:
        switch (code) {
        case FPE_INTDIV:
            return ERR_EXCEPTION_INT_DIVIDE_BY_ZERO;
        case FPE_INTOVF:
            return ERR_EXCEPTION_INT_OVERFLOW;
        case FPE_FLTDIV:
            return ERR_EXCEPTION_FLT_DIVIDE_BY_ZERO;
        case FPE_FLTOVF:
            return ERR_EXCEPTION_FLT_OVERFLOW;
        default:
            return ERR_EXCEPTION_FLT_INVALID_OPERATION;
        }
    default:
        return ERR_EXCEPTION_ABORT;
    }
}

int ErrHandleException(ErrException* exception) {
    const u32 code = ErrExceptionCode(exception);
    // The kernel reports an int3 with rip already past it: just go on.
    if (code == ERR_EXCEPTION_BREAKPOINT)
        return ERR_FILTER_CONTINUE_EXECUTION;
    if (!ErrReportEnter())
        _exit(1);

    ErrRegs regs;
    ErrRegsFromContext(&regs, ContextOf(exception));
    ErrSymbols symbols;
    ErrSymbolsInit(&symbols, nullptr);
    ErrTrace trace;
    ErrCaptureTrace(&trace, nullptr, (const void*)regs.rip, &symbols);

    ErrReportBuffer* report = ErrReportCreate();
    if (!report) {
        ErrSymbolsCleanup(&symbols);
        FileSetCrashed();
        return ERR_FILTER_EXECUTE_HANDLER;
    }
    ErrReportHeading(report, "Crash");
    ErrReportPrintf(report, "%s: %08x %s\r\n", "Exception", code, "");
    if (code == ERR_EXCEPTION_ACCESS_VIOLATION) {
        // Bit 1 of the page-fault error code: the access was a write.
        const bool write = (ContextOf(exception)->uc_mcontext.gregs[REG_ERR] & 2) != 0;
        ErrReportPrintf(report, "Memory at address %016llx could not be %s\r\n",
                        (unsigned long long)(std::uintptr_t)InfoOf(exception)->si_addr, write ? "written" : "read");
    }
    char dumpPath[ERR_PATH_CHARS];
    ErrGetDumpPath(dumpPath, sizeof(dumpPath));
    ErrReportHeader(report, dumpPath);
    const u64 self = (u64)pthread_self();
    ErrReportThread(report, "", self, regs, code != ERR_EXCEPTION_STACK_OVERFLOW, &trace, &symbols);
    ErrReportLogs(report);
    ErrReportAdditions(report);

    const ErrDumpThread thread = {self, &regs};
    ErrWriteMiniDump(dumpPath, &thread, 1, exception);
    ErrAppendCrashLog(report);
    ExeHideTopmostWindow();
    ErrShowCrashDialog(symbols.title, "Exception", __FILE__, __LINE__, ERR_REPORT_CAPACITY, report->text);
    ErrSymbolsCleanup(&symbols);
    ErrReportRelease(report);
    FileSetCrashed();
    ErrReportLeave();
    return ERR_FILTER_EXECUTE_HANDLER;
}

int ErrTopLevelFilter(ErrException* exception) {
    const int result = ErrHandleException(exception);
    const u64 rip = ContextRip(exception);
    const u64 stub = (u64)(std::uintptr_t)&ErrFaultStub;
    if (rip - stub < 6)
        _exit(1);
    return result;
}

void ErrHandleExceptionFilter(ErrException* exception) {
    ErrHandleException(exception);
    _exit(1);
}

void ErrDumpThreads(const ErrThreadRef* threads, unsigned count, int deadlocked) {
    std::lock_guard<std::mutex> lock(s_dumpLock);
    if (!ErrReportEnter())
        _exit(1);
    // Slots and the dump's thread list live in pages of their own.
    const std::size_t slotBytes = sizeof(DumpSlot) * count;
    const std::size_t bytes = slotBytes + sizeof(ErrDumpThread) * count + 1;
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ErrReportBuffer* report = ErrReportCreate();
    if (pages == MAP_FAILED || !report) {
        if (pages != MAP_FAILED)
            munmap(pages, bytes);
        ErrReportRelease(report);
        ErrReportLeave();
        return;
    }
    DumpSlot* slots = new (pages) DumpSlot[count]();
    ErrDumpThread* dumpThreads = (ErrDumpThread*)((char*)pages + slotBytes);
    static ErrSymbols s_symbols;
    ErrSymbolsInit(&s_symbols, nullptr);
    static DumpRequest s_request;
    s_request = {threads, count, slots, &s_symbols};

    ErrReportHeading(report, "Crash");
    ErrReportPrintf(report, "%s\r\n", deadlocked >= 0 ? "Deadlock" : "Check Deadlock");
    char dumpPath[ERR_PATH_CHARS];
    ErrGetDumpPath(dumpPath, sizeof(dumpPath));
    ErrReportHeader(report, dumpPath);

    // Stop every listed thread in its signal handler; the calling thread
    // reads its own registers.
    s_dumpRequest.store(&s_request, std::memory_order_release);
    const pthread_t self = pthread_self();
    int ownIndex = -1;
    for (unsigned i = 0; i < count; ++i) {
        if (pthread_equal(threads[i].thread, self)) {
            CaptureSelf(&slots[i], &s_symbols);
            slots[i].state.store(SLOT_CAPTURED);
            ownIndex = (int)i;
        } else if (pthread_kill(threads[i].thread, ERR_SIGNAL_THREAD_DUMP) != 0) {
            slots[i].state.store(SLOT_DONE);
        }
    }
    bool allAnswered = true;
    for (unsigned i = 0; i < count; ++i) {
        if (slots[i].state.load() == SLOT_DONE || WaitForState(&slots[i], SLOT_CAPTURED, 2000))
            continue;
        // No answer in time: a late handler finds its slot closed and returns at once.
        int waiting = SLOT_WAITING;
        if (slots[i].state.compare_exchange_strong(waiting, SLOT_DONE))
            allAnswered = false;
    }

    for (unsigned i = 0; i < count; ++i) {
        if ((int)i == deadlocked)
            ErrReportHeading(report, "THIS ONE IS DEADLOCKED");
        char name[256];
        ErrWideToUtf8(name, sizeof(name), threads[i].name);
        const bool captured = slots[i].state.load() == SLOT_CAPTURED;
        dumpThreads[i].handle = (u64)threads[i].thread;
        dumpThreads[i].regs = captured ? &slots[i].regs : nullptr;
        if (captured)
            ErrReportThread(report, name, (u64)threads[i].thread, slots[i].regs, true, &slots[i].trace, &s_symbols);
        else
            ErrReportPrintf(report, "*--> %sThread %#llx <--*\r\n\r\n", name, (unsigned long long)threads[i].thread);
    }
    ErrWriteMiniDump(dumpPath, dumpThreads, count, nullptr);

    if (deadlocked >= 0) {
        // The report goes out before the deadlocked thread is made to fault.
        ErrAppendCrashLog(report);
        ExeHideTopmostWindow();
        ErrShowCrashDialog(s_symbols.title, "Deadlock", __FILE__, __LINE__, ERR_REPORT_CAPACITY, report->text);
        if ((unsigned)deadlocked < count && (int)deadlocked != ownIndex)
            slots[deadlocked].redirect = true;
        FileSetCrashed();
    }
    if (ownIndex >= 0)
        slots[ownIndex].state.store(SLOT_DONE);
    for (unsigned i = 0; i < count; ++i) {
        if (slots[i].state.load() == SLOT_CAPTURED)
            slots[i].state.store(SLOT_RESUME, std::memory_order_release);
    }
    if (deadlocked >= 0) {
        ErrReportRelease(report);
        // The deadlocked thread's fault normally ends the process first.
        sleep(60);
        _exit(1);
    }
    for (unsigned i = 0; i < count; ++i)
        WaitForState(&slots[i], SLOT_DONE, 2000);
    s_dumpRequest.store(nullptr, std::memory_order_release);
    ErrAppendCrashLog(report);
    ErrReportRelease(report);
    // A thread that is still inside its handler may read its slot: keep them then.
    for (unsigned i = 0; i < count; ++i)
        allAnswered = allAnswered && slots[i].state.load() == SLOT_DONE;
    if (allAnswered) {
        munmap(pages, bytes);
        ErrSymbolsCleanup(&s_symbols);
    }
    ErrReportLeave();
}
