// Server connections: the auth server's addresses and their lookup, connect
// attempts with their retry, and the socket notifications turned into net
// events on the game's event context. Everything here runs under one lock;
// records travel between threads as their keys, never as pointers.
#include "GcConn.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsLock.h"
#include "Base/Os/OsSocket.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlRandom.h"
#include "Base/Services/SvcDnsName.h"
#include "Engine/Event/Event.h"
#include "Net/GameLib/GmRules.h"
#include "Ov/Param/Param.h"

namespace {

// Creates a reference-counted record for each auth or game connect attempt and follows it through
// the socket notifications to its deletion. Selecting an auth server either connects to a known
// address or starts a lookup whose completion connects. Socket callbacks find the record by key,
// change it under the lock and post events to the context captured at initialization. A connected
// event carries a reference that its receiver takes over with GcConnTakeConnected and gives back
// with GcConnRelease. To stop, GcConnShutdown must run before GcConnWaitIdle, which waits until
// all lookups and records are gone.
constexpr u32 SOCKET_BUFFER_BYTES = 0xFFFF;
constexpr u32 WAIT_IDLE_STEP_MS = 10;

struct State {
    // A fixed seed gives the generator a defined start; GcConnInitialize replaces it with one from
    // the entropy source.
    State() { random.Seed(1); }

