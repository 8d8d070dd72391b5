// The process's timer period and its quit signals.
#include <atomic>
#include <ctime>
#include <pthread.h>
#include <signal.h>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlLog.h"

bool ExeTimeGetDevCaps(u32* periodMin, u32* periodMax) {
    timespec resolution{};
    if (clock_getres(CLOCK_MONOTONIC, &resolution) != 0)
        return false;
    *periodMin = (u32)(resolution.tv_sec * 1000 + resolution.tv_nsec / 1000000);
    *periodMax = 1000000;
    return true;
}

bool ExeTimeBeginPeriod(u32) {
    return true;
}

void ExeTimeEndPeriod(u32) {}

static std::atomic<bool> s_quitSignalled;

static sigset_t QuitSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

void ExeQuitSignalsBlock() {
    const sigset_t set = QuitSignals();
    ASSERT(pthread_sigmask(SIG_BLOCK, &set, nullptr) == 0);
    // A write to a connection whose peer went away (Xlib's to a stopped X
    // server, a library's socket) fails with EPIPE and is handled there; the
    // default would end the process silently. Programs we start get the
    // default back.
    signal(SIGPIPE, SIG_IGN);
}

static void* QuitSignalsWatch(void* param) {
    ErrThreadInit();
    const auto onQuit = (void (*)())param;
    const sigset_t set = QuitSignals();
    for (;;) {
        int signal = 0;
        if (sigwait(&set, &signal) != 0)
            continue;
        LogMsgA(LOG_DEBUG, "Quit requested by signal %d", signal);
        s_quitSignalled = true;
        onQuit();
    }
    return nullptr;
}

void ExeQuitSignalsWatch(void (*onQuit)()) {
    ASSERT(onQuit);
    pthread_t thread;
    ASSERT(pthread_create(&thread, nullptr, QuitSignalsWatch, (void*)onQuit) == 0);
    pthread_setname_np(thread, "ExeQuitSignals");
    pthread_detach(thread);
}

bool ExeQuitSignalled() {
    return s_quitSignalled;
}
