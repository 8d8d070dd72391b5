// The start-up of the comm client's peer test: the network client's steps,
// then the comm client's messages on the game channel, before the peer
// mirrors the channel.
#pragma once

#include "Ov/Comm/CommMsg.h"
#include "Ov/Net/Cli/GcTestInit.h"

inline void CommPeerTestStaticInit() {
    GcTestStaticInit();
    CommMsgStaticInit();
}
