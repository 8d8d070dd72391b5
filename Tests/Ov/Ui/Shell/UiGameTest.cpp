// The game frame on the whole frame system with the scripted pregame, mission
// and network clients: the UI state through a session's screens, what a
// connection's result and a lost game open, the request a play sends, the
// reconnect dialog's countdown on the stepped clock, and the options
// launcher's keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Controls/CtlPage.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Dialog/Dialog.h"
#include "Engine/Event/Event.h"
#include "Fakes/FakeAgentView.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeMap.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeNetGameClient.h"
#include "Fakes/FakeUiPregame.h"
#include "Engine/Gr/GrDdi.h"
#include "Fakes/FakeDownload.h"
#include "Fakes/FakeGrDdi.h"
#include "Fakes/FakeInstall.h"
#include "Fakes/FakeOsInput.h"
#include "Fakes/FakeText.h"
#include "TestContext.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Char/Char.h"
#include "Ov/Mission/MissionMsg.h"
#include "Tests/Engine/Event/EvtTestDrive.h"
#include "Base/Os/OsErr.h"
#include "Base/Os/OsExe.h"
#include "Base/Os/OsInput.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlProp.h"
#include "Ov/Param/Param.h"
#include "Ov/Main/Main.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Account/UiAccount.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Char/UiChar.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Ov/Ui/Frames/UiFrames.h"
#include "Ov/Ui/UiClock.h"
#include "Ov/Ui/UiGameFrame.h"
#include "Ov/Ui/UiLanguage.h"
#include "Ov/Ui/UiServices.h"
#include "UiGameLocal.h"
#include "UiShellLocal.h"

namespace {

// The lines of the calls that start with prefix.
std::vector<std::string> CallsOf(const std::string& prefix) {
    // The lines are copied in the order they were recorded, so the result survives a later clear
    // of the log. The match is by prefix only: "DownloadTrack" finds both the begin and the end of
    // the tracking.
    std::vector<std::string> out;
    for (const std::string& call : FakeCalls()) {
        if (call.rfind(prefix, 0) == 0)
            out.push_back(call);
    }
    return out;
}

// The whole UI on the recording back end, created as the shell creates it,
// with the start record's login.
class UiGame : public ::testing::Test {
public:
    // Brings up the UI on fakes. The fakes are shared by all tests, so they are put back first,
    // before anything of the UI can read them; the clock, the preferences, the device interface
    // and the table of screens must stand before UiCreate uses them.
    void SetUp() override {
        FakeGrDdiReset();
        FakeOsInputInstall();
        FakeTextReset();
        FakeDownloadGet() = {};
        FakeMissionCliGet() = {};
        FakeNetGameClientGet() = {};
        FakeUiPregameGet() = {};
        FakeMapGet() = {};
        FakeInstallGet() = {};
        // Emptied before the UI is created and not after: SessionTellsTheNeighbouringClients looks
        // for the FriendInit that the start leaves in this log.
        FakeCalls().clear();
        m_prop.Start(PROP_FLAG_INTERACTIVE | TEST_MANUAL_CLOCK | TEST_CLOCK_NOW);
        ASSERT_TRUE(EventTestHasContext());
        PrefInitialize();
        ParamSetFlag(PARAM_FLAG_WINDOWED, 1);
        IUiSetDeviceInterface(DDI_INTERFACE_NULL);
        MainScreensStaticInit();
        MainCliStartInfo info = {};
        // This address comes up again later: as the reply address before an account logs in, and
        // in the login that is forwarded to the pregame.
        StrCopy(info.email, u"demo@orvane.example", arrsize(info.email));
        ASSERT_EQ(UiCreate(info), 1u);
        UiStart();
        root = FrameFindChildByName(0, StrHashI(u"Root"));
        game = FrameGetChild(root, UI_ROOT_CHILD_GAME);
        ASSERT_TRUE(game);
    }
    void TearDown() override {
        // The UI goes first, while the device and the context it runs on still exist; only then
        // are the device released, the interface set back to GLES3 and the context stopped.
        UiDestroy();
        EventTestReleaseGrDevice();
        IUiSetDeviceInterface(DDI_INTERFACE_GLES3);
        ParamSetFlag(PARAM_FLAG_WINDOWED, 0);
        m_prop.Stop();
        FakeGrDdiReset();
        FakeOsInputRemove();
    }
    // A frame of the event loop on the stepped clock.
    void Step(u32 ms) {
        // The clock moves before the events go out, so the tick and the frame handlers already see
        // the new time. Nothing else in these tests moves it, which makes countdowns exact.
        ExeTimeTestStep(ms);
        EventTestDispatch(EVENT_TICK, sizeof(ms), &ms);
        EventTestDispatch(EVENT_FRAME, sizeof(ms), &ms, m_frameData);
    }
    FrameId Child(u32 code) const { return FrameGetChild(game, code); }
    // Broadcasts a message whose data is a row of words. The record is filled up to eight words
    // with zeros, so a handler that reads more words than the test names finds 0 there. A list of
    // more than eight words would be cut; messages that carry pointers are broadcast directly with
    // their own struct.
    static void Send(u32 msgId, std::initializer_list<u32> words = {}) {
        std::vector<u32> record(words);
        record.resize(8);
        FrameBroadcastMessage(msgId, record.data(), nullptr);
    }
    // Notifies the game frame as its pregame child would. The assertion leaves only this helper,
    // not the calling test, but it keeps a missing pregame from being used as the sender.
    void Pregame(u32 code, u32 param = 0, void* data = nullptr) {
        ASSERT_TRUE(Child(UI_GAME_CHILD_PREGAME));
        FrameNotifyParent(Child(UI_GAME_CHILD_PREGAME), code, param, data);
    }
    // The character is taken by value, so its address is good for the length of the notification.
    // The default one has an empty name and no summary.
    void Play(CharacterInfo character = {}) { Pregame(PREGAME_NOTIFY_PLAY, UI_FRIEND_STATUS_ONLINE, &character); }
    // The map the game enters: loading screen, then the game view.
    static void Enter() {
        // The order matters: the reset opens the game view only when the loading screen is already
        // there, as WorldReadyOrderThatDoesNotFitIsLoggedAndDropped checks.
        Send(MISSION_UI_MAP_LOAD_START, {7, 0, 0});
        Send(CHAR_UI_STATE_RESET);
    }
    // Walks the direct children and sorts their codes, so an expected list must be written in
    // ascending code order, whatever order the frames were created in.
    static std::vector<u32> Codes(FrameId parent) {
        std::vector<u32> codes;
        for (FrameId child = FrameEnumChild(parent, FRAME_ENUM_FIRST_CHILD, 0); child;
             child = FrameEnumChild(parent, FRAME_ENUM_NEXT_CHILD, child))
            codes.push_back(FrameGetChildCode(child));
        std::sort(codes.begin(), codes.end());
        return codes;
    }

