// The tool against loopback peers and a fake program: the programs' output in
// the log, the web probe's outcomes, the whole run without a display, the
// log's cap, and the dialog (SDL's offscreen driver) cancelled and done.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Base/Os/GoldenPicture.h"
#include "Base/Os/OsAddr.h"
#include "Base/Os/OsExe.h"
#include "Base/Os/OsReg.h"
#include "Base/Os/OsShell.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlStr.h"
#include "Net/DiagLib/Private/NetDiagInt.h"
#include "TestContext.h"
#include "TestFile.h"
#include "TestPaths.h"

namespace {

const std::string RULE(78, '=');

std::string TempPath(const std::string& name) {
    return std::string(std::getenv("OV_TEST_ROOT")) + "/" + name;
}

std::u16string Wide(const std::string& text) {
    std::vector<wchar> wide(text.size() + 1);
    StrFromUtf8(wide.data(), text.c_str(), (unsigned)wide.size());
    return wide.data();
}

std::string ReadFile(const std::string& path) {
    return TestReadFile(path);
}

bool FileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The fake program: what it prints is named by its first argument.
const char FAKE_PROGRAM[] =
    "#!/bin/sh\n"
    "case \"$1\" in\n"
    "  block) echo waiting; : > \"$2\"; sleep 60; echo not ended ;;\n"
    "  noend) printf 'no line end' ;;\n"
    "  fail) echo 'to standard error' >&2; exit 3 ;;\n"
    "  long) head -c 20000 /dev/zero | tr '\\000' x ;;\n"
    "  flood) yes 0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcde | head -c 6000000 ;;\n"
    "  *) echo \"fake $*\" ;;\n"
    "esac\n";

//----------------------------------------------------------------------------
// Loopback peers
//----------------------------------------------------------------------------
int Listen(u16* port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t bytes = sizeof(sa);
    if (fd < 0 || bind(fd, (sockaddr*)&sa, sizeof(sa)) || listen(fd, 16) || getsockname(fd, (sockaddr*)&sa, &bytes))
        return -1;
    *port = ntohs(sa.sin_port);
    return fd;
}

// A port on 127.0.0.1 where nothing listens.
u16 ClosedPort() {
    u16 port = 0;
    close(Listen(&port));
    return port;
}

// One HTTP exchange: takes the request up to its blank line, sends the reply,
// then closes, or holds the connection until the client closes it.
class HttpPeer {
public:
    HttpPeer(std::string reply, bool close) : m_reply(std::move(reply)), m_close(close) {
        m_listen = Listen(&port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~HttpPeer() {
        shutdown(m_listen, SHUT_RDWR);
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_conn >= 0)
                shutdown(m_conn, SHUT_RDWR);
        }
        m_thread.join();
        close(m_listen);
    }
    // Waits for the request.
    std::string Request() {
        std::unique_lock<std::mutex> lock(m_lock);
        m_cv.wait(lock, [&] { return m_got; });
        return m_request;
    }

    u16 port = 0;

private:
    void Serve() {
        const int conn = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (conn < 0)
            return;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_conn = conn;
        }
        std::string request;
        char block[512];
        ssize_t n = 1;
        while (request.find("\r\n\r\n") == std::string::npos && (n = recv(conn, block, sizeof(block), 0)) > 0)
            request.append(block, (size_t)n);
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_request = request;
            m_got = true;
        }
        m_cv.notify_all();
        if (!m_reply.empty())
            send(conn, m_reply.data(), m_reply.size(), MSG_NOSIGNAL);
        while (!m_close && recv(conn, block, sizeof(block), 0) > 0) {
        }
        std::lock_guard<std::mutex> lock(m_lock);
        close(conn);
        m_conn = -1;
    }

    std::string m_reply;
    bool m_close;
    int m_listen = -1;
    int m_conn = -1;
    std::mutex m_lock;
    std::condition_variable m_cv;
    bool m_got = false;
    std::string m_request;
    std::thread m_thread;
};

//----------------------------------------------------------------------------
// Seams
//----------------------------------------------------------------------------
bool FakeGraphics(char* dst, u32 bytes) {
    StrCopyA(dst, "GL renderer: fake", bytes);
    return true;
}

