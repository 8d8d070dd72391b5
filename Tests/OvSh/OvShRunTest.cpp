// ./ov.sh run as a player starts it, on programs already built (OV_RUN_FROM:
// a build from within the test run would race the build of the tree it
// tests): the option list starts nothing, and a demo run, in a window on a
// private X server and headless, logs no error.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iostream>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Base/Os/XvfbDisplay.h"
#include "Base/Os/XvfbWindow.h"
#include "Ov/Main/MainProcess.h"
#include "TestPaths.h"

namespace {

namespace fs = std::filesystem;

// The programs ov.sh run may start, all from OV_RUN_FROM's bin folder.
const char* const PROGRAMS[] = {"Ov", "OvServerPeer", "OvPortalPeer", "OvFileServerPeer", "OvDataSet"};
const char WINDOW_TITLE[] = "Orvane Lumeric";

// The processes of a session: its leader's pid is the session's id.
std::vector<std::string> SessionProcesses(pid_t session) {
    std::vector<std::string> found;
    DIR* proc = opendir("/proc");
    if (!proc)
        return found;
    while (const dirent* entry = readdir(proc)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
            continue;
        const std::string stat = ReadFile(std::string("/proc/") + entry->d_name + "/stat");
        // pid (name) state ppid pgrp session ...
        const size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream fields(stat.substr(close + 2));
        std::string state;
        long ppid = 0, group = 0, sid = 0;
        fields >> state >> ppid >> group >> sid;
        if (sid == session && state != "Z")
            found.push_back(stat.substr(0, close + 1));
    }
    closedir(proc);
    return found;
}

// Ends whatever is left of a run's session when a case fails half-way.
class SessionEnd {
public:
    explicit SessionEnd(pid_t session) : m_session(session) {}
    ~SessionEnd() {
        if (m_session > 0)
            kill(-m_session, SIGKILL);
    }
    SessionEnd(const SessionEnd&) = delete;
    SessionEnd& operator=(const SessionEnd&) = delete;

private:
    pid_t m_session;
};

class OvShRun : public ::testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/OvShXXXXXX";
        ASSERT_TRUE(mkdtemp(dir));
        m_dir = dir;
        for (const char* sub : {"/from", "/from/bin", "/data", "/config", "/run", "/path"})
            ASSERT_EQ(0, mkdir((m_dir + sub).c_str(), 0700));
        ASSERT_EQ(0, symlink(OvTestBinPath("PortalCerts").c_str(), (m_dir + "/from/bin/PortalCerts").c_str()));
        // A build would race the tree's own; a tool that builds is only noted.
        for (const char* tool : {"ninja", "cmake"})
            WriteScript(m_dir + "/path/" + tool, "echo \"" + std::string(tool) + " $*\" >>'" + Started() + "'\nexit 1\n");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }
    static void WriteScript(const std::string& path, const std::string& body) {
        std::ofstream(path) << "#!/bin/sh\n" << body;
        ASSERT_EQ(0, chmod(path.c_str(), 0700));
    }
    // Each program as a script that notes its start and runs the real one.
    void RecordPrograms() {
        for (const char* name : PROGRAMS)
            WriteScript(m_dir + "/from/bin/" + name,
                        "echo \"" + std::string(name) + " $*\" >>'" + Started() + "'\nexec '" + OvTestBinPath(name) +
                            "' \"$@\"\n");
    }
    // The programs themselves: the demo's client is a copy of this Ov.
    void LinkPrograms() {
        for (const char* name : PROGRAMS)
            ASSERT_EQ(0, symlink(OvTestBinPath(name).c_str(), (m_dir + "/from/bin/" + name).c_str()));
    }
    // The data set the tests' file servers serve is the one ov.sh writes on
    // its first run: a copy saves that minute.
    void SeedDataSet() {
        const std::string dataSet = TestDataSet(true);
        ASSERT_FALSE(dataSet.empty());
        ASSERT_EQ(0, mkdir((m_dir + "/data/Orvane").c_str(), 0700));
        fs::copy(dataSet, m_dir + "/data/Orvane/DataSet", fs::copy_options::recursive);
    }
    pid_t Start(const std::vector<std::string>& args, bool display) {
        SpawnOptions options;
        options.outPath = m_dir + "/stdout.txt";
        options.errPath = m_dir + "/stderr.txt";
        options.newSession = true;
        options.env = {"OV_RUN_FROM=" + m_dir + "/from", "XDG_DATA_HOME=" + m_dir + "/data",
                       "XDG_CONFIG_HOME=" + m_dir + "/config", "XDG_RUNTIME_DIR=" + m_dir + "/run",
                       "PATH=" + m_dir + "/path:" + std::getenv("PATH"), "LP_NATIVE_VECTOR_WIDTH=128", "OV_JOBS=1"};
        if (display)
            options.env.push_back(std::string("DISPLAY=") + std::getenv("DISPLAY"));
        std::vector<std::string> all = {OvTestSourcePath("ov.sh"), "run"};
        all.insert(all.end(), args.begin(), args.end());
        return Spawn("/bin/bash", all, options);
    }
    std::string Started() const { return m_dir + "/started.txt"; }
    std::string Log() const { return ReadFile(m_dir + "/from/demo/Ov.log"); }
    std::string Out() const { return ReadFile(m_dir + "/stdout.txt"); }
    std::string Err() const { return ReadFile(m_dir + "/stderr.txt"); }

    std::string m_dir;
};

