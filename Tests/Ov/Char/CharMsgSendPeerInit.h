// The start-up of the character senders' peer test: the network client's
// steps, then the character messages on the game channel, before the peer
// mirrors the channel.
#pragma once

#include "Ov/Char/Cli/CharCliMsg.h"
#include "Ov/Net/Cli/GcTestInit.h"

inline void CharMsgSendPeerTestStaticInit() {
    GcTestStaticInit();
    CharCliMsgStaticInit();
}
