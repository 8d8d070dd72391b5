// The demo world's file: every record with its fields, the lines a reader
// must refuse with the line's number and why, the limits on counts, and the
// committed world, whose NPCs walk the town square's open ground and whose
// characters can be dressed from the composite set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Ov/Const/Const.h"
#include "Tools/DemoWorld/DemoWorld.h"

namespace {

const std::string MAP = "map = 1 file 0x20001 spawn 2048 2048 facing 64 district 1\n";

// A text the reader refuses, and the error it names.
struct Refused {
    // The whole input, with its line ends. The error is the complete message, line number
    // included, because it is compared for equality.
    std::string text;
    std::string error;
};

// Each text is refused with its error, and the world it was to fill stays
// as it was.
void ExpectRefused(const std::vector<Refused>& cases) {
    for (const Refused& c : cases) {
        DemoWorld world;
        // A marker record. After the refusal there must still be exactly one: a parser that
        // cleared its output would leave none, and one that added to it before the error could
        // leave more.
        world.observes.push_back({99, {}, {}});
        std::string error;
        EXPECT_FALSE(DemoWorldParse(c.text, &world, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(world.observes.size(), 1u) << c.text;
    }
}

TEST(DemoWorld, EveryRecord) {
    // A line that belongs to a map goes to the last map line above it, so the order here decides
    // the owner: two NPCs for map 1, the team and the score for map 2. The observe lines belong to
    // the world and to no map. The first two lines end in CRLF and the map after them must still
    // parse.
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
    // The fractions in this text, such as .5, are exact in binary, so the floats can be compared
    // for equality.
    EXPECT_EQ(town.spawn.y, -2048.5f);
    EXPECT_EQ(town.facing, 64u);
    EXPECT_EQ(town.district, 1u);
    // The line of map 1 leaves out kind, game and agent. These are the values it gets then: 0, and
    // 1 for both the game type and the player's agent.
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
    // A route takes numbers until a word comes. Here the six numbers before "max" are three
    // points, and the fields after the route are still read.
    EXPECT_EQ(town.npcs[1].route.size(), 3u);  // fields in any order
    EXPECT_EQ(town.npcs[1].pauseMs, 0u);

    const DemoWorldMap* harbour = DemoWorldFindMap(world, 2);
    ASSERT_NE(harbour, nullptr);
    // An id that no map line describes gives a null pointer, so callers have to check before they
    // use the result.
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
    // Two quotes with nothing between them are a text that is present and empty; the words after
    // it are still read as the next fields.
    EXPECT_EQ(score.text2, u"");
    EXPECT_EQ(score.value4, 4u);
    ASSERT_EQ(world.observes.size(), 2u);
    // A side has nine numbers and a name. The third number lands in bytes[2], the eighth in value
    // and the ninth in last; the 7 and the 2 checked here are the last two numbers before "Blue".
    const DemoWorldObserve& match = world.observes[0];
    EXPECT_EQ(match.key, 81u);
    ASSERT_EQ(match.sides.size(), 2u);
    EXPECT_EQ(match.sides[0].bytes[2], 3u);
    EXPECT_EQ(match.sides[0].value, 7u);
    EXPECT_EQ(match.sides[1].last, 2u);
    EXPECT_EQ(match.sides[1].name, u"Blue");
    // Sides are optional. The first of the five values may be as large as 65535, while the last
    // one stops at 255, as a refused line below shows.
    EXPECT_TRUE(world.observes[1].sides.empty());
    EXPECT_EQ(world.observes[1].values[0], 65535u);
}

// Each text is refused, and the error names its line and why; the world
// passed in keeps what it held.
TEST(DemoWorld, RefusedLines) {
    // A valid NPC. It is used twice in one text, so that the repeated agent is the only mistake.
    const std::string npc = "npc = 12 class 0x20000003 radius 24 max 200 route 0 0 10 0";
    // Ranges are tried just past their ends, such as map 880 where 879 is the last. Nan is refused
    // as out of range, not let through by a comparison. Two route cases show the distance rule:
    // (5, 5) to (5.5, 5.5) is about 0.7, and (0, 1) back to the start (0, 0) is exactly 1, so the
    // closing leg counts and a distance of 1 is already too short.
    ExpectRefused({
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
    });
}

// The character's lines on no map, and the map's partner, clock and bars.
const std::string BELONGINGS =
    "inventory = 1\n"
    "item = id 101 type 27 file 385101 flags 0 quantity 1 name 100701 value 85 code 0x2488160F 7\n"
    "item = id 110 type 3 file 385108 flags 0x200000 quantity 1 name 100710 slots 10\n"
    "item = id 120 type 18 file 385105 flags 0 quantity 1 name 100720\n"
    "bag = type 1 index 1 id 11 slots 10 container 110\n"
    "bag = type 2 index 21 id 12 slots 9\n"
    "place = item 101 bag 12 slot 0\n"
    "set = 0 main 101 off 0\n"
    "gold = 1250 storage 4800\n"
    "henchman = party 4 agent 30 name \"Edda Flint\" values 1 3\n"
    "tournament = id 3 kind 2 name 100760 delay 5400 state 1 schedule 2\n"
    "entry = tournament 3 value 1 state 1 name \"Red Sails\"\n"
    "match = tournament 3 round 1 seed 4 team \"Quay Rats\" tag QR\n";
// Two lines, with an NPC that the partner line can name. After the 13 lines of belongings it makes
// the next line number 16.
const std::string TOWN = "map = 1 file 0x20001 spawn 0 0 facing 0 district 1\n"
                         "npc = 12 class 0x20000003 radius 24 max 200 route 0 0 10 0\n";

TEST(DemoWorld, Belongings) {
    DemoWorld world;
    std::string error;
    // The partner, clock and bar come after the map line because they belong to a map, while the
    // belongings stand before it and need none. The partner offers item 120, which is described
    // but lies in no bag; item 101 could not be offered, as it is placed in one.
    ASSERT_TRUE(DemoWorldParse(BELONGINGS + TOWN +
                                   "partner = agent 12 after 8000 gold 150 item 120 quantity 2\n"
                                   "clock = text 100770 flags 1 elapsed 500 limit 900000\n"
                                   "bar = id 31 text 100771 text2 0 value 255 rate -0.5 fraction 1 value2 7 value3 8\n",
                               &world, &error))
        << error;
    EXPECT_EQ(world.inventory, 1u);
    ASSERT_EQ(world.items.size(), 3u);
    const DemoWorldItem& sword = world.items[0];
    // Fields are gathered into vectors so that one comparison covers them and a failure prints
    // both rows. The final 0 is the slot count, which this item's line does not give.
    EXPECT_EQ((std::vector<u32>{sword.id, sword.type, sword.fileId, sword.flags, sword.quantity, sword.nameText,
                                sword.value, sword.slots}),
              (std::vector<u32>{101, 27, 385101, 0, 1, 100701, 85, 0}));
    // Code words may be written in hex or in decimal and are kept in the order of the line.
    EXPECT_EQ(sword.code, (std::vector<u32>{0x2488160F, 7}));
    EXPECT_EQ(world.items[1].slots, 10u);
    ASSERT_EQ(world.bags.size(), 2u);
    // The container links a bag to the item that forms it: bag 11 names item 110, which has 10
    // slots. The second bag names none and holds 0 there.
    EXPECT_EQ((std::vector<u32>{world.bags[0].type, world.bags[0].index, world.bags[0].id, world.bags[0].slots,
                                world.bags[0].container}),
              (std::vector<u32>{1, 1, 11, 10, 110}));
    EXPECT_EQ(world.bags[1].container, 0u);
    ASSERT_EQ(world.places.size(), 1u);
    EXPECT_EQ((std::vector<u32>{world.places[0].item, world.places[0].bag, world.places[0].slot}),
              (std::vector<u32>{101, 12, 0}));
    ASSERT_EQ(world.sets.size(), 1u);
    EXPECT_EQ(world.sets[0].main, 101u);
    // Item 0 stands for an empty hand; other numbers in a set line must be items described above
    // it.
    EXPECT_EQ(world.sets[0].off, 0u);
    EXPECT_TRUE(world.hasGold);
    EXPECT_EQ(world.gold, 1250u);
    EXPECT_EQ(world.storageGold, 4800u);
    // The party is stored once for the world, taken from the henchman line. Later henchmen and
    // heroes must give the same number.
    EXPECT_EQ(world.partyId, 4u);
    ASSERT_EQ(world.henchmen.size(), 1u);
    EXPECT_EQ(world.henchmen[0].name, u"Edda Flint");
    EXPECT_EQ(world.henchmen[0].valueB, 3u);
    ASSERT_EQ(world.tournaments.size(), 1u);
    EXPECT_EQ((std::vector<u32>{world.tournaments[0].kind, world.tournaments[0].nameText, world.tournaments[0].delay,
                                world.tournaments[0].state, world.tournaments[0].schedule}),
              (std::vector<u32>{2, 100760, 5400, 1, 2}));
    ASSERT_EQ(world.entries.size(), 1u);
    EXPECT_EQ(world.entries[0].name, u"Red Sails");
    ASSERT_EQ(world.matches.size(), 1u);
    EXPECT_EQ(world.matches[0].seed, 4u);
    EXPECT_EQ(world.matches[0].tag, u"QR");
    const DemoWorldMap& town = world.maps[0];
    // The partner and the clock are single records with a flag beside them, so the flag has to be
    // checked before their fields mean anything.
    ASSERT_TRUE(town.hasPartner);
    EXPECT_EQ((std::vector<u32>{town.partner.agent, town.partner.afterMs, town.partner.gold, town.partner.item,
                                town.partner.quantity}),
              (std::vector<u32>{12, 8000, 150, 120, 2}));
    ASSERT_TRUE(town.hasClock);
    EXPECT_EQ((std::vector<u32>{town.clock.text, town.clock.flags, town.clock.elapsedMs, town.clock.limitMs}),
              (std::vector<u32>{100770, 1, 500, 900000}));
    ASSERT_EQ(town.bars.size(), 1u);
    EXPECT_EQ(town.bars[0].id, 31u);
    EXPECT_EQ(town.bars[0].value, 255u);
    EXPECT_EQ(town.bars[0].rate, -0.5f);
    EXPECT_EQ(town.bars[0].fraction, 1.0f);
    EXPECT_EQ(town.bars[0].value3, 8u);
    // A world without these lines has none of them.
    DemoWorld bare;
    // The same error string and an otherwise plain world: absent records must leave zeros and
    // false flags, with no need for a line that says so.
    ASSERT_TRUE(DemoWorldParse(MAP, &bare, &error));
    EXPECT_EQ(bare.inventory, 0u);
    EXPECT_EQ(bare.partyId, 0u);
    EXPECT_FALSE(bare.maps[0].hasPartner || bare.maps[0].hasClock);
}

// Each refused line names its number and why, and what was read stays.
TEST(DemoWorld, RefusedBelongings) {
    // The fixture's 13 lines, the town's 2, then the line under test.
    const std::string base = BELONGINGS + TOWN;
    // A correct item with an id that is still free. A case appends one more field, so that field
    // is what gets refused.
    const std::string item = "item = id 130 type 9 file 385104 flags 0 quantity 1 name 100704";
    struct Case {
        std::string line;
        std::string error;
    } cases[] = {
        {"inventory = 2", "a second inventory"},
        {"item = id 65536 type 9 file 1 flags 0 quantity 1 name 1", "the item id is not a number from 0 to 65535"},
        {"item = id 0 type 9 file 1 flags 0 quantity 1 name 1",
         "an item needs an id, a file id, a quantity and a name text (not 0)"},
        {"item = id 130 type 9 file 0x80000000 flags 0 quantity 1 name 1",
         "the file id is not a number from 0 to 2147483647"},
        {"item = id 130 type 9 file 1 flags 0 quantity 0 name 1",
         "an item needs an id, a file id, a quantity and a name text (not 0)"},
        {"item = id 101 type 9 file 1 flags 0 quantity 1 name 1", "item 101 is described twice"},
        {item + " code 1 0xC0000000", "the code ends with the terminator word"},
        {item + " code", "no code word"},
        {item + " code 1 code 2", "a second code"},
        {item + " slots 4", "slots for an item that is no bag item"},
        {item + " colour 3", "unknown field \"colour\""},
        {"bag = type 1 index 5 id 20 slots 4", "bag index 5 does not fit a bag of type 1"},
        {"bag = type 4 index 6 id 20 slots 4", "bag index 6 does not fit a bag of type 4"},
        {"bag = type 2 index 21 id 20 slots 9", "bag slot 21 holds two bags"},
        {"bag = type 1 index 0 id 11 slots 4", "bag 11 is described twice"},
        {"bag = type 1 index 0 id 20 slots 0", "a bag needs an id and slots (not 0)"},
        {"bag = type 1 index 0 id 20 slots 4 container 101", "item 101 is no bag item described above"},
        {"bag = type 1 index 0 id 20 slots 4 container 110", "item 110 forms two bags"},
        {"bag = type 6 index 21 id 20 slots 4", "the bag type is not a number from 0 to 5"},
        {"place = item 120 bag 12 slot 9", "bag 12 has no slot 9"},
        {"place = item 120 bag 12 slot 0", "slot 0 of bag 12 holds two items"},
        {"place = item 101 bag 11 slot 0", "item 101 is placed twice"},
        {"place = item 110 bag 12 slot 3", "item 110 forms a bag"},
        {"place = item 130 bag 12 slot 3", "no item 130 above"},
        {"place = item 120 bag 13 slot 3", "no bag 13 above"},
        {"set = 4 main 101 off 0", "the equip set is not a number from 0 to 3"},
        {"set = 0 main 101 off 0", "equip set 0 is described twice"},
        {"set = 1 main 130 off 0", "no item 130 above"},
        {"gold = 1 storage 2", "a second gold line"},
        {"henchman = party 5 agent 31 name Bram values 0 0", "party 5 is not the party of the henchmen above"},
        {"henchman = party 4 agent 30 name Bram values 0 0", "agent 30 is a henchman twice"},
        {"henchman = party 4 agent 31 name \"Twenty characters xx\" values 0 0",
         "the henchman name is longer than 19 characters"},
        {"tournament = id 3 kind 0 name 1 delay 0 state 0", "tournament 3 is described twice"},
        {"tournament = id 70000 kind 0 name 1 delay 0 state 0", "the tournament id is not a number from 0 to 65535"},
        {"entry = tournament 9 value 1 state 1 name x", "no tournament 9 above"},
        {"match = tournament 3 round 1 seed 1 team x tag SIXSIX", "the team tag is longer than 5 characters"},
        {"partner = agent 13 after 0 gold 0 item 120 quantity 1", "agent 13 is no NPC of the map above"},
        {"partner = agent 12 after 0 gold 0 item 101 quantity 1", "item 101 lies in the character's bags"},
        {"partner = agent 12 after 0 gold 0 item 120 quantity 0",
         "the partner offers no item described above, or none of it"},
        {"clock = text 0 flags 0 elapsed 0 limit 0", "a clock needs a text"},
        {"bar = id 32 text 1 text2 0 value 0 rate 0 fraction 0 value2 0 value3 0",
         "the bar id is not a number from 0 to 31"},
        {"bar = id 0 text 1 text2 0 value 0 rate nan fraction 0 value2 0 value3 0",
         "the rate is not a number from -10 to 10"},
        {"bar = id 0 text 1 text2 0 value 0 rate 0 fraction 1.5 value2 0 value3 0",
         "the fraction is not a number from 0 to 1"},
    };
    for (const Case& c : cases) {
        DemoWorld world;
        world.observes.push_back({99, {}, {}});
        std::string error;
        EXPECT_FALSE(DemoWorldParse(base + c.line + "\n", &world, &error)) << c.line;
        // The message must match in full, so an error raised by the shared lines, or by a
        // different rule than the one meant, fails the case.
        EXPECT_EQ(error, "line 16: " + c.error) << c.line;
        EXPECT_EQ(world.observes.size(), 1u) << c.line;
    }
    // Lines that need an earlier one.
    const Case early[] = {
        {"bag = type 1 index 0 id 10 slots 20", "line 1: a bag line before the inventory line"},
        {"gold = 1 storage 0", "line 1: a gold line before the inventory line"},
        {"partner = agent 12 after 0 gold 0 item 1 quantity 1", "line 1: a partner line before any map line"},
        {"bar = id 0 text 1 text2 0 value 0 rate 0 fraction 0 value2 0 value3 0",
         "line 1: a bar line before any map line"},
    };
    for (const Case& c : early) {
        DemoWorld world;
        std::string error;
        // The line under test comes first and the map after it. The records it depends on are
        // missing above it, and a later line can't make up for that.
        EXPECT_FALSE(DemoWorldParse(c.line + "\n" + MAP, &world, &error)) << c.line;
        EXPECT_EQ(error, c.error) << c.line;
    }
    DemoWorld world;
    std::string error;
    std::string bars = base;
    // Uses up the bar ids, 0 to 31. With the 15 lines before them this text has 47 lines and is
    // accepted.
    for (u32 id = 0; id < DEMO_WORLD_BARS_MAX; ++id)
        bars += "bar = id " + std::to_string(id) + " text 1 text2 0 value 0 rate 0 fraction 0 value2 0 value3 0\n";
    EXPECT_TRUE(DemoWorldParse(bars, &world, &error)) << error;
    EXPECT_FALSE(DemoWorldParse(bars + "bar = id 0 text 1 text2 0 value 0 rate 0 fraction 0 value2 0 value3 0\n",
                                &world, &error));
    EXPECT_EQ(error, "line 48: bar 0 is on the map twice");
}

// The character's skill bar, known skills, attributes and heroes, and the
// maps' gates.
const std::string SKILLS =
    "henchman = party 4 agent 30 name \"Edda Flint\" values 1 3\n"
    "skillbar = 1001 0 1001 1003 1001\n"
    "skill = 1001 copies 3\n"
    "skill = 1003\n"
    "attribute = 13 rank 12 value 14\n"
    "attribute = 0 rank 0\n"
    "hero = 2 party 4 agent 65 class 0x20000007 profession 6 secondary 1 level 20 name \"Sefa Morrow\" "
    "bar 1012 1002 1012\n";
// Two maps that lead to each other. The first gate names map 2 before its line has come, so a
// gate's target can be checked only once the whole text has been read. The last map is the second
// one, and lines appended to this text belong to it.
const std::string GATED = "map = 1 file 0x20001 spawn 0 0\n"
                          "gate = -400 -5900 400 -5600 to 2\n"
                          "map = 2 file 0x20002 spawn 0 1500\n"
                          "gate = -400.5 2600 400 2900 to 1\n";

TEST(DemoWorld, SkillsHeroesAndGates) {
    DemoWorld world;
    std::string error;
    // The skill lines come before the maps because they belong to the character, not to a place.
    ASSERT_TRUE(DemoWorldParse(SKILLS + GATED, &world, &error)) << error;
    ASSERT_TRUE(world.hasSkillBar);
    // A skill that stood on the bar before is its next copy; the rest is empty.
    const u32 skills[8] = {1001, 0, 1001, 1003, 1001, 0, 0, 0}, copies[8] = {0, 0, 1, 0, 2, 0, 0, 0};
    // Skill 1001 stands at hot keys 0, 2 and 4, so its copies there are 0, 1 and 2. The 0 at key 1
    // is an empty key, skill 1003 is a first copy, and the three keys that the line does not reach
    // stay 0.
    EXPECT_TRUE(std::equal(skills, skills + 8, world.skillBar.skills));
    EXPECT_TRUE(std::equal(copies, copies + 8, world.skillBar.copies));
    ASSERT_EQ(world.skills.size(), 2u);
    EXPECT_EQ(world.skills[0].skill, 1001u);
    EXPECT_EQ(world.skills[0].copies, 3u);
    // A known skill without the word "copies" counts as one copy, not none.
    EXPECT_EQ(world.skills[1].copies, 1u);
    ASSERT_EQ(world.attributes.size(), 2u);
    EXPECT_EQ(world.attributes[0].id, 13u);
    EXPECT_EQ(world.attributes[0].rank, 12u);
    EXPECT_EQ(world.attributes[0].value, 14u);
    EXPECT_EQ(world.attributes[1].value, 0u);  // the rank when not given
    const DemoWorldHero* hero = DemoWorldFindHeroAgent(world, 65);
    ASSERT_NE(hero, nullptr);
    // Both searches must return the same record, not copies of it: one goes by the agent on the
    // map, the other by the hero's own number.
    EXPECT_EQ(hero, DemoWorldFindHero(world, 2));
    EXPECT_EQ(hero->classId, 0x20000007u);
    EXPECT_EQ(hero->profession, 6u);
    EXPECT_EQ(hero->secondary, 1u);
    EXPECT_EQ(hero->level, 20u);
    EXPECT_EQ(hero->name, u"Sefa Morrow");
    EXPECT_EQ(hero->bar.skills[2], 1012u);
    // A hero's bar follows the same copy rule as the character's: skill 1012 at keys 0 and 2 has
    // the copies 0 and 1. Counting starts anew for each bar.
    EXPECT_EQ(hero->bar.copies[2], 1u);
    EXPECT_EQ(hero->bar.skills[3], 0u);
    EXPECT_EQ(world.partyId, 4u);
    const DemoWorldMap& town = *DemoWorldFindMap(world, 1);
    ASSERT_EQ(town.gates.size(), 1u);
    // A gate is a rectangle. The first corner of the line is the low one and the second the high
    // one, so low.y is -5900 and high.x is 400.
    EXPECT_EQ(town.gates[0].low.y, -5900.0f);
    EXPECT_EQ(town.gates[0].high.x, 400.0f);
    EXPECT_EQ(town.gates[0].toMap, 2u);
    EXPECT_EQ(DemoWorldFindMap(world, 2)->gates[0].low.x, -400.5f);
}

TEST(DemoWorld, RefusedSkillsHeroesAndGates) {
    const std::string map = "map = 1 file 0x20001 spawn 0 0\n";
    // A valid hero line without its line end. It is used twice for the repeated hero, and before
    // or after a henchman to try the rules they share in both orders.
    const std::string hero = "hero = 1 party 4 agent 64 class 0x20000006 profession 1 secondary 0 level 20 name A bar 1009";
    ExpectRefused({
        {"skillbar = 1 2 3 4 5 6 7 8 9\n" + map, "line 1: more than 8 hot keys"},
        {"skillbar =\n" + map, "line 1: a bar needs one skill at least"},
        {"skillbar = 3436\n" + map, "line 1: the skill id is not a number from 0 to 3435"},
        {"skillbar = 1001 extra\n" + map, "line 1: unknown field \"extra\""},
        {"skillbar = 1001\nskillbar = 1002\n" + map, "line 2: a second skill bar"},
        {"skill = 0\n" + map, "line 1: a known skill needs a skill and a copy (not 0)"},
        {"skill = 1001 copies 0\n" + map, "line 1: a known skill needs a skill and a copy (not 0)"},
        {"skill = 1001 copies 256\n" + map, "line 1: the copies is not a number from 0 to 255"},
        {"skill = 1001\nskill = 1001\n" + map, "line 2: skill 1001 is listed twice"},
        {"attribute = 51 rank 1\n" + map, "line 1: the attribute id is not a number from 0 to 50"},
        {"attribute = 13 rank 13\n" + map, "line 1: the rank is not a number from 0 to 12"},
        {"attribute = 13 value 2\n" + map, "line 1: expected \"rank\", not \"value\""},
        {"attribute = 13 rank 1\nattribute = 13 rank 2\n" + map, "line 2: attribute 13 is listed twice"},
        {hero + "\n" + hero + "\n" + map, "line 2: hero 1 or agent 64 is a hero twice"},
        {"hero = 0 party 4 agent 64 class 0x20000006 profession 1 secondary 0 level 20 name A bar 1\n" + map,
         "line 1: a hero needs a number, a party, an agent, a profession and a name (not 0 or empty)"},
        {"hero = 38 party 4 agent 64 class 0x20000006 profession 1 secondary 0 level 20 name A bar 1\n" + map,
         "line 1: the hero is not a number from 0 to 37"},
        {"hero = 1 party 4 agent 64 class 0x30000006 profession 1 secondary 0 level 20 name A bar 1\n" + map,
         "line 1: the class is not an NPC class (0x20000000 and up, below 0x30000000)"},
        {"hero = 1 party 4 agent 64 class 0x20000006 profession 11 secondary 0 level 20 name A bar 1\n" + map,
         "line 1: the profession is not a number from 0 to 10"},
        {"hero = 1 party 4 agent 64 class 0x20000006 profession 1 secondary 0 level 20 name A\n" + map,
         "line 1: expected \"bar\", not \"\""},
        {"hero = 1 party 4 agent 64 class 0x20000006 profession 1 secondary 0 level 20 name \"Twenty characters xx\" bar 1\n" + map,
         "line 1: the hero name is longer than 19 characters"},
        {hero + "\nhenchman = party 5 agent 30 name E values 0 0\n" + map,
         "line 2: party 5 is not the party of the henchmen above"},
        {"henchman = party 4 agent 64 name E values 0 0\n" + hero + "\n" + map, "line 2: agent 64 is a henchman"},
        {"gate = 0 0 1 1 to 2\n" + map, "line 1: a gate line before any map line"},
        {map + "gate = 0 0 1 1 to 1\n", "line 2: a gate leads to another map than its own"},
        {map + "gate = 1 0 0 1 to 2\n", "line 2: a gate's first corner lies below and left of its second"},
        {map + "gate = 0 0 1 to 2\n", "line 2: the corner is not a number from -100000 to 100000"},
        {map + "gate = 0 0 1 1 2\n", "line 2: expected \"to\", not \"2\""},
        {map + "gate = 0 0 1 1 to 2\n", "map 1 has a gate to map 2, which the world does not describe"},
    });
    // A map holds a few gates at most.
    std::string gates = GATED;
    // The loop starts at 1 because map 2 already has a gate. Seven more bring it to the limit of
    // 8.
    for (u32 i = 1; i < DEMO_WORLD_GATES_MAX; ++i)
        gates += "gate = 0 0 1 1 to 1\n";
    DemoWorld world;
    std::string error;
    EXPECT_TRUE(DemoWorldParse(gates, &world, &error)) << error;
    EXPECT_FALSE(DemoWorldParse(gates + "gate = 0 0 1 1 to 1\n", &world, &error));
    EXPECT_EQ(error, "line " + std::to_string(5 + DEMO_WORLD_GATES_MAX - 1) + ": more than 8 gates on the map");
}

// The committed world's skills, heroes and gates are the ones the other
// parts of the demo are built on: the character's eight skills 1001 to 1008
// in order, the two heroes' bars, and a gate each way between the town and
// the harbour.
TEST(DemoWorld, CommittedSkillsHeroesAndGates) {
    DemoWorld world;
    std::string error;
    // OV_SOURCE_DIR has to be a string literal defined by the build: it joins with the path at
    // compile time, so the file is found whatever the working directory is.
    ASSERT_TRUE(DemoWorldRead(OV_SOURCE_DIR "/Tools/DemoWorld/DemoWorld.txt", &world, &error)) << error;
    ASSERT_TRUE(world.hasSkillBar);
    for (u32 k = 0; k < DEMO_WORLD_HOTKEYS; ++k)
        EXPECT_EQ(world.skillBar.skills[k], 1001 + k);
    const DemoWorldHero* aldric = DemoWorldFindHero(world, 1);
    const DemoWorldHero* sefa = DemoWorldFindHero(world, 2);
    // Stops before the pointers are used, since a hero that is not in the world gives null.
    ASSERT_TRUE(aldric && sefa);
    EXPECT_EQ(aldric->agent, 64u);
    EXPECT_EQ(sefa->agent, 65u);
    // Four keys of each hero's bar are compared, in order; what stands on the remaining keys is
    // not looked at.
    EXPECT_EQ(std::vector<u32>(aldric->bar.skills, aldric->bar.skills + 4), (std::vector<u32>{1009, 1010, 1011, 1001}));
    EXPECT_EQ(std::vector<u32>(sefa->bar.skills, sefa->bar.skills + 4), (std::vector<u32>{1012, 1002, 1009, 1003}));
    for (const auto& [from, to] : {std::pair<u32, u32>{1, 2}, {2, 1}}) {
        const DemoWorldMap& map = *DemoWorldFindMap(world, from);
        // The gate is used by index next, so the count is asserted first. Exactly one is allowed
        // on each of the two maps.
        ASSERT_EQ(map.gates.size(), 1u) << from;
        EXPECT_EQ(map.gates[0].toMap, to);
        // Nobody arrives standing in it.
        const DemoWorldGate& gate = map.gates[0];
        // The edges count as inside: a spawn with x equal to high.x and y within the gate would
        // fail.
        EXPECT_FALSE(map.spawn.x >= gate.low.x && map.spawn.x <= gate.high.x && map.spawn.y >= gate.low.y &&
                     map.spawn.y <= gate.high.y);
    }
}

// Counts stop at their limits, with the line that goes past one named.
TEST(DemoWorld, Limits) {
    // n records of a kind, one text a line.
    const auto maps = [](u32 n) {
        // Ids start at 1, because map 0 is refused. There is no line before the maps, so map
        // number n is on line n.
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
        // The points lie 10 units apart, and so does the last from the start or farther, so the
        // distance rule can't refuse the route before its length does.
        std::string text = MAP + "npc = 5 class 0x20000001 radius 10 max 100 route";
        for (u32 p = 0; p < n; ++p)
            text += " " + std::to_string(p * 10) + " 0";
        return text + "\n";
    };
    const auto items = [](u32 n) {
        std::string text = MAP;
        for (u32 i = 1; i <= n; ++i)
            text += "item = id " + std::to_string(i) + " type 9 file 385104 flags 0 quantity 1 name 100704\n";
        return text;
    };
    const auto code = [](u32 n) {
        // The words count up from 0. None is the terminator word, which would be refused at the
        // end of a code for its own reason.
        std::string text = MAP + "item = id 1 type 9 file 385104 flags 0 quantity 1 name 100704 code";
        for (u32 i = 0; i < n; ++i)
            text += " " + std::to_string(i);
        return text + "\n";
    };
    struct Case {
        std::string atLimit;
        std::string past;
        std::string error;
    } cases[] = {
        {items(DEMO_WORLD_ITEMS_MAX), items(DEMO_WORLD_ITEMS_MAX + 1), "line 130: more than 128 items"},
        {code(DEMO_WORLD_CODE_WORDS_MAX), code(DEMO_WORLD_CODE_WORDS_MAX + 1), "line 2: more than 64 code words"},
        {maps(DEMO_WORLD_MAPS_MAX), maps(DEMO_WORLD_MAPS_MAX + 1), "line 9: more than 8 maps"},
        {npcs(DEMO_WORLD_NPCS_MAX), npcs(DEMO_WORLD_NPCS_MAX + 1), "line 66: more than 64 NPCs on the map"},
        {route(DEMO_WORLD_ROUTE_POINTS_MAX), route(DEMO_WORLD_ROUTE_POINTS_MAX + 1),
         "line 2: a route of more than 32 points"},
    };
    for (const Case& c : cases) {
        DemoWorld world;
        std::string error;
        // The accepted text has to come out without an error. Without this half, a limit that is
        // too low by one would still give an error for the longer text.
        EXPECT_TRUE(DemoWorldParse(c.atLimit, &world, &error)) << error;
        EXPECT_FALSE(DemoWorldParse(c.past, &world, &error));
        EXPECT_EQ(error, c.error);
    }
}

// A character line: its look and career, a height below 0, the armour it
// wears; and the lines refused, each naming why.
TEST(DemoWorld, Characters) {
    // Uses the lower end of the height range, and the second character uses the upper end, 7. The
    // numbers after "wear" are pairs of an item and a dye colour, so four of them are two pieces.
    const std::string knight =
        "character = profession 3 secondary 5 chapter 1 level 20 sex 1 face 4 haircolour 7 hair 3 skin 2"
        " height -8 pvp 1 wear 44 0 40 12\n";
    DemoWorld world;
    std::string error;
    ASSERT_TRUE(DemoWorldParse(MAP + knight + "character = profession 1 secondary 0 chapter 0 level 1 sex 0 face 0"
                                             " haircolour 0 hair 0 skin 0 height 7 pvp 0\n",
                               &world, &error))
        << error;
    ASSERT_EQ(world.characters.size(), 2u);
    const DemoWorldCharacter& c = world.characters[0];
    EXPECT_EQ((std::vector<u32>{c.profession, c.secondary, c.chapter, c.level, c.sex, c.face, c.hairColour,
                                c.hairStyle, c.skin, c.pvp}),
              (std::vector<u32>{3, 5, 1, 20, 1, 4, 7, 3, 2, 1}));
    // Compared apart from the other fields because it is signed: in the row of u32 above, -8 would
    // turn into a large positive number.
    EXPECT_EQ(c.height, -8);
    ASSERT_EQ(c.worn.size(), 2u);
    EXPECT_EQ((std::vector<u32>{c.worn[0].id, c.worn[0].colour, c.worn[1].id, c.worn[1].colour}),
              (std::vector<u32>{44, 0, 40, 12}));
    EXPECT_EQ(world.characters[1].height, 7);
    // The word "wear" may be left out; the character then has an empty list.
    EXPECT_TRUE(world.characters[1].worn.empty());

    // The first nine fields of a valid line, up to the skin. A case goes on with the height, so
    // the mistake lies there or later. The line with profession 11 stops early on purpose: the
    // range is reported before the missing fields are.
    const std::string look = "character = profession 3 secondary 5 chapter 1 level 20 sex 1 face 4 haircolour 7 hair 3"
                             " skin 2 ";
    const struct {
        std::string line, error;
    } cases[] = {
        {look + "height 8 pvp 0", "the height is not a number from -8 to 7"},
        {look + "height -9 pvp 0", "the height is not a number from -8 to 7"},
        {look + "height 0 pvp 0 wear 40", "no dye colour"},
        {look + "height 0 pvp 0 wear 0 0", "worn item 0 is no item"},
        {look + "height 0 pvp 0 wear 1 0 2 0 3 0 4 0 5 0 6 0", "more than 5 worn pieces"},
        {"character = profession 0 secondary 0 chapter 0 level 1 sex 0 face 0 haircolour 0 hair 0 skin 0 height 0"
         " pvp 0",
         "a character needs a profession (not 0)"},
        {"character = profession 11 secondary 0", "the profession is not a number from 0 to 10"},
        {look + "height 0 pvp 0 cape 1", "unknown field \"cape\""},
    };
    for (const auto& k : cases) {
        DemoWorld refused;
        EXPECT_FALSE(DemoWorldParse(MAP + k.line + "\n", &refused, &error)) << k.line;
        EXPECT_NE(error.find("line 2: "), std::string::npos) << error;
        EXPECT_NE(error.find(k.error), std::string::npos) << error;
    }
}

// The committed characters can be dressed: their appearance choices lie
// within what creation offers for their profession and sex, and the armour
// they wear is an item of the composite set that their profession may wear,
// and the file of one of the world's composite items (flags 4), which the
// server puts on the character's agent on a map.
TEST(DemoWorld, CommittedCharactersWearTheCompositeSet) {
    DemoWorld world;
    std::string error;
    ASSERT_TRUE(DemoWorldRead(OV_SOURCE_DIR "/Tools/DemoWorld/DemoWorld.txt", &world, &error)) << error;
    // The loop below would pass with no characters at all, so a minimum is asserted first.
    ASSERT_GE(world.characters.size(), 4u);
    std::map<u32, u32> items;  // composite id: the profession that may wear it
    std::ifstream in(OV_SOURCE_DIR "/Tools/ModelWrite/Composite.txt");
    // The text after a '#' is dropped before the words are split. Without a '#', find gives npos
    // and substr keeps the whole line.
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string key;
        u32 id, type;
        // Skips lines that do not begin with a key and two numbers, lines of other keys, and items
        // with a type below 14.
        if (!(words >> key >> id >> type) || key != "item" || type < 14)
            continue;
        // Looks through the rest of the line for the word "profession" and stores the number
        // behind it. An item without that word gets no entry, so a character who wears it fails
        // below.
        for (std::string word; words >> word;)
            if (word == "profession")
                words >> items[id];
    }
    // A composite file that can't be opened or has changed its form leaves the map empty. Failing
    // here points at the file and not at each worn piece.
    ASSERT_FALSE(items.empty());
    for (const DemoWorldCharacter& c : world.characters) {
        SCOPED_TRACE(testing::Message() << "profession " << c.profession << " sex " << c.sex);
        // Faces are counted per chapter, so the counts of chapters 0 to 2 are added up. The
        // character's face is an index into that sum and must be below it; the other choices each
        // have one total for their profession, with the hair style's also depending on the sex.
        u32 faces = 0;
        for (u32 chapter = 0; chapter < 3; ++chapter)
            faces += ConstCharGetAppearanceCount(0, chapter, c.profession, c.sex);
        EXPECT_LT(c.face, faces);
        EXPECT_LT(c.hairColour, ConstCharAppearance1Total(c.profession));
        EXPECT_LT(c.hairStyle, ConstCharAppearance2Total(c.profession, c.sex));
        EXPECT_LT(c.skin, ConstCharAppearance7Total(c.profession));
        EXPECT_FALSE(c.worn.empty());
        for (const DemoWorldWorn& worn : c.worn) {
            // Has to come before the lookup below: operator[] would add a missing id with
            // profession 0 and hide that the composite set does not have it.
            ASSERT_EQ(items.count(worn.id), 1u) << worn.id;
            EXPECT_EQ(items[worn.id], c.profession) << worn.id;
            // Exactly one item of the world must have bit 4 in its flags and the worn id as its
            // file. None would leave nothing to put on, and two would leave the choice open.
            EXPECT_EQ(std::count_if(world.items.begin(), world.items.end(),
                                    [&](const DemoWorldItem& item) { return item.flags & 4 && item.fileId == worn.id; }),
                      1)
                << worn.id;
        }
    }
}

// A map's scene: the manifest and versions, the archers, a chest and the
// cinematic, whose shots become the script's statements byte for byte.
const std::string SCENE_ITEM = "item = id 130 type 9 file 385104 flags 0 quantity 1 name 100704\n";
// Some lines point forward: archer 18 names foe 19 before its line, and the versions name map 2,
// whose manifest is the last line. Such links can be checked only after the text has been read to
// its end. The second archer takes the edges: first shot at 0, a shot each millisecond, no flight
// time and full damage.
const std::string SCENE =
    "map = 1 file 0x20001 spawn 2048 2048 facing 64 district 1\n"
    "manifest = version 3 files 23098 84584 387016 composites 40 41\n"
    "versions = 1 2\n"
    "archer = 18 class 0x2000000B radius 24 at -2300 -3400 foe 19 after 1500 every 4000 flight 700 damage 0.2\n"
    "archer = 19 class 0x2000000C radius 20 at -1100 -3400.5 foe 18 after 0 every 1 flight 0 damage 1\n"
    "chest = agent 40 gadget 1 model 387016 scale 100 name \"Oak Chest\" at 2300 1800 opens 6000 item 130 drop 41\n"
    "cinematic = end 5000 bind 2\n"
    "shot = ground 1 -1.5 2\n"
    "shot = look 1 0 1\n"
    "shot = follow 1 3200 2\n"
    "shot = angle 1 258 1800 190 -10 ease\n"
    "shot = angle 2 0 1 -180 89\n"
    "shot = fov 1 0 60\n"
    "shot = fade 1 0 800\n"
    "shot = hold 1 4800\n"
    "map = 2 file 0x20002 spawn 0 0 facing 0 district 1\n"
    "manifest = version 2 files 387014\n";

TEST(DemoWorld, SceneRecords) {
    DemoWorld world;
    std::string error;
    // The item comes before the maps, as the chest needs item 130 to exist in the world.
    ASSERT_TRUE(DemoWorldParse(SCENE_ITEM + SCENE, &world, &error)) << error;
    const DemoWorldMap& town = world.maps[0];
    ASSERT_TRUE(town.hasManifest);
    EXPECT_EQ(town.manifest.version, 3u);
    EXPECT_EQ(town.manifest.files, (std::vector<u32>{23098, 84584, 387016}));
    EXPECT_EQ(town.manifest.composites, (std::vector<u32>{40, 41}));
    EXPECT_EQ(town.versions, (std::vector<u32>{1, 2}));
    // A manifest belongs to the map above it, as NPCs do, and its composites may be left out.
    EXPECT_EQ(world.maps[1].manifest.files, std::vector<u32>{387014});
    EXPECT_TRUE(world.maps[1].versions.empty());

    ASSERT_EQ(town.archers.size(), 2u);
    const DemoWorldArcher& a = town.archers[0];
    // Both archers are checked as rows of whole numbers; the radius, place and damage are floats
    // and are compared on their own.
    EXPECT_EQ((std::vector<u32>{a.agent, a.classId, a.foe, a.afterMs, a.everyMs, a.flightMs}),
              (std::vector<u32>{18, 0x2000000B, 19, 1500, 4000, 700}));
    EXPECT_EQ(a.radius, 24.0f);
    EXPECT_EQ(a.at.x, -2300.0f);
    EXPECT_EQ(a.damage, 0.2f);
    EXPECT_EQ(town.archers[1].at.y, -3400.5f);
    EXPECT_EQ(town.archers[1].damage, 1.0f);

    ASSERT_EQ(town.chests.size(), 1u);
    const DemoWorldChest& c = town.chests[0];
    // The row follows the order of the line's words, from the chest's own agent to the drop. The
    // last number is a second agent, for the item that comes out, and must differ from the first.
    EXPECT_EQ((std::vector<u32>{c.agent, c.gadget, c.model, c.scale, c.opensMs, c.item, c.dropAgent}),
              (std::vector<u32>{40, 1, 387016, 100, 6000, 130, 41}));
    EXPECT_EQ(c.name, u"Oak Chest");
    EXPECT_EQ(c.at.x, 2300.0f);
    EXPECT_EQ(c.at.y, 1800.0f);

    ASSERT_TRUE(town.hasCinematic);
    EXPECT_EQ(town.cinematic.endMs, 5000u);
    EXPECT_EQ(town.cinematic.bindToken, 2u);
    // Version 0, then: ground {9, token, x, y}; look {30, track, ms, token,
    // 0}; follow {29, ...}; angle {23, track, ms, distance, yaw, pitch,
    // flags}, the angles' degrees wrapped into 16 and 8 bits; fov {25,
    // track, ms, degrees, 0}; fade {10, track, ms, length}; hold {28, track, ms}.
    const std::vector<u8> script = {
        0,
        9, 1, 0x00, 0x00, 0xC0, 0xBF, 0x00, 0x00, 0x00, 0x40,
        30, 1, 0, 0, 0, 0, 1, 0,
        29, 1, 0x80, 0x0C, 0, 0, 2, 0,
        23, 1, 0x02, 0x01, 0, 0, 0x08, 0x07, 190, 0, 0xF6, 0x01,
        23, 2, 0, 0, 0, 0, 1, 0, 0x4C, 0xFF, 89, 0x00,
        25, 1, 0, 0, 0, 0, 60, 0,
        10, 1, 0, 0, 0, 0, 0x20, 0x03,
        28, 1, 0xC0, 0x12, 0, 0};
    // Numbers are stored low byte first. The time 3200 is 0x0C80 and becomes 80 0C 00 00; the
    // float -1.5 is 0xBFC00000 and becomes 00 00 C0 BF. A yaw of -180 wraps to 0xFF4C in 16 bits,
    // a pitch of -10 to 0xF6 in 8, and the word "ease" sets the flags byte after it to 1.
    EXPECT_EQ(town.cinematic.script, script);
    EXPECT_FALSE(world.maps[1].hasCinematic);
}

TEST(DemoWorld, RefusedSceneLines) {
    const std::string map = "map = 1 file 0x20001 spawn 0 0\n";
    const std::string npc = "npc = 18 class 0x20000003 radius 24 max 200 route 0 0 10 0\n";
    // Valid on its own line, but its foe 19 exists only when the next text is added. Used alone it
    // shows the check of the whole map, and used twice it shows the repeated agent.
    const std::string archer = "archer = 18 class 0x2000000B radius 24 at 0 0 foe 19 after 0 every 4000 flight 700 damage 0.2\n";
    const std::string foe = "archer = 19 class 0x2000000B radius 24 at 9 0 foe 18 after 0 every 4000 flight 700 damage 0.2\n";
    const std::string chest = "chest = agent 40 gadget 1 model 387016 scale 100 name C at 0 0 opens 1 item 130 drop 41\n";
    const std::string cine = "cinematic = end 5000\n";
    // Errors take two forms. What a line shows by itself, or with the lines above it, is reported
    // with its line number. What depends on later lines, such as a missing foe, a missing manifest
    // or a cinematic without shots, is reported with the map's number. A flight of 700 with a shot
    // each 700 ms is refused, so equal times are already too long.
    ExpectRefused({
        {"manifest = version 1 files 5\n", "line 1: a manifest line before any map line"},
        {map + "manifest = version 1 files\n", "line 2: a manifest needs a file"},
        {map + "manifest = version 1 files 5 5\n", "line 2: the files are not ascending ids above 0"},
        {map + "manifest = version 1 files 0 5\n", "line 2: the files are not ascending ids above 0"},
        {map + "manifest = version 1 files 5 composites 9 3\n", "line 2: the composites are not ascending ids above 0"},
        {map + "manifest = version 1 files 5 extra\n", "line 2: unknown field \"extra\""},
        {map + "manifest = version 1 files 5\nmanifest = version 2 files 6\n", "line 3: a second manifest"},
        {map + "versions =\n", "line 2: a versions line needs a map"},
        {map + "versions = 1 1\n", "line 2: map 1 is named twice"},
        {map + "versions = 880\n", "line 2: the map id is not a number from 0 to 879"},
        {map + "versions = 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17\n", "line 2: more than 16 maps"},
        {map + "versions = 1\n", "map 1: the versions name map 1, which has no manifest"},
        {map + archer, "map 1: archer 18's foe 19 is no archer of the map"},
        {map + archer + archer, "line 3: agent 18 is 0 or another's of the map"},
        {map + "archer = 1 class 0x2000000B radius 24 at 0 0 foe 19 after 0 every 4000 flight 700 damage 0.2\n",
         "line 2: agent 1 is 0 or another's of the map"},
        {map + "archer = 18 class 0x2000000B radius 24 at 0 0 foe 18 after 0 every 4000 flight 700 damage 0.2\n",
         "line 2: an archer shoots at another, not itself"},
        {map + "archer = 18 class 0x3000000B radius 24 at 0 0 foe 19 after 0 every 4000 flight 700 damage 0.2\n",
         "line 2: the class is not an NPC class (0x20000000 and up, below 0x30000000)"},
        {map + "archer = 18 class 0x2000000B radius 24 at 0 0 foe 19 after 0 every 700 flight 700 damage 0.2\n",
         "line 2: an arrow's flight must be shorter than the time between shots"},
        {map + "archer = 18 class 0x2000000B radius 24 at 0 0 foe 19 after 0 every 4000 flight 700 damage 0\n",
         "line 2: the damage is not a number from 0.001 to 1"},
        {map + "archer = 18 class 0x2000000B radius 24 at 0 foe 19 after 0 every 4000 flight 700 damage 0.2\n",
         "line 2: the point is not a number from -100000 to 100000"},
        {map + archer + foe + npc, "map 1: agent 18 walks and is an archer or a chest's"},
        {SCENE_ITEM + map + chest + chest, "line 4: agent 40 is 0 or another's of the map"},
        {SCENE_ITEM + map + "chest = agent 40 gadget 1 model 387016 scale 100 name C at 0 0 opens 1 item 130 drop 40\n",
         "line 3: the drop agent is the chest's own"},
        {SCENE_ITEM + map + "chest = agent 40 gadget 65536 model 1 scale 100 name C at 0 0 opens 1 item 130 drop 41\n",
         "line 3: the gadget index is not a number from 0 to 65535"},
        {SCENE_ITEM + map + "chest = agent 40 gadget 1 model 387016 scale 0 name C at 0 0 opens 1 item 130 drop 41\n",
         "line 3: a chest needs a model and a scale (not 0)"},
        {SCENE_ITEM + map + "chest = agent 40 gadget 1 model 1 scale 100 name \"A name of thirty-two characters!\" at 0 0 opens 1 item 130 drop 41\n",
         "line 3: the name is longer than 31 characters"},
        {map + chest, "map 1: chest 40's item 130 is no item of the world"},
        {map + "shot = hold 1 0\n", "line 2: a shot before the map's cinematic line"},
        {map + cine + cine, "line 3: a second cinematic"},
        {map + "cinematic = end 5000 bind 0\n", "line 2: token 0 binds nothing"},
        {map + "cinematic = end 5000 bind 256\n", "line 2: the token is not a number from 0 to 255"},
        {map + cine, "map 1: the cinematic has no shot"},
        {map + cine + "shot = zoom 1 0 5\n", "line 3: unknown shot \"zoom\""},
        {map + cine + "shot = angle 1 0 0 0 0\n", "line 3: the distance is not a number from 1 to 65535"},
        {map + cine + "shot = angle 1 0 100 360 0\n", "line 3: the yaw is not a number from -180 to 359"},
        {map + cine + "shot = angle 1 0 100 0 90\n", "line 3: the pitch is not a number from -89 to 89"},
        {map + cine + "shot = angle 1 0 100 0 0 fast\n", "line 3: unknown field \"fast\""},
        {map + cine + "shot = fov 1 0 0\n", "line 3: the field of view is not a number from 1 to 179"},
        {map + cine + "shot = hold 256 0\n", "line 3: the track is not a number from 0 to 255"},
        {map + cine + "shot = hold 1 600001\n", "line 3: the time is not a number from 0 to 600000"},
        {map + cine + "shot = look 1 0\n", "line 3: no token"},
        {map + cine + "shot = fade 1 0 65536\n", "line 3: the fade is not a number from 0 to 65535"},
    });
    // A script stops growing at its limit.
    std::string longScript = map + cine;
    // A hold statement takes 6 bytes: its code, the track and four for the time. 16384 / 6 is
    // 2730, and that many with the version byte make 16381, which still fits. One more gives 16387
    // and is refused.
    for (u32 i = 0; i < DEMO_WORLD_SCRIPT_MAX_BYTES / 6 + 1; ++i)
        longScript += "shot = hold 1 0\n";
    DemoWorld world;
    std::string error;
    EXPECT_FALSE(DemoWorldParse(longScript, &world, &error));
    EXPECT_EQ(error, "line " + std::to_string(2 + DEMO_WORLD_SCRIPT_MAX_BYTES / 6 + 1) +
                         ": a script of more than 16384 bytes");
}

TEST(DemoWorld, ReadsTheFile) {
    DemoWorld world;
    std::string error;
    // The message for a file that is not there carries the path and no line number, since nothing
    // was parsed.
    EXPECT_FALSE(DemoWorldRead("/nonexistent/DemoWorld.txt", &world, &error));
    EXPECT_EQ(error, "cannot open /nonexistent/DemoWorld.txt: no such file");
}

// Describes a footprint on the ground by its centre and radius. It serves the props as well as the
// archers and the chest, so both kinds go through the same distance test.
struct Circle {
    float x, y, r;
};

// The town square's props as circles of their footprint, read from the map's
// description.
std::vector<Circle> TownObstacles() {
    // Radii by the name of the prop. The whole word is compared, so "house" does not also match
    // "roof-house".
    const std::pair<const char*, float> radii[] = {{"fountain", 200}, {"lantern", 40}, {"stall", 140},
                                                   {"crates", 70},    {"tree", 130},   {"house", 330},
                                                   {"roof-house", 360}, {"tower", 250}};
    // If this file can't be opened the list stays empty; the caller asserts a minimum count so
    // that its distance checks don't pass for lack of props.
    std::ifstream in(OV_SOURCE_DIR "/Tools/MapWrite/TownSquare.txt");
    std::vector<Circle> circles;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key, equals, kind;
        float x, y;
        // A prop line has five words that matter: key, equals sign, kind, x and y. Lines that
        // don't fit are skipped, and what follows the y is not read.
        if (!(words >> key >> equals >> kind >> x >> y) || key != "prop")
            continue;
        // A kind without a radius in the table adds no circle, so a new kind of prop needs an
        // entry above before the routes are checked against it.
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
    // Both maps are asserted here because the lookup further down uses its pointer without another
    // check.
    ASSERT_NE(DemoWorldFindMap(world, 1), nullptr);
    ASSERT_NE(DemoWorldFindMap(world, 2), nullptr);
    // The maps' files are where the data set puts them: the map file base plus the id.
    for (const DemoWorldMap& map : world.maps)
        EXPECT_EQ(map.fileId, 0x20000u + map.id);
    const std::vector<Circle> obstacles = TownObstacles();
    // Keeps the loops below from passing over an empty or nearly empty list.
    ASSERT_GT(obstacles.size(), 25u);
    const DemoWorldMap& town = *DemoWorldFindMap(world, 1);
    ASSERT_GE(town.npcs.size(), 4u);
    for (const DemoWorldNpc& npc : town.npcs) {
        for (size_t i = 0; i < npc.route.size(); ++i) {
            const DemoWorldPoint a = npc.route[i];
            // The remainder closes the route: with three points the legs are 0 to 1, 1 to 2 and 2
            // to 0.
            const DemoWorldPoint b = npc.route[(i + 1) % npc.route.size()];
            // Walks the leg in 257 samples. The step 1/256 is exact in binary, so the sum reaches
            // 1.0 without rounding and the end point is tested too. Spots between two samples are
            // not, and a longer leg has them farther apart.
            for (float t = 0; t <= 1.0f; t += 1.0f / 256) {
                const float x = a.x + (b.x - a.x) * t, y = a.y + (b.y - a.y) * t;
                // The NPC keeps clear when its centre is farther from the prop's centre than both
                // radii together. Beside a lantern of radius 40, an NPC of radius 24 must stay
                // more than 64 away.
                for (const Circle& c : obstacles)
                    ASSERT_GT(std::hypot(x - c.x, y - c.y), c.r + npc.radius)
                        << "NPC " << npc.agent << " at " << x << "," << y << " meets the prop at " << c.x << "," << c.y;
                // The pond's sand, an ellipse round the water.
                const float px = (x - 2600) / 1000, py = (y + 2600) / 420;
                // The ellipse has its centre at (2600, -2600) and reaches 1000 along x and 420
                // along y. A sum above 1 is outside; the point (3600, -2600) gives exactly 1 and
                // fails. The NPC's centre is tested here, without its radius.
                ASSERT_GT(px * px + py * py, 1.0f) << "NPC " << npc.agent << " in the pond at " << x << "," << y;
                // The larger of the two distances from the middle must stay below 5800, which
                // keeps the route within a square round the origin.
                ASSERT_LT(std::max(std::fabs(x), std::fabs(y)), 5800.0f);
            }
        }
    }
    // The archers and the chest stand on open ground too, clear of the
    // player's spawn and of every walker's route (a walker's radius and
    // theirs apart, with room to spare).
    std::vector<std::pair<u32, Circle>> standing;
    for (const DemoWorldArcher& archer : town.archers)
        standing.push_back({archer.agent, {archer.at.x, archer.at.y, archer.radius}});
    // A chest's record has no radius, so 60 stands in for its footprint.
    for (const DemoWorldChest& chest : town.chests)
        standing.push_back({chest.agent, {chest.at.x, chest.at.y, 60}});
    // Two archers and one chest. The exact count makes a change of the scene visible here, so that
    // the spacing is looked at again.
    ASSERT_EQ(standing.size(), 3u);
    constexpr float ROOM = 100;
    for (const auto& [agent, s] : standing) {
        for (const Circle& c : obstacles)
            EXPECT_GT(std::hypot(s.x - c.x, s.y - c.y), c.r + s.r) << agent << " stands in the prop at " << c.x;
        const float px = (s.x - 2600) / 1000, py = (s.y + 2600) / 420;
        EXPECT_GT(px * px + py * py, 1.0f) << agent << " stands in the pond";
        // The gap to the spawn is the standing one's radius, 24 and the spare room. For the chest
        // that is 60 + 24 + 100, so it must be more than 184 away.
        EXPECT_GT(std::hypot(s.x - town.spawn.x, s.y - town.spawn.y), s.r + 24 + ROOM) << agent;
        for (const DemoWorldNpc& npc : town.npcs) {
            for (size_t i = 0; i < npc.route.size(); ++i) {
                const DemoWorldPoint a = npc.route[i];
                const DemoWorldPoint b = npc.route[(i + 1) % npc.route.size()];
                // The same sampling as for the props above, again with the leg back to the start,
                // but now measured against one standing place.
                for (float t = 0; t <= 1.0f; t += 1.0f / 256) {
                    const float x = a.x + (b.x - a.x) * t, y = a.y + (b.y - a.y) * t;
                    // An ASSERT ends the test at the first sample that is too close, where an
                    // EXPECT would report each sample along the same stretch.
                    ASSERT_GT(std::hypot(x - s.x, y - s.y), s.r + npc.radius + ROOM)
                        << agent << " stands on NPC " << npc.agent << "'s route at " << x << "," << y;
                }
            }
        }
    }
    // Three NPCs walk at least, beside the archers who stand.
    EXPECT_GE(town.npcs.size(), 3u);
}

// What the events name is described above them: a hero, an item in a bag.
const std::string EVENT_WORLD =
    "inventory = 1\n"
    "bag = type 1 index 0 id 10 slots 20\n"
    "item = id 101 type 27 file 385101 flags 0 quantity 5 name 100701\n"
    "item = id 102 type 27 file 385101 flags 0 quantity 1 name 100701\n"
    "place = item 101 bag 10 slot 0\n"
    "hero = 2 party 4 agent 65 class 0x20000007 profession 6 secondary 0 level 20 name S bar 1001\n" + MAP;

// Each action with its words, and the times: after the ready, and again
// every so many ms.
TEST(DemoWorld, Events) {
    // The lines cover the optional parts and the ends of the ranges: with and without a repeat, a
    // time in hex, the longest time of 3600000 ms and the largest 32-bit gold. The quantity names
    // item 101, which EVENT_WORLD places in a bag.
    const std::string text = EVENT_WORLD +
                             "event = after 0 effect 8 0.4\n"
                             "event = after 1500 every 250 error \"Not [here] \\\\ now\"\n"
                             "event = after 0x10 defeat\n"
                             "event = after 3600000 every 3600000 revive\n"
                             "event = after 5 heromode 2 2\n"
                             "event = after 6 gold 4294967295\n"
                             "event = after 7 quantity 101 65535\n"
                             "event = after 8 effect 0 0\n"
                             "event = after 9 effect 1 1\n";
    DemoWorld world;
    std::string error;
    ASSERT_TRUE(DemoWorldParse(text, &world, &error)) << error;
    const std::vector<DemoWorldEvent>& events = world.maps[0].events;
    // The table below is indexed by the event's number, so the count has to match first. Events
    // keep the order of their lines, even though their times are not sorted.
    ASSERT_EQ(events.size(), 9u);
    struct Expected {
        u32 after, every, action, value0, value1;
    };
    // An effect's strength is stored as a count of fifths: 0.4 becomes 2 and 1 becomes 5. The time
    // 0x10 is 16. Actions with fewer than two numbers leave the unused values 0, and a line
    // without "every" has a repeat time of 0.
    const Expected expected[] = {
        {0, 0, DEMO_WORLD_ACTION_EFFECT, 8, 2},
        {1500, 250, DEMO_WORLD_ACTION_ERROR, 0, 0},
        {16, 0, DEMO_WORLD_ACTION_DEFEAT, 0, 0},
        {3600000, 3600000, DEMO_WORLD_ACTION_REVIVE, 0, 0},
        {5, 0, DEMO_WORLD_ACTION_HERO_MODE, 2, 2},
        {6, 0, DEMO_WORLD_ACTION_GOLD, 0xFFFFFFFF, 0},
        {7, 0, DEMO_WORLD_ACTION_QUANTITY, 101, 65535},
        {8, 0, DEMO_WORLD_ACTION_EFFECT, 0, 0},
        {9, 0, DEMO_WORLD_ACTION_EFFECT, 1, 5},
    };
    for (size_t i = 0; i < events.size(); ++i) {
        const Expected& e = expected[i];
        EXPECT_EQ((std::vector<u32>{events[i].afterMs, events[i].everyMs, events[i].action, events[i].values[0],
                                    events[i].values[1]}),
                  (std::vector<u32>{e.after, e.every, e.action, e.value0, e.value1}))
            << "event " << i;
    }
    // The file text has two backslashes and the event keeps both, along with the brackets: a
    // quoted text has no escapes.
    EXPECT_EQ(events[1].text, u"Not [here] \\\\ now");
    EXPECT_STREQ(DemoWorldActionName(events[4].action), "heromode");
    // The number just past the last action gives an empty string and not a null pointer, so the
    // result can be printed.
    EXPECT_STREQ(DemoWorldActionName(DEMO_WORLD_ACTIONS), "");
}

TEST(DemoWorld, RefusedEvents) {
    const std::string w = EVENT_WORLD;
    const std::string line = "line " + std::to_string(std::count(w.begin(), w.end(), '\n') + 1) + ": ";
    // Similar mistakes are kept apart by their messages: 99 is a valid number but too short a
    // repeat, while -5 and a missing number are no number in range. A strength of 0.5 lies between
    // two and three fifths and is refused, not rounded. Item 102 is described but in no bag, and
    // item 7 does not exist; both get the same reason.
    ExpectRefused({
        {"event = after 0 defeat\n" + MAP, "line 1: a event line before any map line"},
        {w + "event = after 0 dance\n", line + "unknown action \"dance\""},
        {w + "event = after 0\n", line + "no action"},
        {w + "event = 0 defeat\n", line + "expected \"after\", not \"0\""},
        {w + "event = after -1 defeat\n", line + "the time is not a number from 0 to 3600000"},
        {w + "event = after 3600001 defeat\n", line + "the time is not a number from 0 to 3600000"},
        {w + "event = after 99999999999999999999 defeat\n", line + "the time is not a number from 0 to 3600000"},
        {w + "event = after 0 every 99 defeat\n", line + "the repeat time is below 100 ms"},
        {w + "event = after 0 every -5 defeat\n", line + "the repeat time is not a number from 0 to 3600000"},
        {w + "event = after 0 every defeat\n", line + "the repeat time is not a number from 0 to 3600000"},
        {w + "event = after 0 defeat now\n", line + "unknown field \"now\""},
        {w + "event = after 0 effect 9 0.2\n", line + "the effect kind is not a number from 0 to 8"},
        {w + "event = after 0 effect 2\n", line + "no strength"},
        {w + "event = after 0 effect 2 1.2\n", line + "the strength is not a number from 0 to 1"},
        {w + "event = after 0 effect 2 0.5\n", line + "the strength is not a multiple of 0.2"},
        {w + "event = after 0 effect 2 nan\n", line + "the strength is not a number from 0 to 1"},
        {w + "event = after 0 error\n", line + "no error text"},
        {w + "event = after 0 error \"\"\n", line + "the error text is empty"},
        {w + "event = after 0 error \"a\tb\"\n", line + "a control character in the value"},
        {w + "event = after 0 error \"" + std::string(201, 'x') + "\"\n",
         line + "the error text is longer than 200 characters"},
        {w + "event = after 0 heromode 2\n", line + "no AI mode"},
        {w + "event = after 0 heromode 2 3\n", line + "the AI mode is not a number from 0 to 2"},
        {w + "event = after 0 heromode 1 0\n", line + "hero 1 has no hero line above"},
        {w + "event = after 0 gold -1\n", line + "the gold is not a number from 0 to 4294967295"},
        {w + "event = after 0 gold 4294967296\n", line + "the gold is not a number from 0 to 4294967295"},
        {MAP + "event = after 0 gold 5\n", "line 2: the gold action needs an inventory line above"},
        {w + "event = after 0 quantity 102 2\n", line + "item 102 is placed in no bag above"},
        {w + "event = after 0 quantity 7 2\n", line + "item 7 is placed in no bag above"},
        {w + "event = after 0 quantity 101 0\n", line + "the quantity is 0"},
        {w + "event = after 0 quantity 101 65536\n", line + "the quantity is not a number from 0 to 65535"},
        {w + "event = after 0 quantity 101\n", line + "no quantity"},
    });
    // A map holds a few dozen events at most.
    std::string many = MAP;
    // Equal events may repeat, as nothing requires them to differ, so the count alone decides.
    for (u32 i = 0; i < DEMO_WORLD_EVENTS_MAX; ++i)
        many += "event = after 0 defeat\n";
    DemoWorld world;
    std::string error;
    EXPECT_TRUE(DemoWorldParse(many, &world, &error)) << error;
    EXPECT_FALSE(DemoWorldParse(many + "event = after 0 defeat\n", &world, &error));
    EXPECT_EQ(error, "line " + std::to_string(DEMO_WORLD_EVENTS_MAX + 2) + ": more than 64 events on the map");
}

}  // namespace
