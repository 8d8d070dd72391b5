// The start-up of the creation scenario: the network client's steps, then the
// character, item and mission messages on the game channel, before the peer
// mirrors the channel.
#pragma once

#include "Ov/Char/Cli/CharCliMsg.h"
#include "Ov/Item/ItemMsg.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Cli/GcTestInit.h"

inline void MissionCreatePeerTestStaticInit() {
    GcTestStaticInit();
    CharCliMsgStaticInit();
    ItemMsgStaticInit();
    MissionMsgStaticInit();
}
