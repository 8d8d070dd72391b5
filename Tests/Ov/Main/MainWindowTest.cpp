// The game window as a player uses it, the program run as a process on a
// private X server with real input: the screenshot key writing numbered
// pictures of what the window shows, the close button ending the program
// cleanly, a framed window's size kept for the next start, and the login
// typed into the login dialog against the loopback peers, and the concise
// skill text offer asked once per account. Skipped without Xvfb.
#include <gtest/gtest.h>

#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "MainDemo.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Account/UiAccount.h"
#include "Ov/Ui/UiServices.h"

namespace {

const std::pair<int, int> RESIZED = {900, 600};
// The concise offer's lower button, "use concise", below the window's centre
// (the dialog stands centred, its example texts empty while the demo's
// constant tables hold no skills).
constexpr int OFFER_USE_CONCISE_DY = 53;
// Buttons at the bottom right, their centres from the window's right and
// bottom edges as their forms place them: the selection's Create, the PvP/PvE
// choice's Next, and creation's Next, where Create stands on the last step.
constexpr int SELECT_CREATE_DX = 208, SELECT_CREATE_DY = 33;
constexpr int CHOICE_NEXT_DX = 84, CHOICE_NEXT_DY = 40;
constexpr int CREATE_NEXT_DX = 86, CREATE_NEXT_DY = 32;
// The selection's Delete from the left and bottom edges, and the cards' plate
// at the top left: its left edge, its width and the height of the cards'
// centres from the top.
constexpr int SELECT_DELETE_X = 395, SELECT_DELETE_DY = 32;
constexpr int SELECT_CARDS_X = 24, SELECT_CARDS_WIDTH = 352, SELECT_CARD_Y = 84;

std::pair<int, int> JpegSize(const std::string& jpeg) {
    tjhandle tj = tjInitDecompress();
    int width = 0, height = 0, sub = 0, colours = 0;
    tjDecompressHeader3(tj, (const unsigned char*)jpeg.data(), jpeg.size(), &width, &height, &sub, &colours);
    tjDestroy(tj);
    return {width, height};
}

double Psnr(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    if (a.size() != b.size() || a.empty())
        return 0;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    return sum == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * a.size() / sum);
}

