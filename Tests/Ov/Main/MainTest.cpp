#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Ov/Main/Main.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

bool FileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Starts the program with a clean signal state.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    return rc == 0 ? pid : -1;
}

// The wait status, or -1 when the process is still running after timeout.
int WaitFor(pid_t pid, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return status;
        if (Clock::now() >= deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void Reap(pid_t pid) {
    if (WaitFor(pid, std::chrono::milliseconds(0)) == -1) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

// A copy of the program in a folder of its own, for the files it writes beside itself.
class MainProgram : public ::testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/OvMainXXXXXX";
        ASSERT_TRUE(mkdtemp(dir));
        m_dir = dir;
        m_program = m_dir + "/Ov";
        const std::string copy = "cp '" OV_PROGRAM_PATH "' '" + m_program + "'";
        ASSERT_EQ(0, std::system(copy.c_str()));
    }
    void TearDown() override {
        const std::string remove = "rm -rf '" + m_dir + "'";
        EXPECT_EQ(0, std::system(remove.c_str()));
    }
    std::string m_dir;
    std::string m_program;
};

TEST(Main, ExitOptionQuitsAtOnce) {
    const auto start = Clock::now();
    const pid_t pid = Spawn(OV_PROGRAM_PATH, {"-exit"});
    ASSERT_GT(pid, 0);
    const int status = WaitFor(pid, std::chrono::seconds(10));
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    Reap(pid);
    ASSERT_NE(-1, status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_LT(elapsed.count(), 1000);
}

TEST_F(MainProgram, LogFileLiesBesideTheProgram) {
    // Started from another folder: the log still goes beside the program.
    ASSERT_EQ(0, std::system(("cd / && '" + m_program + "' -log -exit").c_str()));
    EXPECT_TRUE(FileExists(m_dir + "/Ov.log"));
    EXPECT_FALSE(FileExists("/Ov.log"));
}

TEST_F(MainProgram, WithoutLogOptionNoLogFile) {
    ASSERT_EQ(0, std::system(("'" + m_program + "' -exit").c_str()));
    EXPECT_FALSE(FileExists(m_dir + "/Ov.log"));
}

TEST(Main, DiagnosticsRunInThePrivateUserDataFolder) {
    // The test main points XDG_DATA_HOME at a folder of its own.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    ASSERT_TRUE(dataHome);
    const pid_t pid = Spawn(OV_PROGRAM_PATH, {"-diag"});
    ASSERT_GT(pid, 0);
    const int status = WaitFor(pid, std::chrono::seconds(10));
    Reap(pid);
    ASSERT_TRUE(status != -1 && WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    struct stat st;
    ASSERT_EQ(0, stat((std::string(dataHome) + "/Orvane").c_str(), &st));
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(0700u, st.st_mode & 0777);
}

TEST_F(MainProgram, RunsUntilAskedToQuit) {
    struct {
        int signal;
        std::vector<std::string> args;
    } cases[] = {
        {SIGINT, {"-log"}},
        {SIGTERM, {"-log"}},
        // An unknown option ends the parse, so the -exit after it is not seen.
        {SIGINT, {"-log", "-bogus", "-exit"}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.signal);
        const std::string log = m_dir + "/Ov.log";
        unlink(log.c_str());
        const pid_t pid = Spawn(m_program, tc.args);
        ASSERT_GT(pid, 0);
        // The log opens after the quit signals are taken over.
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!FileExists(log) && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(FileExists(log));
        EXPECT_EQ(-1, WaitFor(pid, std::chrono::milliseconds(300))) << "quit without being asked";
        ASSERT_EQ(0, kill(pid, tc.signal));
        const int status = WaitFor(pid, std::chrono::seconds(10));
        Reap(pid);
        ASSERT_NE(-1, status);
        ASSERT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(0, WEXITSTATUS(status));
    }
}

TEST(Main, TimerPeriod) {
    struct {
        u32 min, max, period;
    } cases[] = {
        {0, 1000000, 1},  // raised to 1 ms
        {1, 1000000, 1},
        {5, 10, 5},
        {5, 3, 3},  // cut to the maximum
    };
    for (const auto& tc : cases)
        EXPECT_EQ(tc.period, MainTimerPeriodFromCaps(tc.min, tc.max)) << tc.min << " " << tc.max;
    u32 period = 0;
    EXPECT_TRUE(MainTimerBeginPeriod(&period));
    EXPECT_EQ(1u, period);
}

}  // namespace
