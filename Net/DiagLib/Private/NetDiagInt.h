// Internals of the network diagnostic tool: the log buffer, the settings, the
// state one run shares between its dialog and its threads, the tests and the
// dialog window.
#pragma once

#include <atomic>
#include <cstdarg>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Os/OsProcess.h"
#include "Base/Os/OsWindow.h"
#include "Net/DiagLib/NetDiag.h"

enum : u32 {
    NET_DIAG_TEST_ADAPTERS = 0,
    NET_DIAG_TEST_CONNECTIONS = 1,
    NET_DIAG_TEST_ADDRESS = 2,
    NET_DIAG_TEST_CONNECT = 3,
    NET_DIAG_TEST_ROUTE = 4,
    NET_DIAG_TEST_GRAPHICS = 5,
    NET_DIAG_TESTS = 6,
};

// Hosts of the settings, in the connect test's order first.
enum : u32 {
    NET_DIAG_HOST_DIAG = 0,
    NET_DIAG_HOST_FILE_SERVER = 1,
    NET_DIAG_HOST_AUTH_SERVER = 2,
    NET_DIAG_HOST_WEB_GATE = 3,
    NET_DIAG_HOST_ADDRESS_CHECK = 4,
    NET_DIAG_HOST_ROUTE = 5,
    NET_DIAG_HOSTS = 6,
    NET_DIAG_CONNECT_HOSTS = 4,  // the first four
};

enum : u32 {
    NET_DIAG_LOG_RESERVE = 65536,           // the buffer's first reserve
    NET_DIAG_LOG_MAX_BYTES = 4u << 20,      // the file, line ends included
    NET_DIAG_LOG_OWN_BYTES = 64u << 10,     // kept for the log's own lines
    NET_DIAG_READ_BLOCK = 8192,             // a pipe read
    NET_DIAG_WAIT_MS = 10000,               // a network wait, before its operations are cancelled
    NET_DIAG_CANCEL_RETRY_MS = 1000,        // the cancel again, until they complete
    NET_DIAG_REPLY_MAX_BYTES = 64u << 10,   // the web probe's reply; the rest is not read
    NET_DIAG_SETTING_CHARS = 512,
    NET_DIAG_GRAPHICS_REPORT_BYTES = 4096,
};

// Dialog states and the status of a test.
enum : u32 {
    NET_DIAG_STATE_RUNNING = 0,
    NET_DIAG_STATE_CANCELING = 1,
    NET_DIAG_STATE_DONE = 2,
};
enum : u32 {
    NET_DIAG_STATUS_NONE = 0,
    NET_DIAG_STATUS_TESTING = 1,
    NET_DIAG_STATUS_COMPLETE = 2,
};

extern const char* const g_netDiagLabels[NET_DIAG_TESTS];

//============================================================================
// The log buffer
//============================================================================
// Text of the tests and of their programs, appended by several threads. The
// file it becomes (NetDiagLogFileText) stays within NET_DIAG_LOG_MAX_BYTES:
// output that would pass the cap is cut at a line end and counted, and from
// then on all output is cut; the log's own lines (headings, times, results,
// the notes of what was cut) always fit in the space kept for them.
class NetDiagLog {
public:
    explicit NetDiagLog(u64 outputLimit = NET_DIAG_LOG_MAX_BYTES - NET_DIAG_LOG_OWN_BYTES);
    NetDiagLog(const NetDiagLog&) = delete;
    NetDiagLog& operator=(const NetDiagLog&) = delete;

    // Output of a test or a program.
    void Append(const char* text, size_t bytes);
    void Printf(const char* format, ...);
    // The log's own lines.
    void PrintfOwn(const char* format, ...);
    // Another log's text as output of this one; what it cut counts here.
    void AppendLog(const NetDiagLog& other);
    // Bytes of output cut since the last call.
    u64 TakeCut();
    // Room left for output, in bytes of the file.
    u64 OutputRoom() const;
    std::string Text() const;

private:
    void AppendLocked(const char* text, size_t bytes, bool own);
    void AppendFormat(bool own, const char* format, va_list args);

    mutable std::mutex m_lock;
    std::vector<char> m_text;
    u64 m_fileBytes = 0;
    u64 m_outputLimit;
    u64 m_cut = 0;
    bool m_cutting = false;
};

