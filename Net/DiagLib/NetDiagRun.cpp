// One run of the tool: the game's window out of the way, the dialog and the
// test thread, and the results opened when the player asks for them.
#include <chrono>
#include <memory>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsPath.h"
#include "Base/Os/OsShell.h"
#include "Base/Rtl/RtlStr.h"
#include "Net/DiagLib/Private/NetDiagInt.h"

namespace {

constexpr auto QUIT_POLL = std::chrono::milliseconds(100);

std::atomic<NetDiagGraphicsProc> s_graphics;

// Without a window the tests run to their end; a quit signal cancels them.
void WaitForTests(NetDiagRunState* run) {
    std::unique_lock<std::mutex> lock(run->postLock);
    while (!run->finished) {
        if (ExeQuitSignalled() && !run->canceled) {
            lock.unlock();
            NetDiagCancel(run);
            lock.lock();
            continue;
        }
        run->postCv.wait_for(lock, QUIT_POLL);
    }
}

}  // namespace

void NetDiagSetGraphicsProc(NetDiagGraphicsProc proc) {
    s_graphics = proc;
}

void NetDiagRun(const wchar* logPath) {
    ASSERT(logPath);
    ExeInitialize();
    auto run = std::make_unique<NetDiagRunState>();
    NetDiagReadSettings(&run->settings);
    char path[MAX_PATH * 3];
    StrToUtf8(path, logPath, sizeof(path));
    run->logPath = path;
    run->graphics = s_graphics;

    // The window that was active steps aside while the tool runs.
    const OsHwnd active = OsWindowGetActiveHwnd();
    if (active)
        OsWindowMinimize(active);

    NetDiagDialog dialog(run.get());
    const bool shown = dialog.Open();
    const ExeThreadHandle thread = ExeThreadCreate(NetDiagThreadProc, run.get(), u"Diag");
    const int result = shown ? dialog.RunModal() : -1;
    if (result < 0)
        WaitForTests(run.get());
    NetDiagCancel(run.get());
    ExeThreadWaitClose(thread);
    dialog.Destroy();

    if (result == 1)
        OsShellOpenFile(run->logPath.c_str());
    else if (active)
        OsWindowRestore(active);
}
