#include "AgentTrackFixture.h"

namespace {

class AgentTrack : public AgentTrackFixture {};

u32 ChainLength(const AgentHistoryNode* node) {
    u32 n = 0;
    for (; node; node = node->next)
        ++n;
    return n;
}

u32 BlockCount() {
    u32 n = 0;
    for (AgentHistoryBlock* b = AgentTrackGet()->blocks.Head(); b; b = AgentTrackGet()->blocks.Next(b))
        ++n;
    return n;
}

// An async agent near where the server's history has it keeps going on its
// own; farther off, measured on the path map, it is put there.
TEST_F(AgentTrack, NearHistoryStaysFartherMoves) {
    const struct {
        float off;
        float pathDistance;  // negative: the straight distance
        float x;
    } cases[] = {
        {25, -1, 1025},
        {26, -1, 1000},
        {20, 40, 1000},  // round a wall
        {0.5f, -1, 1000.5f},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.off);
        SetUp();
        FakeMapGet().pathDistance = tc.pathDistance;
        Create(3, 1000, 1000);
        AgentSetPoint(Async(3), {1000 + tc.off, 1000, 0, 0});
        Msg({AGENT_MSG_HALT_MOVEMENT, 3});  // the server's copy stands where it is
        Frame(16);
        EXPECT_EQ(tc.x, AsyncPoint(3).x);
        EXPECT_FALSE(Async(3)->IsMoving());
        TearDown();
    }
}

// A moving async agent pushed off its segment is put back where the history
// has it at the async clock and sent on; also where the clocks wrap.
TEST_F(AgentTrack, FollowsTheServersMove) {
    for (u32 start : {1000u, 0xFFFFFF00u}) {
        SCOPED_TRACE(start);
        SetUp();
        Msg({AGENT_MSG_CLOCK_RESET, start});
        Create(3, 1000, 1000);
        Move(3, 2000, 1000);
        EXPECT_FALSE(Async(3)->IsMoving());
        for (int i = 0; i < 8; ++i) {
            Tick(250);
            Frames(15);
        }
        // The async copy walks the server's segment.
        ASSERT_TRUE(Async(3)->IsMoving());
        EXPECT_EQ(2000.0f, Async(3)->m_targetPoint.x);
        AgentPoint p = AsyncPoint(3);
        EXPECT_EQ(1000.0f, p.y);
        EXPECT_GT(p.x, 1150.0f);

        AgentSetPoint(Async(3), {p.x, 1030, 0, 0});
        Frame(16);
        p = AsyncPoint(3);
        EXPECT_EQ(1000.0f, p.y);
        EXPECT_TRUE(Async(3)->IsMoving());
        EXPECT_EQ(2000.0f, Async(3)->m_targetPoint.x);

        // Both arrive.
        for (int i = 0; i < 40; ++i) {
            Tick(250);
            Frames(15);
        }
        EXPECT_EQ(2000.0f, AsyncPoint(3).x);
        EXPECT_EQ(2000.0f, SyncPoint(3).x);
        EXPECT_FALSE(Async(3)->IsMoving());
        TearDown();
    }
}

// A walk longer than the history's refresh: the refreshed node starts where
// the server's copy is at its time, so the async copy never jumps back to
// where the segment's last change left it.
TEST_F(AgentTrack, ALongWalkKeepsGoingThroughTheHistorysRefresh) {
    Msg({AGENT_MSG_CLOCK_RESET, 1000});
    Create(3, 200, 1000);
    Move(3, 4000, 1000);
    float last = AsyncPoint(3).x;
    for (int i = 0; i < 48; ++i) {
        Tick(250);
        Frames(15);
        const float x = AsyncPoint(3).x;
        ASSERT_GE(x, last - 1.0f) << "at tick " << i;
        last = x;
    }
    EXPECT_GT(last, 1000.0f);
    EXPECT_NEAR(SyncPoint(3).x, last, 60.0f);
}

// The async copy, a quarter second behind, turns the server's corner where
// the server's copy turned it rather than cutting across to the new leg.
TEST_F(AgentTrack, LaggingCopyTurnsTheCorner) {
    Create(3, 1000, 1000);
    Move(3, 1200, 1000);
    Tick(250);
    bool cut = false;
    for (int i = 0; i < 40; ++i) {
        for (int f = 0; f < 15; ++f) {
            Frame(16);
            const AgentPoint p = AsyncPoint(3);
            cut |= p.y > 1000.5f && p.x < 1199.5f;
        }
        Tick(250);
        if (TimerQueueGetTime(WORLD_SYNC) == 2000)
            Move(3, 1200, 1300);
    }
    EXPECT_FALSE(cut);
    EXPECT_EQ(1200.0f, AsyncPoint(3).x);
    EXPECT_EQ(1300.0f, AsyncPoint(3).y);
}

