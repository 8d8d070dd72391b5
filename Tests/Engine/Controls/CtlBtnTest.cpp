// Buttons through the frame system: clicks and their notifications, radio
// groups, the pointer, keys and mnemonics, literal and coded text.
#include <map>

#include "CtlFixture.h"
#include "CtlTextCoded.h"
#include "Fakes/FakeText.h"

namespace ctltest {
namespace {

// Runs buttons under one parent frame whose procedure writes down the notifications it receives.
// Btn makes a child and stores its name by frame id, the test then sends messages, keys or mouse
// events, and ParentProc turns each logged notification into a line such as "c 8", which is
// compared with the expected log. The name map and s_activatedResult are shared by ParentProc and
// the tests and outlive a single test, so SetUp resets both. Take empties the log as it returns
// it, so each check covers only what happened since the last one.
std::map<FrameId, std::string>& Names() {
    static std::map<FrameId, std::string> s_names;
    return s_names;
}

int s_activatedResult = 0;

// The parent logs its children's control notifications as "<child> <code>".
int ParentProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // Lower codes go on to FrameDefProc unlogged, so expected logs list only codes from
    // FRAME_NOTIFY_EX up.
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY && ((const FrameMsgNotify*)msg)->code >= FRAME_NOTIFY_EX) {
        const auto& n = *(const FrameMsgNotify*)msg;
        InputLog().push_back(Names()[n.frameId] + " " + W(n.code));
        return n.code == CTL_BTN_NOTIFY_ACTIVATED ? s_activatedResult : 0;
    }
    return FrameDefProc(hdr, msg, out);
}

constexpr FrameRect PARENT_RECT = {0, 0, 600, 400};
// The default for each button, so buttons made without a rect lie on top of each other; pointer
// tests must destroy one before making the next.
constexpr FrameRect BTN_RECT = {100, 100, 200, 150};

class CtlBtnTest : public CtlTest {
protected:
    void SetUp() override {
        CtlTest::SetUp();
        Names().clear();
        s_activatedResult = 0;
        FakeTextReset();
        m_parent = MakeAt(&ParentProc, 0, PARENT_RECT);
    }
    void TearDown() override {
        FakeTextReset();
        CtlTest::TearDown();
    }
    // The name is stored only once the id is known, so a notification sent during creation would
    // be logged with an empty name. Creation order is also sibling order, on which the radio
    // groups depend.
    FrameId Btn(const char* name, u32 styles = 0, FrameRect rect = BTN_RECT) {
        const FrameId id = MakeAt(&CtlBtnProc, m_parent, rect, styles);
        Names()[id] = name;
        return id;
    }
    static u32 Checked(FrameId id) { return CtlQueryMsg87(id); }
    static u32 Pushed(FrameId id) { return CtlQueryMsg88(id); }
    // Clears the log first, so the result holds this click's notifications alone. It drops the
    // message's return value; a test that needs that calls CtlSendMsg85 itself.
    static Log Click(FrameId id) {
        InputLog().clear();
        CtlSendMsg85(id);
        return Take();
    }
    // The window counts pixels from its top.
    static void Mouse(u32 kind, float x, float y) {
        // Frame y grows upwards, so y 125 is sent as ROOT_H - 126, and y 0 as the bottom row,
        // ROOT_H - 1.
        EventTestInput({kind, (i32)x, (i32)(frtest::ROOT_H - 1 - y), kind == OS_MSG_MOUSE_MOVE ? 0u : OS_BUTTON_LEFT,
                        0, nullptr},
                       true);
    }

    FrameId m_parent = 0;
};

// Three radio siblings, the second starting a group: a click checks its
// button and unchecks the rest of its group only.
TEST_F(CtlBtnTest, RadioClickUnchecksOnlyItsGroup) {
    struct Case {
        int click;
        u32 before[3];
        u32 after[3];
        Log notes;
    };
    // The groups are {a} and {b, c}. In the first row a click on c clears b and leaves a checked,
    // giving 1, 0, 1. Only c notifies, 8 for checked and then 7 for activated; b loses its check
    // silently.
    const Case cases[] = {
        {2, {1, 1, 0}, {1, 0, 1}, {"c 8", "c 7"}},
        {0, {0, 1, 1}, {1, 1, 1}, {"a 8", "a 7"}},
        {1, {1, 0, 1}, {1, 1, 0}, {"b 8", "b 7"}},
        {1, {0, 1, 0}, {0, 1, 0}, {"b 7"}},  // already checked: activated only
    };
    const FrameId a = Btn("a", CTL_BTN_STYLE_RADIO);
    const FrameId b = Btn("b", CTL_BTN_STYLE_RADIO | CTL_BTN_STYLE_GROUP);
    const FrameId c = Btn("c", CTL_BTN_STYLE_RADIO);
    const FrameId btns[3] = {a, b, c};
    for (const Case& test : cases) {
        // Setting a state bypasses the group rule, which is how the second row can start with b
        // and c both checked.
        for (int i = 0; i < 3; ++i)
            CtlSendValue86(btns[i], test.before[i]);
        EXPECT_EQ(Click(btns[test.click]), test.notes) << test.click;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Checked(btns[i]), test.after[i]) << test.click << " " << i;
    }
}

