/*
 * Checks IPv4 address parsing, printing, comparison and hosts-file search directly, then
 * asynchronous name lookups in a child process. Text literals are narrow: W widens them for the
 * calls, and Narrow turns results back for comparison. In the lookup part, Run issues requests
 * whose user data is an index into s_results, Proc fills that slot, and WaitCalls polls its call
 * count. The gate flag keeps one callback busy, so that a later request can be cancelled while it
 * is still queued.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "Base/Os/OsAddr.h"
#include "Base/Os/OsExe.h"
#include "Base/Private/ExeAddrInt.h"
#include "ExeTestUtil.h"

namespace {

// Widens byte by byte, which gives the right text for ASCII only.
std::u16string W(const char* text) {
    std::u16string out;
    for (; *text; ++text)
        out += (char16_t)*text;
    return out;
}

std::string Narrow(const wchar* text) {
    std::string out;
    for (; *text; ++text)
        out += (char)*text;
    return out;
}

struct ParseCase {
    const char* text;
    bool ok;
    u32 address;  // host order
    u32 port;
};

TEST(ExeAddr, FromStringTable) {
    const ParseCase cases[] = {
        {"192.168.0.1:8080", true, 0xC0A80001, 8080},
        {"192.168.0.1", true, 0xC0A80001, 6112},  // default port
        {"  \t10.1", true, 0x0A010000, 6112},      // missing bytes stay 0
        {"10.0.0.010", true, 0x0A000008, 6112},    // leading 0: octal
        {"0x7f.0.0.1:0x50", true, 0x7F000001, 80},
        {"1.2.3.4 trailing", true, 0x01020304, 6112},
        {"0.0.0.0", false, 0, 0},
        {"1.2.3.4.5", false, 0, 0},
        {"256.1.1.1", false, 0, 0},
        {"08.1.1.1", false, 0, 0},  // 8 is no octal digit
        {"1..2", false, 0, 0},
        {"1.2.3.", false, 0, 0},
        {"1.2.3.4x", false, 0, 0},
        {"a.b.c.d", false, 0, 0},
        {"", false, 0, 0},
        {"1.2.3.4:0", false, 0, 0},
        {"1.2.3.4:65536", false, 0, 0},
        {"1.2.3.4:99999999999999999999", false, 0, 0},
        {"1.2.3.4:", false, 0, 0},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        ExeAddress addr;
        // A dirty pattern, so the check of the zero bytes below fails if the parser leaves them
        // unwritten.
        std::memset(&addr, 0xCD, sizeof(addr));
        const std::u16string text = W(c.text);
        EXPECT_EQ(AddrFromString(&addr, text.c_str(), 6112), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(addr.family, 2);
        EXPECT_EQ(ntohl(addr.address), c.address);
        EXPECT_EQ(AddrGetPort(addr), c.port);
        for (u8 z : addr.zero)
            EXPECT_EQ(z, 0);
    }
    ExeAddress addr;
    EXPECT_FALSE(AddrFromString(&addr, u"1.2.3.4", 0));  // no port at all
}

TEST(ExeAddr, ToStringCompareAndPorts) {
    ExeAddress a, b;
    ASSERT_TRUE(AddrFromString(&a, u"10.0.0.1:80", 0));
    ASSERT_TRUE(AddrFromString(&b, u"10.0.0.1:81", 0));
    wchar text[32];
    EXPECT_EQ(AddrToString(a, text, 32, 0), 8u);
    EXPECT_EQ(Narrow(text), "10.0.0.1");
    EXPECT_EQ(AddrToString(a, text, 32, 1), 11u);
    EXPECT_EQ(Narrow(text), "10.0.0.1:80");
    // The count leaves out the terminator: five units hold 10.0 and the null, so 4 comes back.
    EXPECT_EQ(AddrToString(a, text, 5, 1), 4u);  // cut and terminated
    EXPECT_EQ(Narrow(text), "10.0");

    EXPECT_TRUE(AddrEqualHost(a, b));
    // Ports compare as stored (network order): 80 is 0x5000, 81 is 0x5100.
    EXPECT_LT(AddrCompare(a, b), 0);
    EXPECT_EQ(AddrCompare(a, a), 0);
    AddrSetPort(0x0102, &b);  // stored as 0x0201, below 0x5000
    EXPECT_GT(AddrCompare(a, b), 0);
    EXPECT_EQ(AddrGetPort(b), 0x0102u);
    ExeAddress c;
    ASSERT_TRUE(AddrFromString(&c, u"10.0.0.2:1", 0));
    EXPECT_FALSE(AddrEqualHost(a, c));
    EXPECT_NE(AddrCompare(a, c), 0);
    // The host outranks the port: c's port 1 is stored as 0x0100, below a's 0x5000, yet a still
    // sorts first.
    EXPECT_LT(AddrCompare(a, c), 0);
    EXPECT_GT(AddrCompare(c, a), 0);
}

// Format 0 prints the host and 1 adds the port; 2 is the first index past the table.
TEST(ExeAddrDeathTest, ToStringFormatAboveOneIsFatal) {
    ExeAddress a{};
    wchar text[32];
    EXPECT_DEATH(AddrToString(a, text, 32, 2), "format < arrsize\\(s_fmts\\)");
}

TEST(ExeAddr, HostsFileLines) {
    const char text[] =
        "# comment line\n"
        "127.0.0.1\tlocalhost\n"
        "::1 localhost ip6-localhost\n"
        "10.0.0.5 Example other # example in a comment: 10.9.9.9 example\n"
        "junk example\n"
        "10.0.0.6 example\r\n"
        "10.0.0.7 examples\n"
        "10.0.0.8";  // no name, no newline
    ExeAddress out[4];
    EXPECT_EQ(AddrHostsFind(text, sizeof(text) - 1, "example", 6112, out, 4), 2u);
    EXPECT_EQ(ntohl(out[0].address), 0x0A000005u);
    EXPECT_EQ(ntohl(out[1].address), 0x0A000006u);
    EXPECT_EQ(AddrGetPort(out[1]), 6112u);
    EXPECT_EQ(AddrHostsFind(text, sizeof(text) - 1, "example", 1, out, 1), 1u);  // capped
    // The ::1 line names localhost too, but only the IPv4 line counts.
    EXPECT_EQ(AddrHostsFind(text, sizeof(text) - 1, "localhost", 1, out, 4), 1u);
    EXPECT_EQ(AddrHostsFind(text, sizeof(text) - 1, "missing", 1, out, 4), 0u);
    EXPECT_EQ(AddrHostsFind(text, 0, "example", 1, out, 4), 0u);
}

// ---------------------------------------------------------------------------
// Lookups run on the "ExeLookup" thread (child process: the pool starts there).
// ---------------------------------------------------------------------------
namespace lookup {

struct Result {
    std::atomic<int> calls{0};
    std::atomic<int> onLookupThread{0};
    u32 count = 0;
    ExeAddress first{};
    std::u16string name;
};
Result s_results[4];
std::atomic<bool> s_gateOpen{false};

void Proc(void* userData, const wchar* name, u32 count, const ExeAddress* addresses) {
    Result& r = s_results[(intptr_t)userData];
    char thread[16] = {};
    pthread_getname_np(pthread_self(), thread, sizeof(thread));
    if (!std::strcmp(thread, "ExeLookup"))
        ++r.onLookupThread;
    r.count = count;
    if (count)
        r.first = addresses[0];
    r.name = name;
    // Raised last: WaitCalls polls this counter, so once it is seen the plain fields above are
    // complete.
    ++r.calls;
    // The first lookup holds the thread, so later ones stay queued.
    if ((intptr_t)userData == 1)
        while (!s_gateOpen)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool WaitCalls(int index) {
    for (int i = 0; i < 10000 && !s_results[index].calls; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // False on a timeout and also after a second call.
    return s_results[index].calls == 1;
}

void Run() {
    // SIGALRM ends a hung child, so the test fails instead of blocking the run.
    alarm(60);
    // The system resolver.
    u32 id = 0;
    AddrLookup(&id, Proc, u"localhost", 6112, (void*)0);
    CHILD_CHECK(id == 3);
    CHILD_CHECK(WaitCalls(0));
    CHILD_CHECK(s_results[0].onLookupThread == 1);
    // The resolver may give several addresses for localhost, so the count has only a lower limit.
    CHILD_CHECK(s_results[0].count >= 1);
    CHILD_CHECK(ntohl(s_results[0].first.address) == 0x7F000001);
    CHILD_CHECK(AddrGetPort(s_results[0].first) == 6112);

    // A hosts file: the name's port suffix wins, the procedure sees the name as given.
    char path[] = "/tmp/ovhostsXXXXXX";
    const int fd = mkstemp(path);
    const char hosts[] = "10.1.2.3 example\n";
    CHILD_CHECK(write(fd, hosts, sizeof(hosts) - 1) == (ssize_t)(sizeof(hosts) - 1));
    close(fd);
    std::u16string widePath = W(path);
    AddrLookupTestSetHostsFile(widePath.c_str());
    AddrLookup(&id, Proc, u"example:6112", 80, (void*)1);
    CHILD_CHECK(id == 5);
    // Queued behind the first, then cancelled: called once with nothing.
    u32 cancelled = 0;
    AddrLookup(&cancelled, Proc, u"example", 80, (void*)2);
    AddrLookup(nullptr, Proc, u"unknown-name", 80, (void*)3);
    // Lookup 1 cannot return from Proc until the gate opens, so request 2 is still waiting at this
    // point. Opening the gate first could let it finish with a real address.
    AddrLookupCancel(Proc, cancelled);
    s_gateOpen = true;
    CHILD_CHECK(WaitCalls(1) && WaitCalls(2) && WaitCalls(3));
    CHILD_CHECK(s_results[1].count == 1);
    CHILD_CHECK(ntohl(s_results[1].first.address) == 0x0A010203);
    CHILD_CHECK(AddrGetPort(s_results[1].first) == 6112);
    CHILD_CHECK(s_results[1].name == u"example:6112");
    CHILD_CHECK(s_results[2].count == 0);
    CHILD_CHECK(s_results[3].count == 0);  // not in the file
    // Every lookup is done and freed: the cancelled one was called once.
    CHILD_CHECK(WaitFor([] { return IoPerfGet(14) == 0; }));
    CHILD_CHECK(s_results[2].calls == 1);
    // Counter 15 matches the four lookups issued, and 14 is back to 0 once none is left.
    CHILD_CHECK(IoPerfGet(14) == 0 && IoPerfGet(15) == 4);
    AddrLookupTestSetHostsFile(nullptr);
    unlink(path);
    std::fprintf(stderr, "lookups ok\n");
    std::exit(0);
}

}  // namespace lookup

TEST(ExeAddrDeathTest, LookupsRunOnTheLookupThread) {
    EXPECT_EXIT(lookup::Run(), ::testing::ExitedWithCode(0), "lookups ok");
}

}  // namespace