class MainWindow : public DemoWindowProgram {
protected:
    void SetUp() override {
        DemoWindowProgram::SetUp();
        m_screens = m_dir + "/data/Orvane/Screens/";
    }
    pid_t Start(std::vector<std::string> args, const std::string& authServer = "127.0.0.1:1") {
        SpawnOptions options;
        options.errPath = m_dir + "/stderr.txt";
        options.env = DemoEnvironment(m_dir);
        // What Shoot waits for in the log is this run's.
        std::remove((m_dir + "/Ov.log").c_str());
        // Thirty frames a second are plenty to watch; unpaced, each program
        // keeps every core drawing and starves the download of its peers.
        std::vector<std::string> all = {"-log", "-windowed", "-fps", std::to_string(DEMO_FPS), "-authsrv", authServer,
                                        "-filesrv", m_files->Address()};
        all.insert(all.end(), args.begin(), args.end());
        return Spawn(m_program, all, options);
    }
    // The shot is written while the test watches: a JPEG is whole once it
    // ends with its end marker, a BMP file once it holds the size its header
    // gives.
    static bool Complete(const std::string& path) {
        if (!FileExists(path))
            return false;
        const std::string bytes = ReadFile(path);
        const size_t n = bytes.size();
        auto at = [&](size_t i) { return (size_t)(unsigned char)bytes[i]; };
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0)
            return n > 2 && at(n - 2) == 0xFF && at(n - 1) == 0xD9;
        return n >= 6 && bytes.compare(0, 2, "BM") == 0 &&
               n >= (at(2) | at(3) << 8 | at(4) << 16 | at(5) << 24);
    }
    // Presses the screenshot key once the interface runs (before, a press
    // finds no root), again until that file is started, then waits until it
    // is whole. Input reaches the program in order: a resize before the press
    // is in the shot. On a busy machine a press can outlast its wait and take
    // a second shot later: such shots are removed first, so this one gets the
    // name.
    bool Shoot(XClient& x, const std::string& name) {
        if (!WaitUntil([&] { return Log().find("Ui: state ") != std::string::npos; }, DEMO_FIRST_START))
            return false;
        RemoveShotsFrom(name);
        return WaitUntil([&] {
            const Window window = x.GameWindow();
            if (!window)
                return false;
            x.PressKey(XK_Print);
            return x.HoldsBeforeDrawn(window, 8 * DEMO_RETRY_FRAMES, [&] { return FileExists(m_screens + name); });
        }) && WaitUntil([&] { return Complete(m_screens + name); });
    }
    void RemoveShotsFrom(const std::string& name) {
        const std::string stem = name.substr(0, name.size() - 4);
        std::error_code none;  // no folder before the first shot
        for (const auto& entry : std::filesystem::directory_iterator(m_screens, none)) {
            const std::string file = entry.path().filename().string();
            if (file.size() == name.size() && file.compare(0, 2, "ov") == 0 && file.substr(0, stem.size()) >= stem)
                std::filesystem::remove(entry.path());
        }
    }
    // The program held still, every thread of it stopped; false once it ended.
    static bool Hold(pid_t pid) {
        int status = 0;
        return kill(pid, SIGSTOP) == 0 && waitpid(pid, &status, WUNTRACED) == pid && WIFSTOPPED(status);
    }
    // A held program let run for a moment and held again.
    static bool Step(pid_t pid) {
        kill(pid, SIGCONT);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return Hold(pid);
    }
    // Takes the shot as Shoot does, and gives the window's pixels at the
    // shot's frame. The picture is written during the frame it shows, before
    // that frame goes to the window. The program is held still whenever the
    // test looks, and runs a moment between looks: once a look finds the
    // file begun but not whole, the next picture the window shows that comes
    // after the whole file is the shot's, however long the test took to look.
    // A look that finds the file whole at once has missed that moment (the
    // program ran on while the test was kept from looking): the shot is
    // taken again.
    bool ShootShown(XClient& x, pid_t pid, const std::string& name, Window* window, std::vector<unsigned char>* shown) {
        if (!WaitUntil([&] { return Log().find("Ui: state ") != std::string::npos; }, DEMO_FIRST_START))
            return false;
        const std::string path = m_screens + name;
        const auto deadline = MainClock::now() + WAIT_GUARD;
        bool running = true;
        // Steps the held program until the condition holds; false when it
        // ended or the guard ran out.
        const auto stepUntil = [&](auto condition) {
            while (!condition())
                if (!(running = Step(pid)) || MainClock::now() > deadline)
                    return false;
            return true;
        };
        while (running && MainClock::now() < deadline) {
            // The window may be made again while the interface starts: the
            // one shot is one that stands through the shot.
            if (!(*window = x.GameWindow()) || !x.Drawn(*window, 3) || x.GameWindow() != *window) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            const std::pair<int, int> size = x.Size(*window);
            RemoveShotsFrom(name);
            if (!(running = Hold(pid)))
                break;
            // The press is taken in a frame to come; one the program took
            // too early is pressed again after a while of its running.
            int steps = 0;
            x.PressKey(XK_Print);
            const bool begun = stepUntil([&] {
                if (++steps % 20000 == 0)
                    x.PressKey(XK_Print);
                return FileExists(path);
            });
            bool found = false;
            if (begun && !Complete(path)) {
                std::vector<unsigned char> last = x.Pixels(*window, size.first, size.second);
                found = stepUntil([&] {
                    std::vector<unsigned char> now = x.Pixels(*window, size.first, size.second);
                    if (now == last)
                        return false;
                    // A frame before the shot's, shown late, comes before
                    // the file is whole.
                    last.swap(now);
                    return Complete(path);
                });
                shown->swap(last);
            }
            kill(pid, SIGCONT);
            if (found && x.GameWindow() == *window)
                return true;
        }
        return false;
    }
    // The demo account of the login tests; the portal's test CA is trusted.
    std::string WriteDemoAccount() {
        const std::string account = m_dir + "/DemoAccount.txt";
        EXPECT_TRUE(WriteDemoAccountFile(account));
        EXPECT_TRUE(WriteDemoSettings(m_dir + "/config/Orvane/Settings", m_program, BuiltPath("PortalCerts/ca.pem")));
        return account;
    }

    struct Login {
        Window window = 0;
        int cx = 0, cy = 0;  // the window's centre
        int pressed = 0;  // the frames seen before the login button
        bool typed = false;
    };
    // The program against the loopback auth server and portal, the login typed.
    pid_t StartAndTypeLogin(XClient& x, const PeerProcess& auth, const PeerProcess& portal, Login* login) {
        const pid_t pid = Start({"-portal", portal.Address()}, auth.Address());
        login->typed = pid > 0 && TypeLogin(x, login);
        return pid;
    }
    // Types the demo account into the login dialog once it is drawn and
    // presses the login button.
    bool TypeLogin(XClient& x, Login* login) {
        if (!x.TypeDemoLogin(m_dir + "/Ov.log", &login->window, &login->cx, &login->cy))
            return false;
        login->pressed = x.Seen();
        return true;
    }
    // The agreement's Accept button, clicked until the selection opens: a
    // click before the agreement is up falls on the empty backdrop.
    bool AcceptUntilSelection(XClient& x, const Login& login) {
        return ClickUntilLogged(x, login.window, login.cx + DEMO_ACCEPT_DX, login.cy + DEMO_ACCEPT_DY,
                                DEMO_SELECTION_OPENED);
    }
    // Clicks the window's point again each try until the log says it.
    bool ClickUntilLogged(XClient& x, Window window, int px, int py, const std::string& said) {
        return WaitUntil([&] {
            x.Click(window, px, py);
            return x.HoldsBeforeDrawn(window, DEMO_RETRY_FRAMES, [&] { return Log().find(said) != std::string::npos; });
        });
    }

    std::vector<int> States() { return LoggedUiStates(Log()); }
    // Whether the states passed through these in this order.
    bool PassedThrough(const std::vector<int>& wanted) {
        const std::vector<int> states = States();
        size_t next = 0;
        for (int state : states)
            if (next < wanted.size() && state == wanted[next])
                ++next;
        return next == wanted.size();
    }

    std::string m_screens;
};

