// The floating dialogs on the frame system with the real UI controls and the
// fakes of the clients: every row opened, rebuilt, moved, saved, closed and
// reopened from its preference, the mobile menu's pages, the start menu's
// commands, the world map's states, the party window and the exit prompt,
// and the windows a module registers in place of the empty bodies.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Base/Rtl/RtlTime.h"
#include "Engine/Frame/FrameTimer.h"
#include "Fakes/FakeAgentView.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeDownload.h"
#include "Fakes/FakeGmApi.h"
#include "Fakes/FakeGmInteract.h"
#include "Fakes/FakeMap.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakePartyCli.h"
#include "Fakes/FakeText.h"
#include "FrInputFixture.h"
#include "GmViewRows.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/View/Gm.h"
#include "Ov/Ui/Game/View/Private/GmViewLocal.h"
#include "Ov/Ui/UiGameFrame.h"
#include "Engine/Dialog/Dialog.h"
#include "Tests/Ov/Ui/UiFrameDeliver.h"

// Named, as the view's test files share one unit.
namespace gm_view_dialogs_test {

constexpr u32 PLAYER_AGENT = 5;
constexpr u32 NO_PREF = PREF_WINDOWS;

// A window a module registers in place of an empty body.
u32 s_builtOpened = 0;
int BuiltProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CREATE)
        ++s_builtOpened;
    return FrameDefProc(hdr, msg, out);
}

