// Socket events of the server connections, on the game context's thread.
// GcConn posts them from the network threads; each connected socket gets a
// record here and its bytes go to the protocol layer of its protocol.
#include "GcSrv.h"

#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/Rtl.h"
#include "Engine/Event/Event.h"
#include "GcAuthCmd.h"
#include "GcConn.h"
#include "GcGameCmd.h"
#include "GcPortalLogin.h"
#include "GcTrans.h"
#include "GcState.h"

// Outside the anonymous namespace, as the context record holds their table.
struct GcSrvRec : THashKeyVal<u32> {
    explicit GcSrvRec(u32 key) : THashKeyVal<u32>(key) {}
    THashLink<GcSrvRec> link;
    ExeSocketHandle sock = nullptr;  // null while replaying a recorded event file
    GcConnRec* conn = nullptr;       // the reference the connected event carried
    void* slot = nullptr;
    GcSrvConnHandler handler = nullptr;
};

struct GcSrvRecords {
    HASH_DECLARE(GcSrvRec, THashKeyVal<u32>, link) hash;
};

namespace {

auto& Records() {
    GcSrvRecords*& records = IGcState().srvRecords;
    if (!records)
        records = new GcSrvRecords;
    return records->hash;
}

// The layer of a protocol; null for one this client does not speak. The
// events may come from a replayed file, so an unknown value is not fatal.
GcSrvConnHandler LayerOf(u32 protocol) {
    switch (protocol) {
        case GC_CONN_PROTOCOL_AUTH:
            return GcAuthCmdOnConnection;
        case GC_CONN_PROTOCOL_GAME:
            return GcGameCmdOnConnection;
    }
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GcSrv: no layer for protocol %u", protocol);
    return nullptr;
}

void CloseRecord(GcSrvRec* rec) {
    rec->handler(GC_CONN_CODE_CLOSED, rec->sock, 0, nullptr, &rec->slot);
    if (rec->conn)
        GcConnRelease(rec->conn);
    Records().Remove(rec);
    delete rec;
}

void OnConnectFailed(u32 bytes, const u8* payload) {
    u32 protocol;
    if (bytes < sizeof(protocol))
        return;
    std::memcpy(&protocol, payload, sizeof(protocol));
    if (GcSrvConnHandler handler = LayerOf(protocol)) {
        void* slot = nullptr;
        handler(GC_CONN_CODE_FAILED, nullptr, 0, nullptr, &slot);
    }
}

void OnConnected(u32 bytes, const u8* payload) {
    if (bytes != sizeof(GcConnConnectedEvent))
        return;
    GcConnConnectedEvent event;
    std::memcpy(&event, payload, sizeof(event));
    // Playback: no record and no socket; the layers run all the same.
    GcConnRec* conn = event.recordKey ? GcConnTakeConnected(event.recordKey) : nullptr;
    const GcSrvConnHandler handler = LayerOf(event.protocol);
    if (!handler || Records().Find(event.key)) {
        if (conn) {
            IoSocketDisconnect(conn->socket);
            GcConnRelease(conn);
        }
        return;
    }
    auto* rec = new GcSrvRec(event.key);
    rec->sock = conn ? conn->socket : nullptr;
    rec->conn = conn;
    rec->handler = handler;
    Records().Add(rec);
    if (!handler(GC_CONN_CODE_CONNECTED, rec->sock, bytes, payload, &rec->slot) && rec->sock)
        IoSocketDisconnect(rec->sock);
}

void OnEvent(const EventInfo* info, const void* data) {
    if (info->bytes < sizeof(EventPostHeader))
        return;
    EventPostHeader header;
    std::memcpy(&header, data, sizeof(header));
    const u8* payload = (const u8*)data + sizeof(header);
    const u32 bytes = header.bytes <= info->bytes - sizeof(header) ? header.bytes : 0;
    if (header.type == NET_EVENT_PORTAL_NOTIFY) {
        GcPortalLoginOnPosted(payload, bytes);
        *info->stop = 1;
        GcTransRun();
        return;
    }
    if (header.type < NET_EVENT_SOCKET_FIRST || header.type > NET_EVENT_SOCKET_LAST)
        return;  // for the user interface
    GcSrvRec* rec = Records().Find(header.source);
    switch (header.type) {
        case NET_EVENT_CONNECT_FAILED:
            OnConnectFailed(bytes, payload);
            break;
        case NET_EVENT_CONNECTED:
            OnConnected(bytes, payload);
            break;
        case NET_EVENT_DISCONNECTED:
            if (rec) {
                rec->handler(GC_CONN_CODE_DISCONNECTED, rec->sock, 0, nullptr, &rec->slot);
                EventPost(EventContextGetActive(), header.source, GC_SRV_EVENT_CLOSED, nullptr, 0);
            }
            break;
        case GC_SRV_EVENT_CLOSED:
            if (rec)
                CloseRecord(rec);
            break;
        case NET_EVENT_DATA:
            if (rec && !rec->handler(GC_CONN_CODE_DATA, rec->sock, bytes, payload, &rec->slot) && rec->sock)
                IoSocketDisconnect(rec->sock);
            break;
        case NET_EVENT_LOOKUP_DONE:
            break;
    }
    *info->stop = 1;
    GcTransRun();
}

}  // namespace

void GcSrvInitialize() {
    EventRegisterHandler(EVENT_POSTED, OnEvent, 1);
}

void GcSrvShutdown() {
    while (GcSrvRec* rec = Records().Head())
        CloseRecord(rec);
    delete IGcState().srvRecords;
    IGcState().srvRecords = nullptr;
    EventUnregisterHandler(EVENT_POSTED, OnEvent);
}

void GcSrvDisconnectAll() {
    for (GcSrvRec* rec = Records().Head(); rec; rec = Records().Next(rec)) {
        if (rec->sock)
            IoSocketDisconnect(rec->sock);
    }
}
