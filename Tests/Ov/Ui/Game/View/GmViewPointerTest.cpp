// The game view's pointer on the scene with the fakes of the clients, the
// agent views and the interaction windows: the wheel's notches, the camera's
// drag, clicks that walk or select, selection and interaction, the hint after
// failed interactions, dropping gold and items, and the cursor.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "Base/Rtl/RtlTime.h"
#include "Engine/Dialog/Dialog.h"
#include "Fakes/FakeAgentView.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeCinematicCli.h"
#include "Fakes/FakeCommCli.h"
#include "Fakes/FakeGmApi.h"
#include "Fakes/FakeGmInteract.h"
#include "Fakes/FakeItemCli.h"
#include "Fakes/FakeMap.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeText.h"
#include "FrInputFixture.h"
#include "Ov/Char/Char.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Game/Cam/GmCam.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Ov/Ui/Game/View/Private/GmViewLocal.h"

namespace {

// The numbers come back in decimal in the expected call lines, so "AvSetTarget 5" is AGENT and
// "CharCliSendMsg68 9" is PLAYER.
constexpr u32 AGENT = 5;
constexpr u32 CONTROLLED = 2;
constexpr u32 PLAYER = 9;
constexpr u32 ITEM = 40;

// Whether a text beginning so waits for its decoding (the message boxes ask).
bool Asked(const std::u16string& prefix) {
    // A position of 0 from rfind means the coded text starts with the prefix; a match further in
    // does not count.
    for (const FakeTextRequest& request : FakeText().pending) {
        if (request.coded.rfind(prefix, 0) == 0)
            return true;
    }
    return false;
}

// The fakes' calls, with the dialogs' beside them.
void ClearCalls() {
    FakeCalls().clear();
    FakeGmDialogsGet().calls.clear();
}

// The line must match in full, arguments included, in either of the two logs. Use Count when the
// arguments don't matter.
bool Has(const std::string& line) {
    const auto& dialogs = FakeGmDialogsGet().calls;
    return std::find(FakeCalls().begin(), FakeCalls().end(), line) != FakeCalls().end() ||
           std::find(dialogs.begin(), dialogs.end(), line) != dialogs.end();
}

// Matches on the beginning of a line, so leaving off arguments widens the count:
// "GmCoreActionDoWorldAction" takes in each action on each agent. The result is the sum over both
// logs.
size_t Count(const std::string& prefix) {
    const auto starts = [&](const std::string& line) { return line.rfind(prefix, 0) == 0; };
    const auto& dialogs = FakeGmDialogsGet().calls;
    return std::count_if(FakeCalls().begin(), FakeCalls().end(), starts) +
           std::count_if(dialogs.begin(), dialogs.end(), starts);
}

// The selections and hints the view broadcasts, as a window hears them.
std::vector<UiMsgGameSelect>& Selections() {
    static std::vector<UiMsgGameSelect> s_selections;
    return s_selections;
}
std::vector<UiMsgHint>& Hints() {
    static std::vector<UiMsgHint> s_hints;
    return s_hints;
}
// Stores a copy of each message, so a test can look at it after the broadcast has returned, and
// then still lets the default procedure have it.
int ListenerProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == UI_MSG_GAME_SELECT)
        Selections().push_back(*(const UiMsgGameSelect*)msg);
    else if (hdr->msgId == UI_MSG_CHAR_HINT)
        Hints().push_back(*(const UiMsgHint*)msg);
    return FrameDefProc(hdr, msg, out);
}

