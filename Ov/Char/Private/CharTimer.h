// Scheduling of the character client's timer objects on the agent timer queue.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Agent/Agent.h"

// A timer object keeps a bit per pending timer and its due time (due[i] for
// bit i, count of them): with no bit pending the object leaves the queue,
// otherwise it is queued at the earliest due time among the pending bits.
void CharTimerSchedule(AgentTimer* timer, u32 pendingBits, u32 count, const u32* due);
