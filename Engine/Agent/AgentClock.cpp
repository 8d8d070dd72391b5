/*
 * Converts elapsed milliseconds into simulation milliseconds at a rate counted in 32nds.
 * AgentClockScale adds the elapsed time to the lag first, so AgentClockRate judges the lag
 * including this step. The state carries the division remainder and the previous lag from call to
 * call. AgentClockTickJump works apart from that, taking out a large offset in one jump and
 * zeroing it.
 */
#include "Engine/Agent/Private/AgentClock.h"

#include "Base/Os/OsErr.h"
#include "Engine/Agent/Agent.h"

u32 AgentClockRate(u32 sinceTickMs, i32 clockOffset) {
    u32 rate;
    if (sinceTickMs >= AGENT_LAG_STOP_MS)
        rate = 0;
    else if (sinceTickMs >= AGENT_LAG_SLOW_MS)
        rate = AGENT_RATE_DENOM - (sinceTickMs * AGENT_RATE_DENOM - AGENT_LAG_SLOW_MS * AGENT_RATE_DENOM) / 2000;
    else if (clockOffset > AGENT_OFFSET_FAST)
        rate = AGENT_RATE_DENOM + 1;
    else if (clockOffset < AGENT_OFFSET_SLOW)
        rate = AGENT_RATE_DENOM - 1;
    else
        rate = AGENT_RATE_DENOM;
    ASSERTMSG(rate <= AGENT_RATE_DENOM + 1, "rate <= RATE_DENOM + 1");
    return rate;
}

u32 AgentClockScale(AgentClockState* state, u32* sinceTickMs, i32 clockOffset, u32* elapsedMs) {
    *sinceTickMs += *elapsedMs;
    const u32 rate = AgentClockRate(*sinceTickMs, clockOffset);
    // At rate 31, 10 ms gives 310: 9 ms out, carry 22. The next 10 ms gives 332: 10 ms out, carry
    // 12.
    const u64 n = (u64)*elapsedMs * rate + state->rateCarry;
    *elapsedMs = (u32)(n >> 5);
    state->rateCarry = (u32)(n & (AGENT_RATE_DENOM - 1));

    const bool slowNow = *sinceTickMs >= AGENT_LAG_SLOW_MS;
    const bool slowBefore = state->prevSinceTick >= AGENT_LAG_SLOW_MS;
    state->prevSinceTick = *sinceTickMs;
    if (slowNow && !slowBefore)
        return AGENT_MSG_LAG_HIGH;
    if (!slowNow && slowBefore)
        return AGENT_MSG_LAG_LOW;
    return 0;
}

u32 AgentClockTickJump(i32* clockOffset) {
    const i32 offset = *clockOffset;
    if (offset < AGENT_OFFSET_JUMP_AHEAD) {
        *clockOffset = 0;
        return AGENT_CLOCK_WRAP_JUMP_MS;
    }
    if (offset > AGENT_OFFSET_JUMP_BEHIND) {
        *clockOffset = 0;
        return (u32)offset;
    }
    return 0;
}
