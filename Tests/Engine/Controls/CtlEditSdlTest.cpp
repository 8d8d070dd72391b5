// The edit under a private X server, with input from SDL's own queue: a paste
// from SDL's clipboard with control characters and more than the edit has
// room for, copied back; and an input method's composition reaching a
// focused edit that takes compositions, committed, and dropped when the
// focus goes. Skipped without Xvfb.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "Base/Os/OsIme.h"
#include "Base/Os/OsInput.h"
#include "Base/Rtl/RtlProp.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Frame/FrameInput.h"
#include "Engine/Frame/FrameTree.h"
#include "Fakes/FakeGrDevice.h"
#include "TestContext.h"
#include "Tests/Base/Os/XvfbDisplay.h"
#include "Tests/Engine/Event/EvtTestDrive.h"

namespace {

class CtlEditSdl : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!m_display.Start(&why))
            GTEST_SKIP() << why;
        unsetenv("SDL_VIDEODRIVER");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        m_window = SDL_CreateWindow("Ov", 0, 0, 320, 240, 0);
        ASSERT_NE(m_window, nullptr) << SDL_GetError();
        m_windowId = SDL_GetWindowID(m_window);
        FakeGrDeviceReset();
        // The render window's part: input-method commands go to the input method.
        FakeGrDevice().onWindowCommand = [this](u32 command, u32, u32) {
            if (command == 0)
                ImeDisable(m_windowId);
            else if (command == 1)
                ImeEnable(m_windowId);
            else if (command == 5)
                ImeCancelComposition();
        };
        m_prop.Start(PROP_FLAG_INTERACTIVE);
        ASSERT_TRUE(EventTestHasContext());
        FrameSystemInit(FakeGrDeviceHandle());
        u32 identity[KEYS];
        for (u32 i = 0; i < KEYS; ++i)
            identity[i] = i;
        FrameSetKeyRemap(KEYS, identity);
        OsInputInitialize(m_windowId);
        Pump();  // the window's own start-up records
        m_ready = true;
    }
    void TearDown() override {
        if (!m_ready)
            return;
        FrameSystemShutdown();
        ImeShutdown(m_windowId);
        EventTestReleaseGrDevice();
        m_prop.Stop();
        OsInputSetPlatform(nullptr);
        SDL_DestroyWindow(m_window);
        SDL_Quit();
        FakeGrDeviceReset();
    }

    static void Pump() {
        int quit = 0;
        while (OsInputPumpMessage(&quit) && !quit) {
        }
        OsMsg msg;
        while (OsInputGetMessage(&msg))
            EventTestInput(msg, true);
    }
    void Key(bool down, SDL_Scancode scancode) {
        SDL_Event e = {};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = m_windowId;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = scancode;
        e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void Ctrl(SDL_Scancode scancode) {
        Key(true, SDL_SCANCODE_LCTRL);
        Key(true, scancode);
        Key(false, scancode);
        Key(false, SDL_SCANCODE_LCTRL);
        Pump();
    }
    void Editing(const char* utf8, i32 start) {
        SDL_Event e = {};
        e.type = SDL_TEXTEDITING;
        e.edit.windowID = m_windowId;
        std::strcpy(e.edit.text, utf8);
        e.edit.start = start;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        Pump();
    }
    void Commit(const char* utf8) {
        SDL_Event e = {};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = m_windowId;
        std::strcpy(e.text.text, utf8);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        Pump();
    }
    static std::u16string Text(FrameId id) {
        wchar buffer[64];
        CtlEditGetText(id, 64, buffer);
        return buffer;
    }

    XvfbDisplay m_display;
    SDL_Window* m_window = nullptr;
    u32 m_windowId = 0;
    TestContext m_prop;
    bool m_ready = false;
};

TEST_F(CtlEditSdl, APasteTakesTheRoomThroughTheFilterAndCopiesBack) {
    const FrameId edit = FrameCreate(0, 0, 1, &CtlEditProc, nullptr, nullptr);
    CtlEditSetMaxLength(edit, 8);
    FrameSetFocus(edit);
    OsClipboardSetText(u"ab\tcd\x01" u"efghij");
    Ctrl(SDL_SCANCODE_V);
    EXPECT_EQ(Text(edit), u"ab cd e");
    Ctrl(SDL_SCANCODE_A);
    Ctrl(SDL_SCANCODE_C);
    TGrowArray<wchar> copied;
    EXPECT_EQ(std::u16string(OsClipboardGetText(64, &copied)), u"ab cd e");
}

TEST_F(CtlEditSdl, ACompositionReachesTheFocusedEditAndEndsWithTheFocus) {
    const FrameId edit = FrameCreate(0, CTL_EDIT_STYLE_ENABLE_IME, 1, &CtlEditProc, nullptr, nullptr);
    CtlEditSetText(edit, u"hi ");
    FrameSetFocus(edit);
    CtlEditSetSelection(edit, 3, 3);
    Editing("ka", 2);
    EXPECT_EQ(Text(edit), u"hi ka");
    // Committed: the composition ends and its characters are typed.
    Commit("\xe3\x81\x8b");  // U+304B
    EXPECT_EQ(Text(edit), u"hi \x304b");
    // The next one is dropped when the focus goes, and nothing more comes.
    Editing("ki", 2);
    EXPECT_EQ(Text(edit), u"hi \x304bki");
    FrameSetFocus(0);
    Pump();
    EXPECT_EQ(Text(edit), u"hi \x304b");
    Editing("ku", 2);
    EXPECT_EQ(Text(edit), u"hi \x304b");
}

}  // namespace