    TestContext m_prop;
    FrameId root = 0;
    FrameId game = 0;
    // Zeroed data that Step hands to the frame event.
    u8 m_frameData[8] = {};
};

// The stages build on one another: each starts from the screens the one before left, so a stage
// cannot be moved or removed without looking at those after it.
TEST_F(UiGame, StateFollowsTheScreensOfASession) {
    struct Stage {
        const char* what;
        std::function<void(UiGame&)> act;
        i32 state;
    };
    const Stage stages[] = {
        {"the pregame opens at its login", [](UiGame&) {}, UI_STATE_PREGAME_LOGIN},
        {"the login screen closes", [](UiGame& t) { FrameDestroy(FrameGetChild(t.Child(5), 0)); },
         UI_STATE_PREGAME_CHAR_SELECT},
        {"a map load starts",
         [](UiGame&) {
             Send(MISSION_UI_MAP_LOAD_START, {7, 0, 0});
         },
         UI_STATE_LOADING},
        {"the world is ready; the loading screen still fades", [](UiGame&) { Send(CHAR_UI_STATE_RESET); },
         UI_STATE_GAME},
        {"the player leaves",
         [](UiGame&) {
             Send(UI_MSG_GAME_LEAVING, {1, 1});
         },
         UI_STATE_GAME_LEAVING},
        {"the game was left for the selection", [](UiGame&) { Send(MISSION_UI_GAME_LEFT, {0}); },
         UI_STATE_PREGAME_CHAR_SELECT},
        {"the PvP/PvE choice is open", [](UiGame&) { FakeUiPregameGet().state = 3; },
         UI_STATE_PREGAME_CHAR_CREATE_PREPARE},
        {"creation is prepared: a map load is not for it",
         [](UiGame& t) {
             // After the preparation the state has to hold through a map load that would otherwise
             // open the loading screen; only the ready message of the next stage moves on.
             t.Pregame(PREGAME_NOTIFY_CHAR_CREATE, 1);
             Send(MISSION_UI_MAP_LOAD_START, {7, 0, 0});
         },
         UI_STATE_PREGAME_CHAR_CREATE_PREPARE},
        {"creation begins", [](UiGame&) { Send(MISSION_UI_CHAR_CREATE_READY); }, UI_STATE_CHAR_CREATE},
        {"the pregame opens none of its screens",
         [](UiGame& t) {
             // With the creation screen gone the pregame's own answer decides again, here a state
             // that stands for none of its screens.
             FrameDestroy(t.Child(UI_GAME_CHILD_CHAR_CREATE));
             FakeUiPregameGet().state = 5;
         },
         UI_STATE_PREGAME},
        {"an unknown answer of the pregame", [](UiGame&) { FakeUiPregameGet().state = 42; }, UI_STATE_NONE},
        {"the store",
         [](UiGame& t) {
             // The temporary vector lives until the end of the whole call expression, so the
             // pointer stays good while the notification is handled.
             t.Pregame(PREGAME_NOTIFY_STORE, 0, std::vector<u32>{1, 2, 3}.data());
         },
         UI_STATE_STORE},
    };
    for (const Stage& stage : stages) {
        stage.act(*this);
        // Some stages change nothing but the fake's state and send no message, so this passes only
        // if UiGetState asks the pregame anew at each call.
        EXPECT_EQ(UiGetState(), stage.state) << stage.what;
    }
    // Both logs cover the whole session: the creation was prepared once, although a map load came
    // between, and the pregame got a single message.
    EXPECT_EQ(CallsOf("mission prepare"), std::vector<std::string>{"mission prepare creation 1"});
    EXPECT_EQ(CallsOf("pregame message"), std::vector<std::string>{"pregame message 86"});
}

TEST_F(UiGame, AScreenBeingDestroyedDoesNotCount) {
    // The login screen asks for the state while it goes: the pregame has no
    // other screen open.
    static i32 s_during = -1;
    // This is the answer expected once the login screen no longer counts.
    FakeUiPregameGet().state = UI_STATE_PREGAME;
    // The lambda captures nothing; it can write s_during because that is static. The state is
    // asked inside the destroy message, while the frame is still on its way out.
    FakeUiPregameGet().loginProc = [](const FrameMsgHdr* hdr, const void* msg, void* out) {
        if (hdr->msgId == FRAME_MSG_DESTROY)
            s_during = UiGetState();
        return FrameDefProc(hdr, msg, out);
    };
    // The return comes after loginProc is set, so that the login screen destroyed next is one made
    // with it.
    UiGameReturnToLogin(game);
    FrameDestroy(FrameGetChild(Child(UI_GAME_CHILD_PREGAME), FAKE_PREGAME_CHILD_LOGIN));
    // Had the dying login screen still counted, this would be UI_STATE_PREGAME_LOGIN; -1 would
    // mean that the destroy message never came.
    EXPECT_EQ(s_during, UI_STATE_PREGAME);
}

TEST_F(UiGame, WorldReadyOrderThatDoesNotFitIsLoggedAndDropped) {
    // No loading screen although the map entry has one.
    Send(CHAR_UI_STATE_RESET);
    EXPECT_FALSE(Child(UI_GAME_CHILD_GAME_VIEW));
    EXPECT_EQ(UiGetState(), UI_STATE_PREGAME_LOGIN);
    // A second report once the game view runs.
    Enter();
    // The frame id is kept to compare: a second reset that rebuilt the view would give another id.
    const FrameId view = Child(UI_GAME_CHILD_GAME_VIEW);
    Send(CHAR_UI_STATE_RESET);
    Send(UI_MSG_VIEW_MARKER);
    EXPECT_EQ(Child(UI_GAME_CHILD_GAME_VIEW), view);
    // An entry without loading screen needs none.
    Send(MISSION_UI_GAME_LEFT, {0});
    u32 result = 1;
    // The 1 just before the result pointer marks an entry without loading screen; the other tests
    // pass 0 there. That is why the reset below reaches the game although no map load was sent.
    MissionUiMapPrepare prepare{u"map", 1, MISSION_MAP_OUTPOST, 0, 0, 0, 1, &result};
    FrameBroadcastMessage(MISSION_UI_MAP_PREPARE, &prepare, nullptr);
    EXPECT_EQ(result, 1u);
    Send(CHAR_UI_STATE_RESET);
    EXPECT_EQ(UiGetState(), UI_STATE_GAME);
    // A district outside the languages is not remembered.
    Send(MISSION_UI_GAME_LEFT, {0});
    FakeMissionCliGet().map = 12;
    // LANGUAGES is the number of languages, so it is the first value past the valid ones 0 to
    // LANGUAGES - 1. The stored 4 must survive it.
    FakeMissionCliGet().districtLanguage = LANGUAGES;
    PrefSetValue(PREF_VALUE_DISTRICT_LANGUAGE_A, 4);
    Send(CHAR_UI_STATE_RESET);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_DISTRICT_LANGUAGE_A), 4u);
    Send(MISSION_UI_GAME_LEFT, {0});
    // A valid district is stored in two parts: language 3 replaces the 4 from above, and territory
    // 2 goes to its own preference.
    FakeMissionCliGet().districtLanguage = 3;
    FakeNetGameClientGet().territory = 2;
    Send(CHAR_UI_STATE_RESET);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_DISTRICT_LANGUAGE_A), 3u);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_DISTRICT_NON_INTERNATIONAL_B), 2u);
}

