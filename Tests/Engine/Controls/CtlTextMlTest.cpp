// The mark-up text control on the whole frame system with the fake text
// engine: decoding and its notifications, the language change, the edit
// value, link buttons and linked images, measuring and drawing. The font is
// the graphics fake's: one unit a character, two units a line.
#include <gtest/gtest.h>

#include "CtlFixture.h"
#include "CtlTextMlLog.h"
#include "Fakes/FakeGrScene.h"
#include "Fakes/FakeText.h"

namespace {

using namespace ctltest;

// One notification as the parent received it, copied so that a test can look at it after the call.
// The links stay empty for codes other than the link list.
struct Note {
    u32 code;
    u32 param;
    std::vector<std::pair<u32, std::string>> links;
};
// Filled by ParentProc and cleared in SetUp. Tests also clear it between steps, so index 0 is then
// the first notification of the step being checked.
std::vector<Note> s_notes;
// What the parent writes over an edited text.
const wchar* s_editText = nullptr;
// What else the parent does when it is told.
void (*s_onNote)(FrameId child, u32 code) = nullptr;

// Stands in for a real parent: it records a notification, may rewrite the offered text, and runs
// the test's hook last. The hook can destroy the child, so everything needed from the message is
// copied into the note before it runs.
int ParentProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY) {
        const auto& n = *(const FrameMsgNotify*)msg;
        Note note = {n.code, n.notifyParam, {}};
        // The parameter is the number of links in the array behind the data pointer, so a list of
        // two gives a parameter of 2.
        if (n.code == CTL_TEXTML_NOTIFY_LINKS && n.notifyData) {
            const auto* links = (const CtlTextMlLink*)n.notifyData;
            for (u32 i = 0; i < n.notifyParam; ++i)
                note.links.push_back({links[i].linkCode, Narrow(links[i].text)});
        }
        // The offered text is a growable array that is changed in place. It is emptied first, and
        // the appended length counts the terminating zero: "edited <b>text</b>" adds 18 characters
        // and the zero.
        if (n.code == CTL_TEXTML_NOTIFY_EDIT && s_editText) {
            auto* text = (TGrowArray<wchar>*)n.notifyData;
            text->Shrink(0);
            text->Append(s_editText, StrLen(s_editText) + 1);
        }
        // Codes below FRAME_NOTIFY_EX stay out of the record, so the exact counts in the tests do
        // not include them. The hook below still hears of them.
        if (n.code >= FRAME_NOTIFY_EX)
            s_notes.push_back(note);
        if (s_onNote)
            s_onNote(n.frameId, n.code);
    }
    return FrameDefProc(hdr, msg, out);
}

class CtlTextMlTest : public CtlTest {
protected:
    // The record, the edit text and the hook are statics that outlive a fixture, so they are
    // cleared here; otherwise a hook set by one test would run in the next.
    void SetUp() override {
        CtlTest::SetUp();
        FakeTextReset();
        FakeGrSceneReset();
        s_notes.clear();
        s_editText = nullptr;
        s_onNote = nullptr;
        // Width first, then height. The expected line breaks, bullet places and measured heights
        // in this file all follow from these two values.
        const u32 extents[2] = {1, 2};
        const wchar* const* names = nullptr;
        const FrameFontRange* ranges = nullptr;
        // The built-in font (no files), which a later test may define again.
        FrameDefineFont(0, 0, 0, 0, extents, 0, names, ranges, 0);
        m_parent = MakeAt(ParentProc, 0, {0, 0, 400, 300});
    }
    // The parent was made last in SetUp and goes first here, before the text fake is reset and the
    // base fixture is torn down.
    void TearDown() override {
        FrameDestroy(m_parent);
        FakeTextReset();
        CtlTest::TearDown();
    }

