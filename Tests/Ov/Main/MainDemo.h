// The program run as the demo runs it, on a private X server with real input:
// the test's own X connection that clicks, types and looks, and the files and
// login that the window tests share.
#pragma once

#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Base/Os/XvfbDisplay.h"
#include "Base/Os/XvfbWindow.h"
#include "MainProcess.h"
#include "Ov/Ui/UiServices.h"

inline constexpr char DEMO_WINDOW_TITLE[] = "Orvane Lumeric";
inline constexpr char DEMO_EMAIL[] = "demo@orvane.example";
inline constexpr char DEMO_PASSWORD[] = "d3mo-Pass-41";
inline constexpr char DEMO_CHARACTER[] = "Aria Quill";
inline constexpr char DEMO_USER_ID[] = "6F3C2A10-5B7D-4E21-9A3B-2C4D5E6F7081";
inline constexpr char DEMO_SELECTION_OPENED[] = "Pregame: character selection opened";
// The first download, minutes under the sanitizers on a busy machine, is
// waited for as any event is: under the guard alone.
inline constexpr std::chrono::seconds DEMO_FIRST_START = WAIT_GUARD;
// The frame rate the window tests start the program with (-fps).
inline constexpr int DEMO_FPS = 30;
// How many new pictures the program draws before input it may have taken too
// early is sent again: about two seconds at the tests' frame rate.
inline constexpr int DEMO_RETRY_FRAMES = 2 * DEMO_FPS;
// The agreement's Accept, from the window's centre, as its form places it.
inline constexpr int DEMO_ACCEPT_DX = -106, DEMO_ACCEPT_DY = 256;

// A connection of the test's own to the private server, for input and looks.
class XClient {
public:
    XClient() : m_display(XOpenDisplay(nullptr)) {}
    ~XClient() {
        if (m_display)
            XCloseDisplay(m_display);
    }
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;
    bool Open() const { return m_display != nullptr; }