// Compares the complete list of calls for a map preparation, so an extra call, a missing one or a
// changed order fails. The numbers in the expected lines come from the rectangle and the view that
// each case puts into the map fake.
TEST_F(UiGame, MapPreparationLoadsTheMapAndDrawsItOnce) {
    const std::vector<std::string> loaded = {
        "SndUpdate",      "MapCreate Maps/Town",     "MapSetSoundsEnabled 1 1",
        "AgentSetWorldDims -64,-32 64,32", "AvResetAll", "MapComputeView record",
        "MapRenderFromCamera 1,2,3 4,5,6 up 0,0,-1 back buffer"};
    // Through a gate, the map that is left still holds the agent views'
    // shadows and circles: they go before it is replaced.
    std::vector<std::string> changed = loaded;
    // The clearing goes in at index 1, after SndUpdate and before MapCreate: the agent views must
    // let go of the old map while it still exists.
    changed.insert(changed.begin() + 1, "AvClearAll");
    struct Case {
        const char* what;
        bool withResult;
        u32 result;  // what the mission client reads back
        std::vector<std::string> calls;
        u32 mapBefore;
    };
    // Without a result pointer nobody waits for the map, and nothing beyond the sound update is
    // done: no map is created or drawn.
    const Case cases[] = {
        // A map file that does not load still leaves a (default) map.
        {"the map loads", true, 1, loaded, 0},
        {"no word for the result", false, 7, {"SndUpdate"}, 0},
        {"a map replaces another", true, 1, changed, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeMapGet() = {};
        // A nonzero count makes the fake say that a map is already there, which is what adds
        // AvClearAll to the third case.
        FakeMapGet().created = c.mapBefore;
        FakeMapGet().rect = {-64, -32, 64, 32};
        FakeMapGet().viewEye = {1, 2, 3};
        FakeMapGet().viewTarget = {4, 5, 6};
        FakeCalls().clear();
        // 7 differs from the 1 that the preparation writes, so an untouched word can be told from
        // a written one.
        u32 result = 7;
        MissionUiMapPrepare prepare{u"Maps/Town", 1, MISSION_MAP_OUTPOST, 0, 0, 0, 0, c.withResult ? &result : nullptr};
        FrameBroadcastMessage(MISSION_UI_MAP_PREPARE, &prepare, nullptr);
        EXPECT_EQ(result, c.result);
        std::vector<std::string> calls;
        for (const std::string& call : FakeCalls()) {
            // Download calls are left out because this test is about the map; their timing is
            // checked in DownloadModeFollowsTwoFramesAfterAScreenChange.
            if (call.rfind("Download", 0) != 0)
                calls.push_back(call);
        }
        EXPECT_EQ(calls, c.calls);
    }
    // The game left destroys the loaded map and its agent views; the next leave finds none.
    Enter();
    // Enter sends only the load start and the reset, which create no map in the fake, so the map
    // to be destroyed is set by hand.
    FakeMapGet().created = 1;
    FakeCalls().clear();
    Send(MISSION_UI_GAME_LEFT, {0});
    EXPECT_EQ(CallsOf("AvClearAll").size() + CallsOf("MapDestroy").size(), 2u);
    EXPECT_FALSE(MapIsCreated());
    // The second round starts with an empty log and no map, so a leave that destroyed without
    // asking MapIsCreated would show up here.
    FakeCalls().clear();
    Enter();
    Send(MISSION_UI_GAME_LEFT, {0});
    EXPECT_TRUE(CallsOf("MapDestroy").empty());
}

TEST_F(UiGame, SessionTellsTheNeighbouringClients) {
    const std::vector<std::string> kinds = {"Friend", "ChatShutdown", "Composite", "GuildCli", "mission character"};
    // Picks the lines of the neighbouring clients out of the log and keeps their order, so each
    // stage can compare exactly what it caused and in which sequence.
    auto calls = [&] {
        std::vector<std::string> out;
        for (const std::string& call : FakeCalls()) {
            for (const std::string& kind : kinds) {
                if (call.rfind(kind, 0) == 0)
                    out.push_back(call);
            }
        }
        return out;
    };
    EXPECT_EQ(calls(), std::vector<std::string>{"FriendInit"});
    EXPECT_STREQ(ErrGetReplyAddress(), "demo@orvane.example");
    // The login: the account's preferences start over and take the login's
    // data with its key remap; the install keeps the account's territory.
    const u32* defaults = PrefGetKeyBindings();
    const u32 boundKey = OS_KEY_F4;
    // The default is kept by value before the table changes, so the later checks do not depend on
    // what defaults points to by then.
    const u32 before = defaults[boundKey];
    u32 table[KEYS];
    std::copy(defaults, defaults + KEYS, table);
    table[boundKey] = 141;
    // The changed binding plays the part of the previous account's setting; the login has to put
    // it back to the default.
    PrefSetKeyBindings(KEYS, table);
    CharacterInfo current{};
    StrCopy(current.characterName, u"Aria Quill", arrsize(current.characterName));
    current.id[0] = 0x5A;
    // The current character is the second of two and the first is empty, so taking the wrong entry
    // would show as a missing name in the log.
    FakeNetGameClientGet().characters = {CharacterInfo{}, current};
    FakeNetGameClientGet().currentCharacter = 1;
    // This makes the login bring up the reconnection question that the second stage answers with
    // yes.
    FakeMissionCliGet().canReconnect = true;
    FakeMissionCliGet().reconnectResult = 1;
    PregameAccountRecord account{};
    account.email = u"aria@orvane.example";
    account.territory = 2;
    struct Stage {
        const char* what;
        std::function<void(UiGame&)> act;
        std::vector<std::string> calls;
    };
    // The stages run in sequence on one session. In the expected lines "mission character " ends
    // in a blank where the played character has no name.
    const Stage stages[] = {
        {"the login", [&](UiGame& t) { t.Pregame(PREGAME_NOTIFY_LOGIN_DONE, 0, &account); }, {"GuildCliReset"}},
        {"yes to the reconnection after the login",
         [](UiGame& t) {
             FrameNotifyParent(t.Child(UI_GAME_CHILD_RECONNECT_LOGIN), UI_RECONNECT_NOTIFY_YES, 0, nullptr);
         },
         {"mission character Aria Quill", "FriendSetMyStatus 1"}},
        {"play online", [](UiGame& t) { t.Play(); }, {"mission character ", "FriendSetMyStatus 1"}},
        {"play as created, which enters online",
         [](UiGame& t) {
             CharacterInfo character{};
             t.Pregame(PREGAME_NOTIFY_PLAY, UI_FRIEND_STATUS_OVERRIDE, &character);
         },
         {"mission character ", "FriendSetMyStatus 1"}},
        {"the game is left for the selection",
         [](UiGame&) {
             Enter();
             Send(MISSION_UI_GAME_LEFT, {0});
         },
         {"CompositeDestroy", "FriendSetMyStatus 0"}},
        {"logged out by the server", [](UiGame& t) {
             // The result 1 ends the session: the chat is shut down before the friend status goes
             // to 0. The two lines before it come from the play itself.
             t.Play();
             Send(MISSION_UI_CONNECT_RESULT, {1});
         },
         {"mission character ", "FriendSetMyStatus 1", "ChatShutdown", "FriendSetMyStatus 0"}},
    };
    // The stage is taken by reference because the checks below recognise it by its address; a copy
    // would match none of them.
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.what);
        FakeCalls().clear();
        stage.act(*this);
        EXPECT_EQ(calls(), stage.calls);
        // The character entering goes to the mission client by its id too (its resume record keeps it).
        if (&stage == &stages[1]) {
            EXPECT_EQ(FakeMissionCliGet().characterId[0], 0x5A);
        }
        if (&stage == &stages[0]) {
            // The binding is checked twice, in the preferences and in the remap of the frame
            // system, since a reset that stopped at the preferences would leave the old key
            // working.
            EXPECT_EQ(PrefGetKeyBindings()[boundKey], before);
            u32 remap[KEYS];
            FrameGetKeyRemap(KEYS, remap);
            EXPECT_EQ(remap[boundKey], before);
            EXPECT_EQ(FakeInstallGet().territory, 2u);
            EXPECT_STREQ(ErrGetReplyAddress(), "aria@orvane.example");
        }
    }
    // A login whose server sent no account preferences keeps the defaults.
    PrefSetKeyBindings(KEYS, table);
    FakeNetGameClientGet().authDataPending = true;
    UiGameReturnToSelection(game);
    Pregame(PREGAME_NOTIFY_LOGIN_DONE, 0, &account);
    EXPECT_EQ(PrefGetKeyBindings()[boundKey], before);
}

