// The OS layer's own sleep, outside the Exe layer's clocks: a retry or a
// poll of the real world that must wait real time even where the tests
// step the clocks by hand.
#pragma once

#include <cerrno>
#include <ctime>

inline void OsSleepRealMs(unsigned ms) {
    timespec ts{(time_t)(ms / 1000), (long)(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}
