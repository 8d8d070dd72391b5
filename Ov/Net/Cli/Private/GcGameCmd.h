// The game server's protocol layer: at most one game connection at a time,
// its connect state and error, and its closing when the player leaves a map.
#pragma once

#include "Base/Os/OsAddr.h"
#include "Base/Rtl/RtlTypes.h"

// The game connection's error: 0 while connected or connecting, else 5
// connect failed, 7 lost, 1 closed by the client, or the server's code.
u32 GcGameCmdGetError();
// Immediate: close the socket now (error 7); otherwise send the leave
// message and close after a short delay (error 1).
void GcGameCmdClose(bool immediate);
// Starts the connection of the game connect transaction transId.
void GcGameCmdConnect(u32 transId, const ExeAddress& address, u32 dataBytes, const void* data);
// True from a connect until that connection has failed or closed.
bool GcGameCmdIsConnecting();
void GcGameCmdClearLatency();
