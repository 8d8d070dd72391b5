// The multi-line edit: wrapping, the window of displayed lines and its bar,
// the wheel, the bar's notifications, and the keys and presses that move by
// lines.
#include "CtlEditFixture.h"
#include "CtlEditInt.h"

namespace ctltest {
namespace {

// 200 x 42: four lines of 10 with 2 between; the bar (12) and a quarter
// line leave 185.5 units, 37 characters, for the text.
constexpr FrameRect ML_RECT = {100, 100, 300, 142};
const wchar* const SIX_LINES = u"l1\nl2\nl3\nl4\nl5\nl6";

class CtlEditMl : public CtlEditTest {
protected:
    FrameId MakeMl(u32 styles = 0) { return Make(CTL_EDIT_STYLE_MULTILINE | styles, ML_RECT); }
    static FrameId Bar(FrameId id) { return FrameGetChild(id, CTL_EDIT_CHILD_SCROLL); }
    static std::string BarState(FrameId id) {
        CtlScrollRange range = {};
        CtlQueryData89(Bar(id), &range);
        return "page " + W(CtlQueryMsg87(Bar(id))) + " range " + W(range.min) + "-" + W(range.max) + " pos " +
               W(CtlQueryMsg88(Bar(id)));
    }
    // The displayed text as the edit last drew it.
    std::string Shown() {
        FrameInvalidate(m_edit);
        const Log text = Only(Draws(), "text ");
        return text.empty() ? "" : text[0];
    }
    static void Wheel(float delta) { Input({OS_MSG_WHEEL, Cx(200), Cy(120), (u32)(i32)delta, 0, nullptr}); }

