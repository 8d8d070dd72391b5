// The local demo keeps what the player made: the program run as a process on
// a private X server against the loopback peers, which are started from the
// demo's account file. A character made through creation and the agreement
// accepted are there after the program and the peers start again (on the
// way, creation is left with Escape and opened again); a state
// file the auth server cannot take never stops it. Skipped without Xvfb.
#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Base/Os/XvfbDisplay.h"
#include "Base/Os/XvfbWindow.h"
#include "MainProcess.h"
#include "Ov/Ui/UiServices.h"

namespace {

const char WINDOW_TITLE[] = "Orvane Lumeric";
const char DEMO_EMAIL[] = "demo@orvane.example";
const char DEMO_PASSWORD[] = "d3mo-Pass-41";
const char USER_ID[] = "6F3C2A10-5B7D-4E21-9A3B-2C4D5E6F7081";
const char MADE_NAME[] = "Testa Name";
constexpr std::chrono::seconds FIRST_START(300);
const char SELECTION_OPENED[] = "Pregame: character selection opened";
// The agreement's Accept from the window's centre; the selection's Create,
// the PvP/PvE choice's Next and creation's Next from the right and bottom
// edges, as their forms place them.
constexpr int ACCEPT_DX = -106, ACCEPT_DY = 256;
constexpr int SELECT_CREATE_DX = 208, SELECT_CREATE_DY = 33;
constexpr int CHOICE_NEXT_DX = 84, CHOICE_NEXT_DY = 40;
constexpr int CREATE_NEXT_DX = 86, CREATE_NEXT_DY = 32;

// The test's own connection to the private server, for input and looks.
class XInput {
public:
    XInput() : m_display(XOpenDisplay(nullptr)) {}
    ~XInput() {
        if (m_display)
            XCloseDisplay(m_display);
    }
    XInput(const XInput&) = delete;
    XInput& operator=(const XInput&) = delete;
    bool Open() const { return m_display != nullptr; }

