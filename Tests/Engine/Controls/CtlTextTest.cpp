// Static text: measuring before and after its text, decode notifications,
// language changes, the getters and the model variant's colour.
#include <map>

#include "CtlDrawFixture.h"
#include "Fakes/FakeText.h"

namespace ctltest {
namespace {

// Logs child notifications of any code, so tests clear the log after setting up when they expect
// an exact list.
int TextParentProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY) {
        const auto& n = *(const FrameMsgNotify*)msg;
        InputLog().push_back("notify " + W(n.code) + " param " + W(n.notifyParam));
    }
    return FrameDefProc(hdr, msg, out);
}

// A class over the text with insets, as the game's spaced texts have.
int TextInsetProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // Answers the message itself and returns 1 without calling the default procedure, which would
    // otherwise be asked for the insets.
    if (hdr->msgId == FRAME_MSG_GET_INSETS) {
        *(FrameRect*)out = {4, 6, 10, 6};
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

std::u16string Str(const TGrowArray<wchar>& text) {
    return text.Count() ? std::u16string(text.Ptr()) : std::u16string(u"<none>");
}

class CtlTextTest : public CtlDrawTest {
protected:
    void SetUp() override {
        CtlDrawTest::SetUp();
        FakeTextReset();
        m_parent = MakeAt(&TextParentProc, 0, {0, 0, 600, 400});
    }
    void TearDown() override {
        FakeTextReset();
        CtlDrawTest::TearDown();
    }
    FrameId Text(u32 styles = 0) { return MakeAt(&CtlTextProc, m_parent, {10, 10, 110, 30}, styles); }
    static std::u16string Decoded(FrameId id) {
        TGrowArray<wchar> text;
        CtlTextGetDecoded(id, &text);
        return Str(text);
    }
    static std::u16string Coded(FrameId id) {
        TGrowArray<wchar> text;
        CtlTextGetCoded(id, &text);
        return Str(text);
    }

    FrameId m_parent = 0;
};

TEST_F(CtlTextTest, MeasuresNoWidthBeforeItsTextArrives) {
    const FrameId single = Text(CTLTEXT_STYLE_SINGLELINE);
    const FrameId multi = Text();
    CtlTextSetCoded(single, u"\x100Hello");
    CtlTextSetCoded(multi, u"\x100Hello");
    // Zero in both directions sets no limit, so the measured size is that of the text alone.
    const FramePoint unbounded = {0, 0};
    EXPECT_EQ(FrameMeasure(single, unbounded).x, 0);
    // A single-line text takes its line's height even while empty, so a layout around it does not
    // jump when the text comes. The multi-line one has no lines yet and takes no height.
    EXPECT_EQ(FrameMeasure(single, unbounded).y, FrameGetFontHeight(single));
    EXPECT_EQ(FrameMeasure(multi, unbounded).x, 0);
    EXPECT_EQ(FrameMeasure(multi, unbounded).y, 0);
    FakeTextDeliverAll();
    EXPECT_EQ(FrameMeasure(single, unbounded).x, 5);
    EXPECT_EQ(FrameMeasure(single, unbounded).y, FrameGetFontHeight(single));
}

TEST_F(CtlTextTest, DecodedTextNotifiesAndALanguageChangeDecodesAgainWithItsFlag) {
    const FrameId coded = Text();
    const FrameId literal = Text();
    CtlTextSetCoded(coded, u"\x100Hello");
    CtlTextSetLiteral(literal, u"Plain");
    EXPECT_EQ(Decoded(coded), u"");
    // Drops whatever setting the two texts logged, so that the next check sees the delivery alone.
    InputLog().clear();
    FakeTextDeliverAll();
    EXPECT_EQ(Take(), Log{"notify 7 param 0"});
    EXPECT_EQ(Decoded(coded), u"Hello");
    EXPECT_EQ(Coded(coded), u"\x100Hello");
    EXPECT_EQ(Decoded(literal), u"Plain");
    // Literal text has no coded form; the getter gives an empty terminated string.
    EXPECT_EQ(Coded(literal), u"");

    FrameSetLanguage(2, 1 | 2);  // the fonts stay; the message's flag is 1
    // One request, not two: the literal text has nothing to decode again and keeps its words
    // through the change.
    ASSERT_EQ(FakeText().pending.size(), 1u);
    EXPECT_EQ(Decoded(coded), u"") << "the old language's text is gone";
    FakeTextDeliver(0, u"Bonjour");
    EXPECT_EQ(Take(), Log{"notify 7 param 1"});
    EXPECT_EQ(Decoded(coded), u"Bonjour");
    EXPECT_EQ(Decoded(literal), u"Plain");
}

// An answer that arrives after literal text replaced the coded text is dropped.
TEST_F(CtlTextTest, LateDecodeDoesNotOverwriteLiteralText) {
    const FrameId id = Text();
    CtlTextSetCoded(id, u"\x100Old");
    CtlTextSetLiteral(id, u"New");
    InputLog().clear();
    // The request for "Old" is answered here, after the text was replaced, and must neither notify
    // the parent nor change the text.
    FakeTextDeliverAll();
    EXPECT_EQ(Take(), Log{});
    EXPECT_EQ(Decoded(id), u"New");
}

TEST_F(CtlTextTest, ColourAndStyleFlagsReachTheTextLayout) {
    const FrameId id = Text(CTLTEXT_STYLE_RIGHT | CTLTEXT_STYLE_SINGLELINE);
    CtlTextSetLiteral(id, u"Hi");
    // Despite its name, this call carries the text colour on this control: message 86 reads the
    // same value back, and the drawn line shows it.
    CtlEditSetMaxLength(id, 0xff102030);
    EXPECT_EQ(CtlQueryMsg86(id), 0xff102030u);
    Draw();
    ASSERT_EQ(Models(id, CTL_LAYER_TEXT), 1u);
    HGrModel model = Model(id, CTL_LAYER_TEXT);
    EXPECT_EQ(FakeGrModelOf(model)->text, u"Hi");
    // Right aligned in a 100-unit frame: the line starts 2 units from the right.
    const std::vector<std::string> fonts = frtest::TakeLog(FakeGrScene().fonts);
    ASSERT_FALSE(fonts.empty());
    EXPECT_NE(fonts.back().find("'Hi'"), std::string::npos);
    // The frame is 100 wide and "Hi" takes 2 units, so the line starts at 100 - 2 = 98.
    EXPECT_NE(fonts.back().find("at 98.00"), std::string::npos) << fonts.back();
    EXPECT_NE(fonts.back().find("ff102030"), std::string::npos) << fonts.back();
}

// Contents are drawn from the client's corner: aligned right, the line ends
// at the client's right edge, not the frame's width further on.
TEST_F(CtlTextTest, TheTextLiesInsideTheInsets) {
    const FrameId id = Text(CTLTEXT_STYLE_RIGHT | CTLTEXT_STYLE_SINGLELINE);
    FrameSubclass(id, TextInsetProc, 0);
    // The frame {10, 10, 110, 30} less the insets {4, 6, 10, 6}. This client is 86 wide, so a
    // right-aligned "Hi" starts at 86 - 2 = 84; with the frame's width it would be 98.
    FrameFromId(id)->rect.clientRect = {14, 16, 100, 24};
    CtlTextSetLiteral(id, u"Hi");
    Draw();
    const std::vector<std::string> fonts = frtest::TakeLog(FakeGrScene().fonts);
    ASSERT_FALSE(fonts.empty());
    EXPECT_NE(fonts.back().find("at 84.00"), std::string::npos) << fonts.back();
}

TEST_F(CtlTextTest, ModelColourRecoloursTheModelsWithoutRebuilding) {
    const FrameId id = Text(CTLTEXT_STYLE_MODEL);
    CtlTextSetLiteral(id, u"Hi");
    Draw();
    ASSERT_EQ(Models(id, CTL_LAYER_TEXT), 1u);
    HGrModel model = Model(id, CTL_LAYER_TEXT);
    EXPECT_EQ(FakeGrModelOf(model)->color, 0xffffffffu);
    const u32 created = FakeGrScene().modelsCreated;
    // Reaches the existing model at once, before any drawing, which is why the count of created
    // models stays the same below.
    CtlSendValue<CTLTEXT_MSG_SET_MODEL_COLOR>(id, 0x80ff0000);
    EXPECT_EQ(FakeGrModelOf(model)->color, 0x80ff0000u);
    Draw();
    EXPECT_EQ(FakeGrScene().modelsCreated, created) << "nothing was rebuilt";
    // A rebuild keeps the colour.
    CtlEditSetMaxLength(id, 0xff00ff00);
    Draw();
    HGrModel rebuilt = Model(id, CTL_LAYER_TEXT);
    EXPECT_NE(rebuilt, model);
    EXPECT_EQ(FakeGrModelOf(rebuilt)->color, 0x80ff0000u);
}

}  // namespace
}  // namespace ctltest
