// The program as a process, for the end-to-end tests: a copy in a folder of
// its own, started with a clean signal state and an environment of the test's
// choosing, waited for, and a file server that never answers.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "TestFile.h"

extern char** environ;

using MainClock = std::chrono::steady_clock;

inline bool FileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Whether no process, this one's background writes included, holds the
// file's lock (an archive holds its file's while it writes).
inline bool FileUnlocked(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return free;
}

// The program and the tools are built into the folder of this test; found at
// run time, so that no absolute path is compiled in.
inline std::string BuiltPath(const std::string& name) {
    char self[4096];
    const ssize_t bytes = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (bytes <= 0)
        return name;
    const std::string path(self, (std::size_t)bytes);
    return path.substr(0, path.rfind('/') + 1) + name;
}

inline std::string ProgramPath() {
    return BuiltPath("Ov");
}

inline std::string ReadFile(const std::string& path) {
    return TestReadFile(path);
}

struct SpawnOptions {
    std::string errPath;  // standard error goes here when given
    std::string outPath;  // standard output
    // "NAME=value" sets a variable, "NAME" removes it. DISPLAY and
    // WAYLAND_DISPLAY are removed unless given: no test opens a window on the
    // display of the person running the tests.
    std::vector<std::string> env;
    // A session of its own, as a program started from a desktop or a script
    // is in; the scheduler then times it apart from the test and its X server.
    bool newSession = false;
};

inline std::vector<std::string> SpawnEnvironment(const std::vector<std::string>& changes) {
    std::vector<std::string> removed = {"DISPLAY", "WAYLAND_DISPLAY"};
    std::vector<std::string> result;
    for (const std::string& change : changes)
        removed.push_back(change.substr(0, change.find('=')));
    for (char** var = environ; *var; ++var) {
        const std::string entry = *var;
        const std::string name = entry.substr(0, entry.find('='));
        bool drop = false;
        for (const std::string& r : removed)
            drop = drop || r == name;
        if (!drop)
            result.push_back(entry);
    }
    for (const std::string& change : changes) {
        if (change.find('=') != std::string::npos)
            result.push_back(change);
    }
    return result;
}

// Starts the program with a clean signal state; -1 when it could not start.
inline pid_t Spawn(const std::string& program, const std::vector<std::string>& args,
                   const SpawnOptions& options = {}) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env = SpawnEnvironment(options.env);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                        (options.newSession ? POSIX_SPAWN_SETSID : 0));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!options.errPath.empty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, options.errPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!options.outPath.empty())
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.outPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    return rc == 0 ? pid : -1;
}

inline pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const std::string& errPath) {
    SpawnOptions options;
    options.errPath = errPath;
    return Spawn(program, args, options);
}

