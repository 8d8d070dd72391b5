// OvCtlGallery as a person runs it, as a process: its help, the error that
// ends it without a display, and its window on a private X server, which
// closing, Escape, Ctrl+C and SIGTERM all end with status 0, leaving no file
// behind. The window tests are skipped without Xvfb.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <dirent.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "Base/Os/XvfbDisplay.h"
#include "Base/Os/XvfbWindow.h"
#include "Ov/Main/MainProcess.h"

namespace {

// XvfbFindWindow looks for the gallery's window by this text, so a change to the program's title
// has to be made here too.
const char TITLE[] = "Orvane control gallery";

// What the window manager sends when the person clicks the close box.
void AskToClose(Display* display, Window window) {
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // The window manager protocol puts the request's atom in the first long and a timestamp in the
    // second; format 32 above makes the data count as longs.
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the X server delivers the event to the client that created the
    // window, whatever events that client selected.
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// A press and release of Escape in the window, which holds the key focus.
void PressEscape(Display* display, Window window) {
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    for (int type : {KeyPress, KeyRelease}) {
        XEvent event = {};
        event.xkey.type = type;
        event.xkey.display = display;
        event.xkey.window = window;
        event.xkey.root = DefaultRootWindow(display);
        event.xkey.time = CurrentTime;
        // Keycodes belong to the server's keyboard map, so the code is looked up on this display.
        event.xkey.keycode = XKeysymToKeycode(display, XK_Escape);
        event.xkey.same_screen = True;
        XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    }
    // Xlib only queues requests; without the flush the key could stay in the buffer while the test
    // waits for the program to end.
    XFlush(display);
}

// Each test gets a fresh folder, handed to the program as XDG_RUNTIME_DIR, so whatever the program
// leaves there shows up in RunFolderEmpty.
class CtlGalleryProgram : public ::testing::Test {
protected:
    void SetUp() override {
        m_run = std::string(std::getenv("HOME")) + "/run";
        ASSERT_EQ(0, mkdir(m_run.c_str(), 0700));
        // The output files lie beside the run folder, not in it: they neither count as leftovers
        // nor go when the folder is cleared. The path leads through the folder, which must
        // therefore exist.
        m_err = m_run + "/../stderr.txt";
        m_out = m_run + "/../stdout.txt";
    }
    void TearDown() override { std::system(("rm -rf '" + m_run + "'").c_str()); }

    SpawnOptions Options(bool display) const {
        SpawnOptions options;
        options.errPath = m_err;
        options.outPath = m_out;
        options.env.push_back("XDG_RUNTIME_DIR=" + m_run);
        // DISPLAY is read at the time of the call, so it must be set in this process before a run
        // with a display is started.
        if (display)
            options.env.push_back(std::string("DISPLAY=") + std::getenv("DISPLAY"));
        return options;
    }
    pid_t Start(const std::vector<std::string>& args, bool display) const {
        return Spawn(BuiltPath("OvCtlGallery"), args, Options(display));
    }
    // The content went with the program.
    bool RunFolderEmpty() const {
        DIR* dir = opendir(m_run.c_str());
        // A folder that cannot be opened counts as a failure, so a program that removed the folder
        // itself would not pass.
        if (!dir)
            return false;
        bool empty = true;
        while (const dirent* entry = readdir(dir))
            empty = empty && (!std::strcmp(entry->d_name, ".") || !std::strcmp(entry->d_name, ".."));
        closedir(dir);
        return empty;
    }

    std::string m_run, m_err, m_out;
};

TEST_F(CtlGalleryProgram, HelpTellsWhatItShowsAndOtherArgumentsAreRefused) {
    const pid_t help = Start({"-help"}, false);
    ASSERT_GT(help, 0);
    EXPECT_EQ(0, ExitCodeWithin(help, std::chrono::seconds(10)));
    // The files are read only after the process has ended, when its output is complete. A find
    // result of 0 means the text begins with the usage line.
    const std::string text = ReadFile(m_out);
    EXPECT_EQ(0u, text.find("usage: OvCtlGallery")) << text;
    EXPECT_NE(std::string::npos, text.find("lit test cube")) << text;
    EXPECT_EQ("", ReadFile(m_err));

    const pid_t wrong = Start({"-fullscreen"}, false);
    ASSERT_GT(wrong, 0);
    EXPECT_EQ(2, ExitCodeWithin(wrong, std::chrono::seconds(10)));
    EXPECT_EQ(0u, ReadFile(m_err).find("usage: OvCtlGallery")) << ReadFile(m_err);
    EXPECT_TRUE(RunFolderEmpty());
}

TEST_F(CtlGalleryProgram, WithoutADisplayItSaysSoAndEndsWithStatus1) {
    const pid_t pid = Start({}, false);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(1, ExitCodeWithin(pid, std::chrono::seconds(30)));
    EXPECT_NE(std::string::npos, ReadFile(m_err).find("no window could be opened")) << ReadFile(m_err);
    EXPECT_TRUE(RunFolderEmpty());
}

TEST_F(CtlGalleryProgram, ClosingEscapeCtrlCAndSigtermEndTheWindowCleanly) {
    XvfbDisplay server;
    std::string why;
    if (!server.Start(&why))
        GTEST_SKIP() << why;
    // A null name means the display in DISPLAY, so this has to follow the server's start.
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const struct {
        const char* name;
        void (*quit)(Display*, Window, pid_t);
    } ways[] = {
        {"close box", [](Display* d, Window w, pid_t) { AskToClose(d, w); }},
        {"Escape", [](Display* d, Window w, pid_t) { PressEscape(d, w); }},
        {"Ctrl+C", [](Display*, Window, pid_t pid) { kill(pid, SIGINT); }},
        {"SIGTERM", [](Display*, Window, pid_t pid) { kill(pid, SIGTERM); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // What a failed case left does not count against the next.
        std::system(("rm -rf '" + m_run + "'/*").c_str());
        const pid_t pid = Start({}, true);
        ASSERT_GT(pid, 0);
        Window window = 0;
        // The assignment inside the condition keeps the found window for the code below; 0 means
        // that it is not there yet.
        if (!WaitUntil([&] { return (window = XvfbFindWindow(display, TITLE)) != 0; })) {
            ADD_FAILURE() << "no window: " << ReadFile(m_err);
            Reap(pid);
            continue;
        }
        way.quit(display, window, pid);
        // A signal's default action would kill the process with no exit status of its own, so 0
        // after SIGINT or SIGTERM shows that the program handled it and left normally.
        EXPECT_EQ(0, ExitCodeWithin(pid, std::chrono::seconds(20)));
        EXPECT_EQ("", ReadFile(m_err));
        EXPECT_TRUE(RunFolderEmpty());
    }
    // The connection is closed while the server, destroyed at the end of the scope, still runs;
    // Xlib ends the whole process when it finds its connection broken.
    XCloseDisplay(display);
}

}  // namespace