TEST_F(MainWindow, ScreenshotsResizeAndCloseButton) {
    XClient x;
    {
        const pid_t pid = Start({});
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(x.Open());
        ASSERT_TRUE(WaitUntil([&] { return x.GameWindow() != 0; }, DEMO_FIRST_START))
            << Log() << ReadFile(m_dir + "/stderr.txt");
        Window window = 0;
        std::vector<unsigned char> shown;
        ASSERT_TRUE(ShootShown(x, pid, "ov001.jpg", &window, &shown)) << Log();
        const auto [width, height] = x.Size(window);

        // The picture is what the window shows, at its size.
        const std::string jpeg = ReadFile(m_screens + "ov001.jpg");
        tjhandle tj = tjInitDecompress();
        int jpegWidth = 0, jpegHeight = 0, sub = 0, colours = 0;
        ASSERT_EQ(0, tjDecompressHeader3(tj, (const unsigned char*)jpeg.data(), jpeg.size(), &jpegWidth, &jpegHeight,
                                         &sub, &colours));
        EXPECT_EQ(width, jpegWidth);
        EXPECT_EQ(height, jpegHeight);
        std::vector<unsigned char> decoded((size_t)jpegWidth * jpegHeight * 3);
        ASSERT_EQ(0, tjDecompress2(tj, (const unsigned char*)jpeg.data(), jpeg.size(), decoded.data(), jpegWidth, 0,
                                   jpegHeight, TJPF_RGB, 0));
        tjDestroy(tj);
        // The same frame, but for the JPEG's loss: about 40 dB. The frames
        // beside it, drawn at the detail of play and with the pointer, lie
        // below 30.
        EXPECT_GE(Psnr(decoded, shown), 35.0);

        // The close button in the window's top right corner.
        x.Click(window, width - 16, 15);
        EXPECT_EQ(0, ExitCodeWithin(pid, WAIT_GUARD)) << Log();
    }
    {
        // The restore button gives the window a frame; a resize then keeps
        // the window's size for the next start, and the shot follows it.
        const pid_t pid = Start({});
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(Shoot(x, "ov002.jpg")) << Log();
        Window window = 0;
        ASSERT_TRUE(WaitUntil([&] { return (window = x.GameWindow()) != 0; })) << Log();
        x.Click(window, x.Size(window).first - 42, 15);
        ASSERT_TRUE(WaitUntil([&] {
            if (!(window = x.GameWindow()))
                return false;
            // The restore sets the window's size in the frame that takes the
            // click: the resize holds once frames are drawn after it.
            x.Resize(window, RESIZED.first, RESIZED.second);
            return WaitUntil([&] { return x.Size(window) == RESIZED; }, std::chrono::seconds(1)) &&
                   x.Drawn(window, 3) && x.Size(window) == RESIZED;
        })) << Log();
        ASSERT_TRUE(Shoot(x, "ov003.jpg")) << Log();
        EXPECT_EQ(RESIZED, JpegSize(ReadFile(m_screens + "ov003.jpg")));
        EXPECT_EQ(0, QuitAndWait(pid));
    }
    {
        // The next start opens at that size; with bmp the next shot is a BMP file.
        const pid_t pid = Start({"-bmp"});
        ASSERT_GT(pid, 0);
        Window window = 0;
        EXPECT_TRUE(WaitUntil([&] { return (window = x.GameWindow()) != 0 && x.Size(window) == RESIZED; }))
            << x.Size(window).first << "x" << x.Size(window).second;
        EXPECT_TRUE(Shoot(x, "ov004.bmp")) << Log();
        EXPECT_EQ(0, QuitAndWait(pid));
    }
    EXPECT_FALSE(FileExists(m_screens + "ov004.jpg"));
}

