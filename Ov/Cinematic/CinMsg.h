// The cinematic client's messages on the game-server channel.
#pragma once

#include "Base/Rtl/RtlTypes.h"

enum : u32 {
    // Client to server: the skip request, sent only while a cinematic script plays.
    CIN_MSG_SKIP = 99,
    CIN_MSG_SEND_COUNT = 1,
    // Server to client: ids 254 to 261.
    CIN_MSG_RECV_FIRST = 254,
    CIN_MSG_RECV_LAST = 261,
    CIN_MSG_RECV_COUNT = 8,
};

// Server to client.
enum : u32 {
    CIN_RECV_STOP = 0xFE,         // stop now
    CIN_RECV_PAIR = 0xFF,         // byte a, byte b for the UI
    CIN_RECV_START_TRACK = 0x100, // byte track
    CIN_RECV_BEGIN_EMPTY = 0x101, // byte flag: a new empty script, begun
    CIN_RECV_BIND = 0x102,        // u32 token, u16 agent, name
    CIN_RECV_BEGIN = 0x103,       // begin the received script
    CIN_RECV_PIECE = 0x104,       // a piece of a script; the empty piece ends it
    CIN_RECV_END = 0x105,         // stop once the pending events have fired
    CIN_NAME_CHARS = 80,
    CIN_PIECE_BYTES = 1024,
};

// The module's start-up step: registers its messages on the game-server
// channel, and the client's own (CinematicCliStaticInit).
void CinMsgStaticInit();
