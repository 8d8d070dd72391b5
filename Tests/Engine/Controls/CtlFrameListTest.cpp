// The frame list on the whole frame system: stacking from the top, hidden
// items, the caller's place procedure, the sort handler's order (adding,
// one item, the whole list), finding and moving by relation, notifications
// passed on; and the selectable list's one selection.
#include <map>

#include "CtlPointerFixture.h"

namespace ctltest {
namespace {

constexpr float LIST_X = 40;
constexpr float LIST_Y = 200;
constexpr float LIST_W = 120;
constexpr float LIST_H = 100;

// Items measure 10 units high per code; their number (for sorting) is their
// create param, kept in their user data. They log the selection messages.
int ItemProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // The default procedure runs first, so the cases below add to or overwrite what it did; its
    // result is returned whatever the case.
    const int result = FrameDefProc(hdr, msg, out);
    // A message may come with no frame, so the code then falls back to 0 instead of looking up
    // frame 0.
    const u32 code = hdr->frameId ? FrameGetChildCode(hdr->frameId) : 0;
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE:
            FrameSetUserData(hdr->frameId, (unsigned_ptr)((const FrameMsgCreate*)msg)->createParam);
            break;
        case FRAME_MSG_MEASURE:
            *((const FrameMsgMeasure*)msg)->out = {30, 10.0f * (float)code};
            break;
        case CTL_FRAMELIST_ITEM_MSG_DESELECTED:
            InputLog().push_back(W(code) + " deselected");
            break;
        case CTL_FRAMELIST_ITEM_MSG_SELECTED:
            InputLog().push_back(W(code) + " selected");
            break;
        default:
            break;
    }
    return result;
}

// Answers only whether a belongs after b, not a three-way result. Equal numbers give 0, as for 3
// against 3, and that is what lets the list keep equal items in their existing order.
int ByNumber(FrameId a, FrameId b) {
    return FrameGetUserData(a) > FrameGetUserData(b) ? 1 : 0;
}

// What a parent hears of its list's item notifications: "item <code> <its code> <param>".
Log g_itemNotes;

// Item notifications are logged apart in g_itemNotes, and every message still goes on to
// NotifyLogProc. One notification from an item can therefore show up both here and in what Take()
// returns.
int FrameListParentProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY) {
        const auto& notify = *(const FrameMsgNotify*)msg;
        if (notify.code == CTL_FRAMELIST_NOTIFY_ITEM) {
            // notifyData is read as this type only after the code has been checked, since other
            // notifications need not carry it.
            const auto* item = (const CtlFrameListItemNotify*)notify.notifyData;
            g_itemNotes.push_back("item " + W(item->itemCode) + " " + W(item->code) + " " + W(item->param));
        }
    }
    return NotifyLogProc(hdr, msg, out);
}

// A place procedure that lines the items up from the left.
void PlaceInARow(const TArray<FrameId>* items, const FrameMsgPlace*) {
    // The sizes the items measure are ignored: item 2 would ask for a height of 20 but gets 30 x
    // 10 with its left edge at 30.
    float x = 0;
    for (FrameId item : *items) {
        FramePlace(item, {x, 0}, {30, 10});
        x += 30;
    }
}