// The X server going away under the window ends the program at once with a
// log line, rather than in a crash while its statics are torn down.
TEST_F(MainWindow, LosingTheDisplayEndsTheProgramWithALogLine) {
    const pid_t pid = Start({});
    ASSERT_GT(pid, 0);
    {
        // The test's own connection goes before the server: it would break too.
        XClient x;
        ASSERT_TRUE(x.Open());
        ASSERT_TRUE(WaitUntil([&] { return x.GameWindow() != 0 && x.Drawn(x.GameWindow(), 3); }, DEMO_FIRST_START))
            << Log() << ReadFile(m_dir + "/stderr.txt");
    }
    m_x.Stop();
    EXPECT_EQ(1, ExitCodeWithin(pid, WAIT_GUARD)) << Log();
    const std::string log = Log();
    EXPECT_NE(log.find("Error: Display: the connection to the display was lost; quitting"), std::string::npos) << log;
    EXPECT_EQ(log.find("Assertion"), std::string::npos) << log;
    EXPECT_EQ(log.find("Crash"), std::string::npos) << log;
}

// The login road as a player takes it: the account and password typed into
// the login dialog, the login button, the player agreement accepted, and the
// character selection within ten seconds of the login, counted in the
// program's frames. The password is in no log line.
TEST_F(MainWindow, LogsInThroughTheLoginDialog) {
    const std::string account = WriteDemoAccount();
    PeerProcess auth({BuiltPath("OvServerPeer"), "-account", account}, "auth", m_dir + "/auth.txt");
    PeerProcess portal({BuiltPath("OvPortalPeer"), "-account", account}, "portal", m_dir + "/portal.txt");
    ASSERT_FALSE(auth.Address().empty() || portal.Address().empty());

    XClient x;
    ASSERT_TRUE(x.Open());
    Login login;
    const pid_t pid = StartAndTypeLogin(x, auth, portal, &login);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(login.typed) << Log() << ReadFile(m_dir + "/stderr.txt");
    const bool selected = AcceptUntilSelection(x, login);
    EXPECT_TRUE(selected) << Log();
    EXPECT_LE(x.Seen() - login.pressed, 10 * DEMO_FPS) << Log();
    EXPECT_EQ(0, QuitAndWait(pid));
    // The demo's login leaves a clean log from the start to the quit: the
    // account's stored preferences are readable and the auth server keeps
    // the connection.
    const std::string during = Log();
    EXPECT_EQ(std::string::npos, during.find("Pref: blob")) << during;
    EXPECT_EQ(std::string::npos, during.find("connection lost")) << during;
    // Models the pregame asks for are named by readable file ids.
    std::istringstream lines(during);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("Model:") != std::string::npos) {
            EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char c) { return (unsigned char)c < 0x80; }))
                << line;
        }
    }
    const std::string text = Log() + ReadFile(m_dir + "/stderr.txt");
    EXPECT_EQ(std::string::npos, text.find(DEMO_PASSWORD)) << text;
}

