// The selectable text (asking for the selection, being chosen, its number
// margin, drawing and measuring) and the auto-complete edit (the list of
// candidates that start with the typed text, completing, stepping, choosing).
#include <algorithm>

#include "CtlEditFixture.h"

namespace ctltest {
namespace {

using frtest::Num;

// Left, bottom, right, top: 100 wide and 12 high. The pointer tests press at (150, 106), its
// centre, and an x of 500 lies well outside.
constexpr FrameRect ITEM_RECT = {100, 100, 200, 112};

// "text <t> <x0> <x1>" and "number <t> <x0> <x1> <flags>".
int SelectableSkinProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // Subclasses the item to log its two text drawing messages and then passes them on. Only the
    // left and right edges are logged, as the tests check how the width is shared between number
    // and text.
    if (hdr->msgId == CTL_TEXTSEL_MSG_DRAW_TEXT || hdr->msgId == CTL_TEXTSEL_MSG_DRAW_NUMBER) {
        const auto& t = *(const FrameMsgText*)msg;
        EditDraws().push_back(std::string(hdr->msgId == CTL_TEXTSEL_MSG_DRAW_TEXT ? "text " : "number ") +
                              U8(t.text, StrLen(t.text)) + " " + Num(t.rect[0]) + " " + Num(t.rect[2]) + " " +
                              W(t.layoutFlags));
    }
    return FrameDefProc(hdr, msg, out);
}

class CtlTextSelectable : public CtlEditTest {
protected:
    // The coded text travels as the creation parameter, so its decode is requested as the item is
    // made. Null makes an item without text.
    FrameId MakeItem(u32 styles = 0, const wchar* coded = nullptr) {
        return MakeControl(&CtlTextSelectableProc, styles, (void*)coded, ITEM_RECT, &SelectableSkinProc);
    }
    // The selection's background colour in layer 0, or "none".
    std::string Background(FrameId id) {
        // The log is emptied and one frame is drawn anew, so the colour found belongs to the
        // item's present state and not to an earlier drawing.
        FakeGrSceneReset();
        FrameInvalidate(id);
        Step(16);
        for (const std::string& line : FakeGrScene().textures) {
            // Takes the eight hexadecimal digits after the first space that follows the '#' in the
            // log line.
            if (line.find("MaterialColor") != std::string::npos)
                return line.substr(line.find(' ', line.find('#')) + 1, 8);
        }
        return "none";
    }
};

TEST_F(CtlTextSelectable, APressAsksForTheSelectionAndChooses) {
    // One press and release: the item's state before it, where the pointer is let go, and the
    // notifications in their order around the release.
    struct Case {
        u32 styles;
        bool selected;
        float upX;
        Log log;
    };
    constexpr u32 ON_RELEASE = CTL_TEXTSEL_STYLE_CHOOSE_ON_RELEASE;
    // Code 8 asks the parent for the selection and 9 says the item was chosen. A selected item
    // does not ask again. With the release style, 9 comes after "up", and only when the pointer is
    // still over the item.
    const Case cases[] = {
        {0, false, 150, {"notify 8 0", "notify 9 0", "up"}},
        {0, true, 150, {"notify 9 0", "up"}},
        {ON_RELEASE, false, 150, {"notify 8 0", "up", "notify 9 0"}},
        {ON_RELEASE, false, 500, {"notify 8 0", "up"}},  // let go elsewhere: not chosen
    };
    for (const Case& c : cases) {
        const FrameId id = MakeItem(c.styles);
        if (c.selected)
            CtlSendMsg<CTL_TEXTSEL_MSG_SELECT>(id);
        PointerDown(150, 106);
        PointerMove(c.upX, 106);
        // A marker written just before the release, so its place in the log tells what the press
        // caused from what the release caused.
        InputLog().push_back("up");
        PointerUp(c.upX, 106);
        EXPECT_EQ(Take(), c.log) << c.styles << " " << c.upX;
        FrameDestroy(id);
        // Takes the pointer off the item's place before the next one is made there, and drops what
        // was logged on the way.
        PointerMove(1000, 700);
        Take();
    }
    // Not selectable: presses do nothing.
    const FrameId off = MakeItem();
    // The same press that gave 8 and 9 above must now leave the log empty.
    CtlSendValue<CTL_TEXTSEL_MSG_SET_SELECTABLE>(off, 0);
    PointerDown(150, 106);
    PointerUp(150, 106);
    EXPECT_EQ(Take(), Log{});
    // Hover selection asks as the pointer moves over it, while not selected.
    const FrameId hover = MakeItem(CTL_TEXTSEL_STYLE_HOVER_SELECT);
    // The unselectable item still occupies the same place, so this one is raised above it to
    // receive the pointer.
    FrameSetLayer(hover, 1);
    PointerMove(140, 106);
    PointerMove(141, 106);
    // Two moves give two requests, because nobody here answers the first by selecting the item.
    EXPECT_EQ(Take(), Log({"notify 8 0", "notify 8 0"}));
    CtlSendMsg<CTL_TEXTSEL_MSG_SELECT>(hover);
    PointerMove(142, 106);
    EXPECT_EQ(Take(), Log{});
}

TEST_F(CtlTextSelectable, TheParentHearsWhenItsSelectionCannotStay) {
    const FrameId id = MakeItem();
    EXPECT_FALSE(CtlTextSelectableIsSelected(id));
    CtlSendMsg<CTL_TEXTSEL_MSG_SELECT>(id);
    EXPECT_TRUE(CtlTextSelectableIsSelected(id));
    // Takes away the right to be selected while the item is selected: it reports 7 to the parent
    // and leaves the deselecting to it.
    CtlSendValue<CTL_TEXTSEL_MSG_SET_SELECTABLE>(id, 0);
    EXPECT_FALSE(CtlTextSelectableIsSelectable(id));
    EXPECT_EQ(Take(), Log({"notify 7 0"}));
    CtlSendValue<CTL_TEXTSEL_MSG_SET_SELECTABLE>(id, 1);
    FrameEnable(id, false);
    // The item was not selected again in between, so this second 7 shows that it was still
    // selected after the first.
    EXPECT_EQ(Take(), Log({"notify 7 0"}));
    // Once deselected, losing the right to be selected concerns nobody, and the last step stays
    // silent.
    CtlSendMsg<CTL_TEXTSEL_MSG_DESELECT>(id);
    FrameEnable(id, true);
    CtlSendValue<CTL_TEXTSEL_MSG_SET_SELECTABLE>(id, 0);
    EXPECT_EQ(Take(), Log{});
}

TEST_F(CtlTextSelectable, TheNumberTakesItsMarginBeforeTheDecodedText) {
    const FrameId id = MakeItem(CTL_TEXTSEL_STYLE_LINE, u"\x100Name");
    FakeTextDeliverAll();
    EXPECT_EQ(Take(), Log({"notify 10 0"}));
    // Number 3 with a margin of 16: the number is drawn from 0 to 16 and the text from 16 to the
    // item's width of 100.
    CtlTextSelectableSetNumber(id, 3, 16);
    CtlTextSelectableNumber number = {};
    CtlQueryData<CTL_TEXTSEL_MSG_GET_NUMBER>(id, &number);
    EXPECT_EQ(number.number, 3);
    EXPECT_EQ(Only(Draws(), ""), Log({"number 3 0 16 16", "text Name 16 100 16"}));
    // Within its insets {1, 0, 1, 2}: the margin, four characters, a line.
    const FramePoint size = FrameMeasure(id, {0, 0});
    // The width is 1 + 1 for the side insets, 16 for the margin and 20 for the four characters:
    // 38. The height is 10 for the line and 2 for the top inset.
    EXPECT_EQ(Num(size.x) + " " + Num(size.y), "38 12");
    TGrowArray<wchar> text;
    CtlTextSelectableGetText(id, &text);
    EXPECT_EQ(std::u16string(text.Ptr()), u"Name");
    // The same coded text again decodes nothing; literal text replaces it.
    CtlSendData<CTL_TEXTSEL_MSG_SET_CODED>(id, u"\x100Name");
    EXPECT_TRUE(FakeText().pending.empty());
    CtlSendData<CTL_TEXTSEL_MSG_SET_LITERAL>(id, u"a10");
    const FrameId other = MakeItem(0, nullptr);
    CtlSendData<CTL_TEXTSEL_MSG_SET_LITERAL>(other, u"a9");
    // The comparison says whether the first item belongs after the second, with numbers in natural
    // order: "a10" after "a9" is non-zero, and the other way round is 0.
    EXPECT_NE(CtlTextSelectableCompare(id, other), 0);
    EXPECT_EQ(CtlTextSelectableCompare(other, id), 0);
}

TEST_F(CtlTextSelectable, TheBackgroundShowsTheSelectionAndTheHover) {
    const FrameId id = MakeItem();
    EXPECT_EQ(Background(id), "none");
    CtlSendMsg<CTL_TEXTSEL_MSG_SELECT>(id);
    EXPECT_EQ(Background(id), "ff808080");
    // The pointer stays over the item from here on, so the last colour, after deselecting, is that
    // of hovering alone.
    PointerMove(150, 106);
    EXPECT_EQ(Background(id), "ff969696");
    CtlSendMsg<CTL_TEXTSEL_MSG_DESELECT>(id);
    EXPECT_EQ(Background(id), "ff404040");
}

// Contents are drawn from the client's corner: with the client its insets
// {1, 0, 1, 2} leave, the text fills the client and the background the frame.
TEST_F(CtlTextSelectable, TextAndBackgroundKeepToTheirPlacesWithinTheInsets) {
    const FrameId id = MakeItem(CTL_TEXTSEL_STYLE_LINE, u"\x100Name");
    FakeTextDeliverAll();
    Take();
    // Set by hand to what the insets leave of the item: 98 wide and 10 high, so the text is
    // expected from 0 to 98.
    FrameFromId(id)->rect.clientRect = {101, 100, 199, 110};
    CtlSendMsg<CTL_TEXTSEL_MSG_SELECT>(id);
    FrameInvalidate(id);
    EXPECT_EQ(Only(Draws(), "text"), Log({"text Name 0 98 16"}));
    const std::vector<HGrModel> background = Layer(id, 0);
    ASSERT_EQ(background.size(), 1u);
    const FakeGrGeoset* quad = FakeGrGeosetOf(FakeGrModelOf(background[0])->geoset);
    float left = 1e9f, bottom = 1e9f, right = -1e9f, top = -1e9f;
    // A vertex is five floats of which the first two are x and y. The loop finds the box around
    // them, so the order of the corners does not matter.
    for (size_t v = 0; v + 5 <= quad->vertices.size(); v += 5) {
        left = std::min(left, quad->vertices[v]);
        right = std::max(right, quad->vertices[v]);
        bottom = std::min(bottom, quad->vertices[v + 1]);
        top = std::max(top, quad->vertices[v + 1]);
    }
    // Measured from the client's corner at (101, 100): the frame's left is 100 - 101 = -1, its
    // right 200 - 101 = 99, its bottom 0 and its top 112 - 100 = 12.
    EXPECT_EQ(left, -1);
    EXPECT_EQ(bottom, 0);
    EXPECT_EQ(right, 99);
    EXPECT_EQ(top, 12);
}

// --- the auto-complete edit ---
// Coded candidates as the fake text engine decodes them.
std::u16string Candidates(std::initializer_list<const char16_t*> texts) {
    std::u16string out;
    for (const char16_t* text : texts) {
        out += u'\x100';
        out += text;
        out += u'\0';
    }
    return out;
}

class CtlEditAutoComplete : public CtlEditTest {
protected:
    // The order given here sets the item codes that tests use later: alps 0, beta 1, alpha 2, item
    // 10 3 and item 9 4. The sorted display order is a different one.
    FrameId MakeAc(u32 styles = 0) {
        m_ac = MakeControl(&CtlEditAutoCompleteProc, styles, nullptr, EDIT_RECT);
        SetCandidates({u"alps", u"beta", u"alpha", u"item 10", u"item 9"});
        return m_ac;
    }
    // The buffer ends with this call while decoding comes later, so the control cannot go on
    // pointing into it.
    void SetCandidates(std::initializer_list<const char16_t*> texts) {
        const std::u16string strings = Candidates(texts);
        CtlEditAutoCompleteSetCandidates(m_ac, strings.c_str(), (u32)strings.size());
    }
    // Is 0 while no list is open, which is how the tests check that it has closed.
    FrameId List() const { return FrameGetChild(m_ac, CTL_EDITAUTO_CHILD_LIST); }
    // The shown candidates in list order.
    std::string Shown() const {
        // Walks from the first shown item to the one after the last code until no item is found.
        // Hidden items, such as those not decoded yet, are passed over, and an empty walk gives
        // "".
        std::string out;
        FrameId item = 0;
        u32 code = 0;
        for (CtlFrameListFindShownItem(List(), CTL_FRAMELIST_FIRST, 0, &item, &code); item;
             CtlFrameListFindShownItem(List(), CTL_FRAMELIST_AFTER, code, &item, &code)) {
            TGrowArray<wchar> text;
            CtlTextSelectableGetText(item, &text);
            out += (out.empty() ? "" : ",") + U8(text.Ptr(), StrLen(text.Ptr()));
        }
        return out;
    }

