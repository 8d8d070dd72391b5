#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsPatch.h"
#include "Base/Os/OsReg.h"
#include "Base/Rtl/RtlCmd.h"
#include "MainProcess.h"
#include "Net/DiagLib/NetDiag.h"
#include "Ov/Main/Main.h"

namespace {

using Clock = MainClock;

// The lines of the program's own on its standard output.
std::string SaidOnTheTerminal(const std::string& outPath) {
    std::istringstream lines(ReadFile(outPath));
    std::string said;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Ov: ", 0) == 0)
            said += line + "\n";
    return said;
}

// The program ends by itself, and at once: before it reaches the file server
// it was given (a program that ignored the option would download and run on).
TEST(Main, ExitOptionQuitsAtOnce) {
    SilentFileServer server;
    ASSERT_FALSE(server.Address().empty());
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-exit"}, std::vector<std::string>{"-filesrv", server.Address(), "-exit"}}) {
        SCOPED_TRACE(args.size());
        const pid_t pid = Spawn(ProgramPath(), args);
        ASSERT_GT(pid, 0);
        WaitUntil([&] { return Ended(pid) || server.Connections() > 0; });
        EXPECT_EQ(0u, server.Connections()) << "it went on to the download";
        EXPECT_EQ(0, ExitCodeWithin(pid, std::chrono::milliseconds(0)));
    }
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

// Without a display the tool runs its tests all the same, writes its log
// privately into the user data folder and ends. Loopback hosts and small
// programs keep it off the network.
TEST(Main, DiagnosticsRunInThePrivateUserDataFolder) {
    // The test main points XDG_DATA_HOME at a folder of its own.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    ASSERT_TRUE(dataHome);
    HKEY key = OsRegCreateKey(HKEY_CURRENT_USER, OS_SETTINGS_KEY, KEY_ALL_ACCESS);
    ASSERT_TRUE(key);
    for (const char16_t* host : {NET_DIAG_SETTING_DIAG_HOST, NET_DIAG_SETTING_FILE_SERVER, NET_DIAG_SETTING_AUTH_SERVER,
                                 NET_DIAG_SETTING_WEB_GATE, NET_DIAG_SETTING_ROUTE_HOST})
        ASSERT_TRUE(OsRegSetString(key, host, u"127.0.0.1"));
    ASSERT_TRUE(OsRegSetString(key, NET_DIAG_SETTING_ADDRESS_CHECK, u"127.0.0.1:1"));
    ASSERT_TRUE(OsRegSetDword(key, NET_DIAG_SETTING_CONNECT_PORT, 1));
    ASSERT_TRUE(OsRegSetDword(key, NET_DIAG_SETTING_CONNECT_PORT_2, 1));
    ASSERT_TRUE(OsRegSetString(key, NET_DIAG_SETTING_ADAPTER_COMMAND, u"echo adapters"));
    ASSERT_TRUE(OsRegSetString(key, NET_DIAG_SETTING_CONNECTIONS_COMMAND, u"echo connections"));
    ASSERT_TRUE(OsRegSetString(key, NET_DIAG_SETTING_ROUTE_COMMAND, u"echo route"));
    ASSERT_TRUE(OsRegSetString(key, NET_DIAG_SETTING_GRAPHICS_COMMAND, u"echo graphics"));
    OsRegCloseKey(key);

    const pid_t pid = Spawn(ProgramPath(), {"-diag"});
    ASSERT_GT(pid, 0);
    const int status = WaitFor(pid, WAIT_GUARD);
    Reap(pid);
    OsRegDeleteKey(HKEY_CURRENT_USER, OS_SETTINGS_KEY);
    ASSERT_TRUE(status != -1 && WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    const std::string folder = std::string(dataHome) + "/Orvane";
    struct stat st;
    ASSERT_EQ(0, stat(folder.c_str(), &st));
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(0700u, st.st_mode & 0777);
    const std::string log = ReadFile(folder + "/NetworkDiag.log");
    EXPECT_EQ(log.rfind("Quillfen diagnostic utility [", 0), 0u) << log;
    for (const char* line : {"\r\nadapters\r\n", "\r\nconnections\r\n", "\r\nConnect failed\r\n",
                             "      127.0.0.1:1 - connect failed\r\n", "\r\nroute 127.0.0.1\r\n",
                             "\r\ngraphics\r\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    EXPECT_EQ(log.size() > 22 ? log.substr(log.size() - 22) : log, "Test complete\r\n<EOF>\r\n");
    ASSERT_EQ(0, stat((folder + "/NetworkDiag.log").c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
}

TEST_F(MainProgram, RunsUntilAskedToQuit) {
    SilentFileServer server;
    ASSERT_FALSE(server.Address().empty());
    const std::string& files = server.Address();
    struct {
        int signal;
        std::vector<std::string> args;
    } cases[] = {
        {SIGINT, {"-log", "-filesrv", files}},
        {SIGTERM, {"-log", "-filesrv", files}},
        {SIGTERM, {"-log", "-nopatchui", "-filesrv", files}},
        // An unknown option ends the parse, so the -exit after it is not seen;
        // the built-in file server names are not found here, or take longer.
        {SIGINT, {"-log", "-filesrv", files, "-bogus", "-exit"}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.signal);
        const std::string log = m_dir + "/Ov.log";
        unlink(log.c_str());
        SpawnOptions options;
        options.outPath = m_dir + "/stdout.txt";
        const size_t connections = server.Connections();
        const pid_t pid = Spawn(m_program, tc.args, options);
        ASSERT_GT(pid, 0);
        // The log opens after the quit signals are taken over; the program
        // runs on to the download.
        ASSERT_TRUE(WaitUntil([&] { return FileExists(log); }));
        EXPECT_TRUE(WaitUntil([&] { return server.Connections() > connections || Ended(pid); }));
        EXPECT_EQ(-1, WaitFor(pid, std::chrono::milliseconds(300))) << "quit without being asked";
        ASSERT_EQ(0, kill(pid, tc.signal));
        const int status = WaitFor(pid, WAIT_GUARD);
        Reap(pid);
        ASSERT_NE(-1, status);
        ASSERT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(0, WEXITSTATUS(status));
        // Never logged in: the terminal hears only that it stopped.
        EXPECT_EQ(SaidOnTheTerminal(m_dir + "/stdout.txt"), "Ov: stopped\n");
    }
}

// The failure is said where the player who started the program looks, and
// the exit status tells a script.
TEST_F(MainProgram, EndsWhenNoFileServerAnswers) {
    // A name that never resolves: the file client reports a connect failure
    // (an address that refuses is retried for as long as the player waits).
    const std::string failed = "Download failed: no file server could deliver the files\n";
    for (const char* option : {"-nopatchui", "-log"}) {
        SCOPED_TRACE(option);
        const std::string log = m_dir + "/Ov.log";
        const std::string err = m_dir + "/stderr.txt";
        unlink(log.c_str());
        const pid_t pid = Spawn(m_program, {"-log", option, "-filesrv", "files.invalid:6112"}, err);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(1, ExitCodeWithin(pid, WAIT_GUARD)) << "still waiting for a file server?";
        EXPECT_NE(ReadFile(log).find("Error: " + failed), std::string::npos) << ReadFile(log);
        EXPECT_NE(ReadFile(err).find(failed), std::string::npos) << ReadFile(err);
    }
}

TEST_F(MainProgram, StartUpLinesNameTheBuildAndFolders) {
    // A file server that never answers: the built-in ones fail the download,
    // which would end the program before the test asks it to.
    SilentFileServer server;
    const std::string log = m_dir + "/Ov.log";
    const std::string err = m_dir + "/stderr.txt";
    const std::string folders = std::string("\nDebug: User data folder ") + std::getenv("XDG_DATA_HOME") +
                                "/Orvane; settings folder " + std::getenv("XDG_CONFIG_HOME") + "/Orvane/\n";
    const pid_t pid = Spawn(m_program, {"-log", "-filesrv", server.Address()}, err);
    ASSERT_GT(pid, 0);
    WaitUntil([&] { return ReadFile(log).find(folders) != std::string::npos; });
    ASSERT_EQ(0, kill(pid, SIGTERM));
    const int status = WaitFor(pid, WAIT_GUARD);
    Reap(pid);
    ASSERT_TRUE(status != -1 && WIFEXITED(status));
    const std::string text = ReadFile(log);
    EXPECT_EQ(0u, text.find("Debug: Orvane (Ov) build ")) << text;
    EXPECT_NE(std::string::npos, text.find("; program folder " + m_dir + "/\n")) << text;
    EXPECT_NE(std::string::npos, text.find(folders)) << text;
    // A clean command line: nothing to report.
    EXPECT_EQ(std::string::npos, text.find("Error: Options")) << text;
    EXPECT_EQ("", ReadFile(err));
}

// The parse still ends at an argument it cannot take, so the -exit after it is
// lost and the program runs; the user is told why, on standard error and in
// the log, with the list of options.
TEST_F(MainProgram, ArgumentsThatEndTheParseAreReported) {
    struct {
        std::vector<std::string> args;
        std::string complaint;
    } cases[] = {
        {{"-log", "-nosuchoption", "-exit"}, "Unknown option \"-nosuchoption\""},
        {{"-log", "@/nonexistent", "-exit"}, "Cannot read the response file \"/nonexistent\""},
        {{"-log", "stray", "-exit"}, "Unexpected argument \"stray\""},
    };
    const std::string log = m_dir + "/Ov.log";
    const std::string err = m_dir + "/stderr.txt";
    // Named first, a file server that never answers keeps the program
    // running until it is asked to quit.
    SilentFileServer server;
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.complaint);
        unlink(log.c_str());
        std::vector<std::string> args = {"-filesrv", server.Address()};
        args.insert(args.end(), tc.args.begin(), tc.args.end());
        const pid_t pid = Spawn(m_program, args, err);
        ASSERT_GT(pid, 0);
        // The report follows the log's start-up line.
        WaitUntil([&] { return ReadFile(log).find("Error: Options") != std::string::npos; });
        EXPECT_EQ(-1, WaitFor(pid, std::chrono::milliseconds(0))) << "the -exit after it was taken";
        ASSERT_EQ(0, kill(pid, SIGTERM));
        const int status = WaitFor(pid, WAIT_GUARD);
        Reap(pid);
        ASSERT_TRUE(status != -1 && WIFEXITED(status));

        const std::string text = ReadFile(err);
        EXPECT_EQ(0u, text.find(tc.complaint + ": it and every argument after it are ignored.\n")) << text;
        const std::size_t list = text.find("\nOptions");
        ASSERT_NE(std::string::npos, list) << text;
        for (const char* option : {"-authsrv <text>", "-exit", "-fps <number>", "-windowed"})
            EXPECT_NE(std::string::npos, text.find(option, list)) << option << "\n" << text;
        const std::string logText = ReadFile(log);
        EXPECT_NE(std::string::npos, logText.find("\nError: " + tc.complaint)) << logText;
        EXPECT_NE(std::string::npos, logText.find("\nError: Options")) << logText;
    }
}

// The password option never reaches the log, standard error or the report
// of a bad command line, and the system's view of the arguments
// (/proc/PID/cmdline) loses it once the options are read.
TEST_F(MainProgram, PasswordIsBlankedAndNeverShown) {
    const std::string secret = "s3cr3t-Pw";
    struct {
        std::vector<std::string> args;
        std::string kept;  // what cmdline shows in place of the argument
        std::string complaint;
    } cases[] = {
        {{"-log", "-password", secret, "-bogus"}, "-password\0xxxxxxxxx\0-bogus", "Unknown option \"-bogus\""},
        {{"-log", "-password=" + secret, "stray"}, "-password=xxxxxxxxx\0stray", "Unexpected argument \"stray\""},
        {{"-log", "/password" + secret, "@/nonexistent"}, "/passwordxxxxxxxxx\0@", "Cannot read the response file"},
    };
    const std::string log = m_dir + "/Ov.log";
    const std::string err = m_dir + "/stderr.txt";
    // Named first, a file server that never answers keeps the program
    // running until it is asked to quit.
    SilentFileServer server;
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.complaint);
        unlink(log.c_str());
        std::vector<std::string> args = {"-filesrv", server.Address()};
        args.insert(args.end(), tc.args.begin(), tc.args.end());
        const pid_t pid = Spawn(m_program, args, err);
        ASSERT_GT(pid, 0);
        // The report is logged after the parse, which blanks the password.
        WaitUntil([&] { return ReadFile(log).find("Error: Options") != std::string::npos; });
        const std::string cmdline = ReadFile("/proc/" + std::to_string(pid) + "/cmdline");
        ASSERT_EQ(0, kill(pid, SIGTERM));
        const int status = WaitFor(pid, WAIT_GUARD);
        Reap(pid);
        ASSERT_TRUE(status != -1 && WIFEXITED(status));
        EXPECT_EQ(0, WEXITSTATUS(status));

        EXPECT_EQ(std::string::npos, cmdline.find(secret)) << cmdline;
        EXPECT_NE(std::string::npos, cmdline.find("\0-log\0" + tc.kept)) << cmdline;
        const std::string logText = ReadFile(log), errText = ReadFile(err);
        EXPECT_NE(std::string::npos, logText.find(tc.complaint)) << logText;
        EXPECT_NE(std::string::npos, errText.find(tc.complaint)) << errText;
        EXPECT_EQ(std::string::npos, logText.find(secret)) << logText;
        EXPECT_EQ(std::string::npos, errText.find(secret)) << errText;
    }
}

// A crash after start-up: neither the crash log, which carries the logged
// lines, nor the dump holds the password in either width.
TEST(MainDeathTest, CrashReportHoldsNoPassword) {
    const std::string dir = std::string(std::getenv("XDG_DATA_HOME")) + "/CrashReportHoldsNoPassword";
    EXPECT_EXIT(
        {
            const std::u16string wideDir(dir.begin(), dir.end());
            ErrSetDumpDir(wideDir.c_str());
            CmdSetProcessCommandLine(u"Ov -exit -password s3cr3t-Pw -email someone stray");
            MainCliStart();
            ErrFatal("failure after start-up", __FILE__, __LINE__);
        },
        ::testing::ExitedWithCode(1), "failure after start-up");
    const std::string report = ReadFile(dir + "/Quillfen.log");
    ASSERT_NE(std::string::npos, report.find("failure after start-up")) << report.substr(0, 200);
    EXPECT_NE(std::string::npos, report.find("Unexpected argument \"stray\"")) << "the logged lines are in it";
    const std::string dump = ReadFile(dir + "/Crash.dmp");
    ASSERT_FALSE(dump.empty());
    const std::string narrow = "s3cr3t-Pw";
    std::string wide;
    for (char c : narrow)
        wide += std::string{c, 0};
    for (const std::string* file : {&report, &dump}) {
        EXPECT_EQ(std::string::npos, file->find(narrow));
        EXPECT_EQ(std::string::npos, file->find(wide));
    }
}

// The crash mail settings come from the settings file where it has them;
// the built-in defaults stand for the rest.
TEST(Main, MailSettingsFromTheSettingsFile) {
    struct {
        const char16_t* server;
        const char16_t* domain;
        const char16_t* sender;
        const char16_t* recipients;
        ErrMailSettings expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, nullptr,
         {ERR_MAIL_DEFAULT_SERVER, ERR_MAIL_DEFAULT_DOMAIN, ERR_MAIL_DEFAULT_SENDER, ERR_MAIL_DEFAULT_RECIPIENTS}},
        {u"127.0.0.1:2525", u"test.example", u"ov@test.example", u"a@test.example;b@test.example",
         {"127.0.0.1:2525", "test.example", "ov@test.example", "a@test.example;b@test.example"}},
        {u"mail.test.example", nullptr, u"", nullptr,
         {"mail.test.example", ERR_MAIL_DEFAULT_DOMAIN, ERR_MAIL_DEFAULT_SENDER, ERR_MAIL_DEFAULT_RECIPIENTS}},
        // A line break in a setting cannot add a mail command.
        {nullptr, nullptr, nullptr, u"a@test.example\r\nrcpt to:<b@test.example>",
         {ERR_MAIL_DEFAULT_SERVER, ERR_MAIL_DEFAULT_DOMAIN, ERR_MAIL_DEFAULT_SENDER,
          "a@test.examplercpt to:<b@test.example>"}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.expected.server);
        OsRegDeleteKey(HKEY_CURRENT_USER, OS_PATCH_KEY_SETTING_KEY);
        HKEY key = OsRegCreateKey(HKEY_CURRENT_USER, OS_PATCH_KEY_SETTING_KEY, KEY_ALL_ACCESS);
        ASSERT_TRUE(key);
        const std::pair<const char16_t*, const char16_t*> values[] = {
            {MAIN_MAIL_SERVER_SETTING, tc.server},
            {MAIN_MAIL_DOMAIN_SETTING, tc.domain},
            {MAIN_MAIL_SENDER_SETTING, tc.sender},
            {MAIN_MAIL_RECIPIENTS_SETTING, tc.recipients},
        };
        for (const auto& [name, value] : values) {
            if (value) {
                ASSERT_TRUE(OsRegSetString(key, name, value));
            }
        }
        OsRegCloseKey(key);
        MainCliLoadMailSettings();
        const ErrMailSettings got = ErrGetMailSettings();
        EXPECT_STREQ(tc.expected.server, got.server);
        EXPECT_STREQ(tc.expected.domain, got.domain);
        EXPECT_STREQ(tc.expected.sender, got.sender);
        EXPECT_STREQ(tc.expected.recipients, got.recipients);
    }
    OsRegDeleteKey(HKEY_CURRENT_USER, OS_PATCH_KEY_SETTING_KEY);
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

// The loopback file server on a data set that this build's OvDataSet wrote,
// with the program run straight from the build: it takes the served program
// as its own, fetches the data and runs on, rather than taking the program
// for an update whose signature does not check.
TEST_F(MainProgram, RunsAgainstTheDataSetOfItsBuild) {
    const std::string dataSet = TestDataSet(false);
    ASSERT_FALSE(dataSet.empty());
    FileServerProcess server(dataSet, m_dir + "/server.txt");
    ASSERT_FALSE(server.Address().empty());
    const std::string log = m_dir + "/Ov.log";
    const pid_t pid = Spawn(m_program, {"-log", "-filesrv", server.Address(), "-authsrv", "127.0.0.1:1"},
                            m_dir + "/stderr.txt");
    ASSERT_GT(pid, 0);
    // The whole data set, fetched by a sanitizer build on a loaded machine,
    // can take minutes; the program is asked to stop as soon as it is in.
    const std::string done = "0 files remaining (100%)";
    WaitUntil([&] { return ReadFile(log).find(done) != std::string::npos || Ended(pid); });
    int status = WaitFor(pid, std::chrono::milliseconds(300));
    const bool ranOn = status == -1;
    if (ranOn) {
        kill(pid, SIGTERM);
        status = WaitFor(pid, WAIT_GUARD);
        if (status == -1)
            Reap(pid);
    }
    const std::string text = ReadFile(log);
    EXPECT_TRUE(ranOn) << "ended without being asked\n" << text;
    EXPECT_NE(std::string::npos, text.find(done)) << text;
    EXPECT_EQ(std::string::npos, text.find("OsPatch")) << text;
    ASSERT_NE(-1, status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
}

// The local demo's login: the program against the loopback file server, auth
// server and portal, the two last serving one account file, with the
// portal's test CA in a settings folder of its own. It logs in with the
// e-mail and password options once the auth server is ready, and quits
// cleanly with the HTTPS client's thread ended.
TEST_F(MainProgram, LogsInThroughTheLoopbackPortal) {
    const std::string password = "d3mo-Pass-41";
    const std::string account = m_dir + "/DemoAccount.txt";
    {
        std::ofstream file(account);
        file << "email = demo@orvane.example\npassword = " << password
             << "\nalias = Demo\nuser id = 6F3C2A10-5B7D-4E21-9A3B-2C4D5E6F7081\n"
                "token = 0D9E8F7A-6B5C-4D3E-8F1A-2B3C4D5E6F70\ncharacter = Aria Quill\ncharacter = Tobin Reed\n";
    }
    ASSERT_EQ(0, chmod(account.c_str(), 0600));
    const std::string config = m_dir + "/config";
    ASSERT_EQ(0, std::system(("mkdir -m 700 -p '" + config + "/Orvane'").c_str()));
    {
        std::ofstream settings(config + "/Orvane/Settings");
        settings << "K\tSoftware\\\\Quillfen\\\\Settings\nS\tSoftware\\\\Quillfen\\\\Settings\tPortalCaFile\t"
                 << BuiltPath("PortalCerts/ca.pem") << "\n";
    }
    ASSERT_EQ(0, chmod((config + "/Orvane/Settings").c_str(), 0600));
    const std::string dataSet = TestDataSet(false);
    ASSERT_FALSE(dataSet.empty());
    FileServerProcess files(dataSet, m_dir + "/files.txt");
    PeerProcess auth({BuiltPath("OvServerPeer"), "-account", account}, "auth", m_dir + "/auth.txt");
    PeerProcess portal({BuiltPath("OvPortalPeer"), "-account", account}, "portal", m_dir + "/portal.txt");
    ASSERT_FALSE(files.Address().empty() || auth.Address().empty() || portal.Address().empty());

    SpawnOptions options;
    options.errPath = m_dir + "/stderr.txt";
    options.outPath = m_dir + "/stdout.txt";
    options.env = {"XDG_CONFIG_HOME=" + config, "no_proxy=127.0.0.1"};
    const pid_t pid = Spawn(m_program,
                            {"-log", "-filesrv", files.Address(), "-authsrv", auth.Address(), "-portal",
                             portal.Address(), "-email", "demo@orvane.example", "-password", password,
                             "-character", "Aria Quill"},
                            options);
    ASSERT_GT(pid, 0);
    const std::string log = m_dir + "/Ov.log";
    const std::string loggedIn = "Logged in as demo@orvane.example, 2 characters";
    // The login follows the download of the base files, slow under the sanitizers.
    const bool done = WaitUntil(
        [&] {
            const std::string text = ReadFile(log);
            return text.find(loggedIn) != std::string::npos || text.find("Login failed") != std::string::npos;
        });
    EXPECT_EQ(0, QuitAndWait(pid));
    const std::string text = ReadFile(log);
    EXPECT_TRUE(done) << text;
    EXPECT_NE(std::string::npos, text.find(loggedIn)) << text;
    EXPECT_EQ(std::string::npos, text.find("Deadlock on shutdown")) << text;
    EXPECT_EQ(std::string::npos, text.find(password)) << text;
    // Headless, the terminal says what the log says of the login, and the stop.
    EXPECT_EQ(SaidOnTheTerminal(m_dir + "/stdout.txt"),
              "Ov: logged in as demo@orvane.example with 2 characters\nOv: stopped\n");
}

}  // namespace
