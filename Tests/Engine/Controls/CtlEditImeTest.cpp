// The edit with the input method, from records as the event layer delivers
// them: compositions and their selection, the indicator, what is dropped,
// the commands to the render window, and the Caps Lock warning.
#include <cstring>
#include <vector>

#include "Base/Os/OsIme.h"
#include "CtlEditFixture.h"

namespace ctltest {
namespace {


struct Clause {
    u32 first, term, type;
};

// A composition record as the input layer queues it: the header, the length
// of the tail, the text and the clauses.
void Compose(u32 start, u32 end, bool composing, const std::u16string& text, std::vector<Clause> clauses = {},
             bool blink = false) {
    const u32 textBytes = (u32)(text.size() * 2);
    const u32 clauseBytes = (u32)(clauses.size() * sizeof(Clause));
    std::vector<u8> bytes(9 * 4 + textBytes + clauseBytes);
    const u32 words[9] = {start, end, end, composing, blink, (u32)clauses.size(), textBytes, clauseBytes,
                          textBytes + clauseBytes};
    std::memcpy(bytes.data(), words, sizeof(words));
    std::memcpy(bytes.data() + sizeof(words), text.data(), textBytes);
    if (clauseBytes)
        std::memcpy(bytes.data() + sizeof(words) + textBytes, clauses.data(), clauseBytes);
    EventTestDispatch(EVENT_IME_COMPOSITION, (u32)bytes.size(), bytes.data());
}

class CtlEditIme : public CtlEditTest {
protected:
    void SetUp() override {
        CtlEditTest::SetUp();
        FakeGrDevice().calls.clear();
    }
    FrameId MakeIme(u32 styles = 0) {
        const FrameId id = MakeFocused(CTL_EDIT_STYLE_ENABLE_IME | styles);
        ImeCommands();
        return id;
    }
};

TEST_F(CtlEditIme, TheFocusOpensTheInputMethodAndLosingItClosesIt) {
    const FrameId id = Make(CTL_EDIT_STYLE_ENABLE_IME);
    FrameSetFocus(id);
    EXPECT_EQ(ImeCommands(), Log({"1 0 0"}));
    EXPECT_EQ(Take(), Log({"notify 8 0"}));
    Compose(0, 2, true, u"ka");
    FrameSetFocus(0);
    // The composition is dropped with its text, then the windows and the method go.
    EXPECT_EQ(ImeCommands(), Log({"5 0 0", "2 0 0", "0 0 0"}));
    EXPECT_EQ(Take(), Log({"notify 7 0", "notify 7 0", "notify 9 0"}));
    EXPECT_EQ(Text(id), u"");
    // A plain edit leaves the input method alone.
    MakeFocused();
    FrameSetFocus(0);
    EXPECT_EQ(ImeCommands(), Log{});
}

TEST_F(CtlEditIme, ACompositionIsTheSelectedPartOfTheTextAndEndsWithItsRecord) {
    const FrameId id = MakeIme();
    Type(u"ab");
    Take();
    Compose(2, 4, true, u"abka", {{2, 3, 1}, {3, 4, 3}});
    EXPECT_EQ(Text(id), u"abka");
    EXPECT_EQ(Take(), Log({"notify 7 0"}));
    const Log drawn = Draws();
    EXPECT_EQ(Only(drawn, "element"),
              Log({"element 13 8 10 5 20 15", "element 6 4 11 4 14 16", "element 8 4 16 4 19 16"}));
    // Korean syllables blink in the caret layer.
    Compose(2, 3, true, u"ab\xac00", {}, true);
    EXPECT_EQ(Only(Draws(), "element"), Log({"element 13 7 10 5 20 15"}));
    // The end: the text without the composition, the cursor where it began;
    // the committed characters follow as typing.
    Compose(2, 2, false, u"ab");
    Type(u"\x304b");
    EXPECT_EQ(Text(id), u"ab\x304b");
    // A second end of the same composition changes nothing.
    Compose(0, 0, false, u"");
    EXPECT_EQ(Text(id), u"ab\x304b");
}

TEST_F(CtlEditIme, TheMaximumDoesNotCountTheCompositionWhileItLasts) {
    const FrameId id = MakeIme();
    CtlEditSetMaxLength(id, 4);
    Type(u"abc");
    Compose(3, 5, true, u"abcxy");
    EXPECT_EQ(Text(id), u"abcxy");
    Compose(3, 3, false, u"abc");
    Type(u"x");
    EXPECT_EQ(Text(id), u"abc");
}

TEST_F(CtlEditIme, TheCursorStaysWithARunningComposition) {
    // The composition is the selection: keys that would move it leave it to
    // the input method, and typing after them still finds the room it had.
    const FrameId id = MakeIme();
    Compose(0, 4, true, u"kana");
    CtlEditSetMaxLength(id, 3);
    for (u32 key : {OS_KEY_LEFT, OS_KEY_RIGHT, OS_KEY_HOME, OS_KEY_END})
        Press(key);
    Ctrl(OS_KEY_A);
    Type(u"x");
    EXPECT_EQ(Text(id), u"x");
    // A selection the program sets ends the composition first.
    Compose(1, 3, true, u"xka");
    Take();
    CtlEditSetSelection(id, 0, 3);
    EXPECT_EQ(Text(id), u"x");
    EXPECT_EQ(Take(), Log({"notify 7 0"}));
    Type(u"y");
    EXPECT_EQ(Text(id), u"y");
}

TEST_F(CtlEditIme, RecordsThatBreakTheirOwnRulesAreDropped) {
    const FrameId id = MakeIme();
    Type(u"keep");
    const std::u16string longText(IME_MAX_COMPOSITION + 5, u'x');
    struct Case {
        const char* what;
        u32 start, end;
        std::u16string text;
        std::vector<Clause> clauses;
    };
    const Case cases[] = {
        {"start past the text", 5, 5, u"keep", {}},
        {"end past the text", 0, 9, u"keep", {}},
        {"longer than a composition", 0, IME_MAX_COMPOSITION + 1, longText, {}},
        {"a terminator inside", 0, 1, std::u16string(u"k\0p", 3), {}},
        {"a clause past the text", 0, 1, u"keep", {{0, 5, 1}}},
        {"a clause backwards", 0, 1, u"keep", {{3, 2, 1}}},
        {"a clause of no known type", 0, 1, u"keep", {{0, 1, 0xFFFFFFFD}}},
    };
    for (const Case& c : cases) {
        Compose(c.start, c.end, true, c.text, c.clauses);
        EXPECT_EQ(Text(id), u"keep") << c.what;
    }
    // The whole text may not pass the maximum by more than a composition.
    CtlEditSetMaxLength(id, 6);
    Compose(0, 1, true, u"k" + std::u16string(IME_MAX_COMPOSITION + 5, u'e'));
    EXPECT_EQ(Text(id), u"keep");
}

TEST_F(CtlEditIme, CompositionsNeedTheStyleAndAWritableEdit) {
    const FrameId plain = MakeFocused();
    Compose(0, 2, true, u"ka");
    EXPECT_EQ(Text(plain), u"");
    const FrameId id = MakeIme();
    CtlSendValue<CTL_EDIT_MSG_SET_READ_ONLY>(id, 1);
    Compose(0, 2, true, u"ka");
    EXPECT_EQ(Text(id), u"");
}

TEST_F(CtlEditIme, APressOrTypingWhileComposingDropsTheComposition) {
    const FrameId id = MakeIme();
    Type(u"ab");
    Compose(2, 4, true, u"abka");
    Take();
    PointerDown(110, 110);
    PointerUp(110, 110);
    EXPECT_EQ(ImeCommands(), Log({"5 0 0"}));
    EXPECT_EQ(Text(id), u"ab");
    EXPECT_EQ(Take(), Log({"notify 7 0"}));
    // The record that ends it arrives late and is ignored.
    Compose(2, 2, false, u"ab");
    Compose(2, 4, true, u"abka");
    Type(u"z");
    EXPECT_EQ(ImeCommands(), Log({"5 0 0"}));
    EXPECT_EQ(Text(id), u"abz");
}

TEST_F(CtlEditIme, TheCompositionSelectionPicksTheCursorAndTheOtherEnd) {
    const FrameId id = MakeIme();
    Type(u"abcdef");
    const u32 select[3] = {1, 4, 1};  // a == c: the selection is b
    EventTestDispatch(EVENT_IME_SELECTION, sizeof(select), select);
    Type(u"X");
    EXPECT_EQ(Text(id), u"aXef");
    const u32 other[3] = {0, 3, 2};  // else c
    EventTestDispatch(EVENT_IME_SELECTION, sizeof(other), other);
    Type(u"Y");
    EXPECT_EQ(Text(id), u"Yef");
    const u32 outside[3] = {7, 0, 0};
    EventTestDispatch(EVENT_IME_SELECTION, sizeof(outside), outside);
    Type(u"Z");
    EXPECT_EQ(Text(id), u"YZef");
}

TEST_F(CtlEditIme, TheIndicatorTakesAMarginAtTheLeft) {
    const FrameId id = MakeIme();
    Type(u"ab");
    const u32 status[3] = {0, 7, 1};
    EventTestDispatch(EVENT_IME_STATUS, sizeof(status), status);
    const Log drawn = Draws();
    EXPECT_EQ(Only(drawn, "text"), Log({"text ab 12 200"}));
    EXPECT_EQ(Only(drawn, "element 12 "), Log({"element 12 9 0 2 16 18"}));
    // Closing the input method clears it.
    FrameSetFocus(0);
    EXPECT_EQ(Only(Draws(), "text"), Log({"text ab 0 200"}));
    (void)id;
}

// Answers the warning's question with a coded text.
int CapsSkinProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == CTL_EDIT_MSG_GET_CAPS_WARNING) {
        ((CtlEditCapsWarning*)out)->codedText = u"\x100" u"Caps Lock";
        return 0;
    }
    return FrameDefProc(hdr, msg, out);
}

