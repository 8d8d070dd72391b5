// The clipboard: its providers in priority order, and SDL's clipboard on a
// private X server.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Base/Os/OsInput.h"
#include "Base/Os/XvfbDisplay.h"
#include "Fakes/FakeClipboard.h"

namespace {

// Checks which provider serves the clipboard calls and how the text is cut to the caller's room,
// then repeats the reading and writing on SDL's own clipboard. Get reads into a fresh array and
// returns the text, with the array's count, terminator included, in *count. The provider list
// outlives a test while the providers are locals of it, so each test unregisters its own before it
// ends.
std::u16string Get(u32 maxChars, u32* count) {
    TGrowArray<wchar> text;
    const wchar* p = OsClipboardGetText(maxChars, &text);
    *count = text.Count();
    return std::u16string(p);
}

// Holds one text; may answer more than it was asked for.
struct TestClipboard final : OsClipboardProvider {
    TestClipboard(const char16_t* text_, int available_) : text(text_), available(available_) {}
    int IsAvailable() override { return available; }
    void GetText(u32 maxChars, TGrowArray<wchar>* out) override {
        // maxChars includes the terminator: room for 5 leaves four characters. It must be at least
        // 1, or the subtraction wraps.
        const size_t n = overrun ? text.size() : std::min<size_t>(text.size(), maxChars - 1);
        out->Append(text.data(), (u32)n);
    }
    void SetText(const wchar* in) override { text = in; }
    std::u16string text;
    int available;
    bool overrun = false;
};

TEST(OsClipboard, TheFirstAvailableProviderServesWithinTheRoom) {
    u32 count = 0;
    EXPECT_EQ(Get(10, &count), u"");  // no provider: only the terminator
    EXPECT_EQ(count, 1u);
    // With no provider the text is dropped without an error.
    OsClipboardSetText(u"nowhere");

    TestClipboard low(u"low", 1), off(u"off", 0), high(u"high text", 1);
    OsClipboardRegisterProvider(&low, 10);
    OsClipboardRegisterProvider(&high, 1000);
    OsClipboardRegisterProvider(&off, 2000);
    // The provider at 2000 is unavailable, so the one at 1000 answers.
    EXPECT_EQ(Get(100, &count), u"high text");
    EXPECT_EQ(Get(5, &count), u"high");
    EXPECT_EQ(count, 5u);
    high.overrun = true;
    // The provider now appends all nine characters, and the result is still cut to four: the limit
    // does not depend on the provider keeping it.
    EXPECT_EQ(Get(5, &count), u"high");
    OsClipboardSetText(u"set");
    // A write goes to the provider that serves reads, and to no other.
    EXPECT_EQ(high.text, u"set");
    EXPECT_EQ(low.text, u"low");

    OsClipboardUnregisterProvider(&high);
    EXPECT_EQ(Get(100, &count), u"low");
    OsClipboardUnregisterProvider(&low);
    OsClipboardUnregisterProvider(&off);
    EXPECT_EQ(Get(100, &count), u"");
}

TEST(OsClipboard, TheSharedFakeStandsAboveEveryOtherProvider) {
    TestClipboard other(u"other", 1);
    OsClipboardRegisterProvider(&other, 100);
    FakeClipboard* fake = FakeClipboardInstall();
    fake->text = u"pasted";
    u32 count = 0;
    EXPECT_EQ(Get(4, &count), u"pas");
    OsClipboardSetText(u"copied");
    EXPECT_EQ(fake->text, u"copied");
    EXPECT_EQ(fake->gets, 1u);
    EXPECT_EQ(fake->sets, 1u);
    FakeClipboardRemove();
    // Removing the fake brings back the provider below it.
    EXPECT_EQ(Get(100, &count), u"other");
    OsClipboardUnregisterProvider(&other);
}

TEST(OsClipboard, SdlRoundTripsWhileItsVideoRuns) {
    XvfbDisplay display;
    std::string why;
    if (!display.Start(&why))
        GTEST_SKIP() << why;
    unsetenv("SDL_VIDEODRIVER");
    ASSERT_TRUE(OsInputStartVideo()) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("Clip", 0, 0, 64, 64, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();

    u32 count = 0;
    // SDL's clipboard holds UTF-8, so this text must survive the conversion both ways.
    const std::u16string mixed = u"Grüße, 中文 and more";
    OsClipboardSetText(mixed.c_str());
    EXPECT_EQ(Get(100, &count), mixed);
    EXPECT_EQ(count, mixed.size() + 1);

    const std::u16string thirty = u"abcdefghijklmnopqrstuvwxyz0123";
    OsClipboardSetText(thirty.c_str());
    EXPECT_EQ(Get(10, &count), thirty.substr(0, 9));
    EXPECT_EQ(count, 10u);  // nine characters and the terminator
    EXPECT_EQ(Get(1, &count), u"");
    EXPECT_EQ(count, 1u);

    OsClipboardSetText(u"");
    // The empty text must replace the old one; otherwise "abcdefghi" would come back.
    EXPECT_EQ(Get(10, &count), u"");
    EXPECT_EQ(count, 1u);

    SDL_DestroyWindow(window);
    // Only the video subsystem stops, after its window is gone.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Without video the clipboard reads as empty and takes nothing.
    OsClipboardSetText(u"lost");
    EXPECT_EQ(Get(10, &count), u"");
}

TEST(OsClipboard, MisuseIsFatal) {
    TGrowArray<wchar> text;
    // EXPECT_DEATH runs the call in a child process and matches its error output against a regular
    // expression, hence the escaped parentheses below.
    EXPECT_DEATH(OsClipboardGetText(0, &text), "maxChars");
    EXPECT_DEATH(OsClipboardGetText(5, nullptr), "text");
    text.Add(u'x');
    // The caller's array must be empty on entry; a single element is fatal.
    EXPECT_DEATH(OsClipboardGetText(5, &text), "!text->Count\\(\\)");
    EXPECT_DEATH(OsClipboardSetText(nullptr), "text");
}

}  // namespace
