// The trade client's handlers of its received messages, indexed by id -
// TRADE_MSG_RECV_FIRST: the message tables register them, and the client (or
// its fake) defines them.
#pragma once

#include <array>

#include "Net/Msg/Msg.h"
#include "Ov/Trade/TradeMsg.h"

constexpr u32 TRADE_MSG_RECV_SPAN = TRADE_MSG_RECV_LAST - TRADE_MSG_RECV_FIRST + 1;
extern const std::array<MsgHandler, TRADE_MSG_RECV_SPAN> g_tradeMsgHandlers;