    // With a null text the control is created without a decode request, so a test can set its edit
    // value or send images before any text. A text given here is only requested; it arrives when
    // the test delivers it.
    FrameId MakeMl(const wchar* coded, u32 styles = 0, float width = 200, float height = 100) {
        const FrameId id = MakeAt(CtlTextMlProc, m_parent, {0, 0, width, height}, styles);
        if (coded)
            CtlTextMlSetCoded(id, coded);
        return id;
    }
    // Sends the place message by hand with the client's own size, so a test decides when link
    // buttons, images and bullets are made. The y axis points up, so the height is top minus
    // bottom.
    static void Place(FrameId id) {
        Frame* frame = FrameFromId(id);
        const FrameRect& r = frame->rect.clientRect;
        const FrameMsgPlace place = {r.right - r.left, r.top - r.bottom, {0, 0, r.right - r.left, r.top - r.bottom}};
        frame->msg.Send(FRAME_MSG_PLACE, &place, nullptr);
    }
    // Also checks that the getter hands back a terminated array. Before an answer arrives the
    // array holds just the zero, which reads as "" here.
    static std::string Decoded(FrameId id) {
        TGrowArray<wchar> text(16);
        CtlTextMlGetDecoded(id, &text);
        EXPECT_TRUE(text.Count() && text[text.Count() - 1] == 0);
        return Narrow(text.Ptr());
    }
    // Collects direct children with the given code, in enumeration order. In these tests code 0
    // finds plain images and bullets, 1 linked images and 2 link buttons, and the tests index the
    // result by its order.
    static std::vector<FrameId> Children(FrameId id, u32 code) {
        std::vector<FrameId> out;
        for (FrameId c = FrameEnumChild(id, FRAME_ENUM_FIRST_CHILD, 0); c; c = FrameEnumChild(id, FRAME_ENUM_NEXT_CHILD, c)) {
            if (FrameGetChildCode(c) == code)
                out.push_back(c);
        }
        return out;
    }

    FrameId m_parent = 0;
};

TEST_F(CtlTextMlTest, DecodedTextNotifiesAndLanguageChangeDecodesAgain) {
    const FrameId ml = MakeMl(u"\x100See <a=7 text=quest>the quest</a> or <a=9>more</a>.", CTL_TEXTML_STYLE_LINK_BUTTONS);
    // Setting the text makes one request and shows nothing until the answer comes.
    ASSERT_EQ(FakeText().pending.size(), 1u);
    EXPECT_EQ(Decoded(ml), "");
    FakeTextDeliverAll();
    EXPECT_EQ(Decoded(ml), "See <a=7 text=quest>the quest</a> or <a=9>more</a>.");
    TGrowArray<wchar> coded(16);
    CtlTextMlGetCoded(ml, &coded);
    EXPECT_EQ(std::u16string(coded.Ptr()), u"\x100See <a=7 text=quest>the quest</a> or <a=9>more</a>.");
    // Decoded, then the link list.
    ASSERT_EQ(s_notes.size(), 2u);
    EXPECT_EQ(s_notes[0].code, CTL_TEXTML_NOTIFY_DECODED);
    EXPECT_EQ(s_notes[1].code, CTL_TEXTML_NOTIFY_LINKS);
    const std::vector<std::pair<u32, std::string>> links = {{7, "the quest"}, {9, "more"}};
    EXPECT_EQ(s_notes[1].links, links);

    s_notes.clear();
    FrameSetLanguage(0, 3);  // keeps the fonts; the second word is 1
    ASSERT_EQ(FakeText().pending.size(), 1u);
    // The old text is dropped as soon as the language changes, not when the new answer arrives.
    EXPECT_EQ(Decoded(ml), "");
    // Answers the request with a different text and link, so that the checks below can tell a new
    // decode from the old result kept.
    FakeTextDeliver(0, u"<a=3>again</a>");
    ASSERT_EQ(s_notes.size(), 2u);
    EXPECT_EQ(s_notes[0].param, 1u);  // the language message's second word
    EXPECT_EQ(s_notes[1].links, (std::vector<std::pair<u32, std::string>>{{3, "again"}}));
    EXPECT_EQ(Decoded(ml), "<a=3>again</a>");
}

