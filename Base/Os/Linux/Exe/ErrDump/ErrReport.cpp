// Crash report text: the buffer, the header, thread sections, logs, report
// additions and the crash log file.
#include <atomic>
#include <cerrno>
#include <cpuid.h>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <link.h>
#include <net/if.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <pthread.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/utsname.h>
#include <ucontext.h>
#include <unistd.h>

#include "ErrDumpInt.h"
#include "Base/Os/OsSafeFile.h"
#include "Base/Os/OsExe.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"

// Builds the crash report as text in one fixed-size buffer and finds the places where the log and
// dump are stored. ErrReportStaticInit must run first, since it sets the program path and default
// folder that the rest relies on. A reporter then enters, creates a buffer, appends header, thread
// sections, logs and additions in turn, and writes the result to the log. Memory of the failing
// process is read through ErrSafeRead, so a bad register value costs some lines of the report, not
// a second fault. The buffer and the additions use mapped pages instead of the heap.
extern "C" char __executable_start;

namespace {

char s_programPath[ERR_PATH_CHARS];
// Points into s_programPath, past its last slash, so both change together.
const char* s_programName = s_programPath;
char s_appDataDir[ERR_PATH_CHARS];  // default folder of the crash log and dump
char s_dumpDir[ERR_PATH_CHARS];
// Two flags for one folder: the first says that a caller has claimed it, the second that s_dumpDir
// is complete. Readers go by the second and so never see a half-built path.
std::atomic<bool> s_dumpDirSet{false};
std::atomic<bool> s_dumpDirReady{false};

// Counted per thread, so that one thread's report does not use up the entries of another.
thread_local int t_reportDepth;

// Report additions live in pages of their own, so that a filter running in
// a signal handler can add a section without the heap.
char* s_additions;
// Without the terminating zero, which the next section overwrites.
std::size_t s_additionsLength;
std::size_t s_additionsCapacity;
std::atomic<bool> s_additionsLock{false};

// Cuts to chars - 1 characters and terminates, so "abcdef" into 4 becomes "abc". With chars 0
// nothing is written, not even the zero. src must not be null.
void CopyText(char* dst, unsigned chars, const char* src) {
    if (!chars)
        return;
    unsigned i = 0;
    for (; src[i] && i + 1 < chars; ++i)
        dst[i] = src[i];
    dst[i] = 0;
}

void AppendText(char* dst, unsigned chars, const char* src) {
    const std::size_t used = std::strlen(dst);
    // With 8 of 10 characters used, CopyText gets a room of 2: one more character and the zero.
    if (used < chars)
        CopyText(dst + used, chars - (unsigned)used, src);
}

const char* ReportFolder() {
    // The acquire pairs with the release store in ErrSetDumpDir, so a reader that sees the flag
    // also sees the finished path.
    return s_dumpDirReady.load(std::memory_order_acquire) ? s_dumpDir : s_appDataDir;
}

// Waits without limit and is not recursive: a thread that already holds the lock would wait for
// itself. ErrReportAdditions therefore does its own bounded wait.
void LockAdditions() {
    while (s_additionsLock.exchange(true, std::memory_order_acquire))
        sched_yield();
}

void UnlockAdditions() {
    s_additionsLock.store(false, std::memory_order_release);
}

void AppendPrintable(ErrReportBuffer* report, const u8* bytes) {
    // All 16 characters or none, so a nearly full buffer does not get part of a column.
    if (report->length + 16 > ERR_REPORT_CAPACITY)
        return;
    for (int i = 0; i < 16; ++i)
        report->text[report->length++] = (bytes[i] >= 32 && bytes[i] <= 126) ? (char)bytes[i] : '.';
    report->text[report->length] = 0;
}

// Texts are compared over the length that is kept of them.
bool SameText(const wchar* text, const wchar* kept, unsigned chars) {
    // The last place is left out because the kept copy has its terminator there. With 1024, texts
    // that agree in their first 1023 characters count as equal.
    for (unsigned c = 0; c + 1 < chars; ++c) {
        if (text[c] != kept[c])
            return false;
        if (!text[c])
            return true;
    }
    return true;
}

// Five rows of 16 bytes around the address in a register. The value is rounded down to 8 first:
// 0x1005 gives base 0x1000 and rows from 0xfe0 to 0x1020.
void ReportMemory(ErrReportBuffer* report, const char* label, u64 value) {
    const u64 base = value & ~(u64)7;
    for (int offset = -32; offset < 48; offset += 16) {
        u64 words[2];
        const u64 address = base + (u64)(i64)offset;
        // Registers often hold plain numbers, so an unreadable row is normal and is skipped; the
        // rows after it may still be readable.
        if (!ErrSafeRead((const void*)address, words, sizeof(words)))
            continue;
        ErrReportPrintf(report, "%s%+3d %016llx  %016llx %016llx ", label, offset, (unsigned long long)address,
                        (unsigned long long)words[0], (unsigned long long)words[1]);
        ErrReportPrintf(report, "\r\n");
    }
}

// One line per frame, where Rt repeats the next frame's address and is 0 on the last. A null trace
// leaves just the heading.
void ReportTrace(ErrReportBuffer* report, const ErrTrace* trace, const ErrSymbols* symbols) {
    ErrReportHeading(report, "Trace");
    for (unsigned i = 0; trace && i < trace->count; ++i) {
        const u64 pc = (u64)trace->frames[i];
        const u64 rt = i + 1 < trace->count ? (u64)trace->frames[i + 1] : 0;
        // A return address may lie just past a call to a function that does
        // not return, i.e. at the next function: look up the call itself.
        const void* lookup = (const void*)(i ? pc - 1 : pc);
        ErrSymbolInfo info;
        const char* name = "?";
        const char* module = "?";
        u64 offset = 0;
        if (symbols->symFromAddr(lookup, &info)) {
            if (info.module && info.module[0]) {
                const char* slash = std::strrchr(info.module, '/');
                module = slash ? slash + 1 : info.module;
            }
            // The offset is taken from pc, not from the lookup address: pc 0x401050 in a function
            // at 0x401000 shows +0x50. When no function is known, the offset counts from the
            // module base and the name stays "?".
            if (info.name && info.address) {
                name = info.name;
                offset = pc - (u64)info.address;
            } else if (info.moduleBase) {
                offset = pc - (u64)info.moduleBase;
            }
        }
        ErrReportPrintf(report, "Pc:%016llx Rt:%016llx %s+%#llx (%s)\r\n", (unsigned long long)pc,
                        (unsigned long long)rt, name, (unsigned long long)offset, module);
    }
    ErrReportPrintf(report, "\r\n");
}

struct ReportModuleWalk {
    ErrReportBuffer* report;
    unsigned count;
};

int ReportModule(dl_phdr_info* info, std::size_t, void* param) {
    ReportModuleWalk* walk = (ReportModuleWalk*)param;
    // A nonzero result ends dl_iterate_phdr, which limits the list to 1024 modules.
    if (walk->count >= 1024)
        return 1;
    u64 base = info->dlpi_addr;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        // dlpi_addr is a load bias, not an address: it is 0 for a program linked at a fixed place,
        // whose start is then in p_vaddr.
        if (info->dlpi_phdr[i].p_type == PT_LOAD) {
            base = info->dlpi_addr + info->dlpi_phdr[i].p_vaddr;
            break;
        }
    }
    const char* name = info->dlpi_name;
    if ((!name || !name[0]) && walk->count == 0)
        name = s_programPath;  // the program itself is listed first, without a name
    if (name && name[0])
        ErrReportPrintf(walk->report, "%016llx - %s\r\n", (unsigned long long)base, name);
    else
        ErrReportPrintf(walk->report, "(unnamed module %016llx\r\n)", (unsigned long long)base);
    ++walk->count;
    return 0;
}

