// Inside the party client: the handlers of its received messages.
#pragma once

#include <array>

#include "Net/Msg/Msg.h"
#include "Ov/Party/PartyMsg.h"

constexpr u32 PARTY_MSG_RECV_SPAN = PARTY_MSG_RECV_LAST - PARTY_MSG_RECV_FIRST + 1;
// Indexed by id - PARTY_MSG_RECV_FIRST; an entry per id, used or not.
extern const std::array<MsgHandler, PARTY_MSG_RECV_SPAN> g_partyMsgHandlers;