TEST_F(CtlTextMlTest, EditValueLetsTheParentChangeTheText) {
    const FrameId ml = MakeMl(nullptr);
    // Just a non-null mark: 1 is no real address. It is set before the text so that the first
    // answer is already offered to the parent.
    CtlSendData94(ml, (const void*)1);
    s_editText = u"edited <b>text</b>";
    CtlTextMlSetCoded(ml, u"\x100original");
    FakeTextDeliverAll();
    ASSERT_EQ(s_notes.size(), 2u);
    // The parent is asked first and told of the decoded text afterwards, so what it wrote is what
    // the control keeps.
    EXPECT_EQ(s_notes[0].code, CTL_TEXTML_NOTIFY_EDIT);
    EXPECT_EQ(s_notes[1].code, CTL_TEXTML_NOTIFY_DECODED);
    EXPECT_EQ(Decoded(ml), "edited <b>text</b>");
    // 85 decodes again while the edit value is set, and not otherwise.
    CtlSendMsg85(ml);
    EXPECT_EQ(FakeText().pending.size(), 1u);
    FakeTextDeliverAll();
    // Null takes the edit value away again, after which message 85 must make no request.
    CtlSendData94(ml, nullptr);
    CtlSendMsg85(ml);
    EXPECT_TRUE(FakeText().pending.empty());
}

TEST_F(CtlTextMlTest, AParentThatChangesOrDestroysTheControlWhenToldIsSafe) {
    // Another text set while the edited one is with the parent.
    FrameId ml = MakeMl(nullptr, CTL_TEXTML_STYLE_LINK_BUTTONS);
    CtlSendData94(ml, (const void*)1);
    CtlTextMlSetCoded(ml, u"\x100<a=1>first</a>");
    // Runs inside the delivery of the first text. The first answer must then be dropped in favour
    // of the newer text, whose own request is left waiting: hence the empty text and one pending
    // request below.
    s_onNote = [](FrameId child, u32 code) {
        if (code == CTL_TEXTML_NOTIFY_EDIT)
            CtlTextMlSetCoded(child, u"\x100second");
    };
    FakeTextDeliverAll();
    EXPECT_EQ(Decoded(ml), "");
    EXPECT_EQ(FakeText().pending.size(), 1u);
    // Destroyed with the second request unanswered. The single notification expected further down
    // also shows that this request brings none.
    FrameDestroy(ml);

    // The control destroyed when its text has arrived: no link list follows.
    s_notes.clear();
    ml = MakeMl(u"\x100<a=1>link</a>", CTL_TEXTML_STYLE_LINK_BUTTONS);
    s_onNote = [](FrameId child, u32 code) {
        if (code == CTL_TEXTML_NOTIFY_DECODED)
            FrameDestroy(child);
    };
    FakeTextDeliverAll();
    ASSERT_EQ(s_notes.size(), 1u);
    EXPECT_EQ(s_notes[0].code, CTL_TEXTML_NOTIFY_DECODED);
    // Destruction may not be finished yet, so an id that is still valid passes as long as its
    // frame is being destroyed.
    EXPECT_FALSE(FrameIsValid(ml) && !FrameIsDestroying(ml));
}

