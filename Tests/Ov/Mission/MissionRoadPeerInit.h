// The start-up of the map road scenarios: the program's game channel whole
// (the agent messages among its tables), so that the peer mirrors it.
#pragma once

#include "Engine/Event/Event.h"
#include "Net/Msg/Msg.h"
#include "Ov/Net/Channel/Channel.h"

inline void MissionRoadPeerTestStaticInit() {
    EventStaticInit();
    MsgStaticInit();
    ChannelGameStaticInit();
}