    // The game window; the download splash has the same title and is smaller.
    Window GameWindow() {
        const Window window = XvfbFindWindow(m_display, DEMO_WINDOW_TITLE);
        return window && Size(window).first >= 640 ? window : 0;
    }
    std::pair<int, int> Size(Window window) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(m_display, window, &a))
            return {0, 0};
        return {a.width, a.height};
    }
    void Resize(Window window, int width, int height) {
        XResizeWindow(m_display, window, (unsigned)width, (unsigned)height);
        XSync(m_display, False);
    }
    void PressKey(KeySym sym) {
        const KeyCode code = XKeysymToKeycode(m_display, sym);
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        XSync(m_display, False);
    }
    // A key held down or let go, as a player holds the movement keys.
    void HoldKey(KeySym sym, bool down) {
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, sym), down ? True : False, CurrentTime);
        XSync(m_display, False);
    }
    // The pointer to a point of the window, and a button pressed or let go
    // there (4 and 5 are the wheel's notches).
    void MoveTo(Window window, int x, int y) {
        Window child;
        int rootX = 0, rootY = 0;
        XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(m_display, -1, rootX, rootY, CurrentTime);
        XSync(m_display, False);
    }
    // A motion by so many pixels, as a mouse moves while the program holds it
    // for a drag (it then reads the motion, not the place).
    void MoveBy(int dx, int dy) {
        XTestFakeRelativeMotionEvent(m_display, dx, dy, CurrentTime);
        XSync(m_display, False);
    }
    void Button(unsigned button, bool down) {
        XTestFakeButtonEvent(m_display, button, down ? True : False, CurrentTime);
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
        // The press carries the pointer's place, and the program takes the
        // motion before it: no pause is needed between them.
        XTestFakeMotionEvent(m_display, -1, rootX, rootY, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        XSync(m_display, False);
    }
    // The window's pixels as RGB rows.
    std::vector<unsigned char> Pixels(Window window, int width, int height) {
        std::vector<unsigned char> rgb;
        XImage* image = XGetImage(m_display, window, 0, 0, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
        if (!image)
            return rgb;
        // Written in place: the tests poll the window, and in the sanitizer build
        // an insert a pixel cost them more than the program drawing it.
        rgb.resize((size_t)width * height * 3);
        unsigned char* out = rgb.data();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x, out += 3) {
                const unsigned long p = XGetPixel(image, x, y);
                out[0] = (unsigned char)(p >> 16);
                out[1] = (unsigned char)(p >> 8);
                out[2] = (unsigned char)p;
            }
        XDestroyImage(image);
        return rgb;
    }
    // The summed red, green and blue of one of the window's pixels.
    int Brightness(Window window, int x, int y) {
        XImage* image = XGetImage(m_display, window, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return 0;
        const unsigned long p = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return (int)(p >> 16 & 0xFF) + (int)(p >> 8 & 0xFF) + (int)(p & 0xFF);
    }
    // Waits until the program has drawn this many new pictures into the
    // window (its pregame scene moves on every frame): input sent before is
    // then taken, and what it opened is drawn.
    // False at once when the window is gone (made again, or closed).
    bool Drawn(Window window, int frames) {
        const std::pair<int, int> size = Size(window);
        std::vector<unsigned char> last = Pixels(window, size.first, size.second);
        for (int i = 0; i < frames && !last.empty(); ++i) {
            if (!WaitUntil([&] {
                    std::vector<unsigned char> now = Pixels(window, size.first, size.second);
                    if (now == last)
                        return false;
                    last.swap(now);
                    return true;
                }))
                return false;
        }
        return !last.empty();
    }
    // Waits until the condition holds, or until the program has drawn this
    // many new pictures without it (or the window is gone): false then. A
    // retry of input that the program took too early (before its screen was
    // up) waits on the program's own frames rather than the clock, so that a
    // slow program is not sent the input twice.
    template <class Condition>
    bool HoldsBeforeDrawn(Window window, int frames, Condition condition) {
        const std::pair<int, int> size = Size(window);
        std::vector<unsigned char> last = Pixels(window, size.first, size.second);
        int drawn = 0;
        WaitUntil([&] {
            if (condition())
                return true;
            std::vector<unsigned char> now = Pixels(window, size.first, size.second);
            if (now.empty())
                return true;
            if (now != last) {
                ++drawn;
                ++m_seen;
                last.swap(now);
            }
            return drawn >= frames;
        });
        return condition();
    }
    // The new pictures seen drawn so far by HoldsBeforeDrawn: the program's
    // own clock, whose frames come at its frame rate at most. How long a road
    // took is counted in them: a loaded machine slows the program's frames
    // with it, where it lengthens the seconds of the road.
    int Seen() const { return m_seen; }
    // Waits for the login dialog, types the demo account into it and presses
    // its button. The dialogs stand centred, below the logo, at the form's own
    // scale; the login dialog is up once the program logged its state and its
    // panel, lighter or darker than the backdrop, is drawn. The splash before
    // it bears the same title, and its bar may stand out as the panel does.
    // The window may be made again while the interface starts. Gives the
    // window and its centre.
    bool TypeDemoLogin(const std::string& logPath, Window* window, int* cx, int* cy) {
        const std::string loginState = "Ui: state " + std::to_string(UI_STATE_PREGAME_LOGIN);
        if (!WaitUntil([&] { return ReadFile(logPath).find(loginState) != std::string::npos; }, DEMO_FIRST_START))
            return false;
        const bool shown = WaitUntil(
            [&] {
                if (!(*window = GameWindow()))
                    return false;
                const auto size = Size(*window);
                *cx = size.first / 2;
                *cy = size.second / 2;
                return std::abs(Brightness(*window, *cx - 170, *cy + 120) - Brightness(*window, 40, *cy)) > 30;
            },
            DEMO_FIRST_START);
        if (!shown)
            return false;
        Click(*window, *cx, *cy - 1);
        Type(DEMO_EMAIL);
        Click(*window, *cx, *cy + 78);
        Type(DEMO_PASSWORD);
        Click(*window, *cx, *cy + 142);
        return true;
    }

private:
    Display* m_display;
    int m_seen = 0;
};

// The demo account's file, private, with its characters.
inline bool WriteDemoAccountFile(const std::string& path, const std::string& extraLines = std::string()) {
    {
        std::ofstream file(path);
        file << "email = " << DEMO_EMAIL << "\npassword = " << DEMO_PASSWORD << "\nalias = Demo\nuser id = "
             << DEMO_USER_ID << "\ntoken = 0D9E8F7A-6B5C-4D3E-8F1A-2B3C4D5E6F70\ncharacter = " << DEMO_CHARACTER
             << "\n"
             << extraLines;
    }
    return chmod(path.c_str(), 0600) == 0;
}

// The program's settings as the demo writes them: it is recorded as the
// installed program, so it runs where it is rather than installing a copy of
// itself, and, given one, trusts the portal's test CA.
inline bool WriteDemoSettings(const std::string& path, const std::string& program,
                              const std::string& caFile = std::string()) {
    {
        const char install[] = "Software\\\\Quillfen\\\\Orvane", own[] = "Software\\\\Quillfen\\\\Settings";
        std::ofstream settings(path);
        settings << "K\t" << install << "\nS\t" << install << "\tPath\t" << program << "\n";
        if (!caFile.empty())
            settings << "K\t" << own << "\nS\t" << own << "\tPortalCaFile\t" << caFile << "\n";
    }
    return chmod(path.c_str(), 0600) == 0;
}

// The program's surroundings in the test's folder: its own X display, and
// user folders that nothing else shares.
inline std::vector<std::string> DemoEnvironment(const std::string& dir) {
    const char* display = std::getenv("DISPLAY");
    return {std::string("DISPLAY=") + (display ? display : ""), "XDG_RUNTIME_DIR=" + dir + "/run",
            "XDG_DATA_HOME=" + dir + "/data", "XDG_CONFIG_HOME=" + dir + "/config", "LP_NATIVE_VECTOR_WIDTH=128",
            "no_proxy=127.0.0.1"};
}

// The UI states the program logged, in order, each change once.
inline std::vector<int> LoggedUiStates(const std::string& log) {
    std::vector<int> states;
    const std::string mark = "Ui: state ";
    for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1))
        states.push_back(std::atoi(log.c_str() + at + mark.size()));
    return states;
}

