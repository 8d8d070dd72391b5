// The game server's protocol layer: at most one game connection at a time,
// its connect state and error, the hello, the layer's own channel-0 messages
// and its closing when the player leaves a map.
#pragma once

#include "Base/Os/OsAddr.h"
#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlTypes.h"

// Messages of the layer on the game channel.
enum : u32 {
    GC_GAME_C2S_LEAVE = 8,
    GC_GAME_C2S_PERF = 9,  // {frame ms, gamepad mode}
    GC_GAME_C2S_HELLO = 10,
    GC_GAME_C2S_HELLO_PLATFORM = 11,
    GC_GAME_S2C_TRANS_RESULT = 10,  // {transaction, result}
    GC_GAME_S2C_ERROR = 11,         // {error}
    GC_GAME_S2C_PERF_QUERY = 12,
    GC_GAME_S2C_LATENCY = 13,       // {latency ms}
    GC_GAME_S2C_NOTICE = 14,        // {word, word, text, text}
    GC_GAME_CMD_RECV_ROWS = 5,      // s2c 10 to 14
};

// The game connection's error (GcGameCmdGetError).
enum : u32 {
    GC_GAME_ERR_NONE = 0,
    GC_GAME_ERR_CLOSED = 1,  // the client closed it
    GC_GAME_ERR_CONNECT_FAILED = 5,
    GC_GAME_ERR_LOST = 7,
};

constexpr u32 GC_GAME_CLOSE_DELAY_MS = 4000;  // leave message to socket close
constexpr u32 GC_GAME_LATENCY_MAX_MS = 5000;  // larger reports are not kept
constexpr u32 GC_GAME_HELLO_ID_BYTES = 16;
constexpr u32 GC_GAME_PERF_DEFAULT_MS = 40;  // frame time without a measurement
// The platform name of the hello; the server knows no other for a desktop.
#define GC_GAME_PLATFORM_NAME u"Windows"

// Channel 0's game-server commands with this layer's handlers.
void GcGameCmdInitialize();
// Unregisters channel 0, which drops every definition of the channel.
void GcGameCmdShutdown();
// The game connection's error: 0 while connected or connecting, else 5
// connect failed, 7 lost, 1 closed by the client, or the server's code.
u32 GcGameCmdGetError();
// Immediate: close the socket now (error 7); otherwise send the leave
// message and close after a short delay (error 1).
void GcGameCmdClose(bool immediate);
// Starts the connection of the game connect transaction transId; fatal
// "!s_transId" while one is pending.
void GcGameCmdConnect(u32 transId, const ExeAddress& address, u32 dataBytes, const void* data);
// True from a connect until that connection has failed or closed.
bool GcGameCmdIsConnecting();
void GcGameCmdClearLatency();
// The server layer's handler of a game socket (GcSrvConnHandler).
bool GcGameCmdOnConnection(u32 code, ExeSocketHandle sock, u32 bytes, const void* data, void** slot);
// Tests: back to the start's state (no error, no connect pending) without the
// connect that would clear it, which needs a context and a socket; fatal while
// a connection is open.
void GcGameCmdTestReset();
