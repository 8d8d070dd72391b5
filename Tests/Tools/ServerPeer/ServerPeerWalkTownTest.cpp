// The player's own agent on the town square as the map writer writes it,
// headless: the real character client and agent simulation on the map
// against the loopback game server with the same ground loaded as its map,
// on stepped clocks that move together. A held key stops at the fountain, a
// house, the pond and the map's edge or slides along them, her body clear of
// the props, a click behind a house walks round it, one inside a wall to
// where she clears it, and the server has her where the client does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Ov/Char/Char.h"
#include "Tests/Tools/ServerPeer/ServerPeerTownMap.h"
#include "Tests/Tools/ServerPeer/ServerPeerWalkClient.h"
#include "Tests/Tools/MapWrite/TownFootprints.h"

namespace {

using namespace GcScenario;

constexpr u32 TOWN = 1;
constexpr AgentId PLAYER_AGENT = 1;
constexpr u32 CONNECT_STEP_MS = 10;
constexpr u32 STEP_MS = 50;
constexpr float HELD = 768;  // the distance a held key asks for, as the walking module does
// The walkable ground ends this far inside the map's rectangle.
constexpr float EDGE = 6000;
// How far the client's agent may be from where the server has her within a
// tick: the server's walk looked at every 5 ms.
constexpr float IN_STEP = 1 + SERVER_PEER_PLAYER_SPEED * 0.005f;
// The body the footprints keep clear is the one the server gives her.
static_assert(TOWN_BODY_RADIUS == SERVER_PEER_PLAYER_RADIUS);

u32 Moves() {
    std::lock_guard<std::mutex> lock(s_lock);
    return (u32)std::count_if(s_logs.begin(), s_logs.end(),
                              [](const std::u16string& text) { return text.starts_with(u"move 1 ("); });
}

// Runs a command of the player on the context and waits for the server's answer.
void Command(std::function<void()> command) {
    const u32 before = Moves();
    OnContext([&] {
        command();
        NetGameClientFlush();
    });
    std::unique_lock<std::mutex> lock(s_lock);
    s_changed.wait_for(lock, std::chrono::milliseconds(WAIT_MS), [&] {
        return (u32)std::count_if(s_logs.begin(), s_logs.end(), [](const std::u16string& text) {
                   return text.starts_with(u"move 1 (");
               }) > before;
    });
}

AgentPoint Here() {
    AgentPoint p{};
    OnContext([&] { AgentGetPoint(&p, PLAYER_AGENT); });
    return p;
}

// What a walk did, step by step.
struct Walked {
    std::vector<DemoWorldPoint> points;  // the client's agent after each step
    float apart = 0;                      // the most the server's point was from it
};

// Steps both clocks on for ms, a step at a time, with again() called on the
// context every againMs (0: never), following the agent; stops early once
// she stands at `until` when it is given.
Walked Follow(u32 ms, u32 againMs = 0, std::function<void()> again = nullptr, const DemoWorldPoint* until = nullptr) {
    Walked walked;
    for (u32 t = 0; t < ms; t += STEP_MS) {
        if (againMs && t && t % againMs == 0)
            Command(again);
        StepPeerClocks(STEP_MS, TOWN, STEP_MS);
        const AgentPoint p = Here();
        walked.points.push_back({p.x, p.y});
        // The player's clock runs on from the server's last tick and is
        // drawn back to it at the next: it is within a tick of it.
        const u32 serverTime = s_peer->ServerTime(TOWN);
        float apart = INFINITY;
        for (u32 off = 0; off <= 2 * SERVER_PEER_TICK_MS; off += 5) {
            DemoWorldPoint server{};
            CHECK(s_peer->PlayerPoint(TOWN, serverTime - SERVER_PEER_TICK_MS + off, &server));
            apart = std::min(apart, std::hypot(server.x - p.x, server.y - p.y));
        }
        walked.apart = std::max(walked.apart, apart);
        if (until && p.x == until->x && p.y == until->y)
            break;
    }
    return walked;
}

// The stop where the client has her: the server takes it (0x28) and stands
// her there, rather than putting her back where it has her (0x2C), which
// lies further off.
bool StopTaken() {
    const AgentPoint p = Here();
    Command([] { CharCliSendPositionReport(); });
    DemoWorldPoint server{};
    CHECK(s_peer->PlayerPoint(TOWN, s_peer->ServerTime(TOWN), &server));
    // The answer reaches her before she moves on.
    StepPeerClocks(SERVER_PEER_TICK_MS, TOWN, STEP_MS);
    return server.x == p.x && server.y == p.y;
}

// Walks to a point by a click and stands there.
void GoTo(DemoWorldPoint to) {
    Command([to] { CharCliMoveToPoint({to.x, to.y, 0, 0}); });
    Follow(30000, 0, nullptr, &to);
    const AgentPoint p = Here();
    CHECK(std::hypot(p.x - to.x, p.y - to.y) < 1);
    CHECK(StopTaken());
}

bool Logs(const char16_t* part) {
    std::lock_guard<std::mutex> lock(s_lock);
    return std::any_of(s_logs.begin(), s_logs.end(),
                       [&](const std::u16string& text) { return text.find(part) != std::u16string::npos; });
}

std::string Trace(const Walked& walked) {
    std::string out;
    for (size_t i = 0; i < walked.points.size(); i += 10)
        out += "(" + std::to_string(walked.points[i].x) + ", " + std::to_string(walked.points[i].y) + ") ";
    return out;
}

void WalksOnTheTown() {
    if (!GcPeerEnterTown(CONNECT_STEP_MS))
        return;
    StepPeerClocks(500, TOWN, STEP_MS);
    // Held toward the fountain, the nearest house, the pond and the map's
    // edge, straight and slanting: she stops at the edge or slides along
    // it, never in, and gets short of where an open walk would have taken her.
    for (const TownHeldWalk& c : TOWN_HELD_WALKS) {
        std::fprintf(stderr, "%s\n", c.label);
        GoTo(c.from);
        const float length = std::hypot(c.delta.x, c.delta.y);
        const Vec2 direction = {c.delta.x / length, c.delta.y / length};
        auto press = [direction] { CharCliMoveDirection(direction, HELD, 1, 0, true); };
        Command(press);
        const Walked walked = Follow(3000, 1000, press);
        std::string where;
        CHECK(TownPointsKeepOut(walked.points, &where));
        CHECK(walked.apart <= IN_STEP);
        const DemoWorldPoint end = walked.points.back();
        CHECK(std::hypot(end.x - c.from.x, end.y - c.from.y) < 3 * SERVER_PEER_PLAYER_SPEED - 1);
        CHECK(std::fabs(end.x) <= EDGE && std::fabs(end.y) <= EDGE);
        if (!where.empty() || walked.apart > IN_STEP)
            std::fprintf(stderr, "  enters at %s, apart %g: %s\n", where.c_str(), double(walked.apart),
                         Trace(walked).c_str());
        CHECK(StopTaken());
    }
    // A click behind the house walks round it to the click.
    const DemoWorldPoint front = {700, 1700}, behind = {700, 2300};
    GoTo(front);
    Command([behind] { CharCliMoveToPoint({behind.x, behind.y, 0, 0}); });
    const Walked round = Follow(6000, 0, nullptr, &behind);
    std::string where;
    CHECK(TownPointsKeepOut(round.points, &where));
    CHECK(round.apart <= IN_STEP);
    const DemoWorldPoint end = round.points.back();
    CHECK(std::hypot(end.x - behind.x, end.y - behind.y) < 1);
    CHECK(StopTaken());
    // A click inside the house's wall or the fountain's basin: to where her
    // body clears it.
    const struct {
        DemoWorldPoint from, click, end;
    } inside[] = {
        {front, {700, 1960}, {700, 1900 - TOWN_BODY_RADIUS}},
        {{0, 700}, {0, 100}, {0, 160 + TOWN_BODY_RADIUS}},
    };
    for (const auto& c : inside) {
        GoTo(c.from);
        Command([c] { CharCliMoveToPoint({c.click.x, c.click.y, 0, 0}); });
        const Walked walked = Follow(3000);
        CHECK(TownPointsKeepOut(walked.points, &where));
        CHECK(walked.apart <= IN_STEP);
        const DemoWorldPoint stop = walked.points.back();
        CHECK(std::hypot(stop.x - c.end.x, stop.y - c.end.y) < 2);
        CHECK(StopTaken());
    }
    // Nothing went out of the world or off the ground's queries on the way.
    CHECK(!Logs(u"outside the world"));
    CHECK(!Logs(u"invalid params"));
    CHECK(!Logs(u"out of sync"));
}

void WithTheMap(ServerPeerScript* script) {
    ServerPeerUseMap(script);
}

TEST(ServerPeerWalkTown, HeldKeysStopAtWallsAndClicksGoRoundAsTheServerWalksThem) {
    ServerPeerWalkClient::s_prepare = ServerPeerTownMap::Prepare;
    EXPECT_SCENARIO_CHILD(300, GcPeerRunOnWorld(ServerPeerWalkClient::Create, WalksOnTheTown, ServerPeerWalkClient::End,
                                                ServerPeerTownMap::UseTownArchive, nullptr, {}, WithTheMap));
}

}  // namespace
