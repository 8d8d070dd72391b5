// The loopback game server's skills against the real character client, in
// process and headless on the demo world: the town's bars as the map's start
// tells them, a swap of two hot keys the peer keeps for the next session,
// the gate to the harbour, where the eight keys' skills are used, activated
// and recharged, a use while recharging sends nothing, the bar edits are
// refused and the heroes' commands answered. The peer and the client run on
// stepped clocks that move together.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Ov/Char/Char.h"
#include "Ov/Const/Const.h"
#include "Tests/Tools/ServerPeer/ServerPeerWalkClient.h"

namespace {

using namespace GcScenario;

constexpr u32 TOWN = 1, HARBOUR = 2;
constexpr u32 PLAYER = 1, HERO = 64;
constexpr u32 CONNECT_STEP_MS = 10;
constexpr float WORLD_HALF = 6144.0f;
constexpr u32 C2S_SKILL_USE = 70, C2S_SKILL_USE_TYPE_14 = 39;
// Where the state file's path travels to the scenario's process.
constexpr char STATE_PATH_VARIABLE[] = "OV_SKILL_PEER_STATE";

void Prepare(const MissionUiMapPrepare&) {
    AgentSetWorldDims({-WORLD_HALF, -WORLD_HALF, WORLD_HALF, WORLD_HALF});
}

u32 s_map = TOWN;  // the map whose clock the steps follow

void StepOnTicks(u32 ms) {
    StepPeerClocks(ms, s_map, SERVER_PEER_TICK_MS);
}

// Waits (real time, a safety net) until the peer logged a line holding part.
bool PeerSaid(const std::string& part) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    const auto said = [&](const ServerPeerSeen& seen) {
        return std::any_of(seen.sceneLines.begin(), seen.sceneLines.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    };
    while (!s_peer->WaitFor(said, 5)) {
        if (std::chrono::steady_clock::now() > end) {
            for (const std::string& line : s_peer->Seen().sceneLines)
                std::fprintf(stderr, "  peer: %s\n", line.c_str());
            return false;
        }
    }
    return true;
}

u32 Uses() {
    u32 uses = 0;
    for (const ServerPeerCharMsg& msg : s_peer->Seen().charMsgs)
        uses += msg.msgId == C2S_SKILL_USE || msg.msgId == C2S_SKILL_USE_TYPE_14;
    return uses;
}

std::vector<u32> Bar(u32 agent) {
    std::vector<u32> skills(8);
    OnContext([&] {
        for (u32 k = 0; k < 8; ++k) {
            u32 copy;
            CharCliSkillBarGetHotKey(agent, k, &skills[k], &copy);
        }
    });
    return skills;
}

std::vector<u32> WorldBar(const DemoWorldSkillBar& bar) {
    return std::vector<u32>(bar.skills, bar.skills + 8);
}

std::shared_ptr<DemoWorld> s_world;

void UseStateFile(ServerPeerScript* script) {
    script->statePath = std::getenv(STATE_PATH_VARIABLE);
    DemoState state;
    std::string error;
    if (DemoStateRead(script->statePath, script->userId, &state, &error) == DemoStateLoad::LOADED)
        ServerPeerTakeState(state, script);
}

// The town's bars are the world's; hot keys 1 and 4 swapped are told to
// the peer (94), which writes them to the state file.
void SwapInTheTown() {
    s_world = GcPeerLoadWorld();
    if (!GcPeerEnterTown(CONNECT_STEP_MS))
        return;
    StepOnTicks(500);
    CHECK(Bar(PLAYER) == WorldBar(s_world->skillBar));
    CHECK(Bar(HERO) == WorldBar(s_world->heroes[0].bar));
    const u32 first = s_world->skillBar.skills[0], fourth = s_world->skillBar.skills[3];
    OnContext([] {
        CharCliSkillBarSwapHotKeys(PLAYER, 0, 3);
        NetGameClientFlush();
    });
    CHECK(PeerSaid("client 94 agent 1 skill " + std::to_string(first) + " copy 0 with skill " +
                   std::to_string(fourth) + " copy 0 taken"));
    DemoState state;
    std::string error;
    const u8 noUser[16] = {};
    CHECK(DemoStateRead(std::getenv(STATE_PATH_VARIABLE), noUser, &state, &error) == DemoStateLoad::LOADED);
    const auto own = std::find_if(state.bars.begin(), state.bars.end(), [](const DemoStateBar& bar) {
        return !std::memcmp(bar.character, ServerPeerWalkClient::CHARACTER_ID, 16) && bar.hero == 0;
    });
    if (own == state.bars.end()) {
        std::fprintf(stderr, "%s", DemoStateFormat(state).c_str());
        CHECK(!"the character's bar is kept");
        return;
    }
    CHECK(own->skills[0] == fourth && own->skills[3] == first);
}

// The next session's town shows the swap it kept.
void SwapKept() {
    s_world = GcPeerLoadWorld();
    if (!GcPeerEnterTown(CONNECT_STEP_MS))
        return;
    StepOnTicks(500);
    std::vector<u32> swapped = WorldBar(s_world->skillBar);
    std::swap(swapped[0], swapped[3]);
    CHECK(Bar(PLAYER) == swapped);
}

TEST(ServerPeerSkillPeer, ASwapOfHotKeysIsKeptForTheNextSession) {
    if (!getenv(STATE_PATH_VARIABLE)) {
        char dir[] = "/tmp/OvSkillPeerXXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        setenv(STATE_PATH_VARIABLE, (std::string(dir) + "/" DEMO_STATE_FILE_NAME).c_str(), 1);
    }
    const std::string path = getenv(STATE_PATH_VARIABLE);
    ServerPeerWalkClient::s_prepare = Prepare;
    EXPECT_SCENARIO_CHILD(120, GcPeerRunOnWorld(ServerPeerWalkClient::Create, SwapInTheTown, ServerPeerWalkClient::End,
                                                GcPeerUseEmptyArchive, nullptr, {}, UseStateFile));
    EXPECT_SCENARIO_CHILD(120, GcPeerRunOnWorld(ServerPeerWalkClient::Create, SwapKept, ServerPeerWalkClient::End,
                                                GcPeerUseEmptyArchive, nullptr, {}, UseStateFile));
    std::remove(path.c_str());
    rmdir(path.substr(0, path.rfind('/')).c_str());
    unsetenv(STATE_PATH_VARIABLE);
}

// The character walks down the road south into the town's gate; the peer
// orders it to the harbour, whose road starts once the client is there.
bool WalkThroughTheGate() {
    const DemoWorldMap& town = *DemoWorldFindMap(*s_world, TOWN);
    const DemoWorldGate& gate = town.gates.at(0);
    CHECK(gate.toMap == HARBOUR);
    AgentPoint start{};
    OnContext([&] { AgentGetPoint(&start, PLAYER); });
    // To the gate's middle and a little past it.
    const float tx = (gate.low.x + gate.high.x) / 2, ty = (gate.low.y + gate.high.y) / 2;
    const float dx = tx - start.x, dy = ty - start.y, length = std::hypot(dx, dy);
    OnContext([&] {
        CharCliMoveDirection({dx / length, dy / length}, length + 100, 1, 0, true);
        NetGameClientFlush();
    });
    // Until the order: then the client leaves the town, whose ticks it no longer takes.
    const auto ordered = [] {
        const ServerPeerSeen seen = s_peer->Seen();
        return std::any_of(seen.sceneLines.begin(), seen.sceneLines.end(),
                           [](const std::string& line) { return line.starts_with("gate to map 2 at ("); });
    };
    const u32 walkMs = u32(length / SERVER_PEER_PLAYER_SPEED * 1000) + 1000;
    for (u32 done = 0; done < walkMs && !ordered(); done += SERVER_PEER_TICK_MS)
        StepOnTicks(SERVER_PEER_TICK_MS);
    CHECK(ordered());
    // The client follows the order: its connection to the harbour, up to its ready.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    while (!s_peer->WaitFor(
        [](const ServerPeerSeen& seen) {
            return std::count(seen.roadIds.begin(), seen.roadIds.end(), MISSION_SEND_READY) >= 2;
        },
        2)) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        ExeTimeTestStep(CONNECT_STEP_MS);
        NextPass();
    }
    if (!WaitLogged(u"map 2 ready"))
        return false;
    s_map = HARBOUR;
    OnContext([] { CHECK(MissionCliGetMapId() == HARBOUR); });
    return true;
}