// Gives each test a parent that records notifications, and helpers that build a list under it and
// read back its order, rects and selection. Tests that compare rects must call Layout() after a
// change, while order and selection are read without it.
class CtlFrameList : public CtlPointerTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the parent frame is created on the system it
        // prepares. The global notes outlive a test, so they are emptied here.
        CtlPointerTest::SetUp();
        g_itemNotes.clear();
        m_parent = MakeAt(&FrameListParentProc, 0, {0, 0, frtest::ROOT_W, frtest::ROOT_H});
        // The layout pass lays out children of laid-out frames only.
        FrameFromId(m_parent)->state.Change(FRAME_STATE_LAID_OUT, 0, 0);
    }

    // Every list gets child code 1 and the same rect, which ItemRect relies on when it subtracts
    // LIST_X and LIST_Y.
    FrameId Make(FrameProc proc = &CtlFrameListProc, u32 styles = 0) {
        const FrameId id = FrameCreate(m_parent, styles, 1, proc, nullptr, nullptr);
        FramePlace(id, {LIST_X, LIST_Y}, {LIST_W, LIST_H});
        return id;
    }
    // The number travels inside the create param pointer and ItemProc stores it as user data,
    // where ByNumber reads it. No memory stands behind that pointer, so it must not be
    // dereferenced. Tests that do not sort leave it at 0.
    static FrameId Add(FrameId list, u32 code, u32 number = 0, u32 styles = 0) {
        return CtlFrameListAddItem(list, styles, code, &ItemProc, (void*)(unsigned_ptr)number);
    }
    // Runs one step so that pending layout takes place, then throws away the log, so a later
    // Take() holds only what the test does next.
    void Layout() {
        Step(16);
        Take();
    }
    // The item codes in list order.
    static std::vector<u32> Order(FrameId list) {
        std::vector<u32> codes;
        // Each found item is the starting point for the next search, and a result of 0 ends the
        // walk. Hidden items are included, which the move checks depend on.
        for (FrameId item = FrameEnumChild(list, FRAME_ENUM_FIRST_CHILD, 0); item;
             item = FrameEnumChild(list, FRAME_ENUM_NEXT_CHILD, item))
            codes.push_back(FrameGetChildCode(item));
        return codes;
    }
    // An item's rect relative to the list's bottom-left.
    static FrameRect ItemRect(FrameId list, u32 code) {
        // The list reports rects that include its own position, so a top of 300 becomes 100 here.
        // The vertical axis points up: top is the larger value.
        FrameRect r;
        CtlFrameListGetItemRect(list, code, &r);
        return {r.left - LIST_X, r.bottom - LIST_Y, r.right - LIST_X, r.top - LIST_Y};
    }
    // All bits set stands for no selection, so it cannot be mistaken for one of the small item
    // codes used here.
    static u32 Selected(FrameId list) {
        u32 code = 0;
        return CtlFrameListGetSelection(list, &code) ? code : 0xFFFFFFFF;
    }
};

// Items 10, 20 and 30 high in a list 100 high: tops at 100, 90 and 70, each
// as wide as the list.
TEST_F(CtlFrameList, ItemsStackFromTheTopAndHiddenOnesLeaveTheirPlaceUnlessKept) {
    for (u32 styles : {0u, (u32)CTL_FRAMELIST_STYLE_KEEP_HIDDEN}) {
        SCOPED_TRACE(styles);
        const FrameId list = Make(&CtlFrameListProc, styles);
        for (u32 code = 1; code <= 3; ++code)
            Add(list, code);
        Layout();
        EXPECT_FLOAT_EQ(ItemRect(list, 1).top, 100);
        EXPECT_FLOAT_EQ(ItemRect(list, 2).top, 90);
        EXPECT_FLOAT_EQ(ItemRect(list, 3).top, 70);
        EXPECT_FLOAT_EQ(ItemRect(list, 3).bottom, 40);
        EXPECT_FLOAT_EQ(ItemRect(list, 2).right - ItemRect(list, 2).left, LIST_W);
        CtlFrameListShowItem(list, 2, false);
        Layout();
        EXPECT_FALSE(CtlFrameListIsItemShown(list, 2));
        // Without the style item 3 moves up under item 1, to 100 - 10 = 90. With it the 20 units
        // of hidden item 2 stay reserved and the top remains 70.
        EXPECT_FLOAT_EQ(ItemRect(list, 3).top, styles ? 70 : 90);
        // The next round makes its list with the same child code under the same parent, so this
        // one goes first.
        FrameDestroy(list);
    }
}

TEST_F(CtlFrameList, MeasuresTheSumOfItsItemsAsWideAsAllowedOrAsItsWidest) {
    const FrameId list = Make();
    Add(list, 1);
    Add(list, 4);
    EXPECT_FLOAT_EQ(FrameMeasure(list, {200, 0}).x, 200);
    // Items 1 and 4 are 10 and 40 high, which sum to 50. The 0 passed as the height does not limit
    // the result.
    EXPECT_FLOAT_EQ(FrameMeasure(list, {200, 0}).y, 50);
    FrameDestroy(list);
    const FrameId fit = Make(&CtlFrameListProc, CTL_FRAMELIST_STYLE_FIT_WIDTH);
    Add(fit, 1);
    EXPECT_FLOAT_EQ(FrameMeasure(fit, {200, 0}).x, 30);
}

TEST_F(CtlFrameList, APlaceProcedureOfTheCallerPlacesTheItems) {
    const FrameId list = Make();
    Add(list, 1);
    Add(list, 2);
    CtlFrameListSetPlaceProc(list, &PlaceInARow);
    Layout();
    EXPECT_FLOAT_EQ(ItemRect(list, 2).left, 30);
    // The row sets items on the list's bottom edge with a height of 10, so the top is 10, not the
    // 100 that stacking would give.
    EXPECT_FLOAT_EQ(ItemRect(list, 2).top, 10);
}