// The program on a private X server of its own, its base files served by the
// loopback file server from the data set, its user folders private to the
// test and its settings recording it as the installed program. Skipped
// without Xvfb.
class DemoWindowProgram : public MainProgram {
protected:
    void SetUp() override {
        MainProgram::SetUp();
        for (const char* dir : {"/run", "/data", "/config", "/config/Orvane"})
            ASSERT_EQ(0, mkdir((m_dir + dir).c_str(), 0700));
        StartDisplayAndFiles();
    }
    // The X server and the file server, and the settings; a test that needs
    // no window calls it only when it does.
    void StartDisplayAndFiles(bool world = false) {
        std::string why;
        if (!m_x.Start(&why))
            GTEST_SKIP() << why;
        // The base manifest brings the UI's forms and art, and the demo maps
        // when the test enters the world.
        const std::string dataSet = TestDataSet(world ? TestData::WORLD : TestData::BASE);
        ASSERT_FALSE(dataSet.empty());
        m_files = std::make_unique<FileServerProcess>(dataSet, m_dir + "/files.txt");
        ASSERT_FALSE(m_files->Address().empty());
        ASSERT_TRUE(WriteDemoSettings(m_dir + "/config/Orvane/Settings", m_program));
    }
    std::string Log() { return ReadFile(m_dir + "/Ov.log"); }
    // The UI state the program logged last; -1 before the first.
    int LastState() {
        const std::vector<int> states = LoggedUiStates(Log());
        return states.empty() ? -1 : states.back();
    }

    XvfbDisplay m_x;
    std::unique_ptr<FileServerProcess> m_files;
};
