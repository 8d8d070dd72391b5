// The drop list on the whole frame system: opening by pointer and keys and
// where the open list hangs, choosing by pointer, arrows and type-ahead on
// the stepped clock, disabled entries, quiet selection, sorting, the entries'
// params and texts, and closing on focus loss.
#include "CtlLaidOutFixture.h"

namespace ctltest {
namespace {

// The box's client area at x 100..220, y 400..420; the frame is 16 wider and
// higher (its insets).
constexpr FramePoint DROP_POS = {100, 400};
constexpr FramePoint DROP_SIZE = {136, 36};

int DropNaturalOrder(const wchar* a, u32, const wchar* b, u32) {
    return CtlTextNaturalCompare(a, b) < 0;
}

// A parent that takes the drop list away as soon as it hears of a choice.
int DropDestroyingParentProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY && ((const FrameMsgNotify*)msg)->code == CTL_DROPLIST_NOTIFY_CHANGED) {
        FrameDestroy(((const FrameMsgNotify*)msg)->frameId);
        return 0;
    }
    return FrameDefProc(hdr, msg, out);
}

// Over the drop list: writes down where the box's text is drawn.
std::vector<FrameRect>& DrawnTextRects() {
    static std::vector<FrameRect> s_rects;
    return s_rects;
}
int DropTextRectProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == CTL_DROPLIST_MSG_DRAW_TEXT) {
        const float* r = ((const FrameMsgText*)msg)->rect;
        DrawnTextRects().push_back({r[0], r[1], r[2], r[3]});
    }
    return FrameDefProc(hdr, msg, out);
}

class CtlDropListTest : public CtlLaidOutTest {
protected:
    FrameId Make(std::initializer_list<const char16_t*> texts, u32 styles = CTL_STYLE_TABSTOP,
                 FramePoint pos = DROP_POS) {
        std::u16string strings;
        for (const char16_t* text : texts) {
            strings += Coded(text);
            strings += u'\0';
        }
        strings += u'\0';
        const FrameId id = FrameCreate(m_parent, styles, 1, &CtlDropListProc, strings.data(), nullptr);
        FakeTextDeliverAll();
        FramePlace(id, pos, DROP_SIZE);
        Step(16);
        Take();
        return id;
    }
    static FrameId List(FrameId drop) { return FrameGetChild(drop, CTL_LIST); }
    static std::u16string Text(FrameId drop, u32 index) {
        wchar buffer[48] = {};
        const CtlDropListText request = {index, 48, buffer};
        FrameSendMessage(drop, CTL_DROPLIST_MSG_GET_TEXT, &request, nullptr);
        return buffer;
    }
    static u32 ListSelection(FrameId drop) {
        u32 row = 0;
        FrameSendMessage(List(drop), CTL_LIST_MSG_GET_SELECTION, nullptr, &row);
        return row;
    }
    // Keys to the drop list, which has the focus.
    void Keys(FrameId drop, std::initializer_list<u32> keys) {
        FrameSetFocus(drop);
        for (u32 key : keys)
            Press(key);
    }
    // The middle of row n of the open list, in root units (rows from its top).
    static FramePoint RowPoint(FrameId drop, u32 n) {
        const FrameRect r = FrameGetFrameRect(List(drop));
        return {(r.left + r.right) / 2, r.top - LIST_LINE * (float)n - LIST_LINE / 2};
    }
};

TEST_F(CtlDropListTest, APressOpensTheListBelowTheBoxAndAReleaseOverARowChoosesIt) {
    const FrameId drop = Make({u"Red", u"Green", u"Blue"});
    EXPECT_EQ(CtlDropListGetSelected(drop), 0u);
    PointerDown(110, 410);
    EXPECT_EQ(Take(), Log({"notify 9 0"}));
    ASSERT_TRUE(CtlDropListIsOpen(drop));
    FakeTextDeliverAll();
    Step(16);
    // Under the whole frame, three rows high.
    const FrameRect r = FrameGetFrameRect(List(drop));
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.right, 236);
    EXPECT_EQ(r.top, 400);
    EXPECT_EQ(r.bottom, 400 - 3 * LIST_LINE);
    EXPECT_EQ(ListSelection(drop), 0u);
    // Dragged down onto row 2 and let go there.
    const FramePoint p = RowPoint(drop, 2);
    PointerMove(p.x, p.y);
    EXPECT_EQ(ListSelection(drop), 2u);
    PointerUp(p.x, p.y);
    EXPECT_EQ(Take(), Log({"notify 7 2", "notify 8 0"}));
    EXPECT_FALSE(CtlDropListIsOpen(drop));
    EXPECT_EQ(CtlDropListGetSelected(drop), 2u);

    // Clicked open, a click on a row of the list chooses it too.
    PointerDown(110, 410);
    PointerUp(110, 410);
    FakeTextDeliverAll();
    Step(16);
    EXPECT_TRUE(CtlDropListIsOpen(drop));
    const FramePoint q = RowPoint(drop, 1);
    PointerMove(q.x, q.y);
    PointerDown(q.x, q.y);
    PointerUp(q.x, q.y);
    EXPECT_EQ(Take(), Log({"notify 9 0", "notify 7 1", "notify 8 0"}));
    EXPECT_EQ(CtlDropListGetSelected(drop), 1u);
}

