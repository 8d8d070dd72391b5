// The placement container's edges and layout, the frame queue's turns across
// the queue frames of one list, and the re-authentication panel's button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Rtl/RtlTime.h"
#include "FrInputFixture.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Account/UiAccount.h"
#include "Ov/Ui/Shell/UiShell.h"
#include "Ov/Ui/UiPlace.h"

namespace {

// Checks the edge classifier with plain numbers, and drives the placement container, the frame
// queues and the re-authentication panel through messages and notifications. Item and listener
// procs append what the queues tell them to this one static log, so comparing it checks both the
// messages and their order across frames. The fixture empties the log before each of its tests,
// and a test clears it again before a step whose messages it compares alone. The answer items give
// to "should hide" is shared state too, reset by the same set-up.
std::vector<std::string>& Heard() {
    static std::vector<std::string> heard;
    return heard;
}

// Half the size of the 200 by 100 container used below, so left, centred and right give three
// distinct x values: 0, 50 and 100.
constexpr FramePoint ITEM_SIZE = {100, 50};
// Items answer "should hide" with this.
u32 s_hideAnswer = 1;

// A queue item: a fixed size, and a line for each message the queue sends it.
int ItemProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // The log names an item by its child code, which the test picks, not by its frame id. A zero
    // frame id has no code to look up and gives an empty name.
    const std::string code = hdr->frameId ? std::to_string(FrameGetChildCode(hdr->frameId)) : "";
    switch (hdr->msgId) {
        case FRAME_MSG_MEASURE:
            *((const FrameMsgMeasure*)msg)->out = ITEM_SIZE;
            return 1;
        case UI_FRAME_QUEUE_ITEM_ACTIVATED:
            Heard().push_back("activated " + code);
            return 1;
        case UI_FRAME_QUEUE_ITEM_SHOULD_HIDE:
            Heard().push_back("asked " + code);
            *(u32*)out = s_hideAnswer;
            return 1;
        case UI_FRAME_QUEUE_ITEM_WAITING:
            Heard().push_back("waiting " + code);
            return 1;
        default:
            return FrameDefProc(hdr, msg, out);
    }
}

// An item that stays out of the queue, as a class may decide.
int UnqueuedItemProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // The mark has to be in the user data by the time creation ends, when the queue can look at
    // it. Creation then still runs through ItemProc to the default handling.
    if (hdr->msgId == FRAME_MSG_CREATE)
        FrameSetUserData(hdr->frameId, UI_FRAME_QUEUE_NOT_QUEUED);
    return ItemProc(hdr, msg, out);
}

// Hears the queues from outside them: the message carries a u32, logged as "shown 1" when an item
// comes up and "shown 0" when it goes.
int ListenerProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == UI_MSG_FRAME_QUEUE_ITEM)
        Heard().push_back("shown " + std::to_string(*(const u32*)msg));
    return FrameDefProc(hdr, msg, out);
}

// Each axis is decided on its own, and an axis with no flag is centred. For x = 880 and width 100
// in a parent of 1000, the right gap is 20 and the left 880, while the middle is 430 off centre,
// so RIGHT wins. In height the middle is 10 off centre against a gap of 340, so no y flag is set.
TEST(UiRectClassifyEdges, PicksTheNearestEdgeOrTheCentre) {
    struct Case {
        const char* name;
        FramePoint pos, size;
        // Takes the centre out of the choice, so both axes must name an edge. At x = 300 and width
        // 400 both gaps are 300: the centre wins while allowed, and without it the tie goes to the
        // left.
        bool noCentre;
        u32 flags;
    };
    const FramePoint parent = {1000, 800};
    const Case cases[] = {
        {"bottom-left corner", {0, 0}, {100, 100}, false, UI_PLACE_LEFT | UI_PLACE_Y0},
        {"top-right corner", {900, 700}, {100, 100}, false, UI_PLACE_RIGHT | UI_PLACE_Y1},
        {"middle", {450, 350}, {100, 100}, false, 0},
        {"middle without centre", {450, 350}, {100, 100}, true, UI_PLACE_LEFT | UI_PLACE_Y0},
        {"just right of middle", {460, 350}, {100, 100}, true, UI_PLACE_RIGHT | UI_PLACE_Y0},
        {"right edge, centred height", {880, 360}, {100, 100}, false, UI_PLACE_RIGHT},
        {"near the left edge beats the centre", {100, 100}, {100, 100}, false, UI_PLACE_LEFT | UI_PLACE_Y0},
        {"past the left edge counts its distance", {-300, 0}, {100, 100}, false, UI_PLACE_LEFT | UI_PLACE_Y0},
        {"wider than the parent", {-200, 0}, {1400, 100}, false, UI_PLACE_Y0},
        {"equal distances go left", {300, 0}, {400, 100}, false, UI_PLACE_Y0},
        {"equal distances without centre", {300, 0}, {400, 100}, true, UI_PLACE_LEFT | UI_PLACE_Y0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UiRectClassifyEdges(c.pos, c.size, parent, c.noCentre), c.flags);
    }
}

