// The loopback game server's answers to the player's moves, read from the
// messages the road makes, on the map's fake: a direction move, a click
// walked along the map's path leg by leg on the ticks, a facing, a stop in
// and out of sync, and points off the map or not numbers; each answer told
// as the scene's line.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <string>

#include "Base/Rtl/RtlLog.h"
#include "Fakes/FakeMap.h"
#include "Tools/ServerPeer/ServerPeer.h"

namespace {

const u8 ADDRESS[24] = {2, 0, 0x1F, 0x90, 127, 0, 0, 1};
constexpr u32 AGENT = 5;
constexpr float NAN_F = __builtin_nanf("");

const std::string TOWN = "map = 1 file 0x20001 spawn 1000 2000 facing 0 district 3 player 7 agent 5\n";

u32 Bits(float value) {
    return std::bit_cast<u32>(value);
}

std::vector<std::string>& Logged() {
    static std::vector<std::string> s_lines;
    return s_lines;
}

void OnLog(int, const wchar* text) {
    std::string line;
    for (; *text; ++text)
        line += (char)*text;
    if (line.rfind("move ", 0) == 0 || line.find("ServerPeer: agent") != std::string::npos ||
        line.find("ServerPeer: the facing") != std::string::npos)
        Logged().push_back(line);
}

class PeerWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        LogAddHandler(OnLog);
        NewRoad();
    }
    void TearDown() override { LogRemoveHandler(OnLog); }
    // A road just ready on a map of 4000 by 4000 units.
    void NewRoad() {
        FakeMapGet() = {};
        FakeMapGet().created = 1;
        FakeMapGet().rect = {0, 0, 4000, 4000};
        FakeCalls().clear();
        Logged().clear();
        world = std::make_shared<DemoWorld>();
        std::string error;
        EXPECT_TRUE(DemoWorldParse(TOWN, world.get(), &error)) << error;
        ServerPeerScript script;
        ServerPeerUseMap(&script);
        road = std::make_unique<ServerPeerRoad>(world, *DemoWorldFindMap(*world, 1), script, u"Aria", ADDRESS);
        road->Ready(0);
    }
    std::vector<ServerPeerMsg> Send(std::vector<u32> record) {
        record.resize(8, 0);
        return road->Answer(record.data());
    }
    // The moves and halts of the ticks up to peer time ms.
    std::vector<ServerPeerMsg> Walks(u64 ms) {
        std::vector<ServerPeerMsg> walks;
        for (ServerPeerMsg& msg : road->Advance(ms)) {
            if (msg.Id() != 0x1E && msg.Word(1) == AGENT)
                walks.push_back(std::move(msg));
        }
        return walks;
    }
    static void ExpectMove(const ServerPeerMsg& msg, float x, float y) {
        ASSERT_EQ(msg.Id(), 0x29u);
        EXPECT_EQ(msg.Word(1), AGENT);
        EXPECT_EQ(msg.Float(2), x);
        EXPECT_EQ(msg.Float(3), y);
    }
    // Whether the road told the line since it was last asked.
    bool Told(const std::string& line) {
        const std::vector<std::string> lines = road->TakeLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    std::shared_ptr<DemoWorld> world;
    std::unique_ptr<ServerPeerRoad> road;
};

// A direction move: speed and facing, then the move to its end point; the
// player is then on that walk at the player's speed.
TEST_F(PeerWalkTest, DirectionMoveWalksToItsEndPoint) {
    const std::vector<ServerPeerMsg> msgs = Send({61, Bits(1000), Bits(2000), 0, Bits(0), Bits(768), 1});
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].Id(), 0x2Bu);
    EXPECT_EQ(msgs[0].Float(2), 1.0f);
    ExpectMove(msgs[1], 1000, 2768);
    EXPECT_EQ(Logged(), std::vector<std::string>{"move 5 (1000, 2000) -> (1000, 2768)"});
    EXPECT_TRUE(Told("client 61 move 5 (1000, 2000) -> (1000, 2768)"));
    Walks(1000);
    const DemoWorldPoint at = road->PlayerPoint(road->ServerTime());
    EXPECT_NEAR(at.x, 1000, 1e-3);
    EXPECT_NEAR(at.y, 2000 + SERVER_PEER_PLAYER_SPEED, 0.5);
}

