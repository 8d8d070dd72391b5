// The cinematic client's handlers of its received messages: the message
// tables register them, and the client (or its fake) defines them.
#pragma once

#include <array>

#include "Net/Msg/Msg.h"
#include "Ov/Cinematic/CinMsg.h"

constexpr u32 CIN_MSG_RECV_SPAN = CIN_MSG_RECV_LAST - CIN_MSG_RECV_FIRST + 1;
// Indexed by id - CIN_MSG_RECV_FIRST; an entry per id, used or not.
extern const std::array<MsgHandler, CIN_MSG_RECV_SPAN> g_cinMsgHandlers;