// Each case plays a character and then delivers one connection result. The code and the chance to
// reconnect together decide the dialog: 5 offers the reconnection when one is possible and shows
// an error when it is not, while 106 opens the account edit even though a reconnection is
// possible.
TEST_F(UiGame, ConnectResults) {
    struct Case {
        u32 code;
        bool canReconnect;
        std::vector<u32> children;  // the game frame's children after it
        i32 state;
        u32 logouts;
    };
    const std::vector<u32> selection = {UI_GAME_CHILD_PREGAME};
    const Case cases[] = {
        {0, true, selection, UI_STATE_PREGAME_CHAR_SELECT, 0},
        {5, true, {UI_GAME_CHILD_PREGAME, UI_GAME_CHILD_RECONNECT}, UI_STATE_PREGAME_CHAR_SELECT, 0},
        {187, true, {UI_GAME_CHILD_PREGAME, UI_GAME_CHILD_RECONNECT}, UI_STATE_PREGAME_CHAR_SELECT, 0},
        {5, false, {UI_GAME_CHILD_PREGAME, UI_GAME_CHILD_ERROR_CONNECT}, UI_STATE_PREGAME_CHAR_SELECT, 0},
        {106, true, {UI_GAME_CHILD_ACCOUNT_EDIT, UI_GAME_CHILD_PREGAME, UI_GAME_CHILD_ERROR_TEXT},
         UI_STATE_ACCOUNT_EDIT, 0},
        {116, false, {UI_GAME_CHILD_ACCOUNT_EDIT, UI_GAME_CHILD_PREGAME, UI_GAME_CHILD_ERROR_TEXT},
         UI_STATE_ACCOUNT_EDIT, 0},
        {1, false, selection, UI_STATE_PREGAME_LOGIN, 1},
        {42, false, {UI_GAME_CHILD_PREGAME, UI_GAME_CHILD_ERROR_CONNECT}, UI_STATE_PREGAME_CHAR_SELECT, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The case before may have left a dialog, the account edit or the login open; each case
        // has to start from the selection alone.
        UiGameReturnToSelection(game);
        FakeNetGameClientGet().logouts = 0;
        FakeMissionCliGet().canReconnect = c.canReconnect;
        Play();
        ASSERT_TRUE(Child(UI_GAME_CHILD_WAIT_CONNECT));
        // The pregame is disabled while the connection is awaited, and every result has to enable
        // it again, also one that opens a dialog over it.
        EXPECT_FALSE(FrameIsEnabled(Child(UI_GAME_CHILD_PREGAME)));
        // Emptied after the play, so that the calls counted below come from the result alone.
        FakeCalls().clear();
        Send(MISSION_UI_CONNECT_RESULT, {c.code});
        EXPECT_EQ(Codes(game), c.children);
        EXPECT_EQ(UiGetState(), c.state);
        EXPECT_EQ(FakeNetGameClientGet().logouts, c.logouts);
        EXPECT_TRUE(FrameIsEnabled(Child(UI_GAME_CHILD_PREGAME)));
        // Only an offer keeps the record of the lost server.
        const bool offered = std::count(c.children.begin(), c.children.end(), (u32)UI_GAME_CHILD_RECONNECT);
        // Success needs no clearing, and an offer still needs the record. So {5, true} expects 0
        // calls, {106, true} expects 1 because nothing was offered, and code 0 expects 0.
        EXPECT_EQ(CallsOf("mission clear reconnect").size(), c.code && !offered ? 1u : 0u);
        if (offered) {
            EXPECT_TRUE(FrameGetChild(Child(UI_GAME_CHILD_RECONNECT), UI_RECONNECT_CHILD_TIMER))
                << "a failed connect counts down";
        }
    }
}

TEST_F(UiGame, GameLeftOffersReconnectionOrGoesBack) {
    struct Case {
        u32 reason;
        bool canReconnect;
        // In the cases with a first word of 1 the second word picks the target: {1, 1} goes to the
        // selection, {1, 0} to the login.
        u32 leaving[2];  // UI_MSG_GAME_LEAVING before
        std::vector<u32> children;
        i32 state;
    };
    // The offer keeps the loading screen behind it. An announced leave with reason 0 gets no offer
    // even though a reconnection is possible, and reason 12 shows its error over the login.
    const Case cases[] = {
        {7, true, {0, 0}, {UI_GAME_CHILD_LOADING, UI_GAME_CHILD_RECONNECT}, UI_STATE_LOADING},
        {7, false, {0, 0}, {UI_GAME_CHILD_PREGAME, UI_GAME_CHILD_ERROR}, UI_STATE_PREGAME_CHAR_SELECT},
        {0, true, {1, 1}, {UI_GAME_CHILD_PREGAME}, UI_STATE_PREGAME_CHAR_SELECT},
        {1, false, {1, 0}, {UI_GAME_CHILD_PREGAME}, UI_STATE_PREGAME_LOGIN},
        {12, false, {1, 0}, {UI_GAME_CHILD_PREGAME, UI_GAME_CHILD_ERROR}, UI_STATE_PREGAME_LOGIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        UiGameReturnToSelection(game);
        Enter();
        // Sent in every case, with zeros where no leave was announced, so that no case inherits
        // the announcement of another.
        Send(UI_MSG_GAME_LEAVING, {c.leaving[0], c.leaving[1]});
        FakeMissionCliGet().canReconnect = c.canReconnect;
        Send(MISSION_UI_GAME_LEFT, {c.reason});
        EXPECT_EQ(Codes(game), c.children);
        EXPECT_EQ(UiGetState(), c.state);
    }
    // A travel still pending keeps everything as it is.
    UiGameReturnToSelection(game);
    Enter();
    // canReconnect is still false from the last case, so without the pending travel reason 7 would
    // end as in the second case, with the pregame and an error.
    FakeMissionCliGet().travelPending = true;
    Send(MISSION_UI_GAME_LEFT, {7});
    EXPECT_EQ(Codes(game), std::vector<u32>{UI_GAME_CHILD_LOADING});
}

TEST_F(UiGame, ReconnectOfferAnswers) {
    struct Case {
        u32 answer;
        u32 reconnectResult;
        std::vector<u32> children;
        std::vector<std::string> calls;
    };
    // A yes that fails, with result 0, falls back to the pregame with an error and does not clear
    // the record in the same step; the result given with the No case plays no part, as No only
    // clears.
    const Case cases[] = {
        {UI_RECONNECT_NOTIFY_YES, 1, {UI_GAME_CHILD_LOADING}, {"mission reconnect"}},
        {UI_RECONNECT_NOTIFY_YES, 0, {UI_GAME_CHILD_PREGAME, UI_GAME_CHILD_ERROR}, {"mission reconnect"}},
        {UI_RECONNECT_NOTIFY_NO, 1, {UI_GAME_CHILD_PREGAME}, {"mission clear reconnect"}},
    };
    for (const Case& c : cases) {
        UiGameReturnToSelection(game);
        Enter();
        FakeMissionCliGet().canReconnect = true;
        FakeMissionCliGet().reconnectResult = c.reconnectResult;
        Send(MISSION_UI_GAME_LEFT, {7});
        // The offer is already open here; emptying the log leaves only the calls that the answer
        // causes.
        FakeCalls().clear();
        FrameNotifyParent(Child(UI_GAME_CHILD_RECONNECT), c.answer, 0, nullptr);
        EXPECT_EQ(Codes(game), c.children);
        EXPECT_EQ(CallsOf("mission"), c.calls);
    }
}

// The character list's bytes for a summary.
void Summarize(const UiChSummary& summary, CharacterInfo* character) {
    std::vector<u8> bytes;
    summary.Encode(&bytes);
    // The check must come before the copy, since the character holds the summary in an array of
    // fixed size. On failure it leaves this helper only, with the character unchanged.
    ASSERT_LE(bytes.size(), sizeof(character->summary));
    std::copy(bytes.begin(), bytes.end(), character->summary);
    // The size is stored with the bytes because a reader goes by it;
    // PlayChoosesTheMapFromTheSummary sets it too large on purpose.
    character->summaryBytes = (u32)bytes.size();
}

// Plays characters with different summaries and reads the chosen destination from the mission
// client's log. What cannot be used falls back to map 0 with territory -3 and language -1.
TEST_F(UiGame, PlayChoosesTheMapFromTheSummary) {
    UiChSummary lastMap;
    lastMap.map = 12;
    UiChSummary pastLastMap;
    pastLastMap.map = 900;
    UiChSummary onServer;
    onServer.placeId[0] = 9;
    UiChSummary notEnterable;
    notEnterable.map = 21;
    struct Case {
        const char* what;
        std::optional<UiChSummary> summary;
        bool connected;
        std::string call;
    };
    // Map 12 takes the remembered district from the preferences: language 3 and territory 2. Map
    // 900 is past the maps and map 21 is of a kind no character enters, so both lose the district
    // along with the map.
    const Case cases[] = {
        {"no summary", std::nullopt, false, "mission connect map 0 kind 17 territory -3 district 0 language -1"},
        {"last map past the maps", pastLastMap, false,
         "mission connect map 0 kind 17 territory -3 district 0 language -1"},
        {"last map, its district", lastMap, false, "mission connect map 12 kind 17 territory 2 district 0 language 3"},
        {"a map no character enters", notEnterable, false,
         "mission connect map 0 kind 17 territory -3 district 0 language -1"},
        {"last server", onServer, false, "mission connect key 9.0.0.0"},
        {"already on a server", lastMap, true, "mission travel map 12 territory 2 district 0 language 3 flag 0"},
    };
    FakeMissionCliGet().mapTypes[21] = 21;
    // The district last visited: language 3 of territory 2.
    PrefSetValue(PREF_VALUE_DISTRICT_LANGUAGE_A, 3);
    PrefSetValue(PREF_VALUE_DISTRICT_LANGUAGE_B, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiGameReturnToSelection(game);
        // With a server already connected the play travels instead of connecting, and so no wait
        // screen opens.
        FakeMissionCliGet().connected = c.connected;
        FakeCalls().clear();
        CharacterInfo character{};
        if (c.summary)
            Summarize(*c.summary, &character);
        StrCopy(character.characterName, u"Aria Quill", arrsize(character.characterName));
        Play(character);
        // The character has to be named before the connection or the travel is asked for; the
        // comparison includes the order.
        const std::vector<std::string> expected = {"mission character Aria Quill", c.call};
        EXPECT_EQ(CallsOf("mission"), expected);
        EXPECT_EQ(Child(UI_GAME_CHILD_WAIT_CONNECT) != 0, !c.connected);
    }
    // A summary that says it holds more than its record is no summary.
    UiGameReturnToSelection(game);
    FakeMissionCliGet().connected = false;
    FakeCalls().clear();
    CharacterInfo character{};
    Summarize(lastMap, &character);
    // The bytes are the same that led to map 12 above; only the stated size of 1000 makes the
    // summary unusable, so the play goes to map 0.
    character.summaryBytes = 1000;
    Play(character);
    EXPECT_EQ(CallsOf("mission connect"),
              std::vector<std::string>{"mission connect map 0 kind 17 territory -3 district 0 language -1"});
}

// A created character enters its start map, whatever its summary says.
TEST_F(UiGame, ACreatedCharacterEntersItsStartMap) {
    UiGameReturnToSelection(game);
    // The creation can only be reached through its preparation and the ready message, so the test
    // goes that way before the creation screen can report a play.
    FakeUiPregameGet().state = 3;  // the PvP/PvE choice
    Pregame(PREGAME_NOTIFY_CHAR_CREATE, 1);
    Send(MISSION_UI_CHAR_CREATE_READY);
    ASSERT_TRUE(Child(UI_GAME_CHILD_CHAR_CREATE));
    FakeMissionCliGet().connected = false;
    FakeCalls().clear();
    UiChSummary lastMap;
    lastMap.map = 12;
    CharacterInfo character{};
    Summarize(lastMap, &character);
    StrCopy(character.characterName, u"Testa Name", arrsize(character.characterName));
    // The start map travels as the notification's parameter. The 148 has to appear in the connect
    // call, not the 12 of the summary, and the district is the default one.
    FrameNotifyParent(Child(UI_GAME_CHILD_CHAR_CREATE), UI_CHAR_CREATE_NOTIFY_PLAY, 148, &character);
    const std::vector<std::string> expected = {"mission character Testa Name",
                                               "mission connect map 148 kind 17 territory -3 district 0 language -1"};
    EXPECT_EQ(CallsOf("mission"), expected);
    EXPECT_TRUE(Child(UI_GAME_CHILD_WAIT_CONNECT));
}

TEST_F(UiGame, LoginIsForwardedWithTheStartRecord) {
    // The record is changed in place through this pointer, and the next return to the login picks
    // the values up without being told.
    MainCliStartInfo* record = UiGetStartRecord();
    StrCopy(record->password, u"pw-123", arrsize(record->password));
    struct Case {
        const wchar* character;
        bool forwarded;
    };
    // An empty security character name holds the login back although the address and the password
    // are there; with a name the same record is forwarded.
    for (const Case& c : {Case{u"", false}, Case{u"Aria Quill", true}}) {
        StrCopy(record->securityCharacterName, c.character, arrsize(record->securityCharacterName));
        FakeCalls().clear();
        // The log says only that a password was present, so the expected line holds no password
        // text. The address is the one SetUp gave to UiCreate.
        UiGameReturnToLogin(game);
        const std::vector<std::string> forwarded = {"pregame login demo@orvane.example password=yes Aria Quill"};
        EXPECT_EQ(CallsOf("pregame login"), c.forwarded ? forwarded : std::vector<std::string>{});
    }
}

TEST_F(UiGame, ReconnectCountdownHoldsYesForThreeSeconds) {
    UiGameReturnToSelection(game);
    Play();
    FakeMissionCliGet().canReconnect = true;
    Send(MISSION_UI_CONNECT_RESULT, {5});
    const FrameId box = Child(UI_GAME_CHILD_RECONNECT);
    ASSERT_TRUE(box);
    const FrameId yes = FrameGetChild(box, UI_RECONNECT_CHILD_YES);
    // Reads the coded text of the timer, the form that TextFormat builds in expected, so the two
    // strings can be compared without decoding.
    auto shown = [&] {
        TGrowArray<wchar> text;
        CtlTextGetCoded(FrameGetChild(box, UI_RECONNECT_CHILD_TIMER), &text);
        return std::u16string(text.Ptr());
    };
    auto expected = [](const wchar* seconds) {
        return std::u16string(TextFormat(1130, TEXT_PARAM_STR1, u"00", TEXT_PARAM_STR2, seconds, TEXT_PARAM_END));
    };
    // The text is checked before the steps, so "03" must stand as soon as the dialog opens. Four
    // steps of 250 ms make one second; after three rounds, 3000 ms, the timer is gone and Yes is
    // enabled.
    for (const wchar* seconds : {u"03", u"02", u"01"}) {
        EXPECT_EQ(shown(), expected(seconds));
        EXPECT_FALSE(FrameIsEnabled(yes));
        // Quarter seconds add up exactly.
        for (int i = 0; i < 4; ++i)
            Step(250);
    }
    EXPECT_FALSE(FrameGetChild(box, UI_RECONNECT_CHILD_TIMER));
    EXPECT_TRUE(FrameIsEnabled(yes));
    // Without a countdown Yes is there at once.
    Send(MISSION_UI_GAME_LEFT, {0});
    Enter();
    Send(MISSION_UI_GAME_LEFT, {7});
    const FrameId offer = Child(UI_GAME_CHILD_RECONNECT);
    ASSERT_TRUE(offer);
    EXPECT_FALSE(FrameGetChild(offer, UI_RECONNECT_CHILD_TIMER));
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(offer, UI_RECONNECT_CHILD_YES)));
}

