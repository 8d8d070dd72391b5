// The crash dialog on SDL's dummy video driver: its pictures, the player's
// input, and the send outcome against the SMTP test peer on the stepped clock.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Base/Os/DialogFontUnits.h"
#include "Base/Os/GoldenPicture.h"
#include "Base/Os/Os.h"
#include "Base/Private/ErrDialogInt.h"
#include "TestContext.h"
#include "Tools/SmtpPeer/SmtpPeer.h"
#include "TestPaths.h"

namespace {

constexpr int REAL_WAIT_MS = 10000;  // safety net only

struct Box {
    std::string title;
    std::string text;
};
std::vector<Box> s_boxes;

u32 RecordBox(const char* title, const char* text) {
    s_boxes.push_back({title, text});
    return 1;
}

std::string Report() {
    std::string report = "*--> Crash <--*\r\nAssertion: index < m_count\r\n/src/Base/Rtl/RtlArray.cpp(42)\r\n\r\n"
                         "*--> Thread <--*\r\n";
    for (int i = 0; i < 60; ++i)
        report += "  frame " + std::to_string(i) + ": 0x00005555" + std::to_string(10000000 + i * 7919) +
                  " OvFunction" + std::to_string(i) + "+0x" + std::to_string(16 + i) + "\r\n";
    report += std::string(150, '=') + "\r\nend\r\n";
    return report;
}

class ErrDialog : public ::testing::Test {
protected:
    TestManualClock m_clock;
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ErrSetReplyAddress(u"player@example.org");
        s_boxes.clear();
        const std::string report = Report();
        std::memcpy(m_buffer.data(), report.c_str(), report.size() + 1);
    }
    void TearDown() override {
        ErrSetMailSettings({ERR_MAIL_DEFAULT_SERVER, ERR_MAIL_DEFAULT_DOMAIN, ERR_MAIL_DEFAULT_SENDER,
                            ERR_MAIL_DEFAULT_RECIPIENTS});
        ErrSetReplyAddress(u"");
        unsetenv("SDL_VIDEODRIVER");
    }

    // A dialog over the report, open, with the message box recorded.
    void Open(ErrDialogWindow* dialog, const std::string& server = "127.0.0.1:1") {
        ErrSetMailSettings({server.c_str(), nullptr, nullptr, nullptr});
        dialog->m_messageBox = RecordBox;
        ASSERT_TRUE(dialog->Open());
        m_window = (SDL_Window*)OsWindowGetActiveHwnd();
        ASSERT_NE(m_window, nullptr);
    }

    static void Pump() {
        while (OsWindowPumpMessage(false) && SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
        }
    }
    // Pumps (the 50 ms timer runs in real time) until done() or the safety net.
    template <typename Done>
    static void PumpUntil(Done done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(REAL_WAIT_MS);
        while (!done() && std::chrono::steady_clock::now() < until && OsWindowPumpMessage(true)) {
        }
    }

    void Key(SDL_Scancode code, bool down = true) {
        SDL_Event e = {};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = SDL_GetWindowID(m_window);
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = code;
        SDL_PushEvent(&e);
    }
    void Press(SDL_Scancode code) {
        Key(code);
        Key(code, false);
    }
    // ASCII text, in events of at most 31 bytes as SDL sends it.
    void Type(const std::string& text) {
        for (size_t at = 0; at < text.size(); at += 31) {
            SDL_Event e = {};
            e.type = SDL_TEXTINPUT;
            e.text.windowID = SDL_GetWindowID(m_window);
            const std::string part = text.substr(at, 31);
            std::memcpy(e.text.text, part.c_str(), part.size() + 1);
            SDL_PushEvent(&e);
        }
    }
    void Click(const ErrDialogWindow& dialog, u32 id) {
        const OsRect r = dialog.ItemRect(id);
        SDL_Event e = {};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = SDL_GetWindowID(m_window);
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.clicks = 1;
        e.button.x = (r.left + r.right) / 2;
        e.button.y = (r.top + r.bottom) / 2;
        SDL_PushEvent(&e);
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        SDL_PushEvent(&e);
    }

