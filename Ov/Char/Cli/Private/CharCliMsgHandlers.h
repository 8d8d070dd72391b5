// Inside the character client: the handlers of its received messages.
#pragma once

#include <array>

#include "Net/Msg/Msg.h"
#include "Ov/Char/Cli/CharCliMsg.h"

constexpr u32 CHARCLI_MSG_RECV_SPAN = CHARCLI_MSG_RECV_LAST - CHARCLI_MSG_RECV_FIRST + 1;
// Indexed by id - CHARCLI_MSG_RECV_FIRST; an entry per id, used or not.
extern const std::array<MsgHandler, CHARCLI_MSG_RECV_SPAN> g_charCliMsgHandlers;
