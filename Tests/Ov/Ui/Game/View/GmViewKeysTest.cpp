// The game view's key actions on the frame system with the real camera and
// walking and the fakes of the clients, the agent views and the windows the
// keys reach: the rows that reach built modules, the checks that run before
// the table, and the keys whose effect lasts while they are held.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Base/Rtl/RtlTime.h"
#include "Fakes/FakeAgentView.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeChat.h"
#include "Fakes/FakeCinematicCli.h"
#include "Fakes/FakeDownload.h"
#include "Fakes/FakeGmApi.h"
#include "Fakes/FakeGmInteract.h"
#include "Fakes/FakeMap.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeNetGameClient.h"
#include "Fakes/FakePartyCli.h"
#include "Fakes/FakeText.h"
#include "FrInputFixture.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Game/Cam/GmCam.h"
#include "Ov/Ui/Game/View/Gm.h"
#include "Ov/Ui/Game/View/Private/GmViewLocal.h"
#include "Ov/Ui/Game/Walk/GmWalk.h"
#include "Tests/Ov/Ui/UiFrameDeliver.h"

namespace {

constexpr u32 SHIFT = 0x4;
constexpr u32 PLAYER_AGENT = 5;
constexpr u32 FOE = 9;

enum : u32 {
    CHILD_CHAT = 13,
    CHILD_COMPASS = 14,
    CHILD_WEAPON_BAR = 126,
};
constexpr u32 SELECT_NO_INTERACT = 0x4;

// The control messages the HUD children received, "14 89 8" (child code,
// message, value), and the broadcasts the probe received, "B3 4 40" (id, words).
std::vector<std::string>& Received() {
    static std::vector<std::string> s_received;
    return s_received;
}

int ChildProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId >= 85 && hdr->msgId <= 97)
        Received().push_back(std::to_string(FrameGetChildCode(hdr->frameId)) + " " + std::to_string(hdr->msgId) +
                             " " + std::to_string((u32)(unsigned_ptr)msg));
    return FrameDefProc(hdr, msg, out);
}

int ProbeProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    char line[64];
    const u32* words = (const u32*)msg;
    switch (hdr->msgId) {
        case UI_MSG_GAME_SELECT:
        case UI_MSG_GAME_SELECT_PLAYER:
        case UI_MSG_TEMPLATE_LOAD:
        case UI_MSG_TEMPLATE_SAVE:
            std::snprintf(line, sizeof(line), "%X %u %u", hdr->msgId & 0xFFF, words[0], words[1]);
            Received().push_back(line);
            return 1;
        case UI_MSG_HERO_COMMANDER_TOGGLE:
        case UI_MSG_PET_COMMANDER_TOGGLE:
            std::snprintf(line, sizeof(line), "%X %u", hdr->msgId & 0xFFF, words[0]);
            Received().push_back(line);
            return 1;
        default:
            return FrameDefProc(hdr, msg, out);
    }
}

