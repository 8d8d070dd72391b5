// The start-up of the account client's peer test: the network client's
// steps, then the account messages on the game channel, before the peer
// mirrors the channel.
#pragma once

#include "Ov/Account/Cli/AccountCli.h"
#include "Ov/Net/Cli/GcTestInit.h"

inline void AccountCliPeerTestStaticInit() {
    GcTestStaticInit();
    AccountCliMsgStaticInit();
}