    // What the window shows, as red, green, blue rows.
    std::vector<u8> Picture(unsigned* width, unsigned* height) {
        SDL_Surface* shown = SDL_GetWindowSurface(m_window);
        SDL_Surface* rgb = shown ? SDL_ConvertSurfaceFormat(shown, SDL_PIXELFORMAT_RGB24, 0) : nullptr;
        std::vector<u8> pixels;
        *width = *height = 0;
        if (!rgb)
            return pixels;
        *width = (unsigned)rgb->w;
        *height = (unsigned)rgb->h;
        for (int y = 0; y < rgb->h; ++y) {
            const u8* row = (const u8*)rgb->pixels + (size_t)y * rgb->pitch;
            pixels.insert(pixels.end(), row, row + rgb->w * 3);
        }
        SDL_FreeSurface(rgb);
        return pixels;
    }

    std::vector<char> m_buffer = std::vector<char>(ERR_REPORT_CAPACITY + 1);
    ErrCrashDialog m_state{};
    SDL_Window* m_window = nullptr;
};

// The dialog units come from the dialog font as Windows takes them: the
// average width of the letters and the height of the font.
TEST(ErrDialogUnits, ComeFromTheDialogFont) {
    long baseX, baseY;
    DialogFontUnits(-ERR_DIALOG_FONT_HEIGHT, &baseX, &baseY);
    EXPECT_EQ(baseX, ERR_DIALOG_BASE_X);
    EXPECT_EQ(baseY, ERR_DIALOG_BASE_Y);

    const OsRect dialog = ErrDialogUnitsToRect(0, 0, ERR_DIALOG_WIDTH_DU, ERR_DIALOG_HEIGHT_DU);
    EXPECT_EQ(dialog.right, 735);
    EXPECT_EQ(dialog.bottom, 214);
    const OsRect ok = ErrDialogUnitsToRect(212, 49, 120, 14);
    EXPECT_EQ((std::vector<i32>{ok.left, ok.top, ok.right, ok.bottom}), (std::vector<i32>{371, 86, 581, 111}));
}

// The first state and the state after "details" as golden pictures. The
// window grows by the distance between the bottoms of the report and the
// notes, half upward and half downward.
TEST_F(ErrDialog, PicturesOfTheFirstStateAndOfTheDetails) {
    ErrCrashDialogInit(&m_state, "Ov", "Assertion", "/src/Base/Rtl/RtlArray.cpp", 42, ERR_REPORT_CAPACITY,
                       m_buffer.data());
    ErrDialogWindow dialog(&m_state);
    Open(&dialog);
    Type("It crashed when I opened the map.");
    Pump();
    unsigned width;
    unsigned height;
    std::vector<u8> picture = Picture(&width, &height);
    EXPECT_EQ(width, 735u);
    EXPECT_EQ(height, 214u);
    ExpectGoldenPicture(OvTestSourcePath(OV_GOLDEN_DIR) + "/CrashDialog.ppm", picture, width, height);

    int x0, y0, x1, y1;
    SDL_GetWindowPosition(m_window, &x0, &y0);
    Click(dialog, ERR_ID_DETAILS);
    Pump();
    EXPECT_FALSE(dialog.Item(ERR_ID_DETAILS)->visible);
    EXPECT_TRUE(dialog.Item(ERR_ID_REPORT)->visible);
    SDL_GetWindowPosition(m_window, &x1, &y1);
    const i32 grow = dialog.ItemRect(ERR_ID_REPORT).bottom - dialog.ItemRect(ERR_ID_NOTES).bottom;
    EXPECT_EQ(grow, 228);
    EXPECT_EQ(x1, x0);
    EXPECT_EQ(y1, y0 - grow / 2);
    picture = Picture(&width, &height);
    EXPECT_EQ(height, 214u + 228u);
    ExpectGoldenPicture(OvTestSourcePath(OV_GOLDEN_DIR) + "/CrashDialogDetails.ppm", picture, width, height);
    dialog.Destroy();
}