TEST_F(CtlEditIme, APasswordWarnsOfCapsLockUntilTyping) {
    m_input->keyToggled[OS_KEY_CAPS_LOCK] = true;
    const FrameId plain = MakeFocused(CTL_EDIT_STYLE_PASSWORD);
    EXPECT_EQ(FrameGetChild(plain, CTL_EDIT_CHILD_CAPS_WARNING), 0u);  // nobody gave a text
    const FrameId id = Make(CTL_EDIT_STYLE_PASSWORD);
    FrameSubclass(id, &CapsSkinProc, 0);
    FrameSetFocus(id);
    const FrameId warning = FrameGetChild(id, CTL_EDIT_CHILD_CAPS_WARNING);
    ASSERT_NE(warning, 0u);
    for (int i = 0; i < 20; ++i)
        Step(16);
    EXPECT_EQ(FrameGetOpacity(warning), 1.0f);
    Type(u"a");
    for (int i = 0; i < 20; ++i)
        Step(16);
    EXPECT_EQ(FrameGetOpacity(warning), 0.0f);
    // Caps Lock pressed again (now on) brings it back.
    Press(OS_KEY_CAPS_LOCK);
    for (int i = 0; i < 20; ++i)
        Step(16);
    EXPECT_EQ(FrameGetOpacity(warning), 1.0f);
}

}  // namespace
}  // namespace ctltest
