// Process services: the x87 precision switch, the application data folder,
// the caption and message of a hardware failure (in the dialog windows'
// message box when the program has them), and the argument memory.
#include "Base/Os/OsProcess.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <spawn.h>
#include <sys/wait.h>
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

namespace {

// The signal state of every program we start: our threads block SIGINT and
// SIGTERM, and ignored signals would stay ignored across exec.
int Spawn(const char* program, char* const argv[], bool searchPath, const posix_spawn_file_actions_t* actions,
          bool ownGroup, pid_t* pid) {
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
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (ownGroup) {
        posix_spawnattr_setpgroup(&attr, 0);
        flags |= POSIX_SPAWN_SETPGROUP;
    }
    posix_spawnattr_setflags(&attr, flags);
    const int error = searchPath ? posix_spawnp(pid, program, actions, &attr, argv, environ)
                                 : posix_spawn(pid, program, actions, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    return error;
}

}  // namespace

int OsSpawnProcess(const char* program, char* const argv[], bool searchPath, int* pid) {
    pid_t child = -1;
    const int error = Spawn(program, argv, searchPath, nullptr, false, &child);
    if (!error)
        *pid = (int)child;
    return error;
}

// ---------------------------------------------------------------------------
// Programs with piped output
// ---------------------------------------------------------------------------
struct OsChildRec {
    std::mutex lock;
    pid_t pid;
    int fds[2];     // read ends: output, error
    bool ended;     // OsChildWait saw it end
    bool collected; // its process id is free again: nothing may be signalled
};

namespace {

void CloseBoth(int fds[2]) {
    close(fds[0]);
    close(fds[1]);
}

// The program is gone or a zombie, which keeps its group's id from being
// reused while the rest of the group is ended. Lock held.
void CollectLocked(OsChildRec* child, int* status) {
    kill(-child->pid, SIGKILL);
    while (waitpid(child->pid, status, 0) < 0 && errno == EINTR) {
    }
    child->collected = true;
}

}  // namespace

int OsChildStart(char* const argv[], HOsChild* child, u32* step) {
    ASSERT(argv && argv[0] && child && step);
    *child = nullptr;
    *step = 0;
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC)) {
        *step = OS_CHILD_STEP_PIPE;
        return errno;
    }
    if (pipe2(err, O_CLOEXEC)) {
        const int error = errno;
        CloseBoth(out);
        *step = OS_CHILD_STEP_PIPE;
        return error;
    }
    posix_spawn_file_actions_t actions;
    int error = posix_spawn_file_actions_init(&actions);
    const bool haveActions = !error;
    if (!error)
        error = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (!error)
        error = posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    if (!error)
        error = posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    if (!error)
        error = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = -1;
    if (error) {
        *step = OS_CHILD_STEP_REDIRECT;
    } else if ((error = Spawn(argv[0], argv, true, &actions, true, &pid))) {
        *step = OS_CHILD_STEP_START;
    }
    if (haveActions)
        posix_spawn_file_actions_destroy(&actions);
    // Only the program keeps the writing ends: the pipes end when it does.
    close(out[1]);
    close(err[1]);
    if (error) {
        close(out[0]);
        close(err[0]);
        return error;
    }
    auto* rec = new (MEMALLOC(sizeof(OsChildRec), 0)) OsChildRec{};
    rec->pid = pid;
    rec->fds[OS_CHILD_OUTPUT] = out[0];
    rec->fds[OS_CHILD_ERROR] = err[0];
    *child = rec;
    return 0;
}

int OsChildRead(HOsChild child, u32 pipe, void* buffer, u32 bytes) {
    ASSERT(child && pipe < 2 && buffer);
    for (;;) {
        const ssize_t n = read(child->fds[pipe], buffer, bytes);
        if (n >= 0)
            return (int)n;
        if (errno != EINTR)
            return -errno;
    }
}

int OsChildWait(HOsChild child, int* exitCode) {
    ASSERT(child && exitCode);
    *exitCode = 0;
    siginfo_t info{};
    while (waitid(P_PID, (id_t)child->pid, &info, WEXITED | WNOWAIT)) {
        if (errno != EINTR)
            return errno;
    }
    std::lock_guard<std::mutex> lock(child->lock);
    child->ended = true;
    int status = 0;
    CollectLocked(child, &status);
    *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 0;
    return 0;
}

bool OsChildTerminate(HOsChild child) {
    ASSERT(child);
    std::lock_guard<std::mutex> lock(child->lock);
    if (child->collected || child->ended)
        return false;
    kill(-child->pid, SIGKILL);
    return true;
}

void OsChildClose(HOsChild child) {
    if (!child)
        return;
    {
        std::lock_guard<std::mutex> lock(child->lock);
        if (!child->collected) {
            int status;
            CollectLocked(child, &status);
        }
    }
    CloseBoth(child->fds);
    child->~OsChildRec();
    MemFree(child);
}