std::vector<std::string> s_launched;
bool RecordLaunch(const char* url) {
    s_launched.push_back(url);
    return true;
}

// The canvas of the last paint, red, green, blue.
std::vector<u8> s_canvas;
OsSize s_canvasSize;
void KeepCanvas(const u8* pixels, const OsSize& size) {
    s_canvasSize = size;
    s_canvas.resize((size_t)size.width * size.height * 3);
    for (size_t i = 0; i < s_canvas.size(); i += 3) {
        s_canvas[i] = pixels[i + 2];
        s_canvas[i + 1] = pixels[i + 1];
        s_canvas[i + 2] = pixels[i];
    }
}

void ExpectGolden(const char* name) {
    ASSERT_FALSE(s_canvas.empty());
    ExpectGoldenPicture(OvTestSourcePath(OV_GOLDEN_DIR) + "/" + name, s_canvas, s_canvasSize.width,
                        s_canvasSize.height);
}

void ClickButton(NetDiagDialog* dialog) {
    const OsRect r = NetDiagUnitsToRect(70, 80, 50, 12);
    const i32 x = (r.left + r.right) / 2;
    const i32 y = (r.top + r.bottom) / 2;
    dialog->OnInput({OS_MSG_BUTTON_DOWN, x, y, OS_BUTTON_LEFT, 0, nullptr});
    dialog->OnInput({OS_MSG_BUTTON_UP, x, y, OS_BUTTON_LEFT, 0, nullptr});
}

// Connect results come in any order: the succeeded line first.
std::string SucceededFirst(std::string text) {
    const std::string failed = " - connect failed\n";
    const std::string succeeded = " - connect succeeded\n";
    for (size_t at = 0; (at = text.find(failed, at)) != std::string::npos;) {
        const size_t start = text.rfind('\n', at) + 1;
        const size_t end = at + failed.size();
        const size_t next = text.find('\n', end);
        if (next != std::string::npos && text.compare(next - succeeded.size() + 1, succeeded.size(), succeeded) == 0) {
            const std::string first = text.substr(start, end - start);
            const std::string second = text.substr(end, next + 1 - end);
            text.replace(start, next + 1 - start, second + first);
        }
        at = end;
    }
    return text;
}

std::string ConnectLine(u16 port, bool succeeded) {
    const std::string address = "127.0.0.1:" + std::to_string(port);
    return std::string(20 - address.size(), ' ') + address + " - connect " + (succeeded ? "succeeded" : "failed") +
           "\n";
}

std::string Section(const char* title) {
    return "\n" + RULE + "\n= " + title + "\n" + RULE + "\n";
}

std::string Completed() {
    return "Completed in 0.00 seconds\n\n";
}

class NetDiagTool : public ::testing::Test {
protected:
    TestManualClock m_clock;  // the waits run on the stepped clock
    void SetUp() override {
        m_program = TempPath("fake-diag");
        if (!FileExists(m_program)) {
            std::ofstream(m_program) << FAKE_PROGRAM;
            chmod(m_program.c_str(), 0700);
        }
        m_logPath = TempPath("data/NetworkDiag.log");
        unlink(m_logPath.c_str());
        // No display unless a test names a driver.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
            unsetenv(name);
        m_hosts = TempPath("hosts");
        std::ofstream(m_hosts) << "127.0.0.1 diag.test auth.test gate.test check.test route.test\n"
                                  "127.0.0.2 route.test\n";
        AddrLookupTestSetHostsFile(Wide(m_hosts).c_str());
        m_key = OsRegCreateKey(HKEY_CURRENT_USER, OS_SETTINGS_KEY, KEY_ALL_ACCESS);
        ASSERT_TRUE(m_key);
        Set(NET_DIAG_SETTING_ADAPTER_COMMAND, m_program + " adapters");
        Set(NET_DIAG_SETTING_CONNECTIONS_COMMAND, m_program + " connections");
        Set(NET_DIAG_SETTING_ROUTE_COMMAND, m_program + " route");
        NetDiagSetGraphicsProc(FakeGraphics);
        s_launched.clear();
        s_canvas.clear();
        m_previousLaunch = OsShellSetLaunchProc(RecordLaunch);
    }
    void TearDown() override {
        OsShellSetLaunchProc(m_previousLaunch);
        NetDiagSetDialogHookForTests(nullptr);
        NetDiagSetGraphicsProc(nullptr);
        OsRegCloseKey(m_key);
        OsRegDeleteKey(HKEY_CURRENT_USER, OS_SETTINGS_KEY);
        AddrLookupTestSetHostsFile(nullptr);
        unsetenv("SDL_VIDEODRIVER");
    }

