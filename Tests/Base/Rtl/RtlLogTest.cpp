/*
 * Checks the log from the formatting calls to the places a message can reach: handlers, queues and
 * files. The handlers here append to one shared vector, which the fixture empties before each
 * test. Handlers, open files and throttle records belong to the process and not to a test, so a
 * test has to remove, close or flush what it adds. The throttle tests run on a manual clock, so
 * the time limits are checked to the millisecond without waiting.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/Rtl.h"
#include "TestContext.h"

namespace {

struct Line {
    int severity;
    std::u16string text;
    int handler;
};
// Shared by the Capture handlers, in the order of their calls, which is how the tests see both the
// texts and the handler order.
std::vector<Line> s_lines;

// Handlers are added and removed by function pointer. Each N makes a separate function with its
// own address, and the stored number tells which one ran.
template <int N>
void Capture(int severity, const wchar* text) {
    s_lines.push_back({severity, text, N});
}

class RtlLog : public ::testing::Test {
protected:
    void SetUp() override {
        s_lines.clear();
        LogAddHandler(Capture<1>);
    }
    // A test may already have removed this handler itself. Removing one that is absent does
    // nothing.
    void TearDown() override { LogRemoveHandler(Capture<1>); }
};

// Binary mode keeps the bytes as written. A file that can't be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Reads until the queue returns null and joins the texts with semicolons, so "m1;m2;" shows both
// content and order.
std::u16string Drain(LogQueue* queue) {
    std::u16string all;
    // Starts at a value that is not the end mark, so the check below proves that the last call
    // wrote it.
    int severity = -1;
    while (const wchar* text = LogQueueGet(queue, &severity)) {
        all += text;
        all += u';';
    }
    EXPECT_EQ(severity, LOG_QUEUE_END);
    return all;
}

TEST_F(RtlLog, FormatsWideAndNarrowForEveryHandler) {
    LogMsg(LOG_ERROR, u"%s=%d", u"x", 5);
    // In the narrow call %s takes UTF-8 and %S takes a wide string. The two bytes C3 A9 must
    // arrive as the single character U+00E9.
    LogMsgA(LOG_PERF, "%s/%S %u", "n\xC3\xA9", u"w", 7u);
    ASSERT_EQ(s_lines.size(), 2u);
    EXPECT_EQ(s_lines[0].severity, LOG_ERROR);
    EXPECT_EQ(s_lines[0].text, u"x=5");
    EXPECT_EQ(s_lines[1].severity, LOG_PERF);
    EXPECT_EQ(s_lines[1].text, u"n\u00E9/w 7");

    // Texts are cut at 1023 characters.
    const std::u16string longText(3000, u'y');
    // The wide and the narrow call each format 3000 characters, so both paths have to cut at the
    // same length.
    LogMsg(LOG_DEBUG, u"%s", longText.c_str());
    const std::string longNarrow(3000, 'z');
    LogMsgA(LOG_DEBUG, "%s", longNarrow.c_str());
    ASSERT_EQ(s_lines.size(), 4u);
    EXPECT_EQ(s_lines[2].text, longText.substr(0, 1023));
    EXPECT_EQ(s_lines[3].text, std::u16string(1023, u'z'));

    // With no handler installed the line goes nowhere.
    LogRemoveHandler(Capture<1>);
    LogMsg(LOG_DEBUG, u"dropped");
    EXPECT_EQ(s_lines.size(), 4u);
}

TEST_F(RtlLog, FourHandlerSlotsInOrder) {
    LogAddHandler(Capture<2>);
    LogAddHandler(Capture<3>);
    LogAddHandler(Capture<4>);
    // The extra handler is dropped without an error, which the order 1, 2, 3, 4 below shows.
    LogAddHandler(Capture<5>);  // no slot left
    LogMsg(LOG_DEBUG, u"a");
    std::vector<int> order;
    for (const Line& l : s_lines)
        order.push_back(l.handler);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));

    LogRemoveHandler(Capture<2>);
    LogRemoveHandler(Capture<7>);  // absent: nothing happens
    LogAddHandler(Capture<5>);     // takes the freed slot
    s_lines.clear();
    LogMsg(LOG_DEBUG, u"b");
    order.clear();
    for (const Line& l : s_lines)
        order.push_back(l.handler);
    // Handlers run in slot order, not by age: 5 now sits in the second slot and runs before 3 and
    // 4.
    EXPECT_EQ(order, (std::vector<int>{1, 5, 3, 4}));
    LogRemoveHandler(Capture<3>);
    LogRemoveHandler(Capture<4>);
    LogRemoveHandler(Capture<5>);
}

TEST_F(RtlLog, QueuesSeeHistoryOrLaterMessages) {
    // Messages are kept only while a queue exists. This one, unread until late in the test, keeps
    // the history for the reader opened from the start.
    LogQueue* keeper = LogQueueCreate(0);
    LogMsg(LOG_DEBUG, u"m1");
    LogMsg(LOG_PERF, u"m2");
    LogMsg(LOG_ERROR, u"m3");

    LogQueue* fromStart = LogQueueCreate(LOG_QUEUE_FROM_START);
    // Without the flag a queue begins behind the messages already held, so m1 to m3 are not for
    // it.
    LogQueue* later = LogQueueCreate(0);
    int severity = -1;
    const wchar* text = LogQueueGet(fromStart, &severity);
    ASSERT_TRUE(text);
    EXPECT_EQ(std::u16string(text), u"m1");
    EXPECT_EQ(severity, LOG_DEBUG);
    text = LogQueueGet(fromStart, &severity);
    ASSERT_TRUE(text);
    EXPECT_EQ(std::u16string(text), u"m2");
    EXPECT_EQ(severity, LOG_PERF);
    EXPECT_EQ(Drain(fromStart), u"m3;");
    EXPECT_EQ(Drain(later), u"");

    LogMsg(LOG_DEBUG, u"m4");
    EXPECT_EQ(Drain(later), u"m4;");
    EXPECT_EQ(Drain(fromStart), u"m4;");
    // This queue has not been read so far, so it gets all four although the other readers have
    // gone past them.
    EXPECT_EQ(Drain(keeper), u"m1;m2;m3;m4;");

    // A drained reader starts again with the next message.
    LogMsg(LOG_DEBUG, u"m5");
    EXPECT_EQ(Drain(keeper), u"m5;");
    LogQueueDestroy(later);
    LogQueueDestroy(fromStart);
    LogQueueDestroy(keeper);
}

TEST_F(RtlLog, LastQueueFreesHeldMessages) {
    LogQueue* a = LogQueueCreate(0);
    LogQueue* b = LogQueueCreate(0);
    LogMsg(LOG_DEBUG, u"held");
    int severity;
    const wchar* text = LogQueueGet(a, &severity);
    ASSERT_TRUE(text);
    // b still holds the message, and a's last text stays valid while b reads.
    EXPECT_EQ(Drain(b), u"held;");
    EXPECT_EQ(std::u16string(text), u"held");
    // Only when both queues are gone may the held message go, since each has its own place in the
    // shared history.
    LogQueueDestroy(b);
    LogQueueDestroy(a);

    // Nothing was kept without a queue, and nothing of before is held.
    LogMsg(LOG_DEBUG, u"unqueued");
    LogQueue* c = LogQueueCreate(LOG_QUEUE_FROM_START);
    EXPECT_EQ(Drain(c), u"");
    LogQueueDestroy(c);
}

TEST_F(RtlLog, ThrottleDropsRepeatsForTenSeconds) {
    static const char fileA[] = "A.cpp";
    static const char fileB[] = "B.cpp";
    TestManualClock clock;
    // A repeat means the same file, line and text. The calls below change one of the three at a
    // time, and each change makes the line new. The check only gives the decision and logs nothing
    // itself.
    EXPECT_TRUE(LogThrottleCheck(fileA, 10, u"t"));
    EXPECT_FALSE(LogThrottleCheck(fileA, 10, u"t"));
    EXPECT_TRUE(LogThrottleCheck(fileA, 11, u"t"));
    EXPECT_TRUE(LogThrottleCheck(fileA, 10, u"u"));
    EXPECT_TRUE(LogThrottleCheck(fileB, 10, u"t"));
    // At 9999 ms the line is still a repeat. One more millisecond lets it through, so the refused
    // call in between did not start the period again.
    ExeTimeTestStep(9999);
    EXPECT_FALSE(LogThrottleCheck(fileA, 10, u"t"));
    ExeTimeTestStep(1);
    EXPECT_TRUE(LogThrottleCheck(fileA, 10, u"t"));  // the old entry expired
    ExeTimeTestStep(5000);
    // The line let through at 10000 ms began a period of its own, which still runs 5000 ms later.
    EXPECT_FALSE(LogThrottleCheck(fileA, 10, u"t"));

    // The text reaches the handlers as formatted once: a '%' in it stays.
    EXPECT_TRUE(s_lines.empty());
    LogMsgThrottled(LOG_ERROR, fileA, 20, u"%s", u"100%d %s");
    // The second call of each pair is a repeat and reaches no handler, which leaves two lines from
    // four calls.
    LogMsgThrottled(LOG_ERROR, fileA, 20, u"%s", u"100%d %s");
    LogMsgThrottledA(LOG_PERF, fileA, 21, "%s-%S", "n", u"w");
    LogMsgThrottledA(LOG_PERF, fileA, 21, "%s-%S", "n", u"w");
    ASSERT_EQ(s_lines.size(), 2u);
    EXPECT_EQ(s_lines[0].text, u"100%d %s");
    EXPECT_EQ(s_lines[1].text, u"n-w");
    EXPECT_EQ(s_lines[1].severity, LOG_PERF);

    LogThrottleFlush();  // this test's lines are new again for the next
}

// Outside input can repeat a line once per record: a source line logs the
// first few lines of a burst, counts the rest, and the burst ends with the count.
TEST_F(RtlLog, ThrottledBurstsLogTheirFirstLinesThenOneCount) {
    static const char file[] = "Burst.cpp";
    TestManualClock clock;
    // The first source line changes its text each time and uses up its three lines with records 0,
    // 1 and 2, leaving 997. The second repeats one text, so only its first line is logged and 999
    // are counted.
    for (u32 record = 0; record < 1000; ++record) {
        LogMsgThrottledA(LOG_PERF, file, 1, "record %u", record);
        LogMsgThrottled(LOG_ERROR, file, 2, u"same");
    }
    // Logged once with nothing dropped, so this burst ends without a count line.
    LogMsgThrottledA(LOG_DEBUG, file, 3, "other place");
    LogMsg(LOG_DEBUG, u"plain");
    ExeTimeTestStep(LOG_THROTTLE_MS - 1);
    LogMsg(LOG_DEBUG, u"still in the burst");
    ExeTimeTestStep(1);
    // Calls to the log notice that a burst has run out, and unthrottled ones do too. Without a
    // later call or a flush the counts would stay pending.
    LogMsg(LOG_DEBUG, u"after");  // the counts come first
    LogMsgThrottledA(LOG_PERF, file, 1, "record %u", 0);  // a new burst

    // A count line takes the severity of the line it stands for and quotes the first text that was
    // dropped: record 3, after 0 to 2 were logged.
    const std::vector<std::pair<int, std::u16string>> expected = {
        {LOG_PERF, u"record 0"},
        {LOG_ERROR, u"same"},
        {LOG_PERF, u"record 1"},
        {LOG_PERF, u"record 2"},
        {LOG_DEBUG, u"other place"},
        {LOG_DEBUG, u"plain"},
        {LOG_DEBUG, u"still in the burst"},
        {LOG_PERF, u"Log: 997 more lines like \"record 3\" were not logged"},
        {LOG_ERROR, u"Log: 999 more lines like \"same\" were not logged"},
        {LOG_DEBUG, u"after"},
        {LOG_PERF, u"record 0"},
    };
    // The 997 and the quoted record 3 hold only for a limit of three lines.
    static_assert(LOG_THROTTLE_LINES == 3);
    std::vector<std::pair<int, std::u16string>> got;
    for (const Line& line : s_lines)
        got.push_back({line.severity, line.text});
    EXPECT_EQ(got, expected);

    // A flush ends the open bursts at once, and after it every line is new.
    s_lines.clear();
    LogMsgThrottled(LOG_ERROR, file, 2, u"same");
    LogMsgThrottled(LOG_ERROR, file, 2, u"same");
    LogThrottleFlush();
    LogMsgThrottled(LOG_ERROR, file, 2, u"same");
    // Nothing was dropped since the last flush, so this one adds no line and the total stays at
    // three.
    LogThrottleFlush();
    ASSERT_EQ(s_lines.size(), 3u);
    EXPECT_EQ(s_lines[1].text, u"Log: 1 more lines like \"same\" were not logged");
    EXPECT_EQ(s_lines[2].text, u"same");

    // Closing a log file writes the counts still due into it first.
    const std::string path = std::string(std::getenv("HOME")) + "/burst.txt";
    wchar wide[260];
    StrFromUtf8(wide, path.c_str(), arrsize(wide));
    ASSERT_EQ(LogFileOpen(wide), 1u);
    LogMsgThrottled(LOG_ERROR, file, 2, u"same");
    LogMsgThrottled(LOG_ERROR, file, 2, u"same");
    // The file must still be open when the count is written, so the counts go out before the
    // close.
    LogFileClose(1);
    EXPECT_EQ(ReadFile(path), "Error: same\nError: Log: 1 more lines like \"same\" were not logged\n");
}

// File ids count from 1 and follow the list of open files, so closing one moves the later ones
// down. An id is good only until an earlier file closes; 0 reports a failed open.
TEST_F(RtlLog, FilesGetLinesAndIdsMoveOnClose) {
    const std::string dir = std::getenv("HOME");
    const std::string path1 = dir + "/log1.txt";
    const std::string path2 = dir + "/log2.txt";
    wchar wide1[260];
    wchar wide2[260];
    StrFromUtf8(wide1, path1.c_str(), arrsize(wide1));
    StrFromUtf8(wide2, path2.c_str(), arrsize(wide2));

    EXPECT_EQ(LogFileOpen(u"/nonexistent-dir/x/log.txt"), 0u);
    ASSERT_EQ(LogFileOpen(wide1), 1u);
    ASSERT_EQ(LogFileOpen(wide2), 2u);
    struct stat st;
    ASSERT_EQ(stat(path1.c_str(), &st), 0);
    // Only the owner may read or write a log file. The mask leaves just the permission bits of the
    // mode.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    LogMsg(LOG_ERROR, u"both \u00E9");
    LogFileClose(1);  // file 2 becomes id 1
    // Neither 0 nor 2 is an open id by now, so both calls must leave the remaining file alone.
    LogFileClose(0);
    LogFileClose(2);
    LogMsg(LOG_DEBUG, u"second only");
    // This severity only labels the line here: LogMsg returns and the test goes on.
    LogMsg(LOG_FATAL, u"%d%%", 50);
    LogFileClose(1);
    LogMsg(LOG_PERF, u"no file");

    EXPECT_EQ(ReadFile(path1), "Error: both \xC3\xA9\n");
    EXPECT_EQ(ReadFile(path2), "Error: both \xC3\xA9\nDebug: second only\nFatal: 50%\n");
    // The capture handler saw all four lines: files do not take handler slots from it.
    EXPECT_EQ(s_lines.size(), 4u);
}

TEST_F(RtlLog, FilesOnlyInPrivateFoldersAndNeverThroughALink) {
    const std::string dir = std::string(std::getenv("HOME")) + "/logs";
    ASSERT_EQ(0, mkdir(dir.c_str(), 0700));
    const std::string target = dir + "/target.txt";
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // the log is opened.
    std::ofstream(target) << "keep";
    // The link lies in a folder with mode 0700, so the refusal can only come from the link and not
    // from the folder.
    ASSERT_EQ(0, symlink(target.c_str(), (dir + "/link.log").c_str()));
    const std::string shared = dir + "/shared";
    ASSERT_EQ(0, mkdir(shared.c_str(), 0700));
    // mkdir has its mode cut by the umask, while chmod sets it exactly, so the folder really is
    // writable by everyone.
    ASSERT_EQ(0, chmod(shared.c_str(), 0777));
    for (const std::string& path : {dir + "/link.log", shared + "/log.txt"}) {
        SCOPED_TRACE(path);
        s_lines.clear();
        wchar wide[260];
        StrFromUtf8(wide, path.c_str(), arrsize(wide));
        EXPECT_EQ(0u, LogFileOpen(wide));
        // A refused open reports one error to the handlers, so the caller learns more than the 0
        // it gets back.
        ASSERT_EQ(1u, s_lines.size());
        EXPECT_EQ(LOG_ERROR, s_lines[0].severity);
        EXPECT_NE(std::u16string::npos, s_lines[0].text.find(u"refused"));
    }
    // The target keeps its old content, so the refusal came before anything was truncated or
    // appended through the link.
    EXPECT_EQ("keep", ReadFile(target));
    struct stat st;
    // lstat must fail, which means the refused open left no empty file behind.
    EXPECT_NE(0, lstat((shared + "/log.txt").c_str(), &st));
}

TEST(RtlLogDeath, BadArguments) {
    EXPECT_DEATH(LogMsgA(LOG_ERROR, nullptr), "format");
    // LOG_NUM_LOGTYPES is the first value past the valid severities, and -1 below tests the other
    // end of the range.
    EXPECT_DEATH(LogMsg(LOG_NUM_LOGTYPES, u"x"), "severity >= 0 && severity < LOG_NUM_LOGTYPES");
    EXPECT_DEATH(LogMsg(-1, u"x"), "severity >= 0");
    EXPECT_DEATH(LogQueueDestroy(nullptr), "logQ");
}

}  // namespace