// The report box scrolls with the wheel and the keys, within its lines.
TEST_F(ErrDialog, ReportScrollsWithTheWheelAndTheKeys) {
    ErrCrashDialogInit(&m_state, "Ov", "Assertion", "x.cpp", 1, ERR_REPORT_CAPACITY, m_buffer.data());
    ErrDialogWindow dialog(&m_state);
    Open(&dialog);
    Click(dialog, ERR_ID_DETAILS);
    Pump();
    const i32 lines = (i32)dialog.m_reportLines.Count();
    const i32 last = lines - dialog.m_reportRows;
    ASSERT_GT(last, 10);  // the long line is wrapped, the rest one line each
    struct Step {
        const char* name;
        std::function<void()> act;
        i32 top;
    };
    const OsRect report = dialog.ItemRect(ERR_ID_REPORT);
    auto wheel = [&](int notches) {
        SDL_Event e = {};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = SDL_GetWindowID(m_window);
        e.wheel.y = notches;
        e.wheel.preciseY = (float)notches;
        SDL_PushEvent(&e);
        (void)report;
    };
    const Step steps[] = {
        {"wheel up at the top", [&] { wheel(1); }, 0},
        {"wheel down", [&] { wheel(-2); }, 2 * ERR_DIALOG_WHEEL_LINES},
        {"down", [&] { Press(SDL_SCANCODE_DOWN); }, 2 * ERR_DIALOG_WHEEL_LINES + 1},
        {"page down", [&] { Press(SDL_SCANCODE_PAGEDOWN); }, 2 * ERR_DIALOG_WHEEL_LINES + dialog.m_reportRows},
        {"end", [&] { Press(SDL_SCANCODE_END); }, last},
        {"down at the end", [&] { Press(SDL_SCANCODE_DOWN); }, last},
        {"page up", [&] { Press(SDL_SCANCODE_PAGEUP); }, last - dialog.m_reportRows + 1},
        {"home", [&] { Press(SDL_SCANCODE_HOME); }, 0},
    };
    // The keys go to the focused report box; the wheel to the box under the pointer or in focus.
    EXPECT_EQ(dialog.m_focus, (u32)ERR_ID_REPORT);  // it took the focus from the hidden details button
    for (const Step& s : steps) {
        s.act();
        Pump();
        EXPECT_EQ(dialog.m_reportTop, s.top) << s.name;
    }
    dialog.Destroy();
}

TEST_F(ErrDialog, NotesTakeCharactersUpToTheLimit) {
    ErrCrashDialogInit(&m_state, "Ov", "Assertion", "x.cpp", 1, ERR_REPORT_CAPACITY, m_buffer.data());
    struct Case {
        const char* name;
        std::u16string typed;  // '\b' is backspace, '\r' return
        std::u16string notes;
    };
    const Case cases[] = {
        {"plain and return", u"ab\rc", u"ab\r\nc"},
        {"backspace takes a line break whole", u"ab\r\bc", u"abc"},
        {"backspace on nothing", u"\b\ba", u"a"},
        {"limit", std::u16string(600, u'x'), std::u16string(ERR_DIALOG_NOTES_CHARS, u'x')},
        {"a line break that does not fit", std::u16string(511, u'x') + u"\r", std::u16string(511, u'x')},
    };
    for (const Case& c : cases) {
        ErrDialogWindow dialog(&m_state);
        for (char16_t ch : c.typed) {
            if (ch == u'\b')
                dialog.NotesBackspace();
            else
                dialog.NotesType(ch);
        }
        EXPECT_EQ(std::u16string(dialog.m_notes, dialog.m_notesChars), c.notes) << c.name;
    }
}