    FrameId m_ac = 0;
};

TEST_F(CtlEditAutoComplete, TypingListsTheCandidatesAndCompletesWithTheFirst) {
    MakeAc();
    FrameSetFocus(m_ac);
    Type(u"a");
    ASSERT_NE(List(), 0u);
    EXPECT_EQ(Shown(), "");  // nothing decoded yet
    FakeTextDeliverAll();
    EXPECT_EQ(Shown(), "alpha,alps");
    // "al" is completed to "alpha" with the added part selected, so the next key replaces that
    // part: "p" makes "alp" and completes again, and "s" makes "alps", which leaves one candidate.
    Type(u"l");
    EXPECT_EQ(Text(m_ac), u"alpha");  // "pha" selected
    Type(u"p");
    EXPECT_EQ(Text(m_ac), u"alpha");
    Type(u"s");
    EXPECT_EQ(Text(m_ac), u"alps");
    EXPECT_EQ(Shown(), "alps");
    // Deleting never completes; a prefix of nothing keeps the list, all hidden.
    Press(OS_KEY_BACKSPACE);
    EXPECT_EQ(Text(m_ac), u"alp");
    Type(u"x");
    EXPECT_EQ(Text(m_ac), u"alpx");
    EXPECT_NE(List(), 0u);
    EXPECT_EQ(Shown(), "");
    // Emptied: the list goes.
    Ctrl(OS_KEY_A);
    Press(OS_KEY_BACKSPACE);
    EXPECT_EQ(List(), 0u);
    // Numbers sort as numbers.
    Type(u"I");
    FakeTextDeliverAll();
    EXPECT_EQ(Shown(), "item 9,item 10");
}

TEST_F(CtlEditAutoComplete, UpAndDownStepThroughTheShownCandidatesAndBackToTheTyping) {
    MakeAc();
    FrameSetFocus(m_ac);
    Type(u"a");
    FakeTextDeliverAll();
    // Stepping shows a candidate in the edit without counting as typing: the list is still
    // filtered by "a", and the second step can therefore reach "alps".
    Press(OS_KEY_DOWN);
    EXPECT_EQ(Text(m_ac), u"alpha");
    Press(OS_KEY_DOWN);
    EXPECT_EQ(Text(m_ac), u"alps");
    Press(OS_KEY_DOWN);  // past the end: the typed text
    EXPECT_EQ(Text(m_ac), u"a");
    u32 code = 0;
    EXPECT_FALSE(CtlFrameListGetSelection(List(), &code));
    Press(OS_KEY_UP);  // from no selection: the last
    EXPECT_EQ(Text(m_ac), u"alps");
    EXPECT_TRUE(CtlFrameListGetSelection(List(), &code));
    EXPECT_EQ(code, 0u);  // alps came first
}

TEST_F(CtlEditAutoComplete, AChosenCandidateTakesTheEditAndTheListGoes) {
    MakeAc();
    FrameSetFocus(m_ac);
    Type(u"b");
    FakeTextDeliverAll();
    // Code 1 is the place of "beta" among the candidates as they were set, not its place among the
    // shown items.
    const FrameId beta = CtlFrameListGetItemFrameId(List(), 1);
    ASSERT_NE(beta, 0u);
    // Sent in the item's name in place of a real click; the edit takes the text and closes the
    // list.
    FrameNotifyParent(beta, CTL_TEXTSEL_NOTIFY_CHOSEN, 0, nullptr);
    EXPECT_EQ(List(), 0u);
    EXPECT_EQ(Text(m_ac), u"beta");
    // Lands after the whole text, which shows that a choice leaves nothing selected for the next
    // key to replace, unlike a completion.
    Type(u"!");
    EXPECT_EQ(Text(m_ac), u"beta!");
}

TEST_F(CtlEditAutoComplete, TheSameCandidatesKeepTheirItemsAndOthersComeAndGo) {
    MakeAc();
    FrameSetFocus(m_ac);
    Type(u"i");
    FakeTextDeliverAll();
    const FrameId ten = CtlFrameListGetItemFrameId(List(), 3);
    // "item 10" moves from the fourth place to the first but keeps its item and its code 3:
    // candidates are matched by text, not by position.
    SetCandidates({u"ITEM 10", u"item 9", u"alps", u"beta", u"alpha"});  // the same, without case
    EXPECT_EQ(CtlFrameListGetItemFrameId(List(), 3), ten);
    SetCandidates({u"item 9", u"item 11"});
    // With "item 10" no longer among the candidates its item is removed, and code 3 finds nothing.
    EXPECT_EQ(CtlFrameListGetItemFrameId(List(), 3), 0u);
    FakeTextDeliverAll();
    EXPECT_EQ(Shown(), "item 9,item 11");
    // A text that is not coded is left out.
    const std::u16string bad = u"plain";
    // The added one counts the terminating zero that c_str supplies. The text lacks the leading
    // 0x100, so no decode is requested, and the earlier candidates are gone as well.
    CtlEditAutoCompleteSetCandidates(m_ac, bad.c_str(), (u32)bad.size() + 1);
    EXPECT_TRUE(FakeText().pending.empty());
    EXPECT_EQ(Shown(), "");
}

TEST_F(CtlEditAutoComplete, TheFocusClosesTheListOrOpensItWithItsStyle) {
    MakeAc();
    FrameSetFocus(m_ac);
    Type(u"a");
    EXPECT_NE(List(), 0u);
    // Taking the focus away closes the list although the typed text is still there.
    FrameSetFocus(0);
    EXPECT_EQ(List(), 0u);
    // A second edit with the other style. Focus alone opens its list, and with nothing typed there
    // is no start to filter by.
    const FrameId open = MakeAc(CTL_EDITAUTO_STYLE_LIST_ON_FOCUS);
    FrameSetFocus(open);
    FakeTextDeliverAll();
    EXPECT_NE(List(), 0u);
    EXPECT_EQ(Shown(), "alpha,alps,beta,item 9,item 10");  // nothing typed: all of them
    Type(u"b");
    EXPECT_EQ(Shown(), "beta");
    Ctrl(OS_KEY_A);
    Press(OS_KEY_BACKSPACE);
    EXPECT_NE(List(), 0u);  // an empty text keeps it
    EXPECT_EQ(Shown(), "alpha,alps,beta,item 9,item 10");
}

// Answers the look: the list 30 high at most, a little to the right.
int AcLookProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // Fills in two fields and passes the message on; the other fields are left as they came in.
    if (hdr->msgId == CTL_EDITAUTO_MSG_GET_LOOK) {
        auto* look = (CtlEditAutoCompleteLook*)out;
        look->listLeft = 10;
        look->listMaxHeight = 30;
    }
    return FrameDefProc(hdr, msg, out);
}