// Dotted IPv4 addresses of the machine's interfaces, loopback left out.
void GetAddresses(char* dst, unsigned chars) {
    // Set first, so every early way out leaves an empty list.
    dst[0] = 0;
    const int sock = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (sock < 0)
        return;
    ifreq requests[32];
    ifconf conf;
    conf.ifc_len = sizeof(requests);
    conf.ifc_req = requests;
    if (ioctl(sock, SIOCGIFCONF, &conf) == 0) {
        // The kernel has replaced ifc_len with the bytes it filled in; at most 32 entries fit.
        const int count = conf.ifc_len / (int)sizeof(ifreq);
        for (int i = 0; i < count; ++i) {
            const sockaddr_in* address = (const sockaddr_in*)&requests[i].ifr_addr;
            // The top byte in host order is the first number of the dotted form, so the whole
            // 127.x.x.x range is dropped.
            if (address->sin_family != AF_INET || (ntohl(address->sin_addr.s_addr) >> 24) == 127)
                continue;
            char dotted[INET_ADDRSTRLEN];
            if (!inet_ntop(AF_INET, &address->sin_addr, dotted, sizeof(dotted)))
                continue;
            if (dst[0])
                AppendText(dst, chars, " ");
            AppendText(dst, chars, dotted);
        }
    }
    close(sock);
}

}  // namespace

