/*
 * Drives a crowd of agents with a scripted server stream, sent through the message handlers, and
 * pins the outcome to one hash. A single seeded generator supplies routes, agent properties and
 * orders, so the number and order of its draws are part of the expected result: one draw more or
 * less shifts all that follow. Server ticks and client frames advance side by side, and the
 * checksums are taken from the sync copies.
 */
#include "AgentTrackFixture.h"

namespace {

class AgentMsgReplay : public AgentTrackFixture {};

// The script's own numbers, the same on every build.
struct ScriptRandom {
    u32 state;
    u32 Next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    // The remainder picks one of 10000 steps, so hi itself is not drawn: a remainder of 2500 in
    // Range(500, 1700) gives 800.
    float Range(float lo, float hi) { return lo + (hi - lo) * (float)(Next() % 10000) / 10000.0f; }
};

// FNV-1a over each word's bytes, lowest first by shifting, so the host's byte order does not
// change the hash.
u64 Fnv1a(const std::vector<u32>& words) {
    u64 hash = 0xCBF29CE484222325ull;
    for (u32 word : words) {
        for (int i = 0; i < 4; ++i) {
            hash ^= (word >> (8 * i)) & 0xFF;
            hash *= 0x100000001B3ull;
        }
    }
    return hash;
}

// A minute of 50 colliding walkers on crossing routes, as a server streams
// it: ticks every 250 ms, speeds, moves, stops and turns. The server checks
// each sync copy bit for bit, so every build must reach the same positions:
// the checksums each second hash to one value.
TEST_F(AgentMsgReplay, FiftyWalkersGiveOneChecksumSequence) {
    constexpr u32 WALKERS = 50;
    constexpr u32 RUN_MS = 60000;
    ScriptRandom rng{60};
    Msg({AGENT_MSG_CLOCK_RESET, 100000});
    struct Walker {
        float x[4], y[4];
        u32 leg;
        u32 nextOrder;
    } walkers[WALKERS + 1] = {};
    for (AgentId id = 1; id <= WALKERS; ++id) {
        Walker& w = walkers[id];
        for (int k = 0; k < 4; ++k) {
            w.x[k] = rng.Range(500, 1700);
            w.y[k] = rng.Range(500, 1700);
        }
        std::vector<u32> r = CreateRecord(id, w.x[0], w.y[0]);
        r[CREATE_W_FLAGS] = AGENT_FLAG_COLLIDE | (id % 5 == 0 ? (u32)AGENT_FLAG_ROTATE_WHILE_MOVING : 0u);
        r[CREATE_W_MAX_SPEED] = Bits(rng.Range(120, 260));
        const float radius = rng.Range(12, 26);
        r[CREATE_W_BOUNDING_RADIUS] = Bits(radius);
        r[CREATE_W_TEAM_RADIUS] = Bits(radius * 0.5f);
        r[CREATE_W_TEAM_TOKEN] = id % 7 == 0 ? 0x544D31 : 0;
        Msg(r);
        w.nextOrder = rng.Next() % 2000;
    }
    ASSERT_TRUE(Lines().empty()) << Lines()[0];

    std::vector<u32> sums;
    u32 frameClock = 0;
    for (u32 t = 0; t < RUN_MS; t += 250) {
        for (AgentId id = 1; id <= WALKERS; ++id) {
            Walker& w = walkers[id];
            if (w.nextOrder > t)
                continue;
            const u32 roll = rng.Next() % 10;
            if (roll == 0) {
                Msg({AGENT_MSG_HALT_MOVEMENT, id});
            } else if (roll == 1) {
                Msg({AGENT_MSG_ROTATE, id, Bits(rng.Range(-3.1f, 3.1f)), Bits(rng.Range(1, 8))});
            } else {
                // Advanced before use: a walker is created at corner 0, so its first move goes to
                // corner 1.
                w.leg = (w.leg + 1) % 4;
                // Braces evaluate their items left to right, which fixes the order of the two
                // draws on every compiler.
                Msg({AGENT_MSG_SPEED_FACING, id, Bits(rng.Range(0.3f, 1.0f)), rng.Next() % 9});
                Msg({AGENT_MSG_MOVE, id, Bits(w.x[w.leg]), Bits(w.y[w.leg]), 0, 0});
            }
            w.nextOrder = t + 1500 + rng.Next() % 3000;
        }
        Tick(250);
        // 250 is no multiple of 16, so the remainder carries over: the first step runs 15 frames
        // (to 240), the second 16 (to 496).
        for (; frameClock + 16 <= t + 250; frameClock += 16)
            Frame(16);
        if (t % 1000 == 750) {
            for (AgentId id = 1; id <= WALKERS; ++id)
                sums.push_back(AgentChecksum(Sync(id)));
        }
    }
    EXPECT_TRUE(Lines().empty()) << Lines()[0];
    ASSERT_EQ(60 * WALKERS, sums.size());
    EXPECT_EQ(0xC9210D37D693109Cull, Fnv1a(sums)) << std::hex << Fnv1a(sums);
}

}  // namespace
