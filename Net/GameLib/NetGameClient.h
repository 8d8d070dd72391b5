// The game network client: connections to the auth and game servers.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Makes host the authentication server (replacing the built-in endpoint);
// called at start-up before any connection.
void NetGameClientSetAuthServer(const wchar* host);

// The account's home territory received at login (0 before).
i32 NetGameClientGetAccountTerritory();
// Sends the account preference blob (at most NET_GAME_ACCOUNT_PREFS_MAX
// bytes): 1 when it was sent, or equals the last blob sent with no send
// pending; 0 when the connection cannot send now.
constexpr u32 NET_GAME_ACCOUNT_PREFS_MAX = 2048;
int NetGameClientSendAccountPrefs(u32 bytes, const void* data);

struct MsgConn;
// The game server's message connection (channel 0) that the game's client
// modules send on; null while there is no game connection.
MsgConn* GcGameGetConn();
// Round-trip times that the game server reported, in ms: the latest, and the
// average of the leading non-zero values of the last NET_GAME_LATENCY_HISTORY.
constexpr u32 NET_GAME_LATENCY_HISTORY = 10;
void NetGameClientGetLatency(u32* latest, u32* average);
// Net event of every latency report of the game server (no payload), kept
// in the history or not.
constexpr u32 NET_EVENT_LATENCY = 162;
// Called every frame: sets the flush interval of the message connections and
// sends what they gathered once it has run out.
void NetGameClientFlush(u32 intervalMs);

struct FileClient;
// Starts the game network client on the game context: nonzero on success, 0
// on failure (the caller quits).
u32 NetGameClientStartup(FileClient* fileClient);
// Closes every game connection and frees the client.
void NetGameClientShutdown();

// Called on the game context each time the account context is set up, with
// the account preference blob received at login (0 bytes when there is none).
using NetGameAccountPrefsHandler = void (*)(u32 bytes, const void* data);
void NetGameClientSetAccountPrefsHandler(NetGameAccountPrefsHandler handler);
