// The auth server connections: the handler of their sockets, the hello,
// the ready message and the keep-alive.
#include "GcAuthCmd.h"

#include <algorithm>
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsReg.h"
#include "Base/Os/OsSocket.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Engine/Event/Event.h"
#include "GcConn.h"
#include "GcMsgTables.h"
#include "GcTrans.h"
#include "GcState.h"

namespace {

// Everything in this file works on this one shared state: the list of connections, the active one
// among them, and the count of those still connecting.
GcAuthState& AuthState() {
    return IGcState().auth;
}

// Declared early because StartKeepAlive arms this handler and the handler calls StartKeepAlive
// again.
void OnKeepAlive(const EventInfo*, const void*);

void SendKeepAlive(GcAuthConn* conn) {
    // Message 0 carries the clock with its lowest bit set, so the value is never zero: 1000 goes
    // out as 1001, and 1001 stays 1001.
    const uintptr_t msg[] = {0, ExeTimeGetMs() | 1};
    MsgConnSendDwords(conn->conn, msg, arrsize(msg));
}

// Sends at once and then arms the timer, whose handler comes back here, so each message sets up
// the next. Without a net context no timer is armed and only this one message goes out.
void StartKeepAlive(GcAuthConn* conn) {
    SendKeepAlive(conn);
    if (GcNetGetContext())
        EventSetTimer((float)GC_AUTH_KEEP_ALIVE_SECONDS, OnKeepAlive, conn->connId);
}

void StopKeepAlive(GcAuthConn* conn) {
    // The handler and connection id together must match those given to EventSetTimer, or the timer
    // would stay armed.
    if (GcNetGetContext())
        EventKillTimer(OnKeepAlive, conn->connId);
}

// The timer's parameter is the connection id, never a pointer.
void OnKeepAlive(const EventInfo*, const void* data) {
    GcAuthState& s = AuthState();
    const u32 connId = ((const EventTimerRecord*)data)->param;
    // The connection may have been deleted since the timer was set, so it is looked up by id. If
    // another connection is active by now, or none, nothing is re-armed and the chain ends.
    if (s.active && s.active->connId == connId)
        StartKeepAlive(s.active);
}

// Does nothing for a connection that is not the active one, so losing a spare connection leaves
// the active one and its keep-alive running.
void ForgetActive(GcAuthConn* conn) {
    if (AuthState().active != conn)
        return;
    StopKeepAlive(conn);
    AuthState().active = nullptr;
}

// A server that takes the connection and never finishes the handshake would
// keep every request waiting for it; closed, the connection reports its error.
void OnHandshakeTimeout(const EventInfo*, const void* data) {
    const u32 connId = ((const EventTimerRecord*)data)->param;
    for (GcAuthConn* conn : AuthState().conns) {
        // The flag is tested as well as the id, so a timer that fires after the handshake has
        // finished does not close a working connection.
        if (conn->connId != connId || !(conn->flags & GC_AUTH_FLAG_CONNECTING))
            continue;
        LogMsg(LOG_ERROR,
               u"GcAuthCmd: the auth server did not complete the handshake within %u ms; closing the connection",
               AuthState().handshakeTimeoutMs);
        // Only the socket is closed here. The record stays in the list until GC_CONN_CODE_CLOSED
        // arrives and frees it.
        if (conn->socket)
            IoSocketDisconnect(conn->socket);
    }
}

void ClearConnecting(GcAuthConn* conn) {
    // The flag guards the count: this can run more than once for a connection, but only the first
    // call lowers `connecting`. A second decrement would make GcAuthCmdQueryServerError report the
    // wrong state.
    if (conn->flags & GC_AUTH_FLAG_CONNECTING) {
        conn->flags &= ~GC_AUTH_FLAG_CONNECTING;
        --AuthState().connecting;
        if (GcNetGetContext())
            EventKillTimer(OnHandshakeTimeout, conn->connId);
    }
}

// Runs at the disconnect and again at the close. The flags make the second call harmless: the
// login event is posted, and the loss logged, only while the connection still counts as logged in.
void OnDisconnected(GcAuthConn* conn, bool log) {
    ClearConnecting(conn);
    ForgetActive(conn);
    if (conn->flags & GC_AUTH_FLAG_LOGGED_IN) {
        conn->flags &= ~GC_AUTH_FLAG_LOGGED_IN;
        if (log)
            LogMsg(LOG_DEBUG, u"Login server connection lost");
        const u32 loggedIn = 0;
        GcPostNetEvent(NET_EVENT_LOGIN_STATE, &loggedIn, sizeof(loggedIn));
    }
}

// Destroys the message connection, takes the record out of the list and deletes it. It leaves
// `active` and the connecting count alone, so each caller has to put those right itself.
void FreeConn(GcAuthConn* conn) {
    if (conn->conn)
        MsgConnDestroy(conn->conn, false, 0);
    std::vector<GcAuthConn*>& conns = AuthState().conns;
    conns.erase(std::remove(conns.begin(), conns.end(), conn), conns.end());
    delete conn;
}

bool OnConnected(ExeSocketHandle sock, u32 bytes, const void* data, void** slot) {
    GcAuthState& s = AuthState();
    // Once a connection is active, further ones are refused. Data shorter than the event is
    // refused too, because the memcpy below reads the whole structure.
    if (s.active || bytes < sizeof(GcConnConnectedEvent))
        return false;
    GcConnConnectedEvent event;
    std::memcpy(&event, data, sizeof(event));
    auto* conn = new GcAuthConn{event.key, sock, 0, nullptr, GC_AUTH_FLAG_CONNECTING, {}};
    u32 kxBytes = 0;
    const u8* kxBlock = MsgKeyExchangeGetBlock(&kxBytes);
    // GcAuthCmdOnReady is passed as the callback for the end of the key agreement. Until the
    // record is pushed onto the list this function alone owns it, hence the delete on failure.
    conn->conn = MsgConnCreate(sock, MSG_CHANNEL_AUTH, GcAuthCmdOnReady, kxBytes, kxBlock, sizeof(event.random),
                               event.random);
    if (!conn->conn) {
        LogMsg(LOG_ERROR, u"GcAuthCmd: channel %u is not registered", (u32)MSG_CHANNEL_AUTH);
        delete conn;
        return false;
    }
    s.conns.push_back(conn);
    ++s.connecting;
    // The setting is in milliseconds and the timer takes seconds: 2500 becomes 2.5.
    // ClearConnecting stops the timer by the same connection id.
    if (GcNetGetContext())
        EventSetTimer((float)s.handshakeTimeoutMs / 1000.0f, OnHandshakeTimeout, conn->connId);
    *slot = conn;
    GcAuthCmdRememberServer(event.address);
    return true;
}

}  // namespace