// A sibling that is no button ends the group; check boxes in it keep their state.
TEST_F(CtlBtnTest, RadioGroupEndsAtANonButtonAndSkipsCheckBoxes) {
    const FrameId a = Btn("a", CTL_BTN_STYLE_RADIO);
    MakeAt(&ParentProc, m_parent, BTN_RECT);
    const FrameId b = Btn("b", CTL_BTN_STYLE_RADIO);
    const FrameId box = Btn("x", CTL_BTN_STYLE_CHECKBOX);
    const FrameId c = Btn("c", CTL_BTN_STYLE_RADIO);
    for (FrameId id : {a, b, box, c})
        CtlSendValue86(id, 1);
    // b has to start unchecked, since a click on a checked radio button only activates it. The
    // others start checked so that any clearing shows.
    CtlSendValue86(b, 0);
    Click(b);
    EXPECT_EQ(Checked(a), 1u);
    EXPECT_EQ(Checked(b), 1u);
    EXPECT_EQ(Checked(box), 1u);
    EXPECT_EQ(Checked(c), 0u);
}

TEST_F(CtlBtnTest, CheckBoxNotifiesCheckedThenUncheckedEachBeforeActivated) {
    const FrameId x = Btn("x", CTL_BTN_STYLE_CHECKBOX);
    EXPECT_EQ(Click(x), (Log{"x 8", "x 7"}));
    EXPECT_EQ(Checked(x), 1u);
    EXPECT_EQ(Click(x), (Log{"x 9", "x 7"}));
    EXPECT_EQ(Checked(x), 0u);
    // Setting the state tells nobody.
    InputLog().clear();
    CtlSendValue86(x, 1);
    EXPECT_EQ(Take(), Log{});
    EXPECT_EQ(Checked(x), 1u);
}

TEST_F(CtlBtnTest, ClickResultIsTheParentsAnswerAndDisabledButtonsDoNothing) {
    const FrameId p = Btn("p");
    s_activatedResult = 5;
    EXPECT_EQ(CtlSendMsg85(p), 5);
    FrameEnable(p, false);
    EXPECT_EQ(Click(p), Log{});
    // The parent would still answer 5, so 0 shows that it was not asked.
    EXPECT_EQ(CtlSendMsg85(p), 0);
}

// Press inside, then moves and the release at the given places.
TEST_F(CtlBtnTest, PointerClicksOnlyWhenReleasedInsideAPushedButton) {
    struct Case {
        const char* name;
        u32 styles;
        std::vector<std::pair<u32, FramePoint>> after;  // following the press at IN
        u32 pushedAfterPress;
        Log notes;
    };
    const FramePoint in = {150, 125};
    const FramePoint out = {400, 300};
    // While the button is held, the pushed state follows the pointer: in "out, in, up" it goes 1,
    // 0, 1, and the release then clicks.
    const Case cases[] = {
        {"in, up", 0, {{OS_MSG_BUTTON_UP, in}}, 1, {"p 7"}},
        {"out, up", 0, {{OS_MSG_MOUSE_MOVE, out}, {OS_MSG_BUTTON_UP, out}}, 1, {}},
        {"out, in, up", 0, {{OS_MSG_MOUSE_MOVE, out}, {OS_MSG_MOUSE_MOVE, in}, {OS_MSG_BUTTON_UP, in}}, 1, {"p 7"}},
        {"on press", CTL_BTN_STYLE_CLICK_ON_PRESS, {{OS_MSG_BUTTON_UP, in}}, 1, {"p 7"}},
    };
    for (const Case& test : cases) {
        const FrameId p = Btn("p", test.styles);
        Mouse(OS_MSG_MOUSE_MOVE, in.x, in.y);
        InputLog().clear();
        Mouse(OS_MSG_BUTTON_DOWN, in.x, in.y);
        EXPECT_EQ(Pushed(p), test.pushedAfterPress) << test.name;
        if (test.styles & CTL_BTN_STYLE_CLICK_ON_PRESS) {
            // This Take removes the click made by the press, so the log after the release must be
            // empty: letting go does not click a second time.
            EXPECT_EQ(Take(), Log{"p 7"}) << test.name;
        }
        for (const auto& [kind, point] : test.after) {
            Mouse(kind, point.x, point.y);
            if (kind == OS_MSG_MOUSE_MOVE) {
                // Comparing x is enough, as the two points differ there: 150 inside, 400 outside.
                EXPECT_EQ(Pushed(p), point.x == in.x ? 1u : 0u) << test.name;
            }
        }
        const Log notes = Take();
        EXPECT_EQ(notes, test.styles & CTL_BTN_STYLE_CLICK_ON_PRESS ? Log{} : test.notes) << test.name;
        EXPECT_EQ(Pushed(p), 0u) << test.name;
        FrameDestroy(p);
    }
}