TEST_F(CtlTextMlTest, LinkButtonsAnswerForTheirLinks) {
    // Narrow enough that the first link breaks into two buttons.
    const FrameId ml = MakeMl(u"\x100Go <a=7 text=quest>see the quest</a> <a=9>more</a>",
                              CTL_TEXTML_STYLE_LINK_BUTTONS | CTL_TEXTML_STYLE_LINK_CLICK_ON_PRESS, 12, 40);
    FakeTextDeliverAll();
    Place(ml);
    const std::vector<FrameId> buttons = Children(ml, 2);
    // At 12 units the lines are "Go see the" and "quest more", 10 units each. Link 7 is split into
    // "see the" and "quest", and link 9 has the third button.
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_TRUE(FrameTestStyles(buttons[0], CTL_TEXTBTN_STYLE_CLICK_ON_PRESS));
    EXPECT_EQ(CtlQueryMsg<CTL_TEXTBTN_MSG_GET_NORMAL_COLOR>(buttons[0]), 0xFF64BEEBu);
    EXPECT_EQ(CtlQueryMsg<CTL_TEXTBTN_MSG_GET_HIGHLIGHT_COLOR>(buttons[0]), 0xFF78D2FFu);
    wchar text[64];
    // The pieces' texts, without the space the line break took.
    CtlTextMlGetLinkText(ml, 7, text, 64);
    EXPECT_EQ(Narrow(text), "see thequest");
    // The size counts the terminating zero, so 5 leaves room for four characters, here "see " with
    // its space.
    CtlTextMlGetLinkText(ml, 7, text, 5);
    EXPECT_EQ(Narrow(text), "see ");
    CtlTextMlGetLinkParam(ml, 7, text, 64);
    EXPECT_EQ(Narrow(text), "quest");
    // Link 9 has no text attribute, which gives an empty parameter and not the link's shown words.
    CtlTextMlGetLinkParam(ml, 9, text, 64);
    EXPECT_EQ(Narrow(text), "");
    CtlTextMlGetLinkText(ml, 9, text, 64);
    EXPECT_EQ(Narrow(text), "more");

    s_notes.clear();
    // Sent in the name of the third button, the one for "more". The control turns it into its own
    // click notification with the link's code, 9, as the parameter.
    FrameNotifyParent(buttons[2], CTL_TEXTBTN_NOTIFY_CLICK, 0, nullptr);
    ASSERT_EQ(s_notes.size(), 1u);
    EXPECT_EQ(s_notes[0].code, CTL_TEXTML_NOTIFY_LINK_CLICK);
    EXPECT_EQ(s_notes[0].param, 9u);

    // A second place pass replaces the buttons.
    Place(ml);
    // Three and not six: the first pass's buttons are gone.
    EXPECT_EQ(Children(ml, 2).size(), 3u);
}

TEST_F(CtlTextMlTest, ImagesBecomeChildrenAndALinkedOneClicksTheLink) {
    const FrameId ml = MakeMl(nullptr);
    const wchar* files[] = {u"A.tga", u"B.tga"};
    // The number after img= is an index into the file list, so the count of 2 has to match the
    // array that comes with it.
    const CtlTextMlCodedImages msg = {
        u"\x100<img=0 size=(8,8)><a=7><img=1 size=(16,8) artSize=(32,32) viewPos=(16,0) viewSize=(16,16)></a>", 2,
        files};
    FrameSendMessage(ml, CTL_TEXTML_MSG_SET_CODED_IMAGES, &msg, nullptr);
    FakeTextDeliverAll();
    Place(ml);
    const std::vector<FrameId> plain = Children(ml, 0);
    const std::vector<FrameId> linked = Children(ml, 1);
    ASSERT_EQ(plain.size(), 1u);
    ASSERT_EQ(linked.size(), 1u);
    // The natural size comes from size=(16,8), not from the 32 by 32 art or the 16 by 16 view into
    // it.
    const FramePoint natural = FrameMeasureUnbounded(linked[0]);
    EXPECT_EQ(natural.x, 16);
    EXPECT_EQ(natural.y, 8);
    FramePosition pos;
    FrameGetPosition(plain[0], &pos);
    EXPECT_EQ(pos.x1, 0);
    // The control is 100 high and the image 8, and y points up: 100 - 8 = 92.
    EXPECT_EQ(pos.y1, 92);  // its top at the control's top
    EXPECT_EQ(pos.x2 - pos.x1, 8);

    s_notes.clear();
    int press = 0;
    FrameNotifyParent(linked[0], CTL_IMG_NOTIFY_PRESSED, 0, &press);
    // The plain image sends the same press but belongs to no link, so the parent hears of one
    // click only, from the linked image.
    FrameNotifyParent(plain[0], CTL_IMG_NOTIFY_PRESSED, 0, &press);
    ASSERT_EQ(s_notes.size(), 1u);
    EXPECT_EQ(s_notes[0].code, CTL_TEXTML_NOTIFY_LINK_CLICK);
    EXPECT_EQ(s_notes[0].param, 7u);
}