TEST_F(UiGame, OptionsKeysFollowTheState) {
    // Three OS keys bound to the options, the game view's options and the exit menu.
    const u32 options = OS_KEY_F1, gameOptions = OS_KEY_F2, exitMenu = OS_KEY_F3;
    u32 table[KEYS];
    // The current remap is read first and three entries are replaced, so the other keys keep what
    // they had.
    FrameGetKeyRemap(KEYS, table);
    table[options] = 141;
    table[gameOptions] = 193;
    table[exitMenu] = 135;
    FrameSetKeyRemap(KEYS, table);
    // Both halves of a key press are sent, so that no key stays held for the next press.
    auto press = [](u32 key) {
        const EventKeyRecord down = {key, 0, 0};
        EventTestDispatch(EVENT_KEY_DOWN, sizeof(down), &down);
        EventTestDispatch(EVENT_KEY_UP, sizeof(down), &down);
    };
    // At the login the game view's key does nothing, the options key toggles.
    press(gameOptions);
    // The options dialog is child 0 of the root and the exit menu child 1; the checks below rely
    // on these codes.
    EXPECT_FALSE(FrameGetChild(root, 0));
    press(options);
    const FrameId dialog = FrameGetChild(root, 0);
    ASSERT_TRUE(dialog);
    // 4128 is two bits, 4096 and 32. Comparing with the whole mask asks for both, where a plain
    // truth test would accept one.
    EXPECT_TRUE(FrameTestStyles(dialog, 4128) == 4128);
    EXPECT_TRUE(FrameHasClass(dialog, UiCtlDlgProc));
    // The options dialog itself, before the game: no key or customisation page.
    EXPECT_TRUE(FrameHasClass(dialog, DlgOptionsProc));
    const FrameId pages = FrameGetChild(dialog, DLG_OPTIONS_CHILD_PAGES);
    // The entries of the page control are found under the complement of the page number, hence the
    // ~; the number without it would ask for another child.
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(pages, ~DLG_OPTIONS_PAGE_SOUND)));
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(pages, ~DLG_OPTIONS_PAGE_KEYS)));
    press(options);
    EXPECT_FALSE(FrameGetChild(root, 0));
    // No exit menu at the login; in the game its menu leaves for the selection.
    press(exitMenu);
    EXPECT_FALSE(FrameGetChild(root, 1));
    Enter();
    press(gameOptions);
    // Opened from the game the dialog carries 8192 in place of the 4096 it had at the login; the
    // 32 is common to both.
    EXPECT_TRUE(FrameTestStyles(FrameGetChild(root, 0), 8224) == 8224);
    // The game view's key opens it on the customisation page.
    EXPECT_EQ(CtlQueryMsg<CTL_PAGE_MSG_GET_CURRENT>(FrameGetChild(FrameGetChild(root, 0), DLG_OPTIONS_CHILD_PAGES)),
              (u32)DLG_OPTIONS_PAGE_CUSTOMIZE);
    press(exitMenu);
    const FrameId menu = FrameGetChild(root, 1);
    ASSERT_TRUE(menu);
    EXPECT_EQ(Codes(menu), (std::vector<u32>{0, 1, 2, 3, 4}));
    // Button 2 leaves for the selection without a question. It takes the menu down and also the
    // options dialog that was still open from the key before.
    FrameNotifyParent(FrameGetChild(menu, 2), CTL_BTN_NOTIFY_ACTIVATED, 0, nullptr);
    EXPECT_FALSE(FrameIsValid(menu));
    EXPECT_FALSE(FrameGetChild(root, 0));
    EXPECT_EQ(UiGetState(), UI_STATE_GAME_LEAVING);
    // A map load closes both; while it loads neither opens.
    Send(MISSION_UI_MAP_LOAD_START, {7, 0, 0});
    press(options);
    press(exitMenu);
    EXPECT_FALSE(FrameGetChild(root, 0));
    EXPECT_FALSE(FrameGetChild(root, 1));
}

}  // namespace