// The player's agent walks (1000, 1000) to (1400, 1000) in the async world
// and is at (1350, 1000) when the server's copy comes to stand elsewhere:
// 150 past the path's end and 200 from the async copy, with a clear way,
// accepted; 350 from it, every async agent goes back to its server copy;
// 200 off the path beside the async copy, accepted unless an obstacle (put
// there after the server's walk began) blocks the way at once.
TEST_F(AgentTrack, ServersCopyOfThePlayersAgent) {
    const struct {
        float x, y;
        bool blocked;
        bool accepted;
    } cases[] = {
        {1550, 1000, false, true},
        {1700, 1000, false, false},
        {1350, 800, false, true},
        {1350, 800, true, false},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(testing::Message() << tc.x << "," << tc.y << (tc.blocked ? " blocked" : ""));
        SetUp();
        Create(1, 1000, 1000);
        Create(2, 3000, 3000);
        AgentSetPoint(Async(2), {3100, 3000, 0, 0});  // an NPC's async copy, off
        AgentTrackSetControlled(1);
        AgentMove(Async(1), {1400, 1000, 0, 0}, 0, -1);
        TimerQueueAdvance(WORLD_ASYNC, 3500);
        ASSERT_EQ(1350.0f, AsyncPoint(1).x);

        FakeMapGet().path = {{1350, 1000, 0, 0}};
        Move(1, tc.x, tc.y);  // starts on the path: accepted
        EXPECT_TRUE(AgentTrackIsControlled(1));
        if (tc.blocked)
            FakeMapGet().obstacles = {{1365, 815, 5}};
        Notes().clear();
        Tick(8000);  // arrives, and the async clock catches up
        EXPECT_EQ(tc.y, SyncPoint(1).y);
        EXPECT_EQ(tc.accepted, AgentTrackIsControlled(1));
        if (tc.accepted) {
            EXPECT_EQ(1400.0f, AsyncPoint(1).x);
            EXPECT_EQ(3100.0f, AsyncPoint(2).x);
        } else {
            EXPECT_EQ(tc.x, AsyncPoint(1).x);
            EXPECT_EQ(tc.y, AsyncPoint(1).y);
            EXPECT_EQ(3000.0f, AsyncPoint(2).x);
            EXPECT_EQ(1u, AgentTrackLastControlled());
            bool stopped = false;
            for (const AgentNotifyRecord& note : Notes())
                stopped |= note.kind == AGENT_NOTIFY_MOVE_STOPPED && note.agent == 1;
            EXPECT_TRUE(stopped);
        }
        TearDown();
    }
}

// Going back to the server's copies: a turn the server's copy is still in
// carries on in an async copy that has caught up with it; the player's own
// agent keeps its facing.
TEST_F(AgentTrack, ResetCopiesTurnsButNotThePlayersFacing) {
    Create(1, 1000, 1000);
    Create(2, 2000, 2000);
    // Created turning: a rotation without a rate, which stays its own.
    std::vector<u32> r = CreateRecord(3, 3000, 2000);
    r[CREATE_W_STOP_ROTATION] = 5000;
    Msg(r);
    AgentTrackSetControlled(1);
    for (AgentId id : {1u, 2u})
        Msg({AGENT_MSG_ROTATE, id, Bits(3), Bits(1)});
    EXPECT_FALSE(Async(1)->IsRotating());
    AgentHaltRotation(Async(2));
    TimerQueueAdvance(WORLD_ASYNC, 300);
    ASSERT_TRUE(Sync(2)->IsRotating());
    ASSERT_FALSE(Async(2)->IsRotating());

    AgentResyncAll();
    EXPECT_FALSE(AgentTrackIsControlled(1));
    EXPECT_TRUE(Async(2)->IsRotating());
    EXPECT_EQ(3.0f, Async(2)->m_targetAngle);
    EXPECT_FALSE(Async(1)->IsRotating());
    EXPECT_EQ(1.0f, Async(1)->m_facingDir.x);
    EXPECT_TRUE(Sync(3)->IsRotating());
    EXPECT_EQ(0.0f, Async(3)->m_rotationRate);
    // Both copies of the NPC end their turn facing the same way.
    Tick(3000);
    Frames(200);
    EXPECT_EQ(3.0f, Async(2)->m_angle);
    EXPECT_EQ(Sync(2)->m_facingDir.x, Async(2)->m_facingDir.x);
}