// Input from the player: the keys move the focus and press buttons, and the
// notes and the check box reach the mail; the peer answers, the success text
// shows and the dialog closes.
TEST_F(ErrDialog, SendingSucceedsShowsTheSuccessTextAndCloses) {
    SmtpPeer peer;
    ASSERT_NE(peer.Port(), 0u);
    ErrCrashDialogInit(&m_state, "Ov", "Assertion", "/src/Base/Rtl/RtlArray.cpp", 42, ERR_REPORT_CAPACITY,
                       m_buffer.data());
    ErrDialogWindow dialog(&m_state);
    Open(&dialog, peer.Server());
    EXPECT_EQ(dialog.m_focus, (u32)ERR_ID_NOTES);
    Type("It crashed");
    Press(SDL_SCANCODE_RETURN);  // the notes want their return
    Type("again.");
    Key(SDL_SCANCODE_LSHIFT);
    Press(SDL_SCANCODE_TAB);  // back past the label to the check box
    Key(SDL_SCANCODE_LSHIFT, false);
    Press(SDL_SCANCODE_SPACE);  // unticks it
    Pump();
    EXPECT_EQ(dialog.m_focus, (u32)ERR_ID_REPLY);
    EXPECT_FALSE(dialog.m_checked);
    EXPECT_EQ(m_state.attempts, 0u);
    Press(SDL_SCANCODE_RETURN);  // the default button
    Pump();
    EXPECT_EQ(m_state.attempts, 1u);
    EXPECT_FALSE(dialog.Item(ERR_ID_CANCEL)->visible);
    EXPECT_FALSE(dialog.Item(ERR_ID_REPLY)->visible);
    EXPECT_FALSE(dialog.Item(ERR_ID_NOTES)->enabled);
    EXPECT_STREQ(dialog.Item(ERR_ID_OK)->text, "Cancel send:60");
    PumpUntil([&] { return dialog.m_result != 0; });
    EXPECT_EQ(dialog.m_result, (int)ERR_ID_OK);
    EXPECT_FALSE(OsWindowIsOpen(&dialog));
    ASSERT_EQ(s_boxes.size(), 1u);
    EXPECT_EQ(s_boxes[0].title, "Ov");
    EXPECT_EQ(s_boxes[0].text, "Your error log has been sent to Quillfen. Your help is appreciated!");
    ASSERT_TRUE(peer.WaitDone(REAL_WAIT_MS));
    const std::string message = peer.Message();
    EXPECT_NE(message.find("Subject: Error:Assertion Ov (RtlArray.cpp:42) (notes)\r\n"), std::string::npos);
    EXPECT_NE(message.find("User notes:\r\nIt crashed\r\nagain.\r\n"), std::string::npos);
    // Unticked: the reply address is the fixed sender's.
    EXPECT_NE(message.find(std::string("*--> Email from <--*\r\n") + ERR_MAIL_DEFAULT_SENDER), std::string::npos);
    dialog.Destroy();
}

// A silent server: the countdown runs on the stepped clock; at the deadline
// the failure text shows and the dialog stays open without its main button.
TEST_F(ErrDialog, SilentServerFailsAtTheDeadlineAndTheDialogStaysOpen) {
    SmtpPeerScript silent;
    silent.greeting.clear();
    SmtpPeer peer(silent);
    ErrCrashDialogInit(&m_state, "Ov", "Exception", "ErrSignal.cpp", 7, ERR_REPORT_CAPACITY, m_buffer.data());
    ErrDialogWindow dialog(&m_state);
    Open(&dialog, peer.Server());
    Click(dialog, ERR_ID_OK);
    Pump();
    ASSERT_EQ(m_state.attempts, 1u);
    ASSERT_TRUE(peer.WaitReceived("\x08", REAL_WAIT_MS));
    ExeTimeTestStep(30500);
    PumpUntil([&] { return std::strcmp(dialog.Item(ERR_ID_OK)->text, "Cancel send:29") == 0; });
    EXPECT_STREQ(dialog.Item(ERR_ID_OK)->text, "Cancel send:29");
    EXPECT_TRUE(s_boxes.empty());
    ExeTimeTestStep(29500);
    PumpUntil([&] { return !s_boxes.empty(); });
    ASSERT_EQ(s_boxes.size(), 1u);
    EXPECT_EQ(s_boxes[0].text, "An error prevented your email from being sent to Quillfen!");
    EXPECT_EQ(m_state.state, (u32)ERR_SEND_TIMED_OUT);
    EXPECT_FALSE(dialog.Item(ERR_ID_OK)->visible);
    EXPECT_TRUE(OsWindowIsOpen(&dialog));
    EXPECT_EQ(dialog.m_result, 0);
    // Return has no main button to press any more; Escape closes the dialog.
    Press(SDL_SCANCODE_RETURN);
    Pump();
    EXPECT_TRUE(OsWindowIsOpen(&dialog));
    EXPECT_EQ(s_boxes.size(), 1u);
    Press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(dialog.Run(), (int)ERR_ID_CANCEL);
    // The mailer still waiting for the greeting ends with the dialog.
    dialog.Destroy();
    EXPECT_TRUE(peer.WaitDone(REAL_WAIT_MS));
}