class UiPlace : public frtest::FrInput {
protected:
    // The base set-up comes first, since the listener is created in the frame system. The log and
    // the hide answer are statics, so they would otherwise carry over from the test before.
    void SetUp() override {
        FrInput::SetUp();
        Heard().clear();
        s_hideAnswer = 1;
        listener = FrameCreate(0, 0, 99, ListenerProc, nullptr, nullptr);
        FrameRegisterMessage(listener, UI_MSG_FRAME_QUEUE_ITEM);
    }
    // The shared list outlives a test: its queue frames leave it here.
    void TearDown() override {
        for (FrameId queue : queues)
            FrameDestroy(queue);
        FrInput::TearDown();
    }

    FramePoint PosOf(FrameId frame) {
        FramePoint pos = {};
        FrameGetPlacement(frame, &pos, nullptr, nullptr, nullptr);
        return pos;
    }

    // With ownList at 0 the queue joins the shared list and competes with the other queues there.
    // The frame is noted for TearDown, so a test need not destroy it.
    FrameId MakeQueue(u32 priority, u32 code, u32 styles = 0, u32 ownList = 0) {
        UiFrameQueueCreate create = {priority, ownList};
        const FrameId queue = FrameCreate(0, styles, code, UiFrameQueueProc, &create, nullptr);
        FramePlace(queue, {0, 0}, {400, 300});
        queues.push_back(queue);
        return queue;
    }

    // The queue creates the item and hands its frame back through the message's out pointer; 0
    // means that nothing was written there.
    FrameId AddItem(FrameId queue, u32 code, FrameProc proc = ItemProc) {
        const UiPlaceItem item = {0, code, proc, nullptr};
        FrameId frame = 0;
        FrameSendMessage(queue, UI_FRAME_QUEUE_MSG_ADD, &item, &frame);
        return frame;
    }

    FrameId listener = 0;
    std::vector<FrameId> queues;
};

TEST_F(UiPlace, TheContainerKeepsItsChildAgainstTheNearestEdge) {
    const FrameId container = FrameCreate(0, 0, 1, UiPlacementContainerProc, nullptr, nullptr);
    const FrameId child = UiPlacementContainerAdd(container, 0, 7, ItemProc, nullptr);
    ASSERT_TRUE(child);
    EXPECT_EQ(UiPlacementContainerGet(container, 7), child);
    EXPECT_EQ(FrameTestStyles(child, UI_PLACE_ITEM_STYLES), UI_PLACE_ITEM_STYLES);

    // Flush with the root's right edge, half way up: the child goes right,
    // centred in height.
    FramePlace(container, {frtest::ROOT_W - 200, 300}, {200, 100});
    FrameLayoutPass();
    // The child is 100 wide in a container of 200, so against the right edge it starts at 200 -
    // 100 = 100; centred in height it starts at (100 - 50) / 2 = 25.
    EXPECT_EQ(frtest::Num(PosOf(child).x), "100");
    EXPECT_EQ(frtest::Num(PosOf(child).y), "25");

    // The container's middle is now the root's middle, so both axes centre: x is (200 - 100) / 2 =
    // 50.
    FramePlace(container, {frtest::ROOT_W / 2 - 100, frtest::ROOT_H / 2 - 50}, {200, 100});
    FrameLayoutPass();
    EXPECT_EQ(frtest::Num(PosOf(child).x), "50");
    EXPECT_EQ(frtest::Num(PosOf(child).y), "25");

    FramePlace(container, {0, 0}, {200, 100});
    FrameLayoutPass();
    EXPECT_EQ(frtest::Num(PosOf(child).x), "0");
    EXPECT_EQ(frtest::Num(PosOf(child).y), "0");

    // The container finds the child by its code, 7, passed in the message pointer itself, and
    // destroys it.
    FrameSendMessage(container, UI_PLACE_MSG_REMOVE, (const void*)(unsigned_ptr)7, nullptr);
    EXPECT_FALSE(FrameIsValid(child));
}

