// The parts of a frame pass that tests of other modules step by hand: the
// timers advanced by a number of seconds, and a frame message broadcast to
// the frames registered for it. Needs Engine/Frame/Private and
// Tests/Engine/Frame on the include path.
#pragma once

#include "FrLocal.h"
#include "FrTimerLocal.h"

namespace frtest {

inline void AdvanceTimers(float seconds) {
    FrTimersAdvance(seconds);
}

inline void Broadcast(u32 msgId, const void* msg) {
    FrameBroadcast(msgId, msg, nullptr);
}

}  // namespace frtest
