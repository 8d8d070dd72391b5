// The peer mirrors the client's game channel, so the tests register it
// first, as the program does.
#pragma once

#include "Engine/Event/Event.h"
#include "Net/Msg/Msg.h"
#include "Ov/Net/Channel/Channel.h"
#include "Ov/Net/Cli/NetCli.h"

inline void ServerPeerTestStaticInit() {
    EventStaticInit();
    MsgStaticInit();
    ChannelGameStaticInit();
    GcMsgRegisterLayers();
}