// Fills the path and folder buffers without a lock, so it has to finish before another thread can
// report or call ErrSetDumpDir.
void ErrReportStaticInit() {
    // readlink adds no terminator, hence the byte held back for it. On failure the length is -1
    // and the path becomes empty.
    const ssize_t length = readlink("/proc/self/exe", s_programPath, sizeof(s_programPath) - 1);
    s_programPath[length > 0 ? length : 0] = 0;
    const char* slash = std::strrchr(s_programPath, '/');
    s_programName = slash ? slash + 1 : s_programPath;

    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // A relative value would depend on the current folder at the time of the crash, so only an
    // absolute one counts; an unset or empty variable falls through to the next choice.
    if (data && data[0] == '/') {
        CopyText(s_appDataDir, sizeof(s_appDataDir), data);
        AppendText(s_appDataDir, sizeof(s_appDataDir), "/Orvane");
    } else if (home && home[0] == '/') {
        CopyText(s_appDataDir, sizeof(s_appDataDir), home);
        AppendText(s_appDataDir, sizeof(s_appDataDir), "/.local/share/Orvane");
    } else {
        // Not the shared temporary folder itself, where anyone may have made
        // the folder first: one of this user's own, which the writes check.
        const char* temp = std::getenv("TMPDIR");
        std::snprintf(s_appDataDir, sizeof(s_appDataDir), "%s/Orvane-%u",
                      temp && temp[0] == '/' ? temp : "/tmp", (unsigned)geteuid());
    }
}

const char* ErrProgramName() {
    return s_programName;
}

const char* ErrProgramPath() {
    return s_programPath;
}

// Allows a report and one more nested in it, for a failure during reporting. The third entry is
// refused, which ends the recursion. The count goes up even when the answer is false.
bool ErrReportEnter() {
    return ++t_reportDepth <= 2;
}

// For a caller that carries on after its report; ErrFatalReport ends the process and leaves the
// count as it is.
void ErrReportLeave() {
    --t_reportDepth;
}

// Encodes each unit by itself in one to three bytes, for example 0x20AC as E2 82 AC. A null src
// gives an empty string.
void ErrWideToUtf8(char* dst, unsigned chars, const wchar* src) {
    if (!chars)
        return;
    unsigned used = 0;
    for (; src && *src; ++src) {
        const unsigned c = *src;
        const unsigned need = c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        // The 1 is for the terminator. Stopping before a character that does not fit whole keeps a
        // cut text from ending in half a sequence.
        if (used + need + 1 > chars)
            break;
        if (need == 1) {
            dst[used++] = (char)c;
        } else if (need == 2) {
            dst[used++] = (char)(0xC0 | (c >> 6));
            dst[used++] = (char)(0x80 | (c & 0x3F));
        } else {
            dst[used++] = (char)(0xE0 | (c >> 12));
            dst[used++] = (char)(0x80 | ((c >> 6) & 0x3F));
            dst[used++] = (char)(0x80 | (c & 0x3F));
        }
    }
    dst[used] = 0;
}

