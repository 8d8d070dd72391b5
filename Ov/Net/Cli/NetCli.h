// The game network client's events: it reports to the game's event context as
// EVENT_POSTED records {type, source, bytes} followed by the payload.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Types of the net events. 4 to 9 are socket events that the client's own
// protocol layers consume; the user interface sees the others.
enum : u32 {
    NET_EVENT_PORTAL_NOTIFY = 3,   // the client's own: a notification of the portal's web gate
    NET_EVENT_CONNECT_FAILED = 4,  // u32 protocol
    NET_EVENT_CONNECTED = 5,       // GcConnConnectedEvent (the client's own)
    NET_EVENT_DISCONNECTED = 6,    // source: the connection key; no payload
    NET_EVENT_DATA = 8,            // source: the connection key; the received bytes
    NET_EVENT_LOOKUP_DONE = 9,     // no payload
    NET_EVENT_SOCKET_FIRST = 4,
    NET_EVENT_SOCKET_LAST = 9,
};

// The archive file of the third-party licence text, which the network start
// writes beside the program as GC_LICENCE_FILE_NAME.
enum : u32 {
    GC_LICENCE_FILE_ID = 382146,
};
#define GC_LICENCE_FILE_NAME u"THIRD-PARTY-LICENSES.md"

// Registers the game-server hello's send definitions on the game-server
// channel, once.
void GcHelloMsgStaticInit();

// Registers the game-server commands and the auth channel as the network
// start does: for a program that mirrors them from the server's side without
// starting the client (the loopback server).
void GcMsgRegisterLayers();
