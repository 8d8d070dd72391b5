#include <gtest/gtest.h>

#include <cmath>

#include "AgentTestWorld.h"

namespace {

using AgentMoveTest = AgentWorldTest;

AgentPoint PointOf(AgentId id) {
    AgentPoint point;
    AgentGetPoint(&point, id);
    return point;
}

// 100 units at speed 1 and a maximum of 300 end after 333 ms (rounded down)
// at 300 units a second; the arrival gives the move's word back once.
TEST_F(AgentMoveTest, ASegmentsTimeAndVelocity) {
    Make(Still(4, 500, 500));
    TakeNotes();
    AgentMoveTo(4, {600, 500, 0, 0}, 1, 1, 77);
    const u32 start = Now();
    EXPECT_EQ(start + 333, Async(4)->m_timeStopMovement);
    EXPECT_EQ(300.0f, Async(4)->m_velocity.x);
    EXPECT_EQ(0.0f, Async(4)->m_velocity.y);
    Run(332);
    EXPECT_TRUE(TakeNotes().empty());
    EXPECT_EQ(599.6f, PointOf(4).x);
    Run(1);
    EXPECT_EQ((std::vector<std::string>{"5 4 0 77"}), TakeNotes());
    EXPECT_EQ(600.0f, PointOf(4).x);
    Vec2 velocity;
    AgentGetVelocity(&velocity, 4);
    EXPECT_EQ(0.0f, velocity.x);
    // The server's copy has not moved: the player's command moved its own world.
    EXPECT_EQ(500.0f, Sync(4)->m_point.x);
}

// A new maximum speed re-times the running move from where the agent is;
// stops give their words back with kinds 4 and 6.
TEST_F(AgentMoveTest, SpeedChangesAndStops) {
    Make(Still(4, 500, 500));
    TakeNotes();
    AgentMoveTo(4, {800, 500, 0, 0}, 1, 1, 2);
    Run(100);
    AgentSetMaxSpeed(Async(4), 150);
    EXPECT_EQ(530.0f, Async(4)->m_point.x);
    EXPECT_EQ(Now() + 1800, Async(4)->m_timeStopMovement);
    EXPECT_EQ(150.0f, Async(4)->m_velocity.x);
    AgentRotateTo(4, 2.0f, 1.0f, 0);
    EXPECT_FALSE(Async(4)->IsRotating());
    AgentStopMovement(4, 21);
    AgentRotateTo(4, 2.0f, 1.0f, 22);
    Run(100);
    AgentStopRotation(4, 23);
    Run(0);
    EXPECT_EQ((std::vector<std::string>{"4 4 0 21", "6 4 0 23"}), TakeNotes());
    EXPECT_EQ(530.0f, PointOf(4).x);
    EXPECT_FALSE(Async(4)->IsRotating());
}

// A move within 1 unit puts the agent there at once and arrives 1 ms later.
TEST_F(AgentMoveTest, AMoveWithinOneUnit) {
    Make(Still(4, 500, 500));
    TakeNotes();
    AgentMoveTo(4, {500.6f, 500.8f, 0, 0}, 1, 1, 5);
    EXPECT_EQ(500.6f, Async(4)->m_point.x);
    EXPECT_EQ(500.8f, Async(4)->m_point.y);
    EXPECT_EQ(0.0f, Async(4)->m_velocity.x);
    EXPECT_EQ(Now() + 1, Async(4)->m_timeStopMovement);
    Run(1);
    EXPECT_EQ((std::vector<std::string>{"5 4 0 5"}), TakeNotes());
}

// Facing kinds with d = (1, 0): each turns the facing from the move's
// direction; 0 and 9..15 leave facing and angle as they were.
TEST_F(AgentMoveTest, FacingKinds) {
    Make(Still(4, 500, 500));
    const float s = 1 / std::sqrt(5.0f), h = 1 / std::sqrt(2.0f);
    const struct {
        u32 kind;
        Vec2 dir;
    } cases[] = {{0, {0.6f, 0.8f}}, {1, {1, 0}},   {2, {2 * s, -s}}, {3, {2 * s, s}}, {4, {-1, 0}},
                 {5, {-h, -h}},     {6, {-h, h}},  {7, {0, -1}},     {8, {0, 1}},     {12, {0.6f, 0.8f}}};
    for (const auto& c : cases) {
        CAgent* agent = Async(4);
        agent->m_facingDir = {0.6f, 0.8f};
        agent->m_angle = 0.9272952f;
        AgentSetFacingKind(agent, {1, 0}, c.kind);
        EXPECT_NEAR(c.dir.x, agent->m_facingDir.x, 1e-6f) << c.kind;
        EXPECT_NEAR(c.dir.y, agent->m_facingDir.y, 1e-6f) << c.kind;
        EXPECT_EQ(c.kind && c.kind <= 8, std::isinf(agent->m_angle)) << c.kind;
    }
}

// From 3.0 to -3.0 the agent turns the short way, through pi.
TEST_F(AgentMoveTest, RotationTakesTheShortWay) {
    Make(Still(4, 500, 500));
    TakeNotes();
    AgentSetFacing(4, {std::cos(3.0f), std::sin(3.0f)}, 1);
    AgentRotateTo(4, -3.0f, 1.0f, 8);
    EXPECT_EQ(Now() + (u32)std::floor(std::fabs(-3.0f - 3.0f + 6.2831855f) * 1000 / 1.0f),
              Async(4)->m_timeStopRotation);
    Run(140);
    Vec2 dir;
    AgentGetFacingDir(&dir, 4);
    EXPECT_NEAR(-1.0f, dir.x, 1e-3f);  // about pi
    EXPECT_GT(dir.y, 0.0f);
    Run(200);
    AgentGetFacingDir(&dir, 4);
    EXPECT_NEAR(std::cos(-3.0f), dir.x, 1e-6f);
    EXPECT_NEAR(std::sin(-3.0f), dir.y, 1e-6f);
    EXPECT_EQ((std::vector<std::string>{"7 4 0 8"}), TakeNotes());
}

// A rotation asked while moving is ignored unless the agent may turn while it
// moves; a move silently ends a rotation of an agent that may not.
TEST_F(AgentMoveTest, RotationsWhileMoving) {
    Make(Still(4, 500, 500));
    AgentCreateValues v = Still(5, 500, 900);
    v.flags |= AGENT_FLAG_ROTATE_WHILE_MOVING;
    Make(v);
    TakeNotes();
    AgentMoveTo(4, {900, 500, 0, 0}, 1, 0, 0);
    AgentRotateTo(4, 2.0f, 1.0f, 0);
    EXPECT_FALSE(Async(4)->IsRotating());
    AgentMoveTo(5, {900, 900, 0, 0}, 1, 0, 0);
    AgentRotateTo(5, 2.0f, 1.0f, 0);
    EXPECT_TRUE(Async(5)->IsRotating());
    AgentRotateTo(4, 2.0f, 1.0f, 0);
    AgentStopMovement(4, 3);
    AgentRotateTo(4, 2.0f, 1.0f, 0);
    EXPECT_TRUE(Async(4)->IsRotating());
    AgentMoveTo(4, {900, 500, 0, 0}, 1, 0, 0);
    EXPECT_FALSE(Async(4)->IsRotating());
    Run(0);
    EXPECT_EQ((std::vector<std::string>{"4 4 0 3"}), TakeNotes());
}

// An obstacle on the way is walked round by detours, each a segment of its
// own, and the agent arrives; it never enters the obstacle's reach.
TEST_F(AgentMoveTest, ObstaclesAreWalkedRound) {
    FakeMapGet().obstacles = {{700, 500, 30}};
    Make(Still(4, 500, 500));
    TakeNotes();
    AgentMoveTo(4, {900, 500, 0, 0}, 1, 1, 6);
    for (u32 step = 0; step < 400; ++step) {
        Run(5);
        const AgentPoint p = PointOf(4);
        EXPECT_GE(std::hypot(p.x - 700, p.y - 500), 50.0f - 0.1f) << step;
    }
    EXPECT_EQ((std::vector<std::string>{"5 4 0 6"}), TakeNotes());
    EXPECT_EQ(900.0f, PointOf(4).x);
    EXPECT_EQ(500.0f, PointOf(4).y);
}

// An obstacle whose reach holds the target stops the agent short, unless it
// keeps moving when its target's area is blocked.
TEST_F(AgentMoveTest, AnObstacleAtTheTargetStopsTheMoveShort) {
    FakeMapGet().obstacles = {{880, 500, 30}};
    Make(Still(4, 500, 500));
    TakeNotes();
    AgentMoveTo(4, {900, 500, 0, 0}, 1, 1, 6);
    Run(2000);
    EXPECT_EQ((std::vector<std::string>{"4 4 0 6"}), TakeNotes());
    EXPECT_NEAR(830.0f, PointOf(4).x, 0.01f);
    EXPECT_FALSE(Async(4)->IsMoving());
}

// The path map's answers that break what the movement relies on (a negative
// or undefined time, a hit centred on the mover itself) count as no obstacle.
TEST_F(AgentMoveTest, BrokenObstacleAnswersCountAsNone) {
    const struct {
        float time, x, y;
    } answers[] = {{-1, 700, 500}, {std::nanf(""), 700, 500}, {0, 500, 500}, {0, std::nanf(""), 0}};
    for (const auto& a : answers) {
        SetUp();
        FakeMapGet().obstacleAnswer = {true, a.time, a.x, a.y, 30};
        Make(Still(4, 500, 500));
        TakeNotes();
        AgentMoveTo(4, {900, 500, 0, 0}, 1, 1, 6);
        Run(2000);
        EXPECT_EQ((std::vector<std::string>{"5 4 0 6"}), TakeNotes()) << a.time << " " << a.x;
    }
}

// Blocked by another agent, the mover takes detours; once six have been
// started without reaching one, the next block ends the move (kind 4). The
// very agent it heads for ends it as an arrival (kind 5, with that agent).
TEST_F(AgentMoveTest, BlockingAgentsDetoursAndTargets) {
    const struct {
        u32 detoursSoFar;
        const char* note;  // none: a detour was taken
    } cases[] = {{0, nullptr}, {5, nullptr}, {6, "4 4 0 6"}};
    for (const auto& c : cases) {
        SetUp();
        Make(Still(4, 500, 500));
        Make(Still(9, 600, 500));  // 100 apart, contact at 96
        TakeNotes();
        AgentMoveTo(4, {900, 500, 0, 0}, 1, 1, 6);
        Async(4)->m_detourCount = c.detoursSoFar;
        Run(20);
        const std::vector<std::string> notes = TakeNotes();
        if (c.note) {
            EXPECT_EQ((std::vector<std::string>{c.note}), notes);
            EXPECT_FALSE(Async(4)->IsMoving());
        } else {
            EXPECT_TRUE(notes.empty()) << c.detoursSoFar;
            EXPECT_EQ(c.detoursSoFar + 1, Async(4)->m_detourCount);
            EXPECT_TRUE(Async(4)->m_flags & INTERNAL_FLAG_DETOUR);
            EXPECT_NEAR(0.0f, Async(4)->m_velocity.x, 1e-3f);
            // Round the blocker, then on to the target.
            Run(3000);
            EXPECT_EQ((std::vector<std::string>{"5 4 0 6"}), TakeNotes());
        }
    }

    SetUp();
    Make(Still(4, 500, 500));
    Make(Still(9, 600, 500));
    TakeNotes();
    Async(4)->m_moveParam = 11;
    AgentMove(Async(4), {600, 500, 0, 0}, 9, -1);
    Run(20);
    EXPECT_EQ((std::vector<std::string>{"5 4 9 11"}), TakeNotes());
    EXPECT_FALSE(Async(4)->IsMoving());
}

// An agent that appears in a mover's way warns it: the mover reacts at the
// moment of contact instead of walking through; an invisible one does not.
TEST_F(AgentMoveTest, NewcomersWarnMoversInTheirWay) {
    for (const bool invisible : {false, true}) {
        SetUp();
        Make(Still(4, 500, 500));
        TakeNotes();
        AgentMoveTo(4, {1100, 500, 0, 0}, 1, 1, 6);
        Run(100);
        EXPECT_EQ(0u, Async(4)->m_timeRadiusEvent);
        AgentCreateValues v = Still(9, 800, 500);
        if (invisible)
            v.flags |= AGENT_FLAG_INVISIBLE;
        Make(v);
        TakeNotes();
        // 270 units apart at 300 units a second, contact at 96: 580 ms.
        EXPECT_EQ(invisible ? 0u : Now() + 580, Async(4)->m_timeRadiusEvent);
        Run(580);
        EXPECT_EQ(!invisible, (Async(4)->m_flags & INTERNAL_FLAG_DETOUR) != 0);
        Run(3000);
        EXPECT_EQ((std::vector<std::string>{"5 4 0 6"}), TakeNotes());
    }
}

// Same-kind team mates pass closer: twice the smaller team radius.
TEST_F(AgentMoveTest, CollisionRadiusByKindAndTeam) {
    AgentCreateValues a = Still(4, 500, 500), b = Still(5, 900, 900), c = Still(6, 100, 900);
    a.teamToken = b.teamToken = 0x54;
    a.teamRadius = 10;
    b.teamRadius = 15;
    c.agentDef = OV_AGENTDEF_ITEM;
    c.boundingRadius = 5;
    Make(a);
    Make(b);
    Make(c);
    EXPECT_EQ(400.0f, AgentCollisionRadiusSq(Async(4), Async(5)));
    EXPECT_EQ(25.0f * 25.0f, AgentCollisionRadiusSq(Async(4), Async(6)));
    Async(4)->m_targetAgent = 5;
    EXPECT_EQ(96.0f * 96.0f, AgentCollisionRadiusSq(Async(4), Async(5)));
}

}  // namespace