    void Set(const wchar* name, const std::string& value) {
        ASSERT_TRUE(OsRegSetString(m_key, name, Wide(value).c_str()));
    }
    void SetPort(const wchar* name, u32 port) { ASSERT_TRUE(OsRegSetDword(m_key, name, port)); }

    // A run as the tool makes one, for a single test.
    std::unique_ptr<NetDiagRunState> MakeRun() {
        auto run = std::make_unique<NetDiagRunState>();
        NetDiagReadSettings(&run->settings);
        run->logPath = m_logPath;
        return run;
    }

    // The whole tool; the log as it was written, and in the buffer's form.
    std::string RunTool() {
        NetDiagRun(Wide(m_logPath).c_str());
        const std::string file = ReadFile(m_logPath);
        std::string text;
        for (size_t i = 0; i < file.size(); ++i) {
            if (file[i] == '\r') {
                EXPECT_EQ(file[i + 1], '\n') << "a carriage return without its line feed at " << i;
                continue;
            }
            EXPECT_TRUE(file[i] != '\n' || (i && file[i - 1] == '\r')) << "a bare line feed at " << i;
            text += file[i];
        }
        return text;
    }

    std::string Header() {
        OsKernelVersion kernel;
        OsGetKernelVersion(&kernel);
        EXPECT_NE(kernel.release[0], 0);
        return "Quillfen diagnostic utility [" + std::to_string(ProgramGetBuild()) + "]\n\nLinux version: " +
               std::to_string(kernel.major) + "." + std::to_string(kernel.minor) + "\nBuild " +
               std::to_string(kernel.build) + "\n" + kernel.release + " " + kernel.version + "\n\n";
    }

    std::string m_program;
    std::string m_logPath;
    std::string m_hosts;
    HKEY m_key = nullptr;
    OsShellLaunchProc m_previousLaunch = nullptr;
};

//----------------------------------------------------------------------------
// Programs
//----------------------------------------------------------------------------
TEST_F(NetDiagTool, ProgramOutputReachesTheLogWithHowItEnded) {
    const std::string p = m_program;
    struct Case {
        std::string line;
        std::string log;
    };
    const Case cases[] = {
        {p + " noend", "*--> " + p + " noend <--*\nno line end\n"},
        {p + " fail", "*--> " + p + " fail <--*\nto standard error\n'" + p + " fail' exit code 3\n"},
        // A line longer than a read goes whole.
        {p + " long", "*--> " + p + " long <--*\n" + std::string(20000, 'x') + "\n"},
        {"/nonexistent/diag -x", "*--> /nonexistent/diag -x <--*\nExec() failed 2\nNo such file or directory\n"},
    };
    auto run = MakeRun();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        NetDiagLog log;
        NetDiagRunCommand(run.get(), &log, c.line);
        EXPECT_EQ(log.Text(), c.log);
    }
}

