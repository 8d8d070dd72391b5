// Process services: the x87 precision switch, the application data folder,
// the caption and message of a hardware failure (in the dialog windows'
// message box when the program has them), and the argument memory.
#include "Base/Os/OsProcess.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <csignal>
#include <mutex>
#include <spawn.h>
#include <unistd.h>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Os/OsPath.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"

extern char** environ;

namespace {

std::mutex s_lock;
wchar s_appDataDir[MAX_PATH];
char s_caption[OS_APP_CAPTION_CHARS] = "The application";

int s_argc;
char** s_argv;

std::atomic<OsMessageBoxProc> s_messageBox;
std::atomic<int> s_exitStatus;

u16 GetControlWord() {
    u16 word;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
}

}  // namespace

u32 OsGetFpuPrecision() {
    return GetControlWord() & OS_FPU_PRECISION_MASK;
}

u32 OsSetFpuPrecision(u32 bits) {
    const u16 word = GetControlWord();
    const u32 previous = word & OS_FPU_PRECISION_MASK;
    bits &= OS_FPU_PRECISION_MASK;
    if (bits != previous) {
        const u16 next = (u16)((word & ~OS_FPU_PRECISION_MASK) | bits);
        __asm__ volatile("fldcw %0" : : "m"(next));
    }
    return previous;
}

void OsGetAppDataDir(unsigned chars, wchar* dst) {
    ASSERT(dst || !chars);
    std::lock_guard<std::mutex> lock(s_lock);
    if (!s_appDataDir[0]) {
        wchar dir[MAX_PATH];
        PathGetProgramDir(dir, arrsize(dir));
        PathJoin(s_appDataDir, dir, u"", arrsize(s_appDataDir));
        PathCreateDirectory(s_appDataDir, PATH_CREATE_PARENTS);
    }
    if (chars)
        StrCopy(dst, s_appDataDir, chars);
}

void OsSetAppDataDir(const wchar* path) {
    ASSERT(path);
    std::lock_guard<std::mutex> lock(s_lock);
    if (s_appDataDir[0])
        return;
    StrCopy(s_appDataDir, path, arrsize(s_appDataDir));
    if (s_appDataDir[0])
        PathCreateDirectory(s_appDataDir, PATH_CREATE_PARENTS);
}

void OsSetMessageBoxProc(OsMessageBoxProc proc) {
    s_messageBox.store(proc);
}

void OsSetAppCaption(const wchar* text) {
    ASSERT(text);
    std::lock_guard<std::mutex> lock(s_lock);
    StrToUtf8(s_caption, text, sizeof(s_caption));
}

const char* OsGetAppCaption() {
    return s_caption;
}

void OsHardwareFailureExit() {
    char text[512];
    std::snprintf(text, sizeof(text),
                  "%s detected a possible hardware malfunction. This may be due to a faulty or overheating "
                  "processor or memory chip. The application will now terminate.",
                  s_caption);
    // A player who started the program from a terminal reads it there too,
    // and the log keeps it.
    LogMsgA(LOG_ERROR, "%s", text);
    std::fprintf(stderr, "%s: %s\n", s_caption, text);
    std::fflush(stderr);
    if (OsMessageBoxProc proc = s_messageBox.load())
        proc(s_caption, text);
    MemLeakReportDisable();
    _exit(1);
}

void OsReportExitError(const wchar* text) {
    ASSERT(text);
    s_exitStatus = 1;
    LogMsg(LOG_ERROR, u"%s", text);
    const unsigned bytes = StrUtf8Bytes(text);
    char* utf8 = static_cast<char*>(MEMALLOC(bytes, 0));
    StrToUtf8(utf8, text, bytes);
    std::fprintf(stderr, "%s\n", utf8);
    std::fflush(stderr);
    MemFree(utf8);
}

int OsGetExitStatus() {
    return s_exitStatus;
}

void OsSetProcessArgv(int argc, char** argv) {
    s_argc = argc;
    s_argv = argv;
}

unsigned OsBlankProcessArg(const wchar* text) {
    ASSERT(text);
    if (!s_argv || !text[0])
        return 0;
    const unsigned bytes = StrUtf8Bytes(text);
    char* utf8 = static_cast<char*>(MEMALLOC(bytes, 0));
    const std::size_t length = StrToUtf8(utf8, text, bytes);
    unsigned changed = 0;
    for (int i = 1; i < s_argc; ++i) {
        char* arg = s_argv[i];
        if (!arg)
            break;
        const std::size_t argLength = std::strlen(arg);
        if (argLength < length || std::memcmp(arg + argLength - length, utf8, length))
            continue;
        std::memset(arg + argLength - length, 'x', length);
        ++changed;
    }
    OsSecureZeroMemory(utf8, bytes);
    MemFree(utf8);
    return changed;
}

int OsSpawnProcess(const char* program, char* const argv[], bool searchPath, int* pid) {
    posix_spawnattr_t attr;
    if (const int error = posix_spawnattr_init(&attr))
        return error;
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGCHLD})
        sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t child = -1;
    const int error = searchPath ? posix_spawnp(&child, program, nullptr, &attr, argv, environ)
                                 : posix_spawn(&child, program, nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    if (!error)
        *pid = (int)child;
    return error;
}
