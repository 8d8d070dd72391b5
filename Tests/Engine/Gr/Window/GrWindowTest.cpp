// The render window: where requested rectangles land, the cursor's pixels,
// and the window's SDL events on the offscreen driver and on a private X
// server, as the back end's event codes and the input layer's records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Base/Os/OsInput.h"
#include "Base/Os/OsMem.h"
#include "Base/Os/OsProcess.h"
#include "Base/Os/XvfbDisplay.h"
#include "Engine/Gr/Img/GrFormat.h"
#include "GrWindowInt.h"

namespace {

//============================================================================
// FitRect and the cursor's pixels
//============================================================================
TEST(GrWindowFit, RequestedRectanglesLandOnTheWorkArea) {
    // A monitor of 1920 x 1080 with a 40-pixel panel at the bottom; the
    // window's title bar is 30 pixels.
    const OsRect monitor = {0, 0, 1920, 1080};
    const OsRect work = {0, 0, 1920, 1040};
    const GrWindowAreas onMonitor = {true, monitor, work, work};
    // Without a monitor the position is kept and just the size is cut. The request of 2050 x 2050
    // at (-50, -50) becomes 1024 wide and 728 - 30 = 698 high, so its right edge is -50 + 1024 =
    // 974 and its bottom edge -50 + 698 = 648.
    const GrWindowAreas noMonitor = {false, {0, 0, 1024, 768}, {0, 0, 1024, 728}, {0, 0, 1024, 728}};
    // The rectangles leave out the title bar above them, so a window cut to the work area runs
    // from 30 to 1040. One pushed off to the left keeps 30 pixels in view: its right edge stops at
    // 30, its left edge at 30 - 800 = -770. Below the bottom its top edge stops at 1040, where the
    // title bar still shows.
    struct Case {
        const char* what;
        const GrWindowAreas& areas;
        // Style 0 keeps the requested place as far as it fits; 1 and 2 ignore the request and fill
        // the work area or the monitor.
        u32 frameStyle;
        i32 insetTop;
        OsRect requested;
        // When set, the size is kept but the position is dropped: 800 x 600 at (100, 100) moves to
        // (0, 30), the first place where the title bar fits.
        bool restyle;
        OsRect want;
    } cases[] = {
        {"borderless over the work area", onMonitor, 1, 30, {5, 5, 10, 10}, false, work},
        {"borderless over the monitor", onMonitor, 2, 30, {5, 5, 10, 10}, false, monitor},
        {"fits as asked", onMonitor, 0, 30, {100, 100, 900, 700}, false, {100, 100, 900, 700}},
        {"restyled to the corner below the title", onMonitor, 0, 30, {100, 100, 900, 700}, true, {0, 30, 800, 630}},
        {"too large: cut to the work area", onMonitor, 0, 30, {0, 0, 3000, 2000}, false, {0, 30, 1920, 1040}},
        {"too far left: the title bar stays", onMonitor, 0, 30, {-2000, 100, -1200, 700}, false,
         {-770, 100, 30, 700}},
        {"too far right", onMonitor, 0, 30, {5000, 100, 5800, 700}, false, {1890, 100, 2690, 700}},
        {"above the top", onMonitor, 0, 30, {100, -50, 900, 550}, false, {100, 30, 900, 630}},
        {"below the bottom", onMonitor, 0, 30, {100, 3000, 900, 3600}, false, {100, 1040, 900, 1640}},
        {"a child has no title bar", onMonitor, 0, 0, {100, -50, 900, 550}, false, {100, 0, 900, 600}},
        {"no monitor: only the size", noMonitor, 0, 30, {-50, -50, 2000, 2000}, false, {-50, -50, 974, 648}},
    };
    for (const Case& c : cases) {
        const OsRect got = GrWindowFitRect(c.areas, c.frameStyle, c.insetTop, c.requested, c.restyle);
        EXPECT_EQ(std::vector<i32>({got.left, got.top, got.right, got.bottom}),
                  std::vector<i32>({c.want.left, c.want.top, c.want.right, c.want.bottom}))
            << c.what;
    }
}

TEST(GrWindowCursor, AlphaBelowHalfIsTransparentAndOnlyTwoFormatsAreTaken) {
    constexpr u32 N = WIN_CURSOR_SIZE * WIN_CURSOR_SIZE;
    std::vector<u8> alpha(N, 255);
    // 127 and 128 lie on either side of the threshold: the first must give a fully clear pixel,
    // the second a fully opaque one.
    alpha[1] = 127;
    alpha[2] = 128;
    std::vector<u32> argb8888(N, 0x12345678);
    // Full 5- and 6-bit channels must widen to 0xFF, not to 0xF8 or 0xFC: 0xF81F has red and blue
    // at 31 and becomes 0xffff00ff, 0x07E0 has green at 63 and becomes 0xff00ff00.
    std::vector<u16> rgb565(N, 0xF81F);  // magenta
    rgb565[3] = 0x07E0;                  // green
    std::vector<u32> out(N, 0xdeadbeef);

    ASSERT_TRUE(GrWindowCursorPixels(GR_FORMAT_ARGB8888, argb8888.data(), alpha.data(), out.data()));
    // The colour's own alpha is not used: the mask decides.
    EXPECT_EQ(out[0], 0xff345678u);
    EXPECT_EQ(out[1], 0u);
    EXPECT_EQ(out[2], 0xff345678u);
    ASSERT_TRUE(GrWindowCursorPixels(GR_FORMAT_RGB565, rgb565.data(), alpha.data(), out.data()));
    EXPECT_EQ(out[0], 0xffff00ffu);
    EXPECT_EQ(out[1], 0u);
    EXPECT_EQ(out[3], 0xff00ff00u);
    EXPECT_EQ(out[N - 1], 0xffff00ffu);

    // The pixel buffer has four bytes for each pixel, enough for these formats too, so the refusal
    // rests on the format alone. Even XRGB8888, with the same colour layout, is refused.
    for (u32 format : {GR_FORMAT_XRGB8888, GR_FORMAT_ARGB4444, GR_FORMAT_DXT1})
        EXPECT_FALSE(GrWindowCursorPixels(format, argb8888.data(), alpha.data(), out.data())) << format;
}

//============================================================================
// The window on SDL
//============================================================================
std::vector<std::string> g_events;
Win32Window* g_created;  // the window of the last creation event
void* const USER = (void*)0x5eed;

// Turns an event into a line of its code and values, such as 3 800 600 for a size, so that tests
// compare plain lists of strings. The FPU is expected to be in single precision whenever the back
// end is called.
void OnEvent(const Win32WindowEvent* event, void* user) {
    EXPECT_EQ(user, USER);
    EXPECT_EQ(OsGetFpuPrecision(), OS_FPU_PRECISION_SINGLE) << "event " << event->event;
    if (event->event == WIN_EVENT_CREATE)
        g_created = event->window;
    std::string line = std::to_string(event->event);
    // Tab carries 0, or 1 with Shift; a system character carries its code, 97 for a and 65 for A.
    // Other codes stand alone.
    switch (event->event) {
        case WIN_EVENT_MOVE:
        case WIN_EVENT_SIZE:
            line += " " + std::to_string(event->value[0]) + " " + std::to_string(event->value[1]);
            break;
        case WIN_EVENT_TAB:
        case WIN_EVENT_SYS_CHAR:
            line += " " + std::to_string(event->value[0]);
            break;
        default:
            break;
    }
    g_events.push_back(line);
}

// Pumps SDL's events through the window and the input layer; the records'
// types come back, and quit says whether the program was asked to quit.
std::vector<u32> Pump(int* quitOut = nullptr) {
    int quit = 0;
    while (OsInputPumpMessage(&quit) && !quit) {
    }
    std::vector<u32> types;
    OsMsg msg;
    while (OsInputGetMessage(&msg)) {
        // The reader owns a record's payload and has to free it; a record without one has null
        // here.
        if (msg.payload)
            MemFree(msg.payload);
        types.push_back(msg.type);
    }
    // A record read above may ask for more (a close request).
    while (!quit && OsInputPumpMessage(&quit)) {
    }
    // Written on each call that passes a pointer, 0 included, so a variable used for several pumps
    // holds the latest answer and not an older quit.
    if (quitOut)
        *quitOut = quit;
    return types;
}

u32 IdOf(Win32Window* window) {
    return SDL_GetWindowID((SDL_Window*)window->GetHwnd());
}

// SDL copies the event into its queue, so the parameter may go out of scope. The assertion leaves
// only this helper; the test itself runs on.
void Push(SDL_Event event) {
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

SDL_Event WindowEvent(u32 id, Uint8 what, int data1 = 0, int data2 = 0) {
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = what;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

SDL_Event Key(u32 id, SDL_Scancode scancode, Uint16 mod, bool repeat = false) {
    SDL_Event e = {};
    e.type = SDL_KEYDOWN;
    e.key.windowID = id;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = scancode;
    // The keycode comes from the layout without the modifiers: A gives 97 with Shift too. The 65
    // expected for Alt+Shift+A is therefore made from mod by the code under test.
    e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event Motion(u32 id, Uint32 which) {
    SDL_Event e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = id;
    e.motion.which = which;
    e.motion.x = 10;
    e.motion.y = 20;
    return e;
}

class GrWindowSdl : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL picks its video driver in SDL_Init, so the variable has to be set before it.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        g_events.clear();
    }
    void TearDown() override {
        // The last pump empties the queues and frees payloads that a test left unread. The input
        // layer is then cut from its platform while SDL is still up.
        Pump();
        OsInputSetPlatform(nullptr);
        SDL_Quit();
        unsetenv("SDL_VIDEODRIVER");
    }
};

TEST_F(GrWindowSdl, CreationTellsTheBackEndAndTheInputLayer) {
    Win32Window* window = Win32WindowCreate("Orvane", 0, OnEvent, USER);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(g_events, std::vector<std::string>({"0"}));
    EXPECT_EQ(g_created, window);
    EXPECT_STREQ(SDL_GetWindowTitle((SDL_Window*)window->GetHwnd()), "Orvane");
    // The user interface starts with the window's DPI.
    const std::vector<u32> records = Pump();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0], OS_MSG_DPI);
    window->Destroy();
}