    // The game window; the download splash has the same title and is smaller.
    Window GameWindow() {
        const Window window = XvfbFindWindow(m_display, WINDOW_TITLE);
        return window && Size(window).first >= 640 ? window : 0;
    }
    std::pair<int, int> Size(Window window) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(m_display, window, &a))
            return {0, 0};
        return {a.width, a.height};
    }
    void Click(Window window, int x, int y) {
        Window child;
        int rootX = 0, rootY = 0;
        XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(m_display, -1, rootX, rootY, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        XSync(m_display, False);
    }
    // Printable ASCII, with the shift key where the layout needs it.
    void Type(const std::string& text) {
        const KeyCode shift = XKeysymToKeycode(m_display, XK_Shift_L);
        for (const char c : text) {
            const KeySym sym = (KeySym)(unsigned char)c;
            const KeyCode code = XKeysymToKeycode(m_display, sym);
            const bool shifted = XkbKeycodeToKeysym(m_display, code, 0, 0) != sym;
            if (shifted)
                XTestFakeKeyEvent(m_display, shift, True, CurrentTime);
            XTestFakeKeyEvent(m_display, code, True, CurrentTime);
            XTestFakeKeyEvent(m_display, code, False, CurrentTime);
            if (shifted)
                XTestFakeKeyEvent(m_display, shift, False, CurrentTime);
            XSync(m_display, False);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // One key, pressed and let go.
    void Key(KeySym sym) {
        const KeyCode code = XKeysymToKeycode(m_display, sym);
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        XSync(m_display, False);
    }
    // Waits until the program has drawn this many new pictures (its pregame
    // scene moves on every frame): input sent before is then taken.
    bool Drawn(Window window, int frames) {
        std::string last = Pixels(window);
        for (int i = 0; i < frames; ++i) {
            if (!WaitUntil([&] {
                    std::string now = Pixels(window);
                    if (now == last)
                        return false;
                    last.swap(now);
                    return true;
                }))
                return false;
        }
        return true;
    }

    // The sum of the point's red, green and blue.
    int Brightness(Window window, int x, int y) {
        XImage* image = XGetImage(m_display, window, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return 0;
        const unsigned long p = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return int(p >> 16 & 0xFF) + int(p >> 8 & 0xFF) + int(p & 0xFF);
    }

private:
    std::string Pixels(Window window) {
        const auto size = Size(window);
        XImage* image = XGetImage(m_display, window, 0, 0, (unsigned)size.first, (unsigned)size.second, AllPlanes,
                                  ZPixmap);
        if (!image)
            return std::string();
        std::string bytes(image->data, (size_t)image->bytes_per_line * image->height);
        XDestroyImage(image);
        return bytes;
    }
    Display* m_display;
};

class MainDemoState : public MainProgram {
protected:
    void SetUp() override {
        MainProgram::SetUp();
        for (const char* dir : {"/run", "/data", "/config", "/config/Orvane", "/demo"})
            ASSERT_EQ(0, mkdir((m_dir + dir).c_str(), 0700));
        // The demo's account file, in a folder of its own as the demo keeps it.
        m_account = m_dir + "/demo/DemoAccount.txt";
        m_state = m_dir + "/demo/DemoState.txt";
        std::ofstream(m_account) << "email = " << DEMO_EMAIL << "\npassword = " << DEMO_PASSWORD
                                 << "\nalias = Demo\nuser id = " << USER_ID
                                 << "\ntoken = 0D9E8F7A-6B5C-4D3E-8F1A-2B3C4D5E6F70\n"
                                    "character = Aria Quill\ncharacter slots = 1\n";
        ASSERT_EQ(0, chmod(m_account.c_str(), 0600));
    }
    // The program as the demo starts it: recorded as the installed program,
    // trusting the portal's test CA, logging in with the account.
    void StartDisplay() {
        std::string why;
        if (!m_x.Start(&why))
            GTEST_SKIP() << why;
        const std::string dataSet = TestDataSet(true);
        ASSERT_FALSE(dataSet.empty());
        m_files = std::make_unique<FileServerProcess>(dataSet, m_dir + "/files.txt");
        ASSERT_FALSE(m_files->Address().empty());
        const char install[] = "Software\\\\Quillfen\\\\Orvane", own[] = "Software\\\\Quillfen\\\\Settings";
        std::ofstream(m_dir + "/config/Orvane/Settings")
            << "K\t" << install << "\nS\t" << install << "\tPath\t" << m_program << "\nK\t" << own << "\nS\t" << own
            << "\tPortalCaFile\t" << BuiltPath("PortalCerts/ca.pem") << "\n";
        ASSERT_EQ(0, chmod((m_dir + "/config/Orvane/Settings").c_str(), 0600));
    }
    pid_t Start(const std::string& auth, const std::string& portal) {
        SpawnOptions options;
        options.errPath = m_dir + "/stderr.txt";
        options.env = {std::string("DISPLAY=") + std::getenv("DISPLAY"), "XDG_RUNTIME_DIR=" + m_dir + "/run",
                       "XDG_DATA_HOME=" + m_dir + "/data", "XDG_CONFIG_HOME=" + m_dir + "/config",
                       "LP_NATIVE_VECTOR_WIDTH=128", "no_proxy=127.0.0.1"};
        std::remove((m_dir + "/Ov.log").c_str());
        return Spawn(m_program,
                     {"-log", "-windowed", "-fps", "30", "-authsrv", auth, "-filesrv", m_files->Address(), "-portal",
                      portal},
                     options);
    }
    // Types the account into the login dialog once it is drawn (its panel
    // stands out from the backdrop, centred below the logo) and presses its
    // login button. The window may be made again while the interface starts.
    bool TypeLogin(XInput& x, Window* window) {
        int cx = 0, cy = 0;
        const bool shown = WaitUntil(
            [&] {
                if (!(*window = x.GameWindow()))
                    return false;
                const auto size = x.Size(*window);
                cx = size.first / 2;
                cy = size.second / 2;
                return std::abs(x.Brightness(*window, cx - 170, cy + 120) - x.Brightness(*window, 40, cy)) > 30;
            },
            FIRST_START);
        if (!shown)
            return false;
        x.Click(*window, cx, cy - 1);
        x.Type(DEMO_EMAIL);
        x.Click(*window, cx, cy + 78);
        x.Type(DEMO_PASSWORD);
        x.Click(*window, cx, cy + 142);
        return true;
    }
    // The auth server as the demo starts it: its game server on the file
    // server's port, where the client reaches game servers.
    std::unique_ptr<PeerProcess> StartAuth(const std::string& out) {
        const std::string files = m_files->Address();
        return std::make_unique<PeerProcess>(std::vector<std::string>{BuiltPath("OvServerPeer"), "-account", m_account,
                                                                      "-game-host", "127.0.0.2", "0",
                                                                      files.substr(files.rfind(':') + 1)},
                                             "auth", out);
    }
    std::string Log() { return ReadFile(m_dir + "/Ov.log"); }
    bool Logged(const std::string& said) { return Log().find(said) != std::string::npos; }
    // How often the program entered the UI state.
    int Entered(int state) {
        const std::string log = Log(), mark = "Ui: state " + std::to_string(state);
        int count = 0;
        for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1))
            count += at + mark.size() == log.size() || !std::isdigit((unsigned char)log[at + mark.size()]);
        return count;
    }
    // Clicks the point again each try until the log says it: a click before
    // its screen is up falls on the backdrop.
    bool ClickUntilLogged(XInput& x, Window window, int px, int py, const std::string& said) {
        return WaitUntil(
            [&] {
                x.Click(window, px, py);
                return WaitUntil([&] { return Logged(said); }, std::chrono::seconds(2));
            },
            std::chrono::seconds(60));
    }

    XvfbDisplay m_x;
    std::unique_ptr<FileServerProcess> m_files;
    std::string m_account;
    std::string m_state;
};

// The player accepts the agreement and makes a character; the program and
// both peers stop. The next start goes straight to the selection, which
// shows the character: the agreement is not asked again.
TEST_F(MainDemoState, AMadeCharacterAndTheAgreementSurviveARestart) {
    StartDisplay();
    if (IsSkipped() || HasFatalFailure())
        return;
    XInput x;
    ASSERT_TRUE(x.Open());
    const std::string authOut = m_dir + "/auth.txt";
    {
        const auto auth = StartAuth(authOut);
        PeerProcess portal({BuiltPath("OvPortalPeer"), "-account", m_account}, "portal", m_dir + "/portal.txt");
        ASSERT_FALSE(auth->Address().empty() || portal.Address().empty());
        const pid_t pid = Start(auth->Address(), portal.Address());
        ASSERT_GT(pid, 0);
        Window window = 0;
        ASSERT_TRUE(TypeLogin(x, &window)) << Log() << ReadFile(m_dir + "/stderr.txt");
        const auto size = x.Size(window);
        const int width = size.first, height = size.second;
        ASSERT_TRUE(ClickUntilLogged(x, window, width / 2 + ACCEPT_DX, height / 2 + ACCEPT_DY, SELECTION_OPENED))
            << Log();
        auto clickUntil = [&](int fromRight, int fromBottom, const std::string& said) {
            return ClickUntilLogged(x, window, width - fromRight, height - fromBottom, said);
        };
        ASSERT_TRUE(clickUntil(SELECT_CREATE_DX, SELECT_CREATE_DY,
                               "Ui: state " + std::to_string(UI_STATE_PREGAME_CHAR_CREATE_PREPARE)))
            << Log();
        ASSERT_TRUE(clickUntil(CHOICE_NEXT_DX, CHOICE_NEXT_DY, "Ui: state " + std::to_string(UI_STATE_CHAR_CREATE)))
            << Log();
        // Escape on creation's first step goes back to the PvP/PvE choice,
        // whose Next opens creation again.
        ASSERT_TRUE(x.Drawn(window, 3));
        ASSERT_TRUE(WaitUntil(
            [&] {
                if (Entered(UI_STATE_CHAR_CREATE) == 1 && Entered(UI_STATE_PREGAME_CHAR_CREATE_PREPARE) == 1)
                    x.Key(XK_Escape);
                return WaitUntil([&] { return Entered(UI_STATE_PREGAME_CHAR_CREATE_PREPARE) == 2; },
                                 std::chrono::seconds(3));
            },
            std::chrono::seconds(60)))
            << Log();
        ASSERT_TRUE(WaitUntil([&] {
            x.Click(window, width - CHOICE_NEXT_DX, height - CHOICE_NEXT_DY);
            return WaitUntil([&] { return Entered(UI_STATE_CHAR_CREATE) == 2; }, std::chrono::seconds(2));
        }, std::chrono::seconds(60)))
            << Log();
        for (u32 step = 1; step <= 5; ++step)
            ASSERT_TRUE(clickUntil(CREATE_NEXT_DX, CREATE_NEXT_DY, "CharCreate: step " + std::to_string(step)))
                << Log();
        // The name creator has the focus once the last step is drawn.
        ASSERT_TRUE(x.Drawn(window, 3));
        x.Type(MADE_NAME);
        ASSERT_TRUE(WaitUntil([&] {
            x.Click(window, width - CREATE_NEXT_DX, height - CREATE_NEXT_DY);
            return WaitUntil([&] { return ReadFile(authOut).find(std::string("created ") + MADE_NAME) !=
                                          std::string::npos; },
                             std::chrono::seconds(2));
        }, std::chrono::seconds(60)))
            << Log() << ReadFile(authOut);
        EXPECT_EQ(0, QuitAndWait(pid));
    }
    // The auth server kept it beside the account file, private to the user.
    struct stat st {};
    ASSERT_EQ(0, lstat(m_state.c_str(), &st));
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(0600u, st.st_mode & 07777);
    const std::string kept = ReadFile(m_state);
    EXPECT_NE(std::string::npos, kept.find(MADE_NAME)) << kept;

    ASSERT_EQ(0, std::rename((m_dir + "/Ov.log").c_str(), (m_dir + "/Ov1.log").c_str()));
    {
        const auto auth = StartAuth(authOut);
        PeerProcess portal({BuiltPath("OvPortalPeer"), "-account", m_account}, "portal", m_dir + "/portal.txt");
        ASSERT_FALSE(auth->Address().empty() || portal.Address().empty());
        const pid_t pid = Start(auth->Address(), portal.Address());
        ASSERT_GT(pid, 0);
        // Nothing but the login: without the agreement accepted the
        // selection would wait behind it.
        Window window = 0;
        ASSERT_TRUE(TypeLogin(x, &window)) << Log() << ReadFile(m_dir + "/stderr.txt");
        EXPECT_TRUE(WaitUntil([&] { return Logged(SELECTION_OPENED); }, std::chrono::seconds(60))) << Log();
        EXPECT_TRUE(WaitUntil([&] { return Logged(std::string(" shows ") + MADE_NAME); })) << Log();
        EXPECT_EQ(0, QuitAndWait(pid));
    }
}

// A state file the auth server cannot take: it still starts, says so on
// standard error, and keeps the file under another name.
TEST_F(MainDemoState, AStateFileThePeerCannotTakeIsSetAside) {
    const std::string other = "user id = 0D9E8F7A-6B5C-4D3E-8F1A-2B3C4D5E6F70\nagreement = 9\n";
    const struct {
        const char* name;
        std::string text;
        mode_t mode;
        const char* why;
    } cases[] = {
        {"not a state", std::string("\x7F" "ELF\x02\x01\x01\0\0\0", 10), 0600, "line 1: not \"key = value\""},
        {"another account's", other, 0600, "it is the state of another account"},
        {"others may write it", std::string("user id = ") + USER_ID + "\nagreement = 9\n", 0666, "not private"},
        {"a character cut short", std::string("user id = ") + USER_ID + "\nagreement = 9\ncharacter = 6F3C",
         0600, "line 3: not \"<id>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(m_state, std::ios::binary) << c.text;
        ASSERT_EQ(0, chmod(m_state.c_str(), c.mode));
        const std::string err = m_dir + "/auth-err.txt";
        {
            // The peer's standard error goes to a file of its own.
            PeerProcess auth({"/bin/sh", "-c", "exec \"$0\" -account \"$1\" 2>\"$2\"", BuiltPath("OvServerPeer"),
                              m_account, err},
                             "auth", m_dir + "/auth.txt");
            EXPECT_FALSE(auth.Address().empty()) << ReadFile(err);
        }
        const std::string said = ReadFile(err);
        EXPECT_NE(std::string::npos, said.find("OvServerPeer: " + m_state + " was not read: ")) << said;
        EXPECT_NE(std::string::npos, said.find(c.why)) << said;
        EXPECT_NE(std::string::npos, said.find("kept as " + m_state + ".refused")) << said;
        EXPECT_EQ(c.text, ReadFile(m_state + ".refused"));
        EXPECT_FALSE(FileExists(m_state));
        ASSERT_EQ(0, std::remove((m_state + ".refused").c_str()));
    }
}

}  // namespace
