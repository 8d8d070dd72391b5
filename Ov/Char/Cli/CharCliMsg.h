// The character client's messages on the game-server channel.
#pragma once

#include <array>

#include "Base/Rtl/RtlTypes.h"
#include "Net/Msg/Msg.h"

enum : u32 {
    // Client to server: ids 14 to 98 (45 unused), 192 and 193.
    CHARCLI_MSG_SEND_COUNT = 86,
    // Server to client: ids 48 to 253 (79, 85 and 127 unused).
    CHARCLI_MSG_RECV_FIRST = 48,
    CHARCLI_MSG_RECV_LAST = 253,
    CHARCLI_MSG_RECV_COUNT = 203,
};

// The module's start-up step: registers its messages on the game-server
// channel.
void CharCliMsgStaticInit();

// The handlers of the received messages, indexed by id - CHARCLI_MSG_RECV_FIRST
// (an entry per id, used or not). They are the character client's own: its
// service (Ov/Char/Char.h) defines them in each of its forms.
constexpr u32 CHARCLI_MSG_RECV_SPAN = CHARCLI_MSG_RECV_LAST - CHARCLI_MSG_RECV_FIRST + 1;
extern const std::array<MsgHandler, CHARCLI_MSG_RECV_SPAN> g_charCliMsgHandlers;
