// The options window over the character selection as a player uses it, the
// program run as a process on a private X server with real input: F11 opens
// the window, Escape closes it and leaves the player at the selection, and
// only an Escape with the window closed reaches the selection's own Escape
// button, the log-out. Skipped without Xvfb.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "MainDemo.h"
#include "Ov/Ui/UiServices.h"

// Named, not anonymous: the test sources of a binary may share a batch.
namespace mainoptions {

const char OPTIONS_OPENED[] = "Options: opened";
const char OPTIONS_CLOSED[] = "Options: closed";

class MainOptions : public DemoWindowProgram {
protected:
    void SetUp() override {
        DemoWindowProgram::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The portal's test CA is trusted.
        ASSERT_TRUE(WriteDemoSettings(m_dir + "/config/Orvane/Settings", m_program, BuiltPath("PortalCerts/ca.pem")));
        m_account = m_dir + "/DemoAccount.txt";
        ASSERT_TRUE(WriteDemoAccountFile(m_account));
    }
    pid_t Start(const std::string& authServer, const std::string& portal) {
        SpawnOptions options;
        options.errPath = m_dir + "/stderr.txt";
        options.env = DemoEnvironment(m_dir);
        return Spawn(m_program,
                     {"-log", "-windowed", "-fps", "30", "-authsrv", authServer, "-filesrv", m_files->Address(),
                      "-portal", portal},
                     options);
    }
    size_t Count(const std::string& said) {
        const std::string log = Log();
        size_t n = 0;
        for (size_t at = log.find(said); at != std::string::npos; at = log.find(said, at + 1))
            ++n;
        return n;
    }
    // Logs in through the dialog, then clicks the agreement's Accept until
    // the selection opens.
    bool LogInToSelection(XClient& x, Window* window) {
        int cx = 0, cy = 0;
        if (!x.TypeDemoLogin(m_dir + "/Ov.log", window, &cx, &cy))
            return false;
        return WaitUntil([&] {
            x.Click(*window, cx + DEMO_ACCEPT_DX, cy + DEMO_ACCEPT_DY);
            return x.HoldsBeforeDrawn(*window, DEMO_RETRY_FRAMES,
                                      [&] { return Log().find(DEMO_SELECTION_OPENED) != std::string::npos; });
        });
    }

    std::string m_account;
};

TEST_F(MainOptions, EscapeClosesTheOptionsBeforeTheSelectionLogsOut) {
    PeerProcess auth({BuiltPath("OvServerPeer"), "-account", m_account}, "auth", m_dir + "/auth.txt");
    PeerProcess portal({BuiltPath("OvPortalPeer"), "-account", m_account}, "portal", m_dir + "/portal.txt");
    ASSERT_FALSE(auth.Address().empty() || portal.Address().empty());
    XClient x;
    ASSERT_TRUE(x.Open());
    const pid_t pid = Start(auth.Address(), portal.Address());
    ASSERT_GT(pid, 0);
    Window window = 0;
    ASSERT_TRUE(LogInToSelection(x, &window)) << Log() << ReadFile(m_dir + "/stderr.txt");

    // F11 opens the options; a press the program took before it drew the
    // selection is pressed again.
    ASSERT_TRUE(WaitUntil([&] {
        x.PressKey(XK_F11);
        return x.HoldsBeforeDrawn(window, DEMO_RETRY_FRAMES, [&] { return Count(OPTIONS_OPENED) > 0; });
    })) << Log();
    ASSERT_EQ(1u, Count(OPTIONS_OPENED)) << Log();

    // Escape closes the options. Input is taken in order: once F11 opens
    // them again, the Escape before it was handled, and the player is still
    // at the selection.
    x.PressKey(XK_Escape);
    EXPECT_TRUE(WaitUntil([&] { return Count(OPTIONS_CLOSED) == 1; })) << Log();
    x.PressKey(XK_F11);
    ASSERT_TRUE(WaitUntil([&] { return Count(OPTIONS_OPENED) == 2; })) << Log();
    EXPECT_EQ(UI_STATE_PREGAME_CHAR_SELECT, LastState()) << Log();
    x.PressKey(XK_F11);
    ASSERT_TRUE(WaitUntil([&] { return Count(OPTIONS_CLOSED) == 2; })) << Log();

    // With the options closed, Escape is the selection's: its log-out button.
    x.PressKey(XK_Escape);
    EXPECT_TRUE(WaitUntil([&] { return LastState() == UI_STATE_PREGAME_LOGIN; })) << Log();
    EXPECT_EQ(0, QuitAndWait(pid));
}

}  // namespace mainoptions