// The wait status, or -1 when the process is still running after timeout
// (or was reaped before).
inline int WaitFor(pid_t pid, std::chrono::milliseconds timeout) {
    const auto deadline = MainClock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return status;
        if (done == -1 || MainClock::now() >= deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Ends and reaps the process unless it is reaped already: the number of a
// reaped one may name another process by now.
inline void Reap(pid_t pid) {
    if (waitpid(pid, nullptr, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

// The exit code of a process that ends within timeout; -1 when it is still
// running then (it is killed) or ended by a signal. Reaped either way.
inline int ExitCodeWithin(pid_t pid, std::chrono::milliseconds timeout) {
    const int status = WaitFor(pid, timeout);
    Reap(pid);
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether the process has ended, without reaping it.
inline bool Ended(pid_t pid) {
    siginfo_t info = {};
    return waitid(P_PID, (id_t)pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// How long a wait for an event (a log line, a file, a window, an exit) may
// take before the test gives up on it. It only guards against a program that
// hangs, so it lies far above what the slowest run needs, a sanitizer build
// on a machine loaded past its cores: no pass depends on how fast it ran.
inline constexpr std::chrono::seconds WAIT_GUARD(600);

// Polls the condition until it holds; false when it still does not after
// timeout.
template <class Condition>
bool WaitUntil(Condition condition, std::chrono::seconds timeout = WAIT_GUARD) {
    const auto deadline = MainClock::now() + timeout;
    while (!condition()) {
        if (MainClock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Asks the process to quit: its exit code, as ExitCodeWithin the guard.
inline int QuitAndWait(pid_t pid, int signal = SIGTERM) {
    if (kill(pid, signal) != 0)
        return -1;
    return ExitCodeWithin(pid, WAIT_GUARD);
}

// A file server that takes connections and never answers: the download waits
// on it, so the program runs until it is asked to quit.
class SilentFileServer {
public:
    SilentFileServer() {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (m_socket < 0 || bind(m_socket, (sockaddr*)&address, sizeof(address)) != 0 || listen(m_socket, 8) != 0 ||
            getsockname(m_socket, (sockaddr*)&address, &length) != 0)
            return;
        m_address = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    }
    ~SilentFileServer() {
        for (const int taken : m_taken)
            close(taken);
        if (m_socket >= 0)
            close(m_socket);
    }
    SilentFileServer(const SilentFileServer&) = delete;
    SilentFileServer& operator=(const SilentFileServer&) = delete;
    const std::string& Address() const { return m_address; }
    // How many connections clients have made so far: each is taken and held
    // open, never answered.
    size_t Connections() {
        pollfd p = {m_socket, POLLIN, 0};
        while (m_socket >= 0 && poll(&p, 1, 0) == 1) {
            const int taken = accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
            if (taken < 0)
                break;
            m_taken.push_back(taken);
        }
        return m_taken.size();
    }

private:
    int m_socket = -1;
    std::string m_address;
    std::vector<int> m_taken;
};

// A loopback peer (OvFileServerPeer, OvServerPeer, OvPortalPeer) as a person
// starts it by hand: its first line is "<kind> <address>", and it serves
// until its standard input closes.
class PeerProcess {
public:
    PeerProcess(const std::vector<std::string>& args, const std::string& kind, const std::string& outPath) {
        int input[2];
        if (pipe2(input, O_CLOEXEC) != 0)
            return;
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        m_input = input[1];
        const std::string said = kind + " ";
        // Until it names its address, or ends without.
        WaitUntil([&] {
            const std::string out = ReadFile(outPath);
            if (out.rfind(said, 0) == 0 && out.find('\n') != std::string::npos) {
                m_address = out.substr(said.size(), out.find('\n') - said.size());
                return true;
            }
            if (m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == m_pid)
                m_pid = -1;
            return m_pid <= 0;
        });
    }
    ~PeerProcess() {
        if (m_input >= 0)
            close(m_input);
        if (m_pid > 0 && WaitFor(m_pid, std::chrono::seconds(10)) == -1)
            Reap(m_pid);
    }
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;
    const std::string& Address() const { return m_address; }

private:
    pid_t m_pid = -1;
    int m_input = -1;
    std::string m_address;
};

// OvFileServerPeer serving a data set folder.
class FileServerProcess : public PeerProcess {
public:
    FileServerProcess(const std::string& folder, const std::string& outPath)
        : PeerProcess({BuiltPath("OvFileServerPeer"), folder}, "file", outPath) {}
};

// A data set this build's OvDataSet wrote, for the loopback file server: the
// whole one, or the one of the base manifest (the UI's forms and art), both
// without the demo maps, whose expansion would double every first download;
// or the base manifest's with the maps, for a run that enters the world. The
// file server only reads it, so a test run writes each once for every case
// (the OvDataSets test, named by OV_TEST_DATA_SETS); a binary run by hand
// writes each once into its private folder.
enum class TestData { FULL, BASE, WORLD };
inline std::string TestDataSet(TestData which) {
    const char* const shared = std::getenv("OV_TEST_DATA_SETS");
    const bool written = shared && *shared;
    const char* const name = which == TestData::FULL ? "/Full" : which == TestData::BASE ? "/Base" : "/World";
    const std::string path = (written ? shared : std::getenv("OV_TEST_ROOT")) + std::string(name);
    if (FileExists(path + ".done"))
        return path;
    if (written)
        return std::string();
    const char* const args = which == TestData::FULL ? " -no-maps" : which == TestData::BASE ? " -manifest 0 -no-maps"
                                                                                               : " -manifest 0";
    const std::string write = "'" + BuiltPath("OvDataSet") + "' '" + path + "'" + args + " >/dev/null";
    if (std::system(write.c_str()) != 0)
        return std::string();
    std::ofstream(path + ".done").put('\n');
    return path;
}
inline std::string TestDataSet(bool baseManifest) {
    return TestDataSet(baseManifest ? TestData::BASE : TestData::FULL);
}

// A copy of the program in a folder of its own, for the files it writes beside itself.
class MainProgram : public ::testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/OvMainXXXXXX";
        ASSERT_TRUE(mkdtemp(dir));
        m_dir = dir;
        m_program = m_dir + "/Ov";
        const std::string copy = "cp '" + ProgramPath() + "' '" + m_program + "'";
        ASSERT_EQ(0, std::system(copy.c_str()));
    }
    void TearDown() override {
        const std::string remove = "rm -rf '" + m_dir + "'";
        EXPECT_EQ(0, std::system(remove.c_str()));
    }
    std::string m_dir;
    std::string m_program;
};
