// The network client's way onto the loopback auth and game server inside a
// scenario (GcScenario.h): the start against the peer's ports, the login,
// and the play and game connection, each checked as it completes.
#pragma once

#include <chrono>
#include <cstdio>
#include <thread>

#include "Engine/Agent/Agent.h"
#include "GcNet.h"
#include "GcScenario.h"
#include "Ov/Net/Cli/NetCli.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Tools/ServerPeer/ServerPeer.h"

namespace GcScenario {

// The scenario's peer, set before the context is created.
inline ServerPeer* s_peer;

// From the context's create handler.
inline void StartOnPeer() {
    GcNetSetServerPort(s_peer->GamePort());
    NetGameClientSetAuthServer(s_peer->AuthServer().c_str());
    CHECK(NetGameClientStartup(nullptr));
}

inline void Login() {
    OnContext([] {
        const u8 userId[16] = {0x11};
        const u8 token[16] = {0x22};
        NetGameClientTokenLogin(userId, token, u"tester", u"Peer Tester", u"Portal");
    });
}

// Login, play and the game connection, up to the peer's answer to the hellos.
inline void ConnectGame() {
    Login();
    CHECK(WaitResult(NET_EVENT_LOGIN) == NET_SUCCESS);
    OnContext([] {
        const u8 id[16] = {1, 2, 3, 4};
        NetGameClientPlay(11, 0, 0, NET_PLAY_KEEP_TERRITORY, u"Peer Tester", id, nullptr, 0);
    });
    CHECK(WaitResult(NET_EVENT_PLAY) == NET_SUCCESS);
    const NetPlayEvent play = LastEvent<NetPlayEvent>(NET_EVENT_PLAY);
    OnContext([&] { NetGameClientGameConnect(5, 77, play.address, 1, 2, 3); });
    CHECK(WaitResult(NET_EVENT_GAME_CONNECT) == NET_SUCCESS);
    CHECK(s_peer->WaitFor([](const ServerPeerSeen& seen) { return !seen.helloPlatform.empty(); }, WAIT_MS));
}

// A scenario against a peer of its own, in the calling (child) process.
inline void RunOnPeer(EventHandler create, void (*scenario)(), void (*end)()) {
    LogAddHandler(OnLog);
    ExeInitialize();
    ServerPeer peer;
    s_peer = &peer;
    CHECK(peer.AuthPort() && peer.GamePort());
    Run(create, scenario, end);
}

// Moves the peer's clock and the client's on by ms, stepMs at a time; the
// client takes each tick the peer sent for the map before its own clock
// moves past it.
inline void StepPeerClocks(u32 ms, u32 mapId, u32 stepMs) {
    for (u32 done = 0; done < ms; done += stepMs) {
        s_peer->Step(stepMs);
        const u32 serverTime = s_peer->ServerTime(mapId);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
        for (u32 clientTime = 0;;) {
            OnContext([&] { clientTime = AgentGetTime(); });
            if (clientTime == serverTime)
                break;
            if (std::chrono::steady_clock::now() > end) {
                std::fprintf(stderr, "the client's server clock stays at %u, not %u\n", clientTime, serverTime);
                CHECK(!"tick taken");
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ExeTimeTestStep(stepMs);
        NextPass();
    }
}

}  // namespace GcScenario