TEST_F(GrWindowSdl, EventsReachTheBackEndAsEventCodesAndTheRestTheInputLayer) {
    Win32Window* window = Win32WindowCreate("Orvane", 0, OnEvent, USER);
    ASSERT_NE(window, nullptr);
    const u32 id = IdOf(window);
    constexpr u32 NONE = ~0u;
    // One event for each row, with the mode the window is in when it arrives. The back end's
    // events must match in full, while of the records only the first is compared. The rows show
    // which side takes a key: Alt+A goes to both, Alt+Enter to the back end alone, Alt+F4 to
    // neither. The keypad's Enter with Alt also goes to both, and a repeated Alt+Enter is
    // swallowed, so holding it does not switch again.
    struct Case {
        const char* what;
        u32 mode;
        SDL_Event event;
        std::vector<std::string> events;
        u32 firstRecord;  // NONE: the input layer hears nothing
    } cases[] = {
        {"moved", GR_MODE_WINDOWED, WindowEvent(id, SDL_WINDOWEVENT_MOVED, -5, 20), {"2 -5 20"}, OS_MSG_WINDOW_MOVE},
        {"sized", GR_MODE_WINDOWED, WindowEvent(id, SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600), {"3 800 600"},
         OS_MSG_SIZE},
        {"focus", GR_MODE_WINDOWED, WindowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED), {}, OS_MSG_ACTIVATE_APP},
        {"focus in full screen", GR_MODE_FULLSCREEN, WindowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED), {},
         OS_MSG_ACTIVATE_APP},
        {"focus lost", GR_MODE_WINDOWED, WindowEvent(id, SDL_WINDOWEVENT_FOCUS_LOST), {}, OS_MSG_ACTIVATE},
        {"maximise: full screen", GR_MODE_WINDOWED, WindowEvent(id, SDL_WINDOWEVENT_MAXIMIZED), {"5"}, NONE},
        // Alt+Enter and Alt+F4 stay with the system: the game sees no key.
        {"Alt+Enter windowed", GR_MODE_WINDOWED, Key(id, SDL_SCANCODE_RETURN, KMOD_LALT), {"5"}, NONE},
        {"Alt+Enter on the pad", GR_MODE_WINDOWED, Key(id, SDL_SCANCODE_KP_ENTER, KMOD_RALT), {"5"},
         OS_MSG_KEY_DOWN},
        {"Alt+Enter in full screen", GR_MODE_FULLSCREEN, Key(id, SDL_SCANCODE_RETURN, KMOD_LALT), {"6"}, NONE},
        {"Alt+Enter held", GR_MODE_WINDOWED, Key(id, SDL_SCANCODE_RETURN, KMOD_LALT, true), {}, NONE},
        {"Alt alone", GR_MODE_WINDOWED, Key(id, SDL_SCANCODE_LALT, KMOD_LALT), {}, OS_MSG_KEY_DOWN},
        {"Alt+A", GR_MODE_WINDOWED, Key(id, SDL_SCANCODE_A, KMOD_LALT), {"8 97"}, OS_MSG_KEY_DOWN},
        {"Alt+Shift+A", GR_MODE_WINDOWED, Key(id, SDL_SCANCODE_A, KMOD_LALT | KMOD_LSHIFT), {"8 65"},
         OS_MSG_KEY_DOWN},
        {"Alt+F4", GR_MODE_WINDOWED, Key(id, SDL_SCANCODE_F4, KMOD_LALT), {}, NONE},
        {"Tab", GR_MODE_WINDOWED, Key(id, SDL_SCANCODE_TAB, KMOD_NONE), {"7 0"}, OS_MSG_KEY_DOWN},
        {"Shift+Tab", GR_MODE_WINDOWED, Key(id, SDL_SCANCODE_TAB, KMOD_RSHIFT), {"7 1"}, OS_MSG_KEY_DOWN},
        {"Ctrl+Tab", GR_MODE_WINDOWED, Key(id, SDL_SCANCODE_TAB, KMOD_LCTRL), {}, OS_MSG_KEY_DOWN},
        {"a key", GR_MODE_WINDOWED, Key(id, SDL_SCANCODE_A, KMOD_NONE), {}, OS_MSG_KEY_DOWN},
        {"the mouse", GR_MODE_WINDOWED, Motion(id, 0), {}, OS_MSG_MOUSE_MOVE},
        {"the mouse SDL makes of a touch", GR_MODE_WINDOWED, Motion(id, SDL_TOUCH_MOUSEID), {}, NONE},
        {"a key of a hidden window", GR_MODE_HIDDEN, Key(id, SDL_SCANCODE_A, KMOD_NONE), {}, NONE},
        {"another window's key", GR_MODE_WINDOWED, Key(id + 100, SDL_SCANCODE_TAB, KMOD_NONE), {},
         OS_MSG_KEY_DOWN},
    };
    for (const Case& c : cases) {
        // The rows share one window, so each sets its own mode. What the change of style brings is
        // pumped and cleared away before the row's event is pushed, or it would be counted as that
        // event's result.
        window->SetStyle(c.mode, WIN_FRAME_NORMAL, nullptr);
        Pump();
        g_events.clear();
        Push(c.event);
        const std::vector<u32> records = Pump();
        EXPECT_EQ(g_events, c.events) << c.what;
        EXPECT_EQ(records.empty() ? NONE : records[0], c.firstRecord) << c.what;
    }

    // A change of the displays reaches every render window.
    window->SetStyle(GR_MODE_WINDOWED, WIN_FRAME_NORMAL, nullptr);
    Win32Window* second = Win32WindowCreate("Second", 0, OnEvent, USER);
    ASSERT_NE(second, nullptr);
    Pump();
    g_events.clear();
    // A display event names no window, so both windows must pass it on: 4 comes twice. The
    // creation event of the second one was cleared before.
    SDL_Event display = {};
    display.type = SDL_DISPLAYEVENT;
    display.display.event = SDL_DISPLAYEVENT_CONNECTED;
    Push(display);
    Pump();
    EXPECT_EQ(g_events, std::vector<std::string>({"4", "4"}));
    second->Destroy();
    window->Destroy();
}

