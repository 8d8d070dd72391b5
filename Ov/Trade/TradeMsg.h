// The trade client's messages on the game-server channel.
#pragma once

#include "Base/Rtl/RtlTypes.h"

enum : u32 {
    // Client to server, ids 0 to 7.
    TRADE_MSG_SEND_FIRST = 0,
    TRADE_MSG_SEND_LAST = 7,
    // Server to client, ids 0 to 9.
    TRADE_MSG_RECV_FIRST = 0,
    TRADE_MSG_RECV_LAST = 9,
};

// The module's start-up step: registers its message tables on the game-server
// channel, once.
void TradeMsgStaticInit();
