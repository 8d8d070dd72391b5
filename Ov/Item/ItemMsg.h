// The item client's messages on the game-server channel.
#pragma once

#include "Base/Rtl/RtlTypes.h"

enum : u32 {
    // Client to server, ids 101 to 135 (118 unused).
    ITEM_MSG_SEND_FIRST = 101,
    ITEM_MSG_SEND_LAST = 135,
    // Server to client, ids 309 to 365 (330 unused).
    ITEM_MSG_RECV_FIRST = 309,
    ITEM_MSG_RECV_LAST = 365,
};

// The module's start-up step: registers its message tables on the game-server
// channel, once.
void ItemMsgStaticInit();