TEST_F(GrWindowSdl, CloseIsAQuitRequestAndLeavesTheWindow) {
    Win32Window* window = Win32WindowCreate("Orvane", 0, OnEvent, USER);
    ASSERT_NE(window, nullptr);
    Pump();
    g_events.clear();
    Push(WindowEvent(IdOf(window), SDL_WINDOWEVENT_CLOSE));
    int quit = 0;
    Pump(&quit);
    EXPECT_EQ(quit, 1);
    EXPECT_TRUE(g_events.empty());
    // Closing asks and does not destroy: no event 1 has come, SDL still knows the id, and the
    // window stays the caller's to destroy.
    EXPECT_NE(SDL_GetWindowFromID(IdOf(window)), nullptr);
    window->Destroy();
}

TEST_F(GrWindowSdl, DestroyingTheLastVisibleWindowAsksToQuit) {
    struct Case {
        const char* what;
        bool hideSecond;
    } cases[] = {{"two visible", false}, {"the second hidden", true}};
    for (const Case& c : cases) {
        Win32Window* first = Win32WindowCreate("First", 0, OnEvent, USER);
        Win32Window* second = Win32WindowCreate("Second", 0, OnEvent, USER);
        ASSERT_TRUE(first && second);
        // A hidden window does not keep the program going, so destroying the first asks to quit at
        // once.
        if (c.hideSecond)
            second->SetStyle(GR_MODE_HIDDEN, WIN_FRAME_NORMAL, nullptr);
        Pump();
        g_events.clear();
        first->Destroy();
        int quit = 0;
        Pump(&quit);
        EXPECT_EQ(quit, c.hideSecond ? 1 : 0) << c.what;
        EXPECT_EQ(g_events, std::vector<std::string>({"1"})) << c.what;
        // The end of the last window must ask to quit whether it was visible or hidden. Pump
        // starts again from 0, so the 1 expected here is a new request.
        second->Destroy();
        Pump(&quit);
        EXPECT_EQ(quit, 1) << c.what;
    }
}

