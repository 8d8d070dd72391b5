// The async clock's rate control: the async world runs at 31, 32 or 33
// thirty-seconds of real time to stay close behind the sync world, slows to
// a stop when the server falls silent, and jumps when it is far off.
#pragma once

#include "Base/Rtl/RtlTypes.h"

enum : u32 {
    AGENT_RATE_DENOM = 32,
    // Silence after the last server tick: the rate starts to fall (and the
    // server is told, AGENT_MSG_LAG_HIGH), and it reaches 0.
    AGENT_LAG_SLOW_MS = 1250,
    AGENT_LAG_STOP_MS = 3250,
};

// Clock offset (sync clock minus async clock) beyond which the async clock
// speeds up or slows down, and beyond which a server tick moves it at once.
constexpr i32 AGENT_OFFSET_FAST = 250;
constexpr i32 AGENT_OFFSET_SLOW = -50;
constexpr i32 AGENT_OFFSET_JUMP_AHEAD = -10000;
constexpr i32 AGENT_OFFSET_JUMP_BEHIND = 1000;
// The jump of an async clock far ahead: round the wrap, back behind the sync
// clock, from where the next tick catches up.
constexpr u32 AGENT_CLOCK_WRAP_JUMP_MS = 0x7FFFFFFF;

struct AgentClockState {
    u32 rateCarry;     // 0..31, the fraction left over from the last scaling
    u32 prevSinceTick;  // time since the server tick, as of the previous frame
};

// The rate in 32nds for the time since the server tick and the clock offset.
u32 AgentClockRate(u32 sinceTickMs, i32 clockOffset);

// A frame's first step: adds elapsedMs to the time since the tick and turns
// it into async milliseconds. Returns the message the server is to get for
// a crossing of AGENT_LAG_SLOW_MS (AGENT_MSG_LAG_HIGH going up,
// AGENT_MSG_LAG_LOW coming back down), else 0.
u32 AgentClockScale(AgentClockState* state, u32* sinceTickMs, i32 clockOffset, u32* elapsedMs);

// At a server tick, with the new clock offset: the milliseconds by which the
// async clock moves at once (0 none); the offset is then 0.
u32 AgentClockTickJump(i32* clockOffset);
