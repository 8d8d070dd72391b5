#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "AgentTestWorld.h"
#include "GoldenText.h"

namespace {

using AgentWalkers = AgentWorldTest;

constexpr u32 WALKERS = 50;

// Fifty walkers of the server's world on a square with four pillars, each
// sent to a new point of its own whenever it stands, for 60 s: the position
// checks' checksums every 250 ms are the same in every build, as the server
// compares them bit for bit.
TEST_F(AgentWalkers, SixtySecondsOfChecksumsAreTheCommittedOnes) {
    FakeMapGet().obstacles = {{1200, 1200, 80}, {2900, 1200, 60}, {1200, 2900, 60}, {2900, 2900, 100}};
    u32 seed = 60;
    auto next = [&seed](float range) {
        seed = seed * 1664525u + 1013904223u;
        return (float)(seed >> 12) * (range / (float)(1u << 20));
    };
    for (AgentId id = 1; id <= WALKERS; ++id) {
        // One draw a statement: the order of a call's arguments is the compiler's.
        const float x = 200 + next(3700);
        const float y = 200 + next(3700);
        AgentCreateValues v = Still(id, x, y);
        v.maxSpeed = 150 + next(150);
        v.boundingRadius = 10 + next(20);
        v.teamToken = id % 3;
        v.teamRadius = v.boundingRadius * 0.5f;
        Make(v);
    }
    std::string text;
    for (u32 tick = 1; tick <= 240; ++tick) {
        for (AgentId id = 1; id <= WALKERS; ++id) {
            CAgent* walker = Sync(id);
            if (walker->IsMoving() || next(1) >= 0.3f)
                continue;
            const AgentPoint target = {200 + next(3700), 200 + next(3700), 0, 0};
            const AgentId targetAgent = next(1) < 0.1f ? id % WALKERS + 1 : 0;
            AgentMove(walker, target, targetAgent, -1);
        }
        TimerQueueAdvance(WORLD_SYNC, 250);
        AgentNotifyDispatch();
        u32 all = 0;
        char line[32];
        for (AgentId id = 1; id <= WALKERS; ++id)
            all = all * 31 + AgentChecksum(Sync(id));
        std::snprintf(line, sizeof(line), "%u %08x\n", tick * 250, all);
        text += line;
    }
    EXPECT_TRUE(GoldenTextMatches("WalkerChecksums", text));
}

}  // namespace
