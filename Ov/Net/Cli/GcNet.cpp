// The network client's start and shutdown: the channels of both servers, the
// server connections, the socket event handler and the first choice of the
// auth server.
#include "GcNet.h"

#include "Base/Os/OsErr.h"
#include "Engine/Event/Event.h"
#include "Net/GameLib/NetGameClient.h"
#include "Net/Msg/Msg.h"
#include "GcAuthCmd.h"
#include "GcConn.h"
#include "GcGameCmd.h"
#include "GcSrv.h"
#include "GcTrans.h"

namespace {

MsgQueue* s_queue;

}  // namespace

MsgQueue* GcNetGetQueue() {
    return s_queue;
}

// The file servers' port is the default until the file client is built.
u32 NetGameClientStartup(FileClient*) {
    ASSERT(!s_queue);
    s_queue = MsgQueueCreate(GC_NET_FLUSH_MS_DEFAULT);
    GcTransInitialize(EventContextGetActive());
    GcAuthCmdSetQueue(s_queue);
    GcAuthCmdInitialize();
    GcGameCmdInitialize();
    GcConnInitialize(GC_CONN_AUTH_PORT_DEFAULT);
    GcSrvInitialize();
    GcConnSelectAuth(GC_CONN_LOOKUP_AUTH, GcAuthCmdGetRememberedServer());
    return 1;
}

void NetGameClientShutdown() {
    if (!s_queue)
        return;
    GcTransShutdown();
    MsgQueueFlushAll(s_queue);
    GcSrvDisconnectAll();
    GcConnShutdown();
    GcSrvShutdown();
    GcConnWaitIdle();
    GcAuthCmdShutdown();
    GcGameCmdShutdown();
    GcAuthCmdSetQueue(nullptr);
    MsgQueueFree(s_queue);
    s_queue = nullptr;
}

void NetGameClientFlush(u32 intervalMs) {
    if (!s_queue)
        return;
    MsgQueueSetInterval(s_queue, intervalMs);
    if (MsgQueueTimeUntilFlush(s_queue) <= 0)
        MsgQueueFlushAll(s_queue);
}