namespace {

// Log Out and Quit end the session, so the exit menu asks first: No keeps
// the game and the menu, Yes leaves; going back to the game does not ask.
TEST_F(UiGame, ExitMenuAsksBeforeLoggingOutOrQuitting) {
    Enter();
    // The menu is opened by the message instead of a key, so this test needs no key remap.
    const auto open = [&] {
        Send(UI_MSG_EXIT_MENU);
        return FrameGetChild(root, 1);
    };
    const auto press = [](FrameId menu, u32 button) {
        FrameNotifyParent(FrameGetChild(menu, button), CTL_BTN_NOTIFY_ACTIVATED, 0, nullptr);
    };
    const u32 logOut = 3, quit = 4, question = 5;
    // No keeps the menu, so on the second pass the message is sent while a menu is already up.
    for (const u32 button : {logOut, quit}) {
        SCOPED_TRACE(button);
        const FrameId menu = open();
        ASSERT_TRUE(menu);
        press(menu, button);
        ASSERT_TRUE(FrameIsValid(menu));
        const FrameId box = FrameGetChild(menu, question);
        ASSERT_TRUE(box);
        // The question alone must change nothing: the state is still the game and no quit has been
        // requested, both before and after the answer.
        EXPECT_EQ(UiGetState(), UI_STATE_GAME);
        EXPECT_FALSE(EventIsQuitting());
        FrameNotifyParent(box, DLG_MSG_NOTIFY_OPTION_B, 0, nullptr);
        EXPECT_TRUE(FrameIsValid(menu));
        EXPECT_EQ(UiGetState(), UI_STATE_GAME);
        EXPECT_FALSE(EventIsQuitting());
    }
    const FrameId menu = open();
    press(menu, logOut);
    // Option A is the Yes. It is pressed for Log Out only, and the menu goes together with its
    // question.
    FrameNotifyParent(FrameGetChild(menu, question), DLG_MSG_NOTIFY_OPTION_A, 0, nullptr);
    EXPECT_FALSE(FrameIsValid(menu));
    EXPECT_EQ(UiGetState(), UI_STATE_GAME_LEAVING);
}

// The menu's question arrives after the menu is laid out, as a string file
// does in the game: the menu lays it out again, whole and in the middle.
TEST_F(UiGame, TheExitMenusQuestionIsCentredOnceItsTextArrives) {
    Enter();
    // The reset comes after the game is entered and before the menu opens, so the menu's strings
    // are still outstanding when it is first laid out.
    FakeTextReset();
    Send(UI_MSG_EXIT_MENU);
    const FrameId menu = FrameGetChild(root, 1);
    ASSERT_TRUE(menu);
    // This pass lays the menu out without its text; the one after the delivery has to correct it.
    FrameLayoutPass();
    FakeTextDeliverAll();
    FrameLayoutPass();
    const FrameRect box = FrameGetClientRect(menu);
    const FrameRect text = FrameGetFrameRect(FrameGetChild(menu, 0));
    // Without this check a text frame of zero width in the middle would pass for centred.
    EXPECT_GT(text.right - text.left, 0);
    EXPECT_GE(text.left, box.left);
    EXPECT_LE(text.right, box.right);
    EXPECT_NEAR((text.left + text.right) / 2, (box.left + box.right) / 2, 1);
    FrameDestroy(menu);
}

TEST_F(UiGame, ConnectionIconFollowsPingAndDownloads) {
    const FrameId icon = FrameCreate(root, 0, 20, UiDnStatProc, nullptr, u"DnStat");
    const FrameId arrow = FrameGetChild(icon, 0);
    ASSERT_TRUE(arrow);
    EXPECT_FALSE(FrameIsShown(arrow));
    // Files wait: the icon tracks them and shows the arrow, while allowed.
    FakeDownloadGet().busy = true;
    // The switch applies to the icon from outside, so it is turned off here to test the blocked
    // case and again at the end, to leave nothing on for later tests.
    UiDnStatEnable(false);
    Step(250);
    EXPECT_FALSE(FrameIsShown(arrow)) << "not while a map loads";
    UiDnStatEnable(true);
    FakeCalls().clear();
    Step(250);
    EXPECT_TRUE(FrameIsShown(arrow));
    EXPECT_EQ(CallsOf("DownloadTrack"), std::vector<std::string>{"DownloadTrackBegin 0 0"});
    // Nothing waits and the rate stands still: gone after 3 s, tracking ended.
    FakeDownloadGet().busy = false;
    // Twelve steps of 250 ms are exactly 3000 ms and the arrow is still shown; the thirteenth step
    // takes it past the limit.
    for (int i = 0; i < 12; ++i)
        Step(250);
    EXPECT_TRUE(FrameIsShown(arrow));
    Step(250);
    EXPECT_FALSE(FrameIsShown(arrow));
    // The log was emptied before the tracking began, so it holds the begin and the end, each once.
    EXPECT_EQ(CallsOf("DownloadTrack"), (std::vector<std::string>{"DownloadTrackBegin 0 0", "DownloadTrackEnd"}));
    // The ping is read every second; the tip then holds it.
    FakeNetGameClientGet().latencyLatest = 300;
    FakeNetGameClientGet().latencyAverage = 200;
    // Four steps of 250 ms complete the second after which the ping is read.
    for (int i = 0; i < 4; ++i)
        Step(250);
    EXPECT_TRUE(FrameHasTip(icon));
    FrameDestroy(icon);
    UiDnStatEnable(false);
}

TEST_F(UiGame, ClockModeZeroHidesTheClockWithinASecond) {
    // The mode is set before the clock is created, so the text is there at once and the later
    // hiding is a real change.
    PrefSetValue(PREF_VALUE_CLOCK_MODE, 1);
    const FrameId clock = FrameCreate(root, 0, 21, UiClockProc, nullptr, u"Clock");
    const FrameId text = FrameGetChild(clock, 0);
    EXPECT_TRUE(FrameIsShown(text));
    PrefSetValue(PREF_VALUE_CLOCK_MODE, 0);
    for (int i = 0; i < 4; ++i)
        Step(250);
    EXPECT_FALSE(FrameIsShown(text));
    // The server's time, with the server's offset.
    PrefSetValue(PREF_VALUE_CLOCK_MODE, 2);
    // The ull suffix matters: 3600 times 10000000 is 36000000000, more than 32 bits can hold.
    FakeMissionCliGet().serverTime = 116444736000000000ull + 3600ull * 10000000 * 13;  // 13:00 UTC
    for (int i = 0; i < 4; ++i)
        Step(250);
    TGrowArray<wchar> shown;
    CtlTextGetDecoded(text, &shown);
    OsTimeDesc one = {1601, 1, 1, 1, 13, 0, 0};
    wchar expected[UI_CLOCK_CHARS];
    // The expected text is made by the clock's own formatter with the flags of the running system,
    // so the test holds whatever time format is set there.
    UiClockFormat(one, OsGetTimeFormatFlags() | UI_CLOCK_SERVER_TIME, expected, UI_CLOCK_CHARS);
    EXPECT_EQ(std::u16string(shown.Ptr()), std::u16string(expected));
    EXPECT_TRUE(FrameIsShown(text));
    FrameDestroy(clock);
    PrefSetValue(PREF_VALUE_CLOCK_MODE, 0);
}

TEST_F(UiGame, DownloadModeFollowsTwoFramesAfterAScreenChange) {
    struct Stage {
        const char* what;
        std::function<void()> act;
        // Both lists are compared with one log that is not emptied in between, so after2 contains
        // the calls of after1 as well.
        std::vector<std::string> after1, after2;  // the mode set after one and after two frames
    };
    // The first two stages have an empty first list because their mode is set with a delay. The
    // preparation sets its mode at once, and the same single line in both lists shows that no
    // second call follows.
    const Stage stages[] = {
        {"a map load",
         [] {
             Send(MISSION_UI_MAP_LOAD_START, {7, 0, 0});
         },
         {},
         {"DownloadSetMode 3"}},
        {"the selection", [this] { UiGameReturnToSelection(game); }, {}, {"DownloadSetMode 1"}},
        {"the map's preparation, at once",
         [] {
             u32 result = 1;
             MissionUiMapPrepare prepare{u"map", 1, MISSION_MAP_OUTPOST, 0, 0, 0, 0, &result};
             FrameBroadcastMessage(MISSION_UI_MAP_PREPARE, &prepare, nullptr);
         },
         {"DownloadSetMode 4"},
         {"DownloadSetMode 4"}},
    };
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.what);
        FakeCalls().clear();
        stage.act();
        Step(16);
        EXPECT_EQ(CallsOf("DownloadSetMode"), stage.after1);
        // More frames pass before the second check, so a mode set again on each frame would appear
        // as extra lines.
        Step(16);
        Step(16);
        EXPECT_EQ(CallsOf("DownloadSetMode"), stage.after2);
    }
}

