// Inside the agent module: the handlers of its received messages, in id order.
#pragma once

#include "Engine/Agent/Agent.h"

extern const AgentMsgHandler g_agentMsgHandlers[AGENT_MSG_RECV_COUNT];