void GcAuthCmdSetQueue(MsgQueue* queue) {
    AuthState().queue = queue;
}

// The slot carries the GcAuthConn from one event of a socket to the next: the connect fills it,
// the close frees the record and empties it. A disconnect alone keeps the record, since the close
// still needs it.
bool GcAuthCmdOnConnection(u32 code, ExeSocketHandle sock, u32 bytes, const void* data, void** slot) {
    ASSERT(slot);
    auto* conn = (GcAuthConn*)*slot;
    switch (code) {
    case GC_CONN_CODE_FAILED:
        // A failed attempt replaces the remembered server with an empty address, so
        // GcAuthCmdReselect is not given a stale one.
        GcAuthCmdRememberServer(ExeAddress{});
        return false;
    case GC_CONN_CODE_CONNECTED:
        return OnConnected(sock, bytes, data, slot);
    case GC_CONN_CODE_DISCONNECTED:
        if (conn)
            OnDisconnected(conn, true);
        return false;
    case GC_CONN_CODE_CLOSED:
        if (conn) {
            OnDisconnected(conn, false);
            FreeConn(conn);
            *slot = nullptr;
        }
        return false;
    case GC_CONN_CODE_DATA:
        // The record goes along as the context, which GcAuthRecv casts back to GcAuthConn.
        return conn && conn->conn && MsgConnReceive(conn->conn, data, bytes, conn);
    default:
        return false;
    }
}

// The key agreement ended: introduce the client.
u32 GcAuthCmdOnReady(void* context, u32 code) {
    GcAuthState& s = AuthState();
    auto* conn = (GcAuthConn*)context;
    if (code || !conn)
        return 0;
    wchar user[GC_AUTH_NAME_CHARS];
    wchar computer[GC_AUTH_NAME_CHARS];
    OsGetUserName(arrsize(user), user);
    OsGetComputerName(arrsize(computer), computer);
    const uintptr_t hello[] = {1, (uintptr_t)user, (uintptr_t)computer};
    MsgConnSendDwords(conn->conn, hello, arrsize(hello));
    const uintptr_t build[] = {2, ProgramGetBuild(), (uintptr_t)GcAuthCmdGetMachineId()};
    MsgConnSendDwords(conn->conn, build, arrsize(build));
    // Zero means no language was chosen. NetGameClientSetLanguage stores its value even without a
    // connection, and this is where that stored value goes out.
    if (s.language) {
        const uintptr_t language[] = {22, s.language};
        MsgConnSendDwords(conn->conn, language, arrsize(language));
    }
    // The greeting is flushed as a whole first; with Nagle's algorithm off, later small messages
    // go out without waiting to be gathered.
    MsgConnFlush(conn->conn);
    MsgConnSetNagle(conn->conn, false);
    if (s.queue)
        MsgConnSetQueue(conn->conn, s.queue);
    return 1;
}