// The concise skill text offer comes with a login while the account's stored
// preferences ask for it; either answer is stored with the account, so the
// next login shows none.
TEST_F(UiGame, ConciseSkillTextOfferAskedOnce) {
    for (const u32 button : {ACT_CONCISE_CHILD_USE, ACT_CONCISE_CHILD_KEEP}) {
        SCOPED_TRACE(button);
        PregameAccountRecord account{};
        account.email = u"aria@orvane.example";
        FakeNetGameClientGet().accountPrefs.clear();
        // The flag is turned on only to be stored and handed back as the login's data. It is
        // turned off again afterwards, so an offer can come only from what the login brings.
        PrefSetFlag(ACT_PREF_FLAG_CONCISE_OFFER, 1);
        ASSERT_TRUE(PrefDataSend(PREF_LOCATION_ACCT));
        ASSERT_FALSE(FakeNetGameClientGet().accountPrefs.empty());
        FakeNetGameClientGet().authData = FakeNetGameClientGet().accountPrefs.back();
        PrefSetFlag(ACT_PREF_FLAG_CONCISE_OFFER, 0);

        Pregame(PREGAME_NOTIFY_LOGIN_DONE, 0, &account);
        const FrameId offer = Child(UI_GAME_CHILD_SKILL_OFFER);
        ASSERT_TRUE(offer);
        FrameNotifyParent(FrameGetChild(offer, button), CTL_BTN_NOTIFY_ACTIVATED, 0, nullptr);
        EXPECT_FALSE(Child(UI_GAME_CHILD_SKILL_OFFER));
        // Use turns the concise text on and Keep leaves it off; both close the offer.
        EXPECT_EQ(PrefGetFlag(ACT_PREF_FLAG_CONCISE_TEXT), button == ACT_CONCISE_CHILD_USE ? 1u : 0u);

        // The account server keeps what the client stores.
        ASSERT_TRUE(PrefDataSend(PREF_LOCATION_ACCT));
        // The newest stored record becomes the data of the next login. This carries the answer
        // over to the second login, which must not bring the offer back.
        FakeNetGameClientGet().authData = FakeNetGameClientGet().accountPrefs.back();
        UiGameReturnToSelection(game);
        Pregame(PREGAME_NOTIFY_LOGIN_DONE, 0, &account);
        EXPECT_FALSE(Child(UI_GAME_CHILD_SKILL_OFFER));
        EXPECT_EQ(PrefGetFlag(ACT_PREF_FLAG_CONCISE_OFFER), 0u);
        // Puts the game frame back to the selection, so that the second button starts like the
        // first.
        UiGameReturnToSelection(game);
    }
}

