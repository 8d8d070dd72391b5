// A writer killed at random points: a child process (this test binary run
// again on its disabled writer test) writes and commits in a loop and reports
// each completed commit through a pipe; the parent kills it with SIGKILL and
// then checks that the archive opens with every reported file intact.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "ExeFileTestUtil.h"

extern char** environ;

namespace {

constexpr u32 FILE_COUNT = 24;
constexpr u32 KILLS = 210;
constexpr int REPORT_FD = 200;  // the writer's end of the pipe in the child

u32 FileOf(u32 iteration) {
    return 1 + iteration * 7919u % FILE_COUNT;
}

// The contents that iteration i writes: a header naming it, then bytes that
// only it makes (text on even iterations, so that some are compressed).
std::string ContentOf(u32 i) {
    std::string out = "iteration " + std::to_string(i) + " file " + std::to_string(FileOf(i)) + ";";
    std::mt19937 rng(i);
    const u32 bytes = 20 + rng() % 3000;
    for (u32 b = 0; b < bytes; ++b)
        out += (i % 2) ? (char)rng() : (char)('a' + rng() % 4);
    return out;
}

u32 IterationOf(const std::string& content) {
    return content.rfind("iteration ", 0) == 0 ? (u32)std::strtoul(content.c_str() + 10, nullptr, 10) : 0;
}

ExeFileArchive* OpenArchive(const std::u16string& path) {
    u32 error = 0;
    return ExeFileArchiveOpen(path.c_str(), FILE_OPEN_WRITE, ExeFileArchiveOpenParams{&error, nullptr});
}

std::string ReadFile(ExeFileArchive* archive, u32 fileId) {
    std::string out;
    ExeFileTestRead(archive, fileId, 0, &out);
    return out;
}

void WriteFile(ExeFileArchive* archive, u32 fileId, const std::string& data) {
    u32 opened = 0;
    ExeFileWrite(archive, fileId, 0, data.data(), (u32)data.size(), 0, &opened);
    ExeFileClose(archive, fileId, 0, &opened);
}

std::u16string Wide(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

}  // namespace

// Run only as the parent's child, with the archive, the report pipe and the
// first iteration in its environment.
TEST(ExeFileCrash, DISABLED_Writer) {
    const char* path = std::getenv("OV_CRASH_ARCHIVE");
    const char* fd = std::getenv("OV_CRASH_FD");
    const char* start = std::getenv("OV_CRASH_START");
    ASSERT_TRUE(path && fd && start);
    const std::u16string archivePath = Wide(path);
    const int report = std::atoi(fd);
    u32 i = (u32)std::strtoul(start, nullptr, 10);
    for (int round = 0; round < 100000; ++round) {
        ExeFileArchive* archive = OpenArchive(archivePath);
        ASSERT_NE(nullptr, archive);
        const bool batch = round % 5 == 4;
        if (batch)
            ExeFileArchiveSetCommit(archive, 0);
        const u32 count = 1 + round % 3;
        for (u32 n = 0; n < count; ++n, ++i)
            WriteFile(archive, FileOf(i), ContentOf(i));
        if (batch)
            ExeFileArchiveSetCommit(archive, 1);
        // Closed and let go: every commit of these writes has completed.
        ExeFileArchiveRelease(archive);
        ASSERT_TRUE(ExeFileTestWaitGone(archivePath, true));
        const u32 done = i - 1;
        ASSERT_EQ((ssize_t)sizeof(done), write(report, &done, sizeof(done)));
    }
}

TEST(ExeFileCrash, KilledWritersLeaveTheLastCommit) {
    const char* root = std::getenv("OV_TEST_ROOT");
    std::string dir = std::string(root ? root : "/tmp") + "/CrashXXXXXX";
    ASSERT_TRUE(mkdtemp(dir.data()));
    const std::string path = dir + "/Ov.dat";
    const std::u16string archivePath = Wide(path);

    std::mt19937 rng(20261213);
    std::map<u32, u32> latest;  // file id -> iteration whose contents it holds
    u32 next = 1;
    u32 commitsSeen = 0;
    for (u32 kill = 0; kill < KILLS; ++kill) {
        int fds[2];
        ASSERT_EQ(0, pipe2(fds, O_CLOEXEC));
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            env.emplace_back(*e);
        env.push_back("OV_CRASH_ARCHIVE=" + path);
        env.push_back("OV_CRASH_FD=" + std::to_string(REPORT_FD));
        env.push_back("OV_CRASH_START=" + std::to_string(next));
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        char exe[] = "/proc/self/exe";
        char filter[] = "--gtest_filter=ExeFileCrash.DISABLED_Writer";
        char disabled[] = "--gtest_also_run_disabled_tests";
        char* argv[] = {exe, filter, disabled, nullptr};
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (!child) {
            dup2(fds[1], REPORT_FD);  // survives the exec: not close-on-exec
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, 1);
            execve(exe, argv, envp.data());
            _exit(127);
        }
        close(fds[1]);

        // Most kills come after a few commits; some right at the start.
        u32 reported = 0;
        if (kill % 4) {
            ASSERT_EQ((ssize_t)sizeof(reported), read(fds[0], &reported, sizeof(reported))) << "no commit";
            ++commitsSeen;
        }
        ExeSleep(rng() % 25);
        ASSERT_EQ(0, ::kill(child, SIGKILL));
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended by itself: " << status;
        for (u32 done; read(fds[0], &done, sizeof(done)) == (ssize_t)sizeof(done);) {
            reported = done;
            ++commitsSeen;
        }
        close(fds[0]);

        // What the reported commits must have left: each file at its last
        // reported write, or at a later one that also made it.
        std::map<u32, u32> expected = latest;
        for (u32 i = next; i <= reported; ++i)
            expected[FileOf(i)] = i;
        ExeFileArchive* archive = OpenArchive(archivePath);
        ASSERT_NE(nullptr, archive) << "kill " << kill;
        for (u32 fileId = 1; fileId <= FILE_COUNT; ++fileId) {
            const std::string content = ReadFile(archive, fileId);
            const u32 i = IterationOf(content);
            if (!i) {
                ASSERT_EQ(0u, expected[fileId]) << "kill " << kill << ": file " << fileId << " lost";
                continue;
            }
            ASSERT_EQ(fileId, FileOf(i)) << "kill " << kill;
            ASSERT_EQ(ContentOf(i), content) << "kill " << kill << ": file " << fileId << " damaged";
            ASSERT_GE(i, expected[fileId]) << "kill " << kill << ": file " << fileId << " went back";
            latest[fileId] = i;
            next = std::max(next, i + 1);
        }
        next = std::max(next, reported + 1);
        ExeFileArchiveRelease(archive);
        ASSERT_TRUE(ExeFileTestWaitGone(archivePath, true));
    }
    // Three kills in four wait for a commit first; how many more land in the
    // random delay depends on the machine's speed (a sanitizer build commits
    // slowly), so only the waited-for ones are counted on.
    EXPECT_GE(commitsSeen, KILLS - KILLS / 4);
    RecordProperty("commits", (int)commitsSeen);
    RecordProperty("iterations", (int)next);
    const std::string cmd = "rm -rf '" + dir + "'";
    EXPECT_EQ(0, system(cmd.c_str()));
}
