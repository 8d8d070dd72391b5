#include <cmath>
#include <cstring>
#include <functional>
#include <sstream>

#include "AgentTrackFixture.h"

namespace {

class AgentMsgHandler : public AgentTrackFixture {
protected:
    void SetUp() override {
        AgentTrackFixture::SetUp();
        Msg({AGENT_MSG_CLOCK_RESET, 1000});
        Create(5, 1000, 1000);
        Create(6, 1000, 2000);
        Move(6, 2000, 2000);
        Frame(16);
    }

    // Everything a dropped message could have touched, as text.
    static std::string World() {
        std::ostringstream out;
        out << TimerQueueGetTime(WORLD_SYNC) << " " << TimerQueueGetTime(WORLD_ASYNC) << " " << Notes().size();
        for (u32 world = 0; world < WORLDS; ++world) {
            for (AgentId id = 1; id < 12; ++id) {
                const CAgent* a = AgentFind(world, id);
                if (!a)
                    continue;
                out << "\n" << world << ":" << id << " " << a->m_defParam << " " << a->m_flags << " "
                    << a->m_timeStopMovement << " " << a->m_timeStopRotation << " " << a->m_maxSpeed << " "
                    << a->m_moveSpeed << " " << a->m_point.x << "," << a->m_point.y << "," << a->m_point.plane
                    << " " << a->m_targetPoint.x << "," << a->m_targetPoint.y << " " << a->m_velocity.x << ","
                    << a->m_velocity.y << " " << a->m_facingDir.x << "," << a->m_facingDir.y << " "
                    << a->m_facingKind << " " << a->m_angle << " " << a->m_teamToken;
            }
        }
        return out.str();
    }
};

TEST_F(AgentMsgHandler, OutsideInputIsDroppedWithOneLine) {
    const float inf = INFINITY;
    const float nan = NAN;
    using Edit = std::function<void(std::vector<u32>&)>;
    auto create = [](AgentId id, Edit edit) {
        std::vector<u32> r = CreateRecord(id, 1500, 1500);
        edit(r);
        return r;
    };
    auto moving = [](std::vector<u32>& r) {
        r[CREATE_W_STOP_MOVEMENT] = 5000;
        r[CREATE_W_POINT_TIME] = 1000;
        r[CREATE_W_VELOCITY_X] = Bits(100);
        r[CREATE_W_TARGET_X] = r[CREATE_W_SEGMENT_X] = Bits(1900);
        r[CREATE_W_TARGET_Y] = r[CREATE_W_SEGMENT_Y] = Bits(1500);
    };
    const struct {
        const char* name;
        std::vector<u32> record;
        const char* reason;
    } cases[] = {
        {"elapsed 2^31", {AGENT_MSG_CLOCK_ADVANCE, 0x80000000}, "elapsed time 2147483648"},
        {"occupied id", create(5, [](auto&) {}), "in use"},
        {"id 4096", create(4096, [](auto&) {}), "agent 4096 is not below 4096"},
        {"id 0", create(0, [](auto&) {}), "agent 0"},
        {"kind without definition", create(7, [](auto& r) { r[CREATE_W_DEF] = 2; }), "definition"},
        {"kind 9", create(7, [](auto& r) { r[CREATE_W_DEF] = 9; }), "definition"},
        {"out of bounds", create(7, [](auto& r) { r[CREATE_W_X] = Bits(5121); }), "outside the world"},
        {"invalid point", create(7, [&](auto& r) { r[CREATE_W_X] = r[CREATE_W_Y] = Bits(inf); }), "invalid"},
        {"NaN point", create(7, [&](auto& r) { r[CREATE_W_Y] = Bits(nan); }), "invalid"},
        {"move speed 0", create(7, [](auto& r) { r[CREATE_W_MOVE_SPEED] = 0; }), "move speed"},
        {"max speed NaN", create(7, [&](auto& r) { r[CREATE_W_MAX_SPEED] = Bits(nan); }), "maximum speed"},
        {"facing kind 16", create(7, [](auto& r) { r[CREATE_W_FACING_KIND] = 16; }), "facing kind"},
        {"facing NaN", create(7, [&](auto& r) { r[CREATE_W_FACING_X] = Bits(nan); }), "facing direction"},
        {"team radius", create(7, [](auto& r) { r[CREATE_W_TEAM_RADIUS] = Bits(20.5f); }), "team radius"},
        {"radius 65537", create(7, [](auto& r) { r[CREATE_W_BOUNDING_RADIUS] = Bits(65537); }), "bounding radius"},
        {"stop before clock", create(7, [&](auto& r) { moving(r), r[CREATE_W_STOP_MOVEMENT] = 999; }),
         "before the clock"},
        {"rotation stop before clock", create(7, [](auto& r) { r[CREATE_W_STOP_ROTATION] = 500; }),
         "before the clock"},
        {"target out of bounds", create(7, [&](auto& r) { moving(r), r[CREATE_W_TARGET_X] = Bits(-1025); }),
         "target"},
        {"velocity above speed", create(7, [&](auto& r) { moving(r), r[CREATE_W_VELOCITY_X] = Bits(151); }),
         "velocity 151 is not the agent's speed 100"},
        {"velocity below speed", create(7, [&](auto& r) { moving(r), r[CREATE_W_VELOCITY_X] = Bits(1e-12f); }),
         "is not the agent's speed 100"},
        {"walk past the segment", create(7, [&](auto& r) { moving(r), r[CREATE_W_SEGMENT_X] = Bits(1800); }),
         "does not end at its segment's end"},
        {"unknown destroy", {AGENT_MSG_DESTROY, 9}, "unknown agent 9"},
        {"notify 4096", {AGENT_MSG_SERVER_NOTIFY, 4096, 1}, "agent 4096"},
        {"unknown checksum", {AGENT_MSG_CHECKSUM, 9, 0}, "unknown agent 9"},
        {"unknown def param", {AGENT_MSG_DEF_PARAM, 9, 1}, "unknown agent 9"},
        {"unknown facing", {AGENT_MSG_FACING, 9, Bits(1), 0, 1}, "unknown agent 9"},
        {"facing kind 16", {AGENT_MSG_FACING, 5, Bits(1), 0, 16}, "facing kind 16"},
        {"facing NaN", {AGENT_MSG_FACING, 5, Bits(nan), 0, 1}, "direction"},
        {"unknown flags", {AGENT_MSG_FLAGS, 9, 0}, "unknown agent 9"},
        {"invisible while moving", {AGENT_MSG_FLAGS, 6, AGENT_FLAG_INVISIBLE}, "invisibility while moving"},
        {"unknown max speed", {AGENT_MSG_MAX_SPEED, 9, Bits(1)}, "unknown agent 9"},
        {"max speed -1", {AGENT_MSG_MAX_SPEED, 5, Bits(-1)}, "maximum speed"},
        {"unknown halt", {AGENT_MSG_HALT_MOVEMENT, 9}, "unknown agent 9"},
        {"unknown move", {AGENT_MSG_MOVE, 9, Bits(1), Bits(1), 0, 0}, "unknown agent 9"},
        {"move out of bounds", {AGENT_MSG_MOVE, 5, Bits(5121), Bits(1), 0, 0}, "outside the world"},
        {"move NaN", {AGENT_MSG_MOVE, 5, Bits(nan), Bits(1), 0, 0}, "target position"},
        {"move to agent 4096", {AGENT_MSG_MOVE_TO_AGENT, 5, Bits(1), Bits(1), 0, 0, 4096}, "target agent 4096"},
        {"unknown speed", {AGENT_MSG_SPEED_FACING, 9, Bits(1), 1}, "unknown agent 9"},
        {"speed 1.5", {AGENT_MSG_SPEED_FACING, 5, Bits(1.5f), 1}, "move speed"},
        {"speed facing 16", {AGENT_MSG_SPEED_FACING, 5, Bits(1), 16}, "facing kind 16"},
        {"unknown teleport", {AGENT_MSG_TELEPORT, 9, Bits(1), Bits(1), 0}, "unknown agent 9"},
        {"teleport out of bounds", {AGENT_MSG_TELEPORT, 5, Bits(1), Bits(-1025), 0}, "outside the world"},
        {"unknown halt rotation", {AGENT_MSG_HALT_ROTATION, 9}, "unknown agent 9"},
        {"unknown rotate", {AGENT_MSG_ROTATE, 9, Bits(1), Bits(1)}, "unknown agent 9"},
        {"angle 4", {AGENT_MSG_ROTATE, 5, Bits(4), Bits(1)}, "target angle"},
        {"rate 0", {AGENT_MSG_ROTATE, 5, Bits(1), Bits(0)}, "rotation rate"},
        {"rate NaN", {AGENT_MSG_ROTATE, 5, Bits(1), Bits(nan)}, "rotation rate"},
        {"unknown team", {AGENT_MSG_TEAM_TOKEN, 9, 1}, "unknown agent 9"},
        {"agent 0", {AGENT_MSG_TEAM_TOKEN, 0, 1}, "agent 0"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        const std::string before = World();
        Lines().clear();
        LogThrottleFlush();
        EXPECT_EQ(1u, Msg(tc.record));
        ASSERT_EQ(1u, Lines().size());
        char head[64];
        std::snprintf(head, sizeof(head), "Agent message 0x%x dropped: ", tc.record[0]);
        EXPECT_EQ(0u, Lines()[0].find(head)) << Lines()[0];
        EXPECT_NE(std::string::npos, Lines()[0].find(tc.reason)) << Lines()[0];
        EXPECT_EQ(before, World());
    }
}

// A point on a bound of the world is inside it.
TEST_F(AgentMsgHandler, BoundsAreInside) {
    Msg({AGENT_MSG_TELEPORT, 5, Bits(5120), Bits(-1024), 3});
    EXPECT_EQ(5120.0f, AsyncPoint(5).x);
    EXPECT_EQ(-1024.0f, AsyncPoint(5).y);
    EXPECT_EQ(3u, AsyncPoint(5).plane);
    Msg(CreateRecord(7, -1024, 5120));
    EXPECT_TRUE(Sync(7) && Async(7));
    EXPECT_TRUE(Lines().empty());
}

TEST_F(AgentMsgHandler, ServerNotifyAndClearAll) {
    Notes().clear();
    Msg({AGENT_MSG_SERVER_NOTIFY, 5, 77});
    Msg({AGENT_MSG_SERVER_NOTIFY, 9, 78});  // unknown: nothing, and no line
    ASSERT_EQ(1u, Notes().size());
    EXPECT_EQ((u32)AGENT_NOTIFY_SERVER, Notes()[0].kind);
    EXPECT_EQ(5u, Notes()[0].agent);
    EXPECT_EQ(5u, Notes()[0].otherAgent);
    EXPECT_EQ(77u, Notes()[0].param);
    EXPECT_TRUE(Lines().empty());

    // Agent 0: every agent goes, its owner told once, both copies deleted.
    Notes().clear();
    Msg({AGENT_MSG_SERVER_NOTIFY, 0, 0});
    ASSERT_EQ(2u, Notes().size());
    for (const AgentNotifyRecord& note : Notes())
        EXPECT_EQ((u32)AGENT_NOTIFY_DESTROYED, note.kind);
    for (AgentId id : {5u, 6u})
        EXPECT_FALSE(Sync(id) || Async(id)) << id;
    Create(5, 100, 100);  // the id is free again
    EXPECT_TRUE(Sync(5) && Async(5));
}

TEST_F(AgentMsgHandler, ChecksumLogsOnlyAMismatch) {
    const u32 sum = AgentChecksum(Sync(5));
    const u32 expect = Bits(1000) ^ Bits(1000);  // x, y, plane 0, still
    EXPECT_EQ(expect, sum);
    Msg({AGENT_MSG_CHECKSUM, 5, sum});
    EXPECT_TRUE(Lines().empty());
    Msg({AGENT_MSG_CHECKSUM, 5, sum ^ 1});
    ASSERT_EQ(1u, Lines().size());
    EXPECT_EQ("Agent 5 position out of sync with server", Lines()[0]);
    AgentDisableSyncLog();
    Msg({AGENT_MSG_CHECKSUM, 5, sum ^ 1});
    EXPECT_EQ(1u, Lines().size());
}

// The server's moves reach the async copy through the tracker's next pass;
// other changes reach both copies at once.
TEST_F(AgentMsgHandler, WhichCopiesAMessageReaches) {
    Move(5, 1000, 1500);
    EXPECT_TRUE(Sync(5)->IsMoving());
    EXPECT_FALSE(Async(5)->IsMoving());
    Frame(16);
    EXPECT_TRUE(Async(5)->IsMoving());
    EXPECT_EQ(1500.0f, Async(5)->m_targetPoint.y);

    Msg({AGENT_MSG_FLAGS, 5, AGENT_FLAG_COLLIDE});
    EXPECT_EQ((u32)AGENT_FLAG_COLLIDE, Sync(5)->m_flags & AGENT_PUBLIC_FLAGS);
    EXPECT_EQ((u32)AGENT_FLAG_COLLIDE, Async(5)->m_flags & AGENT_PUBLIC_FLAGS);
    Msg({AGENT_MSG_TEAM_TOKEN, 5, 0x54454D41});
    EXPECT_EQ(0x54454D41u, Async(5)->m_teamToken);
    EXPECT_EQ((u32)AGENT_NOTIFY_TEAM_TOKEN, Notes().back().kind);
    Msg({AGENT_MSG_DEF_PARAM, 5, 42});
    EXPECT_EQ(42u, Sync(5)->m_defParam);
    EXPECT_EQ(42u, Async(5)->m_defParam);
}

// The player's own agent: facing, turning and stopping a turn reach only its
// server copy, even after it is handed back; a teleport hands it back.
TEST_F(AgentMsgHandler, OwnAgentKeepsItsAsyncFacing) {
    AgentTrackSetControlled(5);
    const Vec2 asyncFacing = Async(5)->m_facingDir;
    Msg({AGENT_MSG_FACING, 5, Bits(0), Bits(1), 1});
    EXPECT_EQ(1.0f, Sync(5)->m_facingDir.y);
    EXPECT_EQ(asyncFacing.y, Async(5)->m_facingDir.y);
    Msg({AGENT_MSG_ROTATE, 5, Bits(3), Bits(1)});
    EXPECT_TRUE(Sync(5)->IsRotating());
    EXPECT_FALSE(Async(5)->IsRotating());

    Msg({AGENT_MSG_TELEPORT, 5, Bits(1200), Bits(1200), 0});
    EXPECT_FALSE(AgentTrackIsControlled(5));
    EXPECT_EQ(1200.0f, AsyncPoint(5).x);
    // Still the last agent the player moved.
    Msg({AGENT_MSG_FACING, 5, Bits(-1), Bits(0), 1});
    EXPECT_EQ(-1.0f, Sync(5)->m_facingDir.x);
    EXPECT_EQ(asyncFacing.y, Async(5)->m_facingDir.y);
    // Other agents turn in both worlds.
    Msg({AGENT_MSG_FACING, 6, Bits(0), Bits(-1), 1});
    EXPECT_EQ(-1.0f, Async(6)->m_facingDir.y);
}

// A copy created while the async clock is 100 ms behind runs on its own clock.
TEST_F(AgentMsgHandler, CreateMovesTimesIntoEachClock) {
    Tick(100);  // sync 1100, async 1016
    const u32 sync = TimerQueueGetTime(WORLD_SYNC);
    const u32 async = TimerQueueGetTime(WORLD_ASYNC);
    std::vector<u32> r = CreateRecord(7, 1500, 1500);
    r[CREATE_W_STOP_MOVEMENT] = sync + 4000;
    r[CREATE_W_POINT_TIME] = sync - 100;
    r[CREATE_W_VELOCITY_X] = Bits(100);
    r[CREATE_W_TARGET_X] = r[CREATE_W_SEGMENT_X] = Bits(1910);
    r[CREATE_W_TARGET_Y] = r[CREATE_W_SEGMENT_Y] = Bits(1500);
    Msg(r);
    ASSERT_TRUE(Lines().empty()) << Lines()[0];
    EXPECT_EQ(sync + 4000, Sync(7)->m_timeStopMovement);
    EXPECT_EQ(sync + 4000 - (sync - async), Async(7)->m_timeStopMovement);
    EXPECT_EQ(sync - 100, Async(7)->m_pointTime);
}

TEST_F(AgentMsgHandler, ClockMessages) {
    // Ahead by more than 10 s: round the wrap, then caught up at the next tick.
    TimerQueueAdvance(WORLD_ASYNC, 10001 + 250);
    Tick(250);
    EXPECT_EQ(0, AgentContextGet()->clockOffset);
    EXPECT_NE(TimerQueueGetTime(WORLD_SYNC), TimerQueueGetTime(WORLD_ASYNC));
    Tick(250);
    EXPECT_EQ(TimerQueueGetTime(WORLD_SYNC), TimerQueueGetTime(WORLD_ASYNC));

    // Behind by more than 1 s: caught up at once; by 1 s: left to the rate.
    Tick(1001);
    EXPECT_EQ(TimerQueueGetTime(WORLD_SYNC), TimerQueueGetTime(WORLD_ASYNC));
    Tick(1000);
    EXPECT_EQ(1000, AgentContextGet()->clockOffset);

    Msg({AGENT_MSG_CLOCK_RESET, 0xFFFFFF00});
    EXPECT_EQ(0xFFFFFF00u, TimerQueueGetTime(WORLD_SYNC));
    EXPECT_EQ(0xFFFFFF00u, TimerQueueGetTime(WORLD_ASYNC));
    EXPECT_EQ(0, AgentContextGet()->clockOffset);
    EXPECT_EQ(0u, AgentContextGet()->timeSinceTick);
}


// A fast walker on a detour that ends 1.2 units past its target: the stop
// time, floored to the millisecond, leaves it 0.5 short of the detour's end,
// within a unit of the target, and the walk on is over at once; it arrives.
TEST_F(AgentMsgHandler, DetourEndingOnItsTarget) {
    std::vector<u32> r = CreateRecord(7, 2000, 2000);
    r[CREATE_W_MAX_SPEED] = Bits(900);
    r[CREATE_W_STOP_MOVEMENT] = 1445;
    r[CREATE_W_POINT_TIME] = 1000;
    r[CREATE_W_VELOCITY_X] = Bits(900);
    r[CREATE_W_TARGET_X] = Bits(2400);
    r[CREATE_W_TARGET_Y] = r[CREATE_W_SEGMENT_Y] = Bits(2000);
    r[CREATE_W_SEGMENT_X] = Bits(2401.2f);
    Msg(r);
    ASSERT_TRUE(Lines().empty()) << Lines()[0];
    Tick(1000);
    EXPECT_FALSE(Sync(7)->IsMoving());
    EXPECT_EQ(2400.0f, SyncPoint(7).x);
}


// The server sets its clock while agents walk: their events keep their
// distance from the clock, in both worlds; one due now, set to time 0,
// still runs.
TEST_F(AgentMsgHandler, TimeSetWhileAgentsWalk) {
    for (u32 to : {100000u, 500u, 0xFFFFFFF0u, 0u}) {
        SCOPED_TRACE(to);
        SetUp();
        Create(7, 1000, 1000);
        Msg({AGENT_MSG_MAX_SPEED, 7, Bits(100)});
        Move(7, 1500, 1000);
        Move(5, 1000, 1300);
        Tick(1000);
        Frames(40);
        Create(8, 3000, 3000);  // its first checks are due now
        Msg({AGENT_MSG_CLOCK_RESET, to});
        EXPECT_TRUE(Lines().empty());
        for (int i = 0; i < 30; ++i) {
            Tick(250);
            Frames(15);
        }
        EXPECT_EQ(1500.0f, SyncPoint(7).x);
        EXPECT_EQ(1500.0f, AsyncPoint(7).x);
        EXPECT_EQ(1300.0f, AsyncPoint(5).y);
        for (AgentId id : {5u, 7u})
            EXPECT_FALSE(Sync(id)->IsMoving() || Async(id)->IsMoving()) << id;
        TearDown();
    }
}


// A big agent walking slowly along the world's edge, its circle past the
// cell grid's bound: its cells cannot change that way, so it has no cell
// event every millisecond of the walk, only the one a minute every walker has.
TEST_F(AgentMsgHandler, NoCellEventsPastTheGridsBound) {
    std::vector<u32> r = CreateRecord(7, 5000, 2000);
    r[CREATE_W_BOUNDING_RADIUS] = r[CREATE_W_TEAM_RADIUS] = Bits(1500);
    r[CREATE_W_MAX_SPEED] = Bits(1);
    Msg(r);
    Move(7, 5100, 2000);
    ASSERT_TRUE(Sync(7)->IsMoving());
    EXPECT_EQ(TimerQueueGetTime(WORLD_SYNC) + AGENT_EVENT_CAP_MS, Sync(7)->m_timeCellEvent);
    Tick(100000);  // a hundred seconds of the walk
    EXPECT_EQ(5100.0f, SyncPoint(7).x);
}


// A walker faster than a thousand units a second still takes a millisecond
// for each segment: one that ended as it began would let a detour and the
// way back follow one another at a single instant without end.
TEST_F(AgentMsgHandler, SegmentsTakeAMillisecondAtLeast) {
    std::vector<u32> r = CreateRecord(7, 1000, 3000);
    r[CREATE_W_MAX_SPEED] = Bits(6.4e11f);
    Msg(r);
    Move(7, 1600, 3000);
    EXPECT_EQ(TimerQueueGetTime(WORLD_SYNC) + 1, Sync(7)->m_timeStopMovement);
    Tick(250);
    EXPECT_EQ(1600.0f, SyncPoint(7).x);
    EXPECT_FALSE(Sync(7)->IsMoving());
}

}  // namespace
