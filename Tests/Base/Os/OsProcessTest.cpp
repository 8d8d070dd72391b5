/*
 * Tests the hardware self-test, the floating-point precision switch, the application data folder,
 * the blanking of secrets in the argument vector, and child programs with piped output. Much of
 * this state belongs to the whole process, so a test either restores it, walks through it in one
 * go, or changes it inside an EXPECT_EXIT child. The self-test is checked twice, first by running
 * its block cycle directly against the seed table and then through the paced entry point. Child
 * programs follow a fixed order: start, wait, read both pipes, close.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <sys/stat.h>
#include <cstring>
#include <string>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Os/OsPath.h"
#include "Base/Os/OsProcess.h"
#include "Base/Private/OsSelfTestInt.h"
#include "Base/Rtl/RtlStr.h"
#include "ErrTestUtil.h"
#include "TestContext.h"

namespace {

bool IsDir(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The values are 1, 2, 3 and so on, the contents that a block has before cycle 0.
std::vector<double> FreshBlock() {
    std::vector<double> block(OS_SELFTEST_BLOCK_DOUBLES);
    for (u32 i = 0; i < OS_SELFTEST_BLOCK_DOUBLES; ++i)
        block[i] = i + 1.0;
    return block;
}

TEST(OsSelfTest, SeedTable) {
    const struct {
        u32 cycle;
        u32 seed;
    } cases[] = {
        {0, 0x4C3CDF18}, {1, 0x8DCF1A5B}, {2, 0x14E7F9A7},    {3, 0x5E5CF95F},
        {4, 0x802B7770}, {5, 0xC54DBEFF}, {1023, 0xDE704B71},
    };
    for (const auto& tc : cases)
        EXPECT_EQ(tc.seed, g_osSelfTestSeeds[tc.cycle]) << tc.cycle;

    // The whole table is what this machine computes, cycle after cycle on one block.
    std::vector<double> block = FreshBlock();
    // Starts at 0; from then on each cycle takes the seed of the one before, so a single wrong
    // result would spoil the later ones as well.
    u32 seed = 0;
    for (u32 cycle = 0; cycle < OS_SELFTEST_CYCLES; ++cycle) {
        seed = OsSelfTestBlockCycle(block.data(), seed, OsSelfTestExact);
        ASSERT_EQ(g_osSelfTestSeeds[cycle], seed) << cycle;
    }
}

TEST(OsSelfTest, SinglePrecisionFailsInCycleZero) {
    std::vector<double> block = FreshBlock();
    // The callback rounds each value it is given to float, which cuts the mantissa from 53 to 24
    // bits. The very first seed already has to show the loss.
    const u32 seed = OsSelfTestBlockCycle(block.data(), 0, [](double x) { return (double)(float)x; });
    EXPECT_NE(g_osSelfTestSeeds[0], seed);
}

// The state is the process's own, so one test walks it from the first call
// to the failure that never clears.
TEST(OsSelfTest, PacesRunsEveryCycleAndStaysFailed) {
    // Holds only while nothing else in this process has called OsHardwareSelfTest.
    ASSERT_EQ(nullptr, OsSelfTestGetState());
    // A frozen clock: every call takes 0 ms, so the totals are the test's own.
    TestManualClock clock;
    // The first call makes the minimum of ten steps: eight to fill the blocks and two block
    // cycles.
    EXPECT_EQ(1u, OsHardwareSelfTest(1));
    OsSelfTestState* st = OsSelfTestGetState();
    ASSERT_NE(nullptr, st);
    // Eight blocks filled, then the first two block cycles of cycle 0.
    EXPECT_EQ(0u, st->cycle);
    EXPECT_EQ(2u, st->block);
    EXPECT_EQ(g_osSelfTestSeeds[0], st->seeds[0]);
    EXPECT_EQ(g_osSelfTestSeeds[0], st->seeds[1]);
    EXPECT_EQ(0u, st->seeds[2]);
    // The last block has been filled although only the first two have run.
    EXPECT_EQ(st->buffer[OS_SELFTEST_BLOCKS * OS_SELFTEST_BLOCK_DOUBLES - 1], 65536.0);

    // steps = done * budget / spent, at least 10; totals reset before they overflow.
    const struct {
        // Row one: 100 steps in 10 ms with a budget of 3 ms gives 100 * 3 / 10 = 30 more. The next
        // two rows compute 0 and are raised to 10. In the last row, 0xFFFFFFF8 + 10 would pass the
        // 32-bit limit, so the totals restart and only the new 10 remain.
        u32 stepsDone, msSpent, budget, expectDone;
    } pacing[] = {
        {100, 10, 3, 100 + 30},
        {100, 10, 0, 100 + 10},
        {0, 5, 7, 10},
        {0xFFFFFFF8u, 1, 0, 10},
    };
    for (const auto& tc : pacing) {
        st->stepsDone = tc.stepsDone;
        st->msSpent = tc.msSpent;
        EXPECT_EQ(1u, OsHardwareSelfTest(tc.budget));
        EXPECT_EQ(tc.expectDone, st->stepsDone) << tc.stepsDone << " " << tc.budget;
    }

    // Up to the end of cycle 1023, then through the re-initialisation.
    const u32 done = 2 + 30 + 10 + 10 + 10;
    // With 1 ms spent and a budget of 1 ms, the step count equals stepsDone. Subtracting the 62
    // block cycles already run makes the call end exactly after the last block of the last cycle.
    st->stepsDone = OS_SELFTEST_CYCLES * OS_SELFTEST_BLOCKS - done;
    st->msSpent = 1;
    EXPECT_EQ(1u, OsHardwareSelfTest(1));
    // One past the last cycle: the restart waits for the next call.
    EXPECT_EQ(OS_SELFTEST_CYCLES, st->cycle);
    EXPECT_EQ(0u, st->block);
    for (u32 b = 0; b < OS_SELFTEST_BLOCKS; ++b)
        EXPECT_EQ(g_osSelfTestSeeds[OS_SELFTEST_CYCLES - 1], st->seeds[b]);
    // Eight steps refill the blocks and three more run block cycles, so the call ends in cycle 0
    // with block 3 next and seeds[2] the newest.
    st->stepsDone = OS_SELFTEST_BLOCKS + 3;
    st->msSpent = 1;
    EXPECT_EQ(1u, OsHardwareSelfTest(1));
    EXPECT_EQ(0u, st->cycle);
    EXPECT_EQ(3u, st->block);
    EXPECT_EQ(g_osSelfTestSeeds[0], st->seeds[2]);

    // The lowest mantissa bit lost in every value of the next block to run.
    double* block = st->buffer + (std::size_t)st->block * OS_SELFTEST_BLOCK_DOUBLES;
    // Moving each value one step towards zero is the smallest possible error, and the self-test
    // has to notice it.
    for (u32 i = 0; i < OS_SELFTEST_BLOCK_DOUBLES; ++i)
        block[i] = std::nextafter(block[i], 0.0);
    EXPECT_EQ(0u, OsHardwareSelfTest(1));
    EXPECT_TRUE(st->failed);
    // The position stays at the failing block and does not move on.
    EXPECT_EQ(3u, st->block);
    const u32 stepsDone = st->stepsDone;
    EXPECT_EQ(0u, OsHardwareSelfTest(1000));
    EXPECT_EQ(stepsDone, st->stepsDone);  // returns at once
}

TEST(OsProcess, FpuPrecisionSwitch) {
    const u32 start = OsGetFpuPrecision();
    // The setter returns the previous setting, which the first two calls to it check.
    EXPECT_EQ(start, OsSetFpuPrecision(OS_FPU_PRECISION_SINGLE));
    EXPECT_EQ(OS_FPU_PRECISION_SINGLE, OsGetFpuPrecision());
    // Only the two precision bits are taken.
    EXPECT_EQ(OS_FPU_PRECISION_SINGLE, OsSetFpuPrecision(0xFFFF0000u | OS_FPU_PRECISION_DOUBLE));
    EXPECT_EQ(OS_FPU_PRECISION_DOUBLE, OsGetFpuPrecision());
    // Double arithmetic runs on SSE2 whatever the x87 unit is set to.
    volatile double third = 1.0 / 3.0;
    EXPECT_EQ(0x3FD5555555555555ull, [&] {
        u64 bits;
        const double value = third;
        // Copying the bytes compares the exact bit pattern without reading the double through a
        // pointer of another type.
        std::memcpy(&bits, &value, sizeof(bits));
        return bits;
    }());
    // Later tests in this process would otherwise run with the changed setting.
    OsSetFpuPrecision(start);
    EXPECT_EQ(start, OsGetFpuPrecision());
}

// Needs a process in which no data folder has been set yet. GoogleTest runs suites whose names end
// in DeathTest first, so this comes before the test below that sets one.
TEST(OsProcessDeathTest, AppDataDirDefaultsToTheProgramFolder) {
    EXPECT_EXIT(
        {
            wchar dir[MAX_PATH];
            wchar program[MAX_PATH];
            OsGetAppDataDir(arrsize(dir), dir);
            PathGetProgramDir(program, arrsize(program));
            const unsigned chars = StrLen(dir);
            std::exit(chars && dir[chars - 1] == u'/' && !StrCmp(dir, program) ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(OsProcess, AppDataDirKeepsTheFirstFolder) {
    const std::string root = NewDumpDir();
    const std::string firstPath = root + "/first/data", secondPath = root + "/second";
    const std::u16string first = Wide(firstPath), second = Wide(secondPath);
    // Creates the folder together with its missing parents.
    OsSetAppDataDir(first.c_str());
    // Only the first call counts: the second path is neither stored nor created. The first one
    // stays in force for the rest of the process.
    OsSetAppDataDir(second.c_str());
    wchar dir[MAX_PATH];
    OsGetAppDataDir(arrsize(dir), dir);
    EXPECT_EQ(first, std::u16string(dir));
    EXPECT_TRUE(IsDir(firstPath));
    EXPECT_FALSE(IsDir(secondPath));
    // Five characters and the terminator fit.
    wchar cut[6];
    OsGetAppDataDir(arrsize(cut), cut);
    EXPECT_EQ(first.substr(0, 5), std::u16string(cut));
}

TEST(OsProcessDeathTest, HardwareFailureNamesTheCaptionAndExitsWithOne) {
    const char tail[] = " detected a possible hardware malfunction. This may be due to a faulty or overheating "
                        "processor or memory chip. The application will now terminate.";
    EXPECT_EXIT(OsHardwareFailureExit(), ::testing::ExitedWithCode(1), std::string("The application") + tail);
    // The caption is set in the child only, so the default text above is not affected. It is
    // UTF-16 and must come out as UTF-8. The expected string is broken after \xa9 because the d of
    // dition would otherwise be read as another hex digit.
    EXPECT_EXIT(
        {
            OsSetAppCaption(u"Orvane \u00e9dition");
            OsHardwareFailureExit();
        },
        ::testing::ExitedWithCode(1), std::string("Orvane \xc3\xa9") + "dition" + tail);
}

TEST(OsProcess, BlankProcessArgOverwritesTheEndingBytes) {
    // An argument is changed if it ends with the secret, and only those ending bytes become x:
    // -password=secret keeps its start, while secretive is left alone. The length is counted in
    // UTF-8 bytes, so the four characters of päss give five x. An equal value after another option
    // is blanked too, and an empty secret changes nothing.
    const struct {
        std::vector<std::string> args;  // after the program
        const char16_t* secret;
        std::vector<std::string> expect;
        unsigned changed;
    } cases[] = {
        {{"-password", "secret", "-log"}, u"secret", {"-password", "xxxxxx", "-log"}, 1},
        {{"-password=secret"}, u"secret", {"-password=xxxxxx"}, 1},
        {{"/passwordsecret", "secretive"}, u"secret", {"/passwordxxxxxx", "secretive"}, 1},
        {{"-password", "p\xc3\xa4ss"}, u"p\u00e4ss", {"-password", "xxxxx"}, 1},
        {{"-email", "a", "-password", "a"}, u"a", {"-email", "x", "-password", "x"}, 2},
        {{"-password", "secret"}, u"", {"-password", "secret"}, 0},
    };
    for (const auto& tc : cases) {
        std::vector<std::string> storage{"secret"};  // the program's own name is never touched
        storage.insert(storage.end(), tc.args.begin(), tc.args.end());
        // The pointers lead into storage, so that vector must not grow after this point.
        std::vector<char*> argv;
        for (auto& s : storage)
            argv.push_back(s.data());
        argv.push_back(nullptr);
        // The count leaves out the closing null pointer.
        OsSetProcessArgv((int)storage.size(), argv.data());
        EXPECT_EQ(tc.changed, OsBlankProcessArg(tc.secret));
        // Removes the registered vector before the strings it points to go out of scope at the end
        // of the round.
        OsSetProcessArgv(0, nullptr);
        EXPECT_EQ("secret", std::string(argv[0]));
        // The offset of 1 skips the program name.
        for (std::size_t i = 0; i < tc.expect.size(); ++i)
            EXPECT_EQ(tc.expect[i], std::string(argv[i + 1]));
    }
    EXPECT_EQ(0u, OsBlankProcessArg(u"secret"));  // no vector given
}

// ---------------------------------------------------------------------------
// Programs with piped output
// ---------------------------------------------------------------------------
struct ChildRun {
    // 0 after a successful start, otherwise the error number; -1 means that no start was tried.
    int start = -1;
    u32 step = 0;
    std::string out;
    std::string err;
    // Stays -1 if the program could not be started.
    int exitCode = -1;
};

std::string ReadToEnd(HOsChild child, u32 pipe) {
    std::string text;
    char block[64];
    int n;
    // A positive result is a byte count, 0 the end of the output and a negative value an error,
    // which the check after the loop rejects. The small block makes longer outputs take several
    // rounds.
    while ((n = OsChildRead(child, pipe, block, sizeof(block))) > 0)
        text.append(block, (size_t)n);
    EXPECT_EQ(n, 0);
    return text;
}

// Small outputs fit the pipes: they are read after the wait.
ChildRun RunChild(std::vector<std::string> args) {
    // args is the function's own copy, so its strings are writable and stay alive while the
    // pointers are in use.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    ChildRun run;
    HOsChild child = nullptr;
    run.start = OsChildStart(argv.data(), &child, &run.step);
    // After a failed start there is no child to wait for, read from or close.
    if (run.start)
        return run;
    EXPECT_EQ(OsChildWait(child, &run.exitCode), 0);
    run.out = ReadToEnd(child, OS_CHILD_OUTPUT);
    run.err = ReadToEnd(child, OS_CHILD_ERROR);
    OsChildClose(child);
    return run;
}

TEST(OsChild, PipesOutputAndErrorAndTellsHowItEnded) {
    // A file of ours that the program must not inherit.
    const int ours = open("/dev/null", O_RDONLY);
    // Numbers 0 to 2 are the standard streams, which exist in the child anyway and would make the
    // test meaningless.
    ASSERT_GE(ours, 3);
    // The shell looks for the descriptor number in its own process and prints a word only if it
    // was inherited. The case adds true at the end, because the failed test would otherwise set
    // the exit code.
    const std::string leak = "test -e /proc/self/fd/" + std::to_string(ours) + " && echo leaked";
    // A program ended by a signal reports 128 plus the signal number, so SIGTERM, which is 15,
    // gives 143.
    struct Case {
        std::vector<std::string> args;
        std::string out;
        std::string err;
        int exitCode;
    } cases[] = {
        {{"sh", "-c", "printf 'a\\nb'; printf err >&2; exit 3"}, "a\nb", "err", 3},
        {{"sh", "-c", "kill -TERM $$"}, "", "", 128 + SIGTERM},
        {{"cat"}, "", "", 0},  // its input is empty
        {{"sh", "-c", leak + "; true"}, "", "", 0},
        // Started in the background, the sleep would hold the output open for 30 s.
        {{"sh", "-c", "sleep 30 & echo started"}, "started\n", "", 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const ChildRun run = RunChild(c.args);
        ASSERT_EQ(run.start, 0);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.exitCode, c.exitCode);
    }
    // Closed only now, since the descriptor had to be open while the cases ran.
    close(ours);
    const ChildRun missing = RunChild({"/nonexistent/program"});
    // The start itself returns the error, and step names the stage at which it failed.
    EXPECT_EQ(missing.start, ENOENT);
    EXPECT_EQ(missing.step, (u32)OS_CHILD_STEP_START);
}

TEST(OsChild, TerminateEndsTheProgramAndItsGroupOnce) {
    // The shell leaves one sleep in the background and then turns into another through exec, so
    // two processes of the group are running when the end is forced.
    std::string sh = "sh", c = "-c", script = "sleep 30 & echo up; exec sleep 30";
    char* argv[] = {sh.data(), c.data(), script.data(), nullptr};
    HOsChild child = nullptr;
    u32 step = 0;
    ASSERT_EQ(OsChildStart(argv, &child, &step), 0);
    char line[3] = {};
    // Waiting for this line makes sure that the background sleep has been launched before the
    // group is ended.
    ASSERT_EQ(OsChildRead(child, OS_CHILD_OUTPUT, line, sizeof(line)), 3);
    EXPECT_EQ(std::string(line, 3), "up\n");
    int exitCode = 0;
    // The wait runs in its own thread, since it blocks until the program is ended from this one.
    std::thread waiter([&] { EXPECT_EQ(OsChildWait(child, &exitCode), 0); });
    EXPECT_TRUE(OsChildTerminate(child));
    waiter.join();
    // SIGKILL is 9, so the code is 137.
    EXPECT_EQ(exitCode, 128 + SIGKILL);
    // The program has already ended and been waited for, so there is nothing left to end.
    EXPECT_FALSE(OsChildTerminate(child));
    // The background sleep went with it: the output reaches its end.
    EXPECT_EQ(ReadToEnd(child, OS_CHILD_OUTPUT), "");
    // Comes last, after the waiting thread has finished and the pipe has been read to its end.
    OsChildClose(child);
}

}  // namespace
