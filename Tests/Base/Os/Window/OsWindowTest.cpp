// Dialog windows on SDL's dummy video driver: the canvas as a golden picture,
// text fitting, DPI scaling of the window and of its input, the timer, closing
// and the pump without a display.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Base/Os/GoldenPicture.h"
#include "OsWindowLocal.h"
#include "TestPaths.h"

namespace {

class TestOwner final : public OsWindow {
public:
    std::function<void(u8*, const OsSize&)> draw;
    std::vector<OsMsg> inputs;
    u32 idles = 0;
    OsSize drawnSize = {0, 0};
    std::vector<u8> picture;

    void OnIdle() override { ++idles; }
    void OnInput(const OsMsg& osMsg) override { inputs.push_back(osMsg); }
    void OnDraw(u8* pixels, const OsSize& size) override {
        drawnSize = size;
        if (draw)
            draw(pixels, size);
        picture.assign(pixels, pixels + (size_t)size.width * size.height * 3);
    }
};

class OsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        OsWindowSetDpiForTests(OS_WINDOW_BASE_DPI);
    }
    void TearDown() override {
        OsWindowSetDpiForTests(0);
        unsetenv("LC_ALL");
    }
    static void Pump() {
        while (OsWindowPumpMessage(false) && SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
        }
    }
};

const u8 BLACK[3] = {0, 0, 0};
const u8 BLUE[3] = {160, 40, 0};  // blue, green, red

// The language of the locale decides where a fitted line may be cut.
struct FitCase {
    const char* locale;
    const char* text;
    const char* fitTo;  // the rectangle is as wide as this text
    const char* next;   // where the next line starts
};

const FitCase s_fitCases[] = {
    {"en_US.UTF-8", "alpha beta gamma", "alpha beta ga", "gamma"},     // back to the last space
    {"ja_JP.UTF-8", "alpha beta gamma", "alpha beta ga", "mma"},       // cut at the last character
    {"ko_KR.UTF-8", "alpha beta gamma", "alpha beta ga", "mma"},
    {"en_US.UTF-8", "alpha beta", "alpha", "beta"},                   // the cut is a space already
    {"en_US.UTF-8", "alphabetagamma", "alphabe", "tagamma"},          // no space: the cut stays
    {"en_US.UTF-8", " alphabeta", " alph", "abeta"},                  // only a leading space
    {"en_US.UTF-8", "fits whole\nsecond", "fits whole and more", "second"},
    {"en_US.UTF-8", "wide", "", "ide"},                               // nothing fits: one character goes
};

TEST_F(OsWindowTest, FittedLinesAreCutAtAWordOrACharacterByLanguage) {
    TestOwner owner;
    OsWindowCreate(&owner, "Fit", 400, 100, true);
    const u32 font = OsWindowAddFont(&owner, -13, false, false);
    std::vector<std::string> nexts;
    owner.draw = [&](u8*, const OsSize&) {
        for (const FitCase& c : s_fitCases) {
            setenv("LC_ALL", c.locale, 1);
            const i32 width = (i32)OsWindowGetTextWidth(&owner, font, c.fitTo);
            const char* next = nullptr;
            OsWindowDrawText(&owner, font, BLACK, {0, 0, width, 20}, OS_TEXT_FIT, c.text, &next);
            nexts.push_back(next ? next : "(null)");
        }
    };
    OsWindowRedraw(&owner);
    ASSERT_EQ(nexts.size(), std::size(s_fitCases));
    for (size_t i = 0; i < nexts.size(); ++i)
        EXPECT_EQ(nexts[i], s_fitCases[i].next) << s_fitCases[i].locale << " \"" << s_fitCases[i].text << "\"";
    OsWindowDestroy(&owner);
}