TEST_F(GrWindowSdl, FullScreenRectangleAndSizeAreTheDevicesOwn) {
    Win32Window* window = Win32WindowCreate("Orvane", 0, OnEvent, USER);
    ASSERT_NE(window, nullptr);
    window->SetDesktopSize(1280, 720);
    window->SetStyle(GR_MODE_WINDOWED, WIN_FRAME_NORMAL, nullptr);
    window->Move(40, 50, 640, 480);
    Pump();
    OsRect rect = window->GetRect();
    EXPECT_EQ(std::vector<i32>({rect.left, rect.top, rect.right, rect.bottom}), std::vector<i32>({40, 50, 680, 530}));

    window->SetStyle(GR_MODE_FULLSCREEN, WIN_FRAME_NORMAL, nullptr);
    // Records of the style change are thrown away here, so that the count of one below is that of
    // Move alone.
    Pump();
    rect = window->GetRect();
    EXPECT_EQ(std::vector<i32>({rect.left, rect.top, rect.right, rect.bottom}), std::vector<i32>({0, 0, 1280, 720}));
    // In full screen the game hears the back buffer's size; the window stays.
    window->Move(0, 0, 1024, 768);
    const std::vector<u32> records = Pump();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], OS_MSG_SIZE);
    window->Destroy();
}

