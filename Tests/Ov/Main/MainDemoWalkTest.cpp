// A clean session: the program from its first download into the demo town
// against the loopback peers, the player walking about for a while, and the
// log afterwards holds no error line. The walk is measured in the program's
// own frames, so a loaded machine slows it rather than shortening it.
// Skipped without Xvfb.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "MainDemo.h"
#include "TestPaths.h"
#include "Ov/Ui/UiServices.h"

namespace {

// The lines the program logs as errors; a machine without a sound device
// gives the two of a sound layer that did not start, which are allowed.
std::vector<std::string> ErrorLines(const std::string& log) {
    static const char* const ALLOWED[] = {"OpenAL: failed to open default device", "Sound failed to init"};
    std::vector<std::string> errors;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Error:", 0) != 0)
            continue;
        bool allowed = false;
        for (const char* text : ALLOWED)
            allowed |= line.find(text) != std::string::npos;
        if (!allowed)
            errors.push_back(line);
    }
    return errors;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

class MainDemoWalk : public DemoWindowProgram {
protected:
    void SetUp() override {
        MainProgram::SetUp();
        for (const char* dir : {"/run", "/data", "/config", "/config/Orvane", "/demo"})
            ASSERT_EQ(0, mkdir((m_dir + dir).c_str(), 0700));
        m_account = m_dir + "/demo/DemoAccount.txt";
        ASSERT_TRUE(WriteDemoAccountFile(m_account, "character slots = 1\n"));
        StartDisplayAndFiles(true);
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(WriteDemoSettings(m_dir + "/config/Orvane/Settings", m_program, BuiltPath("PortalCerts/ca.pem")));
        const std::string files = m_files->Address();
        m_authOut = m_dir + "/auth.txt";
        m_auth = std::make_unique<PeerProcess>(
            std::vector<std::string>{BuiltPath("OvServerPeer"), "-account", m_account, "-world",
                                     OvTestSourcePath("Tools/DemoWorld/DemoWorld.txt"), "-data-set",
                                     TestDataSet(TestData::WORLD), "-game-host", "127.0.0.2", "0",
                                     files.substr(files.rfind(':') + 1)},
            "auth", m_authOut);
        m_portal = std::make_unique<PeerProcess>(
            std::vector<std::string>{BuiltPath("OvPortalPeer"), "-account", m_account}, "portal",
            m_dir + "/portal.txt");
        ASSERT_FALSE(m_auth->Address().empty() || m_portal->Address().empty());
    }
    pid_t Start() {
        SpawnOptions options;
        options.errPath = m_dir + "/stderr.txt";
        options.env = DemoEnvironment(m_dir);
        // The sound layer runs, on the driver that plays into nothing, so
        // that every sound the session plays is looked up.
        options.env.push_back("ALSOFT_DRIVERS=null");
        return Spawn(m_program,
                     {"-log", "-windowed", "-fps", std::to_string(DEMO_FPS), "-authsrv", m_auth->Address(), "-filesrv",
                      m_files->Address(), "-portal", m_portal->Address(), "-email", DEMO_EMAIL, "-password",
                      DEMO_PASSWORD, "-character", DEMO_CHARACTER},
                     options);
    }
    bool Logged(const std::string& said) { return Log().find(said) != std::string::npos; }

    std::string m_account;
    std::string m_authOut;
    std::unique_ptr<PeerProcess> m_auth;
    std::unique_ptr<PeerProcess> m_portal;
};

// Into the town from a first download, then a walk of some ten seconds of
// frames, in turn forward, right, back and left, on the server's walls as
// on the client's, with the townsfolk about:
// the sounds of the arrival, of the walk and of the archers' duel are all
// there, and nothing else goes wrong.
TEST_F(MainDemoWalk, AWalkInTownLogsNoError) {
    XClient x;
    ASSERT_TRUE(x.Open());
    const pid_t pid = Start();
    ASSERT_GT(pid, 0);
    Window window = 0;
    ASSERT_TRUE(WaitUntil([&] { return Logged("Ui: state " + std::to_string(UI_STATE_PREGAME_LOGIN)); },
                          DEMO_FIRST_START))
        << Log() << ReadFile(m_dir + "/stderr.txt");
    // The agreement, then Play, the selection's default button; the window
    // may be made again while the interface starts.
    ASSERT_TRUE(WaitUntil(
        [&] {
            if ((window = x.GameWindow())) {
                const auto size = x.Size(window);
                x.Click(window, size.first / 2 + DEMO_ACCEPT_DX, size.second / 2 + DEMO_ACCEPT_DY);
            }
            return x.HoldsBeforeDrawn(window, DEMO_RETRY_FRAMES, [&] { return Logged(DEMO_SELECTION_OPENED); });
        },
        DEMO_FIRST_START))
        << Log();
    ASSERT_TRUE(WaitUntil([&] {
        x.PressKey(XK_Return);
        return x.HoldsBeforeDrawn(window, DEMO_RETRY_FRAMES,
                                  [&] { return Logged("MissionCli: the load of map 1 starts"); });
    })) << Log();
    ASSERT_TRUE(WaitUntil([&] { return Logged("Ui: state " + std::to_string(UI_STATE_GAME)); })) << Log();
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(m_authOut).find("road: cinematic end") != std::string::npos; }))
        << ReadFile(m_authOut);
    const auto size = x.Size(window);
    // The keys go to the view under the pointer, which rests on the ground.
    x.MoveTo(window, size.first / 2, size.second * 3 / 4);
    for (const KeySym key : {XK_w, XK_d, XK_s, XK_a}) {
        x.HoldKey(key, true);
        EXPECT_TRUE(x.Drawn(window, 5 * DEMO_FPS / 2));
        x.HoldKey(key, false);
    }
    ASSERT_TRUE(x.Drawn(window, DEMO_FPS));
    ASSERT_EQ(0, QuitAndWait(pid)) << Log();
    EXPECT_NE(std::string::npos, ReadFile(m_authOut).find("road: client 71 ")) << "the player never walked";
    const std::vector<std::string> errors = ErrorLines(Log());
    EXPECT_TRUE(errors.empty()) << Joined(errors);
}

}  // namespace
