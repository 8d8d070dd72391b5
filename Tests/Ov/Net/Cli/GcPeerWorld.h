// Scenarios against the loopback game server playing the committed demo
// world (GcPeerSession.h): the world read, the peer on a stepped clock, the
// default archive, the network's posted events, and the connect that steps
// the client's clock until the peer heard a message.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Base/Rtl/Archive.h"
#include "Base/Rtl/RtlFile.h"
#include "GcPeerSession.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Pref/Pref.h"
#include "Tools/DemoWorld/DemoWorld.h"

namespace GcScenario {

inline void GcPeerOnNetPosted(const EventInfo*, const void* data) {
    const auto* header = (const EventPostHeader*)data;
    if (header->type != TYPE_RUN)
        OnNetEvent(header->type, header + 1, header->bytes);
}

// The first steps of a create handler on the peer: the runner of OnContext,
// the net events, the count of passes and the tick (at its priority), then
// the client on the peer, sending at each flush, and the preferences.
inline void GcPeerCreateBase(EventHandler tick, int tickPriority = 0) {
    EventRegisterHandler(EVENT_POSTED, OnPosted, 0);
    EventRegisterHandler(EVENT_POSTED, GcPeerOnNetPosted, 0);
    EventRegisterHandler(EVENT_FRAME, OnFrame, 0);
    EventRegisterHandler(EVENT_TICK, tick, tickPriority);
    StartOnPeer();
    NetGameClientSetFlushInterval(0);
    PrefInitialize();
}

// Steps the client's clock until the peer heard the game message.
inline bool GcPeerConnectUntilSeen(u32 id, u32 stepMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    while (!s_peer->WaitFor(
        [&](const ServerPeerSeen& seen) { return std::count(seen.roadIds.begin(), seen.roadIds.end(), id) > 0; }, 2)) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        ExeTimeTestStep(stepMs);
    }
    return true;
}

// Logs in (selecting the character when one is named, as the selection
// screen plays: the game connection then names it), connects to the first
// map and steps the client's clock until the town is ready; false, with the
// logs printed, when it does not get there.
inline bool GcPeerEnterTown(u32 connectStepMs, const wchar* character = nullptr) {
    Login();
    CHECK(WaitResult(NET_EVENT_LOGIN) == NET_SUCCESS);
    if (character) {
        OnContext([character] { NetGameClientCharacterSelect(character); });
        CHECK(WaitResult(NET_EVENT_CHARACTER_SELECT) == NET_SUCCESS);
    }
    ExeTimeTestSetManual(true);
    NextPassNudged();
    OnContext([] { MissionCliConnectFirst(nullptr); });
    if (!GcPeerConnectUntilSeen(MISSION_SEND_READY, connectStepMs) || !WaitLogged(u"map 1 ready")) {
        PrintLogs();
        CHECK(!"the town is ready");
        return false;
    }
    return true;
}

inline std::shared_ptr<DemoWorld> GcPeerLoadWorld() {
    auto world = std::make_shared<DemoWorld>();
    std::string error;
    if (!DemoWorldRead(OV_SOURCE_DIR "/Tools/DemoWorld/DemoWorld.txt", world.get(), &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return nullptr;
    }
    return world;
}

// An empty archive as the default one, for clients whose files are fakes.
inline void GcPeerUseEmptyArchive() {
    u32 error = 0;
    HArchive archive = FileArchiveOpen(u"/data/Ov.dat", FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr);
    CHECK(archive);
    FileArchiveSetDefault(archive);
}

// The scenario against a peer of the world on the stepped clock; useArchive
// sets the default archive before the context starts, edit, when given,
// changes the world before the peer plays it, characters, when given, are
// the account's, and knobs, when given, sets the peer's script last.
inline void GcPeerRunOnWorld(EventHandler create, void (*scenario)(), void (*end)(),
                             void (*useArchive)() = GcPeerUseEmptyArchive, void (*edit)(DemoWorld*) = nullptr,
                             std::vector<ServerPeerCharacter> characters = {},
                             void (*knobs)(ServerPeerScript*) = nullptr) {
    LogAddHandler(OnLog);
    ExeInitialize();
    ServerPeerScript script;
    std::shared_ptr<DemoWorld> world = GcPeerLoadWorld();
    CHECK(world);
    if (world && edit)
        edit(world.get());
    script.world = world;
    script.steppedClock = true;
    if (!characters.empty())
        script.characters = std::move(characters);
    if (knobs)
        knobs(&script);
    ServerPeer peer(std::move(script));
    s_peer = &peer;
    CHECK(peer.AuthPort() && peer.GamePort());
    useArchive();
    Run(create, scenario, end);
}

}  // namespace GcScenario