// Reads this process's own memory through a system call. A read that gets only part of the bytes
// also returns false, and dst may then be partly filled.
bool ErrSafeRead(const void* address, void* dst, std::size_t bytes) {
    // The kernel checks the source for us: an unreadable page is EFAULT, not a fault.
    iovec local = {dst, bytes};
    iovec remote = {const_cast<void*>(address), bytes};
    return syscall(SYS_process_vm_readv, (long)getpid(), &local, 1L, &remote, 1L, 0L) == (long)bytes;
}

void ErrRegsFromContext(ErrRegs* regs, const ucontext_t* context) {
    const greg_t* g = context->uc_mcontext.gregs;
    regs->rax = (u64)g[REG_RAX];
    regs->rbx = (u64)g[REG_RBX];
    regs->rcx = (u64)g[REG_RCX];
    regs->rdx = (u64)g[REG_RDX];
    regs->rsi = (u64)g[REG_RSI];
    regs->rdi = (u64)g[REG_RDI];
    regs->rbp = (u64)g[REG_RBP];
    regs->rsp = (u64)g[REG_RSP];
    regs->r8 = (u64)g[REG_R8];
    regs->r9 = (u64)g[REG_R9];
    regs->r10 = (u64)g[REG_R10];
    regs->r11 = (u64)g[REG_R11];
    regs->r12 = (u64)g[REG_R12];
    regs->r13 = (u64)g[REG_R13];
    regs->r14 = (u64)g[REG_R14];
    regs->r15 = (u64)g[REG_R15];
    regs->rip = (u64)g[REG_RIP];
    regs->eflags = (u64)g[REG_EFL];
    // cs, gs, fs and (since Linux 4.8) ss packed in 16-bit fields.
    const u64 packed = (u64)g[REG_CSGSFS];
    // Four fields from the low end up: 0x002b000000000033 gives cs 0x33, gs 0, fs 0 and ss 0x2b.
    regs->cs = packed & 0xffff;
    regs->gs = (packed >> 16) & 0xffff;
    regs->fs = (packed >> 32) & 0xffff;
    regs->ss = (packed >> 48) & 0xffff;
    u16 ds, es;
    // The saved context has no place for ds and es, so the current values are used.
    __asm__ volatile("mov %%ds, %0\n\tmov %%es, %1" : "=r"(ds), "=r"(es));
    regs->ds = ds;
    regs->es = es;
    // Running 64-bit code never has a zero cs, so zero means that the field was not filled in.
    if (!regs->cs) {
        // getcontext leaves the segment registers out: they are the same for every thread.
        u16 cs, ss, fs, gs;
        __asm__ volatile("mov %%cs, %0\n\tmov %%ss, %1\n\tmov %%fs, %2\n\tmov %%gs, %3"
                         : "=r"(cs), "=r"(ss), "=r"(fs), "=r"(gs));
        regs->cs = cs;
        regs->ss = ss;
        regs->fs = fs;
        regs->gs = gs;
    }
}

// Builds the trace from a walk of the current stack, leaving out the reporter's own frames. first,
// if given, becomes frame 0, and the frames from anchor on follow it. ErrFatal passes its own rip
// and its return address, so the failing call comes second.
void ErrCaptureTrace(ErrTrace* trace, const void* first, const void* anchor, const ErrSymbols* symbols) {
    // The 32 extra places make up for the frames above the anchor, which are walked but not kept.
    void* frames[ERR_TRACE_FRAMES + 32];
    const int count = symbols->stackWalk(frames, (int)arrsize(frames));
    int start = -1;
    for (int i = 0; i < count; ++i) {
        if (frames[i] == anchor) {
            start = i;
            break;
        }
    }
    trace->count = 0;
    if (first)
        trace->frames[trace->count++] = const_cast<void*>(first);
    // The walk did not pass the anchor. It is still listed first when there is no other first
    // frame, and then the whole walk follows except this function.
    if (start < 0) {
        if (!first)
            trace->frames[trace->count++] = const_cast<void*>(anchor);
        start = 1;  // frame 0 is this function
    }
    for (int i = start; i < count && trace->count < ERR_TRACE_FRAMES; ++i)
        trace->frames[trace->count++] = frames[i];
}

