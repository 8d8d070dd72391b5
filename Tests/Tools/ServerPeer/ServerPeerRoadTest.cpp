// The map road as the loopback game server plays it, read from the messages
// it makes: the map after the hellos, the map's start on the ready, the
// ticks on the peer's clock with the NPCs' walks, the silence, the connect
// order and the failed load; the NPCs' positions, which stay on their
// routes at every tick of a long run; and the character list's summaries.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "Ov/Char/Char.h"
#include "Ov/Mission/MissionSummary.h"
#include "Tools/ServerPeer/ServerPeer.h"
#include "Tools/ServerPeer/ServerPeerMsgForm.h"

namespace {

const u8 ADDRESS[24] = {2, 0, 0x1F, 0x90, 127, 0, 0, 1};

std::shared_ptr<DemoWorld> World(const std::string& text) {
    auto world = std::make_shared<DemoWorld>();
    std::string error;
    EXPECT_TRUE(DemoWorldParse(text, world.get(), &error)) << error;
    return world;
}

const std::string TWO_MAPS =
    "map = 1 file 0x20001 spawn 2048 -1024 facing 64 district 3 player 7 agent 5\n"
    "npc = 12 class 0x20000003 radius 24 max 300 route 0 0 100 0 pause 0\n"
    "npc = 13 class 0x20000004 radius 20 max 200 route 50 50 50 250 pause 500\n"
    "map = 2 file 0x20002 spawn 0 1500 facing 192 district 1 kind 1 game 5\n"
    "team = party 1 token 0x101 flags 0 colour 1 kind 0 name \"Red Sails\"\n"
    "score = index 0 flags 2 limit 10 text \"Catches\" value 0 text2 \"\" value2 0 value3 0 value4 0\n"
    "observe = key 81 values 2 0 1 0 0 side 1 0 3 0 0 0 0 7 1 \"Red Sails\"\n";

struct Road {
    std::shared_ptr<DemoWorld> world;
    std::unique_ptr<ServerPeerRoad> road;

