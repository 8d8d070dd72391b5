// The text button on the whole frame system: clicks by pointer and keys,
// hover, its coded and literal texts, and the kept text models.
#include "CtlPointerFixture.h"
#include "Fakes/FakeText.h"
#include "FrTextFixture.h"

namespace ctltest {
namespace {

// Drives a text button through pointer, keys and messages and compares the notifications it sends
// with an expected log. A test makes a button with Make, acts on it, and reads the log with Take,
// which also empties it, so a second Take shows only what came since. Coded texts arrive only when
// a test delivers them through the text fake, which lets a test look at the button before and
// after. Points at 150, 110 lie on this rectangle, those at x 500 outside it.
constexpr FrameRect BUTTON_RECT = {100, 100, 200, 120};

class CtlTextBtn : public CtlPointerTest {
protected:
    // The text fake keeps its state outside the fixture, so it is reset on both sides of a test.
    // In TearDown the reset comes last, to clear whatever the base teardown left in it.
    void SetUp() override {
        CtlPointerTest::SetUp();
        FakeTextReset();
    }
    void TearDown() override {
        CtlPointerTest::TearDown();
        FakeTextReset();
    }
    FrameId Make(u32 styles = 0, const wchar* coded = nullptr) {
        return MakeControl(&CtlTextBtnProc, styles, (void*)coded, BUTTON_RECT);
    }
    // Reads at most 31 characters, since the buffer also holds the terminator that StrLen needs.
    static std::string Text(FrameId id) {
        wchar buffer[32];
        CtlTextBtnGetText(id, buffer, 32);
        return frtest::Narrow(buffer, StrLen(buffer));
    }
    static u32 TextLength(FrameId id) { return CtlQueryMsg<CTL_TEXTBTN_MSG_GET_TEXT_LENGTH>(id); }
};

TEST_F(CtlTextBtn, ClicksOnPressWithItsStyleAndOnReleaseOverItWithout) {
    struct Case {
        u32 styles;
        float upX;  // where the button is let go
        Log log;
    };
    // The "down" and "up" markers go into the same log as the notifications, so each row fixes
    // their order too. With the style the click comes before "up" even if the release is at 500.
    const Case cases[] = {
        {CTL_TEXTBTN_STYLE_CLICK_ON_PRESS, 150, {"down", "notify 8 1", "notify 7 0", "up"}},
        {CTL_TEXTBTN_STYLE_CLICK_ON_PRESS, 500, {"down", "notify 8 1", "notify 7 0", "up"}},
        {0, 150, {"down", "notify 8 1", "up", "notify 7 0"}},
        {0, 500, {"down", "notify 8 1", "up"}},  // let go elsewhere: no click
    };
    for (const Case& c : cases) {
        const FrameId id = Make(c.styles);
        InputLog().push_back("down");
        PointerDown(150, 110);
        PointerMove(c.upX, 110);
        InputLog().push_back("up");
        PointerUp(c.upX, 110);
        EXPECT_EQ(Take(), c.log) << c.styles << " " << c.upX;
        FrameDestroy(id);
        // Takes the pointer off the rectangle and drops what that logs, so the next button sees it
        // arrive afresh.
        PointerMove(1000, 700);
        Take();
    }
}

TEST_F(CtlTextBtn, ThePointerBackOverItBeforeTheReleaseStillClicks) {
    Make();
    PointerDown(150, 110);
    PointerMove(500, 110);
    PointerMove(150, 110);
    PointerUp(150, 110);
    EXPECT_EQ(Take(), Log({"notify 8 1", "notify 7 0"}));
}

TEST_F(CtlTextBtn, EnterSpaceAndThePadEnterClickOnReleaseOrOnPressWithTheStyle) {
    for (u32 key : {OS_KEY_ENTER, OS_KEY_SPACE, OS_KEY_PAD_ENTER}) {
        const FrameId id = Make();
        FrameSetFocus(id);
        Down(key);
        EXPECT_EQ(Take(), Log{}) << key;
        Up(key);
        EXPECT_EQ(Take(), Log({"notify 7 0"})) << key;
        FrameDestroy(id);
        const FrameId onPress = Make(CTL_TEXTBTN_STYLE_CLICK_ON_PRESS);
        FrameSetFocus(onPress);
        Down(key);
        EXPECT_EQ(Take(), Log({"notify 7 0"})) << key;
        Up(key);
        EXPECT_EQ(Take(), Log{}) << key;
        FrameDestroy(onPress);
    }
    // Other keys do nothing; neither does a key let go that went down elsewhere.
    const FrameId id = Make();
    FrameSetFocus(id);
    Press(OS_KEY_RIGHT);
    // The key goes down while the button has no focus, so the button gets only the release, which
    // must not click.
    FrameSetFocus(0);
    Down(OS_KEY_ENTER);
    FrameSetFocus(id);
    Up(OS_KEY_ENTER);
    EXPECT_EQ(Take(), Log{});
}

TEST_F(CtlTextBtn, PressMessageClicksUnlessHeldDown) {
    const FrameId id = Make();
    CtlSendMsg85(id);
    EXPECT_EQ(Take(), Log({"notify 7 0"}));
    PointerDown(150, 110);
    // While the pointer holds the button this adds nothing: the one "notify 7 0" below comes from
    // the release.
    CtlSendMsg85(id);
    PointerUp(150, 110);
    EXPECT_EQ(Take(), Log({"notify 8 1", "notify 7 0"}));
}

TEST_F(CtlTextBtn, ItsCodedTextIsDecodedAgainOnALanguageChangeAndLiteralTextIsNot) {
    const FrameId id = Make(0, u"\x100Play");
    EXPECT_EQ(TextLength(id), 0u);
    EXPECT_EQ(Text(id), "");
    FakeTextDeliverAll();
    EXPECT_EQ(Take(), Log({"notify 9 0"}));
    EXPECT_EQ(Text(id), "Play");
    EXPECT_EQ(TextLength(id), 4u);
    FrameSetLanguage(2, 1 | 2);  // keeping the fonts; the second word 1 is the decode param
    ASSERT_EQ(FakeText().pending.size(), 1u);
    // Only the coded form can be decoded anew, so the button has to keep it after "Play" has
    // arrived.
    EXPECT_EQ(FakeText().pending[0].coded, u"\x100Play");
    FakeTextDeliver(0, u"Jouer");
    EXPECT_EQ(Take(), Log({"notify 9 1"}));
    EXPECT_EQ(Text(id), "Jouer");

    CtlTextBtnSetCoded(id, u"\x100Quit");
    // The length is a limit: 7 cuts "Literally" to "Literal".
    CtlTextBtnSetLiteral(id, u"Literally", 7);
    FakeTextDeliverAll();  // too late: the literal text stays
    EXPECT_EQ(Text(id), "Literal");
    FrameSetLanguage(3, 1);
    EXPECT_TRUE(FakeText().pending.empty());
    EXPECT_EQ(Take(), Log{});
}

TEST_F(CtlTextBtn, GetTextTruncatesToTheBuffer) {
    const FrameId id = Make();
    CtlTextBtnSetLiteral(id, u"Settings", 100);
    wchar buffer[4];
    CtlTextBtnGetText(id, buffer, 4);
    EXPECT_EQ(frtest::Narrow(buffer, StrLen(buffer)), "Set");
}

TEST_F(CtlTextBtn, MeasuresItsTextOrNothing) {
    const FrameId id = Make();
    EXPECT_EQ(FrameMeasure(id, {0, 0}).x, 0);
    CtlTextBtnSetLiteral(id, u"Options", 100);
    const FramePoint size = FrameMeasure(id, {0, 0});
    EXPECT_GT(size.x, 0);
    EXPECT_GT(size.y, 0);
}

TEST_F(CtlTextBtn, KeptTextModelsTakeTheModelColourAndAreReleasedOnRedraw) {
    const FrameId id = Make(CTL_TEXTBTN_STYLE_KEEP_MODELS);
    CtlTextBtnSetLiteral(id, u"Link", 100);
    FrameInvalidate(id);
    Step(16);
    // The count after the first draw is the baseline. A redraw that kept its old models would end
    // above it.
    const u32 live = FakeGrScene().liveObjects;
    CtlSendValue<CTL_TEXTBTN_MSG_SET_MODEL_COLOR>(id, 0xFF112233);
    std::vector<HGrModel> models = Layer(id, CTL_LAYER_TEXT);
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(FakeGrModelOf(models[0])->color, 0xFF112233u);
    // Drawn again: the new models take the colour too, the old ones go.
    FrameInvalidate(id);
    Step(16);
    EXPECT_EQ(FakeGrScene().liveObjects, live);
    models = Layer(id, CTL_LAYER_TEXT);
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(FakeGrModelOf(models[0])->color, 0xFF112233u);
}

}  // namespace
}  // namespace ctltest
