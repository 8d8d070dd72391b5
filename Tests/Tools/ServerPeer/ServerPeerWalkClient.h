// The client's side of the walk scenarios against the loopback game server:
// the mission client under a frame root whose game screen prepares the map
// as the scenario says, and on each tick the connection's gatherings sent,
// then the agent simulation.
#pragma once

#include "Engine/Agent/Agent.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Frame/FrameTree.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "Engine/Map/Map.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Cli/GcPeerWorld.h"
#include "Ov/Net/Cli/NetGameClient.h"

namespace ServerPeerWalkClient {

inline constexpr u8 CHARACTER_ID[16] = {1, 2, 3, 4};
// The game screen's part in the map load; set before the context starts.
inline void (*s_prepare)(const MissionUiMapPrepare& prepare);

inline int GameProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId != MISSION_UI_MAP_PREPARE)
        return FrameDefProc(hdr, msg, out);
    const auto* prepare = (const MissionUiMapPrepare*)msg;
    s_prepare(*prepare);
    *prepare->result = 1;
    return 1;
}

inline void OnTick(const EventInfo*, const void* data) {
    NetGameClientFlush();
    AgentUpdate((i32)*(const u32*)data);
}

inline void Create(const EventInfo*, const void*) {
    GcScenario::GcPeerCreateBase(OnTick);
    // The frame root, with no UI message of its own to log.
    fr_test::UiLogStart(nullptr, 0, [](u32 msgId, const void*) { return fr_test::UiLogHead(msgId); });
    FrameRegisterMessage(FrameCreate(0, 0, 0, GameProc, nullptr, nullptr), MISSION_UI_MAP_PREPARE);
    MissionCliGameInit();
    MissionCliSetCharacterId(CHARACTER_ID);
}

inline void End() {
    MissionCliGameShutdown();
    AgentClearAll(1);
    MapDestroy();
    fr_test::UiLogStop();
    NetGameClientShutdown();
}

}  // namespace ServerPeerWalkClient
