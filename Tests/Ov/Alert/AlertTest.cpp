// The alert dialog on SDL's offscreen video driver, played through SDL's
// event queue as a player would: its answers to keys, clicks, the close box
// and a resting mouse, its link, both layouts as golden pictures, and the
// run without a display.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Base/Os/GoldenPicture.h"
#include "Base/Os/OsShell.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Services/SvcUrl.h"
#include "Fakes/FakeGrDevice.h"
#include "Ov/Alert/Alert.h"
#include "Ov/Alert/Private/AlertCtl.h"
#include "Ov/Const/Const.h"
#include "TestPaths.h"

namespace {

constexpr u32 URL_ID = 17;  // the support site's home page
const char URL[] = "https://support.orvane.example/";

// Inputs in window units (= pixels: the offscreen display has 96 dpi).
enum InputKind { KEY, MOVE, DOWN, UP, CLOSE };
struct Input {
    InputKind kind;
    int a;  // scancode, or x
    int b;  // y
};
Input Key(SDL_Scancode code) {
    return {KEY, (int)code, 0};
}
Input Move(int x, int y) {
    return {MOVE, x, y};
}
Input Down(int x, int y) {
    return {DOWN, x, y};
}
Input Up(int x, int y) {
    return {UP, x, y};
}
constexpr Input CLOSE_BOX = {CLOSE, 0, 0};

void Push(const Input& in) {
    SDL_Window* window = (SDL_Window*)OsWindowGetActiveHwnd();
    ASSERT_NE(window, nullptr);
    SDL_Event e = {};
    const u32 id = SDL_GetWindowID(window);
    switch (in.kind) {
        case KEY:
            e.type = SDL_KEYDOWN;
            e.key.windowID = id;
            e.key.state = SDL_PRESSED;
            e.key.keysym.scancode = (SDL_Scancode)in.a;
            SDL_PushEvent(&e);
            e.type = SDL_KEYUP;
            e.key.state = SDL_RELEASED;
            break;
        case MOVE:
            e.type = SDL_MOUSEMOTION;
            e.motion.windowID = id;
            e.motion.x = in.a;
            e.motion.y = in.b;
            break;
        case DOWN:
        case UP:
            e.type = in.kind == DOWN ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = id;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = in.kind == DOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = in.a;
            e.button.y = in.b;
            break;
        case CLOSE:
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_CLOSE;
            e.window.windowID = id;
            break;
    }
    SDL_PushEvent(&e);
}

// The player: acts at each paint of the dialog, which also keeps the canvas.
std::function<void(AlertDlg&)> s_onDraw;
std::vector<u8> s_canvas;
OsSize s_canvasSize;
u32 s_draws;

void OnDraw(AlertDlg* dlg, const u8* pixels, const OsSize& size) {
    ++s_draws;
    s_canvasSize = size;
    s_canvas.assign(pixels, pixels + (size_t)size.width * size.height * 3);
    if (s_onDraw) {
        auto act = s_onDraw;
        act(*dlg);
    }
}

// All inputs at the first paint.
void Script(std::vector<Input> inputs) {
    s_onDraw = [inputs](AlertDlg&) {
        s_onDraw = nullptr;
        for (const Input& in : inputs)
            Push(in);
    };
}

std::vector<std::string> s_opened;
bool Launch(const char* url) {
    s_opened.emplace_back(url);
    return true;
}

std::string Utf8(u32 textEmb) {
    char text[1024];
    StrToUtf8(text, ConstTxtEmbGet(textEmb), sizeof(text));
    return text;
}

// Centres of the controls of AlertAsk.
constexpr int YES_X = 258, NO_X = 342, BUTTON_Y = 178;
constexpr int LINK_X = 60, ASK_LINK_Y = 104, SHOW_LINK_Y = 136;
constexpr int OUTSIDE_X = 500, OUTSIDE_Y = 60;

class AlertTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("LC_ALL", "en_US.UTF-8", 1);
        FakeGrDeviceReset();
        AlertSetDrawHookForTests(OnDraw);
        m_launch = OsShellSetLaunchProc(Launch);
        s_opened.clear();
        s_canvas.clear();
        s_draws = 0;
    }
    void TearDown() override {
        s_onDraw = nullptr;
        AlertSetDrawHookForTests(nullptr);
        OsShellSetLaunchProc(m_launch);
        unsetenv("LC_ALL");
    }
    static void ExpectGolden(const char* name) {
        std::vector<u8> rgb(s_canvas.size());
        for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
            rgb[i] = s_canvas[i + 2];
            rgb[i + 1] = s_canvas[i + 1];
            rgb[i + 2] = s_canvas[i];
        }
        ExpectGoldenPicture(OvTestSourcePath(OV_GOLDEN_DIR) + "/" + name, rgb, s_canvasSize.width,
                            s_canvasSize.height);
    }
    OsShellLaunchProc m_launch = nullptr;
};