TEST_F(CtlDropListTest, AParentMayTakeTheDropListAwayWhenItHearsTheChoice) {
    FrameSubclass(m_parent, &DropDestroyingParentProc, 0);
    const FrameId drop = Make({u"Red", u"Green", u"Blue"});
    PointerDown(110, 410);
    PointerUp(110, 410);
    FakeTextDeliverAll();
    Step(16);
    const FrameId list = List(drop);
    const FramePoint p = RowPoint(drop, 2);
    PointerMove(p.x, p.y);
    PointerDown(p.x, p.y);
    PointerUp(p.x, p.y);
    EXPECT_FALSE(FrameIsValid(drop));
    EXPECT_FALSE(FrameIsValid(list));
    Step(16);
}

TEST_F(CtlDropListTest, WithoutRoomBelowTheListHangsAboveTheBox) {
    const FrameId drop = Make({u"Red", u"Green", u"Blue"}, CTL_STYLE_TABSTOP, {100, 30});
    CtlDropListOpen(drop);
    FakeTextDeliverAll();
    Step(16);
    const FrameRect r = FrameGetFrameRect(List(drop));
    EXPECT_EQ(r.bottom, 30 + 36);
    EXPECT_EQ(r.top, 30 + 36 + 3 * LIST_LINE);
}

TEST_F(CtlDropListTest, ArrowsOpenStepAndCloseAndUpInAnEmptyListDoesNothing) {
    const FrameId drop = Make({u"Red", u"Green"});
    Keys(drop, {OS_KEY_UP, OS_KEY_ESCAPE});  // closed: neither is the drop list's
    EXPECT_EQ(Take(), Log{});
    Keys(drop, {OS_KEY_DOWN});
    EXPECT_EQ(Take(), Log({"notify 9 0"}));
    Keys(drop, {OS_KEY_DOWN, OS_KEY_DOWN, OS_KEY_UP, OS_KEY_UP, OS_KEY_UP});
    EXPECT_EQ(Take(), Log({"notify 7 1", "notify 7 0"}));
    Keys(drop, {OS_KEY_ENTER});
    EXPECT_EQ(Take(), Log({"notify 8 0"}));

    const FrameId empty = Make({});
    EXPECT_EQ(CtlDropListGetSelected(empty), CTL_DROPLIST_INDEX_NULL);
    CtlDropListOpen(empty);
    Take();
    Keys(empty, {OS_KEY_UP, OS_KEY_LEFT});
    EXPECT_EQ(CtlDropListGetSelected(empty), CTL_DROPLIST_INDEX_NULL);
    EXPECT_EQ(Take(), Log{});
    Keys(empty, {OS_KEY_DOWN});
    EXPECT_EQ(CtlDropListGetSelected(empty), CTL_DROPLIST_INDEX_NULL);
}

TEST_F(CtlDropListTest, TypeAheadKeepsThirtyTwoCharactersUntilASecondPasses) {
    // Two entries that differ only in their 33rd character.
    const std::u16string stem = u"B" + std::u16string(31, u'x');
    const FrameId drop = Make({u"Alpha", (stem + u"1").c_str(), (stem + u"2").c_str(), u"Beta"});
    CtlDropListOpen(drop);
    Take();
    std::vector<u32> keys = {OS_KEY_B};
    keys.insert(keys.end(), 31, OS_KEY_X);
    FrameSetFocus(drop);
    for (u32 key : keys) {
        Press(key);
        Step(100);
    }
    EXPECT_EQ(CtlDropListGetSelected(drop), 1u);
    Press(OS_KEY_2);  // the 33rd: dropped
    EXPECT_EQ(CtlDropListGetSelected(drop), 1u);
    Step(900);
    Press(OS_KEY_A);
    EXPECT_EQ(CtlDropListGetSelected(drop), 1u) << "within the second: the buffer is still full";
    Step(1000);
    Press(OS_KEY_B);
    Press(OS_KEY_E, {OS_KEY_SHIFT});  // "BE": Shift types nothing
    EXPECT_EQ(CtlDropListGetSelected(drop), 3u);
    EXPECT_EQ(ListSelection(drop), 3u);
    EXPECT_EQ(Take(), Log({"notify 7 1", "notify 7 3"}));
}