//----------------------------------------------------------------------------
// Web probe
//----------------------------------------------------------------------------
TEST_F(NetDiagTool, WebProbeWritesTheBodyOrWhyThereIsNone) {
    const std::string body = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html><BODY>203.0.113.7</Body></html>";
    enum { NONE, STEP, CANCEL };
    struct Case {
        const char* name;
        std::string reply;  // empty: nothing listens
        bool close;
        int action;  // once the request has come
        std::string log;
    };
    const Case cases[] = {
        {"body", body, true, NONE, "203.0.113.7\n\n"},
        {"no body", "HTTP/1.1 404 Not Found\r\n\r\nnothing here", true, NONE, "Invalid http response\n"},
        {"body, connection kept", body, false, NONE, "203.0.113.7\n\n"},
        {"silent for 10 s", "", false, STEP, "Invalid http response\n"},
        {"silent, cancelled", "", false, CANCEL, "Invalid http response\n"},
        {"nothing listens", "", true, NONE, "Connect failed\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool listens = !c.reply.empty() || c.action != NONE;
        std::unique_ptr<HttpPeer> peer(listens ? new HttpPeer(c.reply, c.close) : nullptr);
        const std::string host = "127.0.0.1:" + std::to_string(listens ? peer->port : ClosedPort());
        Set(NET_DIAG_SETTING_ADDRESS_CHECK, host);
        auto run = MakeRun();
        std::thread probe([&] { NetDiagWebProbe(run.get()); });
        if (listens) {
            EXPECT_EQ(peer->Request(), "GET /index.html HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n");
        }
        if (c.action == STEP)
            ExeTimeTestStep(NET_DIAG_WAIT_MS);
        else if (c.action == CANCEL)
            NetDiagCancel(run.get());
        probe.join();
        EXPECT_EQ(run->log.Text(), c.log);
    }
    Set(NET_DIAG_SETTING_ADDRESS_CHECK, "nowhere.test");
    auto run = MakeRun();
    NetDiagWebProbe(run.get());
    EXPECT_EQ(run->log.Text(), "nowhere.test - address lookup failed\n");
}

//----------------------------------------------------------------------------
// Whole runs without a display
//----------------------------------------------------------------------------
// Six sections and the result. A program that cannot start and a host that
// is not found each get their lines and the run goes on; the route's outputs
// come in address order.
TEST_F(NetDiagTool, WholeRunWritesEverySectionAndTheResult) {
    const std::string body = "HTTP/1.1 200 OK\r\n\r\n<html><body>203.0.113.7</body></html>";
    HttpPeer web(body, true);
    u16 open = 0;
    const int listener = Listen(&open);
    const u16 closed = ClosedPort();
    Set(NET_DIAG_SETTING_DIAG_HOST, "diag.test");
    Set(NET_DIAG_SETTING_FILE_SERVER, "missing.test");
    Set(NET_DIAG_SETTING_AUTH_SERVER, "auth.test");
    Set(NET_DIAG_SETTING_WEB_GATE, "gate.test");
    Set(NET_DIAG_SETTING_ADDRESS_CHECK, "check.test:" + std::to_string(web.port));
    Set(NET_DIAG_SETTING_ROUTE_HOST, "route.test");
    SetPort(NET_DIAG_SETTING_CONNECT_PORT, open);
    SetPort(NET_DIAG_SETTING_CONNECT_PORT_2, closed);
    Set(NET_DIAG_SETTING_CONNECTIONS_COMMAND, "/nonexistent/ss -tn");

    const std::string log = RunTool();
    close(listener);

    const std::string& p = m_program;
    const std::string connects = ConnectLine(open, true) + ConnectLine(closed, false) + "\n";
    const std::string expected =
        Header() + Section("Gathering adapter settings") + "*--> " + p + " adapters <--*\nfake adapters\n" +
        Completed() + Section("Detecting network connections") + "*--> /nonexistent/ss -tn <--*\n" +
        "Exec() failed 2\nNo such file or directory\n" + Completed() + Section("Discovering external address") + "203.0.113.7\n\n" +
        Completed() + Section("Checking server connectivity") + "diag.test\n" + connects +
        "missing.test - address lookup failed\n" + "auth.test\n" + connects + "gate.test\n" + connects +
        Completed() + Section("Tracing network paths") + "*--> " + p + " route 127.0.0.1 <--*\n" +
        "fake route 127.0.0.1\n" + "*--> " + p + " route 127.0.0.2 <--*\nfake route 127.0.0.2\n" + Completed() +
        Section("Running OpenGL ES diagnostic") + "GL renderer: fake\n" + Completed() + Section("Result") +
        "Test complete\n<EOF>\n";
    EXPECT_EQ(SucceededFirst(log), expected);
    struct stat st;
    ASSERT_EQ(stat(m_logPath.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(s_launched.empty());

    // Without a report of the program's, the last test says so.
    NetDiagSetGraphicsProc(nullptr);
    auto run = MakeRun();
    NetDiagRunTest(run.get(), NET_DIAG_TEST_GRAPHICS);
    EXPECT_EQ(run->log.Text(), "No graphics driver report in this program\n");
}

// A program that floods the log: the file stays within 4 MiB, says how much
// was cut where, and still ends with the result.
TEST_F(NetDiagTool, LogIsCappedAtFourMebibytes) {
    Set(NET_DIAG_SETTING_ADAPTER_COMMAND, m_program + " flood");
    RunTool();
    const std::string file = ReadFile(m_logPath);
    EXPECT_LE(file.size(), (size_t)NET_DIAG_LOG_MAX_BYTES);
    EXPECT_GT(file.size(), (size_t)NET_DIAG_LOG_MAX_BYTES - NET_DIAG_LOG_OWN_BYTES - 100);
    const std::string start = "*--> " + m_program + " flood <--*\r\n";
    const size_t from = file.find(start) + start.size();
    const std::string note = "*** ";
    const size_t to = file.find(note, from);
    ASSERT_NE(to, std::string::npos);
    const std::string kept = file.substr(from, to - from);
    const size_t lines = (size_t)std::count(kept.begin(), kept.end(), '\n');
    const size_t cut = std::strtoull(file.c_str() + to + note.size(), nullptr, 10);
    EXPECT_EQ(kept.size() - lines + cut, 6000000u);  // each CR LF was one line feed
    const std::string said = note + std::to_string(cut) +
                             " bytes of output cut here: the log is limited to 4 MiB ***\r\nCompleted in 0.00 seconds\r\n";
    EXPECT_EQ(file.substr(to, said.size()), said);
    EXPECT_EQ(file.substr(file.size() - 22), "Test complete\r\n<EOF>\r\n");
}

//----------------------------------------------------------------------------
// The dialog
//----------------------------------------------------------------------------
std::string s_marker;
bool s_clicked;

// Pressed once the blocking program runs: the picture of the running state.
void CancelWhileBlocked(NetDiagDialog* dialog, const u8* pixels, const OsSize& size) {
    if (pixels) {
        KeepCanvas(pixels, size);
        return;
    }
    if (s_clicked || dialog->m_status[0] != NET_DIAG_STATUS_TESTING || !FileExists(s_marker))
        return;
    ExpectGolden("DialogRunning.ppm");
    s_clicked = true;
    ClickButton(dialog);
    EXPECT_EQ(dialog->m_state, (u32)NET_DIAG_STATE_CANCELING);
}

// A cancel in the first test ends its program; the log has the header, that
// test's section and the result, and the dialog closes without the results.
TEST_F(NetDiagTool, CancelDuringTheFirstTestClosesWithoutViewing) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    s_marker = TempPath("blocked");
    unlink(s_marker.c_str());
    s_clicked = false;
    Set(NET_DIAG_SETTING_ADAPTER_COMMAND, m_program + " block " + s_marker);
    NetDiagSetDialogHookForTests(CancelWhileBlocked);
    const std::string log = RunTool();
    EXPECT_TRUE(s_clicked);
    EXPECT_EQ(log, Header() + Section("Gathering adapter settings") + "*--> " + m_program + " block " + s_marker +
                       " <--*\nwaiting\n" + Completed() + Section("Result") + "Test canceled\n<EOF>\n");
    EXPECT_TRUE(s_launched.empty());
}

// Done: the picture, then the button opens the log through the desktop's opener.
void ViewWhenDone(NetDiagDialog* dialog, const u8* pixels, const OsSize& size) {
    if (pixels) {
        KeepCanvas(pixels, size);
        return;
    }
    if (s_clicked || dialog->m_state != NET_DIAG_STATE_DONE)
        return;
    ExpectGolden("DialogDone.ppm");
    s_clicked = true;
    dialog->OnInput({OS_MSG_KEY_DOWN, 0, 0, OS_KEY_ENTER, 0, nullptr});
}

TEST_F(NetDiagTool, ViewResultsOpensTheLog) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    s_clicked = false;
    NetDiagSetDialogHookForTests(ViewWhenDone);
    const std::string log = RunTool();
    EXPECT_TRUE(s_clicked);
    EXPECT_NE(log.find("Test complete\n<EOF>\n"), std::string::npos);
    EXPECT_EQ(s_launched, std::vector<std::string>{"file://" + m_logPath});
}

}  // namespace