// The picture: two fonts, the alignments, a clipped line and fitted lines in
// English and in Japanese. OV_WRITE_GOLDEN=1 writes it anew.
TEST_F(OsWindowTest, CanvasMatchesTheGoldenPicture) {
    TestOwner owner;
    OsWindowCreate(&owner, "Golden", 320, 210, true);
    const u32 plain = OsWindowAddFont(&owner, -12, false, false);
    const u32 heading = OsWindowAddFont(&owner, 18, true, true);
    EXPECT_EQ(OsWindowGetFontHeight(&owner, plain), 12u);
    EXPECT_EQ(OsWindowGetFontHeight(&owner, heading), 18u);
    owner.draw = [&](u8*, const OsSize&) {
        OsWindowDrawText(&owner, heading, BLUE, {10, 6, 310, 36}, OS_TEXT_CENTER | OS_TEXT_VCENTER,
                         "Orvane dialog", nullptr);
        OsWindowDrawText(&owner, plain, BLACK, {10, 40, 310, 58}, 0, "Left", nullptr);
        OsWindowDrawText(&owner, plain, BLACK, {10, 40, 310, 58}, OS_TEXT_CENTER, "Centre", nullptr);
        OsWindowDrawText(&owner, plain, BLACK, {10, 40, 310, 58}, OS_TEXT_RIGHT, "Right", nullptr);
        OsWindowDrawText(&owner, plain, BLACK, {10, 60, 310, 90}, OS_TEXT_BOTTOM | OS_TEXT_RIGHT, "Bottom right",
                         nullptr);
        // Without fitting the line is clipped to its rectangle.
        OsWindowDrawText(&owner, plain, BLACK, {10, 94, 120, 112}, 0, "Clipped at the edge", nullptr);
        const char* text = "The quick brown fox jumps over the lazy dog";
        for (const char* locale : {"en_US.UTF-8", "ja_JP.UTF-8"}) {
            setenv("LC_ALL", locale, 1);
            const i32 top = locale[0] == 'e' ? 116 : 160;
            const char* line = text;
            for (i32 y = top; *line && y < top + 45; y += 14)
                OsWindowDrawText(&owner, plain, BLACK, {10, y, 170, y + 14}, OS_TEXT_FIT, line, &line);
        }
    };
    OsWindowRedraw(&owner);
    ASSERT_EQ(owner.drawnSize.width, 320u);
    ASSERT_EQ(owner.drawnSize.height, 212u);  // 210 rounded up to a multiple of 4
    const u32 width = owner.drawnSize.width;
    const u32 height = owner.drawnSize.height;

    // PPM holds red, green, blue; the canvas blue, green, red.
    std::vector<u8> rgb(owner.picture.size());
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        rgb[i] = owner.picture[i + 2];
        rgb[i + 1] = owner.picture[i + 1];
        rgb[i + 2] = owner.picture[i];
    }
    ExpectGoldenPicture(OvTestSourcePath(OV_GOLDEN_DIR) + "/DialogCanvas.ppm", rgb, width, height);
    OsWindowDestroy(&owner);
}

TEST_F(OsWindowTest, At144DpiTheClientGrowsAndInputShrinksBack) {
    OsWindowSetDpiForTests(144);
    TestOwner owner;
    OsWindowCreate(&owner, "Scaled", 400, 300, false);
    SDL_Window* window = (SDL_Window*)OsWindowGetActiveHwnd();
    ASSERT_NE(window, nullptr);
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 600);
    EXPECT_EQ(h, 450);
    EXPECT_EQ(OsGetDpiScale(), 1.5f);

    SDL_Event e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = SDL_GetWindowID(window);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.clicks = 1;
    e.button.x = 150;
    e.button.y = 150;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    e.button.x = 300;
    e.button.y = 75;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    Pump();
    std::vector<std::vector<i32>> clicks;
    for (const OsMsg& m : owner.inputs) {
        if (m.type == OS_MSG_BUTTON_DOWN || m.type == OS_MSG_BUTTON_UP)
            clicks.push_back({(i32)m.type, m.x, m.y});
    }
    EXPECT_EQ(clicks, (std::vector<std::vector<i32>>{{OS_MSG_BUTTON_DOWN, 100, 100}, {OS_MSG_BUTTON_UP, 200, 50}}));

    // Fonts and text measure in 96-dpi units at any DPI.
    const u32 font = OsWindowAddFont(&owner, -12, false, false);
    u32 width144 = 0;
    owner.draw = [&](u8*, const OsSize&) { width144 = OsWindowGetTextWidth(&owner, font, "Measured"); };
    OsWindowRedraw(&owner);
    EXPECT_EQ(owner.drawnSize.width, 600u);
    EXPECT_EQ(owner.drawnSize.height, 452u);
    OsWindowDestroy(&owner);

    OsWindowSetDpiForTests(OS_WINDOW_BASE_DPI);
    TestOwner plain;
    OsWindowCreate(&plain, "Plain", 400, 300, false);
    const u32 font96 = OsWindowAddFont(&plain, -12, false, false);
    u32 width96 = 0;
    plain.draw = [&](u8*, const OsSize&) { width96 = OsWindowGetTextWidth(&plain, font96, "Measured"); };
    OsWindowRedraw(&plain);
    EXPECT_NEAR((double)width144, (double)width96, 3.0);
    EXPECT_GT(width96, 30u);
    OsWindowDestroy(&plain);
}