// The broadcasts of the start menu's items 3 and 12.
std::vector<u32>& Broadcasts() {
    static std::vector<u32> s_ids;
    return s_ids;
}
int ProbeProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == UI_MSG_EXIT_MENU || hdr->msgId == UI_MSG_OPTIONS) {
        Broadcasts().push_back(hdr->msgId);
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

FramePosition Position(FrameId frame) {
    FramePosition position;
    FrameGetPosition(frame, &position);
    return position;
}

class GmViewDialogs : public frtest::FrInput {
protected:
    void SetUp() override {
        FrInput::SetUp();
        FakeTextReset();
        FakeDownloadGet() = {};
        FakeMissionCliGet() = {};
        FakeMissionCliGet().mapKind = MISSION_MAP_GAME;
        FakeMapGet() = {};
        FakeAgentViewGet() = {};
        FakeCharCliGet() = {};
        FakeCharCliGet().controlledAgent = PLAYER_AGENT;
        FakePartyCliGet() = {};
        FakeGmDialogsGet() = {};
        for (u32 item = 0; item < START_MENU_ITEMS; ++item)
            FakeGmApiStartMenu().usable.insert(item);
        FakeCalls().clear();
        Broadcasts().clear();
        s_builtOpened = 0;
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        PrefInitialize();
        for (u32 style = 0; style <= 8; ++style)
            FrameDefineTextStyle(style, 0, 0, 0xFFFFFFFF, nullptr);
    }
    void TearDown() override {
        Destroy();
        GmViewTestRegisterRows();
        PrefResetAccount();
        FrInput::TearDown();
    }
    void Create() {
        m_screen = FrameCreate(0, 0, 1, FrameDefProc, nullptr, nullptr);
        m_view = FrameCreate(m_screen, FRAME_STYLE_FILL_PARENT, CONTROL_GAME_VIEW, GmViewProc, nullptr, nullptr);
        FramePlace(m_screen, {0, 0}, {1024, 768});
        FrameLayoutPass();
        FrameSubclass(m_view, UiFrameDeliverProc, 0);
        const FrameId probe = FrameCreate(m_screen, 0, 2, ProbeProc, nullptr, nullptr);
        FrameRegisterMessage(probe, UI_MSG_EXIT_MENU);
        FrameRegisterMessage(probe, UI_MSG_OPTIONS);
    }
    void Destroy() {
        if (m_screen)
            FrameDestroy(m_screen);
        m_screen = m_view = 0;
    }
    FrameId Dialog(u32 dialog) const { return FrameGetChild(m_view, GmWindowDialogCode(dialog)); }
    std::set<u32> OpenDialogs() const {
        std::set<u32> open;
        for (u32 dialog = 0; dialog < GM_FLOATING_DIALOGS; ++dialog) {
            if (Dialog(dialog))
                open.insert(dialog);
        }
        return open;
    }
    // Moves the frame as the player's drag does, and tells the view as the
    // chrome does when the drag ends.
    void Drag(FrameId frame, float x, float y) {
        FramePosition position;
        position.anchorFlags = FRAME_ANCHOR_LEFT | FRAME_ANCHOR_BOTTOM;
        position.x1 = x;
        position.y1 = y;
        position.x2 = x + 300;
        position.y2 = y + 200;
        FrameSetPosition(frame, &position);
        FrameBroadcastMessage(UI_MSG_WINDOW_MOVED, &frame, nullptr);
    }
    void FireTimer(i32 code) {
        const FrameMsgTimer timer = {code, 0.3f};
        UiFrameDeliver(m_view, FRAME_MSG_TIMER, &timer, nullptr);
    }
    FrameId m_screen = 0;
    FrameId m_view = 0;
};

// The rows' window preferences and which rows keep their open state there,
// as the table of the dialogs gives them.
struct DialogPrefs {
    u32 pref;
    bool remembered;
};
constexpr DialogPrefs PREFS[GM_FLOATING_DIALOGS] = {
    {54, true},     {55, true},     {56, true},     {97, true},     {98, true},     {99, true},
    {100, true},    {NO_PREF, false}, {57, true},   {58, false},    {59, true},     {60, false},
    {NO_PREF, false}, {61, true},   {62, true},     {63, false},    {64, true},     {65, true},
    {66, false},    {67, true},     {68, false},    {NO_PREF, false}, {94, false},  {69, true},
    {NO_PREF, false}, {NO_PREF, false}, {71, true}, {74, false},    {NO_PREF, false}, {96, true},
    {76, true},     {77, false},    {78, false},    {79, false},    {80, false},    {101, false},
    {102, false},   {103, false},   {104, false},   {81, false},    {82, true},     {83, false},
    {84, true},     {86, false},    {NO_PREF, false}, {NO_PREF, false}, {87, false}, {NO_PREF, false},
    {NO_PREF, false}, {88, false},  {88, false},    {90, false},    {91, false},    {92, false},
    {93, false},    {NO_PREF, false}, {NO_PREF, false}, {NO_PREF, false},
};
// What a new map reopens of them all left open: the remembered rows of a
// start-menu item that can be used, and the minions, which reopen without one.
const std::set<u32> REOPENED = {8, 10, 13, 14, 16, 17, 19, 23, 26, 29, 30, 40, 42};

TEST_F(GmViewDialogs, EveryRowOpensRebuildsSavesClosesAndReopensFromItsPreference) {
    Create();
    for (u32 dialog = 0; dialog < GM_FLOATING_DIALOGS; ++dialog) {
        SCOPED_TRACE(dialog);
        const GmWindowRow& row = *GmViewFindDialog(dialog);
        ASSERT_EQ(row.dialog.windowPref, PREFS[dialog].pref);
        // Opened: one frame at its code, in the dialog's chrome, titled.
        const FrameId frame = GmViewOpenDialog(m_view, dialog, 1, nullptr);
        ASSERT_TRUE(frame);
        EXPECT_EQ(Dialog(dialog), frame);
        EXPECT_TRUE(FrameHasClass(frame, UiCtlDlgProc));
        FakeTextDeliverAll();
        // An empty body without a title of its own takes its start menu item's.
        const u32 title = row.title                                        ? row.title
                          : row.dialog.startMenuItem < START_MENU_ITEMS ? FAKE_START_MENU_TEXT_FIRST + row.dialog.startMenuItem
                                                                         : 0;
        const std::string digits = std::to_string(title);
        EXPECT_EQ(FrameGetTitle(frame), title ? std::u16string(digits.begin(), digits.end()) : u"");
        if (PREFS[dialog].remembered) {
            EXPECT_EQ(PrefGetWindowVisible(PREFS[dialog].pref), 1u);
        }
        // Opened again without an argument it stays; with one it is made anew.
        EXPECT_EQ(GmViewOpenDialog(m_view, dialog, 1, nullptr), frame);
        const FrameId rebuilt = GmViewOpenDialog(m_view, dialog, 1, (const void*)7);
        EXPECT_NE(rebuilt, frame);
        EXPECT_EQ(FrameGetUserData(rebuilt), 7u);
        // Moved: saved to its preference, and there it is made again.
        Drag(rebuilt, 20.0f + dialog, 40.0f + dialog);
        if (PREFS[dialog].pref < NO_PREF) {
            PrefWindow saved;
            PrefGetWindow(PREFS[dialog].pref, &saved);
            PrefPlacement placement;
            PrefWindowToPlacement(saved, &placement);
            EXPECT_EQ(placement.number[0], 20.0f + dialog);
            EXPECT_EQ(placement.number[1], 40.0f + dialog);
            const FrameId again = GmViewOpenDialog(m_view, dialog, 1, (const void*)8);
            EXPECT_EQ(Position(again).x1, 20.0f + dialog);
            EXPECT_EQ(Position(again).y1, 40.0f + dialog);
        }
        // Closed: gone, and a remembered one is recorded closed.
        EXPECT_EQ(GmViewOpenDialog(m_view, dialog, 0, nullptr), 0u);
        EXPECT_FALSE(Dialog(dialog));
        if (PREFS[dialog].remembered) {
            EXPECT_EQ(PrefGetWindowVisible(PREFS[dialog].pref), 0u);
        }
    }
    // All closed: a new map opens none of them.
    Destroy();
    Create();
    EXPECT_TRUE(OpenDialogs().empty());
    // All left open: a new map reopens the remembered ones, where they were.
    for (u32 dialog = 0; dialog < GM_FLOATING_DIALOGS; ++dialog)
        GmViewOpenDialog(m_view, dialog, 1, nullptr);
    Destroy();
    Create();
    EXPECT_EQ(OpenDialogs(), REOPENED);
    EXPECT_EQ(Position(Dialog(DLG_FRIENDS)).x1, 20.0f + (float)DLG_FRIENDS);
    // Of those with a start-menu item, only the usable ones.
    Destroy();
    FakeGmApiStartMenu().usable = {4};
    Create();
    EXPECT_EQ(OpenDialogs(), (std::set<u32>{DLG_FRIENDS, DLG_PARTY_MINIONS}));
}

TEST_F(GmViewDialogs, TheChromeSaysWhenAMovedDialogIsSavedAndOtherFramesAreLeftAlone) {
    Create();
    // The player's close through the chrome records it closed.
    const FrameId friends = GmViewOpenDialog(m_view, DLG_FRIENDS, 1, nullptr);
    FrameClose(friends);
    EXPECT_FALSE(Dialog(DLG_FRIENDS));
    EXPECT_EQ(PrefGetWindowVisible(61), 0u);
    // The vendor keeps its place in a preference of its own, the party
    // window in 75; a frame that is not the view's child, a dead one or a
    // message without its frame save nothing.
    FakePartyCliGet().playerPartyId = 3;
    GmViewShowPartyWindow(m_view, 1);
    Drag(GmViewOpenDialog(m_view, DLG_VENDOR, 1, nullptr), 11, 12);
    Drag(FrameGetChild(m_view, GM_WINDOW_PARTY_MAIN), 13, 14);
    const FrameId stranger = FrameCreate(m_screen, 0, 3, FrameDefProc, nullptr, nullptr);
    Drag(stranger, 15, 16);
    FrameDestroy(stranger);
    FrameBroadcastMessage(UI_MSG_WINDOW_MOVED, &stranger, nullptr);
    FrameBroadcastMessage(UI_MSG_WINDOW_MOVED, nullptr, nullptr);
    std::vector<float> saved;
    for (u32 pref = 0; pref < PREF_WINDOWS; ++pref) {
        PrefWindow window;
        PrefGetWindow(pref, &window);
        PrefPlacement placement;
        PrefWindowToPlacement(window, &placement);
        if (!(placement.flags & FRAME_ANCHOR_AUTO)) {
            saved.push_back((float)pref);
            saved.push_back(placement.number[0]);
        }
    }
    EXPECT_EQ(saved, (std::vector<float>{75, 13, 95, 11}));
}

TEST_F(GmViewDialogs, ARecordWithoutAPlaceLeavesTheDialogWhereItsFormPutsIt) {
    Create();
    // As the account's blob gives a record back: no bit for "no place", and zeros.
    for (const PrefWindow& record : {PrefWindow{0, {0, 0, 0, 0}}, PrefWindow{PREF_WINDOW_OPEN, {0, 0, 0, 0}},
                                     PrefWindow{PREF_WINDOW_NO_PLACEMENT, {0, 0, 0, 0}}}) {
        PrefSetWindow(61, record);
        const FrameId friends = GmViewOpenDialog(m_view, DLG_FRIENDS, 1, (const void*)1);
        EXPECT_TRUE(Position(friends).anchorFlags & FRAME_ANCHOR_AUTO) << record.flags;
    }
    // A saved place is taken, also one at the parent's corner.
    PrefSetWindow(61, PrefWindow{PREF_WINDOW_H_FIRST | PREF_WINDOW_V_SECOND, {0, 0, 300, 200}});
    const FrameId friends = GmViewOpenDialog(m_view, DLG_FRIENDS, 1, (const void*)1);
    EXPECT_FALSE(Position(friends).anchorFlags & FRAME_ANCHOR_AUTO);
}

TEST_F(GmViewDialogs, AModuleRowReplacesItsEmptyBodyAndTheOthersKeepTheirs) {
    GmWindowRow friends = *GmViewFindDialog(DLG_FRIENDS);
    friends.proc = BuiltProc;
    GmWindowRow party = *GmViewFindWindow(GM_WINDOW_PARTY_MAIN);
    party.proc = BuiltProc;
    const GmWindowRow* rows[] = {&friends, &party};
    GmViewRegisterWindowRows(rows);
    FakePartyCliGet().playerPartyId = 3;
    Create();
    const FrameId built = GmViewOpenDialog(m_view, DLG_FRIENDS, 1, nullptr);
    EXPECT_TRUE(FrameHasClass(built, BuiltProc));
    EXPECT_TRUE(FrameHasClass(built, UiCtlDlgProc));
    EXPECT_EQ(s_builtOpened, 1u);
    const FrameId empty = GmViewOpenDialog(m_view, DLG_GUILD, 1, (const void*)5);
    EXPECT_FALSE(FrameHasClass(empty, BuiltProc));
    EXPECT_EQ(FrameGetUserData(empty), 5u);
    GmViewShowPartyWindow(m_view, 1);
    EXPECT_TRUE(FrameHasClass(FrameGetChild(m_view, GM_WINDOW_PARTY_MAIN), BuiltProc));
    EXPECT_EQ(s_builtOpened, 2u);
}

TEST_F(GmViewDialogs, MobileModeTogglesTheMenuOnTheDialogsPage) {
    FakeDownloadGet().featureMask = 1u << CLIENT_FEATURE_MOBILE_HUD;
    Create();
    const std::pair<u32, u32> pages[] = {
        {8, 4},  {10, 15}, {13, 1},  {14, 2},  {16, 3},  {17, 5},  {18, 6},  {19, 5},
        {20, 7}, {23, 8},  {26, 9},  {30, 11}, {39, 12}, {40, 13}, {42, 14}, {54, 16},
    };
    for (const auto& [dialog, page] : pages) {
        GmViewToggleDialog(m_view, dialog, nullptr);
        const FrameId menu = FrameGetChild(m_view, GM_WINDOW_MOBILE_MENU);
        ASSERT_TRUE(menu) << dialog;
        EXPECT_EQ(FrameGetUserData(menu), page) << dialog;
        EXPECT_TRUE(OpenDialogs().empty()) << dialog;
        GmViewToggleDialog(m_view, dialog, nullptr);
        EXPECT_FALSE(FrameGetChild(m_view, GM_WINDOW_MOBILE_MENU)) << dialog;
    }
    // A dialog without a page opens as a dialog; a start menu item goes to
    // its page; an open menu is kept on its page when asked for another.
    GmViewToggleDialog(m_view, DLG_PARTY_MINIONS, nullptr);
    EXPECT_EQ(OpenDialogs(), std::set<u32>{DLG_PARTY_MINIONS});
    EXPECT_EQ(GmViewRunStartMenuItem(m_view, 4), 1u);
    EXPECT_EQ(FrameGetUserData(FrameGetChild(m_view, GM_WINDOW_MOBILE_MENU)), 1u);
    GmViewShowMobileMenu(m_view, 1, 9);
    EXPECT_EQ(FrameGetUserData(FrameGetChild(m_view, GM_WINDOW_MOBILE_MENU)), 1u);
    GmViewRunStartMenuItem(m_view, 4);
    EXPECT_FALSE(FrameGetChild(m_view, GM_WINDOW_MOBILE_MENU));
}

TEST_F(GmViewDialogs, StartMenuItemsRunWhenUsable) {
    FakePartyCliGet().playerPartyId = 3;
    Create();
    // The item and the child it opens; 0 for those that only broadcast.
    const std::pair<u32, u32> items[] = {
        {0, GmWindowDialogCode(DLG_INV_AGGREGATE)}, {1, GmWindowDialogCode(DLG_ATTRIBUTES)},
        {2, GmWindowDialogCode(DLG_DECK_BUILDER)},  {3, 0},
        {4, GmWindowDialogCode(DLG_FRIENDS)},       {5, GmWindowDialogCode(DLG_GUILD)},
        {6, GmWindowDialogCode(DLG_HELP_GUIDE)},    {7, GmWindowDialogCode(DLG_INVENTORY)},
        {8, GM_WINDOW_WORLD_MAP},                   {9, GmWindowDialogCode(DLG_MAP_WINDOW)},
        {10, GmWindowDialogCode(DLG_OBSERVE_SELECT)}, {11, GM_WINDOW_EXIT_PROMPT},
        {12, 0},                                    {13, GM_WINDOW_PARTY_MAIN},
        {14, GmWindowDialogCode(DLG_PARTY_SEARCH)}, {15, GmWindowDialogCode(DLG_QUEST)},
        {16, GmWindowDialogCode(DLG_SCORE_CHART)},
    };
    for (const auto& [item, code] : items) {
        FakeGmApiStartMenu().usable = {};
        EXPECT_EQ(GmViewRunStartMenuItem(m_view, item), 0u) << item;
        FakeGmApiStartMenu().usable = {item};
        EXPECT_EQ(GmViewRunStartMenuItem(m_view, item), 1u) << item;
        if (code) {
            EXPECT_TRUE(FrameGetChild(m_view, code)) << item;
        }
    }
    EXPECT_EQ(Broadcasts(), (std::vector<u32>{UI_MSG_EXIT_MENU, UI_MSG_OPTIONS}));
    // The exit prompt asks with its two answers.
    const FrameId prompt = FrameGetChild(m_view, GM_WINDOW_EXIT_PROMPT);
    EXPECT_TRUE(FrameHasClass(prompt, UiCtlMsgBoxProc));
    EXPECT_TRUE(FrameGetChild(prompt, DLG_MSG_CHILD_BTN_OPTION_A));
    EXPECT_TRUE(FrameGetChild(prompt, DLG_MSG_CHILD_BTN_OPTION_B));
    for (u32 kind = 0; kind < 7; ++kind)
        EXPECT_EQ(GmViewTemplateDialog(kind), 47 + kind);
}

TEST_F(GmViewDialogs, TheWorldMapFadesInCoversTheHudAndFadesOut) {
    Create();
    const FrameId chat = FrameCreate(m_view, 0, GM_WINDOW_CHAT, FrameDefProc, nullptr, nullptr);
    EXPECT_EQ(GmViewGetWorldMapState(m_view), GM_WORLD_MAP_ABSENT);
    GmViewToggleWorldMap(m_view);
    EXPECT_EQ(GmViewGetWorldMapState(m_view), GM_WORLD_MAP_SHOWN);
    const FrameId map = FrameGetChild(m_view, GM_WINDOW_WORLD_MAP);
    EXPECT_TRUE(FrameIsShown(chat));
    // Opening it again while it fades in changes nothing.
    GmViewShowWorldMap(m_view, 1);
    EXPECT_EQ(FrameGetChild(m_view, GM_WINDOW_WORLD_MAP), map);
    // Once faded in it covers the view and the HUD under it hides.
    FireTimer(1);
    EXPECT_EQ(GmViewGetWorldMapState(m_view), GM_WORLD_MAP_COVERING);
    EXPECT_TRUE(GmViewGetState().flags & GM_VIEW_FLAG_WORLD_MAP);
    EXPECT_FALSE(FrameIsShown(chat));
    // Closed, the HUD shows again while the map fades out; asked back while
    // fading it is the same map again.
    GmViewToggleWorldMap(m_view);
    EXPECT_EQ(GmViewGetWorldMapState(m_view), GM_WORLD_MAP_OPENING);
    EXPECT_FALSE(GmViewGetState().flags & GM_VIEW_FLAG_WORLD_MAP);
    EXPECT_TRUE(FrameIsShown(chat));
    GmViewToggleWorldMap(m_view);
    EXPECT_EQ(GmViewGetWorldMapState(m_view), GM_WORLD_MAP_SHOWN);
    FrameUpdateContents(0.5f);
    FrameUpdateContents(0);
    EXPECT_EQ(FrameGetChild(m_view, GM_WINDOW_WORLD_MAP), map);
    EXPECT_NEAR(FrameGetOpacity(map), 1, 1e-3f);
    // Closed before it covered, its timer is stopped; once faded out it is gone.
    GmViewShowWorldMap(m_view, 0);
    FireTimer(1);
    EXPECT_EQ(GmViewGetWorldMapState(m_view), GM_WORLD_MAP_OPENING);
    EXPECT_TRUE(FrameIsShown(chat));
    FrameUpdateContents(0.5f);
    FrameUpdateContents(0);
    EXPECT_EQ(GmViewGetWorldMapState(m_view), GM_WORLD_MAP_ABSENT);
    GmViewShowWorldMap(m_view, 0);
    EXPECT_EQ(GmViewGetWorldMapState(m_view), GM_WORLD_MAP_ABSENT);
}

TEST_F(GmViewDialogs, ThePartyWindowNeedsAPartyAndTogglesByTheMap) {
    Create();
    GmViewToggleParty(m_view);
    EXPECT_FALSE(FrameGetChild(m_view, GM_WINDOW_PARTY_MAIN));
    FakePartyCliGet().playerPartyId = 3;
    GmViewToggleParty(m_view);
    const FrameId party = FrameGetChild(m_view, GM_WINDOW_PARTY_MAIN);
    ASSERT_TRUE(party);
    EXPECT_TRUE(FrameHasClass(party, UiCtlDlgProc));
    GmViewToggleParty(m_view);
    EXPECT_FALSE(FrameGetChild(m_view, GM_WINDOW_PARTY_MAIN));
    // In an outpost the command only brings an open one forward.
    Destroy();
    FakeMissionCliGet().mapKind = MISSION_MAP_OUTPOST;
    Create();
    GmViewToggleParty(m_view);
    EXPECT_FALSE(FrameGetChild(m_view, GM_WINDOW_PARTY_MAIN));
    GmViewShowPartyWindow(m_view, 1);
    GmViewToggleParty(m_view);
    EXPECT_TRUE(FrameGetChild(m_view, GM_WINDOW_PARTY_MAIN));
    // Observing, it hides and shows the party windows and records it; shown
    // with none there, the party window opens.
    Destroy();
    FakeMissionCliGet().observer = true;
    Create();
    GmViewToggleParty(m_view);
    EXPECT_FALSE(FrameGetChild(m_view, GM_WINDOW_PARTY_MAIN));
    EXPECT_EQ(PrefGetFlag(36), 0u);
    GmViewToggleParty(m_view);
    ASSERT_TRUE(FrameGetChild(m_view, GM_WINDOW_PARTY_MAIN));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(m_view, GM_WINDOW_PARTY_MAIN)));
    EXPECT_EQ(PrefGetFlag(36), 1u);
    GmViewToggleParty(m_view);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(m_view, GM_WINDOW_PARTY_MAIN)));
    EXPECT_EQ(PrefGetFlag(36), 0u);
}