// A direction move into a wall: the map's straight walk stops there or
// slides along it, leg by leg; the client's report at the slide's end is
// on the walk.
TEST_F(PeerWalkTest, DirectionMovesStopAtWallsOrSlideAlongThem) {
    ServerPeerScript script;
    DemoWorldPoint asked = {}, askedDelta = {};
    script.walkStraight = [&](DemoWorldPoint from, u32, DemoWorldPoint delta) {
        asked = from;
        askedDelta = delta;
        return std::vector<DemoWorldPoint>{{1000, 2300}, {1200, 2300}};
    };
    road = std::make_unique<ServerPeerRoad>(world, *DemoWorldFindMap(*world, 1), script, u"Aria", ADDRESS);
    road->Ready(0);
    const std::vector<ServerPeerMsg> msgs = Send({61, Bits(1000), Bits(2000), 0, Bits(0), Bits(768), 1});
    EXPECT_EQ(asked.x, 1000);
    EXPECT_EQ(asked.y, 2000);
    EXPECT_EQ(askedDelta.x, 0);
    EXPECT_EQ(askedDelta.y, 768);
    ASSERT_EQ(msgs.size(), 2u);
    ExpectMove(msgs[1], 1000, 2300);
    // The slide turns square from the held key: as the client walks it, at
    // a third of her speed, which the move says first.
    const std::vector<ServerPeerMsg> next = Walks(1500);
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next[0].Id(), 0x2Bu);
    EXPECT_NEAR(next[0].Float(2), 0.33f, 1e-6f);
    ExpectMove(next[1], 1200, 2300);
    Walks(3000);
    EXPECT_LT(road->PlayerPoint(road->ServerTime()).x, 1200);
    Walks(4000);
    const DemoWorldPoint end = road->PlayerPoint(road->ServerTime());
    EXPECT_EQ(end.x, 1200);
    EXPECT_EQ(end.y, 2300);
    const std::vector<ServerPeerMsg> report = Send({71, Bits(1200), Bits(2300), 0});
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].Id(), 0x28u);
}

// A click: the map's path from where the peer has the player, its first leg
// at once and each next one on the tick after the last ended.
TEST_F(PeerWalkTest, PointMovesWalkTheMapsPathLegByLeg) {
    for (u32 id : {62u, 72u}) {
        NewRoad();
        FakeMapGet().path = {{1288, 2000, 0, 0}, {1288, 2288, 0, 0}};
        const std::vector<ServerPeerMsg> msgs = Send({id, Bits(1288), Bits(2288), 0});
        ASSERT_EQ(msgs.size(), 1u) << id;
        ExpectMove(msgs[0], 1288, 2000);
        ASSERT_FALSE(FakeCalls().empty());
        EXPECT_EQ(FakeCalls().back(), "MapFindPathTo 1000,2000 plane 0 -> 1288,2288 plane 0 limit 10000 max 16");
        EXPECT_TRUE(Walks(750).empty()) << "the first leg takes a second";
        EXPECT_TRUE(Told("client " + std::to_string(id) + " move 5 (1000, 2000) -> (1288, 2000)"));
        const std::vector<ServerPeerMsg> next = Walks(1000);
        ASSERT_EQ(next.size(), 1u);
        ExpectMove(next[0], 1288, 2288);
        EXPECT_TRUE(Told("leg move 5 (1288, 2000) -> (1288, 2288)"));
        EXPECT_TRUE(Walks(3000).empty());
        const DemoWorldPoint end = road->PlayerPoint(road->ServerTime());
        EXPECT_EQ(end.x, 1288);
        EXPECT_EQ(end.y, 2288);
        EXPECT_EQ(Logged().size(), 2u);
    }
}

