// The agent simulation as the other modules use it.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// The agent module's messages on the game-server channel.
enum : u32 {
    AGENT_MSG_CHANNEL = 0,
    // Client to server: the simulation lag rose to AGENT_LAG_LIMIT_MS or more, fell below it.
    AGENT_MSG_LAG_HIGH = 12,
    AGENT_MSG_LAG_LOW = 13,
    AGENT_MSG_SEND_COUNT = 2,
    // Server to client, ids 30 to 47.
    AGENT_MSG_CLOCK_ADVANCE = 30,
    AGENT_MSG_CLOCK_RESET = 31,
    AGENT_MSG_CREATE = 32,
    AGENT_MSG_RECV_FIRST = 30,
    AGENT_MSG_RECV_COUNT = 18,
    AGENT_LAG_LIMIT_MS = 1250,
};

// The message layer lies above the engine: the game's start-up hands the
// agent what it needs of it, the layer's field codes and its channel
// registration, before AgentStaticInit.
using AgentMsgHandler = u32 (*)(const u32* record, void* context);
// A message's format words, its id word first; and its handler when received.
struct AgentMsgDef {
    const u32* format;
    u32 words;
    AgentMsgHandler handler;
};
struct AgentMsgLayer {
    u32 fieldU32, fieldU16, fieldU8, fieldWord, fieldWord2, fieldPair, fieldPoint;
    void (*registerChannel)(u32 channel, const AgentMsgDef* send, u32 sendCount, const AgentMsgDef* recv,
                            u32 recvCount);
};
void AgentSetMsgLayer(const AgentMsgLayer& layer);

// The module's start-up step: fills the receive formats in id order from the
// layer's field codes, then registers its definitions (AgentMsgRegister).
void AgentStaticInit();
// Registers the 2 send and 18 receive definitions on AGENT_MSG_CHANNEL.
void AgentMsgRegister();

struct MsgConn;
// The game server's message connection for the simulation's own messages;
// null when there is none.
void AgentSetConnection(MsgConn* conn);

// Advances the simulation by a tick's elapsed time.
void AgentTick(u32 elapsedMs);
void AgentShutdown(u32 reserved);

// Agent views: their preferences (0 shadow quality) and a nesting count of
// requests to stop drawing them.
enum : u32 {
    AV_PREF_SHADOW_QUALITY = 0,
};
u32 AvGetPref(u32 pref);
void AvSetPref(u32 pref, u32 value);
void AvEnable();
void AvDisable();

// The map's rectangle: the simulation's world is it grown by 1024 units on
// every side, and its spatial grids are sized to that.
void AgentSetWorldRect(float x0, float y0, float x1, float y1);
// Every agent-view module starts over for a new map; ClearAll removes the views.
void AvResetAll();
void AvClearAll();
