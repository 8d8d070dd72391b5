// The recorded demo session: the program's event recording of a session on a
// private X server against the loopback peers (login, Play, a walk with the
// keys and a click, the wheel's zoom, a camera drag, a screenshot on arrival
// and one after the walk), committed beside this test, and its replay.
//
// The replay runs the recording through the program's playback against
// fresh peers: the game clock steps by the recorded ticks, and what the
// network and the input delivered comes from the recording, so the replay
// must reach the recorded character position and take the same two
// screenshots, held against golden pictures.
//
// With OV_DEMO_SESSION_RECORD=<folder> the recording case records the
// session anew into that folder (Tools/DemoSession/Record.sh); otherwise it
// is skipped. The login comes from the program's options, never typed: no
// option is recorded. Skipped without Xvfb.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Base/Os/GoldenPicture.h"
#include "MainDemo.h"
#include "TestPaths.h"
#include "Ov/Ui/UiServices.h"

namespace {

const char RECORDING[] = "DemoSession.rec";
// The character's last reported position in the recorded run: the client's
// own log line, as the record command took it from the run's log.
const char POSITION[] = "DemoSession.position";
const char POSITION_MARK[] = "CharCli: the position report ";
// The two screenshots of the session, in the order it takes them.
const char* const SHOTS[] = {"arrival", "after-walk"};

std::string SessionFolder() {
    return OvTestSourcePath("Tests/Ov/Main/DemoSession");
}

// The last line of the log that holds the mark, from the mark on; empty when none does.
std::string LastLineAfter(const std::string& log, const std::string& mark) {
    std::string last;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find(mark);
        if (at != std::string::npos)
            last = line.substr(at);
    }
    return last;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// A 24-bit BMP as the program's screenshots write it, as top-down RGB rows.
bool ReadBmp(const std::string& path, std::vector<std::uint8_t>* rgb, unsigned* width, unsigned* height) {
    const std::string b = ReadFile(path);
    auto u32At = [&](size_t i) {
        return (std::uint32_t)(std::uint8_t)b[i] | (std::uint32_t)(std::uint8_t)b[i + 1] << 8 |
               (std::uint32_t)(std::uint8_t)b[i + 2] << 16 | (std::uint32_t)(std::uint8_t)b[i + 3] << 24;
    };
    if (b.size() < 54 || b.compare(0, 2, "BM") != 0 || ((std::uint8_t)b[28] | (std::uint8_t)b[29] << 8) != 24)
        return false;
    const std::uint32_t offset = u32At(10);
    const std::int32_t h = (std::int32_t)u32At(22);
    *width = u32At(18);
    *height = (unsigned)(h < 0 ? -h : h);
    const size_t stride = ((size_t)*width * 3 + 3) & ~(size_t)3;
    if (b.size() < offset + stride * *height)
        return false;
    rgb->resize((size_t)*width * *height * 3);
    for (unsigned y = 0; y < *height; ++y) {
        const size_t row = offset + stride * (h < 0 ? y : *height - 1 - y);
        for (unsigned x = 0; x < *width; ++x)
            for (unsigned c = 0; c < 3; ++c)
                (*rgb)[((size_t)y * *width + x) * 3 + c] = (std::uint8_t)b[row + x * 3 + 2 - c];
    }
    return true;
}

class MainDemoSession : public DemoWindowProgram {
protected:
    // The X server and the peers are started by the cases; the program is
    // the build that records and replays.
    void SetUp() override {
        MainProgram::SetUp();
        m_program = m_dir + "/OvDemoSession";
        ASSERT_EQ(0, std::system(("cp '" + BuiltPath("OvDemoSession") + "' '" + m_program + "'").c_str()));
        for (const char* dir : {"/run", "/data", "/config", "/config/Orvane", "/demo"})
            ASSERT_EQ(0, mkdir((m_dir + dir).c_str(), 0700));
        m_account = m_dir + "/demo/DemoAccount.txt";
        ASSERT_TRUE(WriteDemoAccountFile(m_account, "character slots = 1\n"));
        m_screens = m_dir + "/data/Orvane/Screens/";
    }
    // The X server, the file server on the world's data set, the auth server
    // with the demo world and the portal, all fresh, as the demo starts them.
    void StartPeers() {
        StartDisplayAndFiles(true);
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(WriteDemoSettings(m_dir + "/config/Orvane/Settings", m_program, BuiltPath("PortalCerts/ca.pem")));
        const std::string files = m_files->Address();
        m_authOut = m_dir + "/auth.txt";
        m_auth = std::make_unique<PeerProcess>(
            std::vector<std::string>{BuiltPath("OvServerPeer"), "-account", m_account, "-world",
                                     OvTestSourcePath("Tools/DemoWorld/DemoWorld.txt"), "-game-host", "127.0.0.2",
                                     "0", files.substr(files.rfind(':') + 1)},
            "auth", m_authOut);
        m_portal = std::make_unique<PeerProcess>(
            std::vector<std::string>{BuiltPath("OvPortalPeer"), "-account", m_account}, "portal",
            m_dir + "/portal.txt");
        ASSERT_FALSE(m_auth->Address().empty() || m_portal->Address().empty());
    }
    // Every file of the world in the client's archive first, as a finished
    // download leaves an installed client: the session's pictures then follow
    // its events, not how soon the file server's answers come (a download
    // that ended in the recording after a shot may end before it in a replay).
    void Install() {
        SpawnOptions options;
        options.errPath = m_dir + "/install-stderr.txt";
        options.env = DemoEnvironment(m_dir);
        // The build that records and replays runs only with one of them.
        options.env.push_back("OV_DEMO_RECORD=" + m_dir + "/install.rec");
        const pid_t pid = Spawn(m_program,
                                {"-log", "-windowed", "-image", "-authsrv", m_auth->Address(), "-filesrv",
                                 m_files->Address(), "-portal", m_portal->Address()},
                                options);
        ASSERT_GT(pid, 0);
        // A full download ends the program by itself.
        ASSERT_EQ(0, ExitCodeWithin(pid, WAIT_GUARD)) << Log() << ReadFile(options.errPath);
        ASSERT_EQ(0, std::rename((m_dir + "/Ov.log").c_str(), (m_dir + "/install.log").c_str()));
    }
    // The program, recording into the file or replaying it. Screenshots are
    // written as BMP files, pixel for pixel.
    pid_t Start(const char* how, const std::string& file) {
        SpawnOptions options;
        options.errPath = m_dir + "/stderr.txt";
        options.env = DemoEnvironment(m_dir);
        options.env.push_back(std::string(how) + "=" + file);
        return Spawn(m_program,
                     {"-log", "-windowed", "-fps", "30", "-bmp", "-authsrv", m_auth->Address(), "-filesrv",
                      m_files->Address(), "-portal", m_portal->Address(), "-email", DEMO_EMAIL, "-password",
                      DEMO_PASSWORD, "-character", DEMO_CHARACTER},
                     options);
    }
    bool Logged(const std::string& said) { return Log().find(said) != std::string::npos; }
    bool PeerSaid(const std::string& said) { return ReadFile(m_authOut).find(said) != std::string::npos; }
    std::string Shot(int number) {
        char name[16];
        std::snprintf(name, sizeof(name), "ov%03d.bmp", number);
        return m_screens + name;
    }

