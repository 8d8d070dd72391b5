// Inside the gadget client: the handlers of its received messages.
#pragma once

#include <array>

#include "Net/Msg/Msg.h"
#include "Ov/Gadget/GadgetMsg.h"

constexpr u32 GADGET_MSG_RECV_SPAN = GADGET_MSG_RECV_LAST - GADGET_MSG_RECV_FIRST + 1;
// Indexed by id - GADGET_MSG_RECV_FIRST; an entry per id, used or not.
extern const std::array<MsgHandler, GADGET_MSG_RECV_SPAN> g_gadgetMsgHandlers;
