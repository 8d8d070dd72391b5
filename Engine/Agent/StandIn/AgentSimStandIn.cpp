// Stand-in for the agent simulation until it is built: there are no agents
// to advance or free, and nothing of its own to send.
#include "Engine/Agent/Agent.h"

void AgentTick(u32) {}

void AgentShutdown(u32) {}

void AgentSetConnection(MsgConn*) {}

void AgentSetWorldRect(float, float, float, float) {}