class GmViewPointer : public frtest::FrInput {
protected:
    // The order matters: the fakes are emptied before the view is created, since it may read them
    // from then on, and the logs are cleared last so that calls made while creating the frames and
    // laying them out don't count in a test.
    void SetUp() override {
        FrInput::SetUp();
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        FakeTextReset();
        PrefInitialize();
        FakeMissionCliGet() = {};
        FakeMissionCliGet().playerId = 1;
        FakeMapGet() = {};
        FakeAgentViewGet() = {};
        FakeCharCliGet() = {};
        // Has to follow the reset of the character client just above, which would wipe it.
        FakeCharCliGet().controlledAgent = CONTROLLED;
        FakeGmCoreGet() = {};
        FakeGmDialogsGet() = {};
        FakeItemCliItems().clear();
        FakeItemCliQuantities().clear();
        FakeItemCliCommandsGet() = {};
        FakeGmApiOwnPartyAgents().clear();
        FakeGmApiOwnPartyPlayers().clear();
        FakeCinematicCliPlaying() = false;
        FakeCommCliGet() = {};
        Selections().clear();
        Hints().clear();
        for (u32 style = 0; style <= 8; ++style)
            FrameDefineTextStyle(style, 0, 0, 0xFFFFFFFF, nullptr);
        m_screen = FrameCreate(0, 0, 1, FrameDefProc, nullptr, nullptr);
        m_view = FrameCreate(m_screen, FRAME_STYLE_FILL_PARENT, CONTROL_GAME_VIEW, GmViewProc, nullptr, nullptr);
        // A sibling of the view, registered for the two broadcasts, so it hears what the view
        // sends to other windows without being part of the view.
        m_listener = FrameCreate(m_screen, 0, 2, ListenerProc, nullptr, nullptr);
        FrameRegisterMessage(m_listener, UI_MSG_GAME_SELECT);
        FrameRegisterMessage(m_listener, UI_MSG_CHAR_HINT);
        // This size gives the scene points of the button helpers: 768 / 1024 * 2 - 1 = 0.5 and 192
        // / 768 * 2 - 1 = -0.5.
        FramePlace(m_screen, {0, 0}, {1024, 768});
        FrameLayoutPass();
        // The player has left the map's trades behind.
        GmViewGetState().lastTradeEvent = TimeGetMs() - 60000;
        // GM_VIEW_FLAG_PREF23_OFF alone stops a click on the ground from walking, so it must not
        // be left on for the tests that expect a walk.
        GmViewGetState().flags &= ~(GM_VIEW_FLAG_PREF23_OFF | GM_VIEW_FLAG_PREF21_OFF);
        ClearCalls();
    }
    // Buttons still held are let go while the frames exist. The view and the listener are children
    // of the screen and go with it.
    void TearDown() override {
        ReleaseButtons();
        FrameDestroy(m_screen);
        FrInput::TearDown();
    }
    // The entry in places is what gives the agent a view; selecting an agent without one does
    // nothing. Allegiance and type steer the interaction, so an agent made by hand, like the item
    // lying on the ground further down, has to fill these maps itself.
    void AddAgent(u32 agent, u32 allegiance, u32 type = 219) {
        FakeAgentViewGet().places[agent] = {};
        FakeAgentViewGet().chars[agent].allegiance = allegiance;
        FakeAgentViewGet().types[agent] = type;
    }
    // button is an index but held is a mask with one bit per button: 0x4 means button 2 is down, 1
    // means button 0.
    FrameMouseEvent Mouse(u32 button, u32 held, float x = 0.25f, float y = -0.5f, u32 flags = 0) const {
        FrameMouseEvent event = {};
        event.button = button;
        event.flags = flags;
        event.x = x;
        event.y = y;
        event.under = 1;
        event.buttonState = held;
        return event;
    }
    // As the frame system hands the view its frame messages.
    void Send(u32 msgId, const void* msg) { FrameFromId(m_view)->msg.Send(msgId, msg, nullptr); }
    // The window's buttons at (768, 192) of the root: (0.5, -0.5) on the scene.
    void Press(u32 button, u32 dbl = 0) { Input({OS_MSG_BUTTON_DOWN, Cx(768), Cy(192), button, dbl, nullptr}); }
    void Release(u32 button) { Input({OS_MSG_BUTTON_UP, Cx(768), Cy(192), button, 0, nullptr}); }
    // Goes out as a broadcast, so the view reacts as it does to another window's selection, and
    // the listener records it too.
    void Select(u32 flags, u32 agent) {
        const UiMsgGameSelect select = {flags, agent};
        FrameBroadcastMessage(UI_MSG_GAME_SELECT, &select, nullptr);
    }
    // The result starts at -1 so that a drag nobody answered differs from one refused with 0.
    i32 Query(u32 dragType, const void* data) {
        i32 result = -1;
        FrameDragEvent drag = {};
        drag.dragType = dragType;
        drag.data = data;
        drag.resultOut = &result;
        Send(FRAME_MSG_DRAG_OVER, &drag);
        return result;
    }
    // Sets no place for a result, unlike Query: a drop is judged by the calls it leaves in the
    // logs.
    void Drop(u32 dragType, const void* data) {
        FrameDragEvent drag = {};
        drag.dragType = dragType;
        drag.data = data;
        Send(FRAME_MSG_DROP, &drag);
    }
    FrameId m_screen = 0;
    FrameId m_view = 0;
    FrameId m_listener = 0;
};