class GmViewKeys : public frtest::FrInput {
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
        FakeChatGet() = {};
        FakeGmDialogsGet() = {};
        FakeGmApiStartMenu() = {};
        FakeNetGameClientGet() = {};
        FakeCinematicCliPlaying() = false;
        FakeCalls().clear();
        Received().clear();
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        PrefInitialize();
        for (u32 style = 0; style <= 8; ++style)
            FrameDefineTextStyle(style, 0, 0, 0xFFFFFFFF, nullptr);
        GmCamSetMode(GM_CAM_MODE_FREE_FLY, 0);
    }
    void TearDown() override {
        Destroy();
        FrInput::TearDown();
    }
    void Create() {
        m_screen = FrameCreate(0, 0, 1, FrameDefProc, nullptr, nullptr);
        m_view = FrameCreate(m_screen, FRAME_STYLE_FILL_PARENT, CONTROL_GAME_VIEW, GmViewProc, nullptr, nullptr);
        FramePlace(m_screen, {0, 0}, {1024, 768});
        FrameLayoutPass();
        FrameSubclass(m_view, UiFrameDeliverProc, 0);
        for (u32 code : {CHILD_CHAT, CHILD_COMPASS, CHILD_WEAPON_BAR})
            FrameCreate(m_view, 0, code, ChildProc, nullptr, nullptr);
        m_probe = FrameCreate(m_screen, 0, 2, ProbeProc, nullptr, nullptr);
        for (u32 id : {UI_MSG_GAME_SELECT, UI_MSG_GAME_SELECT_PLAYER, UI_MSG_TEMPLATE_LOAD, UI_MSG_TEMPLATE_SAVE,
                       UI_MSG_HERO_COMMANDER_TOGGLE, UI_MSG_PET_COMMANDER_TOGGLE})
            FrameRegisterMessage(m_probe, id);
        FakeCalls().clear();
        Mark();
        Received().clear();
    }
    void Destroy() {
        if (m_screen)
            FrameDestroy(m_screen);
        m_screen = m_view = m_probe = 0;
    }
    int Press(u32 key, u32 modifiers = 0) {
        const FrameMsgKey msg = {key, 0, modifiers};
        return UiFrameDeliver(m_view, FRAME_MSG_KEY_ACTION, &msg, nullptr);
    }
    int Release(u32 key) {
        const FrameMsgKey msg = {key, 1, 0};
        return UiFrameDeliver(m_view, FRAME_MSG_KEY_UP, &msg, nullptr);
    }
    void Update(float seconds) {
        for (int frames = (int)std::lround(seconds * 60); frames > 0; --frames) {
            const FrameMsgUpdate update = {1.0f / 60, 1.0f / 60, nullptr};
            FrameBroadcast(FRAME_MSG_UPDATE, &update, nullptr);
            const FrameMsgTick tick = {1.0f / 60, 1.0f / 60};
            FrameBroadcast(FRAME_MSG_TICK, &tick, nullptr);
        }
    }
    // The view's windows the keys open and close: its open dialogs, the
    // mobile menu, the exit prompt, the party window and the world map's state.
    std::string Windows() const {
        std::string shape;
        for (u32 code = GM_WINDOW_DIALOG_FIRST; code <= GM_WINDOW_WORLD_MAP; ++code) {
            if (FrameGetChild(m_view, code))
                shape += std::to_string(code) + " ";
        }
        return shape + "map " + std::to_string(GmViewGetWorldMapState(m_view));
    }
    // Forgets the calls and the windows' changes so far.
    void Mark() {
        FakeGmDialogsGet().calls.clear();
        m_windows = Windows();
    }
    bool Open(u32 dialog) const { return FrameGetChild(m_view, GmWindowDialogCode(dialog)) != 0; }
    // Covers the view with the world map, as its fade's timer does.
    void CoverWithWorldMap() {
        GmViewShowWorldMap(m_view, 1);
        const FrameMsgTimer timer = {1, 0.3f};
        UiFrameDeliver(m_view, FRAME_MSG_TIMER, &timer, nullptr);
        ASSERT_EQ(GmViewGetWorldMapState(m_view), GM_WORLD_MAP_COVERING);
    }
    // Whether anything reached the agent views' targets, the character
    // client, the view's windows or the HUD since the mark.
    bool Quiet() const {
        for (const std::string& line : FakeCalls()) {
            if (line.rfind("AvTarget", 0) == 0 || line.rfind("AvSetTarget", 0) == 0 || line.rfind("Char", 0) == 0)
                return false;
        }
        return FakeGmDialogsGet().calls.empty() && Windows() == m_windows && Received().empty();
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    static void Place(u32 agent, u32 filter = 0xFFFFFFFF) { FakeAgentViewGet().places[agent].filter = filter; }
    FrameId m_screen = 0;
    FrameId m_view = 0;
    FrameId m_probe = 0;
    std::string m_windows;
};