    explicit Road(const std::string& text, u32 mapId = 1, ServerPeerScript script = {}) : world(World(text)) {
        road = std::make_unique<ServerPeerRoad>(world, *DemoWorldFindMap(*world, mapId), script, u"Aria Quill",
                                                ADDRESS);
    }
};

std::vector<u32> Ids(const std::vector<ServerPeerMsg>& msgs) {
    std::vector<u32> ids;
    for (const ServerPeerMsg& msg : msgs)
        ids.push_back(msg.Id());
    return ids;
}

std::u16string Text(const ServerPeerMsg& msg, size_t i) {
    return (const char16_t*)msg.args[i];
}

u32 Bits(float value) {
    return std::bit_cast<u32>(value);
}

TEST(ServerPeerRoad, MapAfterTheHellos) {
    Road road(TWO_MAPS);
    const u64 fileTime = 0x01DA0000ABCD1234ull;
    const std::vector<ServerPeerMsg> msgs = road.road->Start(fileTime);
    ASSERT_EQ(Ids(msgs), (std::vector<u32>{0x1A4, 0x199}));
    // {player, map, kind, district, language, observing, file, x, y, plane, facing, load, name, server time}
    const ServerPeerMsg& instance = msgs[0];
    ASSERT_EQ(instance.args.size(), 15u);
    EXPECT_EQ((std::vector<u32>{instance.Word(1), instance.Word(2), instance.Word(3), instance.Word(4),
                                instance.Word(5), instance.Word(6), instance.Word(7)}),
              (std::vector<u32>{7, 1, 0, 3, 0, 0, 0x20001}));
    EXPECT_EQ(instance.Float(8), 2048.0f);
    EXPECT_EQ(instance.Float(9), -1024.0f);
    EXPECT_EQ(instance.Word(11), 64u);
    EXPECT_EQ(Text(instance, 13), u"Aria Quill");
    u64 time;
    std::memcpy(&time, (const void*)instance.args[14], 8);
    EXPECT_EQ(time, fileTime);
    EXPECT_EQ((std::vector<u32>{msgs[1].Word(1), msgs[1].Word(2), msgs[1].Word(3), msgs[1].Word(4)}),
              (std::vector<u32>{7, 1, 0, 3}));

    // A failed load: a file the data set does not hold, and no map information.
    ServerPeerScript script;
    script.failLoad = true;
    Road failing(TWO_MAPS, 1, script);
    const std::vector<ServerPeerMsg> failed = failing.road->Start(fileTime);
    ASSERT_EQ(Ids(failed), (std::vector<u32>{0x1A4}));
    EXPECT_EQ(failed[0].Word(7), SERVER_PEER_MISSING_FILE);
}

TEST(ServerPeerRoad, MapStartOnTheReady) {
    Road town(TWO_MAPS);
    EXPECT_TRUE(town.road->Advance(10000).empty());  // nothing before the ready
    const std::vector<ServerPeerMsg> msgs = town.road->Ready(0);
    // Each NPC class is described (86) before its first NPC.
    ASSERT_EQ(Ids(msgs), (std::vector<u32>{0x1F, 0x185, 0x17C, 0x20, 0x22, 86, 0x20, 86, 0x20, 0x18E}));
    EXPECT_EQ(msgs[0].Word(1), SERVER_PEER_START_TIME);
    EXPECT_EQ(Text(msgs[1], 1), u"MsgQueueFlushMs");
    EXPECT_EQ(msgs[1].Word(2), 16u);
    // The player's agent: its id, class word, kind and flags, at the spawn,
    // facing the spawn's direction, still, with its point time the clock.
    const ServerPeerMsg& player = msgs[3];
    ASSERT_EQ(player.args.size(), 29u);
    EXPECT_EQ((std::vector<u32>{player.Word(1), player.Word(2), player.Word(3), player.Word(4)}),
              (std::vector<u32>{5, 0x30000007, 1, 1}));
    EXPECT_EQ(player.Float(5), 2048.0f);
    EXPECT_EQ(player.Float(6), -1024.0f);
    EXPECT_NEAR(player.Float(8), std::cos(64 * 6.2831855f / 255), 1e-6);
    EXPECT_NEAR(player.Float(9), std::sin(64 * 6.2831855f / 255), 1e-6);
    EXPECT_EQ(player.Float(11), SERVER_PEER_PLAYER_SPEED);
    EXPECT_EQ(player.Float(12), 1.0f);
    EXPECT_EQ(player.Word(16), 0u);  // not moving
    EXPECT_EQ(player.Word(18), SERVER_PEER_START_TIME);
    EXPECT_EQ((std::vector<u32>{msgs[4].Word(1), msgs[4].Word(2)}), (std::vector<u32>{5, SERVER_PEER_CONTROL}));
    // Each NPC at its route's first point, facing the second, not colliding.
    EXPECT_EQ((std::vector<u32>{msgs[7].Word(1), msgs[7].Word(5)}), (std::vector<u32>{4, 0}));
    const ServerPeerMsg& npc = msgs[8];
    EXPECT_EQ((std::vector<u32>{npc.Word(1), npc.Word(2), npc.Word(4)}), (std::vector<u32>{13, 0x20000004, 0}));
    EXPECT_EQ((std::vector<float>{npc.Float(5), npc.Float(6), npc.Float(8), npc.Float(9), npc.Float(11)}),
              (std::vector<float>{50, 50, 0, 1, 200}));
    EXPECT_EQ(npc.Float(13), 20.0f);
    EXPECT_EQ(npc.Float(15), 20.0f);  // team radius no larger than the bounding radius
    EXPECT_TRUE(town.road->Ready(0).empty());  // a second ready changes nothing

    // The game map's teams and scores come before its map ready.
    Road harbour(TWO_MAPS, 2);
    const std::vector<ServerPeerMsg> game = harbour.road->Ready(0);
    ASSERT_EQ(Ids(game), (std::vector<u32>{0x1F, 0x185, 0x17C, 0x20, 0x22, 0x1AD, 0x1A6, 0x18E}));
    EXPECT_EQ((std::vector<u32>{game[5].Word(1), game[5].Word(2), game[5].Word(4)}),
              (std::vector<u32>{1, 0x101, 1}));
    EXPECT_EQ(Text(game[5], 6), u"Red Sails");
    EXPECT_EQ(Text(game[6], 4), u"Catches");
    EXPECT_EQ(Text(game[6], 6), u"");
    EXPECT_EQ(game[3].Word(2), 0x30000001u);
}

// A tick every 250 ms of the peer's clock, each carrying the time since the
// last; an NPC walks at once when its pause is 0 and stands (0x28) when its
// segment has ended, and a standing NPC's position is checked (0x23); each
// walk is told as the scene's line.
TEST(ServerPeerRoad, TicksAndWalks) {
    Road road(TWO_MAPS);
    road.road->Ready(1000);
    EXPECT_TRUE(road.road->Advance(1249).empty());
    EXPECT_EQ(road.road->NextDue(), 1250u);

    std::vector<ServerPeerMsg> msgs = road.road->Advance(1250);
    ASSERT_EQ(Ids(msgs), (std::vector<u32>{0x1E, 0x2B, 0x29, 0x23}));
    EXPECT_EQ(msgs[0].Word(1), 250u);
    EXPECT_EQ((std::vector<u32>{msgs[1].Word(1), msgs[1].Word(2), msgs[1].Word(3)}),
              (std::vector<u32>{12, Bits(1.0f), 1}));
    EXPECT_EQ((std::vector<u32>{msgs[2].Word(1), msgs[2].Word(2), msgs[2].Word(3), msgs[2].Word(4), msgs[2].Word(5)}),
              (std::vector<u32>{12, Bits(100.0f), Bits(0.0f), 0, 0}));
    // The other NPC pauses 500 ms at its first point: its check is its point's words.
    EXPECT_EQ((std::vector<u32>{msgs[3].Word(1), msgs[3].Word(2)}), (std::vector<u32>{13, Bits(50.0f) ^ Bits(50.0f)}));
    EXPECT_EQ(road.road->ServerTime(), SERVER_PEER_START_TIME + 250);

    // 100 units at 300 a second take 333 ms: the segment ends at +583 ms.
    const std::vector<ServerPeerSegment>& segments = *road.road->NpcSegments(12);
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0].start, SERVER_PEER_START_TIME + 250);
    EXPECT_EQ(segments[0].stop, SERVER_PEER_START_TIME + 583);
    EXPECT_EQ(segments[0].vx, 300.0f);
    EXPECT_EQ(segments[0].vy, 0.0f);
    DemoWorldPoint at;
    ASSERT_TRUE(road.road->NpcPoint(12, SERVER_PEER_START_TIME + 250 + 100, &at));
    EXPECT_EQ(at.x, 300.0f * (100 * 0.001f));
    ASSERT_TRUE(road.road->NpcPoint(12, SERVER_PEER_START_TIME + 583, &at));
    EXPECT_EQ(at.x, 100.0f);
    ASSERT_TRUE(road.road->NpcPoint(12, SERVER_PEER_START_TIME, &at));
    EXPECT_EQ(at.x, 0.0f);
    EXPECT_FALSE(road.road->NpcPoint(99, SERVER_PEER_START_TIME, &at));

    // +500: NPC 12 still walks; NPC 13's pause is over. +750: 12 stands and
    // turns back at once.
    msgs = road.road->Advance(1750);
    ASSERT_EQ(Ids(msgs), (std::vector<u32>{0x1E, 0x2B, 0x29, 0x1E, 0x28, 0x2B, 0x29}));
    EXPECT_EQ(msgs[2].Word(1), 13u);
    EXPECT_EQ(msgs[2].Float(3), 250.0f);
    EXPECT_EQ(msgs[4].Word(1), 12u);
    EXPECT_EQ(msgs[6].Float(2), 0.0f);
    EXPECT_EQ(road.road->NpcSegments(12)->back().start, SERVER_PEER_START_TIME + 750);
    // Each walk was told on the server's clock, so that a log shows how far an NPC went.
    const std::vector<std::string> lines = road.road->TakeLines();
    const auto told = [&](u32 agent, const char* walk, u32 from, u32 to) {
        const std::string line = "npc " + std::to_string(agent) + " walks " + walk + " from " +
                                 std::to_string(SERVER_PEER_START_TIME + from) + " to " +
                                 std::to_string(SERVER_PEER_START_TIME + to);
        return std::count(lines.begin(), lines.end(), line) == 1;
    };
    EXPECT_TRUE(told(12, "(0, 0) -> (100, 0)", 250, 583));
    EXPECT_TRUE(told(13, "(50, 50) -> (50, 250)", 500, 1500));
    EXPECT_TRUE(told(12, "(100, 0) -> (0, 0)", 750, 1083));
}

