// Controls on the whole frame system, laid out for real (the parent keeps
// its rectangle, its children are placed by layout), with a font whose
// characters are 10 units wide and lines 20 high, the scripted text engine,
// and a parent that logs their notifications.
#pragma once

#include <string>

#include "CtlPointerFixture.h"
#include "Fakes/FakeText.h"
#include "FrTextFixture.h"

namespace ctltest {

constexpr float LIST_LINE = 20;  // the font's line height

class CtlLaidOutTest : public CtlPointerTest {
protected:
    void SetUp() override {
        CtlPointerTest::SetUp();
        if (HasFatalFailure())
            return;
        FakeTextReset();
        FrameFontsClear();
        FrameTextStylesClear();
        const u32 extents[2] = {10, 20};
        const wchar* names[] = {u"Latin.fnt"};
        const FrameFontRange ranges[] = {{0x20, 0x7E}};
        FrameDefineFont(0, 0, 0, 0, extents, 1, names, ranges, 0);
        FrameDefineTextStyle(0, 0, 0, 0xffffffff, nullptr);
        // The parent keeps the rectangle the test gave it; its children are laid out.
        FrameFromId(m_parent)->state.Change(FRAME_STATE_LAID_OUT, 0, 0);
    }
    void TearDown() override {
        CtlPointerTest::TearDown();
        FakeTextReset();
        FrameFontsClear();
        FrameTextStylesClear();
    }

    // "\x100" before the text: the scripted text engine decodes it to the text.
    static std::u16string Coded(const std::u16string& text) { return u"\x100" + text; }
};

}  // namespace ctltest