// Returns null when no pages can be mapped; otherwise the caller owns the buffer until
// ErrReportRelease. Fresh anonymous pages are zero, so the text starts out empty and terminated.
ErrReportBuffer* ErrReportCreate() {
    void* pages = mmap(nullptr, sizeof(ErrReportBuffer), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
        return nullptr;
    ErrReportBuffer* report = (ErrReportBuffer*)pages;
    report->length = 0;
    // The log path is fixed here, so a later ErrSetDumpDir does not move the log of a report
    // already begun.
    CopyText(report->logPath, sizeof(report->logPath), ReportFolder());
    AppendText(report->logPath, sizeof(report->logPath), "/Quillfen.log");
    return report;
}

void ErrReportRelease(ErrReportBuffer* report) {
    if (report)
        munmap(report, sizeof(ErrReportBuffer));
}

// Appends to the text and cuts at the capacity. A null or full report is left unchanged, so
// callers need no checks of their own between calls.
void ErrReportPrintf(ErrReportBuffer* report, const char* format, ...) {
    if (!report || report->length >= ERR_REPORT_CAPACITY)
        return;
    const u32 start = report->length;
    const u32 room = ERR_REPORT_CAPACITY - start;
    va_list args;
    va_start(args, format);
    // The extra 1 is the terminator's place, so text must hold ERR_REPORT_CAPACITY + 1 bytes.
    int written = std::vsnprintf(report->text + start, room + 1, format, args);
    va_end(args);
    if (written < 0)
        return;
    // vsnprintf returns the length it wanted: 25 characters into a room of 10 return 25, but only
    // 10 are there.
    if ((u32)written > room)
        written = (int)room;
    report->length = start + (u32)written;
    report->text[report->length] = 0;
    // A bare line feed would break the report's line structure.
    for (u32 i = start; i < report->length; ++i) {
        // Looks one character back, even into the previous call's text, so a CR that ended that
        // call still pairs with this LF. An inserted "a\nb" becomes "a b".
        if (report->text[i] == '\n' && (i == 0 || report->text[i - 1] != '\r'))
            report->text[i] = ' ';
    }
}

void ErrReportHeading(ErrReportBuffer* report, const char* title) {
    ErrReportPrintf(report, "*--> %s <--*\r\n", title);
}

void ErrReportHeader(ErrReportBuffer* report, const char* dumpPath) {
    OsTimeDesc local;
    OsTimeToLocalDesc(ExeTimeGetFileTime(), &local);
    const char* slash = std::strrchr(dumpPath, '/');
    ErrReportPrintf(report,
                    "App: %s\r\nBaseAddr: %016llx\r\nProgramId: %u\r\nBuild: %u\r\nWhen: %u/%u/%u "
                    "%02u:%02u:%02u\r\nFlags: %#x\r\nDumpFile: %s\r\n\r\n",
                    s_programName, (unsigned long long)(std::uintptr_t)&__executable_start, ProgramGetId(),
                    ProgramGetBuild(), local.month, local.day, local.year, local.hour, local.minute,
                    local.second, 0u, slash ? slash + 1 : dumpPath);

    char computer[128];
    if (gethostname(computer, sizeof(computer)) != 0 || !computer[0])
        CopyText(computer, sizeof(computer), "*unknown*");
    // A host name cut by gethostname may come without its terminator.
    computer[sizeof(computer) - 1] = 0;
    char addresses[256];
    GetAddresses(addresses, sizeof(addresses));

    unsigned a = 0, b = 0, c = 0, d = 0;
    char vendor[12] = {};
    int family = 0, model = 0, stepping = 0;
    if (__get_cpuid(0, &a, &b, &c, &d)) {
        // The vendor text is spread over ebx, edx and ecx in that order. It fills all 12 bytes
        // without a terminator, so it is printed with an explicit length.
        std::memcpy(vendor, &b, 4);
        std::memcpy(vendor + 4, &d, 4);
        std::memcpy(vendor + 8, &c, 4);
    }
    if (__get_cpuid(1, &a, &b, &c, &d)) {
        // Low 12 bits, four each: 0x906EA gives stepping 10, model 14 and family 6.
        stepping = a & 0xf;
        model = (a >> 4) & 0xf;
        family = (a >> 8) & 0xf;
    }
    int major = 0, minor = 0;
    utsname name;
    // A release such as "5.15.0-91" gives 5 and 15; if uname fails, 0.0 is printed.
    if (uname(&name) == 0)
        std::sscanf(name.release, "%d.%d", &major, &minor);
    ErrReportHeading(report, "System");
    ErrReportPrintf(report,
                    "Name: %s\r\nIpAddr: %s\r\nProcessors: %u [%.*s:%d:%d:%d]\r\nOSVersion: %d.%d (%s bit)\r\n\r\n",
                    computer, addresses, (unsigned)sysconf(_SC_NPROCESSORS_ONLN), 12, vendor, family, model,
                    stepping, major, minor, "64");

    ErrReportHeading(report, "DllList");
    ReportModuleWalk walk = {report, 0};
    dl_iterate_phdr(ReportModule, &walk);
    ErrReportPrintf(report, "\r\n");
}

// Writes one thread's registers, code bytes, trace and stack. With registerDumps it also shows the
// memory near six of the general registers, which adds up to 30 lines.
void ErrReportThread(ErrReportBuffer* report, const char* name, u64 handle, const ErrRegs& r, bool registerDumps,
                     const ErrTrace* trace, const ErrSymbols* symbols) {
    typedef unsigned long long ull;
    ErrReportPrintf(report,
                    "*--> %sThread %#llx <--*\r\n"
                    "rax=%016llx rbx=%016llx rcx=%016llx rdx=%016llx\r\n"
                    "rsi=%016llx rdi=%016llx r8=%016llx r9=%016llx\r\n"
                    "r10=%016llx r11=%016llx r12=%016llx r13=%016llx\r\n"
                    "r14=%016llx r15=%016llx\r\n"
                    "rip=%016llx rsp=%016llx rbp=%016llx\r\n"
                    "cs=%04llx ss=%04llx ds=%04llx es=%04llx fs=%04llx gs=%04llx efl=%08llx\r\n\r\n",
                    name, (ull)handle, (ull)r.rax, (ull)r.rbx, (ull)r.rcx, (ull)r.rdx, (ull)r.rsi, (ull)r.rdi,
                    (ull)r.r8, (ull)r.r9, (ull)r.r10, (ull)r.r11, (ull)r.r12, (ull)r.r13, (ull)r.r14, (ull)r.r15,
                    (ull)r.rip, (ull)r.rsp, (ull)r.rbp, (ull)r.cs, (ull)r.ss, (ull)r.ds, (ull)r.es, (ull)r.fs,
                    (ull)r.gs, (ull)r.eflags);
    if (registerDumps) {
        ReportMemory(report, "rax", r.rax);
        ReportMemory(report, "rbx", r.rbx);
        ReportMemory(report, "rcx", r.rcx);
        ReportMemory(report, "rdx", r.rdx);
        ReportMemory(report, "rsi", r.rsi);
        ReportMemory(report, "rdi", r.rdi);
    }
    ErrReportPrintf(report, "\r\n");

    ErrReportHeading(report, "Code");
    for (int line = 0; line < 6; ++line) {
        // The rows cover 32 bytes before rip and 64 from it on, so the third row starts exactly at
        // rip.
        const u64 address = r.rip - 32 + (u64)line * 16;
        u8 b[16];
        if (!ErrSafeRead((const void*)address, b, sizeof(b)))
            continue;
        ErrReportPrintf(report,
                        "%016llx  %02x%02x%02x%02x %02x%02x%02x%02x %02x%02x%02x%02x %02x%02x%02x%02x ",
                        (ull)address, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11],
                        b[12], b[13], b[14], b[15]);
        AppendPrintable(report, b);
        ErrReportPrintf(report, "\r\n");
    }
    ErrReportPrintf(report, "\r\n");

    ReportTrace(report, trace, symbols);

    ErrReportHeading(report, "Stack");
    for (int line = 0; line < 64; ++line) {
        const u64 address = r.rsp + (u64)line * 16;
        u64 words[2];
        // Up to 1024 bytes from rsp upward. Unlike the code rows this stops at the first
        // unreadable one, as the stack is one contiguous range.
        if (!ErrSafeRead((const void*)address, words, sizeof(words)))
            break;
        ErrReportPrintf(report, "%016llx  %016llx %016llx ", (ull)address, (ull)words[0], (ull)words[1]);
        AppendPrintable(report, (const u8*)words);
        ErrReportPrintf(report, "\r\n");
    }
    ErrReportPrintf(report, "\r\n");
}

