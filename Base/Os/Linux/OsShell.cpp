// Web addresses and local files go to the desktop's opener, started directly
// (no shell reads the address); addresses only for http and https.
#include "Base/Os/OsShell.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <pthread.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>

#include "Base/Os/OsInput.h"
#include "Base/Os/OsProcess.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"

static bool OsShellSpawnOpener(const char* url);

static std::atomic<OsShellLaunchProc> s_launchProc{OsShellSpawnOpener};

// The opener may stay until the browser closes; a detached thread collects
// it so that no zombie is left, without holding up the caller.
static void* OsShellReapProc(void* param) {
    const pid_t pid = (pid_t)(intptr_t)param;
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return nullptr;
}

static bool OsShellSpawnOpener(const char* url) {
    char program[] = "xdg-open";
    char* argv[] = {program, const_cast<char*>(url), nullptr};
    int pid = -1;
    const int error = OsSpawnProcess(program, argv, true, &pid);
    if (error) {
        LogMsgA(LOG_ERROR, "Unable to start xdg-open: %s", std::strerror(error));
        return false;
    }

    pthread_attr_t threadAttr;
    pthread_attr_init(&threadAttr);
    pthread_attr_setdetachstate(&threadAttr, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    if (pthread_create(&thread, &threadAttr, OsShellReapProc, (void*)(intptr_t)pid) != 0)
        LogMsgA(LOG_PERF, "xdg-open (%d) will not be collected", (int)pid);
    pthread_attr_destroy(&threadAttr);
    return true;
}

// Only absolute http and https addresses; control characters never belong in
// an address and are not passed on to the opener's scripts.
static bool OsShellIsWebUrl(const char* url) {
    const unsigned prefix = StrCmpIA(url, "http://", 7) == 0    ? 7
                            : StrCmpIA(url, "https://", 8) == 0 ? 8
                                                                : 0;
    if (!prefix || !url[prefix] || url[prefix] == '/')
        return false;
    for (const unsigned char* p = (const unsigned char*)url; *p; ++p) {
        if (*p < 0x20 || *p == 0x7F)
            return false;
    }
    return true;
}

bool OsShellOpenUrl(const char* url) {
    if (!url || !OsShellIsWebUrl(url)) {
        LogMsgA(LOG_ERROR, "Refused to open a non-web address");
        return false;
    }
    return s_launchProc.load()(url);
}

bool OsShellOpenFile(const char* path) {
    if (!path || path[0] != '/') {
        LogMsgA(LOG_ERROR, "Refused to open a file without its whole path");
        return false;
    }
    // Every byte but the unreserved ones and the separators is escaped, so the
    // opener sees one plain address whatever the name holds.
    std::string url = "file://";
    for (const unsigned char* p = (const unsigned char*)path; *p; ++p) {
        if (*p < 0x20 || *p == 0x7F) {
            LogMsgA(LOG_ERROR, "Refused to open a file whose name holds control characters");
            return false;
        }
        if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') ||
            std::strchr("/-._~", *p)) {
            url += (char)*p;
        } else {
            static const char s_hex[] = "0123456789ABCDEF";
            url += '%';
            url += s_hex[*p >> 4];
            url += s_hex[*p & 15];
        }
    }
    return s_launchProc.load()(url.c_str());
}

OsShellLaunchProc OsShellSetLaunchProc(OsShellLaunchProc proc) {
    return s_launchProc.exchange(proc ? proc : OsShellSpawnOpener);
}

// This desktop has no media shell to hand the screen back to.
void OsShellLaunchMediaCenter() {}