// A silence sends no tick; the next carries all the time since the last, and
// the ticks' times always add up to the server's clock.
TEST(ServerPeerRoad, Silence) {
    ServerPeerScript script;
    script.silenceAfterMs = 500;
    script.silenceMs = 2000;
    Road road(TWO_MAPS, 1, script);
    road.road->Ready(0);
    std::vector<u32> ticks;
    for (u64 now = 0; now <= 3500; now += 50) {
        for (const ServerPeerMsg& msg : road.road->Advance(now)) {
            if (msg.Id() == 0x1E)
                ticks.push_back(msg.Word(1));
        }
    }
    // The tick at 250 is sent; 500 to 2250 fall in the silence (500 to 2500).
    EXPECT_EQ(ticks, (std::vector<u32>{250, 2250, 250, 250, 250, 250}));
    EXPECT_EQ(road.road->ServerTime(), SERVER_PEER_START_TIME + 3500);

    // A silence asked for now.
    Road asked(TWO_MAPS);
    asked.road->Ready(0);
    asked.road->Advance(250);
    asked.road->Silence(250, 1000);
    EXPECT_EQ(Ids(asked.road->Advance(1000)), std::vector<u32>{});
    const std::vector<ServerPeerMsg> resumed = asked.road->Advance(1250);
    ASSERT_FALSE(resumed.empty());
    EXPECT_EQ(resumed[0].Word(1), 1000u);
}

TEST(ServerPeerRoad, ConnectOrderAndDisconnect) {
    ServerPeerScript script;
    script.connectOrderMap = 2;
    script.connectOrderAfterMs = 600;
    script.disconnectAfterMs = 900;
    Road road(TWO_MAPS, 1, script);
    EXPECT_EQ(road.road->NextDue(), ~0ull);
    road.road->Ready(0);
    EXPECT_EQ(road.road->NextDue(), 250u);
    road.road->Advance(500);
    EXPECT_EQ(road.road->NextDue(), 600u);
    std::vector<ServerPeerMsg> msgs = road.road->Advance(600);
    ASSERT_EQ(Ids(msgs), (std::vector<u32>{0x1A5}));
    // {address, game type, district, map, outpost flag, value}
    const ServerPeerMsg& order = msgs[0];
    EXPECT_EQ(std::memcmp((const void*)order.args[1], ADDRESS, 24), 0);
    EXPECT_EQ((std::vector<u32>{order.Word(2), order.Word(3), order.Word(4), order.Word(5), order.Word(6)}),
              (std::vector<u32>{5, 1, 2, 0, 0}));
    EXPECT_TRUE(Ids(road.road->Advance(700)).empty() || Ids(road.road->Advance(700))[0] != 0x1A5);  // once
    // An order to an outpost names its flag.
    EXPECT_EQ(road.road->ConnectOrder(1).Word(5), 1u);

    EXPECT_FALSE(road.road->DisconnectDue(899));
    EXPECT_TRUE(road.road->DisconnectDue(900));
    EXPECT_FALSE(road.road->DisconnectDue(2000));  // once
}

TEST(ServerPeerRoad, ObserveList) {
    const std::shared_ptr<DemoWorld> world = World(TWO_MAPS);
    const std::vector<ServerPeerMsg> msgs = ServerPeerObserveList(*world);
    ASSERT_EQ(Ids(msgs), (std::vector<u32>{0x19D, 0x19E}));
    // {key, five values, side count, then each side's seven bytes, value, byte, name}
    const ServerPeerMsg& match = msgs[0];
    ASSERT_EQ(match.args.size(), 1u + 1 + 5 + 1 + 10);
    EXPECT_EQ(match.Word(1), 81u);
    EXPECT_EQ(match.Word(7), 1u);
    EXPECT_EQ(match.Word(10), 3u);
    EXPECT_EQ(match.Word(15), 7u);
    EXPECT_EQ(Text(match, 17), u"Red Sails");
}