TEST_F(OsWindowTest, TimerIdleCloseAndTheRecordTable) {
    TestOwner a;
    TestOwner b;
    OsWindowCreate(&a, "A", 100, 50, true);
    OsWindowCreate(&b, "B", 100, 50, true);
    EXPECT_EQ(a.m_windowIndex, 0u);
    EXPECT_EQ(b.m_windowIndex, 1u);
    const OsHwnd hwndB = OsWindowGetActiveHwnd();
    EXPECT_NE(hwndB, nullptr);
    Pump();
    // Measuring outside OnDraw gives nothing.
    EXPECT_EQ(OsWindowGetTextWidth(&a, OsWindowAddFont(&a, -12, false, false), "x"), 0u);
    EXPECT_EQ(OsWindowGetTextWidth(&a, 7, "x"), 0u);

    OsWindowSetTimer(&a, 5);
    const u32 start = SDL_GetTicks();
    // A shown window also hears its size, so look for the timer among the rest.
    auto timed = [&] {
        for (const auto& input : a.inputs)
            if (input.type == (u32)OS_MSG_TIMER) return true;
        return false;
    };
    while (!timed() && SDL_GetTicks() - start < 2000)
        ASSERT_EQ(OsWindowPumpMessage(true), 1);
    EXPECT_TRUE(timed());
    OsWindowKillTimer(&a);
    a.idles = 0;
    EXPECT_EQ(OsWindowPumpMessage(false), 1);
    EXPECT_EQ(a.idles, 1u);

    // The system's close only forgets the window; the owner still destroys it.
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = SDL_GetWindowID((SDL_Window*)hwndB);
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    Pump();
    EXPECT_EQ(OsWindowGetActiveHwnd(), nullptr);
    EXPECT_EQ(OsWindowClose(&b), 0);
    EXPECT_EQ(OsWindowClose(&a), 1);
    EXPECT_EQ(OsWindowPumpMessage(true), 0);

    // A destroyed window's index is taken first.
    OsWindowDestroy(&a);
    TestOwner c;
    OsWindowCreate(&c, "C", 100, 50, false);
    EXPECT_EQ(c.m_windowIndex, 0u);
    OsWindowDestroy(&b);
    OsWindowDestroy(&c);
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));  // the last window stopped what the first started
}

TEST_F(OsWindowTest, WithoutADisplayNothingOpensAndThePumpReturnsZero) {
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    TestOwner owner;
    OsWindowCreate(&owner, "Headless", 200, 100, true);
    EXPECT_EQ(OsWindowGetActiveHwnd(), nullptr);
    EXPECT_EQ(OsWindowPumpMessage(true), 0);
    EXPECT_EQ(OsWindowClose(&owner), 0);
    OsWindowRedraw(&owner);
    EXPECT_TRUE(owner.picture.empty());
    OsWindowDestroy(&owner);
    EXPECT_EQ(OsGetScreenSize().width, 0u);
    EXPECT_FALSE(OsHasDisplay());
}

TEST_F(OsWindowTest, TheDummyAndOffscreenScreensAreNoDisplay) {
    // Both report a desktop, which a download would wait on behind a window nobody sees.
    for (const char* driver : {"dummy", "offscreen"}) {
        SCOPED_TRACE(driver);
        setenv("SDL_VIDEODRIVER", driver, 1);
        EXPECT_NE(OsGetScreenSize().width, 0u);
        EXPECT_FALSE(OsHasDisplay());
    }
}

TEST_F(OsWindowTest, ScreenAndLineGaps) {
    EXPECT_EQ(OsGetScreenSize().width, 1024u);  // the dummy driver's screen
    EXPECT_EQ(OsGetScreenSize().height, 768u);
    TestOwner owner;
    OsWindowCreate(&owner, "Gaps", 100, 50, true);
    struct {
        const char* locale;
        i32 height;
        u32 gap;
    } cases[] = {
        {"en_US.UTF-8", 20, 0}, {"ko_KR.UTF-8", 11, 1}, {"ko_KR.UTF-8", -12, 2},
        {"de_DE.UTF-8", 17, 2}, {"zh_CN.UTF-8", 18, 3},
    };
    for (const auto& c : cases) {
        setenv("LC_ALL", c.locale, 1);
        EXPECT_EQ(OsWindowGetLineGap(&owner, OsWindowAddFont(&owner, c.height, false, false)), c.gap)
            << c.locale << " " << c.height;
    }
    OsWindowDestroy(&owner);
}

TEST_F(OsWindowTest, BadIndexesAreFatal) {
    TestOwner owner;
    OsWindowCreate(&owner, "Bad", 100, 50, true);
    EXPECT_DEATH(OsWindowGetFontHeight(&owner, 3), "index < m_count");
    TestOwner stray;
    stray.m_windowIndex = 9;
    EXPECT_DEATH(OsWindowRedraw(&stray), "index < m_count");
    OsWindowDestroy(&owner);
}

}  // namespace
