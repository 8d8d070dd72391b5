// The start as a person sees it, the program run as a process: help, errors
// that end it (said on standard error, with a non-zero exit status), quit
// requests ending every wait, and the splash on a display. The display tests
// run on a private X server and are skipped without one.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <sys/file.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Base/Os/XvfbDisplay.h"
#include "Base/Os/XvfbWindow.h"
#include "MainProcess.h"

namespace {

const char WINDOW_TITLE[] = "Orvane Lumeric";  // every download window's
const char ALREADY_RUNNING[] = "Already Running\n\nOrvane is unable to start";

class MainStart : public MainProgram {
protected:
    void SetUp() override {
        MainProgram::SetUp();
        m_run = m_dir + "/run";
        ASSERT_EQ(0, mkdir(m_run.c_str(), 0700));
        m_err = m_dir + "/stderr.txt";
        m_log = m_dir + "/Ov.log";
    }
    // The single-instance lock, planted as a link to nothing: the check fails.
    void BreakTheLock() { ASSERT_EQ(0, symlink("/nonexistent/lock", (m_run + "/QF-Mutex-Window-Orvane").c_str())); }
    SpawnOptions Options(std::vector<std::string> env = {}) const {
        SpawnOptions options;
        options.errPath = m_err;
        options.env = std::move(env);
        options.env.push_back("XDG_RUNTIME_DIR=" + m_run);
        return options;
    }
    static std::string Display() { return std::string("DISPLAY=") + std::getenv("DISPLAY"); }
    std::string m_run, m_err, m_log;
};

TEST_F(MainStart, HelpListsTheOptionsAndEnds) {
    SilentFileServer server;
    const std::string out = m_dir + "/stdout.txt";
    for (const char* option : {"-help", "--help", "-?"}) {
        SCOPED_TRACE(option);
        SpawnOptions options = Options();
        options.outPath = out;
        // The file server comes first: the parse ends at the request for help.
        const pid_t pid = Spawn(m_program, {"-log", "-filesrv", server.Address(), option, "-windowed"}, options);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(0, ExitCodeWithin(pid, WAIT_GUARD)) << "still running after the option list?";
        const std::string text = ReadFile(out);
        EXPECT_EQ(0u, text.find("Options (after \"-\" or \"/\"")) << text;
        for (const char* listed : {"-authsrv <text>", "-exit", "-fps <number>", "-windowed"})
            EXPECT_NE(std::string::npos, text.find(listed)) << listed << "\n" << text;
        EXPECT_EQ("", ReadFile(m_err));
        EXPECT_EQ(std::string::npos, ReadFile(m_log).find("\nError: ")) << ReadFile(m_log);
    }
}

// Without a display the error that ends the start is on standard error and in
// the log, and the program ends on it with exit status 1.
TEST_F(MainStart, ErrorsThatEndTheStartAreSaid) {
    struct {
        const char* name;
        const char* said;
    } cases[] = {
        {"lock", ALREADY_RUNNING},
        // Tried for five seconds: another program may hold it for a moment.
        {"archive", "Unable To Open Archive File\n\nOrvane is unable to access its archive file"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        unlink((m_run + "/QF-Mutex-Window-Orvane").c_str());
        rmdir((m_dir + "/Ov.dat").c_str());
        unlink(m_log.c_str());
        if (!std::strcmp(tc.name, "lock"))
            BreakTheLock();
        else
            ASSERT_EQ(0, mkdir((m_dir + "/Ov.dat").c_str(), 0700));
        const pid_t pid = Spawn(m_program, {"-log", "-authsrv", "127.0.0.1:1", "-filesrv", "127.0.0.1:1"}, Options());
        ASSERT_GT(pid, 0);
        EXPECT_EQ(1, ExitCodeWithin(pid, WAIT_GUARD)) << "still running after the error?";
        EXPECT_NE(std::string::npos, ReadFile(m_err).find(tc.said)) << ReadFile(m_err);
        EXPECT_NE(std::string::npos, ReadFile(m_log).find(std::string("\nError: ") + tc.said)) << ReadFile(m_log);
    }
}

// While another copy holds the lock this one waits (up to a minute) without
// a word; a quit request ends the wait, and nothing failed.
TEST_F(MainStart, QuitEndsTheWaitForAnotherCopy) {
    const int lock = open((m_run + "/QF-Mutex-Window-Orvane").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(0, flock(lock, LOCK_EX));
    const pid_t pid = Spawn(m_program, {"-log", "-filesrv", "127.0.0.1:1"}, Options());
    ASSERT_GT(pid, 0);
    // The wait follows the start-up lines.
    EXPECT_TRUE(WaitUntil([&] { return ReadFile(m_log).find("settings folder") != std::string::npos; }));
    EXPECT_EQ(-1, WaitFor(pid, std::chrono::milliseconds(500))) << "did not wait for the other copy";
    EXPECT_EQ(0, QuitAndWait(pid));
    EXPECT_EQ("", ReadFile(m_err));
    close(lock);
}

// On a display the error is shown in a window until the player closes it: the
// start's error dialog, or the splash's failure page. A quit request closes
// it too, and the error, said at once, still sets the exit status.
TEST_F(MainStart, QuitEndsTheErrorWindows) {
    XvfbDisplay display;
    std::string why;
    if (!display.Start(&why))
        GTEST_SKIP() << why;
    struct {
        const char* name;
        const char* fileServer;  // a name that never resolves fails the download
        const char* said;
    } cases[] = {
        {"error dialog", "127.0.0.1:1", ALREADY_RUNNING},
        {"failure page", "files.invalid:6112", "Download failed: no file server could deliver the files\n"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        unlink((m_run + "/QF-Mutex-Window-Orvane").c_str());
        if (!std::strcmp(tc.name, "error dialog"))
            BreakTheLock();
        const pid_t pid = Spawn(m_program, {"-log", "-filesrv", tc.fileServer}, Options({Display()}));
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(WaitUntil([&] { return ReadFile(m_err).find(tc.said) != std::string::npos; }))
            << ReadFile(m_err);
        EXPECT_TRUE(WaitUntil([] { return XvfbWindowShown(WINDOW_TITLE); }));
        EXPECT_EQ(-1, WaitFor(pid, std::chrono::milliseconds(0))) << "the window did not wait";
        EXPECT_EQ(1, QuitAndWait(pid));
    }
}

// An X server between two clients turns connections away for a moment (Xvfb
// resets when its last client leaves); the start asks again rather than
// taking the screen for absent or opening its splash where nobody sees it.
// Started in a session of its own, as from a desktop or a script, the
// program meets such a moment on most starts.
TEST_F(MainStart, SplashShowsOnEveryStartUnderADisplay) {
    XvfbDisplay display;
    std::string why;
    if (!display.Start(&why))
        GTEST_SKIP() << why;
    SilentFileServer server;
    for (int start = 1; start <= 5; ++start) {
        SCOPED_TRACE(start);
        unlink((m_dir + "/Ov.dat").c_str());
        SpawnOptions options = Options({Display()});
        options.newSession = true;
        const pid_t pid = Spawn(m_program, {"-log", "-filesrv", server.Address()}, options);
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(WaitUntil([] { return XvfbWindowShown(WINDOW_TITLE); })) << ReadFile(m_err);
        EXPECT_EQ(0, QuitAndWait(pid));
        // Nothing of the headless path, and nothing alarming.
        EXPECT_EQ("", ReadFile(m_err));
    }
}

// A display that cannot be opened is named on standard error, and the start
// goes on without a window.
TEST_F(MainStart, AnUnopenableDisplayIsSaidAndTheStartGoesOn) {
    SilentFileServer server;
    // No X server listens at a display number this high.
    const std::string number = ":" + std::to_string(40000 + getpid() % 20000);
    const pid_t pid = Spawn(m_program, {"-log", "-filesrv", server.Address()}, Options({"DISPLAY=" + number}));
    ASSERT_GT(pid, 0);
    const std::string said = "No window: the display " + number + " cannot be opened (";
    EXPECT_TRUE(WaitUntil([&] { return ReadFile(m_err).find(said) != std::string::npos; })) << ReadFile(m_err);
    // On to the download, still running.
    EXPECT_TRUE(WaitUntil([&] { return server.Connections() > 0 || Ended(pid); }));
    EXPECT_FALSE(Ended(pid)) << "the start did not go on";
    EXPECT_EQ(0, QuitAndWait(pid));
    // Said once, though the start asks about the screen several times.
    const std::string text = ReadFile(m_err);
    EXPECT_EQ(text.find(said), text.rfind(said)) << text;
    EXPECT_NE(std::string::npos, ReadFile(m_log).find("\nError: " + said)) << ReadFile(m_log);
}

// Without any display no video driver is probed, so nothing alarming is
// printed, not even without a runtime folder (which a Wayland probe wants).
TEST_F(MainStart, NoDisplayPrintsNothing) {
    SilentFileServer server;
    SpawnOptions options;
    options.errPath = m_err;
    options.env = {"XDG_RUNTIME_DIR"};
    const pid_t pid = Spawn(m_program, {"-log", "-filesrv", server.Address()}, options);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(WaitUntil([&] { return ReadFile(m_log).find("settings folder") != std::string::npos; }));
    EXPECT_EQ(-1, WaitFor(pid, std::chrono::milliseconds(1000)));
    EXPECT_EQ(0, QuitAndWait(pid));
    EXPECT_EQ("", ReadFile(m_err));
}

}  // namespace
