// The quit request of the terminal and the session: SIGINT and SIGTERM are
// blocked everywhere and taken by one thread with sigwait, so that the quit
// runs as ordinary code and never inside a signal handler.
#include <pthread.h>
#include <signal.h>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Event/Event.h"
#include "Ov/Main/Main.h"

static sigset_t QuitSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

void MainSignalBlock() {
    const sigset_t set = QuitSignals();
    ASSERT(pthread_sigmask(SIG_BLOCK, &set, nullptr) == 0);
}

static void* MainSignalWatch(void*) {
    ErrThreadInit();
    const sigset_t set = QuitSignals();
    for (;;) {
        int signal = 0;
        if (sigwait(&set, &signal) != 0)
            continue;
        LogMsgA(LOG_DEBUG, "Quit requested by signal %d", signal);
        EventQuit();
    }
    return nullptr;
}

void MainSignalStartWatcher() {
    pthread_t thread;
    ASSERT(pthread_create(&thread, nullptr, MainSignalWatch, nullptr) == 0);
    pthread_setname_np(thread, "MainSignal");
    pthread_detach(thread);
}
