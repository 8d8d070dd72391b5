// The loopback game server's answers to the real character client's moves,
// in process and headless on the demo world's town square: the game screen's
// part of the map load sizes the agents' world; the peer and the client run
// on stepped clocks that move together.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Ov/Char/Char.h"
#include "Tests/Tools/ServerPeer/ServerPeerWalkClient.h"

namespace {

using namespace GcScenario;

constexpr u32 TOWN = 1;
constexpr AgentId PLAYER_AGENT = 1;
constexpr u32 CONNECT_STEP_MS = 10;
constexpr float TOWN_HALF = 6144.0f;

// The game screen's part in the load sizes the agents' world.
void Prepare(const MissionUiMapPrepare&) {
    AgentSetWorldDims({-TOWN_HALF, -TOWN_HALF, TOWN_HALF, TOWN_HALF});
}

// The peer's answers as it logged them: "move 1 (x, y) -> (x, y)".
struct Answer {
    float x0, y0, x1, y1;
};
std::vector<Answer> Answers() {
    std::vector<Answer> answers;
    std::lock_guard<std::mutex> lock(s_lock);
    for (const std::u16string& text : s_logs) {
        const std::string line(text.begin(), text.end());
        Answer a;
        if (std::sscanf(line.c_str(), "move 1 (%f, %f) -> (%f, %f)", &a.x0, &a.y0, &a.x1, &a.y1) == 4)
            answers.push_back(a);
    }
    return answers;
}

// Moves both clocks on by ms a tick at a time. The peer sends its answers
// to the client's moves before the tick that follows them, and the client
// takes each tick before its clock moves: so it has the answers too, as it
// would not on a step without a tick.
void StepOnTicks(u32 ms) {
    for (u32 done = 0; done < ms; done += SERVER_PEER_TICK_MS) {
        const u32 before = s_peer->ServerTime(TOWN);
        StepPeerClocks(SERVER_PEER_TICK_MS, TOWN, SERVER_PEER_TICK_MS);
        CHECK(s_peer->ServerTime(TOWN) == before + SERVER_PEER_TICK_MS);
    }
}

// The character walks north for 1.5 s by a direction move and stops: the
// peer walks it along (0x2B, 0x29) and takes the stop where the client
// reports it (0x28), where the peer has it too.
void WalkAndStop() {
    if (!GcPeerEnterTown(CONNECT_STEP_MS))
        return;
    StepOnTicks(500);
    AgentPoint start{};
    OnContext([&] {
        AgentGetPoint(&start, PLAYER_AGENT);
        CharCliMoveDirection({0, 1}, 768, 1, 0, true);
        NetGameClientFlush();
    });
    CHECK(WaitLogged(u"move 1 ("));
    StepOnTicks(1500);
    AgentPoint stop{};
    OnContext([&] {
        AgentGetPoint(&stop, PLAYER_AGENT);
        CharCliSendPositionReport();
        NetGameClientFlush();
    });
    {
        std::unique_lock<std::mutex> lock(s_lock);
        s_changed.wait_for(lock, std::chrono::milliseconds(WAIT_MS), [] {
            u32 moves = 0;
            for (const std::u16string& text : s_logs)
                moves += text.starts_with(u"move 1 (");
            return moves >= 2;
        });
    }
    const std::vector<Answer> answers = Answers();
    if (answers.size() != 2) {
        PrintLogs();
        CHECK(answers.size() == 2);
        return;
    }
    // The walk from where the client stood, 768 units north.
    CHECK(answers[0].x0 == start.x && answers[0].y0 == start.y);
    CHECK(answers[0].x1 == start.x && answers[0].y1 == start.y + 768);
    // The character walked 1.5 s at the player's speed, and the stop is
    // taken as reported (a halt, not a correction) at the very point where
    // the peer has the walk.
    CHECK(stop.x == start.x && stop.y == start.y + 1.5f * SERVER_PEER_PLAYER_SPEED);
    CHECK(answers[1].x1 == stop.x && answers[1].y1 == stop.y);
    CHECK(answers[1].x0 == stop.x && answers[1].y0 == stop.y);
}

TEST(ServerPeerWalkPeer, TheCharacterClientsWalkIsAnsweredInSync) {
    ServerPeerWalkClient::s_prepare = Prepare;
    EXPECT_SCENARIO_CHILD(120, GcPeerRunOnWorld(ServerPeerWalkClient::Create, WalkAndStop, ServerPeerWalkClient::End));
}

}  // namespace
