// The frame system's root for tests, created and freed on the calling thread
// (the frame system's state is that thread's); tests of other modules reach
// it through this header.
#pragma once

#include "FrLocal.h"

namespace frtest {

inline void RootCreate() {
    FrameCreateRoot();
}

// Frees the root, the ids it held and the broadcast registrations.
inline void RootFree() {
    FrameFreeRoot();
    FrameIdReleasePending();
    FrameBroadcastShutdown();
}

}  // namespace frtest
