// The engine's agent module on the game channel: it cannot see the message
// layer above it, so its formats and handlers come through here.
#include "Engine/Agent/Agent.h"
#include "Net/GameLib/GmRules.h"
#include "Net/Msg/Msg.h"

namespace {

constexpr u32 MAX_DEFS = 32;

void RegisterChannel(u32 channel, const AgentMsgDef* send, u32 sendCount, const AgentMsgDef* recv, u32 recvCount) {
    ASSERT(sendCount <= MAX_DEFS && recvCount <= MAX_DEFS);
    MsgSendDef sendDefs[MAX_DEFS];
    MsgRecvDef recvDefs[MAX_DEFS];
    for (u32 i = 0; i < sendCount; ++i)
        sendDefs[i] = {send[i].format, send[i].words};
    for (u32 i = 0; i < recvCount; ++i)
        recvDefs[i] = {recv[i].format, recv[i].words, recv[i].handler};
    MsgChannelRegister(channel, 0, sendDefs, sendCount, recvDefs, recvCount);
}

}  // namespace

void GmAgentMsgStaticInit() {
    AgentSetMsgLayer({g_msgFieldU32, g_msgFieldU16, g_msgFieldU8, g_msgFieldWord, g_msgFieldWord2, g_msgFieldPair,
                      g_msgFieldPoint, RegisterChannel, MsgConnSend});
    AgentStaticInit();
}
