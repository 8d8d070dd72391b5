// The party client's handlers of its received messages, indexed by id -
// PARTY_MSG_RECV_FIRST: the message tables register them, and the client (or
// its fake) defines them.
#pragma once

#include <array>

#include "Net/Msg/Msg.h"
#include "Ov/Party/PartyMsg.h"

constexpr u32 PARTY_MSG_RECV_SPAN = PARTY_MSG_RECV_LAST - PARTY_MSG_RECV_FIRST + 1;
extern const std::array<MsgHandler, PARTY_MSG_RECV_SPAN> g_partyMsgHandlers;
