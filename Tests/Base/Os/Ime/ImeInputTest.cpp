// Input-method compositions: the state machine's records from text-editing
// input, and a composition from SDL on a private X server reaching the focused
// edit frame through the input pump and the frame system.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Base/Os/OsIme.h"
#include "Base/Os/OsInput.h"
#include "Base/Os/OsMem.h"
#include "Base/Os/XvfbDisplay.h"
#include "Base/Rtl/RtlProp.h"
#include "Engine/Frame/FrameInput.h"
#include "Engine/Frame/FrameTree.h"
#include "Fakes/FakeGrDevice.h"
#include "TestContext.h"
#include "Tests/Engine/Event/EvtTestDrive.h"

namespace {

// Tests the input-method code at two levels. The first test calls the Ime functions directly:
// Records empties the message queue and Describe turns each record into a string, so one
// comparison covers the range, the cursor, the flags and the text. The second pushes SDL events,
// which pass through the input pump, the queue and the frame system to EditProc, and compares what
// that logs in g_log. The composition, the edit text and the selection persist between calls, so
// the order of the steps matters: most expectations build on the call before.
constexpr u32 WINDOW = 7;

// A composition record as text: "start end cursor composing korean | text";
// a character as "char N".
std::string Describe(const OsMsg& msg) {
    if (msg.type == OS_MSG_CHAR)
        return "char " + std::to_string(msg.param);
    if (msg.type == OS_MSG_IME_CHAR)
        return "ime-char " + std::to_string(msg.param);
    if (msg.type != OS_MSG_IME_COMPOSITION || !msg.payload)
        return "type " + std::to_string(msg.type);
    // The payload is one block, the header with the UTF-16 text right behind it. Copying the
    // header out avoids relying on the block's alignment.
    ImeCompositionHeader h;
    std::memcpy(&h, msg.payload, sizeof(h));
    std::string text;
    const auto* chars = (const wchar*)((const u8*)msg.payload + sizeof(h));
    // textBytes counts bytes and a unit takes two, so 14 bytes are the seven units of "abxy cd".
    // Units from 0x80 up become '?' to keep the expected strings plain ASCII.
    for (u32 i = 0; i < h.textBytes / 2; ++i)
        text += chars[i] < 0x80 ? (char)chars[i] : '?';
    // The clause count stands sixth, right before the bar. "2 4 3 1 0 0 | abxy cd" is the range 2
    // to 4, cursor 3, composing, not Korean, no clauses.
    return std::to_string(h.start) + " " + std::to_string(h.end) + " " + std::to_string(h.cursor) + " " +
           std::to_string(h.composing) + " " + std::to_string(h.korean) + " " + std::to_string(h.clauseCount) +
           " | " + text;
}

// Empties the queue, so the next call sees only what was queued since. The reader owns a record's
// payload and frees it once the text has been taken out.
std::vector<std::string> Records() {
    std::vector<std::string> out;
    OsMsg msg;
    while (OsInputGetMessage(&msg)) {
        out.push_back(Describe(msg));
        if (msg.payload)
            MemFree(msg.payload);
    }
    return out;
}

// One call into the input method and the records it must queue. An empty list means that the call
// must queue nothing.
struct Step {
    const char* what;
    const char* editing;  // null: committed text (SDL_TEXTINPUT)
    i32 cursor;
    const char* locale;
    std::vector<std::string> records;
};

TEST(ImeInput, CompositionsReplaceTheirRangeOfTheEditText) {
    ImeInitialize();
    ImeAttachWindow(WINDOW);
    ImeOnTextEditing(WINDOW, "ignored", 0, 0);
    EXPECT_TRUE(Records().empty()) << "input stays off until enabled";
    ImeEnable(WINDOW);
    const wchar text[] = u"ab cd";
    ImeSetText(text, 5);
    ImeSetSelection(2, 2, 2);
    // The rows share one composition. With the caret at 2, "xy" covers 2 to 4; "xyz" then replaces
    // that range, not the caret position, and covers 2 to 5; "q" shrinks it to 2 to 3 and its
    // cursor of 9 is cut to 3. The three UTF-8 bytes of the Korean syllable are one UTF-16 unit,
    // so its range is 2 to 3 as well.
    const Step steps[] = {
        {"starts at the caret", "xy", 1, "ja_JP.UTF-8", {"2 4 3 1 0 0 | abxy cd"}},
        {"grows in place", "xyz", 3, "ja_JP.UTF-8", {"2 5 5 1 0 0 | abxyz cd"}},
        {"a cursor past the end stays in it", "q", 9, "ja_JP.UTF-8", {"2 3 3 1 0 0 | abq cd"}},
        {"committed: the string leaves the mirror", nullptr, 0, "ja_JP.UTF-8", {"2 2 0 0 0 0 | ab cd"}},
        {"committed again: nothing to end", nullptr, 0, "ja_JP.UTF-8", {}},
        {"Korean composes as a block", "\xea\xb0\x80", 1, "ko_KR.UTF-8", {"2 3 3 1 1 0 | ab? cd"}},
        {"an empty string ends it", "", 0, "ko_KR.UTF-8", {"2 2 0 0 0 0 | ab cd"}},
        {"an empty string without a composition", "", 0, "ko_KR.UTF-8", {}},
    };
    for (const Step& s : steps) {
        // Set before the call, because the korean flag follows the locale: 1 in the ko_KR row that
        // composes, 0 in the ja_JP rows.
        setenv("LC_ALL", s.locale, 1);
        if (s.editing)
            ImeOnTextEditing(WINDOW, s.editing, s.cursor, 0);
        else
            ImeOnTextInput(WINDOW);
        EXPECT_EQ(Records(), s.records) << s.what;
    }
    unsetenv("LC_ALL");

    // Indexes past the edit text are held inside it.
    ImeSetSelection(40, 30, 50);
    // The text has five units, so the caret lands at 5 and "z" is added at the end, covering 5 to
    // 6.
    ImeOnTextEditing(WINDOW, "z", 1, 0);
    EXPECT_EQ(Records(), (std::vector<std::string>{"5 6 6 1 0 0 | ab cdz"}));
    // Another window's editing is not ours.
    ImeOnTextEditing(WINDOW + 1, "w", 1, 0);
    EXPECT_TRUE(Records().empty());
    // Completed: the composition ends and its string follows as characters;
    // without a composition there is nothing to complete.
    ImeOnTextEditing(WINDOW, "pq", 2, 0);
    // The "z" composition is still open, so "pq" takes its place and starts at 5 again instead of
    // following it.
    EXPECT_EQ(Records(), (std::vector<std::string>{"5 7 7 1 0 0 | ab cdpq"}));
    ImeCompleteComposition();
    // The closing record comes first, with the text as it was before the composition; 112 and 113
    // are 'p' and 'q'. In the other order the characters would arrive while the composed string
    // still stood in the text.
    EXPECT_EQ(Records(), (std::vector<std::string>{"5 5 0 0 0 0 | ab cd", "ime-char 112", "ime-char 113"}));
    ImeCompleteComposition();
    EXPECT_TRUE(Records().empty());
    ImeSetSelection(5, 5, 5);
    ImeOnTextEditing(WINDOW, "z", 1, 0);
    // Completion did not add "pq" to the stored edit text: the new composition extends "ab cd",
    // not "ab cdpq".
    EXPECT_EQ(Records(), (std::vector<std::string>{"5 6 6 1 0 0 | ab cdz"}));
    // Turning input off drops the composition.
    ImeDisable(WINDOW);
    // Disabling queues the closing record itself, so a listener is told to take the composed text
    // out.
    EXPECT_EQ(Records(), (std::vector<std::string>{"5 5 0 0 0 0 | ab cd"}));
    ImeOnTextEditing(WINDOW, "w", 1, 0);
    EXPECT_TRUE(Records().empty());
    ImeShutdown(WINDOW);
}

//============================================================================
// From SDL to the focused edit frame
//============================================================================
std::vector<std::string> g_log;

// Logs compositions and characters and ignores other messages. The four header numbers come in
// Describe's order: start, end, cursor, composing.
int EditProc(const FrameMsgHdr* hdr, const void* msg, void*) {
    if (hdr->msgId == FRAME_MSG_IME_COMPOSITION) {
        const auto* c = (const FrameMsgImeComposition*)msg;
        std::string text;
        for (u32 i = 0; i < c->chars; ++i)
            text += c->text[i] < 0x80 ? (char)c->text[i] : '?';
        g_log.push_back("composition " + std::to_string(c->header[0]) + " " + std::to_string(c->header[1]) + " " +
                        std::to_string(c->header[2]) + " " + std::to_string(c->header[3]) + " " + text);
    } else if (hdr->msgId == FRAME_MSG_KEY_CHAR) {
        g_log.push_back("char " + std::to_string(((const FrameMsgKeyChar*)msg)->character));
    }
    return 0;
}

TEST(ImeInput, SdlCompositionReachesTheFocusedEditFrame) {
    // Started before SDL_Init, which connects to the display. Being declared first, it is also
    // destroyed last, after SDL_Quit.
    XvfbDisplay display;
    std::string why;
    if (!display.Start(&why))
        GTEST_SKIP() << why;
    // SDL would otherwise obey a driver named in the environment, such as "dummy", and never open
    // the X server.
    unsetenv("SDL_VIDEODRIVER");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("Ov", 0, 0, 320, 240, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    const u32 windowId = SDL_GetWindowID(window);

    FakeGrDeviceReset();
    TestContext prop(PROP_FLAG_INTERACTIVE);
    ASSERT_TRUE(EventTestHasContext());
    FrameSystemInit(FakeGrDeviceHandle());
    OsInputInitialize(windowId);
    // Fills the queue from the platform first, then hands each record to the event code. The first
    // loop ends when no message is left or a quit arrives.
    auto pump = [&] {
        int quit = 0;
        while (OsInputPumpMessage(&quit) && !quit) {
        }
        OsMsg msg;
        while (OsInputGetMessage(&msg))
            EventTestInput(msg, false);
    };
    // SDL's text field is a small fixed array, so strcpy suits only short literals here. A failed
    // ASSERT leaves the lambda, not the test.
    auto editing = [&](const char* utf8, i32 start) {
        SDL_Event e = {};
        e.type = SDL_TEXTEDITING;
        e.edit.windowID = windowId;
        std::strcpy(e.edit.text, utf8);
        e.edit.start = start;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    };
    pump();  // the window's own start-up records

    // No key reached the edit: the committed characters are the input method's.
    const FrameId edit = FrameCreate(0, 0, 1, &EditProc, nullptr, nullptr);
    FrameSetFocus(edit);
    ImeEnable(windowId);
    const wchar text[] = u"hi ";
    // Text and caret must be known before the event is pumped: "ka" at caret 3 of "hi " gives the
    // range 3 to 5.
    ImeSetText(text, 3);
    ImeSetSelection(3, 3, 3);
    editing("ka", 2);
    pump();
    // Committed: the composition ends, then its characters arrive.
    SDL_Event e = {};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = windowId;
    std::strcpy(e.text.text, "\xe3\x81\x8b");  // U+304B
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    pump();
    // 12363 is 0x304B, one character decoded from three UTF-8 bytes.
    EXPECT_EQ(g_log, (std::vector<std::string>{"composition 3 5 5 1 hi ka", "composition 3 3 0 0 hi ",
                                               "char 12363"}));

    // A frame without the focus hears nothing.
    g_log.clear();
    // The editing event is still pumped; with no frame focused, EditProc is simply not called.
    FrameSetFocus(0);
    editing("x", 1);
    pump();
    EXPECT_TRUE(g_log.empty());

    // The input method and the frame system shut down while the window exists, and the window is
    // destroyed before SDL_Quit.
    ImeShutdown(windowId);
    FrameSystemShutdown();
    EventTestReleaseGrDevice();
    prop.Stop();
    OsInputSetPlatform(nullptr);
    SDL_DestroyWindow(window);
    SDL_Quit();
}

}  // namespace
