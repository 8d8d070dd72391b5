// Inside the item client: the handlers of its received messages.
#pragma once

#include <array>

#include "Net/Msg/Msg.h"
#include "Ov/Item/ItemMsg.h"

constexpr u32 ITEM_MSG_RECV_SPAN = ITEM_MSG_RECV_LAST - ITEM_MSG_RECV_FIRST + 1;
// Indexed by id - ITEM_MSG_RECV_FIRST; an entry per id, used or not.
extern const std::array<MsgHandler, ITEM_MSG_RECV_SPAN> g_itemMsgHandlers;