TEST_F(GmViewDialogs, AHudWindowFollowsItsPreference) {
    Create();
    // The chat's preference is 4 while playing.
    const FrameId chat = FrameCreate(m_view, 0, GM_WINDOW_CHAT, FrameDefProc, nullptr, nullptr);
    PrefWindow window = {PREF_WINDOW_H_FIRST | PREF_WINDOW_V_FIRST, {30, 50, 330, 250}};
    PrefSetWindow(4, window);
    EXPECT_FALSE(FrameIsShown(chat));
    FramePosition placed = Position(chat);
    EXPECT_FALSE(placed.anchorFlags & FRAME_ANCHOR_AUTO);
    PrefSetWindowVisible(4, 1);
    EXPECT_TRUE(FrameIsShown(chat));
    // A preference that no HUD window uses, or none at all, changes nothing.
    const PrefUiMsgWindow stray = {500, &window};
    FrameBroadcastMessage(PREF_UI_MSG_WINDOW, &stray, nullptr);
    FrameBroadcastMessage(PREF_UI_MSG_WINDOW, nullptr, nullptr);
    EXPECT_TRUE(FrameIsShown(chat));
}

TEST_F(GmViewDialogs, TheHotkeyHintFollowsTheKeyBindings) {
    u32 remap[KEYS];
    for (u32 key = 0; key < KEYS; ++key)
        remap[key] = key;
    remap[20] = 185;  // the friends key
    FrameSetKeyRemap(KEYS, remap);
    Create();
    const FrameId friends = GmViewOpenDialog(m_view, DLG_FRIENDS, 1, nullptr);
    FakeTextDeliverAll();
    EXPECT_NE(std::u16string(FrameGetHotkey(friends)), u"");
    remap[20] = 20;
    FrameSetKeyRemap(KEYS, remap);
    FakeTextDeliverAll();
    EXPECT_EQ(std::u16string(FrameGetHotkey(friends)), u"1");  // text 1, the empty text
}

}  // namespace gm_view_dialogs_test