// The concise skill text offer as a player meets it: an account whose stored
// preferences ask for it sees it after the login; an answer clears that, the
// auth server keeps what the client saved, and the next login asks nothing.
TEST_F(MainWindow, ConciseSkillTextOfferIsAskedOnce) {
    const std::string account = WriteDemoAccount();
    const std::string offerFlag = std::to_string(PrConstGetFlagInfo(ACT_PREF_FLAG_CONCISE_OFFER).id);
    const std::string authOut = m_dir + "/auth.txt";
    PeerProcess auth({BuiltPath("OvServerPeer"), "-account", account, "-account-flag", offerFlag}, "auth", authOut);
    PeerProcess portal({BuiltPath("OvPortalPeer"), "-account", account}, "portal", m_dir + "/portal.txt");
    ASSERT_FALSE(auth.Address().empty() || portal.Address().empty());
    const std::string offer = "Account: concise skill text offer opened";
    XClient x;
    ASSERT_TRUE(x.Open());
    {
        Login login;
        const pid_t pid = StartAndTypeLogin(x, auth, portal, &login);
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(login.typed) << Log() << ReadFile(m_dir + "/stderr.txt");
        // The login is done once the agreement is accepted; the offer comes up with the selection.
        ASSERT_TRUE(AcceptUntilSelection(x, login)) << Log();
        ASSERT_TRUE(WaitUntil([&] { return Log().find(offer) != std::string::npos; })) << Log();
        // Its answer is saved with the account after the store's delay: the
        // peer says so with one more line.
        auto saves = [&] {
            const std::string out = ReadFile(authOut);
            size_t n = 0;
            for (size_t at = out.find("\nprefs "); at != std::string::npos; at = out.find("\nprefs ", at + 1))
                ++n;
            return n;
        };
        const size_t before = saves();
        ASSERT_TRUE(WaitUntil([&] {
            x.Click(login.window, login.cx, login.cy + OFFER_USE_CONCISE_DY);
            return x.HoldsBeforeDrawn(login.window, 3 * DEMO_RETRY_FRAMES, [&] { return saves() > before; });
        })) << Log();
        EXPECT_EQ(0, QuitAndWait(pid));
    }
    ASSERT_EQ(0, std::rename((m_dir + "/Ov.log").c_str(), (m_dir + "/Ov1.log").c_str()));
    {
        // The agreement was accepted with the first login: the selection
        // opens at once, and the offer would open in the same step.
        Login login;
        const pid_t pid = StartAndTypeLogin(x, auth, portal, &login);
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(login.typed) << Log();
        ASSERT_TRUE(WaitUntil([&] { return Log().find(DEMO_SELECTION_OPENED) != std::string::npos; })) << Log();
        // The saved preferences were read, not refused for the defaults.
        EXPECT_EQ(std::string::npos, Log().find("Pref: blob")) << Log();
        EXPECT_EQ(std::string::npos, Log().find(offer)) << Log();
        EXPECT_EQ(0, QuitAndWait(pid));
    }
}

