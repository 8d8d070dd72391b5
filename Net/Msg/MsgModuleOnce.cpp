// What every client module's tables share: registration once per channel and
// the handler of messages that no receiver takes yet.
#include "Base/Rtl/RtlLog.h"
#include "MsgInt.h"

namespace {

// A module's tables are on the channel when a slot of theirs holds their own
// descriptor; another module's descriptor there is a clash that the
// registration reports.
bool IsRegistered(u32 channelId, const MsgSendDef* send, u32 sendCount, const MsgRecvDef* recv, u32 recvCount) {
    MsgChannel* channel = MsgChannelAcquire(channelId, nullptr);
    if (!channel)
        return false;
    bool found = false;
    if (sendCount && MsgChannelHasSendDef(channel, send[0].cmds[0]))
        found = MsgChannelGetSendDef(channel, send[0].cmds[0])->cmds == send[0].cmds;
    else if (recvCount)
        if (const MsgRecvDef* def = MsgChannelGetRecvDef(channel, recv[0].cmds[0]))
            found = def->cmds == recv[0].cmds;
    MsgChannelRelease(channel);
    return found;
}

}  // namespace

void MsgChannelRegisterModuleOnce(u32 channelId, const MsgSendDef* send, u32 sendCount, const MsgRecvDef* recv,
                                  u32 recvCount, const MsgHandler* handlers, u32 firstRecvId, u32 handlerCount) {
    if (IsRegistered(channelId, send, sendCount, recv, recvCount))
        return;
    MsgChannelRegisterModule(channelId, send, sendCount, recv, recvCount, handlers, firstRecvId, handlerCount);
}

u32 MsgRecvNotHandled(const u32* record, void*) {
    // Throttled: the server may send the same message many times a second.
    LogMsgThrottledA(LOG_PERF, __FILE__, __LINE__, "message %u not handled", record[0]);
    return 1;
}

u32 MsgRecvIgnore(const u32*, void*) {
    return 1;
}