// Nodes come from 256-node blocks; the oldest block is reused once its
// newest node is more than 5 s old, and nothing links into it any more.
TEST_F(AgentTrack, HistoryBlocksAreReused) {
    for (const u32 t : {5000u, 5001u}) {
        SCOPED_TRACE(t);
        SetUp();
        Create(3, 1000, 1000);
        AgentTracker* tracker = AgentTrackGet();
        AgentTrackState* state = AgentTrackFindState(3);
        state->history = nullptr;
        for (u32 i = 0; i < 2 * AGENT_HISTORY_BLOCK_NODES; ++i) {
            AgentHistoryNode* node = AgentHistoryNewNode(tracker, 0);
            *node = {0, state->history, {1000, 1000, 0, 0}, {}, 0, 0, 0};
            state->history = node;
        }
        ASSERT_EQ(2u, BlockCount());
        AgentHistoryNode* node = AgentHistoryNewNode(tracker, t);
        *node = {t, state->history, {1000, 1000, 0, 0}, {}, 0, 0, 0};
        state->history = node;
        if (t == 5000) {
            EXPECT_EQ(3u, BlockCount());
            EXPECT_EQ(2 * AGENT_HISTORY_BLOCK_NODES + 1, ChainLength(state->history));
        } else {
            EXPECT_EQ(2u, BlockCount());
            EXPECT_EQ(AGENT_HISTORY_BLOCK_NODES + 1, ChainLength(state->history));
        }
        TearDown();
    }
}

// A still agent that keeps reporting the same place adds a node only when
// its newest is more than 2.5 s old.
TEST_F(AgentTrack, UnchangedMovementIsMerged) {
    Create(3, 1000, 1000);
    Msg({AGENT_MSG_HALT_MOVEMENT, 3});
    const AgentTrackState* state = AgentTrackFindState(3);
    const u32 first = ChainLength(state->history);
    ASSERT_GE(first, 1u);
    Tick(2500);
    Msg({AGENT_MSG_HALT_MOVEMENT, 3});
    EXPECT_EQ(first, ChainLength(state->history));
    EXPECT_EQ(TimerQueueGetTime(WORLD_SYNC), state->lastEndTime);
    Tick(1);
    Msg({AGENT_MSG_HALT_MOVEMENT, 3});
    EXPECT_EQ(first + 1, ChainLength(state->history));
    // A different facing kind is a change.
    Msg({AGENT_MSG_SPEED_FACING, 3, Bits(1), 4});
    Msg({AGENT_MSG_HALT_MOVEMENT, 3});
    EXPECT_EQ(first + 2, ChainLength(state->history));
}

// Silence: one lag message when 1250 ms have passed without a tick, the
// world slowing to a stop, and one more on the first frame after a tick.
TEST_F(AgentTrack, SilenceIsReportedOnceEachWay) {
    Create(3, 1000, 1000);
    Frames(5);
    EXPECT_TRUE(Sent().empty());  // no connection yet
    Tick(80);

    static int s_conn;
    AgentSetConnection((MsgConn*)&s_conn);
    Frames(78);  // 1248 ms
    EXPECT_TRUE(Sent().empty());
    Frame(16);
    EXPECT_EQ((std::vector<u32>{AGENT_MSG_LAG_HIGH}), Sent());
    Frames(125);  // past 3250 ms
    const u32 stood = TimerQueueGetTime(WORLD_ASYNC);
    Frames(20);
    EXPECT_EQ(stood, TimerQueueGetTime(WORLD_ASYNC));
    EXPECT_EQ(1u, Sent().size());

    Tick(3000);
    Frame(16);
    Frames(10);
    EXPECT_EQ((std::vector<u32>{AGENT_MSG_LAG_HIGH, AGENT_MSG_LAG_LOW}), Sent());
    EXPECT_GT(TimerQueueGetTime(WORLD_ASYNC), stood);

    AgentSetConnection(nullptr);
    Frames(100);
    EXPECT_EQ(2u, Sent().size());
}

}  // namespace
