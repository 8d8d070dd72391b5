/*
 * Crashes a child process on purpose and checks what the reporter leaves behind. Most tests pick a
 * dump folder, run the failing code inside EXPECT_EXIT, and then read the text log and the binary
 * dump back in the parent, since the child's memory is gone by then. The helpers at the top are
 * the failing functions, kept out of line so that their names turn up in stack traces. Inside the
 * child the folder has to be set before the failure, and thread filters and log lines likewise,
 * because the reporter ends the process.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "Base/Os/Os.h"
#include "Base/Private/ErrDumpInt.h"
#include "ErrTestUtil.h"
#include "Base/Rtl/RtlLog.h"

// Called on a worker thread; external linkage so the trace can name it.
__attribute__((noinline)) void ErrDumpTestFailOnWorker() {
    ASSERTMSG(false, "worker invariant");
    // This leaves something to do after the failing call, so the compiler cannot turn that call
    // into a tail jump. The return address then lies in this function and the trace can name it.
    __asm__ volatile("");
}
// The constant stands three lines below the assertion, so __LINE__ - 3 is the assertion's own
// line. Adding or removing a line between them breaks the log comparison. The extern is needed
// because a namespace-scope const would otherwise have internal linkage.
extern const int g_errDumpTestFailLine = __LINE__ - 3;

// The volatile access cannot be optimized away, and noinline gives the fault a frame of its own
// for the trace to name.
__attribute__((noinline)) void ErrDumpTestRead(volatile int* address) {
    std::printf("%d\n", *address);
}

__attribute__((noinline)) void ErrDumpTestWrite(volatile int* address) {
    *address = 1;
}

// Being volatile, the flag must be read at each level, so the compiler cannot prove that the
// recursion has no end and transform it on that ground.
volatile bool g_errDumpTestDeeper = true;
__attribute__((noinline)) int ErrDumpTestRecurse(int depth) {
    // Each level takes at least these 512 bytes, so a stack of 8 MiB is used up after at most
    // 16384 calls. The writes through volatile keep the array from being dropped.
    volatile char pad[512];
    pad[0] = (char)depth;
    // Adding pad[0] after the call returns means the call is not in tail position. As a loop it
    // would never overflow the stack.
    return (g_errDumpTestDeeper ? ErrDumpTestRecurse(depth + 1) : 0) + pad[0];
}

namespace {


std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // The search moves on by one character, not by the length of the match, so overlapping matches
    // count: "aa" occurs twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The lines of one section, up to the blank line that ends it.
std::string Section(const std::string& log, const std::string& title) {
    // The result begins with the heading itself, so a caller that reads line by line has to take
    // the heading off first. An unknown title gives an empty string.
    const std::size_t start = log.find("*--> " + title + " <--*\r\n");
    if (start == std::string::npos)
        return {};
    // The last section of a log may have no blank line after it; the text then runs to the end of
    // the log.
    const std::size_t end = log.find("\r\n\r\n", start);
    return log.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

TEST(ErrDump, WorkerAssertionWritesCrashLogAndDump) {
    const std::string dir = NewDumpDir();
    // The statement runs in a child process, which must exit with status 1. The empty pattern
    // accepts whatever the child prints on standard error.
    EXPECT_EXIT(
        {
            ErrSetDumpDir(Wide(dir).c_str());
            // A worker of the pool, as game code fails in practice.
            ExeInitialize();
            ExePost([](void*) { ErrDumpTestFailOnWorker(); }, nullptr);
            ExeRun();
        },
        ::testing::ExitedWithCode(1), "");
    const std::string log = ReadFile(dir + "/Quillfen.log");
    ASSERT_FALSE(log.empty());
    // Comparing the position with 0 demands that the log begins with this text, not merely that it
    // holds it somewhere.
    EXPECT_EQ(0u, log.find("*--> Crash <--*\r\nAssertion: worker invariant\r\n" + std::string(__FILE__) + "(" +
                           std::to_string(g_errDumpTestFailLine) + ")\r\n"))
        << log.substr(0, 300);
    EXPECT_NE(std::string::npos, log.find("ProgramId: 1\r\nBuild: 38136\r\n"));
    EXPECT_NE(std::string::npos, log.find("*--> System <--*\r\nName: "));
    EXPECT_NE(std::string::npos, log.find("*--> DllList <--*\r\n"));
    EXPECT_NE(std::string::npos, log.find("*--> Thread 0x"));
    EXPECT_NE(std::string::npos, log.find("NtWorkerProc")) << "not on a pool worker";
    for (const char* reg : {"rax=", "rbx=", "r15=", "rip=", "rsp=", "rbp=", "cs=", "efl="})
        EXPECT_NE(std::string::npos, log.find(reg)) << reg;
    EXPECT_NE(std::string::npos, log.find("*--> Code <--*\r\n"));
    EXPECT_NE(std::string::npos, log.find("*--> Stack <--*\r\n"));
    EXPECT_NE(std::string::npos, log.find("*--> Error Logs <--*\r\n"));

    // The trace starts inside ErrFatal; its first return address is the failing call.
    const std::string trace = Section(log, "Trace");
    // getline splits at the line feed, so each line keeps its carriage return. That does not
    // matter to the searches and substrings below.
    std::istringstream lines(trace);
    std::string heading, first, second;
    std::getline(lines, heading);
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_NE(std::string::npos, first.find("ErrFatal")) << trace;
    EXPECT_NE(std::string::npos, second.find("ErrDumpTestFailOnWorker")) << trace;
    // The 16 characters after "Rt:" are the return address of the first frame, and the 16 after
    // the second line's three-character prefix are that frame's own address. Their being equal
    // shows that the two lines are caller and callee with no frame lost between them.
    EXPECT_EQ(first.substr(first.find("Rt:") + 3, 16), second.substr(3, 16)) << trace;

    const std::string dump = ReadFile(dir + "/Crash.dmp");
    // The size is asserted first because the comparison below reads eight bytes. It uses memcmp
    // since the expected bytes contain NULs, at which a string comparison would stop.
    ASSERT_GE(dump.size(), 16u);
    EXPECT_EQ(0, std::memcmp(dump.data(), "OVDM\x01\0\0\0", 8));
}

TEST(ErrDump, ReportTextRules) {
    // A bare line feed becomes a space; an addition larger than the report is cut.
    const std::string dir = NewDumpDir();
    // The first message is formatted to "first line", so it is equal to the second and fourth
    // ones. Four log calls thus come to two lines in the report, in the order in which each text
    // first came.
    EXPECT_EXIT(
        {
            ErrSetDumpDir(Wide(dir).c_str());
            LogQueueCreate(0);  // as start-up does, so that the log keeps its lines
            LogMsgA(LOG_ERROR, "first %s", "line");
            LogMsgA(LOG_ERROR, "first line");
            LogMsgA(LOG_DEBUG, "second\nline");
            LogMsgA(LOG_ERROR, "first line");
            ErrReportAddSection("Game Context", "MapId: 7");
            ErrReportAddSection("Big", std::string(0x90000, 'x').c_str());
            ErrFatal("line one\nline two\r\nline three", "Here.cpp", 12);
        },
        ::testing::ExitedWithCode(1), "");
    const std::string log = ReadFile(dir + "/Quillfen.log");
    EXPECT_NE(std::string::npos, log.find("Assertion: line one line two\r\nline three\r\nHere.cpp(12)\r\n"));
    // Added sections keep the order of the calls, and a line end is put after "MapId: 7", which
    // had none.
    EXPECT_NE(std::string::npos, log.find("*--> Game Context <--*\r\nMapId: 7\r\n*--> Big <--*\r\nxxx"));
    // Repeats of recent lines are left out.
    EXPECT_NE(std::string::npos, log.find("*--> Error Logs <--*\r\n(2) first line\r\n(0) second line\r\n\r\n"));
    // The second section alone is 0x90000 (589824) characters, more than the whole limit of
    // 0x80000 (524288). The log must stop at exactly the limit, and its last character being an x
    // shows that nothing is written after the cut.
    EXPECT_EQ(0x80000u, log.size());
    EXPECT_EQ('x', log.back());
}

TEST(ErrDump, ErrFatalfFormatsWithTheReportersOwnPath) {
    const std::string dir = NewDumpDir();
    EXPECT_EXIT(
        {
            ErrSetDumpDir(Wide(dir).c_str());
            ErrFatalf("CreateEvent %#x", 0x57u);
        },
        ::testing::ExitedWithCode(1), "");
    const std::string log = ReadFile(dir + "/Quillfen.log");
    EXPECT_NE(std::string::npos, log.find("Assertion: CreateEvent 0x57\r\n"));
    EXPECT_NE(std::string::npos, log.find("ErrFatal.cpp(0)\r\n"));
}

TEST(ErrDump, AccessViolationNamesReadOrWrite) {
    struct Case {
        void (*fault)(volatile int*);
        const char* access;
    };
    // The text in access has three uses: it names the folder, completes the expected sentence, and
    // by its first letter selects the function the trace must hold.
    for (const Case& c : {Case{ErrDumpTestRead, "read"}, Case{ErrDumpTestWrite, "written"}}) {
        const std::string dir = NewDumpDir(c.access);
        EXPECT_EXIT(
            {
                ErrSetDumpDir(Wide(dir).c_str());
                c.fault((volatile int*)0x10);
            },
            ::testing::ExitedWithCode(1), "");
        const std::string log = ReadFile(dir + "/Quillfen.log");
        // The address 0x10 is printed with all 16 digits. It lies in the first page, which is not
        // mapped, so both the load and the store fault.
        EXPECT_EQ(0u, log.find(std::string("*--> Crash <--*\r\nException: c0000005 \r\n"
                                           "Memory at address 0000000000000010 could not be ") +
                               c.access + "\r\n"))
            << log.substr(0, 200);
        EXPECT_NE(std::string::npos, Section(log, "Trace").find(c.access[0] == 'r' ? "ErrDumpTestRead"
                                                                                     : "ErrDumpTestWrite"));
    }
}

// A signal handler cannot run on a stack that is already full. A written report therefore shows
// that the handler was given another stack.
TEST(ErrDump, StackOverflowIsReportedOnItsOwnStack) {
    const std::string dir = NewDumpDir();
    EXPECT_EXIT(
        {
            ErrSetDumpDir(Wide(dir).c_str());
            ErrDumpTestRecurse(0);
        },
        ::testing::ExitedWithCode(1), "");
    const std::string log = ReadFile(dir + "/Quillfen.log");
    EXPECT_EQ(0u, log.find("*--> Crash <--*\r\nException: c00000fd \r\n")) << log.substr(0, 200);
    EXPECT_NE(std::string::npos, log.find("*--> Stack <--*\r\n"));
    EXPECT_EQ(std::string::npos, log.find("\r\nrax-32 "));  // no register dumps
}

// The signal is turned into text so that the log proves the filter saw the real exception: "MapId:
// 3" for SIGSEGV, "?" for another. Returning ERR_FILTER_CONTINUE_SEARCH hands the exception on;
// the report is still written afterwards.
int ErrDumpTestAddContext(ErrException* exception) {
    // As the event context's filter does: add what it knows, then go on to the reporter.
    ErrReportAddSection("Game Context", exception->signal == SIGSEGV ? "MapId: 3" : "?");
    return ERR_FILTER_CONTINUE_SEARCH;
}

TEST(ErrDump, ThreadFilterRunsFirst) {
    const std::string dir = NewDumpDir();
    EXPECT_EXIT(
        {
            ErrSetDumpDir(Wide(dir).c_str());
            ErrSetThreadFilter(ErrDumpTestAddContext);
            ErrDumpTestWrite((volatile int*)0x20);
        },
        ::testing::ExitedWithCode(1), "");
    const std::string log = ReadFile(dir + "/Quillfen.log");
    EXPECT_EQ(0u, log.find("*--> Crash <--*\r\nException: c0000005 \r\n"));
    // The filter adds its section before the report is written, yet the text appears behind the
    // error logs. The log section is empty here, so its heading is followed at once by the blank
    // line.
    EXPECT_NE(std::string::npos, log.find("*--> Error Logs <--*\r\n\r\n*--> Game Context <--*\r\nMapId: 3\r\n"));
}

// This runs in the test process itself, not in a child, so a SIGTRAP handler must already be in
// place. On x86 the saved instruction pointer is already past the one-byte int3, and returning
// from the handler goes on with the next statement.
TEST(ErrDump, BreakpointIsSteppedOver) {
    int after = 0;
    __asm__ volatile("int3");
    after = 1;
    EXPECT_EQ(1, after);
}

namespace {

// A named thread that waits until released.
struct Sleeper {
    // The lock guards both flags, and the one condition variable serves both directions: the new
    // thread announces that it waits, and later the owner announces the release.
    std::mutex lock;
    std::condition_variable wake;
    bool release = false;
    bool waiting = false;
    std::thread thread;

    // Returns once the thread waits: a dump signal that came while the thread
    // was still being set up (under the sanitizers, holding their locks)
    // could find it unable to answer.
    Sleeper() {
        // The lambda keeps a pointer to this object, which must therefore stay where it is until
        // the thread is joined.
        thread = std::thread([this] {
            std::unique_lock<std::mutex> hold(lock);
            // The flag is set with the lock held, and wait gives up the lock only as it goes to
            // sleep. The constructor can thus see the flag only once the thread is waiting.
            waiting = true;
            wake.notify_all();
            wake.wait(hold, [this] { return release; });
        });
        std::unique_lock<std::mutex> hold(lock);
        wake.wait(hold, [this] { return waiting; });
    }
    // Must be called before a Sleeper is destroyed, since the destructor of a std::thread that was
    // not joined calls std::terminate. A second call would fail in join.
    void Release() {
        {
            std::lock_guard<std::mutex> hold(lock);
            // Setting the flag under the lock stops it from changing between the thread's test of
            // the predicate and its going to sleep, where the notification would be lost.
            release = true;
        }
        wake.notify_all();
        thread.join();
    }
};

}  // namespace

TEST(ErrDump, ThreadCheckReportsAndGoesOn) {
    const std::string dir = NewDumpDir();
    auto check = [&dir] {
        ErrSetDumpDir(Wide(dir).c_str());
        Sleeper sleeper;
        const ErrThreadRef threads[] = {{pthread_self(), u"Main"}, {sleeper.thread.native_handle(), u"Sleeper"}};
        // With -1 no thread is marked as deadlocked and the call returns. Releasing and joining
        // the sleeper afterwards shows that the dumped thread can still run.
        ErrDumpThreads(threads, 2, -1);
        sleeper.Release();
        // The status 7 tells this ending apart from the status 1 with which the reporter ends a
        // process.
        std::exit(7);
    };
    EXPECT_EXIT(check(), ::testing::ExitedWithCode(7), "");
    const std::string log = ReadFile(dir + "/Quillfen.log");
    EXPECT_EQ(0u, log.find("*--> Crash <--*\r\nCheck Deadlock\r\n"));
    EXPECT_EQ(1u, Count(log, "*--> MainThread 0x"));
    EXPECT_EQ(1u, Count(log, "*--> SleeperThread 0x"));
    EXPECT_EQ(std::string::npos, log.find("DEADLOCKED"));
    EXPECT_EQ(2u, Count(log, "*--> Trace <--*"));
}

TEST(ErrDump, DeadlockReportEndsTheProcess) {
    const std::string dir = NewDumpDir();
    auto deadlock = [&dir] {
        ErrSetDumpDir(Wide(dir).c_str());
        // Held by a plain pointer and not released, because the report ends the process while the
        // thread still waits. A local object would bring in the destructor of an unjoined thread
        // if the call returned.
        Sleeper* sleeper = new Sleeper;
        const ErrThreadRef threads[] = {{pthread_self(), u"Main"}, {sleeper->thread.native_handle(), u"Stuck"}};
        // The last argument is an index into the array, so 1 selects the entry named Stuck.
        ErrDumpThreads(threads, 2, 1);
    };
    EXPECT_EXIT(deadlock(), ::testing::ExitedWithCode(1), "");
    const std::string log = ReadFile(dir + "/Quillfen.log");
    EXPECT_EQ(0u, log.find("*--> Crash <--*\r\nDeadlock\r\n"));
    const std::size_t marker = log.find("*--> THIS ONE IS DEADLOCKED <--*\r\n*--> StuckThread 0x");
    EXPECT_NE(std::string::npos, marker);
    // Threads are reported in array order. An absent main thread fails here as well, since npos is
    // not less than the marker.
    EXPECT_LT(log.find("*--> MainThread 0x"), marker);
    // The stuck thread was sent to the fault stub, whose report follows.
    EXPECT_NE(std::string::npos, log.find("Exception: c0000005 \r\nMemory at address 0000000000000000 could not be "
                                          "written\r\n"));
}

TEST(ErrDump, CrashFilesNeverGoThroughLinksOrIntoSharedFolders) {
    // Set up again in the death test's child, which re-runs the test: nothing here may fail there.
    const std::string linked = NewDumpDir("Linked");
    mkdir(linked.c_str(), 0700);
    for (const char* name : {"Quillfen.log", "Crash.dmp"}) {
        // The link's target holds known text, so a write that followed the link would show up as
        // changed content.
        std::ofstream(linked + "/" + name + ".target") << "keep";
        std::error_code exists;
        // The error_code overload reports a link that already exists without throwing, which
        // matters when the child repeats this setup.
        std::filesystem::create_symlink(linked + "/" + name + ".target", linked + "/" + name, exists);
    }
    const std::string shared = NewDumpDir("Shared");
    mkdir(shared.c_str(), 0700);
    // The mode given to mkdir is reduced by the umask; only chmod makes the folder writable to all
    // for certain.
    chmod(shared.c_str(), 0777);
    for (const std::string& dir : {linked, shared}) {
        SCOPED_TRACE(dir);
        EXPECT_EXIT(
            {
                ErrSetDumpDir(Wide(dir).c_str());
                ErrFatal("unsafe folder", "Here.cpp", 1);
            },
            ::testing::ExitedWithCode(1), "");
    }
    struct stat st;
    for (const char* name : {"Quillfen.log", "Crash.dmp"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ("keep", ReadFile(linked + "/" + name + ".target"));
        // lstat looks at the link itself. Together with the unchanged target this shows that the
        // link was neither followed nor replaced by a regular file.
        ASSERT_EQ(0, lstat((linked + "/" + name).c_str(), &st));
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        EXPECT_NE(0, lstat((shared + "/" + name).c_str(), &st));
    }
}

TEST(ErrDump, WithoutHomeTheCrashFilesGoToAPrivateFolder) {
    // Each TMPDIR stands for the shared temporary folder (open to all, sticky),
    // where anyone may have made the user's folder first, or a link in its place.
    const std::string folder = "/Orvane-" + std::to_string(geteuid());
    const bool root = geteuid() == 0;
    struct Case {
        const char* name;
        const char* said;  // on standard error; null when the files are written
    } cases[] = {
        {"Fresh", nullptr},
        {"Linked", "is a symbolic link in a folder others may write to"},
        {"Open", "belongs to another user or others may write to it"},
        {"Foreign", "belongs to another user or others may write to it"},
    };
    const std::string elsewhere = NewDumpDir("Elsewhere");
    mkdir(elsewhere.c_str(), 0700);
    for (const Case& c : cases) {
        if (!strcmp(c.name, "Foreign") && !root) {
            std::printf("[  SKIPPED ] a folder of another user's needs root to make\n");
            continue;
        }
        SCOPED_TRACE(c.name);
        // Set up again in the death test's child, which re-runs the test: nothing here may fail there.
        const std::string temp = NewDumpDir(c.name);
        mkdir(temp.c_str(), 0700);
        chmod(temp.c_str(), 01777);
        const std::string mine = temp + folder;
        // Linked puts a link in the folder's place, Open and Foreign a real directory, and Fresh
        // nothing, so that the reporter has to create it.
        if (!strcmp(c.name, "Linked")) {
            symlink(elsewhere.c_str(), mine.c_str());
        } else if (strcmp(c.name, "Fresh")) {
            mkdir(mine.c_str(), 0700);
            chmod(mine.c_str(), !strcmp(c.name, "Open") ? 0777 : 0700);
            // As root, the Open folder changes owner too. Both cases expect the same message,
            // which covers either reason.
            if (root && chown(mine.c_str(), 65534, 65534) != 0)
                std::printf("chown failed\n");
        }
        // The dump is written first, then the log.
        const std::string said = c.said ? std::string("Crash report: File .*") + folder + "/Crash.dmp refused: .*" +
                                              c.said + ".*Crash report: File .*" + folder + "/Quillfen.log refused"
                                        : std::string();
        EXPECT_EXIT(
            {
                unsetenv("HOME");
                unsetenv("XDG_DATA_HOME");
                setenv("TMPDIR", temp.c_str(), 1);
                ErrReportStaticInit();
                ErrFatal("no home", "Here.cpp", 2);
            },
            ::testing::ExitedWithCode(1), said);
        struct stat st;
        if (c.said) {
            // Both places are searched: a file written through the link would land in the other
            // folder, one written in spite of the mode or owner in the user's own.
            for (const std::string& where : {elsewhere, mine}) {
                EXPECT_NE(0, lstat((where + "/Quillfen.log").c_str(), &st)) << where;
                EXPECT_NE(0, lstat((where + "/Crash.dmp").c_str(), &st)) << where;
            }
            continue;
        }
        ASSERT_EQ(0, stat(mine.c_str(), &st));
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // The mask 07777 takes in the sticky and set-id bits too, so the new folder must have
        // exactly 0700, with nothing taken over from the 01777 parent.
        EXPECT_EQ(0700u, st.st_mode & 07777);
        EXPECT_EQ(geteuid(), st.st_uid);
        EXPECT_NE(std::string::npos, ReadFile(mine + "/Quillfen.log").find("Assertion: no home\r\n"));
        EXPECT_EQ(0, stat((mine + "/Crash.dmp").c_str(), &st));
    }
}

TEST(ErrDump, CrashTextsAndReplyAddress) {
    static const char text[] = "Senden";
    EXPECT_STREQ("&Send report to Quillfen", ErrGetText(0));
    EXPECT_STREQ("Sho&w details >>", ErrGetText(9));
    ErrSetText(0, text);
    ErrSetText(10, text);
    // This compares pointers, not characters: the table keeps the caller's pointer, so a
    // replacement text must outlive its use. That is why the array is static.
    EXPECT_EQ(text, ErrGetText(0));
    // Index 10 lies beyond the last text, number 9. Setting it has no effect that can be read
    // back, and reading it gives null.
    EXPECT_EQ(nullptr, ErrGetText(10));
    ErrSetReplyAddress(u"player@example.org");
    EXPECT_STREQ("player@example.org", ErrGetReplyAddress());
    ErrSetReplyAddress(std::u16string(300, u'a').c_str());
    // An address of 300 characters is cut to 127, not refused.
    EXPECT_EQ(127u, std::strlen(ErrGetReplyAddress()));
}
