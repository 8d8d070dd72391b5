// The item client's handlers of its received messages, indexed by id -
// ITEM_MSG_RECV_FIRST: the message tables register them, and the client (or
// its fake) defines them.
#pragma once

#include <array>

#include "Net/Msg/Msg.h"
#include "Ov/Item/ItemMsg.h"

constexpr u32 ITEM_MSG_RECV_SPAN = ITEM_MSG_RECV_LAST - ITEM_MSG_RECV_FIRST + 1;
extern const std::array<MsgHandler, ITEM_MSG_RECV_SPAN> g_itemMsgHandlers;