// While held down, a press message does not click.
TEST_F(CtlBtnTest, PressMessageDoesNothingWhileHeldDown) {
    const FrameId p = Btn("p");
    Mouse(OS_MSG_MOUSE_MOVE, 150, 125);
    Mouse(OS_MSG_BUTTON_DOWN, 150, 125);
    EXPECT_EQ(Click(p), Log{});
    // Released outside, so the release ends the press without a click of its own and the next
    // message works again.
    Mouse(OS_MSG_BUTTON_UP, 400, 300);
    EXPECT_EQ(Click(p), Log{"p 7"});
}

TEST_F(CtlBtnTest, MnemonicIsTheDigitOrLetterAfterTheFirstUnderscore) {
    // Only the character right after the first underscore counts: "_a_b" gives A, while "_?x" and
    // "__x" give 0 because the search does not go on to the x.
    const std::pair<const wchar*, u32> cases[] = {
        {u"E_xit", OS_KEY_X}, {u"Slot _1", OS_KEY_1}, {u"_a_b", 'A'}, {u"End_", 0},
        {u"No mnemonic", 0},  {u"_?x", 0},           {u"", 0},      {u"__x", 0},
    };
    for (const auto& [text, key] : cases)
        EXPECT_EQ(CtlMnemonicKey(text), key) << frtest::Num((float)key);
}

// The mnemonic clicks alone and with Alt; replacing the text drops it.
TEST_F(CtlBtnTest, DecodedTextRegistersItsMnemonic) {
    const FrameId p = Btn("p");
    CtlBtnSetText(p, u"\x100E_xit");
    InputLog().clear();
    Press(OS_KEY_X);
    EXPECT_EQ(Take(), Log{}) << "not before the text arrives";
    FakeTextDeliverAll();
    Press(OS_KEY_X);
    Press(OS_KEY_X, {OS_KEY_ALT});
    EXPECT_EQ(Take(), (Log{"p 7", "p 7"}));
    // Literal text needs no delivery: its mnemonic 1 works at once, and the single "p 7" comes
    // from that key, not from X.
    CtlBtnSetLiteral(p, u"_1 more");
    Press(OS_KEY_X);
    Press(OS_KEY_1);
    EXPECT_EQ(Take(), Log{"p 7"});
}

TEST_F(CtlBtnTest, StyleKeysClickBeforeOrAfterTheFocusFrame) {
    const FrameId esc = Btn("esc", CTL_BTN_STYLE_ESCAPE);
    const FrameId enter = Btn("enter", CTL_BTN_STYLE_ENTER);
    const FrameId focus = Btn("focus", CTL_STYLE_TABSTOP);
    FrameSetFocus(focus);
    InputLog().clear();
    Press(OS_KEY_ESCAPE);
    Press(OS_KEY_ENTER);
    Press(OS_KEY_SPACE);  // the focus frame comes first
    EXPECT_EQ(Take(), (Log{"esc 7", "enter 7", "focus 7"}));
    // With no focus frame to take it, Space falls to the button with the Enter style.
    FrameSetFocus(0);
    Press(OS_KEY_SPACE);
    EXPECT_EQ(Take(), Log{"enter 7"});
    (void)esc;
    (void)enter;
}

// Tab on a focused check box moves on without toggling it.
TEST_F(CtlBtnTest, TabLeavesAFocusedButtonUnclicked) {
    const FrameId x = Btn("x", (u32)CTL_BTN_STYLE_CHECKBOX | (u32)CTL_STYLE_TABSTOP);
    FrameSetFocus(x);
    InputLog().clear();
    Press(OS_KEY_TAB);
    EXPECT_EQ(Take(), Log{});
    EXPECT_EQ(Checked(x), 0u);
}

TEST_F(CtlBtnTest, LanguageChangeDecodesCodedTextAgainButKeepsLiteralText) {
    const FrameId coded = Btn("coded");
    const FrameId literal = Btn("literal");
    CtlBtnSetText(coded, u"\x100Title");
    CtlBtnSetLiteral(literal, u"Plain");
    FakeTextDeliverAll();
    // A baseline after the first decoding, so that before + 1 means one new request, for the coded
    // button alone.
    const u32 before = FakeText().requests;
    FrameSetLanguage(1, 1);  // the fonts stay
    EXPECT_EQ(FakeText().requests, before + 1);
    // Stops the test here if nothing is pending, as the next line reads the first entry. That
    // entry must be the coded string, so the button has to keep it after decoding.
    ASSERT_EQ(FakeText().pending.size(), 1u);
    EXPECT_EQ(FakeText().pending[0].coded, u"\x100Title");
}

}  // namespace
}  // namespace ctltest