TEST_F(UiPlace, QueuesTakeTurnsByPriorityThenArrival) {
    const FrameId high = MakeQueue(5, 1);
    const FrameId low = MakeQueue(3, 2);
    // Nothing shows yet: the first item shows at once, whatever its priority.
    const FrameId first = AddItem(low, 10);
    const FrameId a1 = AddItem(high, 20);
    const FrameId a2 = AddItem(high, 21);
    const FrameId b2 = AddItem(low, 11);
    // Three items join behind item 10, yet it is told just once that others are waiting. The
    // waiting items hear nothing until their turn.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"activated 10", "shown 1", "waiting 10"}));
    EXPECT_TRUE(FrameIsShown(first));
    EXPECT_FALSE(FrameIsShown(a1) || FrameIsShown(a2) || FrameIsShown(b2));

    // Removing the shown item hides it and shows the oldest of the highest priority.
    Heard().clear();
    // The item is asked first and agrees, so it is hidden and marked as not queued, but its frame
    // stays alive. Item 20 follows, ahead of item 11, because its queue has priority 5 against 3.
    FrameSendMessage(low, UI_FRAME_QUEUE_MSG_REMOVE, (const void*)(unsigned_ptr)10, nullptr);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"asked 10", "shown 0", "activated 20", "shown 1"}));
    EXPECT_FALSE(FrameIsShown(first));
    EXPECT_EQ((u32)FrameGetUserData(first), UI_FRAME_QUEUE_NOT_QUEUED);

    Heard().clear();
    // An item that reports itself done is not asked whether to hide. The second call relies on the
    // first having brought a2 up; once it is done too, the high queue is empty and the low one
    // gets its turn.
    FrameNotifyParent(a1, UI_FRAME_QUEUE_NOTIFY_DONE, 0, nullptr);
    FrameNotifyParent(a2, UI_FRAME_QUEUE_NOTIFY_DONE, 0, nullptr);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"shown 0", "activated 21", "shown 1", "shown 0", "activated 11",
                                                 "shown 1"}));
    EXPECT_TRUE(FrameIsShown(b2));
    EXPECT_FALSE(FrameIsShown(a2));

    // A hidden item that is removed is destroyed.
    FrameSendMessage(low, UI_FRAME_QUEUE_MSG_REMOVE, (const void*)(unsigned_ptr)10, nullptr);
    EXPECT_FALSE(FrameIsValid(first));
}

TEST_F(UiPlace, ItemsAskTheirQueue) {
    // A list of its own keeps the answers below independent of other queues.
    const FrameId queue = MakeQueue(1, 1, 0, 1);
    const FrameId shown = AddItem(queue, 10);
    const FrameId waiting = AddItem(queue, 11);
    const FrameId outside = AddItem(queue, 12, UnqueuedItemProc);
    EXPECT_FALSE(FrameIsShown(outside));

    // Starts at a value that is neither answer, so a notification that leaves it unwritten fails
    // the check.
    u32 answer = 7;
    FrameNotifyParent(shown, UI_FRAME_QUEUE_NOTIFY_IS_ACTIVE, 0, &answer);
    EXPECT_EQ(answer, 1u);
    FrameNotifyParent(waiting, UI_FRAME_QUEUE_NOTIFY_IS_ACTIVE, 0, &answer);
    EXPECT_EQ(answer, 0u);
    FrameNotifyParent(shown, UI_FRAME_QUEUE_NOTIFY_LATER_QUEUED, 0, &answer);
    EXPECT_EQ(answer, 1u);
    // Item 12 was added later but is not queued, so it does not count as waiting behind item 11.
    FrameNotifyParent(waiting, UI_FRAME_QUEUE_NOTIFY_LATER_QUEUED, 0, &answer);
    EXPECT_EQ(answer, 0u);

    // Leaving the queue but staying shown keeps the turn; destroying it passes it on.
    Heard().clear();
    FrameNotifyParent(shown, UI_FRAME_QUEUE_NOTIFY_DEQUEUE, 0, nullptr);
    EXPECT_TRUE(FrameIsShown(shown));
    EXPECT_TRUE(Heard().empty());
    FrameDestroy(shown);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"shown 0", "activated 11", "shown 1"}));

    // An item that says it stays is only dequeued; a shown one comes back in
    // line when it asks and nothing else shows.
    Heard().clear();
    // Items now refuse to hide. Removal therefore logs the question but no "shown 0", and item 11
    // stays visible without a place in the queue.
    s_hideAnswer = 0;
    FrameSendMessage(queue, UI_FRAME_QUEUE_MSG_REMOVE, (const void*)(unsigned_ptr)11, nullptr);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"asked 11"}));
    EXPECT_TRUE(FrameIsShown(waiting));
    Heard().clear();
    FrameNotifyParent(waiting, UI_FRAME_QUEUE_NOTIFY_REQUEUE, 0, nullptr);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"activated 11", "shown 1"}));
    FrameId got = 0;
    FrameSendMessage(queue, UI_FRAME_QUEUE_MSG_GET, (const void*)(unsigned_ptr)11, &got);
    EXPECT_EQ(got, waiting);

    // Clearing destroys the unqueued item as well as the queued one, but leaves the queue frame
    // itself.
    FrameSendMessage(queue, UI_FRAME_QUEUE_MSG_CLEAR, nullptr, nullptr);
    EXPECT_FALSE(FrameIsValid(waiting) || FrameIsValid(outside));
    EXPECT_TRUE(FrameIsValid(queue));
}