// Over two minutes of the committed world, every NPC is where its route runs at
// every tick and between ticks, never faster than its top speed, stands at
// route points exactly, and visits each of them.
TEST(ServerPeerRoad, CommittedWorldStaysOnItsRoutes) {
    auto world = std::make_shared<DemoWorld>();
    std::string error;
    ASSERT_TRUE(DemoWorldRead(OV_SOURCE_DIR "/Tools/DemoWorld/DemoWorld.txt", world.get(), &error)) << error;
    for (const DemoWorldMap& map : world->maps) {
        ServerPeerRoad road(world, map, {}, u"Aria Quill", ADDRESS);
        road.Ready(0);
        std::map<u32, DemoWorldPoint> last;
        std::map<u32, std::set<size_t>> visited;
        for (u64 now = SERVER_PEER_TICK_MS; now <= 120000; now += SERVER_PEER_TICK_MS) {
            for (const ServerPeerMsg& msg : road.Advance(now)) {
                // A standing NPC stands on one of its route's points exactly,
                // and its check is that point's words.
                if (msg.Id() == 0x23) {
                    const DemoWorldNpc& npc = *std::find_if(map.npcs.begin(), map.npcs.end(),
                                                            [&](const DemoWorldNpc& n) { return n.agent == msg.Word(1); });
                    DemoWorldPoint p;
                    ASSERT_TRUE(road.NpcPoint(npc.agent, road.ServerTime(), &p));
                    EXPECT_EQ(msg.Word(2), Bits(p.x) ^ Bits(p.y));
                    size_t at = npc.route.size();
                    for (size_t i = 0; i < npc.route.size(); ++i) {
                        if (p.x == npc.route[i].x && p.y == npc.route[i].y)
                            at = i;
                    }
                    ASSERT_LT(at, npc.route.size()) << "NPC " << npc.agent << " stands off its route's points";
                    visited[npc.agent].insert(at);
                }
            }
            for (u32 step = 0; step < SERVER_PEER_TICK_MS; step += 50) {
                const u32 time = road.ServerTime() - SERVER_PEER_TICK_MS + step;
                for (const DemoWorldNpc& npc : map.npcs) {
                    DemoWorldPoint p;
                    ASSERT_TRUE(road.NpcPoint(npc.agent, time, &p));
                    float best = 1e9f;
                    for (size_t i = 0; i < npc.route.size(); ++i) {
                        const DemoWorldPoint a = npc.route[i], b = npc.route[(i + 1) % npc.route.size()];
                        const float dx = b.x - a.x, dy = b.y - a.y;
                        const float f = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
                        best = std::min(best, std::hypot(p.x - a.x - f * dx, p.y - a.y - f * dy));
                    }
                    ASSERT_LT(best, 0.05f) << "NPC " << npc.agent << " off its route at " << time;
                    if (last.count(npc.agent)) {
                        const DemoWorldPoint q = last[npc.agent];
                        ASSERT_LE(std::hypot(p.x - q.x, p.y - q.y), npc.maxSpeed * 0.05f + 0.01f);
                    }
                    last[npc.agent] = p;
                }
            }
        }
        for (const DemoWorldNpc& npc : map.npcs) {
            std::set<std::pair<float, float>> points;
            for (const DemoWorldPoint& p : npc.route)
                points.insert({p.x, p.y});
            EXPECT_EQ(visited[npc.agent].size(), points.size()) << "NPC " << npc.agent;
        }
    }
}

}  // namespace

