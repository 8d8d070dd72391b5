// The network client's start and shutdown: the channels of both servers, the
// server connections, the socket event handler and the first choice of the
// auth server.
#include "GcNet.h"

#include "Base/Os/OsErr.h"
#include "Engine/Event/Event.h"
#include "Net/Msg/Msg.h"
#include "Ov/Net/Cli/NetCli.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Param/Param.h"
#include "GcAuthCmd.h"
#include "GcConn.h"
#include "GcGameCmd.h"
#include "GcLicence.h"
#include "GcPlatform.h"
#include "GcPortalWeb.h"
#include "GcSrv.h"
#include "GcTrans.h"
#include "GcState.h"

namespace {

// Constant-initialised, so that no start-up code can find it before it is made.
constinit GcState s_gc;

GcNetState& NetState() {
    return IGcState().net;
}

}  // namespace

GcState& IGcState() {
    return s_gc;
}

MsgQueue* GcNetGetQueue() {
    return NetState().queue;
}

void GcNetSetServerPort(u32 port) {
    NetState().serverPort = port;
}

void NetGameClientSetServerPort(u32 port) {
    GcNetSetServerPort(port);
}

void GcNetOnPlatformReport(const GcPlatformReport& report, void*) {
    if (report.code != GC_PLATFORM_REPORT_TICKET)
        return;
    const u32 result = report.ticket ? (u32)NET_SUCCESS : (u32)NET_ERR_STEAM_NO_TICKET;
    GcPostNetEvent(NET_EVENT_STEAM_TICKET, &result, sizeof(result));
}

// The graphics, sound and platform libraries are the system's: nothing is
// installed or loaded here, so nothing needs elevated rights.
u32 NetGameClientStartup(FileClient*) {
    GcNetState& s = NetState();
    ASSERT(!s.queue);
    s.queue = MsgQueueCreate(s.flushIntervalMs);
    GcTransInitialize(EventContextGetActive());
    GcLicenceTextWrite();
    GcPortalWebInitialize(ParamGetString(PARAM_STRING_PORTAL));
    bool needsElevation = false;
    GcPlatformInitialize(&needsElevation, GcNetOnPlatformReport, nullptr);
    ParamSetFlag(PARAM_FLAG_FQDN, 1);
    if (ParamGetFlag(PARAM_FLAG_NOFQDN))
        ParamSetFlag(PARAM_FLAG_FQDN, 0);
    GcAuthCmdSetQueue(s.queue);
    GcAuthCmdInitialize();
    GcGameCmdInitialize();
    GcConnInitialize(s.serverPort);
    GcSrvInitialize();
    GcConnSelectAuth(GC_CONN_LOOKUP_AUTH, GcAuthCmdGetRememberedServer());
    return 1;
}

void NetGameClientShutdown() {
    GcNetState& s = NetState();
    if (!s.queue)
        return;
    // The web gate first: its thread is joined here, so that no completion
    // can run the login's next step after the transactions and their
    // context are gone.
    GcPortalWebShutdown();
    GcTransShutdown();
    MsgQueueFlushAll(s.queue);
    GcSrvDisconnectAll();
    GcConnShutdown();
    GcSrvShutdown();
    GcConnWaitIdle();
    GcAuthCmdShutdown();
    GcGameCmdShutdown();
    GcPlatformShutdown();
    GcAuthCmdSetQueue(nullptr);
    MsgQueueFree(s.queue);
    s.queue = nullptr;
}

void NetGameClientSetFlushInterval(u32 intervalMs) {
    GcNetState& s = NetState();
    s.flushIntervalMs = intervalMs;
    if (s.queue)
        MsgQueueSetInterval(s.queue, intervalMs);
}

void NetGameClientFlush() {
    GcNetState& s = NetState();
    if (!s.queue)
        return;
    if (MsgQueueTimeUntilFlush(s.queue) <= 0)
        MsgQueueFlushAll(s.queue);
}

void GcMsgRegisterLayers() {
    GcAuthCmdInitialize();
    GcGameCmdInitialize();
}

void NetGameClientSetAuthServer(const wchar* host) {
    GcConnSetAuthServer(host);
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
    NetState().accountPrefsHandler = handler;
}