TEST_F(AlertTest, AskAnswersByKeysClicksAndTheCloseBox) {
    struct Case {
        const char* name;
        std::vector<Input> inputs;
        u32 answer;
    };
    const Case cases[] = {
        {"Enter: the default button", {Key(SDL_SCANCODE_RETURN)}, 1},
        {"Space: the focused button", {Key(SDL_SCANCODE_SPACE)}, 1},
        {"Tab, Enter", {Key(SDL_SCANCODE_TAB), Key(SDL_SCANCODE_RETURN)}, 0},
        {"Right, Enter", {Key(SDL_SCANCODE_RIGHT), Key(SDL_SCANCODE_RETURN)}, 0},
        // Backward from the first tab stop wraps to the link, then to the decline button.
        {"Left, Left, Enter", {Key(SDL_SCANCODE_LEFT), Key(SDL_SCANCODE_LEFT), Key(SDL_SCANCODE_RETURN)}, 0},
        // The focused link is no button: the default button answers.
        {"Tab, Tab, Enter", {Key(SDL_SCANCODE_TAB), Key(SDL_SCANCODE_TAB), Key(SDL_SCANCODE_RETURN)}, 1},
        {"Tab three times wraps, Enter", {Key(SDL_SCANCODE_TAB), Key(SDL_SCANCODE_TAB), Key(SDL_SCANCODE_TAB),
                                         Key(SDL_SCANCODE_RETURN)}, 1},
        {"Escape does nothing", {Key(SDL_SCANCODE_ESCAPE), Key(SDL_SCANCODE_RETURN)}, 1},
        {"the close box", {CLOSE_BOX}, 0},
        {"click accept", {Down(YES_X, BUTTON_Y), Up(YES_X, BUTTON_Y)}, 1},
        {"click decline", {Down(NO_X, BUTTON_Y), Up(NO_X, BUTTON_Y)}, 0},
        // Released elsewhere the accept button does nothing; the decline click answers.
        {"press accept, release outside",
         {Down(YES_X, BUTTON_Y), Up(OUTSIDE_X, OUTSIDE_Y), Down(NO_X, BUTTON_Y), Up(NO_X, BUTTON_Y)}, 0},
        // Pressed from one button, released on the other: neither.
        {"press decline, release on accept",
         {Down(NO_X, BUTTON_Y), Up(YES_X, BUTTON_Y), Key(SDL_SCANCODE_RETURN)}, 1},
        // While a button is held, Tab does not move the focus.
        {"Tab while pressed",
         {Down(YES_X, BUTTON_Y), Key(SDL_SCANCODE_TAB), Up(OUTSIDE_X, OUTSIDE_Y), Key(SDL_SCANCODE_RETURN)}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script(c.inputs);
        EXPECT_EQ(AlertAsk("Continue?", "Detail", URL_ID), c.answer);
        EXPECT_TRUE(s_opened.empty());
    }
}

TEST_F(AlertTest, TheLinkOpensItsPageAndLeavesTheDialogOpen) {
    // Enter afterwards still reaches the accept button.
    Script({Down(LINK_X, ASK_LINK_Y), Up(LINK_X, ASK_LINK_Y), Key(SDL_SCANCODE_RETURN)});
    EXPECT_EQ(AlertAsk("Continue?", "Detail", URL_ID), 1u);
    EXPECT_EQ(s_opened, std::vector<std::string>{URL});
    // The game's window is asked for, to be minimised.
    EXPECT_EQ(FakeGrDevice().calls, std::vector<std::string>{"GetWindow"});

    Script({Down(LINK_X, SHOW_LINK_Y), Up(LINK_X, SHOW_LINK_Y), Key(SDL_SCANCODE_RETURN)});
    s_opened.clear();
    AlertShow("Message", URL_ID);
    EXPECT_EQ(s_opened, std::vector<std::string>{URL});
}

TEST_F(AlertTest, RestingTheMouseOnDeclineGivesItTheFocus) {
    // After the hover timer the decline button has the focus (the default
    // mark stays on accept), so Enter answers 0.
    s_onDraw = [](AlertDlg& dlg) {
        if (s_draws == 1) {
            Push(Move(NO_X, BUTTON_Y));
            return;
        }
        const AlertCtl& no = dlg.m_controls[4];
        if (no.flags & ALERT_CTL_FOCUSED) {
            EXPECT_TRUE(dlg.m_controls[3].flags & ALERT_CTL_DEFAULT_MARK);
            s_onDraw = nullptr;
            Push(Key(SDL_SCANCODE_RETURN));
        }
    };
    EXPECT_EQ(AlertAsk("Continue?", "Detail", URL_ID), 0u);
}

// Both layouts with the texts they are made for; the focus and default mark
// on a button, the mouse over the link.
TEST_F(AlertTest, LayoutsMatchTheGoldenPictures) {
    Script({Move(LINK_X, SHOW_LINK_Y), CLOSE_BOX});
    AlertShow(Utf8(CONST_TXT_EMB_VIDEO_DRIVER_ERROR).c_str(), URL_ID);
    ASSERT_EQ(s_canvasSize.width, (u32)ALERT_WIDTH);
    ExpectGolden("AlertShow.ppm");

    Script({Key(SDL_SCANCODE_TAB), Move(LINK_X, ASK_LINK_Y), CLOSE_BOX});
    EXPECT_EQ(AlertAsk(Utf8(CONST_TXT_EMB_VIDEO_UNSUPPORTED).c_str(), Utf8(CONST_TXT_EMB_CONTINUE).c_str(), URL_ID),
              0u);
    ExpectGolden("AlertAsk.ppm");

    // The link with the focus, the accept button held down.
    Script({Key(SDL_SCANCODE_TAB), Key(SDL_SCANCODE_TAB), Down(YES_X, BUTTON_Y), CLOSE_BOX});
    AlertAsk(Utf8(CONST_TXT_EMB_VIDEO_UNSUPPORTED).c_str(), Utf8(CONST_TXT_EMB_CONTINUE).c_str(), URL_ID);
    ExpectGolden("AlertAskLinkFocused.ppm");
}

std::vector<std::u16string> s_log;
void KeepLog(int, const wchar* text) {
    s_log.emplace_back(text);
}

TEST_F(AlertTest, WithoutADisplayTheTextIsLoggedAndAskAnswersNo) {
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    s_log.clear();
    LogAddHandler(KeepLog);
    AlertShow("Shown text", URL_ID);
    EXPECT_EQ(AlertAsk("Asked text", "Detail", URL_ID), 0u);
    LogRemoveHandler(KeepLog);
    EXPECT_EQ(s_draws, 0u);
    const auto logged = [](const char16_t* part) {
        return std::any_of(s_log.begin(), s_log.end(),
                           [&](const std::u16string& line) { return line.find(part) != std::u16string::npos; });
    };
    EXPECT_TRUE(logged(u"Shown text"));
    EXPECT_TRUE(logged(u"Asked text"));
}

}  // namespace