u32 ActivationMs(u32 skill) {
    const SkillData* data = ConstSkillGet(skill);
    return data && data->timeA > 0 ? u32(std::lround(data->timeA * 1000.0f)) : 0;
}

// Keys 1 to 8 on the harbour: each sends a use the peer answers with the
// skill's activation and, once it is over, its recharge, which the slot
// shows; the key again while it recharges sends nothing.
void UseTheKeys() {
    const std::vector<u32> bar = WorldBar(s_world->skillBar);
    for (u32 k = 0; k < 8; ++k) {
        const u32 skill = bar[k];
        const u32 before = Uses();
        OnContext([k] {
            CharCliSkillUse(PLAYER, k, 0, 0);
            NetGameClientFlush();
        });
        CHECK(PeerSaid(" skill " + std::to_string(skill) + " copy 0 target 0: activation " +
                       std::to_string(ActivationMs(skill)) + " ms"));
        CHECK(Uses() == before + 1);
        StepOnTicks(ActivationMs(skill) + SERVER_PEER_TICK_MS);
        CHECK(PeerSaid("agent 1 skill " + std::to_string(skill) + " copy 0 activated"));
        u32 left = 0;
        bool pending = true;
        OnContext([&] {
            left = CharCliSkillBarGetRecharge(PLAYER, k);
            pending = CharCliSkillBarIsHotKeyPending(PLAYER, k);
        });
        CHECK(!pending);
        CHECK((left > 0) == (ConstSkillGet(skill)->recharge > 0));
        if (!left)
            continue;
        OnContext([k] {
            CharCliSkillUse(PLAYER, k, 0, 0);
            NetGameClientFlush();
        });
        StepOnTicks(SERVER_PEER_TICK_MS);
        CHECK(Uses() == before + 1);
    }
    CHECK(Uses() == 8);
}