// Without the map (the peer on its own), a click is walked straight there.
TEST_F(PeerWalkTest, PointMovesWithoutTheMapGoStraight) {
    road = std::make_unique<ServerPeerRoad>(world, *DemoWorldFindMap(*world, 1), ServerPeerScript{}, u"Aria",
                                            ADDRESS);
    road->Ready(0);
    const std::vector<ServerPeerMsg> msgs = Send({62, Bits(1500), Bits(-700), 0});
    ASSERT_EQ(msgs.size(), 1u);
    ExpectMove(msgs[0], 1500, -700);
    EXPECT_TRUE(FakeCalls().empty());
}

// A stop near the walk is taken as reported (0x28); one further than 64
// units is out of sync and the agent is put where the peer has it (0x2C).
TEST_F(PeerWalkTest, PositionReportsHaltOrCorrect) {
    struct Case {
        float x, y;
        u32 answer;
    };
    const Case cases[] = {
        {1000, 2100, 0x28},  // on the walk
        {1064, 2300, 0x28},  // 64 off it
        {1065, 2300, 0x2C},
        {1000, 3000, 0x2C},  // beyond its end
    };
    for (const Case& c : cases) {
        NewRoad();
        Send({61, Bits(1000), Bits(2000), 0, Bits(0), Bits(768), 1});
        Walks(500);
        const DemoWorldPoint peer = road->PlayerPoint(road->ServerTime());
        const std::vector<ServerPeerMsg> msgs = Send({71, Bits(c.x), Bits(c.y), 0});
        ASSERT_EQ(msgs.size(), 1u);
        EXPECT_EQ(msgs[0].Id(), c.answer) << c.x << "," << c.y;
        EXPECT_EQ(msgs[0].Word(1), AGENT);
        const DemoWorldPoint after = road->PlayerPoint(road->ServerTime());
        if (c.answer == 0x2C) {
            EXPECT_EQ(msgs[0].Float(2), peer.x);
            EXPECT_EQ(msgs[0].Float(3), peer.y);
            EXPECT_EQ(after.y, peer.y);
        } else {
            EXPECT_EQ(after.x, c.x);
            EXPECT_EQ(after.y, c.y);
        }
    }
}

// A facing is turned to (0x25, the angle's direction).
TEST_F(PeerWalkTest, FacingTurnsTheAgent) {
    const std::vector<ServerPeerMsg> msgs = Send({64, Bits(1.5f), Bits(1.0f)});
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].Id(), 0x25u);
    EXPECT_EQ(msgs[0].Float(2), std::cos(1.5f));
    EXPECT_EQ(msgs[0].Float(3), std::sin(1.5f));
    EXPECT_EQ(msgs[0].Word(4), SERVER_PEER_FACING_KIND);
}

// Points off the map or not numbers, and a click with no path, halt the
// agent where it is, each with a line.
TEST_F(PeerWalkTest, BadPointsHaltTheAgent) {
    const std::vector<std::vector<u32>> records = {
        {61, Bits(1000), Bits(2000), 0, Bits(NAN_F), Bits(0), 1},
        {61, Bits(1000), Bits(2000), 0, Bits(INFINITY), Bits(0), 1},
        {61, Bits(1000), Bits(2000), 0, Bits(3500), Bits(0), 1},
        {62, Bits(-1), Bits(2000), 0},
        {72, Bits(1000), Bits(NAN_F), 0},
        {71, Bits(4000.5f), Bits(2000), 0},
        {64, Bits(NAN_F), Bits(1)},
        {62, Bits(1500), Bits(1500), 0},  // the fake's path is empty: no way there
    };
    for (const std::vector<u32>& record : records) {
        Logged().clear();
        const std::vector<ServerPeerMsg> msgs = Send(record);
        ASSERT_EQ(msgs.size(), 1u) << record[0];
        EXPECT_EQ(msgs[0].Id(), 0x28u) << record[0];
        ASSERT_EQ(Logged().size(), 2u) << record[0];
        EXPECT_EQ(Logged()[1], "move 5 (1000, 2000) -> (1000, 2000)");
    }
    // Another message is none of the walk's.
    EXPECT_TRUE(Send({63, 1, 2}).empty());
}

}  // namespace