// s2c 1 {server word, status}.
u32 GcAuthCmdOnReadyMessage(GcAuthConn* conn, u32 serverWord, u32 status) {
    GcAuthState& s = AuthState();
    conn->serverWord = serverWord;
    // Several connections may be in their handshake, and the first to get this message becomes the
    // active one. Another that gets it later stays marked as connecting, so its handshake timer
    // still applies. A repeated message on the active connection only renews the values below.
    if (!s.active) {
        s.active = conn;
        StartKeepAlive(conn);
        const uintptr_t crc[] = {35, GcAuthCmdTakeFilterListCrc()};
        MsgConnSendDwords(conn->conn, crc, arrsize(crc));
        ClearConnecting(conn);
    }
    s.serverStatus = status;
    s.serverError = 0;
    GcPostNetEvent(NET_EVENT_AUTH_READY, &status, sizeof(status));
    return 1;
}

GcAuthConn* GcAuthCmdGetActive() {
    return AuthState().active;
}

void GcAuthCmdReselect(u32 lookupIndex) {
    // A successful selection only takes the old connection out of use. Its record and socket live
    // on until the socket's own close event.
    if (GcConnSelectAuth(lookupIndex, GcAuthCmdGetRememberedServer()) && AuthState().active)
        ForgetActive(AuthState().active);
}

bool GcAuthCmdIsLoggedIn() {
    return AuthState().active && (AuthState().active->flags & GC_AUTH_FLAG_LOGGED_IN);
}

namespace Gc {

// Returns 0 with an active connection, NET_PENDING during a handshake, and otherwise the
// connection layer's error. The active connection is tested first because others may still be
// counted as connecting beside it. connId is written only when there is an active connection.
i32 GcAuthCmdQueryServerError(u32* connId) {
    GcAuthState& s = AuthState();
    if (s.active) {
        if (connId)
            *connId = s.active->connId;
        return 0;
    }
    if (s.connecting)
        return NET_PENDING;
    const i32 error = GcConnQueryError();
    if (error && error != NET_PENDING)
        LogMsg(LOG_PERF, u"%S returned %u", "GcAuthCmdQueryServerError", (u32)error);
    return error;
}

void GcAuthCmdSendLogout(u32 word) {
    GcAuthState& s = AuthState();
    if (!s.active) {
        // Called just for its log line about why there is no connection; the result is not needed.
        GcAuthCmdQueryServerError(nullptr);
        return;
    }
    const uintptr_t msg[] = {13, word};
    MsgConnSendDwords(s.active->conn, msg, arrsize(msg));
    // The flag drops without waiting for a reply. The connection itself stays active, so it can
    // carry another login.
    s.active->flags &= ~GC_AUTH_FLAG_LOGGED_IN;
}

}  // namespace Gc

void GcAuthCmdGetServerStatus(u32* error, u32* status) {
    *error = AuthState().serverError;
    *status = AuthState().serverStatus;
}

void NetGameClientGetServerStatus(u32* error, u32* status) {
    ASSERT(error && status);
    *error = *status = 0;
    if (Gc::GcAuthCmdQueryServerError(nullptr) == 0)
        GcAuthCmdGetServerStatus(error, status);
}

i32 NetGameClientCheckAuth() {
    return Gc::GcAuthCmdQueryServerError(nullptr);
}

void NetGameClientSetLanguage(u32 language) {
    GcAuthState& s = AuthState();
    // Values above the maximum and repeats are ignored. Going back to 0 is stored but not sent.
    if (language > NET_LANGUAGE_MAX || language == s.language)
        return;
    s.language = language;
    if (s.active && language) {
        const uintptr_t msg[] = {22, language};
        MsgConnSendDwords(s.active->conn, msg, arrsize(msg));
    }
}

void GcAuthCmdReset() {
    GcAuthState& s = AuthState();
    // FreeConn removes the record from this very list, so the loop ends by itself. The queue and
    // the handshake timeout are kept across a reset.
    while (!s.conns.empty())
        FreeConn(s.conns.back());
    s.active = nullptr;
    s.connecting = 0;
    s.serverStatus = s.serverError = 0;
    s.language = 0;
    GcAuthCmdResetStore();
}

void GcAuthCmdInitialize() {
    AuthState().handshakeTimeoutMs =
        OsRegGetSettingsDword(GC_AUTH_HANDSHAKE_TIMEOUT_SETTING, GC_AUTH_HANDSHAKE_TIMEOUT_MS_DEFAULT);
    // The channel's receive rows, each with this layer's dispatch.
    static MsgRecvDef s_recv[64];
    // The loop below writes one row per entry without a check of its own, so the table must hold
    // them all. Every row gets the same function, GcAuthRecv, which tells the messages apart by
    // their id.
    ASSERT(g_gcAuthRecvCount <= arrsize(s_recv));
    for (u32 i = 0; i < g_gcAuthRecvCount; ++i)
        s_recv[i] = {g_gcAuthRecv[i].cmds, g_gcAuthRecv[i].count, GcAuthRecv};
    MsgChannelRegister(MSG_CHANNEL_AUTH, 0, g_gcAuthSend, g_gcAuthSendCount, s_recv, g_gcAuthRecvCount);
    GcAuthCmdOpenFilterList();
}

// Frees no connections; that is GcAuthCmdReset's work.
void GcAuthCmdShutdown() {
    MsgChannelUnregister(MSG_CHANNEL_AUTH);
    GcAuthCmdCloseFilterList();
}
