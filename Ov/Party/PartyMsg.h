// The party client's messages on the game-server channel.
#pragma once

#include "Base/Rtl/RtlTypes.h"

enum : u32 {
    // Client to server, ids 152 to 178.
    PARTY_MSG_SEND_FIRST = 152,
    PARTY_MSG_SEND_LAST = 178,
    // Server to client, ids 434 to 486 (474 unused).
    PARTY_MSG_RECV_FIRST = 434,
    PARTY_MSG_RECV_LAST = 486,
};

// The module's start-up step: registers its message tables on the game-server
// channel, once, and the client's start-up step (PartyCliStaticInit).
void PartyMsgStaticInit();