// Adding 5, 1, 3 gives 1, 3, 5; a changed number and a resort of that item
// move only it; equal numbers keep their order.
TEST_F(CtlFrameList, TheSortHandlerKeepsTheOrder) {
    const FrameId list = Make();
    // The handler is set while the list is still empty, so each Add below has to find its own
    // place.
    CtlFrameListSetSortHandler(list, &ByNumber);
    Add(list, 15, 5);
    Add(list, 11, 1);
    Add(list, 13, 3);
    EXPECT_EQ(Order(list), (std::vector<u32>{11, 13, 15}));
    Add(list, 16, 6);
    Add(list, 14, 3);  // after the 3 already there
    EXPECT_EQ(Order(list), (std::vector<u32>{11, 13, 14, 15, 16}));

    // Item 11 goes from number 1 to 7, past the 6 of item 16, and so moves from the front to the
    // end. The user data is written on the frame itself, so SortItem must follow to tell the list.
    FrameSetUserData(CtlFrameListGetItemFrameId(list, 11), 7);
    CtlFrameListSortItem(list, 11);
    EXPECT_EQ(Order(list), (std::vector<u32>{13, 14, 15, 16, 11}));
    FrameSetUserData(CtlFrameListGetItemFrameId(list, 16), 0);
    CtlFrameListSortItem(list, 16);
    EXPECT_EQ(Order(list), (std::vector<u32>{16, 13, 14, 15, 11}));

    // Numbers changed behind the list's back: the whole list again.
    const u32 numbers[][2] = {{16, 4}, {13, 2}, {14, 2}, {15, 1}, {11, 2}};
    for (const auto& n : numbers)
        FrameSetUserData(CtlFrameListGetItemFrameId(list, n[0]), n[1]);
    CtlFrameListResort(list);
    // The order before was 16, 13, 14, 15, 11. Item 15 leads with 1, the three items numbered 2
    // keep their order as 13, 14, 11, and item 16 ends with 4.
    EXPECT_EQ(Order(list), (std::vector<u32>{15, 13, 14, 11, 16}));
}

TEST_F(CtlFrameList, ASortHandlerSetLaterSortsTheWholeListStably) {
    const FrameId list = Make();
    const u32 numbers[][2] = {{1, 3}, {2, 1}, {3, 3}, {4, 2}, {5, 1}, {6, 0}, {7, 3}};
    for (const auto& n : numbers)
        Add(list, n[0], n[1]);
    CtlFrameListResort(list);  // no handler: nothing
    EXPECT_EQ(Order(list), (std::vector<u32>{1, 2, 3, 4, 5, 6, 7}));
    CtlFrameListSetSortHandler(list, &ByNumber);
    // Setting the handler sorts at once, without a Resort call. The numbers run 0, 1, 1, 2, 3, 3,
    // 3, and the ties stay in adding order: 2 before 5, then 1, 3, 7.
    EXPECT_EQ(Order(list), (std::vector<u32>{6, 2, 5, 4, 1, 3, 7}));
}

