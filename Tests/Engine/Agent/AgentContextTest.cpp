/*
 * Drives the agent context through its API and looks at the result in both of its worlds, sync and
 * async, which hold their own copy of each agent and keep their own clock. The fixture supplies
 * the map and short helpers: Make creates an agent, Sync and Async fetch its copy from one world,
 * Run lets time pass, and TakeNotes hands over the notifications gathered so far and empties the
 * list. Several tests depend on notifications being delivered later than the call that caused
 * them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AgentTestWorld.h"

namespace {

using AgentContextTest = AgentWorldTest;

// The map's rectangle grows by 1024 units; the cells round outwards.
TEST_F(AgentContextTest, WorldDimsAndCellsOfTheMap) {
    const AgentWorldDims& dims = AgentContextGet()->worldDims;
    EXPECT_EQ(-1024.0f, dims.x0);
    EXPECT_EQ(-1024.0f, dims.y0);
    EXPECT_EQ(5120.0f, dims.x1);
    EXPECT_EQ(5120.0f, dims.y1);
    for (const AgentWorld& world : AgentContextGet()->world) {
        // The upper bounds are exclusive: cells -1 to 2 on each axis make 4 * 4 = 16, the number
        // of entries in each link array.
        EXPECT_EQ((AgentCellRect{-1, -1, 3, 3}), world.grid.m_dims);
        EXPECT_EQ(16u, world.grid.link[0].Count());
        EXPECT_EQ(16u, world.grid.link[1].Count());
    }
}

// Ids of unknown standing answer 0 and never fail.
TEST_F(AgentContextTest, ValidateAndGetDefOfUnknownIds) {
    Make(Still(3, 100, 100));
    Make(Still(5, 200, 100));
    // Agent 5 is destroyed but not yet delivered, so it no longer validates while AgentGetDef
    // still finds it. Ids 4 and 6 were never made, and 4095 is the last one below AGENT_ID_LIMIT.
    AgentDestroy(5);
    const struct {
        AgentId id;
        u32 valid;
    } cases[] = {{0, 0}, {3, 1}, {4, 0}, {5, 0}, {6, 0}, {4095, 0}, {0xFFFFFFFF, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.valid, AgentValidate(c.id)) << c.id;
        // The start values are neither 0 nor null, so the checks below prove that an unknown id
        // clears both outputs.
        u32 kind = 99;
        void* object = &kind;
        const u32 known = AgentGetDef(c.id, &kind, &object);
        EXPECT_EQ(c.id == 3 || c.id == 5 ? 1u : 0u, known) << c.id;
        if (!known) {
            EXPECT_EQ(0u, kind);
            EXPECT_EQ(nullptr, object);
        }
    }
}

// Every value a create message can break is refused with a reason before
// anything changes; a point exactly on the world's edge is inside.
TEST_F(AgentContextTest, CreateChecksRefuseBrokenValues) {
    // Agent 7 exists only to make its id taken, and kind 6 loses its factory for the row that
    // needs a kind without one.
    Make(Still(7, 100, 100));
    AgentContextGet()->def[6].classFactoryFunc = nullptr;
    const struct {
        const char* what;
        void (*change)(AgentCreateValues*);
    } cases[] = {
        {"id 0", [](AgentCreateValues* v) { v->id = 0; }},
        {"id 4096", [](AgentCreateValues* v) { v->id = AGENT_ID_LIMIT; }},
        {"id in use", [](AgentCreateValues* v) { v->id = 7; }},
        {"kind 0", [](AgentCreateValues* v) { v->agentDef = 0; }},
        {"kind 9", [](AgentCreateValues* v) { v->agentDef = 9; }},
        {"kind without factory", [](AgentCreateValues* v) { v->agentDef = 6; }},
        {"no position", [](AgentCreateValues* v) { v->point = AGENT_INVALID_POSITION; }},
        {"outside", [](AgentCreateValues* v) { v->point.x = 5120.5f; }},
        {"x nan", [](AgentCreateValues* v) { v->point.x = std::nanf(""); }},
        {"facing nan", [](AgentCreateValues* v) { v->facingDir.y = std::nanf(""); }},
        {"facing kind 16", [](AgentCreateValues* v) { v->facingKind = 16; }},
        {"speed 0", [](AgentCreateValues* v) { v->moveSpeed = 0; }},
        {"speed 1.5", [](AgentCreateValues* v) { v->moveSpeed = 1.5f; }},
        {"max speed -1", [](AgentCreateValues* v) { v->maxSpeed = -1; }},
        {"radius inf", [](AgentCreateValues* v) { v->boundingRadius = __builtin_inff(); }},
        {"team radius above", [](AgentCreateValues* v) { v->teamRadius = 21; }},
        {"stop before clock", [](AgentCreateValues* v) { v->timeStopMovement = 999; }},
        {"rotation before clock", [](AgentCreateValues* v) { v->timeStopRotation = 10; }},
        {"moving without target",
         [](AgentCreateValues* v) {
             // The stop time lies ahead, so the agent counts as moving, but its segment ends where
             // it stands and gives no direction to move in.
             v->timeStopMovement = 2000;
             v->segmentPoint = v->point;
         }},
    };
    for (const auto& c : cases) {
        // Each row breaks one value of an otherwise good set, so the refusal can only come from
        // that value.
        AgentCreateValues v = Still(8, 100, 300);
        c.change(&v);
        EXPECT_NE(nullptr, AgentCreateCheck(v)) << c.what;
    }
    // The checks only report: after all the refusals neither world holds an agent 8, and the id is
    // still free for the next line.
    EXPECT_FALSE(Sync(8) || Async(8));
    Make(Still(8, 5120, -1024));
    AgentPoint point;
    AgentGetPoint(&point, 8);
    EXPECT_EQ(5120.0f, point.x);
    EXPECT_EQ(-1024.0f, point.y);
}

// The single-value checks the messages make before they act.
TEST(AgentChecks, SingleValues) {
    const float inf = __builtin_inff(), nan = std::nanf(""), pi = 3.1415927f;
    // An angle must lie within -pi to pi, both ends included, or be infinite, which asks for an
    // endless turn. A rate must be finite and above 0. A move speed must lie between 0.01 and 1,
    // so 0.0099 is a valid rate but no valid speed. NaN fails all three.
    const struct {
        float value;
        bool angle, rate, speed;
    } cases[] = {
        {0, true, false, false},       {0.01f, true, true, true},     {1, true, true, true},
        {1.01f, true, true, false},    {pi, true, true, false},       {-pi, true, false, false},
        {3.2f, false, true, false},    {inf, true, false, false},     {-inf, true, false, false},
        {nan, false, false, false},    {0.0099f, true, true, false},  {-0.5f, true, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.angle, AgentAngleIsValid(c.value)) << c.value;
        EXPECT_EQ(c.rate, AgentRateIsValid(c.value)) << c.value;
        EXPECT_EQ(c.speed, AgentMoveSpeedIsValid(c.value)) << c.value;
    }
    EXPECT_TRUE(AgentFacingKindIsValid(15));
    EXPECT_FALSE(AgentFacingKindIsValid(16));
}

// A moving agent created while the player's clock is 100 ms behind the
// server's gets a stop time 100 ms earlier in the player's world.
TEST_F(AgentContextTest, CreatedMovesAreMovedIntoEachWorldsClock) {
    // Only the sync world's clock moves, which opens the gap of 100 ms that the stop times below
    // must make up for.
    TimerQueueAdvance(WORLD_SYNC, 100);
    AgentCreateValues v = Still(4, 100, 100);
    v.timeStopMovement = 1300;
    v.pointTime = 1000;
    v.velocity = {300, 0};
    v.targetPoint = v.segmentPoint = {160, 100, 0, 0};
    Make(v);
    EXPECT_EQ(1300u, Sync(4)->m_timeStopMovement);
    EXPECT_EQ(1200u, Async(4)->m_timeStopMovement);
    EXPECT_EQ(1000u, Async(4)->m_pointTime);
    EXPECT_FALSE(Async(4)->m_flags & INTERNAL_FLAG_DETOUR);
    AgentPoint point;
    AgentGetPoint(&point, 4);
    EXPECT_EQ(100.0f, point.x);
    // At 300 units per second, 200 ms cover 60 units: the agent goes from x = 100 to 160 and
    // arrives just as the async stop time is reached.
    Run(200);
    AgentGetPoint(&point, 4);
    EXPECT_EQ(160.0f, point.x);
    EXPECT_EQ((std::vector<std::string>{"0 4 0 0", "5 4 0 0"}), TakeNotes());
}

// Rates are clamped to 0.0314..62.83 rad/s; an infinite target turns until
// stopped, the way of its sign, and keeps the angle reached.
TEST_F(AgentContextTest, RotationRatesAndEndlessTurns) {
    Make(Still(4, 100, 100));
    const struct {
        float rate;
        float expected;
    } rates[] = {{100, 62.831856f}, {0.001f, 0.03141593f}, {2, 2}};
    for (const auto& r : rates) {
        AgentRotateTo(4, 1.0f, r.rate, 0);
        EXPECT_EQ(r.expected, Async(4)->m_rotationRate) << r.rate;
        // Stopping after each rate lets the next turn start from rest.
        AgentStopRotation(4, 0);
    }
    for (const float sign : {1.0f, -1.0f}) {
        // Facing along +x puts the angle back to 0; without it the second pass would start from
        // the 1 rad where the first one ended.
        AgentSetFacing(4, {1, 0}, 1);
        AgentRotateTo(4, sign * __builtin_inff(), 1.0f, 9);
        EXPECT_EQ(Now() + AGENT_NEVER_MS, Async(4)->m_timeStopRotation);
        Run(500);
        Vec2 dir;
        AgentGetFacingDir(&dir, 4);
        // 500 ms at 1 rad/s turn the agent by 0.5 rad, so the y part of its direction is sin(0.5),
        // about 0.479, with the sign of the turn.
        EXPECT_NEAR(std::sin(0.5f) * sign, dir.y, 1e-4f);
        Run(500);
        AgentStopRotation(4, 3);
        EXPECT_FALSE(Async(4)->IsRotating());
        EXPECT_NEAR(sign * 1.0f, Async(4)->m_angle, 1e-4f);
        // Another second passes to show that no turn is left running after the stop.
        Run(1000);
        EXPECT_NEAR(sign * 1.0f, Async(4)->m_angle, 1e-4f);
    }
}

// Clearing with an advance tells every owner before it returns and empties
// both worlds; without one, the agents wait, marked, for the next delivery.
TEST_F(AgentContextTest, ClearAllWithAndWithoutAdvance) {
    for (AgentId id : {2u, 9u, 5u})
        Make(Still(id, 100.0f * id, 100));
    // Drops the creation notes so that the lists compared below hold only what the clearing
    // causes.
    TakeNotes();
    AgentClearAll(0);
    // Until delivery the objects stay in both worlds, yet AgentValidate already answers 0, so a
    // pointer still being there does not mean the agent is valid.
    EXPECT_TRUE(Sync(9) && Async(9));
    EXPECT_EQ(0u, AgentValidate(9));
    EXPECT_TRUE(TakeNotes().empty());
    AgentNotifyDispatch();
    // The second number is the agent id. Notes come from the highest id down, not in order of
    // creation: made as 2, 9, 5, told as 9, 5, 2.
    EXPECT_EQ((std::vector<std::string>{"1 9 0 0", "1 5 0 0", "1 2 0 0"}), TakeNotes());
    for (AgentId id : {2u, 9u, 5u})
        EXPECT_FALSE(Sync(id) || Async(id));

    for (AgentId id : {3u, 4u})
        Make(Still(id, 100.0f * id, 100));
    TakeNotes();
    AgentClearAll(1);
    EXPECT_EQ((std::vector<std::string>{"1 4 0 0", "1 3 0 0"}), TakeNotes());
    for (AgentId id : {3u, 4u})
        EXPECT_FALSE(Sync(id) || Async(id));
    // The clearing mark must be back at 0 on return, and no timer of a removed agent may stay
    // queued in either world.
    EXPECT_EQ(0u, AgentContextGet()->apiClearing);
    for (const AgentWorld& world : AgentContextGet()->world)
        EXPECT_EQ(0u, world.timerQueue.Count());
}

}  // namespace
