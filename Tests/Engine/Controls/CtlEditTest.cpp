// The single-line edit on the whole frame system: the character filter, the
// maximum, keys, the clipboard, passwords, the hint, the mouse, the focus,
// and how the line scrolls and draws.
#include "CtlEditFixture.h"
#include "CtlEditInt.h"

namespace ctltest {
namespace {

using frtest::Num;

class CtlEdit : public CtlEditTest {};

TEST_F(CtlEdit, TypedCharactersPassTheFilterOfTheStyles) {
    struct Case {
        u32 styles;
        std::u16string typed;
        std::u16string text;
    };
    constexpr u32 WORDS = CTL_EDIT_STYLE_MULTIWORD | CTL_EDIT_STYLE_ALPHA;
    constexpr u32 CAPITALS = CTL_EDIT_STYLE_LOWERCASE | CTL_EDIT_STYLE_UPPERCASE;
    const Case cases[] = {
        {WORDS, u"ab c", u"ab c"},
        {WORDS, u" a  b1", u"a b"},  // no leading space, no second one, no digit
        {CAPITALS, u"hELLO wORLD", u"Hello World"},
        {CTL_EDIT_STYLE_LOWERCASE, u"MiXed", u"mixed"},
        {CTL_EDIT_STYLE_UPPERCASE, u"MiXed", u"MIXED"},
        {CTL_EDIT_STYLE_NUMERIC, u"a1 b2", u"12"},
        {CTL_EDIT_STYLE_NUMERIC | CTL_EDIT_STYLE_ALPHA, u"x-1 \x00e9", u"x1\x00e9"},
        {CTL_EDIT_STYLE_NO_WHITESPACE, u"a b\tc", u"abc"},
        {0, u"a\tb\x7f" u"c\n", u"a b c "},  // controls become spaces
        {0, std::u16string(u"a\0b", 3), u"ab"},  // a recording's blanked character
    };
    for (const Case& c : cases) {
        const FrameId id = MakeFocused(c.styles);
        Type(c.typed);
        EXPECT_EQ(Text(id), c.text) << std::hex << c.styles;
        FrameDestroy(id);
    }
    // A space typed before an existing space is refused too.
    const FrameId id = MakeFocused(WORDS);
    CtlEditSetText(id, u"ab cd");
    CtlEditSetSelection(id, 2, 2);
    Type(u" ");
    EXPECT_EQ(Text(id), u"ab cd");
}

TEST_F(CtlEdit, TypingReplacesTheSelectionAndTellsTheParent) {
    const FrameId id = MakeFocused();
    Type(u"hello");
    EXPECT_EQ(Take(), Log(5, "notify 7 0"));
    Ctrl(OS_KEY_A);
    Type(u"x");
    EXPECT_EQ(Text(id), u"x");
    EXPECT_EQ(CtlEditGetTextLength(id), 1u);
    // Read-only takes nothing.
    CtlSendValue<CTL_EDIT_MSG_SET_READ_ONLY>(id, 1);
    EXPECT_EQ(CtlQueryMsg<CTL_EDIT_MSG_GET_READ_ONLY>(id), 1u);
    Take();
    Type(u"yz");
    Press(OS_KEY_BACKSPACE);
    EXPECT_EQ(Text(id), u"x");
    EXPECT_EQ(Take(), Log{});
}

TEST_F(CtlEdit, TheMaximumCountsTheTerminatorAndCutsTypedAndPastedText) {
    const FrameId id = MakeFocused();
    CtlEditSetMaxLength(id, 5);
    Type(u"abcdef");
    EXPECT_EQ(Text(id), u"abcd");
    CtlEditSetText(id, u"");
    m_clipboard->text = u"uvwxyz";
    Ctrl(OS_KEY_V);
    EXPECT_EQ(Text(id), u"uvwx");
    EXPECT_EQ(m_clipboard->gets, 1u);
    // A full edit reads nothing from the clipboard; with a selection it has room.
    Ctrl(OS_KEY_V);
    EXPECT_EQ(m_clipboard->gets, 1u);
    CtlEditSetSelection(id, 1, 3);
    Ctrl(OS_KEY_V);
    EXPECT_EQ(Text(id), u"uuvx");
    // A lower maximum cuts at once and the cursor follows to the new end.
    CtlEditSetMaxLength(id, 3);
    EXPECT_EQ(Text(id), u"uu");
    Type(u"q");
    EXPECT_EQ(Text(id), u"uu");
    Press(OS_KEY_BACKSPACE);
    Type(u"q");
    EXPECT_EQ(Text(id), u"uq");
}

TEST_F(CtlEdit, PastedTextRunsTheWholeRule) {
    const FrameId id = MakeFocused(CTL_EDIT_STYLE_MULTIWORD | CTL_EDIT_STYLE_ALPHA);
    m_clipboard->text = u"  two\t\twords\n9";
    Ctrl(OS_KEY_V);
    EXPECT_EQ(Text(id), u"two words");
    EXPECT_EQ(Take(), Log({"notify 7 0"}));
    // NO_PASTE reads nothing.
    const FrameId locked = MakeFocused(CTL_EDIT_STYLE_NO_PASTE);
    Ctrl(OS_KEY_V);
    EXPECT_EQ(Text(locked), u"");
    EXPECT_EQ(m_clipboard->gets, 1u);
}

TEST_F(CtlEdit, CopyAndCutGoThroughTheClipboard) {
    const FrameId id = MakeFocused();
    Type(u"copy me");
    Ctrl(OS_KEY_C);  // no selection: nothing
    EXPECT_EQ(m_clipboard->sets, 0u);
    CtlEditSetSelection(id, 0, 4);
    Ctrl(OS_KEY_C);
    EXPECT_EQ(m_clipboard->text, u"copy");
    Take();
    Ctrl(OS_KEY_X);
    EXPECT_EQ(Text(id), u" me");
    EXPECT_EQ(Take(), Log({"notify 7 0"}));
    Press(OS_KEY_END);
    Ctrl(OS_KEY_V);
    EXPECT_EQ(Text(id), u" mecopy");
}

TEST_F(CtlEdit, APasswordShowsStarsAndNeverGivesItsTextAway) {
    const FrameId id = MakeFocused(CTL_EDIT_STYLE_PASSWORD);
    m_clipboard->text = u"before";
    Type(u"abc");
    EXPECT_EQ(Only(Draws(), "text"), Log({"text *** 0 200"}));
    Ctrl(OS_KEY_A);
    Ctrl(OS_KEY_C);
    Ctrl(OS_KEY_X);
    EXPECT_EQ(m_clipboard->text, u"before");
    EXPECT_EQ(m_clipboard->sets, 0u);
    EXPECT_EQ(Text(id), u"abc");
    // Pasting into it is fine.
    Ctrl(OS_KEY_V);
    EXPECT_EQ(Text(id), u"before");
}

TEST_F(CtlEdit, ASecureTextZeroesWhatItDropsAndGrowsIntoAFreshBlock) {
    CtlEditText text;
    text.SetSecure(true);
    text.Assign(u"secret", 6);
    const wchar* before = text.Ptr();
    text.Truncate(2);
    EXPECT_EQ(std::u16string(text.Ptr(), 7), std::u16string(u"se\0\0\0\0\0", 7));
    text.Replace(1, 1, u"xyz", 3);
    EXPECT_EQ(std::u16string(text.Ptr()), u"sxyze");
    // Past its block it moves, and the old block was zeroed before it went.
    const std::u16string big(300, u'p');
    text.Assign(big.c_str(), 300);
    EXPECT_NE(text.Ptr(), before);
    EXPECT_EQ(text.Length(), 300u);
}

TEST_F(CtlEdit, TheHintShowsWhileEmptyKeepsTheCursorAtTheStartAndIsCopied) {
    const FrameId id = MakeFocused();
    CtlSendData<CTL_EDIT_MSG_SET_HINT>(id, u"\x100Search");
    FakeTextDeliverAll();
    const Log drawn = Draws();
    EXPECT_EQ(Only(drawn, "text"), Log({"text Search 0 200"}));
    EXPECT_EQ(Only(drawn, "element 1 "), Log({"element 1 7 0 5 2 15"}));  // the caret at 0, pushed inside
    Ctrl(OS_KEY_C);
    EXPECT_EQ(m_clipboard->text, u"Search");
    EXPECT_EQ(Text(id), u"");
    Type(u"a");
    EXPECT_EQ(Only(Draws(), "text"), Log({"text a 0 200"}));
    // The language changes: the hint is decoded again.
    CtlEditSetText(id, u"");
    FrameSetLanguage(2, 1);
    FakeTextDeliver(0, u"Suche");
    EXPECT_EQ(Only(Draws(), "text"), Log({"text Suche 0 200"}));
    FrameSetLanguage(0, 1);
    CtlSendData<CTL_EDIT_MSG_SET_HINT>(id, nullptr);
    EXPECT_EQ(Only(Draws(), "text"), Log{});
}

TEST_F(CtlEdit, KeysMoveByCharactersAndWords) {
    enum { CTRL = 1, SHIFT = 2 };
    struct Case {
        u32 cursor;  // before the key
        u32 key;
        u32 held;
        std::u16string text;  // after typing '|'
    };
    const Case cases[] = {
        {6, OS_KEY_LEFT, CTRL, u"one |two"},  // inside the second word: its start
        {4, OS_KEY_LEFT, CTRL, u"|one two"},  // from its start: the first word's
        {1, OS_KEY_RIGHT, CTRL, u"one |two"},
        {5, OS_KEY_RIGHT, CTRL, u"one two|"},
        {0, OS_KEY_LEFT, 0, u"|one two"},
        {7, OS_KEY_RIGHT, 0, u"one two|"},
        {3, OS_KEY_HOME, 0, u"|one two"},
        {3, OS_KEY_END, 0, u"one two|"},
        {3, OS_KEY_HOME, SHIFT, u"| two"},  // the selection stays behind
        {3, OS_KEY_RIGHT, CTRL | SHIFT, u"one|two"},
    };
    const FrameId id = MakeFocused();
    for (const Case& c : cases) {
        CtlEditSetText(id, u"one two");
        CtlEditSetSelection(id, c.cursor, c.cursor);
        if (c.held == CTRL)
            Press(c.key, {OS_KEY_CTRL});
        else if (c.held == SHIFT)
            Press(c.key, {OS_KEY_SHIFT});
        else if (c.held)
            Press(c.key, {OS_KEY_CTRL, OS_KEY_SHIFT});
        else
            Press(c.key);
        Type(u"|");
        EXPECT_EQ(Text(id), c.text) << c.cursor << " " << c.key;
    }
    // With a selection, Left and Right collapse it to its ends.
    CtlEditSetText(id, u"one two");
    CtlEditSetSelection(id, 5, 2);
    Press(OS_KEY_LEFT);
    Type(u"|");
    EXPECT_EQ(Text(id), u"on|e two");
    CtlEditSetSelection(id, 2, 5);
    Press(OS_KEY_RIGHT);
    Type(u"|");
    EXPECT_EQ(Text(id), u"on|e |two");
}

TEST_F(CtlEdit, DeletingKeysAndTheNotifyingKeys) {
    const FrameId id = MakeFocused();
    Type(u"abc");
    Take();
    Press(OS_KEY_BACKSPACE);
    Press(OS_KEY_HOME);
    Press(OS_KEY_DELETE);
    EXPECT_EQ(Text(id), u"b");
    // At either end nothing changes, but the parent still hears of the key.
    Press(OS_KEY_BACKSPACE);
    Press(OS_KEY_END);
    Press(OS_KEY_DELETE);
    EXPECT_EQ(Text(id), u"b");
    EXPECT_EQ(Take(), Log(4, "notify 7 0"));
    Press(OS_KEY_ENTER);
    Press(OS_KEY_PAD_ENTER);
    Press(OS_KEY_ESCAPE);
    Press(OS_KEY_TAB);
    Press(OS_KEY_ENTER, {OS_KEY_ALT});  // Alt keys are the game's
    EXPECT_EQ(Take(), Log({"notify 10 0", "notify 10 0", "notify 11 0", "notify 12 0"}));
}

TEST_F(CtlEdit, TheFocusSelectsAllAndLosingItCollapsesTheSelection) {
    const FrameId id = Make();
    CtlEditSetText(id, u"word");
    FrameSetFocus(id);
    EXPECT_EQ(Take(), Log({"notify 8 0"}));
    Type(u"x");  // the whole text was selected
    EXPECT_EQ(Text(id), u"x");
    Ctrl(OS_KEY_A);
    FrameSetFocus(0);
    EXPECT_EQ(Take(), Log({"notify 7 0", "notify 9 0"}));
    FrameSetFocus(id);
    Type(u"y");
    EXPECT_EQ(Text(id), u"y");

    // KEEP_SELECTION keeps it through both.
    const FrameId keep = Make(CTL_EDIT_STYLE_KEEP_SELECTION);
    CtlEditSetText(keep, u"kept");
    CtlEditSetSelection(keep, 1, 3);
    FrameSetFocus(keep);
    FrameSetFocus(0);
    FrameSetFocus(keep);
    Type(u"-");
    EXPECT_EQ(Text(keep), u"k-t");
}

TEST_F(CtlEdit, PressesSetTheCursorDragsSelectAndDoublePressesTakeAWord) {
    // Characters are 5 wide from x 100: "one two" ends at 135.
    const FrameId id = MakeFocused();
    CtlEditSetText(id, u"one two");
    Step(16);
    struct Case {
        float x;
        std::u16string text;
    };
    const Case cases[] = {
        {102, u"|one two"},  // nearer the start of the first character
        {103, u"o|ne two"},  // nearer its end
        {100, u"|one two"},
        {170, u"one two|"},  // past the text
    };
    for (const Case& c : cases) {
        CtlEditSetText(id, u"one two");
        Step(16);
        PointerDown(c.x, 110);
        PointerUp(c.x, 110);
        Type(u"|");
        EXPECT_EQ(Text(id), c.text) << c.x;
    }
    CtlEditSetText(id, u"one two");
    Step(16);
    PointerDown(106, 110);
    PointerMove(121, 110);
    PointerUp(121, 110);
    Type(u"X");
    EXPECT_EQ(Text(id), u"oXtwo");

    CtlEditSetText(id, u"one two");
    Step(16);
    PointerDown(127, 110);
    PointerUp(127, 110);
    PointerDown(127, 110, 1);
    PointerUp(127, 110);
    Type(u"X");
    EXPECT_EQ(Text(id), u"one X");
}

TEST_F(CtlEdit, ALongLineScrollsInStepsOf80ToShowTheCursor) {
    const FrameId id = MakeFocused();
    // 60 characters, 300 units, in a 200-unit line.
    const std::u16string text(60, u'a');
    Type(text);
    Log drawn = Draws();
    EXPECT_EQ(Only(drawn, "text"), Log({"text " + std::string(60, 'a') + " -100 200"}));
    EXPECT_EQ(Only(drawn, "element 1 "), Log({"element 1 7 198 5 200 15"}));  // pulled inside at the right
    // Home: the text moves right by whole steps of 80, up to its start.
    Press(OS_KEY_HOME);
    EXPECT_EQ(Only(Draws(), "text"), Log({"text " + std::string(60, 'a') + " 0 200"}));
    // To character 45 (x 225): one step left.
    CtlEditSetSelection(id, 45, 45);
    EXPECT_EQ(Only(Draws(), "text"), Log({"text " + std::string(60, 'a') + " -80 200"}));
    // Back to 10 (x -30): one step right.
    CtlEditSetSelection(id, 10, 10);
    EXPECT_EQ(Only(Draws(), "text"), Log({"text " + std::string(60, 'a') + " 0 200"}));
}

TEST_F(CtlEdit, TheSelectionCaretAndMarksAreElementsOfTheirLayers) {
    const FrameId id = MakeFocused();
    CtlEditSetText(id, u"abcdef");
    CtlEditSetSelection(id, 1, 3);
    const u32 marks[] = {0, 1, 1, 0, 2, 2};
    CtlEditSetCharMarks(id, 6, marks);
    const Log drawn = Draws();
    EXPECT_EQ(Only(drawn, "element"), Log({"element 13 8 5 5 15 15", "element 3 4 5 4 15 16",
                                           "element 4 4 20 4 30 16"}));
    // The same marks again change nothing; no caret while there is a selection.
    CtlEditSetCharMarks(id, 6, marks);
    EXPECT_EQ(Draws(), Log{});
    CtlEditSetSelection(id, 2, 2);
    EXPECT_EQ(Only(Draws(), "element 1 "), Log({"element 1 7 9 5 11 15"}));
    // Without the focus: no caret.
    FrameSetFocus(0);
    EXPECT_EQ(Only(Draws(), "element 1 "), Log{});
}

// Laid out for real, an edit's client lies 4 inside its frame: the text, the
// selection and the caret keep to it, one line centred in it, many lines
// from its top and clear of the bar.
TEST_F(CtlEdit, TextSelectionAndCaretKeepInsideTheInsets) {
    FrameFromId(m_parent)->state.Change(FRAME_STATE_LAID_OUT, 0, 0);
    const auto make = [&](u32 code, u32 styles, FramePoint size) {
        const FrameId id = FrameCreate(m_parent, styles, code, &CtlEditProc, nullptr, nullptr);
        FrameSubclass(id, &EditSkinProc, 0);
        FramePlace(id, {0, 0}, size);
        return id;
    };
    const FrameId line = make(2, 0, {200, 28});  // a client of 192 x 20
    CtlEditSetText(line, u"ab");
    FrameSetFocus(line);
    Log drawn = Draws();
    EXPECT_EQ(Only(drawn, "text"), Log({"text ab 0 192"}));
    EXPECT_EQ(Only(drawn, "element 13 "), Log({"element 13 8 0 5 10 15"}));
    Press(OS_KEY_END);
    EXPECT_EQ(Only(Draws(), "element 1 "), Log({"element 1 7 9 5 11 15"}));

    const FrameId lines = make(3, CTL_EDIT_STYLE_MULTILINE, {200, 50});  // 192 x 42: four lines
    CtlEditSetText(lines, u"one\ntwo");
    FrameSetFocus(lines);
    CtlEditSetSelection(lines, 0, 0);
    drawn = Draws();
    EXPECT_EQ(Only(drawn, "text one"), Log({"text one<000A>two 0 177.5"}));
    EXPECT_EQ(Only(drawn, "element 1 "), Log({"element 1 7 0 32 2 42"}));
}

TEST_F(CtlEdit, MeasuresItsDisplayTextAsOneLine) {
    const FrameId id = Make();
    // Within its insets of 4: a square of the font's height without text.
    EXPECT_EQ(Num(FrameMeasure(id, {0, 0}).x) + " " + Num(FrameMeasure(id, {0, 0}).y), "18 18");
    CtlEditSetText(id, u"four");
    const FramePoint size = FrameMeasure(id, {0, 0});
    EXPECT_EQ(Num(size.x) + " " + Num(size.y), "28 18");
}

TEST_F(CtlEdit, TheBackgroundFollowsTheFocusAndReadOnly) {
    const FrameId id = MakeControl(&CtlEditProc, 0, nullptr, EDIT_RECT);
    FrameSetFocus(id);
    auto colour = [&] {
        FakeGrSceneReset();
        FrameInvalidate(id);
        Step(16);
        for (const std::string& line : FakeGrScene().textures) {
            if (line.find("MaterialColor") != std::string::npos && line.find("ff555555") != std::string::npos)
                return std::string("focus");
            if (line.find("MaterialColor") != std::string::npos && line.find("ff464646") != std::string::npos)
                return std::string("idle");
        }
        return std::string("none");
    };
    EXPECT_EQ(colour(), "focus");
    CtlSendValue<CTL_EDIT_MSG_SET_READ_ONLY>(id, 1);
    EXPECT_EQ(colour(), "idle");
}

struct TestOsk final : OsInputProvider {
    void RunCallbacks(OsInputTranslateProc, void*) override {}
    int IsAvailable() override { return 1; }
    int OskShow(const float rect[4]) override {
        shown.push_back(Num(rect[0]) + " " + Num(rect[1]) + " " + Num(rect[2]) + " " + Num(rect[3]));
        return 1;
    }
    void OskHide() override { ++hides; }
    std::vector<std::string> shown;
    u32 hides = 0;
};

TEST_F(CtlEdit, TheOnScreenKeyboardShowsOnceTheEditIsPlacedAndHidesWithTheFocus) {
    TestOsk osk;
    OsInputRegisterProvider(&osk, 100);
    const FrameId off = MakeFocused();
    FrameSetFocus(0);
    EXPECT_TRUE(osk.shown.empty());  // not enabled
    CtlEditSetOskEnabled(true);
    FrameFromId(m_parent)->state.Change(FRAME_STATE_LAID_OUT, 0, 0);
    const FrameId id = FrameCreate(m_parent, 0, 2, &CtlEditProc, nullptr, nullptr);
    FrameSetFocus(id);
    EXPECT_TRUE(osk.shown.empty());  // waits for its place
    FramePlace(id, {100, 100}, {200, 20});
    Step(16);
    // Window pixels, y downward; the bottom half a pixel lower.
    EXPECT_EQ(osk.shown, std::vector<std::string>({"100 648 300 668.5"}));
    FrameSetFocus(off);
    EXPECT_EQ(osk.hides, 1u);
    OsInputUnregisterProvider(&osk);
}

}  // namespace
}  // namespace ctltest
