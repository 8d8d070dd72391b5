// The town's gate on the town square as the map writer writes it, headless:
// a click on the road south walks the real character client's player round
// the town's walls into the gate, where the loopback game server orders her
// to the harbour. The peer and the client run on stepped clocks that move
// together, the same ground under both.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Ov/Char/Char.h"
#include "Tests/Tools/ServerPeer/ServerPeerTownMap.h"

namespace {

using namespace GcScenario;

constexpr u32 TOWN = 1;
constexpr u32 CONNECT_STEP_MS = 10, STEP_MS = 50;
constexpr u32 WALK_MS_MAX = 90000;

bool Ordered() {
    const ServerPeerSeen seen = s_peer->Seen();
    return std::any_of(seen.sceneLines.begin(), seen.sceneLines.end(),
                       [](const std::string& line) { return line.starts_with("gate to map 2 at ("); });
}

void ClickIntoTheGate() {
    if (!GcPeerEnterTown(CONNECT_STEP_MS))
        return;
    StepPeerClocks(500, TOWN, STEP_MS);
    const std::shared_ptr<DemoWorld> world = GcPeerLoadWorld();
    const DemoWorldGate& gate = DemoWorldFindMap(*world, TOWN)->gates.at(0);
    const float x = (gate.low.x + gate.high.x) / 2, y = (gate.low.y + gate.high.y) / 2;
    OnContext([&] {
        CharCliMoveToPoint({x, y, 0, 0});
        NetGameClientFlush();
    });
    for (u32 t = 0; t < WALK_MS_MAX && !Ordered(); t += STEP_MS)
        StepPeerClocks(STEP_MS, TOWN, STEP_MS);
    if (!Ordered()) {
        AgentPoint p{};
        OnContext([&] { AgentGetPoint(&p, 1); });
        std::fprintf(stderr, "the player stands at (%g, %g)\n", (double)p.x, (double)p.y);
        CHECK(!"the gate orders the player to the harbour");
    }
}

void WithTheMap(ServerPeerScript* script) {
    ServerPeerUseMap(script);
}

TEST(ServerPeerGateTown, AClickOnTheRoadSouthWalksIntoTheGateToTheHarbour) {
    ServerPeerWalkClient::s_prepare = ServerPeerTownMap::Prepare;
    EXPECT_SCENARIO_CHILD(300, GcPeerRunOnWorld(ServerPeerWalkClient::Create, ClickIntoTheGate,
                                                ServerPeerWalkClient::End, ServerPeerTownMap::UseTownArchive, nullptr, {}, WithTheMap));
}

}  // namespace