    // Has to be re-entrant: GcConnSelectAuth and the callbacks call functions such as
    // GcConnConnectAuth, GcConnClose and GcConnRelease, which take it again on the same thread.
    CCritSect lock;
    EventContext* context = nullptr;
    u32 port = GC_CONN_AUTH_PORT_DEFAULT;
    TGrowArray<ExeAddress> addresses;
    bool fixed = false;                       // the addresses came from the authsrv option
    wchar authHost[GC_CONN_HOST_CHARS] = {};  // authsrv's host name, in place of the built one
    ExeAddress remembered{};                  // all zero: none
    u32 currentIndex = GC_CONN_LOOKUP_NONE;
    u32 lookupPending = 0;  // bit n: the lookup of index n runs
    // The auth record from the start of its connect until it fails, disconnects or is replaced, so
    // it stays set while the connection is up. While it is set, GcConnConnectAuth starts no other.
    GcConnRec* pendingAuth = nullptr;
    // Atomic because GcConnWaitIdle polls it without the lock.
    std::atomic<i32> outstanding{0};  // lookups started plus records alive
    CRandom random;
    u32 lastKey = 0;
    HASH_DECLARE(GcConnRec, THashKeyVal<u32>, hashLink) records;
};

// Never destroyed: completions of other threads may still arrive at exit.
State& S() {
    static State* s_state = new State;
    return *s_state;
}

u32 NotifyProc(ExeSocketHandle sock, u32 code, void* record, u32* param);

bool IsZero(const ExeAddress& addr) {
    static const ExeAddress zero{};
    return !std::memcmp(&addr, &zero, sizeof(addr));
}

// Writes the lowest byte first whatever the byte order of the machine: 0x01020304 becomes 04 03 02
// 01.
void PutU32Le(u8* p, u32 value) {
    p[0] = (u8)value;
    p[1] = (u8)(value >> 8);
    p[2] = (u8)(value >> 16);
    p[3] = (u8)(value >> 24);
}

// A host name of letters, digits, '-' and '.', with an optional ":port".
bool IsHostAndPort(const wchar* text) {
    const unsigned chars = StrLen(text);
    if (!chars || chars >= GC_CONN_HOST_CHARS)
        return false;
    unsigned i = 0;
    for (; i < chars && text[i] != u':'; ++i) {
        const wchar ch = text[i];
        if (!((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') || ch == u'-' ||
              ch == u'.'))
            return false;
    }
    if (!i)
        return false;
    if (i == chars)
        return true;
    // Five digits at most keep the value below 100000, so it cannot overflow before the range
    // check. For "a:80" the port goes 8, 80 and passes; "a:" has no digits and "a:70000" is above
    // 65535, so both fail.
    u32 port = 0;
    unsigned digits = 0;
    for (++i; i < chars; ++i, ++digits) {
        if (text[i] < u'0' || text[i] > u'9' || digits >= 5)
            return false;
        port = port * 10 + (u32)(text[i] - u'0');
    }
    return digits && port && port <= 65535;
}

// Lock held from here on.
u32 NextKey(State& s) {
    for (;;) {
        // Keys run from 1 to 0xFFFFFFFE: after 0xFFFFFFFE the next candidate is 1. Leaving out 0
        // keeps a record's key distinct from the event source 0 used for events that belong to no
        // record.
        if (++s.lastKey == 0xFFFFFFFF || !s.lastKey)
            s.lastKey = 1;
        // After a wrap a long-lived record may still own the candidate key, so the search goes on
        // until a free one is found.
        if (!s.records.Find(s.lastKey))
            return s.lastKey;
    }
}

GcConnRec* CreateRecord(State& s, u32 protocol, u32 lookupIndex, i32 retries, const void* data, u32 bytes) {
    auto* rec = new GcConnRec;
    // This first reference belongs to the connection itself. It is dropped by the notification
    // that the connect finally failed or that the socket disconnected.
    rec->m_refCount = 1;
    rec->SetValue(NextKey(s));
    rec->protocol = protocol;
    rec->lookupIndex = lookupIndex;
    rec->retries = retries;
    rec->connectData.Append((const u8*)data, bytes);
    s.records.Add(rec);
    // Matched by the decrement in GcConnRelease, after the record has been deleted.
    ++s.outstanding;
    return rec;
}

void StartConnect(GcConnRec* rec) {
    // Passes the key as the callback parameter, not the record, so a notification that arrives
    // after the record is gone finds nothing instead of a dangling pointer.
    IoSocketConnect(&rec->connectId, rec->address, NotifyProc, rec->Key(), rec->connectData.Ptr(),
                    rec->connectData.Count(), 0, 0, 0, SOCKET_BUFFER_BYTES, SOCKET_BUFFER_BYTES);
}

void CloseRecord(GcConnRec* rec) {
    // A connected record has a socket and no connect id, a connecting one the reverse. Neither
    // branch frees the record; that is left to the notification that follows.
    if (rec->socket)
        IoSocketDisconnect(rec->socket);
    else if (rec->connectId)
        IoSocketConnectCancel(NotifyProc, rec->connectId);
}

bool Post(State& s, u32 source, u32 type, const void* data, u32 bytes) {
    // False without a context, so after GcConnShutdown nothing more is posted.
    return s.context && EventPost(s.context, source, type, data, bytes);
}

void AuthPreamble(u8 (&preamble)[GC_CONN_AUTH_PREAMBLE_BYTES]) {
    PutU32Le(preamble, GC_CONN_AUTH_PREAMBLE_MAGIC);
    PutU32Le(preamble + 4, ProgramGetBuild());
    PutU32Le(preamble + 8, ProgramGetId());
    PutU32Le(preamble + 12, GC_CONN_AUTH_PREAMBLE_LAST);
}

void LookupProc(void* userData, const wchar*, u32 count, const ExeAddress* addresses) {
    State& s = S();
    const u32 index = (u32)(unsigned_ptr)userData;
    {
        std::lock_guard<CCritSect> lock(s.lock);
        s.lookupPending &= ~(1u << index);
        // A result for an index that is no longer selected, or one that arrives after shutdown,
        // only clears its pending bit.
        if (index == s.currentIndex && s.context) {
            // Addresses given as the option are not overwritten by a lookup that was already
            // running when they were set.
            if (!s.fixed) {
                s.addresses.SetCount(0);
                s.addresses.Append(addresses, count);
            }
            // Does nothing if the lookup found no address. The event is still posted, and
            // GcConnQueryError then answers that the server was not found.
            GcConnConnectAuth();
            Post(s, 0, NET_EVENT_LOOKUP_DONE, nullptr, 0);
        }
    }
    // Comes last, outside the lock: once the count is zero GcConnWaitIdle may return, so nothing
    // after this line may touch the state.
    --s.outstanding;
}

void StartLookup(State& s) {
    // One lookup per index is enough; its completion will connect for every caller that asked
    // meanwhile.
    if (s.lookupPending & (1u << s.currentIndex))
        return;
    ASSERT(s.currentIndex == GC_CONN_LOOKUP_AUTH);
    wchar host[GC_CONN_HOST_CHARS];
    if (s.authHost[0]) {
        StrCopy(host, s.authHost, arrsize(host));
    } else {
        DnsNameBuild(DNS_BASE_SERVER, u"Auth", 1, (i32)ProgramGetId(), arrsize(host), host,
                     ParamGetFlag(PARAM_FLAG_FQDN) ? (u32)DNS_NAME_FULLY_QUALIFIED : 0u);
    }
    // The bit and the count are set before the lookup starts, so its completion finds both to undo
    // however early it runs.
    s.lookupPending |= 1u << s.currentIndex;
    ++s.outstanding;
    AddrLookup(nullptr, LookupProc, host, s.port, (void*)(unsigned_ptr)s.currentIndex);
}

// ---------------------------------------------------------------------------
// Socket notifications
// ---------------------------------------------------------------------------
GcConnRec* FindForNotify(State& s, u32 key, u32 code) {
    GcConnRec* rec = s.records.Find(key);
    if (!rec)
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GcConn: notification %u for unknown connection %u", code, key);
    return rec;
}

void OnConnectFailed(State& s, GcConnRec* rec) {
    rec->connectId = 0;
    if (s.context) {
        // Tests the old value and then decrements: with 2 retries the failures see 2, 1 and 0,
        // which makes three attempts in all. A retry uses the same record, key and address.
        if (rec->retries-- != 0) {
            LogMsgA(LOG_ERROR, "Retrying %s server connection",
                    rec->protocol == GC_CONN_PROTOCOL_AUTH ? "auth" : "game");
            StartConnect(rec);
            return;
        }
        const u32 protocol = rec->protocol;
        Post(s, 0, NET_EVENT_CONNECT_FAILED, &protocol, sizeof(protocol));
    }
    // A retrying record stays the pending one, so no second auth connect starts meanwhile.
    if (s.pendingAuth == rec)
        s.pendingAuth = nullptr;
    // Forgetting the remembered address lets the next auth connect choose among all known
    // addresses instead of going back to the same one.
    if (!s.fixed)
        s.remembered = ExeAddress{};
    GcConnRelease(rec);
}

u32 OnConnected(State& s, ExeSocketHandle sock, GcConnRec* rec) {
    rec->socket = sock;
    rec->connectId = 0;
    GcConnConnectedEvent event{};
    event.recordKey = rec->Key();
    event.address = rec->address;
    event.protocol = rec->protocol;
    event.key = rec->Key();
    GmEntropyFill(sizeof(event.random), event.random);
    // The event is posted before the reference for its receiver is added, so a failed post leaves
    // no reference that nobody would take. The receiver cannot get in between, since
    // GcConnTakeConnected waits for the lock held here.
    if (!Post(s, 0, NET_EVENT_CONNECTED, &event, sizeof(event)))
        return 0;
    ++rec->m_refCount;
    rec->connectedHeld = true;
    return 1;
}

u32 NotifyProc(ExeSocketHandle sock, u32 code, void* record, u32* param) {
    State& s = S();
    std::lock_guard<CCritSect> lock(s.lock);
    switch (code) {
        case IO_SOCKET_NOTIFY_CONNECT_FAILED: {
            if (GcConnRec* rec = FindForNotify(s, ((const IoSocketConnectRec*)record)->param, code))
                OnConnectFailed(s, rec);
            return 0;
        }
        // The record's key is stored through param, and the disconnect and read notifications of
        // this socket find their record by it.
        case IO_SOCKET_NOTIFY_CONNECTED: {
            GcConnRec* rec = FindForNotify(s, ((const IoSocketConnectRec*)record)->param, code);
            if (!rec)
                return 0;
            *param = rec->Key();
            return OnConnected(s, sock, rec);
        }
        case IO_SOCKET_NOTIFY_DISCONNECTED: {
            GcConnRec* rec = FindForNotify(s, *param, code);
            if (!rec) {
                // Without a record no GcConnRelease will ever delete this socket, so it is deleted
                // here.
                IoSocketDelete(sock);
                return 0;
            }
            if (s.pendingAuth == rec)
                s.pendingAuth = nullptr;
            Post(s, rec->Key(), NET_EVENT_DISCONNECTED, nullptr, 0);
            // Drops the connection's own reference. If a layer above still holds one, the record
            // and its socket live until that is released too.
            GcConnRelease(rec);
            return 0;
        }
        case IO_SOCKET_NOTIFY_READ: {
            auto* read = (IoSocketReadRec*)record;
            // Reports the whole buffer as consumed, so no partial data is offered again; the event
            // has to carry all of it.
            read->used = read->bytes;
            return Post(s, *param, NET_EVENT_DATA, read->buffer, read->bytes) ? 1 : 0;
        }
        default:
            return 0;
    }
}

GcConnRec* TakeUntaken() {
    State& s = S();
    std::lock_guard<CCritSect> lock(s.lock);
    for (GcConnRec* rec = s.records.Head(); rec; rec = s.records.Next(rec)) {
        if (rec->connectedHeld) {
            // Clearing the flag hands the receiver's reference to the caller, exactly as
            // GcConnTakeConnected does, so the same reference is never released twice.
            rec->connectedHeld = false;
            return rec;
        }
    }
    return nullptr;
}

}  // namespace

GcConnRec::~GcConnRec() = default;

void GcConnInitialize(u32 port) {
    State& s = S();
    std::lock_guard<CCritSect> lock(s.lock);
    // Events go to the context that is active on the calling thread now, whichever thread a
    // notification later arrives on.
    s.context = EventContextGetActive();
    s.port = port;
    u32 seed = 0;
    GmEntropyFill32(&seed);
    s.random.Seed(seed);
    s.currentIndex = GC_CONN_LOOKUP_NONE;
}

void GcConnSetAuthServer(const wchar* text) {
    ASSERT(text);
    State& s = S();
    std::lock_guard<CCritSect> lock(s.lock);
    ExeAddress addr;
    // A literal address is tried first and makes the list fixed, which needs no lookup. Only text
    // that does not parse as one is considered as a host name for StartLookup.
    if (AddrFromString(&addr, text, GC_CONN_AUTH_PORT_DEFAULT)) {
        LogMsgA(LOG_PERF, "AuthSrv (%S)", text);
        s.addresses.SetCount(0);
        s.addresses.Add(addr);
        s.fixed = true;
        s.authHost[0] = 0;
        return;
    }
    s.fixed = false;
    if (IsHostAndPort(text)) {
        LogMsgA(LOG_PERF, "AuthSrv (%S)", text);
        StrCopy(s.authHost, text, arrsize(s.authHost));
        return;
    }
    DebugMsg(u"AuthSrv invalid (%S)", text);
}

bool GcConnSelectAuth(u32 lookupIndex, const ExeAddress& remembered) {
    State& s = S();
    std::lock_guard<CCritSect> lock(s.lock);
    bool changed = false;
    // Selecting the current index again, or none, keeps the existing connection and addresses and
    // only updates the remembered address.
    if (lookupIndex == s.currentIndex || lookupIndex == GC_CONN_LOOKUP_NONE) {
        if (!s.fixed)
            s.remembered = remembered;
    } else {
        s.currentIndex = lookupIndex;
        // Cleared before the close because the old record lives on until its notification arrives.
        // Otherwise GcConnConnectAuth below would take it for a connect under way and return.
        s.pendingAuth = nullptr;
        GcConnClose(GC_CONN_PROTOCOL_AUTH);
        if (!s.fixed) {
            s.addresses.SetCount(0);
            s.remembered = remembered;
        }
        changed = true;
    }
    if (s.addresses.Count())
        GcConnConnectAuth();
    else
        StartLookup(s);
    return changed;
}

void GcConnConnectAuth() {
    // A playback replays what the servers sent, as for the game's connection.
    if (EventIsPlayback())
        return;
    State& s = S();
    std::lock_guard<CCritSect> lock(s.lock);
    // Lets callers ask freely: a connect or connection already under way, or an empty address
    // list, makes this a no-op.
    if (s.pendingAuth || !s.addresses.Count())
        return;
    u8 preamble[GC_CONN_AUTH_PREAMBLE_BYTES];
    AuthPreamble(preamble);
    GcConnRec* rec = CreateRecord(s, GC_CONN_PROTOCOL_AUTH, s.currentIndex, GC_CONN_AUTH_RETRIES, preamble,
                                  sizeof(preamble));
    s.pendingAuth = rec;
    const ExeAddress* chosen = nullptr;
    for (const ExeAddress& addr : s.addresses) {
        // The remembered address is used only if the current list still contains it, compared over
        // the whole structure.
        if (!IsZero(s.remembered) && !std::memcmp(&addr, &s.remembered, sizeof(addr)))
            chosen = &addr;
    }
    // Spreads clients over the list: a random value of 7 with 3 addresses picks index 1. The early
    // return above guarantees that the divisor is not zero.
    if (!chosen)
        chosen = &s.addresses[s.random.Get() % s.addresses.Count()];
    rec->address = *chosen;
    StartConnect(rec);
}

void GcConnConnectGame(const ExeAddress& address, const void* connectData, u32 bytes) {
    ASSERT(connectData || !bytes);
    if (EventIsPlayback())
        return;
    State& s = S();
    std::lock_guard<CCritSect> lock(s.lock);
    // Zero retries: the first failed attempt is reported at once.
    GcConnRec* rec = CreateRecord(s, GC_CONN_PROTOCOL_GAME, GC_CONN_LOOKUP_NONE, 0, connectData, bytes);
    rec->address = address;
    // The port given to GcConnInitialize replaces whatever port the address came with.
    AddrSetPort(s.port, &rec->address);
    StartConnect(rec);
}

void GcConnClose(u32 protocol) {
    State& s = S();
    std::lock_guard<CCritSect> lock(s.lock);
    for (GcConnRec* rec = s.records.Head(); rec; rec = s.records.Next(rec)) {
        if (rec->protocol == protocol)
            CloseRecord(rec);
    }
}

i32 GcConnQueryError() {
    State& s = S();
    std::lock_guard<CCritSect> lock(s.lock);
    // Pending work is checked first, so an error is returned only when no lookup or auth record
    // could still lead to a connection.
    if (s.lookupPending || s.pendingAuth)
        return GC_CONN_QUERY_PENDING;
    // A record whose socket went is still there until the layers above closed
    // it: a request sent on it ends as lost, not as unreachable.
    for (GcConnRec* rec = s.records.Head(); rec; rec = s.records.Next(rec)) {
        if (rec->protocol == GC_CONN_PROTOCOL_AUTH)
            return GC_CONN_QUERY_PENDING;
    }
    return s.addresses.Count() ? GC_CONN_QUERY_NOT_REACHABLE : GC_CONN_QUERY_NOT_FOUND;
}

GcConnRec* GcConnGetRecord(u32 key) {
    State& s = S();
    std::lock_guard<CCritSect> lock(s.lock);
    return s.records.Find(key);
}

GcConnRec* GcConnTakeConnected(u32 key) {
    State& s = S();
    std::lock_guard<CCritSect> lock(s.lock);
    GcConnRec* rec = s.records.Find(key);
    // Returns null if the key is unknown or the reference was already taken. A non-null result
    // must be given back with GcConnRelease.
    if (!rec || !rec->connectedHeld)
        return nullptr;
    rec->connectedHeld = false;
    return rec;
}

void GcConnRelease(GcConnRec* rec) {
    ASSERT(rec);
    State& s = S();
    std::lock_guard<CCritSect> lock(s.lock);
    const u32 prevCount = rec->m_refCount.fetch_sub(1);
    ASSERTMSG(prevCount, "prevCount");
    if (prevCount != 1)
        return;
    if (s.pendingAuth == rec)
        s.pendingAuth = nullptr;
    // Removed from the table before deletion and under the lock, so no search by key can return a
    // record that is being destroyed.
    s.records.Remove(rec);
    if (rec->socket)
        IoSocketDelete(rec->socket);
    delete rec;
    --s.outstanding;
}

void GcConnShutdown() {
    State& s = S();
    std::lock_guard<CCritSect> lock(s.lock);
    // Cancelled before the context goes: their completions then post nothing.
    IoSocketConnectCancel(NotifyProc, 0);
    AddrLookupCancel(LookupProc, 0);
    s.context = nullptr;
    // Sockets already connected are only asked to disconnect. Their records go when the
    // notifications arrive and the other holders have released them.
    for (GcConnRec* rec = s.records.Head(); rec; rec = s.records.Next(rec))
        CloseRecord(rec);
}

void GcConnWaitIdle() {
    {
        State& s = S();
        std::lock_guard<CCritSect> lock(s.lock);
        ASSERTMSG(!s.context, "!s_context");
    }
    // No receiver takes them any more: their events were left in the queue.
    while (GcConnRec* rec = TakeUntaken())
        GcConnRelease(rec);
    // Polls without the lock, because the callbacks that bring the count down need it. A reference
    // that a caller never releases keeps this loop running.
    while (S().outstanding.load())
        ExeSleep(WAIT_IDLE_STEP_MS);
}
