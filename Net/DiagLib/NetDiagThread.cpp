// The test thread ("Diag"): the log's header, the six tests each in a section
// of its own, the result, and the log file.
#include <cerrno>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsSafeFile.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlStr.h"
#include "Net/DiagLib/Private/NetDiagInt.h"

// Indexed by test number, so the order must follow the NET_DIAG_TEST values; NetDiagThreadProc
// uses these as section titles.
const char* const g_netDiagLabels[NET_DIAG_TESTS] = {
    "Gathering adapter settings",   "Detecting network connections", "Discovering external address",
    "Checking server connectivity", "Tracing network paths",         "Running OpenGL ES diagnostic",
};

namespace {

const char RULE[] = "==============================================================================";
// 78 characters and the terminator.
static_assert(sizeof(RULE) == 79);

// Written as the log's own text, so the headings of later tests still appear after output has
// begun to be cut.
void Section(NetDiagLog* log, const char* title) {
    log->PrintfOwn("\n%s\n= %s\n%s\n", RULE, title, RULE);
}

// Nothing is notified here: WaitForTests, which sleeps on postCv, only looks for finished.
void PostStatus(NetDiagRunState* run, u32 test, u32 status) {
    std::lock_guard<std::mutex> lock(run->postLock);
    run->status[test] = status;
}

// A configured command takes the place of the program's own report.
void GraphicsReport(NetDiagRunState* run) {
    const std::string& command = run->settings.commands[NET_DIAG_TEST_GRAPHICS];
    if (!command.empty()) {
        NetDiagRunCommand(run, &run->log, command);
        return;
    }
    if (!run->graphics) {
        run->log.Printf("No graphics driver report in this program\n");
        return;
    }
    std::string report(NET_DIAG_GRAPHICS_REPORT_BYTES, '\0');
    run->graphics(report.data(), (u32)report.size());
    // Drops the zero bytes after the text. The search ends even if all 4096 bytes were filled,
    // because the string keeps a terminator past its end.
    report.resize(StrLenA(report.c_str()));
    if (!report.empty() && report.back() != '\n')
        report += '\n';
    run->log.Append(report.data(), report.size());
}

void WriteFile(NetDiagRunState* run) {
    const std::string file = NetDiagLogFileText(run->log.Text());
    // Mode 0600 lets only the file's owner read or write it. A failure is noted in the program's
    // log and the run still finishes.
    if (!OsReplacePrivateFile(run->logPath.c_str(), file.data(), file.size(), 0600))
        LogMsgA(LOG_ERROR, "NetDiag: %s could not be written (error %d)", run->logPath.c_str(), errno);
    else
        LogMsgA(LOG_PERF, "NetDiag: wrote %s", run->logPath.c_str());
}

}  // namespace

void NetDiagRunTest(NetDiagRunState* run, u32 test) {
    switch (test) {
        case NET_DIAG_TEST_ADAPTERS:
        case NET_DIAG_TEST_CONNECTIONS:
            NetDiagRunCommand(run, &run->log, run->settings.commands[test]);
            break;
        case NET_DIAG_TEST_ADDRESS:
            NetDiagWebProbe(run);
            break;
        case NET_DIAG_TEST_CONNECT:
            NetDiagConnectTest(run);
            break;
        case NET_DIAG_TEST_ROUTE:
            NetDiagRouteTest(run);
            break;
        case NET_DIAG_TEST_GRAPHICS:
            GraphicsReport(run);
            break;
        default:
            ErrFatal("test < NET_DIAG_TESTS", __FILE__, __LINE__);
    }
}

u32 NetDiagThreadProc(ExeThreadRecord* record) {
    auto* run = (NetDiagRunState*)record->param;
    NetDiagLog& log = run->log;
    log.PrintfOwn("Quillfen diagnostic utility [%u]\n\n", ProgramGetBuild());
    OsKernelVersion kernel;
    OsGetKernelVersion(&kernel);
    log.PrintfOwn("Linux version: %u.%u\nBuild %u\n%s %s\n\n", kernel.major, kernel.minor, kernel.build,
                  kernel.release, kernel.version);

    // A cancel stops the loop before the next test. The test it interrupted still gets its time
    // and the complete status, while those after it keep NET_DIAG_STATUS_NONE.
    for (u32 test = 0; test < NET_DIAG_TESTS && !run->canceled; ++test) {
        PostStatus(run, test, NET_DIAG_STATUS_TESTING);
        Section(&log, g_netDiagLabels[test]);
        const u32 start = ExeTimeGetMs();
        NetDiagRunTest(run, test);
        // Taken after each test, so the note stands in the section whose output was cut.
        if (const u64 cut = log.TakeCut())
            log.PrintfOwn("*** %llu bytes of output cut here: the log is limited to %u MiB ***\n",
                          (unsigned long long)cut, NET_DIAG_LOG_MAX_BYTES >> 20);
        // 1250 ms is shown as 1.25.
        log.PrintfOwn("Completed in %3.2f seconds\n\n", (double)(ExeTimeGetMs() - start) / 1000.0);
        PostStatus(run, test, NET_DIAG_STATUS_COMPLETE);
    }

    // Read once, so that the result line in the file and what is posted to the dialog agree even
    // if a cancel arrives while the file is being written.
    const bool canceled = run->canceled;
    Section(&log, "Result");
    log.PrintfOwn("Test %s\n<EOF>\n", canceled ? "canceled" : "complete");
    WriteFile(run);

    // Comes after WriteFile, so the results are not announced before the attempt to write them is
    // over. NetDiagRun owns run and waits for this thread before freeing it, which keeps the lock
    // and postCv valid to the end.
    std::lock_guard<std::mutex> lock(run->postLock);
    if (canceled)
        run->postedClose = true;
    else
        run->postedState = NET_DIAG_STATE_DONE;
    run->finished = true;
    run->postCv.notify_all();
    return 0;
}
