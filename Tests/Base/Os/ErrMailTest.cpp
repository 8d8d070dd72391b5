/*
 * Sends crash reports to a scripted SMTP peer on this machine and compares what arrives with the
 * expected bytes. A test opens a dialog over a report buffer, starts the mailer with
 * ErrSendReport, and then polls the dialog until the state is no longer running. Two clocks are in
 * play: the mailer's deadline follows a stepped clock that moves only when a test moves it, while
 * waits for the peer are bounded in real time. Mail settings and the reply address are global, so
 * the fixture sets them before each of its tests and puts the defaults back afterwards. The last
 * tests call the address parser, the job and the settings directly.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Base/Os/Os.h"
#include "Base/Private/ErrDumpInt.h"
#include "ErrTestUtil.h"
#include "TestContext.h"
#include "Tools/SmtpPeer/SmtpPeer.h"

namespace {

constexpr char DOMAIN[] = "orvane.test";
constexpr char SENDER[] = "crash@orvane.test";
// The two spaces after the semicolon are deliberate: the To header repeats the list as it stands,
// while each rcpt command must carry one address without blanks.
constexpr char RECIPIENTS[] = "first@orvane.test;  second@orvane.test";
constexpr int REAL_WAIT_MS = 10000;  // safety net only; nothing waits for it to pass

// A crash dialog over a report buffer like the reporter's, on the stepped clock.
class ErrMail : public ::testing::Test {
protected:
    TestManualClock m_clock;
    void SetUp() override {
        ErrSetMailSettings({"", DOMAIN, SENDER, RECIPIENTS});
        ErrSetReplyAddress(u"player@example.org");
    }
    void TearDown() override {
        // Tests often destroy the dialog themselves, and some never open one, so this call has to
        // accept a dialog that is already destroyed or still zeroed.
        ErrCrashDialogDestroy(&m_dialog);
        ErrSetMailSettings({ERR_MAIL_DEFAULT_SERVER, ERR_MAIL_DEFAULT_DOMAIN, ERR_MAIL_DEFAULT_SENDER,
                            ERR_MAIL_DEFAULT_RECIPIENTS});
        ErrSetReplyAddress(u"");
    }

    void Open(const std::string& server, const std::string& report, const char* file = "/src/Base/Foo.cpp") {
        // A null field leaves that setting alone, so the domain, sender and recipients from SetUp
        // stay in force and only the server changes.
        ErrSetMailSettings({server.c_str(), nullptr, nullptr, nullptr});
        // The extra byte copies the terminating NUL. The report must fit the buffer, which has one
        // byte more than the capacity for this purpose.
        std::memcpy(m_buffer.data(), report.c_str(), report.size() + 1);
        ErrCrashDialogInit(&m_dialog, "Ov", "Assertion", file, 42, ERR_REPORT_CAPACITY, m_buffer.data());
    }

    // Polls as the dialog's timer does, without moving the clock, until the mailer ends.
    u32 WaitForOutcome() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(REAL_WAIT_MS);
        u32 state;
        // If the real-time limit passes first, the result is still ERR_SEND_RUNNING, so the
        // caller's comparison fails and the test does not hang.
        while ((state = ErrCrashDialogTimer(&m_dialog)) == ERR_SEND_RUNNING && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return state;
    }

    // The dialog is given a pointer into this vector, so the vector must not be resized while a
    // dialog is open.
    std::vector<char> m_buffer = std::vector<char>(ERR_REPORT_CAPACITY + 1);
    ErrCrashDialog m_dialog{};
};

std::string Message(const std::string& subject, const std::string& report, const std::string& reply,
                    const std::string& notesBlock) {
    // The notes block brings its own heading and line ends, or is empty when there are no notes.
    // The recipients go in unsplit, as they were set.
    return std::string("From: ") + SENDER + " <" + SENDER + ">\r\nTo: " + RECIPIENTS + "\r\nSubject: " + subject +
           "\r\nContent-Type: text/plain; charset=\"utf-8\"\r\n\r\n" + report + "\r\n*--> Email from <--*\r\n" + reply +
           "\r\n\r\n" + notesBlock;
}

std::string Dialogue(const std::string& message) {
    // The leading byte is the preamble, sent before the first command on ports other than 25. The
    // message is followed by a line end, a single dot and another line end, which is how SMTP
    // marks the end of the data.
    return std::string("\x08") + "helo " + DOMAIN + "\r\nmail from:<" + SENDER +
           ">\r\nrcpt to:<first@orvane.test>\r\nrcpt to:<second@orvane.test>\r\ndata\r\n" + message +
           "\r\n.\r\nquit\r\n";
}

TEST_F(ErrMail, DialogueByteExact) {
    const std::string report = "*--> Crash <--*\r\nAssertion: x\r\nFoo.cpp(42)\r\n";
    struct Case {
        const char* name;
        std::vector<std::string> greeting;
        const char16_t* notes;
        bool includeReply;
        const char* file;
        std::string subject;
        std::string reply;
        std::string notesBlock;
    };
    // Both kinds of path separator must reduce to Foo.cpp in the subject. Without a reply address
    // the sender stands in for it, and "(notes)" is added only when there are notes.
    const Case cases[] = {
        {"notes and reply", {"220 peer.test ready"}, u"It crashed\r\nwhen I jumped", true, "/src/Base/Foo.cpp",
         "Error:Assertion Ov (Foo.cpp:42) (notes)", "player@example.org",
         "User notes:\r\nIt crashed\r\nwhen I jumped\r\n"},
        // Only the last greeting line, with its space after the code, answers the wait.
        {"multi-line greeting, no notes, no reply", {"220-peer.test", "220-second line", "220 ready"}, u"", false,
         "C:\\src\\Foo.cpp", "Error:Assertion Ov (Foo.cpp:42)", SENDER, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmtpPeerScript script;
        script.greeting = c.greeting;
        SmtpPeer peer(script);
        // Port 0 means that the peer could not bind, and going on would only test a refused
        // connection.
        ASSERT_NE(0u, peer.Port());
        Open(peer.Server(), report, c.file);
        ASSERT_TRUE(ErrSendReport(&m_dialog, c.notes, c.includeReply));
        EXPECT_FALSE(ErrSendReport(&m_dialog, c.notes, c.includeReply));  // one attempt only
        EXPECT_EQ(ERR_SEND_SENT, WaitForOutcome());
        EXPECT_STREQ("Your error log has been sent to Quillfen. Your help is appreciated!",
                     ErrCrashDialogMessage(&m_dialog));
        ASSERT_TRUE(peer.WaitDone(REAL_WAIT_MS));
        EXPECT_TRUE(peer.Preamble());
        EXPECT_EQ(Dialogue(Message(c.subject, report, c.reply, c.notesBlock)), peer.Received());
        // Ends this case's mailer before its peer goes out of scope and before the next Open
        // initializes the same dialog again.
        ErrCrashDialogDestroy(&m_dialog);
    }
}

// Nothing the report, the notes or the reply address hold can end the
// message early: line ends become CRLF and lines starting with "." are stuffed.
TEST_F(ErrMail, BodyIsDotStuffedWithCrlfLineEnds) {
    // The first three texts are what goes in; the ones beginning with sent are the same texts as
    // they must appear on the wire.
    struct Case {
        const char* name;
        std::string report;
        const char16_t* notes;
        const char16_t* reply;
        std::string sentReport;
        std::string sentReply;
        std::string sentNotes;
    };
    const Case cases[] = {
        {"a notes line of a single dot", "report\r\n", u".", u"p@example.org", "report\r\n", "p@example.org",
         "User notes:\r\n..\r\n"},
        {"lone CR and LF", "a\rb\nc\r\n\n.", u"x\ny\rz", u"p@example.org", "a\r\nb\r\nc\r\n\r\n..",
         "p@example.org", "User notes:\r\nx\r\ny\r\nz\r\n"},
        {"message end and commands inside", ".\r\n..\r\nquit\r\n", u"\r\n.\r\nrcpt to:<x@y>", u"p@x\r\n.\r\nquit",
         "..\r\n...\r\nquit\r\n", "p@x.quit", "User notes:\r\n\r\n..\r\nrcpt to:<x@y>\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmtpPeer peer;
        ErrSetReplyAddress(c.reply);
        Open(peer.Server(), c.report);
        ASSERT_TRUE(ErrSendReport(&m_dialog, c.notes, true));
        EXPECT_EQ(ERR_SEND_SENT, WaitForOutcome());
        ASSERT_TRUE(peer.WaitDone(REAL_WAIT_MS));
        // The peer keeps the line end before the final ".".
        EXPECT_EQ(Message("Error:Assertion Ov (Foo.cpp:42) (notes)", c.sentReport, c.sentReply, c.sentNotes) + "\r\n",
                  peer.Message());
        ErrCrashDialogDestroy(&m_dialog);
    }
}

// A server that never gives the awaited reply is cut off at the deadline of
// the stepped clock; the countdown on the main button counts the seconds.
TEST_F(ErrMail, UnansweredDialogueFailsAtTheDeadline) {
    struct Case {
        const char* name;
        SmtpPeerScript script;
        std::string lastReceived;
    };
    SmtpPeerScript refuses;
    // A refusal does not end the attempt early. The mailer keeps waiting for the reply it wants,
    // so this case runs to the deadline just like the silent server.
    refuses.rcpt = "550 no such user";
    SmtpPeerScript silent;
    silent.greeting.clear();
    const Case cases[] = {
        {"5xx to the recipient", refuses, "rcpt to:<first@orvane.test>\r\n"},
        {"silent server", silent, "\x08"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmtpPeer peer(c.script);
        Open(peer.Server(), "report");
        ASSERT_TRUE(ErrSendReport(&m_dialog, u"", true));
        // The mailer works in real time, so the test waits until it has reached the step that gets
        // no answer. Only then may the stepped clock move, or the deadline could pass before the
        // dialogue got that far.
        ASSERT_TRUE(peer.WaitReceived(c.lastReceived, REAL_WAIT_MS));
        std::vector<std::string> shown;
        char countdown[64];
        // Each round polls first and steps the clock afterwards. The state must be running at
        // every time below the limit, and the poll after the loop is the first one at the limit
        // itself.
        for (u32 elapsed = 0; elapsed < ERR_MAIL_TIME_LIMIT_MS; elapsed += ERR_DIALOG_TIMER_MS) {
            // The function returns true only when the text has changed, so the list holds one
            // entry for each second shown and not one for each timer tick.
            if (ErrShowCountdown(&m_dialog, countdown, sizeof(countdown)))
                shown.push_back(countdown);
            ASSERT_EQ(ERR_SEND_RUNNING, ErrCrashDialogTimer(&m_dialog)) << elapsed;
            ExeTimeTestStep(ERR_DIALOG_TIMER_MS);
        }
        EXPECT_EQ(ERR_SEND_TIMED_OUT, ErrCrashDialogTimer(&m_dialog));
        EXPECT_STREQ("An error prevented your email from being sent to Quillfen!", ErrCrashDialogMessage(&m_dialog));
        // Counting from 60 down to 0 gives 61 texts. The last one appears while the mailer still
        // runs, since nothing is added after the loop.
        ASSERT_EQ(61u, shown.size());  // 60 down to 0, each once
        EXPECT_EQ("Cancel send:60", shown.front());
        EXPECT_EQ("Cancel send:59", shown[1]);
        EXPECT_EQ("Cancel send:0", shown.back());
        // The dialogue went no further than the unanswered step.
        const std::string received = peer.Received();
        // The last occurrence must sit exactly at the end, which means that no further command
        // followed it. For the silent server the whole text is the one preamble byte, so both
        // sides are 0.
        EXPECT_EQ(received.size() - c.lastReceived.size(), received.rfind(c.lastReceived));
        // The dialog going away ends the mailer, which is still waiting.
        ErrCrashDialogDestroy(&m_dialog);
        EXPECT_TRUE(peer.WaitDone(REAL_WAIT_MS));
    }
}

TEST_F(ErrMail, FailuresBeforeTheDeadline) {
    // A port that nobody listens on: bound once, then closed.
    unsigned closedPort;
    {
        SmtpPeer gone;
        // The peer gives up its port at the end of this block. The number is then one that was
        // free a moment ago and has no listener.
        closedPort = gone.Port();
    }
    // XDG_CONFIG_HOME must be set when the tests run, as its value is used without a check.
    const std::string hosts = std::string(std::getenv("XDG_CONFIG_HOME")) + "/ErrMail.hosts";
    std::FILE* file = std::fopen(hosts.c_str(), "w");
    ASSERT_NE(nullptr, file);
    std::fputs("127.0.0.1 crash.orvane.test\n", file);
    std::fclose(file);
    AddrLookupTestSetHostsFile(Wide(hosts).c_str());
    // These fail at different stages: connecting, looking up the name, and reading the port, where
    // 65536 is one above the highest port and "6112x" has a letter after the digits.
    const std::string servers[] = {
        "127.0.0.1:" + std::to_string(closedPort),
        "crash.orvane.test:" + std::to_string(closedPort),  // found in the hosts file, refused
        "unknown.orvane.test:6112",
        "127.0.0.1:65536",
        "127.0.0.1:6112x",
    };
    for (const std::string& server : servers) {
        SCOPED_TRACE(server);
        Open(server, "report");
        // Even an address that cannot be parsed lets the send start. The failure is reported
        // through polling, so callers have one place to look for the outcome.
        ASSERT_TRUE(ErrSendReport(&m_dialog, u"notes", true));
        // The stepped clock has not moved, so the result must be a failure and not a timeout.
        EXPECT_EQ(ERR_SEND_FAILED, WaitForOutcome());
        EXPECT_STREQ("An error prevented your email from being sent to Quillfen!", ErrCrashDialogMessage(&m_dialog));
        ErrCrashDialogDestroy(&m_dialog);
    }
    // The hosts file is a global setting; null takes the override away for the tests that follow.
    AddrLookupTestSetHostsFile(nullptr);
}

TEST_F(ErrMail, DontSendMakesNoConnection) {
    SmtpPeer peer;
    Open(peer.Server(), "report");
    EXPECT_EQ(ERR_SEND_WAITING, ErrCrashDialogTimer(&m_dialog));
    EXPECT_EQ(nullptr, ErrCrashDialogMessage(&m_dialog));
    ErrCrashDialogDestroy(&m_dialog);
    // Nothing will arrive, so the full 50 milliseconds pass here. They give an unwanted connection
    // time to show itself before the next check.
    EXPECT_FALSE(peer.WaitDone(50));
    EXPECT_FALSE(peer.Connected());
}

TEST(ErrMailServer, PortChoice) {
    struct Case {
        const char* server;
        bool ok;
        const char* host;
        u32 port;
    };
    // No port, or nothing after the colon, means 25. The accepted range is 1 to 65535, and a blank
    // among the digits, a second colon or an empty host is refused.
    const Case cases[] = {
        {"crash.orvane.example", true, "crash.orvane.example", 25},
        {"crash.orvane.example:6112", true, "crash.orvane.example", 6112},
        {"crash.orvane.example:25", true, "crash.orvane.example", 25},
        {"crash.orvane.example:", true, "crash.orvane.example", 25},
        {"127.0.0.1:65535", true, "127.0.0.1", 65535},
        {"crash.orvane.example:0", false, "", 0},
        {"crash.orvane.example:65536", false, "", 0},
        {"crash.orvane.example:61 12", false, "", 0},
        {"a:1:2", false, "", 0},
        {":6112", false, "", 0},
        {"", false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        char host[128] = {};
        u32 port = 0;
        ASSERT_EQ(c.ok, ErrMailParseServer(c.server, host, sizeof(host), &port));
        // Host and port are compared only for accepted input; what a refused call leaves in them
        // is not part of the contract tested here.
        if (c.ok) {
            EXPECT_STREQ(c.host, host);
            EXPECT_EQ(c.port, port);
        }
    }
    char small[8];
    u32 port;
    // The host has 17 characters and the buffer 8. The call must fail, as a shortened name would
    // lead to another server.
    EXPECT_FALSE(ErrMailParseServer("longer.than.eight:25", small, sizeof(small), &port));
}

// Port 25 takes no preamble byte. Binding it needs root: skipped otherwise.
TEST_F(ErrMail, NoPreambleOnPort25) {
    SmtpPeer peer({}, ERR_MAIL_PORT_DEFAULT);
    if (!peer.Port())
        GTEST_SKIP() << "port 25 cannot be bound here";
    // The address carries no port, so this also checks that the default is used for the
    // connection.
    Open("127.0.0.1", "report");
    ASSERT_TRUE(ErrSendReport(&m_dialog, u"", false));
    EXPECT_EQ(ERR_SEND_SENT, WaitForOutcome());
    ASSERT_TRUE(peer.WaitDone(REAL_WAIT_MS));
    EXPECT_FALSE(peer.Preamble());
    EXPECT_EQ(0u, peer.Received().find(std::string("helo ") + DOMAIN + "\r\n"));
}

// The job takes the end of the report buffer; the report ends before it.
TEST_F(ErrMail, JobSitsAtTheEndOfTheReportBuffer) {
    // Filled to the end without a NUL, so the string length measured below can only come from a
    // terminator that ErrMailStart wrote.
    std::vector<char> buffer(ERR_REPORT_CAPACITY + 1, 'r');
    const ErrMailEndpoint endpoint = {"", ERR_MAIL_TIME_LIMIT_MS};
    ErrMailJob* job = ErrMailStart("Ov", endpoint, "Exception", "Foo.cpp", 7, "", ERR_REPORT_CAPACITY,
                                   buffer.data(), false, true);
    ASSERT_NE(nullptr, job);
    const char* end = buffer.data() + ERR_REPORT_CAPACITY;
    EXPECT_EQ(0u, (std::uintptr_t)job % 8);
    EXPECT_LE((const char*)(job + 1), end);
    // Together with the line above, this leaves 0 to 7 bytes between the job and the end of the
    // capacity: the job sits as far back as its alignment to 8 allows.
    EXPECT_GT((const char*)(job + 1) + 8, end);
    // The report's NUL takes the last byte before the job. With the job at offset 1000, for
    // example, the text would be 999 characters long.
    EXPECT_EQ((std::size_t)((const char*)job - buffer.data() - 1), std::strlen(buffer.data()));
    EXPECT_EQ(ERR_MAIL_FAILED, ErrMailPoll(job));  // no server: failed at once
    EXPECT_STREQ("Error:Exception Ov (Foo.cpp:7)", job->subject);
    EXPECT_STREQ("", job->notes);
    ErrMailTerminate(job);
    // A capacity of 64 bytes cannot hold the job, and the result is null, not a job that runs over
    // the end.
    EXPECT_EQ(nullptr, ErrMailStart("Ov", endpoint, "Exception", "Foo.cpp", 7, "", 64, buffer.data(), false, true));
}

TEST(ErrMailSettings, DefaultsAndLineBreaks) {
    // An empty reply address means that none was given, and the default sender is returned in its
    // place below.
    ErrSetReplyAddress(u"");
    const ErrMailSettings settings = ErrGetMailSettings();
    EXPECT_STREQ("crash.orvane.example:6112", settings.server);
    EXPECT_STREQ(ERR_MAIL_DEFAULT_SENDER, ErrGetReplyAddress());
    // Three kinds of input in one call: null keeps the present value, an empty string brings back
    // the default, and line breaks are taken out of other text. The sender thus stays on one line
    // and cannot add an rcpt command of its own.
    ErrSetMailSettings({nullptr, "", "x@y\r\nrcpt to:<z>", nullptr});
    EXPECT_STREQ(ERR_MAIL_DEFAULT_DOMAIN, ErrGetMailSettings().domain);
    EXPECT_STREQ("x@yrcpt to:<z>", ErrGetMailSettings().sender);
    // Only the sender still differs from its default at this point, so the other fields can be
    // null.
    ErrSetMailSettings({nullptr, nullptr, ERR_MAIL_DEFAULT_SENDER, nullptr});
}

}  // namespace
