// The loopback peers' main loop: they serve until their standard input
// closes, so that the script or test that started them stops them by
// closing a pipe, whatever becomes of it.
#pragma once

#include <unistd.h>

#include <thread>

#include "Base/Os/OsExe.h"

inline void PeerRunUntilInputCloses() {
    std::thread input([] {
        char c;
        while (read(0, &c, 1) > 0) {
        }
        ExeQuit();
    });
    ExeRun();
    input.join();
}
