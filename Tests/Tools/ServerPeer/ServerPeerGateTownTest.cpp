// The gates between the town and the harbour on their grounds as the map
// writer writes them, headless: a click on the town's road south walks the
// real character client's player round the town's walls into its gate,
// where the loopback game server orders her to the harbour, and one on the
// harbour's lane north into the gate back. The peer and the client run on stepped clocks that move
// together, the same ground under both.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Ov/Char/Char.h"
#include "Tests/Tools/ServerPeer/ServerPeerTownMap.h"

namespace {

using namespace GcScenario;

constexpr u32 TOWN = 1, HARBOUR = 2;
constexpr u32 CONNECT_STEP_MS = 10, STEP_MS = 50;
constexpr u32 WALK_MS_MAX = 90000;

u32 s_from = TOWN, s_to = HARBOUR;

bool Ordered() {
    const ServerPeerSeen seen = s_peer->Seen();
    const std::string said = "gate to map " + std::to_string(s_to) + " at (";
    return std::any_of(seen.sceneLines.begin(), seen.sceneLines.end(),
                       [&](const std::string& line) { return line.starts_with(said); });
}

// As GcPeerEnterTown, on whichever map the world plays first.
bool EnterTheFirstMap() {
    if (s_from == TOWN)
        return GcPeerEnterTown(CONNECT_STEP_MS);
    Login();
    CHECK(WaitResult(NET_EVENT_LOGIN) == NET_SUCCESS);
    ExeTimeTestSetManual(true);
    NextPassNudged();
    OnContext([] { MissionCliConnectFirst(nullptr); });
    const std::u16string ready = u"map " + std::u16string(1, u'0' + s_from) + u" ready";
    if (!GcPeerConnectUntilSeen(MISSION_SEND_READY, CONNECT_STEP_MS) || !WaitLogged(ready)) {
        PrintLogs();
        CHECK(!"the first map is ready");
        return false;
    }
    return true;
}

void ClickIntoTheGate() {
    if (!EnterTheFirstMap())
        return;
    StepPeerClocks(500, s_from, STEP_MS);
    const std::shared_ptr<DemoWorld> world = GcPeerLoadWorld();
    const DemoWorldGate& gate = DemoWorldFindMap(*world, s_from)->gates.at(0);
    CHECK(gate.toMap == s_to);
    const float x = (gate.low.x + gate.high.x) / 2, y = (gate.low.y + gate.high.y) / 2;
    OnContext([&] {
        CharCliMoveToPoint({x, y, 0, 0});
        NetGameClientFlush();
    });
    for (u32 t = 0; t < WALK_MS_MAX && !Ordered(); t += STEP_MS)
        StepPeerClocks(STEP_MS, s_from, STEP_MS);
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

// The harbour played first, so that the client arrives there.
void HarbourFirst(DemoWorld* world) {
    std::rotate(world->maps.begin(), world->maps.begin() + 1, world->maps.begin() + 2);
}

TEST(ServerPeerGateTown, AClickOnTheLaneNorthWalksIntoTheGateBackToTheTown) {
    s_from = HARBOUR;
    s_to = TOWN;
    ServerPeerWalkClient::s_prepare = ServerPeerTownMap::Prepare;
    EXPECT_SCENARIO_CHILD(300, GcPeerRunOnWorld(ServerPeerWalkClient::Create, ClickIntoTheGate,
                                                ServerPeerWalkClient::End, ServerPeerTownMap::UseHarbourArchive,
                                                HarbourFirst, {}, WithTheMap));
}

TEST(ServerPeerGateTown, AClickOnTheRoadSouthWalksIntoTheGateToTheHarbour) {
    ServerPeerWalkClient::s_prepare = ServerPeerTownMap::Prepare;
    EXPECT_SCENARIO_CHILD(300, GcPeerRunOnWorld(ServerPeerWalkClient::Create, ClickIntoTheGate,
                                                ServerPeerWalkClient::End, ServerPeerTownMap::UseTownArchive, nullptr, {}, WithTheMap));
}

}  // namespace