namespace {

// A text id as the server names it: the value in base 0x7F00 from 0x100 up,
// every digit but the last marked.
// A map's scene as the road plays it.
const std::string SCENE =
    "item = id 130 type 9 file 385104 flags 0 quantity 1 name 100704\n"
    "map = 1 file 0x20001 spawn 0 0 facing 0 district 1\n"
    "manifest = version 3 files 23098 84584 387016 composites 40 41\n"
    "versions = 1 2\n"
    "archer = 18 class 0x2000000B radius 24 at -100 0 foe 19 after 1500 every 4000 flight 700 damage 0.5\n"
    "archer = 19 class 0x2000000C radius 24 at 100 0 foe 18 after 3500 every 4000 flight 700 damage 0.2\n"
    "chest = agent 40 gadget 1 model 387016 scale 90 name \"Oak Chest\" at 300 200 opens 6000 item 130 drop 41\n"
    "cinematic = end 5000 bind 2\n"
    "shot = hold 1 4800\n"
    "map = 2 file 0x20002 spawn 0 0 facing 0 district 1\n"
    "manifest = version 2 files 387014\n";

std::vector<u8> Bytes(const ServerPeerMsg& msg, size_t countAt) {
    const u8* data = (const u8*)msg.args[countAt + 1];
    return std::vector<u8>(data, data + msg.Word(countAt));
}

std::vector<u32> Words(const ServerPeerMsg& msg) {
    std::vector<u32> words;
    for (size_t i = 0; i < msg.args.size(); ++i)
        words.push_back(msg.Word(i));
    return words;
}

// The entered map's manifest with the map; the versions once the client has
// its files (0x88, once); each manifest asked for (0x93); the mask's maps,
// the skip and the target logged.
TEST(ServerPeerRoad, SceneManifests) {
    Road town(SCENE);
    const std::vector<ServerPeerMsg> start = town.road->Start(0);
    ASSERT_EQ(Ids(start), (std::vector<u32>{0x1A4, 0x199, 0x198, 0x196, 0x198, 0x196, 0x197}));
    EXPECT_EQ(start[2].Word(1), 0u);
    // Two composites 40 and 41: the count, the first whole, a step of 1 in a byte.
    EXPECT_EQ(Bytes(start[3], 1), (std::vector<u8>{2, 0, 40, 0, 0, 0, 0}));
    EXPECT_EQ(start[4].Word(1), 1u);
    // 23098, then a step of 61,486 (254 and 61,231 in two bytes), then one
    // of 302,432 (255 and the step whole).
    EXPECT_EQ(Bytes(start[5], 1),
              (std::vector<u8>{3, 0, 0x3A, 0x5A, 0, 0, 254, 0x2F, 0xEF, 255, 0x60, 0x9D, 0x04, 0x00}));
    EXPECT_EQ(Words(start[6]), (std::vector<u32>{0x197, 0, 1, 3}));
    EXPECT_EQ(town.road->TakeLines(), std::vector<std::string>{"manifest type 0 map 1 version 3 files 3"});

    // Before the ready and after it alike.
    const u32 done[] = {0x88};
    const std::vector<ServerPeerMsg> versions = town.road->Answer(done);
    ASSERT_EQ(Ids(versions), std::vector<u32>{0x19F});
    EXPECT_EQ(Words(versions[0]), (std::vector<u32>{0x19F, 2, 1, 3, 2, 2}));
    town.road->Ready(0);
    EXPECT_TRUE(town.road->Answer(done).empty());
    town.road->TakeLines();

    const u32 harbour[] = {0x93, 2};
    const std::vector<ServerPeerMsg> other = town.road->Answer(harbour);
    ASSERT_EQ(Ids(other), (std::vector<u32>{0x198, 0x196, 0x198, 0x196, 0x197}));
    EXPECT_EQ(Bytes(other[1], 1), (std::vector<u8>{0, 0}));
    EXPECT_EQ(Words(other[4]), (std::vector<u32>{0x197, 3, 2, 2}));
    const u32 unknown[] = {0x93, 7};
    EXPECT_TRUE(town.road->Answer(unknown).empty());
    u32 mask[2 + 28] = {0x92, 112};
    mask[2] = 0x06;          // maps 1 and 2
    mask[2 + 27] = 1u << 15 | 1u << 31;  // map 879, and a bit past the maps
    town.road->Answer(mask);
    const u32 target[] = {193, 19, 1};
    town.road->Answer(target);
    EXPECT_EQ(town.road->TakeLines(),
              (std::vector<std::string>{"client 0x93 map 2", "manifest type 3 map 2 version 2 files 1",
                                        "client 0x93 map 7", "no manifest of map 7", "client 0x92 mask 1 2 879",
                                        "target 19 mark 1"}));
}

// At the ready the archers with their health, the chest and the cinematic;
// then on the ticks the arrows, the cinematic's end and the chest's item.
TEST(ServerPeerRoad, SceneOnTheClock) {
    Road town(SCENE);
    const DemoWorldMap& map = *DemoWorldFindMap(*town.world, 1);
    const std::vector<ServerPeerMsg> ready = town.road->Ready(0);
    const std::vector<u32> ids = Ids(ready);
    const std::vector<u32> scene(ids.end() - 16, ids.end());
    EXPECT_EQ(scene, (std::vector<u32>{86, 86, 0x20, 159, 157, 0x20, 159, 157, 0x107, 0x20, 0x115, 0x104, 0x104,
                                       0x102, 0x103, 0x100}));
    const ServerPeerMsg* msgs = &ready[ready.size() - 16];
    // Archer 18 facing 19, still, its health's maximum and a full gauge.
    EXPECT_EQ((std::vector<u32>{msgs[2].Word(1), msgs[2].Word(2), msgs[2].Word(3)}),
              (std::vector<u32>{18, 0x2000000B, SERVER_PEER_AGENT_KIND}));
    EXPECT_EQ((std::vector<float>{msgs[2].Float(5), msgs[2].Float(8), msgs[2].Float(9)}),
              (std::vector<float>{-100, 1, 0}));
    EXPECT_EQ(Words(msgs[3]), (std::vector<u32>{159, 41, 18, 100}));
    EXPECT_EQ((std::vector<float>{msgs[4].Float(2), msgs[4].Float(3)}), (std::vector<float>{1, 0}));
    // The chest's kind, its gadget agent (kind 2) at its point and its state.
    EXPECT_EQ((std::vector<u32>{msgs[8].Word(1), msgs[8].Word(2), msgs[8].Word(3), msgs[8].Word(4)}),
              (std::vector<u32>{1, 387016, 0, 90}));
    EXPECT_EQ(Text(msgs[8], 5), u"Oak Chest");
    EXPECT_EQ((std::vector<u32>{msgs[9].Word(1), msgs[9].Word(2), msgs[9].Word(3)}),
              (std::vector<u32>{40, 1, SERVER_PEER_GADGET_KIND}));
    EXPECT_EQ(Words(msgs[10]), (std::vector<u32>{0x115, 40, 0}));
    // The script whole, the empty piece, the player bound to token 2, begun,
    // track 1.
    EXPECT_EQ(Bytes(msgs[11], 1), map.cinematic.script);
    EXPECT_EQ(msgs[12].Word(1), 0u);
    EXPECT_EQ((std::vector<u32>{msgs[13].Word(1), msgs[13].Word(2)}), (std::vector<u32>{2, 1}));
    EXPECT_EQ(Text(msgs[13], 3), u"Aria Quill");
    EXPECT_EQ(msgs[15].Word(1), 1u);
    EXPECT_EQ(town.road->TakeLines(), std::vector<std::string>{"cinematic start, 7 bytes"});

    const auto sceneOf = [](const std::vector<ServerPeerMsg>& sent) {
        std::vector<std::vector<u32>> out;
        for (const ServerPeerMsg& msg : sent) {
            if (msg.Id() != 0x1E)
                out.push_back(Words(msg));
        }
        return out;
    };
    EXPECT_TRUE(sceneOf(town.road->Advance(1250)).empty());
    // 18 shoots at the tick of 1500 ms; the arrow lands at the tick past 2200.
    EXPECT_EQ(sceneOf(town.road->Advance(1500)),
              (std::vector<std::vector<u32>>{{160, 4, 18, 19, 0}, {160, 38, 18, 19, 700}}));
    EXPECT_TRUE(sceneOf(town.road->Advance(2000)).empty());
    const std::vector<ServerPeerMsg> hit = town.road->Advance(2250);
    const std::vector<std::vector<u32>> hitWords = sceneOf(hit);
    ASSERT_EQ(hitWords.size(), 6u);
    EXPECT_EQ(std::vector<std::vector<u32>>(hitWords.begin(), hitWords.begin() + 3),
              (std::vector<std::vector<u32>>{{159, 1, 19, 0}, {159, 2, 19, 0}, {159, 10, 19, 18}}));
    EXPECT_EQ(std::vector<u32>(hitWords[3].begin(), hitWords[3].begin() + 4), (std::vector<u32>{163, 16, 19, 0}));
    EXPECT_EQ(std::bit_cast<float>(hitWords[3][4]), -0.5f);
    EXPECT_EQ((std::vector<u32>{hitWords[4][0], hitWords[4][1]}), (std::vector<u32>{157, 19}));
    EXPECT_EQ(std::bit_cast<float>(hitWords[4][2]), 0.5f);
    EXPECT_EQ(hitWords[5], (std::vector<u32>{159, 3, 18, 0}));
    // The second hit on 19 takes its last health, which comes back whole.
    town.road->Advance(6500);
    EXPECT_EQ(town.road->TakeLines(),
              (std::vector<std::string>{"arrow 18 hits 19, health 0.50", "arrow 19 hits 18, health 0.80",
                                        "cinematic end, its time is up", "chest 40 opens, item 130 as agent 41",
                                        "arrow 18 hits 19, health 1.00"}));
}

// The chest's opening, and a skip that ends the cinematic early, once.
TEST(ServerPeerRoad, SceneChestAndSkip) {
    Road town(SCENE);
    town.road->Ready(0);
    town.road->TakeLines();
    const u32 skip[] = {99};
    EXPECT_EQ(Ids(town.road->Answer(skip)), std::vector<u32>{0x105});
    EXPECT_TRUE(town.road->Answer(skip).empty());
    std::vector<std::vector<u32>> chest;
    const std::vector<ServerPeerMsg> opened = town.road->Advance(6000);
    for (const ServerPeerMsg& msg : opened) {
        if (msg.Id() == 0x115 || msg.Id() == 0x161 || msg.Id() == 0x168 || (msg.Id() == 0x20 && msg.Word(1) == 41))
            chest.push_back({msg.Word(0), msg.Word(1), msg.Word(2), msg.args.size() > 3 ? msg.Word(3) : 0});
        EXPECT_NE(msg.Id(), 0x105u);  // ended once
    }
    // Open; the item told whole; its agent of the item kind at the chest,
    // its class word the item; carried out by the chest.
    EXPECT_EQ(chest, (std::vector<std::vector<u32>>{{0x115, 40, 1, 0},
                                                    {0x161, 130, 385104, 9},
                                                    {0x20, 41, 130, SERVER_PEER_ITEM_KIND},
                                                    {0x168, 41, 40, 0}}));
    EXPECT_TRUE(town.road->Advance(20000).size() > 0);
    EXPECT_EQ(town.road->TakeLines().front(), "client 99 skip");
}

TEST(ServerPeerRoad, CodedTexts) {
    const std::pair<u32, std::u16string> cases[] = {
        {0, {0x100}},
        {2357, {0x100 + 2357}},
        {0x7EFF, {0x7FFF}},
        {0x7F00, {0x8101, 0x100}},
        {100701, {0x8103, 0x100 + 100701 - 3 * 0x7F00}},
    };
    for (const auto& [id, coded] : cases)
        EXPECT_EQ(ServerPeerCodedText(id), coded) << id;
}

const std::string BELONGINGS_WORLD =
    "inventory = 7\n"
    "item = id 101 type 27 file 385101 flags 0x10 quantity 1 name 100701 value 85 code 0x2488160F 0x21080010\n"
    "item = id 110 type 3 file 385108 flags 0 quantity 1 name 100710 slots 10\n"
    "item = id 104 type 9 file 385104 flags 0x20000000 quantity 5 name 100704\n"
    "item = id 120 type 18 file 385105 flags 0 quantity 1 name 100720\n"
    "bag = type 2 index 21 id 12 slots 9\n"
    "bag = type 1 index 1 id 11 slots 10 container 110\n"
    "place = item 104 bag 11 slot 3\n"
    "place = item 101 bag 12 slot 0\n"
    "set = 0 main 101 off 0\n"
    "gold = 1250 storage 4800\n"
    "henchman = party 4 agent 30 name \"Edda Flint\" values 1 3\n"
    "tournament = id 3 kind 2 name 100760 delay 5400 state 1 schedule 2\n"
    "entry = tournament 3 value 1 state 1 name \"Red Sails\"\n"
    "map = 1 file 0x20001 spawn 0 0 facing 0 district 1 player 6\n"
    "clock = text 100770 flags 1 elapsed 500 limit 900000\n"
    "bar = id 3 text 100771 text2 0 value 2 rate 0.5 fraction 0.25 value2 7 value3 8\n";

// The belongings at the map's start, after the agents and before map ready:
// a bag item before its bag, each placed item with its place (the unplaced
// one waits for a trade), the set, gold, the party built and named the
// player's, the tournament batch, the map's clock and bars.
TEST(ServerPeerRoad, BelongingsAtTheStart) {
    Road road(BELONGINGS_WORLD);
    const std::vector<ServerPeerMsg> msgs = road.road->Ready(0);
    ASSERT_EQ(Ids(msgs), (std::vector<u32>{0x1F, 0x185, 0x17C, 0x20, 0x22, 0x144, 0x13F, 0x161, 0x13F, 0x161,
                                           0x13E, 0x161, 0x13E, 0x147, 0x148, 0x140, 0x141, 0x1D2, 0x1CB, 0x1BF,
                                           0x1D3, 0x1B2, 0x16F, 0x171, 0x175, 0x170, 0x180, 0x1A0, 0x18E}));
    const auto words = [&](size_t i, size_t from, size_t to) {
        std::vector<u32> out;
        for (size_t w = from; w < to; ++w)
            out.push_back(msgs[i].Word(w));
        return out;
    };
    EXPECT_EQ(words(5, 1, 3), (std::vector<u32>{7, 0}));
    EXPECT_EQ(words(6, 1, 7), (std::vector<u32>{7, 2, 21, 12, 9, 0}));
    EXPECT_EQ(msgs[7].Word(1), 110u);
    EXPECT_EQ(words(8, 1, 7), (std::vector<u32>{7, 1, 1, 11, 10, 110}));
    // {item, file, type, dye variant, dye colour, formula + 1, multiplier,
    // flags, unit value, catalog id, quantity, base name, code count, words}
    const ServerPeerMsg& sword = msgs[11];
    ASSERT_EQ(sword.args.size(), 16u);
    // An undyed item's colour word is the default of its encoding.
    EXPECT_EQ(words(11, 1, 12), (std::vector<u32>{101, 385101, 27, 0, 57400, 0, 0, 0x10, 85, 0, 1}));
    EXPECT_EQ(Text(sword, 12), ServerPeerCodedText(100701));
    EXPECT_EQ(words(11, 13, 16), (std::vector<u32>{2, 0x2488160F, 0x21080010}));
    EXPECT_EQ(words(9, 5, 6), std::vector<u32>{0});    // the second encoding's undyed colour
    EXPECT_EQ(words(9, 11, 12), std::vector<u32>{5});  // the draughts' quantity
    EXPECT_EQ(msgs[9].Word(13), 0u);                 // and no code words
    EXPECT_EQ(words(10, 1, 5), (std::vector<u32>{7, 104, 11, 3}));
    EXPECT_EQ(words(13, 1, 5), (std::vector<u32>{7, 0, 101, 0}));
    EXPECT_EQ(words(14, 1, 3), (std::vector<u32>{7, 0}));
    EXPECT_EQ(words(15, 1, 3), (std::vector<u32>{7, 1250}));
    EXPECT_EQ(words(16, 1, 3), (std::vector<u32>{7, 4800}));
    // The party: the player by the map's number, the henchman, the leader flag.
    EXPECT_EQ(words(17, 1, 2), std::vector<u32>{4});
    EXPECT_EQ(words(18, 1, 4), (std::vector<u32>{4, 6, 0}));
    EXPECT_EQ(words(19, 1, 3), (std::vector<u32>{4, 30}));
    EXPECT_EQ(Text(msgs[19], 3), u"Edda Flint");
    EXPECT_EQ(words(19, 4, 6), (std::vector<u32>{1, 3}));
    EXPECT_EQ(words(21, 1, 3), (std::vector<u32>{4, 1}));
    // {id, kind, name, value 1, age, values 2 and 3, delay, two bytes, value 4,
    // schedule, value 5, five 16-bit values, value 6, two bytes, value 7, state}
    ASSERT_EQ(msgs[23].args.size(), 24u);
    EXPECT_EQ(words(23, 1, 9), (std::vector<u32>{3, 2, 100760, 0, 0, 0, 0, 5400}));
    EXPECT_EQ(msgs[23].Word(12), 2u);
    EXPECT_EQ(msgs[23].Word(23), 1u);
    EXPECT_EQ(words(24, 1, 4), (std::vector<u32>{3, 1, 1}));
    EXPECT_EQ(Text(msgs[24], 4), u"Red Sails");
    EXPECT_EQ(Text(msgs[26], 1), ServerPeerCodedText(100770));
    EXPECT_EQ(words(26, 2, 5), (std::vector<u32>{1, 500, 900000}));
    EXPECT_EQ(msgs[27].Word(1), 3u);
    EXPECT_EQ(Text(msgs[27], 2), ServerPeerCodedText(100771));
    EXPECT_EQ(Text(msgs[27], 3), u"");
    EXPECT_EQ((std::vector<u32>{msgs[27].Word(4), msgs[27].Word(5), msgs[27].Word(6), msgs[27].Word(7),
                                msgs[27].Word(8)}),
              (std::vector<u32>{2, Bits(0.5f), Bits(0.25f), 7, 8}));
    // Nothing is answered before the ready.
    Road early(BELONGINGS_WORLD);
    const u32 move[] = {0x72, 104, 11, 4};
    EXPECT_TRUE(early.road->Answer(move).empty());
    EXPECT_EQ(Ids(road.road->Answer(move)), std::vector<u32>{0x14B});
}

// The worn pieces go on the player's agent after its belongings: each the
// world's composite item of that file in the piece's dye, all nine slots in
// one message; a piece the world has no composite item of is left off.
TEST(ServerPeerRoad, WornPiecesOnThePlayersAgent) {
    const auto world = World(TWO_MAPS +
                             "item = id 112 type 16 file 40 flags 4 quantity 1 name 100712\n"
                             "item = id 116 type 7 file 44 flags 4 quantity 1 name 100716\n"
                             "item = id 130 type 9 file 41 flags 0 quantity 1 name 100704\n");
    ServerPeerRoad road(world, *DemoWorldFindMap(*world, 1), {}, u"Aria Quill", ADDRESS, 0,
                        {{40, 12}, {41, 0}, {999, 0}, {44, 0}});
    const std::vector<ServerPeerMsg> msgs = road.Ready(0);
    const std::vector<u32> ids = Ids(msgs);
    ASSERT_GE(ids.size(), 4u);
    EXPECT_EQ(std::vector<u32>(ids.end() - 4, ids.end()), (std::vector<u32>{0x161, 0x161, 110, 0x18E}));
    const ServerPeerMsg& surcoat = msgs[msgs.size() - 4];
    EXPECT_EQ((std::vector<u32>{surcoat.Word(1), surcoat.Word(2), surcoat.Word(5)}), (std::vector<u32>{112, 40, 12}));
    EXPECT_EQ(msgs[msgs.size() - 3].Word(5), 57400u);  // the hat in its own colours
    const ServerPeerMsg& equip = msgs[msgs.size() - 2];
    ASSERT_EQ(equip.args.size(), 11u);
    std::vector<u32> slots;
    for (size_t w = 1; w < 11; ++w)
        slots.push_back(equip.Word(w));
    EXPECT_EQ(slots, (std::vector<u32>{5, 0, 0, 116, 0, 112, 0, 0, 0, 0}));
    // Without pieces the agent is told nothing.
    Road bare(TWO_MAPS);
    const std::vector<u32> plain = Ids(bare.road->Ready(0));
    EXPECT_EQ(std::count(plain.begin(), plain.end(), 110u), 0);
}

}  // namespace