// One notch is 120 units. Below that in either direction the result is 0; from there on the
// fraction counts, so 180 gives 180 / 120 = 1.5 and -240 gives -2. Not-a-number must become 0, as
// it would otherwise spread into the camera's distance.
TEST_F(GmViewPointer, TheWheelZoomsByWholeAndPartNotchesFromOneNotchOn) {
    const struct {
        float delta;
        float notches;
    } cases[] = {{119, 0}, {-119, 0}, {120, 1}, {180, 1.5f}, {-240, -2}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(GmViewWheelNotches(c.delta), c.notches) << c.delta;
}

TEST_F(GmViewPointer, TheMiddleAndRightButtonsDragTheCameraAndTheDragTurnsIt) {
    Press(2);
    EXPECT_EQ(GmCamGetMode(GM_CAM_MODE_MOUSE_DRAG), 1u);
    FrameMouseEvent delta = Mouse(0, 0x4, 3, -2);
    Send(FRAME_MSG_MOUSE_DELTA, &delta);
    Release(2);
    EXPECT_EQ(GmCamGetMode(GM_CAM_MODE_MOUSE_DRAG), 0u);
    Press(1);
    EXPECT_EQ(GmCamGetMode(GM_CAM_MODE_MOUSE_DRAG), 1u);
    Release(1);
    EXPECT_EQ(GmCamGetMode(GM_CAM_MODE_MOUSE_DRAG), 0u);
    // A move stores the point and whether the pointer is over the scene.
    FrameMouseEvent move = Mouse(0, 0, 0.5f, 0.125f);
    Send(FRAME_MSG_MOUSE_MOVE, &move);
    EXPECT_EQ(GmViewGetState().lastCursor.x, 0.5f);
    // 0x101 is both flags together, so the check fails if either one is missing.
    EXPECT_EQ(GmViewGetState().flags & ((u32)GM_VIEW_FLAG_CURSOR_MOVED | (u32)GM_VIEW_FLAG_CURSOR_OVER), 0x101u);
}

TEST_F(GmViewPointer, AClickOnTheGroundWalksThereUnlessTheViewForbidsIt) {
    FakeMapGet().rayHits = true;
    FakeMapGet().rayHit = {1.5f, 2, 0};
    const struct {
        const char* label;
        bool observing;
        u32 map;
        u32 flags;
        bool walks;
    } cases[] = {
        {"playing", false, 880, 0, true},
        {"observing", true, 880, 0, false},
        {"map 467", false, 467, 0, false},
        {"actions suppressed", false, 880, GM_VIEW_FLAG_NO_ACTIONS, false},
        {"view flag 0x400", false, 880, GM_VIEW_FLAG_PREF23_OFF, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ClearCalls();
        GmViewState& view = GmViewGetState();
        // The row's flags replace the whole word, so nothing but the flag under test can forbid
        // the walk.
        view.observing = c.observing;
        view.flags = c.flags;
        FakeMissionCliGet().map = c.map;
        Press(0);
        // The pick runs in each row, also where walking is forbidden. Observing takes the bit
        // 0x2000000 out of the filter: 0x60026db becomes 0x40026db.
        EXPECT_TRUE(Has("AvPickAgent 0x" + std::string(c.observing ? "40026db" : "60026db") + " 0.5,-0.5"));
        // The target cursor is set at the ray's hit point on the press itself. The character's own
        // move comes later, on the release or after a long hold, as the next test checks.
        EXPECT_EQ(Has("SelectSetTargetCursor 1.5 2 plane 0"), c.walks);
        EXPECT_TRUE(Selections().empty());
        Release(0);
        // SetUp touches neither observing nor the other flags, so the row's state is taken back
        // here.
        view.observing = 0;
        view.flags = 0;
    }
    // No hit (an infinite point) does nothing at all.
    ClearCalls();
    GmViewSelectAtPoint(m_view, Mouse(0, 1, std::numeric_limits<float>::infinity()));
    EXPECT_EQ(Count("AvPickAgent"), 0u);
}

// A left press on the ground walks when it is let go or held still, and the
// walk goes to the press's point; a press that becomes a drag looks round in
// free look and never walks, even when it is let go where it went down or
// held long after; nor does a right drag.
TEST_F(GmViewPointer, APressThatBecomesADragNeverWalks) {
    FakeMapGet().rayHits = true;
    // Counts the moves to a point alone, so that other kinds of move in the same log, such as
    // position reports, don't pass for a walk.
    auto points = [] {
        size_t n = 0;
        for (const FakeCharMove& move : FakeCharCliGet().moves)
            n += move.kind == FakeCharMove::POINT;
        return n;
    };
    auto move = [](float x, float y) { Input({OS_MSG_MOUSE_MOVE, Cx(x), Cy(y), 0, 0, nullptr}); };
    // Both clocks have to advance by the same time before the cursor's step, which is where a
    // press held long enough turns into a walk.
    auto wait = [](u32 ms) {
        ExeTimeTestStep(ms);
        TimeContextAdvance(ms);
        GmViewCursorStep();
    };
    // One unit of movement is still a click and 40 is a drag. The path holds offsets from the
    // press's point, not steps, so {40, 0} goes out and comes back to the start.
    const struct {
        const char* label;
        u32 button;
        std::vector<float> path;  // x offsets of the pointer's moves while held
        u32 heldMs;
        size_t walks;
    } cases[] = {
        {"a click", 0, {}, 0, 1},
        {"a click that shakes a pixel", 0, {1}, 0, 1},
        {"held still", 0, {}, 800, 1},
        {"a left drag", 0, {40, 80}, 0, 0},
        {"a left drag back to its start", 0, {40, 0}, 0, 0},
        {"a left drag held on", 0, {40}, 2000, 0},
        {"a right drag", 2, {40, 80}, 0, 0},
    };
    float ground = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FakeCharCliGet().moves.clear();
        // Another point each time: the same target is never sent twice.
        FakeMapGet().rayHit = {++ground, 2, 0};
        // Puts the pointer on the press's point first; otherwise the way back from the last row's
        // end could count as movement.
        move(768, 192);
        Press(c.button);
        EXPECT_EQ(points(), 0u) << "nothing walks while the press is held";
        for (float dx : c.path)
            move(768 + dx, 192);
        if (c.heldMs)
            wait(c.heldMs);
        // A left drag looks round without turning her; the right one steers.
        EXPECT_EQ(GmCamIsFreeLook(), c.button == 0 && c.path.size() > 0 && c.path[0] > 4 ? 1u : 0u);
        // Taken before the release, to tell a walk started by holding from one started by letting
        // go. In the 800 ms row it is 1 and the total after the release is still 1, so the release
        // must not send a second walk.
        const size_t held = points();
        move(768, 192);
        Release(c.button);
        EXPECT_EQ(points(), c.walks);
        EXPECT_EQ(GmCamIsFreeLook(), 0u);
        if (c.walks) {
            // The third row, for instance, hits the ground at x = 3, so a walk to an earlier row's
            // point would show.
            EXPECT_EQ(FakeCharCliGet().moves.back().x, ground);
            EXPECT_EQ(held, c.heldMs ? 1u : 0u) << "held still, the walk starts before the release";
        }
    }
}

// A selection does three things here: it sets the target, reports it for members of the own party,
// and starts the interaction. The flags build up as 2 for a click and 3 for a double click, which
// has the bit 1 as well.
TEST_F(GmViewPointer, AClickOnAnAgentSelectsItAndTheSelectionTargetsReportsAndInteracts) {
    AddAgent(AGENT, 3);
    FakeAgentViewGet().pick = AGENT;
    FakeGmCoreGet().worldActions[AGENT] = 2;
    FakeGmApiOwnPartyAgents().insert(AGENT);
    Press(0);
    Release(0);
    Press(0, 1);
    ASSERT_EQ(Selections().size(), 2u);
    EXPECT_EQ(Selections()[0].flags, 2u);
    EXPECT_EQ(Selections()[0].agent, AGENT);
    EXPECT_EQ(Selections()[1].flags, 3u);
    EXPECT_TRUE(Has("AvSetTarget 5"));
    // The report goes out on each of the two selections, although the target is the same the
    // second time.
    EXPECT_EQ(Count("CharCliSendMsg66 5"), 2u);
    EXPECT_TRUE(Has("GmCoreActionDoWorldAction 2 5 1"));
    EXPECT_TRUE(Has("GmCoreActionDoWorldAction 2 5 0"));

    // Own party's player: message 68; without interacting when asked not to.
    ClearCalls();
    // Once the agent belongs to a player of the own party, the report carries the player's number
    // 9 in message 68 and no longer the agent's number in message 66.
    FakeAgentViewGet().chars[AGENT].playerId = PLAYER;
    FakeGmApiOwnPartyPlayers().insert(PLAYER);
    Select(UiMsgGameSelect::FLAG_NO_INTERACT, AGENT);
    EXPECT_TRUE(Has("CharCliSendMsg68 9"));
    EXPECT_FALSE(Has("CharCliSendMsg66 5"));
    EXPECT_EQ(Count("GmCoreActionDoWorldAction"), 0u);
    // An agent without a view selects nothing.
    ClearCalls();
    Select(2, 77);
    EXPECT_TRUE(FakeCalls().empty());
    // A window's double click that does not say it is a click still is one.
    Select(UiMsgGameSelect::FLAG_DBL_CLICK, AGENT);
    // GmViewGetInteraction stops the program when it gets the double click flag without the click
    // flag, so the selection has to add the click flag before it asks.
    EXPECT_EQ(Count("GmCoreActionDoWorldAction"), 1u);
}

// The result 6 means nothing to do; other results here are the world action to take. Allegiances 3
// and 6 are acted on at the first click, the other four wait for the double click, which returns
// the agent's action 4 for all six.
TEST_F(GmViewPointer, ASingleClickOnAFriendSelectsItAndADoubleClickInteracts) {
    for (u32 allegiance : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(allegiance);
        AddAgent(AGENT, allegiance);
        FakeGmCoreGet().worldActions[AGENT] = 4;
        const bool friendly = allegiance != 3 && allegiance != 6;
        EXPECT_EQ(GmViewGetInteraction(AGENT, 0, UiMsgGameSelect::FLAG_DUE_TO_CLICK), friendly ? 6u : 4u);
        EXPECT_EQ(GmViewGetInteraction(AGENT, 0, 3), 4u);
    }
    // Calling a target asks for action 1 in place of 0, 2, 3 and 5.
    for (u32 action : {0u, 1u, 2u, 3u, 4u, 5u}) {
        FakeGmCoreGet().worldActions[AGENT] = action;
        EXPECT_EQ(GmViewGetInteraction(AGENT, 1, 3), action == 4 ? 4u : 1u) << action;
    }
    // Nothing to do with the controlled agent, while it is down or observing.
    AddAgent(CONTROLLED, 1);
    EXPECT_EQ(GmViewGetInteraction(CONTROLLED, 0, 3), 6u);
    // Flag 0x10 marks a character that is down. While the controlled one is, even a double click
    // on another agent gives 6.
    FakeAgentViewGet().chars[CONTROLLED].flags = 0x10;
    EXPECT_EQ(GmViewGetInteraction(AGENT, 0, 3), 6u);
    // These are preconditions, enforced by stopping the program: no call with the flag against
    // interacting, and no double click without the click flag. The death checks run in a child
    // process, so the test itself goes on.
    EXPECT_DEATH(GmViewGetInteraction(AGENT, 0, UiMsgGameSelect::FLAG_NO_INTERACT),
                 "FLAG_NO_INTERACT");
    EXPECT_DEATH(GmViewGetInteraction(AGENT, 0, UiMsgGameSelect::FLAG_DBL_CLICK), "FLAG_DUE_TO_CLICK");
}

TEST_F(GmViewPointer, NothingToDoAnnouncesTheTargetWhileTheCallKeyIsHeld) {
    AddAgent(AGENT, 1);
    FakeGmCoreGet().callKeyDown = 1;
    // A single click on a friend has nothing to do, yet it announces nothing even with the call
    // key held, as the agent is neither the controlled one nor down.
    GmViewInteract(AGENT, 0, UiMsgGameSelect::FLAG_DUE_TO_CLICK);
    EXPECT_TRUE(FakeCalls().empty());
    FakeAgentViewGet().places[CONTROLLED] = {};
    GmViewInteract(CONTROLLED, 0, 3);
    EXPECT_TRUE(Has("CharCliSendAnnounce 10 2"));
    FakeAgentViewGet().chars[AGENT].flags = 0x10;
    GmViewInteract(AGENT, 0, 0);
    // The first number tells the cases apart: 10 for the controlled agent, 0 for one that is down.
    // The second is the agent.
    EXPECT_TRUE(Has("CharCliSendAnnounce 0 5"));
}

TEST_F(GmViewPointer, FiveFailedInteractionsInAnExplorableMapShowTheHintOnce) {
    AddAgent(AGENT, 6);
    FakeGmCoreGet().worldActions[AGENT] = 0;
    // Map types 7 and 11 count failures; type 4 never shows the hint.
    for (u32 type : {7u, 11u, 4u}) {
        SCOPED_TRACE(type);
        Hints().clear();
        FakeMissionCliGet().mapTypes[880] = type;
        // The fifth failure shows the hint and starts the count again, and the other four leave it
        // at 4. Nine tries therefore show one hint; a tenth would show another.
        for (int i = 0; i < 9; ++i)
            GmViewInteract(AGENT, 0, 3);
        if (type == 4) {
            EXPECT_TRUE(Hints().empty());
            continue;
        }
        ASSERT_EQ(Hints().size(), 1u);
        EXPECT_EQ(Hints()[0].hintId, (u32)UiMsgHint::HINT_ID_BIT_CLIENT);
        EXPECT_EQ(Hints()[0].displayMs, 15000u);
        EXPECT_EQ(Hints()[0].value5, 18u);
        // The literal is split because a hex escape takes in all hex digits that follow: written
        // in one piece, the digits 2243 would become part of the character.
        EXPECT_EQ(std::u16string(Hints()[0].texts[0]), u"\x100" "2243");
        EXPECT_EQ(GmViewGetState().interactionRetries, 4.0f);
        // The count decays by a second of ticks.
        const FrameMsgTick tick = {1, 1};
        FrameBroadcast(FRAME_MSG_TICK, &tick, nullptr);
        EXPECT_EQ(GmViewGetState().interactionRetries, 3.0f);
        // The next map type has to start from zero. With the 3 left over, its second try would
        // already reach five and the remaining seven would show a second hint.
        GmViewGetState().interactionRetries = 0;
    }
    // The failed attempt still acts on the agent.
    EXPECT_TRUE(Has("GmCoreActionDoWorldAction 0 5 0"));
}

TEST_F(GmViewPointer, TheLastGoldCoinDropsWithoutAskingAndMoreOpensTheGoldWindow) {
    FakeMissionCliGet().mapKind = MISSION_MAP_GAME;
    // Drag type 3 is the gold, which has no data. The answer 5 accepts the drop and 0 refuses it.
    EXPECT_EQ(Query(3, nullptr), 5);
    FakeItemCliCommandsGet().gold = 1;
    Drop(3, nullptr);
    EXPECT_TRUE(Has("CharCliDropGold 1"));
    FakeItemCliCommandsGet().gold = 2;
    Drop(3, nullptr);
    EXPECT_TRUE(Has("GmGoldDlgOpen 117 809 808"));
    // The log is not cleared between the two drops, so a count of one shows that the second
    // dropped nothing by itself.
    EXPECT_EQ(Count("CharCliDropGold"), 1u);
    // Gold stays in the pocket in an outpost.
    FakeMissionCliGet().mapKind = MISSION_MAP_OUTPOST;
    EXPECT_EQ(Query(3, nullptr), 0);
}

TEST_F(GmViewPointer, AnItemDroppedSoonAfterATradeAsksFirst) {
    FakeMissionCliGet().mapKind = MISSION_MAP_GAME;
    FakeItemCliItems()[ITEM] = {};
    FakeItemCliQuantities()[ITEM] = 1;
    FakeItemCliDescriptions()[ITEM] = u"\x100Sword";
    const u32 item = ITEM;
    EXPECT_EQ(Query(5, &item), 5);
    // One millisecond short of a minute still asks. With 60000 further down, the same drop goes
    // through at once.
    GmViewGetState().lastTradeEvent = TimeGetMs() - 59999;
    Drop(5, &item);
    const FrameId box = FrameGetChild(m_view, 102);
    // Stops the test here if there is no box, since the answer below is sent in the box's name.
    ASSERT_NE(box, 0u);
    EXPECT_TRUE(Asked(u"\x100" "1112"));
    EXPECT_FALSE(Has("CharCliDropItem 40"));
    // Yes drops it.
    const FrameMsgNotify yes = {box, 102, DLG_MSG_NOTIFY_OPTION_A, 0, nullptr};
    Send(FRAME_MSG_CHILD_NOTIFY, &yes);
    EXPECT_TRUE(Has("CharCliDropItem 40"));
    // Without this the line left by the answered prompt would satisfy the next check.
    ClearCalls();
    GmViewGetState().lastTradeEvent = TimeGetMs() - 60000;
    Drop(5, &item);
    EXPECT_TRUE(Has("CharCliDropItem 40"));
    // A stack asks how many.
    FakeItemCliQuantities()[ITEM] = 3;
    Drop(6, &item);
    EXPECT_TRUE(Has("GmSplitDlgOpen 118 806 807 40"));
    // An item that may not be dropped is refused.
    FakeItemCliItems()[ITEM].flags = 0x100;
    EXPECT_EQ(Query(5, &item), 0);
}

TEST_F(GmViewPointer, TheCursorFollowsTheAgentUnderItEveryFourthFrame) {
    const FrameMsgRender3d render = {0.02f, {0, 0, 1, 1}};
    GmViewState& view = GmViewGetState();
    view.fov = 1.3f;
    view.camPos = {1, 2, -3};
    view.camTarget = {4, 5, -6};
    FakeMapGet().created = 1;
    FrameMouseEvent move = Mouse(0, 0, 0.5f, 0.5f);
    Send(FRAME_MSG_MOUSE_MOVE, &move);
    AddAgent(AGENT, 3);
    AddAgent(7, 1);
    FakeAgentViewGet().pick = AGENT;
    ClearCalls();
    // Eight frames make two picks. Later steps render four frames each, which holds exactly one
    // new pick wherever the count stands.
    for (int i = 0; i < 8; ++i)
        GmViewOnRender(render);
    EXPECT_EQ(Count("AvPickAgent 0x60026db 0.5,0.5"), 2u);
    EXPECT_EQ(FakeAgentViewGet().hover, AGENT);
    // An agent of allegiance 3 gives art 9077, one of allegiance 1 gives 9076, and nothing under
    // the pointer gives 0.
    EXPECT_EQ(GmViewGetCursorArt(), 9077u);
    FakeAgentViewGet().pick = 7;
    for (int i = 0; i < 4; ++i)
        GmViewOnRender(render);
    EXPECT_EQ(GmViewGetCursorArt(), 9076u);
    FakeAgentViewGet().pick = 0;
    for (int i = 0; i < 4; ++i)
        GmViewOnRender(render);
    EXPECT_EQ(GmViewGetCursorArt(), 0u);
    // The view's state is shared and SetUp does not restore these fields, so they are zeroed for
    // the tests that follow.
    view.fov = 0;
    view.camPos = view.camTarget = {};
}

TEST_F(GmViewPointer, RightAfterAnAutomaticTargetIsChosenTheClickActsOnIt) {
    AddAgent(AGENT, 6);
    AddAgent(8, 6);
    FakeGmCoreGet().worldActions[AGENT] = 0;
    FakeGmCoreGet().worldActions[8] = 0;
    FakeAgentViewGet().autoTarget = 8;
    GmViewInteract(AGENT, 0, 3);
    EXPECT_TRUE(Has("GmCoreActionDoWorldAction 0 5 0"));
    // With the automatic target freshly chosen, the click meant for agent 5 goes to agent 8,
    // because both offer the same action 0.
    FakeAgentViewGet().autoRecent = 1;
    GmViewInteract(AGENT, 0, 3);
    EXPECT_TRUE(Has("GmCoreActionDoWorldAction 0 8 0"));
    // Not when the automatic target itself offers something else.
    ClearCalls();
    // Now agent 8 offers 4 and the clicked agent 0. The actions differ, so the click stays with
    // the agent under the pointer.
    FakeGmCoreGet().worldActions[8] = 4;
    GmViewInteract(AGENT, 0, 3);
    EXPECT_TRUE(Has("GmCoreActionDoWorldAction 0 5 0"));
}

TEST_F(GmViewPointer, ASkillOrItemDroppedOnAnItemLyingThereIsUsedOnIt) {
    constexpr u32 LYING = 6;
    FakeAgentViewGet().places[LYING] = {};
    FakeAgentViewGet().types[LYING] = 1024;
    // Ties the lying agent to the item whose flags decide whether the drag is taken.
    FakeAgentViewGet().itemIds[LYING] = ITEM;
    FakeItemCliItems()[ITEM] = {};
    const u32 thing = 99;
    EXPECT_EQ(Query(15, &thing), 0);
    FakeAgentViewGet().hover = LYING;
    EXPECT_EQ(Query(15, &thing), 0);
    // Both conditions are needed: an item under the pointer, and flag 0x4 on that item. The two
    // queries before this each lack at least one and are refused.
    FakeItemCliItems()[ITEM].flags = 0x4;
    EXPECT_EQ(Query(15, &thing), 15);
    EXPECT_EQ(GmViewGetState().flags & 0x300u, 0x300u);
    Drop(15, &thing);
    // The agent that was hovered comes first, the dragged thing second.
    EXPECT_TRUE(Has("CharCliUseOnAgent 6 99"));
    // The other drags the scene answers without looking.
    EXPECT_EQ(Query(0, nullptr), 1);
    EXPECT_EQ(Query(7, nullptr), 5);
    EXPECT_EQ(Query(9, nullptr), 9);
    EXPECT_EQ(Query(2, nullptr), 0);
}

TEST_F(GmViewPointer, TheStickWalksOrTurnsTheCameraButNotDuringACinematic) {
    // The interaction dialog serves as the sign of walking: walking closes it, so a dialog still
    // open means nobody walked.
    const auto interacting = [&] { return FrameGetChild(m_view, GmWindowDialogCode(DLG_NPC_INTERACT)) != 0; };
    FrameMsgGamepadStick stick = {0, 1, 0.5f, 0};
    GmViewOpenDialog(m_view, DLG_NPC_INTERACT, 1, nullptr);
    Send(FRAME_MSG_GAMEPAD_STICK, &stick);
    EXPECT_FALSE(interacting());
    GmViewOpenDialog(m_view, DLG_NPC_INTERACT, 1, nullptr);
    stick.binding = 2;
    Send(FRAME_MSG_GAMEPAD_STICK, &stick);
    FakeCinematicCliPlaying() = true;
    stick.binding = 1;
    Send(FRAME_MSG_GAMEPAD_STICK, &stick);
    // Covers two sticks at once, as the dialog was opened before both: the one on binding 2 did
    // not walk, and the one on binding 1 was ignored during the cinematic.
    EXPECT_TRUE(interacting());
}

TEST_F(GmViewPointer, KitsAskWhereTheItemCouldBeLostAndDeclineWhatTheyCannotTake) {
    FakeItemCliItems()[ITEM] = {};
    FakeItemCliDescriptions()[ITEM] = u"\x100Sword";
    constexpr u32 KIT = 70;
    const u32 SALVAGE = GmWindowDialogCode(DLG_SALVAGE);
    // The kit's kind chooses between identifying (3) and salvaging (0), and the item's flags
    // choose between acting at once, a prompt and the salvage dialog. For an item without a
    // formula, flag 0x10000 leads to the salvage dialog in place of the refusal.
    const struct {
        const char* label;
        u32 kindCode;
        u32 flags;
        u32 kitKind;
        const char* call;  // the answer sent at once, or null
        u32 box;           // the prompt's code, or the salvage dialog's, or 0
    } cases[] = {
        {"no formula", 1498, 0, 3, "ItemCliSendSignal78", 0},
        {"no formula but salvageable", 1498, 0x10000, 0, nullptr, SALVAGE},
        {"identify", 5, 0, 3, "ItemCliSendSignal7A", 0},
        {"identify asks", 5, 0x20000, 3, nullptr, 110},
        {"salvage asks", 5, 0x800000, 0, nullptr, 111},
        {"salvage dialog", 5, 0x400000, 0, nullptr, SALVAGE},
        {"salvage at once", 5, 0, 0, "ItemCliSendSignal7A", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ClearCalls();
        FakeItemCliCommandsGet().kindCodes[ITEM] = c.kindCode;
        FakeItemCliCommandsGet().useKinds[KIT] = c.kitKind;
        FakeItemCliItems()[ITEM].flags = c.flags;
        // The pending message comes first, as it names the kit; the request that follows names the
        // item but not the kit.
        const u32 pending[2] = {1, KIT};
        FrameBroadcastMessage(GM_UI_MSG_KIT_PENDING, pending, nullptr);
        const u32 request[5] = {0, ITEM, 7, 8, 9};
        FrameBroadcastMessage(ITEM_UI_KIT_USE, request, nullptr);
        if (c.call) {
            EXPECT_TRUE(Has(c.call));
        }
        EXPECT_EQ(FrameGetChild(m_view, c.box) != 0, c.box != 0);
        if (c.box == SALVAGE) {
            // Whatever a row opened is destroyed before the next one, whose check would otherwise
            // find the old window.
            FrameDestroy(FrameGetChild(m_view, c.box));
        } else if (c.box) {
            const FrameMsgNotify yes = {FrameGetChild(m_view, c.box), c.box, DLG_MSG_NOTIFY_OPTION_A, 0, nullptr};
            Send(FRAME_MSG_CHILD_NOTIFY, &yes);
            // Yes to prompt 110 sends the same signal as identifying at once, while prompt 111 has
            // its own, 79.
            EXPECT_TRUE(Has(c.box == 110 ? "ItemCliSendSignal7A" : "ItemCliSendSignal79"));
            FrameDestroy(FrameGetChild(m_view, c.box));
        }
    }
    // ClearCalls does not empty these lines, so this covers all seven rows: one chat line in
    // total, for the item that was declined.
    ASSERT_EQ(FakeCommCliGet().lines.size(), 1u);
    EXPECT_EQ(FakeCommCliGet().lines[0].commType, 7u);
    EXPECT_EQ(FakeCommCliGet().lines[0].codedText, u"\x100" "2516");
}

TEST_F(GmViewPointer, AnItemOnABagSlotMovesWholeOrAsksHowMany) {
    FakeItemCliQuantities()[ITEM] = 3;
    // The item, the two numbers of the slot, and whether to ask for a count. With 0 the whole
    // stack of 3 moves; with 1 the split window opens and nothing moves yet.
    const u32 move[4] = {ITEM, 2, 7, 0};
    FrameBroadcastMessage(GM_UI_MSG_ITEM_TO_SLOT, move, nullptr);
    EXPECT_TRUE(Has("GmItemMove 40 3 2 7"));
    const u32 split[4] = {ITEM, 2, 7, 1};
    FrameBroadcastMessage(GM_UI_MSG_ITEM_TO_SLOT, split, nullptr);
    EXPECT_TRUE(Has("GmSplitDlgOpen 119 32942 32945 40"));
}

// The split window hands back the slot it was given: its OK moves that many
// into the slot.
int SplitToSlotProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // Without a place to write the slot to, the message falls through to the default procedure.
    if (hdr->msgId == GM_ITEM_SPLIT_MSG_GET_SLOT && out) {
        ((u32*)out)[0] = 2;
        ((u32*)out)[1] = 7;
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

TEST_F(GmViewPointer, TheSplitToASlotMovesTheCountChosenAndAnItemDroppedOnAnAgentIsEquipped) {
    // Stands in under the real window's code, since the view recognises the notification by that
    // code and then asks this frame for the slot.
    const FrameId split = FrameCreate(m_view, 0, GM_WINDOW_SPLIT_TO_SLOT, SplitToSlotProc, nullptr, nullptr);
    GmItemSplitResult chosen = {ITEM, 2};
    const FrameMsgNotify ok = {split, GM_WINDOW_SPLIT_TO_SLOT, GM_ITEM_SPLIT_NOTIFY_OK, chosen.count, &chosen};
    Send(FRAME_MSG_CHILD_NOTIFY, &ok);
    // The item, the count of 2 chosen in the window, then the slot 2 and 7 as the window handed it
    // back.
    EXPECT_TRUE(Has("GmItemMove 40 2 2 7"));
    const u32 equip[2] = {ITEM, 64};
    FrameBroadcastMessage(UI_MSG_ITEM_EQUIP_ON, equip, nullptr);
    EXPECT_TRUE(Has("GmItemEquip 40 64"));
    const u32 none[2] = {ITEM, 0};
    FrameBroadcastMessage(UI_MSG_ITEM_EQUIP_ON, none, nullptr);
    // Agent 0 means no agent: the second broadcast must equip nothing, so the count stays at the
    // one from before.
    EXPECT_EQ(Count("GmItemEquip"), 1u);
}

}  // namespace