TEST_F(GmViewKeys, PlayingKeysReachTheViewOnlyWhilePlayingAndTheOthersAlways) {
    // Three OS keys bound to the cancel, walking forward and the first foe.
    u32 remap[KEYS];
    for (u32 key = 0; key < KEYS; ++key)
        remap[key] = key;
    remap[10] = CONST_KEY_ACTION_CANCEL;
    remap[11] = GM_WALK_KEY_FORWARD;
    remap[12] = GM_KEY_FOE_FIRST;
    FrameSetKeyRemap(KEYS, remap);
    for (bool observer : {false, true}) {
        SCOPED_TRACE(observer);
        FakeMissionCliGet().observer = observer;
        Create();
        GmViewOpenDialog(m_view, DLG_NPC_INTERACT, 1, nullptr);
        FrameSetFocus(0);
        for (u32 osKey : {10u, 11u, 12u}) {
            FrameKeyDown(osKey, 0);
            FrameKeyUp(osKey);
        }
        EXPECT_EQ(Has(FakeCalls(), "CharCliSendMsg40"), !observer);
        EXPECT_EQ(!Open(DLG_NPC_INTERACT), !observer);
        EXPECT_TRUE(Has(FakeCalls(), "AvTargetNearest 0x2008"));
        Destroy();
    }
    for (u32 key = 0; key < KEYS; ++key)
        remap[key] = key;
    FrameSetKeyRemap(KEYS, remap);
}

