// Server connections: the TCP connections to the auth server (protocol 3) and
// to game servers (protocol 0). Socket notifications and lookup completions
// arrive on other threads; they only change this module's state under its
// lock and post net events (NetCli.h) to the game's event context, where the
// protocol layers above take them up.
#pragma once

#include "Base/Os/OsAddr.h"
#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlHash.h"
#include "Ov/Net/Cli/NetCli.h"

enum : u32 {
    GC_CONN_PROTOCOL_GAME = 0,
    GC_CONN_PROTOCOL_AUTH = 3,
    GC_CONN_LOOKUP_AUTH = 0,  // lookup index of the auth server's host name
    GC_CONN_LOOKUP_NONE = 1,  // "no lookup"; also the index of game records
    GC_CONN_AUTH_PORT_DEFAULT = 6112,
    GC_CONN_HOST_CHARS = 128,
    GC_CONN_AUTH_RETRIES = 1,
    GC_CONN_DATA_CHUNK = 256,
    GC_CONN_RANDOM_BYTES = 20,
    // The auth connect preamble: four little-endian words.
    GC_CONN_AUTH_PREAMBLE_BYTES = 16,
    GC_CONN_AUTH_PREAMBLE_MAGIC = 0x000C0400,
    GC_CONN_AUTH_PREAMBLE_LAST = 4,
};

// GcConnQueryError.
enum : i32 {
    GC_CONN_QUERY_PENDING = -1,        // a lookup runs or an auth connection is under way
    GC_CONN_QUERY_NOT_FOUND = 26,      // the lookup found no address
    GC_CONN_QUERY_NOT_REACHABLE = 58,  // addresses were tried and failed
};

// One connect attempt. Its key is the source of every event about it and
// what the socket carries as its notification value. Counted references:
// one from creation until the connection fails, disconnects or is closed, and
// one held by each NET_EVENT_CONNECTED record until its receiver releases it.
struct GcConnRec : CHandleObject, THashKeyVal<u32> {
    ~GcConnRec() override;
    u32 Key() const { return GetValue(); }

    u32 protocol = 0;
    u32 lookupIndex = 0;
    u32 connectId = 0;  // of the pending connect; 0 once connected
    ExeSocketHandle socket = nullptr;
    i32 retries = 0;
    bool connectedHeld = false;  // a connected event carries a reference nobody took yet
    ExeAddress address{};
    TGrowArray<u8> connectData{GC_CONN_DATA_CHUNK};
    THashLink<GcConnRec> hashLink;
};

// Payload of NET_EVENT_CONNECTED, 60 bytes, 4-byte aligned as queued events
// are. The record travels as its key, never as a pointer: GcConnGetRecord
// turns it into the record, whose reference the event carries.
struct GcConnConnectedEvent {
    u32 socketSlot;  // 0: the socket is the record's
    u32 recordKey;   // the record this event holds a reference on
    ExeAddress address;
    u32 protocol;
    u32 key;         // the connection key (equal to recordKey)
    u8 random[GC_CONN_RANDOM_BYTES];  // from the entropy pool
};
static_assert(sizeof(GcConnConnectedEvent) == 60 && alignof(GcConnConnectedEvent) == 4);

// Keeps the game's event context (the calling thread's active one) and the
// default port, and re-seeds the address choice from the entropy pool.
void GcConnInitialize(u32 port);
// "a.b.c.d[:port]" fixes the auth server's address for good; a host name with
// an optional ":port" replaces the name (and port) that the lookup resolves;
// anything else leaves the normal lookup in force.
void GcConnSetAuthServer(const wchar* text);
// Chooses the auth server lookup (GC_CONN_LOOKUP_AUTH) or keeps the current
// one (GC_CONN_LOOKUP_NONE), then connects or looks up. True when the
// selection changed.
bool GcConnSelectAuth(u32 lookupIndex, const ExeAddress& remembered);
void GcConnConnectAuth();
// Connects to a game server at address with the module's port.
void GcConnConnectGame(const ExeAddress& address, const void* connectData, u32 bytes);
// Disconnects or cancels every record of the protocol.
void GcConnClose(u32 protocol);
// GC_CONN_QUERY_*; never 0.
i32 GcConnQueryError();
// The record of a key whose reference the caller holds (the one a
// NET_EVENT_CONNECTED record carries); null when no record has that key.
GcConnRec* GcConnGetRecord(u32 key);
// The receiver of a NET_EVENT_CONNECTED record takes the reference it carries:
// the record, once; null when no record of that key has one to take (a
// replayed event).
GcConnRec* GcConnTakeConnected(u32 key);
void GcConnRelease(GcConnRec* rec);
// Cancels what is pending and stops all posting; then GcConnWaitIdle, after
// the layers above released their records, releases the references of
// connected events nobody took (still queued when the context quit) and waits
// until nothing is left.
void GcConnShutdown();
void GcConnWaitIdle();
