// Registration of a client module's tables: the descriptors stay constant and
// the module's handler array, which later code fills, supplies the dispatch.
#include <vector>

#include "Base/Os/OsErr.h"
#include "MsgInt.h"

void MsgChannelRegisterModule(u32 channelId, const MsgSendDef* send, u32 sendCount, const MsgRecvDef* recv,
                              u32 recvCount, const MsgHandler* handlers, u32 firstRecvId, u32 handlerCount) {
    std::vector<MsgRecvDef> rows(recv, recv + recvCount);
    for (MsgRecvDef& row : rows) {
        const u32 index = row.cmds[0] - firstRecvId;
        ASSERTMSG(row.cmds[0] >= firstRecvId && index < handlerCount, "index < handlerCount");
        row.dispatch = handlers[index];
    }
    MsgChannelRegister(channelId, 0, send, sendCount, rows.data(), recvCount);
}
