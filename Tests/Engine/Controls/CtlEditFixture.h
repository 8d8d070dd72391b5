// Edits on the whole frame system: keys and characters typed end to end
// through the input pump, the shared clipboard fake, a font whose Latin
// characters are 5 units wide and 10 high, and a skin over each edit that
// logs the elements and text records the edit draws.
#pragma once

#include <string>

#include "CtlPointerFixture.h"
#include "Fakes/FakeClipboard.h"
#include "Fakes/FakeGrDevice.h"
#include "Fakes/FakeOsInput.h"
#include "Fakes/FakeText.h"
#include "FrTextFixture.h"

namespace ctltest {

constexpr float CHAR_W = 5;
constexpr float LINE_H = 10;
// The single-line edit: 200 wide (40 characters), 20 high.
constexpr FrameRect EDIT_RECT = {100, 100, 300, 120};

// "element <id> <layer> <x0> <y0> <x1> <y1>" and "text <text> <x0> <x1>".
inline Log& EditDraws() {
    static Log log;
    return log;
}

inline std::string U8(const wchar* text, u32 chars) {
    return frtest::Narrow(text, chars);
}

inline int EditSkinProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    using frtest::Num;
    if (hdr->msgId == FRAME_MSG_DRAW_ELEMENT) {
        const auto& e = *(const FrameMsgDrawElement*)msg;
        if (e.element != 0) {
            EditDraws().push_back("element " + W(e.element) + " " + W(e.layer) + " " + Num(e.rect[0]) + " " +
                                  Num(e.rect[1]) + " " + Num(e.rect[2]) + " " + Num(e.rect[3]));
            return 0;
        }
    }
    if (hdr->msgId == CTL_EDIT_MSG_DRAW_TEXT) {
        const auto& t = *(const FrameMsgText*)msg;
        EditDraws().push_back("text " + U8(t.text, t.chars) + " " + Num(t.rect[0]) + " " + Num(t.rect[2]));
    }
    return FrameDefProc(hdr, msg, out);
}

// The input-method commands the graphics fake heard since the last call, as
// "<code> <a> <b>".
inline Log ImeCommands() {
    Log out;
    for (const std::string& call : FakeGrDevice().calls) {
        if (call.compare(0, 13, "WindowCommand") == 0)
            out.push_back(call.substr(14));
    }
    FakeGrDevice().calls.clear();
    return out;
}

class CtlEditTest : public CtlPointerTest {
protected:
    void SetUp() override {
        CtlPointerTest::SetUp();
        if (HasFatalFailure())
            return;
        m_input = FakeOsInputInstall();
        m_clipboard = FakeClipboardInstall();
        FakeTextReset();
        FrameFontsClear();
        FrameTextStylesClear();
        const u32 extents[2] = {5, 10};
        const wchar* names[] = {u"Latin.fnt"};
        const FrameFontRange ranges[] = {{0x20, 0x7E}};
        FrameDefineFont(0, 0, 0, 0, extents, 1, names, ranges, 0);
        FrameDefineTextStyle(0, 0, 0, 0xFFFFFFFF, nullptr);
        EditDraws().clear();
    }
    void TearDown() override {
        FrameSetFocus(0);
        FakeClipboardRemove();
        FakeTextReset();
        CtlEditSetOskEnabled(false);
        CtlPointerTest::TearDown();
        FrameFontsClear();
        FrameTextStylesClear();
    }

    FrameId Make(u32 styles = 0, FrameRect rect = EDIT_RECT) {
        return MakeControl(&CtlEditProc, styles, nullptr, rect, &EditSkinProc);
    }
    // A focused edit, its focus notification taken.
    FrameId MakeFocused(u32 styles = 0, FrameRect rect = EDIT_RECT) {
        const FrameId id = Make(styles, rect);
        FrameSetFocus(id);
        Take();
        return id;
    }
    static std::u16string Text(FrameId id) {
        wchar buffer[512];
        CtlEditGetText(id, 512, buffer);
        return buffer;
    }
    // Characters typed while a key is held, as a keyboard delivers them.
    static void Type(const std::u16string& text) {
        Down(OS_KEY_Q);
        for (char16_t ch : text)
            Input({OS_MSG_CHAR, 0, 0, ch, 0, nullptr});
        Up(OS_KEY_Q);
    }
    static void Ctrl(u32 osKey) { Press(osKey, {OS_KEY_CTRL}); }
    // Drawn with the next frame step; what was drawn before is dropped.
    Log Draws() {
        EditDraws().clear();
        Step(m_drawStepMs);
        return frtest::TakeLog(EditDraws());
    }
    static Log Only(const Log& log, const std::string& prefix) {
        Log out;
        for (const std::string& line : log) {
            if (line.compare(0, prefix.size(), prefix) == 0)
                out.push_back(line);
        }
        return out;
    }

    FakeOsInput* m_input = nullptr;
    FakeClipboard* m_clipboard = nullptr;
};

}  // namespace ctltest