// On the harbour a swap of the player's hot keys (94) and a move of a
// hero's skill onto an empty hot key (95) are refused: the bars come back
// as the peer keeps them.
void EditsRefused() {
    const std::vector<u32> own = Bar(PLAYER), hero = Bar(HERO);
    OnContext([] {
        CharCliSkillBarSwapHotKeys(PLAYER, 0, 1);
        CharCliSkillBarSwapHotKeys(HERO, 0, 7);
        NetGameClientFlush();
    });
    CHECK(PeerSaid("client 94 agent 1 skill " + std::to_string(own[0])));
    CHECK(PeerSaid("client 95 agent 64 skill " + std::to_string(hero[0]) + " copy 0 to hot key 7 refused: not in an outpost"));
    StepOnTicks(SERVER_PEER_TICK_MS);
    CHECK(Bar(PLAYER) == own);
    CHECK(Bar(HERO) == hero);
}

// The hero's hot key disabled and enabled again (25), a skill with an
// activation used (28), shown activating, and cancelled (29).
void HeroCommands() {
    const std::vector<u32> bar = Bar(HERO);
    u32 k = 0;
    while (k < 8 && !(bar[k] && ActivationMs(bar[k])))
        ++k;
    CHECK(k < 8);
    u32 flag = 0;
    OnContext([] {
        CharCliSkillBarSendHotKey(HERO, 1);
        NetGameClientFlush();
    });
    CHECK(PeerSaid("client 25 agent 64 hot key 1 disabled"));
    StepOnTicks(SERVER_PEER_TICK_MS);
    OnContext([&] { flag = CharCliSkillBarTestHotKeyFlag(HERO, 1); });
    CHECK(flag == 1);
    OnContext([] {
        CharCliSkillBarSendHotKey(HERO, 1);
        NetGameClientFlush();
    });
    CHECK(PeerSaid("client 25 agent 64 hot key 1 enabled"));
    StepOnTicks(SERVER_PEER_TICK_MS);
    OnContext([&] { flag = CharCliSkillBarTestHotKeyFlag(HERO, 1); });
    CHECK(flag == 0);

    OnContext([k] {
        CHECK(CharCliHeroSkillUse(HERO, k, 0) == 0);
        NetGameClientFlush();
    });
    CHECK(PeerSaid("client 28 agent 64 skill " + std::to_string(bar[k]) + " copy 0 target 0 used"));
    StepOnTicks(SERVER_PEER_TICK_MS);
    bool active = false;
    OnContext([&] { active = CharCliSkillBarIsHotKeyActive(HERO, k); });
    CHECK(active || ActivationMs(bar[k]) <= SERVER_PEER_TICK_MS);
    OnContext([k] {
        CharCliHeroSkillCancel(HERO, k);
        NetGameClientFlush();
    });
    CHECK(PeerSaid("client 29 agent 64 skill " + std::to_string(bar[k]) + " copy 0 "));
    StepOnTicks(SERVER_PEER_TICK_MS);
    OnContext([&] { active = CharCliSkillBarIsHotKeyActive(HERO, k); });
    CHECK(!active);
}

void ToTheHarbour() {
    s_world = GcPeerLoadWorld();
    if (!GcPeerEnterTown(CONNECT_STEP_MS))
        return;
    StepOnTicks(500);
    if (!WalkThroughTheGate()) {
        PrintLogs();
        CHECK(!"the harbour is ready");
        return;
    }
    StepOnTicks(500);
    CHECK(Bar(PLAYER) == WorldBar(s_world->skillBar));
    UseTheKeys();
    EditsRefused();
    HeroCommands();
}

TEST(ServerPeerSkillPeer, TheGateLeadsToTheHarbourWhereTheKeysUseTheSkills) {
    ServerPeerWalkClient::s_prepare = Prepare;
    EXPECT_SCENARIO_CHILD(240, GcPeerRunOnWorld(ServerPeerWalkClient::Create, ToTheHarbour, ServerPeerWalkClient::End));
}

}  // namespace
