// Stand-in for the agent simulation until it is built: its messages are
// registered and taken without effect.
#include "Engine/Agent/AgentSim.h"

static u32 AgentMsgIgnore(const u32*, void*) {
    return 1;
}

const AgentMsgHandler g_agentMsgHandlers[AGENT_MSG_RECV_COUNT] = {
    AgentMsgIgnore, AgentMsgIgnore, AgentMsgIgnore, AgentMsgIgnore, AgentMsgIgnore, AgentMsgIgnore,
    AgentMsgIgnore, AgentMsgIgnore, AgentMsgIgnore, AgentMsgIgnore, AgentMsgIgnore, AgentMsgIgnore,
    AgentMsgIgnore, AgentMsgIgnore, AgentMsgIgnore, AgentMsgIgnore, AgentMsgIgnore, AgentMsgIgnore,
};