TEST_F(CtlFrameList, ItemsAreFoundAndMovedByRelation) {
    const FrameId list = Make();
    FrameId found = 0;
    // Starts at a value other than 0, so the check below proves that a failed search writes 0 to
    // the output.
    u32 code = 9;
    CtlFrameListFindItem(list, CTL_FRAMELIST_LAST, 0, &found, &code);
    EXPECT_EQ(found, 0u);
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(CtlFrameListIsEmpty(list));
    for (u32 c = 1; c <= 4; ++c)
        Add(list, c);
    EXPECT_FALSE(CtlFrameListIsEmpty(list));
    // With 3 and 1 hidden only 2 and 4 are shown, so the two kinds of search give different
    // answers in most cases below.
    CtlFrameListShowItem(list, 3, false);
    CtlFrameListShowItem(list, 1, false);

    struct Case {
        u32 relation;
        u32 sibling;
        u32 any;    // the item found
        u32 shown;  // the shown item found
    };
    const Case cases[] = {
        {CTL_FRAMELIST_FIRST, 0, 1, 2}, {CTL_FRAMELIST_LAST, 0, 4, 4},  {CTL_FRAMELIST_AFTER, 2, 3, 4},
        {CTL_FRAMELIST_BEFORE, 4, 3, 2}, {CTL_FRAMELIST_AFTER, 4, 0, 0}, {CTL_FRAMELIST_BEFORE, 2, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.relation << " of " << c.sibling);
        CtlFrameListFindItem(list, c.relation, c.sibling, &found, &code);
        EXPECT_EQ(code, c.any);
        EXPECT_EQ(found, c.any ? CtlFrameListGetItemFrameId(list, c.any) : 0u);
        // The frame output is passed as null here: a caller may ask for the code alone.
        CtlFrameListFindShownItem(list, c.relation, c.sibling, nullptr, &code);
        EXPECT_EQ(code, c.shown);
    }
    // Looking up an unknown code gives 0, whereas showing or selecting one is fatal, as
    // MisuseIsFatal checks.
    EXPECT_EQ(CtlFrameListGetItemFrameId(list, 8), 0u);

    // Items 1 and 3 are still hidden: moving works on the full order, and a hidden item can be
    // moved or serve as the sibling.
    CtlFrameListMoveItem(list, 1, CTL_FRAMELIST_AFTER, 3);
    EXPECT_EQ(Order(list), (std::vector<u32>{2, 3, 1, 4}));
    CtlFrameListMoveItem(list, 4, CTL_FRAMELIST_BEFORE, 2);
    EXPECT_EQ(Order(list), (std::vector<u32>{4, 2, 3, 1}));
    CtlFrameListMoveItem(list, 2, CTL_FRAMELIST_LAST, 0);
    EXPECT_EQ(Order(list), (std::vector<u32>{4, 3, 1, 2}));
    CtlFrameListMoveItem(list, 1, CTL_FRAMELIST_FIRST, 0);
    EXPECT_EQ(Order(list), (std::vector<u32>{1, 4, 3, 2}));

    // Removes the one item with code 3; the message two lines down empties the whole list.
    CtlSendValue87(list, 3);
    EXPECT_EQ(Order(list), (std::vector<u32>{1, 4, 2}));
    CtlSendMsg85(list);
    EXPECT_TRUE(CtlFrameListIsEmpty(list));
}

TEST_F(CtlFrameList, ItemNotificationsReachTheParentWithTheItem) {
    const FrameId list = Make();
    const FrameId item = Add(list, 5);
    // The list wraps the item's code 9 and param 4 in its own notification. The parent's notes
    // show all three values, while the general log shows the list's notification with item code 5.
    FrameNotifyParent(item, 9, 4, nullptr);
    EXPECT_EQ(g_itemNotes, (Log{"item 5 9 4"}));
    EXPECT_EQ(Take(), Log({"notify 7 5"}));
    FrameDestroy(item);  // the frame system's own notifications stay with the list
    EXPECT_EQ(Take(), Log{});
}

TEST_F(CtlFrameList, MisuseIsFatal) {
    const FrameId list = Make(&CtlFrameListSelProc);
    Add(list, 1);
    // Created hidden, so that selecting it below fails on the shown check and not on a missing
    // item.
    Add(list, 2, 0, FRAME_STYLE_HIDDEN);
    FrameId found = 0;
    // Each death check runs its statement in a child process, so the list is unchanged for the
    // next one. The expected text is a regular expression, hence the escaped parentheses further
    // down.
    EXPECT_DEATH(CtlFrameListFindItem(list, 7, 0, &found, nullptr), "No valid case for switch variable 'msg.relation'");
    EXPECT_DEATH(CtlFrameListMoveItem(list, 1, CTL_FRAMELIST_AFTER, 9), "siblingFrameId");
    EXPECT_DEATH(CtlFrameListFindItem(list, CTL_FRAMELIST_BEFORE, 9, &found, nullptr), "siblingFrameId");
    EXPECT_DEATH(CtlFrameListShowItem(list, 9, true), "itemFrameId");
    EXPECT_DEATH(CtlFrameListSelectItem(list, 2), "FrameIsShown\\(itemFrameId\\)");
    EXPECT_DEATH(CtlFrameListSelectItem(list, 9), "itemFrameId");
}

