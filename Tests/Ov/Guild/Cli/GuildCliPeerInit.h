// The start-up of the guild client's peer test: the network client's steps,
// then the account and guild messages on the game channel (the account text
// marks the end of each step), before the peer mirrors the channel.
#pragma once

#include "Ov/Account/Cli/AccountCli.h"
#include "Ov/Guild/Cli/GuildCli.h"
#include "Ov/Net/Cli/GcTestInit.h"

inline void GuildCliPeerTestStaticInit() {
    GcTestStaticInit();
    AccountCliMsgStaticInit();
    GuildCliMsgStaticInit();
}
