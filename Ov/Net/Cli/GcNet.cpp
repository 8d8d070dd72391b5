// The network client's start and shutdown: the channels of both servers, the
// server connections, the socket event handler and the first choice of the
// auth server.
#include "GcNet.h"

#include "Base/Os/OsErr.h"
#include "Engine/Event/Event.h"
#include "Net/GameLib/NetGameClient.h"
#include "Net/Msg/Msg.h"
#include "Ov/Net/Cli/NetCli.h"
#include "GcAccount.h"
#include "GcAuthCmd.h"
#include "GcConn.h"
#include "GcGameCmd.h"
#include "GcSrv.h"
#include "GcTrans.h"

namespace {

MsgQueue* s_queue;
u32 s_serverPort = GC_CONN_AUTH_PORT_DEFAULT;
NetGameAccountPrefsHandler s_accountPrefsHandler;

}  // namespace

MsgQueue* GcNetGetQueue() {
    return s_queue;
}

void GcNetSetServerPort(u32 port) {
    s_serverPort = port;
}

void NetGameClientSetServerPort(u32 port) {
    GcNetSetServerPort(port);
}

u32 NetGameClientStartup(FileClient*) {
    ASSERT(!s_queue);
    s_queue = MsgQueueCreate(NET_GAME_FLUSH_MS_DEFAULT);
    GcTransInitialize(EventContextGetActive());
    GcAuthCmdSetQueue(s_queue);
    GcAuthCmdInitialize();
    GcGameCmdInitialize();
    GcConnInitialize(s_serverPort);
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

void GcMsgRegisterLayers() {
    GcAuthCmdInitialize();
    GcGameCmdInitialize();
}

void NetGameClientSetAuthServer(const wchar* host) {
    GcConnSetAuthServer(host);
}

i32 NetGameClientGetAccountTerritory() {
    return (i32)GcAccountGet().accountTerritory;
}

// The account preferences travel as the account's auth data.
int NetGameClientSendAccountPrefs(u32 bytes, const void* data) {
    ASSERT(bytes <= NET_GAME_ACCOUNT_PREFS_MAX);
    ASSERT(data || !bytes);
    return NetGameClientAuthDataSave(bytes, data) ? 1 : 0;
}

// The account context that hands the blob over is not built yet; it reads
// the handler from here.
void NetGameClientSetAccountPrefsHandler(NetGameAccountPrefsHandler handler) {
    s_accountPrefsHandler = handler;
}
