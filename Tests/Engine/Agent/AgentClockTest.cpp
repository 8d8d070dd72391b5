#include <gtest/gtest.h>

#include "Engine/Agent/Agent.h"
#include "Engine/Agent/Private/AgentClock.h"

namespace {

TEST(AgentClock, RateBySilenceAndOffset) {
    const struct {
        u32 sinceTick;
        i32 offset;
        u32 rate;
    } cases[] = {
        {0, 0, 32},        {0, 250, 32},     {0, 251, 33},     {0, 300, 33},   {0, -50, 32},
        {0, -51, 31},      {0, -60, 31},     {1249, 300, 33},  {1249, -60, 31},
        // From the silence on, the offset no longer counts.
        {1250, 300, 32},   {1250, -60, 32},  {2250, 0, 16},    {3249, 0, 1},   {3250, 0, 0},
        {3250, 300, 0},    {100000, 0, 0},
    };
    for (const auto& tc : cases)
        EXPECT_EQ(tc.rate, AgentClockRate(tc.sinceTick, tc.offset)) << tc.sinceTick << " " << tc.offset;
}

TEST(AgentClock, ScaledFramesAndCarry) {
    const struct {
        i32 offset;
        u32 sinceTick;
        u32 frameMs, frames, asyncMs, carry;
    } cases[] = {
        {300, 0, 32, 1, 33, 0},
        {-60, 0, 32, 1, 31, 0},
        {0, 0, 17, 1, 17, 0},
        // 1 ms frames at rate 33 advance 33 ms every 32 frames.
        {300, 0, 1, 31, 31, 31},
        {300, 0, 1, 32, 33, 0},
        {300, 0, 1, 64, 66, 0},
        // Rate 31 loses a millisecond every 32 frames, never more.
        {-60, 0, 1, 32, 31, 0},
        // 2250 ms of silence: half speed.
        {0, 2249, 1, 32, 16, 0},
        // Stopped: nothing passes and nothing is carried over.
        {0, 3250, 16, 5, 0, 0},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(testing::Message() << tc.offset << " " << tc.frameMs << "x" << tc.frames);
        AgentClockState state{};
        u32 since = tc.sinceTick;
        u32 total = 0;
        for (u32 i = 0; i < tc.frames; ++i) {
            u32 ms = tc.frameMs;
            AgentClockScale(&state, &since, tc.offset, &ms);
            total += ms;
            if (tc.sinceTick < AGENT_LAG_SLOW_MS)
                since = 0;  // ticks keep arriving
        }
        EXPECT_EQ(tc.asyncMs, total);
        EXPECT_EQ(tc.carry, state.rateCarry);
    }
}

TEST(AgentClock, SilenceReportedOnceEachWay) {
    AgentClockState state{};
    u32 since = 0;
    u32 high = 0, low = 0;
    auto frame = [&](u32 ms) {
        const u32 msg = AgentClockScale(&state, &since, 0, &ms);
        high += msg == AGENT_MSG_LAG_HIGH;
        low += msg == AGENT_MSG_LAG_LOW;
    };
    for (u32 i = 0; i < 1249 / 16; ++i)
        frame(16);
    EXPECT_EQ(0u, high);
    frame(16);  // 1264 ms since the tick
    EXPECT_EQ(1u, high);
    for (u32 i = 0; i < 400; ++i)
        frame(16);  // on into the stop
    EXPECT_EQ(1u, high);
    EXPECT_EQ(0u, low);

    since = 0;  // a tick
    frame(16);
    frame(16);
    EXPECT_EQ(1u, high);
    EXPECT_EQ(1u, low);
}

TEST(AgentClock, TickJumps) {
    const struct {
        i32 offset;
        u32 jump;
        i32 after;
    } cases[] = {
        {0, 0, 0},          {1000, 0, 1000},   {1001, 1001, 0},    {-10000, 0, -10000},
        {-10001, AGENT_CLOCK_WRAP_JUMP_MS, 0}, {(i32)0x80000000, AGENT_CLOCK_WRAP_JUMP_MS, 0},
        {0x7FFFFFFF, 0x7FFFFFFF, 0},
    };
    for (const auto& tc : cases) {
        i32 offset = tc.offset;
        EXPECT_EQ(tc.jump, AgentClockTickJump(&offset)) << tc.offset;
        EXPECT_EQ(tc.after, offset) << tc.offset;
    }
}

// An async clock 10,001 ms ahead goes round the wrap at the first tick and
// catches up at the second.
TEST(AgentClock, FarAheadConvergesInTwoTicks) {
    for (u32 sync : {5000u, 0xFFFFF000u}) {
        u32 async = sync + 250 + 10001;  // ahead once the tick's 250 ms are in
        for (int tick = 0; tick < 2; ++tick) {
            sync += 250;
            i32 offset = (i32)(sync - async);
            async += AgentClockTickJump(&offset);
            EXPECT_EQ(0, offset);
        }
        EXPECT_EQ(sync, async);
    }
}

}  // namespace
