// The options dialog on the whole frame system with the real preferences:
// its tabs by variant and account, the page it opens on and remembers, where
// it places its children, and the window record it restores and keeps.
#include <gtest/gtest.h>

#include <vector>

#include "Base/Rtl/RtlTime.h"
#include "DlgOptTestUtil.h"
#include "Engine/Controls/CtlPage.h"
#include "Fakes/FakeDownload.h"
#include "Fakes/FakeLang.h"
#include "Fakes/FakeNetGameClient.h"
#include "Fakes/FakeSound.h"
#include "Fakes/FakeText.h"
#include "Fakes/FakeUi.h"
#include "FrInputFixture.h"
#include "Ov/Download/Download.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"

namespace {

using namespace dlgopt;

// At file scope because ListenerProc is a plain function with no fixture to reach. It grows with
// each broadcast until a test clears it.
std::vector<u32> s_showing;  // UI_MSG_CUSTOMIZE_SHOWING as broadcast

// Records the broadcast and passes each other message to the default procedure. The message
// pointer is not an address here: it carries the value itself, 0 or 1 in these tests, and must not
// be followed.
int ListenerProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == UI_MSG_CUSTOMIZE_SHOWING) {
        s_showing.push_back((u32)(unsigned_ptr)msg);
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

// Keeps track of the dialogs a test opens and drives them through their child frames, the way the
// player's clicks would.
class DlgOptions : public frtest::FrInput {
protected:
    void SetUp() override {
        FrInput::SetUp();
        StartPages();
        // Both variants' window records are reset, so that a place stored by an earlier test
        // cannot move a dialog in this one.
        PrefResetWindow(DLG_OPTIONS_WINDOW_GAME);
        PrefResetWindow(DLG_OPTIONS_WINDOW_PREGAME);
        s_showing.clear();
        const FrameId listener = MakeAt(ListenerProc, 0, {0, 0, 1, 1});
        // The listener gets the broadcast because it is registered for it; its place and its size
        // of one by one play no part.
        FrameRegisterMessage(listener, UI_MSG_CUSTOMIZE_SHOWING);
        // The last page outlives every dialog: each test starts on the first.
        Choose(Open(0), DLG_OPTIONS_PAGE_GENERAL);
        CloseAll();
        // Opening a dialog and choosing a page above broadcast too, so the record is emptied once
        // more and a test sees only its own messages.
        s_showing.clear();
    }
    // The dialogs go first, while the frame system that FrInput takes down still stands.
    void TearDown() override {
        CloseAll();
        FrInput::TearDown();
    }
    // Every dialog gets the same code, 100, under the same parent, so a test closes one before it
    // opens the next. The id is kept for CloseAll.
    FrameId Open(u32 styles) {
        m_dialogs.push_back(FrameCreate(0, styles, 100, DlgOptionsProc, nullptr, nullptr));
        return m_dialogs.back();
    }
    // Skips a dialog that is already gone, and empties the list so that no old id is destroyed a
    // second time.
    void CloseAll() {
        for (const FrameId dialog : m_dialogs)
            if (FrameIsValid(dialog))
                FrameDestroy(dialog);
        m_dialogs.clear();
    }
    static FrameId Pages(FrameId dialog) { return FrameGetChild(dialog, DLG_OPTIONS_CHILD_PAGES); }
    static u32 Current(FrameId dialog) { return CtlQueryMsg<CTL_PAGE_MSG_GET_CURRENT>(Pages(dialog)); }
    // The player clicks the page's tab.
    static void Choose(FrameId dialog, u32 page) {
        // Tabs are stored under the complement of the page number: page 0 under 0xFFFFFFFF, page 5
        // under 0xFFFFFFFA.
        FrameNotifyParent(FrameGetChild(Pages(dialog), ~page), CTL_BTN_NOTIFY_ACTIVATED, 0, nullptr);
    }
    // Lists the pages, in rising order, whose tab exists and is in the wanted state. A page with
    // no tab at all is in neither list, which is how the tests tell a missing tab from a disabled
    // one.
    static std::vector<u32> Tabs(FrameId dialog, bool enabled) {
        std::vector<u32> tabs;
        for (u32 page = 0; page < DLG_OPTIONS_PAGES; ++page) {
            const FrameId tab = FrameGetChild(Pages(dialog), ~page);
            if (tab && FrameIsEnabled(tab) == enabled)
                tabs.push_back(page);
        }
        return tabs;
    }

    std::vector<FrameId> m_dialogs;
};

TEST_F(DlgOptions, TabsByVariantAndAccount) {
    // A page named in neither list must have no tab: page 5 in the cases without the gamepad
    // feature.
    struct Case {
        const char* what;
        u32 styles;
        bool gamepad;
        std::vector<u32> enabled, disabled;
    };
    // The two conditions act apart. The variant before the game disables 3 and 4 but leaves their
    // tabs in place, while the feature alone decides whether 5 exists; with both, 0, 1, 2 and 5
    // are enabled.
    const Case cases[] = {
        {"in the game", 0, false, {0, 1, 2, 3, 4}, {}},
        {"with the gamepad feature", 0, true, {0, 1, 2, 3, 4, 5}, {}},
        {"before the game", DLG_OPTIONS_STYLE_PREGAME, false, {0, 1, 2}, {3, 4}},
        {"before the game, gamepad", DLG_OPTIONS_STYLE_PREGAME, true, {0, 1, 2, 5}, {3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the dialog opens, because the tabs are examined right after its creation with
        // no update between.
        FakeDownloadGet().featureMask = c.gamepad ? 1u << CLIENT_FEATURE_GAMEPAD : 0;
        const FrameId dialog = Open(c.styles);
        EXPECT_EQ(Tabs(dialog, true), c.enabled);
        EXPECT_EQ(Tabs(dialog, false), c.disabled);
        EXPECT_EQ(Current(dialog), (u32)DLG_OPTIONS_PAGE_GENERAL);
        // The pages that scroll hold their procedure as their list's item.
        EXPECT_TRUE(FrameHasClass(DlgOptionsGetPage(dialog, DLG_OPTIONS_PAGE_GENERAL), DlgOptGeneralProc));
        EXPECT_TRUE(FrameHasClass(DlgOptionsGetPage(dialog, DLG_OPTIONS_PAGE_SOUND), DlgOptSoundProc));
        // Holds for the customisation page as well: both pages have their procedure only in the
        // game.
        const bool keys = !(c.styles & DLG_OPTIONS_STYLE_PREGAME);
        EXPECT_EQ(FrameHasClass(DlgOptionsGetPage(dialog, DLG_OPTIONS_PAGE_KEYS), DlgKeyProc), keys);
        EXPECT_EQ(FrameHasClass(DlgOptionsGetPage(dialog, DLG_OPTIONS_PAGE_CUSTOMIZE), DlgCustomizeProc), keys);
        EXPECT_EQ(DlgOptionsGetPage(dialog, DLG_OPTIONS_PAGE_GAMEPAD) != 0, c.gamepad);
        CloseAll();
    }
}

TEST_F(DlgOptions, TheLastPageChosenInTheGameOpensAgain) {
    FrameId dialog = Open(0);
    Choose(dialog, DLG_OPTIONS_PAGE_SOUND);
    EXPECT_EQ(Current(dialog), (u32)DLG_OPTIONS_PAGE_SOUND);
    // The three broadcasts so far are 0 for opening on the general page, 0 for the sound page and
    // 1 for the customisation page.
    Choose(dialog, DLG_OPTIONS_PAGE_CUSTOMIZE);
    // The opening shows the last page too.
    EXPECT_EQ(s_showing, (std::vector<u32>{0, 0, 1}));
    CloseAll();
    s_showing.clear();
    dialog = Open(0);
    EXPECT_EQ(Current(dialog), (u32)DLG_OPTIONS_PAGE_CUSTOMIZE);
    EXPECT_EQ(s_showing, std::vector<u32>{1});
    // Leaves the key page as the remembered one, a page that the variant before the game cannot
    // show and must replace with the first.
    Choose(dialog, DLG_OPTIONS_PAGE_KEYS);
    CloseAll();

    // Before the game the key and customisation pages cannot show, and a
    // page chosen there is not remembered.
    dialog = Open(DLG_OPTIONS_STYLE_PREGAME);
    EXPECT_EQ(Current(dialog), (u32)DLG_OPTIONS_PAGE_GENERAL);
    Choose(dialog, DLG_OPTIONS_PAGE_SOUND);
    CloseAll();
    EXPECT_EQ(Current(Open(0)), (u32)DLG_OPTIONS_PAGE_KEYS);
}

// The style overrides the remembered page without replacing it, and a page chosen by hand in such
// a dialog is not remembered either: the sound page chosen first is still the one that opens at
// the end.
TEST_F(DlgOptions, OpeningOnTheCustomisationPageRemembersNothing) {
    Choose(Open(0), DLG_OPTIONS_PAGE_SOUND);
    CloseAll();
    s_showing.clear();
    const FrameId dialog = Open(DLG_OPTIONS_STYLE_CUSTOMIZE);
    EXPECT_EQ(Current(dialog), (u32)DLG_OPTIONS_PAGE_CUSTOMIZE);
    EXPECT_EQ(s_showing, std::vector<u32>{1});
    Choose(dialog, DLG_OPTIONS_PAGE_GENERAL);
    // The 1 came with the opening, the 0 with leaving the customisation page.
    EXPECT_EQ(s_showing, (std::vector<u32>{1, 0}));
    CloseAll();
    EXPECT_EQ(Current(Open(0)), (u32)DLG_OPTIONS_PAGE_SOUND);
}

TEST_F(DlgOptions, ALastPageTheAccountNoLongerHasOpensTheFirst) {
    FakeDownloadGet().featureMask = 1u << CLIENT_FEATURE_GAMEPAD;
    Choose(Open(0), DLG_OPTIONS_PAGE_GAMEPAD);
    CloseAll();
    // Taking the feature away removes the tab of the remembered page, so the next dialog has to
    // fall back.
    FakeDownloadGet().featureMask = 0;
    EXPECT_EQ(Current(Open(0)), (u32)DLG_OPTIONS_PAGE_GENERAL);
}

// Laid out before its text arrives, the build line takes its place after.
TEST_F(DlgOptions, TheBuildLineSitsUnderThePages) {
    const FrameId dialog = Open(0);
    FramePlace(dialog, {100, 50}, {500, 400});
    FrameLayoutPass();
    // One delivery can lead to further requests, so the texts are handed out in three rounds
    // before the second layout.
    for (int round = 0; round < 3; ++round)
        FakeTextDeliverAll();
    FrameLayoutPass();
    const FrameId build = FrameGetChild(dialog, DLG_OPTIONS_CHILD_BUILD);
    // Looks for the id alone, so the test doesn't depend on the build number or name among the
    // parameters.
    EXPECT_NE(Coded(build).find(u"1346"), std::u16string::npos);
    FramePoint buildPos, buildDims, pagesPos, pagesDims, client;
    FrameGetPlacement(build, &buildPos, &buildDims, &client, nullptr);
    FrameGetPlacement(Pages(dialog), &pagesPos, &pagesDims, nullptr, nullptr);
    EXPECT_EQ(buildPos.x, 0);
    EXPECT_EQ(buildPos.y, 0);
    // Without this a build line of no height would pass the checks below, with the pages filling
    // everything from 0.
    EXPECT_GT(buildDims.y, 0);
    EXPECT_EQ(pagesPos.x, 0);
    EXPECT_EQ(pagesPos.y, buildDims.y);
    // Heights count up from the bottom. With 380 inside the dialog and a build line of 20, the
    // pages start at 20 and are 360 high.
    EXPECT_EQ(pagesDims.y, client.y - buildDims.y);
}

TEST_F(DlgOptions, TheWindowRecordIsKeptAndRestored) {
    // Left 100, top 150 down from the parent's top, right 600, bottom 550 down.
    struct Case {
        const char* what;
        u32 flags;
        bool restored;
    };
    // Only a record held by its left and top edges, with bit 6 clear, is restored; the shown bit
    // makes no difference.
    const Case cases[] = {
        {"left and top", PREF_WINDOW_H_FIRST | PREF_WINDOW_V_FIRST, true},
        {"shown, left and top", PREF_WINDOW_OPEN | PREF_WINDOW_H_FIRST | PREF_WINDOW_V_FIRST, true},
        {"other edges", PREF_WINDOW_H_FIRST | PREF_WINDOW_V_SECOND, false},
        {"with the UI bit", PREF_WINDOW_UI_BIT6 | PREF_WINDOW_H_FIRST | PREF_WINDOW_V_FIRST, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrefSetWindow(DLG_OPTIONS_WINDOW_PREGAME, {c.flags, {100, 150, 600, 550}});
        const FrameId dialog = Open(DLG_OPTIONS_STYLE_PREGAME);
        FramePosition position;
        FrameGetPosition(dialog, &position);
        if (c.restored) {
            EXPECT_EQ(position.anchorFlags, (u32)(FRAME_ANCHOR_LEFT | FRAME_ANCHOR_TOP));
            EXPECT_EQ(position.x1, 100);
            EXPECT_EQ(position.x2, 600);
            // The vertical pair changes order: y1 takes the record's bottom, 550, and y2 its top,
            // 150.
            EXPECT_EQ(position.y1, 550);
            EXPECT_EQ(position.y2, 150);
        } else {
            // Checks only that the record's anchors were not taken over; where the dialog stands
            // instead is left open.
            EXPECT_NE(position.anchorFlags, (u32)(FRAME_ANCHOR_LEFT | FRAME_ANCHOR_TOP));
        }
        CloseAll();
    }

    // A move stores the place from the parent's top, with the shown bit and
    // bit 6 of the stored record; the other variant's record stays.
    struct Save {
        u32 before, after;
    };
    const Save saves[] = {
        {PREF_WINDOW_OPEN | PREF_WINDOW_UI_BIT6,
         PREF_WINDOW_OPEN | PREF_WINDOW_UI_BIT6 | PREF_WINDOW_H_FIRST | PREF_WINDOW_V_FIRST},
        {PREF_WINDOW_OPEN, PREF_WINDOW_OPEN | PREF_WINDOW_H_FIRST | PREF_WINDOW_V_FIRST},
    };
    // Marker values for the record that must stay untouched; the 1 is looked for after each save.
    PrefSetWindow(DLG_OPTIONS_WINDOW_PREGAME, {0, {1, 2, 3, 4}});
    for (const Save& save : saves) {
        PrefSetWindow(DLG_OPTIONS_WINDOW_GAME, {save.before, {0, 0, 0, 0}});
        const FrameId dialog = Open(0);
        // Placed from the bottom left: the bottom edge is at 200 and the top edge at 200 + 400 =
        // 600.
        FramePlace(dialog, {100, 200}, {500, 400});
        FrameLayoutPass();
        // Sent straight to the dialog, in place of a real drag that ends.
        FrameFromId(dialog)->msg.Send(FRAME_MSG_MOVE_END, nullptr, nullptr);
        PrefWindow stored;
        PrefGetWindow(DLG_OPTIONS_WINDOW_GAME, &stored);
        EXPECT_EQ(stored.flags, save.after);
        const float parentH = frtest::ROOT_H;
        EXPECT_EQ(stored.number[0], 100);
        // The top edge as a distance down from the parent's top. For a parent 1000 high the record
        // would hold 1000 - 600 = 400 here and 1000 - 200 = 800 for the bottom.
        EXPECT_EQ(stored.number[1], parentH - 600);
        EXPECT_EQ(stored.number[2], 600);
        EXPECT_EQ(stored.number[3], parentH - 200);
        PrefWindow other;
        PrefGetWindow(DLG_OPTIONS_WINDOW_PREGAME, &other);
        EXPECT_EQ(other.number[0], 1);
        CloseAll();
    }

    // Opened again, it stands where it was left.
    const FrameId again = Open(0);
    // The dialog restores the record of the last save above, and its placement is read only after
    // a layout.
    FrameLayoutPass();
    FramePoint pos, dims;
    FrameGetPlacement(again, &pos, &dims, nullptr, nullptr);
    EXPECT_EQ(pos.x, 100);
    // The stored distance turned back: parentH - (parentH - 200) = 200 from the bottom.
    EXPECT_EQ(pos.y, 200);
    EXPECT_EQ(dims.x, 500);
    EXPECT_EQ(dims.y, 400);
}

}  // namespace
