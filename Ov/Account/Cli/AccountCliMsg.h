// The account client's messages on the game-server channel.
#pragma once

#include "Base/Rtl/RtlTypes.h"

enum : u32 {
    // Server to client: ids 15 to 29.
    ACCOUNTCLI_MSG_RECV_FIRST = 15,
    ACCOUNTCLI_MSG_RECV_LAST = 29,
    ACCOUNTCLI_MSG_RECV_COUNT = 15,
};

// The module's start-up step: registers its messages on the game-server
// channel.
void AccountCliMsgStaticInit();

// How many uses of an account feature the account has left.
u32 AccountCliFeatureGetRemaining(u32 feature);