    FrameId m_edit = 0;
};

TEST_F(CtlEditMl, TheBarHoldsTheWindowOfDisplayedLines) {
    m_edit = MakeMl();
    FrameSetFocus(m_edit);
    CtlEditSetText(m_edit, u"one\ntwo");
    EXPECT_EQ(Shown(), "text one<000A>two 0 185.5");
    EXPECT_EQ(BarState(m_edit), "page 2 range 0-1 pos 0");
    CtlEditSetText(m_edit, SIX_LINES);
    EXPECT_EQ(Shown(), "text l1<000A>l2<000A>l3<000A>l4<000A> 0 185.5");
    EXPECT_EQ(BarState(m_edit), "page 1 range 0-2 pos 0");
    // The bar's steps and positions move the window, not the cursor.
    FrameNotifyParent(Bar(m_edit), CTL_SCROLL_NOTIFY_STEP_FORWARD, 0, nullptr);
    EXPECT_EQ(Shown(), "text l2<000A>l3<000A>l4<000A>l5<000A> 0 185.5");
    FrameNotifyParent(Bar(m_edit), CTL_SCROLL_NOTIFY_PAGE_FORWARD, 0, nullptr);
    Step(16);
    EXPECT_EQ(BarState(m_edit), "page 1 range 0-2 pos 2");
    FrameNotifyParent(Bar(m_edit), CTL_SCROLL_NOTIFY_POSITION, 1, nullptr);
    Step(16);
    EXPECT_EQ(BarState(m_edit), "page 1 range 0-2 pos 1");
    Type(u"x");  // at the cursor, 0: the window goes back to it
    EXPECT_EQ(Shown(), "text xl1<000A>l2<000A>l3<000A>l4<000A> 0 185.5");
    EXPECT_EQ(BarState(m_edit), "page 1 range 0-2 pos 0");
}

TEST_F(CtlEditMl, LongLinesWrapAtWordsAndAFinalBreakOpensALine) {
    m_edit = MakeMl(CTL_EDIT_STYLE_NO_SCROLLBAR);
    EXPECT_FALSE(FrameIsShown(Bar(m_edit)));
    // 40 characters a line without the bar: the third word goes down.
    const std::u16string words = std::u16string(20, u'a') + u" " + std::u16string(15, u'b') + u" cccc";
    CtlEditSetText(m_edit, (words + u"\n").c_str());
    Step(16);
    EXPECT_EQ(BarState(m_edit), "page 3 range 0-2 pos 0");
    FrameSetFocus(m_edit);
    Press(OS_KEY_END, {OS_KEY_CTRL});
    // The caret on the empty last line, at its start.
    EXPECT_EQ(Only(Draws(), "element 1 "), Log({"element 1 7 0 8 2 18"}));
}

TEST_F(CtlEditMl, TheWheelScrollsALineForEveryWholeNotch) {
    m_edit = MakeMl();
    CtlEditSetText(m_edit, SIX_LINES);
    Step(16);
    struct Case {
        float deltas[2];
        u32 pos;
    };
    const Case cases[] = {
        {{-60, -60}, 1},  // two halves down make one line
        {{60, -60}, 1},   // a half up, then a half down: the rest is dropped
        {{-120, 0}, 2},
        {{-120, 0}, 2},   // the last window
        {{240, 0}, 0},    // two lines up at once
    };
    for (const Case& c : cases) {
        for (float delta : c.deltas) {
            if (delta != 0)
                Wheel(delta);
        }
        Step(16);
        EXPECT_EQ(CtlQueryMsg88(Bar(m_edit)), c.pos) << c.deltas[0] << " " << c.deltas[1];
    }
}

TEST_F(CtlEditMl, UpAndDownKeepTheirColumnAndEnterTypesALineBreak) {
    m_edit = MakeMl();
    FrameSetFocus(m_edit);
    CtlEditSetText(m_edit, u"abcdef\nab\nabcdef");
    Take();
    Press(OS_KEY_RIGHT);
    Press(OS_KEY_RIGHT);
    Press(OS_KEY_RIGHT);
    Press(OS_KEY_RIGHT);  // column 4
    Press(OS_KEY_DOWN);   // the short line: its end
    Press(OS_KEY_DOWN);   // column 4 again
    Type(u"|");
    EXPECT_EQ(Text(m_edit), u"abcdef\nab\nabcd|ef");
    Press(OS_KEY_UP);
    Press(OS_KEY_HOME);
    Type(u"<");
    Press(OS_KEY_END);
    Type(u">");
    EXPECT_EQ(Text(m_edit), u"abcdef\n<ab>\nabcd|ef");
    // End remembers the right edge: Down goes to the end of the next line.
    Press(OS_KEY_UP);
    Press(OS_KEY_END);
    Press(OS_KEY_DOWN);
    Press(OS_KEY_DOWN);
    Type(u"$");
    EXPECT_EQ(Text(m_edit), u"abcdef\n<ab>\nabcd|ef$");
    Take();
    Press(OS_KEY_ENTER);
    EXPECT_EQ(Text(m_edit), u"abcdef\n<ab>\nabcd|ef$\n");
    EXPECT_EQ(Take(), Log({"notify 7 0", "notify 10 0"}));
    // Without line breaks Enter only tells the parent.
    const FrameId flat = MakeFocused(CTL_EDIT_STYLE_MULTILINE | CTL_EDIT_STYLE_NO_NEWLINE, ML_RECT);
    Press(OS_KEY_ENTER);
    EXPECT_EQ(Text(flat), u"");
    EXPECT_EQ(Take(), Log({"notify 10 0"}));
}

TEST_F(CtlEditMl, PagesMoveTheCursorAndTheWindowTogether) {
    m_edit = MakeMl();
    FrameSetFocus(m_edit);
    CtlEditSetText(m_edit, u"0\n1\n2\n3\n4\n5\n6\n7\n8\n9");
    Step(16);
    Press(OS_KEY_PAGE_DOWN);
    Type(u"a");
    Press(OS_KEY_PAGE_DOWN);
    Type(u"b");
    EXPECT_EQ(Text(m_edit), u"0\n1\n2\n3\na4\n5\n6\n7\nb8\n9");
    Step(16);
    EXPECT_EQ(CtlQueryMsg88(Bar(m_edit)), 6u);
    Press(OS_KEY_PAGE_UP);
    Type(u"c");
    EXPECT_EQ(Text(m_edit), u"0\n1\n2\n3\nca4\n5\n6\n7\nb8\n9");
    Step(16);
    EXPECT_EQ(CtlQueryMsg88(Bar(m_edit)), 2u);
}

TEST_F(CtlEditMl, APressFindsTheDisplayedLineUnderIt) {
    m_edit = MakeMl();
    FrameSetFocus(m_edit);
    CtlEditSetText(m_edit, SIX_LINES);
    FrameNotifyParent(Bar(m_edit), CTL_SCROLL_NOTIFY_STEP_FORWARD, 0, nullptr);
    Step(16);
    // Lines 12 apart from the top (142): the second displayed line is "l3".
    PointerDown(106, 142 - 12 - 5);
    PointerUp(106, 142 - 12 - 5);
    Type(u"|");
    EXPECT_EQ(Text(m_edit), u"l1\nl2\nl|3\nl4\nl5\nl6");
    // A drag down two lines selects across them.
    PointerDown(100, 142 - 5);
    PointerMove(100, 142 - 24 - 5);
    PointerUp(100, 142 - 24 - 5);
    Type(u"X");
    EXPECT_EQ(Text(m_edit), u"l1\nXl4\nl5\nl6");
}

// The edit's procedure under a class that keeps its instance.
CtlEditMultiLine* g_ml;
int KeepInstanceProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const int result = CtlEditProc(hdr, msg, out);
    if (hdr->msgId == FRAME_MSG_CREATE)
        g_ml = (CtlEditMultiLine*)*hdr->param;
    return result;
}

std::string Lines(CtlEditMultiLine* ml) {
    std::string out;
    for (const CtlEditMultiLine::Line& line : ml->m_lines)
        out += W(line.start) + "+" + W(line.chars) + "/" + W(line.consumed) + " ";
    return out;
}

TEST_F(CtlEditMl, LinesLaidOutAgainAroundAChangeAreThoseOfAWholeLayout) {
    // 12 characters a line: words move between lines as others grow and shrink.
    const FrameId id = MakeControl(&KeepInstanceProc, CTL_EDIT_STYLE_MULTILINE | CTL_EDIT_STYLE_NO_SCROLLBAR,
                                   nullptr, {100, 100, 160, 200});
    FrameSetFocus(id);
    CtlEditSetText(id, u"aa bbb c dddd ee f gggggg hh iii j kkkkkk ll\nmmm n ooooo pp qqqq r ss");
    Step(16);
    u32 state = 7;
    auto next = [&state](u32 range) {
        state = state * 1664525u + 1013904223u;
        return (state >> 16) % range;
    };
    for (int i = 0; i < 200; ++i) {
        const u32 length = CtlEditGetTextLength(id);
        const u32 at = next(length + 1);
        CtlEditSetSelection(id, at, std::min(length, at + next(3)));
        const u32 what = next(4);
        if (what == 0)
            Press(OS_KEY_BACKSPACE);
        else if (what == 1)
            Type(u" ");
        else
            Type(std::u16string(1 + next(4), (char16_t)(u'a' + next(26))));
        if (next(3) == 0)
            Step(16);  // a draw between some of the changes, not all
        g_ml->UpdateLines();
        const std::string incremental = Lines(g_ml);
        g_ml->TextChanged();
        g_ml->UpdateLines();
        ASSERT_EQ(incremental, Lines(g_ml)) << i;
    }
}

}  // namespace
}  // namespace ctltest