// Bytes of text once written: line feeds become CR LF, CR and zero bytes go.
u64 NetDiagFileBytes(const char* text, size_t bytes);
std::string NetDiagLogFileText(const std::string& text);

// The text between "<body>" and the first "</body>" after it, in any case of
// letters: true with its start and length in reply.
bool NetDiagFindBody(const char* reply, size_t bytes, size_t* start, size_t* length);

//============================================================================
// Settings
//============================================================================
struct NetDiagSettings {
    std::string commands[NET_DIAG_TESTS];  // tests 0, 1, 4 and 5; empty for the others
    std::string hosts[NET_DIAG_HOSTS];
    u32 connectPorts[2];
};
void NetDiagReadSettings(NetDiagSettings* settings);
// A command line's words (runs of spaces between them).
std::vector<std::string> NetDiagSplitCommand(const std::string& line);

//============================================================================
// One run
//============================================================================
struct NetDiagRunState {
    NetDiagSettings settings;
    NetDiagLog log;
    std::string logPath;  // UTF-8
    NetDiagGraphicsProc graphics = nullptr;

    // Set once by a cancel; the waits and the running programs see it.
    std::atomic<bool> canceled{false};

    // What the tests tell the dialog, taken by its loop.
    std::mutex postLock;
    std::condition_variable postCv;
    u32 status[NET_DIAG_TESTS] = {};
    u32 postedState = ~0u;  // none
    bool postedClose = false;
    bool finished = false;  // the test thread is done

    // The programs running now, ended by a cancel.
    struct Child {
        HOsChild child;
        bool terminated;
    };
    std::mutex childLock;
    std::vector<Child> children;
};

// Sets the cancel flag, wakes the network waits and ends the running programs.
void NetDiagCancel(NetDiagRunState* run);

// The test thread ("Diag") and its steps.
u32 NetDiagThreadProc(ExeThreadRecord* record);
void NetDiagRunTest(NetDiagRunState* run, u32 test);
// Runs the command line with its output into log: "*--> line <--*", then the
// program's output and error, then how it ended.
void NetDiagRunCommand(NetDiagRunState* run, NetDiagLog* log, const std::string& line);
// Runs the command lines side by side, each on an "Exec" thread with a log of
// its own, then appends their logs in their order.
void NetDiagRunCommandsAtOnce(NetDiagRunState* run, const std::vector<std::string>& lines);
void NetDiagWebProbe(NetDiagRunState* run);
void NetDiagConnectTest(NetDiagRunState* run);
void NetDiagRouteTest(NetDiagRunState* run);
// Wakes a network wait to see the cancel.
void NetDiagNetWake();

//============================================================================
// The dialog
//============================================================================
// Dialog units become 96-dpi units as Windows converts them for the dialog's
// font, 11 points: DejaVu Sans with a character height of 15 units, whose
// average letter is 9 units wide and whose line is 18 units high (a test
// checks both against the font).
constexpr i32 NET_DIAG_FONT_HEIGHT = -15;
constexpr i32 NET_DIAG_BASE_X = 9;
constexpr i32 NET_DIAG_BASE_Y = 18;
OsRect NetDiagUnitsToRect(i32 x, i32 y, i32 width, i32 height);

class NetDiagDialog final : public OsWindow {
public:
    explicit NetDiagDialog(NetDiagRunState* run) : m_run(run) {}
    // False without a display.
    bool Open();
    // Pumps until the run ends the dialog: 1 to view the results, 0 closed
    // by the tests, -1 when the window went away or a quit signal came.
    int RunModal();
    void Destroy();
    // The button, as a click or its keys do.
    void Command();
    // Takes what the tests posted.
    void Update();

    void OnInput(const OsMsg& msg) override;
    void OnDraw(u8* pixels, const OsSize& size) override;

    u32 m_state = NET_DIAG_STATE_RUNNING;
    u32 m_status[NET_DIAG_TESTS] = {};
    int m_result = -1;

private:
    void SetState(u32 state);
    bool OnButton(i32 x, i32 y) const;

    NetDiagRunState* m_run;
    u32 m_font = 0;
    bool m_pressed = false;  // the mouse holds the button down
};

// Called after each paint with the canvas, and on each pass of the dialog's
// loop with null pixels; null removes it.
using NetDiagDialogHook = void (*)(NetDiagDialog* dialog, const u8* pixels, const OsSize& size);
void NetDiagSetDialogHookForTests(NetDiagDialogHook hook);