// While sending, the main button reads as the countdown and closes the
// dialog; the mailer is stopped with it, and no message box shows.
TEST_F(ErrDialog, TheCountdownButtonClosesTheDialogWhileSending) {
    SmtpPeerScript silent;
    silent.greeting.clear();
    SmtpPeer peer(silent);
    ErrCrashDialogInit(&m_state, "Ov", "Deadlock", "ErrSignal.cpp", 7, ERR_REPORT_CAPACITY, m_buffer.data());
    ErrDialogWindow dialog(&m_state);
    Open(&dialog, peer.Server());
    Click(dialog, ERR_ID_OK);
    Pump();
    ASSERT_TRUE(peer.WaitReceived("\x08", REAL_WAIT_MS));
    EXPECT_STREQ(dialog.Item(ERR_ID_OK)->text, "Cancel send:60");
    Click(dialog, ERR_ID_OK);
    EXPECT_EQ(dialog.Run(), (int)ERR_ID_OK);
    EXPECT_EQ(m_state.attempts, 1u);
    dialog.Destroy();
    EXPECT_TRUE(peer.WaitDone(REAL_WAIT_MS));
    EXPECT_TRUE(s_boxes.empty());
}

// Every way out before sending ends the dialog without a connection.
TEST_F(ErrDialog, DontSendEscapeAndCloseMakeNoConnection) {
    const char* ways[] = {"Don't send", "Escape", "the window's close"};
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        SmtpPeer peer;
        ErrCrashDialogInit(&m_state, "Ov", "Assertion", "x.cpp", 1, ERR_REPORT_CAPACITY, m_buffer.data());
        ErrDialogWindow dialog(&m_state);
        Open(&dialog, peer.Server());
        if (way[0] == 'D') {
            Click(dialog, ERR_ID_CANCEL);
        } else if (way[0] == 'E') {
            Press(SDL_SCANCODE_ESCAPE);
        } else {
            SDL_Event e = {};
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_CLOSE;
            e.window.windowID = SDL_GetWindowID(m_window);
            SDL_PushEvent(&e);
        }
        EXPECT_EQ(dialog.Run(), (int)ERR_ID_CANCEL);
        EXPECT_EQ(m_state.attempts, 0u);
        dialog.Destroy();
        EXPECT_TRUE(s_boxes.empty());
        EXPECT_FALSE(peer.WaitDone(50));
        EXPECT_FALSE(peer.Connected());
    }
}

// The dialog shows only with a registered window and a display named in the
// environment; otherwise only standard error hears of the crash.
TEST(ErrShowCrashDialog, NeedsARegisteredWindowAndADisplay) {
    static int s_shown;
    const ErrCrashDialogProc proc = [](const char*, const char*, const char*, int, u32, char*) {
        ++s_shown;
        return 7;
    };
    struct Case {
        bool registered;
        const char* display;
        const char* wayland;
        int result;
    };
    const Case cases[] = {
        {false, ":0", nullptr, 0}, {true, nullptr, nullptr, 0}, {true, "", "", 0},
        {true, ":0", nullptr, 7},  {true, nullptr, "wayland-0", 7},
    };
    char report[] = "*--> Crash <--*\r\nAssertion: x\r\nApp: Ov\r\n";
    const char* x11 = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    const std::string savedX11 = x11 ? x11 : "";
    const std::string savedWayland = wl ? wl : "";
    for (const Case& c : cases) {
        s_shown = 0;
        ErrSetCrashDialogProc(c.registered ? proc : nullptr);
        c.display ? setenv("DISPLAY", c.display, 1) : unsetenv("DISPLAY");
        c.wayland ? setenv("WAYLAND_DISPLAY", c.wayland, 1) : unsetenv("WAYLAND_DISPLAY");
        EXPECT_EQ(ErrShowCrashDialog("Ov", "Assertion", "x.cpp", 1, sizeof(report), report), c.result)
            << c.registered << " " << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-");
        EXPECT_EQ(s_shown, c.result ? 1 : 0);
    }
    ErrSetCrashDialogProc(nullptr);
    x11 ? setenv("DISPLAY", savedX11.c_str(), 1) : unsetenv("DISPLAY");
    wl ? setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1) : unsetenv("WAYLAND_DISPLAY");
}

}  // namespace