// The option list is the client's, printed by the client alone: no server,
// no data set, no build, and nothing left running.
TEST_F(OvShRun, HelpStartsOnlyTheClientThatPrintsIt) {
    RecordPrograms();
    const std::vector<std::vector<std::string>> cases = {
        {"-help"}, {"--help"}, {"-?"}, {"/?"}, {"-windowed", "-HELP", "-log"}, {"-authsrv", "127.0.0.1:1", "-help"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[args.size() > 1 ? 1 : 0]);
        std::remove(Started().c_str());
        const pid_t pid = Start(args, false);
        ASSERT_GT(pid, 0);
        const SessionEnd end(pid);
        EXPECT_EQ(0, ExitCodeWithin(pid, WAIT_GUARD)) << Err();
        EXPECT_EQ(std::vector<std::string>(), SessionProcesses(pid));
        EXPECT_EQ("Ov -help\n", ReadFile(Started())) << "programs ov.sh started";
        const std::string out = Out();
        for (const char* line : {"  -windowed          opens the game in a window rather than full screen\n",
                                 "  -dsound            the DirectSound output (does nothing here)\n",
                                 "  -authsrv <text>    the auth server to log in at"})
            EXPECT_NE(std::string::npos, out.find(line)) << line << "\n" << out;
        EXPECT_EQ(std::string::npos, Err().find("Ctrl+C")) << Err();
        EXPECT_FALSE(fs::exists(m_dir + "/data/Orvane")) << "no demo account or data set is written for the list";
    }
}

// Every program the README and the tool notes tell a person to start from
// the Release tree is one that ./ov.sh run or ./ov.sh tools builds; tools
// says which it built, and names a program it lacks.
TEST_F(OvShRun, ToolsBuildWhatTheNotesName) {
    std::vector<std::string> named;
    for (const char* doc : {"README.md", "docs/TOOLS.md"}) {
        const std::string text = ReadFile(OvTestSourcePath(doc));
        ASSERT_FALSE(text.empty()) << doc;
        // The programs, not the folders beside them (PortalCerts).
        const std::string mark = "build/release/bin/";
        for (size_t at = text.find(mark + "Ov"); at != std::string::npos; at = text.find(mark + "Ov", at + 1)) {
            size_t end = at + mark.size();
            while (end < text.size() && std::isalnum((unsigned char)text[end]))
                ++end;
            const std::string name = text.substr(at + mark.size(), end - at - mark.size());
            if (std::find(named.begin(), named.end(), name) == named.end())
                named.push_back(name);
        }
    }
    ASSERT_FALSE(named.empty());
    LinkPrograms();
    for (const std::string& name : named) {
        if (!fs::exists(m_dir + "/from/bin/" + name) && fs::exists(OvTestBinPath(name))) {
            ASSERT_EQ(0, symlink(OvTestBinPath(name).c_str(), (m_dir + "/from/bin/" + name).c_str()));
        }
    }

    const std::vector<std::string> toolsArgs = {OvTestSourcePath("ov.sh"), "tools"};
    SpawnOptions options;
    options.outPath = m_dir + "/stdout.txt";
    options.errPath = m_dir + "/stderr.txt";
    options.env = {"OV_RUN_FROM=" + m_dir + "/from", "PATH=" + m_dir + "/path:" + std::getenv("PATH")};
    const pid_t tools = Spawn("/bin/bash", toolsArgs, options);
    ASSERT_GT(tools, 0);
    EXPECT_EQ(0, ExitCodeWithin(tools, WAIT_GUARD)) << Err();
    const std::string out = Out();
    for (const std::string& name : named) {
        // The run's own programs are built by the run.
        if (name == "Ov")
            continue;
        EXPECT_NE(std::string::npos, out.find(m_dir + "/from/bin/" + name + "\n")) << name << " is not built\n" << out;
    }
    EXPECT_FALSE(FileExists(Started())) << ReadFile(Started());

    // A tool that is not there is named, and the command fails.
    ASSERT_EQ(0, unlink((m_dir + "/from/bin/OvSoundPlay").c_str()));
    const pid_t lacking = Spawn("/bin/bash", toolsArgs, options);
    ASSERT_GT(lacking, 0);
    EXPECT_NE(0, ExitCodeWithin(lacking, WAIT_GUARD));
    EXPECT_NE(std::string::npos, Err().find("OvSoundPlay is not built")) << Err();
}

