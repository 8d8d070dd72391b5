// The demo world's file: every record with its fields, the lines a reader
// must refuse with the line's number and why, the limits on counts, and the
// committed world, whose NPCs walk the town square's open ground.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "Tools/DemoWorld/DemoWorld.h"

namespace {

const std::string MAP = "map = 1 file 0x20001 spawn 2048 2048 facing 64 district 1\n";

TEST(DemoWorld, EveryRecord) {
    const std::string text =
        "# a world\r\n"
        "map = 1 file 0x20001 spawn 2048 -2048.5 facing 64 district 1\r\n"
        "npc = 12 class 0x20000003 radius 24 max 200 route -10 0 10 0.5 pause 2000\n"
        "npc = 13 class 0x20000004 route 1 2 3 4 5 6 max 150 radius 30\n"
        "map = 2 file 0x20002 spawn 0 1500 facing 192 district 3 kind 1 game 5 player 7 agent 9\n"
        "team = party 1 token 0x101 flags 0 colour 1 kind 0 name \"Red Sails\"\n"
        "score = index 3 flags 2 limit 10 text \"Catches\" value 1 text2 \"\" value2 2 value3 3 value4 4\n"
        "observe = key 81 values 2 0 1 0 0 side 1 0 3 0 0 0 0 7 1 \"Red Sails\" side 0 1 3 0 0 0 0 7 2 Blue\n"
        "observe = key 82 values 65535 1 255 0 0\n";
    DemoWorld world;
    std::string error;
    ASSERT_TRUE(DemoWorldParse(text, &world, &error)) << error;
    ASSERT_EQ(world.maps.size(), 2u);
    const DemoWorldMap& town = world.maps[0];
    EXPECT_EQ(town.id, 1u);
    EXPECT_EQ(town.fileId, 0x20001u);
    EXPECT_EQ(town.spawn.x, 2048.0f);
    EXPECT_EQ(town.spawn.y, -2048.5f);
    EXPECT_EQ(town.facing, 64u);
    EXPECT_EQ(town.district, 1u);
    EXPECT_EQ(town.kind, 0u);
    EXPECT_EQ(town.gameType, 1u);
    EXPECT_EQ(town.playerAgent, 1u);
    ASSERT_EQ(town.npcs.size(), 2u);
    EXPECT_EQ(town.npcs[0].agent, 12u);
    EXPECT_EQ(town.npcs[0].classId, 0x20000003u);
    EXPECT_EQ(town.npcs[0].radius, 24.0f);
    EXPECT_EQ(town.npcs[0].maxSpeed, 200.0f);
    EXPECT_EQ(town.npcs[0].pauseMs, 2000u);
    ASSERT_EQ(town.npcs[0].route.size(), 2u);
    EXPECT_EQ(town.npcs[0].route[1].y, 0.5f);
    EXPECT_EQ(town.npcs[1].route.size(), 3u);  // fields in any order
    EXPECT_EQ(town.npcs[1].pauseMs, 0u);

    const DemoWorldMap* harbour = DemoWorldFindMap(world, 2);
    ASSERT_NE(harbour, nullptr);
    EXPECT_EQ(DemoWorldFindMap(world, 3), nullptr);
    EXPECT_EQ(harbour->kind, 1u);
    EXPECT_EQ(harbour->gameType, 5u);
    EXPECT_EQ(harbour->player, 7u);
    EXPECT_EQ(harbour->playerAgent, 9u);
    ASSERT_EQ(harbour->teams.size(), 1u);
    EXPECT_EQ(harbour->teams[0].token, 0x101u);
    EXPECT_EQ(harbour->teams[0].name, u"Red Sails");
    ASSERT_EQ(harbour->scores.size(), 1u);
    const DemoWorldScore& score = harbour->scores[0];
    EXPECT_EQ(score.index, 3u);
    EXPECT_EQ(score.text1, u"Catches");
    EXPECT_EQ(score.text2, u"");
    EXPECT_EQ(score.value4, 4u);
    ASSERT_EQ(world.observes.size(), 2u);
    const DemoWorldObserve& match = world.observes[0];
    EXPECT_EQ(match.key, 81u);
    ASSERT_EQ(match.sides.size(), 2u);
    EXPECT_EQ(match.sides[0].bytes[2], 3u);
    EXPECT_EQ(match.sides[0].value, 7u);
    EXPECT_EQ(match.sides[1].last, 2u);
    EXPECT_EQ(match.sides[1].name, u"Blue");
    EXPECT_TRUE(world.observes[1].sides.empty());
    EXPECT_EQ(world.observes[1].values[0], 65535u);
}

// Each text is refused, and the error names its line and why; the world
// passed in keeps what it held.
TEST(DemoWorld, RefusedLines) {
    const std::string npc = "npc = 12 class 0x20000003 radius 24 max 200 route 0 0 10 0";
    struct Case {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "the world has no map"},
        {"# only a comment\n", "the world has no map"},
        {"npc = 12 class 0x20000003 radius 24 max 200 route 0 0 1 1\n", "line 1: a npc line before any map line"},
        {"weather = rain\n", "line 1: unknown key \"weather\""},
        {"map 1\n", "line 1: not \"key = value\""},
        {"map = 0 file 1 spawn 0 0\n", "line 1: map 0 is no map"},
        {"map = 880 file 1 spawn 0 0\n", "line 1: the map id is not a number from 0 to 879"},
        {"map = 1 spawn 0 0\n", "line 1: a map needs a file id (not 0) and a spawn point"},
        {"map = 1 file 0 spawn 0 0\n", "line 1: a map needs a file id (not 0) and a spawn point"},
        {"map = 1 file 1 spawn 0\n", "line 1: no spawn point"},
        {"map = 1 file 1 spawn 0 nan\n", "line 1: the spawn point is not a number from -100000 to 100000"},
        {"map = 1 file 1 spawn 0 1e9\n", "line 1: the spawn point is not a number from -100000 to 100000"},
        {"map = 1 file 1 spawn 0 0 facing 256\n", "line 1: the facing is not a number from 0 to 255"},
        {"map = 1 file 1 spawn 0 0 facing -1\n", "line 1: the facing is not a number from 0 to 255"},
        {"map = 1 file 1 spawn 0 0 game 17\n", "line 1: the game type is not a number from 0 to 16"},
        {"map = 1 file 1 spawn 0 0 agent 0\n", "line 1: agent 0 is no agent"},
        {"map = 1 file 1 spawn 0 0 weather 3\n", "line 1: unknown field \"weather\""},
        {MAP + MAP, "line 2: map 1 is described twice"},
        {MAP + "npc = 4096 class 0x20000003 radius 24 max 200 route 0 0 1 1\n",
         "line 2: the agent id is not a number from 0 to 4095"},
        {MAP + "npc = 1 class 0x20000003 radius 24 max 200 route 0 0 1 1\n",
         "line 2: agent 1 is not an NPC's (0 or the player's)"},
        {MAP + npc + "\n" + npc + "\n", "line 3: agent 12 is on the map twice"},
        {MAP + "npc = 12 class 0x30000003 radius 24 max 200 route 0 0 1 1\n",
         "line 2: the class is not an NPC class (0x20000000 and up, below 0x30000000)"},
        {MAP + "npc = 12 class 0x20000003 radius 0 max 200 route 0 0 1 1\n",
         "line 2: the radius is not a number from 1 to 1000"},
        {MAP + "npc = 12 class 0x20000003 radius 24 max 1e30 route 0 0 1 1\n",
         "line 2: the top speed is not a number from 1 to 2000"},
        {MAP + "npc = 12 class 0x20000003 radius 24 route 0 0 1 1\n",
         "line 2: an NPC needs a class, a radius and a top speed"},
        {MAP + "npc = 12 class 0x20000003 radius 24 max 200 route 0 0\n", "line 2: a route needs two points at least"},
        {MAP + "npc = 12 class 0x20000003 radius 24 max 200 route 0 0 1\n", "line 2: no route point"},
        {MAP + "npc = 12 class 0x20000003 radius 24 max 200 route 0 0 5 5 5.5 5.5\n",
         "line 2: route point 2 is within a unit of the next one"},
        {MAP + "npc = 12 class 0x20000003 radius 24 max 200 route 0 0 5 5 0 1\n",
         "line 2: route point 3 is within a unit of the next one"},
        {MAP + "npc = 12 class 0x20000003 radius 24 max 200 route 0 0 1 1 pause 600001\n",
         "line 2: the pause is not a number from 0 to 600000"},
        {MAP + "team = party 1 token 2 flags 0 colour 1 kind 0 name \"Twenty characters xx\"\n",
         "line 2: the team name is longer than 19 characters"},
        {MAP + "team = party 1 token 2 flags 0 colour 1 name x\n", "line 2: expected \"kind\", not \"name\""},
        {MAP + "team = party 1 token 2 flags 0 colour 1 kind 0 name \"open\n",
         "line 2: a text without its closing quote"},
        {MAP + "team = party 70000 token 2 flags 0 colour 1 kind 0 name x\n",
         "line 2: the party id is not a number from 0 to 65535"},
        {MAP + "team = party 1 token 2 flags 0 colour 1 kind 0 name a\nteam = party 1 token 3 flags 0 colour 1 kind 0 name b\n",
         "line 3: party 1 is on the map twice"},
        {MAP + "score = index 0 flags 2 limit 10 text a value 0 text2 b value2 0 value3 0\n",
         "line 2: expected \"value4\", not \"\""},
        {MAP + "score = index 0 flags 0 limit 1 text a value 0 text2 b value2 0 value3 0 value4 0\n"
               "score = index 0 flags 0 limit 1 text a value 0 text2 b value2 0 value3 0 value4 0\n",
         "line 3: score line 0 is on the map twice"},
        {MAP + "observe = key 1 values 1 2 3 4\n", "line 2: no value"},
        {MAP + "observe = key 1 values 1 2 3 4 256\n", "line 2: the value is not a number from 0 to 255"},
        {MAP + "observe = key 1 values 1 2 3 4 5 side 1 2 3 4 5 6 7 8 9 a side 1 2 3 4 5 6 7 8 9 b side 1 2 3 4 5 6 7 8 9 c\n",
         "line 2: more than two sides"},
        {MAP + "observe = key 1 values 0 0 0 0 0\nobserve = key 1 values 0 0 0 0 0\n", "line 3: match 1 is listed twice"},
        {MAP + "observe = key 1 values 0 0 0 0 0 extra\n", "line 2: unknown field \"extra\""},
    };
    for (const Case& c : cases) {
        DemoWorld world;
        world.observes.push_back({99, {}, {}});
        std::string error;
        EXPECT_FALSE(DemoWorldParse(c.text, &world, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(world.observes.size(), 1u) << c.text;
    }
}

// Counts stop at their limits, with the line that goes past one named.
TEST(DemoWorld, Limits) {
    // n records of a kind, one text a line.
    const auto maps = [](u32 n) {
        std::string text;
        for (u32 m = 1; m <= n; ++m)
            text += "map = " + std::to_string(m) + " file 1 spawn 0 0\n";
        return text;
    };
    const auto npcs = [](u32 n) {
        std::string text = MAP;
        for (u32 i = 0; i < n; ++i)
            text += "npc = " + std::to_string(100 + i) + " class 0x20000001 radius 10 max 100 route 0 0 1 1\n";
        return text;
    };
    const auto route = [](u32 n) {
        std::string text = MAP + "npc = 5 class 0x20000001 radius 10 max 100 route";
        for (u32 p = 0; p < n; ++p)
            text += " " + std::to_string(p * 10) + " 0";
        return text + "\n";
    };
    struct Case {
        std::string atLimit;
        std::string past;
        std::string error;
    } cases[] = {
        {maps(DEMO_WORLD_MAPS_MAX), maps(DEMO_WORLD_MAPS_MAX + 1), "line 9: more than 8 maps"},
        {npcs(DEMO_WORLD_NPCS_MAX), npcs(DEMO_WORLD_NPCS_MAX + 1), "line 66: more than 64 NPCs on the map"},
        {route(DEMO_WORLD_ROUTE_POINTS_MAX), route(DEMO_WORLD_ROUTE_POINTS_MAX + 1),
         "line 2: a route of more than 32 points"},
    };
    for (const Case& c : cases) {
        DemoWorld world;
        std::string error;
        EXPECT_TRUE(DemoWorldParse(c.atLimit, &world, &error)) << error;
        EXPECT_FALSE(DemoWorldParse(c.past, &world, &error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(DemoWorld, ReadsTheFile) {
    DemoWorld world;
    std::string error;
    EXPECT_FALSE(DemoWorldRead("/nonexistent/DemoWorld.txt", &world, &error));
    EXPECT_EQ(error, "cannot open /nonexistent/DemoWorld.txt: no such file");
}

struct Circle {
    float x, y, r;
};

// The town square's props as circles of their footprint, read from the map's
// description.
std::vector<Circle> TownObstacles() {
    const std::pair<const char*, float> radii[] = {{"fountain", 200}, {"lantern", 40}, {"stall", 140},
                                                   {"crates", 70},    {"tree", 130},   {"house", 330},
                                                   {"roof-house", 360}, {"tower", 250}};
    std::ifstream in(OV_SOURCE_DIR "/Tools/MapWrite/TownSquare.txt");
    std::vector<Circle> circles;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key, equals, kind;
        float x, y;
        if (!(words >> key >> equals >> kind >> x >> y) || key != "prop")
            continue;
        for (const auto& [name, r] : radii) {
            if (kind == name)
                circles.push_back({x, y, r});
        }
    }
    return circles;
}

// The committed world parses, and the town square's NPCs keep their own
// radius clear of every building, stall, tree and lantern and out of the
// pond with its sand, on every leg including the one back to the start.
TEST(DemoWorld, CommittedWorldWalksOpenGround) {
    DemoWorld world;
    std::string error;
    ASSERT_TRUE(DemoWorldRead(OV_SOURCE_DIR "/Tools/DemoWorld/DemoWorld.txt", &world, &error)) << error;
    ASSERT_NE(DemoWorldFindMap(world, 1), nullptr);
    ASSERT_NE(DemoWorldFindMap(world, 2), nullptr);
    // The maps' files are where the data set puts them: the map file base plus the id.
    for (const DemoWorldMap& map : world.maps)
        EXPECT_EQ(map.fileId, 0x20000u + map.id);
    const std::vector<Circle> obstacles = TownObstacles();
    ASSERT_GT(obstacles.size(), 25u);
    const DemoWorldMap& town = *DemoWorldFindMap(world, 1);
    ASSERT_GE(town.npcs.size(), 4u);
    for (const DemoWorldNpc& npc : town.npcs) {
        for (size_t i = 0; i < npc.route.size(); ++i) {
            const DemoWorldPoint a = npc.route[i];
            const DemoWorldPoint b = npc.route[(i + 1) % npc.route.size()];
            for (float t = 0; t <= 1.0f; t += 1.0f / 256) {
                const float x = a.x + (b.x - a.x) * t, y = a.y + (b.y - a.y) * t;
                for (const Circle& c : obstacles)
                    ASSERT_GT(std::hypot(x - c.x, y - c.y), c.r + npc.radius)
                        << "NPC " << npc.agent << " at " << x << "," << y << " meets the prop at " << c.x << "," << c.y;
                // The pond's sand, an ellipse round the water.
                const float px = (x - 2600) / 1000, py = (y + 2600) / 420;
                ASSERT_GT(px * px + py * py, 1.0f) << "NPC " << npc.agent << " in the pond at " << x << "," << y;
                ASSERT_LT(std::max(std::fabs(x), std::fabs(y)), 5800.0f);
            }
        }
    }
}

}  // namespace
