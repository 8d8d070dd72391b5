// Stand-in for the message layer until it is built: there are no
// connections, so registered definitions are checked and not kept.
#include "Base/Os/OsErr.h"
#include "Net/Msg/Msg.h"

void MsgChannelRegister(u32, u32, const MsgSendDef* send, u32 sendCount, const MsgRecvDef* recv, u32 recvCount) {
    for (u32 i = 0; i < sendCount; ++i)
        ASSERTMSG(send[i].count, "msgs[i].count");
    for (u32 i = 0; i < recvCount; ++i) {
        ASSERTMSG(recv[i].count, "msgs[i].count");
        ASSERTMSG(recv[i].dispatch, "src->dispatch");
    }
}