// A window of the game on the test's X server, read back.
class Screen {
public:
    Screen() : m_display(XOpenDisplay(nullptr)) {}
    ~Screen() {
        if (m_display)
            XCloseDisplay(m_display);
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // The player agreement stands centred in the game window: a flat panel
    // with its two buttons, lighter than the panel, side by side below it.
    // The download's splash has the same title and is smaller.
    bool AgreementShown() {
        if (!m_display)
            return false;
        const Window window = XvfbFindWindow(m_display, WINDOW_TITLE);
        XWindowAttributes a;
        if (!window || !XGetWindowAttributes(m_display, window, &a) || a.width < 640 || a.height < 600)
            return false;
        XImage* image = XGetImage(m_display, window, 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap);
        if (!image)
            return false;
        const int cx = image->width / 2, cy = image->height / 2;
        auto at = [&](int x, int y) { return XGetPixel(image, x, y); };
        // The panel has a faint gradient.
        auto near = [](unsigned long p, unsigned long q) {
            for (int shift = 0; shift < 24; shift += 8)
                if (std::abs((int)((p >> shift) & 0xFF) - (int)((q >> shift) & 0xFF)) > 4)
                    return false;
            return true;
        };
        auto brightness = [](unsigned long p) {
            return (int)((p >> 16) & 0xFF) + (int)((p >> 8) & 0xFF) + (int)(p & 0xFF);
        };
        const unsigned long panel = at(cx, cy + 200);
        bool shown = brightness(panel) > 60 && near(at(cx, cy + 250), panel);
        for (int dx = -240; dx <= 240; dx += 60)
            shown = shown && near(at(cx + dx, cy + 200), panel);
        for (const int dx : {-106, 106})
            shown = shown && brightness(at(cx + dx - 40, cy + 250)) > brightness(panel) + 60;
        XDestroyImage(image);
        return shown;
    }

private:
    Display* m_display;
};

// Error lines a run may hold: on a machine without a sound card, the sound
// layer's own start-up failure.
bool NoSoundCard() {
    const std::string cards = ReadFile("/proc/asound/cards");
    return cards.empty() || cards.find("no soundcards") != std::string::npos;
}
const char* const SOUND_START_FAILURE[] = {"Error: OpenAL: failed to open default device", "Error: Sound failed to init"};

std::vector<std::string> ErrorLines(const std::string& log) {
    std::vector<std::string> errors;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Error: ", 0) != 0 && line.rfind("Fatal: ", 0) != 0)
            continue;
        bool allowed = false;
        for (const char* sound : SOUND_START_FAILURE)
            allowed = allowed || (NoSoundCard() && line == sound);
        if (!allowed)
            errors.push_back(line);
    }
    return errors;
}

// The demo to the player agreement in a window, and logged in headless, then
// ended as a desktop or a terminal ends it: its log holds no error, and
// neither it nor a server outlives the script.
TEST_F(OvShRun, DemoRunLogsNoError) {
    LinkPrograms();
    SeedDataSet();
    XvfbDisplay x;
    std::string why;
    const bool display = x.Start(&why);
    struct {
        const char* name;
        bool window;
        std::vector<std::string> args;
    } cases[] = {
        {"window", true, {"-log", "-windowed", "-fps", "30"}},
        {"headless", false, {"-log"}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        if (tc.window && !display) {
            std::cout << "no window run: " << why << "\n";
            continue;
        }
        std::remove((m_dir + "/from/demo/Ov.log").c_str());
        const pid_t pid = Start(tc.args, tc.window);
        ASSERT_GT(pid, 0);
        const SessionEnd end(pid);
        if (tc.window) {
            Screen screen;
            EXPECT_TRUE(WaitUntil([&] { return screen.AgreementShown(); })) << Log() << Err();
        } else {
            EXPECT_TRUE(WaitUntil([&] { return Log().find("Debug: Logged in as ") != std::string::npos; }))
                << Log() << Err();
        }
        EXPECT_EQ(0, QuitAndWait(pid)) << Err();
        EXPECT_EQ(std::vector<std::string>(), SessionProcesses(pid));
        const std::string log = Log();
        ASSERT_NE(std::string::npos, log.find("Quit requested by signal 15")) << log;
        for (const std::string& line : ErrorLines(log))
            ADD_FAILURE() << "error in the log: " << line;
    }
}

}  // namespace
