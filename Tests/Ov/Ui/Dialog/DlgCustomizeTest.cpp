// The interface customisation page on the whole frame system with the real
// preferences: which windows get a box, the reset and undo buttons as the
// windows move, and the boxes following the windows' shown state.
#include <gtest/gtest.h>

#include <vector>

#include "Base/Rtl/RtlTime.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlScroll.h"
#include "FrInputFixture.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"

namespace {

// Three movable windows of the game, by window preference; the last has no
// frame of its own and so no box.
enum : u32 { PREF_A = 3, PREF_B = 4, PREF_C = 5, PREF_GONE = 6 };

// What the game frame reports for one window. Flags of 0 give it both a box and a handle; the
// UI_CUSTOMIZE_NO_ flags take one away.
struct Answer {
    u32 pref;
    u32 flags;
};
// These live at file scope because GameProc is a plain function with no way to the fixture. The
// answers are read when a page collects its windows, so a test changes them before it opens the
// page.
std::vector<Answer> s_answers;
FrameId s_game;
u32 s_ends;

// The game frame answers for its windows; it also counts the page's end.
int GameProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // The message data is the page's collector, which is filled in place, hence the cast that
    // drops const. The preference number is passed twice because SetUp also uses it as the child
    // code of the window's frame.
    if (hdr->msgId == UI_MSG_CUSTOMIZE_COLLECT) {
        for (const Answer& answer : s_answers)
            UiCustomizeAddWindow((UiCustomizeCollect*)msg, hdr->frameId, answer.pref, answer.flags, answer.pref);
        return 1;
    }
    if (hdr->msgId == UI_MSG_CUSTOMIZE_END) {
        ++s_ends;
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

// A placement that differs from the default; x tells one move from another, as with 50 for A and
// 70 for B.
PrefWindow Moved(float x) {
    return {PREF_WINDOW_OPEN | PREF_WINDOW_H_FIRST, {x, 40, 300, 200}};
}

class DlgCustomize : public frtest::FrInput {
protected:
    // Every window preference is reset first, so a test starts with nothing to reset or undo. The
    // game frame must exist and be registered for both messages before a page opens, or the page
    // would collect no windows.
    void SetUp() override {
        FrInput::SetUp();
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        PrefInitialize();
        for (PrefId pref = 0; pref < PREF_WINDOWS; ++pref)
            PrefResetWindow(pref);
        s_answers = {{PREF_A, 0}, {PREF_B, 0}, {PREF_C, 0}, {PREF_GONE, 0}};
        s_ends = 0;
        s_game = MakeAt(GameProc, 0, {0, 0, 800, 600});
        FrameRegisterMessage(s_game, UI_MSG_CUSTOMIZE_COLLECT);
        FrameRegisterMessage(s_game, UI_MSG_CUSTOMIZE_END);
        // PREF_GONE is left out here though the game frame still answers for it, which gives the
        // tests a window without a frame.
        for (const u32 pref : {PREF_A, PREF_B, PREF_C}) {
            const FrameId window = FrameCreate(s_game, 0, pref, FrameDefProc, nullptr, nullptr);
            FrameSetTitle(window, u"Window");
        }
    }
    FrameId Open() { return MakeAt(DlgCustomizeProc, 0, {100, 100, 600, 500}); }
    // The list child is a scrolling view, so the boxes are not its direct children: they sit in
    // the view's page frame, each under its preference number.
    static FrameId List(FrameId page) {
        FrameId list = 0;
        FrameSendMessage(FrameGetChild(page, DLG_CUSTOMIZE_CHILD_LIST), CTL_VIEW_MSG_GET_PAGE, nullptr, &list);
        return list;
    }
    static bool Enabled(FrameId page, u32 child) { return FrameIsEnabled(FrameGetChild(page, child)); }
    // Sends the notification that a pressed button would send, without using the pointer. Whether
    // the button is enabled is checked separately through Enabled.
    static void Click(FrameId page, u32 child) {
        FrameNotifyParent(FrameGetChild(page, child), CTL_BTN_NOTIFY_ACTIVATED, 0, nullptr);
    }
};

TEST_F(DlgCustomize, TheFlagsChooseBoxesAndWhatResetAndUndoCover) {
    struct Case {
        const char* what;
        std::vector<Answer> answers;
        std::vector<u32> boxes;  // the prefs with a box
        bool resetAfterMove;     // moving PREF_A enables reset
    };
    const Case cases[] = {
        {"every window", {{PREF_A, 0}, {PREF_B, 0}, {PREF_GONE, 0}}, {PREF_A, PREF_B}, true},
        {"a handle but no box", {{PREF_A, UI_CUSTOMIZE_NO_BOX}, {PREF_B, 0}}, {PREF_B}, true},
        {"a box but no handle", {{PREF_A, UI_CUSTOMIZE_NO_HANDLE}, {PREF_B, 0}}, {PREF_A, PREF_B}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before has moved A, which would otherwise enable reset as soon as this page
        // opens.
        PrefResetWindow(PREF_A);
        s_answers = c.answers;
        const FrameId page = Open();
        std::vector<u32> boxes;
        // Looks for all four preferences, not just the answered ones, so a box too many fails the
        // case as well as a missing one.
        for (const u32 pref : {PREF_A, PREF_B, PREF_C, PREF_GONE})
            if (FrameGetChild(List(page), pref))
                boxes.push_back(pref);
        EXPECT_EQ(boxes, c.boxes);
        // Every window at its default: nothing to reset or undo.
        EXPECT_FALSE(Enabled(page, DLG_CUSTOMIZE_CHILD_RESET));
        EXPECT_FALSE(Enabled(page, DLG_CUSTOMIZE_CHILD_UNDO));
        PrefSetWindow(PREF_A, Moved(50));
        // The open page reacts to the preference change itself; nothing is sent to it here.
        // Without a handle A still has its box, but its move counts for neither button.
        EXPECT_EQ(Enabled(page, DLG_CUSTOMIZE_CHILD_RESET), c.resetAfterMove);
        EXPECT_EQ(Enabled(page, DLG_CUSTOMIZE_CHILD_UNDO), c.resetAfterMove);
        FrameDestroy(page);
    }
    // Each of the three pages reported its end once.
    EXPECT_EQ(s_ends, 3u);
}

TEST_F(DlgCustomize, UndoAfterResetRestoresThePlacesOfTheOpening) {
    // A is moved before the page opens and B after it, so the places to return to are A at 50 and
    // B at its default. That is why reset is enabled at once while undo is not.
    PrefSetWindow(PREF_A, Moved(50));
    const FrameId page = Open();
    EXPECT_TRUE(Enabled(page, DLG_CUSTOMIZE_CHILD_RESET));
    EXPECT_FALSE(Enabled(page, DLG_CUSTOMIZE_CHILD_UNDO));
    PrefSetWindow(PREF_B, Moved(70));

    // Reset covers both windows, whether moved before or after the opening. A now differs from its
    // opening place, which enables undo.
    Click(page, DLG_CUSTOMIZE_CHILD_RESET);
    EXPECT_TRUE(PrefIsWindowDefault(PREF_A));
    EXPECT_TRUE(PrefIsWindowDefault(PREF_B));
    EXPECT_FALSE(Enabled(page, DLG_CUSTOMIZE_CHILD_RESET));
    EXPECT_TRUE(Enabled(page, DLG_CUSTOMIZE_CHILD_UNDO));

    // Undo goes back to the opening, not to the moment before the reset: A returns to 50, but B's
    // move to 70 is gone.
    Click(page, DLG_CUSTOMIZE_CHILD_UNDO);
    PrefWindow a, b;
    PrefGetWindow(PREF_A, &a);
    PrefGetWindow(PREF_B, &b);
    EXPECT_TRUE(PrefWindowEqual(a, Moved(50)));
    EXPECT_TRUE(PrefIsWindowDefault(PREF_B)) << "B was at its default when the page opened";
    EXPECT_FALSE(Enabled(page, DLG_CUSTOMIZE_CHILD_UNDO));
    EXPECT_TRUE(Enabled(page, DLG_CUSTOMIZE_CHILD_RESET));
}

TEST_F(DlgCustomize, BoxesAndShownStateFollowEachOther) {
    PrefSetWindowVisible(PREF_A, 1);
    PrefSetWindowVisible(PREF_B, 0);
    const FrameId page = Open();
    const FrameId boxA = FrameGetChild(List(page), PREF_A), boxB = FrameGetChild(List(page), PREF_B);
    ASSERT_TRUE(boxA && boxB);
    EXPECT_EQ(CtlQueryMsg<CTL_BTN_MSG_GET_CHECKED>(boxA), 1u);
    EXPECT_EQ(CtlQueryMsg<CTL_BTN_MSG_GET_CHECKED>(boxB), 0u);
    // The player ticks B off and on.
    FrameNotifyParent(boxA, CTL_BTN_NOTIFY_UNCHECKED, 0, nullptr);
    // The box's notification alone changes the preference: A goes from 1 to 0, and B below from 0
    // to 1.
    EXPECT_EQ(PrefGetWindowVisible(PREF_A), 0u);
    FrameNotifyParent(boxB, CTL_BTN_NOTIFY_CHECKED, 0, nullptr);
    EXPECT_EQ(PrefGetWindowVisible(PREF_B), 1u);
    // A window closed elsewhere clears its box.
    PrefSetWindowVisible(PREF_B, 0);
    // The other direction: the page hears of the preference change while open and updates the box.
    EXPECT_EQ(CtlQueryMsg<CTL_BTN_MSG_GET_CHECKED>(boxB), 0u);
}

TEST_F(DlgCustomize, TheListFillsTheLeftAndTheButtonsTheRightColumn) {
    // Created directly rather than through Open, so that the test sets the page's place and size
    // itself before the layout runs.
    const FrameId page = FrameCreate(0, 0, 77, DlgCustomizeProc, nullptr, nullptr);
    FramePlace(page, {100, 100}, {500, 400});
    FrameLayoutPass();
    FrameLayoutPass();
    const FrameRect pageRect = FrameGetFrameRect(page);
    const FrameRect list = FrameGetFrameRect(FrameGetChild(page, DLG_CUSTOMIZE_CHILD_LIST));
    const FrameRect header = FrameGetFrameRect(FrameGetChild(page, DLG_CUSTOMIZE_CHILD_HEADER));
    const FrameRect reset = FrameGetFrameRect(FrameGetChild(page, DLG_CUSTOMIZE_CHILD_RESET));
    const FrameRect undo = FrameGetFrameRect(FrameGetChild(page, DLG_CUSTOMIZE_CHILD_UNDO));
    EXPECT_EQ(list.left, pageRect.left);
    EXPECT_EQ(list.bottom, pageRect.bottom);
    // The right column takes a fixed 210 units and the list gets the rest, so a page 500 wide
    // leaves it 290.
    EXPECT_EQ(list.right, pageRect.right - 210);
    // The y axis points up, so a frame lies below another when its top is no greater than the
    // other's bottom.
    EXPECT_LE(list.top, header.bottom);
    EXPECT_EQ(header.top, pageRect.top);
    EXPECT_GT(reset.left, list.right);
    EXPECT_GE(reset.right - reset.left, 140);
    EXPECT_LE(undo.top, reset.bottom) << "undo under reset";
    // The boxes stack from the list's top, each as wide as the list.
    const FrameRect boxA = FrameGetFrameRect(FrameGetChild(List(page), PREF_A));
    const FrameRect boxB = FrameGetFrameRect(FrameGetChild(List(page), PREF_B));
    EXPECT_EQ(boxA.right - boxA.left, boxB.right - boxB.left);
    // B's box starts exactly where A's ends, with no gap between them.
    EXPECT_EQ(boxB.top, boxA.bottom);
}

}  // namespace
