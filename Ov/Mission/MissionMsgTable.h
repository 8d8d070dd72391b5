// The mission client's handlers of its received messages, indexed by id -
// MISSION_MSG_RECV_FIRST: the message tables register them, and the client
// (or its fake) defines them.
#pragma once

#include <array>

#include "Net/Msg/Msg.h"
#include "Ov/Mission/MissionMsg.h"

constexpr u32 MISSION_MSG_RECV_SPAN = MISSION_MSG_RECV_LAST - MISSION_MSG_RECV_FIRST + 1;
extern const std::array<MsgHandler, MISSION_MSG_RECV_SPAN> g_missionMsgHandlers;
