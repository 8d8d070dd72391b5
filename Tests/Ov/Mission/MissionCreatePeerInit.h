// The start-up of the creation scenario: the network client's steps, then the
// account, comm, character, item, mission and guild messages on the game channel,
// before the peer mirrors the channel (leaving a game resets those clients).
#pragma once

#include "Ov/Account/Cli/AccountCli.h"
#include "Ov/Char/Char.h"
#include "Ov/Char/Cli/CharCliMsg.h"
#include "Ov/Comm/CommMsg.h"
#include "Ov/Guild/Cli/GuildCli.h"
#include "Ov/Item/ItemMsg.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Cli/GcTestInit.h"

inline void MissionCreatePeerTestStaticInit() {
    GcTestStaticInit();
    AccountCliMsgStaticInit();
    CommMsgStaticInit();
    CharCliMsgStaticInit();
    ItemMsgStaticInit();
    MissionMsgStaticInit();
    GuildCliMsgStaticInit();
    MissionCliSetClientResets(CharCliReset, GuildCliReset);
}