void ErrReportLogs(ErrReportBuffer* report) {
    ErrReportHeading(report, "Error Logs");
    // A message equal to one of the last four written is left out; the four
    // start empty, so an empty message is never written.
    constexpr unsigned RECENT = 4;
    constexpr unsigned CHARS = 1024;
    wchar recent[RECENT][CHARS] = {};
    unsigned next = 0;
    // Reads from the start of the log, so messages from before the crash are included.
    LogQueue* queue = LogQueueCreate(LOG_QUEUE_FROM_START);
    int severity = 0;
    while (const wchar* text = LogQueueGet(queue, &severity)) {
        bool repeated = false;
        for (unsigned i = 0; i < RECENT && !repeated; ++i)
            repeated = SameText(text, recent[i], CHARS);
        if (repeated)
            continue;
        unsigned c = 0;
        for (; c + 1 < CHARS && text[c]; ++c)
            recent[next][c] = text[c];
        recent[next][c] = 0;
        // The four places are reused in turn, oldest first. After A, B, C, D, E the place of A
        // holds E, so another A is written again, while another B is still dropped.
        next = (next + 1) % RECENT;
        // Three bytes per unit is the most that ErrWideToUtf8 needs, so a text of up to 1023 units
        // is not cut here.
        char narrow[CHARS * 3];
        ErrWideToUtf8(narrow, sizeof(narrow), text);
        ErrReportPrintf(report, "(%u) %s\r\n", (unsigned)severity, narrow);
    }
    LogQueueDestroy(queue);
    ErrReportPrintf(report, "\r\n");
}

