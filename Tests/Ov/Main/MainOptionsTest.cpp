// The options window over the character selection as a player uses it, the
// program run as a process on a private X server with real input: F11 opens
// the window, Escape closes it and leaves the player at the selection, and
// only an Escape with the window closed reaches the selection's own Escape
// button, the log-out. Skipped without Xvfb.
#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Base/Os/XvfbDisplay.h"
#include "Base/Os/XvfbWindow.h"
#include "MainProcess.h"
#include "Ov/Ui/UiServices.h"

// Named, not anonymous: the test sources of a binary may share a batch.
namespace mainoptions {

const char WINDOW_TITLE[] = "Orvane Lumeric";
const char DEMO_EMAIL[] = "demo@orvane.example";
const char DEMO_PASSWORD[] = "d3mo-Pass-41";
constexpr std::chrono::seconds FIRST_START(300);
const char SELECTION_OPENED[] = "Pregame: character selection opened";
const char OPTIONS_OPENED[] = "Options: opened";
const char OPTIONS_CLOSED[] = "Options: closed";

// The test's own connection to the private server, for input and looks.
class Input {
public:
    Input() : m_display(XOpenDisplay(nullptr)) {}
    ~Input() {
        if (m_display)
            XCloseDisplay(m_display);
    }
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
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
    void PressKey(KeySym sym) {
        const KeyCode code = XKeysymToKeycode(m_display, sym);
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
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
    void Click(Window window, int x, int y) {
        Window child;
        int rootX = 0, rootY = 0;
        XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(m_display, -1, rootX, rootY, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        XSync(m_display, False);
    }
    // The brightness of a point of the window.
    int Brightness(Window window, int x, int y) {
        XImage* image = XGetImage(m_display, window, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return 0;
        const unsigned long p = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return (int)((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF));
    }

private:
    Display* m_display;
};

class MainOptions : public MainProgram {
protected:
    void SetUp() override {
        MainProgram::SetUp();
        std::string why;
        if (!m_x.Start(&why))
            GTEST_SKIP() << why;
        const std::string dataSet = TestDataSet(true);
        ASSERT_FALSE(dataSet.empty());
        m_files = std::make_unique<FileServerProcess>(dataSet, m_dir + "/files.txt");
        ASSERT_FALSE(m_files->Address().empty());
        for (const char* dir : {"/run", "/data", "/config", "/config/Orvane"})
            ASSERT_EQ(0, mkdir((m_dir + dir).c_str(), 0700));
        // Recorded as the installed program, it runs where it is; the
        // portal's test CA is trusted.
        const std::string key = "Software\\\\Quillfen\\\\";
        {
            std::ofstream settings(m_dir + "/config/Orvane/Settings");
            settings << "K\t" << key << "Orvane\nS\t" << key << "Orvane\tPath\t" << m_program << "\nK\t" << key
                     << "Settings\nS\t" << key << "Settings\tPortalCaFile\t" << BuiltPath("PortalCerts/ca.pem")
                     << "\n";
        }
        ASSERT_EQ(0, chmod((m_dir + "/config/Orvane/Settings").c_str(), 0600));
        m_account = m_dir + "/DemoAccount.txt";
        {
            std::ofstream file(m_account);
            file << "email = " << DEMO_EMAIL << "\npassword = " << DEMO_PASSWORD
                 << "\nalias = Demo\nuser id = 6F3C2A10-5B7D-4E21-9A3B-2C4D5E6F7081\n"
                    "token = 0D9E8F7A-6B5C-4D3E-8F1A-2B3C4D5E6F70\ncharacter = Aria Quill\n";
        }
        ASSERT_EQ(0, chmod(m_account.c_str(), 0600));
    }
    pid_t Start(const std::string& authServer, const std::string& portal) {
        SpawnOptions options;
        options.errPath = m_dir + "/stderr.txt";
        options.env = {std::string("DISPLAY=") + std::getenv("DISPLAY"), "XDG_RUNTIME_DIR=" + m_dir + "/run",
                       "XDG_DATA_HOME=" + m_dir + "/data", "XDG_CONFIG_HOME=" + m_dir + "/config",
                       "LP_NATIVE_VECTOR_WIDTH=128"};
        return Spawn(m_program,
                     {"-log", "-windowed", "-fps", "30", "-authsrv", authServer, "-filesrv", m_files->Address(),
                      "-portal", portal},
                     options);
    }
    std::string Log() { return ReadFile(m_dir + "/Ov.log"); }
    size_t Count(const std::string& said) {
        const std::string log = Log();
        size_t n = 0;
        for (size_t at = log.find(said); at != std::string::npos; at = log.find(said, at + 1))
            ++n;
        return n;
    }
    // The UI state the program logged last; -1 before the first.
    int LastState() {
        int state = -1;
        std::istringstream lines(Log());
        const std::string mark = "Ui: state ";
        for (std::string line; std::getline(lines, line);)
            if (const size_t at = line.find(mark); at != std::string::npos)
                state = std::atoi(line.c_str() + at + mark.size());
        return state;
    }
    // Types the demo account into the login dialog once its panel stands out
    // from the backdrop, presses its button, then clicks the agreement's
    // Accept until the selection opens.
    bool LogInToSelection(Input& x, Window* window) {
        int cx = 0, cy = 0;
        auto loginShown = [&] {
            if (!(*window = x.GameWindow()))
                return false;
            const auto size = x.Size(*window);
            cx = size.first / 2;
            cy = size.second / 2;
            return std::abs(x.Brightness(*window, cx - 170, cy + 120) - x.Brightness(*window, 40, cy)) > 30;
        };
        if (!WaitUntil(loginShown, FIRST_START))
            return false;
        x.Click(*window, cx, cy - 1);
        x.Type(DEMO_EMAIL);
        x.Click(*window, cx, cy + 78);
        x.Type(DEMO_PASSWORD);
        x.Click(*window, cx, cy + 142);
        return WaitUntil(
            [&] {
                x.Click(*window, cx - 106, cy + 256);
                return WaitUntil([&] { return Log().find(SELECTION_OPENED) != std::string::npos; },
                                 std::chrono::seconds(1));
            },
            std::chrono::seconds(20));
    }

    XvfbDisplay m_x;
    std::unique_ptr<FileServerProcess> m_files;
    std::string m_account;
};

TEST_F(MainOptions, EscapeClosesTheOptionsBeforeTheSelectionLogsOut) {
    PeerProcess auth({BuiltPath("OvServerPeer"), "-account", m_account}, "auth", m_dir + "/auth.txt");
    PeerProcess portal({BuiltPath("OvPortalPeer"), "-account", m_account}, "portal", m_dir + "/portal.txt");
    ASSERT_FALSE(auth.Address().empty() || portal.Address().empty());
    Input x;
    ASSERT_TRUE(x.Open());
    const pid_t pid = Start(auth.Address(), portal.Address());
    ASSERT_GT(pid, 0);
    Window window = 0;
    ASSERT_TRUE(LogInToSelection(x, &window)) << Log() << ReadFile(m_dir + "/stderr.txt");

    // F11 opens the options; a press the program took before it drew the
    // selection is pressed again.
    ASSERT_TRUE(WaitUntil([&] {
        x.PressKey(XK_F11);
        return WaitUntil([&] { return Count(OPTIONS_OPENED) > 0; }, std::chrono::seconds(5));
    })) << Log();
    ASSERT_EQ(1u, Count(OPTIONS_OPENED)) << Log();

    // Escape closes the options. Input is taken in order: once F11 opens
    // them again, the Escape before it was handled, and the player is still
    // at the selection.
    x.PressKey(XK_Escape);
    EXPECT_TRUE(WaitUntil([&] { return Count(OPTIONS_CLOSED) == 1; }, std::chrono::seconds(10))) << Log();
    x.PressKey(XK_F11);
    ASSERT_TRUE(WaitUntil([&] { return Count(OPTIONS_OPENED) == 2; }, std::chrono::seconds(10))) << Log();
    EXPECT_EQ(UI_STATE_PREGAME_CHAR_SELECT, LastState()) << Log();
    x.PressKey(XK_F11);
    ASSERT_TRUE(WaitUntil([&] { return Count(OPTIONS_CLOSED) == 2; }, std::chrono::seconds(10))) << Log();

    // With the options closed, Escape is the selection's: its log-out button.
    x.PressKey(XK_Escape);
    EXPECT_TRUE(WaitUntil([&] { return LastState() == UI_STATE_PREGAME_LOGIN; }, std::chrono::seconds(10))) << Log();
    EXPECT_EQ(0, QuitAndWait(pid));
}

}  // namespace mainoptions
