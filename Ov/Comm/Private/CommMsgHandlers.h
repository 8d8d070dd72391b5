// Inside the comm client: the handlers of its received messages.
#pragma once

#include <array>

#include "Net/Msg/Msg.h"
#include "Ov/Comm/CommMsg.h"

constexpr u32 COMM_MSG_RECV_SPAN = COMM_MSG_RECV_LAST - COMM_MSG_RECV_FIRST + 1;
// Indexed by id - COMM_MSG_RECV_FIRST; an entry per id, used or not.
extern const std::array<MsgHandler, COMM_MSG_RECV_SPAN> g_commMsgHandlers;

// COMM_MSG_FORWARD {slot index}: forwards that sent line to the account server.
u32 CommCliOnForward(const u32* record, void* context);