void ErrReportAdditions(ErrReportBuffer* report) {
    // The owner of the lock may be the failing thread itself: give up after a while.
    for (int tries = 0; s_additionsLock.exchange(true, std::memory_order_acquire); ++tries) {
        // About a tenth of a second: 100 waits of one millisecond. This path must not unlock,
        // because the lock belongs to someone else; the report just goes on without the additions.
        if (tries == 100)
            return;
        const timespec wait = {0, 1000 * 1000};
        nanosleep(&wait, nullptr);
    }
    if (s_additions && report->length < ERR_REPORT_CAPACITY) {
        std::size_t bytes = s_additionsLength;
        // Additions that do not fit are cut at the capacity. They are copied as they are, without
        // the line feed check of ErrReportPrintf.
        if (bytes > ERR_REPORT_CAPACITY - report->length)
            bytes = ERR_REPORT_CAPACITY - report->length;
        std::memcpy(report->text + report->length, s_additions, bytes);
        report->length += (u32)bytes;
        report->text[report->length] = 0;
    }
    UnlockAdditions();
}

// Keeps a section for later reports of this process; ErrReportAdditions copies the sections in the
// order they were added. Null arguments count as empty text.
void ErrReportAddSection(const char* title, const char* text) {
    if (!title)
        title = "";
    if (!text)
        text = "";
    // The first pass only measures, before the lock is taken. The text is formatted again below,
    // so title and text must not change in between.
    const int bytes = std::snprintf(nullptr, 0, "*--> %s <--*\r\n%s\r\n", title, text);
    if (bytes <= 0)
        return;
    LockAdditions();
    const std::size_t need = s_additionsLength + (std::size_t)bytes + 1;
    if (need > s_additionsCapacity) {
        const std::size_t page = (std::size_t)sysconf(_SC_PAGESIZE);
        // Starts with 16 pages and doubles until the need is met: with 4096-byte pages, a need of
        // 200000 goes from 65536 through 131072 to 262144.
        std::size_t capacity = s_additionsCapacity ? s_additionsCapacity * 2 : 16 * page;
        while (capacity < need)
            capacity *= 2;
        void* pages = s_additions
                          ? mremap(s_additions, s_additionsCapacity, capacity, MREMAP_MAYMOVE)
                          : mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // On failure the old pages and their length are still valid, so earlier sections survive
        // and just this one is dropped.
        if (pages == MAP_FAILED) {
            UnlockAdditions();
            return;
        }
        // mremap may have moved the pages, so the pointer has to be replaced before the lock is
        // released, and it may be used only under the lock.
        s_additions = (char*)pages;
        s_additionsCapacity = capacity;
    }
    std::snprintf(s_additions + s_additionsLength, (std::size_t)bytes + 1, "*--> %s <--*\r\n%s\r\n", title, text);
    s_additionsLength += (std::size_t)bytes;
    UnlockAdditions();
}