//============================================================================
// A real X server
//============================================================================
// Pumps until done() holds, for at most two seconds; the records come in records.
template <class Done>
bool PumpUntil(std::vector<u32>* records, Done done) {
    // 200 rounds with 10 ms between them make the two seconds. The condition is tested after each
    // pump and before the wait. Pump's quit answer is dropped here, so a test that expects a quit
    // calls Pump itself.
    for (int i = 0; i < 200; ++i) {
        const std::vector<u32> got = Pump();
        records->insert(records->end(), got.begin(), got.end());
        if (done())
            return true;
        SDL_Delay(10);
    }
    return false;
}

bool Heard(const std::string& event) {
    return std::find(g_events.begin(), g_events.end(), event) != g_events.end();
}

TEST(GrWindowXvfb, SizeFocusCursorCloseAndModeSwitch) {
    // Declared first, so it is destroyed last and outlives the SDL_Quit at the end of the test.
    XvfbDisplay display;
    std::string why;
    if (!display.Start(&why))
        GTEST_SKIP() << why;
    // This test does not use the fixture: it lets SDL choose the driver and has to repeat the
    // set-up and clean-up itself.
    unsetenv("SDL_VIDEODRIVER");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    g_events.clear();
    Win32Window* window = Win32WindowCreate("Orvane", 0, OnEvent, USER);
    ASSERT_NE(window, nullptr);
    window->SetStyle(GR_MODE_WINDOWED, WIN_FRAME_NORMAL, nullptr);

    // Without a window manager the shown window takes the focus.
    std::vector<u32> records;
    window->Show();
    auto activated = [&] { return std::find(records.begin(), records.end(), OS_MSG_ACTIVATE_APP) != records.end(); };
    EXPECT_TRUE(PumpUntil(&records, activated));

    window->Move(10, 20, 320, 200);
    EXPECT_TRUE(PumpUntil(&records, [] { return Heard("3 320 200"); }));
    const OsRect rect = window->GetRect();
    EXPECT_EQ(std::vector<i32>({rect.left, rect.top, rect.right, rect.bottom}), std::vector<i32>({10, 20, 330, 220}));

    // The own cursor shows; another format leaves none; a reset hides it.
    const std::vector<u32> colour(WIN_CURSOR_SIZE * WIN_CURSOR_SIZE, 0xff0000);
    const std::vector<u8> alpha(WIN_CURSOR_SIZE * WIN_CURSOR_SIZE, 255);
    const u32 hotSpot[2] = {3, 4};
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    window->SetCursorImage(GR_FORMAT_ARGB8888, colour.data(), alpha.data(), hotSpot);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    EXPECT_NE(SDL_GetCursor(), SDL_GetDefaultCursor());
    // A refused format also takes away the cursor set before it; the earlier image does not stay
    // on screen.
    window->SetCursorImage(GR_FORMAT_ARGB4444, colour.data(), alpha.data(), hotSpot);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    // RGB565 takes two bytes for a pixel, so the buffer of 32-bit colours is long enough. The
    // image is set so that the reset has an own cursor to remove.
    window->SetCursorImage(GR_FORMAT_RGB565, colour.data(), alpha.data(), hotSpot);
    window->ResetCursor();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(SDL_GetCursor(), SDL_GetDefaultCursor());

    window->SetStyle(GR_MODE_FULLSCREEN, WIN_FRAME_NORMAL, nullptr);
    Pump();
    g_events.clear();
    Push(Key(IdOf(window), SDL_SCANCODE_RETURN, KMOD_LALT));
    EXPECT_TRUE(PumpUntil(&records, [] { return Heard("6"); }));

    g_events.clear();
    Push(WindowEvent(IdOf(window), SDL_WINDOWEVENT_CLOSE));
    int quit = 0;
    Pump(&quit);
    EXPECT_EQ(quit, 1);
    EXPECT_TRUE(g_events.empty());

    window->Destroy();
    EXPECT_EQ(g_events, std::vector<std::string>({"1"}));
    Pump();
    OsInputSetPlatform(nullptr);
    SDL_Quit();
}

}  // namespace
