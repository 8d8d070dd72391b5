// The network client's start and shutdown, and the flush queue that its
// message connections share.
#pragma once

#include "Base/Rtl/RtlTypes.h"

struct MsgQueue;
struct GcPlatformReport;

// msgQ: the queue every server connection joins once its key agreement is
// done; null before the start and after the shutdown.
MsgQueue* GcNetGetQueue();

// The port of game servers and the default port of auth lookups: the file
// servers' port, GC_CONN_AUTH_PORT_DEFAULT until the program sets it; tests
// point it at their peer. Read at the start.
void GcNetSetServerPort(u32 port);

// The platform's reports: a ticket report becomes net event 213 (0 with a
// ticket, 250 without); the others are not the network client's.
void GcNetOnPlatformReport(const GcPlatformReport& report, void* arg);