void ErrAppendCrashLog(ErrReportBuffer* report) {
    char folder[ERR_PATH_CHARS];
    // The folder comes from the report's own log path, and has to be made before the file can be
    // opened in it.
    CopyText(folder, sizeof(folder), report->logPath);
    if (char* slash = std::strrchr(folder, '/'))
        *slash = 0;
    OsCreatePrivateFolder(folder);
    const int file = ErrOpenCrashFile(report->logPath, OS_CREATE_APPEND);
    if (file < 0)
        return;
    OsWriteFileAll(file, report->text, report->length);
    OsCloseFile(file);
}

// Opens a log or dump file. On refusal it writes the reason to standard error and returns a
// negative value, with errno as the open left it.
int ErrOpenCrashFile(const char* path, u32 flags) {
    u32 refusal;
    const int file = OsOpenPrivateFile(path, flags, &refusal);
    if (file < 0) {
        // Saved at once, since the calls below may change errno.
        const int err = errno;
        char text[ERR_PATH_CHARS + 256] = "Crash report: ";
        const unsigned start = (unsigned)std::strlen(text);
        // The room is one byte short of the rest of the buffer, which leaves a place for the line
        // feed.
        unsigned length = start + OsPrivateRefusalText(text + start, sizeof(text) - start - 1, path, refusal, err);
        text[length++] = '\n';
        // Nothing more can be done when standard error takes nothing either.
        const ssize_t written = write(2, text, length);
        (void)written;
        errno = err;
    }
    return file;
}

void ErrGetDumpPath(char* dst, unsigned chars) {
    CopyText(dst, chars, ReportFolder());
    // Must come before the file name is appended, while dst still holds only the folder.
    OsCreatePrivateFolder(dst);
    AppendText(dst, chars, "/Crash.dmp");
}

// The first call with a folder wins and later ones do nothing. The empty test comes before the
// exchange, so an empty call does not use up the one chance.
void ErrSetDumpDir(const wchar* dir) {
    // An empty folder (start-up found no data folder) keeps the default one.
    if (!dir || !dir[0] || s_dumpDirSet.exchange(true))
        return;
    char path[ERR_PATH_CHARS];
    ErrWideToUtf8(path, sizeof(path), dir);
    for (char* p = path; *p; ++p) {
        if (*p == '\\')
            *p = '/';
    }
    s_dumpDir[0] = 0;
    if (path[0] != '/') {
        // Relative folders are taken below the program's folder.
        CopyText(s_dumpDir, sizeof(s_dumpDir), s_programPath);
        // Keeps the slash and cuts the program's name: for /opt/app/run, "Data\Logs\" becomes
        // /opt/app/Data/Logs. This needs the path from ErrReportStaticInit; when that is empty,
        // "./" is used.
        if (char* slash = std::strrchr(s_dumpDir, '/'))
            slash[1] = 0;
        else
            CopyText(s_dumpDir, sizeof(s_dumpDir), "./");
    }
    AppendText(s_dumpDir, sizeof(s_dumpDir), path);
    std::size_t length = std::strlen(s_dumpDir);
    // The file names are appended with a slash of their own. The length test keeps the root folder
    // "/" from becoming empty.
    while (length > 1 && s_dumpDir[length - 1] == '/')
        s_dumpDir[--length] = 0;
    OsCreatePrivateFolder(s_dumpDir);
    // Comes last: from here on ReportFolder hands out this path, so it must not change any more.
    s_dumpDirReady.store(true, std::memory_order_release);
}
