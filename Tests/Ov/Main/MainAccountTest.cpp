// The account screen as a player reaches it: the program run as a process on
// a private X server against the loopback peers, logged in by its options,
// the agreement accepted, Account clicked in the character selection, a
// choice of the account screen's menu clicked, the screen closed with its
// Cancel button, and the selection back and taking clicks again. Skipped
// without Xvfb.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "MainDemo.h"
#include "Ov/Ui/UiServices.h"

// Named: the test target builds its sources as one unit.
namespace mainaccount {

// Where the forms put the buttons, in the window's pixels: the selection's
// Account and the account screen's Cancel from the left and bottom edges.
constexpr int ACCOUNT_X = 209, ACCOUNT_DY = 32;
constexpr int CANCEL_X = 86, CANCEL_DY = 32;
// The account screen's second choice, the password, from the window's centre;
// a point on its face clear of its caption, and one on the menu's backdrop
// beside it.
constexpr int PASSWORD_CHOICE_DY = 30;
constexpr int CHOICE_FACE_DX = -140, BACKDROP_DX = 200;
constexpr int STANDS_OUT = 30;  // summed red, green and blue
const char PASSWORD_CHOSEN[] = "Account: page 3 chosen";

class AccountWindow : public DemoWindowProgram {
protected:
    void SetUp() override {
        DemoWindowProgram::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const std::string account = m_dir + "/DemoAccount.txt";
        ASSERT_TRUE(WriteDemoAccountFile(account));
        // The portal's test CA is trusted.
        ASSERT_TRUE(WriteDemoSettings(m_dir + "/config/Orvane/Settings", m_program, BuiltPath("PortalCerts/ca.pem")));
        m_auth = std::make_unique<PeerProcess>(std::vector<std::string>{BuiltPath("OvServerPeer"), "-account", account},
                                               "auth", m_dir + "/auth.txt");
        m_portal = std::make_unique<PeerProcess>(
            std::vector<std::string>{BuiltPath("OvPortalPeer"), "-account", account}, "portal", m_dir + "/portal.txt");
        ASSERT_FALSE(m_auth->Address().empty() || m_portal->Address().empty());
        m_client = std::make_unique<XClient>();
        ASSERT_TRUE(m_client->Open());
    }
    void TearDown() override {
        if (m_pid > 0)
            Reap(m_pid);
        m_client.reset();
        DemoWindowProgram::TearDown();
    }

    // Logged in by its options, as the demo starts it.
    void Start() {
        SpawnOptions options;
        options.errPath = m_dir + "/stderr.txt";
        options.env = DemoEnvironment(m_dir);
        m_pid = Spawn(m_program,
                      {"-log", "-windowed", "-fps", "30", "-authsrv", m_auth->Address(), "-portal",
                       m_portal->Address(), "-filesrv", m_files->Address(), "-email", DEMO_EMAIL, "-password",
                       DEMO_PASSWORD, "-character", DEMO_CHARACTER},
                      options);
    }
    std::vector<int> States() { return LoggedUiStates(Log()); }

    Window GameWindow() { return m_client->GameWindow(); }
    std::pair<int, int> Size(Window window) { return m_client->Size(window); }
    void Click(Window window, int x, int y) { m_client->Click(window, x, y); }
    int Brightness(Window window, int x, int y) { return m_client->Brightness(window, x, y); }
    // Clicks the point again each try until the condition holds: a click
    // before the screen is up falls on the backdrop.
    template <class Condition>
    bool ClickUntil(int x, int y, Condition condition) {
        return WaitUntil([&] {
            const Window window = GameWindow();
            if (!window)
                return false;
            Click(window, x, y);
            return m_client->HoldsBeforeDrawn(window, DEMO_RETRY_FRAMES, condition);
        });
    }
    bool ClickUntilState(int x, int y, int state) {
        return ClickUntil(x, y, [&] { return LastState() == state; });
    }

    std::unique_ptr<XClient> m_client;
    pid_t m_pid = -1;
    std::unique_ptr<PeerProcess> m_auth, m_portal;
};

TEST_F(AccountWindow, AccountOpensItsScreenAndCancelBringsTheSelectionBack) {
    Start();
    ASSERT_GT(m_pid, 0);
    Window window = 0;
    ASSERT_TRUE(WaitUntil([&] { return (window = GameWindow()) != 0; }, DEMO_FIRST_START))
        << Log() << ReadFile(m_dir + "/stderr.txt");
    ASSERT_TRUE(WaitUntil([&] { return Log().find("Ui: state ") != std::string::npos; }, DEMO_FIRST_START)) << Log();
    // The agreement's Accept, until the selection opens.
    ASSERT_TRUE(WaitUntil([&] {
        if (!(window = GameWindow()))
            return false;
        const auto size = Size(window);
        Click(window, size.first / 2 + DEMO_ACCEPT_DX, size.second / 2 + DEMO_ACCEPT_DY);
        return m_client->HoldsBeforeDrawn(window, DEMO_RETRY_FRAMES,
                                          [&] { return Log().find(DEMO_SELECTION_OPENED) != std::string::npos; });
    })) << Log();
    ASSERT_TRUE(WaitUntil([&] { return LastState() == UI_STATE_PREGAME_CHAR_SELECT; })) << Log();
    // Plain names: clang 14 cannot capture a structured binding in a lambda.
    const std::pair<int, int> size = Size(GameWindow());
    const int width = size.first, height = size.second;

    // Account opens the account screen, whose choices take the pointer; its
    // Cancel brings the selection back, whose Account opens it again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(ClickUntilState(ACCOUNT_X, height - ACCOUNT_DY, UI_STATE_ACCOUNT_EDIT)) << Log();
        if (round == 0) {
            // The choices stand out from the backdrop they stand on.
            const int y = height / 2 + PASSWORD_CHOICE_DY;
            EXPECT_TRUE(WaitUntil(
                [&] {
                    const Window shown = GameWindow();
                    return shown && Brightness(shown, width / 2 + CHOICE_FACE_DX, y) -
                                            Brightness(shown, width / 2 + BACKDROP_DX, y) >
                                        STANDS_OUT;
                }))
                << Log();
            ASSERT_TRUE(ClickUntil(width / 2, height / 2 + PASSWORD_CHOICE_DY,
                                   [&] { return Log().find(PASSWORD_CHOSEN) != std::string::npos; }))
                << Log();
        }
        ASSERT_TRUE(ClickUntilState(CANCEL_X, height - CANCEL_DY, UI_STATE_PREGAME_CHAR_SELECT)) << Log();
    }
    const std::vector<int> states = States();
    const std::vector<int> tail(states.end() - 4, states.end());
    EXPECT_EQ(tail, (std::vector<int>{UI_STATE_ACCOUNT_EDIT, UI_STATE_PREGAME_CHAR_SELECT, UI_STATE_ACCOUNT_EDIT,
                                      UI_STATE_PREGAME_CHAR_SELECT}))
        << Log();
    EXPECT_EQ(0, QuitAndWait(m_pid));
    m_pid = -1;
}

}  // namespace mainaccount
