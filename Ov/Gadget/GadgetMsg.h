// The gadget client's messages on the game-server channel.
#pragma once

#include "Base/Rtl/RtlTypes.h"

enum : u32 {
    // Server to client: ids 263 to 277.
    GADGET_MSG_RECV_FIRST = 263,
    GADGET_MSG_RECV_LAST = 277,
    GADGET_MSG_RECV_COUNT = 15,
};

// The module's start-up step: registers its messages on the game-server
// channel.
void GadgetMsgStaticInit();