// The road into the world as a player takes it: the login, the selection
// listing the server's characters card by card in name order (no slot order
// saved yet), Play with the Enter key, the server's selection of the
// character (not the account's current one after a portal login) and the
// loading screen, within twenty seconds of the login (in the program's
// frames).
TEST_F(MainWindow, PlaysACharacterFromTheSelectionIntoTheLoadingScreen) {
    const std::string account = WriteDemoAccount();
    {
        std::ofstream more(account, std::ios::app);
        more << "character = Tobin Reed\n";
    }
    PeerProcess auth({BuiltPath("OvServerPeer"), "-account", account}, "auth", m_dir + "/auth.txt");
    PeerProcess portal({BuiltPath("OvPortalPeer"), "-account", account}, "portal", m_dir + "/portal.txt");
    ASSERT_FALSE(auth.Address().empty() || portal.Address().empty());
    XClient x;
    ASSERT_TRUE(x.Open());
    Login login;
    const pid_t pid = StartAndTypeLogin(x, auth, portal, &login);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(login.typed) << Log() << ReadFile(m_dir + "/stderr.txt");
    ASSERT_TRUE(AcceptUntilSelection(x, login)) << Log() << ReadFile(m_dir + "/stderr.txt");
    const std::string loading = "MissionCli: the load of map";
    const bool loaded = WaitUntil([&] {
        x.PressKey(XK_Return);
        return x.HoldsBeforeDrawn(login.window, DEMO_RETRY_FRAMES,
                                  [&] { return Log().find(loading) != std::string::npos; });
    });
    const int took = x.Seen() - login.pressed;
    const std::string log = Log();
    EXPECT_TRUE(loaded) << log;
    EXPECT_LE(took, 20 * DEMO_FPS) << log;
    const size_t opened = log.find(DEMO_SELECTION_OPENED);
    const size_t first = log.find("CharSelect: card 0 shows Aria Quill");
    const size_t second = log.find("CharSelect: card 1 shows Tobin Reed");
    EXPECT_TRUE(opened != std::string::npos && first != std::string::npos && second != std::string::npos) << log;
    EXPECT_LT(first, second) << log;
    EXPECT_LT(opened, log.find(loading)) << log;
    // Login, selection, loading: the loading screen comes a frame or more after the load starts.
    EXPECT_TRUE(WaitUntil(
        [&] { return PassedThrough({UI_STATE_PREGAME_LOGIN, UI_STATE_PREGAME_CHAR_SELECT, UI_STATE_LOADING}); }))
        << Log();
    EXPECT_EQ(0, QuitAndWait(pid));
}

