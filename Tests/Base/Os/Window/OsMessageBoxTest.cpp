// The message box on SDL's dummy video driver: modal over the other dialog
// windows, closed by its keys and its button; without a display it returns
// at once; the hardware failure exit shows its text in it.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "Base/Os/OsProcess.h"
#include "OsWindowLocal.h"

namespace {

// Another dialog window, which the box's pump keeps idle: it plays the
// player's part by pushing events to the box, the newest window.
class Player final : public OsWindow {
public:
    std::function<void(SDL_Window* box)> act;
    u32 inputs = 0;
    void OnIdle() override {
        SDL_Window* box = (SDL_Window*)OsWindowGetActiveHwnd();
        if (act && box) {
            auto once = act;
            act = nullptr;
            once(box);
        }
    }
    void OnInput(const OsMsg& msg) override {
        if (msg.type != OS_MSG_TIMER)
            ++inputs;
    }
};

void PushKey(SDL_Window* window, SDL_Scancode code) {
    SDL_Event e = {};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(window);
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

void PushClick(SDL_Window* window, int x, int y) {
    SDL_Event e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = SDL_GetWindowID(window);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

class OsMessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        OsWindowSetDpiForTests(OS_WINDOW_BASE_DPI);
    }
    void TearDown() override { OsWindowSetDpiForTests(0); }
};

TEST_F(OsMessageBoxTest, ClosedByItsKeysAndButtonWhileOtherWindowsWait) {
    struct Case {
        const char* name;
        std::function<void(SDL_Window*)> act;
    };
    const std::string text = "A line long enough to be wrapped into more than one line of the box, which then "
                             "grows to hold them all.";
    const Case cases[] = {
        {"Return", [](SDL_Window* box) { PushKey(box, SDL_SCANCODE_RETURN); }},
        {"Escape", [](SDL_Window* box) { PushKey(box, SDL_SCANCODE_ESCAPE); }},
        {"Space", [](SDL_Window* box) { PushKey(box, SDL_SCANCODE_SPACE); }},
        // The OK button is centred at the bottom: 75 x 23 with a margin of 12.
        {"click", [](SDL_Window* box) {
             int w = 0;
             int h = 0;
             SDL_GetWindowSize(box, &w, &h);
             PushClick(box, w / 2, h - 12 - 11);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player player;
        OsWindowCreate(&player, "Player", 100, 50, true);
        SDL_Window* playerWindow = (SDL_Window*)OsWindowGetActiveHwnd();
        ASSERT_NE(playerWindow, nullptr);
        player.act = [&](SDL_Window* box) {
            int w = 0;
            int h = 0;
            SDL_GetWindowSize(box, &w, &h);
            EXPECT_EQ(w, 380);
            EXPECT_GT(h, 12 + 23 + 16 + 15 + 12);  // more than one line of text
            PushKey(playerWindow, SDL_SCANCODE_A);  // the box is modal: this one gets nothing
            c.act(box);
        };
        EXPECT_EQ(OsMessageBox("Title", text.c_str()), 1u);
        EXPECT_EQ(player.act, nullptr);
        EXPECT_EQ(player.inputs, 0u);
        // Input reaches the other window again.
        PushKey(playerWindow, SDL_SCANCODE_A);
        while (OsWindowPumpMessage(false) && SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
        }
        EXPECT_GT(player.inputs, 0u);
        OsWindowDestroy(&player);
    }
}

TEST_F(OsMessageBoxTest, WithoutADisplayItReturnsAtOnce) {
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    EXPECT_EQ(OsMessageBox("Title", "Text"), 0u);
}

void PrintBox(const char* title, const char* text) {
    std::fprintf(stderr, "box \"%s\": %s\n", title, text);
}

TEST(OsMessageBoxDeathTest, HardwareFailureShowsItsTextInTheBox) {
    EXPECT_EXIT(
        {
            OsWindowStaticInit();
            OsMessageBoxSetHookForTests(PrintBox);
            OsSetAppCaption(u"Orvane");
            OsHardwareFailureExit();
        },
        ::testing::ExitedWithCode(1),
        "box \"Orvane\": Orvane detected a possible hardware malfunction\\. This may be due to a faulty or "
        "overheating processor or memory chip\\. The application will now terminate\\.");
}

}  // namespace
