// Inside the trade client: the handlers of its received messages.
#pragma once

#include <array>

#include "Net/Msg/Msg.h"
#include "Ov/Trade/TradeMsg.h"

constexpr u32 TRADE_MSG_RECV_SPAN = TRADE_MSG_RECV_LAST - TRADE_MSG_RECV_FIRST + 1;
// Indexed by id - TRADE_MSG_RECV_FIRST; an entry per id, used or not.
extern const std::array<MsgHandler, TRADE_MSG_RECV_SPAN> g_tradeMsgHandlers;