// Character creation as a player takes it: Create on the selection, Next on
// the PvP/PvE choice, the six steps by their Next button, the name typed and
// Create; the new character is made on the loopback game server and played
// into the loading screen. The buttons stand where their forms put them, at
// the window's right and bottom edges.
TEST_F(MainWindow, CreatesACharacterThroughTheSixStepsAndDeletesItByItsName) {
    const std::string account = WriteDemoAccount();
    {
        std::ofstream more(account, std::ios::app);
        more << "character slots = 1\n";
    }
    // The client reaches its game server on the file server's port.
    const std::string files = m_files->Address();
    PeerProcess auth({BuiltPath("OvServerPeer"), "-account", account, "-game-host", "127.0.0.2", "0",
                      files.substr(files.rfind(':') + 1)},
                     "auth", m_dir + "/auth.txt");
    PeerProcess portal({BuiltPath("OvPortalPeer"), "-account", account}, "portal", m_dir + "/portal.txt");
    ASSERT_FALSE(auth.Address().empty() || portal.Address().empty());
    XClient x;
    ASSERT_TRUE(x.Open());
    Login login;
    const pid_t pid = StartAndTypeLogin(x, auth, portal, &login);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(login.typed) << Log() << ReadFile(m_dir + "/stderr.txt");
    ASSERT_TRUE(AcceptUntilSelection(x, login)) << Log() << ReadFile(m_dir + "/stderr.txt");
    const auto size = x.Size(login.window);
    const int width = size.first, height = size.second;
    // Clicks the point (from the right, from the bottom) until the log says.
    auto clickUntil = [&](int fromRight, int fromBottom, const std::string& said) {
        return ClickUntilLogged(x, login.window, width - fromRight, height - fromBottom, said);
    };
    const std::string creation = "Ui: state " + std::to_string(UI_STATE_CHAR_CREATE);
    ASSERT_TRUE(clickUntil(SELECT_CREATE_DX, SELECT_CREATE_DY,
                           "Ui: state " + std::to_string(UI_STATE_PREGAME_CHAR_CREATE_PREPARE)))
        << Log();
    ASSERT_TRUE(clickUntil(CHOICE_NEXT_DX, CHOICE_NEXT_DY, creation)) << Log();
    for (u32 step = 1; step <= 5; ++step)
        ASSERT_TRUE(clickUntil(CREATE_NEXT_DX, CREATE_NEXT_DY, "CharCreate: step " + std::to_string(step))) << Log();
    // The name creator has the focus once the last step is drawn.
    ASSERT_TRUE(x.Drawn(login.window, 3));
    x.Type("Testa Name");
    const std::string loading = "Ui: state " + std::to_string(UI_STATE_LOADING);
    const bool loaded = clickUntil(CREATE_NEXT_DX, CREATE_NEXT_DY, loading);
    const std::string log = Log();
    EXPECT_TRUE(loaded) << log;
    EXPECT_TRUE(PassedThrough({UI_STATE_PREGAME_CHAR_SELECT, UI_STATE_PREGAME_CHAR_CREATE_PREPARE,
                               UI_STATE_CHAR_CREATE, UI_STATE_LOADING}))
        << log;
    EXPECT_NE(std::string::npos, ReadFile(m_dir + "/auth.txt").find("created Testa Name")) << ReadFile(m_dir + "/auth.txt");
    EXPECT_EQ(0, QuitAndWait(pid));

    // The next run lists the new character. Its card, chosen with the mouse
    // along the row of cards, goes with a delete that the player confirms by
    // typing its name and Enter.
    ASSERT_EQ(0, std::rename((m_dir + "/Ov.log").c_str(), (m_dir + "/Ov1.log").c_str()));
    Login again;
    const pid_t second = StartAndTypeLogin(x, auth, portal, &again);
    ASSERT_GT(second, 0);
    ASSERT_TRUE(again.typed) << Log();
    ASSERT_TRUE(WaitUntil([&] { return Log().find(" shows Testa Name") != std::string::npos; })) << Log();
    int along = 0;
    ASSERT_TRUE(WaitUntil([&] {
        x.Click(again.window, SELECT_CARDS_X + SELECT_CARDS_WIDTH * (10 + 10 * (along++ % 9)) / 100, SELECT_CARD_Y);
        return x.HoldsBeforeDrawn(again.window, DEMO_RETRY_FRAMES, [&] {
            return Log().find("CharSelect: Testa Name selected") != std::string::npos;
        });
    })) << Log();
    // The delete dialog is up once frames are drawn after the click.
    x.Click(again.window, SELECT_DELETE_X, height - SELECT_DELETE_DY);
    ASSERT_TRUE(x.Drawn(again.window, 3));
    x.Type("Testa Name");
    x.PressKey(XK_Return);
    EXPECT_TRUE(WaitUntil([&] { return Log().find("CharSelect: the card of Testa Name is gone") != std::string::npos; }))
        << Log();
    EXPECT_NE(std::string::npos, ReadFile(m_dir + "/auth.txt").find("deleted Testa Name")) << ReadFile(m_dir + "/auth.txt");
    EXPECT_EQ(0, QuitAndWait(second));
}

}  // namespace
