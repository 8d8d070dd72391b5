// Inside the agent module: the handlers of its received messages, in id order.
#pragma once

#include "Engine/Agent/Agent.h"
#include "Net/Msg/Msg.h"

extern const MsgHandler g_agentMsgHandlers[AGENT_MSG_RECV_COUNT];
