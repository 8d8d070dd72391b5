// The gadget client's handlers of its received messages, indexed by id -
// GADGET_MSG_RECV_FIRST: the message tables register them, and the client
// (or its fake) defines them.
#pragma once

#include <array>

#include "Net/Msg/Msg.h"
#include "Ov/Gadget/GadgetMsg.h"

constexpr u32 GADGET_MSG_RECV_SPAN = GADGET_MSG_RECV_LAST - GADGET_MSG_RECV_FIRST + 1;
extern const std::array<MsgHandler, GADGET_MSG_RECV_SPAN> g_gadgetMsgHandlers;