TEST_F(CtlTextMlTest, ListItemsGetTheBulletBesideTheirText) {
    const float art[2] = {8, 8}, viewPos[2] = {0, 0}, view[2] = {4, 4}, offset[2] = {0, -1};
    CtlTextMlSetBullet(u"Bullet.tga", art, viewPos, view, offset);
    // The first item takes the bullet's default view size of 4 by 4; the second gives its own size
    // and is left unclosed.
    const FrameId ml = MakeMl(u"\x100<li>one</li><li size=(2,2)>two");
    FakeTextDeliverAll();
    Place(ml);
    // The bullet is set without naming a control, so it is taken away again here to keep it out of
    // later tests. The bullets are already children by now and stay.
    CtlTextMlSetBullet(nullptr, nullptr, nullptr, nullptr, nullptr);
    const std::vector<FrameId> bullets = Children(ml, 0);
    ASSERT_EQ(bullets.size(), 2u);
    // The line height is 2: the bullet's right edge is half of it left of the
    // item's text (indented by 6), its top at the line's top moved by the offset.
    FramePosition pos;
    FrameGetPosition(bullets[0], &pos);
    EXPECT_EQ(pos.x2, 5);
    EXPECT_EQ(pos.x2 - pos.x1, 4);
    // The control is 100 high and the offset moves the bullet down by 1, so its top is at 99. The
    // second line starts 2 lower, which gives 97 below.
    EXPECT_EQ(pos.y2, 99);
    FrameGetPosition(bullets[1], &pos);
    EXPECT_EQ(pos.x2 - pos.x1, 2);
    EXPECT_EQ(pos.y2, 97);  // one line lower
}

TEST_F(CtlTextMlTest, MeasureReportsWhatFits) {
    const FrameId ml = MakeMl(u"\x100" u"abcd");
    EXPECT_EQ(FrameMeasure(ml, {0, 0}).x, 0);  // nothing decoded yet
    FakeTextDeliverAll();
    // The width of one four-letter word is kept and used as the width limit for the next text, so
    // that each of its words needs a line to itself.
    const FramePoint word = FrameMeasure(ml, {100, 0});
    EXPECT_GT(word.x, 0);
    EXPECT_EQ(word.y, 2);
    CtlTextMlSetCoded(ml, u"\x100" u"aaaa bbbb cccc dddd");
    FakeTextDeliverAll();
    // Lines of one word, two of which fit in eight units.
    const FramePoint size = FrameMeasure(ml, {word.x + 0.01f, 8});
    EXPECT_NEAR(size.x, word.x, 0.01f);
    EXPECT_EQ(size.y, 6);
}

TEST_F(CtlTextMlTest, DrawsRunsInTheirStyles) {
    FrameDefineTextStyle(0, 0, 0, 0xFFFFFFFF, nullptr);
    // Without link buttons the runs are "plain ", "bold", the space and "link", four models. With
    // them the control leaves the link's run out, which makes three.
    for (u32 styles : {0u, (u32)CTL_TEXTML_STYLE_LINK_BUTTONS}) {
        const FrameId ml = MakeMl(u"\x100plain <b>bold</b> <a=3>link</a>", styles);
        FakeTextDeliverAll();
        // Clears what was logged before, so that only this round's drawing is counted.
        FakeGrScene().fonts.clear();
        FrameUpdateContents(0);
        std::vector<std::string> models;
        for (const std::string& line : FakeGrScene().fonts) {
            // Other log lines are passed over, and a text model's line is cut at its first quote
            // so that it begins with the drawn text.
            if (line.rfind("TextModel", 0) == 0)
                models.push_back(line.substr(line.find('\'')));
        }
        ASSERT_EQ(models.size(), styles ? 3u : 4u);
        EXPECT_EQ(models[0].substr(0, 8), "'plain '");
        EXPECT_NE(models[1].find("'bold'"), std::string::npos);
        EXPECT_NE(models[1].find("flags 1"), std::string::npos);
        if (!styles) {
            EXPECT_NE(models[3].find("'link'"), std::string::npos);
            EXPECT_NE(models[3].find("ff64beeb flags 100"), std::string::npos);
        }
        // Otherwise the next round's drawing would include this control's runs too.
        FrameDestroy(ml);
    }
}

}  // namespace