// ---------------------------------------------------------------------------
// The selectable list
// ---------------------------------------------------------------------------
TEST_F(CtlFrameList, OneSelectionTellsTheItemsAndTheParent) {
    const FrameId list = Make(&CtlFrameListSelProc);
    for (u32 c = 1; c <= 3; ++c)
        Add(list, c);
    EXPECT_EQ(Selected(list), 0xFFFFFFFFu);
    CtlFrameListSelectItem(list, 2);
    // Selecting the item that is already selected must add nothing to the log.
    CtlFrameListSelectItem(list, 2);
    EXPECT_EQ(Take(), Log({"2 selected", "notify 9 2"}));
    CtlFrameListSelectItem(list, 3);
    // The order matters: the old item and then the parent hear of the deselection before the new
    // item and the parent hear of the selection.
    EXPECT_EQ(Take(), Log({"2 deselected", "notify 8 2", "3 selected", "notify 9 3"}));
    // An item asks for the selection.
    FrameNotifyParent(CtlFrameListGetItemFrameId(list, 1), CTL_FRAMELIST_ITEM_NOTIFY_SELECT, 0, nullptr);
    EXPECT_EQ(Take(), Log({"3 deselected", "notify 8 3", "1 selected", "notify 9 1"}));
    EXPECT_EQ(Selected(list), 1u);
    EXPECT_TRUE(g_itemNotes.empty()) << "the list consumed it";
    CtlFrameListClearSelection(list);
    // The second clear finds nothing selected and stays silent.
    CtlFrameListClearSelection(list);
    EXPECT_EQ(Take(), Log({"1 deselected", "notify 8 1"}));
    EXPECT_EQ(Selected(list), 0xFFFFFFFFu);
}

// Hiding the selected item selects the next shown one, then the previous
// shown one, and clears the selection when none is left; without the style
// the selection clears at once.
TEST_F(CtlFrameList, AGoingSelectionMovesToAShownNeighbourOrClears) {
    const FrameId list = Make(&CtlFrameListSelProc, CTL_FRAMELIST_STYLE_SELECT_NEXT);
    for (u32 c = 1; c <= 4; ++c)
        Add(list, c);
    // Item 3 is hidden beforehand so that the search onward from 2 has to skip it and land on 4.
    CtlFrameListShowItem(list, 3, false);
    CtlFrameListSelectItem(list, 2);
    Take();
    CtlFrameListShowItem(list, 2, false);
    EXPECT_EQ(Take(), Log({"2 deselected", "notify 8 2", "4 selected", "notify 9 4"}));
    // Nothing follows item 4, so the search turns back, passes the hidden 3 and 2, and ends at 1.
    CtlFrameListShowItem(list, 4, false);
    EXPECT_EQ(Take(), Log({"4 deselected", "notify 8 4", "1 selected", "notify 9 1"}));
    CtlFrameListShowItem(list, 1, false);
    EXPECT_EQ(Take(), Log({"1 deselected", "notify 8 1"}));
    EXPECT_EQ(Selected(list), 0xFFFFFFFFu);

    // Removed, or telling the list it goes, it moves on the same way.
    CtlFrameListShowItem(list, 1, true);
    CtlFrameListShowItem(list, 2, true);
    CtlFrameListSelectItem(list, 1);
    Take();
    // Removing works like hiding: item 2 is the next one shown after 1 and takes over the
    // selection.
    CtlSendValue87(list, 1);
    EXPECT_EQ(Take(), Log({"1 deselected", "notify 8 1", "2 selected", "notify 9 2"}));
    // Item 2 is still in the list and still shown, but it must not be chosen as its own successor.
    // Items 3 and 4 are hidden and 1 is removed, so the selection clears.
    FrameNotifyParent(CtlFrameListGetItemFrameId(list, 2), CTL_FRAMELIST_ITEM_NOTIFY_GOING, 0, nullptr);
    EXPECT_EQ(Take(), Log({"2 deselected", "notify 8 2"}));
    EXPECT_TRUE(g_itemNotes.empty());

    const FrameId plain = Make(&CtlFrameListSelProc);
    Add(plain, 1);
    Add(plain, 2);
    CtlFrameListSelectItem(plain, 1);
    Take();
    CtlFrameListShowItem(plain, 1, false);
    // Item 2 is shown and could take over, but without the style it is left unselected.
    EXPECT_EQ(Take(), Log({"1 deselected", "notify 8 1"}));
}

TEST_F(CtlFrameList, TheFirstItemOfAnAutoSelectingListIsSelectedAndRemovingAllClears) {
    const FrameId list = Make(&CtlFrameListSelProc, CTL_FRAMELIST_STYLE_AUTOSELECT);
    Add(list, 6);
    Add(list, 7);
    // Only the first item added is selected; adding 7 leaves the selection on 6.
    EXPECT_EQ(Take(), Log({"6 selected", "notify 9 6"}));
    CtlSendMsg85(list);
    // Item 7 is not selected in passing while the list empties, so the parent hears of one
    // deselection and nothing more.
    EXPECT_EQ(Take(), Log({"6 deselected", "notify 8 6"}));
    EXPECT_TRUE(CtlFrameListIsEmpty(list));
}

}  // namespace
}  // namespace ctltest
