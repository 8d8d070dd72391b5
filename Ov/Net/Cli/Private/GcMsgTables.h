// Inside the network client: its message tables. The game-server commands and
// the auth channel are registered when the network starts, by the layers that
// handle their received messages: the receive rows carry no handler.
#pragma once

#include "Net/Msg/Msg.h"
#include "Ov/Net/Cli/GcMsg.h"

// Game-server commands on the game-server channel: send ids 8-9, receive 10-14.
extern const MsgSendDef g_gcGameCmdSend[];
extern const u32 g_gcGameCmdSendCount;
extern const MsgRecvDef g_gcGameCmdRecv[];
extern const u32 g_gcGameCmdRecvCount;

// The game-server hello: send ids 10-11.
extern const MsgSendDef g_gcHelloSend[];
extern const u32 g_gcHelloSendCount;

// The auth channel: send ids 0-56, receive 0-38, with unused ids between.
extern const MsgSendDef g_gcAuthSend[];
extern const u32 g_gcAuthSendCount;
extern const MsgRecvDef g_gcAuthRecv[];
extern const u32 g_gcAuthRecvCount;
