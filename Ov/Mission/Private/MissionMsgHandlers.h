// Inside the mission client: the handlers of its received messages.
#pragma once

#include <array>

#include "Net/Msg/Msg.h"
#include "Ov/Mission/MissionMsg.h"

constexpr u32 MISSION_MSG_RECV_SPAN = MISSION_MSG_RECV_LAST - MISSION_MSG_RECV_FIRST + 1;
// Indexed by id - MISSION_MSG_RECV_FIRST; an entry per id, used or not.
extern const std::array<MsgHandler, MISSION_MSG_RECV_SPAN> g_missionMsgHandlers;
