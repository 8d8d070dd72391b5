// The shell's tip frames: a fixed text and a text that follows UI messages,
// on the tip chrome, shown through the frame system's tooltip.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Controls/CtlText.h"
#include "Fakes/FakeText.h"
#include "FrInputFixture.h"
#include "Ov/Char/Char.h"
#include "Ov/Ui/Controls/UiCtlPointer.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Controls/UiTip.h"

namespace {

// A UI message for the following text to count; which one does not matter.
constexpr u32 UI_MSG_TEST = UI_MSG_CHAR_AGENT_NOTICE2;

// Reads back the coded text that the frame holds. An empty array has no terminated string to read
// from, so it is answered with an empty one.
std::u16string Coded(FrameId textFrame) {
    TGrowArray<wchar> coded;
    FrameSendMessage(textFrame, CTL_TEXTML_MSG_GET_CODED, nullptr, &coded);
    return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
}

// The tooltip is the root's child with the id -1. The result is 0 while no tip is shown.
FrameId Tip() {
    return FrameGetChild(0, (u32)-1);
}

// Counts its messages; its text is the count of UI_MSG_TEST it was told to follow.
struct CountingContent : UiTipContent {
    // The counters are static because the tip makes the content through the factory and the test
    // never holds a pointer to it.
    static inline int s_live = 0;
    static inline u32 s_refreshes = 0;
    CountingContent() { ++s_live; }
    ~CountingContent() override { --s_live; }
    // The count is part of the text's id, so 1002 shows that two messages were heard and that the
    // text was fetched again afterwards.
    CodedString GetText() override { return TextFromId(1000 + s_refreshes); }
    // Returning true makes the tip fetch the text again; other messages leave it as it is.
    bool OnMessage(const FrameMsgHdr* hdr, const void*, void*) override {
        if (hdr->msgId != UI_MSG_TEST)
            return false;
        ++s_refreshes;
        return true;
    }
    void GetMessages(TGrowArray<u32>* messages) override { messages->Add(UI_MSG_TEST); }
};

// Hands the new content over to the tip, which has to delete it when it closes.
UiTipContent* MakeCounting(const UiTipFactory*) {
    return new CountingContent();
}

class UiTip : public frtest::FrInput {
protected:
    void SetUp() override {
        FrInput::SetUp();
        FakeTextReset();
        CountingContent::s_refreshes = 0;
        owner = MakeAt(FrameDefProc, 0, {100, 100, 300, 200});
        FrameSetMouseFlags(owner, FRAME_MOUSE_HOVER, 0);
    }
    void TearDown() override {
        // Points away first, so that the tip and its content are gone before the frames are torn
        // down.
        uictltest::PointAt(0);
        FakeTextReset();
        FrInput::TearDown();
    }
    FrameId owner = 0;
};

TEST_F(UiTip, TheTextTipShowsItsTextOnTheChromeAndLetsThePointerThrough) {
    const CodedString text = TextFromId(4321);
    // The size is in bytes and includes the terminator: the mark and four digits are 5 characters,
    // so (5 + 1) * 2 = 12.
    FrameSetTip(owner, 0, UiTipTextProc, (void*)text, (StrLen(text) + 1) * sizeof(wchar));
    uictltest::PointAt(owner);
    ASSERT_TRUE(Tip());
    EXPECT_TRUE(FrameHasClass(Tip(), UiCtlTipProc));
    const FrameId child = FrameGetChild(Tip(), 0);
    ASSERT_TRUE(child);
    // The literal is in two parts because \x takes every hex digit that follows; in one piece the
    // digits 4321 would become part of the escape.
    EXPECT_EQ(Coded(child), u"\x100" u"4321");
    EXPECT_EQ(FrameFromId(child)->mouse.m_flags, 0u);
    const FrameRect insets = FrameGetInsets(Tip());
    EXPECT_EQ(insets.left, 7);
    EXPECT_EQ(insets.top, 9);
}

// An offer of 0 means no limit and gives the style's cap: 400, 200 for narrow or 600 for wide.
// Otherwise the smaller of offer and cap counts, so a wide tip offered 300 takes 300.
TEST_F(UiTip, TheWidthIsCappedByTheTipsStyle) {
    struct Case {
        u32 styles;
        float offered, width;
    };
    const Case cases[] = {
        {0, 0, 400},      {0, 1000, 400},   {0, 150, 150},
        {UI_TIP_STYLE_NARROW, 0, 200},      {UI_TIP_STYLE_NARROW, 1000, 200},
        {UI_TIP_STYLE_WIDE, 0, 600},        {UI_TIP_STYLE_WIDE, 1000, 600},
        {UI_TIP_STYLE_WIDE, 300, 300},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UiTipWidth(c.styles, c.offered), c.width) << c.styles << " " << c.offered;

    // A long text in a narrow tip wraps within 200, the chrome around it.
    const CodedString text = TextFormat(8, TEXT_PARAM_STR1, u"a b c d e f g h i j k l m n o p q r s t u v w x y z "
                                                            u"a b c d e f g h i j k l m n o p q r s t u v w x y z",
                                        TEXT_PARAM_END);
    FrameSetTip(owner, UI_TIP_STYLE_NARROW, UiTipTextProc, (void*)text, (StrLen(text) + 1) * sizeof(wchar));
    uictltest::PointAt(owner);
    ASSERT_TRUE(Tip());
    // The fake holds texts back until told to deliver them, and the tip can only be measured by
    // its text once it has arrived.
    FakeTextDeliverAll();
    const FrameRect insets = FrameGetInsets(Tip());
    // Taking the insets off leaves the text's own width. The lower bound shows that the lines fill
    // most of the 200 and do not break early.
    const float width = FrameMeasure(Tip(), {1000, 0}).x - insets.left - insets.right;
    EXPECT_LE(width, 200);
    EXPECT_GT(width, 150);
}

TEST_F(UiTip, TheContentTipFollowsItsMessagesAndIsFreedWithTheTip) {
    const UiTipFactory factory = {MakeCounting};
    FrameSetTip(owner, 0, UiTipContentProc, (void*)&factory, 0);
    uictltest::PointAt(owner);
    ASSERT_TRUE(Tip());
    EXPECT_EQ(CountingContent::s_live, 1);
    const FrameId child = FrameGetChild(Tip(), 0);
    EXPECT_EQ(Coded(child), u"\x100" u"1000");
    FrameBroadcastMessage(UI_MSG_TEST, nullptr, nullptr);
    FrameBroadcastMessage(UI_MSG_TEST, nullptr, nullptr);
    EXPECT_EQ(Coded(child), u"\x100" u"1002");
    // Pointing away closes the tip, which must delete the content and end its registration; a
    // broadcast after that would otherwise reach a deleted object.
    uictltest::PointAt(0);
    EXPECT_FALSE(Tip());
    EXPECT_EQ(CountingContent::s_live, 0);
    // Gone with the tip: no one hears it any more.
    FrameBroadcastMessage(UI_MSG_TEST, nullptr, nullptr);
    EXPECT_EQ(CountingContent::s_refreshes, 2u);
}

}  // namespace