TEST_F(CtlDropListTest, DisabledEntriesAreSteppedOntoButNotChosenByThePointer) {
    const FrameId drop = Make({u"Red"});
    CtlDropListAddDisabledItem(drop, (Coded(u"Gray")).c_str(), 5);
    CtlDropListAddItem(drop, (Coded(u"Blue")).c_str(), 6);
    FakeTextDeliverAll();
    PointerDown(110, 410);
    FakeTextDeliverAll();
    Step(16);
    Take();
    const FramePoint gray = RowPoint(drop, 1);
    PointerMove(gray.x, gray.y);
    PointerUp(gray.x, gray.y);
    EXPECT_EQ(Take(), Log{});
    EXPECT_TRUE(CtlDropListIsOpen(drop));
    Keys(drop, {OS_KEY_DOWN});
    EXPECT_EQ(CtlDropListGetSelected(drop), 1u);
    EXPECT_EQ(CtlDropListGetItemParam(drop, 1), 5u);
}

TEST_F(CtlDropListTest, QuietSelectionSortingParamsAndTexts) {
    const FrameId drop = Make({u"item10", u"item9", u"item1"});
    EXPECT_EQ(Text(drop, 1), u"item9");
    EXPECT_EQ(CtlDropListGetItemParam(drop, 2), 2u) << "the create record's entries count from 0";
    CtlSendValue<CTL_DROPLIST_MSG_SELECT>(drop, CTL_DROPLIST_INDEX_NULL);
    EXPECT_EQ(CtlDropListGetSelected(drop), 2u) << "the last entry, not none";
    CtlDropListSetItemParam(drop, CTL_DROPLIST_INDEX_NULL, 42);
    EXPECT_EQ(CtlDropListGetItemParam(drop, 2), 42u);
    EXPECT_EQ(Take(), Log{});

    // The selection keeps its index, not its entry.
    CtlSendValue<CTL_DROPLIST_MSG_SELECT>(drop, 1);
    CtlSendData<CTL_DROPLIST_MSG_SET_SORT>(drop, (const void*)&DropNaturalOrder);
    EXPECT_EQ(Text(drop, 0), u"item1");
    EXPECT_EQ(Text(drop, 1), u"item9");
    EXPECT_EQ(Text(drop, 2), u"item10");
    EXPECT_EQ(CtlDropListGetSelected(drop), 1u);
    // New entries go into place once decoded.
    CtlDropListAddItem(drop, Coded(u"item2").c_str(), 7);
    EXPECT_EQ(Text(drop, 3), u"");
    FakeTextDeliverAll();
    EXPECT_EQ(Text(drop, 1), u"item2");

    CtlSendMsg87(drop);
    EXPECT_EQ(CtlDropListGetCount(drop), 0u);
    EXPECT_EQ(CtlDropListGetSelected(drop), CTL_DROPLIST_INDEX_NULL);
    CtlSendValue<CTL_DROPLIST_MSG_SELECT>(drop, CTL_DROPLIST_INDEX_NULL);
    EXPECT_EQ(CtlDropListGetSelected(drop), CTL_DROPLIST_INDEX_NULL);
}

// Contents are drawn from the client's corner: the text keeps out of the
// insets, where the box's square sits.
TEST_F(CtlDropListTest, TheChosenEntrysTextFillsTheClientArea) {
    const FrameId drop = Make({u"Low", u"High"});
    FrameSubclass(drop, DropTextRectProc, 0);
    DrawnTextRects().clear();
    CtlSendValue<CTL_DROPLIST_MSG_SELECT>(drop, 1);
    Step(16);
    ASSERT_FALSE(DrawnTextRects().empty());
    const FrameRect r = DrawnTextRects().back();
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.bottom, 0);
    EXPECT_EQ(r.right, 120);
    EXPECT_EQ(r.top, 20);
}

TEST_F(CtlDropListTest, LosingTheFocusOrHidingClosesTheList) {
    const FrameId drop = Make({u"Red", u"Green"});
    CtlDropListOpen(drop);
    EXPECT_EQ(FrameGetFocus(), drop);
    FrameSetFocus(0);
    EXPECT_FALSE(CtlDropListIsOpen(drop));
    CtlDropListOpen(drop);
    FrameShow(drop, false);
    EXPECT_FALSE(CtlDropListIsOpen(drop));
    EXPECT_EQ(Take(), Log({"notify 8 0", "notify 8 0"}));
    // The box shows the chosen entry's text.
    FrameShow(drop, true);
    Step(16);
    const auto texts = Layer(drop, CTL_LAYER_TEXT);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(FakeGrModelOf(texts[0])->text, u"Red");
}

}  // namespace
}  // namespace ctltest
