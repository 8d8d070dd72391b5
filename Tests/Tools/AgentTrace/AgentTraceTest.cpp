// The agent trace against the loopback server's road on the demo world: the
// server sees the ready, the client reaches map ready with nothing logged as
// an error, every NPC stays near the route the server walks it on at every
// tick, and two runs print the same agent lines. A run quits the process's
// event loop, so each runs in a child of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Event/EvtScenario.h"
#include "Tools/AgentTrace/AgentTrace.h"
#include "Tools/DataSet/DataSet.h"
#include "Tools/DataSet/DataSetTexts.h"
#include "Tools/DemoWorld/DemoWorld.h"

namespace {

const char* const WORLD = OV_SOURCE_DIR "/Tools/DemoWorld/DemoWorld.txt";
constexpr u32 RUN_MS = 4000;
constexpr float ROUTE_SLACK = 25.0f;

// One agent line: "t=<ms> agent <id> kind <k> npc|player|other at <x> <y> ...".
struct AgentLine {
    u32 id;
    bool npc;
    float x, y;
};

bool ParseAgentLine(const std::string& line, AgentLine* out) {
    std::istringstream in(line);
    std::string time, word, kindWord, role, at;
    u32 kind;
    if (!(in >> time >> word) || word != "agent")
        return false;
    if (!(in >> out->id >> kindWord >> kind >> role >> at >> out->x >> out->y) || at != "at")
        return false;
    out->npc = role == "npc";
    return true;
}

std::vector<std::string> s_lines;
AgentTraceSummary s_summary;

int Trace(u32 ms) {
    AgentTraceOptions options;
    options.worldPath = WORLD;
    options.ms = ms;
    return AgentTraceRun(options, [](const std::string& line) { s_lines.push_back(line); }, &s_summary);
}

bool Has(const std::string& part) {
    for (const std::string& line : s_lines)
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

void PrintLines() {
    for (const std::string& line : s_lines)
        std::fprintf(stderr, "  %s\n", line.c_str());
}

void RoadAndRoutes() {
    DemoWorld world;
    std::string error;
    CHECK(DemoWorldRead(WORLD, &world, &error));
    const DemoWorldMap& map = world.maps.front();
    CHECK(Trace(RUN_MS) == AGENT_TRACE_EXIT_OK);

    // The server saw the ready; the client reached map ready and kept its
    // resume record.
    CHECK(Has("road: server got 0x91 (ready)"));
    CHECK(Has("road: map " + std::to_string(map.id) + " ready"));
    CHECK(Has("road: resume record saved"));
    CHECK(s_summary.readySent && s_summary.mapReady);
    // Nothing logged as an error, and no position check failed.
    CHECK(!Has("log: "));
    CHECK(!Has("position out of sync with server"));
    CHECK(s_summary.errorsLogged == 0 && s_summary.outOfSync == 0);

    // Every NPC of the map on a line at each tick (the first in the map and
    // one for each 250 ms after), within 25 units of its route, and some of
    // them walked.
    std::map<u32, u32> linesOf;
    u32 moved = 0;
    for (const std::string& line : s_lines) {
        AgentLine agent;
        if (!ParseAgentLine(line, &agent))
            continue;
        ++linesOf[agent.id];
        if (!agent.npc)
            continue;
        const auto npc = std::find_if(map.npcs.begin(), map.npcs.end(),
                                      [&](const DemoWorldNpc& n) { return n.agent == agent.id; });
        CHECK(npc != map.npcs.end());
        if (npc == map.npcs.end())
            continue;
        const float off = AgentTraceRouteDistance(npc->route, agent.x, agent.y);
        if (off > ROUTE_SLACK) {
            std::fprintf(stderr, "%.1f from its route: %s\n", (double)off, line.c_str());
            g_scenarioFailed = true;
        }
        moved += agent.x != npc->route[0].x || agent.y != npc->route[0].y;
    }
    const u32 ticks = RUN_MS / AGENT_TRACE_LINE_MS;
    for (const DemoWorldNpc& npc : map.npcs)
        CHECK(linesOf[npc.agent] >= ticks);
    CHECK(linesOf[map.playerAgent] >= ticks);
    CHECK(moved > 0);
    // The NPCs, the player and the heroes who stand beside it.
    CHECK(s_summary.agentsSeen == map.npcs.size() + 1 + world.heroes.size());
    CHECK(s_summary.npcFarthest <= ROUTE_SLACK);
    if (g_scenarioFailed)
        PrintLines();
}

TEST(AgentTrace, TheDemoWorldsRoadReachesMapReadyWithItsNpcsOnTheirRoutes) {
    EXPECT_SCENARIO_CHILD(120, RoadAndRoutes());
}

bool HasItemLine(const std::string& head, const std::u16string& name) {
    return Has("items: " + head + " name \"" + std::string(name.begin(), name.end()));
}

// The clients' belongings as the world gives them, their names decoded from
// the demo's English strings; the trade partner's offer once it asked.
void ItemsAgainstTheWorld() {
    DemoWorld world;
    std::string error;
    CHECK(DemoWorldRead(WORLD, &world, &error));
    const std::map<u32, std::u16string> texts = DataSetParseTexts(g_dataSetTexts);
    const DemoWorldPartner& partner = world.maps.front().partner;
    AgentTraceOptions options;
    options.worldPath = WORLD;
    options.ms = partner.afterMs + 1000;
    options.items = true;
    CHECK(AgentTraceRun(options, [](const std::string& line) { s_lines.push_back(line); }, &s_summary) ==
          AGENT_TRACE_EXIT_OK);
    CHECK(s_summary.errorsLogged == 0);
    CHECK(!Has("(not decoded)"));

    for (const DemoWorldPlace& place : world.places) {
        const DemoWorldBag* bag = DemoWorldFindBag(world, place.bag);
        const DemoWorldItem* item = DemoWorldFindItem(world, place.item);
        CHECK(bag && item && texts.count(item->nameText));
        if (!bag || !item || !texts.count(item->nameText))
            continue;
        const std::string where = bag->type == 2 ? "equipped slot " + std::to_string(place.slot)
                                                 : "bag " + std::to_string(bag->index) + " slot " +
                                                       std::to_string(place.slot);
        if (!HasItemLine(where + " item " + std::to_string(item->id) + " quantity " + std::to_string(item->quantity),
                         texts.at(item->nameText))) {
            std::fprintf(stderr, "no line for item %u in bag %u\n", item->id, place.bag);
            g_scenarioFailed = true;
        }
    }
    CHECK(Has("items: gold " + std::to_string(world.gold) + " storage " + std::to_string(world.storageGold)));
    // Set 0 holds the sword in the main hand and the shield in the other.
    CHECK(HasItemLine("set 0 main (in hand) item 101 quantity 1", u"Harbourguard Sword"));
    CHECK(HasItemLine("set 0 off (in hand) item 102 quantity 1", u"Oaken Buckler"));
    CHECK(Has("items: party " + std::to_string(world.partyId) + " players 1 henchmen " +
              std::to_string(world.henchmen.size())));
    for (const DemoWorldTournament& tourn : world.tournaments) {
        const std::u16string& name = texts.at(tourn.nameText);
        CHECK(Has("items: tournament " + std::to_string(tourn.id) + " kind " + std::to_string(tourn.kind) +
                  " name \"" + std::string(name.begin(), name.end()) + "\""));
    }
    CHECK(Has("items: tournament 3 round 1 match 4 team \"Gull Wardens\" tag \"GW\""));
    CHECK(Has("items: trade partner offer gold " + std::to_string(partner.gold) + " items 1"));
    CHECK(HasItemLine("trade partner offer item " + std::to_string(partner.item) + " quantity " +
                          std::to_string(partner.quantity),
                      u"Pearl Ring"));
    if (g_scenarioFailed)
        PrintLines();
}

TEST(AgentTrace, ItemsPrintTheWorldsBelongingsWithTheirNamesDecoded) {
    EXPECT_SCENARIO_CHILD(120, ItemsAgainstTheWorld());
}

// The agent lines of a run, without their times, to a file.
void AgentLinesTo(const std::string& path) {
    CHECK(Trace(2000) == AGENT_TRACE_EXIT_OK);
    std::ofstream out(path);
    for (const std::string& line : s_lines) {
        const size_t agent = line.find(" agent ");
        if (agent != std::string::npos)
            out << line.substr(agent + 1) << "\n";
    }
}

// The test binary's own folder: another run of the suite at the same time
// (another build's) writes files of the same names under /tmp.
std::string TestFolder() {
    return std::getenv("OV_TEST_ROOT");
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The clock is stepped on the server's ticks: however long the road took,
// the agents stand and walk alike in every run.
TEST(AgentTrace, TwoRunsPrintTheSameAgentLines) {
    const std::string folder = TestFolder();
    const std::string first = folder + "/AgentTraceFirst.txt", second = folder + "/AgentTraceSecond.txt";
    EXPECT_SCENARIO_CHILD(120, AgentLinesTo(first));
    EXPECT_SCENARIO_CHILD(120, AgentLinesTo(second));
    const std::string a = ReadWhole(first), b = ReadWhole(second);
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    std::remove(first.c_str());
    std::remove(second.c_str());
}

TEST(AgentTrace, BadArgumentsGiveTheUsageAndExitCode2) {
    const std::vector<std::vector<const char*>> cases = {
        {},
        {"-world"},
        {"-ms", "100"},
        {"-world", ""},
        {"-world", "w", "-ms", "0"},
        {"-world", "w", "-ms", "-5"},
        {"-world", "w", "-ms", "12x"},
        {"-world", "w", "-ms", "3600001"},
        {"-world", "w", "-ms", "99999999999999999999"},
        {"-world", "w", "-world", "v"},
        {"-world", "w", "-ms", "5", "-ms", "6"},
        {"-world", "w", "-fast", "1"},
        {"-world", "w", "-items", "-items"},
        {"-items"},
        {"w"},
    };
    for (const auto& args : cases) {
        std::vector<const char*> argv = {"OvAgentTrace"};
        argv.insert(argv.end(), args.begin(), args.end());
        std::string text;
        for (const char* arg : args)
            text += std::string(" '") + arg + "'";
        SCOPED_TRACE(text);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(AgentTraceMain((int)argv.size(), argv.data()), AGENT_TRACE_EXIT_USAGE);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(AGENT_TRACE_USAGE), std::string::npos) << err;
    }
}

TEST(AgentTrace, ArgumentsInEitherOrderWithTheDefaultTime) {
    const struct {
        std::vector<const char*> args;
        u32 ms;
        bool items;
    } cases[] = {
        {{"-world", "w.txt"}, AGENT_TRACE_DEFAULT_MS, false},
        {{"-ms", "1", "-world", "w.txt"}, 1, false},
        {{"-world", "w.txt", "-ms", "3600000"}, AGENT_TRACE_MAX_MS, false},
        {{"-items", "-world", "w.txt"}, AGENT_TRACE_DEFAULT_MS, true},
        {{"-world", "w.txt", "-items", "-ms", "7"}, 7, true},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv = {"OvAgentTrace"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        AgentTraceOptions options;
        std::string error;
        ASSERT_TRUE(AgentTraceParseArgs((int)argv.size(), argv.data(), &options, &error)) << error;
        EXPECT_EQ(options.worldPath, "w.txt");
        EXPECT_EQ(options.ms, c.ms);
        EXPECT_EQ(options.items, c.items);
    }
}

// A world that does not parse is named with the parser's error, and nothing runs.
TEST(AgentTrace, AWorldThatDoesNotParseExitsWith1AndSaysWhy) {
    const std::string path = TestFolder() + "/AgentTraceBadWorld.txt";
    std::ofstream(path) << "map = 1 file\n";
    for (const std::string& worldPath : {path, std::string("/nonexistent/World.txt")}) {
        SCOPED_TRACE(worldPath);
        std::string expected;
        DemoWorld world;
        ASSERT_FALSE(DemoWorldRead(worldPath, &world, &expected));
        std::vector<std::string> lines;
        AgentTraceSummary summary;
        AgentTraceOptions options;
        options.worldPath = worldPath;
        EXPECT_EQ(AgentTraceRun(options, [&](const std::string& line) { lines.push_back(line); }, &summary),
                  AGENT_TRACE_EXIT_FAILED);
        EXPECT_EQ(lines, std::vector<std::string>{expected});
    }
    std::remove(path.c_str());
}

// A world whose first map is none the map writer makes has nothing to load:
// it is named, and nothing runs.
TEST(AgentTrace, AWorldWithoutADemoMapExitsWith1) {
    const std::string path = TestFolder() + "/AgentTraceOtherMap.txt";
    std::ofstream(path) << "map = 1 file 0x20009 spawn 0 0 facing 0 district 1\n"
                           "npc = 12 class 0x20000003 radius 24 max 200 route 0 0 100 0\n";
    DemoWorld world;
    std::string error;
    ASSERT_TRUE(DemoWorldRead(path, &world, &error)) << error;
    std::vector<std::string> lines;
    AgentTraceOptions options;
    options.worldPath = path;
    EXPECT_EQ(AgentTraceRun(options, [&](const std::string& line) { lines.push_back(line); }, nullptr),
              AGENT_TRACE_EXIT_FAILED);
    EXPECT_EQ(lines, std::vector<std::string>{"no demo map has file 0x20009"});
    std::remove(path.c_str());
}

TEST(AgentTrace, RouteDistanceCoversTheWayBackToTheFirstPoint) {
    const std::vector<DemoWorldPoint> square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    const std::vector<DemoWorldPoint> line = {{0, 0}, {100, 0}};
    const struct {
        const std::vector<DemoWorldPoint>* route;
        float x, y, distance;
    } cases[] = {
        {&square, 50, 0, 0},      // on the first leg
        {&square, 0, 50, 0},      // on the way back from the last point to the first
        {&square, -10, 50, 10},   // beside it
        {&square, 50, 50, 50},    // the middle, 50 from every side
        {&square, -30, -40, 50},  // past a corner: from the corner
        {&line, 50, 25, 25},      // out and back on one segment
        {&line, 130, 40, 50},     // past its end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        EXPECT_NEAR(AgentTraceRouteDistance(*c.route, c.x, c.y), c.distance, 1e-4f);
    }
}

}  // namespace
