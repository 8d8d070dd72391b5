// The cinematic client's messages on the game-server channel.
#pragma once

#include "Base/Rtl/RtlTypes.h"

enum : u32 {
    // Client to server: the skip request, sent only while a cinematic script plays.
    CIN_MSG_SKIP = 99,
    CIN_MSG_SEND_COUNT = 1,
    // Server to client: ids 254 to 261.
    CIN_MSG_RECV_FIRST = 254,
    CIN_MSG_RECV_LAST = 261,
    CIN_MSG_RECV_COUNT = 8,
};

// The module's start-up step: registers its messages on the game-server
// channel.
void CinMsgStaticInit();