namespace {

// The demo world's characters wear their pieces in the colours the world's
// items carry undyed, so that the character screen shows them as the world does.
TEST(ServerPeerSummary, TheDemoCharactersWearTheirPiecesInTheirOwnColours) {
    auto world = std::make_shared<DemoWorld>();
    std::string error;
    ASSERT_TRUE(DemoWorldRead(OV_SOURCE_DIR "/Tools/DemoWorld/DemoWorld.txt", world.get(), &error)) << error;
    ASSERT_FALSE(world->characters.empty());
    for (u32 n = 0; n < world->characters.size(); ++n) {
        const std::vector<u8> bytes = ServerPeerDemoSummary(world.get(), n);
        MissionCharSummary s;
        ASSERT_TRUE(MissionCliUnpackCharSummary((u32)bytes.size(), bytes.data(), &s, nullptr));
        for (u32 i = 0; i < s.itemCount; ++i)
            EXPECT_EQ(s.itemColors[i], SERVER_PEER_DYE_OWN_COLOURS) << "character " << n << " piece " << s.itemIds[i];
    }
}

// The character list's summaries carry each character's look, career and
// worn armour from the world, round the list again past its end; without a
// world's characters a plain first-level one.
TEST(ServerPeerSummary, CharactersFromTheWorld) {
    const auto world = World(TWO_MAPS +
                             "character = profession 3 secondary 5 chapter 2 level 20 sex 1 face 4 haircolour 7 hair 3"
                             " skin 2 height -3 pvp 1 wear 44 0 40 12\n"
                             "character = profession 7 secondary 0 chapter 0 level 9 sex 0 face 1 haircolour 2 hair 5"
                             " skin 4 height 5 pvp 0\n");
    for (u32 n : {0u, 2u}) {
        const std::vector<u8> bytes = ServerPeerDemoSummary(world.get(), n);
        MissionCharSummary s;
        ASSERT_TRUE(MissionCliUnpackCharSummary((u32)bytes.size(), bytes.data(), &s, nullptr));
        EXPECT_EQ((std::vector<i32>{CharDataAppearanceUnpack(CHAR_APPEARANCE_PROFESSION, s.appearance),
                                    CharDataAppearanceUnpack(CHAR_APPEARANCE_RACE, s.appearance),
                                    CharDataAppearanceUnpack(CHAR_APPEARANCE_HEIGHT, s.appearance),
                                    CharDataAppearanceUnpack(CHAR_APPEARANCE_FACE, s.appearance)}),
                  (std::vector<i32>{3, 1, -3, 4}));
        EXPECT_EQ((std::vector<u32>{s.chapter, s.level, s.secondaryProfession, s.pvp, s.itemCount}),
                  (std::vector<u32>{2, 20, 5, 1, 2}));
        EXPECT_EQ((std::vector<u32>{s.itemIds[0], s.itemColors[0], s.itemIds[1], s.itemColors[1]}),
                  (std::vector<u32>{44, 0, 40, 12}));
    }
    const auto bare = World(TWO_MAPS);
    // Its headgear shows: the character screen hides a hat or a mantle only
    // when the summary's flag A is clear.
    for (const DemoWorld* any : {(const DemoWorld*)world.get(), (const DemoWorld*)nullptr}) {
        const std::vector<u8> bytes = ServerPeerDemoSummary(any, 0);
        MissionCharSummary s;
        ASSERT_TRUE(MissionCliUnpackCharSummary((u32)bytes.size(), bytes.data(), &s, nullptr));
        EXPECT_EQ(s.flagA, 1u);
    }
    for (const DemoWorld* none : {(const DemoWorld*)nullptr, (const DemoWorld*)bare.get()}) {
        const std::vector<u8> bytes = ServerPeerDemoSummary(none, 1);
        MissionCharSummary s;
        ASSERT_TRUE(MissionCliUnpackCharSummary((u32)bytes.size(), bytes.data(), &s, nullptr));
        EXPECT_EQ(CharDataAppearanceUnpack(CHAR_APPEARANCE_PROFESSION, s.appearance), 1);
        EXPECT_EQ(s.level, 1u);
        EXPECT_EQ(s.itemCount, 0u);
    }
}

// A step that spans several events sends them in the order of their times,
// a repeating one as often as it fell due and the earlier line first at one
// time; the road then waits for the next.
TEST(ServerPeerRoad, EventsFallDueInTheOrderOfTheirTimes) {
    Road road("map = 1 file 0x20001 spawn 0 0 facing 0 district 1 agent 5\n"
              "event = after 700 every 300 defeat\n"
              "event = after 1000 revive\n");
    road.road->Ready(0);
    EXPECT_EQ(road.road->NextDue(), 250u);  // the first tick
    const auto flags = [](const std::vector<ServerPeerMsg>& msgs) {
        std::vector<u32> words;
        for (const ServerPeerMsg& msg : msgs) {
            if (msg.Id() == 240) {
                EXPECT_EQ(msg.Word(1), 5u);
                words.push_back(msg.Word(2));
            }
        }
        return words;
    };
    EXPECT_TRUE(flags(road.road->Advance(699)).empty());
    EXPECT_EQ(road.road->NextDue(), 700u);
    EXPECT_EQ(flags(road.road->Advance(1300)), (std::vector<u32>{0x10, 0x10, 0, 0x10}));
    EXPECT_EQ(road.road->NextDue(), 1500u);  // a tick before the next defeat at 1600
    EXPECT_EQ(flags(road.road->Advance(1600)), (std::vector<u32>{0x10}));
}

}  // namespace
