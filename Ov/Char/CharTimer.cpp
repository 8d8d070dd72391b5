#include "CharTimer.h"

#include "Base/Os/OsErr.h"

void CharTimerSchedule(AgentTimer* timer, u32 pendingBits, u32 count, const u32* due) {
    ASSERTMSG(timer, "timer");
    ASSERTMSG(count <= 32, "count <= 32");
    ASSERTMSG(count == 32 || !(pendingBits >> count), "count == 32 || !(pendingBits >> count)");
    if (!pendingBits) {
        if (timer->IsLinked())
            AgentTimerCancel(timer);
        return;
    }
    ASSERTMSG(due, "due");
    // The millisecond clock wraps: the earlier time is the one whose signed
    // difference to the other is negative.
    bool found = false;
    u32 best = 0;
    for (u32 bit = 0; bit < count; ++bit) {
        if (!(pendingBits & (1u << bit)))
            continue;
        if (!found || (int)(due[bit] - best) < 0)
            best = due[bit];
        found = true;
    }
    AgentTimerSchedule(timer, best);
}