// Both queues have priority 2, so arrival decides: 10, 11, then 20. Destroying the shown item
// passes the turn on, and losing the last item takes the transient queue with it.
TEST_F(UiPlace, ATransientQueueGoesWithItsLastItem) {
    const FrameId keep = MakeQueue(2, 1);
    const FrameId transient = MakeQueue(2, 2, UI_FRAME_QUEUE_STYLE_TRANSIENT);
    const FrameId first = AddItem(transient, 10);
    const FrameId second = AddItem(transient, 11);
    const FrameId other = AddItem(keep, 20);
    FrameDestroy(first);
    EXPECT_TRUE(FrameIsValid(transient));
    EXPECT_TRUE(FrameIsShown(second));
    FrameDestroy(second);
    EXPECT_FALSE(FrameIsValid(transient));
    // The list still turns to the queue that is left.
    EXPECT_TRUE(FrameIsShown(other));
}

TEST_F(UiPlace, TheReauthButtonWaitsForTheBox) {
    // The box's login dialog reads the last login's preferences and the time.
    TimeContextSet(ExeTimeGetFileTime() | 1, ExeTimeGetMs());
    PrefInitialize();
    // Has to be set before the button is pressed, as the press opens the box.
    UiErrorSetAuthDialog(ActDlgAuthProc);
    const FrameId panel = FrameCreate(0, 0, 1, UiReauthProc, nullptr, nullptr);
    FramePlace(panel, {0, 0}, {400, 200});
    FrameLayoutPass();
    const FrameId button = FrameGetChild(panel, UI_REAUTH_CHILD_BUTTON);
    const FrameId text = FrameGetChild(panel, UI_REAUTH_CHILD_TEXT);
    ASSERT_TRUE(button && text);
    FramePoint pos, dims;
    FrameGetPlacement(text, &pos, &dims, nullptr, nullptr);
    // The panel is 400 by 200, so a text 300 wide at x = 50 leaves 50 on either side.
    EXPECT_EQ(frtest::Num(pos.x) + "," + frtest::Num(pos.y) + " " + frtest::Num(dims.x) + "x" + frtest::Num(dims.y),
              "50,90 300x100");

    // The button is disabled while the box is open, so a second press cannot come from it. Closing
    // the box enables it again.
    FrameNotifyParent(button, CTL_BTN_NOTIFY_ACTIVATED, 0, nullptr);
    EXPECT_FALSE(FrameIsEnabled(button));
    const FrameId box = FrameGetChild(panel, UI_REAUTH_CHILD_BOX);
    ASSERT_TRUE(box);
    FrameNotifyParent(box, UI_ERROR_NOTIFY_CLOSED, 0, nullptr);
    EXPECT_TRUE(FrameIsEnabled(button));

    // This press opens a box anew, so it is looked up again by its child code. After a yes the
    // button stays disabled, unlike after a plain close.
    FrameNotifyParent(button, CTL_BTN_NOTIFY_ACTIVATED, 0, nullptr);
    FrameNotifyParent(FrameGetChild(panel, UI_REAUTH_CHILD_BOX), UI_ERROR_NOTIFY_YES, 0, nullptr);
    EXPECT_FALSE(FrameIsEnabled(button));
}

}  // namespace