TEST_F(GmViewKeys, TargetKeysCycleTheFiltersOfTheirMapAndShiftReversesThem) {
    struct Case {
        u32 mapKind;
        bool observer;
        u32 key;
        u32 modifiers;
        const char* call;
    };
    const Case cases[] = {
        {MISSION_MAP_GAME, false, GM_KEY_FOE_FIRST, 0, "AvTargetNearest 0x2008"},
        {MISSION_MAP_OUTPOST, false, GM_KEY_FOE_FIRST, 0, "AvTargetNearest 0x2000001"},
        {MISSION_MAP_GAME, false, GM_KEY_FOE_NEXT, 0, "AvTargetNext 0x2008"},
        {MISSION_MAP_GAME, false, GM_KEY_FOE_NEXT, SHIFT, "AvTargetPrev 0x2008"},
        {MISSION_MAP_GAME, false, GM_KEY_FOE_PREV, 0, "AvTargetPrev 0x2008"},
        {MISSION_MAP_GAME, false, GM_KEY_FOE_PREV, SHIFT, "AvTargetNext 0x2008"},
        {MISSION_MAP_GAME, false, GM_KEY_FOE_STEP_NEXT, 0, "AvTargetRight 0x2008"},
        {MISSION_MAP_GAME, false, GM_KEY_FOE_STEP_PREV, 0, "AvTargetLeft 0x2008"},
        {MISSION_MAP_GAME, false, GM_KEY_GROUP2_FIRST, 0, "AvTargetNearest 0x1000600"},
        {MISSION_MAP_OUTPOST, false, GM_KEY_GROUP2_NEXT, 0, "AvTargetNext 0x1000600"},
        {MISSION_MAP_GAME, false, GM_KEY_GROUP2_PREV, SHIFT, "AvTargetNext 0x1000600"},
        {MISSION_MAP_GAME, false, GM_KEY_GROUP3_FIRST, 0, "AvTargetNearest 0xa000093"},
        {MISSION_MAP_GAME, true, GM_KEY_GROUP3_FIRST, 0, "AvTargetNearest 0x8000093"},
        {MISSION_MAP_OUTPOST, false, GM_KEY_GROUP3_FIRST, 0, "AvTargetNearest 0xa0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        FakeMissionCliGet().mapKind = c.mapKind;
        FakeMissionCliGet().observer = c.observer;
        Create();
        EXPECT_EQ(Press(c.key, c.modifiers), 1);
        EXPECT_EQ(FakeCalls(), std::vector<std::string>{c.call});
        Destroy();
    }
}

TEST_F(GmViewKeys, TargetRowsChooseClearAndFallBackInTheirOrder) {
    Create();
    // 227 clears the manual target; 160 takes the controlled agent only with a view.
    FakeAgentViewGet().manualTarget = FOE;
    Press(GM_KEY_CLEAR_TARGET);
    EXPECT_EQ(FakeAgentViewGet().manualTarget, 0u);
    Press(GM_KEY_TARGET_SELF);
    EXPECT_EQ(FakeAgentViewGet().manualTarget, 0u);
    Place(PLAYER_AGENT);
    Press(GM_KEY_TARGET_SELF);
    EXPECT_EQ(FakeAgentViewGet().manualTarget, PLAYER_AGENT);

    // 300: a manual foe moves on; else a foe chosen automatically is taken;
    // else the first foe.
    Place(FOE, 0x2000);
    Place(7, 0x1);
    struct Case {
        u32 manual;
        u32 automatic;
        const char* call;
    };
    const Case cases[] = {
        {FOE, 7, "AvTargetNext 0x2008"},
        {7, FOE, "AvSetTarget 9"},
        {7, 7, "AvTargetNearest 0x2008"},
    };
    for (const Case& c : cases) {
        FakeAgentViewGet().manualTarget = c.manual;
        FakeAgentViewGet().autoTarget = c.automatic;
        FakeCalls().clear();
        Press(GM_KEY_SMART_FOE);
        EXPECT_EQ(FakeCalls(), std::vector<std::string>{c.call});
    }
    // 301 without a manual target makes the automatic one manual.
    FakeAgentViewGet().manualTarget = 0;
    FakeAgentViewGet().autoTarget = FOE;
    FakeCalls().clear();
    Press(GM_KEY_CAMERA_FOCUS);
    EXPECT_EQ(FakeCalls(), std::vector<std::string>{"AvSetTarget 9"});
}

TEST_F(GmViewKeys, PadCancelTakesTheFirstOfItsChainOnly) {
    Create();
    // An open world map closes alone: the target and the dialogs stay.
    GmViewOpenDialog(m_view, DLG_QUEST, 1, 0);
    FakeAgentViewGet().manualTarget = FOE;
    GmViewShowWorldMap(m_view, 1);
    ASSERT_EQ(GmViewGetWorldMapState(m_view), GM_WORLD_MAP_SHOWN);
    Press(GM_KEY_PAD_CANCEL);
    EXPECT_EQ(GmViewGetWorldMapState(m_view), GM_WORLD_MAP_OPENING);
    EXPECT_EQ(FakeAgentViewGet().manualTarget, FOE);
    EXPECT_TRUE(FrameGetChild(m_view, GmWindowDialogCode(DLG_QUEST)));
    // Then the target and its cycle.
    FakeCalls().clear();
    Press(GM_KEY_PAD_CANCEL);
    EXPECT_EQ(FakeCalls(), std::vector<std::string>{"AvClearTarget"});
    // Then a carried bundle.
    FakeCharCliGet().bundle = 1;
    FakeCalls().clear();
    Press(GM_KEY_PAD_CANCEL);
    EXPECT_EQ(FakeCalls(), std::vector<std::string>{"CharCliDropBundle"});
    // Then the dialogs, but neither the trade nor the party minions.
    GmViewOpenDialog(m_view, DLG_TRADE, 1, 0);
    GmViewOpenDialog(m_view, DLG_PARTY_MINIONS, 1, 0);
    FakeCalls().clear();
    Press(GM_KEY_PAD_CANCEL);
    EXPECT_FALSE(FrameGetChild(m_view, GmWindowDialogCode(DLG_QUEST)));
    EXPECT_TRUE(FrameGetChild(m_view, GmWindowDialogCode(DLG_TRADE)));
    EXPECT_TRUE(FrameGetChild(m_view, GmWindowDialogCode(DLG_PARTY_MINIONS)));
    EXPECT_FALSE(Has(FakeCalls(), "CharCliSendMsg40"));
    EXPECT_TRUE(Has(Received(), "13 85 0"));  // the chat closes its input
    // With nothing left to close, the player's cancel.
    Press(GM_KEY_PAD_CANCEL);
    EXPECT_TRUE(Has(FakeCalls(), "CharCliSendMsg40"));
    // Key 133 closes the party minions too, not the trade.
    Press(GM_KEY_CLOSE_DIALOGS);
    EXPECT_FALSE(FrameGetChild(m_view, GmWindowDialogCode(DLG_PARTY_MINIONS)));
    EXPECT_TRUE(FrameGetChild(m_view, GmWindowDialogCode(DLG_TRADE)));
}

TEST_F(GmViewKeys, CancelSendsTheRequestReportsThePositionAndTakesTheFlagsBack) {
    Create();
    Press(CONST_KEY_ACTION_CANCEL);
    EXPECT_EQ(FakeCalls(), std::vector<std::string>{"CharCliSendMsg40"});
    ASSERT_FALSE(FakeCharCliGet().moves.empty());
    EXPECT_EQ(FakeCharCliGet().moves[0].kind, FakeCharMove::REPORT);
    EXPECT_EQ(Received(), std::vector<std::string>{"14 89 8"});
}

TEST_F(GmViewKeys, PartyCommandsGoToTheCompassInTheirOrder) {
    Create();
    const std::pair<u32, const char*> cases[] = {
        {CONST_KEY_COMMAND_HENCHMEN, "14 89 0"}, {CONST_KEY_COMMAND_HERO3, "14 89 3"},
        {CONST_KEY_COMMAND_HERO4, "14 89 4"},    {CONST_KEY_COMMAND_HERO7, "14 89 7"},
        {CONST_KEY_COMMAND_PARTY_CANCEL, "14 90 0"},
    };
    for (const auto& [key, line] : cases) {
        Received().clear();
        Press(key);
        EXPECT_EQ(Received(), std::vector<std::string>{line}) << key;
    }
}

TEST_F(GmViewKeys, PartySlotsAndTheCycleSelectMembersWithoutInteracting) {
    FakePartyCliGet().members[PARTY_OWN] = {{0, PARTY_MEMBER_PLAYER, 3}, {1, PARTY_MEMBER_AGENT, 40}};
    Create();
    Press(GM_KEY_PARTY_SLOT_1);
    Press(GM_KEY_PARTY_SLOT_1 + 1);
    Press(GM_KEY_PARTY_SLOT_1 + 2);
    EXPECT_EQ(Received(), (std::vector<std::string>{"B4 4 3", "B3 4 40"}));

    // Players, heroes, henchmen, minions; from the target, members without a
    // valid view are passed over.
    FakePartyCliGet().parties[PARTY_OWN] = {{3, 0, 0, 30}};
    FakePartyCliGet().heroes[PARTY_OWN] = {{40, 3, 7, {}, 0}};
    FakePartyCliGet().henchmen[PARTY_OWN] = {50};
    FakePartyCliGet().minions[PARTY_OWN] = {60};
    FakeCharCliGet().playerAgents[3] = 30;
    Place(PLAYER_AGENT);
    Place(30);
    Place(40);
    Place(60);
    FakeAgentViewGet().target = 40;
    struct Case {
        u32 key;
        u32 modifiers;
        const char* selected;
    };
    const Case cases[] = {
        {GM_KEY_PARTY_NEXT, 0, "B3 4 60"},  // the henchman has no view
        {GM_KEY_PARTY_NEXT, SHIFT, "B4 4 3"},
        {GM_KEY_PARTY_PREV, 0, "B4 4 3"},
    };
    for (const Case& c : cases) {
        Received().clear();
        Press(c.key, c.modifiers);
        EXPECT_EQ(Received(), std::vector<std::string>{c.selected}) << c.key << " " << c.modifiers;
    }
    // A player's character is found by its player: forward wraps to the hero.
    FakeAgentViewGet().chars[30].playerId = 3;
    FakeAgentViewGet().target = 30;
    Received().clear();
    Press(GM_KEY_PARTY_NEXT);
    EXPECT_EQ(Received(), std::vector<std::string>{"B3 4 40"});
    // A character that is down starts from the followed agent and tests no view.
    FakeAgentViewGet().chars[PLAYER_AGENT].flags = 0x10;
    FakeAgentViewGet().viewAgent = 40;
    Received().clear();
    Press(GM_KEY_PARTY_NEXT);
    EXPECT_EQ(Received(), std::vector<std::string>{"B3 4 50"});
}

TEST_F(GmViewKeys, HeroSkillKeysUseCancelOrWhileSuppressedToggle) {
    FakeGmDialogsGet().commanders[2] = {1, 2, 7};
    FakeCharCliGet().heroes = {HeroActive{7, 70, 0, 0, {}, 0}};
    FakeCharCliGet().hotKeySkills[{70, 2}] = 100;
    FakeAgentViewGet().target = FOE;
    Create();
    const u32 secondHeroThirdKey = GM_KEY_HERO1_SKILL_1 + GM_VIEW_HOT_KEYS + 2;
    Press(secondHeroThirdKey);
    Press(GM_KEY_HERO1_SKILL_1 + 2);  // no hero of roster index 0
    Press(secondHeroThirdKey + 1);    // no skill on that hot key
    FakeCharCliGet().activeHotKeys.insert({70, 2});
    Press(secondHeroThirdKey);
    Press(GM_KEY_SUPPRESS_ACTIONS);
    Press(secondHeroThirdKey);
    Release(GM_KEY_SUPPRESS_ACTIONS);
    FakeCharCliGet().activeHotKeys.clear();
    Press(secondHeroThirdKey);
    EXPECT_EQ(FakeCalls(), (std::vector<std::string>{"CharCliHeroSkillUse 70 2 9", "CharCliHeroSkillCancel 70 2",
                                                    "CharCliSkillBarSendHotKey 70 2", "CharCliHeroSkillUse 70 2 9"}));
    // Outside explorable maps a hero's skill is only ever toggled.
    FakeMissionCliGet().mapKind = MISSION_MAP_OUTPOST;
    FakeCalls().clear();
    Press(secondHeroThirdKey);
    EXPECT_TRUE(FakeCalls().empty());
}

TEST_F(GmViewKeys, CommanderKeysToggleTheWindowsOfTheSlotsHeroesAndPets) {
    FakeGmDialogsGet().commanders[4] = {3, 4, 7};
    FakeCharCliGet().heroes = {HeroActive{7, 70, 0, 0, {}, 0}};
    FakeCharCliGet().pets = {{PLAYER_AGENT, 80}, {70, 90}};
    Create();
    Press(GM_KEY_COMMANDER_4 + 1);  // slot 4
    Press(GM_KEY_COMMANDER_1);      // a free slot
    Press(GM_KEY_PET_COMMANDER);
    Press(GM_KEY_HERO_PET_4 + 1);
    Press(GM_KEY_HERO_PET_1);
    EXPECT_EQ(Received(), (std::vector<std::string>{"1A0 7", "1B7 80", "1B7 90"}));
}

TEST_F(GmViewKeys, TheChecksBeforeTheTableSwallowOrTakeTheKey) {
    Create();
    // A cinematic swallows everything.
    FakeCinematicCliPlaying() = true;
    EXPECT_EQ(Press(GM_KEY_FOE_FIRST), 1);
    EXPECT_TRUE(Quiet());
    FakeCinematicCliPlaying() = false;
    // A start menu key passes only while one of its items can be used.
    FakeGmApiStartMenu().items[GM_KEY_ATTRIBUTES] = {1, 4};
    Press(GM_KEY_ATTRIBUTES);
    EXPECT_TRUE(Quiet());
    FakeGmApiStartMenu().usable = {4};
    Press(GM_KEY_ATTRIBUTES);
    EXPECT_TRUE(Open(DLG_ATTRIBUTES));
    // A covering world map lets only its own keys through: each of them
    // takes it away.
    CoverWithWorldMap();
    Mark();
    EXPECT_EQ(Press(GM_KEY_FOE_FIRST), 1);
    EXPECT_EQ(Press(GM_WALK_KEY_FORWARD), 1);
    EXPECT_TRUE(Quiet());
    for (u32 key : {GM_KEY_WORLD_MAP, GM_KEY_PAD_CANCEL}) {
        GmViewDestroyChild(m_view, GM_WINDOW_WORLD_MAP);
        CoverWithWorldMap();
        Press(key);
        EXPECT_EQ(GmViewGetWorldMapState(m_view), GM_WORLD_MAP_OPENING) << key;
    }
    // Walking takes its keys first and closes the interaction dialogs.
    GmViewDestroyChild(m_view, GM_WINDOW_WORLD_MAP);
    GmViewOpenDialog(m_view, DLG_NPC_INTERACT, 1, nullptr);
    EXPECT_EQ(Press(GM_WALK_KEY_FORWARD), 1);
    EXPECT_FALSE(Open(DLG_NPC_INTERACT));
    Release(GM_WALK_KEY_FORWARD);
    // A game master's developer key is offered first.
    FakeMissionCliGet().gameMaster = true;
    FakeGmDialogsGet().devKeys = {GM_KEY_FOE_FIRST};
    Mark();
    EXPECT_EQ(Press(GM_KEY_FOE_FIRST), 1);
    EXPECT_TRUE(Quiet());
    // The developer camera takes the raw keys it knows; walking gets none.
    GmCamSetMode(GM_CAM_MODE_FREE_FLY, 1);
    EXPECT_EQ(Press('W'), 1);
    EXPECT_EQ(Press(GM_WALK_KEY_FORWARD), 0);
    EXPECT_TRUE(Quiet());
    Press(GM_KEY_FOE_NEXT);
    EXPECT_TRUE(Has(FakeCalls(), "AvTargetNext 0x2008"));
    Release('W');
    GmCamSetMode(GM_CAM_MODE_FREE_FLY, 0);
    // Observing, walking's keys are not the view's.
    Destroy();
    FakeMissionCliGet().observer = true;
    Create();
    EXPECT_EQ(Press(GM_WALK_KEY_FORWARD), 0);
    EXPECT_TRUE(Quiet());
}

TEST_F(GmViewKeys, HighlightKeysInvertTheirPreferenceWhileHeld) {
    PrefSetFlag(90, 1);
    FakeMissionCliGet().mapKind = MISSION_MAP_OUTPOST;
    Create();
    GmViewState& view = GmViewGetState();
    EXPECT_EQ(FakeAgentViewGet().filterA, 0x2000001u);
    Press(GM_KEY_HIGHLIGHT_A);
    EXPECT_TRUE(view.flags & GM_VIEW_FLAG_HIGHLIGHT_A);
    EXPECT_EQ(FakeAgentViewGet().filterA, 0x20006A1u);
    Release(GM_KEY_HIGHLIGHT_A);
    EXPECT_FALSE(view.flags & GM_VIEW_FLAG_HIGHLIGHT_A);
    EXPECT_EQ(FakeAgentViewGet().filterA, 0x2000001u);
    Press(GM_KEY_CALL);
    EXPECT_FALSE(view.flags & GM_VIEW_FLAG_HIGHLIGHT_B);
    EXPECT_EQ(FakeAgentViewGet().filterA, 0u);
    Release(GM_KEY_CALL);
    EXPECT_TRUE(view.flags & GM_VIEW_FLAG_HIGHLIGHT_B);
    // 304: on, each set follows its preference; off, both sets show.
    Press(GM_KEY_HIGHLIGHT_TOGGLE);
    EXPECT_EQ(view.flags & (GM_VIEW_FLAG_HIGHLIGHT_A | GM_VIEW_FLAG_HIGHLIGHT_B), GM_VIEW_FLAG_HIGHLIGHT_B);
    Press(GM_KEY_HIGHLIGHT_TOGGLE);
    EXPECT_EQ(view.flags & (GM_VIEW_FLAG_HIGHLIGHT_A | GM_VIEW_FLAG_HIGHLIGHT_B),
              GM_VIEW_FLAG_HIGHLIGHT_A | GM_VIEW_FLAG_HIGHLIGHT_B);
    EXPECT_EQ(FakeAgentViewGet().filterA, 0x20006A1u);
    PrefSetFlag(90, 0);
}

TEST_F(GmViewKeys, TemplateKeysOfPvpKindsNeedAPvpCharacter) {
    Create();
    Press(GM_KEY_TEMPLATE_FIRST);      // kind 2
    Press(GM_KEY_TEMPLATE_FIRST + 3);  // kind 5
    EXPECT_TRUE(Received().empty());
    Press(GM_KEY_TEMPLATE_FIRST + 1);  // kind 3
    Press(GM_KEY_TEMPLATE_FIRST + 4);  // kind 6
    FakeCharCliGet().pvpCharacter = 1;
    Press(GM_KEY_TEMPLATE_FIRST);
    Press(GM_KEY_TEMPLATE_FIRST + 3);
    EXPECT_EQ(Received(), (std::vector<std::string>{"1BE 0 5", "1C0 0 5", "1BE 1 5", "1C0 1 5"}));
}

TEST_F(GmViewKeys, DialogRowsToggleTheirDialogs) {
    FakePartyCliGet().playerPartyId = 3;
    Create();
    // The key and the child it opens, and closes when it toggles.
    const struct {
        u32 key;
        u32 code;
        bool toggles;
    } cases[] = {
        {GM_KEY_ATTRIBUTES, GmWindowDialogCode(DLG_ATTRIBUTES), true},
        {GM_KEY_INVENTORY, GmWindowDialogCode(DLG_INVENTORY), true},
        {GM_KEY_INVENTORY_PAD, GmWindowDialogCode(DLG_INVENTORY), true},
        {GM_KEY_INV_AGGREGATE, GmWindowDialogCode(DLG_INV_AGGREGATE), true},
        {GM_KEY_QUEST, GmWindowDialogCode(DLG_QUEST), true},
        {GM_KEY_DECK_BUILDER, GmWindowDialogCode(DLG_DECK_BUILDER), true},
        {GM_KEY_MAP_WINDOW, GmWindowDialogCode(DLG_MAP_WINDOW), true},
        {GM_KEY_FRIENDS, GmWindowDialogCode(DLG_FRIENDS), true},
        {GM_KEY_GUILD, GmWindowDialogCode(DLG_GUILD), true},
        {GM_KEY_SCORE_CHART, GmWindowDialogCode(DLG_SCORE_CHART), true},
        {GM_KEY_HELP_GUIDE, GmWindowDialogCode(DLG_HELP_GUIDE), true},
        {GM_KEY_PARTY_MINIONS, GmWindowDialogCode(DLG_PARTY_MINIONS), true},
        {GM_KEY_OBSERVE, GmWindowDialogCode(DLG_OBSERVE_SELECT), true},
        {GM_KEY_PARTY, GM_WINDOW_PARTY_MAIN, true},
        {GM_KEY_BAG_1 + 2, GmWindowDialogCode(DLG_INVENTORY), false},
    };
    for (const auto& c : cases) {
        Mark();
        Press(c.key);
        EXPECT_TRUE(FrameGetChild(m_view, c.code)) << c.key;
        Press(c.key);
        EXPECT_EQ(FrameGetChild(m_view, c.code) == 0, c.toggles) << c.key;
        GmViewDestroyChild(m_view, c.code);
    }
    // No bag opens on a campaign-5 map, and 218 needs a PvP character in an outpost.
    FakeMissionCliGet().mapCampaign5 = true;
    Mark();
    Press(GM_KEY_BAG_1);
    Press(GM_KEY_PVP_ITEMS);
    EXPECT_TRUE(Quiet());
}

TEST_F(GmViewKeys, CameraKeysLookBackFreeLookAndZoomByNotches) {
    Place(PLAYER_AGENT);
    FakeAgentViewGet().viewAgent = PLAYER_AGENT;
    Create();
    auto distance = [] {
        const FakeAgentView& views = FakeAgentViewGet();
        return std::hypot(views.cameraEye[0] - views.cameraTarget[0], views.cameraEye[1] - views.cameraTarget[1],
                          views.cameraEye[2] - views.cameraTarget[2]);
    };
    Update(3);
    const float start = distance();
    const float behind = FakeAgentViewGet().cameraEye[0];
    ASSERT_LT(behind, 0);
    Press(GM_KEY_ZOOM_IN);
    Update(3);
    const float in = distance();
    EXPECT_LT(in, start);
    Press(GM_KEY_ZOOM_OUT);
    Press(GM_KEY_ZOOM_OUT);
    Update(3);
    EXPECT_GT(distance(), start);
    // Looking back puts the eye in front of the character until the key is released.
    Press(GM_KEY_LOOK_BACK);
    Update(1);
    EXPECT_GT(FakeAgentViewGet().cameraEye[0], 0);
    Release(GM_KEY_LOOK_BACK);
    Update(1);
    EXPECT_LT(FakeAgentViewGet().cameraEye[0], 0);
    Press(GM_KEY_FREE_LOOK);
    EXPECT_EQ(GmCamIsFreeLook(), 1u);
    Release(GM_KEY_FREE_LOOK);
    EXPECT_EQ(GmCamIsFreeLook(), 0u);
}

}  // namespace
