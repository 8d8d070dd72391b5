// The hand-off between the network threads and the game: the handler of the
// socket events that GcConn posts, one server record per connected socket,
// and the protocol layer each record belongs to.
#pragma once

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlTypes.h"

// Net event type the handler re-posts after a disconnect, so that a record is
// closed only after every event already queued for it.
constexpr u32 GC_SRV_EVENT_CLOSED = 7;

// (code GC_CONN_CODE_*, socket, bytes, data, the record's slot value) ->
// accept. The slot value belongs to the layer (the auth layer keeps its
// record there).
using GcSrvConnHandler = bool (*)(u32 code, ExeSocketHandle sock, u32 bytes, const void* data, void** slot);

// Registers the event handler on the active context.
void GcSrvInitialize();
// Closes every record: its layer gets GC_SRV_CLOSED, its GcConn reference is
// released.
void GcSrvShutdown();
// Disconnects every record's socket.
void GcSrvDisconnectAll();