// The table of screens: a row built for another version of the contract is
// refused and never called, and without a table no screen is made; the
// hooks a row leaves null take the frame's own behaviour.
u32 s_rowCreates;
// The hooks are plain functions without an object behind them, so they count in file-level
// variables that the test sets to 0 before use.
u32 s_rowNotifies;
// Makes no frame. The sum shows that both values reached the hook: 100 and code 5 give 105.
FrameId RowCreate(FrameId game, u32 code, u32 styles, void* param) {
    ++s_rowCreates;
    return game + code;
}
// Writes the message id to out as the answer, so the caller has to pass a place for a u32; the
// test finds its 85 there.
int RowNotify(FrameId, u32 msgId, const void*, void* out) {
    ++s_rowNotifies;
    *(u32*)out = msgId;
    return 1;
}

TEST(UiScreens, ARowOfAnotherVersionIsRefusedAndNeverCalled) {
    const UiScreenRow current = {UI_SCREEN_VERSION, "Current", RowCreate, nullptr, nullptr, RowNotify};
    // Both rows have the same hooks and differ in version and name only, so nothing but the
    // version can be the reason for the refusal.
    const UiScreenRow stale = {UI_SCREEN_VERSION + 1, "Stale", RowCreate, nullptr, nullptr, RowNotify};
    const UiScreenRow* const rows[] = {&current, &current, &current, &current, &current,
                                       &current, &stale,   &current, &current, &current};
    // The rows are listed by position, with the stale one at index 6. A change in the number of
    // screens stops the build here instead of leaving a gap.
    static_assert(std::size(rows) == UI_SCREENS);
    const UiScreenRegistry registry("Screen", UI_SCREEN_VERSION, rows);
    // The registry is a local handed over by its address, so another table has to be set before
    // the test ends.
    UiScreensSet(&registry);
    s_rowCreates = s_rowNotifies = 0;
    u32 answer = 0;
    EXPECT_EQ(UiScreenCreate(UI_SCREEN_PREGAME, 100, 5, 0, nullptr), 105u);
    EXPECT_EQ(UiScreenNotify(UI_SCREEN_PREGAME, 105, 85, nullptr, &answer), 1);
    EXPECT_EQ(answer, 85u);
    EXPECT_EQ(UiScreenCreate(UI_SCREEN_LOADING, 100, 0, 0, nullptr), 0u);
    UiScreenNetEvent(UI_SCREEN_LOADING, PREGAME_NET_LOGIN_STOP, nullptr);
    // The counts are still 1 after the create and the net event on the stale row, so neither call
    // got through to its hooks.
    EXPECT_EQ(s_rowCreates, 1u);
    EXPECT_EQ(s_rowNotifies, 1u);

    UiScreensSet(nullptr);
    EXPECT_EQ(UiScreenCreate(UI_SCREEN_PREGAME, 100, 5, 0, nullptr), 0u);
    EXPECT_EQ(s_rowCreates, 1u);
    // Puts the program's own screens back, so tests that run later in the same process do not find
    // an empty table.
    MainScreensStaticInit();
}

}  // namespace
