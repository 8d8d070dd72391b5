// The client character objects on the recording agent simulation: creation
// and control, the movement prediction and facing of the controlled
// character, and the server's equipment, events, floats and status words.
#include <cmath>
#include <cstdio>
#include <limits>

#include "CharCliPlayer.h"
#include "CharTestWorld.h"

#include "Fakes/FakeAgentView.h"
#include "Fakes/FakeItemCli.h"
#include "Fakes/FakeText.h"

CHAR_TEST_CAPTURE_SENDS

namespace {

using namespace char_test;

// Formats one value per call, so a line with two numbers is joined from two calls. The "%g"
// conversion gives six significant digits, as in "1.5708"; text beyond 95 characters would be cut
// off.
std::string Fmt(const char* format, double value) {
    char line[96];
    std::snprintf(line, sizeof(line), format, value);
    return line;
}

// An unused path point has both coordinates infinite. One infinite coordinate is not enough, and
// the sign is not looked at.
bool IsNone(const MapPoint& point) {
    return std::isinf(point.x) && std::isinf(point.y);
}

// Gives the shared world its own suite name, so these tests are listed as CharCliChar.
struct CharCliChar : World {};

TEST_F(CharCliChar, CreationTakesControlAndMakesTheViews) {
    m_context->controlledPlayer = PLAYER;
    // Four entries make 3 the last valid class. The npc below uses it, and class 9 lies outside
    // the table.
    m_context->npcClasses.SetCount(4);
    m_context->npcClasses[3].words[4] = 0x1020;  // never turns, flag 0x20
    ChCliChar* player = Create(AGENT, CHAR_CLASS_PLAYER_BASE + PLAYER);
    ChCliChar* other = Create(6, CHAR_CLASS_PLAYER_BASE + 3);
    ChCliChar* npc = Create(7, CHAR_CLASS_MONSTER_BASE + 3);
    ChCliChar* stray = Create(8, CHAR_CLASS_MONSTER_BASE + 9);  // no such class: logged, no view
    EXPECT_EQ(m_context->playerControlledChar, player);
    // The player gets control during creation because its number equals controlledPlayer, which
    // has to be set first. Player 3 does not match and stays without flags.
    EXPECT_EQ(player->m_flags, FLAG_CONTROLLED);
    EXPECT_EQ(other->m_flags, 0u);
    EXPECT_EQ(npc->m_flags, FLAG_CLASS_20 | FLAG_NEVER_TURNS);
    EXPECT_EQ(stray->m_flags, 0u);
    EXPECT_EQ(player->weaponKind, CHAR_WEAPON_KIND_NONE);
    // Index 7 is the last of the eight stored points, so a new character starts with its path
    // cleared to the end.
    EXPECT_TRUE(IsNone(player->m_path[7]));
    // Comparing the whole list also proves that the fourth creation made no view call.
    EXPECT_EQ(Take(), (std::vector<std::string>{"AvCharCreatePlayer 5 0x30000002 player 2",
                                                "AvCharCreatePlayer 6 0x30000003 player 3",
                                                "AvCharCreate 7 0x20000003"}));

    // Destroying the controlled one lets go of it and of the move target.
    m_context->moveTarget = {1, 2};
    FakeAgentDestroy(AGENT);
    EXPECT_EQ(m_context->playerControlledChar, nullptr);
    EXPECT_TRUE(std::isinf(m_context->moveTarget.x));
    EXPECT_EQ(Take(), std::vector<std::string>{"AvCharDestroy 5"});
}

TEST_F(CharCliChar, ControlPassesToAnotherPlayer) {
    ChCliChar* first = CreateControlled();
    ChCliChar* second = Create(6, CHAR_CLASS_PLAYER_BASE + 3);
    m_context->playerRecords.SetCount(PLAYER + 1);
    // The record says sex 1 while the text fake starts at 0, so the value checked below can only
    // have come from the record.
    m_context->playerRecords[PLAYER].data[3] = CharDataAppearancePack(CHAR_APPEARANCE_SEX, 1);
    m_context->moveTarget = {1, 2};
    FakeText().playerSex = 0;
    Take();
    // This character already has control. The notification still drops the move target, passes the
    // sex on and sets the view agent again.
    FakeAgentNotify(AGENT, AGENT_NOTIFY_SERVER, 2);
    EXPECT_TRUE(std::isinf(m_context->moveTarget.x));
    EXPECT_EQ(FakeText().playerSex, 1u);
    // The table holds records 0 to 2, so player 3 has none. Control passes to it all the same.
    FakeAgentNotify(6, AGENT_NOTIFY_SERVER, 1);
    EXPECT_EQ(m_context->playerControlledChar, second);
    EXPECT_EQ(m_context->controlledPlayer, 3u);
    EXPECT_TRUE(second->m_flags & FLAG_CONTROLLED);
    EXPECT_EQ(Take(), (std::vector<std::string>{"AvSetViewAgent 5", "AvSetViewAgent 6"}));
    (void)first;
}

TEST_F(CharCliChar, AClickWithinOneUnitMovesNothingButResetsTheMoveTarget) {
    ChCliChar* ch = CreateControlled();
    m_context->moveTarget = {3, 4};
    // The point is about 0.71 units from the character at 0,0. The call still reports success,
    // although no path is searched and the sequence stays at 0.
    EXPECT_TRUE(CharCliCharWalkTo(ch, {0.5f, 0.5f, 0, 0}));
    const auto calls = Take();
    EXPECT_FALSE(HasPrefix(calls, "MapFindPath"));
    EXPECT_FALSE(HasPrefix(calls, "AgentMoveTo"));
    EXPECT_TRUE(std::isinf(m_context->moveTarget.x));
    EXPECT_EQ(ch->moveSequence, 0u);
}

TEST_F(CharCliChar, NinePathPointsWalkTheFirstAndKeepEight) {
    ChCliChar* ch = CreateControlled();
    for (int i = 0; i < 10; ++i)  // the search finds more than it may use
        FakeMapGet().path.push_back({(float)(i + 2), 0, 0, 0});
    // The search is limited to nine points: the first, x = 2, is walked at once and the other
    // eight, x = 3 to 10, go into m_path. The tenth point, x = 11, must not appear.
    EXPECT_TRUE(CharCliCharWalkTo(ch, {20, 0, 0, 0}));
    const auto calls = Take();
    EXPECT_TRUE(Has(calls, "MapFindPathTo 0,0 plane 0 -> 20,0 plane 0 limit 10000 max 9"));
    // The param is the move sequence. It starts at 1 and comes back with the arrival notification,
    // which is how a stale arrival is told from a current one.
    EXPECT_TRUE(Has(calls, "AgentMoveTo 5 2,0 plane 0 speed 1 mode 1 param 1"));
    for (u32 i = 0; i < CHAR_PATH_POINTS; ++i)
        EXPECT_EQ(ch->m_path[i].x, (float)(i + 3)) << i;

    // A path whose first points lie within a unit on the same plane starts
    // past them; one on another plane is walked.
    FakeMapGet().path = {{0.5f, 0.5f, 0, 0}, {0.2f, 0, 1, 0}, {4, 0, 1, 0}};
    CharCliCharWalkTo(ch, {20, 0, 0, 0});
    // The first point is 0.71 units away on plane 0 and is skipped. The second is only 0.2 away
    // but on plane 1, so it is walked, leaving x = 4 as the one stored point.
    EXPECT_TRUE(Has(Take(), "AgentMoveTo 5 0.2,0 plane 1 speed 1 mode 1 param 2"));
    EXPECT_EQ(ch->m_path[0].x, 4.0f);
    EXPECT_TRUE(IsNone(ch->m_path[1]));
}

TEST_F(CharCliChar, PathStepWalksOnOnlyForTheCurrentSequence) {
    ChCliChar* ch = CreateControlled();
    FakeMapGet().path = {{2, 0, 0, 0}, {4, 0, 0, 0}, {6, 0, 0, 0}};
    CharCliCharWalkTo(ch, {6, 0, 0, 0});
    Take();
    // Sequence 1 is the walk in progress, so its arrival starts the next leg to x = 4 under
    // sequence 2 and leaves x = 6 in the path.
    FakeAgentNotify(AGENT, AGENT_NOTIFY_ARRIVED, 1);
    EXPECT_TRUE(Has(Take(), "AgentMoveTo 5 4,0 plane 0 speed 1 mode 1 param 2"));
    EXPECT_EQ(ch->m_path[0].x, 6.0f);

    // An old sequence empties the path instead.
    FakeAgentNotify(AGENT, AGENT_NOTIFY_ARRIVED, 1);
    // The current sequence is 2 by now, so a second arrival for 1 moves nothing and clears the
    // remaining point without raising the sequence.
    EXPECT_FALSE(HasPrefix(Take(), "AgentMoveTo"));
    EXPECT_TRUE(IsNone(ch->m_path[0]));
    EXPECT_EQ(ch->moveSequence, 2u);
}

TEST_F(CharCliChar, FacingTurnsAtTheFullRateFrom60DegreesAndStopsAtAbout6) {
    // The factor is the angle divided by half the full rate of 2.0943952 (120 degrees), capped at
    // 1: 30 degrees give 0.5 and 60 give 1. At -120 the factor stays positive, as the sign travels
    // in the angle.
    const struct {
        float degrees;
        bool turns;
        float factor;
    } cases[] = {
        {5.5f, false, 0},
        {6.5f, true, 2 * (6.5f * 3.14159265f / 180) / 2.0943952f},
        {30, true, 0.5f},
        {60, true, 1},
        {-120, true, 1},
    };
    for (const auto& c : cases) {
        // Without the rebuild, the clock, timers and last turn of one case would leak into the
        // next. The final SetUp is matched by the fixture's own TearDown.
        TearDown();  // a fresh world for each case
        SetUp();
        ChCliChar* ch = CreateControlled();
        CharCliCharSetTurning(ch, true);
        const float angle = c.degrees * 3.14159265f / 180;
        CharCliCharSetFacing(ch, {std::cos(angle), std::sin(angle)});
        // Drops the calls made by the set-up, so that what is checked comes from the timer run at
        // 250 alone.
        Take();
        FakeAgentRunTimers(250);
        const auto calls = Take();
        EXPECT_EQ(HasPrefix(calls, "AgentRotateTo"), c.turns) << c.degrees;
        if (c.turns) {
            EXPECT_NEAR(ch->lastTurn.factor, c.factor, 1e-4) << c.degrees;
            EXPECT_NEAR(ch->lastTurn.angle, angle, 1e-5) << c.degrees;
            // The expected text is built from the stored turn and not from the table, so float
            // rounding in the last printed digit cannot fail it. The tolerances above tie the
            // stored turn to the table.
            EXPECT_TRUE(Has(calls, Fmt("AgentRotateTo 5 angle %g", ch->lastTurn.angle) +
                                       Fmt(" rate %g param 0", 2.0943952f * ch->lastTurn.factor)))
                << c.degrees;
            // The server is sent the bare factor, while the agent simulation gets the factor times
            // the full rate.
            EXPECT_TRUE(Has(calls, Fmt("send 64 %g", ch->lastTurn.angle) + Fmt(" %g", ch->lastTurn.factor)));
        }
    }
}

TEST_F(CharCliChar, FacingWaitsForTheCharacterToStand) {
    ChCliChar* ch = CreateControlled();
    CharCliCharSetTurning(ch, true);
    CharCliCharSetFacing(ch, {0, 1});
    // With a velocity the timer at 250 does not turn the character; it schedules itself 250 ms
    // later. Once the character stands, the run at 500 makes the turn.
    FakeAgentFind(AGENT)->velocity = {1, 0};
    Take();
    FakeAgentRunTimers(250);
    auto calls = Take();
    EXPECT_FALSE(HasPrefix(calls, "AgentRotateTo"));
    EXPECT_TRUE(Has(calls, "AgentTimerSchedule agent 5 at 500"));
    FakeAgentFind(AGENT)->velocity = {0, 0};
    FakeAgentRunTimers(500);
    // A facing of {0, 1} is a quarter turn, 1.5708. That is above 60 degrees, so the rate is the
    // full one.
    EXPECT_TRUE(Has(Take(), "AgentRotateTo 5 angle 1.5708 rate 2.0944 param 0"));
}

TEST_F(CharCliChar, MoveSpeedFollowsTheTypeAndTheFacing) {
    // The speed is a factor for the move type times one for the direction against the facing. Type
    // 7 gives 0.75 and walking backwards 0.33, so the last row expects 0.2475.
    const struct {
        Vec2 facing;
        float destX;
        u32 type;
        float speed;
    } cases[] = {
        {{1, 0}, 10, 1, 1.0f},
        {{1, 0}, -10, 1, 0.33f},  // backwards: a third
        {{0, 1}, 10, 2, 0.33f},   // sideways: never below a third
        {{1, 0}, 10, 4, 0.66f},
        {{1, 0}, -10, 7, 0.75f * 0.33f},
    };
    for (const auto& c : cases) {
        TearDown();  // a fresh world for each case
        SetUp();
        ChCliChar* ch = CreateControlled();
        // The one path point equals the destination, so the x in the expected move is destX
        // itself.
        FakeMapGet().path = {{c.destX, 0, 0, 0}};
        EXPECT_TRUE(CharCliCharMoveTo(ch, {0, 0, 0, 0}, {c.destX, 0, 0, 0}, c.facing, c.type));
        const auto calls = Take();
        // These moves go out with mode 0, whereas the walks started by CharCliCharWalkTo use mode
        // 1. Param 1 holds in each case because the world is new.
        EXPECT_TRUE(Has(calls, Fmt("AgentMoveTo 5 %g,0 plane 0", c.destX) + Fmt(" speed %g mode 0 param 1", c.speed)))
            << c.destX << " type " << c.type;
        EXPECT_TRUE(HasPrefix(calls, "AgentSetFacing 5")) << c.type;
    }
}

TEST_F(CharCliChar, MovesAreRefusedWhileStoppedDeadOrHalted) {
    ChCliChar* ch = CreateControlled();
    FakeMapGet().path = {{10, 0, 0, 0}};
    for (u32 status : {CHAR_STATUS_STOPPED, CHAR_STATUS_DEAD}) {
        // Written straight into the object, so the calls a status message from the server would
        // cause stay out of the record.
        ch->m_status = status;
        EXPECT_FALSE(CharCliCharMoveTo(ch, {0, 0, 0, 0}, {10, 0, 0, 0}, {1, 0}, 1));
        EXPECT_TRUE(Has(Take(), "AgentClearClientControlled 5"));
    }
    // Clearing the status leaves the halt set by event 8 as the sole reason for the next refusal.
    ch->m_status = 0;
    CharCliCharOnEvent(ch, 8, 0, 1);
    EXPECT_FALSE(CharCliCharWalkTo(ch, {10, 0, 0, 0}));
    EXPECT_FALSE(HasPrefix(Take(), "AgentMoveTo"));
}

TEST_F(CharCliChar, MovementTimerFiresEvery100msUntil2000msWithoutMovement) {
    ChCliChar* ch = CreateControlled();
    CharCliCharWalkTo(ch, {0, 0, 0, 0});  // notes a movement at time 0
    std::vector<u32> sets;
    // Each run from 100 to 1900 schedules the next one, 100 ms later. The run at 2000 finds 2000
    // ms without movement and schedules none; going on to 2300 shows that nothing follows.
    for (u32 now = 100; now <= 2300; now += 100) {
        Take();
        FakeAgentRunTimers(now);
        for (const std::string& call : Take()) {
            u32 at = 0;
            // The result is 1 only when the text matches up to the number, so other recorded calls
            // are passed over.
            if (std::sscanf(call.c_str(), "AgentTimerSchedule agent 5 at %u", &at) == 1)
                sets.push_back(at);
        }
    }
    ASSERT_EQ(sets.size(), 19u);  // 200 .. 2000
    EXPECT_EQ(sets.front(), 200u);
    EXPECT_EQ(sets.back(), 2000u);
    EXPECT_EQ(FakeAgentTimerCount(), 0u);

    // A moving character becomes its own facing and keeps the timer going.
    ch->m_flags &= ~FLAG_TURNING;
    // The timer has run out by now, and this walk has to start it again for the run at 2400 to do
    // anything.
    CharCliCharWalkTo(ch, {0, 0, 0, 0});
    FakeAgentFind(AGENT)->velocity = {0, 2};
    FakeAgentRunTimers(2400);
    // The velocity is taken over as it is, without being scaled to length 1.
    EXPECT_EQ(ch->facing.y, 2.0f);
    EXPECT_EQ(ch->lastMoveTime, 2400u);
}

TEST_F(CharCliChar, ManualTurnReportsEachChangeWhileStanding) {
    ChCliChar* ch = CreateControlled();
    CharCliCharTurn(ch, 0.5f);
    auto calls = Take();
    // A manual turn has no end angle, hence the infinity. The rate is half the full one: 0.5 *
    // 2.0944 = 1.0472.
    EXPECT_TRUE(Has(calls, "AgentRotateTo 5 angle inf rate 1.0472 param 0"));
    EXPECT_TRUE(Has(calls, "send 64 inf 0.5"));
    CharCliCharTurn(ch, 0.5f);
    // The same rate again is not a change, so nothing is sent to the server.
    EXPECT_FALSE(HasPrefix(Take(), "send 64"));
    CharCliCharTurn(ch, 0);
    calls = Take();
    EXPECT_TRUE(Has(calls, "AgentStopRotation 5 param 0"));
    EXPECT_TRUE(Has(calls, "send 64 0 1"));
    ch->m_flags |= FLAG_NEVER_TURNS;
    CharCliCharTurn(ch, -1);
    // A character that never turns refuses the call before the rate is stored, so neither the
    // object nor the server sees -1.
    EXPECT_EQ(ch->turnRate, 0.0f);
    EXPECT_TRUE(Take().empty());
}

TEST_F(CharCliChar, StatusWordFromTheServer) {
    ChCliChar* ch = CreateControlled();
    CharCliOnAgentFlagsA(AGENT, CHAR_STATUS_DEAD);
    auto calls = Take();
    EXPECT_TRUE(Has(calls, "AgentStopMovement 5 param 0"));
    // The 16 is the status word itself, CHAR_STATUS_DEAD, printed in decimal.
    EXPECT_TRUE(Has(calls, "AvShow 5 flags A 16"));
    EXPECT_EQ(ch->m_status, CHAR_STATUS_DEAD);
    // The status is held twice, in the object and in the agent's pool record, and both have to
    // follow the message. Death also empties the first pool.
    EXPECT_EQ(m_context->agentPools[AGENT].effectFlags, CHAR_STATUS_DEAD);
    EXPECT_EQ(CharPoolGet(m_context->agentPools[AGENT].pool[0], 0), 0.0f);

    // Coming back to life starts the facing timer again.
    CharCliOnAgentFlagsB(AGENT, 0);
    calls = Take();
    EXPECT_TRUE(Has(calls, "AgentTimerSchedule agent 5 at 250"));
    EXPECT_TRUE(Has(calls, "AvShow 5 flags B"));
    CharCliOnAgentFlagsA(AGENT, CHAR_STATUS_STOPPED);
    EXPECT_TRUE(Has(Take(), "AgentStopMovement 5 param 0"));

    // An agent id past the limit grows nothing.
    CharCliOnAgentFlagsA(CHARCLI_AGENT_LIMIT, CHAR_STATUS_DEAD);
    // The limit itself is the first id refused. Growing the table for it would show here as a
    // larger count.
    EXPECT_EQ(m_context->agentPools.Count(), AGENT + 1);
}

TEST_F(CharCliChar, ServerValuesThatWouldBreakThePoolsAreDropped) {
    CreateControlled();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    CharCliOnAgentFloat(AGENT, 33, 0, nan);
    CharCliOnAgentFloat(AGENT, 34, 0, 1.5f);
    CharCliOnAgentFloat(AGENT, 43, 0, nan);
    CharCliOnAgentEvent(AGENT, 41, 0, 0);  // a maximum of 0
    // The reference is good for the checks up to the next messages; the last check indexes the
    // table afresh.
    const CharPool& pool = m_context->agentPools[AGENT].pool[0];
    EXPECT_EQ(pool.maximum, 1.0f);
    EXPECT_EQ(pool.regen, 0.0f);
    EXPECT_EQ(m_context->agentPools[AGENT].pool[2].current, 1.0f);

    // The same two ids with usable values do get through: a maximum of 480 and a fraction of 0.5
    // give 240. The refusals above are therefore about the values and not the ids.
    CharCliOnAgentEvent(AGENT, 41, 0, 480);
    CharCliOnAgentFloat(AGENT, 33, 0, 0.5f);
    EXPECT_EQ(CharPoolGet(m_context->agentPools[AGENT].pool[0], 0), 240.0f);
}

TEST_F(CharCliChar, EventsAndFloatsReachTheObject) {
    ChCliChar* ch = CreateControlled();
    FakeAgentRec source;
    source.id = 9;
    source.definition = 2;
    // The vector stores a copy, so the position is set through FakeAgentFind and not on the local.
    FakeAgentGet().agents.push_back(source);
    FakeAgentFind(9)->position = {0, 4};
    FakeAgentFind(9)->point = {0, 4, 1, 0};
    CharCliOnAgentFloat(AGENT, 61, 0, 0.75f);
    EXPECT_EQ(ch->channelValue, 0.75f);
    Take();
    // Event 4 names agent 9 as its source. It clears the channel value, notes the source's point
    // and turns the character towards {0, 4}, a quarter turn from the origin.
    CharCliOnAgentEvent(AGENT, 4, 9, 0);
    EXPECT_EQ(ch->channelValue, 0.0f);
    EXPECT_EQ(ch->eventPoint.y, 4.0f);
    EXPECT_EQ(ch->eventTime, 1u);  // time 0 is kept as 1
    EXPECT_TRUE(Has(Take(), "AgentRotateTo 5 angle 1.5708 rate 2.0944 param 0"));
    CharCliOnAgentEvent(AGENT, 13, 0, 77);
    EXPECT_EQ(ch->eventValue13, 77u);

    // Part numbers of 5 or more are dropped.
    CharCliOnAgentEvent(AGENT, 14, 5, 3);
    // Part 4 is the highest index accepted, so it is the one that shows the bound is not one too
    // low.
    CharCliOnAgentEvent(AGENT, 14, 4, 3);
    EXPECT_EQ(m_context->agentRecords[AGENT].parts[4], 3u);
}

TEST_F(CharCliChar, PendingEffectWordsMakeOneEffect) {
    CreateControlled();
    Take();
    CharCliOnAgentEvent(AGENT, 25, 0, 7);  // word 3 only
    // Event 22 closes the effect: the words gathered so far go out in one call and are then
    // cleared. Without the clearing, the next effect would inherit the 7.
    CharCliOnAgentEvent(AGENT, 22, 0, 0);
    EXPECT_EQ(Take(), std::vector<std::string>{"AvShow 5 effect word3 0 0 7"});
    for (u32 word : m_context->pendingEffect)
        EXPECT_EQ(word, 0u);

    // A synthetic client keeps its views out of it; the object still takes the event.
    m_context->clientFlags = CHAR_CLIENT_FLAG_SYNTH;
    CharCliOnAgentEvent(AGENT, 13, 0, 4);
    CharCliOnAgentEvent(AGENT, 6, 0, 3);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(m_context->playerControlledChar->eventValue13, 4u);
}

TEST_F(CharCliChar, EquipmentSetsTheSlotsAndTheWeaponKind) {
    ChCliChar* ch = CreateControlled();
    FakeItemCliItems().clear();
    // The second field of the item is its weapon kind, which the character takes over from item
    // 40.
    FakeItemCliItems()[40] = ItemData{0, 6, 0, 0, 0, 0};
    CharCliOnEquipWeapons(AGENT, 40, 0);
    EXPECT_EQ(ch->weaponKind, 6u);
    auto calls = Take();
    EXPECT_TRUE(Has(calls, "AvShow 5 equip set 0 40"));
    EXPECT_TRUE(Has(calls, "AvShow 5 equip clear 1"));
    // The array index is not the code the view gets: index 3 goes out as 5 and index 4 as 3. The
    // empty first entry takes the weapon kind back to none.
    const u32 items[CHAR_EQUIP_SLOTS] = {0, 0, 0, 13, 14, 0, 0, 0, 0};
    CharCliOnEquipAll(AGENT, items);
    EXPECT_EQ(ch->weaponKind, CHAR_WEAPON_KIND_NONE);
    calls = Take();
    EXPECT_TRUE(Has(calls, "AvShow 5 equip set 5 13"));  // slot 3's code
    EXPECT_TRUE(Has(calls, "AvShow 5 equip set 3 14"));
    // Slot 9 is one past the last slot, so it is dropped without a call.
    CharCliOnEquipSlot(AGENT, 9, 1);
    CharCliOnEquipSlot(77, 1, 1);  // no character
    EXPECT_TRUE(Take().empty());
    FakeItemCliItems().clear();
}

TEST_F(CharCliChar, DialogsAndVendorsTurnTheControlledCharacterTowardsTheirAgent) {
    CharCliOnDialogOpen(9);  // no controlled character yet: nothing turns
    EXPECT_FALSE(HasPrefix(Take(), "AgentRotateTo"));
    CreateControlled();
    Create(9, CHAR_CLASS_PLAYER_BASE + 3, 0, 3);
    // Forgets the calls made by creating the two characters, leaving those of the dialog.
    FakeCalls().clear();
    CharCliOnDialogOpen(9);
    EXPECT_TRUE(Has(Take(), "AgentRotateTo 5 angle 1.5708 rate 2.0944 param 0"));
    // Moving agent 9 from above the character to its left changes the expected angle from a
    // quarter turn to a half turn, so the vendor cannot pass on the earlier result.
    MoveAgent(9, -2, 0);
    CharCliOnVendorOpen(9);
    EXPECT_TRUE(Has(Take(), "AgentRotateTo 5 angle 3.14159 rate 2.0944 param 0"));
}

TEST_F(CharCliChar, AgentEvent37SetsTheActiveHerosLevel) {
    const u32 values[4] = {};
    const u32 parts[HERO_PARTS] = {};
    CharCliOnHeroData(3, 5, values, 0, nullptr, 0, 0, parts, parts, nullptr);
    // Activation ties hero 3 to agent 9. The event names only the agent, so this link is what
    // leads the new level to the hero's data.
    CharCliOnHeroActivate(3, 9, 0, 0);
    CharCliOnAgentEvent(9, 37, 0, 17);
    EXPECT_EQ(CharCliHeroFindData(3)->level, 17u);
}

TEST_F(CharCliChar, ARelationChangeReachesTheViewOnceTheClassIsKnown) {
    CreateControlled();
    Create(9, CHAR_CLASS_PLAYER_BASE + 3);
    FakeCalls().clear();
    FakeAgentNotify(9, AGENT_NOTIFY_TEAM_TOKEN, 0);  // player 3 not described: nothing to read
    EXPECT_FALSE(HasPrefix(Take(), "AvCharQueueAllegiance"));
    // Growing the table to index 3 gives the player a record, and the same notification that did
    // nothing before now reaches the view.
    CharCliDirectGrow(&m_context->playerRecords, 3, CHARCLI_TABLE_LIMIT);
    FakeAgentNotify(9, AGENT_NOTIFY_TEAM_TOKEN, 0);
    EXPECT_TRUE(Has(Take(), "AvCharQueueAllegiance 9 1"));
}

}  // namespace
