// The clipboard through SDL on a private X server.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "Base/Os/OsWindow.h"
#include "Base/Os/XvfbDisplay.h"

namespace {

std::u16string Get(u32 maxChars, u32* count) {
    // A new array for each call, because OsClipboardGetText accepts only an empty one.
    TGrowArray<wchar> text;
    const wchar* p = OsClipboardGetText(maxChars, &text);
    *count = text.Count();
    // Copied before the array that was handed in goes out of scope.
    return std::u16string(p);
}

TEST(OsClipboard, RoundTripsAndCutsToTheBuffer) {
    XvfbDisplay display;
    std::string why;
    if (!display.Start(&why))
        GTEST_SKIP() << why;
    // A driver named in this variable would be used in place of the X display just started.
    unsetenv("SDL_VIDEODRIVER");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("Clip", 0, 0, 64, 64, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();

    u32 count = 0;
    const std::u16string mixed = u"Grüße, 中文 and more";
    OsClipboardSetText(mixed.c_str());
    EXPECT_EQ(Get(100, &count), mixed);
    // The count includes the terminator, so an empty text counts 1.
    EXPECT_EQ(count, mixed.size() + 1);

    const std::u16string thirty = u"abcdefghijklmnopqrstuvwxyz0123";
    OsClipboardSetText(thirty.c_str());
    EXPECT_EQ(Get(10, &count), thirty.substr(0, 9));
    EXPECT_EQ(count, 10u);  // nine characters and the terminator
    // A limit of 1 leaves room for the terminator alone.
    EXPECT_EQ(Get(1, &count), u"");
    EXPECT_EQ(count, 1u);

    OsClipboardSetText(u"");
    EXPECT_EQ(Get(10, &count), u"");
    EXPECT_EQ(count, 1u);

    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Without video the clipboard reads as empty and takes nothing.
    OsClipboardSetText(u"lost");
    EXPECT_EQ(Get(10, &count), u"");
}

TEST(OsClipboard, MisuseIsFatal) {
    TGrowArray<wchar> text;
    EXPECT_DEATH(OsClipboardGetText(0, &text), "maxChars");
    EXPECT_DEATH(OsClipboardGetText(5, nullptr), "text");
    // The deaths above happened in child processes, so the array is still empty here and needs an
    // element to trigger the next check.
    text.Add(u'x');
    // The parentheses are escaped because the expected message is a regular expression.
    EXPECT_DEATH(OsClipboardGetText(5, &text), "!text->Count\\(\\)");
    EXPECT_DEATH(OsClipboardSetText(nullptr), "text");
}

}  // namespace
