/*
 * Exercises the heap layer by replacing its client, a table of function pointers that
 * MemSetHeapCli installs while handing back the previous one. The previous client is kept in
 * s_inner, and the replacement functions forward to it whatever they do not fail, count or fake
 * themselves. The failing and one-block clients are installed only inside EXPECT_EXIT, so the
 * changed heap and current folder end with that child process. The parent then judges the child by
 * its exit code and by the log files it left in the dump folder.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "Base/Os/Os.h"
#include "ErrTestUtil.h"

namespace {


bool Exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Fails large requests; everything else goes to the previous client.
const MemHeapCli* s_inner;
// The limit is 1 MiB: the 16-byte block of the tests passes, the 1 << 24 byte requests get null.
// s_inner must be set before a small request arrives.
void* FailingAlloc(std::size_t bytes, u32 flags, const char* file, int line) {
    return bytes >= (1u << 20) ? nullptr : s_inner->alloc(bytes, flags, file, line);
}
// A refused request never reaches the previous client, so the old block stays as it was.
void* FailingRealloc(void* block, std::size_t bytes, u32 flags, const char* file, int line) {
    return bytes >= (1u << 20) ? nullptr : s_inner->realloc(block, bytes, flags, file, line);
}
// Walking, freeing and sizing go straight through, because blocks made before the swap belong to
// the previous client.
void InnerWalk(MemReportProc proc, MemReportContext* context) {
    s_inner->walk(proc, context);
}
void InnerFree(void* block) {
    s_inner->free(block);
}
std::size_t InnerSize(const void* block) {
    return s_inner->size(block);
}
// The initialisers are positional: alloc, walk, free, realloc, size.
const MemHeapCli s_failingCli = {FailingAlloc, InnerWalk, InnerFree, FailingRealloc, InnerSize};

// A client that reports one recorded block.
int s_fakeBlock;
void OneBlockWalk(MemReportProc proc, MemReportContext* context) {
    proc(context, 77, "Some/File.cpp", 24, 0, &s_fakeBlock);
}
const MemHeapCli s_oneBlockCli = {FailingAlloc, OneBlockWalk, InnerFree, FailingRealloc, InnerSize};

// Counts calls through CountingAlloc only; the test compares differences, not absolute values.
std::atomic<int> s_allocs;
void* CountingAlloc(std::size_t bytes, u32 flags, const char* file, int line) {
    ++s_allocs;
    return s_inner->alloc(bytes, flags, file, line);
}
const MemHeapCli s_countingCli = {CountingAlloc, InnerWalk, InnerFree, FailingRealloc, InnerSize};

}  // namespace

TEST(OsMem, FreeNullDoesNothing) {
    MemFree(nullptr);
}

TEST(OsMem, AllocFlagsAndDup) {
    u8* zero = (u8*)MEMALLOC(100, MEM_FLAG_ZERO);
    EXPECT_GE(MemSize(zero), 100u);
    // Runs to MemSize and not to 100, so the zero flag has to cover the whole usable block,
    // including bytes beyond the request.
    for (std::size_t i = 0; i < MemSize(zero); ++i)
        ASSERT_EQ(0, zero[i]);
    MemFree(zero);

    // A null block turns the reallocation into a plain allocation, which has to honour the zero
    // flag too.
    u8* grown = (u8*)MEMREALLOC(nullptr, 64, MEM_FLAG_ZERO);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(0, grown[i]);
    std::memset(grown, 0x5a, 64);
    // Growing from 64 to 4096 bytes may move the block, so the returned pointer replaces the old
    // one and the first 64 bytes must have come along.
    grown = (u8*)MEMREALLOC(grown, 4096, 0);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(0x5a, grown[i]);
    MemFree(grown);

    const char text[] = "copied";
    // sizeof(text) is 7 and includes the terminator, so the copy can be compared as a string.
    char* dup = (char*)MemDup(text, sizeof(text), 0, __FILE__, __LINE__);
    EXPECT_STREQ(text, dup);
    MemFree(dup);
    MemFree(MEMALLOC(0, 0));  // a zero-byte block is a real block
}

TEST(OsMem, InPlaceResizeFailsWithoutTouchingTheBlock) {
    u8* block = (u8*)MEMALLOC(32, 0);
    std::memset(block, 0x33, 32);
    const std::size_t size = MemSize(block);
    // On failure the result is null and the caller still owns the block, which is why it is read,
    // resized and freed below.
    EXPECT_EQ(nullptr, MEMREALLOC(block, 1 << 20, MEM_FLAG_INPLACE));
    EXPECT_EQ(size, MemSize(block));
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(0x33, block[i]);
    // Within the usable size the block stays where it is.
    EXPECT_EQ(block, MEMREALLOC(block, size, MEM_FLAG_INPLACE));
    // Shrinking must not move the block either.
    EXPECT_EQ(block, MEMREALLOC(block, 8, MEM_FLAG_INPLACE));
    MemFree(block);
}

TEST(OsMem, OperatorsForwardToTheHeapClient) {
    s_inner = MemSetHeapCli(&s_countingCli);
    // Taken after the swap, so the check below sees just the two new expressions: one for the
    // single int, one for the array.
    const int before = s_allocs;
    int* single = new int(5);
    int* many = new int[9];
    EXPECT_EQ(before + 2, s_allocs);
    delete single;
    delete[] many;
    // s_inner still holds the client that was active before the test, so this puts it back.
    MemSetHeapCli(s_inner);
}

// The limit is exclusive: a request of exactly MAX_ALLOC bytes already fails the check bytes <
// MAX_ALLOC.
TEST(OsMem, OversizedRequestIsAnAssertion) {
    const std::string dir = NewDumpDir();
    EXPECT_EXIT(
        {
            ErrSetDumpDir(Wide(dir).c_str());
            MemAlloc(MAX_ALLOC, 0, __FILE__, __LINE__);
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_NE(std::string::npos, ReadFile(dir + "/Quillfen.log").find("Assertion: bytes < MAX_ALLOC\r\n"));
}

TEST(OsMem, InjectedAllocationFailureEndsWithOutOfMemoryReport) {
    struct Case {
        const char* name;
        bool realloc;
    };
    for (const Case& c : {Case{"alloc", false}, Case{"realloc", true}}) {
        const std::string dir = NewDumpDir(c.name);
        // The small block comes from the regular client before the swap, so the realloc case has a
        // real block to grow. The current folder is changed as well, so that a MemErr.log written
        // there would be found by the check below.
        EXPECT_EXIT(
            {
                ErrSetDumpDir(Wide(dir).c_str());
                EXPECT_EQ(0, chdir(dir.c_str()));
                void* block = MEMALLOC(16, 0);
                s_inner = MemSetHeapCli(&s_failingCli);
                if (c.realloc)
                    MemRealloc(block, 1 << 24, 0, "Game/Loader.cpp", 99);
                else
                    MemAlloc(1 << 24, 0, "Game/Loader.cpp", 99);
            },
            ::testing::ExitedWithCode(1), "")
            << c.name;
        const std::string log = ReadFile(dir + "/Quillfen.log");
        // Position 0 means the log begins with this text, and the file and line are those the
        // caller passed in.
        EXPECT_EQ(0u, log.find("*--> Crash <--*\r\nAssertion: Out of memory\r\nGame/Loader.cpp(99)\r\n")) << c.name;
        // The release client records no blocks: no error report file.
        EXPECT_FALSE(Exists(dir + "/MemErr.log")) << c.name;
    }
}

TEST(OsMem, TwoThreadsOutOfMemoryGiveOneReport) {
    const std::string dir = NewDumpDir();
    EXPECT_EXIT(
        {
            ErrSetDumpDir(Wide(dir).c_str());
            s_inner = MemSetHeapCli(&s_failingCli);
            std::atomic<int> ready{0};
            auto run = [&ready] {
                // Each thread counts itself in and spins until both are there, so the two failing
                // requests start as close together as possible.
                ++ready;
                while (ready < 2) {
                }
                MemAlloc(1 << 24, 0, "Both.cpp", 1);
            };
            std::thread a(run);
            std::thread b(run);
            a.join();
            b.join();
        },
        ::testing::ExitedWithCode(1), "");
    const std::string log = ReadFile(dir + "/Quillfen.log");
    EXPECT_EQ(1u, [&] {
        std::size_t count = 0;
        // Searching on from at + 1 finds further copies of the message; two reports would give 2.
        for (std::size_t at = log.find("Out of memory"); at != std::string::npos; at = log.find("Out of memory", at + 1))
            ++count;
        return count;
    }());
}

TEST(OsMem, ReportsWithRecordingAndReleaseClients) {
    const std::string dir = NewDumpDir();
    // The exit code tells the failing step apart: 2 for the folder, 3 for an unexpected file, 0
    // for success.
    EXPECT_EXIT(
        {
            mkdir(dir.c_str(), 0700);
            if (chdir(dir.c_str()) != 0)
                std::exit(2);
            // The release client visits no block: no file.
            MemLeakReport();
            if (Exists("MemLeak.log"))
                std::exit(3);
            s_inner = MemSetHeapCli(&s_oneBlockCli);
            MemLeakReport();
            MemSetHeapCli(s_inner);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // MatchesRegex has to match the whole text, so the file holds exactly one line. The offset is
    // left open apart from being hexadecimal.
    EXPECT_THAT(ReadFile(dir + "/MemLeak.log"),
                ::testing::MatchesRegex("offset 0x[0-9a-f]+ size 24 Some/File.cpp:77\r\n"));
}

TEST(OsMem, LeakReportDisabled) {
    const std::string dir = NewDumpDir();
    // The installed client does report a block, so a missing file can only come from the disable
    // call. The switch is set in the child and does not reach other tests.
    EXPECT_EXIT(
        {
            mkdir(dir.c_str(), 0700);
            if (chdir(dir.c_str()) != 0)
                std::exit(2);
            s_inner = MemSetHeapCli(&s_oneBlockCli);
            MemLeakReportDisable();
            MemLeakReport();
            std::exit(Exists("MemLeak.log") ? 3 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The figures depend on the machine, so only relations between them are checked.
TEST(OsMem, SystemStatus) {
    MemSystemStatus status;
    MemGetSystemStatus(&status);
    EXPECT_GT(status.totalPhysMb, 0u);
    EXPECT_LE(status.availPhysMb, status.totalPhysMb);
    EXPECT_GE(status.totalPageFileMb, status.totalPhysMb);
    EXPECT_LE(status.availVirtualMb, status.totalVirtualMb);
    EXPECT_LE(status.memoryLoad, 100u);
}