    std::string m_account;
    std::string m_screens;
    std::string m_authOut;
    std::unique_ptr<PeerProcess> m_auth;
    std::unique_ptr<PeerProcess> m_portal;
};

// Records the session as a player plays it; the recording's real-time waits
// are the player's, and only the replay must not depend on them.
TEST_F(MainDemoSession, RecordTheSession) {
    const char* const into = std::getenv("OV_DEMO_SESSION_RECORD");
    if (!into || !*into)
        GTEST_SKIP() << "records only when OV_DEMO_SESSION_RECORD names the folder";
    StartPeers();
    if (IsSkipped() || HasFatalFailure())
        return;
    Install();
    if (HasFatalFailure())
        return;
    XClient x;
    ASSERT_TRUE(x.Open());
    const std::string recording = m_dir + "/" + RECORDING;
    const pid_t pid = Start("OV_DEMO_RECORD", recording);
    ASSERT_GT(pid, 0);
    // The login runs from the options, which the recording does not hold;
    // the agreement follows it. The window may be made again while the
    // interface starts: it is found anew for each click.
    Window window = 0;
    ASSERT_TRUE(WaitUntil([&] { return Logged("Ui: state " + std::to_string(UI_STATE_PREGAME_LOGIN)); },
                          DEMO_FIRST_START))
        << Log() << ReadFile(m_dir + "/stderr.txt");
    ASSERT_TRUE(WaitUntil(
        [&] {
            if ((window = x.GameWindow())) {
                const auto size = x.Size(window);
                x.Click(window, size.first / 2 + DEMO_ACCEPT_DX, size.second / 2 + DEMO_ACCEPT_DY);
            }
            return WaitUntil([&] { return Logged(DEMO_SELECTION_OPENED); }, std::chrono::seconds(2));
        },
        DEMO_FIRST_START))
        << Log();
    const auto size = x.Size(window);
    const int width = size.first, height = size.second;
    // Play is the selection's default button.
    ASSERT_TRUE(WaitUntil(
        [&] {
            x.PressKey(XK_Return);
            return WaitUntil([&] { return Logged("MissionCli: the load of map 1 starts"); }, std::chrono::seconds(3));
        },
        std::chrono::seconds(60)))
        << Log();
    ASSERT_TRUE(WaitUntil([&] { return Logged("Ui: state " + std::to_string(UI_STATE_GAME)); },
                          std::chrono::seconds(120)))
        << Log();
    ASSERT_TRUE(WaitUntil([&] { return PeerSaid("road: cinematic end"); }, std::chrono::seconds(120)))
        << ReadFile(m_authOut);
    // The player looks at the town a moment before the first shot.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ASSERT_TRUE(x.Drawn(window, 3));
    // One press a shot: the shot is taken at the frame the press reaches.
    const auto shoot = [&](int number) {
        x.PressKey(XK_Print);
        EXPECT_TRUE(WaitUntil([&] { return FileExists(Shot(number)); }, std::chrono::seconds(30))) << Log();
        EXPECT_TRUE(x.Drawn(window, 3));
    };
    shoot(1);

    // The keys go to the view under the pointer, which rests on the ground.
    x.MoveTo(window, width / 2, height * 3 / 4);
    const auto reports = [&] { return Count(Log(), POSITION_MARK); };
    const auto answers = [&] { return Count(ReadFile(m_authOut), "road: client 71 "); };
    const auto hold = [&](std::vector<KeySym> keys, std::chrono::milliseconds time) {
        const size_t before = reports(), answered = answers();
        for (const KeySym key : keys)
            x.HoldKey(key, true);
        std::this_thread::sleep_for(time);
        for (const KeySym key : keys)
            x.HoldKey(key, false);
        EXPECT_TRUE(WaitUntil([&] { return reports() > before && answers() > answered; })) << Log();
    };
    hold({XK_w}, std::chrono::seconds(2));
    hold({XK_w, XK_d}, std::chrono::seconds(1));
    const size_t clicks = Count(ReadFile(m_authOut), "road: client 62 ");
    x.Click(window, width / 2 + width / 10, height / 2 + height / 16);
    EXPECT_TRUE(WaitUntil([&] { return Count(ReadFile(m_authOut), "road: client 62 ") > clicks; })) << Log();
    for (int notch = 0; notch < 2; ++notch) {
        x.Button(4, true);
        x.Button(4, false);
    }
    x.MoveTo(window, width / 2, height / 2);
    x.Button(3, true);
    for (int step = 1; step <= 20; ++step) {
        x.MoveBy(10, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    x.Button(3, false);
    // A W tap once the click's walk has ended reports where it stopped.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    hold({XK_w}, std::chrono::milliseconds(300));
    ASSERT_TRUE(x.Drawn(window, 3));
    shoot(2);
    ASSERT_EQ(0, QuitAndWait(pid)) << Log();

    const std::string position = LastLineAfter(Log(), POSITION_MARK);
    ASSERT_FALSE(position.empty()) << Log();
    ASSERT_TRUE(FileExists(recording));
    const std::string folder = into;
    ASSERT_EQ(0, std::system(("cp '" + recording + "' '" + folder + "/" + RECORDING + "'").c_str()));
    std::ofstream(folder + "/" + POSITION) << position << "\n";
}

// The committed recording replays to the recorded position and the same two
// screenshots, with no record of it refused, and it holds no credential of
// the demo account. (No handler writes a frame's frame data, so a replay's
// divergence shows in the position and the pictures, not in event 7.)
TEST_F(MainDemoSession, TheRecordingReplaysToTheSamePositionAndFrames) {
    const std::string recorded = ReadFile(SessionFolder() + "/" + RECORDING);
    ASSERT_FALSE(recorded.empty());
    // The password and the portal's token for the account, as text (narrow
    // and wide) and the token's last eight bytes as the client keeps it.
    for (const std::string& secret : {std::string(DEMO_PASSWORD), std::string("0D9E8F7A-6B5C-4D3E-8F1A")}) {
        std::string wide;
        for (const char c : secret)
            wide += std::string(1, c) + '\0';
        EXPECT_EQ(std::string::npos, recorded.find(secret)) << secret;
        EXPECT_EQ(std::string::npos, recorded.find(wide)) << secret;
    }
    EXPECT_EQ(std::string::npos, recorded.find("\x8F\x1A\x2B\x3C\x4D\x5E\x6F\x70"));
    StartPeers();
    if (IsSkipped() || HasFatalFailure())
        return;
    Install();
    if (HasFatalFailure())
        return;
    const std::string recording = m_dir + "/" + RECORDING;
    std::ofstream(recording, std::ios::binary) << recorded;
    const pid_t pid = Start("OV_DEMO_PLAYBACK", recording);
    ASSERT_GT(pid, 0);
    // The replay ends by itself at the end of its stream; the time is only
    // there to end a hung run.
    ASSERT_EQ(0, ExitCodeWithin(pid, std::chrono::seconds(600))) << Log() << ReadFile(m_dir + "/stderr.txt");
    const std::string log = Log();
    EXPECT_FALSE(Logged("Event log file invalid")) << log;

    const std::string expected = LastLineAfter(ReadFile(SessionFolder() + "/" + POSITION), POSITION_MARK);
    const std::string reached = LastLineAfter(log, POSITION_MARK);
    float ex = 0, ey = 0, rx = 0, ry = 0;
    const std::string format = std::string(POSITION_MARK) + "(%f, %f)";
    ASSERT_EQ(2, std::sscanf(expected.c_str(), format.c_str(), &ex, &ey)) << expected;
    ASSERT_EQ(2, std::sscanf(reached.c_str(), format.c_str(), &rx, &ry)) << log;
    // The line carries six significant digits.
    EXPECT_NEAR(ex, rx, std::fabs(ex) * 1e-5f) << reached;
    EXPECT_NEAR(ey, ry, std::fabs(ey) * 1e-5f) << reached;

    for (int i = 0; i < (int)std::size(SHOTS); ++i) {
        SCOPED_TRACE(SHOTS[i]);
        std::vector<std::uint8_t> rgb;
        unsigned width = 0, height = 0;
        ASSERT_TRUE(ReadBmp(Shot(i + 1), &rgb, &width, &height)) << Shot(i + 1) << "\n" << log;
        ExpectGoldenPicture(OvTestSourcePath(OV_GOLDEN_DIR) + "/DemoSession-" + SHOTS[i] + ".ppm", rgb, width,
                            height);
    }
    EXPECT_FALSE(FileExists(Shot((int)std::size(SHOTS) + 1)));
}

}  // namespace