TEST_F(CtlEditAutoComplete, TheListHangsBelowTheEditOrAboveWithoutRoom) {
    FrameFromId(m_parent)->state.Change(FRAME_STATE_LAID_OUT, 0, 0);
    // Two rounds with the edit 20 high: at y 100 there is room for 30 below it, at y 10 there is
    // not.
    for (float y : {100.0f, 10.0f}) {
        m_ac = FrameCreate(m_parent, 0, 2, &CtlEditAutoCompleteProc, nullptr, nullptr);
        // Put over the edit before any typing, so that the look is answered by the time the list
        // opens.
        FrameSubclass(m_ac, &AcLookProc, 0);
        SetCandidates({u"alpha", u"alps", u"alpine", u"alto"});
        FramePlace(m_ac, {100, y}, {200, 20});
        FrameSetFocus(m_ac);
        Type(u"a");
        FakeTextDeliverAll();
        Type(u"l");
        Step(16);
        const FrameRect rect = FrameGetFrameRect(List());
        // 30 high at most, from x 110 to the edit's right edge.
        const std::string expected = y > 50 ? "110 70 300 100" : "110 30 300 60";
        EXPECT_EQ(Num(rect.left) + " " + Num(rect.bottom) + " " + Num(rect.right) + " " + Num(rect.top), expected)
            << y;
        // Removed, with a frame step after it, so that the second round starts without the first
        // edit and its list.
        FrameDestroy(m_ac);
        Step(16);
    }
}

}  // namespace
}  // namespace ctltest
